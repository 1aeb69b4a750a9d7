# Runs at install time: writes the menu entry with the installed program's full path in its Exec line
# and installs it into <prefix>/share/applications.
include("${CMAKE_CURRENT_LIST_DIR}/desktop_exec.cmake")

dropvane_desktop_exec("${CMAKE_INSTALL_PREFIX}/${DROPVANE_BINDIR}/dropvane" DROPVANE_EXEC)
configure_file("${DROPVANE_DESKTOP_TEMPLATE}" "${DROPVANE_STAGING_DIR}/dropvane.desktop" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${DROPVANE_APPLICATIONS_DIR}" TYPE FILE
     FILES "${DROPVANE_STAGING_DIR}/dropvane.desktop")
