// Fuzz target for the model-table reader (libFuzzer; built by
// scripts/fuzz-axt.sh with clang and the address and undefined-behaviour
// sanitizers, never part of the normal build).
//
// Each input is the bytes of an Auxiliary Table file. Beside it lies a sound
// statement file; the start-up runs from opening the pair through the
// statement file's counts (checked against the table file's size), one
// allocation of every table, the start-up headers, ngrxt1, the set
// mappings, ngrxt2 and the check of the numbers the tables hold into each
// other; then the statement selection of the preliminary and the first pass
// and the levels list of the variables use those numbers as the run does,
// and the element names are read.
// A damaged table file must end in an error stop (`rt::ProcessExit`),
// caught here; a crash, a hang or an out-of-bounds access is a fault.
//
// Two targets are built from this file. axt_read_fuzz pairs each input with
// the statement file of the realistic fixture model; with
// KX_AXT_WRITE_SEEDS=<folder> it writes the table files of the empty and
// the realistic fixture model there (a starting corpus) and ends.
// voskuv7_dv_axt_fuzz (KX_AXT_FUZZ_MODEL_FILES) pairs them with the
// statement file named by KX_AXT_STATEMENTS (voskuv7-dv's synthetic tiny
// files); KX_AXT_WRITE_SEEDS then copies the table file beside it.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "solver/base/clock.h"
#include "solver/base/process_exit.h"
#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/model/auxiliary_files.h"
#include "solver/model/auxiliary_tables.h"
#include "solver/model/datafiles/ngrftd.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/axs_splitting.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/sets/element_store.h"
#include "solver/model/testsupport/aux_fixture.h"
#include "solver/model/testsupport/fuzz_support.h"
#include "solver/model/testsupport/model_startup.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/step_driver.h"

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
#ifdef KX_AXT_FUZZ_MODEL_FILES
    std::filesystem::copy_file(statements(), stem + ".axs");
#else
    kx_testing::aux_fixture fx;
    fx.use_model(kx_testing::realistic_model());
    fx.write_axs(stem + ".axs");
#endif
  }
#ifdef KX_AXT_FUZZ_MODEL_FILES
  static std::filesystem::path statements() {
    const char* axs = std::getenv("KX_AXT_STATEMENTS");
    if (!axs) {
      std::fprintf(stderr, "voskuv7_dv_axt_fuzz: KX_AXT_STATEMENTS must name the model's .axs file\n");
      std::_Exit(2);
    }
    return axs;
  }
#endif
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
    check_axs_counts_fit(v, axsun, axtun);
    model_startup::copy_counts(v);
    model_startup::allocate_model_tables(kx_testing::spare_capacities(v, 3), errmes);
    model_startup::read_status_and_updates(axtun, errmes);
    rt::ftext<40> datext;
    std::int32_t numucs = 0;
    ngrxt1(axtun, "ng", datext, v.pgdoeq, numucs, errmes);
    model_startup::read_mappings(axtun, errmes);
    ngrxt2(axtun, "ng", v.pgdoeq, v.pgdsim, errmes);
    auxiliary_tables::check_references(axtun, v.pgdoeq, errmes);
    // What the run then does with those numbers without checking them.
    pass_selection::ngrftd_args a;
    a.axtun = axtun;
    a.numigo = v.numigo;
    a.doeq = v.pgdoeq;
    a.numucs = numucs;
    for (const bool prelim : {true, false}) {
      fvinc1::prelim = prelim;
      ngrun1::fstpas = !prelim;
      pass_selection::ngrftd(a, errmes);
    }
    if (v.pgdoeq) {
      std::vector<rt::ftext<80>> levels;
      (void)vcle_strings(levels, errmes);
    }
    // The element names of the table file, as the main program reads them next.
    std::int32_t el2un = 0;
    ngrfe(axtun, nbngcom1::mmnst, nbngcom1::numst, nbngcom1::stelst, nbngcom1::stadd, nbngcom1::stszub, el2un,
          errmes);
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
#ifdef KX_AXT_FUZZ_MODEL_FILES
    const std::filesystem::path axs = axt_read_fuzz_scratch::statements();
    std::filesystem::copy_file(std::filesystem::path(axs).replace_extension(".axt"),
                               std::filesystem::path(seeds) / axs.filename().replace_extension(".axt"),
                               std::filesystem::copy_options::overwrite_existing);
    std::printf("voskuv7_dv_axt_fuzz: seed written to %s\n", seeds);
    std::fflush(stdout);
    std::_Exit(0);
#else
    kx_testing::quiet_fresh_state();
    kx_testing::write_fixture_seeds(seeds, ".axt");
    std::printf("axt_read_fuzz: seeds written to %s\n", seeds);
    std::fflush(stdout);
    std::_Exit(0);
#endif
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  axt_read_fuzz_one_input(data, size);
  return 0;
}
