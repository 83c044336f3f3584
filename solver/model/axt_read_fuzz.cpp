// Fuzz target for the model-table reader (libFuzzer; built by
// scripts/fuzz-axt.sh with clang and the address and undefined-behaviour
// sanitizers, never part of the normal build).
//
// Each input is the bytes of an Auxiliary Table file. Beside it lies the
// sound statement file of the realistic fixture model; the start-up runs
// from opening the pair through the statement file's counts, one allocation
// of every table, the start-up headers, ngrxt1, the set mappings and ngrxt2.
// A damaged table file must end in an error stop (`rt::ProcessExit`),
// caught here; a crash, a hang or an out-of-bounds access is a fault.
//
// With KX_AXT_WRITE_SEEDS=<folder> the target writes the table files of the
// empty and the realistic fixture model there (a starting corpus) and ends.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "solver/base/clock.h"
#include "solver/base/process_exit.h"
#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/model/auxiliary_files.h"
#include "solver/model/auxiliary_tables.h"
#include "solver/model/axs_splitting.h"
#include "solver/model/ngbas1.h"
#include "solver/model/testsupport/aux_fixture.h"
#include "solver/model/testsupport/fuzz_support.h"
#include "solver/model/testsupport/model_startup.h"
#include "solver/runctl/kxbas1_variables.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"

namespace {

struct axt_read_fuzz_scratch {
  std::filesystem::path dir;
  std::string stem;
  axt_read_fuzz_scratch() {
    char name[] = "/tmp/kx_axt_fuzz_XXXXXX";
    if (!::mkdtemp(name)) std::abort();
    dir = name;
    stem = (dir / "m").string();
    std::filesystem::create_directories(dir / "tmp");
    ::setenv("TEMP", (dir / "tmp").c_str(), 1);
    kx_testing::aux_fixture fx;
    fx.use_model(kx_testing::realistic_model());
    fx.write_axs(stem + ".axs");
  }
  void put(const std::uint8_t* data, std::size_t size) const {
    std::ofstream out(stem + ".axt", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
};

axt_read_fuzz_scratch& axt_read_fuzz_scratch_folder() {
  static axt_read_fuzz_scratch s;
  return s;
}

void axt_read_fuzz_one_input(const std::uint8_t* data, std::size_t size) {
  const axt_read_fuzz_scratch& file = axt_read_fuzz_scratch_folder();
  file.put(data, size);
  kx_testing::quiet_fresh_state();
  ngbas1::isngprog = true;
  rt::errmes_t errmes;
  try {
    rt::ftext<512> axsfil{file.stem}, axtfil{file.stem};
    std::int32_t axsun = 0, axtun = 0;
    bool axsop = false, axtop = false;
    ngoaxf("ng", axsfil, axtfil, axsun, axtun, axsop, axtop, false, errmes);
    axs_values v;
    ngraxs(axsun, kAxsVersion, v, errmes);
    model_startup::copy_counts(v);
    model_startup::allocate_model_tables(kx_testing::spare_capacities(v, 3), errmes);
    model_startup::read_status_and_updates(axtun, errmes);
    rt::ftext<40> datext;
    std::int32_t numucs = 0;
    ngrxt1(axtun, "ng", datext, v.pgdoeq, numucs, errmes);
    model_startup::read_mappings(axtun, errmes);
    ngrxt2(axtun, "ng", v.pgdoeq, v.pgdsim, errmes);
  } catch (const rt::ProcessExit&) {
    // A refused file: the expected end for damaged input.
  }
  rt::close_all_units();
  for (const auto& e : std::filesystem::directory_iterator(file.dir / "tmp")) std::filesystem::remove(e.path());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* seeds = std::getenv("KX_AXT_WRITE_SEEDS")) {
    std::filesystem::create_directories(seeds);
    kx_testing::quiet_fresh_state();
    kx_testing::aux_fixture fx;
    fx.use_model(kx_testing::realistic_model());
    fx.write_axt((std::filesystem::path(seeds) / "realistic.axt").string());
    kx_testing::aux_fixture empty;
    empty.use_model(kx_testing::empty_model());
    empty.write_axt((std::filesystem::path(seeds) / "empty.axt").string());
    std::printf("axt_read_fuzz: seeds written to %s\n", seeds);
    std::fflush(stdout);
    std::_Exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  axt_read_fuzz_one_input(data, size);
  return 0;
}
