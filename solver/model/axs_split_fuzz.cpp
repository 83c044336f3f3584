// Fuzz target for the statement-stream splitter and the statement file's
// count reader (libFuzzer; built by scripts/fuzz-axs.sh with clang and the
// address and undefined-behaviour sanitizers, never part of the normal
// build). Built without libFuzzer (-DKX_AXS_FUZZ_DRIVER) it is a small
// driver that runs random mutations of a sound statement file.
//
// Each input is the bytes of an Auxiliary Statement file. The splitter
// copies it into loop files and the loop table is then given units; the
// count reader reads its groups, the counts are checked against the table
// file of the realistic fixture model (which lies beside) and every model
// table is allocated with them, as the main program does. A damaged file
// must end in an error stop (`rt::ProcessExit`), caught here; a crash, a
// hang, an out-of-bounds access found by the sanitizers or an allocation
// past the fuzzer's memory limit is a fault.
//
// With KX_AXS_WRITE_SEEDS=<folder> the target writes the statement files of
// the empty and the realistic fixture model there (a starting corpus) and
// ends.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "solver/base/clock.h"
#include "solver/base/process_exit.h"
#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/model/auxiliary_files.h"
#include "solver/model/axs_splitting.h"
#include "solver/model/model_startup.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/testsupport/aux_fixture.h"
#include "solver/model/testsupport/fuzz_support.h"
#include "solver/model/testsupport/model_startup.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"

namespace {

struct scratch {
  std::filesystem::path dir;
  std::string path;
  scratch() {
    char name[] = "/tmp/kx_axs_fuzz_XXXXXX";
    if (!::mkdtemp(name)) std::abort();
    dir = name;
    path = (dir / "m.axs").string();
    table = (dir / "m.axt").string();
    ::setenv("TEMP", dir.c_str(), 1);
    // The Header Array writer needs a run state of its own.
    kx_testing::quiet_fresh_state();
    kx_testing::aux_fixture fx;
    fx.use_model(kx_testing::realistic_model());
    fx.write_axt(table);
  }
  std::string table;
  void put(const std::uint8_t* data, std::size_t size) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
};

scratch& scratch_folder() {
  static scratch file;
  return file;
}

void one_input(const std::uint8_t* data, std::size_t size) {
  const scratch& file = scratch_folder();
  file.put(data, size);
  kx_testing::quiet_fresh_state();
  rt::errmes_t errmes;
  std::int32_t axsun = 0;
  try {
    kxuni2("new", axsun, "AXSUN ", errmes);
    axs_splitting::split_axs_loops(axsun, file.path);
    // The loop table as the stream has it: begin and end records in order.
    nbngcom1::numloopig = 0;
    const std::int32_t loops = kx_list_int::list_int_size(axs_splitting::unit_list) - 1;
    for (std::int32_t k = 1; k <= loops && k < nbngcom1::mmloopigarray; ++k) {
      nbngcom1::loopigarray(k).beginendtype = 'b';
    }
    try {
      axs_splitting::assign_loop_axs_files(std::min(loops, nbngcom1::mmloopigarray));
    } catch (const rt::ProcessExit&) {
    }
    bool ok = false;
    std::int32_t acrecl = 0;
    opseq(axsun, file.path, "old", "unformatted", 0, acrecl, ok, errmes);
    if (ok) {
      axs_values v;
      ngraxs(axsun, kAxsVersion, v, errmes);
      std::int32_t axtun = 0;
      kxuni2("new", axtun, "AXTUN ", errmes);
      opseq(axtun, file.table, "old", "unformatted", 0, acrecl, ok, errmes);
      check_axs_counts_fit(v, axsun, axtun);
      model_startup::copy_counts(v);
      model_startup::allocate_model_tables(kx_testing::spare_capacities(v, 3), errmes);
    }
  } catch (const rt::ProcessExit&) {
    // A refused file: the expected end for damaged input.
  }
  rt::close_all_units();
  for (const auto& e : std::filesystem::directory_iterator(file.dir)) {
    if (e.path().extension() == ".taxs") std::filesystem::remove(e.path());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* seeds = std::getenv("KX_AXS_WRITE_SEEDS")) {
    kx_testing::quiet_fresh_state();
    kx_testing::write_fixture_seeds(seeds, ".axs");
    std::printf("axs_split_fuzz: seeds written to %s\n", seeds);
    std::fflush(stdout);
    std::_Exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  one_input(data, size);
  return 0;
}

#ifdef KX_AXS_FUZZ_DRIVER
// Random mutations (byte flips, cuts, repeats) of a sound file with loops.
int main(int argc, char** argv) {
  const long runs = argc > 1 ? std::atol(argv[1]) : 10000;
  kx_testing::aux_fixture fx;
  fx.v.numcs = 3;
  fx.statements.statement("stmt A").loop('b', 2).statement("stmt B").loop('b', 4).loop('e', 6).loop('e', 8);
  char dir[] = "/tmp/kx_axs_seed_XXXXXX";
  if (!::mkdtemp(dir)) return 1;
  const std::string seedname = std::string(dir) + "/seed.axs";
  fx.write_axs(seedname);
  std::ifstream in(seedname, std::ios::binary);
  const std::string seed{std::istreambuf_iterator<char>(in), {}};
  std::mt19937 rng(12345);
  for (long r = 0; r < runs; ++r) {
    std::string b = seed;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !b.empty(); ++e) {
      const std::size_t at = rng() % b.size();
      switch (rng() % 4) {
        case 0: b[at] = static_cast<char>(rng()); break;
        case 1: b.resize(at); break;
        case 2: b.insert(at, b.substr(at, rng() % 40)); break;
        default: b[at] = static_cast<char>(b[at] ^ (1 << (rng() % 8))); break;
      }
    }
    one_input(reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
  }
  std::printf("axs_split_fuzz: %ld inputs run\n", runs);
  std::filesystem::remove_all(dir);
  std::filesystem::remove_all(scratch_folder().dir);
  return 0;
}
#endif
