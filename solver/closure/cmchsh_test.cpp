// The reading half of the shock reader, statement by statement: which
// statement comes next, the components it names and the values it leaves in
// the value area, and every refusal with the statement shown.
#include "solver/closure/cmchsh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "solver/closure/closure_model_fixture.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmtext/kxcm.h"
#include "solver/har/v3_setel_calls.h"
#include "solver/model/sh0x.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/base/run_control.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using closure_testing::closure_model;
using components_test::arr;
using components_test::names;

// What the reading half handed on for one statement.
struct taken {
  // The family letter names the statement kind: 's' for shock, 'c' for change, 'p' for
  // percent_change, 'a' for the ashock kinds, 't' for the tshock kinds. The value kind is
  // separate: "ashock" leaves it blank, while "apercent_change" gives family 'a' with value kind
  // 'p'.
  char family = ' ', value_kind = ' ';
  std::int32_t vnum = 0;
  // Holds 'a' when the statement names the variable without picking components, as in "shock preg
  // = uniform 2".
  char which = ' ';
  std::vector<std::int32_t> comps;
  // ncsh counts the components to be shocked and nextra the values read. They differ under "select
  // from": for x with a 20-value header, ncsh is 5 (the exogenous components) and nextra is 20.
  std::int32_t ncsh = 0, nextra = 0;
  bool select = false, rate = false, uniform = false, by_arguments = false, coefficient = false;
  std::vector<float> values;
};

// The closure model's sets and variables with one more, "$del_Comp", and a
// closure: x exogenous at components 1-4 and 6, pcom endogenous, preg, gdp,
// a and $del_Comp exogenous.
struct shock_run : kx_testing::file_run {
  // ncol is the sum of cvcncp, 20 + 4 + 5 + 1 + 20 + 1 = 51. Every component of every variable has
  // one column in bset and sset, so a change to the component counts must change ncol too.
  static constexpr std::int32_t nvar = 6, ncol = 51;
  closure_model m;
  rt::farray<rt::ftext<15>, 1> cvcnam = names<15>({"x", "pcom", "preg", "gdp", "a", "$del_Comp"});
  rt::farray<rt::ftext<12>, 1> cvclvn = names<12>({"X_L", "", "", "", "", ""});
  rt::farray<std::int32_t, 1> cvcncp = arr<std::int32_t>({20, 4, 5, 1, 20, 1});
  // Number of set arguments of each variable. cvcstn holds the set numbers end to end, with 1 for
  // COM and 2 for REG: x takes entries 1 and 2, pcom entry 3, preg entry 4, and a entries 5 and 6.
  // The six entries are what dcvcsn states below.
  rt::farray<std::int32_t, 1> cvcnin = arr<std::int32_t>({2, 1, 1, 0, 2, 0});
  rt::farray<std::int32_t, 1> cvcstn = arr<std::int32_t>({1, 2, 1, 2, 1, 2});
  rt::farray<char, 1> cvctp = arr<char>({'p', 'p', 'p', 'c', 'p', 'c'});
  rt::farray<char, 1> cvcvpq = arr<char>({'q', 'p', 'p', 'v', 'q', 'v'});
  // Exogenous components per variable. Where the count equals the variable's size or is zero, as
  // for preg (5 of 5) and pcom (0 of 4), exolis has no entries. Only x, with 5 of 20, is spelled
  // out there, which is why texlis is 5.
  rt::farray<std::int32_t, 1> exocom = arr<std::int32_t>({5, 0, 5, 1, 20, 1});
  rt::farray<std::int32_t, 1> exolis = arr<std::int32_t>({1, 2, 3, 4, 6});
  // shockl has two uses. While statements are read it holds the column offset of each variable; at
  // the end of the whole routine it holds the list of shocked components.
  rt::farray<std::int32_t, 1> shkcmp{nvar}, shockl{60}, comps{30}, debg{400};
  rt::farray<char, 1> bset{ncol}, sset{ncol};
  rt::farray<float, 1> shock;
  rt::ftext<512> shfile;
  rt::errmes_t errmes;
  // Starts at -1 so that a test expecting 0 shows that the reader itself has set the count.
  std::int32_t tshock = -1, tshlis = 0;
  cmchsh_data::state s;
  std::vector<taken> got;

  // The state is wired to the arrays of this object and holds the addresses of tshlis and tshock,
  // so a fixture must stay where it was built and not be copied. Tests change run.s.a or the
  // arrays between construction and read(). A small mmshk makes the shock array too short on
  // purpose.
  explicit shock_run(std::int32_t mmshk = 200) : shock(mmshk) {
    // The name of the Command file decides what "<cmf>" stands for in a shock file name: with
    // sim.cmf, "<cmf>-g.txt" is sim-g.txt.
    kxbas1_variables::state.cmdfil = path("sim.cmf");
    // A global flag, cleared for each fixture. A test that wants it on has to set it after
    // building its shock_run.
    sh0x.sh0xok = false;
    auto& a = s.a;
    a.numcvc = nvar;
    a.cvcnam = cvcnam;
    a.cvcncp = cvcncp;
    a.cvctp = cvctp;
    a.cvcvpqtype = cvcvpq;
    a.mmlist = 60;
    a.exocom = exocom;
    a.texlis = 5;
    a.exolis = exolis;
    a.shkcmp = shkcmp;
    a.tshlis = &tshlis;
    a.shockl = shockl;
    a.tshock = &tshock;
    a.mmshk = mmshk;
    a.shock = shock;
    a.shkun = new_unit("SHOCKS");
    std::construct_at(&a.shfile, shfile);
    a.dbset = a.dsset = ncol;
    a.bset = bset;
    a.sset = sset;
    // Room for the components one statement names. The largest variables here have 20, so 30 is
    // enough for naming a whole variable.
    a.mmcomp = 30;
    a.comps = comps;
    a.ssinav = true;
    a.cvcnin = cvcnin;
    a.dcvcsn = 6;
    a.cvcstn = cvcstn;
    a.mmnst = 2;
    a.numst = 2;
    a.ssz = m.ssz;
    a.stnam = m.stnam;
    a.stelst = m.stelst;
    a.sttp = m.sttp;
    a.elad = m.elad;
    a.mmel = 9;
    a.stel = m.stel;
    // The plain model has no subsets: numss is 0 while the arrays keep a declared length of one.
    // with_subset() replaces both counts.
    a.mmnss = 1;
    a.numss = 0;
    a.ssios = m.ssios;
    a.ssltsn = m.ssltsn;
    a.ssbgsn = m.ssbgsn;
    a.ssmpst = m.ssmpst;
    a.dssmp = 1;
    a.nssmp = 0;
    a.ssmp = m.ssmp;
    // Automatic shock of $del_Comp by 1. With it on, one place of the shock array is already taken
    // before any statement is stored, which the tests on array room rely on.
    a.autshk = true;
    a.levok = true;
    a.cvclvn = cvclvn;
    a.debg = debg;
    std::construct_at(&a.errmes, errmes);
  }

  // A third set, SUBC = {c3, c1}, a subset of COM in that order.
  rt::farray<rt::ftext<12>, 1> sub_stnam = names<12>({"COM", "REG", "SUBC"});
  rt::farray<std::int32_t, 1> sub_ssz = arr<std::int32_t>({4, 5, 2});
  rt::farray<char, 1> sub_stelst = arr<char>({'k', 'k', 'k'}), sub_sttp = arr<char>({'n', 'n', 'n'});
  // Where each set's elements begin in sub_stel: COM at 1, REG at 1 + 4 = 5, SUBC at 5 + 5 = 10.
  // The last element is at 11, the value given to mmel.
  rt::farray<std::int32_t, 1> sub_elad = arr<std::int32_t>({1, 5, 10});
  rt::farray<rt::ftext<12>, 1> sub_stel =
      names<12>({"c1", "c2", "c3", "c4", "r1", "r2", "r3", "r4", "r5", "c3", "c1"});
  // Set numbers of the subset relation: set 3 (SUBC) lies in set 1 (COM).
  rt::farray<std::int32_t, 1> sub_ssltsn = arr<std::int32_t>({3}), sub_ssbgsn = arr<std::int32_t>({1});
  rt::farray<std::int64_t, 1> sub_ssios = arr<std::int64_t>({0}), sub_ssmpst = arr<std::int64_t>({1, 3});
  // Position in COM of each SUBC element, in SUBC's order: c3 is element 3 and c1 is element 1.
  // The decreasing order is what makes components named through SUBC come out unsorted.
  rt::farray<std::int64_t, 1> sub_ssmp = arr<std::int64_t>({3, 1});
  // Call this before read(), as it points the state at the three-set arrays in place of the
  // model's two sets. The variables keep their own sets, so a(SUBC,"r1") still names components of
  // a(COM,REG).
  void with_subset() {
    auto& a = s.a;
    a.mmnst = a.numst = 3;
    a.stnam = sub_stnam;
    a.ssz = sub_ssz;
    a.stelst = sub_stelst;
    a.sttp = sub_sttp;
    a.elad = sub_elad;
    a.mmel = 11;
    a.stel = sub_stel;
    a.mmnss = a.numss = 1;
    a.ssltsn = sub_ssltsn;
    a.ssbgsn = sub_ssbgsn;
    a.ssios = sub_ssios;
    a.ssmpst = sub_ssmpst;
    a.dssmp = a.nssmp = 2;
    a.ssmp = sub_ssmp;
  }

  // Reads the Command file `lines` and takes its statements one by one; the
  // exit code of a stop, or -1.
  int read(const std::vector<std::string>& lines) {
    // -2 keeps a Command file that could not be set up apart from a normal end (-1) and from the
    // reader's own exit codes.
    if (!cmf_testing::read_cmf(lines)) return -2;
    auto& a = s.a;
    // Taken after read_cmf so that the line count and the statement positions belong to the
    // Command file just loaded.
    a.mmcmch = kxcm::mmcmch;
    a.cmch = kxcm::cmch;
    a.mmcm = kxcm::mmcm;
    a.cmst = kxcm::cmst;
    a.cmen = kxcm::cmen;
    a.ncm = kxcm::ncm;
    clear();
    // A stop leaves the lambda in the middle of the loop, so `got` then holds the statements
    // accepted before the refused one. The tests use its size to tell how far reading went.
    return kx_testing::exit_code_of([&] {
      cmchsh_begin(s);
      while (cmchsh_next_statement(s)) {
        cmchsh_read_statement(s);
        // A copy is needed because the next statement reuses the state's statement record, the
        // comps array and the value area.
        taken t;
        const auto& st = s.st;
        t.family = st.family;
        t.value_kind = st.value_kind;
        t.vnum = st.vnum;
        t.which = st.which;
        for (std::int32_t k = 1; k <= st.number; ++k) t.comps.push_back(comps(k));
        t.ncsh = st.ncsh;
        t.nextra = st.nextra;
        t.select = st.select;
        t.rate = st.rate;
        t.uniform = st.uniform;
        t.by_arguments = st.by_arguments;
        t.coefficient = st.coefficient;
        // For "uniform" the single number is spread over the components to be shocked, so ncsh
        // values are there to copy: "shock preg = uniform 2" gives five 2s. Otherwise the values
        // stand as they were read, nextra of them.
        const std::int32_t n = st.uniform ? st.ncsh : st.nextra;
        for (std::int32_t k = 1; k <= n; ++k) t.values.push_back(s.value(k));
        got.push_back(t);
        // What the storing half does with the letters of additional and
        // target shocks.
        for (std::int32_t p = 1; p <= ncol; ++p) {
          // The storing half is not run here, so its change of letters is made by hand. 'N' takes
          // the letter of the statement's family; 'A' and 'T' become lower case. After "shock X_L
          // 6 = 1" and "ashock x 6 = 7" component 6 of x therefore reads 'a' when a test asks for
          // it.
          char& c = sset(p);
          if (c == 'N') c = st.family;
          if (c == 'A') c = 'a';
          if (c == 'T') c = 't';
        }
      }
      // A Header Array file can still be open after the last statement, since the reader keeps it
      // for a further statement naming the same file.
      cmchsh_close_file(s);
    });
  }
  std::string all() const { return out() + err(); }
  // Status letters of variable v, one per component. It needs the column offsets that the reader
  // puts in shockl, so it works after read() but not after the whole routine. For variable 5 the
  // offset is 30 and columns 31 to 50 are returned.
  std::string letters(std::int32_t v) const {
    std::string r;
    for (std::int32_t k = 1; k <= cvcncp(v); ++k) r += sset(shockl(v) + k);
    return r;
  }

  // A Header Array file of real headers, some with set and element labels.
  struct header_data {
    std::string name;
    // Values run with the first index fastest. With sizes {4, 5} and values 1 to 20, element (2,1)
    // is 2 and element (2,2) is 6. The product of the sizes must equal the number of values.
    std::vector<float> values;
    std::vector<std::int64_t> sizes;
    // Null writes the header without labels. Taking a slice by element name needs the labels, so
    // headers used that way pass com_reg().
    const kxbas1_variables::tphasetandeltinfo* sets = nullptr;
  };
  // Writes and closes the file, so call it before read() opens it. The assertion at the end
  // returns from this helper only; the calling test goes on, with a failure recorded.
  void headers(const std::string& leaf, const std::vector<header_data>& list) {
    const int code = kx_testing::exit_code_of([&] {
      std::int32_t w = new_unit();
      bool ok = false;
      opflpn(w, path(leaf), "new", "header", ok, errmes);
      for (const header_data& h : list) {
        // The writer takes 15 dimensions whatever the rank, so unused ones must be 1: sizes {4, 5}
        // become 4, 5, 1, 1 and so on. With start positions of 1 and the full dimensions as the
        // amount to write, the array goes out in one piece.
        std::array<std::int64_t, 15> dims{}, ones{};
        dims.fill(1);
        ones.fill(1);
        for (std::size_t k = 0; k < h.sizes.size(); ++k) dims[k] = h.sizes[k];
        std::vector<float> data = h.values;
        putv3haessnc({.unit = w, .header = h.name, .numdims = static_cast<std::int32_t>(h.sizes.size()),
                      .dimarray = dims, .writefromsingle = true,
                      .sizesinglearray = static_cast<std::int64_t>(data.size()), .singlearr = data,
                      .stposarray = ones, .hmtowritearray = dims, .writse = h.sets != nullptr, .hsei = h.sets,
                      .lname = "shocks"},
                     errmes);
      }
      clseq(w, "keep", errmes);
    });
    ASSERT_EQ(code, -1) << all();
  }
};

// Consecutive numbers, so that a value tells its position: count_up(3, 10) is 10, 11, 12.
std::vector<float> count_up(int n, float from = 1) {
  std::vector<float> v;
  for (int k = 0; k < n; ++k) v.push_back(from + static_cast<float>(k));
  return v;
}

// Labels COM (c1..c4) x REG (r1..r5) for a header of a(COM,REG).
kxbas1_variables::tphasetandeltinfo com_reg() {
  kxbas1_variables::tphasetandeltinfo h;
  h.coeffdimknown = h.setinfoknown = true;
  h.coeffdim = 2;
  h.csname = "A";
  h.setnames(1) = "COM";
  h.setnames(2) = "REG";
  h.argstatus(1) = 'k';
  h.argstatus(2) = 'k';
  // First label of each argument's set in stel: COM starts at label 1 and REG at label 5, after
  // the four of COM.
  h.argelad(1) = 1;
  h.argelad(2) = 5;
  // The labels are packed without separators and are cut by the fixed length of 2, so 9 labels
  // make 18 characters. A label of another length would shift the ones after it.
  h.stel = std::string("c1c2c3c4r1r2r3r4r5");
  h.lenstringsinstel = 2;
  h.numstringsinstel = 9;
  h.totalsizestel = 18;
  return h;
}

TEST(ShockReader, StatementsByKeywordKindWithTheirValues) {
  shock_run run;
  // The kinds are mixed on purpose: "change" stands first in the file but is taken fifth. "3*1.5"
  // is a repeat count and gives three values of 1.5.
  ASSERT_EQ(run.read({"change gdp = 3 ;",
                      "shock x 1-3 = 3*1.5 ;",
                      "Shock preg = uniform 2 ;",
                      "percent x 4 = -1 ;",
                      "shock a(COM,\"r2\") = 1 2 0.5 4 ;",
                      "tshock gdp = 2 ;",
                      "ashock x 6 = 7 ;",
                      "shock X_L 6 = 1 ;"}),
            -1)
      << run.all();
  ASSERT_EQ(run.got.size(), 8u);
  const auto& g = run.got;
  // The shock statements in file order, then change, percent_change, ashock, tshock.
  EXPECT_EQ(g[0].family, 's');
  EXPECT_EQ(g[0].vnum, 1);
  EXPECT_THAT(g[0].comps, ElementsAre(1, 2, 3));
  EXPECT_THAT(g[0].values, ElementsAre(1.5f, 1.5f, 1.5f));
  EXPECT_EQ(g[1].vnum, 3);
  EXPECT_TRUE(g[1].uniform);
  EXPECT_EQ(g[1].which, 'a');
  EXPECT_EQ(g[1].ncsh, 5);
  EXPECT_THAT(g[1].values, ElementsAre(2.f, 2.f, 2.f, 2.f, 2.f));
  EXPECT_EQ(g[2].vnum, 5);
  EXPECT_TRUE(g[2].by_arguments);
  // COM varies fastest, so element r2 begins after the four components of r1: (2 - 1) * 4 + 1 = 5,
  // up to 8.
  EXPECT_THAT(g[2].comps, ElementsAre(5, 6, 7, 8));
  EXPECT_THAT(g[2].values, ElementsAre(1.f, 2.f, 0.5f, 4.f));
  EXPECT_EQ(g[3].vnum, 1);  // by the levels name
  EXPECT_THAT(g[3].comps, ElementsAre(6));
  EXPECT_EQ(g[4].family, 'c');
  EXPECT_EQ(g[4].value_kind, 'c');
  EXPECT_EQ(g[4].vnum, 4);
  EXPECT_THAT(g[4].values, ElementsAre(3.f));
  EXPECT_EQ(g[5].family, 'p');
  EXPECT_EQ(g[5].value_kind, 'p');
  EXPECT_THAT(g[5].comps, ElementsAre(4));
  EXPECT_EQ(g[6].family, 'a');
  EXPECT_EQ(g[6].value_kind, ' ');
  EXPECT_THAT(g[6].values, ElementsAre(7.f));
  EXPECT_EQ(g[7].family, 't');
  EXPECT_EQ(g[7].vnum, 4);
  // Status letters: shocked "y", named again by ashock "a", by tshock "t".
  EXPECT_EQ(run.letters(1), "yyyyna" + std::string(14, 'n'));
  EXPECT_EQ(run.letters(4), "t");
  EXPECT_EQ(run.letters(5), "nnnnyyyynnnnnnnnnnnn");
  // Counts components, not statements: 1, 2, 3, 4 and 6. The ashock on 6 adds nothing because that
  // component was counted already.
  EXPECT_EQ(run.shkcmp(1), 5);
  // Headings once each, in the order the kinds are taken; none for shock.
  const std::string out = run.out();
  const auto change = out.find(" CHANGE STATEMENTS");
  const auto pct = out.find(" PERCENT_CHANGE STATEMENTS");
  const auto add = out.find(" ADDITIONAL SHOCKS (ashocks)");
  const auto target = out.find(" TARGET SHOCKS (tshocks)");
  ASSERT_NE(change, std::string::npos) << out;
  // The message about the automatic shock of $del_Comp comes before the first heading.
  EXPECT_LT(out.find("shocked by 1."), change);
  EXPECT_LT(change, pct);
  EXPECT_LT(pct, add);
  EXPECT_LT(add, target);
  EXPECT_EQ(out.find(" CHANGE STATEMENTS", change + 1), std::string::npos);
  EXPECT_EQ(out.find("FINAL_LEVEL"), std::string::npos);
}

TEST(ShockReader, FirstStatementSetUp) {
  shock_run run;
  ASSERT_EQ(run.read({"shock gdp = 1 ;"}), -1) << run.all();
  std::string exo;
  // Columns 1 to 20 belong to x. The letters are 'y' at the five components listed in exolis: 1 to
  // 4 and 6.
  for (std::int32_t p = 1; p <= 20; ++p) exo += run.bset(p);
  EXPECT_EQ(exo, "yyyynynnnnnnnnnnnnnn");
  EXPECT_EQ(run.bset(21), 'n');  // pcom
  EXPECT_EQ(run.bset(51), 'y');  // $del_Comp
  // Running totals of the component counts: 0, 20, 20 + 4 = 24, 24 + 5 = 29, 29 + 1 = 30, 30 + 20
  // = 50. Component k of variable v is at column shockl(v) + k.
  EXPECT_THAT(components_test::first<std::int32_t>(run.shockl, 6), ElementsAre(0, 20, 24, 29, 30, 50));
  // The complementarity variable is shocked by 1 and cannot be named again.
  EXPECT_EQ(run.tshock, 1);
  // The value given for gdp does not show up among the stored shocks, since read() runs the
  // reading half only.
  EXPECT_EQ(run.shock(1), 1.0f);
  EXPECT_EQ(run.shkcmp(6), 1);
  EXPECT_THAT(run.out(), HasSubstr(" (Complementarity variable $del_Comp automatically shocked by 1.)"));

  shock_run again;
  // The name matches whatever its case, and the message shows it as the model declares it.
  EXPECT_NE(again.read({"shock $DEL_COMP = 2 ;"}), -1);
  EXPECT_THAT(again.all(), HasSubstr(R"(Some components of "$del_Comp" have been specified more than once.)"));

  // Not shocked without "auto_shocks", nor for the program kind that
  // takes shock statements only.
  shock_run off;
  off.s.a.autshk = false;
  ASSERT_EQ(off.read({"shock gdp = 1 ;"}), -1);
  EXPECT_EQ(off.tshock, 0);
  EXPECT_EQ(off.letters(6), "n");

  shock_run zb;
  rt::errmes_t e;
  // The program kind is set after the fixture is built, and again for each refused row below, so
  // no case relies on the setting lasting from one fixture to the next.
  kxsprn("ZAMBOR", e);
  ASSERT_EQ(zb.read({"shock gdp = 1 ;", "shock preg 1 = 2 ;"}), -1) << zb.all();
  EXPECT_EQ(zb.tshock, 0);
  EXPECT_EQ(zb.got.size(), 2u);
  struct row {
    const char* line;
    const char* stop;
  } const refused[] = {{"tshock gdp = 1 ;", "E-no tshock with zambor"},
                       {"ashock gdp = 1 ;", "E-no ashock with zambor"},
                       {"final_level gdp = 1 ;", "E-no final_level/change/percent_change with ZAMBOR"},
                       {"percent_change gdp = 1 ;", "E-no final_level/change/percent_change with ZAMBOR"}};
  for (const row& r : refused) {
    shock_run z;
    kxsprn("ZAMBOR", e);
    // The leading shock statement is accepted first, so one entry in `got` shows that the refusal
    // comes when the other kind is reached. These stops end with code 4, not the 1 of an error in
    // the statement's text.
    EXPECT_EQ(z.read({"shock preg 1 = 2 ;", r.line}), 4) << r.line;
    EXPECT_EQ(z.got.size(), 1u) << r.line;
    EXPECT_THAT(z.all(), HasSubstr(r.stop)) << r.line;
  }

  shock_run caller;
  caller.s.a.caller[0] = 'x';
  caller.s.a.caller[1] = 'y';
  EXPECT_EQ(caller.read({"shock gdp = 1 ;"}), 4);
  EXPECT_THAT(caller.all(), HasSubstr("E-Unexpected CALLER: xy"));
}

// Every refusal of a statement, with what the user is shown.
TEST(ShockReader, RefusedStatements) {
  struct row {
    std::vector<std::string> lines;
    // Each text must appear somewhere in the output and error text together. The numbers in them
    // follow from the input: "2*1 7*1" is 2 + 7 = 9 values for the 5 components of preg, and slice
    // "r1" of header A has the 4 values of COM.
    std::vector<std::string> shown;
    int code;
  } const rows[] = {
      {{"shock preg = 2 ;"},
       {"Expected to find 5 shock values for 'preg', but found only 1.",
        R"(  If you want the specified 5 components of "preg" to have the)", R"( same shock, use the word "uniform" as in)",
        R"("shock x = uniform 5 ;" .)", "E-Too few shock values"},
       1},
      {{"shock preg = 2*1 7*1 ;"},
       {"Expected to find 5 shock values for 'preg', but found at least 9.", "E-Too many shock values"}, 1},
      {{"shock preg = select from uniform 1 ;"},
       {R"(Shock value input "uniform" not as expected. [Error message is:)",
        "E-problem converting string to real(s) in shock command [2]"},
       1},
      {{"shock preg = rate% 3x ;"},
       {R"(%% Expected a real number but found "3x".)", "E-problem converting string to real in shock command [1]"},
       1},
      {{"shock preg = 2 nan 3*1 ;"},
       {R"(%% The shock value "nan" is no number: give a finite value.)", "E-Shock value that is no number"}, 1},
      {{"shock preg = uniform -inf ;"},
       {R"(%% The shock value "-inf" is no number: give a finite value.)", "E-Shock value that is no number"}, 1},
      {{"achange preg = rate% 3 ;"},
       {R"(%% The word "rate%" is only allowed in statements)",
        R"(beginning "shock", not in ashock,final_level etc statements.)", "E-Rate% only allowed in shock statements"},
       1},
      {{"shock x 3 1 = 1 2 ;"},
       {"the component numbers must be given in INCREASING order.", "The components of 'x' are not in increasing order.",
        "E-Component numbers not in increasing order"},
       1},
      {{"shock x 2 = coefficient c ;"},
       {"Sorry, compoment numbers after the variable are not", "allowed when taking shocks from a coefficient.",
        "E-Var comp numbers not allowed with shock from coeff"},
       1},
      {{"shock preg 2 = 1 ;", "shock preg 2-3 = uniform 1 ;"},
       {R"(Some components of "preg" have been specified more than once.)",
        "E-Some components specified more than once in SHOCK statements."},
       1},
      {{"ashock preg 2 = 1 ;", "ashock preg 2 = 1 ;"},
       {R"(Some components of "preg" have been specified more than once in Additional-type shock [ashock etc] statements.)",
        "E-Some components specified more than once in ASHOCK statements."},
       1},
      {{"ashock preg 2 = 1 ;", "tshock preg = uniform 1 ;"},
       {R"(have been specified more than once  in Target [tshock etc]/Additional [ashock etc] shock statements.)",
        "[Cannot give two Target-types to the same component of a variable.]  [Cannot give Target-type to "
        "component already given Additional-type.]",
        // the stop's text is cut at the length of the message buffer
        "E-Some components specified more than once in TSHOCK and or ASHOCK sta"},
       1},
      {{"shock preg = file s.har header \"ABCDE\" ;"},
       {R"( Incorrect syntax for header name ["ABCDE"])", "E - Syntax error reading CMF shock statement"}, 1},
      {{"shock preg = file s.har header PV ;"}, {" Incorrect syntax for header name [PV]"}, 1},
      {{"shock preg = file s.har header \"\" ;"}, {R"( Incorrect syntax for header name [""])"}, 1},
      {{"shock preg = file s.har header \"PV5\" slice r1 ;"},
       {" Incorrect syntax for slice element name [r1]", "E - Syntax error reading CMF shock statement"}, 1},
      {{"shock preg = file missing.txt ;"}, {"E-Shock file not opened"}, 1},
      {{"shock preg = file short.txt ;"}, {"E-Error reading shocks (text file case)"}, 1},
      {{"shock preg = file s.har header \"NONE\" ;"},
       {R"( Header "NONE" not found on shock file )", "E - Header not found on shock file"}, 1},
      {{"shock a = file six.txt ;"},
       {R"(Expected 20 values on shock file "six.txt" but found 6.)", "E-Error reading shocks"}, 1},
      {{"shock preg = file s.har header \"P3\" ;"},
       {R"(Expected 5 values at header "P3" on file "s.har" but found 3.)", "E-Error reading shocks"}, 1},
      {{"shock preg = file s.har header \"A\" slice \"r1\" ;"},
       {R"(Expected 5 values in slice "r1" at header "A"    on file "s.har" but found 4.)", "E-Error reading shocks"},
       1},
      {{"shock preg = file s.har header \"A\" slice \"r9\" ;"},
       {R"(Slice element not found in header "A   ".)", "E - error reading slice of header array"}, 1},
      {{"shock a = file s.har header \"T54\" ;"}, {"E-Error reading shocks"}, 1},
      {{"shock preg = file s.har header \"PV5\" extra ;"}, {"Expected ';' but found 'extra'"}, 1},
      {{"shock preg = file p.txt header ;"}, {" Incorrect syntax for header name [;]"}, 1},
      {{"shock preg = file p.txt heading ;"}, {"Expected ';' but found 'heading'"}, 1},
      // refused by the component choice: unexpected input outside recovery mode
      {{"shock pcom = uniform 1 ;"}, {"No components of 'pcom' are exogenous."}, 4},
      {{"shock x 7 = 1 ;"}, {"[this is component number 7]", "and so it cannot be chosen to be shocked."}, 4},
      {{"shock y = 1 ;"}, {"E-Unknown variable"}, 1},
      {{"shock preg 1 2 ;"}, {"Expected '=' but found ';'"}, 1},
      {{"shock preg = select 1 ;"}, {"Expected 'from' but found '1'"}, 1},
  };
  // A stop can leave a file open and the state half filled, so each row gets its own fixture and
  // its own set of files.
  for (const row& r : rows) {
    shock_run run;
    // The first line of a text file gives the sizes: 2 by 3 makes 6 values, too few for the 20 of
    // a. short.txt promises 5 numbers but has a word in third place, so reading it fails before
    // any count is compared.
    run.put_file(run.path("six.txt"), "2 3 real ;\n1 2 3\n4 5 6\n");
    run.put_file(run.path("p.txt"), "5 real ;\n1 2 3 4 5\n");
    run.put_file(run.path("short.txt"), "5 real ;\n1 2 x\n");
    const auto sets = com_reg();
    // PV5 fits preg and P3 is too short for it. T54 has the right number of values for a, 20, but
    // as 5 x 4 where a is 4 x 5, so it is refused for its shape alone.
    run.headers("s.har", {{"PV5", count_up(5), {5}},
                          {"P3", count_up(3), {3}},
                          {"A", count_up(20), {4, 5}, &sets},
                          {"T54", count_up(20), {5, 4}}});
    const int code = run.read(r.lines);
    EXPECT_EQ(code, r.code) << r.lines[0];
    for (const std::string& text : r.shown) EXPECT_THAT(run.all(), HasSubstr(text)) << r.lines[0];
  }
}

// A statement refused for what it says is shown with its number and a
// marker under the word at fault.
TEST(ShockReader, RefusedStatementIsShown) {
  // Statements are numbered by their place in the Command file. In the second row the overlap at
  // component 2 of preg is found while reading the third statement, and that one is reported, not
  // the earlier one.
  struct row {
    std::vector<std::string> lines;
    std::string statement;
    std::string marker_line;
  } const rows[] = {
      {{"shock preg = 2 ;"}, "number 1", "shock preg = 2 ;"},
      {{"shock gdp = 1 ;", "shock preg 2 = 1 ;", "shock preg 2-3 = uniform 1 ;"}, "number 3",
       "shock preg 2-3 = uniform 1 ;"},
      {{"shock x 3 1 = 1 2 ;"}, "number 1", "shock x 3 1 = 1 2 ;"},
  };
  for (const row& r : rows) {
    shock_run run;
    EXPECT_EQ(run.read(r.lines), 1);
    EXPECT_THAT(run.out(), HasSubstr("%% Semantic error in Command file statement " + r.statement)) << r.lines[0];
    EXPECT_THAT(run.out(), HasSubstr(r.marker_line)) << r.lines[0];
  }
}

// Values from text files, headers and slices, with the shape check.
TEST(ShockReader, ValuesFromFiles) {
  shock_run run;
  // Commas and blanks both separate values.
  run.put_file(run.path("p.txt"), "5 real ;\n1,2 3 4 5\n");
  run.put_file(run.path("sim-g.txt"), "1 real ;\n9\n");
  const auto sets = com_reg();
  // The starting values 1, 10, 100 and 200 differ between headers, so a value read from the wrong
  // one would show.
  run.headers("s.har", {{"PV5", count_up(5, 10), {5}},
                        {"A", count_up(20), {4, 5}, &sets},
                        {"A201", count_up(20, 100), {20, 1}},
                        {"A145", count_up(20, 200), {1, 4, 5}}});
  // The keyword "header" may touch the quoted name, as in the A201 statement. The tshock is
  // written before the apercent_change but is taken after it, so the two change places in `got`.
  ASSERT_EQ(run.read({"shock preg = file p.txt ;",
                      "shock gdp = file <cmf>-g.txt ;",
                      "shock x = select from file s.har header \"A\" ;",
                      "shock a = file s.har header\"A201\" ;",
                      "tshock a = select from file s.har header \"A145\" ;",
                      "apercent_change preg = file s.har header \"A\" slice \"c2\" ;"}),
            -1)
      << run.all();
  ASSERT_EQ(run.got.size(), 6u);
  const auto& g = run.got;
  EXPECT_THAT(g[0].values, ElementsAre(1.f, 2.f, 3.f, 4.f, 5.f));
  EXPECT_THAT(g[1].values, ElementsAre(9.f));
  // "select from": one value per component, the exogenous ones to be shocked.
  EXPECT_TRUE(g[2].select);
  // x has 20 components of which 5 are exogenous. The file must supply 20 values, and the choice
  // among them is left to the storing half.
  EXPECT_EQ(g[2].ncsh, 5);
  EXPECT_EQ(g[2].nextra, 20);
  EXPECT_THAT(g[2].values, ElementsAreArray(count_up(20)));
  // 20 x 1 and 1 x 4 x 5 both fit a(COM,REG).
  EXPECT_EQ(g[3].ncsh, 20);
  EXPECT_THAT(g[3].values, ElementsAreArray(count_up(20, 100)));
  // The slice at c2: (c2, r1) .. (c2, r5).
  EXPECT_EQ(g[4].family, 'a');
  EXPECT_EQ(g[4].value_kind, 'p');
  // With COM fastest, element (c2, rj) of header A is 2 + 4 * (j - 1): 2, 6, 10, 14, 18. That
  // gives five values, one for each component of preg.
  EXPECT_THAT(g[4].values, ElementsAre(2.f, 6.f, 10.f, 14.f, 18.f));
  EXPECT_EQ(g[5].family, 't');
  EXPECT_TRUE(g[5].select);
  EXPECT_EQ(g[5].ncsh, 20);
  EXPECT_THAT(g[5].values, ElementsAreArray(count_up(20, 200)));
}

TEST(ShockReader, ShapeOfTheDataMustFitTheVariable) {
  // Every row has 20 values, so the total alone never decides. Dimensions of size 1 do not count,
  // which makes 4 x 1 x 5 the same as 4 x 5; a plain vector of 20 fits too. 5 x 4 and 2 x 10
  // disagree with COM x REG and are refused.
  struct row {
    std::vector<std::int64_t> sizes;
    bool fits;
  } const rows[] = {{{5, 4}, false}, {{2, 10}, false}, {{20}, true}, {{4, 1, 5}, true}, {{4, 5}, true}};
  for (const row& r : rows) {
    shock_run run;
    run.headers("s.har", {{"D", count_up(20), r.sizes}});
    const int code = run.read({"shock a = file s.har header \"D\" ;"});
    EXPECT_EQ(code, r.fits ? -1 : 1) << r.sizes[0] << run.all();
    if (!r.fits) {
      EXPECT_THAT(run.all(), HasSubstr("E-Error reading shocks"));
    }
  }
}

// An open Header Array file serves the next statement that names it again
// exactly; a text file read between closes it.
TEST(ShockReader, HeaderArrayFileStaysOpenBetweenStatements) {
  for (bool text_between : {false, true}) {
    shock_run run;
    run.headers("s.har", {{"PV5", count_up(5), {5}}, {"G", {4}, {1}}});
    run.put_file(run.path("g.txt"), "1 real ;\n3\n");
    std::vector<std::string> lines = {"shock preg = file s.har header \"PV5\" ;",
                                      "shock gdp = file s.har header \"G\" ;"};
    // The braces copy lines[0] before the assignment replaces the vector, so using the old element
    // here is well defined.
    if (text_between) lines = {lines[0], "shock gdp = file g.txt ;", "shock x 1 = file s.har header \"G\" ;"};
    // The file goes away once the first statement has read from it.
    ASSERT_TRUE(cmf_testing::read_cmf(lines));
    // The same steps as in shock_run::read(), written out because this test has to act between two
    // statements.
    auto& a = run.s.a;
    a.mmcmch = kxcm::mmcmch;
    a.cmch = kxcm::cmch;
    a.mmcm = kxcm::mmcm;
    a.cmst = kxcm::cmst;
    a.cmen = kxcm::cmen;
    a.ncm = kxcm::ncm;
    std::vector<float> last;
    const int code = kx_testing::exit_code_of([&] {
      cmchsh_begin(run.s);
      std::int32_t n = 0;
      while (cmchsh_next_statement(run.s)) {
        cmchsh_read_statement(run.s);
        // On POSIX systems an open file can still be read after its name is removed. The second
        // statement can then succeed only through the unit left open; a fresh open by name would
        // end in "E-Shock file not opened".
        if (++n == 1) std::filesystem::remove(run.path("s.har"));
        // Copied within the loop because the next statement overwrites the value area. No
        // statement here is uniform, so nextra is the number of values.
        last.assign(&run.s.value(1), &run.s.value(1) + run.s.st.nextra);
      }
      cmchsh_close_file(run.s);
    });
    if (text_between) {
      // Reading g.txt closed s.har, so the third statement has to open it by name, and the file is
      // gone.
      EXPECT_EQ(code, 1);
      EXPECT_THAT(run.all(), HasSubstr("E-Shock file not opened"));
    } else {
      EXPECT_EQ(code, -1) << run.all();
      EXPECT_THAT(last, ElementsAre(4.f));
    }
  }
}

TEST(ShockReader, VariableWithoutExogenousComponents) {
  // With the "none exogenous are ok" setting a "select from" statement
  // reads its values and shocks nothing.
  shock_run run;
  // Set after the fixture is built, because its constructor clears the flag.
  sh0x.sh0xok = true;
  ASSERT_EQ(run.read({"shock pcom = select from 1 2 3 4 ;"}), -1) << run.all();
  EXPECT_THAT(run.out(), HasSubstr("%% For information only. No components of variable 'pcom\n"));
  EXPECT_THAT(run.out(), HasSubstr("  are exogenous, so none will be shocked."));
  ASSERT_EQ(run.got.size(), 1u);
  // All 4 components of pcom are endogenous, so nothing is shocked, yet its 4 values are read and
  // left in the value area.
  EXPECT_EQ(run.got[0].ncsh, 0);
  EXPECT_THAT(run.got[0].values, ElementsAre(1.f, 2.f, 3.f, 4.f));

  shock_run plain;
  sh0x.sh0xok = true;
  // The setting does not help a statement without "select from". It is still refused, but with
  // code 1, where the same statement ends with code 4 when the flag is off.
  EXPECT_EQ(plain.read({"shock pcom = uniform 1 ;"}), 1);
  EXPECT_THAT(plain.out(), HasSubstr("No components of 'pcom' are exogenous."));
  EXPECT_THAT(plain.out(), HasSubstr(" Hence none can be chosen to be shocked."));
  EXPECT_THAT(plain.all(), HasSubstr("E-Invalid shock statement"));
  // The flag is global, so it is put back. If an ASSERT leaves the test earlier, the next
  // shock_run still clears it.
  sh0x.sh0xok = false;
}

TEST(ShockReader, RoomAndSetInformation) {
  shock_run small(8);
  EXPECT_NE(small.read({"shock preg = select from 1 2 3 4 5 ;"}), -1);
  // The 11 matches one place for the automatic shock, five for the shocks to be stored and five
  // for the values read. The array has 8.
  EXPECT_THAT(small.out(), HasSubstr("(Need room in SHOCK array for at least 11 numbers.)"));
  EXPECT_THAT(small.all(), HasSubstr("MMSHK"));

  shock_run nosets;
  // Without set information the arguments of a(COM,"r2") cannot be turned into component numbers,
  // so the statement is refused before its values matter.
  nosets.s.a.ssinav = false;
  EXPECT_EQ(nosets.read({"shock a(COM,\"r2\") = 1 2 3 4 ;"}), 1);
  EXPECT_THAT(nosets.out(),
              HasSubstr("Cannot process 'a(COM,\"r2\")'."));
  EXPECT_THAT(nosets.out(), HasSubstr("Set,subset and/or variable argument info is not available."));
  EXPECT_THAT(nosets.all(), HasSubstr("E-Set or variable info not available"));
}

// Values that would not fit the shock array are not read; the count check
// then reports how many the file holds.
TEST(ShockReader, FileValuesBeyondTheRoomAreCountedNotRead) {
  struct row {
    // Length of the shock array, chosen below what the file supplies: 12 against 20 values in the
    // first two rows. In the last row the slice has 4 values and the array 4 places, but the
    // automatic shock already holds one of them.
    std::int32_t mmshk;
    const char* line;
    const char* shown;
  } const rows[] = {
      {12, "shock preg = file a.txt ;", R"(Expected 5 values on shock file "a.txt" but found 20.)"},
      {12, "shock preg = file s.har header \"A\" ;", R"(Expected 5 values at header "A" on file "s.har" but found 20.)"},
      {4, "shock x 1 = file s.har header \"A\" slice \"r1\" ;",
       R"(Expected 1 values in slice "r1" at header "A"    on file "s.har" but found 4.)"},
  };
  for (const row& r : rows) {
    shock_run run(r.mmshk);
    const auto sets = com_reg();
    run.headers("s.har", {{"A", count_up(20), {4, 5}, &sets}});
    run.put_file(run.path("a.txt"), "20 real ;\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\n");
    // The stop is the one for a wrong count, with the file's true count shown, and not the one for
    // lack of room.
    EXPECT_EQ(run.read({r.line}), 1) << r.line;
    EXPECT_THAT(run.all(), HasSubstr(r.shown)) << r.line;
    EXPECT_THAT(run.all(), HasSubstr("E-Error reading shocks")) << r.line;
  }
}

TEST(ShockReader, CoefficientWordUnderDebugOption) {
  shock_run run;
  // Element 222 turns on the check tested here. The state sees the fixture's debg array, so
  // setting it after construction but before read() is in time.
  run.debg(222) = 1;
  EXPECT_EQ(run.read({"shock x = coefficient c ;"}), 4);
  EXPECT_THAT(run.all(), HasSubstr("E-Do not allow HaveKeyWordCoefficient to be true"));
}

// Components named through a subset come in the subset's order: values
// written for them must then come with "select from" (or be uniform).
TEST(ShockReader, ComponentsInSubsetOrder) {
  // SUBC is {c3, c1}, giving components 3, 1 under r1 and 3 + 4 = 7, 1 + 4 = 5 under r2. Listed
  // values would have to be matched to that falling order, so the first row is refused. A uniform
  // value is the same for both, and "select from" supplies one value for each of the 20 components
  // of a.
  struct row {
    const char* line;
    int code;
    std::vector<std::int32_t> comps;
  } const rows[] = {
      {"shock a(SUBC,\"r1\") = 1 2 ;", 1, {}},
      {"shock a(SUBC,\"r1\") = uniform 3 ;", -1, {3, 1}},
      {"shock a(SUBC,\"r2\") = select from 20*1 ;", -1, {7, 5}},
  };
  for (const row& r : rows) {
    shock_run run;
    // The subset must be in place before reading, or SUBC would not be a known set name.
    run.with_subset();
    EXPECT_EQ(run.read({r.line}), r.code) << r.line << run.all();
    if (r.code == -1) {
      ASSERT_EQ(run.got.size(), 1u);
      EXPECT_THAT(run.got[0].comps, ElementsAreArray(r.comps)) << r.line;
    } else {
      EXPECT_THAT(run.all(), HasSubstr("The components of 'a' are not in increasing order.")) << r.line;
    }
  }
}

// The whole routine: statements read, stored in component order within
// their variable, and the list of shocked components built at the end.
TEST(ShockReader, WholeRoutine) {
  shock_run run;
  ASSERT_TRUE(cmf_testing::read_cmf({"shock x 3 = 2 ;", "shock preg = select from 1 2 3 4 5 ;",
                                     "shock x 1 2 = 5 6 ;"}));
  rt::farray<std::int32_t, 1> vclev = arr<std::int32_t>({0, 0, 0, 0, 0, 0});
  rt::farray<rt::ftext<16>, 1> vclevc(6);
  rt::farray<rt::ftext<12>, 1> csnam(1);
  rt::farray<std::int64_t, 1> cssize(1);
  rt::farray<char, 1> cscalc(1), cspostsim(1);
  rt::farray<std::int32_t, 1> csnind(1), csstnp(1), csstn(1);
  closure_model& m = run.m;
  // The routine takes its arrays as arguments, so of the fixture's prepared state only the unit
  // number shkun is used. The kxcm values are passed after read_cmf has loaded the statements.
  const int code = kx_testing::exit_code_of([&] {
    cmchsh("ng", 6, run.cvcnam, run.cvcncp, run.cvctp, run.cvcvpq, ' ', 6, 6, vclev, run.cvcnam, vclevc, 1, 0, 0,
           csnam, cssize, cscalc, cspostsim, csnind, csstnp, 1, csstn, 60, "MMLIST", run.exocom, 5, run.exolis,
           run.shkcmp, run.tshlis, run.shockl, run.tshock, 200, "MMSHK", run.shock, run.s.a.shkun, run.shfile,
           shock_run::ncol, run.bset, shock_run::ncol, run.sset, 30, "MMCOMP", run.comps, kxcm::mmcmch, kxcm::cmch,
           kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, true, run.cvcnin, 6, run.cvcstn, 2, 2, m.ssz, m.stnam,
           m.stelst, m.sttp, m.elad, 9, m.stel, 1, 0, m.ssios, m.ssltsn, m.ssbgsn, m.ssmpst, 1, 0, m.ssmp, true, true,
           run.cvclvn, 400, run.debg, run.errmes);
  });
  ASSERT_EQ(code, -1) << run.all();
  // Three shocks for x, five for preg and the automatic one for $del_Comp.
  EXPECT_EQ(run.tshock, 9);
  // Component 3 of x was read first but stands after 1 and 2, whose values 5 and 6 came in a later
  // statement. The automatic shock was the first one stored and ends up last, as its variable
  // comes last.
  EXPECT_THAT(components_test::first<float>(run.shock, 9), ElementsAre(5.f, 6.f, 2.f, 1.f, 2.f, 3.f, 4.f, 5.f, 1.f));
  EXPECT_THAT(components_test::first<std::int32_t>(run.shkcmp, 6), ElementsAre(3, 0, 5, 0, 0, 1));
  // Only x is shocked in part, 3 of 20, so only its components are listed. preg with 5 of 5 and
  // $del_Comp with 1 of 1 are described by their counts in shkcmp, the same convention as exocom
  // and exolis.
  EXPECT_EQ(run.tshlis, 3);
  // The column offsets held here during reading have been replaced by the component numbers of x.
  EXPECT_THAT(components_test::first<std::int32_t>(run.shockl, 3), ElementsAre(1, 2, 3));
}

}  // namespace
