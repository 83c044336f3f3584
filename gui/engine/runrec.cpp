// Run records: the comparison of a file with its entry, tuned nonzero memory.
#include "gui/engine/runrec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "gui/sim/cmfread.h"
#include "gui/engine/jobcheck.h"
#include "gui/engine/jobmodel.h"
#include "gui/engine/outlists.h"
#include "gui/sim/solmdlg.h"
#include "gui/sim/solvername.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/workarea.h"
#include "gui/sim/modelload.h"
#include "gui/sim/options.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"
#include "gui/state/jobtable.h"
#include "gui/state/optiontable.h"
#include "gui/support/caseresolve.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"
#include "runtime/file_make.h"

namespace runeng {

namespace {

// Used to set the caller's text in the middle of a sentence. It changes a plain A to Z only; an
// empty string, a digit or a non-ASCII first byte comes back as it was.
std::string LowerFirst(std::string s) {
  if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
  return s;
}

}  // namespace

bool RunRecordExists(const std::string& Name) {
  if (Name.empty()) return false;
  // A cached copy whose load failed does not settle the question; the answer then comes from the
  // disk below.
  if (const kxinifiles::IMemIniFilePtr held = kxinifiles::MemIniFromCache(Name))
    if (held->LoadResult().OK) return true;
  return kxsysutils::FileExists(Name);
}

void CopyIntValueFromRptFile(const std::string& RptFile, const std::string& Key, const std::string& Section,
                             bool AlsoOther, kxinifiles::IMemIniFile& Ini, kxinifiles::IMemIniFile* OtherIni,
                             std::int32_t& Value) {
  // When the key is absent from the report nothing is written, so no zero stands in for a missing
  // figure. ChangeMMNZ depends on this: it reads a missing key as -1 and treats that as no
  // capacity known.
  bool found = false;
  kxutil::GetIntValueFromRptFile(RptFile, "Result", Key, found, Value);
  if (!found) return;
  Ini.WriteInteger(Section, Key, Value);
  if (AlsoOther && OtherIni) OtherIni->WriteInteger(Section, Key, Value);
}

// ---- Comparing a file with its entry ------------------------------------------------------

bool CheckNameAndFileId3(const TTextMaker& What, int SimType, int YearNo, bool IsBotJob, bool CheckName,
                         bool CheckId, const std::string& CurrentFile, const std::string& RecordedEntry,
                         const std::string& FileWord, bool Explain, std::string& Msg) {
  const simdet::TSimRecord& R = dravol::SimRec();
  // The job the explanation names (made only when there is a difference).
  auto job = [&]() -> std::string {
    // The order of the cases matters: a BOT job is described by its period before the year is
    // looked at, and year 0 means no particular period. With NumYear = 5, year 3 gives the text of
    // period 3, year 6 the spreadsheet job, and year 7 an empty text.
    if (IsBotJob) return BotJobForYearDesc(R, YearNo);
    if (YearNo == 0) return simdet::SimTypeName(SimType);
    if (YearNo == R.NumYear + 1) return "spreadsheet job for the " + simdet::SimTypeName(SimType);
    if (YearNo >= 1 && YearNo <= R.NumYear) return SimForYearDesc(R, SimType, YearNo, false, true);
    return "";
  };
  const std::string nl = "\r\n";
  if (CheckName) {
    // The name is checked before the file's time and size, because comparing those of two
    // different files would give a misleading explanation. An entry without a name counts as
    // changed, and letter case does not matter.
    const std::string recorded = ExtractFileNameFromIDPlusName(RecordedEntry);
    if (recorded.empty() || !rtl::SameText(recorded, CurrentFile)) {
      if (Explain)
        Msg = "The name of " + LowerFirst(What()) + nl + "    has changed. Now it is: " + CurrentFile + nl +
              "    but when you last ran the " + job() + " it was: " + recorded;
      return false;
    }
  }
  // From here on the name is accepted or was not asked about. Msg is written only where a
  // difference is found and Explain is set, so after a true result it still holds whatever the
  // caller had in it.
  if (!CheckId) return true;
  TFileTime rtime, ctime;
  TFileSize32 rsize, csize;
  // The first pair is what the record says of the file, the second what the disk says at this
  // moment. Time is compared first and size second, so a file that differs in both is reported by
  // its time.
  EntryTimeAndSize(RecordedEntry, rtime, rsize);
  FileIdNow(CurrentFile, ctime, csize);
  // The times compare as the program shows them; the same time shows the
  // same, so only differing ones are put into words.
  const bool sameTime = rtime.dwLowDateTime == ctime.dwLowDateTime && rtime.dwHighDateTime == ctime.dwHighDateTime;
  const std::string rtext = sameTime ? std::string() : kxutil::KXDateTimeAsString(DateTimeFromFileTime(rtime));
  const std::string ctext = sameTime ? std::string() : kxutil::KXDateTimeAsString(DateTimeFromFileTime(ctime));
  // When the times are equal both texts are empty and the check goes on to the size. Times that
  // differ by less than the displayed text can show also pass here, so such a file is told apart
  // by its size alone.
  if (rtext != ctext) {
    if (Explain) {
      const std::string D = job();
      const std::string W = What();
      const bool exists = kxsysutils::FileExists(CurrentFile);
      const std::string tail = "    the file " + FileWord + " when you last ran the " + D + nl + "    was created on " +
                               rtext + ".";
      // A zero half in the current time is taken to mean that no time could be had. Whether the
      // file exists then picks the wording: it is there but its time is unknown, or it is gone.
      if (ctime.dwLowDateTime == 0 || ctime.dwHighDateTime == 0) {
        Msg = exists ? W + ": " + CurrentFile + " exists yet" + nl +
                           "   this program cannot identify when it was created. The" + nl + "    file " + FileWord +
                           " when you last ran the " + D + nl + "    was created on " + rtext + "."
                     : W + ": " + CurrentFile + " no longer exists while" + nl + tail;
      } else {
        Msg = W + ": " + CurrentFile + " is different since" + nl + "    the current file was created on " + ctext +
              " but" + nl + tail;
      }
    }
    return false;
  }
  // Reached only when the times show the same. The two halves are compared separately, so no
  // 64-bit value has to be built unless a message needs one.
  if (rsize.Low != csize.Low || rsize.High != csize.High) {
    if (Explain) {
      const std::string D = job();
      const std::string W = What();
      const bool exists = kxsysutils::FileExists(CurrentFile);
      const std::string had = std::to_string(SizeFromFileSize(rsize));
      const std::string tail =
          "    the version " + FileWord + " when you last ran the " + D + nl + "    had size " + had + " bytes.";
      // For sizes the mark of an unknown value is -1, not 0 as for times, since an empty file has
      // a real size of 0.
      if (csize.Low == -1 || csize.High == -1) {
        Msg = exists ? W + ": " + CurrentFile + " exists yet" + nl +
                           "   this program cannot identify when it was created. The" + nl + "    version " +
                           FileWord + " when you last ran the " + D + nl + "    had size " + had + " bytes."
                     : W + ": " + CurrentFile + " no longer exists while" + nl + tail;
      } else {
        Msg = W + ": " + CurrentFile + " is different since" + nl + "    the current version has size " +
              std::to_string(SizeFromFileSize(csize)) + " bytes but" + nl + tail;
      }
    }
    return false;
  }
  return true;
}

bool CheckNameAndFileId2(const TTextMaker& What, int SimType, int YearNo, bool CheckName, bool CheckId,
                         const std::string& CurrentFile, const std::string& RecordedEntry, const std::string& FileWord,
                         std::string& Msg) {
  // This form fixes two choices: the job is not a BOT job, and a difference is always explained in
  // Msg.
  return CheckNameAndFileId3(What, SimType, YearNo, false, CheckName, CheckId, CurrentFile, RecordedEntry, FileWord,
                             true, Msg);
}

bool CheckNameAndFileId(const TTextMaker& What, int SimType, bool CheckName, bool CheckId,
                        const std::string& CurrentFile, const std::string& RecordedEntry, const std::string& FileWord,
                        std::string& Msg) {
  // Year 0 makes the explanation name just the sim type, without a period.
  return CheckNameAndFileId2(What, SimType, 0, CheckName, CheckId, CurrentFile, RecordedEntry, FileWord, Msg);
}

bool CheckNameAndFileId3(const std::string& What, int SimType, int YearNo, bool IsBotJob, bool CheckName,
                         bool CheckId, const std::string& CurrentFile, const std::string& RecordedEntry,
                         const std::string& FileWord, bool Explain, std::string& Msg) {
  // The lambda refers to What instead of copying it. That is sound because the lambda, the maker
  // built from it and the caller's string all live until this call returns. Passing a lambda also
  // selects the overload with a maker, so the call does not come back to this function.
  return CheckNameAndFileId3([&What] { return What; }, SimType, YearNo, IsBotJob, CheckName, CheckId, CurrentFile,
                             RecordedEntry, FileWord, Explain, Msg);
}

bool CheckNameAndFileId2(const std::string& What, int SimType, int YearNo, bool CheckName, bool CheckId,
                         const std::string& CurrentFile, const std::string& RecordedEntry, const std::string& FileWord,
                         std::string& Msg) {
  return CheckNameAndFileId3(What, SimType, YearNo, false, CheckName, CheckId, CurrentFile, RecordedEntry, FileWord,
                             true, Msg);
}

bool CheckNameAndFileId(const std::string& What, int SimType, bool CheckName, bool CheckId,
                        const std::string& CurrentFile, const std::string& RecordedEntry, const std::string& FileWord,
                        std::string& Msg) {
  return CheckNameAndFileId2(What, SimType, 0, CheckName, CheckId, CurrentFile, RecordedEntry, FileWord, Msg);
}

// ---- Tuned nonzero memory -----------------------------------------------------------------

void ChangeMMNZ(int Period, int SimType, const simdet::TSimRecord& R, bool& Changed, std::int32_t& MMNZ,
                std::int32_t& MMNZ1, std::int32_t& MMNZ2) {
  // The results are set to "not tuned" first, so every early return below leaves Changed false and
  // the three values at -1. A caller should look at Changed before using the values.
  Changed = false;
  MMNZ = MMNZ1 = MMNZ2 = -1;
  if (!dravol::state.ManageMMNZ || (SimType == 1 && Period == 1)) return;
  // The predecessor is normally the period before, in the same sim type. The first policy period
  // has none there, so a type other than 1 learns from the base sim of the same period. With
  // PolStartYearNo = 3, type 3 in period 3 reads type 1, period 3, while in period 4 it reads type
  // 3, period 3.
  int earlierType = SimType, earlierPeriod = Period - 1;
  if (SimType != 1 && Period == engine.PolStartYearNo) {
    earlierType = 1;
    earlierPeriod = Period;
  }
  // Keeps the index into StringDescForPeriod at 1 or above; a sim without an earlier period has
  // nothing to learn from.
  if (earlierPeriod < 1) return;
  const std::string file = RunIniFileName(dravol::state.KeepRunInfo, earlierType);
  if (file.empty() || !kxsysutils::FileExists(file)) return;
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  if (!kxutil::openmemini(file, ini)) return;
  // The writer names a period's section by its description, which is the
  // data year for annual models and also tells quarters and months apart.
  const std::string sec = R.StringDescForPeriod[earlierPeriod];
  // There are two reasons to tune: the earlier sim had to renew its capacities, or it had itself
  // started with tuned ones. The flag is needed because a sim that was tuned well has no renewals,
  // and its successor would otherwise fall back to untuned values.
  const std::int32_t renewals = ini->ReadInteger(sec, "NUMNWALNZ", -1);
  const bool wasTuned = ini->ReadBool(sec, "Changed MMNZ", false);
  if (renewals <= 0 && !wasTuned) return;
  std::int32_t minnz[3] = {ini->ReadInteger(sec, "MINNZ", -1), ini->ReadInteger(sec, "MINNZ1", -1),
                           ini->ReadInteger(sec, "MINNZ2", -1)};
  std::int32_t used[3] = {ini->ReadInteger(sec, "MMNZUSE", -1), ini->ReadInteger(sec, "MMNZ1USE", -1),
                          ini->ReadInteger(sec, "MMNZ2USE", -1)};
  // Despite its name, this tells whether all six recorded figures are positive. It must be taken
  // before the next line raises used[i], or a missing used value would look like a real one.
  bool allAbove = true;
  for (int i = 0; i < 3; ++i) {
    allAbove = allAbove && minnz[i] > 0 && used[i] > 0;
    // A used value below the minimum, or a missing one (-1), is raised to 5 percent above the
    // minimum. With a minimum of 1000, a used value of 900 becomes 1050 and one of 5000 stays as
    // it is.
    if (used[i] < minnz[i]) used[i] = TruncToInt32(minnz[i] * 1.05);
  }
  // With renewals a missing used value is acceptable, as it has just been derived from the
  // minimum. Without them the earlier tuning is carried on only if its record is complete.
  if (renewals <= 0 && !(wasTuned && allAbove)) return;
  std::int32_t out[3];
  // The result is capped at 10 percent above the minimum, so a generous earlier start is not
  // handed on from sim to sim. With a minimum of 1000, a used value of 5000 gives 1100 and one of
  // 1050 stays 1050. A missing minimum of -1 gives a negative result, which the test below turns
  // down.
  for (int i = 0; i < 3; ++i) out[i] = std::min(used[i], TruncToInt32(minnz[i] * 1.1));
  // Tuned values are only of use when all three are real capacities: a
  // missing minimum would otherwise ask the solver to start with -1.
  if (out[0] <= 0 || out[1] <= 0 || out[2] <= 0) return;
  Changed = true;
  MMNZ = out[0];
  MMNZ1 = out[1];
  MMNZ2 = out[2];
}

}  // namespace runeng

// ---- Recording a finished job -------------------------------------------------------------

namespace runeng {

namespace {

// One record being written: the record of the job's sim type, computed from
// its simulation record (the main record), or, in policy-to-base mode, the
// other record computed from the other simulation as Base (with the files
// copied from the names of the main record).
struct TRecordWriter {
  // The writer holds references and plain pointers and owns none of them, so the ini file, the
  // simulation records and the text of the last part must outlive it. It is meant to live for a
  // single call of WriteJobEntries.
  kxinifiles::IMemIniFile& Ini;
  const simdet::TSimRecord& R;
  int S;                                      // sim type the names are computed for
  // Null for the main record. When set, Entry copies files before identifying them, and the report
  // figures are taken from this simulation, because it is the one that really ran.
  const simdet::TSimRecord* CopyFromR = nullptr;  // other record: the main simulation
  int CopyFromS = 0;
  std::string& LastPart;
  rt::file_set* Staged = nullptr;  // the conversion's files, when the copies are made as its temporaries

  bool Skip() const { return dravol::state.DoNotRerunBaseWithPolClosures; }
  std::string Full(const std::string& Name) const { return kxsysutils::MakeFullFileName(R.SimDir, Name); }
  // Where the file Name is read: the temporary of the conversion's set
  // that stands for it, or Name.
  std::string Read(const std::string& Name) const { return Staged ? Staged->where(Name) : Name; }
  // The entry of Name, identified by the file it is read from.
  std::string IdOf(const std::string& Name) const {
    // The time and size come from the file that holds the contents now, but the entry ends with
    // Name itself and not with the path of the temporary, which means nothing once the set has
    // been put in place.
    std::string t, z;
    TFileTime ft;
    TFileSize32 sz;
    GetAbsoluteFileIdAndSize(Read(Name), t, z, ft, sz);
    return t + " " + z + " " + Name;
  }
  // The entry of a file; for the other record the file of the main record
  // is copied to this record's name first.
  std::string Entry(const std::function<std::string(const simdet::TSimRecord&, int)>& Name) const {
    // Name is a rule and not a finished name, so that the same rule can be applied to both
    // simulations. When a policy sim of type 3 is turned into a Base, it gives the Base name with
    // (R, 1) and the source with (CopyFromR, 3).
    const std::string mine = Name(R, S);
    if (CopyFromR) {
      const std::string from = Name(*CopyFromR, CopyFromS);
      if (kxsysutils::FileExists(from)) {
        if (!Staged) {
          qmutil::FileCopyIfExists(from, mine, true);
        } else {
          // A copy that fails would leave the new Base a record of a file
          // it does not have.
          const std::string tmp = Staged->stage(mine, plat::sys::plain_file_mode());
          // The exception leaves WriteJobEntries and is caught in StoreOneYearRunIni before the
          // other record is saved, so no record is left that lists a file that was not copied.
          if (tmp.empty() || !rt::copy_to_new_file(from, tmp))
            throw std::runtime_error("Cannot copy " + from + " to " + mine + " (" + std::strerror(errno) + ")");
        }
      }
    }
    // The entry must be made after the copy, or it would describe a file that the copy has just
    // replaced.
    return IdOf(mine);
  }
  void File(const std::string& Sec, const std::string& Key, const std::string& Name) const {
    Ini.WriteString(Sec, Key, IdOf(Name));
  }
  // A closure, shocks or CMFSTART file with the files named inside it.
  void WithConstituents(const std::string& Sec, const std::string& Key, const std::string& ConstPrefix,
                        const std::string& Full) const {
    // In this method Full is the parameter, a complete file name, and hides the method of the same
    // name.
    Ini.WriteString(Sec, Key, IdOf(Full));
    std::vector<std::string> named;
    AddFilesNamedCMFFileToList(R.SimDir, Read(Full), named);
    // The list is sorted and ignores duplicates without regard to case, so a file named twice is
    // recorded once. Ignoring duplicates works only in a sorted list. The numbers therefore follow
    // the sorted order and not the order in the file: naming b.shf, a.shf and B.SHF in one folder
    // gives constituent 0 for a.shf and 1 for b.shf.
    rtl::TStringList list;
    list.SetCaseSensitive(false);
    list.Duplicates = rtl::TDuplicates::dupIgnore;
    list.SetSorted(true);
    // The list begins with the file itself; the names inside it may be
    // quoted and relative to the working folder.
    for (std::size_t i = 1; i < named.size(); ++i)
      list.Add(SolverFullFileName(R.SimDir, named[i]));
    for (int i = 0; i < list.Count(); ++i)
      Ini.WriteString(Sec, ConstPrefix + "Constituent " + std::to_string(i), FileIdOnIni(list[i]));
  }
};

std::string Now() { return ZTSystemTimeToString(); }

// Writes every entry of the job into one record (steps 5 to 14 of recording).
void WriteJobEntries(TRecordWriter& W, int YearNo, const std::string& JobName, const kestypes::TSLMethod& SLMethod,
                     const kestypes::TAutoAccMethod& AutoAccMethod, bool PolToBase, bool IsOther) {
  const simdet::TSimRecord& R = W.R;
  kxinifiles::IMemIniFile& ini = W.Ini;
  const dravol::State& st = dravol::state;
  const int S = W.S, N = R.NumYear, c = YearNo;
  const bool bot = JobName == kBotJob, sim = JobName == kSimJob;
  const bool periodJob = c <= N, ssJob = c == N + 1;
  // Keeps the sections of a BOT job apart from those of the sim in the same period. For a period
  // described as 2020, the model section is 2020em for the sim and 2020botem for the BOT job.
  const std::string B = bot ? "bot" : "";
  // The spreadsheet job (c = N + 1) has no period of its own: with the most
  // periods a simulation may have, N + 1 lies beyond the period arrays.
  const std::string P = periodJob ? R.StringDescForPeriod[c] : std::string(), P0 = R.StringDescForPeriod[0];
  const bool skip = W.Skip();
  const int pol = engine.PolStartYearNo;
  std::string& last = W.LastPart;

  last = "starting INI";
  ini.WriteString("LastRan", "Base Sim name", R.SimName[1]);
  if (S >= 2 && !skip) ini.WriteString("LastRan", "Rerun Sim name", R.SimName[2]);
  if (S == 3) ini.WriteString("LastRan", "Policy Sim name", R.SimName[3]);
  ini.WriteInteger("Options", "DravolVersion", simdet::kDravolVersion);
  if (periodJob) {
    const std::string& modelFile = simdet::model.ModelFileName;
    const bool fvs = simdet::IsFvsModel(modelFile);
    // This must come before the loop, which reads the model information file and the DIN details
    // from MinDinInfo.
    simdet::UpdateDINStatus(false);
    // The same keys go into two sections: Model, which the next job writes over and so shows the
    // latest run, and the job's own section, which keeps what this period was run with.
    for (const std::string& sec : {std::string("Model"), P + B + "em"}) {
      const std::string none;
      // Keys that do not apply to the kind of model are written empty instead of being left out.
      // Otherwise a change from one kind to the other would leave the old model's files standing
      // in the section.
      ini.WriteString(sec, "Exe", fvs ? none : FileIdOnIni(modelFile));
      ini.WriteString(sec, "Axs",
                      fvs ? none : FileIdOnIni(simdet::ModelCompanion(modelFile, filekind::kAuxStatements)));
      ini.WriteString(sec, "Axt", fvs ? none : FileIdOnIni(simdet::ModelCompanion(modelFile, filekind::kAuxTables)));
      ini.WriteString(sec, "Fvs", fvs ? FileIdOnIni(modelFile) : none);
      ini.WriteString(sec, "Fvt", fvs ? FileIdOnIni(simdet::ModelCompanion(modelFile, filekind::kFvsTables)) : none);
      ini.WriteBool(sec, "Not winconsole exe", st.NotWinconsoleExeCheckBox);
      ini.WriteString(sec, "Model Info File", FileIdOnIni(simdet::model.MinDinInfo.MinFileName));
      ini.WriteBool(sec, "Is DIN file", simdet::model.MinDinInfo.IsDinFile);
      if (simdet::model.MinDinInfo.IsDinFile)
        ini.WriteString(sec, "Dynamic Info File", FileIdOnIni(simdet::model.MinDinInfo.DinFileName));
      simdet::WriteFlagIn(ini, sec, simdet::opt::kSolFileShocks, st.UseSolFilesForShocks);
      ini.WriteString(sec, "Rerun FC with Dev", skip ? "no" : "yes");
    }
  }
  if (ssJob) ini.WriteString("Run", "ss job finished ok", Now());
  // In policy-to-base mode the main record is a scratch file, so the finishing time goes into the
  // other record instead. A BOT job is not marked there, because that record describes a Base,
  // which has no BOT job.
  if (!PolToBase || IsOther) {
    if (sim && periodJob) ini.WriteString(P, "Year finished ok", Now());
    if (bot && !IsOther) ini.WriteString(P, "Bot job finished ok", Now());
  }

  const std::string runSec = ssJob ? "sser" : P + B + "er";
  for (const std::string& sec : {std::string("Run"), runSec}) {
    // A base sim starts in period 1, the other types in the first policy period.
    ini.WriteInteger(sec, "Start year this run", R.DataYearForPeriod[S == 1 ? 1 : pol]);
    ini.WriteInteger(sec, "End year", R.DataYearForPeriod[N]);
    ini.WriteInteger(sec, "Number of periods", N);
    ini.WriteString(sec, "Sim Directory", R.SimDir);
    simdet::WriteTextIn(ini, sec, simdet::opt::kTimeUnit, R.TimeUnit);
    ini.WriteInteger(sec, "Start data quarter or month", R.StartDataQuarterOrMonth);
    ini.WriteString(sec, "Sim name", R.SimName[S]);
    ini.WriteString(sec, "Sim char", std::string(1, simdet::SimTypeLetter(S)));
    if (ssJob) ini.WriteString(sec, "Map file", FileIdOnIni(st.ResultsMapFile));
  }
  // Beyond the last period the default length, as the arrays hold it there.
  ini.WriteInteger(runSec, "Length this period", c <= simdet::kMaxYear ? R.LengthPeriods[c] : 1);
  ini.WriteInteger("Length Periods", "Number periods", N);
  for (int k = 1; k <= N; ++k) ini.WriteInteger("Length Periods", std::to_string(k), R.LengthPeriods[k]);

  const int first = YearnoStartFn(S);
  if (ssJob) {
    auto inDir = [&](const std::string& n) { return W.Full(n); };
    auto ss = [&](const char* job, const char* kind) {
      // The inner lambda captures by value because it outlives the call that makes it; references
      // to job and kind would dangle by the time Entry uses it. The start year is worked out from
      // t, the type being named, and not from S, so that source and copy both get the right name.
      return [=](const simdet::TSimRecord& r, int t) {
        return kxsysutils::MakeFullFileName(r.SimDir, simdet::GetTotvexSpreonFileName(r, job, kind, skip, t, pol,
                                                                                      YearnoStartFn(t), r.NumYear));
      };
    };
    ini.WriteString("Run", RecordKeyOf(kTotvexJob, kYonyPart), W.Entry(ss(kTotvexJob, kYonyPart)));
    if (!st.AbbreviatedSSJobs1)
      ini.WriteString("Run", RecordKeyOf(kTotvexJob, kCumPart), W.Entry(ss(kTotvexJob, kCumPart)));
    ini.WriteString("Run", "SEQ file", W.Entry([&](const simdet::TSimRecord& r, int t) {
      return simdet::GetSEQFileName(r, false, skip, t, pol, YearnoStartFn(t), r.NumYear);
    }));
    ini.WriteString("Run", RecordKeyOf(kCumsolJob, kCumPart), W.Entry([&](const simdet::TSimRecord& r, int t) {
      return kxsysutils::MakeFullFileName(
          r.SimDir, simdet::GetCumsolDevsolRSLFileName(r, kCumsolJob, skip, t, pol, YearnoStartFn(t), r.NumYear));
    }));
    // Difference files compare the policy with the base, so they belong to type 3 alone, and the
    // other record, being a Base, has none to list.
    if (S == 3 && !IsOther) {
      auto diff = [&](const char* part) {
        W.File("Run", RecordKeyOf(kSpreonJob, part),
               inDir(simdet::GetTotvexSpreonFileName(R, kSpreonJob, part, skip, 3, pol, first, N)));
      };
      if (st.MakeYonYDiffSS1) diff(kYonyPart);
      diff(kCumPart);
      W.File("Run", "SEQ dev file", simdet::GetSEQFileName(R, true, skip, 3, pol, first, N));
      W.File("Run", RecordKeyOf(kDevsolJob, kCumPart),
             inDir(simdet::GetCumsolDevsolRSLFileName(R, kDevsolJob, skip, 3, pol, first, N)));
    }
    last = "ss";
  }
  if (!bot) {
    for (const simdet::TFirstPeriodFile& line : st.FirstYearInputFilesListBox) {
      const std::string& logical = line.LogicalName;
      const std::string& file = line.FileName;
      // Recorded under the name the list shows, identified as the file the
      // sims read (a relative name lies in the working folder).
      std::string t, z;
      TFileTime ft;
      TFileSize32 sz;
      GetAbsoluteFileIdAndSize(kxsysutils::MakeFullPathName(R.SimDir, file), t, z, ft, sz);
      ini.WriteString(P0 + "i", logical, t + " " + z + " " + file);
    }
    last = "first year etc";
  }
  // The spreadsheet job is complete here. Everything below uses c as the number of a real period,
  // and P, which is empty for that job, as the start of section names.
  if (!periodJob) return;

  if (sim) {
    auto sol = [&](const simdet::TSimRecord& r, int t) { return simdet::GetSolutionFileName(r, c, t, skip); };
    ini.WriteString(P, "Solution file", W.Entry(sol));
    // The companion file takes its name from the solution file with another extension, so both are
    // copied and recorded under matching names.
    ini.WriteString(P, "SLC file", W.Entry([&](const simdet::TSimRecord& r, int t) {
      return rtl::ChangeFileExt(sol(r, t), filekind::kSolutionCoefficients);
    }));
    if (!IsOther && SimCreatesUDCFile(c, S, true, simdet::model.ModelProgVersionInfo))
      W.File(P, "UDC file", rtl::ChangeFileExt(sol(R, S), filekind::kUdc));
    ini.WriteString(P, "Log file", W.Entry([&](const simdet::TSimRecord& r, int t) {
      return simdet::GetLogFileName(r, c, t, skip);
    }));
    // The report carries the name of the simulation that ran. For the other record that is the
    // main simulation, since no report was ever made under the Base name.
    const std::string rpt = simdet::GetSimTempRptFileName(W.CopyFromR ? *W.CopyFromR : R, c,
                                                          W.CopyFromR ? W.CopyFromS : S, skip, st.TempFolder);
    // These are the figures that ChangeMMNZ reads when a later sim looks for its predecessor, so
    // the key names here and there must stay the same.
    for (const char* key : {"NUMNWALNZ", "MINNZ", "MINNZ1", "MINNZ2", "MMNZUSE", "MMNZ1USE", "MMNZ2USE"}) {
      std::int32_t v = 0;
      CopyIntValueFromRptFile(rpt, key, P, false, ini, nullptr, v);
    }
    ini.WriteBool(P, "Changed MMNZ", R.ChangedMMNZ[c][S]);
  }
  if (!IsOther) {
    if (bot) {
      W.File(P, "Bot file", simdet::GetBotFileName(R, c, skip));
      if (st.UseSolFilesForShocks) W.File(P, "SOL file for Policy shocks", simdet::GetSolFileForPolicyShocksName(R, c, skip));
      W.File(P + "bot" + "i", "Base Solution file used", simdet::GetSolutionFileName(R, c, 1, skip));
    } else if (S >= 2) {
      W.File(P + "i", "Bot file", simdet::GetBotFileName(R, c, skip));
      if (st.UseSolFilesForShocks)
        W.File(P + "i", "SOL file for Policy shocks", simdet::GetSolFileForPolicyShocksName(R, c, skip));
      W.File(P + "i", "Base Solution file", simdet::GetSolutionFileName(R, c, 1, skip));
    }
  }
  last = "solution file etc";
  for (int k = 1; k <= R.NumUserFiles; ++k) {
    const simdet::TUserFileRec& u = R.UserFileDetails[k];
    const std::string name = simdet::GetUserFileName(R, c, S, k, true, st.FirstYearInputFilesListBox, skip, pol);
    // Purpose 0 goes into the period's own section and only for a sim. Purposes 1 to 3 go into the
    // input section, which a BOT job has too, under its own name. Other purposes are not recorded.
    if (u.KesFilePurpose == 0 && sim)
      W.File(P, u.LogicalName, W.Full(name));
    else if (u.KesFilePurpose >= 1 && u.KesFilePurpose <= 3)
      W.File(P + B + "i", u.LogicalName, kxsysutils::MakeFullPathName(R.SimDir, name));
    // Kept up to date inside the loop so that the error message can tell how far the recording
    // came.
    last = "inputs of files. k= " + std::to_string(k);
  }
  last = "inputs of files (all k)";
  if (sim) {
    for (int k = 1; k <= R.NumUserFiles; ++k) {
      const simdet::TUserFileRec& u = R.UserFileDetails[k];
      // An updated file appears twice under the same logical name: as read in the input section
      // above, and as written by the sim in the period's own section here. The different sections
      // keep the two entries apart.
      if (!((u.KesFilePurpose == 1 || u.KesFilePurpose == 2) && u.IsUpdated)) continue;
      ini.WriteString(P, u.LogicalName, W.Entry([&](const simdet::TSimRecord& r, int t) {
        return kxsysutils::MakeFullFileName(r.SimDir, simdet::GetUpdatedFileName(r, c, t, k, skip));
      }));
    }
  }

  // Closures and shocks: common closure, closure, common shocks, shocks.
  const std::string shockKind = S == 1 ? "BSH" : "PSH";
  struct Item {
    std::string sec, key, constPrefix, name;
  };
  // The order is relied on below: a BOT job takes the first two items, the closures, and stops
  // before the shocks.
  const Item items[] = {
      {P + B + "c", "Common CLS file", "Common ", simdet::CommonClosureFileName(R, S)},
      {P + B + "c", "CLS file", "", simdet::ClosureFile(R, c, S)},
      {P + B + "s", "Common " + shockKind + " file", "Common ", simdet::CommonShocksFileName(R, S)},
      {P + B + "s", shockKind + " file", "", S == 1 ? simdet::ShockFile(R, c, 1) : simdet::ExtraShockFile(R, c, false)},
  };
  for (int i = 0; i < 4; ++i) {
    if (bot && i >= 2) break;
    const Item& it = items[i];
    if (it.name.empty()) {
      // An unused file still gets its key, with an empty value, so that the entry of an earlier
      // run does not stay behind.
      ini.WriteString(it.sec, it.key, "");
      continue;
    }
    // A common file and the period's own file share a section, so the prefix keeps their parts
    // apart: "Common Constituent 0" against "Constituent 0".
    W.WithConstituents(it.sec, it.key, it.constPrefix, simdet::CMFBitFullFileName(R, it.name));
  }
  last = "CLS etc";

  const std::string start = simdet::CMFStartFile(R, S);
  for (const std::string& sec : {std::string("cmfstart"), P + B + "ec"}) {
    ini.WriteBool(sec, "UseCMFStart", st.UseCMFStart[0]);
    ini.WriteBool(sec, "UseRunSpecificCMFStart", st.UseCMFStart[1]);
    ini.WriteBool(sec, "Exists", !start.empty());
    if (!start.empty()) W.WithConstituents(sec, "CMFStart file", "", start);
  }
  last = "CMFSTART etc";

  if (sim || bot) {
    // The general method goes into the shared section and the one this job used into its own. The
    // automatic accuracy settings are written only where the method in question has them switched
    // on.
    solmdlg::WriteSLMethodToIni("Solution Method", solmdlg::state.MainSLMethod, ini);
    if (solmdlg::state.MainSLMethod.AutoAccDo)
      solmdlg::WriteAutoAccMethodToIni("Solution Method", solmdlg::state.MainAutoAccMethod, ini);
    solmdlg::WriteSLMethodToIni(P + B + "es", SLMethod, ini);
    if (SLMethod.AutoAccDo) solmdlg::WriteAutoAccMethodToIni(P + B + "es", AutoAccMethod, ini);
    last = "solution method";
  }
}

}  // namespace

bool StoreOneYearRunIni(int SimType, int YearNo, const std::string& JobName, const kestypes::TSLMethod& SLMethod,
                        const kestypes::TAutoAccMethod& AutoAccMethod, bool PolToBase,
                        const simdet::TSimRecord* OtherSimRec, const std::string& OtherIniName,
                        std::string* Why, rt::file_set* Staged) {
  simdet::TSimRecord& R = dravol::SimRec();
  // The writer updates this text through its LastPart reference, so after an exception the handler
  // can still say which part was done last.
  std::string last = "none";
  bool result = false;
  // Arguments that cannot name a record are refused without a message, and Why stays untouched.
  // The dialog and Why are for failures met while writing.
  if (SimType < 1 || SimType > 3 || YearNo < YearnoStartFn(SimType)) return false;
  if (PolToBase && !OtherSimRec) return false;
  std::string file = RunIniFileName(dravol::state.KeepRunInfo, SimType);
  try {
    // Recording a base sim looks at the records of types 2 and 3, a rerun at type 3, and a policy
    // sim at none. A conversion leaves them alone, since its main record is only a scratch file.
    if (!PolToBase && !dravol::state.DeveloperMode) {
      // A later sim type's record made for other sim names no longer belongs here.
      for (int t = SimType + 1; t <= 3; ++t) {
        const std::string later = RunIniFileName(dravol::state.KeepRunInfo, t);
        if (later.empty() || !kxsysutils::FileExists(later)) continue;
        std::shared_ptr<kxinifiles::IMemIniFile> old;
        if (!kxutil::openmemini(later, old)) continue;
        if (!rtl::SameText(old->ReadString("Run", "Sim Name", ""), R.SimName[t])) {
          // The record is let go and the cache emptied before the file is deleted. RunRecordExists
          // asks the cache first, so a copy left there would make the deleted record still count
          // as present.
          old.reset();
          kxinifiles::CloseMemIniCache();
          kxutil::DeleteFile(later);
        }
      }
    }
    if (PolToBase) {
      file = kxsysutils::MakeFullFileName(dravol::state.TempFolder, "temp-poltobase.ini");
      // A scratch file left by an earlier conversion is removed so that its entries do not mix
      // with the new ones.
      if (kxsysutils::FileExists(file)) kxutil::DeleteFile(file);
    }
    kxinifiles::IMemIniFilePtr ini = kxinifiles::GetNewMemIniFile(file);
    TRecordWriter main{*ini, R, SimType, nullptr, 0, last};
    WriteJobEntries(main, YearNo, JobName, SLMethod, AutoAccMethod, PolToBase, false);
    // The flag may be cleared only now, after WriteJobEntries has put it into the record; cleared
    // sooner, the next sim would read that this one was not tuned. The test on YearNo keeps the
    // index within the periods.
    if (JobName == kSimJob && YearNo <= R.NumYear) R.ChangedMMNZ[YearNo][SimType] = false;
    last = "File list freed";
    const kxgenfunc::TResult<> saved = ini->UpdateFile(false);
    // A failed save is turned into an exception so that it takes the same path as a failure while
    // writing the entries.
    if (!saved.OK) throw std::runtime_error(saved.Msg);
    last = "Ini file updated";
    result = true;
    last = "Result set true";
    if (PolToBase) {
      // Here the record that counts is the other one (the main one is a
      // scratch file): a copy or a save that fails fails the record.
      result = false;
      // From here on an error message must name the other record, not the scratch file.
      file = OtherIniName;
      kxinifiles::IMemIniFilePtr other = kxinifiles::GetNewMemIniFile(OtherIniName);
      std::string otherLast;
      // The names are computed as type 1 from the other simulation, with R and SimType as the
      // source of the copies. This pass must come after the main one, when the job's outputs have
      // already been recorded under their own names.
      TRecordWriter w{*other, *OtherSimRec, 1, &R, SimType, otherLast, Staged};
      WriteJobEntries(w, YearNo, JobName, SLMethod, AutoAccMethod, true, true);
      other->WriteString("Run", "ss job finished ok", Now());
      const kxgenfunc::TResult<> otherSaved = other->UpdateFile(false);
      if (!otherSaved.OK) throw std::runtime_error(otherSaved.Msg);
      result = true;
    }
  } catch (const std::exception& e) {
    // A failure does not go on to the caller as an exception: the user is told, Why gets the
    // reason, and the result is false, since it becomes true only after a save has succeeded.
    workarea::KXMsgDlg("Problem updating Record of Runs file \r\n  " + file + "\r\nLast part done is: " + last +
                           "\r\nBut will attempt to continue.",
                       wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7139);
    if (Why) *Why = e.what();
  }
  return result;
}

}  // namespace runeng
