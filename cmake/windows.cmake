# Windows build (i686 mingw-w64): the core, the Win32 boundary, the plug-in
# DLL, our host, and the Win32-side tests that run under Wine.
set(WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-cast-function-type)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
set(STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

# windres writes no dependency file, so the scripts that patchwerk.rc includes
# and the images they name are listed by hand: changing one rebuilds it.
file(GLOB RESOURCE_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
list(REMOVE_ITEM RESOURCE_INPUTS ${CMAKE_SOURCE_DIR}/resources/patchwerk.rc)
set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/patchwerk.rc PROPERTIES
  OBJECT_DEPENDS "${RESOURCE_INPUTS}")

add_library(patchwerk_core STATIC ${CORE_SOURCES})
target_include_directories(patchwerk_core PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(patchwerk_core PRIVATE ${WARNINGS})
# The core's image codec on this platform: GDI+ (the native build has
# colour/image_decode_posix.cpp). The two static libraries need each other.
set(IMAGE_CODEC ${CMAKE_SOURCE_DIR}/colour/win32/image_decode.cpp)
list(REMOVE_ITEM WIN32_SOURCES ${IMAGE_CODEC})
add_library(patchwerk_image_codec STATIC ${IMAGE_CODEC})
target_link_libraries(patchwerk_image_codec PUBLIC patchwerk_core gdiplus ole32)
target_compile_options(patchwerk_image_codec PRIVATE ${WARNINGS})
target_link_libraries(patchwerk_core PUBLIC patchwerk_image_codec)
# zlib for the .kpl palettes, linked in: the plug-in is one file.
find_library(ZLIB_STATIC NAMES libz.a REQUIRED)
target_link_libraries(patchwerk_core PUBLIC ${ZLIB_STATIC})

add_library(patchwerk_model STATIC ${MODEL_SOURCES})
target_link_libraries(patchwerk_model PUBLIC patchwerk_core)
target_compile_options(patchwerk_model PRIVATE ${WARNINGS})

# Win32 boundary of the plug-in (everything in */win32/ that is no test), kept
# as a library so that the Win32-side tests can link it without the DLL.
add_library(patchwerk_win32 STATIC ${WIN32_SOURCES})
target_link_libraries(patchwerk_win32 PUBLIC patchwerk_core)
target_compile_options(patchwerk_win32 PRIVATE ${WARNINGS})
target_link_libraries(patchwerk_win32 PUBLIC user32 gdi32 comdlg32)

add_library(Patchwerk SHARED ${CMAKE_SOURCE_DIR}/plugin/Patchwerk.def
  ${CMAKE_SOURCE_DIR}/resources/patchwerk.rc)
set_target_properties(Patchwerk PROPERTIES PREFIX "" SUFFIX ".qpf" OUTPUT_NAME "Patchwerk")
target_link_libraries(Patchwerk PRIVATE -Wl,--whole-archive patchwerk_win32 -Wl,--no-whole-archive
  ${STATIC_RUNTIME} -Wl,--kill-at)
# It imports GetTickCount64, so it needs Windows Vista (6.0); the header says so.
target_link_options(Patchwerk PRIVATE -Wl,--major-subsystem-version,6,--minor-subsystem-version,0
  -Wl,--major-os-version,6,--minor-os-version,0)

add_subdirectory(host)
# The 32-bit benchmarks: the mixed generation's timing (bench/mix_wine.sh),
# the fill and the list commands on a real list box.
add_subdirectory(bench)

include(cmake/package.cmake)

# The native pattern tool's exported tiles against the real fill (the tool is
# built by the native configuration, which ./test builds first).
set(PATCHWERK_NATIVE_PATTERN_TOOL
  ${CMAKE_SOURCE_DIR}/build/native/tools/patterns/patchwerk-patterns CACHE FILEPATH
  "patchwerk-patterns of the native build")
if(TARGET Patchwerk AND TARGET patchwerk-host)
  add_test(NAME pattern_tool_host_fill
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/patterns/host_fill_test.sh
      ${PATCHWERK_NATIVE_PATTERN_TOOL} $<TARGET_FILE:patchwerk-host> $<TARGET_FILE:Patchwerk>)
  set_tests_properties(pattern_tool_host_fill PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE
    SKIP_RETURN_CODE 77)
endif()

# The GIMP plug-in's fill against the host's (the plug-in is built by the
# native configuration).
set(PATCHWERK_NATIVE_GIMP_PLUGIN ${CMAKE_SOURCE_DIR}/build/native/gimp/patchwerk-gimp CACHE
  FILEPATH "patchwerk-gimp of the native build")
if(TARGET Patchwerk AND TARGET patchwerk-host)
  add_test(NAME gimp_host_fill
    COMMAND bash ${CMAKE_SOURCE_DIR}/gimp/gimp_host_test.sh ${PATCHWERK_NATIVE_GIMP_PLUGIN}
      $<TARGET_FILE:patchwerk-host> $<TARGET_FILE:Patchwerk>)
  set_tests_properties(gimp_host_fill PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE
    SKIP_RETURN_CODE 77)
endif()

# End-to-end tests of the real dialog (they need the DLL and the host).
add_subdirectory(tests/e2e)
add_subdirectory(tests/soak)
add_subdirectory(tests/xclip)

# GoogleTest from Debian's source package, built with this toolchain. The
# launcher builds only the plug-in and the host and installs only what they
# need (scripts/setup.sh run), so the tree configures without it too; the
# test targets then cannot link until ./test has installed it.
if(EXISTS /usr/src/googletest/CMakeLists.txt)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
# The fill's tests also run in the 32-bit build, where streaming stores take
# another code path (SSE2 chosen at run time).
list(APPEND WIN_TEST_SOURCES ${CMAKE_SOURCE_DIR}/shell/fill_test.cpp)
# The plug-in's resources linked into the tests too, so that they load the
# dialogs, strings and images from their own module.
add_executable(win_tests ${WIN_TEST_SOURCES} ${CMAKE_SOURCE_DIR}/resources/patchwerk.rc)
target_link_libraries(win_tests PRIVATE patchwerk_win32 patchwerk_model gtest gtest_main gmock
  gdiplus ${STATIC_RUNTIME})
target_compile_definitions(win_tests PRIVATE PATCHWERK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# One Wine process for all of them: a start costs seconds.
add_test(NAME win_tests COMMAND win_tests)
set_tests_properties(win_tests PROPERTIES TIMEOUT 900)
