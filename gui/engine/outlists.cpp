// Output lists of jobs.
#include "gui/engine/outlists.h"

#include "gui/engine/enginelocal.h"
#include "gui/engine/jobcheck.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"
#include "gui/state/jobtable.h"
#include "gui/support/filekinds.h"
#include "platform/rtl/sysutils.h"

namespace runeng {

namespace {
std::string Short(const std::string& Name) { return rtl::ExtractFileName(Name); }
}  // namespace

// A release of exactly 80000 passes and 79999 does not, and an unknown release counts as too old.
// The type that can write the file moves with the rerun setting: type 1 when NoRerun() holds,
// otherwise type 2.
bool SimCreatesUDCFile(int YearNo, int SimType, bool InBigJob, const kestypes::TKXVersionInfo& V) {
  const int udcType = NoRerun() ? 1 : 2;
  if (SimType != udcType || !V.KXVerKnown || V.KXVer < 80000) return false;
  if (!InBigJob) return YearNo == dravol::SimRec().NumYear;
  // In a big job the end period is looked at only when the job has sims of this type to do, so an
  // end period alone never gives a UDC file.
  return engine.BigJobDetails.SimsAnyToDo[SimType] && YearNo == engine.BigJobDetails.SimEndYearNo[SimType];
}

// Builds the names from two stems, the Solution file and the Command file of the sim, by changing
// their extensions. Nothing looks on disk: these are names the sim would make, not files found
// there.
bool AddNonSSOutputsOneYearToList(int SimType, int YearNo, const simdet::TOutputTypes& Kinds, bool InBigJob,
                                  rtl::TStringList& List) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const bool skip = NoRerun();
  // A period outside the type's range adds nothing yet still returns true, so a caller looping
  // over periods carries on. Types 2 and 3 begin at PolStartYearNo: with a start of 2, type 3 at
  // period 1 gives no names.
  if (YearNo > R.NumYear || (SimType != 1 && YearNo < engine.PolStartYearNo)) return true;
  const std::string sol = simdet::GetSolutionFileName(R, YearNo, SimType, skip);
  const std::string cmf = simdet::GetSimCMFFileName(R, YearNo, SimType, skip);
  if (Kinds.sl4) List.Add(Short(sol));
  if (Kinds.slc) {
    List.Add(Short(rtl::ChangeFileExt(sol, filekind::kSolutionCoefficients)));
    // The UDC name has no kind of its own; it is listed only when slc is wanted.
    if (SimCreatesUDCFile(YearNo, SimType, InBigJob, simdet::model.ModelProgVersionInfo))
      List.Add(Short(rtl::ChangeFileExt(sol, filekind::kUdc)));
  }
  if (Kinds.sol) {
    List.Add(Short(rtl::ChangeFileExt(sol, filekind::kResultsForm)));
    List.Add(Short(rtl::ChangeFileExt(sol, filekind::kInformationForm)));
  }
  // Only one type has a BOT file: the Rerun, or the Policy when there is no Rerun. Both names here
  // come from the Command file's stem, not the Solution file's.
  if (SimType == (NoRerun() ? 3 : 2)) {
    if (Kinds.bot) List.Add(Short(rtl::ChangeFileExt(cmf, filekind::kBotOutput)));
    if (Kinds.rsl && dravol::state.UseSolFilesForShocks) List.Add(Short(rtl::ChangeFileExt(cmf, filekind::kRsl)));
  }
  if (Kinds.cmf) List.Add(Short(cmf));
  if (Kinds.log) List.Add(Short(rtl::ChangeFileExt(cmf, filekind::kLog)));
  for (int i = 1; i <= R.NumUserFiles; ++i) {
    const simdet::TUserFileRec& u = R.UserFileDetails[i];
    // The har and wrt tests are independent, so one user file can add two names, or none.
    if (Kinds.har && u.IsInput && u.IsUpdated) List.Add(Short(simdet::GetUpdatedFileName(R, YearNo, SimType, i, skip)));
    if (Kinds.wrt && u.KesFilePurpose == 0)
      List.Add(Short(simdet::GetUserFileName(R, YearNo, SimType, i, true, dravol::state.FirstYearInputFilesListBox, skip,
                                             engine.PolStartYearNo)));
  }
  return true;
}

bool AddNonSSOutputsRelevantYearsToList(const TSimYearArray& First, const TSimYearArray& Last,
                                        const simdet::TOutputTypes& Kinds, bool InBigJob, rtl::TStringList& List) {
  // Goes type by type, then by period. A type whose First is above its Last adds nothing, which is
  // how a caller leaves a type out.
  for (int t = 1; t <= 3; ++t)
    for (int y = First[t]; y <= Last[t]; ++y)
      if (!AddNonSSOutputsOneYearToList(t, y, Kinds, InBigJob, List)) return false;
  return true;
}

// Adds names for the whole range First to Last of a type, not one for each period. Spreon and
// Devsol count for type 3 only, whatever Wanted holds for the others.
void AddSSOutputFilesToList(const TSimTypeBoolArray& Wanted, const TSimYearArray& First, const TSimYearArray& Last,
                            bool Totvex, bool Spreon, bool Cumsol, bool Devsol, rtl::TStringList& List) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const bool skip = NoRerun();
  const int pol = engine.PolStartYearNo;
  for (int t = 1; t <= 3; ++t) {
    if (!Wanted[t]) continue;
    const int f = First[t], l = Last[t];
    if (Totvex) {
      List.Add(simdet::GetTotvexSpreonFileName(R, kTotvexJob, kYonyPart, skip, t, pol, f, l));
      // The defaults are opposite for the two jobs: Totvex drops its cumulative part when
      // AbbreviatedSSJobs1 is set, while Spreon adds its year-on-year part only when
      // MakeYonYDiffSS1 is set.
      if (!dravol::state.AbbreviatedSSJobs1) List.Add(simdet::GetTotvexSpreonFileName(R, kTotvexJob, kCumPart, skip, t, pol, f, l));
    }
    if (Cumsol) List.Add(simdet::GetCumsolDevsolRSLFileName(R, kCumsolJob, skip, t, pol, f, l));
    if (Spreon && t == 3) {
      List.Add(simdet::GetTotvexSpreonFileName(R, kSpreonJob, kCumPart, skip, t, pol, f, l));
      if (dravol::state.MakeYonYDiffSS1) List.Add(simdet::GetTotvexSpreonFileName(R, kSpreonJob, kYonyPart, skip, t, pol, f, l));
    }
    if (Devsol && t == 3) List.Add(simdet::GetCumsolDevsolRSLFileName(R, kDevsolJob, skip, t, pol, f, l));
  }
}

void AddSEQFilesToList(bool Wanted, const TSimTypeBoolArray& Types, rtl::TStringList& List) {
  if (!Wanted) return;
  const simdet::TSimRecord& R = dravol::SimRec();
  const bool skip = NoRerun();
  for (int t = 1; t <= 3; ++t) {
    // Type 2 is passed over without a Rerun even if the caller asks for it. With all three types
    // wanted that leaves three names, one for the Base and two for the Policy; with a Rerun there
    // are four.
    if (!Types[t] || (t == 2 && NoRerun())) continue;
    List.Add(Short(simdet::GetSEQFileName(R, false, skip, t, engine.PolStartYearNo, YearnoStartFn(t), R.NumYear)));
    if (t == 3)
      List.Add(Short(simdet::GetSEQFileName(R, true, skip, t, engine.PolStartYearNo, YearnoStartFn(t), R.NumYear)));
  }
}

}  // namespace runeng
