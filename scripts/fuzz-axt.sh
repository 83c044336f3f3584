#!/usr/bin/env bash
# Fuzzes the model-table reader (the Auxiliary Table file read into the
# model tables at start-up) for a bounded time.
#
#   scripts/fuzz-axt.sh [seconds] [jobs]     (default 300 seconds, 1 job)
#
# Builds the libFuzzer target solver/model/axt_read_fuzz.cpp with clang and
# the address and undefined-behaviour sanitizers in its own build folder
# (FUZZ_BUILD_DIR, default build-fuzz), seeds the corpus with the table
# files of the empty and the realistic fixture model and runs it. A crash,
# hang or sanitizer report leaves its input in the build folder and makes
# the script fail. Not part of CI.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-300}"
jobs="${2:-1}"
source "$root/scripts/fuzz-common.sh"
fuzz_build fuzz-axt axt_read_fuzz

corpus="$build/axt-fuzz-corpus"
mkdir -p "$corpus"
cd "$build"
KX_AXT_WRITE_SEEDS="$corpus" "$build/solver/model/axt_read_fuzz"
# A damaged file ends in an error stop, which ends the run, so what the
# readers hold at that moment is not a leak: leak detection is off.
echo "fuzz-axt: running for ${seconds}s with ${jobs} job(s)"
ASAN_OPTIONS=detect_leaks=0 "$build/solver/model/axt_read_fuzz" "$corpus" \
  -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 \
  -jobs="$jobs" -workers="$jobs" -print_final_stats=1
