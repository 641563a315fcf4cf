# The version, the commit it is built from, and what `cmake --install` and
# CPack put in the Debian packages zorvik (the game) and zorvik-server.

set(ZORVIK_VERSION 0.1.0)
# The commit as it was at configure time; "unknown" outside a git checkout.
execute_process(COMMAND git -C "${CMAKE_SOURCE_DIR}" rev-parse --short=12 HEAD
                OUTPUT_VARIABLE ZORVIK_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_status)
if(NOT git_status EQUAL 0 OR ZORVIK_COMMIT STREQUAL "")
  set(ZORVIK_COMMIT unknown)
endif()
set_property(SOURCE app/main.cpp server/main.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             ZORVIK_VERSION="${ZORVIK_VERSION}" ZORVIK_COMMIT="${ZORVIK_COMMIT}")

# The package build needs no tools: off, `all` leaves them out (each can still be built by name).
option(ZORVIK_TOOLS "Build the programs of app/tools with all" ON)
if(NOT ZORVIK_TOOLS)
  foreach(tool ${TOOL_SRC})
    get_filename_component(tool_name ${tool} NAME_WE)
    set_target_properties(${tool_name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endforeach()
endif()

# Installed layout under the prefix: games/zorvik finds its resources in
# ../share/zorvik/resources (engine/Resources.cpp).
include(GNUInstallDirs)

# Debian keeps games in /usr/games.
install(TARGETS zorvik RUNTIME DESTINATION games COMPONENT game)
install(DIRECTORY resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zorvik/resources COMPONENT game)
install(FILES dist/org.zorvik.Zorvik.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES dist/org.zorvik.Zorvik.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(DIRECTORY dist/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT game)

install(TARGETS zorvik-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
# Debian (bookworm) keeps packaged units under /lib, and the settings under /etc.
install(FILES dist/systemd/zorvik-server.service DESTINATION /lib/systemd/system COMPONENT server)
install(FILES dist/systemd/zorvik-server.default DESTINATION /etc/default RENAME zorvik-server COMPONENT server)

# Manual pages and the files Debian wants in each package's doc folder,
# compressed the reproducible way (no name or time in the gzip header).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(doc_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${doc_out})
set(packaged_docs)
foreach(page zorvik.6 zorvik-server.8)
  add_custom_command(OUTPUT ${doc_out}/${page}.gz
                     COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_SOURCE_DIR}/dist/man/${page} > ${doc_out}/${page}.gz
                     DEPENDS ${CMAKE_SOURCE_DIR}/dist/man/${page})
  list(APPEND packaged_docs ${doc_out}/${page}.gz)
endforeach()
add_custom_command(OUTPUT ${doc_out}/changelog.gz
                   COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_SOURCE_DIR}/dist/changelog > ${doc_out}/changelog.gz
                   DEPENDS ${CMAKE_SOURCE_DIR}/dist/changelog)
list(APPEND packaged_docs ${doc_out}/changelog.gz)
add_custom_target(zorvik_packaged_docs ALL DEPENDS ${packaged_docs})
install(FILES ${doc_out}/zorvik.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${doc_out}/zorvik-server.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT server)
install(FILES dist/copyright ${doc_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zorvik COMPONENT game)
install(FILES dist/copyright ${doc_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zorvik-server
        COMPONENT server)

# Debian packages: `cmake --build BUILD --target package` (see the README).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvik)
set(CPACK_PACKAGE_VERSION ${ZORVIK_VERSION})
set(CPACK_PACKAGE_CONTACT "Zorvik developers <dev@zorvik.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zorvik.org/")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME zorvik)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# Fonts are found through fontconfig at run time, so shlibdeps cannot see them.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-noto-cjk, fonts-dejavu-core")
set(CPACK_COMPONENT_GAME_DESCRIPTION "idle game about growing a phone's main board
A battery sends signals along a route across a phone's main board; the
modules they touch fill gauges and pay gold. Boosters, breakdowns and
repairs, earnings while the game is closed, and a prestige restart.")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME zorvik-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "games service of Zorvik (accounts, sessions, saved games)
zorvik-server serves device and e-mail sign-in, sessions and saved games
over HTTP, stored in SQLite or PostgreSQL. Installed as a systemd service
with a dynamic user, on SQLite in its state directory.")
# /etc/default/zorvik-server is the administrator's: kept across upgrades.
file(WRITE ${doc_out}/server-control/conffiles "/etc/default/zorvik-server\n")
# The maintainer scripts: systemd rereads its units, an upgrade restarts a
# running service, a removal stops it, a purge takes its enablement.
set(server_control ${doc_out}/server-control/conffiles)
foreach(script postinst prerm postrm)
  configure_file(dist/deb/zorvik-server.${script} ${doc_out}/server-control/${script} COPYONLY)
  list(APPEND server_control ${doc_out}/server-control/${script})
endforeach()
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA ${server_control})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
