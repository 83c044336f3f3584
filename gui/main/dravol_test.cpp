#include "gui/state/dravol.h"

#include <sys/stat.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "gui/sim/runsettings.h"
#include "gui/main/app_test_support.h"
#include "gui/sim/simhelpers.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/qmabout.h"
#include "gui/main/dravolicon.h"
#include "gui/main/tempdircmds.h"
#include "gui/engine/bigjob.h"
#include "gui/forms/waitform.h"
#include "gui/sim/options.h"
#include "gui/sim/restorezip.h"
#include "platform/window/mouse.h"
#include "cmake/test_scratch_folder.h"

namespace {

using namespace dravol;

class DravolTest : public app_test::AppTest {
 protected:
  void Exe(const std::string& f) {
    app_test::WriteFile(f, "#!/bin/sh\nexit 0\n");
    ::chmod(f.c_str(), 0755);
  }
};

TEST_F(DravolTest, ModelFileEntryLines) {
  TDataFileInfo d;
  //                  1234567890123456789012345678901234567890
  ASSERT_TRUE(ExtractDataFileInfo("BASE DATA             In     Y  HAR  basedata.har", d));
  EXPECT_EQ(d.LogicalName, "BASEDATA");
  EXPECT_EQ(d.InOut, "in");
  EXPECT_TRUE(d.Updated);
  EXPECT_EQ(d.Type, "har");
  EXPECT_EQ(d.ActualName, "basedata.har");
  EXPECT_EQ(d.First36.size(), 36u);
  ASSERT_TRUE(ExtractDataFileInfo("summary               Out    n  TXT", d));
  EXPECT_EQ(d.InOut, "out");
  EXPECT_FALSE(d.Updated);
  EXPECT_EQ(d.ActualName, "");
  EXPECT_FALSE(ExtractDataFileInfo("too short", d));

  EXPECT_EQ(FindLogicalNameInputFile("File BASEDATA "), "BASEDATA");
  EXPECT_EQ(FindLogicalNameInputFile("  PARAMS = x"), "PARAMS");
}

TEST_F(DravolTest, FirstPeriodInputList) {
  const simdet::TFirstPeriodFiles list = {simdet::TFirstPeriodFile{"F I D", "/d/a.har", ""},
                                          simdet::TFirstPeriodFile{"PARAMS", "/d/b.har", "c"}};
  EXPECT_EQ(GetFirstYearFileNumber(true, list, "fid"), 1);
  EXPECT_EQ(GetFirstYearFileNumber(true, list, "PARAMS"), 2);
  EXPECT_EQ(GetFirstYearFileNumber(true, list, "NONE"), -1);
  EXPECT_EQ(GetFirstYearFileNumber(true, {}, "FID"), -1);
  R().UserFileDetails[1].LabellingInfo = "base data";
  EXPECT_EQ(simdet::FirstPeriodFileText(FirstYearInputFilesListBoxLine("FID", "/d/x y.har", R())),
            "File FID = \"/d/x y.har\" ; ! base data");

  // Rebuilt from saved lines: a chosen file that still exists stays, else "??".
  app_test::WriteFile(path("work/fid.har"), "x");
  const std::vector<std::string> model = {"FID                   In     Y  HAR  fid.har",
                                          "PARAMS                In     n  HAR  par.har",
                                          "(terminal)            In     n  TXT",
                                          "SUMMARY               Out    n  TXT  sum.txt"};
  const std::string saved = path("temp/temp.mdf");
  app_test::WriteFile(saved, "File FID = fid.har ; \r\nFile PARAMS = " + path("gone.har") + " ; \r\n");
  simdet::TFirstPeriodFiles out;
  RegenerateInputFilesListBox(saved, out, model, R());
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(simdet::FirstPeriodFileText(out[0]), "File FID = " + path("work/fid.har") + " ; ! base data");
  EXPECT_EQ(simdet::FirstPeriodFileText(out[1]), "File PARAMS = ?? ; ");
}

TEST_F(DravolTest, ProgramsAreFoundInTheProgramFolderAndPath) {
  std::string full;
  // Post-processing programs: name + "a" in the program's folder only.
  Exe(path("prog/morfexa"));
  EXPECT_TRUE(IsAvailable("morfex.exe", full));
  EXPECT_EQ(full, path("prog/morfexa"));
  EXPECT_FALSE(IsNotAvailable("morfex", full));
  // The message names the file looked for, the folder and why it is no program.
  std::filesystem::create_directories(path("prog/spreona"));
  app_test::WriteFile(path("prog/glimpexa"), "not a program");
  const struct {
    const char* name;
    const char* why;
  } missing[] = {{"totvex", "where there is no such file."},
                 {"spreon", "where that is not a program file."},
                 {"glimpex", "where that file cannot be run."}};
  for (std::size_t i = 0; i < std::size(missing); ++i) {
    SCOPED_TRACE(missing[i].name);
    seam->Answer(wnd::mrOk);
    EXPECT_TRUE(IsNotAvailable(missing[i].name, full));
    EXPECT_EQ(full, "");
    const std::string name = missing[i].name;
    EXPECT_EQ(Dialog(i).Text, "The program " + rtl::UpperCase(name) + " is not available.\r\n" +
                                  "Dravolin looks for it as the file " + name + "a in its own folder\r\n  " +
                                  path("prog") + "\r\n" + missing[i].why);
    EXPECT_EQ(Dialog(i).Type, "error");
  }
  // Other programs: the user's choice, the Kestran programs folder, the program folder, PATH.
  Exe(path("prog/falvor"));
  Exe(path("kx/falvor"));
  EXPECT_TRUE(IsAvailable("falvor", full));
  EXPECT_EQ(full, path("prog/falvor"));
  state.KestranProgramsFolder = path("kx");
  EXPECT_TRUE(IsAvailable("falvor", full));
  EXPECT_EQ(full, path("kx/falvor"));
  Exe(path("prog/quillon"));
  EXPECT_TRUE(IsAvailable("editor", full));
  EXPECT_EQ(full, path("prog/quillon"));
  state.EditorProgram = path("prog/morfexa");
  EXPECT_TRUE(IsAvailable("editor", full));
  EXPECT_EQ(full, path("prog/morfexa"));
  EXPECT_TRUE(IsAvailable("sh", full));  // along PATH, as an absolute name
  EXPECT_EQ(full.front(), '/');
  EXPECT_FALSE(IsAvailable("../prog/falvor", full));
  EXPECT_FALSE(IsAvailable_2("nosuchprogram").OK);
  EXPECT_EQ(IsAvailable_2("nosuchprogram").Code, -1);
}

TEST_F(DravolTest, FirstPolicyPeriod) {
  // No model: period 1 and false, silently.
  EXPECT_FALSE(SetupPolStartYearNo2(3, false));
  EXPECT_EQ(runeng::engine.PolStartYearNo, 1);
  simdet::model.ModelFileName = path("prog/model");
  R().CMFbits[1][4] = "";
  R().CMFbits[2][4] = "";
  R().CMFbits[3][4] = "?";
  EXPECT_TRUE(SetupPolStartYearNo2(3, true));
  EXPECT_EQ(runeng::engine.PolStartYearNo, 3);
  // Rational expectations start the Policy earlier; too early is reset.
  state.DoRECheckBox = true;
  state.REPolicyStartSpinEdit = 1;
  EXPECT_TRUE(SetupPolStartYearNo2(3, true));
  EXPECT_EQ(runeng::engine.PolStartYearNo, 2);
  state.REPolicyStartSpinEdit = 5;
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(SetupPolStartYearNo2(3, false));
  EXPECT_EQ(runeng::engine.PolStartYearNo, 1);
  EXPECT_EQ(state.REPolicyStartSpinEdit, 2);
  EXPECT_EQ(Dialog(0).Text,
            "First Policy shock is in sim for year 2000.\r\nHence Policy run can start at most 2 periods before "
            "this.\r\nResetting value there so Policy run will start with first year.\r\nPlease check the Sim "
            "Overview page to see that this is what you want.");
  // No policy shocks at all.
  R().CMFbits[3][4] = "";
  R().CMFbits[4][4] = "";
  EXPECT_TRUE(SetupPolStartYearNo2(1, false));
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(SetupPolStartYearNo(2));
  EXPECT_NE(seam->Shown().back().Text.find("Cannot run policy or rerun simulation !"), std::string::npos);
  EXPECT_EQ(runeng::engine.PolStartYearNo, 1);
}

TEST_F(DravolTest, SilentSettersAndTheRecordingWindow) {
  SetConcurrentSolveStatus(true, false, true);
  EXPECT_EQ(state.LastJobSlot, 2);
  EXPECT_EQ(runeng::engine.MaxConcurrentSolves, 2);
  EXPECT_FALSE(state.JustOneSolveNo11);
  seam->Answer(wnd::mrOk);
  SetConcurrentSolveStatus(false, false, false);
  EXPECT_EQ(Dialog(0).Text, "Will not run two or three concurrent solves.");
  UpdateRerunBaseWithPolClosures(true);
  EXPECT_EQ(R().CMFbits[-1][3], "N/A");
  EXPECT_TRUE(dravol::state.DoNotRerunBaseWithPolClosures);
  EXPECT_FALSE(state.DoRerunBaseWithPolClosures1);
  state.JobsLogFile = path("keep/bigjobs.log");
  StartAddToJobsLogFile(true, true);
  EXPECT_TRUE(state.AddToJobsLog);
  EXPECT_TRUE(std::filesystem::exists(state.JobsLogFile));
  // A log that cannot be made when the options are read keeps the option as
  // set: it is not written back unticked (a job's appends name the loss).
  state.JobsLogFile = path("nofolder/bigjobs.log");
  StartAddToJobsLogFile(true, true);
  EXPECT_TRUE(state.AddtoJobsLogFile1);
  EXPECT_FALSE(std::filesystem::exists(state.JobsLogFile));
  seam->Answer(wnd::mrOk);
  WhetherToDeleteTempDirFilesOnExit(false, false);
  EXPECT_EQ(seam->Shown().back().Text, "Will not delete all files in Temporary Directory when you exit from Dravolin.");

  seam->Answer(wnd::mrOk);
  BringDravolinToFrontWhenComplete1Click();
  EXPECT_FALSE(state.BringToFrontWhenComplete);
  EXPECT_EQ(seam->Shown().back().Text, "Will not bring program to front when job is complete.");

  Form().SetMainFormCaption(true);
  Form().CloseInBatchMode(true, "bad");
  EXPECT_EQ(Recorder().Calls, (std::vector<std::string>{"SetMainFormCaption(true)", "CloseInBatchMode(true,bad)"}));
  RunEditor("@list.txt");
  RunSpreadsheet("a.csv");
  EXPECT_EQ(state.LauncherCalls, (std::vector<std::string>{"RunEditor(@list.txt)", "RunSpreadsheet(a.csv)"}));
  auto mine = std::make_shared<TRecordingForm>();
  RegisterForm(mine);
  Form().Exit1Click();
  EXPECT_EQ(mine->Calls, std::vector<std::string>{"Exit1Click"});
  RegisterForm(nullptr);
}

TEST_F(DravolTest, ModelFilesAndKeywordChecksByColumn) {
  EXPECT_FALSE(simdet::FindModelFiles(path("prog/none")));
  Exe(path("prog/m1"));
  EXPECT_FALSE(simdet::FindModelFiles(path("prog/m1")));  // no auxiliary table file
  app_test::WriteFile(path("prog/m1.axt"), "not a header array file");
  EXPECT_FALSE(simdet::FindModelFiles(path("prog/m1")));  // neither a Header Array table nor a MIN file
  app_test::WriteFile(path("prog/M1.MIN"), "min");
  EXPECT_TRUE(simdet::FindModelFiles(path("prog/m1")));  // the silent check looks at the files only
  simdet::model.ModelFileName = path("prog/m1");
  EXPECT_EQ(ModelAXTFVTFileFullName(), path("prog/m1.axt"));
  EXPECT_TRUE(NeedMinFileThisModel());
  EXPECT_EQ(SimulationExeFullName(), path("prog/m1"));

  const std::string f = path("work/a.cls");
  app_test::WriteFile(f, "shock x = 1;\n");
  EXPECT_TRUE(CheckKeyWordsDravol(f, 2));
  EXPECT_FALSE(CheckKeyWordsDravol(f, 5));
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(CheckKeyWordsDravol(f, 3));
}

// The about box's icon is the program's; each click on it beeps and
// switches developer mode, and says which way.
TEST_F(DravolTest, IconClickSwitchesDeveloperMode) {
  const wnd::TBitmap icon = DravolinIcon();
  ASSERT_EQ(icon.Width(), kIconSize);
  ASSERT_EQ(icon.Height(), kIconSize);
  EXPECT_EQ(icon.Pixel(0, 0) >> 24, 0u);       // round corners
  EXPECT_EQ(icon.Pixel(7, 15), 0xFFFFFFFFu);   // the stem of the "D"
  EXPECT_EQ(icon.Pixel(28, 10), 0xFFFFD200u);  // the top of the climbing line
  wnd::SetApplicationIcon(icon);
  SetDeveloperMode(false);
  const int beeps = wnd::BeepCount();
  bool modeAfterFirst = false;
  seam->Answer(wnd::DialogAnswer{wnd::mrOk, "", "", true, [&](wnd::TForm& f) {
                                   auto* img = static_cast<wnd::TClickImage*>(f.FindControl("ProgramIcon"));
                                   EXPECT_EQ(img->Picture().Pixel(7, 15), 0xFFFFFFFFu);
                                   img->Click();
                                   modeAfterFirst = state.DeveloperMode;
                                   img->Click();
                                 }});
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  qmabout::SHowQMAboutBox(3.82f, "Dravolin", state.TempFolder, state.KeepFolder, "", IconClicked, 0, true);
  wnd::SetApplicationIcon(wnd::TBitmap());
  EXPECT_TRUE(modeAfterFirst);
  EXPECT_FALSE(state.DeveloperMode);
  EXPECT_TRUE(state.NotDeveloperMode);
  EXPECT_EQ(wnd::BeepCount() - beeps, 2);
  const auto& shown = seam->Shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].Text, "Going into Developer mode (be careful).");
  EXPECT_EQ(shown[2].Text, "[No longer in Developer mode.]");
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(shown[i].Type, "information");
    EXPECT_EQ(shown[i].Buttons, std::vector<std::string>{"OK"});
  }
}

// A new temporary folder is kept for the next start: the one in use stays
// until then. The folder offered and kept is the one chosen, never this
// copy's own folder inside it.
TEST_F(DravolTest, SpecifyTemporaryDirectoryKeepsTheFolderForTheNextStart) {
  auto& s = state;
  const std::string inUse = s.TempParentFolder;
  const std::string own = inUse + "/run-1-aaaaaa";
  std::filesystem::create_directories(own);
  s.TempFolder = own;
  auto folder = [&](const std::string& name) {
    std::filesystem::create_directories(path(name));
    ::chmod(path(name).c_str(), 0700);
    return path(name);
  };
  s.FoundTempFolder = folder("found");
  const std::string next = "This new directory:\r\n";
  const std::string later =
      "\r\nwill be used the NEXT time you run Dravolin\r\nYou may need to exit and restart the program now.";
  // No change wanted: nothing more is said.
  seam->Answer(wnd::mrNo);
  SpecifyTemporaryDirectory1Click();
  EXPECT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(s.TempFolderForNextRun, inUse);
  // The default: the folder found at the start.
  seam->Answer(wnd::mrYes);
  seam->Click("Default");
  seam->Answer(wnd::mrOk);
  SpecifyTemporaryDirectory1Click();
  EXPECT_EQ(s.TempFolderForNextRun, s.FoundTempFolder);
  EXPECT_EQ(seam->Shown().back().Text, next + s.FoundTempFolder + later);
  EXPECT_EQ(seam->Shown().back().Type, "information");
  EXPECT_EQ(seam->Shown().back().Buttons, (std::vector<std::string>{"OK", "Help"}));
  // Another folder, chosen.
  const std::string mine = folder("mine");
  seam->Answer(wnd::mrYes);
  seam->Click("Another");
  seam->AnswerText(mine);
  seam->Answer(wnd::mrOk);
  SpecifyTemporaryDirectory1Click();
  EXPECT_EQ(s.TempFolderForNextRun, mine);
  EXPECT_EQ(seam->Shown().back().Text, next + mine + later);
  EXPECT_EQ(s.TempFolder, own);
  EXPECT_EQ(s.TempParentFolder, inUse);
  // The options file keeps it, and the next start takes it.
  const std::string ini = path("keep/Dravolin.ini");
  ASSERT_TRUE(simdet::WriteIniOptions(ini, ""));
  EXPECT_NE(app_test::ReadFile(ini).find("TempDir=" + mine), std::string::npos);
  bool doRE = false;
  s.TempFolder = s.TempFolderForNextRun = "";
  simdet::ReadIniOptions(ini, true, true, true, true, doRE);
  EXPECT_EQ(s.TempFolder, mine);
}

// The folder check runs the solution converter (no model is loaded) in the
// temporary folder; the job timer ends it and tells the result.
TEST_F(DravolTest, CheckTemporaryDirectoryRunsATestProgram) {
  auto& s = state;
  const char* was = std::getenv("COMSPEC");
  const std::string before = was ? was : "";
  struct Restore {
    const char* was;
    std::string value;
    ~Restore() { was ? (void)setenv("COMSPEC", value.c_str(), 1) : (void)unsetenv("COMSPEC"); }
  } restore{was, before};
  setenv("COMSPEC", KX_CMDPROC, 1);
  const std::string morfexa = path("prog/morfexa");
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  CheckTemporaryDirectory1Click();
  ASSERT_EQ(seam->Shown().size(), 2u);
  EXPECT_EQ(Dialog(0).Text, "Program \r\n  " + morfexa + "\r\ndoes not exist.");
  EXPECT_EQ(Dialog(1).Text.rfind("Unable to start Temp Dir check.", 0), 0u);
  EXPECT_EQ(s.StartedJob, 0);

  std::filesystem::copy_file(KX_STANDIN, morfexa);
  ::chmod(morfexa.c_str(), 0755);
  s.BatchMode = false;
  CheckTemporaryDirectory1Click();
  EXPECT_EQ(s.StartedJob, 61);
  ASSERT_TRUE(waitform::WaitFormShowing);
  EXPECT_EQ(waitform::WaitForm()->Label1->Caption(), "Checking Temporary Directory");
  // The check runs in the folder it checks, not in the program folder (an
  // installed one is not the user's to write in).
  const std::string bat = app_test::ReadFile(s.TempFolder + "/tdcheck.bat");
  EXPECT_NE(bat.find("\ncd " + s.TempFolder + "\r\n"), std::string::npos) << bat;
  EXPECT_EQ(bat.find("cd " + s.ProgramFolder), std::string::npos) << bat;
  // The result's Help opens the page on the temporary folder, then OK.
  kxhelp::HelpFoldersOverride = {KX_HELP_SOURCE};
  struct NoOverride {
    ~NoOverride() { kxhelp::HelpFoldersOverride.clear(); }
  } noOverride;
  seam->Click("Help");
  seam->Answer(wnd::mrOk);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (s.StartedJob == 61 && std::chrono::steady_clock::now() < deadline) {
    runeng::DosJobTimerTimer();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(s.StartedJob, 0);
  EXPECT_FALSE(runeng::JobTimerOn());
  EXPECT_FALSE(waitform::WaitFormShowing);
  ASSERT_EQ(seam->Shown().size(), 4u);
  EXPECT_EQ(Dialog(2).Text, "Temporary Directory\r\n  " + s.TempFolder + "\r\nseems ok.");
  EXPECT_EQ(Dialog(3).Kind, "help");
  EXPECT_EQ(Dialog(3).Caption, "Dravolin Help: Options menu");
  EXPECT_EQ(std::filesystem::path(Dialog(3).Text).filename(), "options-menu.md");
  EXPECT_TRUE(std::filesystem::exists(s.TempFolder + "/tdcheck.rpt"));
}

}  // namespace

// The zip archives' folder: "archive" with its "clos-sh" in the program's
// folder where that can be made; otherwise (a system-wide installation,
// here a file in the way, which stops root too, or a folder without the
// right to write) "dravolin/archive" in the user's data folder,
// $XDG_DATA_HOME or else ~/.local/share; the diagnostics' folder line says
// which, and a closure and shocks archive restores beside it.
TEST(ArchiveFolder, TheUsersDataFolderWhereTheProgramsFolderTakesNone) {
  namespace fs = std::filesystem;
  const std::string base = kx_test_paths::make_scratch_folder(fs::temp_directory_path() / "archive_");
  const std::string saved_xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  struct Case {
    std::string name;
    std::function<void(const std::string&)> program;  // makes the program's folder
    bool xdg;                                           // XDG_DATA_HOME set
    std::string want;                                   // the archive folder under base
  };
  const std::vector<Case> cases = {
      {"writable", [](const std::string& p) { fs::create_directories(p); }, true, "own/archive"},
      {"archive is a file",
       [](const std::string& p) {
         fs::create_directories(p);
         app_test::WriteFile(p + "/archive", "");
       },
       true, "xdg/dravolin/archive"},
      {"no XDG_DATA_HOME",
       [](const std::string& p) {
         fs::create_directories(p);
         app_test::WriteFile(p + "/archive", "");
       },
       false, "home/.local/share/dravolin/archive"},
      {"read-only",
       [](const std::string& p) {
         fs::create_directories(p);
         ::chmod(p.c_str(), 0555);
       },
       true, ::geteuid() == 0 ? "own/archive" : "xdg/dravolin/archive"},  // root writes anyway
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string own = base + "/" + c.name;
    c.program(own + "/own");
    ::setenv("HOME", (own + "/home").c_str(), 1);
    if (c.xdg)
      ::setenv("XDG_DATA_HOME", (own + "/xdg").c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    dravol::state = dravol::State{};
    dravol::state.ProgramFolder = own + "/own";
    EXPECT_EQ(dravol::ArchiveFolder(), own + "/own/archive");  // before the choice
    dravol::SetUpArchiveFolder();
    EXPECT_EQ(dravol::ArchiveFolder(), own + "/" + c.want);
    EXPECT_TRUE(fs::is_directory(dravol::ArchiveFolder() + "/clos-sh"));
    const bool users = c.want.find("dravolin/archive") != std::string::npos;
    EXPECT_EQ(dravol::state.ArchiveInUserDataFolder, users);
    EXPECT_EQ(dravol::ArchiveFolderReport(),
              dravol::ArchiveFolder() + (users ? " [in the user's data folder: the program's folder takes no new folder]"
                                               : " [in the program's folder]"));
    std::string refusal;
    const std::string restored =
        simdet::RestoreSuggestion(dravol::ArchiveFolder() + "/clos-sh/cl1.zip", false, true, refusal);
    EXPECT_EQ(fs::path(restored).parent_path().string(), fs::path(dravol::ArchiveFolder()).parent_path().string());
    ::chmod((own + "/own").c_str(), 0755);
  }
  if (saved_xdg.empty())
    ::unsetenv("XDG_DATA_HOME");
  else
    ::setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1);
  ::setenv("HOME", saved_home.c_str(), 1);
  dravol::ResetState();
  std::error_code ec;
  fs::remove_all(base, ec);
}
