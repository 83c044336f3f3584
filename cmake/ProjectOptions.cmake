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

# kx_test(name SOURCES ... DEPS ...): a GoogleTest program registered with CTest.
# Tests find their fixtures through KX_TESTDATA_DIR, never the current folder.
function(kx_test name)
  cmake_parse_arguments(KX "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${KX_SOURCES})
  target_link_libraries(${name} PRIVATE kx_options ${KX_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KX_TESTDATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/testdata"
    KX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()
