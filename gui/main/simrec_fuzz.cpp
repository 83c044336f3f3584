// Fuzz target for the readers of the simulation record file (".ds2" of a
// sim-details file, "DrvlSim.txt"): libFuzzer, built by scripts/fuzz-gui.sh
// with the address and undefined-behaviour sanitizers, never by the normal
// build.
//
// The input is the record file. It is read by the record reader and by the
// reader of its first lines, and loaded as the ".ds2" beside a sound ".ds1"
// as the Load command does. A record that was read is written back, and
// what the writer made must read back to the same file: the writer and the
// reader keep one layout (where the layout's fixed lengths of the start-file
// names can carry the record's names). The names of every file of every
// period are built from a record that was read, as a run builds them.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "gui/main/app_fuzz_support.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"
#include "gui/sim/simrecfile.h"

namespace {

using namespace simdet;

std::string Slurp(const std::string& f) {
  std::ifstream in(f, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the start-file names of the record survive the layout's fixed
// lengths (a stem of 9 characters and a suffix of 4 follow "#FILES"): the
// writer writes the whole names, the reader cuts them at those lengths.
bool StartNamesFitTheLayout(const TSimRecord& R) {
  for (int c : {1, 3, 4}) {
    const std::string& name = R.CMFbitsFileName[-1][c];
    const std::string stem = name.substr(0, 9), suffix = name.size() > 9 ? name.substr(9, 4) : "";
    if (stem != R.CMFbits[-1][c] || suffix != R.CMFStartSuffixes[c]) return false;
  }
  return true;
}

// A small sound record of three periods, written by the program's writer.
void MakeSeeds(const std::string& dir) {
  app_fuzz::Fresh();
  TSimRecord& R = dravol::SimRec();
  R.NumYear = 3;
  R.StartYear = 2005;
  R.SimName[1] = "bas";
  R.SimName[2] = "rer";
  R.SimName[3] = "pol";
  for (int p = 1; p <= 3; ++p) {
    R.CMFbits[p][1] = "C" + std::to_string(2004 + p);
    R.CMFbits[p][2] = "B" + std::to_string(2004 + p);
    R.CMFbits[p][3] = "DEV";
    R.CMFbits[p][4] = p > 1 ? "P" + std::to_string(2004 + p) : "";
  }
  std::string err;
  ReadWriteSimRecordToFile(R, false, dir + "/generated-three-periods.ds2", false, err);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  app_fuzz::SeedsOnRequest("GUI_FUZZ_SEEDS", MakeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  app_fuzz::Fresh();
  const std::string ds2 = app_fuzz::Path("work/sim.ds2");
  app_fuzz::WriteFile(ds2, data, size);

  int numYear = 0, startYear = 0;
  TRange<std::string, 1, 3> names;
  std::string err;
  (void)ReadYearsAndSimNames(ds2, numYear, startYear, names, err);

  auto R = std::make_unique<TSimRecord>();
  InitialiseSimRec(*R);
  R->SimDir = app_fuzz::Path("work");
  if (ReadWriteSimRecordToFile(*R, true, ds2, false, err)) {
    CalcDataYearForPeriod(*R);
    CalcStringDescForPeriod(*R);
    for (int p = 1; p <= R->NumYear; ++p)
      for (int t = 1; t <= 3; ++t) {
        (void)SimStem(*R, p, t, false);
        (void)ClosureFile(*R, p, t);
        (void)ShockFile(*R, p, t);
        (void)GetSolutionFileName(*R, p, t, true);
      }
    // What the writer makes of the record reads back as the same file.
    const std::string again = app_fuzz::Path("work/again.ds2");
    if (StartNamesFitTheLayout(*R) && ReadWriteSimRecordToFile(*R, false, again, false, err)) {
      auto R2 = std::make_unique<TSimRecord>();
      InitialiseSimRec(*R2);
      R2->SimDir = R->SimDir;
      if (!ReadWriteSimRecordToFile(*R2, true, again, false, err)) std::abort();
      const std::string third = app_fuzz::Path("work/third.ds2");
      if (!ReadWriteSimRecordToFile(*R2, false, third, false, err)) std::abort();
      if (Slurp(again) != Slurp(third)) std::abort();
    }
  }

  // The Load command, with a sound ".ds1" beside the record.
  app_fuzz::WriteFile(app_fuzz::Path("work/sim.ds1"),
                      "[Options]\r\nDravolVersion=382\r\n[Environment]\r\nSim Directory=" + app_fuzz::Path("work") +
                          "\r\n");
  (void)LoadDynamicSimInfo(app_fuzz::Path("work/sim.ds1"), "all");
  return 0;
}
