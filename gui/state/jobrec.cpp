/*
 * Builds the phrases that name a period's jobs and the paths of the user's files in the sim
 * folder, and sets the shared engine.UseBatForSim from the model program's version, the compiler
 * name and the user's settings.
 */
#include "gui/state/jobrec.h"

#include "gui/state/dravol.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"

namespace runeng {

std::string YearOrPeriodString() { return "period"; }

std::string TimeUnitString(const simdet::TSimRecord& R) { return R.TimeUnit; }

std::string BotJobForYearDesc(const simdet::TSimRecord& R, int Period) {
  return "BOT job for " + TimeUnitString(R) + " " + R.StringDescForPeriod[Period];
}

// With TimeUnit "year", a period description "2005" and Period 3 this gives "simulation for year
// 2005 (period number 3)".
std::string SimForYearDesc(const simdet::TSimRecord& R, int SimType, int Period, bool Capital, bool WithSimType) {
  std::string s = std::string(Capital ? "S" : "s") + "imulation for " + TimeUnitString(R) + " " +
                  R.StringDescForPeriod[Period] + " (" + YearOrPeriodString() + " number " + std::to_string(Period) +
                  ")";
  if (WithSimType) s += " of the " + simdet::SimTypeName(SimType);
  return s;
}

std::string ITERUserFileName(int SimType) {
  return kxsysutils::MakeFullPathName(dravol::SimRec().SimDir, "iter" + std::string(1, simdet::SimTypeLetter(SimType)));
}

std::string IterVariablesUserFileName() { return kxsysutils::MakeFullPathName(dravol::SimRec().SimDir, "itervar.map"); }

// The menu option that forbids batch jobs wins over everything and leaves the check box alone.
void UpdateUseBatForSim(const kestypes::TKXVersionInfo& V) {
  dravol::State& s = dravol::state;
  if (s.NeverUseBatJobforSims1) {
    engine.UseBatForSim = false;
    return;
  }
  if (V.KXVerKnown && V.CompilerKnown) {
    // An f77l3 program ticks the box at any version; another compiler's clears it only from 70000
    // up.
    const bool f77l3 = rtl::LowerCase(V.CompilerName) == "f77l3";
    if (!f77l3 && V.KXVer >= 70000) {
      s.NotWinconsoleExeCheckBox = false;
      engine.UseBatForSim = false;
    } else if (f77l3) {
      s.NotWinconsoleExeCheckBox = true;
      engine.UseBatForSim = true;
    }
    s.NotWinconsoleExeCaption = "This is not a &winconsole EXE";
  }
  // Below 70000 or with no known version the check box decides, so this must follow the branches
  // that may just have set it.
  if (!V.KXVerKnown || V.KXVer < 70000) engine.UseBatForSim = s.NotWinconsoleExeCheckBox;
}

}  // namespace runeng
