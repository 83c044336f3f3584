/*
 * Builds small solver logs as text, reads them back through GetAccSummary or GetAccSummary2, and
 * compares the filled record with the counts that went in. The text helpers make one subinterval's
 * block or the overall block, and the fixture writes the joined text to a scratch folder that is
 * removed after the test. Scoring is checked separately, on bare counts without a log. Failure
 * cases compare the error text, including the routine names in brackets at its end.
 */
#include "gui/data/dvaccsum.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include "cmake/test_scratch_folder.h"

using namespace dvaccsum;
namespace fs = std::filesystem;

namespace {

// Log lines as the solver prints them.
std::string summary(std::array<int, 7> counts) {
  std::string s;
  // A zero count still prints its line; only a negative count leaves the line out. A log line with
  // a negative count therefore has to be written by hand, as the failure cases do.
  for (int f = 0; f <= 6; ++f)
    if (counts[static_cast<std::size_t>(f)] >= 0)
      s += "  " + std::to_string(counts[static_cast<std::size_t>(f)]) + " results are judged accurate to " +
           std::to_string(f) + " figures.\n";
  return s;
}
// The block opens with the lin counts, ahead of the levels marker, and the reader must pass over
// them. Giving lin and lev different counts makes a mix-up show: nine results at 6 figures against
// 2, 3 and 5 in the first subinterval below. The closing line tells an accepted subinterval from
// one that is redone.
std::string subinterval(int k, std::array<int, 7> lin, std::array<int, 7> lev, std::array<int, 7> data,
                        bool sufficient = true, bool with_data = true) {
  std::string s = " SUMMARY FOR SUBINTERVAL " + std::to_string(k) + "\n" + summary(lin) +
                  " Below are for levels values of percent-change and change results.\n\n" + summary(lev) + "\n";
  if (with_data) s += " NEXT SUMMARY IS FOR ALL UPDATED DATA\n" + summary(data) + "\n";
  s += " Accuracy for subinterval " + std::to_string(k) +
       (sufficient ? " is sufficient - accuracy was 99 percent.\n" : " is not sufficient - accuracy was 40 percent.\n");
  return s;
}
// This text carries no subinterval number, so the slot has to come from the reader. The row of
// ones before the levels marker must not end up in the record.
std::string overall(std::array<int, 7> lev, std::array<int, 7> data, bool with_data = true) {
  std::string s = " ACCURACY SUMMARY FOR OVERALL RESULTS\n" + summary({1, 1, 1, 1, 1, 1, 1}) +
                  " Below are for overall levels values of percent-change and change results.\n\n" + summary(lev) + "\n";
  if (with_data) s += " ACCURACY SUMMARY FOR OVERALL DATA\n" + summary(data) + "\n";
  return s + " End of run\n";
}

class AccSumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = kx_test_paths::make_scratch_folder("/tmp/gui_acc_");
    // A new record starts with empty slots and the -1 and 1 defaults, which some tests check
    // directly. Tests that read a second log make another one, so that counts left by the first
    // cannot satisfy a check.
    acc = std::make_unique<TAccSummary>();
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string log(const std::string& text) {
    std::string p = (dir / "run.log").string();
    // The unnamed stream is closed at the end of this statement, so the text is on file before the
    // path is returned. Each call overwrites the same run.log.
    std::ofstream(p) << text;
    return p;
  }
  fs::path dir;
  std::unique_ptr<TAccSummary> acc;
  std::string e;
};

}  // namespace

// The expected scores are ten times the mean number of accurate figures. For the first case (2*4 +
// 3*5 + 5*6) / 10 = 5.3, which gives 53. With no results there is no mean, and both score and face
// must be 0.
TEST(AccSumFace, ScoresAndFaces) {
  struct Case {
    std::array<std::int32_t, 7> places;
    float score;
    int face;
  } cases[] = {
      {{0, 0, 0, 0, 2, 3, 5}, 53.0f, 7},
      {{0, 0, 0, 0, 0, 0, 0}, 0.0f, 0},
      {{0, 0, 0, 0, 0, 0, 9}, 60.0f, 10},
      {{0, 0, 0, 0, 1, 0, 0}, 40.0f, 5},
  };
  for (const Case& c : cases) {
    // Zero is a valid result, so both outputs start at -1 to reveal one that was not set.
    std::int32_t f = -1;
    float s = -1;
    GetFaceNo(c.places, f, s);
    EXPECT_FLOAT_EQ(s, c.score);
    EXPECT_EQ(f, c.face);
  }
}

TEST_F(AccSumTest, EachSubintervalInItsSlotAndTheOverallApart) {
  // Three subintervals, the second redone, then the overall summaries.
  std::string text = "start of run\n" + subinterval(1, {0, 0, 0, 0, 0, 0, 9}, {0, 0, 0, 0, 2, 3, 5}, {0, 0, 0, 0, 0, 1, 1}) +
                     subinterval(2, {9, 0, 0, 0, 0, 0, 0}, {9, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, false) +
                     subinterval(2, {0, 0, 0, 0, 0, 0, 9}, {0, 0, 0, 3, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 4}) +
                     subinterval(3, {0, 0, 0, 0, 0, 0, 9}, {0, 0, 0, 0, 0, 0, 7}, {0, 0, 0, 0, 0, 0, 2}) +
                     overall({0, 0, 0, 0, 0, 4, 4}, {0, 0, 0, 0, 0, 0, 8});
  ASSERT_TRUE(GetAccSummary(log(text), 1, true, acc.get(), e)) << e;
  // Slots 1 to 3 hold the subintervals and slot 4 the overall summary, which NSubInt counts too.
  // The second try of subinterval 2 reuses slot 2 and adds nothing.
  EXPECT_EQ(acc->NSubInt, 4);
  EXPECT_TRUE(acc->IsOverallSummary);
  EXPECT_EQ(acc->OverAllSummarySubInt, 4);
  EXPECT_EQ(acc->OverAllSubInt[tstVars], 4);
  EXPECT_EQ(acc->OverAllSubInt[tstData], 4);
  EXPECT_EQ(acc->DecPlaces[1][tstVars], (std::array<std::int32_t, 7>{0, 0, 0, 0, 2, 3, 5}));
  EXPECT_EQ(acc->DecPlaces[2][tstVars][3], 3);  // the redone subinterval's summary
  EXPECT_EQ(acc->DecPlaces[2][tstData][6], 4);
  EXPECT_EQ(acc->DecPlaces[3][tstVars][6], 7);
  EXPECT_EQ(acc->DecPlaces[4][tstVars], (std::array<std::int32_t, 7>{0, 0, 0, 0, 0, 4, 4}));
  EXPECT_EQ(acc->DecPlaces[4][tstData][6], 8);
  // Three results at 3 figures average 3, hence 30.
  EXPECT_FLOAT_EQ(acc->TheScore[2][tstVars], 30.0f);
  // The variables score 53, 30, 60 and, overall, 55, so slot 2 is worst. The data scores 55 in
  // slot 1 and 60 elsewhere. Had the rejected try of subinterval 2 been kept, its data score of 0
  // would have made slot 2 the worst there as well.
  EXPECT_EQ(acc->WorstSubInt[tstVars], 2);
  EXPECT_EQ(acc->WorstSubInt[tstData], 1);
  for (int s = 1; s <= 4; ++s) EXPECT_TRUE(acc->IsSomeDataHere[static_cast<std::size_t>(s)]) << s;
}

// The fixture (a log of two subintervals, the second redone, and the
// overall summaries) reads as the solver's log does.
TEST_F(AccSumTest, TheFixtureLog) {
  ASSERT_TRUE(GetAccSummary(std::string(KX_TESTDATA_DIR) + "/two-subintervals.log", 1, true, acc.get(), e)) << e;
  EXPECT_EQ(acc->NSubInt, 3);
  EXPECT_EQ(acc->OverAllSummarySubInt, 3);
  EXPECT_EQ(acc->DecPlaces[2][tstVars][3], 3);
  EXPECT_EQ(acc->DecPlaces[3][tstData][6], 8);
}

TEST_F(AccSumTest, LogsWithoutAndWithOneDataFile) {
  // No data file: no data summary is looked for.
  std::string one = subinterval(1, {0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 2, 0}, {}, true, false) +
                    overall({0, 0, 0, 0, 0, 0, 5}, {}, false);
  ASSERT_TRUE(GetAccSummary(log(one), 0, true, acc.get(), e)) << e;
  EXPECT_EQ(acc->DecPlaces[1][tstVars][5], 2);
  EXPECT_FALSE(acc->IsDataSummaryHere[1]);
  // Still the default, because no overall data summary was read.
  EXPECT_EQ(acc->OverAllSubInt[tstData], -1);
  // One subinterval expected, the overall summary only.
  acc = std::make_unique<TAccSummary>();
  // With OverallOnly the summary goes to the slot the caller names, here 7, and NSubInt follows
  // that slot although only one summary was read.
  ASSERT_TRUE(GetAccSummary2(log(one), 0, true, true, true, 7, acc.get(), e)) << e;
  EXPECT_EQ(acc->NSubInt, 7);
  EXPECT_TRUE(acc->IsOverallSummary);
  EXPECT_EQ(acc->OverAllSummarySubInt, 7);
  // An old-style solver updating one data file marks its data summary otherwise.
  std::string old = " Below are for levels values\n\n" + summary({0, 0, 0, 0, 0, 0, 3}) +
                    "\n NEXT SUMMARY IS FOR UPDATED DATA FROM LOGICAL FILE basedata\n" + summary({0, 0, 0, 0, 0, 6, 0}) +
                    " end\n";
  acc = std::make_unique<TAccSummary>();
  ASSERT_TRUE(GetAccSummary(log(old), 1, false, acc.get(), e)) << e;
  // This log has no subinterval heading, and its summary still lands in slot 1.
  EXPECT_EQ(acc->NSubInt, 1);
  EXPECT_EQ(acc->DecPlaces[1][tstData][5], 6);
  // Lines but no summary: success, nothing read.
  acc = std::make_unique<TAccSummary>();
  ASSERT_TRUE(GetAccSummary(log("nothing here\n"), 0, true, acc.get(), e)) << e;
  EXPECT_EQ(acc->NSubInt, 0);
  EXPECT_EQ(acc->WorstSubInt[tstVars], 1);
}

TEST_F(AccSumTest, FailuresNameTheirCause) {
  const std::string good = subinterval(1, {0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 2, 0}, {0, 0, 0, 0, 0, 0, 1});
  // An empty log is an error, whereas a log with lines but no summary succeeds in the test above.
  // Subinterval 301 is the first number beyond kMaxSlot.
  struct Case {
    std::string what, text;
    bool one;
    std::string msg;
  } cases[] = {
      {"empty log", "", false, "Premature end of file: "},
      {"second subinterval accepted", good + subinterval(2, {0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 1}),
       true, "Expected just one subinterval, but found more (2)[GetAccSummary2]"},
      {"seven figures", " Below are for levels values\n\n  3 results are judged accurate to 7 figures.\n x\n", false,
       "[GetPlacesSumry][GetAccSummary2]"},
      {"negative count", " Below are for levels values\n\n  -3 results are judged accurate to 2 figures.\n x\n", false,
       "[GetPlacesSumry][GetAccSummary2]"},
      {"missing data summary", subinterval(1, {0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 2, 0}, {}, true, false), false,
       "Cannot find data accuracy summary[GetAccSummary2]"},
      {"negative subinterval", subinterval(-2, {0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 2, 0}, {0, 0, 0, 0, 0, 0, 1}), false,
       "Bad subinterval number for accuracy summary (-2)[GetAccSummary2]"},
      {"subinterval 301", subinterval(301, {0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 2, 0}, {0, 0, 0, 0, 0, 0, 1}), false,
       "Too many subintervals for accuracy summary[GetAccSummary2]"},
  };
  for (const Case& c : cases) {
    acc = std::make_unique<TAccSummary>();
    EXPECT_FALSE(GetAccSummary2(log(c.text), 1, true, c.one, false, 1, acc.get(), e)) << c.what;
    // Only part of the message is compared, as some cases give just its beginning or its trail of
    // routine names, innermost first.
    EXPECT_NE(e.find(c.msg), std::string::npos) << c.what << ": " << e;
  }
  EXPECT_FALSE(GetAccSummary((dir / "none.log").string(), 0, true, acc.get(), e));
  EXPECT_EQ(e, "File \"" + (dir / "none.log").string() + "\" not found[GetAccSummary2]");
  // A folder where the log should be is said to be one, not an empty log.
  std::filesystem::create_directories(dir / "folder.log");
  EXPECT_FALSE(GetAccSummary((dir / "folder.log").string(), 0, true, acc.get(), e));
  EXPECT_EQ(e, "Cannot open file " + (dir / "folder.log").string() + ": it is a folder[GetAccSummary2]");
  // A null record must give an error return, even though the log itself is good.
  EXPECT_FALSE(GetAccSummary(log(good), 0, true, nullptr, e));
  EXPECT_EQ(e, "Unexpected Nil Pointer[GetAccSummary2]");
}
