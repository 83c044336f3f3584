# Shared by the fuzzing scripts: finds (or, as root, installs) clang with
# libFuzzer and builds one fuzz target with the address and
# undefined-behaviour sanitizers in its own build folder.
#
#   source scripts/fuzz-common.sh; fuzz_build <name> <target> [<target> ...]
#
# Sets `build` (FUZZ_BUILD_DIR, default build-fuzz) for the caller.

have_fuzzer() {
  command -v clang++ >/dev/null 2>&1 &&
    compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null
}

fuzz_build() {
  local name=$1
  shift
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
  if ! have_fuzzer; then
    if [ "$(id -u)" -eq 0 ]; then
      apt-get update -qq && apt-get install -y -qq clang libclang-rt-14-dev >/dev/null
    else
      echo "$name: needs clang with libFuzzer (Debian: clang libclang-rt-14-dev)" >&2
      exit 1
    fi
  fi
  local flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" -DKX_FUZZ=ON >/dev/null
  cmake --build "$build" --target "$@" -j"${FUZZ_BUILD_JOBS:-$(nproc)}"
}
