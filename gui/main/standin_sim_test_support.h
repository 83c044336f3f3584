// Test fixtures of whole runs: a model whose program is the solver's
// stand-in, with a Header Array table of its files, and a simulation of
// three yearly periods (policy shocks from period 2) made and saved as
// "sim.ds1" by the program's own writers.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/data/hardata.h"
#include "gui/engine/standin_model.h"
#include "gui/main/app_test_support.h"
#include "gui/main/form_test_support.h"
#include "gui/state/dravol.h"
#include "gui/main/dravolform.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simhelpers.h"
#include "gui/support/post_programs.h"

namespace app_test {

inline void CopyProgram(const std::string& from, const std::string& to) {
  std::filesystem::create_directories(std::filesystem::path(to).parent_path());
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  ::chmod(to.c_str(), 0755);
}

// The model's table of files (see standin::WriteModelTable).
inline void WriteModelTable(const std::string& f, bool analysis = false) {
  std::string e;
  ASSERT_TRUE(standin::WriteModelTable(f, analysis, e)) << e;
}

// Under `root`: the post-processing programs in "prog" and the model
// "model/vosk", all copies of `standIn`; in the working folder `w` the
// closure, shock and data files of three yearly periods; then the
// simulation set up in the program's state and saved as `w`/sim.ds1.
inline void MakeThreePeriodSim(const std::string& root, const std::string& w, const std::string& standIn) {
  auto work = [&](const std::string& name, const std::string& body) { WriteFile(w + "/" + name, body); };
  for (const postprograms::PostProgram& p : postprograms::kPostPrograms)
    if (p.kind == postprograms::PostKind::Dynamic) CopyProgram(standIn, root + "/prog/" + p.name);
  CopyProgram(standIn, root + "/model/vosk");
  WriteModelTable(root + "/model/vosk.axt");
  WriteFile(root + "/model/vosk.axs", "aux statements\n");
  for (const char* c : {"run98.cls", "run99.cls", "run00.cls"}) work(c, "exogenous all ;\r\n");
  for (const char* s : {"RUN98.BSH", "RUN99.BSH", "RUN00.BSH"}) work(s, "shock x = 1 ;\r\n");
  work("DEVMCA.CLS", "swap a = b ;\r\n");
  work("MVEHTAR.PSH", "shock y = 2 ;\r\n");
  work("MVEHTAR3.PSH", "shock y = 3 ;\r\n");
  work("fid98.har", "fid of 1997\n");
  work("par.har", "params\n");
  work("results.map", "map\n");

  auto& R = dravol::SimRec();
  dravol::state.FirstYearInputFilesListBox = {dravol::FirstYearInputFilesListBoxLine("FID", w + "/fid98.har", R),
                                              dravol::FirstYearInputFilesListBoxLine("PARAMS", w + "/par.har", R)};
  simdet::model.ModelFileName = root + "/model/vosk";
  simdet::ProcessModel(false, true);
  ASSERT_EQ(simdet::model.ModelName, "vosk");
  R.NumYear = 3;
  simdet::CalcDataYearForPeriod(R);
  R.CMFbits[1][4] = "";
  R.CMFbits[2][4] = "mvehtar";
  R.CMFbits[3][4] = "mvehtar3";
  dravol::state.ResultsMapFile = w + "/results.map";
  dravol::state.AddtoJobsLogFile1 = true;
  std::string msg;
  ASSERT_TRUE(simdet::WriteDynamicSimInfo(w + "/sim.ds1", false, 0, msg)) << msg;
}

// The main window shown, headless, on the simulation of three yearly
// periods (MakeThreePeriodSim in the working folder w).
class StandInWindowTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    w = path("work");
    MakeThreePeriodSim(dir, w, KX_STANDIN);
    if (HasFatalFailure()) return;
    form = app_test::ShowMainForm();
    for (int i = 0; i < 5; ++i) wnd::ProcessMessages();
  }
  void TearDown() override {
    dravol::RegisterForm(nullptr);
    form.reset();
    AppTest::TearDown();
  }
  const wnd::DialogRecord& Last() const {
    if (seam->Shown().empty()) throw std::runtime_error("no dialog was shown");
    return seam->Shown().back();
  }
  std::string w;
  std::shared_ptr<dravol::TDravolinForm> form;
};

}  // namespace app_test
