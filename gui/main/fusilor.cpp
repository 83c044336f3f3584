// The combining job.
#include "gui/main/fusilor.h"

#include <chrono>
#include <thread>

#include "gui/data/harrecords.h"
#include "gui/engine/bigjob.h"
#include "gui/engine/jobmodel.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/waitform.h"
#include "gui/forms/workarea.h"
#include "gui/main/resultspage.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "platform/process/process.h"
#include "platform/rtl/sysutils.h"
#include "platform/window/window.h"

namespace dravol {

namespace {

// Combines the versions of one data file, one per period, by running a separate program.
// FusilorStoredInput works out the file names and the lines of the program's stored input.
// DoFUSILORDataFilesJob takes the choice from the Results page, writes those lines to disk, starts
// the program and waits with the window still answering. The result is opened if the run was not
// cancelled, its report passes the check and the output file exists.
const char* const kJob = "Doing FUSILOR job";

void FusilorError(const std::string& Text) {
  workarea::KXMsgDlg(Text, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7157);
}
void Failed() { FusilorError(std::string("Sorry. ") + kJob + " failed."); }

}  // namespace

// The output, stored input, report and log names are set before any period file is looked for, so
// the caller can use them even after a false return. In that case Lines stops before the missing
// file and lacks the closing output line.
bool FusilorStoredInput(int j, int T, const std::string& M, TFusilorInput& In) {
  auto& R = SimRec();
  simdet::CalcStringDescForPeriod(R);
  const bool skip = state.DoNotRerunBaseWithPolClosures;
  const int pol = runeng::engine.PolStartYearNo;
  const auto& u = R.UserFileDetails[j];
  const int first = T == 1 ? 1 : pol;
  int start = first, count = R.NumYear - first + 1;
  // With KesFilePurpose 1 the list starts one period early, with the file the first period reads.
  // For NumYear 3, policy start 2 and T 3, first is 2 and count 2; this makes them start 1 and
  // count 3.
  if (u.KesFilePurpose == 1) {
    start = first - 1;
    ++count;
  }
  const std::string sep = R.DravolinFileNames.SeparatorString;
  In.Output = kxsysutils::MakeFullPathName(R.SimDir, u.KeyName + sep + simdet::LongFilePattern(R, start, T, skip) +
                                                         sep + std::to_string(R.DataYearForPeriod[R.NumYear]) + sep +
                                                         "fusilor-" + M + filekind::kHeaderArray);
  In.Sti = rtl::ChangeFileExt(In.Output, filekind::kStoredInput);
  In.Report = kxsysutils::MakeFullPathName(state.TempFolder,
                                           rtl::ExtractFileName(rtl::ChangeFileExt(In.Sti, filekind::kReport)));
  In.Log = rtl::ChangeFileExt(In.Report, filekind::kLog);
  // The count must equal the number of name and label pairs the loop below adds, so start and
  // count have to change together.
  In.Lines = {"bat", "rpt", In.Report, "sne", M, " ", std::to_string(count)};
  const std::string U = R.TimeUnit == "year" ? "year" : std::string(1, static_cast<char>(std::toupper(R.TimeUnit[0])));
  // Index 0 is read too: when first is 1, the label of the opening file or of period 1 needs the
  // description before it.
  auto d = [&](int p) { return R.StringDescForPeriod[p]; };
  for (int i = start; i <= R.NumYear; ++i) {
    std::string name, label;
    if (i == first - 1) {
      name = simdet::GetUserFileName(R, first, T, j, true, state.FirstYearInputFilesListBox, skip, pol);
      label = U + d(start);
    } else if (u.KesFilePurpose == 0) {
      name = simdet::GetUserFileName(R, i, T, j, true, state.FirstYearInputFilesListBox, skip, pol);
      // The second half of the label is cut to stay short: a description 2005Q1 would give 05Q1.
      // The min keeps substr from throwing when the description is shorter than the part skipped.
      if (R.TimeUnit == "quarter")
        label = "Q" + d(i - 1) + "_" + d(i).substr(std::min<std::size_t>(2, d(i).size()), 4);
      else if (R.TimeUnit == "month")
        label = "M" + d(i - 1) + "_" + d(i).substr(std::min<std::size_t>(4, d(i).size()), 3);
      else
        label = "yr_" + d(i - 1) + "_" + d(i);
    } else {
      name = simdet::GetUpdatedFileName(R, i, T, j, skip);
      label = U + d(i);
    }
    const std::string full = kxsysutils::MakeFullPathName(R.SimDir, name);
    if (!kxsysutils::FileExists(full)) {
      In.Missing = full;
      return false;
    }
    // The name goes in relative to SimDir, not as the full path just tested, which works because
    // the job is started in SimDir.
    In.Lines.push_back(name);
    In.Lines.push_back(label);
  }
  In.Lines.push_back(In.Output);
  return true;
}

void DoFUSILORDataFilesJob() {
  std::string program;
  if (!IsAvailable("fusilor", program)) {
    std::string p;
    IsNotAvailable("fusilor", p);
    return Failed();
  }
  const auto& g = resultsPage;
  const int j = GetUserFileNumberYearsListBox1(g.FileIndex);
  if (j <= 0) return Failed();
  const std::string entry = g.PeriodList[static_cast<std::size_t>(g.PeriodIndex)];
  const std::string M = entry == "All CHO" ? "cho" : "aho";
  TFusilorInput in;
  // The result is kept and not acted on yet, since the lines gathered so far are written out
  // before a missing file is reported.
  const bool complete = FusilorStoredInput(j, g.YearsSimType, M, in);
  std::string text;
  for (const auto& l : in.Lines) text += l + "\r\n";
  std::string emes;
  // The stored input is left on disk as far as it got.
  const bool written = kxhar::WriteFileReplacing(in.Sti, text, emes);
  if (!complete) {
    // The particular reason comes in a box of its own, and Failed then shows the general one.
    FusilorError("Sorry, cannot run FUSILOR since file \r\n  " + in.Missing + "\r\ndoes not exist.");
    return Failed();
  }
  if (!written) {
    FusilorError(emes);
    return Failed();
  }
  // A job running already: its own refusal, then nothing more.
  if (state.NotDeveloperMode && !runeng::IsOkToStartNewJob()) return;
  winext::TProcessInformation pi;
  if (!qmutil::KXShellExecute("", 0, program, {"-sti", in.Sti, "-los", in.Log}, SimRec().SimDir, 7, pi, true)) {
    FusilorError("Could not launch windows FUSILOR job !");
    return Failed();
  }
  auto* w = waitform::WaitForm();
  w->AbortWait = false;
  w->AllowCancel(true);
  waitform::WaitCaption(kJob);
  w->Show();
  waitform::WaitFormShowing = true;
  std::uint32_t code = 0;
  bool cancelled = false;
  // ProcessMessages lets a click on Cancel reach AbortWait. The cancelled flag makes the process
  // group be ended once, and the loop still goes on until the task is seen to be complete.
  while (!winext::SysTaskCompleteEx(pi, 1, code)) {
    wnd::ProcessMessages();
    if (w->AbortWait && !cancelled) {
      cancelled = true;
      plat::proc::terminate_group(pi.hProcess, 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  waitform::WaitFormShowing = false;
  waitform::CloseAndFreeWaitForm();
  // A cancelled run is refused before its report or output is looked at, so whatever it left
  // behind is not opened.
  if (!cancelled && kxutil::CheckRPTRanOk(in.Report) && kxsysutils::FileExists(in.Output)) {
    LaunchLumivar(in.Output);
    return;
  }
  Failed();
}

}  // namespace dravol
