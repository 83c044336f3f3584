// Fuzz target for the reader of a kept analysis's file, the file a master
// hands its servants (libFuzzer; built by scripts/fuzz-kept.sh with clang
// and the address and undefined-behaviour sanitizers, never part of the
// normal build).
//
// Each input is the bytes of a file before its digest: the target appends
// the digest a writer of those bytes would, so that the fuzzer reaches the
// checks behind it (a file whose digest is wrong is refused at once, and a
// hostile writer can always give the right one). The same form is that of
// the regression inputs in testdata/kept-fuzz/, which the suite reads
// (KeptAnalysisFile.TheFuzzersFindingsAreRefused).
//
// A file must be read or refused with a reason; a crash, a hang, a leak or
// undefined behaviour found by the sanitizers is a fault of the reader. What
// is read, written again, reads again, and then serves the passes a servant
// makes on it (kept_file_pass.h: the trial on its kept pivots, the take-over
// of the trial's factors, the trial on the record of the last factors) on
// the matrix of the sound file testdata/kept-fuzz/sound-fuzz-matrix.in: each
// must give its own solution, or stop with an error that names what is
// wrong, never a wrong solution, a crash or a read outside its arrays.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/process_exit.h"
#include "solver/base/kx_output.h"
#include "solver/base/run_control.h"
#include "solver/lu/kept_analysis_file.h"
#include "solver/lu/kept_file_pass.h"

namespace {

std::string scratch(const char* leaf) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kept-fuzz-" + std::to_string(::getpid()) +
         "-" + leaf;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The run's settings a program sets at its start, which the passes read.
  kxrun_defaults("kept_analysis_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file = scratch("in"), again = scratch("again");
  std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::uint64_t digest = ma48mod::kept_file_digest(bytes.data(), bytes.size());
  bytes.append(reinterpret_cast<const char*>(&digest), sizeof digest);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ma48mod::kept_analysis kept;
  const std::string why = ma48mod::read_kept_analysis(file, kept);
  if (why.empty()) {
    ma48mod::kept_analysis back;
    if (!ma48mod::write_kept_analysis(kept, again) || !ma48mod::read_kept_analysis(again, back).empty()) std::abort();
    // The passes' messages are not the fuzzer's.
    static std::ostringstream quiet;
    quiet.str("");
    kx_output::state.terminal = &quiet;
    kx_output::state.error = &quiet;
    // A finding shows what the passes said before it.
    const auto fault = [] {
      std::fputs(quiet.str().c_str(), stderr);
      std::abort();
    };
    try {
      if (!(kept_file_pass::worst_error(kept) <= 1e-3)) fault();
    } catch (const rt::ProcessExit& e) {
      // An error stop of a pass on an accepted file: a stop that names a
      // fault of the solver is one the reader should have prevented.
      if (e.code() == rt::kExitInternal) fault();
    }
  }
  ::unlink(file.c_str());
  ::unlink(again.c_str());
  return 0;
}
