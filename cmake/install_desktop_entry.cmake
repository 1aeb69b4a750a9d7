# Runs at install time: writes the menu entry with the installed program's full path in its Exec line,
# quoted as the freedesktop.org desktop entry format asks when the path holds a blank or another reserved
# character, and installs it into <prefix>/share/applications.

set(program "${CMAKE_INSTALL_PREFIX}/${DROPVANE_BINDIR}/dropvane")
if(program MATCHES "^[A-Za-z0-9/._+,:@=-]+$")
    set(DROPVANE_EXEC "${program}")
else()
    # Inside quotes, " ` $ and \ take a backslash, and string values double every backslash again.
    string(REPLACE "\\" "\\\\\\\\" quoted "${program}")
    foreach(character "\"" "`" "$")
        string(REPLACE "${character}" "\\\\${character}" quoted "${quoted}")
    endforeach()
    # A literal % is written %% in an Exec line.
    string(REPLACE "%" "%%" quoted "${quoted}")
    set(DROPVANE_EXEC "\"${quoted}\"")
endif()

configure_file("${DROPVANE_DESKTOP_TEMPLATE}" "${DROPVANE_STAGING_DIR}/dropvane.desktop" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${DROPVANE_APPLICATIONS_DIR}" TYPE FILE
     FILES "${DROPVANE_STAGING_DIR}/dropvane.desktop")
