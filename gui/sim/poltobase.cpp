/*
 * Turns the policy simulation held in the current simulation record into a new base. Closure and
 * shock files are merged per period under fresh file stems, while a second record collects the new
 * names and the current one still supplies the old. Once the files exist, run records are written
 * for each period and the spreadsheet job, the new record replaces the current one, and the
 * details and description files are saved. Helper failures are thrown as one failure type and
 * reported in a single handler, by dialog or by closing in batch mode.
 */
#include "gui/sim/poltobase.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "gui/data/auxinfo.h"
#include "gui/data/harrecords.h"
#include "gui/engine/bigjob.h"
#include "gui/engine/jobmodel.h"
#include "gui/engine/runrec.h"
#include "gui/engine/solmdlg.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/waitform.h"
#include "gui/forms/workarea.h"
#include "gui/main/dravol.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"
#include "gui/support/caseresolve.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/txtfile.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace fs = std::filesystem;

namespace simdet {

namespace {

// Generated text spells out its line ends, so they are the same on each platform.
const char* const kCrLf = "\r\n";

// Builds the j-th stem from the policy name, giving up name characters to make room for the
// number. For "tariff", 0 gives "tariB", 7 gives "tar7B" and 42 gives "ta42B". The Z padding
// applies only to j = 0: "ab" gives "abZZB" there, but "ab7B" for 7.
std::string Candidate(const std::string& Pol, int j) {
  if (j == 0) return (Pol + "ZZZZ").substr(0, 4) + "B";
  if (j <= 9) return Pol.substr(0, 3) + std::to_string(j) + "B";
  return Pol.substr(0, 2) + std::to_string(j) + "B";
}

struct TPieceWords {
  const char* What;
  // True when the marker line should quote the data year.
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
  // Reached only for a value outside the listed kinds; the marker then has no wording of its own.
  return {"", false};
}

// Shared by the Begin and End markers so that the two always match. A period closure for 2015
// named x.cls reads "old year-specific Base Closure file (year 2015): x.cls"; a common file has no
// year, and a BOT file shows its year but no name.
std::string Tail(const TMergePiece& P) {
  const TPieceWords w = Words(P.Kind);
  if (P.Kind == TMergePieceKind::BotFile) return "old BOT file (year " + std::to_string(P.DataYear) + ")";
  if (w.PeriodSpecific)
    return std::string("old year-specific ") + w.What + " file (year " + std::to_string(P.DataYear) + "): " + P.Name;
  return std::string("old ") + w.What + " file: " + P.Name;
}

}  // namespace

// Returns the first stem for which none of the periods First to Last has a file in the simulation
// directory. One existing year rejects the stem for all years, so that a set of files shares one
// stem. An empty range (First > Last) accepts the first candidate at once.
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
      // symlink_status does not follow links, so a link whose target is gone still counts as
      // taken. A status error counts as free.
      taken = fs::exists(fs::symlink_status(f, ec));
    }
    if (!taken) return stem;
  }
  // All 100 stems are in use. The first one is returned anyway, and the caller decides from
  // AllTaken whether to overwrite.
  AllTaken = true;
  return Candidate(PolicyName, 0);
}

std::string MergePieceBegin(const TMergePiece& P) { return "! Begin " + Tail(P); }
std::string MergePieceEnd(const TMergePiece& P) { return "! End " + Tail(P); }

// Joins the pieces in the given order, each between its Begin and End markers. The whole text is
// built in memory before Target is written, so an unreadable piece returns false with Err set and
// leaves Target as it was.
bool WriteMergedPeriodFile(const std::string& Target, const std::vector<TMergePiece>& Pieces, std::string& Err) {
  std::string text = std::string("! Created when converting Policy to Base.") + kCrLf;
  for (const TMergePiece& p : Pieces) {
    std::ifstream in(p.File, std::ios::binary);
    if (!in) {
      Err = "Cannot read file " + p.File;
      return false;
    }
    text += std::string(" ") + kCrLf + MergePieceBegin(p) + kCrLf;
    std::string line;
    while (std::getline(in, line)) {
      // getline removes only the line feed; without this, input with CR LF ends would have its CR
      // turned into a trailing space below.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Control characters, tabs included, become spaces. The cast matters where char is signed:
      // bytes from 0x80 up would otherwise be negative, compare below 0x20 and be blanked too.
      for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
      text += line + kCrLf;
    }
    text += MergePieceEnd(p) + kCrLf;
  }
  return kxhar::WriteFileReplacing(Target, text, Err);
}

}  // namespace simdet

// ---------------------------------------------------------------- the whole procedure

namespace simdet {

namespace {

// Help topic passed to the dialogs of this procedure.
constexpr int kPolToBaseHelp = 7155;

// A failure of the procedure: its message, the file that could not be made.
struct TPolToBaseFailure {
  std::string Text;
};

// An absolute Name replaces SimDir altogether, by the rules of path's / operator.
std::string InSimDir(const TSimRecord& R, const std::string& Name) { return (fs::path(R.SimDir) / Name).string(); }

// True when a CMF cell names a period file of its own. Callers test "?" separately where the
// common file can be used without a merge.
bool Usable(const std::string& Cell) { return !Cell.empty() && Cell != "?" && Cell != "N/A"; }

// Asks before the first of 100 stems is used although all are taken; false
// when the procedure is to end.
bool StemOrStop(const TSimRecord& R, const std::string& Suffix, int First, int Last, std::string& Stem) {
  bool all = false;
  Stem = ChoosePolToBaseStem(R, R.SimName[3], Suffix, First, Last, all);
  // Batch mode has nobody to ask, so it carries on and overwrites. In the message below, substr(1)
  // drops the dot: ".CLS" is shown as "CLS".
  if (!all || dravol::state.BatchMode) return true;
  return workarea::KXMsgDlg("Sorry, will be overwriting some existing " + Suffix.substr(1) +
                                " files if you continue making Policy the Base." + "\r\n" +
                                "Click on Cancel if you want to stop now before these files are overwritten.",
                            wnd::mtConfirmation, wnd::Btns(wnd::mbOK, wnd::mbCancel, wnd::mbHelp),
                            kPolToBaseHelp) == wnd::mrOk;
}

// Turns a false return into the exception, so that merge errors end in the same handler as the
// others.
void Merge(const std::string& Target, const std::vector<TMergePiece>& Pieces) {
  std::string err;
  if (!WriteMergedPeriodFile(Target, Pieces, err)) throw TPolToBaseFailure{err};
}

// Row 0 holds the common files and row k those of period k. Columns are 1 base closure, 2 base
// shocks, 3 policy closure, 4 policy shocks. Common pieces pass year 0, which their markers do not
// print.
TMergePiece Piece(const TSimRecord& R, TMergePieceKind Kind, int Row, int Col, int DataYear) {
  const std::string name = R.CMFbitsFileName[Row][Col];
  return TMergePiece{Kind, name, InSimDir(R, name), DataYear};
}

// Lists the non-empty simulation names, leaving out the rerun (type 2) when it is not being run.
std::string TypeNamesLine(const TRange<std::string, 1, 3>& Names, bool SkipRerun) {
  std::string s;
  for (int t = 1; t <= 3; ++t) {
    if (Names[t].empty() || (t == 2 && SkipRerun)) continue;
    s += "   " + SimTypeName(t) + ": " + Names[t];
  }
  return s;
}

}  // namespace

// Returns true only when the conversion is complete; a refusal, a cancelled question or a caught
// failure gives false. New cells go to NR while R is still read as the source, so R must not be
// overwritten before the run records in step 6 are stored.
bool PolicyToBaseProcedure() {
  auto& st = dravol::state;
  TSimRecord& R = dravol::SimRec();
  const bool batch = st.BatchMode, skip = st.DoNotRerunBaseWithPolClosures;

  // 1. Refused when the policy reads data files that the base or rerun updates.
  std::string list;
  // All offending files are collected first, so that the message can list them together. This
  // check comes before any file is written.
  for (int i = 1; i <= R.NumUserFiles; ++i)
    if (R.UserFileDetails[i].InputUsage[3] != 3)
      list += "\r\n" + R.UserFileDetails[i].LogicalName + " " + R.UserFileDetails[i].LabellingInfo;
  if (!list.empty()) {
    const std::string e =
        "Sorry, cannot make policy the base because one or more input data files read in\r\nthe policy simulation are "
        "updated data files created in base or rerun simulations.\r\nTheir logical names are listed below:" +
        list + "\r\n" + "This behaviour is specified in the DIN file.";
    if (batch) dravol::Form().CloseInBatchMode(true, e);
    else
      workarea::KXMsgDlg(e + "\r\n\r\n" + "Please click Help, and read the paragraph headed \"Not always possible\".",
                         wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), kPolToBaseHelp);
    return false;
  }

  // 2. Preparation.
  dravol::SetupPolStartYearNo(3);
  // P is the first policy period, raised to at least 1 so that loops starting at P never reach row
  // 0, the common files. With P = 1 the loops over 1 to P - 1 do nothing.
  const int P = std::max(1, runeng::engine.PolStartYearNo), N = R.NumYear;
  SetCMFbitsExist(R);
  // Starts as a copy of R, so cells not assigned below keep their old base values, such as those
  // of periods before P when there is no common file to merge.
  auto NR = std::make_unique<TSimRecord>();
  InitialiseSimRec(*NR);
  CopySimRecord(R, *NR);
  const bool cbc = !R.CMFbits[0][1].empty(), cbs = !R.CMFbits[0][2].empty(), cpc = !R.CMFbits[0][3].empty(),
             cps = !R.CMFbits[0][4].empty();
  auto year = [&R](int k) { return R.DataYearForPeriod[k]; };
  // Kept because R is overwritten in step 6, while the description file still quotes the starting
  // names.
  const TRange<std::string, 1, 3> oldNames = R.SimName;
  std::string stem;

  try {
    // 3. New base closures.
    if (P == 1 || (!cbc && !cpc)) {
      for (int k = P; k <= N; ++k) NR->CMFbits[k][1] = R.CMFbits[k][3];
    } else {
      // Limits the name check to the periods that may get a merged file: all with both commons, 1
      // to P - 1 with only the base one, P to N with only the policy one.
      const int first = cbc && cpc ? 1 : cbc ? 1 : P, last = cbc && cpc ? N : cbc ? P - 1 : N;
      if (!StemOrStop(R, ".CLS", first, last, stem)) return false;
      if (cbc)
        for (int k = 1; k <= P - 1; ++k) {
          // No merge is needed here: the cell simply points to the old common file. An empty or
          // "N/A" cell instead gets a merged file holding just the common piece.
          if (R.CMFbits[k][1] == "?") {
            NR->CMFbits[k][1] = R.CMFbits[0][1];
            continue;
          }
          std::vector<TMergePiece> pieces{Piece(R, TMergePieceKind::CommonBaseClosure, 0, 1, 0)};
          if (Usable(R.CMFbits[k][1])) pieces.push_back(Piece(R, TMergePieceKind::PeriodBaseClosure, k, 1, year(k)));
          Merge(InSimDir(R, stem + std::to_string(year(k)) + ".CLS"), pieces);
          NR->CMFbits[k][1] = stem + std::to_string(year(k));
        }
      for (int k = P; k <= N; ++k) {
        if (!cpc) {
          NR->CMFbits[k][1] = R.CMFbits[k][3];
        } else if (R.CMFbits[k][3] == "?") {
          NR->CMFbits[k][1] = R.CMFbits[0][3];
        } else {
          std::vector<TMergePiece> pieces{Piece(R, TMergePieceKind::CommonPolicyClosure, 0, 3, 0)};
          if (Usable(R.CMFbits[k][3])) pieces.push_back(Piece(R, TMergePieceKind::PeriodPolicyClosure, k, 3, year(k)));
          Merge(InSimDir(R, stem + std::to_string(year(k)) + ".CLS"), pieces);
          NR->CMFbits[k][1] = stem + std::to_string(year(k));
        }
      }
    }
    // The common cell survives only when P is 1. Otherwise it is cleared, because its content is
    // already in the period files and would be counted again.
    NR->CMFbits[0][1] = P == 1 && cpc ? R.CMFbits[0][3] : "";
    dravol::Form().SetUpCMFtableChangeYears();

    // 4. New base shocks.
    if (!StemOrStop(R, ".BSH", P, N, stem)) return false;
    if (cbs)
      for (int k = 1; k <= P - 1; ++k) {
        if (R.CMFbits[k][2] == "?") {
          NR->CMFbits[k][2] = R.CMFbits[0][2];
          continue;
        }
        std::vector<TMergePiece> pieces{Piece(R, TMergePieceKind::CommonBaseShocks, 0, 2, 0)};
        if (Usable(R.CMFbits[k][2])) pieces.push_back(Piece(R, TMergePieceKind::PeriodBaseShocks, k, 2, year(k)));
        Merge(InSimDir(R, stem + std::to_string(year(k)) + ".BSH"), pieces);
        NR->CMFbits[k][2] = stem + std::to_string(year(k));
      }
    // Unlike closures, each period from P on gets a new file, built from its BOT file, then the
    // common policy shocks, then the period's own shocks.
    for (int k = P; k <= N; ++k) {
      const std::string bot = InSimDir(R, fs::path(GetBotFileName(R, k, skip)).filename().string());
      std::error_code ec;
      if (!fs::is_regular_file(bot, ec)) throw TPolToBaseFailure{"BOT file \r\n" + bot + "\r\n" + "does not exist."};
      const std::string sol = GetSolFileForPolicyShocksName(R, k, skip);
      // The edit is made on a copy in the temporary folder, leaving the old BOT file unchanged.
      // The merge below reads this copy.
      const std::string copy = (fs::path(st.TempFolder) / fs::path(bot).filename()).string();
      fs::remove(copy, ec);
      std::string msg;
      if (!kxutil::TextFileCopyAndEditLines(bot, copy, "\"" + sol + "\"", fs::path(sol).filename().string(), msg))
        throw TPolToBaseFailure{"Error copying and editing BOT file"};
      std::vector<TMergePiece> pieces{TMergePiece{TMergePieceKind::BotFile, bot, copy, year(k)}};
      // With P = 1 the common shocks stay a separate file, set up after this loop; merging them
      // here as well would include them twice.
      if (cps && P > 1) pieces.push_back(Piece(R, TMergePieceKind::CommonPolicyShocks, 0, 4, 0));
      if (Usable(R.CMFbits[k][4])) {
        const std::string psh = ExtraShockFile(R, k, false);
        const std::string full = fs::path(psh).is_absolute() ? psh : InSimDir(R, psh);
        if (!fs::is_regular_file(full, ec)) throw TPolToBaseFailure{"PSH file \r\n" + full + "\r\n" + "does not exist."};
        pieces.push_back(TMergePiece{TMergePieceKind::PeriodPolicyShocks, psh, full, year(k)});
      }
      Merge(InSimDir(R, stem + std::to_string(year(k)) + ".BSH"), pieces);
      NR->CMFbits[k][2] = stem + std::to_string(year(k));
    }
    if (P == 1 && cps) {
      NR->CMFbits[0][2] = R.CMFbits[0][4];
      const std::string common = CommonShocksFileName(R, 3);
      const std::string from = fs::path(common).is_absolute() ? common : InSimDir(R, common);
      // The cell keeps its stem but the base expects the .BSH suffix, so the file is copied beside
      // the original: shk.xyz becomes shk.BSH. The comparison ignoring case avoids copying a file
      // onto itself. The warning is only a notice; the copy follows either way.
      const std::string to = (fs::path(from).parent_path() / (fs::path(from).stem().string() + ".BSH")).string();
      if (rtl::LowerCase(from) != rtl::LowerCase(to)) {
        std::error_code ec;
        if (fs::exists(to, ec) && !batch)
          workarea::KXMsgDlg("WARNING. About to overwrite Common Base Shocks file \r\n    " + to + "\r\n" + "SORRY!!",
                             wnd::mtWarning, wnd::Btns(wnd::mbOK, wnd::mbHelp), kPolToBaseHelp);
        // Mended: a failed copy leaves the new Base without its common shocks, so it fails.
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        if (ec) throw TPolToBaseFailure{"Cannot copy " + from + " to " + to + ": " + ec.message()};
      }
    } else {
      NR->CMFbits[0][2] = "";
    }

    // 5. The new base's CMF start file.
    const bool oldStart = !R.CMFbits[-1][4].empty();
    if (oldStart) NR->CMFbits[-1][1] = R.CMFbits[-1][4];
    auxinfo::TModelCheck check;
    std::string emes;
    const std::string axt = model.ModelFileName.empty() ? "" : ModelCompanion(model.ModelFileName, ".axt");
    if (!axt.empty() && auxinfo::CheckModelAXTFVTForOpaleonDravolin(axt, check, emes) && check.PGCN12 >= 1) {
      const std::string base = "CMF" + R.SimName[3].substr(0, 3);
      std::string name = "XXCMFXX";
      // Tries "CMFtar", "CMFtar1", "CMFtar2" and so on for a policy named "tariff". A file in the
      // directory with that stem, whatever its extension or letter case, rules a name out. The
      // preset name is used if all 10000 are taken.
      for (int i = 0; i <= 9999; ++i) {
        const std::string c = i == 0 ? base : base + std::to_string(i);
        bool taken = false;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(R.SimDir, ec))
          if (rtl::SameText(e.path().stem().string(), c)) taken = true;
        if (!taken) {
          name = c;
          break;
        }
      }
      std::string text = std::string("! Created when converting Policy to Base.") + kCrLf;
      if (oldStart) {
        const std::string old = R.CMFbitsFileName[-1][4];
        text += std::string(" ") + kCrLf + "! Begin old Policy CMFSTART file: " + old + kCrLf;
        std::ifstream in(InSimDir(R, old), std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
          if (!line.empty() && line.back() == '\r') line.pop_back();
          text += line + kCrLf;
        }
        text += "! End old Policy CMFSTART file: " + old + kCrLf + "! Next line added when converting Policy to Base." + kCrLf;
      }
      // Placed after the copied text of the old start file, if there was one.
      text += std::string("auto_shocks = no ;") + kCrLf;
      std::string err;
      const std::string file = InSimDir(R, name + NR->CMFStartSuffixes[1]);
      if (!kxhar::WriteFileReplacing(file, text, err)) throw TPolToBaseFailure{err};
      NR->CMFbits[-1][1] = name;
    }

    // 6. Completion.
    UpdateCMFBitsFileNames(*NR);
    SetCMFbitsExist(*NR);
    NR->SimName[1] = R.SimName[3];
    const std::string waitText = "Copying files to persuade Dravolin\r\n it has run the new base.";
    runeng::ShowWaitForm("Please Wait - Dravolin at work", waitText, false);
    const std::string ini = (fs::path(st.TempFolder) / "poltobase.ini").string();
    std::error_code ec;
    // Removes a leftover from an earlier conversion, so that its records cannot mix with the new
    // ones.
    fs::remove(ini, ec);
    // Period N + 1 stands for the spreadsheet job. With N = 10 and P = 4, periods 1 to 3 are
    // recorded from type 1 (base), 4 to 10 from type 3 (policy), and 11 is the spreadsheet job,
    // also type 3.
    for (int k = 1; k <= N + 1; ++k) {
      const int t = k < P ? 1 : 3;
      if (waitform::WaitFormShowing)
        waitform::WaitCaption(waitText + "\r\n" + (k <= N ? "[Year " + std::to_string(year(k)) + "]" : "[Spreadsheet job.]"));
      kestypes::TSLMethod method;
      kestypes::TAutoAccMethod acc;
      // The spreadsheet job has no period of its own, so min makes it take the methods of period
      // N.
      GetSLAutoAccMethodForSim(std::min(k, N), R, solmdlg::state.MainSLMethod, solmdlg::state.AltSLMethod,
                               solmdlg::state.MainAutoAccMethod, solmdlg::state.AltAutoAccMethod, method, acc);
      if (!runeng::StoreOneYearRunIni(t, k, k <= N ? "sim" : "ss", method, acc, true, NR.get(), ini))
        throw TPolToBaseFailure{"Cannot record " + (k <= N ? "period " + std::to_string(k) : "the spreadsheet job") +
                                " in " + ini};
    }
    runeng::ClearWaitFormIfShowing();
    // From here R describes the new base. The loop above needed the old R, and the file names
    // below must be built from the new one.
    CopySimRecord(*NR, R);
    const std::string ds1 = GetOfferDS1Name(model.ModelName, R.SimName, R.DravolinFileNames, R.SimDir, skip);
    std::string err;
    if (!WriteDynamicSimInfo(ds1, false, 0, err)) throw TPolToBaseFailure{err};
    const std::string ds0 = GetSimDescriptionFileName(model.ModelName, R.SimName, R.DravolinFileNames, R.SimDir, skip);
    std::string oldLine = "Base: " + oldNames[1];
    for (int t = 2; t <= 3; ++t)
      if (!(t == 2 && skip)) oldLine += "   " + SimTypeName(t) + ": " + oldNames[t];
    const std::string desc = std::string("Simulation Description for Sim Names:") + kCrLf +
                             TypeNamesLine(R.SimName, skip) + kCrLf + "This Simulation Description file was begun on " +
                             rtl::DateTimeToStr(rtl::Now()) + kCrLf + " when the Working Directory was:" + kCrLf +
                             "   " + R.SimDir + kCrLf + " " + kCrLf +
                             "This was produced using \"Make Policy the Base\" under the File menu." + kCrLf +
                             "The starting simulation had Sim Names:" + kCrLf + oldLine + kCrLf + " " + kCrLf;
    if (!kxhar::WriteFileReplacing(ds0, desc, err)) throw TPolToBaseFailure{err};
    // The finished run records replace the kept ones of type 1, so that the new base counts as
    // already run.
    const std::string keepBase = runeng::RunIniFileName(st.KeepRunInfo, 1);
    fs::copy_file(ini, keepBase, fs::copy_options::overwrite_existing, ec);
    if (ec) throw TPolToBaseFailure{"Cannot copy " + ini + " to " + keepBase + ": " + ec.message()};
    kxinifiles::CloseMemIniCache();
    if (!CopySelectedKeepRunFiles(ds1, true, false, false)) throw TPolToBaseFailure{"Cannot copy " + keepBase};
  } catch (const TPolToBaseFailure& f) {
    // A failure inside the recording loop skips the normal clearing, so the wait form is removed
    // here before a dialog appears.
    runeng::ClearWaitFormIfShowing();
    if (batch) {
      dravol::Form().CloseInBatchMode(true, f.Text);
    } else {
      workarea::KXMsgDlg("Sorry, problem converting Policy to Base.\r\n" + f.Text + "\r\n" +
                             "We STRONGLY suggest you re-load old simulation details before proceeding.",
                         wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), kPolToBaseHelp);
      const std::string old = GetOfferDS1Name(model.ModelName, R.SimName, R.DravolinFileNames, R.SimDir, skip);
      std::error_code ec;
      // Interactive mode tries to bring back saved details over a half-converted state; without
      // such a file the record stays as it is.
      if (fs::exists(old, ec)) LoadDynamicSimInfo(old, "all");
    }
    return false;
  }

  // Batch mode ends here, since the page changes and notes below need a user.
  if (batch) {
    dravol::Form().CloseInBatchMode(false, "");
    return true;
  }
  const auto note = [](const std::string& t) {
    workarea::KXMsgDlg(t, wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), kPolToBaseHelp);
  };
  // Each page is opened before the note that refers to it, so the user sees it behind the message.
  ChangeToPage(3);
  note("Please note the new Closure/Shocks page.");
  ChangeToPage(2);
  note("Please note the new Sim Overview page.");
  note("Now you need to set up the new policy.");
  if (skip)
    note("Have made the Policy the Base.\r\nUnfortunately, because you are not rerunning the Base using Policy "
         "closures,\r\n  you will need to run just the last year of the Base (and the Base spreadsheet jobs)\r\n  in "
         "order to get the UDC file for that year of the Base.\r\nThen you will be ready to run new Policies from this "
         "new Base");
  return true;
}

}  // namespace simdet
