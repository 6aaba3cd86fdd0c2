# Where everything goes when installed, in four components that become the four Debian
# packages: server (tillhubd, ecrsim, units, system user; no Qt), tray (tillhub), tool
# (tillprog, tillprog-cli) and bridge (tillhub-bridge, its unit; no Qt).
include(GNUInstallDirs)

set(TILL_SYSTEMD_UNIT_DIR "lib/systemd/system" CACHE STRING "systemd unit folder (relative: under the prefix)")
set(TILL_SYSUSERS_DIR "lib/sysusers.d" CACHE STRING "sysusers.d folder (relative: under the prefix)")
set(TILL_BASH_COMPLETION_DIR "${CMAKE_INSTALL_DATADIR}/bash-completion/completions"
    CACHE STRING "bash completion folder (relative: under the prefix)")
set(TILL_ICON_SIZES 16 24 32 48 64 128 256)

set(pkg ${CMAKE_SOURCE_DIR}/packaging)
set(man ${CMAKE_BINARY_DIR}/man)
set(bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

# The package documents every package carries: copyright and the Debian changelog.
set(changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND ${TILL_GZIP} -9nc ${pkg}/debian/changelog > ${changelog_gz}
  DEPENDS ${pkg}/debian/changelog
  COMMENT "Package changelog")
add_custom_target(till_changelog ALL DEPENDS ${changelog_gz})
function(till_install_package_docs component package)
  install(FILES ${pkg}/debian/copyright ${changelog_gz}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endfunction()

# Icons at the usual sizes, drawn from one SVG per program.
find_program(TILL_RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_outputs)
foreach(program tillhub tillprog)
  foreach(size IN LISTS TILL_ICON_SIZES)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}/${program}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
      COMMAND ${TILL_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${pkg}/${program}.svg
      DEPENDS ${pkg}/${program}.svg
      COMMENT "Icon ${program} ${size}x${size}")
    list(APPEND icon_outputs ${png})
  endforeach()
endforeach()
add_custom_target(till_icons ALL DEPENDS ${icon_outputs})
function(till_install_icons component program)
  foreach(size IN LISTS TILL_ICON_SIZES)
    install(FILES ${CMAKE_BINARY_DIR}/icons/${size}/${program}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            COMPONENT ${component})
  endforeach()
  install(FILES ${pkg}/${program}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          COMPONENT ${component})
endfunction()

# The units name the installed program.
foreach(unit tillhubd.service tillhubd@.service tillhub-bridge.service)
  configure_file(${pkg}/${unit} ${CMAKE_BINARY_DIR}/packaging/${unit} @ONLY)
endforeach()

# --- server ---------------------------------------------------------------------------------
install(TARGETS tillhubd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
if(TARGET ecrsim)
  install(TARGETS ecrsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
  install(FILES ${man}/ecrsim.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT server)
endif()
install(FILES ${CMAKE_BINARY_DIR}/packaging/tillhubd.service ${CMAKE_BINARY_DIR}/packaging/tillhubd@.service
        DESTINATION ${TILL_SYSTEMD_UNIT_DIR} COMPONENT server)
install(FILES ${pkg}/tillhubd.sysusers DESTINATION ${TILL_SYSUSERS_DIR} RENAME tillhubd.conf
        COMPONENT server)
install(FILES ${man}/tillhubd.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT server)
install(FILES ${man}/tillhubd.ini.5.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man5 COMPONENT server)
install(FILES ${pkg}/tillhubd.INI.example DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tillhubd
        COMPONENT server)
install(FILES ${pkg}/completions/tillhubd DESTINATION ${TILL_BASH_COMPLETION_DIR} COMPONENT server)
till_install_package_docs(server tillhubd)

# --- tray -----------------------------------------------------------------------------------
if(TARGET tillhub)
  install(TARGETS tillhub RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tray)
  install(FILES ${bin}/tillhub.BGR ${bin}/tillhub.ENU DESTINATION ${CMAKE_INSTALL_DATADIR}/tillhub
          COMPONENT tray)
  install(FILES ${bin}/tillhub.html ${bin}/tillhub_BGR.html
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tillhub COMPONENT tray)
  install(FILES ${pkg}/tillhub.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT tray)
  install(FILES ${pkg}/tillhub-autostart.desktop DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/autostart
          RENAME tillhub.desktop COMPONENT tray)
  till_install_icons(tray tillhub)
  install(FILES ${man}/tillhub.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tray)
  till_install_package_docs(tray tillhub)
endif()

# --- tool -----------------------------------------------------------------------------------
install(TARGETS tillprog-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
install(FILES ${man}/tillprog-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)
install(FILES ${pkg}/completions/tillprog-cli DESTINATION ${TILL_BASH_COMPLETION_DIR} COMPONENT tool)
if(TARGET tillprog)
  install(TARGETS tillprog RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
  install(FILES ${bin}/tillprog_bg.qm DESTINATION ${CMAKE_INSTALL_DATADIR}/tillprog COMPONENT tool)
  install(FILES ${bin}/tillprog.html ${bin}/tillprog_BGR.html
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tillprog COMPONENT tool)
  install(FILES ${pkg}/tillprog.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT tool)
  till_install_icons(tool tillprog)
  install(FILES ${man}/tillprog.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)
endif()
till_install_package_docs(tool tillprog)

# --- bridge ---------------------------------------------------------------------------------
if(TARGET tillhub-bridge)
  install(TARGETS tillhub-bridge RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT bridge)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/tillhub-bridge.service DESTINATION ${TILL_SYSTEMD_UNIT_DIR} COMPONENT bridge)
  install(FILES ${pkg}/tillhub-bridge.sysusers DESTINATION ${TILL_SYSUSERS_DIR} RENAME tillhub-bridge.conf
          COMPONENT bridge)
  install(FILES ${pkg}/tillhub-bridge.INI.example ${CMAKE_SOURCE_DIR}/bridge/tillhub-event.schema.json
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tillhub-bridge COMPONENT bridge)
  install(FILES ${man}/tillhub-bridge.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT bridge)
  till_install_package_docs(bridge tillhub-bridge)
endif()
