#!/usr/bin/env bash
# Fuzzes the statement-stream splitter and the statement file's count reader
# for a bounded time.
#
#   scripts/fuzz-axs.sh [seconds] [jobs]     (default 300 seconds, 1 job)
#
# Builds the libFuzzer target solver/model/axs_split_fuzz.cpp with clang and
# the address and undefined-behaviour sanitizers in its own build folder
# (FUZZ_BUILD_DIR, default build-fuzz), seeds the corpus with the statement
# files of the empty and the realistic fixture model and runs it. A crash, hang or
# sanitizer report leaves its input in the build folder and makes the script
# fail. Not part of CI.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-300}"
jobs="${2:-1}"
source "$root/scripts/fuzz-common.sh"
fuzz_build fuzz-axs axs_split_fuzz

corpus="$build/axs-fuzz-corpus"
mkdir -p "$corpus"
cd "$build"
KX_AXS_WRITE_SEEDS="$corpus" "$build/solver/model/axs_split_fuzz"
# A damaged file ends in an error stop, which ends the run, so what the
# readers hold at that moment is not a leak: leak detection is off.
echo "fuzz-axs: running for ${seconds}s with ${jobs} job(s)"
ASAN_OPTIONS=detect_leaks=0 "$build/solver/model/axs_split_fuzz" "$corpus" \
  -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 \
  -jobs="$jobs" -workers="$jobs" -print_final_stats=1
