// Fuzz target for the reader of the options file ("Dravolin.ini" of the
// keep folder, the ".ds1" of a sim-details file): libFuzzer, built by
// scripts/fuzz-gui.sh with the address and undefined-behaviour sanitizers,
// never by the normal build.
//
// The input is the options file. It is read as the keep folder's options
// file with every group, and as a ".ds1" with the groups the Load command
// takes, through the settings-file layer and its encoding check; and by
// the small readers that look at one key of such a file.
#include <cstdint>
#include <string>

#include "gui/main/app_fuzz_support.h"
#include "gui/sim/options.h"
#include "gui/sim/simdetails.h"

namespace {

using namespace simdet;

// The file the writer makes from the state a fresh start has, and with a
// method of its own and rational expectations on.
void MakeSeeds(const std::string& dir) {
  app_fuzz::Fresh();
  WriteIniOptions(dir + "/generated-defaults.ini", "");
  app_fuzz::Fresh();
  dravol::state.DoRECheckBox = true;
  dravol::SimRec().NumYear = 3;
  dravol::SimRec().TimeUnit = "quarter";
  solmdlg::state.MainSLMethod = kestypes::TSLMethod{2, 2, {3, 5, 7}, 2, true};
  dravol::state.FirstYearInputFilesListBox = {dravol::FirstYearInputFilesListBoxLine("FID", "fid98.har",
                                                                                     dravol::SimRec())};
  WriteIniOptions(dir + "/generated-methods.ini", "");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  app_fuzz::SeedsOnRequest("GUI_FUZZ_SEEDS", MakeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  app_fuzz::Fresh();
  bool re = false;
  const std::string options = app_fuzz::Path("keep/Dravolin.ini");
  app_fuzz::WriteFile(options, data, size);
  ReadIniOptions(options, true, true, true, true, re);
  (void)GetDravolVersion(options);
  (void)GetTimeUnitFromIni(options, "Environment");

  app_fuzz::Fresh();
  const std::string ds1 = app_fuzz::Path("work/sim.ds1");
  app_fuzz::WriteFile(ds1, data, size);
  ReadIniOptions(ds1, false, true, true, true, re);
  return 0;
}
