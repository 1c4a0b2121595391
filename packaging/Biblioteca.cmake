# The library for the chain's other programs: component `dev` (Debian package quenarde-dev).
# Headers of the public layers under include/quenarde/<layer>/, the static libraries under lib/,
# a CMake package (find_package(Quenarde [COMPONENTS ...]), targets Quenarde::<component> and
# Quenarde::Quenarde) and one pkg-config file per component plus quenarde.pc for all of them.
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
# Headers of those layers that only the library itself uses: the database client's details, the
# engine's own settings and connection, the embedded resources, the log's retention.
set(QUENARDE_CABECALHOS_INTERNOS platform/Resources.h db/FirebirdApi.h db/Message.h
    db/ParamParser.h infra/ConfiguracaoQuenarde.h infra/RetencaoLog.h
    queue/RotinasComunsOffline.h)
# The components (one library each, CMake target Quenarde::<name>, pkg-config quenarde-<name>), in
# link order, each with the components it needs (QUENARDE_COMPONENTE_<name>) and what it needs
# from outside: the names QuenardeConfig.cmake looks up (QUENARDE_FORA_<name>) and the
# pkg-config modules and linker flags of its .pc file. sistema is the platform's part over
# outside libraries (platform/Http.h, Printer.h, RegExpr.h, ServiceManager.h, Services.h, Zip.h).
set(QUENARDE_COMPONENTES util domain base queue persistence infra db sistema platform)
set(QUENARDE_COMPONENTE_platform "")
set(QUENARDE_COMPONENTE_sistema platform)
set(QUENARDE_COMPONENTE_db platform)
set(QUENARDE_COMPONENTE_infra db)
set(QUENARDE_COMPONENTE_persistence infra)
set(QUENARDE_COMPONENTE_queue persistence)
set(QUENARDE_COMPONENTE_base platform)
set(QUENARDE_COMPONENTE_domain persistence base)
set(QUENARDE_COMPONENTE_util sistema domain)
set(QUENARDE_FORA_platform Threads)
set(QUENARDE_FORA_sistema PCRE2 SYSTEMD CURL LibArchive Cups)
set(QUENARDE_FORA_db fbclient)
set(QUENARDE_FORA_persistence nlohmann_json)
set(quenarde_pc_requer_sistema "libpcre2-8 libsystemd libcurl libarchive")
set(quenarde_pc_libs_platform "-pthread")
set(quenarde_pc_libs_sistema "-lcups")
set(quenarde_pc_libs_db "-lfbclient")
# The library's symbols carry nlohmann-json's versioned inline namespace (json_abi_v3_11_2 for
# 3.11.2): a program of the chain must compile with the very version the library was built with.
set(QUENARDE_JSON_VERSAO ${nlohmann_json_VERSION})
set(quenarde_pc_requer_persistence "nlohmann_json = ${QUENARDE_JSON_VERSAO}")

set(quenarde_destino_cmake lib/cmake/Quenarde)
foreach(vCamada ${QUENARDE_CAMADAS_PUBLICAS})
  set(vExcluidos "")
  foreach(vInterno ${QUENARDE_CABECALHOS_INTERNOS})
    if(vInterno MATCHES "^${vCamada}/")
      get_filename_component(vNome ${vInterno} NAME)
      list(APPEND vExcluidos PATTERN ${vNome} EXCLUDE)
    endif()
  endforeach()
  # Read at install time: a header added later is installed without a new rule.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/${vCamada} DESTINATION include/quenarde
          COMPONENT dev EXCLUDE_FROM_ALL FILES_MATCHING PATTERN "*.h" ${vExcluidos})
endforeach()

# A program of the chain compiles the headers as C++20, as the layers do.
target_compile_features(quenarde_platform PUBLIC cxx_std_20)

# One export set per component, so that QuenardeConfig.cmake loads only the ones asked for (and
# the ones they need) and looks up only their outside libraries.
foreach(vComponente ${QUENARDE_COMPONENTES})
  set_target_properties(quenarde_${vComponente} PROPERTIES EXPORT_NAME ${vComponente})
  install(TARGETS quenarde_${vComponente} EXPORT QuenardeTargets-${vComponente}
          ARCHIVE DESTINATION lib COMPONENT dev EXCLUDE_FROM_ALL
          INCLUDES DESTINATION include)
  install(EXPORT QuenardeTargets-${vComponente} NAMESPACE Quenarde::
          DESTINATION ${quenarde_destino_cmake} COMPONENT dev EXCLUDE_FROM_ALL)

  # pkg-config: the prefix comes from the file's own folder, so the file holds for any --prefix.
  set(vRequer "")
  foreach(vPrecisa ${QUENARDE_COMPONENTE_${vComponente}})
    list(APPEND vRequer quenarde-${vPrecisa})
  endforeach()
  if(quenarde_pc_requer_${vComponente})
    list(APPEND vRequer ${quenarde_pc_requer_${vComponente}})
  endif()
  list(JOIN vRequer " " QUENARDE_PC_REQUER)
  set(QUENARDE_PC_NOME quenarde-${vComponente})
  set(QUENARDE_PC_LIBS "-lquenarde_${vComponente} ${quenarde_pc_libs_${vComponente}}")
  string(STRIP "${QUENARDE_PC_LIBS}" QUENARDE_PC_LIBS)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/quenarde.pc.in
                 ${CMAKE_BINARY_DIR}/packaging/quenarde-${vComponente}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/quenarde-${vComponente}.pc
          DESTINATION lib/pkgconfig COMPONENT dev EXCLUDE_FROM_ALL)
endforeach()
# quenarde.pc: every component.
set(QUENARDE_PC_NOME quenarde)
list(TRANSFORM QUENARDE_COMPONENTES PREPEND quenarde- OUTPUT_VARIABLE vTodos)
list(JOIN vTodos " " QUENARDE_PC_REQUER)
set(QUENARDE_PC_LIBS "")
configure_file(${CMAKE_CURRENT_LIST_DIR}/quenarde.pc.in ${CMAKE_BINARY_DIR}/packaging/quenarde.pc
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/quenarde.pc DESTINATION lib/pkgconfig
        COMPONENT dev EXCLUDE_FROM_ALL)

# What a programmer of the chain reads: the guide, the example program and the schema of the
# tables the business objects use.
install(FILES ${PROJECT_SOURCE_DIR}/docs/biblioteca.md ${PROJECT_SOURCE_DIR}/docs/nomes-diferentes.md
              ${PROJECT_SOURCE_DIR}/docs/processos-no-linux.md
        DESTINATION share/doc/quenarde-dev COMPONENT dev EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/examples/CMakeLists.txt
              ${PROJECT_SOURCE_DIR}/examples/exemplo-filiais.cpp
        DESTINATION share/doc/quenarde-dev/exemplo COMPONENT dev EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/tests/fixtures/biblioteca.sql
        DESTINATION share/quenarde COMPONENT dev EXCLUDE_FROM_ALL)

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

# The component table goes into QuenardeConfig.cmake as it is here.
set(QUENARDE_TABELA_COMPONENTES "")
foreach(vComponente ${QUENARDE_COMPONENTES})
  string(APPEND QUENARDE_TABELA_COMPONENTES
    "set(_quenarde_precisa_${vComponente} \"${QUENARDE_COMPONENTE_${vComponente}}\")\n"
    "set(_quenarde_fora_${vComponente} \"${QUENARDE_FORA_${vComponente}}\")\n")
endforeach()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QuenardeConfig.cmake.in
  ${CMAKE_BINARY_DIR}/packaging/QuenardeConfig.cmake
  INSTALL_DESTINATION ${quenarde_destino_cmake})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/packaging/QuenardeConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/packaging/QuenardeConfig.cmake
              ${CMAKE_BINARY_DIR}/packaging/QuenardeConfigVersion.cmake
        DESTINATION ${quenarde_destino_cmake} COMPONENT dev EXCLUDE_FROM_ALL)
