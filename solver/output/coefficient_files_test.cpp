// The SLC, UDC, CVL and temporary UDC files, read back header by header.
#include "solver/output/coefficient_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/har/har_files.h"
#include "solver/har/har_read_back.h"
#include "solver/har/read_header_methods.h"
#include "solver/model/nbngcom1_dataio.h"
#include "solver/model/nbngcom1_statements.h"
#include "solver/output/avc_file.h"
#include "solver/print/ngslc.h"
#include "solver/output/value_test_model.h"
#include "solver/runctl/kxclose.h"
#include "solver/base/run_control.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/psimmod1.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;
using kx_testing::exit_code_of;
namespace t = nbngcom1;

// The tests compare whole header lists, so the order here is the order on the file. VRNO stands in
// neither list, because it goes with the part that "notstss" writes and is absent under
// "juststss".
const std::vector<std::string> kSetHeaders = {"SZUB", "SSZ", "SIST", "STNM", "STTP", "STIM", "ELST",
                                              "STLB", "ELAD", "STEL", "LSTL", "SSMP", "SSIO", "SSMS",
                                              "SSLS", "SSBS", "STPS", "SSPS"};
const std::vector<std::string> kRestHeaders = {"RDTX", "RDLN", "LCNH", "CSNM", "CSNI", "CSSN", "CSLB",
                                               "CSTP", "CSMD", "CSMC", "CSPS", "IGPS", "CSCL"};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The value-writer model with the rest of the tables the top part shows:
// labels, set bounds and stems, long element names, one read, two
// statements; both coefficients calculated.
class CoefficientFiles : public value_test_model::model {
 protected:
  // The control blocks are globals that outlive a test, so each is put back to its defaults;
  // otherwise an SLC file marked open by one test would be seen by the next.
  void SetUp() override {
    value_test_model::model::SetUp();
    ngslc1 = ngslc1_t{};
    ngslc2 = ngslc2_t{};
    cplog1 = cplog1_t{};
    psimmod1::reset_state();
    for (std::int32_t s = 1; s <= 3; ++s) {
      t::stszub(s) = 10 * s, t::stist(s) = 0, t::stistm(s) = "", t::stlb(s) = "Set " + std::to_string(s);
    }
    for (std::int32_t e = 1; e <= 7; ++e) fvinc3::longstel(e) = std::string(fvinc3::stel(e).trimmed()) + "_long";
    for (std::int32_t c = 1; c <= 2; ++c) {
      t::cscalc(c) = 'y', t::csow(c) = false, t::csmpdm(c) = 0, t::csmpcd(c) = 0;
    }
    fvinc6::dssmp = fvinc6::nssmp = 2;
    t::ssmpst(2) = 3;
    t::cslb(1) = "Values by commodity and region";
    t::cslb(2) = "Counts";
    t::ngalrd(1, errmes.ref());
    t::numrd = 1;
    t::rdtxor(1) = 'c';
    t::rdlnm(1) = "Values read";
    t::allig(2, errmes.ref());
    t::numig = 2;
    t::igpostsim(1) = t::igpostsim(2) = 'n';
  }

  // Opens `name` as the SLC file of the run.
  void open_slc(const std::string& name = "run.slc") {
    // The unit goes into the shared ngslc1.slcun, where ngwacv looks for it, since its arguments
    // carry no SLC unit.
    ngslc1.slcun = kx_testing::file_run::new_unit("SLCUN ");
    bool ok = false;
    opflpn(ngslc1.slcun, name, "new", "header", ok, errmes.ref());
    ASSERT_TRUE(ok);
    // Set only after a good open, since ngwacv writes nothing for the SLC file while this is
    // false. A failed ASSERT_TRUE leaves only this helper, so the test body would go on with the
    // flag still false.
    ngslc1.slcop = true;
  }
  std::int32_t open_new(const std::string& name) {
    const std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, name, "new", "header", ok, errmes.ref());
    EXPECT_TRUE(ok);
    return un;
  }
  void slc(std::string_view stssact, std::string_view acttp = "slc", bool fstpas = true, bool wrcvl = false) {
    // Fixed here: no UDC or AVC unit, numucs 2 for the model's two coefficients, echo1 on, numcp 0
    // and slcasc off, so that a test varies just the actions, the pass and wrcvl.
    ngwacv(stssact, acttp, 0, "", 0, 1, 2, true, fstpas, 0, wrcvl, false, errmes.ref());
  }
  // The headers of a closed file in their order on it, and their contents.
  std::vector<std::string> headers_of(const std::string& name) {
    // Opens the file under a unit of its own, so its writer must have closed it first. The call
    // replaces `contents`, and data_of and long_name_of then speak of this file until the next
    // call.
    std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, name, "old", "header", ok, errmes.ref());
    EXPECT_TRUE(ok);
    contents = har_read_back::every_header(un);
    std::vector<m_str::str> h;
    har_files::get_headers_on_file(un, h);
    clseq(un, "keep", errmes.ref());
    kxunit("end", un, errmes.ref());
    std::vector<std::string> out;
    for (const auto& s : h) out.emplace_back(s.view());
    return out;
  }
  std::vector<std::string> close_and_read_slc(const std::string& name = "run.slc") {
    if (ngslc1.slcop) clnwhf(ngslc1.slcun, "keep", errmes.ref());
    return headers_of(name);
  }
  std::string data_of(const std::string& header) {
    // The data lies between the first and the last bar, so it may itself hold bars, but a long
    // name with a bar would shift the end. `at` throws for a header that is not on the file.
    const std::string& s = contents.at(header);
    const std::size_t a = s.find('|'), b = s.rfind('|');
    return s.substr(a + 1, b - a - 1);
  }
  std::string long_name_of(const std::string& header) {
    // Skips to the second blank after the last bar: if what follows the bar is " x Counts", the
    // blanks at its start and after x are passed and "Counts" is left.
    const std::string& s = contents.at(header);
    const std::size_t b = s.rfind('|');
    const std::size_t c = s.find(' ', s.find(' ', b + 1) + 1);
    return s.substr(c + 1);
  }

  std::map<std::string, std::string> contents;
};

TEST_F(CoefficientFiles, FirstPassWritesTheWholeTopAndTheValues) {
  open_slc();
  // Header echo is switched on first and read back after the call, which checks that ngwacv leaves
  // the setting as it found it.
  kxseha("on", errmes.ref());
  slc("all");
  rt::ftext<5> echo;
  kxeha(echo.ref(), errmes.ref());
  EXPECT_EQ(echo.trimmed(), "on");
  EXPECT_THAT(run.out(), HasSubstr("(Writing the Solution Coefficients (SLC) file.)"));
  // The run keeps the file; it stays open for the post-simulation passes.
  EXPECT_TRUE(ngslc1.slcop);
  EXPECT_TRUE(ngslc1.kpslc);

  EXPECT_EQ(close_and_read_slc(), joined({{"VRNO"}, kSetHeaders, kRestHeaders, {"0001", "0002"}}));
  EXPECT_EQ(data_of("VRNO"), "6 ");
  EXPECT_EQ(long_name_of("VRNO"), "SLC version number");
  EXPECT_EQ(data_of("SSZ"), "3 2 2 ");
  EXPECT_EQ(data_of("SZUB"), "10 20 30 ");
  EXPECT_EQ(long_name_of("STTP"), "STTP - set types: i (intertemporal) or n (non-intertemporal)");
  EXPECT_EQ(data_of("STTP"), "nnn");
  // Names sit in fields of 12: "a" and 11 blanks, then "b" and 11 blanks, make the 24 characters,
  // and seven elements make 84.
  EXPECT_EQ(data_of("STEL").substr(0, 24), "a           b           ");
  EXPECT_EQ(data_of("STEL").size(), 7u * 12u);
  EXPECT_EQ(data_of("LSTL").substr(0, 6), "a_long");
  EXPECT_EQ(data_of("SSMP"), "1 3 ");
  EXPECT_EQ(data_of("SSMS"), "1 3 ");
  EXPECT_EQ(data_of("SSLS"), "3 ");
  EXPECT_EQ(data_of("RDTX"), "c");
  EXPECT_EQ(data_of("LCNH"), "2 ");
  // Coefficient 1 has two arguments and coefficient 2 has one; CSSN runs their sets together, 1
  // and 2 for the first, then 1 for the second. With set sizes 3 and 2 that gives 3 x 2 = 6 values
  // under 0001 and 3 under 0002.
  EXPECT_EQ(data_of("CSNI"), "2 1 ");
  EXPECT_EQ(data_of("CSSN"), "1 2 1 ");
  EXPECT_EQ(data_of("CSTP"), "ri");
  EXPECT_EQ(data_of("CSCL"), "yy");
  EXPECT_EQ(data_of("0001"), "1 2 3 4 5 6 ");
  EXPECT_EQ(long_name_of("0001"), "V Values by commodity and region");
  // An integer coefficient of at most two arguments stays integer.
  EXPECT_EQ(contents.at("0002")[0], 'i');
  EXPECT_EQ(data_of("0002"), "7 8 9 ");
}

TEST_F(CoefficientFiles, SetAndSubsetShareByCode) {
  struct Case {
    const char* stssact;
    const char* acttp;
    std::vector<std::string> headers;
  };
  // The first code picks the top part's share, the second whether values may follow: "top" writes
  // none, so "none" with "top" leaves a file without headers.
  const Case cases[] = {
      {"notstss", "slc", joined({{"VRNO"}, kRestHeaders, {"0001", "0002"}})},
      {"juststss", "slc", kSetHeaders},  // outside post-simulation pass 3: no values
      {"none", "slc", {"0001", "0002"}},
      {"all", "top", joined({{"VRNO"}, kSetHeaders, kRestHeaders})},
      {"none", "top", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stssact) + " " + c.acttp);
    open_slc();
    slc(c.stssact, c.acttp);
    EXPECT_EQ(close_and_read_slc(), c.headers);
    kxunit("end", ngslc1.slcun, errmes.ref());
  }
}

// A model without subsets or reads still has their headers, empty.
TEST_F(CoefficientFiles, EmptyTablesGiveEmptyHeaders) {
  // With the counts at zero the header list stays complete and the emptied headers report a total
  // of 0. SSMS has one entry more than SSLS ("1 3 " against "3 " in the full model), so its first
  // entry, 1, remains.
  t::numss = 0;
  t::numrd = 0;
  fvinc6::nssmp = 0;
  open_slc();
  slc("all");
  EXPECT_EQ(close_and_read_slc(), joined({{"VRNO"}, kSetHeaders, kRestHeaders, {"0001", "0002"}}));
  for (const char* h : {"SSMP", "SSIO", "SSLS", "SSBS", "SSPS", "RDTX", "RDLN"})
    EXPECT_THAT(contents.at(h), HasSubstr("total 0 ")) << h;
  EXPECT_EQ(data_of("SSMS"), "1 ");
  EXPECT_EQ(data_of("0002"), "7 8 9 ");
}

TEST_F(CoefficientFiles, HeaderNames) {
  // Updated headers take one leading character per thousand: 0 to 6 run from U through Z to '[',
  // the character after Z; 7 to 23 run from A to Q, and 24 gives T. So 6999 becomes "[999" and
  // 7000 "A000".
  const struct {
    std::int32_t cs;
    bool updated;
    const char* header;
  } cases[] = {{12, false, "0012"},  {999, false, "0999"},  {1000, false, "1000"}, {9999, false, "9999"},
               {999, true, "U999"},  {1000, true, "V000"},  {6999, true, "[999"},  {7000, true, "A000"},
               {23999, true, "Q999"}, {24000, true, "T000"}, {24999, true, "T999"}};
  for (const auto& c : cases) EXPECT_EQ(ngwacv_header(c.cs, c.updated, errmes.ref()), c.header) << c.cs;
  // The limits differ by form: 25000 has no letter left, and 10000 does not fit in four digits.
  EXPECT_EQ(exit_code_of([&] { ngwacv_header(25000, true, errmes.ref()); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Not enough headers");
  EXPECT_EQ(exit_code_of([&] { ngwacv_header(10000, false, errmes.ref()); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Internal write error");
}

// Post-simulation pass 1 adds the values after the simulation under letter
// headers and closes the file when no pass 3 follows; pass 3 adds the
// post-simulation coefficients.
TEST_F(CoefficientFiles, PostSimulationPassesCompleteTheSlcFile) {
  // A post-simulation coefficient is held back until pass 3, while 0001 is written by the first
  // call and again, updated, in pass 1.
  t::cspostsim(2) = 'y';
  psimmod1::dopostsimpass1 = psimmod1::dopostsimpass3 = true;
  open_slc();
  slc("notstss");
  EXPECT_FALSE(ngslc1.kpslc);  // a post-simulation pass 1 follows
  psimmod1::postsimpass1 = true;
  for (std::int32_t k = 1; k <= 6; ++k) t::fvsinglevectargetarr(1).vec(k) = 10.0f * static_cast<float>(k);
  slc("none", "slc", false);
  EXPECT_TRUE(ngslc1.slcop);  // pass 3 follows
  psimmod1::postsimpass1 = false;
  psimmod1::postsimpass3 = true;
  slc("juststss", "slc", false);
  EXPECT_FALSE(ngslc1.slcop);
  EXPECT_TRUE(ngslc1.kpslc);
  EXPECT_THAT(run.out(), HasSubstr("(Completing the Solution Coefficients (SLC) file.)"));

  // The list shows the order of the three calls: VRNO, the reads and coefficients and 0001 come
  // from the first, U001 from pass 1, the sets and 0002 from pass 3.
  EXPECT_EQ(close_and_read_slc(), joined({{"VRNO"}, kRestHeaders, {"0001", "U001"}, kSetHeaders, {"0002"}}));
  EXPECT_EQ(data_of("0001"), "1 2 3 4 5 6 ");
  EXPECT_EQ(data_of("U001"), "10 20 30 40 50 60 ");
  EXPECT_EQ(long_name_of("U001"), "[Updated] V Values by commodity and region");
  EXPECT_EQ(long_name_of("0002"), "N [Postsim] Counts");
}

TEST_F(CoefficientFiles, NewSlcFileDeletedWhenAsked) {
  // Pass 3 is not asked for, so pass 1 is the last part and the place where the file is closed
  // and, with delnewslc, removed.
  psimmod1::dopostsimpass1 = true;
  ngslc2.delnewslc = true;
  open_slc();
  slc("notstss");
  psimmod1::postsimpass1 = true;
  slc("juststss", "slc", false);
  EXPECT_FALSE(ngslc1.slcop);
  EXPECT_THAT(run.out(), HasSubstr("Closing and deleting new SLC file"));
  EXPECT_FALSE(std::filesystem::exists("run.slc"));
}

// The SLC file before and the UDC file after the simulation give the AVC
// file its averages; a temporary UDC file holds one multi-step solution.
TEST_F(CoefficientFiles, SlcAndUdcAverageIntoTheAvcFile) {
  psimmod1::dopostsimpass1 = true;
  open_slc();
  slc("notstss");
  // 1 to 6 are already on the SLC file; tripling them now gives the UDC side 3 to 18, and the
  // averages become (1 + 3) / 2 = 2 up to (6 + 18) / 2 = 12.
  for (std::int32_t k = 1; k <= 6; ++k) t::fvsinglevectargetarr(1).vec(k) = 3.0f * static_cast<float>(k);
  // kmstsl 2 turns "run.udc" into "run.uc6". The action "all" is passed, yet a temporary file
  // holds just the values, with no top part.
  ngwacv("all", "udctmp", 0, "run.udc", 0, 2, 2, true, false, 0, false, false, errmes.ref());
  EXPECT_THAT(run.out(), HasSubstr("(Writing Coefficient values to temporary UDC file.)"));
  EXPECT_EQ(headers_of("run.uc6"), (std::vector<std::string>{"0001", "0002"}));
  EXPECT_EQ(data_of("0001"), "3 6 9 12 15 18 ");

  psimmod1::postsimpass1 = true;
  slc("juststss", "slc", false);
  EXPECT_FALSE(ngslc1.slcop);
  const std::int32_t udcun = open_new("run.udc");
  const std::int32_t avcun = open_new("run.avc");
  ngwacv("all", "udc", udcun, "run.udc", avcun, 1, 2, true, false, 0, false, false, errmes.ref());
  ngwacv("all", "avc", udcun, "run.udc", avcun, 1, 2, true, false, 0, false, false, errmes.ref());
  ngwavc("run.udc", avcun, "run.slc", 2, errmes.ref());
  EXPECT_EQ(headers_of("run.udc"), joined({{"VRNO"}, kSetHeaders, kRestHeaders, {"0001", "0002"}}));
  EXPECT_EQ(data_of("0001"), "3 6 9 12 15 18 ");
  EXPECT_EQ(headers_of("run.avc"), joined({{"VRNO"}, kSetHeaders, kRestHeaders, {"0001", "0002"}}));
  EXPECT_EQ(data_of("0001"), "2 4 6 8 10 12 ");
  EXPECT_EQ(data_of("0002"), "7 8 9 ");
}

TEST_F(CoefficientFiles, NothingWithoutAnSlcOrCvlFile) {
  slc("all");
  EXPECT_EQ(run.out(), "");
  open_slc();
  cplog1.cpdoac = true;
  slc("all");
  EXPECT_EQ(close_and_read_slc(), std::vector<std::string>{});
}

TEST_F(CoefficientFiles, CvlFileInARunWithoutSimulation) {
  // slcop stays false: wrcvl alone directs the output to the unit in slcun, and the file can be
  // read straight after since ngwacv closes it.
  ngslc1.slcun = open_new("run.cvl");
  slc("all", "slc", true, true);
  EXPECT_THAT(run.out(), HasSubstr("(CVL (Coefficient Values) file [for Tessary] is"));
  EXPECT_THAT(run.out(), HasSubstr("(Writing the Coefficient Values (CVL) file.)"));
  EXPECT_EQ(headers_of("run.cvl"), joined({{"VRNO"}, kSetHeaders, kRestHeaders, {"0001", "0002"}}));
}

TEST_F(CoefficientFiles, Refusals) {
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
    int code;
  };
  const Case cases[] = {
      {"temporary file",
       [&] { ngwacv("all", "udctmp", 0, "no/such/dir/run.udc", 0, 1, 2, true, false, 0, false, false, errmes.ref()); },
       "E-Could not open temporary UDC file", 1},
      {"set action", [&] { slc("some"); }, "E-Unexpected STSSACT:some", 4},
      {"file action", [&] { slc("all", "xyz"); }, "E-Unexpected ACTTP: xyz", 4},
      {"overwritten coefficient", [&] {
         // The stop before closed the run's files: a new SLC file.
         open_slc("again.slc");
         t::csow(2) = true;
         slc("none");
       }, "E-CSCALC,CSOW mismatch", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(exit_code_of(c.call), c.code);
    EXPECT_EQ(errmes.trimmed(), c.message);
  }
}

}  // namespace
