#include "gui/sim/poltobase.h"

#include "gui/main/app_test_support.h"

namespace {

using namespace simdet;
using app_test::ReadFile;
using app_test::WriteFile;

class PolToBaseTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    R().NumYear = 3;
    R().StartDataYear = 2000;
    for (int i = 1; i <= 3; ++i) R().LengthPeriods[i] = 1;
    CalcDataYearForPeriod(R());
  }
};

TEST_F(PolToBaseTest, StemChoice) {
  bool all = false;
  EXPECT_EQ(ChoosePolToBaseStem(R(), "PL1", ".CLS", 1, 3, all), "PL1ZB");
  EXPECT_FALSE(all);
  WriteFile(R().SimDir + "/PL1ZB2002.CLS", "x");
  EXPECT_EQ(ChoosePolToBaseStem(R(), "PL1", ".CLS", 1, 3, all), "PL11B");
  EXPECT_EQ(ChoosePolToBaseStem(R(), "PL1", ".CLS", 1, 1, all), "PL1ZB") << "only the range counts";
  EXPECT_EQ(ChoosePolToBaseStem(R(), "PL1", ".BSH", 1, 3, all), "PL1ZB") << "only the suffix counts";
  for (int j = 1; j <= 9; ++j) WriteFile(R().SimDir + "/PL1" + std::to_string(j) + "B2001.cls", "x");
  EXPECT_EQ(ChoosePolToBaseStem(R(), "PL1", ".CLS", 1, 3, all), "PL10B");
  for (int j = 10; j <= 99; ++j) WriteFile(R().SimDir + "/PL" + std::to_string(j) + "B2003.CLS", "x");
  EXPECT_EQ(ChoosePolToBaseStem(R(), "PL1", ".CLS", 1, 3, all), "PL1ZB");
  EXPECT_TRUE(all);
  EXPECT_EQ(ChoosePolToBaseStem(R(), "P", ".CLS", 1, 3, all), "PZZZB");
}

TEST_F(PolToBaseTest, MergedPeriodFileWithItsCommentLines) {
  const std::string w = R().SimDir;
  WriteFile(w + "/COMMON.CLS", "exogenous a;\r\nexogenous\tb;\r\n");
  WriteFile(w + "/P2001.CLS", "swap c = d;\n");
  WriteFile(w + "/bot2001", "shock x = 1;\r\n");
  std::string err;
  ASSERT_TRUE(WriteMergedPeriodFile(
      w + "/PL1ZB2001.CLS",
      {{TMergePieceKind::CommonPolicyClosure, "COMMON.CLS", w + "/COMMON.CLS", 0},
       {TMergePieceKind::PeriodPolicyClosure, "P2001.CLS", w + "/P2001.CLS", 2001},
       {TMergePieceKind::BotFile, "bot2001", w + "/bot2001", 2001}},
      err))
      << err;
  EXPECT_EQ(ReadFile(w + "/PL1ZB2001.CLS"),
            "! Created when converting Policy to Base.\r\n"
            " \r\n! Begin old Common Policy Closure file: COMMON.CLS\r\nexogenous a;\r\nexogenous b;\r\n"
            "! End old Common Policy Closure file: COMMON.CLS\r\n"
            " \r\n! Begin old year-specific Policy Closure file (year 2001): P2001.CLS\r\nswap c = d;\r\n"
            "! End old year-specific Policy Closure file (year 2001): P2001.CLS\r\n"
            " \r\n! Begin old BOT file (year 2001)\r\nshock x = 1;\r\n! End old BOT file (year 2001)\r\n");
  EXPECT_FALSE(WriteMergedPeriodFile(w + "/X.CLS", {{TMergePieceKind::BotFile, "b", w + "/missing", 2002}}, err));
  EXPECT_FALSE(std::filesystem::exists(w + "/X.CLS"));
  EXPECT_EQ(MergePieceBegin({TMergePieceKind::CommonBaseShocks, "C.BSH", "", 0}), "! Begin old Common Base Shocks file: C.BSH");
  EXPECT_EQ(MergePieceEnd({TMergePieceKind::PeriodBaseShocks, "B.BSH", "", 1999}),
            "! End old year-specific Base Shocks file (year 1999): B.BSH");
}

}  // namespace
