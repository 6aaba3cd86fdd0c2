# Debian packages from the install components, with CPack's DEB generator: one package per
# component, dependencies computed from the binaries by dpkg-shlibdeps. scripts/package.sh
# runs it in build-pkg/.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME till)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tillhub developers")
set(CPACK_PACKAGE_CONTACT "Tillhub maintainers <maintainers@tillhub.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tillhub.example.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL server tool)
if(TARGET tillhub)
  list(APPEND CPACK_COMPONENTS_ALL tray)
endif()
if(TARGET tillhub-bridge)
  list(APPEND CPACK_COMPONENTS_ALL bridge)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(ctl ${CMAKE_BINARY_DIR}/packaging/control)
file(MAKE_DIRECTORY ${ctl}/server ${ctl}/tray ${ctl}/bridge)
file(COPY_FILE ${CMAKE_SOURCE_DIR}/packaging/debian/tillhubd.postinst ${ctl}/server/postinst)
file(CHMOD ${ctl}/server/postinst FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(COPY_FILE ${CMAKE_SOURCE_DIR}/packaging/debian/tillhub.conffiles ${ctl}/tray/conffiles)
file(COPY_FILE ${CMAKE_SOURCE_DIR}/packaging/debian/tillhub-bridge.postinst ${ctl}/bridge/postinst)
file(CHMOD ${ctl}/bridge/postinst FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME tillhubd)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA ${ctl}/server/postinst)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
string(CONCAT CPACK_COMPONENT_SERVER_DESCRIPTION
  "ECR server for cash registers on a serial line (headless)\n"
  "tillhubd owns one RS-232 line with up to 99 electronic cash registers,\n"
  "polls the registers that client programs use, carries their commands and\n"
  "answers over TCP and forwards what the registers send while they sell.\n"
  "It runs as a systemd service (one per serial line with\n"
  "tillhubd@.service). The package also holds ecrsim, a simulated line of\n"
  "cash registers for trying clients without hardware.")

set(CPACK_DEBIAN_TRAY_PACKAGE_NAME tillhub)
set(CPACK_DEBIAN_TRAY_PACKAGE_SECTION net)
set(CPACK_DEBIAN_TRAY_PACKAGE_CONTROL_EXTRA ${ctl}/tray/conffiles)
string(CONCAT CPACK_COMPONENT_TRAY_DESCRIPTION
  "ECR server for cash registers on a serial line, with a tray icon\n"
  "tillhub is the ECR server of the tillhubd package with a desktop user\n"
  "interface: a tray menu to start, stop and set up the server, a status\n"
  "window, the access passwords and the line tools. Its interface and\n"
  "manual are in English and Bulgarian.")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME tillprog)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
string(CONCAT CPACK_COMPONENT_TOOL_DESCRIPTION
  "programming tool for electronic cash registers\n"
  "tillprog reads, edits, checks and writes the tables of 19 cash register\n"
  "models (items, operators, departments, receipt lines, discounts,\n"
  "configuration, reports) through the ECR server, keeps them as CSV files\n"
  "and prepares command sets that travel by FTP or SD card. tillprog-cli\n"
  "does every page action from the command line.")

set(CPACK_DEBIAN_BRIDGE_PACKAGE_NAME tillhub-bridge)
set(CPACK_DEBIAN_BRIDGE_PACKAGE_SECTION net)
set(CPACK_DEBIAN_BRIDGE_PACKAGE_CONTROL_EXTRA ${ctl}/bridge/postinst)
set(CPACK_DEBIAN_BRIDGE_PACKAGE_CONTROL_STRICT_PERMISSION ON)
string(CONCAT CPACK_COMPONENT_BRIDGE_DESCRIPTION
  "sales events of cash registers to an MQTT broker
"
  "tillhub-bridge listens to the ECR server tillhubd for what the cash
"
  "registers report while they sell and publishes each event as a JSON
"
  "document to an MQTT broker, keeping every event in an on-disk queue
"
  "until the broker has acknowledged it.")

include(CPack)
