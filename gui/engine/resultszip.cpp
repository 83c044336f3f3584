#include "gui/engine/resultszip.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "gui/data/harrecords.h"
#include "gui/engine/bigjob.h"
#include "gui/engine/jobcheck.h"
#include "gui/engine/outlists.h"
#include "gui/engine/runrec.h"
#include "gui/sim/runsettings.h"
#include "gui/forms/mhdialog.h"
#include "gui/forms/opensave.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/workarea.h"
#include "gui/sim/choicedlgs.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simlocal.h"
#include "gui/sim/simnames.h"
#include "gui/sim/ziphelp.h"
#include "gui/sim/ziplist.h"
#include "gui/state/dravol.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"
#include "platform/zip/entries.h"

namespace fs = std::filesystem;

namespace simdet {

namespace {

bool PathOrLinkExists(const std::string& f) {
  std::error_code ec;
  return !f.empty() && fs::exists(fs::symlink_status(f, ec));
}

std::string InWorkDir(const std::string& Name) {
  return fs::path(Name).is_absolute() ? Name : (fs::path(dravol::SimRec().SimDir) / Name).string();
}

bool HasZipSuffix(const std::string& Name) {
  return rtl::LowerCase(fs::path(Name).extension().string()) == filekind::kZip;
}

// The run-record copies beside the loaded sim details (".ds3" to ".ds5").
std::string RunRecordCopy(int SimType) {
  return GetRunRecordDynamicSimFileName(model.ModelName, dravol::SimRec(), SimType, Skip());
}

// The descriptions of the output kinds in the history, in the order of the
// "Which Results to Save" dialog's boxes without their question marks.
std::vector<std::string> OutputDescriptions(const TOutputTypes& O) {
  std::vector<std::string> d;
  if (O.sl4) d.push_back("Solution Files");
  if (O.slc) d.push_back("SLC Files (needed by Tessary)");
  if (O.har) d.push_back("Updated Data Files");
  if (O.wrt) d.push_back("Other Output Data Files (produced via WRITE statements)");
  if (O.ss) d.push_back("Year-on-Year and Cumulative Speadsheets and Cumulative Results RSL files");
  if (O.dev) d.push_back("Policy Deviation Spreadsheets and Cumulative Differences RSL file");
  if (O.cmf) d.push_back("Command Files for Simulations");
  if (O.sol) d.push_back("SOL and SLI files (speed up Brintel)");
  if (O.seq) d.push_back("SEQ files (used by Brintel for graphs)");
  return d;
}

// Raises the first periods of Rerun and Policy to the first policy period;
// false when that period cannot be set up.
bool SetUpPolicyStarts(TRunYears& First, const TRunYears& Last, const TRunTypes* Chosen) {
  if (!dravol::SetupPolStartYearNo(1)) return false;
  for (int t = 2; t <= 3; ++t) {
    if (Chosen && !(*Chosen)[t]) continue;
    if (First[t] > Last[t]) continue;
    if (!dravol::SetupPolStartYearNo(t)) return false;
    First[t] = std::max(First[t], runeng::engine.PolStartYearNo);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- zipping and deleting

void AllYearsWanted(TRunYears& First, TRunYears& Last) {
  const int n = dravol::SimRec().NumYear;
  for (int t = 1; t <= 3; ++t) {
    First[t] = t == 1 ? 1 : std::max(1, runeng::engine.PolStartYearNo);
    Last[t] = n;
  }
  if (Skip()) {
    First[2] = n + 1;
    Last[2] = 0;
  }
}

std::string DefaultResultsZipName(const TRunTypes& Types, const std::string& Ending) {
  const TSimRecord& r = dravol::SimRec();
  const std::array<bool, 3> sel = {Types[1], Types[2], Types[3]};
  return (fs::path(r.SimDir) /
          (model.ModelName + "-" + JoinSelectedBaseNames(r.SimName, r.DravolinFileNames, sel, Skip()) + Ending))
      .string();
}

bool ZipUpAllResults() { return ZipAndOrDeleteAllResults("zip"); }

bool ZipAndOrDeleteAllResults(const std::string& Action) {
  TOutputTypes out;
  AllOutputsWanted(out);
  TRunYears first, last;
  if (!dravol::SetupPolStartYearNo2(3, true)) dravol::SetupPolStartYearNo(1);
  AllYearsWanted(first, last);
  TRunTypes types;
  types.fill(true);
  if (Skip()) types[2] = false;
  TRunTypes all;
  all.fill(true);
  const std::string name = Action == "zip" ? DefaultResultsZipName(all, "-res1.zip") : "";
  return ZipAndOrDeleteSomeResults(Action, first, last, types, first, last, out, types, name);
}

bool DeleteAllResults() {
  if (workarea::KXMsgDlg(std::string("This will DELETE all results files for the currently") + kCrLf +
                             " loaded simulation details." + kCrLf + "Do you want to continue?",
                         wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp), 7156) != wnd::mrYes)
    return false;
  return ZipAndOrDeleteAllResults("delete");
}

bool SelectThenZipUpResults() {
  TOutputTypes out;
  {
    TChResF f(wnd::MainForm() ? wnd::MainForm()->Handle() : 0);
    f.ChResHC = f.HelpContext = 7106;
    if (f.ShowModal() != wnd::mrOk) return false;
    out = f.OutputChoice;
  }
  int firstYear = 1, lastYear = dravol::SimRec().NumYear;
  TRunTypes chosen;
  chosen.fill(false);
  bool ok = false, none = false, ss = false;
  runeng::ChooseTasksToDo(true, true, false, "", " Which Years and Runs to Save ", "", true, !Skip(), true, 1, 7106, ok,
                          firstYear, lastYear, none, ss, chosen[1], chosen[2], chosen[3]);
  if (!ok) return false;
  TRunYears first, last;
  for (int t = 1; t <= 3; ++t) {
    first[t] = dravol::SimRec().NumYear + 2;
    last[t] = 0;
    if (chosen[t]) {
      first[t] = firstYear;
      last[t] = lastYear;
    }
  }
  if (!SetUpPolicyStarts(first, last, nullptr)) return false;
  return ZipSomeResults(first, last, chosen, first, last, out, chosen, DefaultResultsZipName(chosen, "-someres1.zip"));
}

bool ZipSomeResults(TRunYears FirstYears, TRunYears LastYears, const TRunTypes& SSSimTypes,
                    const TRunYears& SSFirstYears, const TRunYears& SSLastYears, const TOutputTypes& Outputs,
                    const TRunTypes& SEQSimTypes, const std::string& SuggestedZipName) {
  return ZipAndOrDeleteSomeResults("zip", FirstYears, LastYears, SSSimTypes, SSFirstYears, SSLastYears, Outputs,
                                   SEQSimTypes, SuggestedZipName);
}

bool AddHistoryToResultsZip(const TRunYears& FirstYears, const TRunYears& LastYears,
                            const TOutputTypes& Outputs, int NMissing, std::vector<std::string>& Files) {
  std::string name = "aahist";
  auto listed = [&Files](const std::string& n) {
    return std::any_of(Files.begin(), Files.end(),
                       [&](const std::string& f) { return rtl::LowerCase(fs::path(f).filename().string()) == n; });
  };
  if (listed(name)) {
    name.clear();
    for (int i = 1; i <= 9999 && name.empty(); ++i)
      if (!listed("aahist" + std::to_string(i))) name = "aahist" + std::to_string(i);
    if (name.empty()) return false;
  }
  std::string why;
  const std::string hist = plat::sys::make_private_folders(dravol::state.TempFolder, {"hist"}, why);
  if (hist.empty()) return false;
  plat::sys::add_owned_folder(hist);
  const std::string file = (fs::path(hist) / name).string();

  const TSimRecord& r = dravol::SimRec();
  const rtl::TDateTime now = rtl::Now();
  std::string t;
  auto line = [&t](const std::string& s) { t += s + kCrLf; };
  line("This Results Zip File was created on " + rtl::DateToStr(now) + " at " + rtl::TimeToStr(now));
  line("The Working Directory was:");
  line("   " + r.SimDir);
  line("The Sim Names were:");
  std::string names;
  for (int s = 1; s <= 3; ++s)
    if (!r.SimName[s].empty() && !(s == 2 && Skip())) names += "   " + SimTypeName(s) + ": " + r.SimName[s];
  line(names);
  line(" ");
  line("Results files included here are indicated below.");
  for (int s = 1; s <= 3; ++s) {
    if (s == 2 && Skip()) continue;
    if (FirstYears[s] > LastYears[s]) continue;
    line(" " + SimTypeName(s) + ": " + "Results for years " + std::to_string(r.DataYearForPeriod[FirstYears[s]]) +
         " to " + std::to_string(r.DataYearForPeriod[LastYears[s]]));
  }
  line(" ");
  line("The following sorts of results files are included:");
  for (const std::string& d : OutputDescriptions(Outputs)) line(" " + d);
  if (NMissing > 0) {
    line(" ");
    line("%% However " + std::to_string(NMissing) + " of the files above were missing when this Zip was made.");
  }
  std::error_code ec;
  fs::remove(file, ec);
  std::string err;
  if (!kxhar::WriteNewFile(file, t, err)) return false;
  Files.push_back(file);
  return true;
}

bool ListSomeLogs(TRunYears FirstYears, TRunYears LastYears, const TOutputTypes& Outputs,
                  const TRunTypes& SimTypes, rtl::TStringList& List) {
  if (!SetUpPolicyStarts(FirstYears, LastYears, &SimTypes)) return false;
  return runeng::AddNonSSOutputsRelevantYearsToList(FirstYears, LastYears, Outputs, false, List);
}

bool ZipAndOrDeleteSomeResults(const std::string& Action, TRunYears FirstYears, TRunYears LastYears,
                               const TRunTypes& SSSimTypes, const TRunYears& SSFirstYears,
                               const TRunYears& SSLastYears, const TOutputTypes& Outputs,
                               const TRunTypes& SEQSimTypes, const std::string& SuggestedZipName) {
  const bool zip = Action == "zip";
  if (!SetUpPolicyStarts(FirstYears, LastYears, nullptr)) return false;
  const std::string work = dravol::SimRec().SimDir;

  std::string zipName;
  if (zip) {
    const std::string folder = SuggestedZipName.empty() ? work : fs::path(SuggestedZipName).parent_path().string();
    const std::string offer =
        SuggestedZipName.empty() ? "" : (fs::path(SuggestedZipName).parent_path() / fs::path(SuggestedZipName).stem()).string();
    for (;;) {
      zipName.clear();
      if (!ChooseZipFileName(zipName, offer, folder)) return false;
      if (HasZipSuffix(zipName)) break;
      Info(std::string("Sorry. The Zip Archive name must end with the suffix ") + "\".ZIP\"" + "." + kCrLf +
               "Please specify the file again.",
           7032);
    }
  }

  plat::zip::Writer writer;
  auto failure = [&]() {
    runeng::ClearWaitFormIfShowing();
    if (zip) {
      writer.Discard();
      std::error_code ec;
      fs::remove(zipName, ec);
      Info("Results Zip File not made because of the problem(s) reported earlier.", 7106);
    }
    return false;
  };
  if (zip && PathOrLinkExists(zipName) && !qmutil::DeleteFileAndCheck(zipName)) return failure();

  archive.ZipFailed = false;
  archive.WaitAbort = false;
  runeng::ShowWaitForm("Please Wait - Dravolin at work",
                       zip ? "Adding Results files to Zip file" : "Deleting some Results files", true);
  std::string err;
  if (zip && !writer.Open(zipName, err)) {
    ZipItemFailure(zipName, TZipFailKind::Other, err);
    return failure();
  }

  rtl::TStringList sorted;
  sorted.SetCaseSensitive(false);
  sorted.Duplicates = rtl::TDuplicates::dupIgnore;
  sorted.SetSorted(true);
  if (!runeng::AddNonSSOutputsRelevantYearsToList(FirstYears, LastYears, Outputs, false, sorted)) return failure();
  runeng::AddSSOutputFilesToList(SSSimTypes, SSFirstYears, SSLastYears, Outputs.ss, Outputs.dev, Outputs.ss,
                                 Outputs.dev, sorted);
  runeng::AddSEQFilesToList(Outputs.seq, SEQSimTypes, sorted);
  std::vector<std::string> files;
  for (int i = 0; i < sorted.Count(); ++i)
    if (!sorted[i].empty()) files.push_back(sorted[i]);
  if (files.empty()) {
    runeng::ClearWaitFormIfShowing();
    Info("There are no results to save");
    return failure();
  }
  const int nMissing = static_cast<int>(
      std::count_if(files.begin(), files.end(), [](const std::string& f) { return !PathOrLinkExists(InWorkDir(f)); }));

  if (zip) {
    AddHistoryToResultsZip(FirstYears, LastYears, Outputs, nMissing, files);  // an archive without it is still made
    for (int t = 1; t <= 3; ++t) {
      if (t == 2 && Skip()) continue;
      const std::string copy = RunRecordCopy(t);
      if (PathOrLinkExists(copy)) files.push_back(copy);
    }
  }

  std::vector<std::string> missing, zipped;
  int deleted = 0;
  for (const std::string& f : files) {
    const std::string full = InWorkDir(f);
    if (!PathOrLinkExists(full)) {
      missing.push_back(f);
      continue;
    }
    if (zip) {
      if (!writer.AddFile(full, fs::path(full).filename().string(), plat::zip::Method::Deflated, err)) {
        ZipItemFailure(full, TZipFailKind::Other, err);
        return failure();
      }
      zipped.push_back(full);
      wnd::ProcessMessages();
      if (archive.ZipFailed || archive.WaitAbort) return failure();
    } else if (kxutil::KillFile(full)) {
      ++deleted;
    }
  }

  if (zip) {
    const std::string idList = (fs::path(dravol::state.TempFolder) / kFileIdListName).string();
    std::error_code ec;
    fs::remove(idList, ec);
    if (!WriteFileIdList(zipped, idList, err) ||
        !writer.AddFile(idList, kFileIdListName, plat::zip::Method::Deflated, err) || !writer.Commit(err)) {
      ZipItemFailure(idList, TZipFailKind::Other, err);
      return failure();
    }
  }
  runeng::ClearWaitFormIfShowing();

  if (zip && !missing.empty()) {
    std::string q = std::to_string(missing.size()) + " files which you have selected to" +
                    " add to the Results Zip file are missing." + kCrLf +
                    " These files should all be in the Working Directory: " + work + kCrLf +
                    (missing.size() <= 10 ? "The missing files are:" : "Some of these files are:") + kCrLf + kCrLf;
    for (std::size_t i = 0; i < missing.size() && i < 10; ++i) q += missing[i] + kCrLf;
    q += std::string(kCrLf) + "Do you want to keep the Results Zip file despite this?";
    if (workarea::KXMsgDlg(q, wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp), 7106) !=
        wnd::mrYes)
      return failure();
  }
  if (zip)
    Info("Created Results Zip file" + std::string(kCrLf) + "  " + zipName + kCrLf +
             "File AAHIST in the ZIP describes files included.",
         7106);
  else
    Info("Deleted " + std::to_string(deleted) + " results files.", 7156);
  return true;
}

// ---------------------------------------------------------------- restoring

namespace {

std::vector<std::string> LinesOf(const std::string& File, bool& Ok) {
  std::ifstream in(File, std::ios::binary);
  Ok = static_cast<bool>(in);
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

// Extracts one stored name into Dir (replacing what is there only when the
// new copy is complete); false after an item failure or the Abort button.
bool ExtractInto(const std::string& Zip, const std::string& Name, const std::string& Dir) {
  const bool ok = ExtractOneEntry(Zip, Name, Dir);
  if (!ok && !archive.UnzipFailed) UnzipItemFailure(Name, Zip, false, "");
  return ok && !archive.UnzipFailed && !archive.WaitAbort;
}

std::string WithExt(const std::string& File, const std::string& Ext) {
  return (fs::path(File).parent_path() / (fs::path(File).stem().string() + Ext)).string();
}

// A run-record copy rewritten for the current working folder, model files
// and first-period data. Names found under "Sim name=" go to SimName.
std::vector<std::string> RewriteRunRecordCopy(const std::vector<std::string>& Lines,
                                              const std::vector<std::string>& BaseInitial, bool HaveBaseInitial,
                                              const std::string& Target, std::string& SimName) {
  const TSimRecord& r = dravol::SimRec();
  const std::string exe = model.ModelFileName;
  std::vector<std::string> out;
  bool initial = false, run = false;
  for (const std::string& line : Lines) {
    if (StartsWith(line, "[")) {
      initial = line.size() >= 2 && line.compare(line.size() - 2, 2, "i]") == 0;
      run = line == "[Run]";
      out.push_back(line);
      continue;
    }
    if (run && StartsWith(line, "Sim name=")) {
      SimName = line.substr(9);
      out.push_back(line);
      continue;
    }
    struct Key {
      const char* Name;
      std::string File;
    };
    const Key keys[] = {{"Exe=", exe},
                        {"Axs=", WithExt(exe, filekind::kAuxStatements)},
                        {"Axt=", WithExt(exe, filekind::kAuxTables)},
                        {"Fvs=", exe},
                        {"Fvt=", WithExt(exe, filekind::kFvsTables)},
                        {"Model Info File=", model.MinDinInfo.MinFileName},
                        {"Dynamic Info File=", model.MinDinInfo.DinFileName}};
    bool done = false;
    for (const Key& k : keys)
      if (!done && StartsWith(line, k.Name)) {
        out.push_back(runeng::ChangeTimeDateSizeRecordNewFile(line, k.File));
        done = true;
      }
    if (done) continue;
    if (StartsWith(line, "Sim Directory=")) {
      out.push_back("Sim Directory=" + r.SimDir);
      continue;
    }
    const std::size_t eq = line.find('=');
    if (initial && HaveBaseInitial && eq != std::string::npos) {
      const std::string key = line.substr(0, eq);
      const std::string file = rtl::LowerCase(runeng::ExtractFileNameFromIDPlusName(line.substr(eq + 1)));
      std::string repointed;
      for (const std::string& b : BaseInitial) {
        const std::size_t beq = b.find('=');
        if (beq == std::string::npos) continue;
        if (rtl::LowerCase(runeng::ExtractFileNameFromIDPlusName(b.substr(beq + 1))) != file) continue;
        const TFirstPeriodFiles& list = dravol::state.FirstYearInputFilesListBox;
        const int n = dravol::GetFirstYearFileNumber(true, list, b.substr(0, beq));
        if (n < 1) continue;
        const std::string& name = list[static_cast<std::size_t>(n - 1)].FileName;
        const std::string moved = runeng::ChangeTimeDateSizeRecordNewFile(b, InWorkDir(name));
        repointed = key + moved.substr(beq);
      }
      if (!repointed.empty()) {
        out.push_back(repointed);
        continue;
      }
    }
    out.push_back(runeng::ZTReplaceDir1(line, Target));
  }
  return out;
}

}  // namespace

bool UnzipResultsInto(const std::string& ZipName, const std::string& Target, bool Ask, TRunRecordMode Mode) {
  const std::string tmp = dravol::state.TempFolder;
  std::error_code ec;
  if (tmp.empty() || !fs::is_directory(tmp, ec)) {
    workarea::KXMsgDlg("Cannot locate the temporary directory.", wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return false;
  }
  std::vector<std::string> names;
  if (!WhichFilesInZip(ZipName, names)) return false;
  std::string copies[4];  // [1] ".ds3", [2] ".ds4", [3] ".ds5"
  for (const std::string& n : names) {
    const std::string ext = rtl::LowerCase(fs::path(n).extension().string());
    for (int k = 1; k <= 3; ++k)
      if (ext == ".ds" + std::to_string(k + 2)) copies[k] = n;
  }
  if (!copies[1].empty()) {
    if (Ask) {
      const int choice = mhdialog::ShowMHDialogNoCheckBox(
          "Unzipping Results",
          std::string("What do you want done with records of times and dates of runs?") + kCrLf +
              "Click on the Help button if you are not sure about this choice",
          7130,
          {{"Nothing", "1. Do nothing. That is, do not unzip these records."},
           {"Unchanged",
            "2. Unzip unchanged.  Then file names in these records will reflect the directory the files were "
            "created in. This may be appropriate if you are unzipping files into their original directory."},
           {"Change",
            "3. Change file names to reflect your current Working Directory (and Model and Data files). This may be "
            "appropriate if you are restoring into a directory which is different from where the results were "
            "created, or if you have restored ingredients from a Zip archive into your current Working "
            "directory."}},
          0.6);
      if (choice == 1) {
        Info("Nothing done.");
        return false;
      }
      Mode = choice == 2 ? TRunRecordMode::Yes : choice == 3 ? TRunRecordMode::Change : TRunRecordMode::No;
    }
  } else {
    Info("There is no record of times and dates of runs in this Results Zip file.");
    Mode = TRunRecordMode::No;
  }

  archive.UnzipFailed = false;
  archive.WaitAbort = false;
  archive.OverwriteAnswer = 14;
  runeng::ShowWaitForm("Please Wait - Dravolin at work",
                       std::string("Unzipping results files") + kCrLf + "[This may take a while]", true);
  auto end = [](bool ok) {
    runeng::ClearWaitFormIfShowing();
    return ok;
  };

  std::vector<std::string> times;
  bool haveTimes = false;
  for (const std::string& n : names) {
    if (rtl::LowerCase(n) != kFileIdListName) continue;
    fs::remove(fs::path(tmp) / kFileIdListName, ec);
    if (!ExtractInto(ZipName, n, tmp)) return end(false);
    bool ok = false;
    times = LinesOf((fs::path(tmp) / kFileIdListName).string(), ok);
    std::sort(times.begin(), times.end(), [](const std::string& a, const std::string& b) { return rtl::CompareText(a, b) < 0; });
    times.erase(std::unique(times.begin(), times.end(), [](const std::string& a, const std::string& b) { return rtl::SameText(a, b); }),
                times.end());
    haveTimes = ok;
    break;
  }

  auto warn = [&](const char* What, const std::string& File) {
    const int a = workarea::KXMsgDlg(
        std::string("WARNING. Unzipping results files. You are about to overwrite ") + What + kCrLf + "   " + File +
            kCrLf + "If you are happy to overwrite this and possibly other " + What +
            "s, click on OK." + kCrLf + "Otherwise click on " + "\"Cancel\"" + " to stop the unzipping.",
        wnd::mtWarning, wnd::Btns(wnd::mbOK, wnd::mbCancel, wnd::mbHelp), 7130);
    if (a == wnd::mrOk) return true;
    Info("Stopping the unzipping.");
    return false;
  };

  if (Mode != TRunRecordMode::No) {
    const std::string dir = Mode == TRunRecordMode::Yes ? Target : tmp;
    bool asked = false;
    for (const std::string& n : names) {
      if (!StartsWith(rtl::LowerCase(fs::path(n).extension().string()), ".ds")) continue;
      const std::string file = (fs::path(dir) / plat::zip::SafeRelativePath(n)).string();
      if (Mode == TRunRecordMode::Yes && PathOrLinkExists(file) && !asked) {
        asked = true;
        if (!warn("Record of Runs file", file)) return end(false);
      }
      if (!ExtractInto(ZipName, n, dir)) return end(false);
    }
  }

  bool asked = false;
  for (const std::string& n : names) {
    const std::string low = rtl::LowerCase(n);
    if (low == "aahist" || StartsWith(rtl::LowerCase(fs::path(n).extension().string()), ".ds")) continue;
    const std::string rel = plat::zip::SafeRelativePath(n);
    const std::string file = (fs::path(Target) / (rel.empty() ? n : rel)).string();
    if (PathOrLinkExists(file) && !asked) {
      asked = true;
      if (!warn("results file", file)) return end(false);
    }
    if (!ExtractInto(ZipName, n, Target)) return end(false);
    if (haveTimes) runeng::ChangeAbsoluteTimeOnFile(file, times);
  }

  if (Mode == TRunRecordMode::Change) {
    const TSimRecord& r = dravol::SimRec();
    std::vector<std::string> baseInitial;
    bool haveBase = false;
    bool readOk = false;
    if (!copies[1].empty()) {
      const std::vector<std::string> ds3 = LinesOf((fs::path(tmp) / copies[1]).string(), readOk);
      const std::string section = "[" + std::to_string(r.DataYearForPeriod[0]) + "i]";
      auto at = std::find(ds3.begin(), ds3.end(), section);
      if (at != ds3.end()) {
        haveBase = true;
        for (auto it = at + 1; it != ds3.end() && !StartsWith(*it, "["); ++it) baseInitial.push_back(*it);
      }
    }
    bool namesAgree = true;
    for (int k = 1; k <= 3; ++k) {
      if (copies[k].empty()) continue;
      const std::vector<std::string> lines = LinesOf((fs::path(tmp) / copies[k]).string(), readOk);
      std::string simName;
      const std::vector<std::string> out = RewriteRunRecordCopy(lines, baseInitial, haveBase, Target, simName);
      std::string text, err;
      for (const std::string& l : out) text += l + kCrLf;
      if (!kxhar::WriteFileReplacing((fs::path(Target) / fs::path(copies[k]).filename()).string(), text, err)) {
        workarea::KXMsgDlg(err, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
        return end(false);
      }
      if (rtl::LowerCase(simName) != rtl::LowerCase(r.SimName[k])) namesAgree = false;
    }
    if (haveBase && namesAgree) UpdateKeepRunInfoFiles();
  }
  end(true);
  Info("Unzipping done ok", 7130);
  return true;
}

bool UnzipResultsFiles() {
  std::string zip;
  if (!opensave::ChooseFileOpen(zip, "", dravol::SimRec().SimDir, "ZIP Files|*.zip", "Results Zip File to Unzip From",
                                7130, wnd::MainForm()))
    return false;
  ListZipBitsReport("reshist", zip, "aahist", "", true);
  std::string target;
  for (;;) {
    Info(std::string("Please specify the directory to restore the results files to.") + kCrLf + kCrLf +
         "*** Be careful not to overwrite existing files.***");
    target = dravol::SimRec().SimDir;
    if (!qmutil::ChooseOrMakeNewDir2(target, true, false, 7130)) return false;
    std::error_code ec;
    const fs::path canon = fs::weakly_canonical(target, ec);
    std::string refusal;
    if (!dravol::state.ProgramFolder.empty() && canon == fs::weakly_canonical(dravol::state.ProgramFolder, ec))
      refusal = std::string("Please choose another directory.") + kCrLf +
                "Restoring results to the same directory as this program is running in is not allowed.";
    else if (canon == fs::path("/"))
      refusal = std::string("Please choose another directory.") + kCrLf +
                "Restoring results to a top-level directory is unwise and is not allowed.";
    if (refusal.empty()) break;
    Info(refusal);
  }
  return UnzipResultsInto(zip, target, true, TRunRecordMode::No);
}

}  // namespace simdet
