# Native build: the core and its tests with AddressSanitizer and UBSan.
option(PATCHWERK_SANITIZE "Build with ASan and UBSan" ON)
set(WARNINGS -Wall -Wextra -Wno-unused-parameter)

add_library(patchwerk_core STATIC ${CORE_SOURCES})
target_include_directories(patchwerk_core PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(patchwerk_core PRIVATE ${WARNINGS})
# The native image codec (colour/image_decode_posix.cpp): libpng, stb_image.
find_package(PNG REQUIRED)
# zlib inflates the zip of a .kpl palette (colour/palette_kpl.cpp).
find_package(ZLIB REQUIRED)
target_link_libraries(patchwerk_core PUBLIC PNG::PNG stb ZLIB::ZLIB)
if(PATCHWERK_SANITIZE)
  set(SAN -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(patchwerk_core PUBLIC ${SAN})
  target_link_options(patchwerk_core PUBLIC ${SAN})
endif()

# What ./patchwerk show, export and import build (build/tool): the core and
# the pattern tool, none of the tests, so that running needs no GoogleTest.
option(PATCHWERK_TOOL_ONLY "Build only the core and the pattern tool" OFF)
# What ./patchwerk gimp-install builds (build/gimp): that and the GIMP plug-in.
option(PATCHWERK_GIMP_ONLY "Build only the core, the pattern tool and the GIMP plug-in" OFF)
add_subdirectory(tools/standby)
if(PATCHWERK_TOOL_ONLY OR PATCHWERK_GIMP_ONLY)
  add_subdirectory(tools/patterns)
  if(PATCHWERK_GIMP_ONLY)
    add_subdirectory(gimp)
  endif()
  return()
endif()

add_library(patchwerk_model STATIC ${MODEL_SOURCES})
target_link_libraries(patchwerk_model PUBLIC patchwerk_core)
target_compile_options(patchwerk_model PRIVATE ${WARNINGS})

find_package(GTest REQUIRED)
include(GoogleTest)
add_executable(core_tests ${NATIVE_TEST_SOURCES})
target_link_libraries(core_tests PRIVATE patchwerk_model patchwerk_core GTest::gtest GTest::gtest_main GTest::gmock)
target_compile_options(core_tests PRIVATE ${WARNINGS})
target_compile_definitions(core_tests PRIVATE
  PATCHWERK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
gtest_discover_tests(core_tests DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")

add_subdirectory(bench)
# libFuzzer binaries with clang; with any compiler the targets' replay over
# their corpus runs as ctest entries (fuzz/CMakeLists.txt).
add_subdirectory(fuzz)

# The native pattern tool that ./patchwerk show, export and import run.
add_subdirectory(tools/patterns)
# The GIMP plug-in and its tests in gimp-console.
add_subdirectory(gimp)

# The levels of ARCHITECTURE.md, checked from the includes.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME levels COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check_levels.py
  ${CMAKE_SOURCE_DIR})
# Every C and C++ file as clang-format writes it.
add_test(NAME format COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check_format.sh)
