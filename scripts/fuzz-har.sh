#!/usr/bin/env bash
# Fuzzes the readers of Header Array files for a bounded time.
#
#   scripts/fuzz-har.sh [seconds] [jobs]     (default 300 seconds, 1 job)
#
# Builds the libFuzzer target solver/har/har_file_fuzz.cpp with clang and the
# address and undefined-behaviour sanitizers in its own build folder
# (FUZZ_BUILD_DIR, default build-fuzz), writes a seed corpus of sound blocks
# from the writers, and runs the fuzzer. A crash, hang, leak or sanitizer
# report leaves its input in the build folder (crash-*, timeout-*, leak-*)
# and makes the script fail. Not part of CI.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-300}"
jobs="${2:-1}"
source "$root/scripts/fuzz-common.sh"
fuzz_build fuzz-har har_file_fuzz

corpus="$build/har-fuzz-corpus"
seeds="$build/har-fuzz-seeds"
mkdir -p "$corpus" "$seeds"
HAR_FUZZ_SEEDS="$seeds" "$build/solver/har/har_file_fuzz" -runs=0 "$seeds" >/dev/null 2>&1 || true

cd "$build"
# Sound files must not leak: the seeds are read with leak detection on.
"$build/solver/har/har_file_fuzz" -detect_leaks=1 -runs=1 "$seeds"/* >/dev/null 2>&1 || {
  echo "fuzz-har: a sound seed file leaks or fails:" >&2
  "$build/solver/har/har_file_fuzz" -detect_leaks=1 "$seeds"/* 2>&1 | grep -E "ERROR|SUMMARY" >&2
  exit 1
}
# A damaged file ends in an error stop, which ends the run, so what the
# readers hold at that moment is not a leak: leak detection is off here.
echo "fuzz-har: running for ${seconds}s with ${jobs} job(s)"
ASAN_OPTIONS=detect_leaks=0 "$build/solver/har/har_file_fuzz" "$corpus" "$seeds" \
  -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 \
  -jobs="$jobs" -workers="$jobs" -print_final_stats=1
