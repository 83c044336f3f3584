// The updated data files: which headers each holds, in which order, and
// with which values, read back from the files written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/har_read_back.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/nbngcom1_dataio.h"
#include "solver/model/nbngcom1_formulas.h"
#include "solver/model/nbngcom1_statements.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngrdpcu.h"
#include "solver/print/updated_data_files.h"
#include "solver/output/value_test_model.h"
#include "solver/runctl/kxclose.h"
#include "solver/runstate/ngrun1.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using kx_testing::exit_code_of;
namespace t = nbngcom1;

const std::vector<std::string> kTop = {"XXCR", "XXCD", "XXCP", "XXHS"};

std::vector<std::string> updated_data_writer_joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The value-writer model (V(COM,REG) real, N(COM) integer; COM, REG, SUB)
// with two logical files: 1 "old" in1.har, updated in1.upd, from which V
// and N are read and the names of COM and SUB come; 2 "wuv" wuv.har. Slot
// 3 is the updated terminal data file. Statements are added by the tests.
class UpdatedDataFiles : public value_test_model::model {
 protected:
  void SetUp() override {
    value_test_model::model::SetUp();
    ngdebg::debg.fill(0);
    t::allfl(3, errmes.ref());
    t::numfl = 2;
    const char* kinds[] = {"old", "wuv", "old"};
    for (std::int32_t f = 1; f <= 3; ++f) {
      t::fltyp(f) = kinds[f - 1], t::flsm(f) = true, t::fludst(f) = 'y', t::flfm(f) = 'h', t::flspsp(f) = ' ';
      for (std::int32_t v = 1; v <= t::afs.extent(2); ++v) t::afs(f, v) = ' ';
    }
    t::afn(1, 1) = "in1.har", t::afn(1, 2) = "in1.upd";
    t::afn(2, 1) = "wuv.har", t::afn(2, 2) = "wuv.upd";
    t::afn(3, 2) = "terminal.upd";
    t::ngalrd(8, errmes.ref());
    t::allig(10, errmes.ref());
    t::allrig(10, errmes.ref());
    t::allfm(4, errmes.ref());
    for (auto* a : {&t::fminitwrudv}) a->allocate(4);
    t::fminitwrudvfileno.allocate(4);
    t::fminitwrudvheader.allocate(4);
    t::fminitwrudvlongname.allocate(4);
    for (std::int32_t c = 1; c <= 2; ++c) t::cssmch(c) = 'y', t::cscalc(c) = 'y';
    t::cslb(1) = "Values by commodity and region";
    t::cslb(2) = "Counts";
    for (std::int32_t s = 1; s <= 3; ++s) t::stelstorig(s) = 'n', t::stelfn(s) = 0;
    t::stelstorig(1) = 'r', t::stelfn(1) = 1, t::stelhd(1) = "SETC";
    t::sstp(1) = 'n', t::ssenfn(1) = 1, t::ssenhd(1) = "SSUB";

    make_har("in1.har", {"SETC", "SSUB", "OTHR"});
    make_har("in1.upd", {"XFER"});
    make_har("wuv.har", {});
    make_har("wuv.upd", {});
    fvinc1::method = "euler";
    ngrun1::usoebc = false;
    output_before = run.out().size();
  }
  // What the run printed since the set-up.
  std::string printed() { return run.out().substr(output_before); }
  std::size_t output_before = 0;

  // A Header Array file of one-string headers.
  void make_har(const std::string& name, const std::vector<std::string>& headers) {
    std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, name, "new", "header", ok, errmes.ref());
    ASSERT_TRUE(ok);
    for (const std::string& h : headers) {
      std::string text = "names of " + h;
      putcv(un, h, rt::text_array_view(text.data(), text.size(), 1), 1, 1, 1, static_cast<std::int32_t>(text.size()),
            "header " + h, errmes.ref());
    }
    clnwhf(un, "keep", errmes.ref());
    kxunit("end", un, errmes.ref());
  }
  // Statement `ig`: a read `rdn` of coefficient `cs` from file `fl` under `hd`.
  void read(std::int32_t ig, std::int32_t rdn, std::int32_t cs, std::int32_t fl, const std::string& hd) {
    statement(ig, "rd", rdn, {cs});
    t::numrd = std::max(t::numrd, rdn);
    t::rdcsn(rdn) = cs, t::rdfln(rdn) = fl, t::rdhd(rdn) = hd, t::rdlnm(rdn) = "";
    t::rdtp(rdn) = ' ', t::rdtxor(rdn) = 'c', t::rdinit(rdn) = 'n';
    for (std::int32_t k = 1; k <= t::csnind(cs); ++k) {
      t::rdarg(rdn, k) = t::csstn(t::csstnp(cs) + k - 1);
      t::rdseteltisin(rdn, k) = 0;
    }
  }
  // Statement `ig`: formula(initial) `fm` of coefficient `cs`; `wrudv` "y"
  // sends it to file `fl` under `hd`.
  void initial(std::int32_t ig, std::int32_t fm, std::int32_t cs, char wrudv, std::int32_t fl = 0,
               const std::string& hd = "") {
    statement(ig, "fm", fm, {cs});
    t::numfm = std::max(t::numfm, fm);
    t::fminit(fm) = 'y', t::fminitwrudv(fm) = wrudv, t::fminitwrudvfileno(fm) = fl;
    t::fminitwrudvheader(fm) = hd, t::fminitwrudvlongname(fm) = "";
  }
  void statement(std::int32_t ig, const char* kind, std::int32_t no, std::vector<std::int32_t> cs) {
    t::numig = std::max(t::numig, ig);
    t::igtp(ig) = kind, t::igtbn(ig) = no, t::igpostsim(ig) = 'n', t::ncsrig(ig) = 0;
    std::int32_t pos = 1;
    for (std::int32_t k = 1; k < ig; ++k) pos += t::ncsrig(k);
    for (std::int32_t c : cs) t::csrig(pos++) = c, ++t::ncsrig(ig);
  }

  // The headers of a closed file in their order on it, and their contents.
  std::vector<std::string> headers_of(const std::string& name) {
    std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, name, "old", "header", ok, errmes.ref());
    EXPECT_TRUE(ok);
    if (!ok) return {"not opened"};
    contents = har_read_back::every_header(un);
    std::vector<m_str::str> h;
    har_files::get_headers_on_file(un, h);
    clseq(un, "keep", errmes.ref());
    kxunit("end", un, errmes.ref());
    std::vector<std::string> out;
    for (const auto& s : h) out.emplace_back(s.view());
    return out;
  }
  std::string data_of(const std::string& header) {
    const std::string& s = contents.at(header);
    const std::size_t a = s.find('|'), b = s.rfind('|');
    return s.substr(a + 1, b - a - 1);
  }
  std::string long_name_of(const std::string& header) {
    const std::string& s = contents.at(header);
    const std::size_t b = s.rfind('|');
    const std::size_t c = s.find(' ', s.find(' ', b + 1) + 1);
    return s.substr(c + 1);
  }
  void write(bool extuf = false, bool suvfi = false, bool asked = false, const std::string& suifil = "") {
    ngwfudf("test program", extuf, suvfi, asked, suifil, errmes.ref());
  }

  std::map<std::string, std::string> contents;
};

// After what the transfers put there: the creation information, the
// history, one header per updated coefficient read from the file (a header
// read twice once), then the element headers of the sets and subsets read
// from it.
TEST_F(UpdatedDataFiles, HeaderArrayFileIsCompletedInOrder) {
  read(1, 1, 1, 1, "VVV");
  read(2, 2, 2, 1, "NNN");
  read(3, 3, 1, 1, "vvv");   // the same header again: written once
  read(4, 4, 2, 1, "NNN2");  // another header of the same coefficient
  read(5, 5, 2, 2, "WWWW");  // another file
  statement(6, "wr", 1, {1});
  read(7, 6, 1, 1, "POST");
  t::igpostsim(7) = 'y';
  // V has an update array: its updated values are written.
  t::csiufm(1) = 'y';
  t::csucisallocated(1) = true;
  t::fvucsinglevectargetarr(1).vec.allocate(6);
  for (std::int32_t k = 1; k <= 6; ++k) t::fvucsinglevectargetarr(1).vec(k) = 10.0f * static_cast<float>(k);
  t::fludst(2) = 'n';

  write();
  EXPECT_EQ(t::afs(1, 2), 'k');
  EXPECT_EQ(t::afs(2, 2), ' ');
  EXPECT_EQ(headers_of("in1.upd"),
            updated_data_writer_joined({{"XFER"}, kTop, {"VVV", "NNN", "NNN2", "SETC", "SSUB"}}));
  EXPECT_EQ(data_of("VVV"), "10 20 30 40 50 60 ");
  EXPECT_EQ(long_name_of("VVV"), "Values by commodity and region");
  EXPECT_EQ(data_of("NNN"), "7 8 9 ");
  EXPECT_EQ(data_of("SETC"), "names of SETC");
  EXPECT_EQ(long_name_of("SSUB"), "header SSUB");
  // The next period's file holds the history of this run.
  EXPECT_THAT(contents.at("XXHS"), HasSubstr("test program"));
  EXPECT_EQ(headers_of("wuv.upd"), std::vector<std::string>{});
}

TEST_F(UpdatedDataFiles, ElementHeadersOnceAndNotWhenAReadHasThem) {
  read(1, 1, 2, 1, "SSUB");  // a read of the subset's header
  t::stelstorig(3) = 'r', t::stelfn(3) = 1, t::stelhd(3) = "setc";  // a second set of the same header
  write();
  EXPECT_EQ(headers_of("in1.upd"), updated_data_writer_joined({{"XFER"}, kTop, {"SSUB", "SETC"}}));
  EXPECT_EQ(data_of("SSUB"), "7 8 9 ");
}

// A run from an earlier run's Equations and SLC files opens no original
// file (here it is gone): the element headers are written from the sets and
// subsets in memory, the subset's as the element numbers its read takes.
TEST_F(UpdatedDataFiles, RunFromEarlierEquationsWritesElementHeadersFromMemory) {
  ngrun1::usoebc = true;
  t::stlb(1) = "Commodities";
  std::filesystem::remove("in1.har");
  t::fludst(2) = 'n';
  write();
  ngrun1::usoebc = false;
  EXPECT_EQ(headers_of("in1.upd"), updated_data_writer_joined({{"XFER"}, kTop, {"SETC", "SSUB"}}));
  EXPECT_EQ(data_of("SETC"), "a           b           c           ");
  EXPECT_EQ(long_name_of("SETC"), "Set COM Commodities");
  EXPECT_EQ(data_of("SSUB"), "1 3 ");
  EXPECT_EQ(long_name_of("SSUB"), "Subset SUB of COM: its element numbers");
}

// In a for-updates file, and in the formula(initial) file, a coefficient
// filled by several statements is written once, by the first.
TEST_F(UpdatedDataFiles, ForUpdatesAndFormulaInitialFilesWriteEachCoefficientOnce) {
  t::fludst(1) = 'n';
  initial(1, 1, 1, 'y', 2, "FIV");
  read(2, 1, 1, 2, "VRD");
  read(3, 2, 2, 2, "NRD");
  initial(4, 2, 2, 'n');
  initial(5, 3, 2, 'n');
  initial(6, 4, 1, 'n');
  write(false, true, true, "init.har");
  EXPECT_EQ(headers_of("wuv.upd"), updated_data_writer_joined({kTop, {"FIV", "NRD"}}));
  EXPECT_EQ(long_name_of("FIV"), "Values by commodity and region");
  EXPECT_EQ(headers_of("init.har"), updated_data_writer_joined({kTop, {"   2", "   1"}}));
  EXPECT_EQ(data_of("   2"), "7 8 9 ");
  EXPECT_EQ(long_name_of("   2"), "Counts");

  // Without a name given by the user no formula(initial) file is made.
  std::filesystem::remove("init.har");
  t::fludst(2) = 'n';
  write(false, true, false, "init.har");
  EXPECT_FALSE(std::filesystem::exists("init.har"));
}

TEST_F(UpdatedDataFiles, ReadOnlyModelWritesNothing) {
  read(1, 1, 1, 1, "VVV");
  t::flsm(1) = false;
  t::fludst(2) = 'n';
  write();
  EXPECT_EQ(printed(), "");
  EXPECT_EQ(headers_of("in1.upd"), std::vector<std::string>{"XFER"});
}

// Under debug option 224 the file is completed in a copy; the ".upd" file
// stays as the run left it.
TEST_F(UpdatedDataFiles, DebugOptionCompletesACopy) {
  read(1, 1, 1, 1, "VVV");
  t::fludst(2) = 'n';
  ngdebg::debg(224) = 1;
  write();
  EXPECT_EQ(headers_of("in1.upd"), std::vector<std::string>{"XFER"});
  EXPECT_EQ(headers_of("in1.upd2"), updated_data_writer_joined({{"XFER"}, kTop, {"VVV", "SETC", "SSUB"}}));
}

// The updated terminal data file holds the reads of initial data from the
// terminal, and no formula(initial) values.
TEST_F(UpdatedDataFiles, UpdatedTerminalDataFileAsHeaderArray) {
  t::fludst(1) = t::fludst(2) = 'n';
  make_har("terminal.upd", {});
  read(1, 1, 2, -1, "NTRM");
  t::rdinit(1) = 'y';
  read(2, 2, 1, -1, "VTRM");
  initial(3, 1, 1, 'n');
  initial(4, 2, 1, 'y', 3, "FTRM");
  write(true);
  EXPECT_EQ(headers_of("terminal.upd"), updated_data_writer_joined({kTop, {"NTRM"}}));
  EXPECT_EQ(data_of("NTRM"), "7 8 9 ");
  EXPECT_EQ(t::afs(3, 2), 'k');
}

TEST_F(UpdatedDataFiles, UpdatedTerminalDataFileAsText) {
  t::flfm(3) = 't';
  t::flrls(3) = 80;
  t::fludst(1) = t::fludst(2) = 'n';
  write(true);
  const std::string text = kx_testing::file_run::file_text("terminal.upd");
  EXPECT_THAT(text, HasSubstr("! This file contains updated values of data read from the terminal"));
  EXPECT_EQ(t::afs(3, 2), 'k');
  EXPECT_GE(t::flrls(3), 80);
}

// A text updated file is made anew: creation comments, the history as
// comment lines, then the arrays; a mapping read by element names is
// written with the names of its images.
TEST_F(UpdatedDataFiles, TextFileHoldsCommentsHistoryAndMappings) {
  t::flfm(1) = 't';
  t::flrls(1) = 0;
  t::fludst(2) = 'n';
  t::csmpdm(2) = 1, t::csmpcd(2) = 2;
  for (std::int32_t k = 1; k <= 3; ++k) t::fvintvectargetarr(2).vec(k) = k == 2 ? 2 : 1;
  read(1, 1, 2, 1, "MAPN");
  t::rdtp(1) = 'e';
  write();
  const std::vector<std::string> lines = kx_testing::lines_of(kx_testing::file_run::file_text("in1.upd"));
  EXPECT_THAT(lines, ::testing::Contains(" !  test program"));
  EXPECT_THAT(lines, ::testing::Contains(" ! This updated data file was created"));
  const auto values = std::find(lines.begin(), lines.end(), " ! Values of N(COM) - an array of size 3");
  ASSERT_NE(values, lines.end());
  EXPECT_EQ(std::vector<std::string>(values, lines.end()),
            (std::vector<std::string>{" ! Values of N(COM) - an array of size 3", " !-----------------", " !",
                                      " 3 strings length 12 longname", " \"Mapping N from COM(3) to REG(2)\" ;",
                                      "x              ! a maps to x", "y              ! b maps to y",
                                      "x              ! c maps to x"}));
  EXPECT_EQ(t::afs(1, 2), 'k');
  // Element headers go only into Header Array files.
  EXPECT_THAT(lines, ::testing::Not(::testing::Contains(::testing::HasSubstr("SETC"))));
}

// The arrays of a text updated file, in the text order of their reads,
// read back in order through the text reader: the next period's input.
TEST_F(UpdatedDataFiles, TextArraysReadBackInOrder) {
  t::flfm(1) = 't';
  t::fludst(2) = 'n';
  t::flspsp(1) = ' ';
  read(1, 1, 1, 1, "VVV");
  read(2, 2, 2, 1, "NNN");
  t::rdtxor(2) = 's';
  t::csiufm(1) = 'y';
  t::csucisallocated(1) = true;
  t::fvucsinglevectargetarr(1).vec.allocate(6);
  for (std::int32_t k = 1; k <= 6; ++k) t::fvucsinglevectargetarr(1).vec(k) = 10.0f * static_cast<float>(k);
  write();
  const std::vector<std::string> lines = kx_testing::lines_of(kx_testing::file_run::file_text("in1.upd"));
  EXPECT_THAT(lines, ::testing::Contains(" ! Values of V(COM,REG) - a real array of size 3x2"));
  EXPECT_THAT(lines, ::testing::Contains(" ! Values of N(COM) - an integer array of size 3"));

  for (std::int32_t k = 1; k <= 6; ++k) t::fvsinglevectargetarr(1).vec(k) = 0.0f;
  for (std::int32_t k = 1; k <= 3; ++k) t::fvintvectargetarr(2).vec(k) = 0;
  std::int32_t un = kx_testing::file_run::new_unit();
  bool ok = false;
  opflpn(un, "in1.upd", "old", "formatted", ok, errmes.ref());
  ASSERT_TRUE(ok);
  rt::farray<std::int32_t, 1> sets(7), elements(7);
  sets.fill(0), elements.fill(0);
  sets(1) = 1, sets(2) = 2;
  rt::ftext<3> order;
  ngrdpcu(un, "t", "", "cs", 1, sets, elements, false, "nnnn", false, order.ref(), errmes.ref());
  EXPECT_EQ(order.trimmed(), "col");
  sets(2) = 0;
  ngrdpcu(un, "t", "", "cs", 2, sets, elements, false, "nnnn", false, order.ref(), errmes.ref());
  clseq(un, "keep", errmes.ref());
  std::vector<float> v;
  for (std::int32_t k = 1; k <= 6; ++k) v.push_back(t::fvsinglevectargetarr(1).vec(k));
  EXPECT_THAT(v, ElementsAre(10, 20, 30, 40, 50, 60));
  EXPECT_THAT(std::vector<std::int32_t>(t::fvintvectargetarr(2).vec.begin(), t::fvintvectargetarr(2).vec.end()),
              ElementsAre(7, 8, 9));
}

// Each refusal runs on a fresh model: a stop closes the run's files.
class UpdatedDataFilesRefused : public UpdatedDataFiles {
 protected:
  void refused(const std::function<void()>& change, const char* message, bool initial_file = false) {
    t::fludst(2) = 'n';
    change();
    EXPECT_EQ(exit_code_of([&] { write(false, initial_file, initial_file, "no/such/dir/init.har"); }), 1);
    EXPECT_EQ(errmes.trimmed(), message);
  }
};
TEST_F(UpdatedDataFilesRefused, UpdatedFileMissing) {
  refused([] { std::filesystem::remove("in1.upd"); }, "E-WRO header file not opened");
}
TEST_F(UpdatedDataFilesRefused, OriginalFileMissing) {
  refused([] { std::filesystem::remove("in1.har"); }, "E-Did not open original file");
}
TEST_F(UpdatedDataFilesRefused, CopyOfAMissingFile) {
  refused(
      [] {
        std::filesystem::remove("in1.upd");
        ngdebg::debg(224) = 1;
      },
      "E-Could not copy file");
  EXPECT_THAT(printed(), HasSubstr("(Could not copy 'in1.upd' to 'in1.upd2'.)"));
}
TEST_F(UpdatedDataFilesRefused, FormulaInitialFileNotMade) {
  refused([] { t::fludst(1) = 'n'; }, "E-SUIFIL not opened", true);
}
TEST_F(UpdatedDataFilesRefused, TextFileNotMade) {
  refused([] { t::flfm(1) = 't', t::afn(1, 2) = "no/such/dir/in1.upd"; }, "E-New text file not opened");
}

TEST_F(UpdatedDataFiles, UnknownTextOrderStops) {
  t::flfm(1) = 't';
  t::flrls(1) = 80;
  t::fludst(2) = 'n';
  read(1, 1, 1, 1, "VVV");
  t::rdtxor(1) = 'x';
  EXPECT_EQ(exit_code_of([&] { write(); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Unexpected RDTXOR: x");
}

// With writes at all steps, a write to the terminal is repeated with the
// updated values of its coefficient; writes to files are not.
TEST_F(UpdatedDataFiles, UpdatedValuesRepeatOnlyTerminalWrites) {
  t::ngalwr(2, errmes.ref());
  t::numwr = 2;
  for (std::int32_t w = 1; w <= 2; ++w) {
    t::wrcsn(w) = 1, t::wrhd(w) = "", t::wrln(w) = "", t::wrvar(w) = false, t::wrtp(w) = ' ', t::wrmaptp(w) = ' ';
    t::wrtabletype(w) = 'n', t::wrvltp(w) = 'c';
    for (std::int32_t k = 1; k <= 2; ++k) t::wrarg(w, k) = k, t::wrseteltisin(w, k) = 0;
  }
  t::wrfln(1) = 1;
  t::wrfln(2) = -1;
  statement(1, "wr", 1, {1});
  statement(2, "wr", 2, {1});
  t::csiufm(1) = 'y';
  t::csucisallocated(1) = true;
  t::fvucsinglevectargetarr(1).vec.allocate(6);
  for (std::int32_t k = 1; k <= 6; ++k) t::fvucsinglevectargetarr(1).vec(k) = 10.0f * static_cast<float>(k);
  ngwuval(false, errmes.ref());
  EXPECT_EQ(printed(), "");
  ngwuval(true, errmes.ref());
  EXPECT_THAT(printed(), HasSubstr("10.000000       40.000000"));
  EXPECT_THAT(printed(), HasSubstr("30.000000       60.000000"));
}

}  // namespace
