#!/usr/bin/env bash
# Fuzzes the reader of the kept analysis's file (the file a master hands
# its servants), and the passes a servant makes on what it accepts, for a
# bounded time.
#
#   scripts/fuzz-kept.sh [seconds] [jobs]     (default 300 seconds, 1 job)
#
# Builds the libFuzzer target solver/lu/kept_analysis_fuzz.cpp with clang
# and the address and undefined-behaviour sanitizers in its own build folder
# (FUZZ_BUILD_DIR, default build-fuzz), seeds the corpus with the inputs of
# solver/lu/testdata/kept-fuzz (sound files of the example and of the
# target's own matrix, and the regression inputs, each the bytes before its
# digest, which the target appends) and runs it. A file the reader accepts
# goes through two passes on that matrix (solver/lu/kept_file_pass.h): a
# solution not the pass's own, or an internal error, is a finding too. A crash, hang, leak or sanitizer report leaves its
# input in the build folder (crash-*, timeout-*, leak-*) and makes the
# script fail; add it to testdata/kept-fuzz with the reason it is refused
# in KeptAnalysisFile.TheFuzzersFindingsAreRefused. Not part of CI.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-300}"
jobs="${2:-1}"
source "$root/scripts/fuzz-common.sh"
fuzz_build fuzz-kept kept_analysis_fuzz

corpus="$build/kept-fuzz-corpus"
mkdir -p "$corpus"
cd "$build"
echo "fuzz-kept: running for ${seconds}s with ${jobs} job(s)"
"$build/solver/lu/kept_analysis_fuzz" "$corpus" "$root/solver/lu/testdata/kept-fuzz" \
  -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -jobs="$jobs" -workers="$jobs" -print_final_stats=1
