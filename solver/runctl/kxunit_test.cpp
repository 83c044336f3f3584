#include "solver/runctl/kxunit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/termination_types.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/base/run_control.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

TEST(UnitTable, NewTakesTheLowestFreeUnitUntilNoneIsLeft) {
  file_run run;
  rt::errmes_t errmes;
  std::int32_t un = 0;
  kxunit("begin", un, errmes);
  for (std::int32_t want = 51; want <= 1074; ++want) {
    kxunit("new", un, errmes);
    ASSERT_EQ(un, want);
  }
  std::int32_t u53 = 53;
  kxunit("end", u53, errmes);
  kxunit("new", un, errmes);
  EXPECT_EQ(un, 53);
  EXPECT_EQ(exit_code_of([&] { kxunit("new", un, errmes); }), 1);
  EXPECT_EQ(errmes, "E - No unit numbers left");
}

TEST(UnitTable, WidthsDescriptionsAndFreePositions) {
  file_run run;
  rt::errmes_t errmes;
  std::int32_t un = 0;
  kxuni2("new", un, std::string_view("SOLFILEX"), errmes);
  EXPECT_EQ(un, 51);
  std::int32_t w = un;
  kxuni2("width", w, std::string_view(), errmes);
  EXPECT_EQ(w, 132);
  std::int32_t u = un;
  kxunit("w1500", u, errmes);
  kxunit("width", u, errmes);
  EXPECT_EQ(u, 999);
  rt::ftext<8> desc;
  u = un;
  kxuni2("desc", u, desc.ref(), errmes);
  EXPECT_EQ(desc.view(), "SOLFIL  ");
  // A free position still answers: "end", "desc" and widths do not fail.
  u = un;
  kxunit("end", u, errmes);
  kxuni2("desc", u, desc.ref(), errmes);
  EXPECT_EQ(desc.view(), "SOLFIL  ");
  std::int32_t free_unit = 700;
  kxunit("w80", free_unit, errmes);
  kxunit("end", free_unit, errmes);
  EXPECT_EQ(errmes, "");
  // Description of unit taken through kxunit is blank.
  kxunit("new", u, errmes);
  kxuni2("desc", u, desc.ref(), errmes);
  EXPECT_EQ(desc.view(), "        ");
}

TEST(UnitTable, RefusedActionsAndUnitsOutsideTheTable) {
  struct Case {
    std::string_view action;
    std::int32_t unit;
    const char* errmes;
    int code;
  };
  const Case cases[] = {
      {"w?", 51, "E - bad KXUNIT action (w?)", 4},
      {"END", 51, "E - Unexpected Action - END", 1},
      {"end", 6, "E - LUNIT does not exist", 1},
      {"end", 50, "E - LUNIT does not exist", 1},
      {"end", 1075, "E - LUNIT does not exist", 1},
      {"tempc?", 60, "E-Unexpected value \"?\" in IsTempCopyOpen array", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.unit));
    file_run run;
    rt::errmes_t errmes;
    std::int32_t un = c.unit;
    rt::ftext<6> desc;
    EXPECT_EQ(exit_code_of([&] { kxuni2(c.action, un, desc.ref(), errmes); }), c.code);
    EXPECT_EQ(errmes, c.errmes);
  }
  file_run run;
  rt::errmes_t errmes;
  std::int32_t un = 51;
  EXPECT_EQ(exit_code_of([&] { kxunit("tempcopy", un, errmes); }), 4);
  EXPECT_EQ(errmes, "E-Unexpected ACTION:tempcopy");
  // "tempc?" on a free position writes what it knows first.
  file_run again;
  un = 60;
  rt::ftext<1> ans;
  (void)exit_code_of([&] { kxuni2("tempc?", un, ans.ref(), errmes); });
  EXPECT_THAT(again.out_lines(), Contains(" KXUNI2. ACTION=tempc?. UNIT=    60. UNDESC="));
}

TEST(UnitTable, TempCopyMarks) {
  file_run run;
  rt::errmes_t errmes;
  std::int32_t un = file_run::new_unit("CONV");
  rt::ftext<3> ans("zzz");
  kxuni2("tempc?", un, ans.ref(), errmes);
  EXPECT_EQ(ans.view(), "n  ");
  kxuni2("tempcopy", un, std::string_view(), errmes);
  kxuni2("tempc?", un, ans.ref(), errmes);
  EXPECT_EQ(ans.view(), "y  ");
  kxuni2("nottempc", un, std::string_view(), errmes);
  kxuni2("tempc?", un, ans.ref(), errmes);
  EXPECT_EQ(ans.view(), "n  ");
}

TEST(UnitTable, KxtunDescribesAUnitAndItsFile) {
  file_run run;
  std::int32_t un = file_run::new_unit("ABC");
  rt::errmes_t errmes;
  bool ok = false;
  kxsefo(false, errmes);
  opflpn(un, "t.txt", "new", "formatted", ok, errmes);
  ASSERT_TRUE(ok);
  run.clear();
  kxtun(un);
  EXPECT_THAT(run.out_lines(), ElementsAre("   [Unit is ABC   ]", "   File is: t.txt", " "));
  run.clear();
  EXPECT_EQ(exit_code_of([&] { kxtun(1075); }), 1);
  EXPECT_THAT(run.out_lines(), testing::Not(Contains(HasSubstr("Unit is"))));
}

TEST(UnitTable, KxflatunAndHeaderArrayFlag) {
  file_run run;
  std::int32_t un = file_run::new_unit();
  rt::errmes_t errmes;
  bool attached = true;
  kxflatun(un, false, "internal", attached, errmes);
  EXPECT_FALSE(attached);
  EXPECT_EQ(run.out(), "");
  EXPECT_EQ(exit_code_of([&] { kxflatun(un, true, "fatal", attached, errmes); }), 1);
  EXPECT_EQ(errmes, "E-No file connected to unit");
  EXPECT_THAT(run.out_lines(), Contains(" [ %% There is no file connected to unit 51]"));

  file_run again;
  un = file_run::new_unit();
  errmes = "E-earlier error";
  kxflatun(un, true, "internal", attached, errmes);  // in a clean-up: no new error
  EXPECT_EQ(errmes, "E-earlier error");
  EXPECT_THAT(again.out_lines(), Contains(" [KXFLATUN. %% There is no file connected to unit 51]"));

  errmes = "";
  bool isha = true;
  kxbas1_procedures::getkxishafile(un, isha, errmes);
  EXPECT_FALSE(isha);
  kxbas1_procedures::setkxishafile(un, true, errmes);
  kxbas1_procedures::getkxishafile(un, isha, errmes);
  EXPECT_TRUE(isha);
  EXPECT_EQ(exit_code_of([&] { kxbas1_procedures::setkxishafile(99, true, errmes); }), 4);
  EXPECT_EQ(errmes, "E-Unit not allocated");
}

TEST(UnitTable, KxfnrpWritesTheReportLine) {
  file_run run;
  rt::errmes_t errmes;
  std::int32_t un = file_run::new_unit();
  kxfnrp("Solution file", un, errmes);  // no report file: nothing at all
  EXPECT_EQ(errmes, "");
  EXPECT_EQ(run.out(), "");

  std::int32_t rptun = file_run::new_unit();
  bool ok = false;
  kxsefo(false, errmes);
  opflpn(rptun, "r.rpt", "new", "formatted", ok, errmes);
  opflpn(un, "model.sl4", "new", "formatted", ok, errmes);
  kxsrpt(true, rptun, errmes);
  kxfnrp("Solution file", un, errmes);
  clseq(rptun, "keep", errmes);
  EXPECT_EQ(file_run::file_text(run.path("r.rpt")), "Solution file = model.sl4\n");
}

}  // namespace
