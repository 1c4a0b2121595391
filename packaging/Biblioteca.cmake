# The library for the chain's other programs: component `dev` (Debian package quenarde-dev).
# Headers of the public layers under include/quenarde/<layer>/, the static libraries under lib/,
# a CMake package (find_package(Quenarde), targets Quenarde::<layer>) and a pkg-config file.
# Included from the top-level CMakeLists.txt, after the targets exist.
#
# Static, not shared: the programs link the layers statically already; the API passes standard
# library types and templates across its boundary, which a shared library would have to keep
# binary-compatible under a SONAME from release to release. A static library promises source
# compatibility only, within one minor version (29.07.x: QuenardeConfigVersion.cmake says so), and
# needs no run-time package: a program of the chain carries what it uses.
#
# EXCLUDE_FROM_ALL: a plain `cmake --install build` installs the programs only;
# `cmake --install build --component dev --prefix P` installs the library.

include(CMakePackageConfigHelpers)

# The layers a program of the chain uses; engine, app and admin stay inside the programs.
# tests/install checks this list against the folders of src/.
set(QUENARDE_CAMADAS_PUBLICAS platform db infra persistence queue base util domain)
# The libraries, in link order (a library before those it needs).
set(quenarde_bibliotecas util domain base queue persistence infra db platform)

set(quenarde_destino_cmake lib/cmake/Quenarde)
foreach(vCamada ${QUENARDE_CAMADAS_PUBLICAS})
  # Read at install time: a header added later is installed without a new rule.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/${vCamada} DESTINATION include/quenarde
          COMPONENT dev EXCLUDE_FROM_ALL FILES_MATCHING PATTERN "*.h")
endforeach()

# A program of the chain compiles the headers as C++20, as the layers do.
target_compile_features(quenarde_platform PUBLIC cxx_std_20)

set(quenarde_alvos "")
foreach(vBiblioteca ${quenarde_bibliotecas})
  set_target_properties(quenarde_${vBiblioteca} PROPERTIES EXPORT_NAME ${vBiblioteca})
  list(APPEND quenarde_alvos quenarde_${vBiblioteca})
endforeach()
install(TARGETS ${quenarde_alvos} EXPORT QuenardeTargets
        ARCHIVE DESTINATION lib COMPONENT dev EXCLUDE_FROM_ALL
        INCLUDES DESTINATION include)
# The package's libraries without their debugging sections (cpack strips; so does
# `cmake --install --strip`), as Debian ships static libraries: 1.4 MB instead of 20.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    file(GLOB quenarde_arquivos \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/libquenarde_*.a\")
    foreach(quenarde_arquivo \${quenarde_arquivos})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug \"\${quenarde_arquivo}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
" COMPONENT dev EXCLUDE_FROM_ALL)
install(EXPORT QuenardeTargets NAMESPACE Quenarde:: DESTINATION ${quenarde_destino_cmake}
        COMPONENT dev EXCLUDE_FROM_ALL)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QuenardeConfig.cmake.in
  ${CMAKE_BINARY_DIR}/packaging/QuenardeConfig.cmake
  INSTALL_DESTINATION ${quenarde_destino_cmake})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/packaging/QuenardeConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)

# The prefix comes from the file's own folder, so the file holds for any --prefix.
list(TRANSFORM quenarde_bibliotecas PREPEND -lquenarde_ OUTPUT_VARIABLE quenarde_pc_libs)
list(JOIN quenarde_pc_libs " " QUENARDE_PC_LIBS)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quenarde.pc.in ${CMAKE_BINARY_DIR}/packaging/quenarde.pc
               @ONLY)

install(FILES ${CMAKE_BINARY_DIR}/packaging/QuenardeConfig.cmake
              ${CMAKE_BINARY_DIR}/packaging/QuenardeConfigVersion.cmake
        DESTINATION ${quenarde_destino_cmake} COMPONENT dev EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_BINARY_DIR}/packaging/quenarde.pc DESTINATION lib/pkgconfig
        COMPONENT dev EXCLUDE_FROM_ALL)
