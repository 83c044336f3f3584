#!/usr/bin/env bash
# Fuzzes the model-table reader (the Auxiliary Table file read into the
# model tables at start-up) for a bounded time.
#
#   scripts/fuzz-axt.sh [seconds] [jobs] [fixture|voskuv7-dv|both]
#                                         (default 300 seconds, 1 job, both)
#
# Builds the libFuzzer targets of solver/model/axt_read_fuzz.cpp with clang
# and the address and undefined-behaviour sanitizers in their own build
# folder (FUZZ_BUILD_DIR, default build-fuzz) and runs each for the time
# given, one after the other:
#   fixture     axt_read_fuzz, seeded with the table files of the empty and
#               the realistic fixture model;
#   voskuv7-dv  voskuv7_dv_axt_fuzz, voskuv7-dv's own tables: the synthetic
#               tiny files (seed 1), made by voskuv7-dv-synth of the normal
#               build (NORMAL_BUILD_DIR, default build; built when missing).
# A crash, hang or sanitizer report leaves its input in the build folder and
# makes the script fail. Not part of CI.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-300}"
jobs="${2:-1}"
which="${3:-both}"
case "$which" in
  fixture) targets=(axt_read_fuzz) ;;
  voskuv7-dv) targets=(voskuv7_dv_axt_fuzz) ;;
  both) targets=(axt_read_fuzz voskuv7_dv_axt_fuzz) ;;
  *) echo "fuzz-axt: unknown target set '$which' (fixture, voskuv7-dv or both)" >&2; exit 2 ;;
esac
source "$root/scripts/fuzz-common.sh"
fuzz_build fuzz-axt "${targets[@]}"

# A damaged file ends in an error stop, which ends the run, so what the
# readers hold at that moment is not a leak: leak detection is off.
run_target() {
  local target=$1 corpus=$2 max_len=$3
  echo "fuzz-axt: running $target for ${seconds}s with ${jobs} job(s)"
  ASAN_OPTIONS=detect_leaks=0 "$build/solver/model/$target" "$corpus" \
    -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 \
    -jobs="$jobs" -workers="$jobs" -print_final_stats=1
}

cd "$build"
for target in "${targets[@]}"; do
  if [ "$target" = axt_read_fuzz ]; then
    corpus="$build/axt-fuzz-corpus"
    mkdir -p "$corpus"
    KX_AXT_WRITE_SEEDS="$corpus" "$build/solver/model/axt_read_fuzz"
    run_target axt_read_fuzz "$corpus" 65536
  else
    normal="${NORMAL_BUILD_DIR:-$root/build}"
    synth="$normal/apps/voskuv7-dv/voskuv7-dv-synth"
    if [ ! -x "$synth" ]; then
      cmake -S "$root" -B "$normal" -G Ninja >/dev/null
      cmake --build "$normal" --target voskuv7_dv_synth -j"${FUZZ_BUILD_JOBS:-$(nproc)}"
    fi
    tiny="$build/voskuv7-dv-tiny"
    if [ ! -f "$tiny/voskuv7-dv.axt" ]; then
      rm -rf "$tiny"
      mkdir -p "$tiny"
      "$synth" tiny 1 "$tiny" >/dev/null
    fi
    corpus="$build/voskuv7-dv-axt-fuzz-corpus"
    mkdir -p "$corpus"
    export KX_AXT_STATEMENTS="$tiny/voskuv7-dv.axs"
    KX_AXT_WRITE_SEEDS="$corpus" "$build/solver/model/voskuv7_dv_axt_fuzz"
    # The tiny table file is some 400 KB: room for it and a little more.
    run_target voskuv7_dv_axt_fuzz "$corpus" $(($(stat -c %s "$tiny/voskuv7-dv.axt") + 4096))
  fi
done
