# What `cmake --install build --prefix P` puts under P, laid out as desktops look for it: the program as
# P/bin/dropvane, its help page in P/share/dropvane/, the icon in the hicolor theme's sizes and the menu
# entry in P/share/applications/. The program finds its help page from its own place, so any prefix
# works, also one chosen only at install time.
include(GNUInstallDirs)

set(DROPVANE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/dropvane)
# The data folder as the program sees it from its own folder ("../share/dropvane").
file(RELATIVE_PATH DROPVANE_DATA_FROM_PROGRAM /${CMAKE_INSTALL_BINDIR} /${DROPVANE_DATA_DIR})
target_compile_definitions(dropvane_windows PRIVATE DROPVANE_DATA_FROM_PROGRAM="${DROPVANE_DATA_FROM_PROGRAM}")

install(TARGETS dropvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/help/dropvane-help.html DESTINATION ${DROPVANE_DATA_DIR})

set(icon_theme ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/hicolor/${size}x${size}/apps/dropvane.png
            DESTINATION ${icon_theme}/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/pictures/dropvane.svg DESTINATION ${icon_theme}/scalable/apps)

# The menu entry names the program by its full installed path, known only once the prefix is.
install(CODE "set(DROPVANE_DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/resources/dropvane.desktop.in\")
set(DROPVANE_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(DROPVANE_APPLICATIONS_DIR \"${CMAKE_INSTALL_DATADIR}/applications\")
set(DROPVANE_STAGING_DIR \"${CMAKE_BINARY_DIR}/desktop-entry\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/install_desktop_entry.cmake)
