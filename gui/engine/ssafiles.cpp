/*
 * Names the solutions of a sensitivity analysis's sims and writes a sim's three sequence files:
 * base, policy and the two together. The names carry the sim number and lie in state.SSAWorkDir,
 * which keeps sims apart. The lists take their entries from OutputSolutionFileNameForSSARun, so
 * names and lists stay in step.
 */
#include "gui/engine/ssafiles.h"

#include <vector>

#include "gui/sim/runsettings.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"
#include "gui/state/jobrec.h"
#include "gui/state/ssastate.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"

namespace ssa {

namespace {
std::string Work(const std::string& Name) { return kxsysutils::MakeFullFileName(state.SSAWorkDir, Name); }
bool Skip() { return dravol::state.DoNotRerunBaseWithPolClosures; }
}  // namespace

std::string OutputSolutionFileNameForSSARun(int SimType, int Period, int SSASimNo) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const std::string name = rtl::ExtractFileName(simdet::GetSolutionFileName(R, Period, SimType, Skip()));
  return Work(rtl::ChangeFileExt(name, "") + "-ssa-" + std::to_string(SSASimNo) + filekind::kSolution);
}

bool WriteTempDirSSASEQFiles(int SSASimNo, std::string& ErrMsg) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const int B = SSABaseSimType();
  // Must run before PolStartYearNo is read on the next line.
  dravol::SetupPolStartYearNo(3);
  const int P0 = runeng::engine.PolStartYearNo, N = R.NumYear;
  const std::string count = std::to_string(N - P0 + 1);
  auto name = [&](bool diff, int t) {
    const std::string seq = rtl::ExtractFileName(simdet::GetSEQFileName(R, diff, Skip(), t, P0, P0, N));
    return Work(rtl::ChangeFileExt(seq, "") + "-ssa-" + std::to_string(SSASimNo) + filekind::kSequence);
  };
  auto sols = [&](int t, std::vector<std::string>& L) {
    // Folders are dropped, as the solutions lie beside the lists.
    for (int p = P0; p <= N; ++p) L.push_back(rtl::ExtractFileName(OutputSolutionFileNameForSSARun(t, p, SSASimNo)));
  };
  // The first line gives periods and solutions per period: periods 3 to 5 give "3 1", or "3 2" for
  // the difference file, which lists all base solutions before the policy ones.
  std::vector<std::string> a = {count + " 1"}, b = {count + " 1"}, c = {count + " 2"};
  sols(B, a);
  sols(3, b);
  sols(B, c);
  sols(3, c);
  // Writing stops at the first failure; files already written stay.
  if (!WriteTextLines(name(false, B), a, ErrMsg) || !WriteTextLines(name(false, 3), b, ErrMsg) ||
      !WriteTextLines(name(true, 3), c, ErrMsg)) {
    ErrMsg += "[WriteTempDirSSASEQFiles]";
    return false;
  }
  return true;
}

}  // namespace ssa
