// The run buttons of the drawn main window: "Run &All" pressed on a
// simulation of three yearly periods whose programs are the stand-ins; the
// event loop runs until the job ends, the bottom panel shows the job while
// it runs and its end afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "gui/engine/bigjob.h"
#include "gui/engine/runrec.h"
#include "gui/forms/appinstance.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/runsettings.h"
#include "gui/main/app_test_support.h"
#include "gui/main/form_test_support.h"
#include "gui/main/cmfpage.h"
#include "gui/main/dravolform.h"
#include "gui/support/post_programs.h"
#include "platform/power/power.h"
#include "platform/system/system.h"

namespace {

struct NoPowerLayer : plat::power::keep_awake_layer {
  bool apply(bool) override { return true; }
};

class RunWindowTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    R().NumYear = 3;
    simdet::CalcDataYearForPeriod(R());
    R().NumUserFiles = 3;
    R().UserFileDetails[3] = simdet::TUserFileRec{};
    simdet::GetDefaultUserFileRec(3, *R().KesFileDetails[11], R().UserFileDetails[3]);
    R().CMFbits[1][4] = "";
    R().CMFbits[2][4] = "mvehtar";
    R().CMFbits[3][4] = "mvehtar3";
    const std::string w = R().SimDir;
    for (const char* c : {"run98.cls", "run99.cls", "run00.cls"}) app_test::WriteFile(w + "/" + c, "exogenous all ;\r\n");
    for (const char* s : {"RUN98.BSH", "RUN99.BSH", "RUN00.BSH"}) app_test::WriteFile(w + "/" + s, "shock x = 1 ;\r\n");
    app_test::WriteFile(w + "/DEVMCA.CLS", "swap a = b ;\r\n");
    app_test::WriteFile(w + "/MVEHTAR.PSH", "shock y = 2 ;\r\n");
    app_test::WriteFile(w + "/MVEHTAR3.PSH", "shock y = 3 ;\r\n");
    app_test::WriteFile(w + "/fid98.har", "fid of 1997\n");
    app_test::WriteFile(w + "/par.har", "params\n");
    app_test::WriteFile(w + "/results.map", "map\n");
    dravol::state.ResultsMapFile = w + "/results.map";
    dravol::state.FirstYearInputFilesListBox = {dravol::FirstYearInputFilesListBoxLine("FID", "fid98.har", R()),
                                                dravol::FirstYearInputFilesListBoxLine("PARAMS", "par.har", R())};
    for (const postprograms::PostProgram& p : postprograms::kPostPrograms)
      if (p.kind == postprograms::PostKind::Dynamic) Program(path("prog/") + p.name);
    Program(path("model/vosk"));
    app_test::WriteFile(path("model/vosk.axs"), "aux statements\n");
    app_test::WriteFile(path("model/vosk.axt"), "aux tables\n");
    // The model's information file, which a run needs (its tables are not a
    // Header Array file).
    app_test::WriteFile(path("model/vosk.MIN"), "model information\n");
    simdet::model.MinDinInfo.MinFileName = path("model/vosk.MIN");
    simdet::model.ModelFileName = simdet::model.SimProgramName = path("model/vosk");
    simdet::model.ModelDir = path("model");
    simdet::model.ModelName = "vosk";
    simdet::model.ModelProgVersionInfo = {true, true, true, 121003, 1, "GF64"};
    simdet::model.ModelCheckBusy = true;  // not loaded again from its files
    dravol::state.FewerMessages = true;
    runeng::SetUpKeepRunInfo(dravol::state.KeepFolder, dravol::state.KeepRunInfo);
    dravol::SetConcurrentSolveStatus(false, true, true);
    plat::power::set_layer(std::make_shared<NoPowerLayer>());
    form = app_test::ShowMainForm();
  }
  void TearDown() override {
    dravol::RegisterForm(nullptr);
    form.reset();
    plat::power::set_layer(nullptr);
    AppTest::TearDown();
  }
  static void Program(const std::string& p) {
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::filesystem::copy_file(KX_STANDIN, p, std::filesystem::copy_options::overwrite_existing);
    ::chmod(p.c_str(), 0755);
  }
  // Runs the event loop until the job ends (within two minutes), calling
  // `each` after every round; false when it did not end.
  // The text's last line (CR LF ended) begins with START, and is the only
  // line that does.
  static bool LastLineBegins(const std::string& Text, const std::string& Start) {
    const std::size_t at = Text.rfind("\r\n" + Start);
    return at != std::string::npos && Text.find(Start) == at + 2 && Text.find("\r\n", at + 2) == Text.size() - 2;
  }
  static bool UntilTheJobEnds(const std::function<void()>& each) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (runeng::JobTimerOn() && std::chrono::steady_clock::now() < deadline) {
      wnd::ProcessMessages();
      each();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !runeng::JobTimerOn();
  }
  std::shared_ptr<dravol::TDravolinForm> form;
};

TEST_F(RunWindowTest, RunAllRunsTheWholeJobThroughTheEventLoop) {
  seam->Answer(wnd::mrNo);  // no Solution files for shocks
  seam->Answer(wnd::mrOk);  // "Whole job is finished"
  EXPECT_FALSE(form->CancelBigJobPanel->Visible());
  // Without the Base rerun there is no Rerun button.
  dravol::state.DoNotRerunBaseWithPolClosures = true;
  form->ShowJobStatus();
  EXPECT_FALSE(form->ReRunBasePanel->Visible());
  dravol::state.DoNotRerunBaseWithPolClosures = false;
  form->ShowJobStatus();
  EXPECT_TRUE(form->ReRunBasePanel->Visible());
  form->RunAllPanel->Click();
  ASSERT_TRUE(runeng::engine.BigJobDetails.Running);
  bool sawRunning = false;
  ASSERT_TRUE(UntilTheJobEnds([&] {
    if (runeng::engine.BigJobDetails.Running && form->CancelBigJobPanel->Visible() &&
        !form->RunAllPanel->Visible() && form->JobBottomLabel1->Visible())
      sawRunning = true;
  })) << "the job did not end";
  EXPECT_TRUE(sawRunning) << "the bottom panel showed the running job";
  form->ShowJobStatus();
  EXPECT_EQ(form->JobBottomLabel1->Caption(), "[Job finished] ");
  EXPECT_EQ(form->JobBottomLabel1->Visible(), runeng::bigjob.JobBottomLabel[0].Visible);
  EXPECT_FALSE(form->CancelBigJobPanel->Visible());
  EXPECT_TRUE(form->RunAllPanel->Visible());
  EXPECT_EQ(dravol::state.ActivePage, 4);  // the Results page
  ASSERT_EQ(seam->Shown().size(), 2u);
  EXPECT_EQ(Dialog(1).Text.rfind("Dravolin:\r\nWhole job is finished\r\n", 0), 0u) << Dialog(1).Text;
  EXPECT_TRUE(dravol::state.SaveSimDetailsWithoutAsking);  // a combined command
  EXPECT_TRUE(std::filesystem::exists(R().SimDir + "/bs1b-br1r-pl1p-2000.sol"));
}

// A window beside another copy that holds the keep folder (a second
// desktop session): its Run All is refused before anything is written,
// naming that copy, and neither the refusal nor a load's update of the run
// records writes into the keep folder. Once that copy has ended the next
// Run All takes the folder, and the job keeps its simulation before its
// first part starts.
TEST_F(RunWindowTest, ARunBesideTheCopyThatHoldsTheKeepFolderIsRefusedWritingNothing) {
  namespace fs = std::filesystem;
  const std::string keep = dravol::state.KeepFolder;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t other = ::fork();
  if (other == 0) {
    const char c = appinstance::TakeKeepFolderLock(keep, "dravolin") ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_EQ(c, 'y');
  dravol::state.KeepFolderOfAnotherCopy = true;
  app_test::WriteFile(keep + "/base.ini", "[not this simulation's]\r\n");
  auto listing = [&] {
    std::string l;
    for (const auto& e : fs::directory_iterator(keep))
      l += e.path().filename().string() + " " + std::to_string(fs::file_size(e.path())) + "\n";
    return l;
  };
  const std::string before = listing();
  int kept = 0;
  bool partRanBeforeKept = false;
  runeng::KeepSimulationOfJob = [&] {
    ++kept;
    const runeng::TBigJobDetails& d = runeng::engine.BigJobDetails;
    for (int s = runeng::engine.FirstSlot; s <= runeng::engine.LastSlot; ++s)
      partRanBeforeKept = partRanBeforeKept || d.CurrentDosJobsArray[s].Running;
  };
  seam->Answer(wnd::mrOk);
  form->RunAllPanel->Click();
  EXPECT_FALSE(runeng::engine.BigJobDetails.Running);
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(Dialog(0).Text.rfind("Cannot start the job since another copy of Dravolin uses the keep folder " + keep +
                                     ": process " + std::to_string(other) + " (",
                                 0),
            0u)
      << Dialog(0).Text;
  simdet::UpdateKeepRunInfoFiles();
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(kept, 0);
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  seam->Answer(wnd::mrNo);  // no Solution files for shocks
  seam->Answer(wnd::mrOk);  // "Whole job is finished"
  form->RunAllPanel->Click();
  ASSERT_TRUE(runeng::engine.BigJobDetails.Running) << Dialog(seam->Shown().size() - 1).Text;
  EXPECT_FALSE(dravol::state.KeepFolderOfAnotherCopy);
  ASSERT_TRUE(UntilTheJobEnds([] {}));
  runeng::KeepSimulationOfJob = nullptr;
  // Kept as the job starts, before the model program's release check, and
  // again as its first part starts.
  EXPECT_EQ(kept, 2);
  EXPECT_FALSE(partRanBeforeKept);
  EXPECT_TRUE(fs::exists(R().SimDir + "/bs1b-br1r-pl1p-2000.sol"));
  appinstance::TakeKeepFolderLock("");
}

// A run record that cannot be written (a folder in the place of the Base's
// base.ini): the window's job ends as a batch job does, with a box that
// names the file and the reason, after the record's own box, and no part
// runs again. The simulation was kept before the model program's first run
// (its release check), so a window killed there starts on this job.
TEST_F(RunWindowTest, ARunRecordThatCannotBeWrittenEndsTheJobNamingIt) {
  namespace fs = std::filesystem;
  const std::string trace = path("trace.txt");
  ::setenv("KX_STANDIN_TRACE", trace.c_str(), 1);
  const std::string record = runeng::RunIniFileName(dravol::state.KeepRunInfo, 1);
  fs::create_directories(record);
  std::string tracedWhenKept = "(not kept)";
  runeng::KeepSimulationOfJob = [&] {
    if (tracedWhenKept == "(not kept)") tracedWhenKept = app_test::ReadFile(trace);
  };
  seam->Answer(wnd::mrNo);  // no Solution files for shocks
  seam->Answer(wnd::mrOk);  // "Problem updating Record of Runs file"
  seam->Answer(wnd::mrOk);  // "Job finished with error: ..."
  form->RunAllPanel->Click();
  ASSERT_TRUE(runeng::engine.BigJobDetails.Running);
  const bool ended = UntilTheJobEnds([] {});
  ::unsetenv("KX_STANDIN_TRACE");
  runeng::KeepSimulationOfJob = nullptr;
  fs::remove_all(record);
  ASSERT_TRUE(ended) << "the job did not end";
  EXPECT_EQ(tracedWhenKept, "") << "the model ran before the simulation was kept";
  std::vector<std::string> boxes;
  for (std::size_t i = 0; i < seam->Shown().size(); ++i) boxes.push_back(Dialog(i).Text);
  ASSERT_GE(boxes.size(), 3u);
  EXPECT_EQ(boxes[boxes.size() - 2].rfind("Problem updating Record of Runs file \r\n  " + record, 0), 0u)
      << boxes[boxes.size() - 2];
  EXPECT_EQ(boxes.back(), "Job finished with error: Unable to save to " + record + " file. Error:Cannot create file \"" +
                              record + "\". Is a directory");
  EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                          [](const std::string& b) { return b.rfind("Problem updating", 0) == 0; }),
            1);
  // Each program of the job started once for its stored input.
  std::istringstream lines(app_test::ReadFile(trace));
  std::vector<std::string> starts;
  for (std::string l; std::getline(lines, l);)
    if (l.rfind("start ", 0) == 0) starts.push_back(l.substr(0, l.rfind(' ')));
  ASSERT_FALSE(starts.empty());
  std::sort(starts.begin(), starts.end());
  EXPECT_EQ(std::adjacent_find(starts.begin(), starts.end()), starts.end()) << "a part ran again";
  form->ShowJobStatus();
  EXPECT_FALSE(form->CancelBigJobPanel->Visible());
  EXPECT_TRUE(form->RunAllPanel->Visible());
}

// The processes whose command line names `folder` (the job's programs
// name their stored input and log there).
std::vector<int> ProgramsNaming(const std::string& folder) {
  std::vector<int> found;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos || std::stoi(name) == ::getpid()) continue;
    std::ifstream f(e.path() / "cmdline", std::ios::binary);
    const std::string line((std::istreambuf_iterator<char>(f)), {});
    std::ifstream st(e.path() / "stat");
    const std::string stat((std::istreambuf_iterator<char>(st)), {});
    const std::size_t close = stat.rfind(')');
    const bool zombie = close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
    if (!zombie && line.find(folder) != std::string::npos) found.push_back(std::stoi(name));
  }
  return found;
}

// File > Exit while the Base of the first period solves, Yes to closing
// down: the job ends as a stopped job does before the temporary folder is
// cleared, so no program of it goes on writing into the working folder;
// the records keep the part as started and not done.
TEST_F(RunWindowTest, ClosingDownDuringAJobEndsItsPrograms) {
  const std::string trace = path("trace.txt");
  ::setenv("KX_STANDIN_TRACE", trace.c_str(), 1);
  ::setenv("KX_STANDIN_HANG", "bs1b-1998sim", 1);
  dravol::state.AddtoJobsLogFile1 = true;
  dravol::state.JobsLogFile = path("keep/bigjobs.log");
  app_test::WriteFile(dravol::state.JobsLogFile, "");
  // The temporary folder is the program's own, as the start makes it.
  plat::sys::add_owned_folder(dravol::state.TempFolder);
  dravol::state.DeleteTempFilesOnExit = true;
  dravol::state.DeveloperMode = false;
  seam->Answer(wnd::mrNo);  // no Solution files for shocks
  form->RunAllPanel->Click();
  ASSERT_TRUE(runeng::engine.BigJobDetails.Running);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (app_test::ReadFile(trace).find("start vosk bs1b-1998sim.sti") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    wnd::ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::unsetenv("KX_STANDIN_HANG");
  ::unsetenv("KX_STANDIN_TRACE");
  ASSERT_NE(app_test::ReadFile(trace).find("start vosk bs1b-1998sim.sti"), std::string::npos) << "the model never started";
  ASSERT_FALSE(ProgramsNaming(dir).empty()) << "the model runs";
  seam->Answer(wnd::mrYes);
  form->Exit1Click();
  ASSERT_TRUE(form->CloseRequested());
  EXPECT_EQ(Dialog(seam->Shown().size() - 1).Text,
            "There are simulations running. Do you really want to close down Dravolin?");
  dravol::CloseDown(form.get());
  std::vector<int> left = ProgramsNaming(dir);
  for (int i = 0; i < 50 && !left.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    left = ProgramsNaming(dir);
  }
  EXPECT_TRUE(left.empty()) << "a program of the job outlived the close-down: " << left.front();
  for (int pid : left) ::kill(pid, SIGKILL);
  EXPECT_FALSE(runeng::engine.BigJobDetails.Running);
  EXPECT_EQ(app_test::ReadFile(trace).find("end vosk bs1b-1998sim.sti"), std::string::npos);
  // The temporary folder that held the part's stored input was cleared.
  for (const auto& e : std::filesystem::directory_iterator(dravol::state.TempFolder))
    EXPECT_FALSE(e.is_regular_file()) << e.path();
  // The part is recorded as started and not done: no END line, no Solution
  // file, no record of the Base's runs.
  const std::string jobs = app_test::ReadFile(path("keep/bigjobs.log"));
  EXPECT_NE(jobs.find("START Base: sim for year"), std::string::npos) << jobs;
  EXPECT_EQ(jobs.find("END "), std::string::npos) << jobs;
  // The job's block ends saying how the job stopped, once.
  EXPECT_TRUE(LastLineBegins(jobs, "WHOLE JOB STOPPED BY CLOSING THE WINDOW at ")) << jobs;
  for (const auto& e : std::filesystem::directory_iterator(R().SimDir))
    EXPECT_NE(e.path().extension(), ".sl4") << e.path();
  EXPECT_FALSE(std::filesystem::exists(runeng::RunIniFileName(dravol::state.KeepRunInfo, 1)));
}

// Cancel Job while the Base of the first period solves, Yes to killing it:
// the job's block of the jobs log ends with the line that says so, and a
// later stop signal (the job is over) adds nothing.
TEST_F(RunWindowTest, CancelJobEndsTheJobsBlockSayingSo) {
  const std::string trace = path("trace.txt");
  ::setenv("KX_STANDIN_TRACE", trace.c_str(), 1);
  ::setenv("KX_STANDIN_HANG", "bs1b-1998sim", 1);
  dravol::state.AddtoJobsLogFile1 = true;
  dravol::state.JobsLogFile = path("keep/bigjobs.log");
  app_test::WriteFile(dravol::state.JobsLogFile, "");
  seam->Answer(wnd::mrNo);   // no Solution files for shocks
  seam->Answer(wnd::mrYes);  // "Do you really want to kill this job?"
  seam->Answer(wnd::mrOk);   // "Solve job aborted via Cancel button"
  form->RunAllPanel->Click();
  ASSERT_TRUE(runeng::engine.BigJobDetails.Running);
  bool cancelled = false;
  const bool ended = UntilTheJobEnds([&] {
    if (!cancelled && app_test::ReadFile(trace).find("start vosk bs1b-1998sim.sti") != std::string::npos) {
      cancelled = true;
      form->CancelBigJobPanel->Click();
    }
  });
  ::unsetenv("KX_STANDIN_HANG");
  ::unsetenv("KX_STANDIN_TRACE");
  ASSERT_TRUE(ended) << "the job did not end";
  ASSERT_TRUE(cancelled) << "the model never started";
  EXPECT_EQ(Dialog(seam->Shown().size() - 1).Text, "Solve job aborted via Cancel button");
  const std::string jobs = app_test::ReadFile(path("keep/bigjobs.log"));
  EXPECT_NE(jobs.find("BEGINNING A JOB at "), std::string::npos) << jobs;
  EXPECT_TRUE(LastLineBegins(jobs, "WHOLE JOB STOPPED BY CANCEL JOB at ")) << jobs;
  runeng::NoteJobStopped(runeng::TJobStop::WindowClosed);
  EXPECT_EQ(app_test::ReadFile(path("keep/bigjobs.log")), jobs);
}

// While the job runs the bottom panel holds only what stops it: the run
// buttons and Help are hidden, Cancel Job stands where Run Base stood, in
// red, and has the keys (Space on it asks whether to kill the job).
TEST_F(RunWindowTest, WhileAJobRunsCancelJobStandsAloneAndHasTheKeys) {
  seam->Answer(wnd::mrNo);  // no Solution files for shocks
  seam->Answer(wnd::mrNo);  // "Do you really want to kill this job?": no
  seam->Answer(wnd::mrOk);  // "Whole job is finished"
  form->RunAllPanel->SetFocus();
  form->RunAllPanel->Click();
  ASSERT_TRUE(runeng::engine.BigJobDetails.Running);
  bool checked = false;
  ASSERT_TRUE(UntilTheJobEnds([&] {
    if (!checked && runeng::engine.BigJobDetails.Running && form->CancelBigJobPanel->Visible()) {
      checked = true;
      const wnd::TButton& c = *form->CancelBigJobPanel;
      std::string caption = c.Caption();
      caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
      EXPECT_EQ(caption, "Cancel Job");
      EXPECT_EQ(c.TextColour(), dravol::kRgbRed);
      EXPECT_EQ(c.Left(), form->RunBaseCasePanel->Left());
      EXPECT_EQ(c.Top(), form->RunBaseCasePanel->Top());
      EXPECT_EQ(c.Height(), form->RunBaseCasePanel->Height());
      for (const wnd::TButton* b : {form->RunBaseCasePanel, form->ReRunBasePanel, form->RunPolicyPanel,
                                    form->RunAllPanel, form->HelpBtnPanel1})
        EXPECT_FALSE(b->Visible()) << b->Name;
      // The job's lines take the room up to the font size's control.
      EXPECT_GT(form->JobBottomLabel1->Left(), c.Left() + c.Width());
      EXPECT_LT(form->JobBottomLabel1->Left() + form->JobBottomLabel1->Width(), form->btnFontSize->Left());
      EXPECT_GT(form->JobBottomLabel1->Left() + form->JobBottomLabel1->Width(), form->HelpBtnPanel1->Left());
      // A layout while the job runs (the window resized) keeps them so.
      form->SetSizes();
      EXPECT_GT(form->JobBottomLabel1->Left(), c.Left() + c.Width());
      EXPECT_GT(form->JobBottomLabel1->Left() + form->JobBottomLabel1->Width(), form->HelpBtnPanel1->Left());
      const std::size_t shown = seam->Shown().size();
      wnd::TypeKey(*form, ' ', ' ');
      ASSERT_EQ(seam->Shown().size(), shown + 1) << "Space on the bottom panel reached no button";
      EXPECT_EQ(seam->Shown().back().Text, "Do you really want to kill this job?");
    }
  })) << "the job did not end";
  EXPECT_TRUE(checked) << "the bottom panel never showed the running job";
  form->ShowJobStatus();
  EXPECT_FALSE(form->CancelBigJobPanel->Visible());
  EXPECT_TRUE(form->HelpBtnPanel1->Visible());
  EXPECT_TRUE(form->RunAllPanel->Visible());
}

}  // namespace
