# `make package`: a portable archive of the program directory. The program keeps its files beside
# its executable, so the archive unpacks into one folder that runs from wherever it lies; the menu
# entry template, the AppStream metadata and the icons in it are what scripts/install-user.sh
# installs for the desktop.
install(TARGETS tillmark RUNTIME DESTINATION .)
install(TARGETS tillmark_sound LIBRARY DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/assets/Data.kvt ${CMAKE_SOURCE_DIR}/assets/Prices.old
    ${CMAKE_SOURCE_DIR}/assets/Beep.wav ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
    ${CMAKE_SOURCE_DIR}/packaging/org.tillmark.Tillmark.desktop.in
    ${CMAKE_SOURCE_DIR}/packaging/org.tillmark.Tillmark.metainfo.xml
    DESTINATION .)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/icons DESTINATION .
    FILES_MATCHING PATTERN "*.png" PATTERN "*.svg")

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME tillmark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME tillmark-${PROJECT_VERSION}-linux-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
