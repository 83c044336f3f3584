// Data actions over the small value model (sets COM, REG; coefficient
// V(COM,REG) real 1..6, N(COM) integer; variable x(REG)): which statements
// act in which pass, a read from a Header Array file and a write to a new one
// read back, the long names of writes, later passes taking updated values,
// the terminal read replayed from the preliminary pass, and the refusals.
#include "solver/model/datafiles/ngdorwd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/v3_setel_calls.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/datafiles/ngcdf.h"
#include "solver/model/datafiles/ngtrhd.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc1b.h"
#include "solver/base/ngdebg.h"
#include "solver/output/value_test_model.h"
#include "solver/runctl/dialogue.h"
#include "solver/runctl/kxclose.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/ngaal.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
namespace nb = nbngcom1;

// Statements: 1 read V from "base" (header "VVVV"), 2 write V to the new
// file "out" ("WVVV"), 3 display V, 4 write N to the terminal, 5 write x to
// "out" ("WX  "), 6 read V from the terminal.
struct DataActions : value_test_model::model {
  void SetUp() override {
    model::SetUp();
    nb::allfl(3, errmes.ref());
    nb::numfl = 2;
    nb::afs.fill('n');
    const char* names[] = {"base", "out"};
    for (std::int32_t f = 1; f <= 2; ++f) {
      nb::fllnam(f) = names[f - 1];
      nb::flfm(f) = 'h';
      nb::flsm(f) = true;
      nb::fltyp(f) = f == 1 ? "old" : "new";
      nb::afn(f, 1) = std::string(names[f - 1]) + ".har";
    }
    nb::allig(6, errmes.ref());
    nb::numig = 6;
    const char* kinds[] = {"rd", "wr", "ds", "wr", "wr", "rd"};
    const std::int32_t tbn[] = {1, 1, 1, 2, 3, 2};
    for (std::int32_t g = 1; g <= 6; ++g) {
      nb::igtp(g) = kinds[g - 1], nb::igtbn(g) = tbn[g - 1], nb::doig(g) = 'y', nb::igpostsim(g) = 'n';
    }
    nb::ngalrd(2, errmes.ref());
    nb::ngalwr(3, errmes.ref());
    nb::nbalds("p", 1, errmes.ref());
    nb::numrd = 2, nb::numwr = 3, nb::numds = 1;
    for (std::int32_t r = 1; r <= 2; ++r) {
      nb::rdcsn(r) = 1, nb::rdhd(r) = "VVVV", nb::rdinit(r) = 'y', nb::rdtp(r) = ' ', nb::rdifheaderexists(r) = 'n';
      nb::rdarg(r, 1) = 1, nb::rdarg(r, 2) = 2;
    }
    nb::rdfln(1) = 1, nb::rdfln(2) = -1;
    const std::int32_t wcs[] = {1, 2, 1}, wfl[] = {2, -1, 2};
    const char* whd[] = {"WVVV", "WN  ", "WX  "};
    for (std::int32_t w = 1; w <= 3; ++w) {
      nb::wrcsn(w) = wcs[w - 1], nb::wrfln(w) = wfl[w - 1], nb::wrhd(w) = whd[w - 1];
      nb::wrvar(w) = w == 3, nb::wrtp(w) = ' ', nb::wrmaptp(w) = ' ', nb::wrtabletype(w) = 'n';
    }
    nb::wrarg(1, 1) = 1, nb::wrarg(1, 2) = 2, nb::wrarg(2, 1) = 1, nb::wrarg(3, 1) = 2;
    nb::dscsn(1) = 1, nb::dsarg(1, 1) = 1, nb::dsarg(1, 2) = 2;
    ngrun1::rdun = kx_testing::file_run::new_unit();
    ngrun1::wrun = kx_testing::file_run::new_unit();
    // The first pass of the run, subinterval 1.
    ngrun1::fstpas = ngrun1::calc1 = ngrun1::dowr = true;
    ngrun1::kstep = ngrun1::ksint = ngrun1::ksinta = 1;
  }

  // base.har holding V as 10 times its values.
  void base_file() {
    std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, "base.har", "new", "header", ok, errmes.ref());
    for (std::int32_t k = 1; k <= 6; ++k) nb::fvsinglevectargetarr(1).vec(k) = 10.0F * static_cast<float>(k);
    ngwcuvv("cs", 1, "har", un, "VVVV", "Base values of V", false, false, errmes.ref());
    clnwhf(un, "keep", errmes.ref());
    kxunit("end", un, errmes.ref());
    for (std::int32_t k = 1; k <= 6; ++k) nb::fvsinglevectargetarr(1).vec(k) = 0.0F;
  }
  std::vector<float> v_values() const {
    std::vector<float> out;
    for (std::int32_t k = 1; k <= 6; ++k) out.push_back(nb::fvsinglevectargetarr(1).vec(k));
    return out;
  }
  std::vector<float> out_file(const std::string& header, std::int32_t n, std::string* lname) {
    if (ngrun1::lfnowr != 0) {
      clnwhf(ngrun1::wrun, "keep", errmes.ref());
      ngrun1::lfnowr = 0;
    }
    const std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, "out.har", "old", "header", ok, errmes.ref());
    auto v = read_reals(un, header, n, lname);
    clseq(un, "keep", errmes.ref());
    return v;
  }
  void new_out_file() {
    const std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, "out.har", "new", "header", ok, errmes.ref());
    clnwhf(un, "keep", errmes.ref());
  }
  std::string trimmed() const { return std::string(rt::trim(errmes.view())); }
};

TEST_F(DataActions, ReadFromAHeaderArrayFileAndWriteToANewFileReadBack) {
  base_file();
  new_out_file();
  fvinc1::echo1 = true;
  ngdorwd(1, errmes.ref());
  EXPECT_EQ(v_values(), (std::vector<float>{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(ngrun1::lfnord, 1);
  EXPECT_EQ(nb::afs(1, 1), 'r');
  EXPECT_THAT(run.out_lines(), Contains(" Reading V(COM,REG)"));
  ngdorwd(2, errmes.ref());
  EXPECT_THAT(run.out_lines(), Contains(" Writing V(COM,REG)"));
  std::string lname;
  EXPECT_EQ(out_file("WVVV", 6, &lname), (std::vector<float>{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(lname, "V");  // no long name, label or earlier read's long name: the name
}

// Reads of a part: over the subset SUB = (a, c) of COM the values land at
// the mapped positions; with REG fixed to "y" at that element's positions.
// Positions not read keep their values (V holds 1..6).
TEST_F(DataActions, ReadsOverASubsetAndByFixedElement) {
  {
    std::int32_t w = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(w, "base.har", "new", "header", ok, errmes.ref());
    std::vector<float> sub{101, 102, 103, 104}, fixed{7, 8, 9};
    std::array<std::int64_t, 15> d22{}, d3{}, ones{};
    d22.fill(1), d3.fill(1), ones.fill(1);
    d22[0] = d22[1] = 2;
    d3[0] = 3;
    putv3haessnc({.unit = w, .header = "VSUB", .numdims = 2, .dimarray = d22, .writefromsingle = true,
                  .sizesinglearray = 4, .singlearr = sub, .stposarray = ones, .hmtowritearray = d22, .lname = "sub"},
                 errmes.ref());
    putv3haessnc({.unit = w, .header = "VY  ", .numdims = 1, .dimarray = d3, .writefromsingle = true,
                  .sizesinglearray = 3, .singlearr = fixed, .stposarray = ones, .hmtowritearray = d3, .lname = "y"},
                 errmes.ref());
    clnwhf(w, "keep", errmes.ref());
  }
  nb::rdhd(1) = "VSUB";
  nb::rdarg(1, 1) = 3;  // SUB
  ngdorwd(1, errmes.ref());
  EXPECT_EQ(v_values(), (std::vector<float>{101, 2, 102, 103, 5, 104}));
  nb::rdhd(1) = "VY";
  nb::rdarg(1, 1) = 1;
  nb::rdarg(1, 2) = -2;  // element 2 of REG
  nb::rdseteltisin(1, 2) = 2;
  ngdorwd(1, errmes.ref());
  EXPECT_EQ(v_values(), (std::vector<float>{101, 2, 102, 7, 8, 9}));

  // A set that is not a subset of the declared one is refused.
  nb::rdarg(1, 1) = 2;  // REG for COM
  nb::rdarg(1, 2) = 2;
  EXPECT_NE(kx_testing::exit_code_of([&] { ngdorwd(1, errmes.ref()); }), -1);
  EXPECT_EQ(trimmed(), "E-Expect subset");
  EXPECT_THAT(run.out_lines(), Contains(" RDArgSetNo set is \"REG\" 2, CS set is \"COM\" 1"));
}

// A subset of a subset: ONE = (c) declared a subset of SUB = (a, c) and,
// as the translator declares it too, of COM; a read over ONE for V(COM, REG)
// places its values through its own declaration in COM.
TEST_F(DataActions, ReadOverASubsetOfASubset) {
  nb::nbalst("d", 4, 4, errmes.ref());
  nb::numst = 4;
  nb::stnam(4) = "ONE", nb::ssz(4) = 1, nb::stadd(4) = 8, nb::stelst(4) = 'k', nb::sttp(4) = 'n';
  nb::stpostsim(4) = 'n';
  fvinc3::stel(8) = "c";
  nb::nbalss("d", 3, 3, errmes.ref());
  nb::numss = 3;
  nb::ssltsn(2) = 4, nb::ssbgsn(2) = 3, nb::sspostsim(2) = 'n', nb::ssmpst(2) = 3, nb::ssios(2) = 0;
  nb::ssltsn(3) = 4, nb::ssbgsn(3) = 1, nb::sspostsim(3) = 'n', nb::ssmpst(3) = 4, nb::ssios(3) = 0;
  fvinc6::ssmp.allocate(4);
  fvinc6::ssmp(1) = 1, fvinc6::ssmp(2) = 3, fvinc6::ssmp(3) = 2, fvinc6::ssmp(4) = 3;
  {
    std::int32_t w = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(w, "base.har", "new", "header", ok, errmes.ref());
    std::vector<float> one{55, 66};
    std::array<std::int64_t, 15> d12{}, ones{};
    d12.fill(1), ones.fill(1);
    d12[1] = 2;
    putv3haessnc({.unit = w, .header = "VONE", .numdims = 2, .dimarray = d12, .writefromsingle = true,
                  .sizesinglearray = 2, .singlearr = one, .stposarray = ones, .hmtowritearray = d12, .lname = "one"},
                 errmes.ref());
    clnwhf(w, "keep", errmes.ref());
  }
  nb::rdhd(1) = "VONE";
  nb::rdarg(1, 1) = 4;
  ngdorwd(1, errmes.ref());
  EXPECT_EQ(v_values(), (std::vector<float>{1, 2, 55, 4, 5, 66}));
}

// A text data file read over the subset SUB: the values land at the
// mapped positions and the read records the layout it met.
TEST_F(DataActions, ReadFromATextFileOverASubset) {
  kx_testing::file_run::put_file("base.txt", "2 2 real ;\n11 33\n12 34\n");
  nb::flfm(1) = 't';
  nb::afn(1, 1) = "base.txt";
  nb::rdarg(1, 1) = 3;  // SUB
  ngdorwd(1, errmes.ref());
  EXPECT_EQ(v_values(), (std::vector<float>{11, 2, 12, 33, 5, 34}));
  EXPECT_EQ(nb::rdtxor(1), 'r');
  // An array that does not fit the coefficient is refused.
  kx_testing::file_run::put_file("base.txt", "3 real ;\n1 2 3\n");
  nb::rdarg(1, 1) = 1;
  ngrun1::lfnord = 0;
  EXPECT_NE(kx_testing::exit_code_of([&] { ngdorwd(1, errmes.ref()); }), -1);
  EXPECT_EQ(trimmed(), "E-Error from RWRI[C]TXSS");
}

TEST_F(DataActions, ConsecutiveReadsOfOneFileKeepItOpen) {
  base_file();
  ngdorwd(1, errmes.ref());
  run.clear();
  ngdorwd(1, errmes.ref());
  EXPECT_THAT(run.out(), Not(HasSubstr("Opened")));  // not opened again
  EXPECT_EQ(ngrun1::lfnord, 1);
}

TEST_F(DataActions, LongNamesOfWritesToHeaderArrayFiles) {
  struct tcase {
    const char* what;
    std::int32_t write;
    const char* wrln;
    const char* rdlnm;
    const char* label;
    const char* expected;
  };
  for (const tcase& c : {tcase{"given", 2, "Written V", "", "Label of V", "Written V"},
                        tcase{"blank asked for", 2, " % Blank long name %", "", "Label of V", ""},
                        tcase{"from an earlier read", 2, "", "Long name read", "Label of V", "Long name read"},
                        tcase{"label", 2, "", "", "Label of V", "Label of V"},
                        tcase{"name when no label", 2, "", "", "", "V"},
                        tcase{"label of a variable", 5, "", "", "", "Exports"}}) {
    new_out_file();
    ngrun1::lfnowr = 0;
    const std::int32_t w = nb::igtbn(c.write);
    nb::wrln(w) = c.wrln;
    nb::rdlnm(1) = c.rdlnm;
    nb::cslb(1) = c.label;
    ngdorwd(c.write, errmes.ref());
    std::string lname;
    out_file(std::string(nb::wrhd(w).view()), nb::wrvar(w) ? 2 : 6, &lname);
    EXPECT_EQ(lname, c.expected) << c.what;
  }
}

// Which statements act in which pass: with debug option 242 an acting
// statement writes its starting line.
TEST_F(DataActions, StatementsActByPass) {
  base_file();
  ngdebg::debg(242) = 1;
  enum pass { prelim, post1, post2, post3, first, later, later_cp };
  struct tcase {
    const char* what;
    pass p;
    std::int32_t igno;
    char doig, rdinit;
    bool acts;
  };
  for (const tcase& c : {
           tcase{"read, preliminary pass, rdinit", prelim, 1, 'y', 'y', true},
           tcase{"read, preliminary pass, no rdinit", prelim, 1, 'y', 'n', false},
           tcase{"read, preliminary pass, doig ?", prelim, 1, '?', 'y', true},
           tcase{"read, post-sim 1", post1, 1, 'y', 'y', false},
           tcase{"read, post-sim 2", post2, 1, 'y', 'n', true},
           tcase{"read, first pass", first, 1, 'y', 'y', true},
           tcase{"read, first pass, doig n", first, 1, 'n', 'y', false},
           tcase{"display, preliminary pass", prelim, 3, 'y', 'y', false},
           tcase{"display, post-sim 1", post1, 3, 'y', 'y', false},
           tcase{"display, post-sim 3", post3, 3, 'y', 'y', true},
           tcase{"display, later pass", later, 3, 'y', 'y', true},
           tcase{"display, later pass, doig n", later, 3, 'n', 'y', false},
           tcase{"display, post-sim 2", post2, 3, 'y', 'y', false},
           tcase{"terminal write, preliminary pass", prelim, 4, 'y', 'y', true},
           tcase{"file write, preliminary pass", prelim, 2, 'y', 'y', false},
           tcase{"terminal write, post-sim 1", post1, 4, 'y', 'y', false},
           tcase{"terminal write, post-sim 2", post2, 4, 'y', 'y', true},
           tcase{"file write, post-sim 2", post2, 2, 'y', 'y', false},
           tcase{"file write, post-sim 3", post3, 2, 'y', 'y', true},
           tcase{"file write, first pass", first, 2, 'y', 'y', true},
           tcase{"file write, later pass", later, 2, 'y', 'y', false},
           tcase{"terminal write, later pass", later, 4, 'y', 'y', true},
           tcase{"file write before the accurate run's first pass", later_cp, 2, 'y', 'y', true},
       }) {
    fvinc1::prelim = c.p == prelim;
    psimmod1::postsimpass1 = c.p == post1;
    psimmod1::postsimpass2 = c.p == post2;
    psimmod1::postsimpass3 = c.p == post3;
    ngrun1::calc1 = c.p == first || c.p == prelim;
    ngrun1::ksinta = c.p == later || c.p == later_cp ? 2 : 1;
    cplog1.cpdoac = c.p == later_cp;
    nb::doig(c.igno) = c.doig;
    nb::rdinit(1) = c.rdinit;
    ngrun1::lfnord = ngrun1::lfnowr = 0;
    new_out_file();  // a file write may not find its header already present
    run.clear();
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngdorwd(c.igno, errmes.ref()); }), -1) << c.what << run.out();
    EXPECT_EQ(run.out().find("[Starting read/write/display") != std::string::npos, c.acts) << c.what;
  }
}

TEST_F(DataActions, LaterPassesTakeUpdatedValuesWithoutOpeningTheFile) {
  ngrun1::fstpas = false;
  fvinc1::echo1 = true;
  ngdorwd(1, errmes.ref());
  EXPECT_EQ(ngrun1::lfnord, 0);
  EXPECT_THAT(run.out_lines(), Contains(" Reading \"V\""));
}

TEST_F(DataActions, MissingHeaderOfAnIfExistsReadReadsNothing) {
  base_file();
  nb::rdhd(1) = "QQQQ";
  nb::rdifheaderexists(1) = 'y';
  fvinc1::echo1 = true;
  ngdorwd(1, errmes.ref());
  EXPECT_EQ(v_values(), std::vector<float>(6, 0.0F));
  EXPECT_THAT(run.out_lines(), Contains("   [Header \"QQQQ\" does not exist so nothing read.]"));
}

// The first step after a preliminary pass reads the terminal values kept
// then under the read number in four digits.
TEST_F(DataActions, TerminalReadReplayedFromThePreliminaryPass) {
  fvinc1::rdtun = kx_testing::file_run::new_unit();
  bool ok = false;
  opflpn(fvinc1::rdtun, "terminal.har", "new", "header", ok, errmes.ref());
  for (std::int32_t k = 1; k <= 6; ++k) nb::fvsinglevectargetarr(1).vec(k) = static_cast<float>(100 + k);
  ngwcuvv("cs", 1, "har", fvinc1::rdtun, "0002", "Read number 0002 from terminal", false, false, errmes.ref());
  for (std::int32_t k = 1; k <= 6; ++k) nb::fvsinglevectargetarr(1).vec(k) = 0.0F;
  fvinc1::didpre = true;
  ngdorwd(6, errmes.ref());
  EXPECT_EQ(v_values(), (std::vector<float>{101, 102, 103, 104, 105, 106}));
}

TEST_F(DataActions, Refusals) {
  struct tcase {
    const char* what;
    std::function<void()> setup;
    std::int32_t igno;
    const char* message;
  };
  for (const tcase& c : {
           tcase{"read without a coefficient", [] { nb::rdcsn(1) = 0; }, 1, "E-Expect CSNO positive for read"},
           tcase{"updated values of a read", [] {}, -1, "E-Expect write when IGNOPassedIn < 0"},
           tcase{"updated values of all sets", [] { nb::wrtp(1) = 'S'; }, -2,
                 "E-Should just write coeff if WriteUpdatedValues is true"},
           tcase{"write while updating", [] { fvinc1b::updmod = true; }, 2, "E-UPDMOD should be false here"},
           tcase{"all sets to a text file", [] { nb::wrtp(1) = 'S'; nb::flfm(2) = 't'; ngrun1::lfnowr = 2; }, 2,
                 "E-Expect write of all sets to go to HA file"},
           tcase{"GAMS write of no coefficient", [] { nb::wrcsn(1) = 0; nb::flfm(2) = 'g'; ngrun1::lfnowr = 2; }, 2,
                 "E-Expect CSNO>0 for write to GAMS file"},
           tcase{"values freed", [] { nb::csisallocated(1) = false; }, 3,
                 "E-Coefficient to be written/displayed is not allocated"},
           tcase{"unknown kind", [] { nb::igtp(1) = "zd"; }, 1, "E-Unexpected ACTP: zd"},
       }) {
    new_out_file();
    ngrun1::lfnowr = 0;
    c.setup();
    EXPECT_NE(kx_testing::exit_code_of([&] { ngdorwd(c.igno, errmes.ref()); }), -1) << c.what;
    EXPECT_EQ(trimmed(), c.message) << c.what;
    fvinc1b::updmod = false;
    nb::rdcsn(1) = nb::wrcsn(1) = 1;
    nb::wrtp(1) = ' ';
    nb::flfm(2) = 'h';
    nb::csisallocated(1) = true;
    nb::igtp(1) = "rd";
  }
}

// A set written to a text file is preceded by an empty line and two comment
// lines, then its names as a character array.
TEST_F(DataActions, OneSetToATextFileHasItsCommentLines) {
  kx_testing::file_run::put_file("out.txt", "");
  nb::flfm(2) = 't';
  nb::afn(2, 1) = "out.txt";
  nb::wrtp(1) = 's';
  nb::wrcsn(1) = -1;
  ngdorwd(2, errmes.ref());
  clseq(ngrun1::wrun, "keep", errmes.ref());
  EXPECT_EQ(kx_testing::file_run::file_text("out.txt"),
            "\n! Elements of the set 'COM'\n! -------------------------\n \n 3 strings length 12 ;\na\nb\nc\n");
}

// A set written to a Header Array file is one character header under the
// statement's header, its long name made from the set's name and label.
TEST_F(DataActions, OneSetToAHeaderArrayFileIsOneCharacterHeader) {
  new_out_file();
  nb::wrtp(1) = 's';
  nb::wrcsn(1) = -1;
  ngdorwd(2, errmes.ref());
  clnwhf(ngrun1::wrun, "keep", errmes.ref());
  ngrun1::lfnowr = 0;
  const std::int32_t un = kx_testing::file_run::new_unit();
  bool ok = false;
  opflpn(un, "out.har", "old", "header", ok, errmes.ref());
  rt::farray<rt::ftext<12>, 1> names(5);
  rt::ftext<70> lname;
  std::int32_t n = 0, chl = 0;
  getcvn(un, "WVVV", names, 5, 1, n, chl, lname.ref(), errmes.ref());
  clseq(un, "keep", errmes.ref());
  EXPECT_EQ(n, 3);
  EXPECT_EQ(chl, 12);
  EXPECT_EQ(names(3).trimmed(), "c");
  EXPECT_EQ(std::string(lname.view()).substr(0, 8), "Set COM ");
}

// A table write to a text file takes the text-array layout with debug
// option 232: the comment lines, then the array with a line per element.
TEST_F(DataActions, TableWriteAsATextArrayWithDebugOption232) {
  kx_testing::file_run::put_file("out.txt", "");
  nb::flfm(2) = 't';
  nb::afn(2, 1) = "out.txt";
  nb::wrtabletype(1) = 'y';
  ngdebg::debg(232) = 1;
  for (std::int64_t k = 1; k <= 6; ++k) nb::fvsinglevectargetarr(1).vec(k) = static_cast<float>(k);
  ngdorwd(2, errmes.ref());
  clseq(ngrun1::wrun, "keep", errmes.ref());
  const std::string text = kx_testing::file_run::file_text("out.txt");
  const std::string array =
      "\n 3  2  real col_order coefficient V ;\n \n"
      "    1.0000000    !    (\"a\",\"x\")\n    2.0000000    !    (\"b\",\"x\")\n    3.0000000    !    (\"c\",\"x\")\n"
      "    4.0000000    !    (\"a\",\"y\")\n    5.0000000    !    (\"b\",\"y\")\n    6.0000000    !    (\"c\",\"y\")\n";
  ASSERT_GE(text.size(), array.size());
  EXPECT_EQ(text.substr(text.size() - array.size()), array);
  EXPECT_THAT(text, HasSubstr(" ! Values of V(COM,REG) - a real array of size 3x2"));
}

// Without debug option 232 a table write to a text file is a table: a
// row per element, the first argument fastest.
TEST_F(DataActions, TableWriteToATextFile) {
  kx_testing::file_run::put_file("out.txt", "");
  nb::flfm(2) = 't';
  nb::afn(2, 1) = "out.txt";
  nb::wrtabletype(1) = 'S';
  nb::numcvwritetable(1) = 1;
  nb::cvwritetable(1) = 1;
  for (std::int64_t k = 1; k <= 6; ++k) nb::fvsinglevectargetarr(1).vec(k) = static_cast<float>(k);
  ngdorwd(2, errmes.ref());
  clseq(ngrun1::wrun, "keep", errmes.ref());
  const std::string table =
      "   ! Table with 1 columns of values\n   ! Table has 6 rows which range over (COM:REG)\n  \n"
      "     (COM:REG)  , V, \n     (a:x) ,    1.0000000,\n     (b:x) ,    2.0000000,\n"
      "     (c:x) ,    3.0000000,\n     (a:y) ,    4.0000000,\n     (b:y) ,    5.0000000,\n"
      "     (c:y) ,    6.0000000,\n";
  const std::string text = kx_testing::file_run::file_text("out.txt");
  ASSERT_GE(text.size(), table.size());
  EXPECT_EQ(text.substr(text.size() - table.size()), table);
}

// An integer coefficient goes to a GAMS file as reals: a PARAMETER block
// labelled by the elements of COM.
TEST_F(DataActions, IntegerCoefficientToAGamsFile) {
  nb::wrcsn(1) = 2;
  nb::flfm(2) = 'g';
  ngrun1::lfnowr = 2;
  bool ok = false;
  opflpn(ngrun1::wrun, "out.gms", "new", "formatted", ok, errmes.ref());
  ASSERT_TRUE(ok);
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngdorwd(2, errmes.ref()); }), -1) << trimmed();
  clseq(ngrun1::wrun, "keep", errmes.ref());
  ngrun1::lfnowr = 0;
  EXPECT_THAT(run.out_lines(), Contains("  [Writing integer coefficient \"N\" as reals.]"));
  EXPECT_EQ(kx_testing::file_run::file_text("out.gms"),
            "\nPARAMETER N(COM)   /\n \n"
            "\"a\"    0.700000000000E+01\n\"b\"    0.800000000000E+01\n\"c\"    0.900000000000E+01\n"
            "\n/;\n");
}

TEST_F(DataActions, FreedValuesAreSkippedWithDebugOption234) {
  nb::csisallocated(1) = false;
  ngdebg::debg(234) = 1;
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngdorwd(3, errmes.ref()); }), -1);
}

TEST_F(DataActions, CommandFileStatements) {
  base_file();
  rt::ftext<2> lsactp("xx");
  std::int32_t lsacno = 77;
  ngdeac("ng", "rd", 1, false, false, true, lsactp.ref(), lsacno, errmes.ref());
  EXPECT_EQ(lsactp, "??");
  EXPECT_EQ(lsacno, 77);
  new_out_file();
  ngdeac("ng", "wr", 2, false, false, true, lsactp.ref(), lsacno, errmes.ref());
  EXPECT_EQ(lsactp, "wr");
  EXPECT_EQ(lsacno, 2);
  struct tcase {
    const char* actp;
    bool lowmem;
    const char* message;
  };
  // A subset statement whose little set is of an unknown kind.
  nb::sstp(1) = 'n';
  nb::sttp(3) = 'x';
  for (const tcase& c : {tcase{"rd", true, "E-Cannot work when LOWMEM is true"},
                        tcase{"qq", false, "E-Unexpected ACTP: qq"},
                        tcase{"ss", false, "E-Unexpected SETTP: x"}}) {
    EXPECT_NE(kx_testing::exit_code_of([&] {
                ngdeac("ng", c.actp, 1, c.lowmem, false, true, lsactp.ref(), lsacno, errmes.ref());
              }),
              -1);
    EXPECT_EQ(trimmed(), c.message);
  }
}

// The data actions of a run in the order the main program calls them. The
// preliminary pass reads the base file and the values typed at the terminal
// (kept on the terminal-read file); the first pass reads the base file again,
// replays the terminal read from that file, writes to the new file (read
// back) and transfers the unread headers of the base file to its updated
// version; a later pass takes the updated values and opens no file; the end
// of the pass closes the files and records their status.
TEST_F(DataActions, PassSequence) {
  // base.har: V under "VVVV" (read), "OTHR" (never read), "XXAB" (never copied).
  ASSERT_EQ(kx_testing::exit_code_of([&] {
              std::int32_t un = kx_testing::file_run::new_unit();
              bool ok = false;
              opflpn(un, "base.har", "new", "header", ok, errmes.ref());
              for (std::int32_t k = 1; k <= 6; ++k) nb::fvsinglevectargetarr(1).vec(k) = 10.0F * static_cast<float>(k);
              ngwcuvv("cs", 1, "har", un, "VVVV", "Base values of V", false, false, errmes.ref());
              std::vector<float> v{1.0F, 2.0F};
              putrv(un, "OTHR", v, 2, 1, 2, 1, "other", errmes.ref());
              putrv(un, "XXAB", v, 2, 1, 2, 1, "bookkeeping", errmes.ref());
              clnwhf(un, "keep", errmes.ref());
              kxunit("end", un, errmes.ref());
            }),
            -1)
      << run.out();
  for (std::int32_t k = 1; k <= 6; ++k) nb::fvsinglevectargetarr(1).vec(k) = 0.0F;
  new_out_file();
  // Statement 7 transfers the unread headers of "base" to its updated file.
  nb::nbalig("d", 7, 7, errmes.ref());
  nb::numig = 7;
  nb::igtp(7) = "tr", nb::igtbn(7) = 1, nb::doig(7) = 'y', nb::igpostsim(7) = 'n';
  nb::alltr(1, errmes.ref());
  nb::numtr = 1;
  nb::trhd(1) = " % r", nb::trfln1(1) = 1, nb::trfln2(1) = -1, nb::trifheaderexists(1) = 'n';
  nb::fludst(1) = 'y';
  nb::afn(1, 2) = "base.upd";
  nb::afn(3, 5) = "KXXX3.ud5";  // the extra slot's name, as the binding gives it
  fvinc1::rdtun = kx_testing::file_run::new_unit();
  bool ok = false;
  opflpn(fvinc1::rdtun, "terminal.har", "new", "header", ok, errmes.ref());
  ASSERT_TRUE(ok);
  const auto run_pass = [&](std::initializer_list<std::int32_t> statements) {
    for (const std::int32_t ig : statements) {
      if (nb::igtp(ig) == "tr") {
        header_transfer::ngtrhd("ng", ig, true, errmes.ref());
      } else {
        ngdorwd(ig, errmes.ref());
      }
    }
  };

  // The preliminary pass.
  std::istringstream terminal("c\n101 102 103\n104 105 106\n");
  dialogue::state.terminal = &terminal;
  fvinc1::prelim = true;
  ASSERT_EQ(kx_testing::exit_code_of([&] { run_pass({1, 6}); }), -1) << run.out();
  dialogue::state.terminal = nullptr;
  EXPECT_EQ(v_values(), (std::vector<float>{101, 102, 103, 104, 105, 106}));
  fvinc1::didpre = true;
  fvinc1::prelim = false;

  // The first pass: the base file, then the terminal values replayed.
  for (std::int32_t k = 1; k <= 6; ++k) nb::fvsinglevectargetarr(1).vec(k) = 0.0F;
  // The updated file is created empty; data actions then write version 1.
  ngrun1::wrfsno = 2;
  data_file_life::run_flags flags;
  ASSERT_EQ(kx_testing::exit_code_of([&] { ngocuf(flags, errmes.ref()); }), -1) << run.out();
  EXPECT_TRUE(std::filesystem::exists(run.path("base.upd")));
  ngrun1::wrfsno = 1;
  ASSERT_EQ(kx_testing::exit_code_of([&] { run_pass({1}); }), -1) << run.out();
  EXPECT_EQ(v_values(), (std::vector<float>{10, 20, 30, 40, 50, 60}));
  ASSERT_EQ(kx_testing::exit_code_of([&] { run_pass({6, 2, 7}); }), -1) << run.out();
  EXPECT_EQ(v_values(), (std::vector<float>{101, 102, 103, 104, 105, 106}));
  EXPECT_EQ(nb::flntru(1), 1);

  // A later pass: the read takes the updated values and opens nothing.
  ngrun1::fstpas = false;
  ngrun1::kstep = 2;
  const std::int32_t open_for_reading = ngrun1::lfnord;
  run.clear();
  ASSERT_EQ(kx_testing::exit_code_of([&] { run_pass({1}); }), -1) << run.out();
  EXPECT_EQ(ngrun1::lfnord, open_for_reading);
  EXPECT_THAT(run.out(), Not(HasSubstr("Opened")));

  // The end of the pass closes what is open and records it as kept.
  ASSERT_EQ(kx_testing::exit_code_of([&] { ngcdf('c', flags, errmes.ref()); }), -1) << run.out();
  EXPECT_EQ(ngrun1::lfnord, 0);
  EXPECT_EQ(ngrun1::lfnowr, 0);
  EXPECT_EQ(nb::afs(1, 1), 'k');
  EXPECT_EQ(nb::afs(2, 1), 'k');
  // The new file holds what was written.
  EXPECT_EQ(out_file("WVVV", 6, nullptr), (std::vector<float>{101, 102, 103, 104, 105, 106}));
  // The terminal-read file keeps the typed values under the read number.
  EXPECT_EQ(read_reals(fvinc1::rdtun, "0002", 6, nullptr), (std::vector<float>{101, 102, 103, 104, 105, 106}));
  // The updated file holds the one header nothing read, after nothing else.
  const std::int32_t un = kx_testing::file_run::new_unit();
  opflpn(un, "base.upd", "old", "header", ok, errmes.ref());
  ASSERT_TRUE(ok);
  std::vector<m_str::str> hs;
  har_files::get_headers_on_file(un, hs);
  std::vector<std::string> names;
  for (const auto& h : hs) names.emplace_back(rt::trim(h.view()));
  EXPECT_THAT(names, ::testing::ElementsAre("OTHR"));
}

}  // namespace
