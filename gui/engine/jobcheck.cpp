// Job completion and the file checks of a job.
#include "gui/engine/jobcheck.h"

#include <memory>

#include "gui/engine/enginelocal.h"
#include "gui/engine/jobmodel.h"
#include "gui/engine/outlists.h"
#include "gui/engine/runrec.h"
#include "gui/forms/waitform.h"
#include "gui/forms/workarea.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"
#include "gui/state/jobtable.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/sysutils.h"
#include "platform/window/window.h"

namespace runeng {

namespace {

// Indexes the array with no range test, so the caller must pass a year the array holds;
// IsBotJobDoneOk tests the range before calling for its message.
std::string Period(int YearNo) { return Rec().StringDescForPeriod[YearNo]; }
std::string Sim(int SimType, int YearNo) { return SimForYearDesc(Rec(), SimType, YearNo, false, true); }
// Turns a name into a path based on the simulation directory, so that current data file and
// spreadsheet names are compared in full.
std::string Full(const std::string& Name) { return kxsysutils::MakeFullPathName(Rec().SimDir, Name); }

// The run record of a sim type, opened through the ini cache; null when it
// does not exist or cannot be read (every entry then absent).
std::shared_ptr<kxinifiles::IMemIniFile> Record(int SimType) {
  // The name depends on KeepRunInfo as well as the sim type, so a lookup must use the same setting
  // the record was written under. Existence is tested first, and the open is not attempted for an
  // absent record.
  const std::string name = RunIniFileName(dravol::state.KeepRunInfo, SimType);
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  if (!RunRecordExists(name) || !kxutil::openmemini(name, ini)) return nullptr;
  return ini;
}
// Tests existence alone: a record that is there but cannot be opened passes here, and Record then
// returns null. The checks that follow read such a record as one with empty entries.
bool RecordExists(int SimType) { return RunRecordExists(RunIniFileName(dravol::state.KeepRunInfo, SimType)); }
// A null record gives the same empty string as a missing key, so callers need no null test of
// their own.
std::string Entry(const std::shared_ptr<kxinifiles::IMemIniFile>& Ini, const std::string& Section,
                  const std::string& Key) {
  return Ini ? Ini->ReadString(Section, Key, "") : std::string();
}

// A finish time; false when the entry is absent or its time cannot be read.
bool FinishTime(const std::string& Value, std::int64_t& At) {
  // Cleared before any test, so every failure leaves a zero time behind the false result.
  At = 0;
  if (Value.empty()) return false;
  std::int64_t t = 0;
  // Parsed into a local, so that a half-read value cannot reach At. A time of zero counts as
  // unreadable too, which keeps zero free to mean "not finished".
  if (!FileTimeFromString(Value, t) || t == 0) return false;
  At = t;
  return true;
}

// The check protocol: the difference goes in front of the reasons; shown,
// the user decides whether to go on, else checking stops.
void Difference(const std::string& E, int ForSimType, int ForYearNo, int HelpContext, bool ShowProblems,
                bool& Continue, std::string& Reasons) {
  // The newest difference ends up on top: if A is found and then B, Reasons reads B, A, and then
  // whatever the caller passed in.
  Reasons = E + nl + Reasons;
  if (ShowProblems) {
    // A copy goes to the dialog because the call edits its message, stripping leading line breaks
    // and, outside batch mode, clearing it.
    std::string m = E;
    PrerequisiteProblemMessage(ForSimType, ForYearNo, HelpContext, m, Continue);
  } else {
    // With nothing shown there is nobody to ask, so the first difference ends the check and the
    // caller finds it in Reasons.
    Continue = false;
  }
}

// One recorded file compared with the current one. What names the file in
// the explanation and Advice (empty for none) follows it; both are made only
// when the file differs.
struct TItem {
  // Recorded is empty when the run record lacks the entry. FileWord is "created" or "used" and is
  // passed on to the comparison for its wording.
  std::string Current, Recorded, FileWord;
  int SimType = 0, YearNo = 0;
  // Read for Kind 3 alone; the other two comparisons have no such argument.
  bool IsBotJob = false;
  int Kind = 3;  // 3: with period and BOT flag; 2: with period; 1: sim type only
};
// The result says whether to go on checking, not whether the file matched; the match is reported
// through Ok. Ok is set to false on a difference and never set back to true, so a caller looping
// over several files starts it at true once and reads the combined answer at the end.
bool Compare(const TItem& I, const TTextMaker& What, const TTextMaker& Advice, int ForSimType, int ForYearNo,
             int HelpContext, bool ShowProblems, bool& Continue, std::string& Reasons, bool& Ok) {
  std::string E;
  bool same = false;
  // The three functions differ in how much context they take, so Kind must agree with the fields
  // filled in: a year set under Kind 1 would be ignored.
  if (I.Kind == 3)
    same = CheckNameAndFileId3(What, I.SimType, I.YearNo, I.IsBotJob, true, true, I.Current, I.Recorded, I.FileWord,
                               true, E);
  else if (I.Kind == 2)
    same = CheckNameAndFileId2(What, I.SimType, I.YearNo, true, true, I.Current, I.Recorded, I.FileWord, E);
  else
    same = CheckNameAndFileId(What, I.SimType, true, true, I.Current, I.Recorded, I.FileWord, E);
  if (same) return true;
  Ok = false;
  const std::string advice = Advice();
  if (!advice.empty()) E += nl + advice;
  Difference(E, ForSimType, ForYearNo, HelpContext, ShowProblems, Continue, Reasons);
  // After a difference this is the user's answer, or false when problems are not shown.
  return Continue;
}

// For callers with nothing to recommend: Compare leaves out an empty advice together with its line
// break.
const auto NoAdvice = [] { return std::string(); };

// The BOT file and the Solution file for policy shocks share their shape.
bool BotOutputCheck(bool SolFile, int SimType, int YearNo, bool IsBotJob, int ForSimType, int ForYearNo,
                    bool ShowProblems, bool& Continue, std::string& Reasons) {
  // A BOT job has no record of its own; its entries are kept in the record of the sim type it
  // belongs to, Rerun or Policy.
  const int T = IsBotJob ? BotJobIniSimTypeFn() : SimType;
  // Without a record the answer is false, but Reasons and Continue stay as they were, so a caller
  // cannot rely on finding an explanation after every false.
  if (!RecordExists(T)) return false;
  const auto ini = Record(T);
  TItem I;
  // The section depends on the job: for a period described as P, the BOT job's created file is
  // under "P" and the file a simulation used is under "Pi".
  I.Recorded = Entry(ini, Period(YearNo) + (IsBotJob ? "" : "i"), SolFile ? "SOL file for Policy shocks" : "Bot file");
  I.Current = SolFile ? simdet::GetSolFileForPolicyShocksName(Rec(), YearNo, NoRerun())
                      : simdet::GetBotFileName(Rec(), YearNo, NoRerun());
  // Zero stands in for the sim type when the item belongs to a BOT job, with IsBotJob telling the
  // comparison which case it has.
  I.SimType = IsBotJob ? 0 : SimType;
  I.YearNo = YearNo;
  I.IsBotJob = IsBotJob;
  I.FileWord = IsBotJob ? "created" : "used";
  // Captures by reference, which holds because Compare uses the text maker before this function
  // returns.
  const auto what = [&] {
    return std::string(SolFile ? "  The SOL file for Shocks to be used to read results from the"
                               : "  The BOT file to be used to read results from the") +
           nl + "    " + Sim(1, YearNo) + nl + "    in the " + Sim(IsBotJob ? 3 : SimType, YearNo) + nl +
           "    should be the same" + nl +
           (IsBotJob ? "    as the file created during the BOT job for that year."
                     : "    as the file used when you last ran the " + Sim(SimType, YearNo) + ".") +
           nl + (SolFile ? "    However that SOL file for Shocks" : "    However that BOT file");
  };
  const auto advice = [] {
    return std::string(
        "    [You need to carry out the simulation for that year of the Policy or Rerun again in order to "
        "recreate it.]");
  };
  bool ok = true;
  // The result of Compare is dropped because there is one file and no loop to leave. The caller
  // learns of a match from the return value and of the user's choice from Continue.
  Compare(I, what, advice, ForSimType, ForYearNo, 7114, ShowProblems, Continue, Reasons, ok);
  return ok;
}

}  // namespace

// Base runs from year 1, while any other sim type starts at the policy start year: with
// PolStartYearNo 3, types 2 and 3 both give 3.
int YearnoStartFn(int SimType) { return SimType == 1 ? 1 : engine.PolStartYearNo; }

// Gives the sim type the given one builds on: 3 leads to 2 and then 1, or straight to 1 when there
// is no separate Rerun. Zero ends the chain.
int PreviousSimTypeFn(int SimType) {
  if (SimType == 3) return dravol::state.DoNotRerunBaseWithPolClosures ? 1 : 2;
  if (SimType == 2) return 1;
  return 0;
}

// Must agree with where BOT job entries are written, since the BOT checks here look up their
// record through it.
int BotJobIniSimTypeFn() { return dravol::state.DoNotRerunBaseWithPolClosures ? 3 : 2; }

void AllOutputsAreVital(TVitalOutputs& V) {
  // Spare is carried over, as it is not one of the outputs being switched on. The values below are
  // positional, so a member added to or moved within the struct means changing this list as well.
  const bool spare = V.Spare;
  V = TVitalOutputs{true, true, true, true, true, true, true, true, true, true, true, spare};
}

// Names the simulations that the missing one depends on, so the user can tell which chain of Sim
// Names was looked for. An unknown sim type gives an empty string.
std::string NoneHasBeenRunMessage(int SimType) {
  const simdet::TSimRecord& R = Rec();
  switch (SimType) {
    case 1:
      return "None of Base has been run.";
    case 2:
      return "None of Rerun has been run after a Base with Sim Name " + R.SimName[1] + ".";
    case 3:
      if (NoRerun()) return "None of Policy has been run after a Base with Sim Name " + R.SimName[1] + ".";
      return "None of Policy has been run after Base with Sim Name " + R.SimName[1] + " and Rerun with Sim Name " +
             R.SimName[2] + ".";
    default:
      return "";
  }
}

// Text already in Msg is kept below the new line when the run is missing or unfinished, so
// messages from several calls can pile up. A record that cannot be opened replaces Msg instead,
// and a finished job leaves it alone.
void IsSimDoneOk(int SimType, int YearNo, bool& Done, std::int64_t& CompletedAt, std::string& Msg) {
  const simdet::TSimRecord& R = Rec();
  Done = false;
  CompletedAt = 0;
  const std::string name = RunIniFileName(dravol::state.KeepRunInfo, SimType);
  if (!RunRecordExists(name)) {
    Msg = NoneHasBeenRunMessage(SimType) + nl + Msg;
    return;
  }
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  if (!kxutil::openmemini(name, ini)) {
    Msg = "Cannot open INI file " + name;
    return;
  }
  // The year after the last stands for the spreadsheet job: with NumYear 5, years 1 to 5 are
  // looked up under their own period, and 6 reads the "ss job finished ok" entry of the "Run"
  // section.
  const bool ss = YearNo == R.NumYear + 1;
  const std::string v = ss ? ini->ReadString("Run", "ss job finished ok", "")
                           : ini->ReadString(Period(YearNo), "Year finished ok", "");
  // An entry that is present but holds no readable time counts as not completed.
  Done = FinishTime(v, CompletedAt);
  if (!Done)
    Msg = (ss ? "Spreadsheet job for " + simdet::SimTypeName(SimType)
              : SimForYearDesc(R, SimType, YearNo, true, true)) +
          " has not been completed." + nl + Msg;
}

// Unlike IsSimDoneOk, this empties Msg on entry, so earlier text is lost and a completed job
// returns an empty message.
void IsBotJobDoneOk(int YearNo, bool& Done, std::int64_t& CompletedAt, std::string& Msg) {
  const simdet::TSimRecord& R = Rec();
  Done = false;
  CompletedAt = 0;
  Msg.clear();
  const int T = BotJobIniSimTypeFn();
  if (!RecordExists(T)) {
    Msg = NoneHasBeenRunMessage(T) + nl;
    return;
  }
  // A year outside 1 to NumYear stays "not done" without the record being read.
  if (YearNo >= 1 && YearNo <= R.NumYear) Done = FinishTime(Entry(Record(T), Period(YearNo), "Bot job finished ok"), CompletedAt);
  // The message may be for a year outside the run, so the period is looked up just for -1 to
  // kMaxYear and left blank otherwise.
  if (!Done)
    Msg = "BOT job for " + TimeUnitString(R) + " " + (YearNo >= -1 && YearNo <= simdet::kMaxYear ? Period(YearNo) : "") +
          " of the " + simdet::SimTypeName(T) + " has not been completed." + nl + Msg;
}

// Tells the user what is wrong and asks whether to go on, with the answer in Continue. Msg is
// changed as well: its leading line breaks go, and outside batch mode it comes back empty, so a
// caller who needs the text must keep a copy.
void PrerequisiteProblemMessage2(int ForSimType, int ForYearNo, bool EssentialFiles, int HelpContext,
                                 std::string& Msg, bool& Continue) {
  const simdet::TSimRecord& R = Rec();
  const int N = R.NumYear;
  const std::string type = simdet::SimTypeName(ForSimType);
  std::string head = "Sorry. There is a problem with the prerequisites for ";
  // The year picks the wording: with NumYear 5, 1 to 5 name that year's simulation, 6 the
  // spreadsheet job, 7 its differences part, and any other number the sim type as a whole.
  if (ForYearNo >= 1 && ForYearNo <= N)
    head += SimForYearDesc(R, ForSimType, ForYearNo, false, true);
  else if (ForYearNo == N + 1)
    head += "the spreadsheet job for the " + type;
  else if (ForYearNo == N + 2)
    head += "the differences part of the spreadsheet job for the " + type;
  else
    head += "the " + type;
  head += ".";
  while (Msg.size() >= 3 && Msg.compare(0, 2, nl) == 0) Msg.erase(0, 2);
  // Built before Msg is cleared further down. The loop above has removed leading line breaks, so
  // the reasons start right under their heading.
  const std::string text = head + nl + "Reasons:" + nl + Msg;

  // A wait window in front would hide the question: it steps aside and
  // comes back as it was.
  struct TWaitState {
    // Stays false when no wait window was up, and the restoring step at the end is then skipped.
    bool Shown = false;
    std::string Caption, Line;
    bool CancelEnabled = false, HideVisible = false;
  } wait;
  if (waitform::WaitFormShowing) {
    waitform::TWaitForm* wf = waitform::WaitForm();
    // Read before the window is freed below, since wf must not be used after that. The values
    // follow the member order of TWaitState.
    wait = {true, wf->Caption(), wf->Label1->Caption(), wf->CancelButton->Enabled(), wf->HideButton->Visible()};
    waitform::WaitFormShowing = false;
    waitform::CloseAndFreeWaitForm();
  }
  if (dravol::state.BatchMode) {
    // No question can be put in batch mode: a problem with essential files closes the program's
    // batch run with the text, while a lesser one lets checking go on with nothing displayed.
    if (EssentialFiles) {
      dravol::Form().CloseInBatchMode(true, text);
    } else {
      Continue = true;
    }
  } else {
    // The first dialog only informs, and its result is ignored; the decision comes from the
    // second.
    workarea::KXMsgDlg(text, EssentialFiles ? wnd::mtError : wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp),
                       HelpContext);
    Msg.clear();
    const std::string question = (EssentialFiles ? "Do you wish to continue checking if any other essential files are missing?"
                                                 : "Do you wish to continue checking the prerequisites?") +
                                 nl + "[If in doubt, we recommend that you respond \"No\".]";
    // Yes alone continues; every other result counts as No.
    Continue = workarea::KXMsgDlg(question, wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp),
                                  EssentialFiles ? 7134 : 7107) == wnd::mrYes;
  }
  if (wait.Shown) {
    // Fetched anew, because the earlier pointer belonged to the window that was closed.
    waitform::TWaitForm* wf = waitform::WaitForm();
    wf->SetCaption(wait.Caption);
    wf->Label1->SetCaption(wait.Line);
    wf->CancelButton->SetEnabled(wait.CancelEnabled);
    wf->HideButton->SetVisible(wait.HideVisible);
    // In batch mode the window gets its captions back but is not shown; the flag is raised in both
    // cases.
    if (!wnd::BatchMode()) wf->Show();
    waitform::WaitFormShowing = true;
  }
}

// The form for problems that are not essential: an information dialog rather than an error, and in
// batch mode checking simply carries on.
void PrerequisiteProblemMessage(int ForSimType, int ForYearNo, int HelpContext, std::string& Msg, bool& Continue) {
  PrerequisiteProblemMessage2(ForSimType, ForYearNo, false, HelpContext, Msg, Continue);
}

// False means either that the file differs or that there is no run record; Reasons gains text in
// the first case alone.
bool BotFileStillAsWhenLastUsedOrCreated(int SimType, int YearNo, bool IsBotJob, int ForSimType, int ForYearNo,
                                         bool ShowProblems, bool& Continue, std::string& Reasons) {
  return BotOutputCheck(false, SimType, YearNo, IsBotJob, ForSimType, ForYearNo, ShowProblems, Continue, Reasons);
}

// Follows the same path as the BOT file check, but with the SOL file's record key, name and
// wording.
bool SolFileForShocksStillAsWhenLastUsedOrCreated(int SimType, int YearNo, bool IsBotJob, int ForSimType,
                                                  int ForYearNo, bool ShowProblems, bool& Continue,
                                                  std::string& Reasons) {
  return BotOutputCheck(true, SimType, YearNo, IsBotJob, ForSimType, ForYearNo, ShowProblems, Continue, Reasons);
}

bool BaseSolutionFileOutputStillAsWhenLastUsedOrCreated(int SimType, int YearNo, bool IsBotJob, int ForSimType,
                                                        int ForYearNo, bool ShowProblems, bool& Continue,
                                                        std::string& Reasons) {
  const int T = BotJobIniSimTypeFn();
  if (!RecordExists(T)) return false;
  TItem I;
  // Both the section and the key change with the job: "boti" with "Base Solution file used" for
  // the BOT job, "i" with "Base Solution file" for a simulation.
  I.Recorded = Entry(Record(T), Period(YearNo) + (IsBotJob ? "boti" : "i"),
                     IsBotJob ? "Base Solution file used" : "Base Solution file");
  // Sim type 1 is fixed here, as the file is Base's solution whichever job reads it.
  I.Current = simdet::GetSolutionFileName(Rec(), YearNo, 1, NoRerun());
  I.SimType = IsBotJob ? 0 : SimType;
  I.YearNo = YearNo;
  I.IsBotJob = IsBotJob;
  I.FileWord = "used";
  const auto what = [&] {
    const std::string J = IsBotJob ? BotJobForYearDesc(Rec(), YearNo) : Sim(SimType, YearNo);
    return "  The Solution file used in the " + J + nl +
           "   should be the same as the file used when you last ran the " + J + "." + nl +
           "   However that Solution file";
  };
  const auto advice = [&] {
    return "    [You need to rerun the " + BotJobForYearDesc(Rec(), YearNo) + " to correct this.]";
  };
  bool ok = true;
  Compare(I, what, advice, ForSimType, ForYearNo, 7114, ShowProblems, Continue, Reasons, ok);
  return ok;
}

bool StartingDataInputsForSimOrBotJobStillAsWhenLastRan(int SimType, int YearNo, bool IsBotJob, int ForSimType,
                                                        int ForYearNo, int HelpContext, bool ShowProblems,
                                                        bool& Continue, std::string& Reasons) {
  const simdet::TSimRecord& R = Rec();
  const int T = IsBotJob ? BotJobIniSimTypeFn() : SimType;
  if (!RecordExists(T)) return false;
  const auto ini = Record(T);
  const std::string section = Period(YearNo) + (IsBotJob ? "boti" : "i");
  const auto J = [&] { return IsBotJob ? BotJobForYearDesc(R, YearNo) : Sim(SimType, YearNo); };
  bool ok = true;
  for (int f = 1; f <= R.NumUserFiles; ++f) {
    const simdet::TUserFileRec& u = R.UserFileDetails[f];
    // Files with any other purpose, 0 (output) among them, are not starting data and are passed
    // over.
    if (u.KesFilePurpose < 1 || u.KesFilePurpose > 3) continue;
    simdet::TUserFileUsed used;
    // Asks for T rather than SimType, so a BOT job's inputs are resolved as those of the sim type
    // whose record holds it. The call also fills in used, telling which logical file and which
    // data year supply the input.
    const std::string file = simdet::GetUserFileName2(R, YearNo, T, f, true, dravol::state.FirstYearInputFilesListBox,
                                                      NoRerun(), engine.PolStartYearNo, used);
    TItem I;
    // Looked up under the name of the file being read, even when used says that its data come from
    // another logical file.
    I.Recorded = Entry(ini, section, u.LogicalName);
    I.Current = Full(file);
    I.SimType = IsBotJob ? 0 : SimType;
    I.YearNo = YearNo;
    I.IsBotJob = IsBotJob;
    I.FileWord = "used";
    const auto what = [&] {
      // Falls back on the file's own logical name when FileNo is not a valid file number.
      const std::string& from = used.FileNo >= 1 && used.FileNo <= R.NumUserFiles
                                    ? R.UserFileDetails[used.FileNo].LogicalName
                                    : u.LogicalName;
      const std::string job = J();
      return " The file with logical name " + u.LogicalName + " containing data for the year " +
             std::to_string(used.DataYear) + " to be used in the " + nl + "   " + job +
             " should be the same as the file with logical name " + nl + "   " + from +
             " used when you last ran the" + nl + "    " + job + "." + nl + "   However that file";
    };
    // Leaves at the first difference unless the user chose to continue. With three files and the
    // second differing, a silent check never reaches the third; after a Yes it does, and the
    // result is still false because ok stays false.
    if (!Compare(I, what, NoAdvice, ForSimType, ForYearNo, HelpContext, ShowProblems, Continue, Reasons, ok))
      return false;
  }
  return ok;
}

// Compares a year's simulation outputs with what the run recorded as created, limited to those
// marked in Vital. With no run record there is nothing to compare, and it returns true with
// Reasons unchanged.
bool IsThisSimSolutionLogSLCFileStillAsWhenLastCreated(int SimType, int YearNo, int ForSimType, int ForYearNo,
                                                       const TVitalOutputs& Vital, int HelpContext, bool ShowProblems,
                                                       bool& Continue, std::string& Reasons) {
  const simdet::TSimRecord& R = Rec();
  if (!RecordExists(SimType)) return true;
  const auto ini = Record(SimType);
  const auto J = [&] { return Sim(SimType, YearNo); };
  // Also the base for the SLC and UDC names, which differ from it by extension alone.
  const std::string sol = simdet::GetSolutionFileName(R, YearNo, SimType, NoRerun());
  // A row ties the condition for checking a file to its record key and its current name. The UDC
  // row also asks whether this simulation makes such a file, since otherwise one that was never
  // created would be looked for.
  struct Want {
    bool on;
    const char* kind;
    const char* key;
    std::string file;
  } wants[] = {
      {Vital.SolutionFile, "Solution", "Solution file", sol},
      {Vital.SlcAndUdcFiles, "SLC", "SLC file", rtl::ChangeFileExt(sol, filekind::kSolutionCoefficients)},
      {Vital.SlcAndUdcFiles && SimCreatesUDCFile(YearNo, SimType, true, simdet::model.ModelProgVersionInfo), "UDC",
       "UDC file", rtl::ChangeFileExt(sol, filekind::kUdc)},
      {Vital.LogFile, "Log", "Log file", simdet::GetLogFileName(R, YearNo, SimType, NoRerun())},
  };
  bool ok = true;
  for (const Want& w : wants) {
    if (!w.on) continue;
    TItem I;
    I.Recorded = Entry(ini, Period(YearNo), w.key);
    I.Current = w.file;
    I.SimType = SimType;
    I.FileWord = "created";
    // The year is not part of this comparison, so YearNo keeps its zero; the year still appears in
    // the text through J.
    I.Kind = 1;
    const auto what = [&] {
      return std::string("  The ") + w.kind + " file from " + J() + nl + "    " + w.file + nl +
             "   should be the same as the file created in the simulation for that year of the " +
             simdet::SimTypeName(SimType) + "." + nl + "   However that " + w.kind + " file";
    };
    const auto advice = [&] { return "    [You need to rerun the " + J() + " to correct this.]"; };
    if (!Compare(I, what, advice, ForSimType, ForYearNo, HelpContext, ShowProblems, Continue, Reasons, ok))
      return false;
  }
  return ok;
}

bool AreDataFileOutputsThisSimStillAsWhenLastRan(int SimType, int YearNo, int ForSimType, int ForYearNo,
                                                 const TVitalOutputs& Vital, int HelpContext, bool ShowProblems,
                                                 bool& Continue, std::string& Reasons) {
  const simdet::TSimRecord& R = Rec();
  if (!RecordExists(SimType)) return false;
  const auto ini = Record(SimType);
  const auto J = [&] { return Sim(SimType, YearNo); };
  bool ok = true;
  for (int f = 1; f <= R.NumUserFiles; ++f) {
    const simdet::TUserFileRec& u = R.UserFileDetails[f];
    // Updated wins over output: a file that is both is checked under UpdatedDataFiles and never
    // under OutputDataFiles. This also decides which function supplies the name below.
    const bool updated = u.IsInput && u.IsUpdated, output = u.KesFilePurpose == 0;
    if (!((updated && Vital.UpdatedDataFiles) || (!updated && output && Vital.OutputDataFiles))) continue;
    const char* const kind = updated ? "updated" : "output";
    const std::string file =
        updated ? simdet::GetUpdatedFileName(R, YearNo, SimType, f, NoRerun())
                : simdet::GetUserFileName(R, YearNo, SimType, f, true, dravol::state.FirstYearInputFilesListBox,
                                          NoRerun(), engine.PolStartYearNo);
    TItem I;
    // Outputs are recorded in the plain period section, whereas the starting data check reads its
    // inputs from the one ending in "i".
    I.Recorded = Entry(ini, Period(YearNo), u.LogicalName);
    I.Current = Full(file);
    I.SimType = SimType;
    I.YearNo = YearNo;
    I.FileWord = "created";
    I.Kind = 2;
    const auto what = [&] {
      return std::string("  The ") + kind + " file with logical name " + u.LogicalName + nl + "   from " + J() + nl +
             "    " + I.Current + nl +
             "   should be the same as the file created in the simulation for that year of the " +
             simdet::SimTypeName(SimType) + "." + nl + "   However that " + kind + " file ";
    };
    const auto advice = [&] { return "    [You need to rerun the " + J() + " to correct this.]"; };
    if (!Compare(I, what, advice, ForSimType, ForYearNo, HelpContext, ShowProblems, Continue, Reasons, ok))
      return false;
  }
  return ok;
}

// Covers the files made once for a whole sim type rather than year by year, which is why no year
// is passed in.
bool AreSpreadsheetAndCumDevSolFileOutputsThisSimTypeStillAsWhenLastCreated(int SimType, int ForSimType,
                                                                           const TVitalOutputs& Vital,
                                                                           int HelpContext, bool ShowProblems,
                                                                           bool& Continue, std::string& Reasons) {
  const simdet::TSimRecord& R = Rec();
  const dravol::State& st = dravol::state;
  if (!RecordExists(SimType)) return true;
  const auto ini = Record(SimType);
  // The first and last years go into the file names, so a changed policy start year or number of
  // years can lead to different current names.
  const int first = YearnoStartFn(SimType), N = R.NumYear, pol = engine.PolStartYearNo;
  const bool policy = SimType == 3;
  auto csv = [&](const char* job, const char* kind) {
    return simdet::GetTotvexSpreonFileName(R, job, kind, NoRerun(), SimType, pol, first, N);
  };
  // The rows for differences need Policy, sim type 3. Two rows depend on options as well:
  // cumulative spreadsheets are skipped for abbreviated jobs, and year-on-year differences need
  // MakeYonYDiffSS1.
  struct Want {
    bool on;
    const char* kind;
    const char* key;
    std::string file;
  } wants[] = {
      {Vital.TotvexSpreadsheets, "year-on-year spreadsheet", "Output ss YonY", csv(kTotvexJob, kYonyPart)},
      {Vital.TotvexSpreadsheets && !st.AbbreviatedSSJobs1, "cumulative spreadsheet", "Output ss cum",
       csv(kTotvexJob, kCumPart)},
      {policy && Vital.SpreonSpreadsheets && st.MakeYonYDiffSS1, "year-on-year differences spreadsheet",
       "Output diff YonY", csv(kSpreonJob, kYonyPart)},
      {policy && Vital.SpreonSpreadsheets, "cumulative differences spreadsheet", "Output diff cum",
       csv(kSpreonJob, kCumPart)},
      {Vital.CumulativeResultsRSL, "cumulative results RSL", "Output RSL cum",
       simdet::GetCumsolDevsolRSLFileName(R, kCumsolJob, NoRerun(), SimType, pol, first, N)},
      {policy && Vital.CumulativeDifferencesRSL, "cumulative differences RSL", "Output RSL dev",
       simdet::GetCumsolDevsolRSLFileName(R, kDevsolJob, NoRerun(), SimType, pol, first, N)},
  };
  const std::string type = simdet::SimTypeName(SimType);
  bool ok = true;
  for (const Want& w : wants) {
    if (!w.on) continue;
    TItem I;
    // These entries sit in "Run", the section where IsSimDoneOk finds the finish time of the
    // spreadsheet job.
    I.Recorded = Entry(ini, "Run", w.key);
    I.Current = Full(w.file);
    I.SimType = SimType;
    // N + 1 is the number for the spreadsheet job. It is also passed to Compare as the year being
    // checked for, so the dialog heading names that job instead of a simulation year.
    I.YearNo = N + 1;
    I.FileWord = "created";
    I.Kind = 2;
    const auto what = [&] {
      return std::string("The ") + w.kind + " file from the " + type + nl + "    " + I.Current + nl +
             "   should be the same as the file created in the spreadsheet job for the " + type + "." + nl +
             "   However that " + w.kind + " file";
    };
    const auto advice = [&] {
      return "    [You need to rerun the spreadsheet job for the " + type + " to correct this.]";
    };
    if (!Compare(I, what, advice, ForSimType, N + 1, HelpContext, ShowProblems, Continue, Reasons, ok)) return false;
  }
  return ok;
}

}  // namespace runeng
