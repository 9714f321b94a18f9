# The release for Windows users: `./patchwerk package` (from a fresh clone
# too) or, once build/windows exists, `cmake --build build/windows --target
# package` makes Patchwerk-<version>-win32.zip with the stripped plug-in, the install
# note in German and English, and the licence. The version is the one of
# resources/version.h, which the plug-in's VERSIONINFO resource shows too.
file(STRINGS ${CMAKE_SOURCE_DIR}/resources/version.h PATCHWERK_VERSION_LINE
  REGEX "^#define PATCHWERK_VERSION_TEXT ")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" PATCHWERK_VERSION "${PATCHWERK_VERSION_LINE}")

configure_file(${CMAKE_SOURCE_DIR}/release/LIESMICH.txt.in ${CMAKE_BINARY_DIR}/release/LIESMICH.txt
  @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/release/README.txt.in ${CMAKE_BINARY_DIR}/release/README.txt
  @ONLY NEWLINE_STYLE CRLF)
install(TARGETS Patchwerk RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/release/LIESMICH.txt ${CMAKE_BINARY_DIR}/release/README.txt
  DESTINATION .)
# Windows line ends, as Notepad before Windows 10 shows them.
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/release/LICENSE.txt
  @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/release/LICENSE.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Patchwerk)
set(CPACK_PACKAGE_VERSION ${PATCHWERK_VERSION})
set(CPACK_PACKAGE_FILE_NAME Patchwerk-${PATCHWERK_VERSION}-win32)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)

# The zip as a user gets it: the library alone in a new folder loads and fills.
add_test(NAME release_zip
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/release/release_test.sh ${CMAKE_BINARY_DIR}
    ${PATCHWERK_VERSION} $<TARGET_FILE:patchwerk-host>)
set_tests_properties(release_zip PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
