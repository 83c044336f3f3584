/*
 * Tests the rational-expectations unit by building small Header Array files in the simulation
 * directory, setting the shared state in engine, dravol::state and tolmekre, calling one step of
 * the scheme and reading back the files, the data or the dialog it produced. The fixture gives
 * each test a fresh application and the helpers for the logical files and start files. A step that
 * is expected to refuse needs its dialog answer queued before the call, and the dialogs shown are
 * then looked up by number from 0. Steps run in the order of a job: set-up, start files, reported
 * iterations, recording, report.
 */
#include "gui/engine/tolmekre.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "gui/data/hardata.h"
#include "gui/main/app_test_support.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"

namespace {

using namespace runeng;
using kxhar::THarData;
using kxhar::TKXHeader;

// A real header of the given file-order lengths, values in storage order.
struct Head {
  // The long name matters in the solution files below: its first word there is the variable's
  // name, as in "x output by industry".
  std::string name, longName;
  std::vector<std::int64_t> lens;
  // May be shorter than the product of the lengths; WriteHar fills the rest with zeros.
  std::vector<double> values;
};

// Turns file-order lengths into the matrix's slots, which are right-aligned: file dimension 1 goes
// to slot 7, dimension 2 to slot 6 and so on, and unused slots stay 1. Lengths {3, 4} give slot 7
// = 3 and slot 6 = 4.
kxdyndim::TDims Slots(const std::vector<std::int64_t>& lens) {
  kxdyndim::TDims d;
  kxdyndim::ResetDimIx(d, 1);
  for (std::size_t k = 0; k < lens.size(); ++k) d[7 - static_cast<std::int64_t>(k)] = lens[k];
  return d;
}

// Writes a whole new HAR file with the given real headers. A failed ASSERT here only leaves this
// helper, so the calling test goes on and reports its own failures as well.
void WriteHar(const std::string& file, const std::vector<Head>& heads) {
  std::unique_ptr<THarData> hd;
  std::string e;
  ASSERT_TRUE(kxhar::NewHarFile(hd, "test", "now", false, e)) << e;
  for (const Head& h : heads) {
    kxhar::PKXHeader p;
    const kxdyndim::TDims d = Slots(h.lens);
    ASSERT_TRUE(kxhar::CreateUnLabelledRE(p, h.name, h.longName, static_cast<std::int32_t>(h.lens.size()), d, true, e))
        << e;
    // The value counter starts again for each header. The loops below run over slots 4 to 7, so
    // they fill headers of up to four dimensions. For lengths {2, 4} and values 1 to 8, value 3
    // lands at index (1, 2) and value 5 at (1, 3).
    std::size_t n = 0;
    kxdyndim::TDims ix;
    kxdyndim::ResetDimIx(ix, 1);
    // File dimension 1 fastest.
    for (ix[4] = 1; ix[4] <= d[4]; ++ix[4])
      for (ix[5] = 1; ix[5] <= d[5]; ++ix[5])
        for (ix[6] = 1; ix[6] <= d[6]; ++ix[6])
          for (ix[7] = 1; ix[7] <= d[7]; ++ix[7])
            p->RealMat.SetValueNx(n < h.values.size() ? h.values[n++] : 0.0, ix);
    // The header moves into the file data, which owns it from here on; p must not be used
    // afterwards.
    hd->AddItem(std::move(p));
  }
  std::string lost;
  ASSERT_TRUE(hd->WriteHarFile(file, "test", "now", lost, e)) << e;
}

// Uses EXPECT and not ASSERT, because a fatal googletest assertion can only stand in a function
// that returns void. The caller owns the data returned.
std::unique_ptr<THarData> ReadHar(const std::string& file) {
  std::unique_ptr<THarData> hd;
  std::string e;
  bool bad = false;
  EXPECT_TRUE(kxhar::ReadHarFile(file, hd, false, kxhar::hfbhError, bad, e)) << file << ": " << e;
  return hd;
}

// Value of a header at file indices (1-based, file dimension 1 first).
double At(const THarData& hd, const std::string& head, const std::vector<std::int64_t>& ix = {}) {
  int pos = 0;
  EXPECT_TRUE(FindHeaderNo(head, hd, pos)) << head;
  // A missing header gives -999, a value that none of the tests write, so the comparison in the
  // caller fails too and the header list is not read at position 0.
  if (pos == 0) return -999;
  kxdyndim::TDims d;
  // Starting from all ones lets a caller leave out trailing indices: At(hd, "NFIT") reads the
  // single value of a one-element header.
  kxdyndim::ResetDimIx(d, 1);
  for (std::size_t k = 0; k < ix.size(); ++k) d[7 - static_cast<std::int64_t>(k)] = ix[k];
  return hd.GetHeadItem(pos)->RealMat.GetValueNx(d);
}

class TolmekRETest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The data years must be worked out before any file name is built, since the names carry them.
    // The four periods here are 1998 to 2001, with 1997 as the starting data.
    simdet::CalcDataYearForPeriod(R());
    w = R().SimDir;
    // The policy begins one period after the Base, so it has three of the four periods.
    // PolicyStartFiles counts on this and later moves it to 1.
    engine.PolStartYearNo = 2;
  }
  // The model's logical file ITER, beside ROREXT and EXTRA.
  void AddIter() {
    // The record is added at the end of the 1-based list, so ITER's file number equals
    // NumUserFiles. Call this once in a test, and before RESetupRorextIterExtraInfo, which looks
    // the name up; Scheme already calls it.
    const int n = ++R().NumUserFiles;
    simdet::TUserFileRec& u = R().UserFileDetails[n];
    u = simdet::TUserFileRec{};
    u.LogicalName = "ITER";
    u.FilTyp = "HAR";
    u.KeyName = "ITR";
    u.IsInput = u.IsUpdated = true;
    u.KesFilePurpose = 1;
    u.InputUsage = {n, 1, 2, 3};
  }
  // First-period inputs and a ready set-up.
  void Scheme(std::int64_t industries = 2) {
    AddIter();
    simdet::TFirstPeriodFiles& list = dravol::state.FirstYearInputFilesListBox;
    // Each logical file is given a first-period input such as rorext0.har in the simulation
    // directory. StartFilesRefused overwrites that one file to reach each refusal.
    for (const char* l : {"ROREXT", "ITER", "EXTRA"})
      list.push_back(dravol::FirstYearInputFilesListBoxLine(l, w + "/" + rtl::LowerCase(l) + "0.har", R()));
    ASSERT_TRUE(RESetupRorextIterExtraInfo());
    Rorext(w + "/rorext0.har", industries);
    // The start values 7 and 9, like the 3.0 errors in Rorext, differ from what the start step
    // should write, so a file that was merely copied shows up in the tests.
    WriteHar(w + "/iter0.har", {{"ITNO", "iteration", {1}, {7}}});
    WriteHar(w + "/extra0.har", {{"YEAR", "start year", {1}, {9}}});
  }
  // Writes a complete ROREXT file. RORG holds one row per industry and one column for each of four
  // periods, all 3.0, so a test can tell errors that were kept from errors set to zero. ADRE lists
  // three values, of which a file of two industries takes the first two.
  void Rorext(const std::string& file, std::int64_t industries, std::int64_t nfitLen = 1) {
    WriteHar(file, {{"ADRE", "adjustment", {industries}, {0.5, 0.5, 0.5}},
                    {"RORG", "expectation errors", {industries, 4}, std::vector<double>(industries * 4, 3.0)},
                    {"NFIT", "base iterations", {nfitLen}, {0}},
                    {"NRIT", "rerun iterations", {1}, {0}},
                    {"HORZ", "horizon", {1}, {0}},
                    {"YRPL", "policy year", {1}, {0}}});
  }
  // The name of the file that a period of a sim type leaves behind for a logical file, which is
  // where the next step looks for it.
  std::string Updated(int period, int type, int file) {
    return w + "/" + simdet::GetUpdatedFileName(R(), period, type, file, false);
  }
  std::string w;
};

TEST_F(TolmekRETest, SetUpNeedsTheThreeLogicalFiles) {
  // Without ITER (ROREXT and EXTRA are there) the ITER message comes first.
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(RESetupRorextIterExtraInfo());
  EXPECT_EQ(Dialog(0).Text, "ITER is not one of the logical file names.\r\nCannot do rational expectations.");
  AddIter();
  ASSERT_TRUE(RESetupRorextIterExtraInfo());
  EXPECT_EQ(tolmekre.ITERFileNo, R().NumUserFiles);
  EXPECT_EQ(tolmekre.TolmekREStartFiles.ROREXT, dir + "/temp/TolRE/ROREXT.HAR");
  EXPECT_EQ(tolmekre.TolmekREStartFiles.EXTRA, dir + "/temp/TolRE/EXTRA.HAR");
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/temp/TolRE"));
}

TEST_F(TolmekRETest, IterationNumbersAndFileNames) {
  AddIter();
  ASSERT_TRUE(RESetupRorextIterExtraInfo());
  // With 3 Base and 2 Rerun iterations the global numbers run on across sim types: the Rerun
  // starts at 1 + 3 = 4 and the policy at 4 + 2 = 6. Without the Rerun the policy follows the Base
  // directly, at 4.
  dravol::state.REIterationsBaseSpinEdit = 3;
  dravol::state.REIterationsRerunSpinEdit = 2;
  EXPECT_EQ(FirstIterationThisSimTypeFn(1), 1);
  EXPECT_EQ(FirstIterationThisSimTypeFn(2), 4);
  EXPECT_EQ(FirstIterationThisSimTypeFn(3), 6);
  dravol::state.DoNotRerunBaseWithPolClosures = true;
  EXPECT_EQ(FirstIterationThisSimTypeFn(3), 4);
  // Must be set back before the table is built, because the calls run while it is initialised. The
  // policy's "iter6" depends on the Rerun being counted. The ROREXT names use the sim type's own
  // number instead: Rerun iteration 3 is "RIter3", although its global number is 6.
  dravol::state.DoNotRerunBaseWithPolClosures = false;

  struct Case {
    std::string got, want;
  } cases[] = {
      {GetTolmekREIterationHARFileName(1, 2), w + "/BS1B_iter2.har"},
      {GetTolmekREIterationHARFileName(3, 1), w + "/BS1B-BR1R-PL1P_iter6.har"},
      {GetTolmekREConvergenceROREXTFileName(2, 3), w + "/rex-bs1b-br1r-2001_RIter3.har"},
      {GetTolmekREIterationCSVFileRoot(1, "yony"), w + "/BS1B-ssy_BIter"},
      {ITERUserFileName(3), w + "/iterP"},
      {IterVariablesUserFileName(), w + "/itervar.map"},
      {tolmekre.TolmekREFirstSimFiles[1].ROREXT, w + "/REX-BS1B-1997BIter1.har"},
      {TolmekREROREXTRerunStartFile(2), w + "/REX-BS1B-BR1R-1998RIter2.har"},
      {TolmekREStartYearInputFile(3, tolmekre.ITERFileNo), w + "/itr-bs1b-br1r-pl1p-2001.har"},
      {TolmekREStartYearInputFile(3, 1), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(TolmekRETest, BaseStartFilesOfANewRun) {
  Scheme();
  dravol::state.REIterationsBaseSpinEdit = 2;
  engine.REIterationsWanted[1] = 2;
  // With both numbers at 1 the Base starts afresh, so the expectation errors go from 3.0 to zero,
  // ITNO from 7 to 1 and YEAR from 9 to 1.
  engine.REFirstIterationNo[1] = engine.REIterationNo[1] = 1;
  engine.BigJobDetails.SimStartYearNo[1] = 1;
  ASSERT_TRUE(TolmekREStartingDataFiles(1));
  EXPECT_TRUE(seam->Shown().empty());
  auto rorext = ReadHar(tolmekre.TolmekREStartFiles.ROREXT);
  for (std::int64_t i = 1; i <= 2; ++i)
    for (std::int64_t y = 1; y <= 4; ++y) EXPECT_EQ(At(*rorext, "RORG", {i, y}), 0.0);
  EXPECT_EQ(At(*rorext, "NFIT"), 2);
  // The horizon is the four periods of the run. YRPL is 1 here even though PolStartYearNo is 2; in
  // the policy test below it is 2.
  EXPECT_EQ(At(*rorext, "HORZ"), 4);
  EXPECT_EQ(At(*rorext, "YRPL"), 1);
  EXPECT_EQ(At(*ReadHar(tolmekre.TolmekREStartFiles.ITER), "ITNO"), 1);
  EXPECT_EQ(At(*ReadHar(tolmekre.TolmekREStartFiles.EXTRA), "YEAR"), 1);
  // The copies the first sim used, named with the letter, "Iter" and 1.
  EXPECT_EQ(At(*ReadHar(tolmekre.TolmekREFirstSimFiles[1].ROREXT), "NFIT"), 2);
  // "BIter1.har" is ten characters long, so this compares just the tail and leaves out the year in
  // the name.
  EXPECT_EQ(tolmekre.TolmekREFirstSimFiles[1].ITER.substr(tolmekre.TolmekREFirstSimFiles[1].ITER.size() - 10),
            "BIter1.har");
  EXPECT_TRUE(std::filesystem::exists(tolmekre.TolmekREFirstSimFiles[1].ITER));
  // Two iterations: nothing kept for the convergence report.
  EXPECT_FALSE(tolmekre.TolmekREConvergenceERORGData[1].IsAllocated);
}

TEST_F(TolmekRETest, PolicyStartFiles) {
  Scheme(3);
  dravol::state.REIterationsBaseSpinEdit = 3;
  dravol::state.DoNotRerunBaseWithPolClosures = true;
  // Twenty iterations are enough for convergence data to be kept, unlike the two of the Base test
  // above. With a start at period 2 of 4 the data cover 3 periods.
  engine.REIterationsWanted[3] = 20;
  engine.REFirstIterationNo[3] = engine.REIterationNo[3] = 1;
  engine.BigJobDetails.SimStartYearNo[3] = 2;
  // The Base's ROREXT input for the first policy period: its updated file of period 1.
  const std::string baseOut = w + "/" + simdet::GetUpdatedFileName(R(), 1, 1, tolmekre.ROREXTFileNo, true);
  Rorext(baseOut, 3);
  // The text is no valid HAR file, so the comparison at the end proves that a policy starting
  // after period 1 leaves EXTRA untouched.
  app_test::WriteFile(tolmekre.TolmekREStartFiles.EXTRA, "as it was");
  ASSERT_TRUE(TolmekREStartingDataFiles(3));
  auto rorext = ReadHar(tolmekre.TolmekREStartFiles.ROREXT);
  EXPECT_EQ(At(*rorext, "YRPL"), 2);
  EXPECT_EQ(At(*rorext, "RORG", {3, 4}), 3.0);  // kept outside a new Base
  // Three Base iterations and no Rerun make the first policy iteration number 4.
  EXPECT_EQ(At(*ReadHar(tolmekre.TolmekREStartFiles.ITER), "ITNO"), 4);
  EXPECT_EQ(app_test::ReadFile(tolmekre.TolmekREStartFiles.EXTRA), "as it was");
  const TolmekREConvergenceERORGDataOneRun& d = tolmekre.TolmekREConvergenceERORGData[3];
  EXPECT_TRUE(d.IsAllocated);
  EXPECT_EQ(d.NumYears, 3);
  EXPECT_EQ(d.NumInd, 3);

  // Policy at period 1 with four Base iterations and one Rerun iteration:
  // the ROREXT the last Base iteration started from.
  dravol::state.DoNotRerunBaseWithPolClosures = false;
  dravol::state.NROFileAllowsSeveralREIterationsonRerun1 = true;
  dravol::state.REIterationsRerunSpinEdit = 1;
  dravol::state.REIterationsBaseSpinEdit = 4;
  engine.PolStartYearNo = 1;
  engine.BigJobDetails.SimStartYearNo[3] = 1;
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(TolmekREStartingDataFiles(3));
  // Iteration 4 of the Base began from the file that iteration 3 left, hence the 3 in this name.
  // The file is absent at first to show the refusal, and then written so that the same call
  // succeeds.
  const std::string conv = GetTolmekREConvergenceROREXTFileName(1, 3);
  EXPECT_EQ(Dialog(0).Text, "Original file \r\n" + conv + "\r\ndoes not exist");
  Rorext(conv, 3);
  ASSERT_TRUE(TolmekREStartingDataFiles(3));
  // Four Base iterations and one Rerun iteration come first, so the policy starts at 4 + 1 + 1 =
  // 6.
  EXPECT_EQ(At(*ReadHar(tolmekre.TolmekREStartFiles.ITER), "ITNO"), 6);
  auto started = ReadHar(tolmekre.TolmekREStartFiles.ROREXT);
  EXPECT_EQ(At(*started, "YRPL"), 1);
  EXPECT_EQ(At(*started, "NRIT"), 1);
}

TEST_F(TolmekRETest, StartFilesRefused) {
  Scheme();
  engine.REFirstIterationNo[1] = engine.REIterationNo[1] = 1;
  // Each case gets one check further than the one before, which fixes the order of the checks:
  // ADRE, RORG, NFIT, HORZ. RORG must have as many industries as ADRE, so 3 against 2 is refused,
  // and NFIT must hold a single value.
  struct Case {
    std::vector<Head> rorext;
    std::string message;
  } cases[] = {
      {{{"RORG", "e", {2, 4}, {}}}, "Header ADRE not found on ROREXT file"},
      {{{"ADRE", "a", {2}, {}}, {"NFIT", "n", {1}, {}}}, "Header RORG not found on ROREXT file"},
      {{{"ADRE", "a", {2}, {}}, {"RORG", "e", {3, 4}, {}}}, "Header RORG not as expected"},
      {{{"ADRE", "a", {2}, {}}, {"RORG", "e", {2, 4}, {}}, {"NFIT", "n", {2}, {}}},
       "Header NFIT on ROREXT file not as expected"},
      {{{"ADRE", "a", {2}, {}}, {"RORG", "e", {2, 4}, {}}, {"NFIT", "n", {1}, {}}},
       "Header HORZ not found on ROREXT file"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    WriteHar(w + "/rorext0.har", cases[i].rorext);
    seam->Answer(wnd::mrOk);
    EXPECT_FALSE(TolmekREStartingDataFiles(1));
    // Each round shows exactly one dialog, so the case number is also the dialog number.
    EXPECT_EQ(Dialog(i).Text, cases[i].message);
  }
}

TEST_F(TolmekRETest, ReportedIterations) {
  engine.REIterationsWanted[1] = 10;
  // Without an iterB file all ten wanted iterations are reported.
  ASSERT_TRUE(SetUpTolmekREReportIterations(1));
  EXPECT_EQ(tolmekre.TolmekREReportIterations[1].size(), 10u);
  // The text line and the blank line are dropped. The iterations after the last number listed, 6
  // to 10, are then added, so the end of the run is reported as well.
  app_test::WriteFile(w + "/iterB", "2\r\n5\r\nx\r\n\r\n");
  ASSERT_TRUE(SetUpTolmekREReportIterations(1));
  EXPECT_EQ(tolmekre.TolmekREReportIterations[1],
            (std::vector<std::string>{"2", "5", "6", "7", "8", "9", "10"}));
  app_test::WriteFile(w + "/iterB", "3\r\n12\r\n");  // beyond the wanted: nothing appended
  ASSERT_TRUE(SetUpTolmekREReportIterations(1));
  EXPECT_EQ(tolmekre.TolmekREReportIterations[1], (std::vector<std::string>{"3"}));
}

TEST_F(TolmekRETest, ConvergenceFileOverIterations) {
  Scheme();
  // Cuts the run to two periods; the data years have to be worked out again before the solution
  // names below are built.
  R().NumYear = 2;
  simdet::CalcDataYearForPeriod(R());
  // Solutions of the Base's two periods: a scalar, a vector and a 3-dimensional variable.
  auto solution = [&](int period, double scale) {
    WriteHar(rtl::ChangeFileExt(simdet::GetSolutionFileName(R(), period, 1, false), ".sol"),
             {{"0001", "gdp real GDP", {1}, {scale}},
              {"0002", "x output by industry", {3}, {scale, 2 * scale, 3 * scale}},
              {"0003", "big three dims", {2, 2, 2}, {}}});
  };
  solution(1, 1);
  solution(2, 10);
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(TolmekREGetSOLHeaders(1, 1));
  EXPECT_EQ(Dialog(0).Text, "File " + w + "/itervar.map does not exist");
  // The blank line is skipped and the order of the map is kept, so x comes before gdp although the
  // solution file has them the other way round. That order also numbers the headers of the
  // convergence file: x becomes 0001 there and gdp 0002.
  app_test::WriteFile(w + "/itervar.map", "x\r\n\r\ngdp\r\n");
  ASSERT_TRUE(TolmekREGetSOLHeaders(1, 1));
  EXPECT_EQ(tolmekre.TolmekRESOLHeaders, (std::vector<std::string>{"x 0002", "gdp 0001"}));

  engine.REIterationsWanted[1] = 3;
  engine.REIterationNo[1] = engine.REFirstIterationNo[1] = 1;
  ASSERT_TRUE(SetUpTolmekREReportIterations(1));
  ASSERT_TRUE(InitialiseTolmekREHarData(1, 1));
  for (int it = 1; it <= 2; ++it) {
    engine.REIterationsDone[1] = it;
    // Only period 2 changes between iterations, with scale 10 and then 20, while period 1 keeps
    // scale 1. So industry 2 of x in iteration 2, period 2 is 2 * 20 = 40, and industry 3 in
    // period 1 is 3.
    solution(2, 10 * it);
    ASSERT_TRUE(AddOneIterationToREHarData(1));
  }
  // The name carries the 3 iterations wanted, not the 2 done. The file already has a column for
  // iteration 3, which holds zeros.
  const std::string file = w + "/BS1B_iter3.har";
  auto hd = ReadHar(file);
  TKXHeader* x = hd->GetHeadItem(1);
  EXPECT_EQ(x->Header, "0001");
  EXPECT_EQ(x->GetCoeffName(), "x");
  // Slot 7 is file dimension 1, so iterations come first, then years in slot 6, then industries.
  // The element lists are read from 1, which makes element 2 of the years 1999.
  EXPECT_EQ(x->SetName(7), "ITERATIONS");
  EXPECT_EQ(x->SetElms(7)[3], "It3");
  EXPECT_EQ(x->SetElms(6)[2], "1999");
  EXPECT_EQ(At(*hd, "0001", {1, 1, 3}), 3);    // iteration 1, period 1, industry 3
  EXPECT_EQ(At(*hd, "0001", {2, 2, 2}), 40);   // iteration 2, period 2
  EXPECT_EQ(At(*hd, "0002", {2, 2}), 20);
  EXPECT_EQ(At(*hd, "0002", {3, 2}), 0);       // not yet run

  // Extra iterations continue the file: new labels, the old columns kept.
  engine.REIterationsWanted[1] = 5;
  // A current iteration above 1 makes the set-up take over the columns already recorded instead of
  // starting empty. The result goes under the new total, BS1B_iter5.har.
  engine.REIterationNo[1] = 4;
  engine.REIterationsDone[1] = 3;
  ASSERT_TRUE(SetUpTolmekREReportIterations(1));
  ASSERT_TRUE(InitialiseTolmekREHarData(1, 1));
  engine.REIterationsDone[1] = 4;
  ASSERT_TRUE(AddOneIterationToREHarData(1));
  hd = ReadHar(w + "/BS1B_iter5.har");
  EXPECT_EQ(hd->GetHeadItem(1)->SetElms(7)[5], "It5");
  EXPECT_EQ(At(*hd, "0001", {1, 1, 3}), 3);
  // The solution of period 2 was last written with scale 20, so iteration 4 records 20 for
  // industry 1.
  EXPECT_EQ(At(*hd, "0001", {4, 2, 1}), 20);

  // A variable of three dimensions is refused when the recording is set up,
  // not after a whole iteration has run.
  app_test::WriteFile(w + "/itervar.map", "gdp\r\nbig\r\n");
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(TolmekREGetSOLHeaders(1, 1));
  EXPECT_EQ(Dialog(1).Text, "Cannot report variables of dimension 3 or more");
  // The recording itself still refuses one, should it be listed anyway.
  tolmekre.TolmekRESOLHeaders = {"big 0003"};
  // Back at iteration 1 the file is set up anew, so the refusal comes from the recording step and
  // not from taking over old columns.
  engine.REIterationNo[1] = 1;
  ASSERT_TRUE(InitialiseTolmekREHarData(1, 1));
  engine.REIterationsDone[1] = 1;
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(AddOneIterationToREHarData(1));
  EXPECT_EQ(Dialog(2).Text, "Cannot report variables of dimension 3 or more");
}

TEST_F(TolmekRETest, RecordingAnIteration) {
  Scheme();
  engine.REIterationsWanted[1] = 3;
  engine.REIterationNo[1] = 2;
  engine.REIterationsDone[1] = 2;
  engine.BigJobDetails.SimStartYearNo[1] = 1;
  engine.BigJobDetails.SimEndYearNo[1] = 4;
  // Both options are off because this test writes no solutions and no CSV files; what remains is
  // the ROREXT copy and the expectation errors.
  dravol::state.CreateREHARFiles1 = false;
  dravol::state.PreserveRECSVFiles1 = false;
  TolmekREConvergenceERORGDataOneRun& d = tolmekre.TolmekREConvergenceERORGData[1];
  // Stands in for the start step, which normally allocates these data. The counts must agree with
  // the matrix: 3 iterations, 4 periods, 2 industries.
  d.NumIter = 3, d.NumYears = 4, d.NumInd = 2, d.IsAllocated = true;
  std::string e;
  ASSERT_TRUE(kxdyndim::AllocMat3(d.Data, 3, 4, 2, e));
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(RecordOneTolmekREIteration(1));
  // The errors are read from the ROREXT file of the sim type's last period, here period 4, so that
  // file has to exist before an iteration can be recorded.
  const std::string out = Updated(4, 1, tolmekre.ROREXTFileNo);
  EXPECT_EQ(Dialog(0).Text, "Original file \r\n" + out + "\r\ndoes not exist");
  WriteHar(out, {{"RORG", "errors", {2, 4}, {1, 2, 3, 4, 5, 6, 7, 8}}});
  ASSERT_TRUE(RecordOneTolmekREIteration(1));
  EXPECT_TRUE(std::filesystem::exists(GetTolmekREConvergenceROREXTFileName(1, 2)));
  // The file has industries fastest, while the matrix is indexed by slot, period and industry:
  // period 3, industry 1 is value 2 * 2 + 1 = 5.
  EXPECT_EQ(d.Data[2][3][1], 5);  // iteration 2 of 3 is the second-last
  EXPECT_EQ(d.Data[2][4][2], 8);

  // With CSV copies on, a missing year-on-year output stops the record.
  dravol::state.PreserveRECSVFiles1 = true;
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(RecordOneTolmekREIteration(1));
  // The path is only searched for its tail, since the message also holds the directory.
  EXPECT_NE(Dialog(1).Text.find("/BS1B-ssy.csv"), std::string::npos) << Dialog(1).Text;
}

TEST_F(TolmekRETest, ConvergenceReport) {
  R().NumYear = 1;
  TolmekREConvergenceERORGDataOneRun& d = tolmekre.TolmekREConvergenceERORGData[1];
  engine.REIterationsWanted[1] = 30;
  engine.REFirstIterationNo[1] = 1;
  // Values of the last three iterations of each industry.
  const double triples[][3] = {{1.0, 1.0, 1.000001},  // converges, monotonic
                               {1.0, 2.0, 1.5},       // converges, not monotonic
                               {1.0, 1.1, 1.3}};      // does not converge, monotonic
  d.NumIter = 3, d.NumYears = 1, d.NumInd = 3, d.IsAllocated = true;
  std::string e;
  ASSERT_TRUE(kxdyndim::AllocMat3(d.Data, 3, 1, 3, e));
  // The differences are 0 then 0.000001, 1 then 0.5, and 0.1 then 0.2. Only the third pair moves
  // apart, only the second turns back, the largest last difference is 0.5, and two of them exceed
  // each of the three limits.
  for (int i = 1; i <= 3; ++i)
    for (int s = 1; s <= 3; ++s) d.Data[s][1][i] = triples[i - 1][s - 1];
  std::vector<std::string> lines;
  ASSERT_TRUE(TolmekREConvergenceReport(1, lines, e)) << e;
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Convergence report after 30 iterations of the Base.",
                       "This report relates to the IND*YEAR data (this is usually the EROR_G data) at header \"RORG\" "
                       "on the ROREXT file.",
                       "There are 3 IND*YEAR pairs.",
                       "Number apparently not converging is 1.",
                       "Number not monotonic over last 3 iterations is 1.",
                       "Largest difference between last two iterations is  5.00000000000000E-0001 .",
                       "Number with difference between last two iterations greater than 0.001 is 2.",
                       "Number with difference between last two iterations greater than 0.0005 is 2.",
                       "Number with difference between last two iterations greater than 0.0001 is 2.",
                       "Check the Convergence HAR file etc to see more detail about convergence."}));
  // The 22 characters of the number are filled up to 23 by one leading blank, which the report
  // line shows as a double space before the value.
  EXPECT_EQ(FormatLargestDifference(0), " 0.00000000000000E+0000");
  EXPECT_EQ(FormatLargestDifference(12345.5), " 1.23455000000000E+0004");

  // Forty industries over thirty periods.
  R().NumYear = 30;
  // The counts and the matrix are changed together, as the report goes by both. 30 periods of 40
  // industries make 1200 pairs.
  d.NumYears = 30, d.NumInd = 40;
  ASSERT_TRUE(kxdyndim::AllocMat3(d.Data, 3, 30, 40, e));
  ASSERT_TRUE(TolmekREConvergenceReport(1, lines, e));
  EXPECT_EQ(lines[2], "There are 1200 IND*YEAR pairs.");
  // The data still cover 30 periods, so the report refuses to go on with a run of 31.
  R().NumYear = 31;
  EXPECT_FALSE(TolmekREConvergenceReport(1, lines, e));
  EXPECT_EQ(e, "Sorry, an internal error has occurred.\r\nProblem producing convergence report for Base.\r\n Num year "
               "problem");

  // Shown in the overview window; a sim type run twice gets no report.
  R().NumYear = 30;
  engine.REIterationsWanted[3] = 2;
  engine.REFirstIterationNo[3] = 1;
  // Sim type 3 is marked as allocated but holds no matrix; its two wanted iterations are what keep
  // it out, and the single window shown confirms that.
  tolmekre.TolmekREConvergenceERORGData[3].IsAllocated = true;
  wnd::DialogAnswer ok;
  ok.Click = "OK";
  // Runs while the window is up, the time at which its caption and buttons can be checked.
  ok.Inspect = [](wnd::TForm& f) {
    EXPECT_EQ(f.Caption(), "Convergence Overview for Base");
    EXPECT_FALSE(f.FindControl("RefreshButton")->Visible());
    EXPECT_TRUE(f.FindControl("SaveButton")->Visible());
  };
  seam->Answer(ok);
  EXPECT_TRUE(CheckTolmekREConvergence());
  EXPECT_EQ(seam->Shown().size(), 1u);

  // Its Save button writes the report under the name given in the file
  // chooser, which offers the text file beside the convergence HAR file.
  const std::string saved = kxsysutils::MakeFullFileName(w, "convergence-report.txt");
  // The three answers are used in this order: Save in the report window, the name in the file
  // chooser, then OK, since the report window stays open after saving. With the window from the
  // first call that makes three entries, the chooser being number 2.
  seam->Click("Save");
  seam->AnswerText(saved);
  seam->Click("OK");
  EXPECT_TRUE(CheckTolmekREConvergence());
  ASSERT_EQ(seam->Shown().size(), 3u);
  EXPECT_EQ(seam->Shown()[2].Kind, "save");
  EXPECT_EQ(seam->Shown()[2].Caption, "Save");
  EXPECT_EQ(seam->Shown()[2].Default,
            rtl::ExtractFileName(rtl::ChangeFileExt(GetTolmekREConvergenceROREXTFileName(1, 30), ".txt")));
  // Binary mode keeps the line ends as they were written, so the test can look for "\r\n" on any
  // platform.
  std::ifstream in(saved, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Convergence report after 30 iterations of the Base.\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Check the Convergence HAR file etc to see more detail about convergence."), std::string::npos);
}

TEST_F(TolmekRETest, IterationsDoneBeforeTheJob) {
  Scheme();
  dravol::state.REIterationsBaseSpinEdit = 30;
  engine.REIterationsWanted[3] = 20;
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(CheckIterationNumbers());
  const std::string iter = Updated(4, 1, tolmekre.ITERFileNo);
  EXPECT_EQ(Dialog(0).Text, "Original file\r\n" + iter + "\r\ndoes not exist.");
  // ITNO holds the number of the next iteration, so the iterations done are one less: 30 means 29,
  // which conflicts with the 30 on the page, and 31 means 30, which agrees.
  WriteHar(iter, {{"ITNO", "iteration", {1}, {30}}});  // 29 iterations done
  WriteHar(Updated(4, 2, tolmekre.ITERFileNo), {{"ITNO", "iteration", {1}, {32}}});
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(CheckIterationNumbers());
  EXPECT_EQ(Dialog(1).Text,
            "Serious problem. When you completed the Base,\r\n you had done a total of 29 iterations.\r\nHowever the Sim "
            "Overview page says 30 iterations for the Base.\r\nPlease check. Either adjust the number on the Sim "
            "Overview page\r\n or else you may need to run the Base again.");
  WriteHar(iter, {{"ITNO", "iteration", {1}, {31}}});
  EXPECT_TRUE(CheckIterationNumbers());  // Rerun: 31 = 30 + 1
  engine.REIterationsWanted[1] = 1;
  EXPECT_TRUE(CheckIterationNumbers());
}

// Gives exactly n characters: shorter text is filled with blanks and longer text is cut.
std::string Pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}
// Builds one variable's entry in the fixed columns of the file: number in 6, name in 15, then the
// length and the status letter. The tests below show N read as all endogenous and X as all
// exogenous.
std::string VarLine(int no, const std::string& name, int len, char exo) {
  return Pad(std::to_string(no), 6) + Pad(name, 15) + std::to_string(len) + " 1 " + exo + "\n1\n";
}

TEST_F(TolmekRETest, ClosureChecksOfASim) {
  // d_f partly endogenous, d_ff missing.
  const std::string sli = w + "/bs1b-1998.sli";
  char range[64];
  // Each line takes 21 characters, 43 in all with the end mark, so the buffer of 64 is large
  // enough. The range covers component 1 of d_f's two, which is why d_f is neither all exogenous
  // nor all endogenous.
  std::snprintf(range, sizeof range, "%10d%10d\n%10d%10d\n", 1, 1, 0, 0);
  app_test::WriteFile(sli, "#SETS\n1\n" + Pad("1", 6) + Pad("IND", 12) + "2  kindustries\nagri\nmanu\n" +
                               "#VARIABLES\n3\n" + VarLine(1, "d_f", 2, 'x') + "1\n" + range +
                               VarLine(2, "d_f_diseq", 2, 'N') + VarLine(3, "D_F_DISEQRE", 2, 'X'));
  TOneDosJob slot;
  slot.SimType = 1;
  slot.YearNo = 1;
  // Names a .sol file that this test never writes; the closure is found in the .sli file of the
  // same name beside it.
  slot.PartSuccessFile = w + "/bs1b-1998.sol";
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(CheckTolmekRESim(slot));
  // Both problems appear in one dialog: the check gathers what it finds and does not stop at d_f.
  EXPECT_EQ(Dialog(0).Text,
            "Doing rational expectations (TOLMEK style).\r\nThere is a problem the with closure for simulation for year "
            "1998 (year number 1) of the Base:\r\n Not all components of variable d_f are exogenous.\r\n d_ff is not a "
            "variable in the model\r\nPlease fix these problems and run the application again.");

  solinfo::TSolInfoRec info;
  std::string e, m;
  // Reads the same file directly, so that CheckVarStatus can be tried without a dialog. The
  // lower-case d_f_diseqre finds D_F_DISEQRE, as the case of names is ignored.
  ASSERT_TRUE(solinfo::GetSolInfo(sli, true, true, info, e)) << e;
  struct Case {
    std::string var, required;
    bool ok;
    std::string message;
  } cases[] = {
      {"d_f_diseq", "all endog", true, ""},
      {"d_f_diseqre", "all exog", true, ""},
      {"d_f_diseqre", "all endog", false, " Not all components of variable d_f_diseqre are endogenous."},
      {"d_f", "all endog", false, " Not all components of variable d_f are endogenous."},
      {"d_f", "some", false, " Internal error. Unexpected required status: some"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckVarStatus(c.var, info, c.required, m), c.ok) << c.var;
    EXPECT_EQ(m, c.message);
  }
}

}  // namespace
