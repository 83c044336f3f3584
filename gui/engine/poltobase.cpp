#include "gui/engine/poltobase.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "gui/data/auxinfo.h"
#include "gui/data/harrecords.h"
#include "gui/engine/bigjob.h"
#include "gui/engine/jobcheck.h"
#include "gui/engine/runrec.h"
#include "gui/forms/appinstance.h"
#include "gui/sim/runsettings.h"
#include "gui/forms/workarea.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simlocal.h"
#include "gui/sim/simnames.h"
#include "gui/sim/workdir.h"
#include "gui/state/dravol.h"
#include "gui/state/jobrec.h"
#include "gui/state/jobtable.h"
#include "gui/state/solmethod.h"
#include "gui/state/waitwindow.h"
#include "gui/support/caseresolve.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "gui/support/txtfile.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"
#include "gui/sim/options.h"
#include "gui/sim/simrecfile.h"
#include "gui/support/kxauditlog.h"
#include "runtime/file_make.h"
#include "runtime/file_set.h"
#include "runtime/regular_file.h"

namespace fs = std::filesystem;

namespace simdet {

namespace {

std::string Candidate(const std::string& Pol, int j) {
  if (j == 0) return (Pol + "ZZZZ").substr(0, 4) + "B";
  if (j <= 9) return Pol.substr(0, 3) + std::to_string(j) + "B";
  return Pol.substr(0, 2) + std::to_string(j) + "B";
}

struct TPieceWords {
  const char* What;
  bool PeriodSpecific;
};

TPieceWords Words(TMergePieceKind K) {
  switch (K) {
    case TMergePieceKind::CommonBaseClosure: return {"Common Base Closure", false};
    case TMergePieceKind::PeriodBaseClosure: return {"Base Closure", true};
    case TMergePieceKind::CommonPolicyClosure: return {"Common Policy Closure", false};
    case TMergePieceKind::PeriodPolicyClosure: return {"Policy Closure", true};
    case TMergePieceKind::CommonBaseShocks: return {"Common Base Shocks", false};
    case TMergePieceKind::PeriodBaseShocks: return {"Base Shocks", true};
    case TMergePieceKind::BotFile: return {"BOT", true};
    case TMergePieceKind::CommonPolicyShocks: return {"Common Policy Shocks", false};
    case TMergePieceKind::PeriodPolicyShocks: return {"Policy Shocks", true};
  }
  return {"", false};
}

std::string Tail(const TMergePiece& P) {
  const TPieceWords w = Words(P.Kind);
  if (P.Kind == TMergePieceKind::BotFile) return "old BOT file (year " + std::to_string(P.DataYear) + ")";
  if (w.PeriodSpecific)
    return std::string("old year-specific ") + w.What + " file (year " + std::to_string(P.DataYear) + "): " + P.Name;
  return std::string("old ") + w.What + " file: " + P.Name;
}

}  // namespace

std::string ChoosePolToBaseStem(const TSimRecord& R, const std::string& PolicyName, const std::string& Suffix,
                                int First, int Last, bool& AllTaken) {
  AllTaken = false;
  for (int j = 0; j <= 99; ++j) {
    const std::string stem = Candidate(PolicyName, j);
    bool taken = false;
    for (int k = First; k <= Last && !taken; ++k) {
      const std::string f =
          kxsysutils::ResolveNameCase((fs::path(R.SimDir) / (stem + std::to_string(R.DataYearForPeriod[k]) + Suffix)).string());
      std::error_code ec;
      taken = fs::exists(fs::symlink_status(f, ec));
    }
    if (!taken) return stem;
  }
  AllTaken = true;
  return Candidate(PolicyName, 0);
}

namespace {

// Why the closure, shocks, BOT or CMF start file FILE is not read, as a job
// reads none such into its Command file: "" when it may be.
std::string PartRefusal(const std::string& File) {
  // A pipe would be waited on for ever, /dev/zero read without end, and a
  // sparse file of gigabytes held in memory.
  if (const std::string kind = rt::not_a_file_kind(File); !kind.empty())
    return "File " + File + " is " + kind + ", not a regular file";
  if (const std::string large = rt::too_large(File, rt::kCommandPartBytes); !large.empty())
    return "File " + File + " is " + large;
  return "";
}

bool ReadPart(const std::string& File, std::string& Text, std::string& Err) {
  Text.clear();
  if (Err = PartRefusal(File); !Err.empty()) return false;
  std::string kind;
  const int fd = rt::open_regular(File, O_RDONLY | O_CLOEXEC, &kind);
  if (fd < 0) {
    Err = kind.empty() ? "Cannot read file " + File : "File " + File + " is " + kind + ", not a regular file";
    return false;
  }
  const int e = rt::read_bounded(fd, rt::kCommandPartBytes, Text);
  std::string large = e == EFBIG ? rt::over_bound_read(fd, rt::kCommandPartBytes) : "";
  ::close(fd);
  if (e == 0) large = rt::too_many_lines(Text, rt::kCommandPartLines);
  if (!large.empty() || e != 0) {
    Err = !large.empty() ? "File " + File + " is " + large : "Cannot read file " + File;
    Text.clear();
    return false;
  }
  return true;
}

}  // namespace

std::string MergePieceBegin(const TMergePiece& P) { return "! Begin " + Tail(P); }
std::string MergePieceEnd(const TMergePiece& P) { return "! End " + Tail(P); }

bool WriteMergedPeriodFile(const std::string& Target, const std::vector<TMergePiece>& Pieces, std::string& Err) {
  std::string text = std::string("! Created when converting Policy to Base.") + kCrLf;
  for (const TMergePiece& p : Pieces) {
    std::string part;
    if (!ReadPart(p.File, part, Err)) return false;
    text += std::string(" ") + kCrLf + MergePieceBegin(p) + kCrLf;
    std::istringstream in(part);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
      text += line + kCrLf;
    }
    text += MergePieceEnd(p) + kCrLf;
  }
  return kxhar::WriteFileReplacing(Target, text, Err);
}

namespace {

// A failure of the procedure: its text, reported by the caller.
struct TPolToBaseFailure {
  std::string Text;
};

// The files of the conversion, each written under a temporary name beside
// its own and put in place with the others only once all are whole
// (runtime/file_set.h): a failure or a stop before then leaves every file
// as it was, a link under a name is replaced and never written through.
rt::file_set* files = nullptr;

// The name to write in place of Target; What names the write that fails
// when it cannot be made (a folder under the name: no rename replaces it).
std::string Staged(const std::string& Target, const std::string& What = "") {
  const std::string tmp = files->stage(Target, plat::sys::plain_file_mode());
  if (tmp.empty())
    throw TPolToBaseFailure{(What.empty() ? "Cannot write " + Target : What) + " (" + std::strerror(errno) + ")"};
  return tmp;
}

const std::string kCannot = "Cannot make the Policy the Base: ";

// Ends the procedure without a further message (the user cancelled).
struct TPolToBaseCancelled {};

// The procedure refused before it wrote anything: the reason is all the
// user is told (no advice to load the old sim details again: nothing of
// them changed).
struct TPolToBaseRefused {
  std::string Text;
};

// A name in the working folder (names with a folder stay as they are).
std::string InDir(const TSimRecord& R, const std::string& Name) {
  return !Name.empty() && Name[0] == '/' ? Name : kxsysutils::MakeFullFileName(R.SimDir, Name);
}

std::string Full(const TSimRecord& R, const std::string& Name) { return kxsysutils::ResolveNameCase(InDir(R, Name)); }

void Help7155(const std::string& Text, wnd::TMsgDlgType Type) {
  workarea::KXMsgDlg(Text, Type, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7155);
}

// The stem of new period files with Suffix over First..Last, asking before
// existing files are overwritten.
std::string Stem(const TSimRecord& R, const std::string& Suffix, int First, int Last) {
  bool allTaken = false;
  const std::string stem = ChoosePolToBaseStem(R, R.SimName[3], Suffix, First, Last, allTaken);
  if (allTaken && !dravol::state.BatchMode &&
      workarea::KXMsgDlg("Sorry, will be overwriting some existing " + Suffix.substr(1) +
                             " files if you continue making Policy the Base." + "\r\n" +
                             "Click on Cancel if you want to stop now before these files are overwritten.",
                         wnd::mtConfirmation, wnd::Btns(wnd::mbOK, wnd::mbCancel, wnd::mbHelp), 7155) != wnd::mrOk)
    throw TPolToBaseCancelled{};
  return stem;
}

TMergePiece Piece(const TSimRecord& R, TMergePieceKind Kind, int Row, int Col) {
  return {Kind, R.CMFbitsFileName[Row][Col], Full(R, R.CMFbitsFileName[Row][Col]), R.DataYearForPeriod[Row]};
}

// A merged period file stem + DataYear(k) + Suffix; the new cell.
std::string Merge(const TSimRecord& R, const std::string& Stem, int k, const std::string& Suffix,
                  const std::vector<TMergePiece>& Pieces) {
  const std::string cell = Stem + std::to_string(R.DataYearForPeriod[k]);
  std::string err;
  const std::string target = kxsysutils::MakeFullFileName(R.SimDir, cell + Suffix);
  for (const TMergePiece& p : Pieces)
    if (const std::string why = PartRefusal(p.File); !why.empty()) throw TPolToBaseRefused{kCannot + why};
  if (!WriteMergedPeriodFile(Staged(target), Pieces, err))
    throw TPolToBaseFailure{err};
  return cell;
}

// New closures (column 1) of the new record N from the old record R.
void NewBaseClosures(const TSimRecord& R, TSimRecord& N, int P) {
  const int n = R.NumYear;
  const bool cbc = !R.CMFbits[0][1].empty(), cpc = !R.CMFbits[0][3].empty();
  if (P == 1 || (!cbc && !cpc)) {
    for (int k = P; k <= n; ++k) N.CMFbits[k][1] = R.CMFbits[k][3];
  } else {
    const int first = cbc ? 1 : P, last = cpc ? n : P - 1;
    const std::string stem = Stem(R, ".CLS", first, last);
    if (cbc)
      for (int k = 1; k <= P - 1; ++k) {
        if (R.CMFbits[k][1] == "?") {
          N.CMFbits[k][1] = R.CMFbits[0][1];
          continue;
        }
        std::vector<TMergePiece> pieces{Piece(R, TMergePieceKind::CommonBaseClosure, 0, 1)};
        if (!R.CMFbits[k][1].empty()) pieces.push_back(Piece(R, TMergePieceKind::PeriodBaseClosure, k, 1));
        N.CMFbits[k][1] = Merge(R, stem, k, ".CLS", pieces);
      }
    for (int k = P; k <= n; ++k) {
      if (!cpc || R.CMFbits[k][3] != "?") {
        if (!cpc) {
          N.CMFbits[k][1] = R.CMFbits[k][3];
          continue;
        }
        std::vector<TMergePiece> pieces{Piece(R, TMergePieceKind::CommonPolicyClosure, 0, 3)};
        if (!R.CMFbits[k][3].empty()) pieces.push_back(Piece(R, TMergePieceKind::PeriodPolicyClosure, k, 3));
        N.CMFbits[k][1] = Merge(R, stem, k, ".CLS", pieces);
      } else {
        N.CMFbits[k][1] = R.CMFbits[0][3];
      }
    }
  }
  N.CMFbits[0][1] = P == 1 && cpc ? R.CMFbits[0][3] : "";
}

// New shocks (column 2).
void NewBaseShocks(const TSimRecord& R, TSimRecord& N, int P) {
  const dravol::State& st = dravol::state;
  const int n = R.NumYear;
  const bool skip = st.DoNotRerunBaseWithPolClosures;
  const bool cbs = !R.CMFbits[0][2].empty(), cps = !R.CMFbits[0][4].empty();
  const std::string stem = Stem(R, ".BSH", P, n);
  if (cbs)
    for (int k = 1; k <= P - 1; ++k) {
      if (R.CMFbits[k][2] == "?") {
        N.CMFbits[k][2] = R.CMFbits[0][2];
        continue;
      }
      std::vector<TMergePiece> pieces{Piece(R, TMergePieceKind::CommonBaseShocks, 0, 2)};
      if (!R.CMFbits[k][2].empty()) pieces.push_back(Piece(R, TMergePieceKind::PeriodBaseShocks, k, 2));
      N.CMFbits[k][2] = Merge(R, stem, k, ".BSH", pieces);
    }
  for (int k = P; k <= n; ++k) {
    const std::string bot = Full(R, GetBotFileName(R, k, skip));
    if (!kxsysutils::FileExists(bot)) throw TPolToBaseFailure{"BOT file \r\n" + bot + "\r\n" + "does not exist."};
    if (const std::string why = PartRefusal(bot); !why.empty()) throw TPolToBaseRefused{kCannot + why};
    // The BOT file names the Solution file of the policy shocks with its
    // folder; the new Base reads it from the working folder.
    const std::string sol = GetSolFileForPolicyShocksName(R, k, skip);
    const std::string copy = kxsysutils::MakeFullFileName(st.TempFolder, rtl::ExtractFileName(bot));
    std::string msg;
    if (!kxutil::TextFileCopyAndEditLines(bot, copy, "\"" + InDir(R, sol) + "\"",
                                           rtl::ExtractFileName(sol), msg))
      throw TPolToBaseFailure{"Error copying and editing BOT file"};
    std::vector<TMergePiece> pieces{{TMergePieceKind::BotFile, "", copy, R.DataYearForPeriod[k]}};
    if (cps && P > 1) pieces.push_back(Piece(R, TMergePieceKind::CommonPolicyShocks, 0, 4));
    const std::string extra = ExtraShockFile(R, k, false);
    if (!extra.empty()) {
      const std::string file = Full(R, extra);
      if (!kxsysutils::FileExists(file)) throw TPolToBaseFailure{"PSH file \r\n" + file + "\r\n" + "does not exist."};
      pieces.push_back({TMergePieceKind::PeriodPolicyShocks, extra, file, R.DataYearForPeriod[k]});
    }
    N.CMFbits[k][2] = Merge(R, stem, k, ".BSH", pieces);
  }
  N.CMFbits[0][2] = "";
  if (P == 1 && cps) {
    N.CMFbits[0][2] = R.CMFbits[0][4];
    const std::string psh = CommonShocksFileName(R, 3);
    if (!psh.empty()) {
      const std::string from = Full(R, psh);
      const std::string to = kxsysutils::MakeFullFileName(R.SimDir, rtl::ChangeFileExt(psh, ".BSH"));
      if (rtl::LowerCase(from) != rtl::LowerCase(to)) {
        if (kxsysutils::FileExists(to) && !st.BatchMode)
          Help7155("WARNING. About to overwrite Common Base Shocks file \r\n    " + to + "\r\n" + "SORRY!!",
                   wnd::mtWarning);
        // Mended: the new Base must not silently lack its common shocks.
        if (const std::string why = PartRefusal(from); !why.empty()) throw TPolToBaseRefused{kCannot + why};
        const std::string what = "Cannot copy " + from + " to " + to;
        if (!rt::copy_to_new_file(from, Staged(to, what)))
          throw TPolToBaseFailure{what + " (" + std::strerror(errno) + ")"};
      }
    }
  }
}

// The new Base's CMF start file (row -1, column 1).
void NewBaseCMFStart(const TSimRecord& R, TSimRecord& N) {
  const bool oldStart = !R.CMFbits[-1][4].empty();
  if (oldStart) {
    N.CMFbits[-1][1] = R.CMFbits[-1][4];
    N.CMFStartSuffixes[1] = R.CMFStartSuffixes[4];
  }
  auxinfo::TModelCheck check;
  std::string emes;
  if (!auxinfo::CheckModelAXTFVTForOpaleonDravolin(dravol::ModelAXTFVTFileFullName(), check, emes) || check.PGCN12 < 1) return;
  const std::string base = "CMF" + R.SimName[3].substr(0, 3);
  auto taken = [&](const std::string& name) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(R.SimDir, ec))
      if (rtl::SameText(e.path().stem().string(), name) || rtl::SameText(e.path().filename().string(), name))
        return true;
    return false;
  };
  std::string name = "XXCMFXX";
  for (int i = 0; i <= 9999; ++i) {
    const std::string c = i == 0 ? base : base + std::to_string(i);
    if (!taken(c)) {
      name = c;
      break;
    }
  }
  std::string text = std::string("! Created when converting Policy to Base.") + kCrLf;
  if (oldStart) {
    const std::string old = R.CMFbitsFileName[-1][4];
    text += std::string(" ") + kCrLf + "! Begin old Policy CMFSTART file: " + old + kCrLf;
    std::string part, err;
    if (!ReadPart(Full(R, old), part, err)) throw TPolToBaseRefused{kCannot + err};
    std::istringstream in(part);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      text += line + kCrLf;
    }
    text += "! End old Policy CMFSTART file: " + old + kCrLf + "! Next line added when converting Policy to Base." +
            kCrLf;
  }
  text += std::string("auto_shocks = no ;") + kCrLf;
  std::string err;
  const std::string target = kxsysutils::MakeFullFileName(R.SimDir, name + N.CMFStartSuffixes[1]);
  if (!kxhar::WriteFileReplacing(Staged(target), text, err)) throw TPolToBaseFailure{err};
  N.CMFbits[-1][1] = name;
}

std::string WithoutTrailingBreaks(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// Why the loaded simulation's Policy cannot become a Base; empty when it
// can. The new Base is the old Base before the Policy's first period P and
// the Policy from P on, and its record will count every period as run: so
// each of those periods must have finished in sequence (the walk of the
// check of where to start, over the run records) with the Solution file its
// run record holds, else the new Base would claim results that are not
// there. Then every file the new shocks are made of must be there, so that
// the conversion never stops half-way for a file it could have asked for
// first.
std::string Refusal(const TSimRecord& R, int P) {
  const bool skip = dravol::state.DoNotRerunBaseWithPolClosures;
  const std::string& head = kCannot;
  const std::string tail = std::string(kCrLf) +
                           "Making the Policy the Base takes a Policy that has finished every period: run the job to "
                           "its end first.";
  kxinifiles::CloseMemIniCache();
  runeng::TSimYearArray S;
  TRange<std::string, 1, 3> reason;
  runeng::WhereRunInSequence(S, reason);
  for (int k = 1; k <= R.NumYear; ++k) {
    const int t = k < P ? 1 : 3;
    const std::string what = runeng::SimForYearDesc(R, t, k, false, true);
    if (S[t] <= k)
      return head + "the " + what + " has not finished." + kCrLf + WithoutTrailingBreaks(reason[t]) + tail;
    const std::string record = dravol::RunIniFileName(dravol::state.KeepRunInfo, t);
    std::shared_ptr<kxinifiles::IMemIniFile> ini;
    const std::string recorded =
        kxutil::openmemini(record, ini) ? ini->ReadString(R.StringDescForPeriod[k], "Solution file", "") : "";
    const std::string sol = GetSolutionFileName(R, k, t, skip);
    std::string msg;
    if (!runeng::CheckNameAndFileId(std::string(), t, true, true, sol, recorded, "created", msg)) {
      kxinifiles::CloseMemIniCache();
      return head + "the Solution file of the " + what + kCrLf + "   " + sol + kCrLf +
             (kxsysutils::FileExists(sol) ? "is not the one that simulation made (the run record " + record +
                                                " holds another)."
                                          : std::string("does not exist.")) +
             tail;
    }
  }
  // Then each must be one the check of where to start would not run again
  // (an input changed since it ran, an output no longer the one it made):
  // its results are not those its inputs now give, and the new Base would
  // hold them beside the changed inputs as its own.
  {
    runeng::TVitalOutputs vital;
    runeng::AllOutputsAreVital(vital);
    vital.LogFile = vital.BotFile = vital.ShocksSolutionFile = false;
    runeng::TSimYearArray L;
    runeng::TSimTypeBoolArray baseProblem;
    kxinifiles::CloseMemIniCache();
    kxinifiles::StartMemIniCache();
    runeng::CalculateLastYearDirectInputsVitalOutputsStillAsWhenLastRan(vital, true, S, reason, L, baseProblem);
    kxinifiles::CloseMemIniCache();
    const std::string again = std::string(kCrLf) +
                              "Making the Policy the Base takes a Policy the check of where to start finds done: run "
                              "what it finds to run first.";
    for (const int t : {1, 3}) {
      const int last = t == 1 ? P - 1 : R.NumYear;
      if (L[t] >= last) continue;
      const int k = L[t] + 1;
      // A Policy period waits for the Base of its period: the Base's reason
      // is the one to mend.
      const std::string why = WithoutTrailingBreaks(reason[t]) +
                              (t == 3 && baseProblem[t] && !reason[1].empty()
                                   ? std::string(kCrLf) + WithoutTrailingBreaks(reason[1])
                                   : std::string());
      return head + "the " + runeng::SimForYearDesc(R, t, k, false, true) +
             " would be run again by the check of where to start." + kCrLf + why + again;
    }
  }
  kxinifiles::CloseMemIniCache();
  for (int k = P; k <= R.NumYear; ++k) {
    const std::string bot = Full(R, GetBotFileName(R, k, skip));
    if (!kxsysutils::FileExists(bot)) return "BOT file \r\n" + bot + "\r\n" + "does not exist.";
    const std::string extra = ExtraShockFile(R, k, false);
    if (!extra.empty() && !kxsysutils::FileExists(Full(R, extra)))
      return "PSH file \r\n" + Full(R, extra) + "\r\n" + "does not exist.";
  }
  return "";
}

std::string SimNamesLine(const TSimRecord& R, bool DoNotRerun, const std::string& Lead, const std::string& Sep) {
  std::string s;
  for (int t = 1; t <= 3; ++t) {
    if (R.SimName[t].empty() || (t == 2 && DoNotRerun)) continue;
    s += (s.empty() ? Lead : Sep) + SimTypeName(t) + ": " + R.SimName[t];
  }
  return s;
}

}  // namespace

bool PolicyToBaseProcedure(const std::string& BatchRefusal, std::string& Outcome) {
  Outcome.clear();
  dravol::State& st = dravol::state;
  TSimRecord& R = dravol::SimRec();
  const bool noRerun = st.DoNotRerunBaseWithPolClosures;
  const std::string oldDS1 = GetOfferDS1Name(model.ModelName, R.SimName, R.DravolinFileNames, R.SimDir, noRerun);
  // The run records it rewrites are those of the copy that holds the keep
  // folder.
  if (std::string why; dravol::KeepFolderIsAnotherCopys(&why, "make the Policy the Base")) {
    workarea::KXMsgDlg(why, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return false;
  }

  // 1. The policy must not read data updated by the base or the rerun.
  std::string list;
  for (int u = 1; u <= R.NumUserFiles; ++u)
    if (R.UserFileDetails[u].InputUsage[3] != 3)
      list += std::string(kCrLf) + R.UserFileDetails[u].LogicalName + " " + R.UserFileDetails[u].LabellingInfo;
  if (!list.empty()) {
    const std::string text =
        std::string("Sorry, cannot make policy the base because one or more input data files read in\r\nthe policy "
                    "simulation are updated data files created in base or rerun simulations.\r\nTheir logical names "
                    "are listed below:") +
        list + kCrLf + "This behaviour is specified in the DIN file.";
    if (st.BatchMode)
      Outcome = text;
    else
      workarea::KXMsgDlg(text + "\r\n\r\n" + "Please click Help, and read the paragraph headed \"Not always possible\".",
                         wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7155);
    return false;
  }

  auto old = std::make_unique<TSimRecord>();
  InitialiseSimRec(*old);
  CopySimRecord(R, *old);
  bool replaced = false;
  // Every file of the conversion, put in place together at its end; what
  // is not put in place goes when the set does.
  // Its journal lies with the records it replaces (a run without a keep
  // folder has none to finish it: beside the sim details then).
  // It names the working folder with its own: a copy of the job is not
  // finished in the old place.
  rt::file_set set(PolicyToBaseJournal(st.KeepFolderOk && !st.KeepFolder.empty() ? st.KeepFolder : R.SimDir),
                   {R.SimDir});
  files = &set;
  struct TForget {
    ~TForget() { files = nullptr; }
  } forget;
  try {
    if (!BatchRefusal.empty()) throw TPolToBaseRefused{BatchRefusal};
    // 2. Preparation.
    // Without a first Policy period no period of the Policy has run (and
    // the walk of the records would ask about it).
    if (!dravol::SetupPolStartYearNo2(3, true))
      throw TPolToBaseRefused{kCannot + "the Policy has no period of its own (no model is "
                              "loaded, or the Closure/Shocks page gives it no Policy shocks)."};
    const std::string refusal = Refusal(R, runeng::engine.PolStartYearNo);
    if (!refusal.empty()) throw TPolToBaseRefused{refusal};
    dravol::SetupPolStartYearNo2(3, true);  // the walk of the records made its own start current
    const int P = runeng::engine.PolStartYearNo;
    UpdateCMFBitsFileNames(R);
    auto N = std::make_unique<TSimRecord>();
    InitialiseSimRec(*N);
    CopySimRecord(R, *N);

    NewBaseClosures(R, *N, P);
    dravol::Form().SetUpCMFtableChangeYears();
    NewBaseShocks(R, *N, P);
    NewBaseCMFStart(R, *N);

    // 6. Completion.
    UpdateCMFBitsFileNames(*N);
    N->SimName[1] = R.SimName[3];
    const std::string wait = "Copying files to persuade Dravolin\r\n it has run the new base.";
    dravol::ShowWaitForm("Please Wait - Dravolin at work", wait, false);
    const std::string ini = kxsysutils::MakeFullFileName(st.TempFolder, "poltobase.ini");
    if (kxsysutils::FileExists(ini)) kxutil::DeleteFile(ini);
    const auto& sm = solmdlg::state;
    for (int k = 1; k <= R.NumYear + 1; ++k) {
      dravol::ShowWaitForm("Please Wait - Dravolin at work",
                           wait + "\r\n" +
                               (k <= R.NumYear ? "[Year " + std::to_string(R.DataYearForPeriod[k]) + "]"
                                               : std::string("[Spreadsheet job.]")),
                           false);
      kestypes::TSLMethod method;
      kestypes::TAutoAccMethod acc;
      GetSLAutoAccMethodForSim(std::min(k, R.NumYear), *N, sm.MainSLMethod, sm.AltSLMethod, sm.MainAutoAccMethod,
                               sm.AltAutoAccMethod, method, acc);
      const int type = k < P ? 1 : 3;
      const char* job = k <= R.NumYear ? runeng::kSimJob : runeng::kCumsolJob;
      std::string why;
      if (!runeng::StoreOneYearRunIni(type, k, job, method, acc, true, N.get(), ini, &why, files))
        throw TPolToBaseFailure{"Could not record " +
                                (k <= R.NumYear ? "the year " + std::to_string(R.DataYearForPeriod[k])
                                                : std::string("the spreadsheet job")) +
                                " in " + ini + (why.empty() ? std::string() : ": " + why)};
    }
    dravol::ClearWaitFormIfShowing();

    const TRange<std::string, 1, 3> oldNames = R.SimName;
    CopySimRecord(*N, R);
    replaced = true;
    std::string msg, err;
    // The new sim details, as WriteDynamicSimInfo writes them.
    const std::string ds1 = GetOfferDS1Name(model.ModelName, R.SimName, R.DravolinFileNames, R.SimDir, noRerun);
    if (!WriteIniOptions(Staged(ds1), "", &msg))
      throw TPolToBaseFailure{"Cannot write " + ds1 + (msg.empty() ? std::string() : " (" + msg + ")")};
    if (!ReadWriteSimRecordToFile(R, false, Staged(rtl::ChangeFileExt(ds1, filekind::kSimRecord)), noRerun, err))
      throw TPolToBaseFailure{err};
    std::string desc = SimDescriptionHeading(R, noRerun) + "This was produced using \"Make Policy the Base\" under the File menu." + kCrLf +
                       "The starting simulation had Sim Names:" + kCrLf;
    TSimRecord oldNamesRec;
    InitialiseSimRec(oldNamesRec);
    oldNamesRec.SimName = oldNames;
    desc += SimNamesLine(oldNamesRec, noRerun, "", "   ") + kCrLf + " " + kCrLf;
    const std::string ds0 =
        GetSimDescriptionFileName(model.ModelName, R.SimName, R.DravolinFileNames, R.SimDir, noRerun);
    if (!kxhar::WriteFileReplacing(Staged(ds0), desc, err)) throw TPolToBaseFailure{err};
    // The Base's run record, and its copy beside the sim details.
    kxinifiles::CloseMemIniCache();
    for (const std::string& to : {dravol::RunIniFileName(st.KeepRunInfo, 1),
                                  GetRunRecordDynamicSimFileName(model.ModelName, R, 1, noRerun)})
      if (!rt::copy_to_new_file(ini, Staged(to)))
        throw TPolToBaseFailure{"Cannot copy " + ini + " to " + to + " (" + std::strerror(errno) + ")"};
    // What the next run starts from, the options and the loaded simulation,
    // is the new Base's with the rest: the close-down writes the same again,
    // but a run killed before it would start from the old simulation
    // beside the new Base's record.
    if (st.KeepFolderOk && st.KeepFolder != "??") {
      const std::string options = kxsysutils::MakeFullFileName(st.KeepFolder, "Dravolin.ini");
      if (!WriteIniOptions(Staged(options), "", &msg))
        throw TPolToBaseFailure{"Cannot write the options file " + options + (msg.empty() ? std::string() : " (" + msg + ")")};
    }
    if (!st.CurrentStateFile.empty() &&
        !ReadWriteSimRecordToFile(R, false, Staged(st.CurrentStateFile), noRerun, err))
      throw TPolToBaseFailure{err};
    bool partly = false;
    if (set.commit(err, partly) != 0) {
      // Some files in place: the next run with the keep folder puts the
      // rest in place, so the loaded simulation is the new one.
      if (partly) {
        replaced = false;
        throw TPolToBaseFailure{err + "\r\nThe next run of Dravolin with the keep folder " + st.KeepFolder +
                                " puts the remaining files of the new Base in place."};
      }
      throw TPolToBaseFailure{err};
    }
    dravol::AddToRecentFiles(ds1);

    Outcome = ds1;
    if (st.BatchMode) return true;
    dravol::Form().SetUpCMFtableChangeYears();
    Help7155("Please note the new Closure/Shocks page.", wnd::mtInformation);
    dravol::Form().SetupSimOverviewPage();
    Help7155("Please note the new Sim Overview page.", wnd::mtInformation);
    Help7155("Now you need to set up the new policy.", wnd::mtInformation);
    if (noRerun)
      Help7155("Have made the Policy the Base.\r\nUnfortunately, because you are not rerunning the Base using Policy "
               "closures,\r\n  you will need to run just the last year of the Base (and the Base spreadsheet jobs)\r\n"
               "  in order to get the UDC file for that year of the Base.\r\nThen you will be ready to run new "
               "Policies from this new Base",
               wnd::mtInformation);
    return true;
  } catch (const TPolToBaseCancelled&) {
    dravol::ClearWaitFormIfShowing();
  } catch (const TPolToBaseRefused& f) {
    dravol::ClearWaitFormIfShowing();
    if (replaced) CopySimRecord(*old, R);
    Outcome = f.Text;
    if (!st.BatchMode)
      workarea::KXMsgDlg(f.Text, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7155);
  } catch (const TPolToBaseFailure& f) {
    dravol::ClearWaitFormIfShowing();
    // Nothing of the conversion was put in place, and the loaded record is
    // the old one again: a failed conversion leaves no half of a new Base.
    set.discard();
    if (replaced) CopySimRecord(*old, R);
    Outcome = f.Text;
    if (st.BatchMode) return false;
    workarea::KXMsgDlg("Sorry, problem converting Policy to Base.\r\n" + f.Text + "\r\n" +
                           "We STRONGLY suggest you re-load old simulation details before proceeding.",
                       wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7155);
    if (kxsysutils::FileExists(oldDS1)) LoadDynamicSimInfo(oldDS1, "all");
  }
  return false;
}

}  // namespace simdet

namespace simdet {

std::string PolicyToBaseJournal(const std::string& KeepFolder) {
  return kxsysutils::MakeFullFileName(KeepFolder, "poltobase.journal");
}

std::string FinishStoppedPolicyToBase() {
  const dravol::State& st = dravol::state;
  if (!st.KeepFolderOk || st.KeepFolder.empty() || st.KeepFolder == "??") return "";
  // Only the copy that holds the keep folder's lock: another copy may be
  // converting at this moment, its journal that of a live conversion.
  if (!appinstance::KeepFolderLockHeld(st.KeepFolder)) return "";
  const std::string journal = PolicyToBaseJournal(st.KeepFolder);
  // Its files are those of the working folder it was made for: a run
  // started in another (a copy of the job beside it, with the same keep
  // folder) finishes nothing, and is refused before it writes anything.
  const rt::finished_file_set f = rt::finish_file_set(journal, st.StartUpFolder);
  if (!f.found) return "";
  std::error_code ec;
  if (f.elsewhere && f.made_for.size() > 1 && std::filesystem::equivalent(f.made_for.front(), st.KeepFolder, ec) &&
      std::all_of(f.made_for.begin(), f.made_for.end(),
                  [&ec](const std::string& d) { return std::filesystem::is_directory(d, ec); })) {
    const std::string work = f.made_for[1];
    const std::string r = "Cannot run in the folder\r\n   " + st.StartUpFolder +
                          "\r\nsince a Make Policy the Base was stopped before it was whole in the working "
                          "folder\r\n   " +
                          work + "\r\n(its journal\r\n   " + journal + "\r\nnames the files of that folder). " +
                          "Nothing was changed in either folder. Start Dravolin once in the folder\r\n   " + work +
                          "\r\nwith this keep folder, which finishes or undoes the conversion there, then copy the "
                          "job again.";
    kxauditlog::WriteAuditLog(r, kxauditlog::atError);
    return r;
  }
  if (f.elsewhere) {
    // The job was copied or moved while its conversion was stopped: the
    // journal's names are the old place's, which this run must not touch,
    // and the copies of its temporaries here are not what it recorded.
    const std::string madeIn = f.made_for.empty() ? std::string("?") : f.made_for.front();
    const std::string work = f.made_for.size() > 1 ? f.made_for[1] : madeIn;
    bool gone = false;
    for (const std::string& d : f.made_for) gone = gone || !std::filesystem::is_directory(d, ec);
    const std::string r =
        "Cannot run since a Make Policy the Base was stopped before it was whole in another place: its journal\r\n   " +
        journal + "\r\nwas made in the keep folder\r\n   " + madeIn + "\r\nfor the working folder\r\n   " + work +
        "\r\nand this keep folder is\r\n   " + st.KeepFolder + "\r\nNothing was changed in either place. " +
        (gone ? "A folder of the old place no longer exists: put the job back there and start Dravolin once with that "
                "keep folder, which finishes or undoes the conversion, then move the job again."
              : "Start Dravolin once with the keep folder of the old place, which finishes or undoes the conversion "
                "there, then copy the job again.");
    kxauditlog::WriteAuditLog(r, kxauditlog::atError);
    return r;
  }
  if (f.kept) {
    // Nothing it names was touched: a journal this system did not write,
    // or a set it cannot finish, is the user's to look at.
    const std::string r = "Cannot run since the journal of a Make Policy the Base\r\n   " + journal +
                          "\r\ncannot be finished: " + f.why +
                          "\r\nNothing was changed. Look at it, and remove it if no Make Policy the Base of yours "
                          "was stopped in this keep folder.";
    kxauditlog::WriteAuditLog(r, kxauditlog::atError);
    return r;
  }
  std::vector<std::string> lines;
  if (f.placed)
    lines.push_back("Put in place the files of the new Base that a stopped Make Policy the Base had made whole: " +
                    std::to_string(f.names.size()) + " files.");
  else if (!f.names.empty())
    lines.push_back("Removed the " + std::to_string(f.names.size()) +
                    " half-made files of a stopped Make Policy the Base: the simulation is as it was before it.");
  if (!f.why.empty()) lines.push_back("Make Policy the Base that was stopped: " + f.why + ".");
  for (const std::string& l : lines) {
    kxauditlog::WriteAuditLog(l, f.why.empty() ? kxauditlog::atInfo : kxauditlog::atError);
    if (st.BatchMode) std::cout << l << std::endl;
  }
  return "";
}

bool PolicyToBaseProcedure() {
  std::string outcome;
  return PolicyToBaseProcedure("", outcome);
}

}  // namespace simdet
