# The roots of includes of the floors that are libraries of their own
# (kx_solver_floor and kx_gui_floor in ProjectOptions.cmake), and the file
# that compiles every header of such a floor. Also run as a script by
# scripts/tree-checks-test.sh, on a scratch tree, to show what they refuse
# (PROJECT_SOURCE_DIR and PROJECT_BINARY_DIR given on its command line).
if(CMAKE_SCRIPT_MODE_FILE)
  # As the build's: if(... IN_LIST ...).
  cmake_policy(SET CMP0057 NEW)
  set(kx_configure_depends)
else()
  # A file added to or taken from a floor's folder configures again.
  set(kx_configure_depends CONFIGURE_DEPENDS)
endif()
set(KX_INCLUDE_ROOTS "${PROJECT_BINARY_DIR}/kx_include_roots")
set(KX_SOURCE_GLOBS *.h *.hpp *.inc *.c *.cc *.cpp)

# kx_include_root(name var folder...): a folder of the build, returned in
# var, that holds the given folders of the project (each by its path from
# the project's folder) and nothing else. A library compiled with it as its
# only root of includes finds the headers of those folders and no other
# header of the project: an include of any other folder fails to compile.
# The folders in it are folders of its own, with a link to each source file
# (a folder or a single file may be named), never links to the project's
# folders: a relative include ("../model/x.h") from a file reached through
# the root stays inside it, where a link to a folder would lead back into
# the tree. The root is made afresh at each configuration.
function(kx_include_root name var)
  set(root "${KX_INCLUDE_ROOTS}/${name}")
  file(REMOVE_RECURSE "${root}")
  foreach(folder IN LISTS ARGN)
    set(files)
    if(IS_DIRECTORY "${PROJECT_SOURCE_DIR}/${folder}")
      set(globs)
      foreach(glob IN LISTS KX_SOURCE_GLOBS)
        list(APPEND globs "${PROJECT_SOURCE_DIR}/${folder}/${glob}")
      endforeach()
      file(GLOB_RECURSE found ${kx_configure_depends} RELATIVE "${PROJECT_SOURCE_DIR}" ${globs})
      list(APPEND files ${found})
    else()
      list(APPEND files "${folder}")
    endif()
    foreach(file IN LISTS files)
      get_filename_component(parent "${root}/${file}" DIRECTORY)
      file(MAKE_DIRECTORY "${parent}")
      file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${file}" "${root}/${file}" SYMBOLIC)
    endforeach()
  endforeach()
  set(${var} "${root}" PARENT_SCOPE)
endfunction()

# kx_include_closure(var folder...): the files outside the given folders
# (by their paths from the project's folder) that the headers of those
# folders include, and those that they include in turn, returned in var. A
# floor's root holds them beside the folders its row names, so that it
# compiles the headers it may include without gaining the folders those
# headers reach: gui/state may include gui/support's headers, one of which
# includes a header of runtime, and still may not include runtime itself.
function(kx_include_closure var)
  set(folders ${ARGN})
  set(todo)
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${PROJECT_SOURCE_DIR}/${folder}")
      foreach(glob IN ITEMS *.h *.hpp *.inc)
        file(GLOB_RECURSE found ${kx_configure_depends} RELATIVE "${PROJECT_SOURCE_DIR}"
             "${PROJECT_SOURCE_DIR}/${folder}/${glob}")
        list(APPEND todo ${found})
      endforeach()
    else()
      list(APPEND todo "${folder}")
    endif()
  endforeach()
  set(seen ${todo})
  set(closure)
  while(todo)
    list(POP_FRONT todo file)
    if(NOT EXISTS "${PROJECT_SOURCE_DIR}/${file}" OR IS_DIRECTORY "${PROJECT_SOURCE_DIR}/${file}")
      continue()
    endif()
    file(STRINGS "${PROJECT_SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    get_filename_component(dir "${file}" DIRECTORY)
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "include[ \t]*\"([^\"]+)\"")
        continue()
      endif()
      set(target "${CMAKE_MATCH_1}")
      if(NOT target MATCHES "^(runtime|solver|model|gui|platform|post|apps)/")
        # Relative to the including file, as the compiler looks first.
        get_filename_component(path "${PROJECT_SOURCE_DIR}/${dir}/${target}" ABSOLUTE)
        if(NOT EXISTS "${path}")
          continue()
        endif()
        file(RELATIVE_PATH target "${PROJECT_SOURCE_DIR}" "${path}")
      endif()
      if(target IN_LIST seen OR target MATCHES "^\\.\\./")
        continue()
      endif()
      list(APPEND seen "${target}")
      set(inside FALSE)
      foreach(folder IN LISTS folders)
        string(FIND "${target}" "${folder}/" at)
        if(at EQUAL 0 OR target STREQUAL folder)
          set(inside TRUE)
        endif()
      endforeach()
      if(NOT inside AND EXISTS "${PROJECT_SOURCE_DIR}/${target}")
        list(APPEND closure "${target}")
        list(APPEND todo "${target}")
      endif()
    endforeach()
  endwhile()
  set(${var} "${closure}" PARENT_SCOPE)
endfunction()

# kx_floor_headers(folder lib var): writes the file, returned in var, that
# includes every header of the folder (by its path from the project's
# folder, solver/<floor> or gui/<folder>) by its path from the root, so
# that compiled with the library's roots of includes it refuses a header
# of the floor that reaches above it, whether or not a source includes it.
# Test support (the fixtures and test helpers the tests include) is held
# only to the rule on Qt, as in the layer check, and left out.
function(kx_floor_headers folder lib var)
  set(headers)
  foreach(glob IN ITEMS *.h *.hpp)
    file(GLOB_RECURSE found ${kx_configure_depends} RELATIVE "${PROJECT_SOURCE_DIR}"
         "${PROJECT_SOURCE_DIR}/${folder}/${glob}")
    list(APPEND headers ${found})
  endforeach()
  list(SORT headers)
  set(text "// Generated by the build: every header of ${folder}, compiled with the roots of includes of ${lib}.\n")
  foreach(header IN LISTS headers)
    if(NOT header MATCHES "(test_support|_fixtures?|_test_[a-z_]+)\\.h$")
      string(APPEND text "#include \"${header}\"\n")
    endif()
  endforeach()
  set(every "${PROJECT_BINARY_DIR}/kx_floor_headers/${lib}_headers.cpp")
  file(CONFIGURE OUTPUT "${every}" CONTENT "${text}" @ONLY)
  set(${var} "${every}" PARENT_SCOPE)
endfunction()

# As a script: FLOOR and FOLDERS (the floor's roots, separated by ";") give
# the floor's root and its every-header file, as the build makes them.
if(CMAKE_SCRIPT_MODE_FILE AND FLOOR)
  set(below ${FOLDERS})
  list(REMOVE_ITEM below solver/${FLOOR})
  kx_include_closure(reached ${below})
  kx_include_root(solver_${FLOOR} root ${FOLDERS} ${reached})
  kx_floor_headers(solver/${FLOOR} solver_${FLOOR} every)
endif()
