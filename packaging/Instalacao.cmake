# Installation: both programs in one folder (caminho.ini, FILA/ and log/ live beside them), the
# hardened systemd unit run by the system user quenarde, and a Debian package (cpack -G DEB)
# declaring what the programs need to run. The package's maintainer scripts create the account,
# FILA/, log/, the registry's machine hive and /etc/default/quenarde with their owners and modes.
# Included from the top-level CMakeLists.txt, after the targets exist.

set(QUENARDE_SYSTEMD_UNIT_DIR "/lib/systemd/system" CACHE PATH
    "Where the systemd unit quenarde.service is installed")

set(QUENARDE_SYSUSERS_DIR "/usr/lib/sysusers.d" CACHE PATH
    "Where the sysusers.d file of the account quenarde is installed")

# Root-owned and not writable by the service (nor by the producers of its group).
install(TARGETS quenarde quenarde-admin RUNTIME DESTINATION . COMPONENT programas
        PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                    WORLD_READ WORLD_EXECUTE)
# On PATH: quenarde-admin in /usr/bin (producers run it too), quenarde in /usr/sbin (root runs it
# by hand). Links to the installation folder, written at install time for the prefix of the
# install (as the unit): the programs still take it for their own folder, as they read their
# path from /proc/self/exe, which names the link's target.
install(CODE "
  foreach(quenarde_link bin/quenarde-admin sbin/quenarde)
    get_filename_component(quenarde_nome \"\${quenarde_link}\" NAME)
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}/usr/bin\" \"\$ENV{DESTDIR}/usr/sbin\")
    file(REMOVE \"\$ENV{DESTDIR}/usr/\${quenarde_link}\")
    file(CREATE_LINK \"\${CMAKE_INSTALL_PREFIX}/\${quenarde_nome}\"
         \"\$ENV{DESTDIR}/usr/\${quenarde_link}\" SYMBOLIC)
  endforeach()
" COMPONENT programas)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quenarde.sysusers DESTINATION ${QUENARDE_SYSUSERS_DIR}
        RENAME quenarde.conf COMPONENT programas)
# The template of /etc/default/quenarde, copied by postinst when that file does not exist yet.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quenarde.default DESTINATION /usr/share/quenarde
        COMPONENT programas)

# Debian's documentation of the package: copyright, changelog (compressed as dpkg expects it for a
# native package), the lintian overrides for what is deliberate, with the reason beside each.
set(quenarde_doc ${CMAKE_BINARY_DIR}/packaging/doc)
file(MAKE_DIRECTORY ${quenarde_doc})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog)
execute_process(COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/changelog
                OUTPUT_FILE ${quenarde_doc}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${quenarde_doc}/changelog.gz
        DESTINATION /usr/share/doc/quenarde COMPONENT programas)
# The manual pages quenarde(8) and quenarde-admin(8).
foreach(quenarde_pagina quenarde quenarde-admin)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${CMAKE_CURRENT_LIST_DIR}/man/${quenarde_pagina}.8)
  execute_process(COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/man/${quenarde_pagina}.8
                  OUTPUT_FILE ${quenarde_doc}/${quenarde_pagina}.8.gz COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${quenarde_doc}/${quenarde_pagina}.8.gz DESTINATION /usr/share/man/man8
          COMPONENT programas)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quenarde.lintian-overrides
        DESTINATION /usr/share/lintian/overrides RENAME quenarde COMPONENT programas)

# The maintainer scripts name the installation folder chosen when configuring (the package's);
# postrm knows the environment file as the package installs it, to delete it on purge only then.
file(MD5 ${CMAKE_CURRENT_LIST_DIR}/quenarde.default QUENARDE_MD5_AMBIENTE)
foreach(quenarde_script postinst postrm)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${quenarde_script}.in
                 ${CMAKE_BINARY_DIR}/packaging/${quenarde_script} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
endforeach()

# The unit names the folder chosen when installing (cmake --install --prefix), not the one of
# the configuration, so it is written at install time, in a folder per prefix (two installs
# with different prefixes may run at once). file(INSTALL) honours DESTDIR, as cpack uses it.
set(quenarde_unit_in ${CMAKE_CURRENT_LIST_DIR}/quenarde.service.in)
install(CODE "
  string(MD5 quenarde_prefixo \"\${CMAKE_INSTALL_PREFIX}\")
  set(quenarde_unit \"${CMAKE_BINARY_DIR}/packaging/\${quenarde_prefixo}/quenarde.service\")
  configure_file(\"${quenarde_unit_in}\" \"\${quenarde_unit}\" @ONLY)
  # Copied even when its time stamp looks current: another prefix gives another text.
  file(REMOVE \"\$ENV{DESTDIR}${QUENARDE_SYSTEMD_UNIT_DIR}/quenarde.service\")
  file(INSTALL DESTINATION \"${QUENARDE_SYSTEMD_UNIT_DIR}\" TYPE FILE FILES \"\${quenarde_unit}\")
" COMPONENT programas)

# Two packages, one per install component: `programas` -> quenarde (the programs, the unit;
# quenarde_<version>_amd64.deb) and `dev` -> quenarde-dev (packaging/Biblioteca.cmake). Every
# install() rule names its component; a rule without one would make a third package.
set(CPACK_PACKAGE_NAME quenarde)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# No CPACK_PACKAGE_DESCRIPTION_SUMMARY: CPack would put it before each package's own
# description; the first line of each component's description is its synopsis.
set(CPACK_PACKAGE_CONTACT "Suporte Quenarde <suporte@quenarde.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# The unit's absolute folder goes into the package as it is.
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)

set(CPACK_DEBIAN_PROGRAMAS_PACKAGE_NAME quenarde)
set(CPACK_COMPONENT_PROGRAMAS_DESCRIPTION "Integração da fila offline da loja (Firebird)
The program quenarde and the tool quenarde-admin in /opt/quenarde, and the
systemd unit quenarde.service that runs the program as the system user
quenarde. Producers of the queue write scripts through the group
quenarde-fila.")
# Shared libraries the programs link (fbclient, Qt 6, PCRE2, the C++ run-time) become
# dependencies through dpkg-shlibdeps (the programs are stripped in the package).
set(CPACK_DEBIAN_PROGRAMAS_PACKAGE_SHLIBDEPS ON)
# Beside those: the embedded engine (a local database is opened without a server) and adduser,
# which postinst uses for the accounts.
set(CPACK_DEBIAN_PROGRAMAS_PACKAGE_DEPENDS "firebird3.0-server-core, adduser")
set(CPACK_STRIP_FILES ON)
# The maintainer scripts of the programs' package (extend this list).
set(CPACK_DEBIAN_PROGRAMAS_PACKAGE_CONTROL_EXTRA
    ${CMAKE_BINARY_DIR}/packaging/postinst ${CMAKE_CURRENT_LIST_DIR}/prerm
    ${CMAKE_BINARY_DIR}/packaging/postrm)

# Static libraries: no run-time package is needed, only the -dev packages of what the headers
# include (Firebird, nlohmann-json: the very version the library was built with, whose versioned
# namespace its symbols carry) and of what the libraries link (PCRE2, systemd, curl, libarchive,
# CUPS); pkg-config reads the .pc files, CMake's config file uses PkgConfig too.
# No header exposes Qt.
set(CPACK_DEBIAN_DEV_PACKAGE_NAME quenarde-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
    "firebird-dev, nlohmann-json3-dev (>= ${QUENARDE_JSON_VERSAO}), \
nlohmann-json3-dev (<< ${QUENARDE_JSON_VERSAO}.1~), libpcre2-dev, libsystemd-dev, \
libcurl4-openssl-dev | libcurl-dev, libarchive-dev, libcups2-dev, pkgconf | pkg-config, \
libstdc++-12-dev | libstdc++-dev")
set(CPACK_COMPONENT_DEV_DESCRIPTION "Biblioteca Quenarde para os programas da rede
Headers (include/quenarde), static libraries, CMake package (find_package(Quenarde
COMPONENTS ...)), pkg-config files (quenarde, quenarde-<component>), guide, example and schema of
the library: persistence and JSON mapping, connection manager,
log, cipher, utilities, document validation, business entities, session.")
include(CPack)
