// Saving and loading sim-details files.
#include "gui/sim/simdetails.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "gui/state/jobrec.h"
#include "gui/data/hardata.h"
#include "gui/data/harrecords.h"
#include "gui/forms/workarea.h"
#include "gui/state/dravol.h"
#include "gui/forms/opensave.h"
#include "gui/sim/selectds1.h"
#include "gui/sim/choicedlgs.h"
#include "gui/sim/modelload.h"
#include "gui/sim/options.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simlocal.h"
#include "gui/sim/simrecfile.h"
#include "gui/state/jobtable.h"
#include "gui/support/commonfunc_lists.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/sysutils.h"
#include "platform/window/window.h"

namespace simdet {

namespace {

// A sim-details file is a settings file: every line a section, a key or a
// comment, and the section of the model and the folders among them. A
// damaged or foreign file would load as a simulation of nothing, in no
// folder; it is refused, naming the file and the first line or the section
// that is wrong, before anything changes.
bool SimDetailsFileIsSound(const std::string& DS1, std::string& Msg) {
  commonfunc::TStringListEx lines;
  const kxgenfunc::TResult<> r = lines.LoadFromFileEx(DS1, nullptr);
  if (!r.OK) {
    Msg = "Cannot read Sim Details file\r\n" + DS1 + "\r\n" + r.Msg;
    return false;
  }
  bool inSection = false, environment = false;
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string l = rtl::Trim(lines[i]);
    if (l.empty() || l[0] == ';') continue;
    const bool control = std::any_of(l.begin(), l.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20 && c != '\t';
    });
    if (!control && l.front() == '[' && l.back() == ']') {
      inSection = true;
      environment = environment || rtl::SameText(rtl::Trim(l.substr(1, l.size() - 2)), "Environment");
      continue;
    }
    const std::size_t eq = l.find('=');
    if (control || !inSection || eq == std::string::npos || eq == 0) {
      Msg = "Sim Details file\r\n" + DS1 + "\r\nis damaged: line " + std::to_string(i + 1) +
            " is neither a section, a key nor a comment.";
      return false;
    }
  }
  if (!environment) {
    Msg = "Sim Details file\r\n" + DS1 + "\r\nis damaged: it has no section [Environment].";
    return false;
  }
  std::vector<std::string> text;
  for (int i = 0; i < lines.Count(); ++i) text.push_back(lines[i]);
  Msg = ValueWithMoreThanItsNumber(text, DS1, "Sim Details file");
  return Msg.empty();
}

std::string CopyName(int SimType) {
  return GetRunRecordDynamicSimFileName(model.ModelName, dravol::SimRec(), SimType, Skip());
}

void Error(const std::string& Text, int HelpCtx = 0) {
  workarea::KXMsgDlg(Text, wnd::mtError, HelpCtx ? wnd::Btns(wnd::mbOK, wnd::mbHelp) : wnd::Btn(wnd::mbOK), HelpCtx);
}

bool IsDS1(const std::string& Name) { return rtl::LowerCase(rtl::ExtractFileExt(Name)) == filekind::kSimDetails; }

// The file part of a name stored in an options file, which may have been
// written on Windows ("\" separates its folders there, as for FixPath).
std::string StoredFilePart(const std::string& Name) {
  const std::size_t k = Name.find_last_of("/\\");
  return k == std::string::npos ? Name : Name.substr(k + 1);
}

// A run record belongs to the current simulation when it was made for its
// sim name and working folder.
bool BelongsHere(kxinifiles::IMemIniFile& Ini, int SimType) {
  const TSimRecord& R = dravol::SimRec();
  return rtl::SameText(Ini.ReadString("Run", "Sim Name", ""), R.SimName[SimType]) &&
         rtl::SameText(Ini.ReadString("Run", "Sim Directory", ""), R.SimDir);
}

// The whole file and what stat says of it; false when it cannot be read.
// It is read in blocks: a record of a long simulation has some megabytes.
bool ReadWhole(const std::string& Name, std::string& Text, struct stat& St) {
  std::ifstream in(Name, std::ios::binary);
  if (!in || ::stat(Name.c_str(), &St) != 0) return false;
  Text.clear();
  Text.reserve(static_cast<std::size_t>(St.st_size));
  std::vector<char> block(std::size_t{1} << 16);
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
    Text.append(block.data(), static_cast<std::size_t>(in.gcount()));
  return !in.bad();
}

// A run record copied whole (beside the sim details, or back into the keep
// folder): the target is replaced only once the copy is complete, and it
// keeps the source's time, so that its file id is the source's.
bool CopyRecordReplacing(const std::string& Source, const std::string& Dest, std::string& ErrMsg) {
  struct stat sb {};
  std::string text;
  if (!ReadWhole(Source, text, sb)) {
    ErrMsg = "Cannot read " + Source;
    return false;
  }
  if (!kxhar::WriteFileReplacing(Dest, text, ErrMsg)) {
    if (ErrMsg.find(Dest) == std::string::npos)
      ErrMsg = "Cannot write " + Dest + ": " + kxhar::WriteProblemInWords(ErrMsg);
    return false;
  }
  const timespec times[2] = {{0, UTIME_OMIT}, sb.st_mtim};
  if (::utimensat(AT_FDCWD, Dest.c_str(), times, 0) != 0) {
    ErrMsg = "Cannot set the time of " + Dest;
    return false;
  }
  return true;
}

// True when the target is already a whole copy of the source: the same
// size, time and bytes.
bool IsCopyOf(const std::string& Source, const std::string& Target) {
  struct stat a {}, b {};
  if (::stat(Source.c_str(), &a) != 0 || ::stat(Target.c_str(), &b) != 0 || !S_ISREG(b.st_mode) ||
      a.st_size != b.st_size || a.st_mtim.tv_sec != b.st_mtim.tv_sec || a.st_mtim.tv_nsec != b.st_mtim.tv_nsec)
    return false;
  std::string x, y;
  return ReadWhole(Source, x, a) && ReadWhole(Target, y, b) && x == y;
}

// True when the keep folder's record REC is one of the current simulation's
// (its sim name and working folder) and newer than COPY, its copy beside
// the sim details (or there is none): the periods a job finished after it
// last copied the record, or before it was stopped by a signal, are only
// there, and a later run that takes the copy in its place would run them
// again.
bool OwnNewerRecord(const std::string& Rec, int SimType, const std::string& Copy) {
  struct stat r {}, c {};
  if (Rec.empty() || ::stat(Rec.c_str(), &r) != 0 || !S_ISREG(r.st_mode)) return false;
  if (!Copy.empty() && ::stat(Copy.c_str(), &c) == 0 &&
      (r.st_mtim.tv_sec < c.st_mtim.tv_sec ||
       (r.st_mtim.tv_sec == c.st_mtim.tv_sec && r.st_mtim.tv_nsec <= c.st_mtim.tv_nsec)))
    return false;
  bool own = false;
  {
    std::shared_ptr<kxinifiles::IMemIniFile> ini;
    own = kxutil::openmemini(Rec, ini) && BelongsHere(*ini, SimType);
  }
  kxinifiles::CloseMemIniCache();
  return own;
}

}  // namespace

int GetDravolVersion(const std::string& IniFile) {
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  if (!kxsysutils::FileExists(IniFile) || !kxutil::openmemini(IniFile, ini)) return 0;
  return ini->ReadInteger("Options", "DravolVersion", 0);
}

bool CopySelectedKeepRunFiles(const std::string& /*DS1Name*/, bool Base, bool Rerun, bool Policy, std::string* Why) {
  kxinifiles::CloseMemIniCache();
  const bool wanted[4] = {false, Base, Rerun, Policy};
  bool ok = true;
  for (int t = 1; t <= 3; ++t) {
    if (!wanted[t]) continue;
    const std::string rec = dravol::RunIniFileName(dravol::state.KeepRunInfo, t);
    std::shared_ptr<kxinifiles::IMemIniFile> ini;
    if (rec.empty() || !kxsysutils::FileExists(rec) || !kxutil::openmemini(rec, ini) || !BelongsHere(*ini, t))
      continue;
    std::string msg;
    // A copy that fails is reported to the caller: the sim details would
    // otherwise carry an older record of runs than they claim.
    if (!CopyRecordReplacing(rec, CopyName(t), msg)) {
      if (ok && Why) *Why = msg;
      ok = false;
    }
  }
  return ok;
}

bool CopyBigJobRelatedKeepRunFiles(const std::string& DS1Name) {
  const runeng::TBigJobDetails& b = runeng::engine.BigJobDetails;
  bool sel[4] = {false, false, false, false};
  for (int t = 1; t <= 3; ++t) {
    if (b.SimsAnyToDo[t] && b.SimLastYearNoDone[t] >= b.SimStartYearNo[t]) {
      sel[t] = true;
    } else if (b.SSAnyToDo[t]) {
      const std::string want = t == 3 && b.SSDoSpreon ? runeng::kSpreonJob : runeng::kTotvexJob;
      sel[t] = b.SSLastJobDone[t] == want;
    }
  }
  return CopySelectedKeepRunFiles(DS1Name, sel[1], sel[2], sel[3]);
}

void UpdateKeepRunInfoFiles() {
  // The records of a keep folder that another copy holds are that copy's.
  if (dravol::KeepFolderIsAnotherCopys()) return;
  kxinifiles::CloseMemIniCache();
  const bool haveBase = kxsysutils::FileExists(CopyName(1));
  for (int t = 1; t <= 3; ++t) {
    const std::string rec = dravol::RunIniFileName(dravol::state.KeepRunInfo, t);
    const std::string copy = CopyName(t);
    const bool restore = haveBase && !(t == 2 && Skip()) && kxsysutils::FileExists(copy) &&
                         GetDravolVersion(copy) >= 300;
    // A record that is already the copy stays as it is (no rewrite of some
    // megabytes, and never a moment without it).
    if (restore && !rec.empty() && IsCopyOf(copy, rec)) continue;
    if (!(t == 2 && Skip()) && OwnNewerRecord(rec, t, restore ? copy : std::string())) continue;
    if (!rec.empty() && kxsysutils::FileExists(rec)) kxutil::DeleteFile(rec);
    if (!restore) continue;
    std::string msg;
    CopyRecordReplacing(copy, rec, msg);
  }
  kxinifiles::CloseMemIniCache();
}

bool WriteDynamicSimInfo(const std::string& DS1Name, bool CopyRunRecords, int SimType, std::string& ErrMsg) {
  ErrMsg.clear();
  std::string why;
  bool ok = WriteIniOptions(DS1Name, "", &why);
  if (!ok) {
    ErrMsg = "Cannot write " + DS1Name + (why.empty() ? std::string() : " (" + why + ")") + "[WriteDynamicSimInfo]";
    Error(ErrMsg);
    return false;
  }
  const std::string record = rtl::ChangeFileExt(DS1Name, filekind::kSimRecord);
  ok = ReadWriteSimRecordToFile(dravol::SimRec(), false, record, Skip(), ErrMsg);
  // The file that could not be written is named with the system's reason.
  if (!ok && ErrMsg.find(record) == std::string::npos) {
    ErrMsg = "Cannot write " + record + (ErrMsg.empty() ? std::string() : ": " + kxhar::WriteProblemInWords(ErrMsg));
  }
  if (ok) {
    dravol::AddToRecentFiles(DS1Name);
    std::string why;
    if (CopyRunRecords)
      ok = CopySelectedKeepRunFiles(DS1Name, SimType == 0 || SimType == 1, SimType == 0 || SimType == 2,
                                    SimType == 0 || SimType == 3, &why);
    if (!ok) ErrMsg = "Cannot copy the record of runs beside " + DS1Name + (why.empty() ? "" : ": " + why);
  }
  if (ok) {
    if (dravol::state.CloseAfterSaveSim) dravol::Form().CloseInBatchMode(false, "");
    return true;
  }
  if (dravol::state.CloseAfterSaveSim)
    dravol::Form().CloseInBatchMode(true, ErrMsg);
  else
    Error(ErrMsg);
  return false;
}

bool SaveDynamicSimInfo(bool CopyRunRecords, int Offer, std::string& FileName) {
  const TSimRecord& R = dravol::SimRec();
  for (;;) {
    std::string name = Offer > 0 ? rtl::ExtractFileName(GetOfferDS1Name(model.ModelName, R.SimName,
                                                                         R.DravolinFileNames, R.SimDir, Skip()))
                                 : "*";
    if (!dravol::state.InBatchRun) {
      const auto chosen = opensave::SelectFileSave(0, name, R.SimDir, "Sim Details files (*.DS1)|*.DS1",
                                                   "Save Sim Details", 7030, wnd::MainForm());
      if (!chosen.OK) return false;
      name = chosen.Msg;
    } else {
      name = kxsysutils::MakeFullFileName(R.SimDir, name);
    }
    if (name.empty()) return false;
    if (!IsDS1(name)) {
      workarea::KXMsgDlg("Sim Details file name must end with \".ds1\".\r\nPlease choose it again.",
                         wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7030);
      continue;
    }
    if (kxsysutils::FileExists(name) && !dravol::state.InBatchRun &&
        workarea::KXMsgDlg("Overwrite existing Sim Details in file\r\n" + name, wnd::mtConfirmation,
                           wnd::Btns(wnd::mbYes, wnd::mbNo), 7030) != wnd::mrYes)
      continue;
    std::string err;
    if (!WriteDynamicSimInfo(name, CopyRunRecords, 0, err)) return false;
    FileName = name;
    dravol::AddToRecentFiles(name);
    return true;
  }
}

bool LoadDynamicSimInfo(const std::string& DS1Name, const std::string& Parts) {
  TSimRecord& R = dravol::SimRec();
  dravol::State& st = dravol::state;
  std::string ds1 = DS1Name;
  if (ds1.empty() || !kxsysutils::FileExists(ds1) || !IsDS1(ds1)) {
    std::string folder = R.SimDir;
    const std::string chosen = SelectOneDs1File("Choose Sim Details file to load", "Load", folder, true, 7030);
    if (chosen.empty()) {
      Info("No file selected. Will exit");
      return false;
    }
    ds1 = kxsysutils::MakeFullFileName(folder, chosen);
  }
  const std::string ds2 = rtl::ChangeFileExt(ds1, filekind::kSimRecord);
  if (!kxsysutils::FileExists(ds2)) {
    if (st.BatchMode)
      dravol::Form().CloseInBatchMode(true, "Associated file \r\n" + ds2 + "\r\ndoes not exist.");
    else
      Error("Associated file " + ds2 + " does not exist.\r\nNo action taken.");
    return false;
  }
  {
    std::string why;
    if (!SimDetailsFileIsSound(ds1, why)) {
      if (st.BatchMode)
        dravol::Form().CloseInBatchMode(true, why);
      else
        Error(why + "\r\nNo action taken.", 7030);
      return false;
    }
  }
  dravol::AddToRecentFiles(ds1);

  bool loadModel = false, loadSim = false, columnsOnly = false;
  bool cols[5] = {false, false, false, false, false};
  const bool clsh = Parts.compare(0, 4, "clsh") == 0;
  const std::string selection = clsh ? Parts.substr(4, 15) : "";
  if (Parts == "all" || (st.BatchMode && !clsh) || (st.BatchMode && selection == "all")) {
    loadModel = loadSim = true;
  } else {
    TLoadSimF d(wnd::MainForm() ? wnd::MainForm()->Handle() : 0);
    d.SetCaption("File: " + rtl::ExtractFileName(ds1) + ". " + d.Caption());
    d.LoadSimHC = d.HelpContext = 7030;
    d.PolicyCLSCheckBox->SetCaption(std::string("Policy Closures (and ") + (Skip() ? "Policy" : "Rerun") +
                                    " Sim Name)");
    wnd::TCheckBox* boxes[5] = {nullptr, d.BaseCLSCheckBox, d.BaseSHKCheckBox, d.PolicyCLSCheckBox,
                                d.PolicySHKCheckBox};
    if (!clsh) {
      d.SetExplanation(
          "Please indicate which parts to load.\r\nClick on the Help button if you are unsure about the consequences "
          "of the various choices.\r\nNote that, in all cases, the record of Times and Dates of previous runs relating "
          "to the new Sim Names will be loaded.");
    } else {
      d.SetExplanation(
          "Please indicate which parts you wish to load from the sim details stored in the Closure/Shocks ZIP archive "
          "you are restoring from.\r\nClick on the Help button if you are unsure about the consequences of the "
          "various choices.\r\nIf you do not want to load any parts, click on the Cancel button.");
      // Preset from the archive's marker files: each names the sim types
      // (1 both, 2 Base, 3 Policy) and parts (1 both, 2 closures, 3 shocks)
      // it holds.
      d.SynchRadioButtons(4);
      d.Choice->SetItemEnabled(0, false);
      d.Choice->SetItemEnabled(1, false);
      d.EnableDisableCheckBoxes(false);
      int markers = 0;
      for (int j = 1; j <= 3; ++j)
        for (int k = 1; k <= 3; ++k) {
          if (!kxsysutils::FileExists(CLSHMarkerFileName(j, k))) continue;
          ++markers;
          const bool on[5] = {false, j != 3 && k != 3, j != 3 && k != 2, j != 2 && k != 3, j != 2 && k != 2};
          for (int c = 1; c <= 4; ++c)
            if (on[c]) {
              boxes[c]->SetEnabled(true);
              boxes[c]->SetChecked(true);
            }
        }
      if (markers == 1) {
        bool all = true;
        for (int c = 1; c <= 4; ++c) all = all && boxes[c]->Enabled();
        d.Choice->SetItemEnabled(2, all);
      } else {
        d.EnableDisableCheckBoxes(true);
        for (int c = 1; c <= 4; ++c) boxes[c]->SetChecked(false);
        d.Choice->SetItemEnabled(2, true);
      }
      if (selection == "sim-det") {
        d.SynchRadioButtons(3);
      } else if (!selection.empty()) {
        d.EnableDisableCheckBoxes(false);
        for (char c : selection)
          if (c >= '1' && c <= '4') {
            boxes[c - '0']->SetEnabled(true);
            if (st.BatchMode) boxes[c - '0']->SetChecked(true);
          }
      }
    }
    if (!st.BatchMode && d.ShowModal() != wnd::mrOk) return false;
    const int chosen = d.Chosen();
    loadModel = chosen == 1 || chosen == 2;
    loadSim = chosen == 1 || chosen == 3;
    columnsOnly = chosen == 4;
    for (int c = 1; c <= 4; ++c) cols[c] = columnsOnly && boxes[c]->Checked();
  }
  if (loadSim) cols[1] = cols[2] = cols[3] = cols[4] = true;
  if (!loadModel && !loadSim && !columnsOnly) {
    Info("You did not specify any parts to load.\r\nPlease try again, and make sure that one button is checked.");
    return false;
  }
  if (columnsOnly && !cols[1] && !cols[2] && !cols[3] && !cols[4]) {
    Info("You did not specify any parts of the Closure/Shocks page to load.");
    return false;
  }

  // The record is read whole before anything changes.
  auto loaded = std::make_unique<TSimRecord>();
  InitialiseSimRec(*loaded);
  std::string err;
  if (!ReadWriteSimRecordToFile(*loaded, true, ds2, Skip(), err)) {
    // A batch run says in its log what was wrong with the record.
    if (st.BatchMode)
      dravol::Form().CloseInBatchMode(true, err);
    else
      Error(err, 7030);
    return false;
  }
  if (columnsOnly) {
    if (loaded->StartYear != R.StartYear) {
      Error("When you load just come columns into the Closure/Shocks page, the\r\n Starting year from the loaded file "
            "must be the same as is currently shown\r\n on the Sim Overview page. But on the Sim Overview page the "
            "Starting year is " +
            std::to_string(R.StartYear) + "\r\n whereas on the Sim Details you are loading from, the Starting year was " +
            std::to_string(loaded->StartYear) + ".\r\nLoading of the specified parts of the Closure/Shocks page will not be done.");
      return false;
    }
    if (loaded->NumYear != R.NumYear)
      Info("Currently there are simulations for " + std::to_string(R.NumYear) + " years\r\nHowever the Simulation Details "
           "you are loading from has sims for " + std::to_string(loaded->NumYear) + " years.\r\nThere will still be "
           "simulations for " + std::to_string(R.NumYear) + " years after you load these Simulation Details.\r\n" +
           (loaded->NumYear < R.NumYear ? "The extra years of the relevant columns on the Closure/Shocks page will be filled with default names."
                                        : "The extra years from the Simulation Details you are loading will be ignored."));
  }

  if (loadModel || loadSim) {
    bool doRE = false;
    ReadIniOptions(ds1, false, loadModel, loadModel, loadSim, doRE);
  }
  if (loadModel && loadSim) {
    // What the options part of the file gave (just read, relocated with the
    // file) and the record file does not hold stays: the working folder, the
    // time unit, the lengths of the periods and the periods of the
    // alternative solution method.
    auto fromOptions = std::make_unique<TSimRecord>();
    InitialiseSimRec(*fromOptions);
    CopySimRecord(R, *fromOptions);
    CopySimRecord(*loaded, R);
    R.SimDir = fromOptions->SimDir;
    R.OrgSimDir = fromOptions->OrgSimDir;
    R.TimeUnit = fromOptions->TimeUnit;
    R.StartDataQuarterOrMonth = fromOptions->StartDataQuarterOrMonth;
    R.LengthPeriods = fromOptions->LengthPeriods;
    R.UseAlternativeSLMethodInYear = fromOptions->UseAlternativeSLMethodInYear;
    R.AlternativeSLMethodInUse = fromOptions->AlternativeSLMethodInUse;
  } else {
    if (cols[1] || cols[2]) R.SimName[1] = loaded->SimName[1];
    if (cols[3]) R.SimName[Skip() ? 3 : 2] = loaded->SimName[Skip() ? 3 : 2];
    if (cols[4]) R.SimName[3] = loaded->SimName[3];
    if (loadSim) R.NumYear = loaded->NumYear;
    for (int row = -1; row <= R.NumYear; ++row)
      for (int c = 1; c <= 4; ++c) {
        if (!cols[c]) continue;
        if (row > loaded->NumYear) {
          SetDefaultCMFBit(R, row, c);
        } else {
          R.CMFbits[row][c] = loaded->CMFbits[row][c];
          if (row == -1) R.CMFStartSuffixes[c] = loaded->CMFStartSuffixes[c];
        }
      }
    if (loadModel) {
      R.NumKESfiles = loaded->NumKESfiles;
      for (int i = 1; i <= kMaxFiles; ++i)
        R.KesFileDetails[i] = loaded->KesFileDetails[i] ? std::make_unique<TKESFileRec>(*loaded->KesFileDetails[i])
                                                         : nullptr;
      R.NumUserFiles = loaded->NumUserFiles;
      R.UserFileDetails = loaded->UserFileDetails;
    }
  }
  if (loadSim || columnsOnly) {
    CalcDataYearForPeriod(R);
    dravol::Form().SetupSimOverviewPage();
    dravol::Form().ForgetCMFtablePeriods();
    dravol::Form().SetUpCMFtableChangeYears();
    dravol::Form().SetupResultsPage();
  }
  if (loadModel) dravol::Form().SetUpOtherFilesTable();
  UpdateKeepRunInfoFiles();
  dravol::Form().SetMainFormCaption(true);
  if (st.CloseAfterLoadSim) dravol::Form().CloseInBatchMode(false, "");
  return true;
}

kxgenfunc::TResult<> ConvertDS1(const std::string& OldDS1, const std::string& NewDS1, const std::string& ModelDir,
                                const std::string& DataDir, const std::string& WorkDir) {
  kxgenfunc::TResult<> r;
  if (!kxsysutils::FileExists(OldDS1)) {
    r.OK = false;
    r.Code = -1;
    r.Msg = "File " + OldDS1 + " not found.";
    return r;
  }
  kxinifiles::CloseMemIniCache();
  kxinifiles::IMemIniFilePtr oldIni = kxinifiles::GetNewMemIniFile(OldDS1);
  kxinifiles::IMemIniFilePtr newIni = kxinifiles::GetNewMemIniFile(NewDS1);
  for (const char* s : {"Environment", "Solution method", "Input files"}) newIni->EraseSection(s);
  auto copySection = [&](const std::string& sec) {
    rtl::TStringList lines;
    oldIni->ReadSectionValues(sec, lines);
    for (int i = 0; i < lines.Count(); ++i) {
      const std::string& l = lines[i];
      const std::size_t eq = l.find('=');
      if (eq == std::string::npos) continue;
      newIni->WriteString(sec, l.substr(0, eq), l.substr(eq + 1));
    }
  };
  copySection("Environment");
  auto into = [&](const std::string& dir, const std::string& key) {
    newIni->WriteString("Environment", key,
                        kxsysutils::MakeFullFileName(dir, StoredFilePart(oldIni->ReadString("Environment", key, ""))));
  };
  for (const char* k : {"Model", "Nimro File", "Model Info File", "Dynamic Info File"}) into(ModelDir, k);
  newIni->WriteString("Environment", "Model Name", oldIni->ReadString("Environment", "Model Name", ""));
  newIni->WriteString("Environment", "Sim Directory", WorkDir);
  into(WorkDir, "Results Map File");
  rtl::TStringList inputs;
  oldIni->ReadSectionValues("Input Files", inputs);
  for (int i = 0; i < inputs.Count(); ++i) {
    const std::string& l = inputs[i];
    const std::size_t eq = l.find('=');
    const TFirstPeriodFile given = ParseFirstPeriodFileText(eq == std::string::npos ? l : l.substr(eq + 1));
    const TFirstPeriodFile moved{given.LogicalName,
                                 kxsysutils::MakeFullFileName(DataDir, StoredFilePart(given.FileName)), ""};
    newIni->WriteString("Input Files", std::to_string(i), FirstPeriodFileText(moved));
  }
  for (const char* s : {"Solution Method", "Alternative Solution Method", "Length Periods"}) copySection(s);
  return newIni->UpdateFile(false);
}

}  // namespace simdet
