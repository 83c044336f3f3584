// The identity line: months, the shortened program text, and the line
// built from the translator's source names.
#include "solver/model/program_identity.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "solver/model/ngbas1.h"
#include "solver/model/testsupport/aux_fixture.h"
#include "solver/runctl/file_test_support.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

constexpr std::string_view kProgram = "<voskuv7-dv.for 19-FEB-2025 (a Nimro-generated program)>";

TEST(Months, ShortForms) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  const struct {
    const char* in;
    bool found;
    const char* out;
  } cases[] = {{"MAYDAY", true, "May"}, {"Sept", true, "Sep"}, {"13", false, "13 "}, {"january", true, "Jan"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // Starts as the opposite of the expected answer, so a call that leaves the flag alone fails
    // the test.
    bool found = !c.found;
    // Exactly three characters with no terminating null, which is why the string compared below is
    // built with an explicit length.
    char out[3];
    ssmnth(c.in, found, rt::text_ref(out, 3), errmes);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(std::string(out, 3), c.out);
  }
}

// The two "fv" texts that come back unchanged each break one condition: "Smarch" is no month, and
// "20" is not a four-character year.
TEST(ProgramText, Shortened) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  const struct {
    const char* caller;
    std::string_view in;
    const char* out;
  } cases[] = {
      {"ng", kProgram, "<voskuv7-dv.for 19-FEB-2025>"},
      {"ng", "<other text>", "<other text>"},
      {"fv", "<Falvor Version 12.1 January 2020>", "<Falvor v12.1 Jan-2020>"},
      {"fv", "<Falvor Version 12.1 Smarch 2020>", "<Falvor Version 12.1 Smarch 2020>"},
      {"fv", "<Falvor Version 12.1 Jan 20>", "<Falvor Version 12.1 Jan 20>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    rt::ftext<70> out;
    abtpnv(c.caller, c.in, out, errmes);
    EXPECT_EQ(out, c.out);
  }
  rt::ftext<70> out;
  // A blank text has no words, which stops the run instead of returning a blank result.
  EXPECT_EQ(kx_testing::exit_code_of([&] { abtpnv("fv", "   ", out, errmes); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("E-no word found in PROGNV"));
  EXPECT_EQ(kx_testing::exit_code_of([&] { abtpnv("xx", kProgram, out, errmes); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected CALLER: xx"));
}

// Runs ngipnv against a real Auxiliary Table file: the fixture writes one with the given source
// names, opens it on a new unit, and closes it after the call.
struct Identity : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  kx_testing::aux_fixture fx;
  // The identity line of `prognv` over a table file naming `nro` and `sti`.
  std::string line(std::string_view prognv, const std::string& nro, const std::string& sti,
                   std::string_view caller = "ng") {
    fx.nrofile = nro;
    fx.stifile = sti;
    fx.write_axt(run.path("m.axt"));
    const std::int32_t unit = kx_testing::file_run::new_unit("AXTUN ");
    bool ok = false;
    opflpn(unit, run.path("m.axt"), "old", "header", ok, errmes);
    EXPECT_TRUE(ok);
    // As wide as the longest line ngipnv builds, so a line at the limit arrives uncut.
    rt::ftext<70> out;
    ngipnv(caller, prognv, unit, out, errmes);
    (void)rt::close_unit(unit);
    return std::string(out.trimmed());
  }
};

TEST_F(Identity, LinesFromTheSourceNames) {
  // These texts lack the generated-program mark, so abtpnv returns them unchanged and their
  // lengths, 55 and 62, go straight into the width sums. At 62 the "ng" limit of 60 is passed and
  // no name is added.
  const std::string a55 = "<" + std::string(53, 'x') + ">";
  const std::string a62 = "<" + std::string(60, 'y') + ">";
  const struct {
    std::string prognv, nro, sti;
    std::string want;
  } cases[] = {
      {std::string(kProgram), "voskuv7-dv.nro", "", "<voskuv7-dv.for 19-FEB-2025> [voskuv7-dv.nro]"},
      {std::string(kProgram), "/models/v7/voskuv7-dv.nro", "/models/v7/base.sti",
       "<voskuv7-dv.for 19-FEB-2025> [voskuv7-dv.nro,base.sti]"},
      {a55, "longmodelname.nro", "", a55 + " [longmo...nro]"},  // shortened to 67 - 55 places
      {a62, "voskuv7-dv.nro", "", a62},                          // too long for any names
      {a55, "m.nro", "averylongstifilename.sti", a55 + " [m.nro,<sti>]"},  // 66 - 60 places: too few
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(line(c.prognv, c.nro, c.sti), c.want);
  }
  // Each call overwrites the stored names, so these are those of the last case, whole even though
  // its line shows "<sti>".
  EXPECT_EQ(ngbas1::nrofilename, "m.nro");
  EXPECT_EQ(ngbas1::nimrostifilename, "averylongstifilename.sti");
  EXPECT_THAT(run.out_lines(), Contains(" [Nimro file used here is \"voskuv7-dv.nro\".]"));
  // The message gives the name with its directory, while the identity line has just "base.sti".
  EXPECT_THAT(run.out_lines(), Contains(" [Nimro STI file used here is \"/models/v7/base.sti\".]"));
  EXPECT_THAT(run.out_lines(), Contains(" [No Nimro STI file used when Nimro was run.]"));
  // Comes from the last case, the one where the STI name had fewer than 10 places.
  EXPECT_THAT(run.out_lines(), Contains("  NGIPNV: index #4"));
}

TEST_F(Identity, TableFileWithoutSourceNamesStops) {
  // Leaves the TSFN header out of the table file, so the stop comes before any name is read.
  fx.with_tsfn = false;
  EXPECT_EQ(kx_testing::exit_code_of([&] { line(kProgram, "x.nro", ""); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("Did not find TSFN on file"));
}

}  // namespace
