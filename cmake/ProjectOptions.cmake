# Compile flags shared by every target. Numeric code must round exactly as the
# model's evaluation rules say, so no contraction into fused multiply-adds and
# no fast-math or host-specific code generation.
option(KX_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
option(KX_BENCHMARKS "Build the benchmark programs" OFF)
option(KX_WERROR "Treat warnings in the project's own code as errors (the test command sets it)" OFF)

# kx_flags: the compile and link flags. kx_options: the flags and the
# project's folder as the root of its includes; the solver's own floors
# link only the flags and reach the headers their rows allow (see
# kx_solver_floor below).
add_library(kx_flags INTERFACE)
add_library(kx_options INTERFACE)
target_link_libraries(kx_options INTERFACE kx_flags)
# Test code is compiled with -O0: it computes nothing a result depends on
# beyond what -ffp-contract=off and SSE arithmetic already fix at every
# level, and it compiles in about half the time of -O2 (a quarter to a third
# less than -O1) while the suite runs as fast: the work is in library code.
target_compile_options(kx_flags INTERFACE
  $<IF:$<BOOL:$<TARGET_PROPERTY:KX_TEST_CODE>>,-O0,-O2> -ffp-contract=off -Wall -Wextra
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>
  # Line tables and function names only: enough for backtraces and
  # profiles, a third of the objects' size and of their compile time.
  $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
target_include_directories(kx_options INTERFACE ${PROJECT_SOURCE_DIR})
# Third-party headers come in as system headers (-isystem), so this holds
# only the project's own code to it.
if(KX_WERROR)
  target_compile_options(kx_flags INTERFACE -Werror)
endif()
if(KX_SANITIZE)
  target_compile_options(kx_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  # Array views check their bounds in the sanitizer build.
  target_compile_definitions(kx_flags INTERFACE KX_BOUNDS_CHECK)
  target_link_options(kx_flags INTERFACE -fsanitize=address,undefined)
endif()

# Programs link with lld where it is installed: it links a test program in a
# fifth of the time the default linker takes, to the same program.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld KX_HAVE_LLD)
if(KX_HAVE_LLD)
  target_link_options(kx_flags INTERFACE -fuse-ld=lld)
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

include(FloorRoots)

# The solver's floors (the solver rows of the map in docs/architecture.md,
# the lowest first). A floor that calls nothing above it is a static
# library of its own, `solver_<floor>`, declared at the top of its folder
# with kx_solver_floor(floor FLOORS ... FILES ... DEPS ...): FLOORS are the
# floors below it that its row names, the only ones it links; FILES single
# files of another floor that its row names (`model/x.h`), and DEPS
# outside libraries and the floors outside the solver its row names
# (`runtime`). Its only roots of includes are its own folder, those of the
# floors it links, its FILES and the files outside them that the headers of
# those floors and FILES include (kx_include_closure), so an include of a higher floor fails to
# compile, as the map refuses it. A floor of the tree among DEPS gives its
# headers to this floor's own compile alone and is linked for linking only
# above it (kx_floor_deps), so a floor above whose row does not name it
# reaches only the files of it that the headers it may include include
# (`runtime/clock.h` through `solver/base/clock.h`). A program beside it,
# `solver_<floor>_links`, links the whole library with those floors alone,
# so a call of a higher floor, even through a declaration of its own,
# fails to link. The floors that still call each other by decision
# (their "up:" lists) are one library, `solver_upper`, which may include
# every floor and which scripts/check-layers.sh holds to the map. `solver`
# links them all, for the programs and tests that use the solver.
# In every solver folder kx_solver_sources(SOURCES ... DEPS ...) adds
# sources to the folder's library; DEPS are outside libraries the folder's
# code needs.
add_library(solver_upper STATIC)
target_link_libraries(solver_upper PUBLIC kx_options)
kx_std_pch(solver_upper)
add_library(solver INTERFACE)
target_link_libraries(solver INTERFACE solver_upper)

# kx_floor_deps(lib dep...): links lib with the libraries it needs; those
# of the tree's floors (a folder of the project's own, `runtime`) privately,
# so that their roots of includes stay with lib's own compile (and that of
# the program beside it, which compiles lib's headers) while the link still
# reaches the programs above it.
function(kx_floor_deps lib)
  foreach(dep IN LISTS ARGN)
    if(TARGET ${dep} AND dep MATCHES "^[a-z_]+$" AND IS_DIRECTORY "${PROJECT_SOURCE_DIR}/${dep}")
      target_link_libraries(${lib} PRIVATE ${dep})
      if(TARGET ${lib}_links)
        target_link_libraries(${lib}_links PRIVATE ${dep})
      endif()
    else()
      target_link_libraries(${lib} PUBLIC ${dep})
    endif()
  endforeach()
endfunction()

function(kx_solver_floor floor)
  cmake_parse_arguments(KX "" "" "FLOORS;FILES;DEPS" ${ARGN})
  set(lib solver_${floor})
  add_library(${lib} STATIC)
  set(folders solver/${floor})
  foreach(below IN LISTS KX_FLOORS)
    list(APPEND folders solver/${below})
  endforeach()
  foreach(file IN LISTS KX_FILES)
    list(APPEND folders solver/${file})
  endforeach()
  # What the headers it may include reach: those of the floors below and
  # its FILES, never its own (whose includes are what is held).
  set(below_folders ${folders})
  list(REMOVE_ITEM below_folders solver/${floor})
  kx_include_closure(reached ${below_folders})
  kx_include_root(${lib} root ${folders} ${reached})
  target_include_directories(${lib} PUBLIC "${root}")
  set_property(DIRECTORY PROPERTY KX_SOLVER_ROOT "${root}")
  target_link_libraries(${lib} PUBLIC kx_flags)
  foreach(below IN LISTS KX_FLOORS)
    target_link_libraries(${lib} PUBLIC solver_${below})
  endforeach()
  kx_std_pch(${lib})
  # Every header of the floor, in one file the program beside it compiles
  # with the library's roots of includes: a header that no source of the
  # floor includes is held to them too.
  kx_floor_headers(solver/${floor} ${lib} every)
  add_executable(${lib}_links ${PROJECT_SOURCE_DIR}/cmake/floor_links.cpp "${every}")
  target_link_libraries(${lib}_links PRIVATE kx_flags "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  target_include_directories(${lib}_links PRIVATE "${root}")
  kx_floor_deps(${lib} ${KX_DEPS})
  target_link_libraries(solver_upper PUBLIC ${lib})
  target_link_libraries(solver INTERFACE ${lib})
  set_property(DIRECTORY PROPERTY KX_SOLVER_LIBRARY ${lib})
endfunction()

function(kx_solver_sources)
  cmake_parse_arguments(KX "" "" "SOURCES;DEPS" ${ARGN})
  get_directory_property(lib KX_SOLVER_LIBRARY)
  if(NOT lib)
    set(lib solver_upper)
  endif()
  # A floor's library compiles its sources through its root of includes, so
  # that what they include relatively is found there or nowhere.
  get_directory_property(root KX_SOLVER_ROOT)
  if(root)
    set(sources)
    foreach(source IN LISTS KX_SOURCES)
      get_filename_component(path "${source}" ABSOLUTE)
      file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${path}")
      if(NOT EXISTS "${root}/${rel}")
        message(FATAL_ERROR "${lib} compiles ${rel}, which is not in its root of includes")
      endif()
      list(APPEND sources "${root}/${rel}")
    endforeach()
    set(KX_SOURCES ${sources})
  endif()
  target_sources(${lib} PRIVATE ${KX_SOURCES})
  if(KX_DEPS)
    kx_floor_deps(${lib} ${KX_DEPS})
  endif()
endfunction()

# The test framework's headers are precompiled once for all test code, in
# kx_test_pch, and every test set reuses that header. The compiler takes a
# precompiled header only under the options it was made with, so all test
# code is compiled alike: -O0, position-independent (as the Qt libraries ask)
# and with OpenMP (as the solver's users are).
find_package(OpenMP REQUIRED)
function(kx_test_code_options target)
  set_target_properties(${target} PROPERTIES KX_TEST_CODE ON POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(${target} PUBLIC kx_options OpenMP::OpenMP_CXX GTest::gtest GTest::gmock)
endfunction()
add_library(kx_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/test_pch_anchor.cpp)
kx_test_code_options(kx_test_pch)
target_precompile_headers(kx_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> <cmake/test_program_paths.h>)

# Misuses that must not compile. kx_compile_fail_tests(SUITE SOURCE file
# CASES name regex [name regex ...]) declares a test SUITE.<name> for each
# case, numbered from 1 in the order given (the file's KX_CASE), that
# compiles it alone and passes only where the compiler refuses it with a
# diagnostic matching the regex; and SUITE.TheUseThatMustCompileCompiles for
# case 0 (cmake/compile_check.cmake).
function(kx_compile_fail_tests suite)
  cmake_parse_arguments(KX "" "SOURCE" "CASES" ${ARGN})
  set(source "${CMAKE_CURRENT_SOURCE_DIR}/${KX_SOURCE}")
  set(run ${CMAKE_COMMAND} -DCXX=${CMAKE_CXX_COMPILER} -DROOT=${PROJECT_SOURCE_DIR} -DSOURCE=${source})
  add_test(NAME ${suite}.TheUseThatMustCompileCompiles
           COMMAND ${run} -DCASE=0 -P ${PROJECT_SOURCE_DIR}/cmake/compile_check.cmake)
  set(number 0)
  while(KX_CASES)
    list(POP_FRONT KX_CASES name expect)
    math(EXPR number "${number} + 1")
    add_test(NAME ${suite}.${name}
             COMMAND ${run} -DCASE=${number} "-DEXPECT=${expect}" -P ${PROJECT_SOURCE_DIR}/cmake/compile_check.cmake)
  endwhile()
endfunction()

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
    # Forms are drawn offscreen: the tests need no display. The offscreen
    # screen is no larger than a main window, so the tests that need a
    # larger one (their fixture's name ends in "OnScreenTest") run on a
    # virtual display of their own (an add_test of the folder).
    gtest_discover_tests(${program} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS ${program}
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TEST_FILTER "-*OnScreenTest.*")
  else()
    # The program's name is the tests' label: `ctest -L` runs one folder's.
    gtest_discover_tests(${program} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS ${program})
  endif()
endfunction()

# The orchestrator's application layer: the application state (gui/state),
# the simulation details (gui/sim) and the run engine (gui/engine) are
# libraries of their own, `gui_state`, `gui_sim` and `gui_engine`
# (kx_gui_floor below), and the sensitivity analysis (gui/ssa) and the main
# window (gui/main) are one static library, `gui_app`, which links them.
# The floors reach the window only through the state's interface. Each of these folders adds its sources with
# kx_app_sources(SOURCES ...). Qt stays below, in platform_window.
add_library(gui_app STATIC)
target_link_libraries(gui_app PUBLIC kx_options gui_forms gui_data gui_support platform_zip platform_power)
kx_std_pch(gui_app)

function(kx_app_sources)
  cmake_parse_arguments(KX "" "" "SOURCES" ${ARGN})
  target_sources(gui_app PRIVATE ${KX_SOURCES})
endfunction()

# A folder of the orchestrator's middle that calls nothing above it is a
# library of its own, as the solver's lower floors are:
# kx_gui_floor(lib BELOW ... LIBS ... SOURCES ...), declared in its folder.
# BELOW are the folders its row in the map names (those below it, which
# scripts/check-layers.sh holds to the row), LIBS the libraries of those
# folders. Its only roots of includes are its own folder, BELOW and the
# files outside them that BELOW's headers include (kx_include_closure), so
# an include of a higher folder, or of a lower one its row does not name,
# fails to compile; it links
# LIBS for linking alone (their usage would bring the tree's root of
# includes back), and a program beside it, `<lib>_links`, links the whole
# library with LIBS alone, so a call of a higher folder fails to link.
# gui_app links it.
function(kx_gui_floor lib)
  cmake_parse_arguments(KX "" "" "BELOW;LIBS;SOURCES" ${ARGN})
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  add_library(${lib} STATIC)
  kx_include_closure(reached ${KX_BELOW})
  kx_include_root(${lib} root ${folder} ${KX_BELOW} ${reached})
  target_include_directories(${lib} PRIVATE "${root}")
  set(links)
  foreach(below IN LISTS KX_LIBS)
    list(APPEND links "$<LINK_ONLY:${below}>")
  endforeach()
  target_link_libraries(${lib} PUBLIC kx_flags ${links})
  kx_std_pch(${lib})
  set(sources)
  foreach(source IN LISTS KX_SOURCES)
    list(APPEND sources "${root}/${folder}/${source}")
  endforeach()
  target_sources(${lib} PRIVATE ${sources})
  # The program beside it compiles every header of the folder with those
  # roots alone, so a header no source includes is held to them too: it
  # reaches LIBS through the library, for linking only (linked directly,
  # their usage would bring the tree's root back to its compile).
  kx_floor_headers(${folder} ${lib} every)
  add_executable(${lib}_links ${PROJECT_SOURCE_DIR}/cmake/floor_links.cpp "${every}")
  target_link_libraries(${lib}_links PRIVATE kx_flags "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  target_include_directories(${lib}_links PRIVATE "${root}")
  target_link_libraries(gui_app PUBLIC ${lib})
endfunction()

# Batched compilation. Most of a file's compile time goes to the headers it
# reads, which its neighbours read again; compiling the sources of a folder in
# batches of up to KX_UNITY_BATCH files reads them once per batch. Each batch
# is a generated file that includes its sources by their path from the
# project's folder, so the compiler cache still sees the same text in every
# checkout. The files of one batch share one translation unit, so a batch
# never joins two files that name the same thing at file scope: the names
# each file declares at the start of a line (functions, variables, types,
# aliases, macros) are read at configure time, and files that share one go
# to different batches; files with file-scope using-directives batch only
# with files that have the same ones. Sources with compile options of their
# own batch only with sources that have the same ones, and their batch is
# compiled with them. A source with definitions or include folders of its
# own, or with the property SKIP_UNITY_BUILD_INCLUSION, is compiled on its
# own, and so is every source of a target with the property
# KX_NO_BATCH. Editing a batched source runs the configure step again (a few
# seconds), as its names may have changed.
option(KX_UNITY_BUILD "Compile the sources of each folder in batches" ON)
set(KX_UNITY_BATCH 16 CACHE STRING "Sources per batch of the batched compilation")

# kx_file_scope_names(path names_var aliases_var directives_var): what a
# source declares at the start of a line. Names are functions, variables,
# types and macros; aliases are using-declarations, type aliases and
# namespace aliases as "name=target" (two files may repeat the same one);
# directives are its file-scope using-directives.
function(kx_file_scope_names path names_var aliases_var directives_var)
  file(STRINGS "${path}" lines REGEX "^[][A-Za-z_#]")
  set(names)
  set(aliases)
  set(directives)
  set(id "[A-Za-z_][A-Za-z0-9_]*")
  foreach(line IN LISTS lines)
    if(line MATCHES "^#[ \t]*define[ \t]+(${id})")
      list(APPEND names "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^#[ \t]*include[ \t]*<(iomanip|filesystem)>")
      # std::quoted, found by argument-dependent lookup, would win over a
      # file's own quoted() for a std::string argument.
      list(APPEND aliases "quoted=std::quoted")
    elseif(line MATCHES "^#")
    elseif(line MATCHES "^using[ \t]+namespace[ \t]+([A-Za-z0-9_:]+)")
      list(APPEND directives "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^(using|namespace)[ \t]+(${id})[ \t]*=[ \t]*([^;]*)")
      set(name "${CMAKE_MATCH_2}")
      string(REGEX REPLACE "[ \t]|^::" "" target "${CMAKE_MATCH_3}")
      list(APPEND aliases "${name}=${target}")
    elseif(line MATCHES "^using[ \t]+(typename[ \t]+)?:?:?([A-Za-z0-9_:]*::(${id}))[ \t]*;")
      list(APPEND aliases "${CMAKE_MATCH_3}=${CMAKE_MATCH_2}")
    elseif(line MATCHES "^(namespace|extern|static_assert|return|TEST|TEST_F|TEST_P|TYPED_TEST|INSTANTIATE_TEST_SUITE_P)[^A-Za-z0-9_]")
    elseif(line MATCHES "^MATCHER(_P[0-9]*)?[ \t]*\\([ \t]*(${id})")
      list(APPEND names "${CMAKE_MATCH_2}")
    else()
      string(REGEX REPLACE "^(\\[\\[[^]]*\\]\\][ \t]*)+" "" decl "${line}")
      string(REGEX REPLACE "^template[ \t]*<[^>]*>[ \t]*" "" decl "${decl}")
      if(decl MATCHES "^template")
        continue()
      endif()
      if(decl MATCHES "^enum[^{]*{([^}]*)")
        # The enumerators of an enumeration on one line.
        string(REGEX MATCHALL "(^|,)[ \t]*${id}" enumerators "${CMAKE_MATCH_1}")
        foreach(enumerator IN LISTS enumerators)
          string(REGEX REPLACE "[^A-Za-z0-9_]" "" enumerator "${enumerator}")
          list(APPEND names "${enumerator}")
        endforeach()
      endif()
      if(decl MATCHES "^(static[ \t]+|inline[ \t]+|constexpr[ \t]+|const[ \t]+)*(struct|class|union|enum[ \t]+class|enum[ \t]+struct|enum)[ \t]+(${id})([^;]*)$")
        list(APPEND names "${CMAKE_MATCH_3}")
        continue()
      endif()
      # Further declarators of one declaration: "int a = 1, b = 2;" and
      # "std::string a(4, ' '), b(8, ' ');".
      set(more)
      if(decl MATCHES "^[^(]*=")
        string(REGEX MATCHALL ",[ \t]*${id}[ \t]*=" more "${decl}")
      elseif(decl MATCHES "^[A-Za-z_][A-Za-z0-9_:<>, \t]*[ \t]${id}\\([^()]*\\)([ \t]*,[ \t]*${id}\\([^()]*\\))+")
        string(REGEX MATCHALL "\\)[ \t]*,[ \t]*${id}\\(" more "${decl}")
      endif()
      foreach(declarator IN LISTS more)
        string(REGEX REPLACE "[^A-Za-z0-9_]" "" declarator "${declarator}")
        list(APPEND names "${declarator}")
      endforeach()
      string(REGEX REPLACE "[(={[;].*$" "" head "${decl}")
      if(head MATCHES "^[A-Z0-9_]+[ \t]*$" AND decl MATCHES "^[A-Z0-9_]+[ \t]*\\(")
        continue()  # a macro call
      endif()
      if(head MATCHES "(^|[^:A-Za-z0-9_])(${id})[ \t]*$")
        list(APPEND names "${CMAKE_MATCH_2}")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(REMOVE_DUPLICATES aliases)
  list(SORT directives)
  list(REMOVE_DUPLICATES directives)
  set(${names_var} "${names}" PARENT_SCOPE)
  set(${aliases_var} "${aliases}" PARENT_SCOPE)
  set(${directives_var} "${directives}" PARENT_SCOPE)
endfunction()

# kx_batch_targets(target...): batches the sources of the given targets,
# which compile alike (same folder, options and dependencies): a batch may
# join files of several of them and is compiled in the target of its first
# file. A target left with no source of its own gets an empty one.
function(kx_batch_targets)
  set(targets ${ARGN})
  list(GET targets 0 first)
  get_target_property(bin ${first} BINARY_DIR)
  # Open batches, by folder and using-directives. Batch <n> has the files
  # kx_files_<n>, the names kx_names_<n> (plain names and the names of
  # aliases), the aliases kx_aliases_<n> ("name=target") and the target of
  # its first file, kx_owner_<n>.
  set(batch_ids)
  set(count 0)
  foreach(target IN LISTS targets)
    set(kx_kept_${target})
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
      set(sources)
    endif()
    foreach(source IN LISTS sources)
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
      set(alone TRUE)
      set(options)
      if(path MATCHES "\\.cpp$" AND (path MATCHES "^${PROJECT_SOURCE_DIR}/" OR path MATCHES "^${KX_INCLUDE_ROOTS}/")
         AND NOT source MATCHES "\\$<" AND EXISTS "${path}")
        set(alone FALSE)
        foreach(property IN ITEMS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
                                  SKIP_UNITY_BUILD_INCLUSION GENERATED)
          get_source_file_property(value "${path}" TARGET_DIRECTORY ${target} ${property})
          if(value)
            set(alone TRUE)
          endif()
        endforeach()
        # Sources with the same options of their own batch together, and
        # their batch is compiled with those options.
        get_source_file_property(options "${path}" TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
        if(NOT options)
          set(options)
        endif()
      endif()
      if(alone)
        list(APPEND kx_kept_${target} "${source}")
        continue()
      endif()
      kx_file_scope_names("${path}" names aliases directives)
      # An edit may add a name: the batches are made again.
      set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
      set(alias_names)
      foreach(alias IN LISTS aliases)
        string(REGEX REPLACE "=.*" "" name "${alias}")
        list(APPEND alias_names "${name}")
      endforeach()
      get_filename_component(source_dir "${path}" DIRECTORY)
      string(MD5 key "${source_dir}|${directives}|${options}")
      set(placed FALSE)
      foreach(n IN LISTS batch_ids)
        list(LENGTH kx_files_${n} size)
        if(NOT kx_key_${n} STREQUAL key OR size GREATER_EQUAL KX_UNITY_BATCH)
          continue()
        endif()
        set(clash FALSE)
        foreach(name IN LISTS names)
          list(FIND kx_names_${n} "${name}" at)
          if(at GREATER_EQUAL 0)
            set(clash TRUE)
            break()
          endif()
        endforeach()
        if(NOT clash)
          # An alias may repeat one of the batch's own aliases, nothing else.
          foreach(alias IN LISTS aliases)
            string(REGEX REPLACE "=.*" "" name "${alias}")
            list(FIND kx_names_${n} "${name}" at)
            list(FIND kx_aliases_${n} "${alias}" same)
            if(at GREATER_EQUAL 0 AND same LESS 0)
              set(clash TRUE)
              break()
            endif()
          endforeach()
        endif()
        if(NOT clash)
          list(APPEND kx_files_${n} "${path}")
          list(APPEND kx_names_${n} ${names} ${alias_names})
          list(APPEND kx_aliases_${n} ${aliases})
          set(placed TRUE)
          break()
        endif()
      endforeach()
      if(NOT placed)
        set(n ${count})
        math(EXPR count "${count} + 1")
        list(APPEND batch_ids ${n})
        set(kx_key_${n} "${key}")
        set(kx_files_${n} "${path}")
        set(kx_names_${n} ${names} ${alias_names})
        set(kx_aliases_${n} ${aliases})
        set(kx_owner_${n} ${target})
        set(kx_options_${n} "${options}")
      endif()
    endforeach()
  endforeach()
  foreach(n IN LISTS batch_ids)
    set(owner ${kx_owner_${n}})
    list(LENGTH kx_files_${n} size)
    if(size EQUAL 1)
      list(APPEND kx_kept_${owner} ${kx_files_${n}})
      continue()
    endif()
    # Each file of a batch is a main file, not a header: GCC's warning about
    # a header's types that use the anonymous namespace does not apply (clang
    # has no such warning).
    set(text "// Generated by the build: one batch of the sources of ${owner}.\n")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      string(APPEND text "#pragma GCC diagnostic ignored \"-Wsubobject-linkage\"\n")
    endif()
    foreach(member IN LISTS kx_files_${n})
      # A floor's source is included by its path in the floor's root of
      # includes, the batch's only one, so it is compiled from there.
      if(member MATCHES "^${KX_INCLUDE_ROOTS}/[^/]+/(.*)$")
        set(rel "${CMAKE_MATCH_1}")
      else()
        file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${member}")
      endif()
      string(APPEND text "#include \"${rel}\"\n")
    endforeach()
    set(out "${bin}/kx_batches/${owner}_${n}.cpp")
    file(CONFIGURE OUTPUT "${out}" CONTENT "${text}" @ONLY)
    if(kx_options_${n})
      set_source_files_properties("${out}" TARGET_DIRECTORY ${owner} PROPERTIES COMPILE_OPTIONS "${kx_options_${n}}")
    endif()
    list(APPEND kx_kept_${owner} "${out}")
  endforeach()
  foreach(target IN LISTS targets)
    if(NOT kx_kept_${target})
      set(out "${bin}/kx_batches/${target}_none.cpp")
      file(CONFIGURE OUTPUT "${out}" CONTENT "// Generated by the build: the sources of ${target} are compiled in batches of ${first}.\n" @ONLY)
      set_source_files_properties("${out}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      set(kx_kept_${target} "${out}")
    endif()
    set_property(TARGET ${target} PROPERTY SOURCES ${kx_kept_${target}})
  endforeach()
endfunction()

# Called once, after every folder has been added: batches the sources of every
# library and test set.
function(kx_batch_all_targets)
  if(NOT KX_UNITY_BUILD)
    return()
  endif()
  set(dirs "${PROJECT_SOURCE_DIR}")
  while(dirs)
    list(POP_FRONT dirs d)
    get_property(subdirs DIRECTORY "${d}" PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY "${d}" PROPERTY BUILDSYSTEM_TARGETS)
    # The test sets of a folder that compile alike batch together.
    set(groups)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(skip ${target} KX_NO_BATCH)
      if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY)$" OR skip OR target STREQUAL kx_test_pch)
        continue()
      endif()
      get_target_property(test_code ${target} KX_TEST_CODE)
      if(NOT type STREQUAL OBJECT_LIBRARY OR NOT test_code)
        kx_batch_targets(${target})
        continue()
      endif()
      set(signature)
      foreach(property IN ITEMS LINK_LIBRARIES COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES
                                COMPILE_FEATURES PRECOMPILE_HEADERS_REUSE_FROM CXX_STANDARD)
        get_target_property(value ${target} ${property})
        string(APPEND signature "${property}=${value}|")
      endforeach()
      string(MD5 group "${signature}")
      if(NOT group IN_LIST groups)
        list(APPEND groups ${group})
        set(kx_group_${group})
      endif()
      list(APPEND kx_group_${group} ${target})
    endforeach()
    foreach(group IN LISTS groups)
      kx_batch_targets(${kx_group_${group}})
    endforeach()
  endwhile()
endfunction()

# Called once, after every folder has been added: every program and library
# of the project's own code compiles with the flags above (kx_options, directly or
# through a library it links). A target that misses them would build with
# the compiler's defaults and no warnings.
function(kx_check_every_target_has_options)
  set(dirs "${PROJECT_SOURCE_DIR}")
  set(missing)
  while(dirs)
    list(POP_FRONT dirs d)
    get_property(subdirs DIRECTORY "${d}" PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY "${d}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY)$")
        continue()
      endif()
      # A program of outside code (a peer built from the shared tools) keeps
      # its own flags.
      get_target_property(dir ${target} SOURCE_DIR)
      get_target_property(sources ${target} SOURCES)
      set(own FALSE)
      foreach(source IN LISTS sources)
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
        if(path MATCHES "^${PROJECT_SOURCE_DIR}/" OR source MATCHES "\\$<")
          set(own TRUE)
        endif()
      endforeach()
      if(sources AND NOT own)
        continue()
      endif()
      # The libraries reached from the target, breadth first.
      get_target_property(todo ${target} LINK_LIBRARIES)
      set(seen)
      set(found FALSE)
      while(todo)
        list(POP_FRONT todo lib)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
        if(lib STREQUAL "kx_options" OR lib STREQUAL "kx_flags")
          set(found TRUE)
          break()
        endif()
        if(NOT TARGET "${lib}" OR lib IN_LIST seen)
          continue()
        endif()
        list(APPEND seen "${lib}")
        get_target_property(imported "${lib}" IMPORTED)
        if(imported)
          continue()
        endif()
        get_target_property(more "${lib}" INTERFACE_LINK_LIBRARIES)
        if(more)
          list(APPEND todo ${more})
        endif()
      endwhile()
      if(NOT found)
        list(APPEND missing ${target})
      endif()
    endforeach()
  endwhile()
  if(missing)
    message(FATAL_ERROR "built without the project's compile flags (link kx_options): ${missing}")
  endif()
endfunction()
