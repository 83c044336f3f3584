// Job status while a big job runs (bottom labels, overview, summary), the
// jobs log, the error text and logs of failed parts, the clean-up after a
// job; keep-awake; single jobs and the wait window.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <cstring>
#include <cmath>
#include <fstream>

#include "gui/engine/bigjob.h"
#include "gui/engine/failsource.h"
#include "gui/engine/jobio.h"
#include "gui/engine/tolmekre.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/waitform.h"
#include "gui/forms/windowhelper.h"
#include "gui/forms/workarea.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"
#include "gui/state/jobtable.h"
#include "gui/state/ssastate.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "platform/power/power.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/process/process.h"
#include "runtime/file_make.h"

namespace runeng {

// ---- The line of a stop ---------------------------------------------------------------------
//
// The line is written from a signal handler too: the logs' names, the
// closing line and the local time's offset are kept in fixed buffers while
// a block is open, and the line is made and written with calls that are
// safe in a handler (no allocation, no locale, no time zone look-up).

namespace {

// Room for a log's path with its ending 0. OpenStopLog refuses a path of 4096 characters or more
// and leaves that log closed, so a stop then writes no line in it.
constexpr std::size_t kNoteName = 4096;
// What a stop needs to know of one log. The two buffers are filled while Open is false and Open is
// set last, so a handler that sees it true reads whole strings.
struct TStopLog {
  char Name[kNoteName] = {};
  // Written on its own line after the line of the stop; an empty string means there is none.
  char EndLine[128] = {};
  // True from the opening of a block until the block is closed or a stop has claimed it, which
  // keeps a block to one stop line.
  std::atomic<bool> Open{false};
};
TStopLog StopJobsLog, StopBatchLog;
// Seconds to add to UTC to get local time, taken when a block is opened, since looking it up in a
// signal handler is not allowed.
std::atomic<long> StopUtcOffset{0};

// Appends TEXT to the buffer at POS (within CAP, the last byte kept for 0).
void Put(char* Buf, std::size_t Cap, std::size_t& Pos, const char* Text) {
  while (*Text && Pos + 1 < Cap) Buf[Pos++] = *Text++;
  // Runs for an empty Text too, so the buffer is a proper string after each call. Text that does
  // not fit is cut without a word; Pos must be below Cap on entry.
  Buf[Pos] = 0;
}
// Adds N in decimal, filled with zeros to Width: 7 with a width of 2 gives "07", 1998 with a width
// of 2 stays "1998". N must not be negative, as its remainders would not map to digits.
void PutNumber(char* Buf, std::size_t Cap, std::size_t& Pos, long N, int Width) {
  char d[24];
  int k = 0;
  // Digits come out lowest first and are turned round below. The loop runs at least once so that 0
  // gives "0", and it stops at 23 digits to leave a byte for the ending 0.
  do {
    d[k++] = static_cast<char>('0' + N % 10);
    N /= 10;
  } while (N > 0 && k < 23);
  while (k < Width && k < 23) d[k++] = '0';
  char out[24];
  for (int i = 0; i < k; ++i) out[i] = d[k - 1 - i];
  out[k] = 0;
  Put(Buf, Cap, Pos, out);
}

// The local time now as each log writes its times: "dd/mm/yyyy hh:mm:ss"
// (the batch jobs log), else "yyyy-mm-dd hh:mm:ss".
void PutNow(char* Buf, std::size_t Cap, std::size_t& Pos, bool Batch) {
  // clock_gettime may be called from a signal handler; the usual local time functions may not,
  // which is why the date is worked out by hand below.
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const long long t = static_cast<long long>(ts.tv_sec) + StopUtcOffset.load();
  // Rounds down for times before 1970 as well: t = -1 gives day -1, and the seconds of the day
  // then come out as 86399 and not as a negative number.
  long long days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
  const long secs = static_cast<long>(t - days * 86400);
  // The civil date of a count of days since 1970-01-01.
  days += 719468;
  // The count now starts at 1 March of year 0, so a leap day falls at the end of its year. An era
  // is 400 years, or 146097 days. For 1 January 1970 days is 719468, which gives era 4 and doe
  // 135080.
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long doe = static_cast<long>(days - era * 146097);
  // Year within the era, 0 to 399, with the leap days taken out before dividing by 365. Going on
  // with doe 135080: (135080 - 92 + 3 - 0) / 365 = 369.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  // Day of the year that begins in March, from 0: 135080 - (134685 + 92 - 3) = 306.
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month counted from March as 0. The months from March on repeat in groups of five with 153
  // days, hence the 153 and 5: doy 306 gives 1532 / 153 = 10, which is January, and the day comes
  // out as 1.
  const long mp = (5 * doy + 2) / 153;
  const long day = doy - (153 * mp + 2) / 5 + 1;
  const long month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March year before, so they need one more: 369 + 4 * 400 + 1
  // = 1970.
  const long year = static_cast<long>(yoe + era * 400) + (month <= 2 ? 1 : 0);
  if (Batch) {
    PutNumber(Buf, Cap, Pos, day, 2);
    Put(Buf, Cap, Pos, "/");
    PutNumber(Buf, Cap, Pos, month, 2);
    Put(Buf, Cap, Pos, "/");
    PutNumber(Buf, Cap, Pos, year, 4);
  } else {
    PutNumber(Buf, Cap, Pos, year, 4);
    Put(Buf, Cap, Pos, "-");
    PutNumber(Buf, Cap, Pos, month, 2);
    Put(Buf, Cap, Pos, "-");
    PutNumber(Buf, Cap, Pos, day, 2);
  }
  Put(Buf, Cap, Pos, " ");
  PutNumber(Buf, Cap, Pos, secs / 3600, 2);
  Put(Buf, Cap, Pos, ":");
  PutNumber(Buf, Cap, Pos, secs / 60 % 60, 2);
  Put(Buf, Cap, Pos, ":");
  PutNumber(Buf, Cap, Pos, secs % 60, 2);
}

// Called when a block is opened, outside any handler, because localtime_r may load time zone data
// and take locks. If it fails, the offset stored earlier stays in use.
void RememberUtcOffset() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  if (localtime_r(&t, &tm)) StopUtcOffset.store(tm.tm_gmtoff);
}

// How the job stopped, in the words of each log: SIG > 0 a signal, else
// HOW.
void PutHow(char* Buf, std::size_t Cap, std::size_t& Pos, bool Batch, int Sig, TJobStop How) {
  if (Sig > 0) {
    Put(Buf, Cap, Pos, Batch ? "signal " : "SIGNAL ");
    PutNumber(Buf, Cap, Pos, Sig, 1);
    // A signal without a short name gives null and is then told by its number alone. Signal 15
    // reads "signal 15 (SIGTERM)" in the batch jobs log.
    if (const char* abbrev = sigabbrev_np(Sig)) {
      Put(Buf, Cap, Pos, " (SIG");
      Put(Buf, Cap, Pos, abbrev);
      Put(Buf, Cap, Pos, ")");
    }
    return;
  }
  if (How == TJobStop::CancelJob) Put(Buf, Cap, Pos, Batch ? "Cancel Job" : "CANCEL JOB");
  else Put(Buf, Cap, Pos, Batch ? "closing the window" : "CLOSING THE WINDOW");
}

// Adds the line of a stop, and the closing line if there is one, to a log whose block is open. It
// runs in a signal handler as well as in normal code, so it must keep to fixed buffers and plain
// system calls.
void AppendStopLine(TStopLog& Log, bool Batch, int Sig, TJobStop How) {
  bool open = true;
  // Claims the block in one atomic step. A second signal, or NoteJobStopped after a signal, finds
  // Open false and returns, so the stop is not written twice.
  if (!Log.Open.compare_exchange_strong(open, false)) return;
  // Holds the words of the stop, the time and an EndLine of at most 127 characters together, so
  // one buffer serves for both lines.
  char line[512];
  std::size_t pos = 0;
  Put(line, sizeof line, pos, Batch ? "Job stopped by " : "WHOLE JOB STOPPED BY ");
  PutHow(line, sizeof line, pos, Batch, Sig, How);
  Put(line, sizeof line, pos, Batch ? " " : " at ");
  PutNow(line, sizeof line, pos, Batch);
  Put(line, sizeof line, pos, "\r\n");
  if (Log.EndLine[0]) {
    Put(line, sizeof line, pos, Log.EndLine);
    Put(line, sizeof line, pos, "\r\n");
  }
  // The log exists (its block was begun): it is appended to, never made
  // anew and never through a link.
  const int fd = ::open(Log.Name, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  // The failure is dropped: a handler has no means of showing a message, and the stop must go on.
  if (fd < 0) return;
  // write may take only part of the bytes, so the rest is tried again from where it ended. An
  // interrupted call is repeated; any other error ends the loop and keeps what was written.
  for (std::size_t done = 0; done < pos;) {
    const ssize_t w = ::write(fd, line + done, pos - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += static_cast<std::size_t>(w);
  }
  ::close(fd);
}

// Copies the names into the fixed buffers and opens the block.
void OpenStopLog(TStopLog& Log, const std::string& Name, const std::string& EndLine) {
  // Closed first, so that a signal arriving during the copying below skips this log instead of
  // reading a half-written name.
  Log.Open.store(false);
  // With an empty name or a text too long for its buffer the log stays closed, which turns off the
  // stop line for this block.
  if (Name.empty() || Name.size() >= kNoteName || EndLine.size() >= sizeof Log.EndLine) return;
  std::memcpy(Log.Name, Name.c_str(), Name.size() + 1);
  std::memcpy(Log.EndLine, EndLine.c_str(), EndLine.size() + 1);
  RememberUtcOffset();
  Log.Open.store(true);
}

// The handler for stop signals. It puts errno back at the end, because the interrupted code may be
// about to read it. The TJobStop value passed on is not used, since PutHow looks at it only when
// Sig is 0.
void StopSignalNote(int Sig) {
  const int saved = errno;
  AppendStopLine(StopBatchLog, true, Sig, TJobStop::CancelJob);
  AppendStopLine(StopJobsLog, false, Sig, TJobStop::CancelJob);
  errno = saved;
}

}  // namespace

// Call with true once the block's beginning is in the jobs log, and with false when its end has
// been written. The file name is copied at that moment, so a later change of JobsLogFile counts
// from the next opening.
void NoteJobsLogBlock(bool Open) {
  if (Open) OpenStopLog(StopJobsLog, dravol::state.JobsLogFile, "");
  else StopJobsLog.Open.store(false);
}

// As NoteJobsLogBlock, for the batch jobs log. EndLine is what closes the block there, so a block
// cut short by a stop still gets its closing line.
void NoteBatchJobsLogBlock(bool Open, const std::string& EndLine) {
  if (Open) OpenStopLog(StopBatchLog, dravol::state.BatchJobsLogFile, EndLine);
  else StopBatchLog.Open.store(false);
}

// For a stop by the user: signal number 0 makes PutHow take its words from How. A log with no open
// block is left alone.
void NoteJobStopped(TJobStop How) {
  AppendStopLine(StopBatchLog, true, 0, How);
  AppendStopLine(StopJobsLog, false, 0, How);
}

// May be called before any block is open, as the handler does nothing to a log that is closed.
void NoteStopSignalsInLogs() { plat::proc::note_stop_signals(StopSignalNote); }

namespace {

// Entry 0 is a filler so that sim types 1 to 3 can be used as the index; SimTypeNameOf keeps other
// numbers away from the table.
const char* kSimTypeNames[] = {"", "Base", "Rerun", "Policy"};
std::string SimTypeNameOf(int T) { return T >= 1 && T <= 3 ? kSimTypeNames[T] : ""; }

std::string SimTypeColour(int T) { return T == 1 ? "base" : T == 2 ? "rerun" : T == 3 ? "policy" : "black"; }

}  // namespace

// ---- Appending in place -----------------------------------------------------------------

bool AppendBytesToFile(const std::string& Target, const std::string& Bytes, std::string& ErrMsg) {
  // Asked before the append, which may create the file, so that a failed write removes only a file
  // made here. lstat counts a link as existing even when it points nowhere.
  struct stat sb {};
  const bool existed = ::lstat(Target.c_str(), &sb) == 0;
  const int fd = rt::append_file(Target);
  if (fd < 0) {
    ErrMsg = "Cannot open " + Target + ": " + std::strerror(errno);
    return false;
  }
  // All of the lines or none: a log the disk could not take is left as it
  // was, not with a line cut in two.
  if (const int e = rt::append_whole(fd, Bytes); e != 0) {
    // Nor is a log the append made left empty.
    if (!existed) rt::remove_file(Target);
    ErrMsg = "Cannot write to " + Target + ": " + std::strerror(e);
    return false;
  }
  return true;
}

// Reads the whole source into memory before the target is touched, so a source that cannot be read
// leaves the target as it was.
bool AppendFileToFile(const std::string& Target, const std::string& Source, std::string& ErrMsg) {
  std::ifstream in(Source, std::ios::binary);
  if (!in) {
    ErrMsg = "Cannot read " + Source;
    return false;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Catches a read error partway through the file, which the check after opening cannot see;
  // without it a shortened copy would be appended as if complete.
  if (in.bad()) {
    ErrMsg = "Cannot read " + Source;
    return false;
  }
  // Closes an unfinished last line so that the next text added to the target starts on a line of
  // its own. An empty source adds nothing.
  if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
  return AppendBytesToFile(Target, bytes, ErrMsg);
}

std::string LinesToText(const std::vector<std::string>& Lines) {
  std::string s;
  for (const std::string& l : Lines) s += l + "\r\n";
  return s;
}

// ---- Words ------------------------------------------------------------------------------

std::string DescribeCurrentJob2(const TOneDosJob& S) {
  if (!S.Running) return "[Not running]";
  const simdet::TSimRecord& R = dravol::SimRec();
  std::string s = SimTypeNameOf(S.SimType) + ": ";
  // Null for a name that is not in the job table; the text then ends after the sim type's name.
  const JobPartRow* job = FindJob(S.JobName);
  if (job && (job->kind == JobKind::Sim || job->kind == JobKind::Bot)) {
    const std::string prefix = job->kind == JobKind::Bot ? "Preparing closure for"
                               : S.JobPart == kSolPart     ? "Sol job for"
                                                           : "sim for";
    // A spreadsheet job has the year number NumYear + 1, and other numbers may lie outside the
    // periods too, so the table is read only within 1 to NumYear. Outside it the description is
    // empty but the number is still shown.
    const std::string desc = S.YearNo >= 1 && S.YearNo <= R.NumYear ? R.StringDescForPeriod[S.YearNo] : "";
    s += prefix + " " + TimeUnitString(R) + " " + desc + " (" + YearOrPeriodString() + " number " +
         std::to_string(S.YearNo) + ")";
  } else if (job && job->kind == JobKind::Spreadsheet) {
    s += "Assembling the spreadsheets";
  }
  return s;
}

std::string DescribeCurrentJobPart2(const TOneDosJob& S) { return S.JobPart + " part of job " + S.JobName; }

std::string DescribeCurrentJobAndPart2(const TOneDosJob& S) {
  return DescribeCurrentJob2(S) + " [" + DescribeCurrentJobPart2(S) + "]";
}

// n is a slot number, used directly as an index, so the caller must pass one that lies within the
// array.
std::string DescribeCurrentJob(int n) { return DescribeCurrentJob2(engine.BigJobDetails.CurrentDosJobsArray[n]); }
std::string DescribeCurrentJobPart(int n) {
  return DescribeCurrentJobPart2(engine.BigJobDetails.CurrentDosJobsArray[n]);
}
std::string DescribeCurrentJobAndPart(int n) {
  return DescribeCurrentJobAndPart2(engine.BigJobDetails.CurrentDosJobsArray[n]);
}

std::string JobsLogTime() { return rtl::TimeToStr(rtl::Now()); }

// JobsLogError is the first failure kept by AppendStringListToJobsLogFile.
std::string JobsLogLossText() { return "Cannot add this job to the jobs log: " + dravol::state.JobsLogError; }

// ---- Bottom panel and overview ----------------------------------------------------------

void SetLab(TJobLabel& Label, const std::string& Text, const std::string& Colour, bool Visible) {
  Label.Caption = Text;
  Label.Colour = Colour;
  Label.Visible = Visible;
}

// Swaps the run buttons for the cancel panel when a big job starts, and back when it ends. Labels
// 1 and 2 stay hidden at the start until UpdateBigJobOverviewMemo has lines for them.
void UpdateBottomPanel(bool Starting) {
  BigJobState& b = bigjob;
  if (Starting) {
    b.RunButtonsVisible = false;
    b.RerunButtonVisible = false;
    SetLab(b.JobBottomLabel[0], "[None running yet] ", "black", true);
    SetLab(b.JobBottomLabel[1], "[None running yet] ", "black", false);
    SetLab(b.JobBottomLabel[2], "[None running yet] ", "black", false);
    b.CancelBigJobPanelVisible = true;
  } else {
    for (TJobLabel& l : b.JobBottomLabel) l.Visible = false;
    b.CancelBigJobPanelVisible = false;
    b.RunButtonsVisible = true;
    // The rerun button comes back only when the state allows the Base to be rerun.
    b.RerunButtonVisible = !dravol::state.DoNotRerunBaseWithPolClosures;
  }
}

// Builds the overview lines and the three bottom labels afresh from the slots, so it can be called
// at any time while jobs run. With two repeat rounds done the heading says pass number 3.
void UpdateBigJobOverviewMemo() {
  BigJobState& b = bigjob;
  const TBigJobDetails& d = engine.BigJobDetails;
  b.OverviewLines.clear();
  std::string head = "Running jobs:";
  if (b.RepeatOn)
    head += " [pass number " + std::to_string(b.RepeatRoundsDone + 1) +
            (b.RepeatConcurrentPhase ? ", Concurrent jobs" : ", Single job") + "]";
  b.OverviewLines.push_back(head);
  if (ssa::state.SSARunning) {
    std::string s;
    for (int k = 1; k <= d.MaxDosJobsUseForSSA && k <= 20; ++k) {
      const TOneDosJob& j = d.CurrentDosJobsArray[k];
      if (!j.Running) continue;
      if (!s.empty()) s += ", ";
      s += std::to_string(j.SSASimNo) + "(" + YearOrPeriodString() + " " + std::to_string(j.YearNo) + ")";
    }
    std::string first = (ssa::state.SSAVaries == "shocks" ? "Shock" : "Param") + std::string("/") +
                        (ssa::state.SSAQuadrature == "Liu" ? "Liu" : "Stroud") + " SSA runs: " + s;
    // The order of these two tests matters: no running slot replaces the list of runs, and
    // SSAAllDone then overrides either text.
    if (s.empty()) first = "Doing SSA";
    if (ssa::state.SSAAllDone) first = "All SSA sims completed, now organising results";
    SetLab(b.JobBottomLabel[0], first, "base", true);
    SetLab(b.JobBottomLabel[1],
           "[Need total of " + std::to_string(ssa::state.NumSSARuns) + " SSA runs." + " Each run has " +
               std::to_string(dravol::SimRec().NumYear) + " periods.]",
           "base", true);
    b.JobBottomLabel[2].Visible = false;
    // During a sensitivity analysis the overview keeps just its heading; the slots are told in the
    // first label instead.
    return;
  }
  // Text and colour of each line, errors first. As there are three labels, two errors and three
  // running jobs show both errors and one job; the overview lines still take all three running
  // jobs.
  std::vector<std::pair<std::string, std::string>> lines;
  if (!dravol::state.StopIfSimJobCrashes)
    for (int e = 1; e <= d.NumErrorDosJobs && e <= 3; ++e)
      lines.push_back({"  ** ERROR " + DescribeCurrentJobAndPart2(d.ErrorDosJobsArray[e]) + "  **ERROR**", "red"});
  for (int k = engine.FirstSlot; k <= engine.MaxConcurrentSolves && k <= 20; ++k) {
    const TOneDosJob& j = d.CurrentDosJobsArray[k];
    if (!j.Running) continue;
    std::string s = "  " + DescribeCurrentJobAndPart(k);
    if (engine.REJobOn && j.SimType >= 1 && j.SimType <= 3)
      s += " [Iter " + std::to_string(engine.REIterationNo[j.SimType]) + "]";
    lines.push_back({s, SimTypeColour(j.SimType)});
    b.OverviewLines.push_back(s);
  }
  for (std::size_t i = 0; i < 3; ++i) {
    if (i < lines.size())
      SetLab(b.JobBottomLabel[i], lines[i].first, lines[i].second, true);
    else if (i > 0)
      b.JobBottomLabel[i].Visible = false;
  }
  // The loop above does not hide label 0 when there are no lines, because it is given this text.
  if (lines.empty()) SetLab(b.JobBottomLabel[0], "[None running.]", "blue", true);
}

std::vector<std::string> SummaryCurrentBigSimJobLines() {
  const TBigJobDetails& d = engine.BigJobDetails;
  const simdet::TSimRecord& R = dravol::SimRec();
  std::vector<std::string> out;
  if (!d.Running) return {"[Nothing is running.]"};
  // The data year of a period, or the bare number when it is not one of the run's periods.
  auto year = [&](int y) { return y >= 1 && y <= R.NumYear ? std::to_string(R.DataYearForPeriod[y]) : std::to_string(y); };
  for (int T = 1; T <= 3; ++T) {
    if (!d.SimsAnyToDo[T] && !d.SSAnyToDo[T]) continue;
    out.push_back(SimTypeNameOf(T) + ":");
    if (d.SimsAnyToDo[T]) {
      out.push_back("  Do simulations for years " + year(d.SimStartYearNo[T]) + " to " + year(d.SimEndYearNo[T]));
      // A last period done that lies before the first one asked for means none has finished. The
      // test also keeps such a number, which may be 0, from being used as an index below.
      if (d.SimLastYearNoDone[T] < d.SimStartYearNo[T])
        out.push_back("  [No sims completed yet.]");
      else
        out.push_back("  Last simulation done is that for " + R.StringDescForPeriod[d.SimLastYearNoDone[T]] + " [" +
                      YearOrPeriodString() + " number " + std::to_string(d.SimLastYearNoDone[T]) + "]");
    }
    if (d.SSAnyToDo[T]) {
      // Done once the job that makes the spreadsheets over the periods has
      // completed, and after it: the jobs run in the table's order.
      const bool spreon = T == 3 && d.SSDoSpreon;
      // The Policy with its differences counts as done from the spreon job on, the others from the
      // totvex job on.
      const bool done = JobAtOrAfter(d.SSLastJobDone[T], spreon ? kSpreonJob : kTotvexJob);
      out.push_back("  Do spreadsheets for years " + year(d.SSStartYearNo[T]) + " to " + year(d.SSEndYearNo[T]) +
                    (done ? "  [Done.]" : "  [Not yet done.]"));
    }
  }
  return out;
}

void GiveSummaryCurrentBigSimJob() {
  if (!engine.BigJobDetails.Running) {
    workarea::KXMsgDlg("Nothing is running.", wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
    return;
  }
  // Each turn makes a new box with lines read at that moment; mrRetry asks for another turn and
  // any other answer ends the loop.
  for (;;) {
    overviewbox::TOverviewBox box;
    box.SetCaption("Job Status Overview");
    box.OverviewMemoHC = box.HelpContext = 7102;
    box.Label1->SetVisible(false);
    box.RefreshButton->SetVisible(true);
    // The status can be kept: Save writes the lines shown.
    box.SaveButton->SetVisible(true);
    box.OverviewMemo->SetLines(SummaryCurrentBigSimJobLines());
    if (box.ShowModal() != wnd::mrRetry) break;
  }
}

// ---- Jobs log ---------------------------------------------------------------------------

bool AppendStringListToJobsLogFile(bool ToBatch, const std::vector<std::string>& Lines, int /*Slot*/) {
  const dravol::State& s = dravol::state;
  const std::string& target = ToBatch ? s.BatchJobsLogFile : s.JobsLogFile;
  // No log is configured, so false comes back without an error being recorded.
  if (target.empty()) return false;
  // A jobs log that cannot be written (something else in its place, a file
  // that may not be written) loses the job's lines, which the job's end
  // names: the first failure, with its reason.
  std::string err;
  // A missing log is not created here. When something other than a file stands under the name,
  // lstat finds it and the reason is kept for the end of the job.
  if (!kxsysutils::FileExists(target, false)) {
    struct stat sb {};
    if (!ToBatch && ::lstat(target.c_str(), &sb) == 0 && dravol::state.JobsLogError.empty())
      dravol::state.JobsLogError = "Cannot open " + target + ": " + (S_ISDIR(sb.st_mode) ? "Is a directory" : "not a file");
    return false;
  }
  if (!AppendBytesToFile(target, LinesToText(Lines), err)) {
    // LastErrorMessage takes the newest failure, while JobsLogError keeps the first and is not
    // touched by the batch jobs log.
    dravol::state.LastErrorMessage = err;
    if (!ToBatch && dravol::state.JobsLogError.empty()) dravol::state.JobsLogError = err;
    return false;
  }
  return true;
}

// ---- Errors of the whole job -------------------------------------------------------------

std::string SignalEndText(const TOneDosJob& J) {
  // Empty for a program that was not ended by a signal, which lets FormJobErrorMessage leave the
  // line out.
  if (J.EndSignal <= 0) return "";
  const bool model = IsModelPart(J.JobName, J.JobPart);
  const char* abbrev = sigabbrev_np(J.EndSignal);
  std::string s = std::string(model ? "The model program " : "The program ") + J.RunningExeName +
                  " was ended by signal " + std::to_string(J.EndSignal) +
                  (abbrev ? " (SIG" + std::string(abbrev) + ")" : std::string()) + ".";
  // The kernel ends a program that takes the memory the system needs with
  // SIGKILL, and nothing of the program says so.
  if (J.EndSignal == SIGKILL) s += " The system may have run out of memory.";
  return s;
}

// Builds the text for up to three failed parts from their saved records. Whether the expected file
// exists is looked up now, so the text must be formed before a clean-up or a new run changes the
// files.
std::string FormJobErrorMessage() {
  const TBigJobDetails& d = engine.BigJobDetails;
  std::string s;
  for (int e = 1; e <= d.NumErrorDosJobs && e <= 3; ++e) {
    const TOneDosJob& j = d.ErrorDosJobsArray[e];
    s += "\r\nAn error occurred doing " + DescribeCurrentJobAndPart2(j);
    if (!kxsysutils::FileExists(j.PartSuccessFile))
      s += "\r\n     This job did not create expected file : \r\n        " + j.PartSuccessFile;
    // A batch run names the copy it kept in the working folder in full: the
    // batch jobs log is read away from that folder, after the run.
    if (j.PartLogFile.empty())
      s += "\r\n     " + (j.LogNotKept.empty() ? std::string("The program wrote no Error Log file.") : j.LogNotKept) +
           "\r\n";
    else
      s += "\r\n     Error Log file is: " +
           (dravol::state.BatchMode ? j.PartLogFile : rtl::ExtractFileName(j.PartLogFile)) + "\r\n";
    if (const std::string sig = SignalEndText(j); !sig.empty()) s += "     " + sig + "\r\n";
    // What the model said, and which of the user's files it was about.
    for (const std::string& l : j.FailureLines) s += "     " + l + "\r\n";
  }
  // Counts the failed parts that have a log, since the closing advice depends on it: none, one or
  // several, and batch run or not.
  int logs = 0;
  for (int e = 1; e <= d.NumErrorDosJobs && e <= 3; ++e) logs += !d.ErrorDosJobsArray[e].PartLogFile.empty();
  // A batch run opens no editor; with no log, none is offered.
  const bool one = logs == 1;
  if (logs > 0 && dravol::state.BatchMode)
    s += one ? "\r\nPlease study the end lines of this Error log file to find the cause of the error."
             : "\r\nPlease examine the end lines of ALL these Error log file(s) to find the cause of the error.";
  else if (logs > 0)
    s += one ? "\r\nWill load this Error log file into your editor: please study the end lines to find the cause of "
               "the error."
             : "\r\nWill load these Error log file(s) into your editor: please examine the end lines of ALL of them "
               "to find the cause of the error.";
  s += "\r\n\r\n[You might like to use \"Where to start?\" under the Tasks menu to\r\n  see which parts of the whole "
       "scenario have now been run ok.]";
  return s;
}

void ShowErrorsAndLogs(const std::string& Text) {
  const TBigJobDetails& d = engine.BigJobDetails;
  workarea::KXErrDlg(std::string("Dravolin:\r\n") +
                         (d.NumErrorDosJobs == 1 ? "Whole job is finished but there was one error."
                                                 : "Whole job is finished but there were errors.") +
                         "\r\n" + Text,
                     7180);
  std::vector<std::string> logs;
  // Goes from the highest numbered error down to the first, within the three that
  // FormJobErrorMessage describes; parts without a log are passed over.
  for (int e = std::min(d.NumErrorDosJobs, 3); e >= 1; --e)
    if (!d.ErrorDosJobsArray[e].PartLogFile.empty()) logs.push_back(d.ErrorDosJobsArray[e].PartLogFile);
  if (logs.empty()) return;
  const std::string list = kxsysutils::MakeFullFileName(dravol::state.TempFolder, "scrivetfiles.lis");
  TTextOut T;
  for (const std::string& l : logs) T.Line(l);
  std::string err;
  // The editor gets one list file holding the log names, marked by "@". If the list cannot be
  // saved, no editor is started.
  if (SaveTextOut(T, list, err)) dravol::RunEditor("@" + list);
}

// ---- Enabling and clean-up ---------------------------------------------------------------

void EnablingDuringOrDisablingAfterBigSimJob() {
  // Follows the Running flag, so that flag must be set or cleared before the call.
  const bool running = engine.BigJobDetails.Running;
  bigjob.ControlsEnabled = !running;
  dravol::state.RerunControlsEnabled = !running && !dravol::state.DoNotRerunBaseWithPolClosures;
}

// Returns the window and the flags to their idle state. It does not clear Running itself: with
// that still true the controls would stay disabled.
void CleanUpAfterBigSimJob(bool CopyRunRecords) {
  engine.BigJobDetails.OverviewMemoShowing = false;
  UpdateBottomPanel(false);
  engine.CancelJobRequested = false;
  EnablingDuringOrDisablingAfterBigSimJob();
  bigjob.PendingBatchRun = false;
  dravol::state.RunCommandFlag = false;
  // Tested so that the data is freed once for a job that used it; a second clean-up finds the flag
  // off.
  if (engine.REJobOn) {
    FreeTolmekREData();
    engine.REJobOn = false;
  }
  if (CopyRunRecords) {
    const simdet::TSimRecord& R = dravol::SimRec();
    simdet::CopyBigJobRelatedKeepRunFiles(R.SimName[1] + R.SimName[3]);
  }
}

// Days is a span in days, with the time as a fraction. 3605 seconds gives "1 hours, 0 minutes, 5
// seconds": once hours are shown the minutes are too, even when 0. A span below a minute gives
// seconds alone.
std::string ConvertDateTimeToHoursMinsEtc(double Days) {
  // Whole milliseconds first, so that 5 seconds never shows as 4.
  std::int64_t ms = static_cast<std::int64_t>(std::llround(Days * 86400000.0));
  // A clock set back during the job can make the span negative; it is shown as 0 seconds.
  if (ms < 0) ms = 0;
  const std::int64_t h = ms / 3600000;
  ms -= h * 3600000;
  const std::int64_t m = ms / 60000;
  ms -= m * 60000;
  const std::int64_t sec = ms / 1000;
  std::string s;
  if (h >= 1) s = std::to_string(h) + " hours, ";
  if (!s.empty() || m >= 1) s += std::to_string(m) + " minutes, ";
  return s + std::to_string(sec) + " seconds";
}

// Turns the words of a job into period numbers, where period 1 is StartYear. With a StartYear of
// 1998, "1999-2001" gives 2 to 4, and "1999ss" gives 2 to the last period with ToTheEnd set.
void JobStartEnd(const std::string& Years, const simdet::TSimRecord& R, int Kind, int Fallback, int& First,
                 int& Last, bool& ToTheEnd) {
  ToTheEnd = false;
  const int sy = R.StartYear;
  auto num = [&](const std::string& t) { return simdet::SafeStrToInt(t, sy) - sy + 1; };
  if (Years.empty()) {
    // No words means the whole run: kinds above 1 begin at Fallback, the others at period 1.
    First = Kind > 1 ? Fallback : 1;
    Last = R.NumYear;
    ToTheEnd = true;
  } else if (Years.rfind("ss", 0) == 0) {
    // Spreadsheets alone: NumYear + 1 is the number that stands for them after the last period.
    // This test must come before the one for a trailing "ss", which the bare word "ss" would also
    // pass.
    First = Last = R.NumYear + 1;
    ToTheEnd = true;
  } else if (Years.size() >= 2 && Years.compare(Years.size() - 2, 2, "ss") == 0) {
    First = num(Years.substr(0, 4));
    Last = R.NumYear;
    ToTheEnd = true;
  } else {
    First = num(Years.substr(0, 4));
    // The second year begins after a one-character separator. The length is checked because substr
    // throws when it starts beyond the end, as it would for "1999".
    Last = num(Years.size() > 5 ? Years.substr(5, 4) : std::string());
  }
}

// ---- Keep-awake --------------------------------------------------------------------------

void TSystemCritical::SetIsCritical(bool Value) {
  // Passes on changes only, so repeated calls with the same value do not reach the keep-awake
  // layer.
  if (Value == FIsCritical) return;
  FIsCritical = Value;
  ApplyState(Value);
}

void TSystemCritical::ApplyState(bool Value) { plat::power::layer().apply(Value); }

TSystemCritical& SystemCritical() {
  // Switched off when the program's statics end. The keep-awake layer is
  // made before the holder so that it ends after it: the holder still
  // releases the request through it at exit.
  struct Holder {
    Holder() { plat::power::layer(); }
    TSystemCritical c;
    ~Holder() { c.SetIsCritical(false); }
  };
  static Holder h;
  return h.c;
}

// ---- Single jobs and the wait window ------------------------------------------------------

int JobSimType(int Kind) { return Kind >= 1 && Kind <= 3 ? Kind : 0; }

// Starts the model program for one job without waiting for it, then sets up the wait window and
// the timer that follow it. Each early return goes through InitialiseAfterJobFinished, so that a
// job that did not start leaves nothing pending.
void StartJobRunning(int Kind, const std::string& FileName, const std::string& Words) {
  BigJobState& b = bigjob;
  const simdet::TSimRecord& R = dravol::SimRec();
  b.SingleJobWords = Words;
  // JobSimType turns kinds outside 1 to 3 into 0, so with no words such a job begins at period 1
  // and not at PolStartYearNo.
  JobStartEnd(Words, R, JobSimType(Kind), engine.PolStartYearNo, b.SingleJobFirstYear, b.SingleJobLastYear,
              b.SingleJobToEnd);
  const std::string sti = rtl::ChangeFileExt(FileName, filekind::kStoredInput);
  const std::string log = rtl::ChangeFileExt(FileName, filekind::kLog);
  const std::string program = simdet::model.SimProgramName;
  if (TryingToRun64BitExeUnderWin32(program)) {
    InitialiseAfterJobFinished();
    return;
  }
  dravol::state.StartedJob = Kind;
  if (!qmutil::KXShellExecute("", 0, program, {"-sti", sti, "-los", log}, R.SimDir, 7, b.SingleJobHandle, true)) {
    workarea::KXMsgDlg("Could not launch solution process !", wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp),
                       7065);
    InitialiseAfterJobFinished();
    return;
  }
  // A wait window that is already up is kept, and just its caption changes below.
  if (!waitform::WaitFormShowing) {
    wnd::SetScreenCursor(-11);
    ShowWaitForm2("", "", true, true);
  }
  dravol::Form().SetMainFormCaption(true);
  SetJobTimer(true);
  b.SingleJobWaitSeconds = 0;
  b.TimerSeconds = 0;
  b.JobBatFileName = FileName;
  std::string line;
  // The closure checks. ClosureCheckType 1 reads "Checking base case closure", 2 "Checking base
  // case closure and shocks", and 3 and 4 the same for policy. A period of 0 or less means the
  // Common files, which also keeps it from being used as an index.
  if (Kind >= 11 && Kind <= 14) {
    const int t = b.ClosureCheckType;
    line = std::string("Checking ") + (t > 2 ? "policy" : "base case") + " " +
           (t == 1 || t == 3 ? "closure" : "closure and shocks") +
           (b.ClosureCheckPeriod <= 0
                ? std::string(" for the Common file(s).")
                : " for " + TimeUnitString(R) + " " + R.StringDescForPeriod[b.ClosureCheckPeriod]);
  } else if (Kind == 15) {
    line = "Processing closure, shocks for Tessary";
  } else if (Kind == 16) {
    line = b.ClosureCheckType == 2 ? "Processing Base closure, shocks" : "Processing Policy closure, shocks for Tessary";
  }
  // For a kind without words of its own, such as 1 to 3, line is still empty here and the caption
  // is set to that.
  if (waitform::WaitFormShowing) waitform::WaitCaption(line);
}


}  // namespace runeng
