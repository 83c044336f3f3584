# Compile flags shared by every target. Numeric code must round exactly as the
# model's evaluation rules say, so no contraction into fused multiply-adds and
# no fast-math or host-specific code generation.
option(KX_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
option(KX_BENCHMARKS "Build the benchmark programs" OFF)

add_library(kx_options INTERFACE)
# Test code is compiled with -O1: it computes nothing a result depends on
# beyond what -ffp-contract=off and SSE arithmetic already fix at every
# level, and -O1 takes about a third less time on test files than -O2.
target_compile_options(kx_options INTERFACE
  $<IF:$<BOOL:$<TARGET_PROPERTY:KX_TEST_CODE>>,-O1,-O2> -ffp-contract=off -Wall -Wextra
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>
  # Line tables and function names only: enough for backtraces and
  # profiles, a third of the objects' size and of their compile time.
  $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
target_include_directories(kx_options INTERFACE ${PROJECT_SOURCE_DIR})
if(KX_SANITIZE)
  target_compile_options(kx_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  # Array views check their bounds in the sanitizer build.
  target_compile_definitions(kx_options INTERFACE KX_BOUNDS_CHECK)
  target_link_options(kx_options INTERFACE -fsanitize=address,undefined)
endif()

# Library code precompiles the standard headers most of its files include:
# they are nine tenths of what the compiler reads for a typical file. Only
# headers that nearly every file reaches anyway through <string>: no <cmath>
# (its overloads would join the global namespace) and no <filesystem> (its
# std::quoted wins argument-dependent lookup over a file's own quoted()), so
# a file calls the same functions with the precompiled header as without.
set(KX_STD_PCH_HEADERS
  <algorithm> <array> <cstdint> <fstream> <functional> <iostream>
  <map> <memory> <optional> <span> <sstream> <stdexcept> <string> <string_view>
  <unordered_map> <utility> <vector>)
function(kx_std_pch target)
  target_precompile_headers(${target} PRIVATE ${KX_STD_PCH_HEADERS})
endfunction()

# kx_library(name SOURCES ... DEPS ...): one static library per folder
# (the orchestrator's and the platform's folders).
function(kx_library name)
  cmake_parse_arguments(KX "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${KX_SOURCES})
  target_link_libraries(${name} PUBLIC kx_options ${KX_DEPS})
  kx_std_pch(${name})
endfunction()

# The solver is one static library, `solver`: its subsystems call each other
# in both directions, as its routines do, so they link as one unit. Each
# solver folder adds its own sources with kx_solver_sources(SOURCES ... DEPS
# ...); DEPS are outside libraries the folder's code needs.
add_library(solver STATIC)
target_link_libraries(solver PUBLIC kx_options)
kx_std_pch(solver)

function(kx_solver_sources)
  cmake_parse_arguments(KX "" "" "SOURCES;DEPS" ${ARGN})
  target_sources(solver PRIVATE ${KX_SOURCES})
  if(KX_DEPS)
    target_link_libraries(solver PUBLIC ${KX_DEPS})
  endif()
endfunction()

# The test framework's headers are precompiled once for all test code, in
# kx_test_pch, and every test set reuses that header. The compiler takes a
# precompiled header only under the options it was made with, so all test
# code is compiled alike: -O1, position-independent (as the Qt libraries ask)
# and with OpenMP (as the solver's users are).
find_package(OpenMP REQUIRED)
function(kx_test_code_options target)
  set_target_properties(${target} PROPERTIES KX_TEST_CODE ON POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(${target} PUBLIC kx_options OpenMP::OpenMP_CXX GTest::gtest GTest::gmock)
endfunction()
add_library(kx_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/test_pch_anchor.cpp)
kx_test_code_options(kx_test_pch)
target_precompile_headers(kx_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> <cmake/test_program_paths.h>)

# Tests. kx_test(name [OFFSCREEN] SOURCES ... DEPS ...) declares one set of
# GoogleTest sources; OFFSCREEN runs Qt on its offscreen platform. The sets of
# a folder are compiled as object libraries and linked, when the folder's
# CMakeLists.txt ends, into one program per folder, `<folder>_tests` (slashes,
# dots and dashes become underscores, e.g. solver_model_tests); CTest still
# lists every test by its own name. One program per folder saves most of the
# link time of the suite. The set's name stays a target, so a folder can still add
# definitions or dependencies to it. KX_TEST_PROGRAM names the program.
# Tests find their fixtures through KX_TESTDATA_DIR (and the build folder
# through KX_BINARY_DIR), never the current folder.
function(kx_test name)
  cmake_parse_arguments(KX "OFFSCREEN" "" "SOURCES;DEPS" ${ARGN})
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "[/.-]" "_" folder_program "${folder}_tests")
  add_library(${name} OBJECT ${KX_SOURCES})
  kx_test_code_options(${name})
  target_link_libraries(${name} PUBLIC ${KX_DEPS})
  # Relative to the program's folder, so that every checkout compiles the
  # same test objects; cmake/test_program_paths.h makes them whole.
  file(RELATIVE_PATH testdata "${CMAKE_CURRENT_BINARY_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/testdata")
  file(RELATIVE_PATH binary "${CMAKE_CURRENT_BINARY_DIR}" "${PROJECT_BINARY_DIR}")
  if(binary STREQUAL "")
    set(binary ".")
  endif()
  target_compile_definitions(${name} PRIVATE
    "KX_TESTDATA_DIR=kx_test_paths::beside_program(\"${testdata}\")"
    "KX_BINARY_DIR=kx_test_paths::beside_program(\"${binary}\")"
    KX_TEST_PROGRAM="${folder_program}")
  target_precompile_headers(${name} REUSE_FROM kx_test_pch)
  get_directory_property(sets KX_TEST_SETS)
  if(NOT sets)
    # A deferred call reads its arguments when it runs: pass the value itself.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL kx_folder_test_program ${folder_program})")
  endif()
  set_property(DIRECTORY APPEND PROPERTY KX_TEST_SETS ${name})
  if(KX_OFFSCREEN)
    set_property(DIRECTORY PROPERTY KX_TEST_OFFSCREEN TRUE)
  endif()
endfunction()

# Runs when a folder's CMakeLists.txt ends: links the folder's test sets into
# its program. A source listed by several sets (a shared fixture) is compiled
# once, in the first set that lists it.
function(kx_folder_test_program program)
  get_directory_property(sets KX_TEST_SETS)
  set(seen)
  set(linked)
  foreach(set IN LISTS sets)
    get_target_property(sources ${set} SOURCES)
    set(kept)
    foreach(source IN LISTS sources)
      get_filename_component(path "${source}" ABSOLUTE)
      if(NOT path IN_LIST seen)
        list(APPEND seen "${path}")
        list(APPEND kept "${source}")
      endif()
    endforeach()
    if(kept)
      set_property(TARGET ${set} PROPERTY SOURCES ${kept})
      list(APPEND linked ${set})
    else()
      message(FATAL_ERROR "test set ${set} has no sources of its own")
    endif()
  endforeach()
  add_executable(${program})
  target_link_libraries(${program} PRIVATE ${linked} GTest::gtest_main)
  add_dependencies(${program} ${linked})
  get_directory_property(offscreen KX_TEST_OFFSCREEN)
  if(offscreen)
    # Forms are drawn offscreen: the tests need no display.
    gtest_discover_tests(${program} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    gtest_discover_tests(${program} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
  endif()
endfunction()

# The orchestrator's application layer is one static library, `gui_app`: the
# simulation details (gui/sim), the run engine (gui/engine), the sensitivity
# analysis (gui/ssa) and the main window's state (gui/main) call each other in
# both directions. Each of these folders adds its sources with
# kx_app_sources(SOURCES ...). Qt stays below, in platform_window.
add_library(gui_app STATIC)
target_link_libraries(gui_app PUBLIC kx_options gui_forms gui_data gui_support platform_zip platform_power)
kx_std_pch(gui_app)

function(kx_app_sources)
  cmake_parse_arguments(KX "" "" "SOURCES" ${ARGN})
  target_sources(gui_app PRIVATE ${KX_SOURCES})
endfunction()
