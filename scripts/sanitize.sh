#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer
# (and the array views' bounds checks) into a folder of its own and runs the
# test suite there. Any report fails the test that made it.
#
#   bash scripts/sanitize.sh              the whole suite
#   bash scripts/sanitize.sh --readers    only the tests of the file readers:
#                                         the solver's Header Array layer,
#                                         the orchestrator's readers and the
#                                         post-processing programs, and (by
#                                         name) those of the model-table
#                                         reader, the LU benchmarks' matrix
#                                         reader, the model program's unit
#                                         files and the orchestrator's text
#                                         files (links, hard links and pipes
#                                         planted under a file's name)
#
# Tests that cannot run under the sanitizers are left out by name below,
# each with the reason.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${SANITIZE_BUILD_DIR:-$root/build-sanitize}
"$root/scripts/setup.sh"

readers=0
[ "${1:-}" = "--readers" ] && readers=1

# Left out, by name, and why:
#  - DravolinBatchRun.WholeRunThenWhereToStart counts how many stand-in
#    solver runs overlap while each sleeps 100 ms; under the sanitizers the
#    programs start too slowly to overlap, so the count says nothing there.
exclude='^DravolinBatchRun\.WholeRunThenWhereToStart$'

reader_programs=(solver_har_tests gui_data_tests post_tests)
# Programs of which only the readers' tests run, by their suites' names:
# the model-table reader (its start-up, the set expressions' headers, the
# element names' work file), the matrix reader of the LU benchmarks, and the
# files the model program and the orchestrator open and make (the unit files
# and the text files, with the plants under their names).
reader_suites_of=(solver_model_tests solver_lu_tests solver_base_tests platform_rtl_tests)
reader_suites='^(StartUp|SetExpressionHeaders|WorkFile|MatrixMarketReader|KeptAnalysisFile|UnitIo|TextFileTest)\.'
targets=()
if ((readers)); then
  targets=(--target "${reader_programs[@]}" "${reader_suites_of[@]}")
fi

start=$SECONDS
cmake -S "$root" -B "$build" -G Ninja -DKX_SANITIZE=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
build_secs=$((SECONDS - start))

cd "$build"
# The same length of name as the test command's folder: some tests compare
# messages that carry a path and wrap at a fixed width.
TMPDIR=$(mktemp -d "${TMPDIR:-/tmp}/kx-tests.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
# A leak, a bad access or undefined behaviour ends the test with a failure
# and a stack trace.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Leaks inside system libraries the program cannot free, each with its reason.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/sanitizer/lsan.supp:print_suppressions=0}
select=()
if ((readers)); then
  labels=$(IFS='|'; echo "${reader_programs[*]}")
  select=(-L "^($labels)\$")
fi
test_start=$SECONDS
status=0
ctest --output-on-failure --parallel "$(($(nproc) * 2))" --timeout 1800 -E "$exclude" "${select[@]}" || status=$?
if ((readers)); then
  labels=$(IFS='|'; echo "${reader_suites_of[*]}")
  ctest --output-on-failure --parallel "$(($(nproc) * 2))" --timeout 1800 -L "^($labels)\$" -R "$reader_suites" ||
    status=$?
fi
test_secs=$((SECONDS - test_start))
printf 'Sanitizer run: build %dm%02ds, tests %dm%02ds (%d cores)\n' \
  $((build_secs / 60)) $((build_secs % 60)) $((test_secs / 60)) $((test_secs % 60)) "$(nproc)"
exit "$status"
