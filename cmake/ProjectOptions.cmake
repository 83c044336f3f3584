# Compile flags shared by every target. Numeric code must round exactly as the
# model's evaluation rules say, so no contraction into fused multiply-adds and
# no fast-math or host-specific code generation.
option(KX_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
option(KX_BENCHMARKS "Build the benchmark programs" OFF)

add_library(kx_options INTERFACE)
target_compile_options(kx_options INTERFACE
  -O2 -ffp-contract=off -Wall -Wextra
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>)
target_include_directories(kx_options INTERFACE ${PROJECT_SOURCE_DIR})
if(KX_SANITIZE)
  target_compile_options(kx_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(kx_options INTERFACE -fsanitize=address,undefined)
endif()

# kx_library(name SOURCES ... DEPS ...): one static library per folder
# (the orchestrator's and the platform's folders).
function(kx_library name)
  cmake_parse_arguments(KX "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${KX_SOURCES})
  target_link_libraries(${name} PUBLIC kx_options ${KX_DEPS})
endfunction()

# The solver is one static library, `solver`: its subsystems call each other
# in both directions, as its routines do, so they link as one unit. Each
# solver folder adds its own sources with kx_solver_sources(SOURCES ... DEPS
# ...); DEPS are outside libraries the folder's code needs.
add_library(solver STATIC)
target_link_libraries(solver PUBLIC kx_options)

function(kx_solver_sources)
  cmake_parse_arguments(KX "" "" "SOURCES;DEPS" ${ARGN})
  target_sources(solver PRIVATE ${KX_SOURCES})
  if(KX_DEPS)
    target_link_libraries(solver PUBLIC ${KX_DEPS})
  endif()
endfunction()

# kx_test(name [OFFSCREEN] SOURCES ... DEPS ...): a GoogleTest program registered
# with CTest; OFFSCREEN runs Qt on its offscreen platform.
# Tests find their fixtures through KX_TESTDATA_DIR, never the current folder.
function(kx_test name)
  cmake_parse_arguments(KX "OFFSCREEN" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${KX_SOURCES})
  target_link_libraries(${name} PRIVATE kx_options ${KX_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KX_TESTDATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/testdata"
    KX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(KX_OFFSCREEN)
    # Forms are drawn offscreen: the tests need no display.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
  endif()
endfunction()

# The orchestrator's application layer is one static library, `gui_app`: the
# simulation details (gui/sim), the run engine (gui/engine), the sensitivity
# analysis (gui/ssa) and the main window's state (gui/main) call each other in
# both directions. Each of these folders adds its sources with
# kx_app_sources(SOURCES ...). Qt stays below, in platform_window.
add_library(gui_app STATIC)
target_link_libraries(gui_app PUBLIC kx_options gui_forms gui_data gui_support platform_zip)

function(kx_app_sources)
  cmake_parse_arguments(KX "" "" "SOURCES" ${ARGN})
  target_sources(gui_app PRIVATE ${KX_SOURCES})
endfunction()
