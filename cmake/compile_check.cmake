# Compiles one case of a file that must not compile (cmake -P, run by the
# tests kx_compile_fail_tests declares): CASE 0 must compile; any other case
# must be refused, with a diagnostic matching EXPECT, so that a case passes
# for the misuse it names and not for a fault of its own.
#   cmake -DCXX=g++ -DROOT=<source folder> -DSOURCE=<file> -DCASE=N -DEXPECT=<regex> -P compile_check.cmake
execute_process(
  COMMAND "${CXX}" -std=c++20 -fsyntax-only -Wall -Wextra -Werror "-I${ROOT}" "-DKX_CASE=${CASE}" "${SOURCE}"
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(CASE STREQUAL "0")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "The use that must compile does not:\n${err}")
  endif()
  return()
endif()
if(rc EQUAL 0)
  message(FATAL_ERROR "Case ${CASE} compiled: the misuse is not refused")
endif()
if(NOT err MATCHES "${EXPECT}")
  message(FATAL_ERROR "Case ${CASE} was refused, but not with \"${EXPECT}\":\n${err}")
endif()
