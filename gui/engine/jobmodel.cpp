/*
 * Answers questions about the running big job from two shared sources, the slot array in
 * engine.BigJobDetails and the run settings in dravol::state. The slot predicates pass a condition
 * to one common scan, so they see the slots as they stand at the call. Whether a BOT job has
 * finished is read from an ini file instead, by comparing its stored finish time with the big
 * job's start.
 */
#include "gui/engine/jobmodel.h"

#include <cmath>
#include <memory>
#include <sstream>

#include "gui/state/jobtable.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxutil.h"
#include "gui/state/dravol.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"

namespace runeng {

namespace {

// Scans from engine.FirstSlot through slot 3. Running is tested before f, so names left in an idle
// slot never match.
template <class F>
bool AnySlot(F f) {
  for (int s = engine.FirstSlot; s <= 3; ++s) {
    const TOneDosJob& j = engine.BigJobDetails.CurrentDosJobsArray[s];
    if (j.Running && f(j)) return true;
  }
  return false;
}

}  // namespace

bool ThisSSJobIsRunning(int SimType, const std::string& JobName) {
  return AnySlot([&](const TOneDosJob& j) {
    if (j.SimType != SimType) return false;
    // The differences follow the sums over the periods in the same slot.
    if (JobName == kTotvexJob) return j.JobName == kTotvexJob || j.JobName == kSpreonJob;
    // The pairing works one way: asking for kDevsolJob itself matches only that name.
    if (JobName == kCumsolJob) return j.JobName == kCumsolJob || j.JobName == kDevsolJob;
    return j.JobName == JobName;
  });
}

bool BotJobIsRunning(int Period) {
  return AnySlot([&](const TOneDosJob& j) { return j.YearNo == Period && j.JobName == kBotJob; });
}

bool SimIsRunning(int SimType, int Period) {
  return AnySlot(
      [&](const TOneDosJob& j) { return j.SimType == SimType && j.YearNo == Period && j.JobName == kSimJob; });
}

bool JobDoesThisYearOfThisSimType(int Period, int SimType) {
  if (SimType < 1 || SimType > 3 || Period < 1 || Period > dravol::SimRec().NumYear) return false;
  // Both ends count, so a range whose start lies after its end holds no period.
  return engine.BigJobDetails.SimStartYearNo[SimType] <= Period && Period <= engine.BigJobDetails.SimEndYearNo[SimType];
}

bool FileTimeFromString(const std::string& Text, std::int64_t& Ticks) {
  std::istringstream in(Text);
  long long lo = 0, hi = 0;
  if (!(in >> lo >> hi)) return false;
  if (lo < INT32_MIN || lo > INT32_MAX || hi < INT32_MIN || hi > INT32_MAX) return false;
  // Each half goes through uint32 first: a low half of -1 must become 4294967295, as sign
  // extension would overwrite the high half.
  Ticks = static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(hi)) << 32) |
                                    static_cast<std::uint32_t>(lo));
  return true;
}

bool ThisBotJobDoneThisRun(int Period) {
  const dravol::State& s = dravol::state;
  const bool noRerun = s.DoNotRerunBaseWithPolClosures;
  std::string name = s.KeepRunInfo.RunIniFileNames[noRerun ? 2 : 1];
  if (name.empty()) name = kxsysutils::MakeFullFileName(s.KeepFolder, noRerun ? "pol.ini" : "rbase.ini");
  if (!kxsysutils::FileExists(name)) return false;
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  if (!kxutil::openmemini(name, ini)) return false;
  const std::string v = ini->ReadString(dravol::SimRec().StringDescForPeriod[Period], "Bot job finished ok", "");
  std::int64_t t = 0;
  if (v.empty() || !FileTimeFromString(v, t)) return false;
  // A finish time left by an earlier run is below BeginDateTime and does not count.
  return engine.BigJobDetails.BeginDateTime <= t;
}

int MaxPartsToDo(const TSimTypeBoolArray& Sims, const TSimTypeBoolArray& SS, const TSimTypeBoolArray& Extra) {
  int n = 0;
  // A sim type set in several arrays counts once, so the result is 0 to 3.
  for (int t = 1; t <= 3; ++t)
    if (Sims[t] || SS[t] || Extra[t]) ++n;
  return n;
}

void CopyOneDosJob(const TOneDosJob& Source, TOneDosJob& Dest) { Dest = Source; }

std::int32_t TruncToInt32(double X) {
  // NaN and the bounds are handled before the cast, which is undefined for values that do not fit;
  // -2.7 gives -2.
  if (std::isnan(X)) return 0;
  if (X >= 2147483647.0) return 2147483647;
  if (X <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(X);
}

}  // namespace runeng
