# Helpers shared by every folder of the build.

# The precompiled headers (when vesk_use_pch is on): one for the libraries and one for
# the tests, each compiled once in a target of its own that the others reuse. A header
# compiled as position-independent code serves only code compiled so, hence two: the
# libraries' objects are -fPIC, the test programs' -fPIE. A file whose flags do not
# match still compiles, by reading the headers themselves.
set(vesk_pch_headers <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional> <set>
  <string> <string_view> <utility> <vector> <nlohmann/json.hpp>)
if(vesk_use_pch)
  # A file whose flags do not match is said so, not failed: a new test with an extra
  # flag still builds in every tree.
  target_compile_options(vesk_warnings INTERFACE -Wno-error=invalid-pch)
  # -pthread, which the drawing libraries' flags carry, defines _REENTRANT; a header
  # compiled without it serves no file compiled with it, so every file has it.
  target_compile_definitions(vesk_warnings INTERFACE _REENTRANT)
  find_package(nlohmann_json 3 REQUIRED)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/vesk_pch.cpp CONTENT "// Only the precompiled header is compiled here.\n")
  add_library(vesk_pch_library STATIC ${CMAKE_BINARY_DIR}/vesk_pch.cpp)
  target_link_libraries(vesk_pch_library PRIVATE nlohmann_json::nlohmann_json vesk_warnings)
  target_precompile_headers(vesk_pch_library PRIVATE ${vesk_pch_headers})
  if(NOT VESK_FUZZ)
    find_package(GTest REQUIRED)
    add_library(vesk_pch_test OBJECT ${CMAKE_BINARY_DIR}/vesk_pch.cpp)
    set_target_properties(vesk_pch_test PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(vesk_pch_test PRIVATE -fPIE)
    target_link_libraries(vesk_pch_test PRIVATE nlohmann_json::nlohmann_json GTest::gtest GTest::gmock vesk_warnings)
    target_precompile_headers(vesk_pch_test PRIVATE ${vesk_pch_headers} <gtest/gtest.h> <gmock/gmock.h>)
  endif()
endif()

# Adds every child folder of the current source folder that has a CMakeLists.txt.
function(vesk_add_child_dirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# vesk_test(NAME name SOURCES ... LIBS ... [PROCESSORS n]): one GoogleTest binary whose cases
# ctest lists one by one; PROCESSORS tells ctest how many cores each case keeps busy.
function(vesk_test)
  cmake_parse_arguments(T "" "NAME;PROCESSORS" "SOURCES;LIBS" ${ARGN})
  if(NOT T_PROCESSORS)
    set(T_PROCESSORS 1)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vesk_test_support vesk_test_main vesk_warnings)
  if(TARGET vesk_pch_test)
    target_precompile_headers(${T_NAME} REUSE_FROM vesk_pch_test)
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30
    PROPERTIES ENVIRONMENT "VESK_BIN_DIR=${CMAKE_BINARY_DIR}/bin" PROCESSORS ${T_PROCESSORS})
endfunction()

# vesk_bench(NAME name SOURCES ... LIBS ...): one Google Benchmark binary (not run by ctest).
function(vesk_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} vesk_bench_main vesk_warnings)
endfunction()

# vesk_fuzzer(NAME name SOURCES ... LIBS ... SECONDS n): a libFuzzer target that ctest runs for a bounded time.
function(vesk_fuzzer)
  cmake_parse_arguments(F "" "NAME;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 30)
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS} vesk_warnings)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}-corpus)
  file(MAKE_DIRECTORY ${corpus})
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  add_dependencies(fuzzers ${F_NAME})
  # The first folder gathers what the run finds; the checked-in seeds are read only.
  set(seeds ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${F_NAME})
  if(NOT EXISTS ${seeds})
    message(FATAL_ERROR "${F_NAME} has no seed corpus in ${seeds}")
  endif()
  add_test(NAME ${F_NAME} COMMAND ${F_NAME} -max_total_time=${F_SECONDS} -print_final_stats=1 ${corpus} ${seeds})
endfunction()

# vesk_library(NAME name [LIBS ...] [PUBLIC_LIBS ...]): a static library of every .cpp file
# in the current folder except main.cpp, with the project root on its include path.
function(vesk_library)
  cmake_parse_arguments(L "" "NAME" "LIBS;PUBLIC_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${L_NAME} STATIC ${sources})
  target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${L_NAME} PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_LIBS} vesk_warnings)
  if(TARGET vesk_pch_library)
    target_precompile_headers(${L_NAME} REUSE_FROM vesk_pch_library)
  endif()
endfunction()
