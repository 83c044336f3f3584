/*
 * Checks the simulation record: its defaults, the validation of user files, look-ups by name, the
 * table of command-file cells, copying, and the words for periods. Most tests change fields
 * through R() and then call the function that derives other fields from them, since a changed
 * input such as a period length shows in the results after that call. Expected texts are compared
 * exactly, so rewording a message or changing its case breaks a test.
 */
#include "gui/state/simrec.h"

#include <functional>

#include "gui/main/app_test_support.h"

namespace {

using namespace simdet;

class SimRecTest : public app_test::AppTest {};

TEST_F(SimRecTest, DefaultsAreAValidSimulation) {
  EXPECT_EQ(R().StartYear, 1998);
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(R().DataYearForPeriod[p], 1997 + p);
  EXPECT_EQ(R().NumKESfiles, 14);
  EXPECT_EQ(R().NumUserFiles, 11);
  EXPECT_EQ(R().UserFileDetails[11].LogicalName, "WRITFILE");
  EXPECT_EQ(R().UserFileDetails[11].KesFilePurpose, 0);
  EXPECT_EQ(R().UserFileDetails[11].FilTyp, "TXT");
  EXPECT_EQ(R().UserFileDetails[5].KeyName, "REX");
  EXPECT_EQ(R().KesFileDetails[13]->KesFileType, "sl4");
  EXPECT_TRUE(R().KesFileDetails[13]->IsSystem);
  EXPECT_EQ(R().CMFbits[-1][2], "N/A");
  // "?" and an empty cell are different defaults: for extra shocks, "?" can lead to the common
  // file while empty means none.
  EXPECT_EQ(R().CMFbits[5][1], "?");
  EXPECT_EQ(R().CMFbits[5][4], "");
  EXPECT_EQ(R().CMFbits[4][3], "devmca");
  std::string msg;
  EXPECT_TRUE(ValidateUserFileDetails(R(), msg)) << msg;
  EXPECT_EQ(msg, "");
}

// File 1, FID, starts as a valid updated input, and each case spoils it in one way. The tail is
// what follows "File FID" in the message.
TEST_F(SimRecTest, ValidationMessagesAsATable) {
  struct Case {
    std::function<void(TUserFileRec&)> change;
    std::string tail;
  };
  // The order of the checks shapes the cases. Role 2 alone meets the complaint about updated
  // coefficients, so the cases about lag files clear IsUpdated first. LagFile = 1 is a lag of
  // itself because FID is file 1.
  const std::vector<Case> cases = {
      {[](TUserFileRec& u) { u.IsInput = false; }, ": output file cannot be updated"},
      {[](TUserFileRec& u) { u.IsInput = u.IsUpdated = false, u.KesFilePurpose = 2; },
       ": output file cannot be a lagged input"},
      {[](TUserFileRec& u) { u.KesFilePurpose = 0; }, ": input file cannot be OutPutOnly"},
      {[](TUserFileRec& u) { u.KesFilePurpose = 2; },
       ": at least one Coefficient read from this file is updated.\r\nSo \"role lagged-input\" is not allowed in "
       "the Dynamic Information (DIN) file for this file."},
      {[](TUserFileRec& u) { u.KesFilePurpose = 3; },
       ": at least one Coefficient read from this file is updated.\r\nSo \"role constant-input\" is not allowed in "
       "the Dynamic Information (DIN) file for this file."},
      {[](TUserFileRec& u) { u.IsUpdated = false; }, ": role cannot be updated input"},
      {[](TUserFileRec& u) { u.IsUpdated = false, u.KesFilePurpose = 2; }, ": lagged input must be lag of some file"},
      {[](TUserFileRec& u) { u.IsUpdated = false, u.KesFilePurpose = 2, u.LagFile = 1; },
       ": lagged input cannot be lag of itself"},
      {[](TUserFileRec& u) { u.KeyName = "N/A"; }, ": needs a proper key"},
      {[](TUserFileRec& u) { u.KeyName = "FI"; }, ": needs key at least 3 chars long"},
      {[](TUserFileRec& u) { u.KeyName = "F-D"; }, ": key contains illegal characters"},
      {[](TUserFileRec& u) { u.InputUsage[0] = 2, u.LagFile = 3; }, ": InputUsage[0]/LagFile data inconsistent"},
      {[](TUserFileRec& u) { u.InputUsage[2] = 3; }, ": InputUsage[1,2] not as expected"},
      {[](TUserFileRec& u) { u.InputUsage[3] = 1; }, ": InputUsage[3] not as expected"},
  };
  for (const Case& c : cases) {
    // Without the reset the changes would add up, and an earlier fault could hide the message
    // under test.
    dravol::ResetState();
    c.change(R().UserFileDetails[1]);
    std::string msg;
    EXPECT_FALSE(ValidateUserFileDetails(R(), msg));
    EXPECT_EQ(msg, "File FID" + c.tail);
  }
  // A lagged input whose key is "N/A" passes both key tests.
  dravol::ResetState();
  // File 7 already has a lag file, so changing the role is enough to make it a valid lagged input.
  TUserFileRec& u = R().UserFileDetails[7];
  u.KesFilePurpose = 2;
  u.KeyName = "N/A";
  std::string msg;
  EXPECT_TRUE(ValidateUserFileDetails(R(), msg)) << msg;
  // Keys equal without blanks and case (a lagged input's key is not checked for its characters).
  R().UserFileDetails[2].KeyName = "f id";
  R().UserFileDetails[2].KesFilePurpose = 2;
  // The lag file satisfies the rule for lagged inputs, so validation gets as far as comparing the
  // keys "FID" and "f id".
  R().UserFileDetails[2].LagFile = 1;
  EXPECT_FALSE(ValidateUserFileDetails(R(), msg));
  EXPECT_EQ(msg, "Files FID and PARAMS have the same key");
}

// The two look-ups differ: UserFileNumber ignores blanks and case, while LogicalNameToFileNo
// ignores case but not blanks. n starts at 7 so that the 0 shows it is set on failure too.
TEST_F(SimRecTest, UserFileLookUps) {
  EXPECT_EQ(UserFileNumber(R(), "f I d"), 1);
  EXPECT_EQ(UserFileNumber(R(), "nothing"), 0);
  bool found = true;
  int n = 7;
  EXPECT_FALSE(LogicalNameToFileNo("f I d", R(), found, n));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(LogicalNameToFileNo("extra3", R(), found, n));
  EXPECT_EQ(n, 6);
  std::string tied;
  EXPECT_TRUE(IsInputTied(R(), "EXTRA3", tied));
  EXPECT_EQ(tied, "EXTRA");
  EXPECT_FALSE(IsInputTied(R(), "EXTRA4", tied));  // a lag file is not a tie
  // The unknown name opens a warning box, so its answer must be queued before the call.
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(IsInputTied(R(), "nothing", tied));
  EXPECT_EQ(Dialog(0).Text, "Cannot recognize file with logical name: nothing");
  EXPECT_EQ(Dialog(0).Type, "warning");
}

TEST_F(SimRecTest, TableCells) {
  // The closure of period 1 is the one cell file written here, so cell [1][1] exists and the
  // shocks cell [1][2] does not.
  app_test::WriteFile(R().SimDir + "/run98.CLS", "exogenous x;\n");
  // A suffix of a lone dot is cleared, which leaves the file name "CMFSTARTB" without a trailing
  // dot.
  R().CMFStartSuffixes[1] = ".";
  R().CMFbits[-1][1] = "CMFSTARTB";
  SetCMFbitsExist(R());
  EXPECT_EQ(R().CMFStartSuffixes[1], "");
  EXPECT_EQ(R().CMFbitsFileName[-1][1], "CMFSTARTB");
  EXPECT_FALSE(R().CMFbitsExist[-1][1]);
  EXPECT_TRUE(R().CMFbitsExist[-1][2]);  // always
  EXPECT_TRUE(R().CMFbitsExist[0][1]);   // empty
  EXPECT_TRUE(R().CMFbitsExist[1][1]);
  EXPECT_FALSE(R().CMFbitsExist[1][2]);
  EXPECT_EQ(R().CMFbitsFileName[1][4], "mvehtar.PSH");
  // "?" names no file of its own, so the cell counts as existing with nothing on disk.
  R().CMFbits[2][1] = "?";
  SetCMFbitsExist(R());
  EXPECT_TRUE(R().CMFbitsExist[2][1]);

  // The column picks the sim: column 1 takes the Base's name, column 3 the Policy's, both with the
  // year of period 4, 2001.
  EXPECT_EQ(DefaultNameCMFBit(R(), 4, 1), "BS1B2001");
  EXPECT_EQ(DefaultNameCMFBit(R(), 4, 3), "PL1P2001");
  SetDefaultCMFBit(R(), 3, 2);
  EXPECT_EQ(R().CMFbits[3][2], "BS1B2000");
  SetCMFBitasPrevious(R(), 4, 2);
  EXPECT_EQ(R().CMFbits[4][2], "BS1B2000");
  // Period 1 has no earlier period to copy from, so its cell must stay as it was.
  const std::string before = R().CMFbits[1][1];
  SetCMFBitasPrevious(R(), 1, 1);
  EXPECT_EQ(R().CMFbits[1][1], before);

  // The update puts cells and file names in upper case: "start" with ".cmf" becomes "START.CMF".
  R().CMFStartSuffixes[4] = ".cmf";
  R().CMFbits[-1][4] = "start";
  UpdateCMFBitsFileNames(R());
  EXPECT_EQ(R().CMFbitsFileName[-1][4], "START.CMF");
  EXPECT_EQ(R().CMFbits[1][1], "RUN98");
  EXPECT_EQ(R().CMFbitsFileName[1][3], "DEVMCA.CLS");
  // Both indexes are checked: a row or column outside the table throws instead of reading other
  // memory.
  EXPECT_THROW(R().CMFbits[1000][1], std::out_of_range);
  EXPECT_THROW(R().CMFbits[1][5], std::out_of_range);
}

TEST_F(SimRecTest, CopyingCopiesContentsNotReferences) {
  auto t = std::make_unique<TSimRecord>();
  InitialiseSimRec(*t);
  R().CMFbits[3][3] = "other";
  R().ChangedMMNZ[1][1] = true;
  CopySimRecord(R(), *t);
  EXPECT_EQ(t->CMFbits[3][3], "other");
  // The two records must own separate objects; with a shared one, a change to the copy would reach
  // the original.
  EXPECT_NE(t->KesFileDetails[1].get(), R().KesFileDetails[1].get());
  EXPECT_EQ(t->KesFileDetails[1]->KESLogName, "FID");
  EXPECT_FALSE(t->ChangedMMNZ[1][1]);  // nonzero memory is not copied
  EXPECT_EQ(t->StringDescForPeriod[2], "1999");
  FreeSimRec(*t);
  EXPECT_EQ(t->KesFileDetails[1], nullptr);
}

TEST_F(SimRecTest, PeriodsInYearsQuartersAndMonths) {
  // Periods of 1, 1, 2 and 1 years after 1997 end in 1998, 1999, 2001 and 2002.
  std::array<int, 4> len{1, 1, 2, 1};
  for (int i = 0; i < 4; ++i) R().LengthPeriods[i + 1] = len[static_cast<std::size_t>(i)];
  CalcDataYearForPeriod(R());
  EXPECT_EQ(R().DataYearForPeriod[-1], 1996);
  EXPECT_EQ(R().DataYearForPeriod[0], 1997);
  const std::array<const char*, 4> years{"1998", "1999", "2001", "2002"};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(R().StringDescForPeriod[i], years[static_cast<std::size_t>(i - 1)]);
  EXPECT_EQ(R().StringDescForPeriod[-1], "");

  struct Case {
    const char* unit;
    int year, part, length;
    std::vector<std::string> words;
  };
  // The first word belongs to period 0, the starting data. From November 1999 in steps of two
  // months, period 1 is "2000jan" and period 2 "2000mar".
  const std::vector<Case> cases = {
      {"quarter", 2000, 4, 1, {"2000q4", "2001q1", "2001q2", "2001q3", "2001q4", "2002q1"}},
      {"quarter", 1997, 1, 1, {"1997q1", "1997q2", "1997q3"}},
      {"month", 1999, 12, 1, {"1999dec", "2000jan", "2000feb"}},
      {"month", 1999, 11, 2, {"1999nov", "2000jan", "2000mar"}},
  };
  for (const Case& c : cases) {
    R().TimeUnit = c.unit;
    R().StartDataYear = c.year;
    R().StartDataQuarterOrMonth = c.part;
    R().LengthPeriods.fill(c.length);
    CalcDataYearForPeriod(R());
    EXPECT_EQ(R().StartYear, c.year + 1);
    for (std::size_t i = 0; i < c.words.size(); ++i)
      EXPECT_EQ(R().StringDescForPeriod[static_cast<int>(i)], c.words[i]) << c.unit << " " << i;
  }
  // Quarters count time units from the starting data year.
  R().TimeUnit = "quarter";
  R().StartDataYear = 1997;
  R().StartDataQuarterOrMonth = 1;
  R().LengthPeriods.fill(1);
  CalcDataYearForPeriod(R());
  // DataYearForPeriod adds one per quarter, 1997 + 1 = 1998, while the second quarter still lies
  // in the true year 1997.
  EXPECT_EQ(R().DataYearForPeriod[1], 1998);
  EXPECT_EQ(R().TrueDataYearForPeriod[1], 1997);
  EXPECT_EQ(MonthNumberToString(13), "");
}

TEST_F(SimRecTest, RowMaps) {
  // Fills the shared rowmaps, so it must run before the look-ups. Rows lie three above the period
  // number: period 1 is row 4 and period 999 row 1002.
  InitialiseYearToFromRowNumbers();
  EXPECT_EQ(rowmaps.RowToYearNo[4], 1);
  EXPECT_EQ(rowmaps.RowToYearNo[2], -1);
  EXPECT_EQ(rowmaps.YearNoToRow[999], 1002);
  EXPECT_EQ(rowmaps.YearNoToRow[0], 3);
}

}  // namespace
