// Test fixtures of whole runs: a model whose program is the solver's
// stand-in, with a Header Array table of its files, and a simulation of
// three yearly periods (policy shocks from period 2) made and saved as
// "sim.ds1" by the program's own writers.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/data/hardata.h"
#include "gui/main/app_test_support.h"
#include "gui/main/dravol.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simhelpers.h"

namespace app_test {

inline void CopyProgram(const std::string& from, const std::string& to) {
  std::filesystem::create_directories(std::filesystem::path(to).parent_path());
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  ::chmod(to.c_str(), 0755);
}

// The model's table of files: FID (updated from period to period) and
// PARAMS, both Header Array inputs; the release the stand-in reports.
// With `analysis`, also the sets S3 (a, b, c) and S2 (a, b, a subset of
// S3), the parameter PAR(S3) and its read from header "PAR" of PARAMS.
inline void WriteModelTable(const std::string& f, bool analysis = false) {
  std::unique_ptr<kxhar::THarData> hd;
  std::string e;
  ASSERT_TRUE(kxhar::NewHarFile(hd, "translator", "now", false, e)) << e;
  auto strs = [&](const std::string& n, const std::vector<std::string>& v, int len) {
    kxhar::PKXHeader h;
    ASSERT_TRUE(kxhar::Create1C(h, n, n, v, len, e)) << e;
    hd->AddItem(std::move(h));
  };
  kxhar::PKXHeader x;
  ASSERT_TRUE(kxhar::Create2I(x, "XXPR", "XXPR", 2, 1, e)) << e;
  x->SetIntArrElm(1, 1, 1);
  x->SetIntArrElm(2, 1, 121003);
  ASSERT_TRUE(hd->AddHeaderNil(x, e)) << e;
  strs("FLFM", {"h", "h"}, 1);
  strs("FLTP", {"old", "old"}, 3);
  strs("FLUS", {"y", "n", "n"}, 1);
  strs("FLLN", {"FID", "PARAMS"}, 20);
  strs("FLAN", {"", ""}, 40);
  strs("FLLB", {"the base data", "parameters"}, 80);
  strs("DTXT", {"18-DEC-2026 03:00:00 translation of vosk "}, 40);
  auto ints = [&](const std::string& n, const std::vector<std::int32_t>& v) {
    kxhar::PKXHeader h;
    ASSERT_TRUE(kxhar::Create2I(h, n, n, static_cast<std::int64_t>(v.size()), 1, e)) << e;
    for (std::size_t i = 0; i < v.size(); ++i) h->SetIntArrElm(static_cast<std::int64_t>(i + 1), 1, v[i]);
    ASSERT_TRUE(hd->AddHeaderNil(h, e)) << e;
  };
  // What the model check reads: the model updates data (PGAC), two files
  // and one read (PGCN), the read from a file (RDFN, RDIN).
  strs("PGAC", {"y", "n", "n", "n", "n"}, 1);
  ints("PGCN", {0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0});
  if (!analysis) {
    ints("RDFN", {1});
    strs("RDIN", {"y"}, 1);
  }
  if (analysis) {
    strs("STNM", {"S3", "S2"}, 12);
    ints("SSZ ", {3, 2});
    strs("ELST", {"f", "f"}, 1);
    ints("ELAD", {1, 4});
    strs("STEL", {"a", "b", "c", "a", "b"}, 12);
    ints("SSLS", {2});
    ints("SSBS", {1});
    strs("STTP", {"n", "n"}, 1);
    strs("CSNM", {"PAR"}, 12);
    strs("CSLB", {"a parameter"}, 20);
    strs("CSTP", {"r"}, 1);
    strs("CSIU", {"r"}, 1);
    ints("CNIN", {1});
    ints("CSTN", {1});
    ints("RDFN", {2});
    strs("RDHD", {"PAR "}, 4);
    ints("NCSR", {1});
    strs("IGTP", {"rd"}, 2);
    ints("CSRI", {1});
    strs("RDIN", {"y"}, 1);
    // One row per read, one column per argument.
    kxhar::PKXHeader rdag;
    ASSERT_TRUE(kxhar::Create2I(rdag, "RDAG", "RDAG", 1, 7, e)) << e;
    rdag->SetIntArrElm(1, 1, 1);
    ASSERT_TRUE(hd->AddHeaderNil(rdag, e)) << e;
  }
  std::string lost;
  ASSERT_TRUE(hd->WriteHarFile(f, "translator", "now", lost, e)) << e;
}

// Under `root`: the post-processing programs in "prog" and the model
// "model/vosk", all copies of `standIn`; in the working folder `w` the
// closure, shock and data files of three yearly periods; then the
// simulation set up in the program's state and saved as `w`/sim.ds1.
inline void MakeThreePeriodSim(const std::string& root, const std::string& w, const std::string& standIn) {
  auto work = [&](const std::string& name, const std::string& body) { WriteFile(w + "/" + name, body); };
  for (const char* p : {"glimpexa", "morfexa", "totvexa", "spreona", "fusilora"}) CopyProgram(standIn, root + "/prog/" + p);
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

}  // namespace app_test
