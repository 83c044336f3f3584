// The extra statements over a model written by the fixture writer and read
// as the main program reads it: the Command file's extra statements counted
// before the tables are allocated, the element names of the table file on
// the element work file, the check, then the names read back into the
// element store. The tables, the EXS records and the store equal values
// worked out by hand; a Command file whose statements add more than the
// counted room makes the tables grow; one file of bad statements of every
// kind reports each of them and stops once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "solver/cmf/cmf_test_support.h"
#include "solver/cmf/extra_commons.h"
#include "solver/cmf/extra_driver.h"
#include "solver/cmf/extra_test_support.h"
#include "solver/cmtext/kxcm.h"
#include "solver/base/nbunits.h"
#include "solver/cmf/ngsnz.h"
#include "solver/model/auxiliary_files.h"
#include "solver/model/auxiliary_tables.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/sets/element_store.h"
#include "solver/model/testsupport/aux_fixture.h"
#include "solver/model/testsupport/aux_model.h"
#include "solver/model/testsupport/model_startup.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"

namespace {

using kx_testing::aux_fixture;
using kx_testing::axt_header;
using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::Not;
using ::testing::EndsWith;
using ::testing::StartsWith;
namespace t = nbngcom1;
namespace fs = std::filesystem;

// The fixture model's sets and their numbers.
enum : std::int32_t { FIXTURE_COM = 1, FIXTURE_REG, FIXTURE_TIME, FIXTURE_FWD, FIXTURE_ALLCOM, FIXTURE_YEAR };
// Its statements and files.
constexpr std::int32_t kModelStatements = 17;
constexpr std::int32_t kModelFiles = 3;

// The fixture model with element names the extra statements can use: REG,
// TIME and FWD fixed (their names on the table file), COM read at run time,
// ALLCOM a set expression worked out at run time, YEAR unknown. SALES is
// in memory with all its values; PRICE keeps its values on file. The data
// of BASEDATA are updated.
kx_testing::aux_model fixture_model() {
  kx_testing::aux_model m = kx_testing::realistic_model();
  auto& s = m.sets;
  s[FIXTURE_COM - 1].stelst = 'r';
  s[FIXTURE_COM - 1].stadd = 0;
  s[FIXTURE_REG - 1].stelst = 'f';
  s[FIXTURE_REG - 1].stadd = 1;
  s[FIXTURE_TIME - 1].stelst = 'f';
  s[FIXTURE_TIME - 1].stadd = 3;
  s[FIXTURE_FWD - 1].stelst = 'f';
  s[FIXTURE_FWD - 1].stadd = 6;
  s[FIXTURE_ALLCOM - 1].stelst = 'E';
  s[FIXTURE_ALLCOM - 1].stadd = 0;
  s[FIXTURE_YEAR - 1].stelst = 'u';
  auto& c = m.coefficients;
  c[0].csas = 'a';  // SALES
  c[0].csow = 'n';
  c[1].csas = 'a';  // PRICE, not in memory
  c[2].csas = 'a';  // SHARE, post-simulation
  m.files[0].fludst = 'y';  // BASEDATA's data are updated
  return m;
}
const std::vector<std::string> kTableNames = {"north", "south", "t[0]", "t[1]", "t[2]", "t[1]", "t[2]"};

struct FixtureRun : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  aux_fixture fx;
  std::int32_t axtun = 0, el2un = 0, exsun = 0;
  bool exsop = false, exsuse = false;
  // What the Command file's extra statements were counted at, and the
  // capacities the tables were allocated with.
  std::int32_t nexfl = 0, nexst = 0, nexss = 0, nexwr = 0, nexds = 0, nexig = 0, nextr = 0;
  std::int32_t cap_st = 0, cap_ss = 0, cap_ig = 0;

  FixtureRun() {
    kxcm::reset();
    ngdebg::debg.fill(0);
    kxbas1_variables::state.cmdfil = run.path("sim.cmf");
  }
  ~FixtureRun() override {
    rt::close_all_units();
    kxcm::reset();
  }

  // The main program's start-up up to the check: the Command file read and
  // its extra statements counted, the model's tables allocated with that
  // room and read, the table file's names on the element work file.
  bool start_up(const std::vector<std::string>& cmf) {
    if (!cmf_testing::read_cmf(cmf)) return false;
    ngcexs(true, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, nexfl, nexst, nexss, nexwr,
           nexds, nexig, nextr, 400, ngdebg::debg, errmes);
    fx.use_model(fixture_model());
    fx.spoil_axt = [](std::vector<axt_header>& hs) {
      hs.push_back({.name = "STEL", .clen = 12, .strings = kTableNames});
      hs.push_back({.name = "LSTL", .clen = 40, .strings = kTableNames});
    };
    const std::string stem = run.path("model");
    fx.write(stem);
    rt::ftext<512> axsfil{stem}, axtfil{stem};
    std::int32_t axsun = 0;
    bool axsop = false, axtop = false;
    ngoaxf("ng", axsfil, axtfil, axsun, axtun, axsop, axtop, false, errmes);
    axs_values v;
    ngraxs(axsun, kAxsVersion, v, errmes);
    model_startup::copy_counts(v);
    // The room the counts give: the main program adds them to the
    // capacities before it allocates.
    axs_values room = v;
    room.numig += nexig;
    room.numst += nexst;
    room.numss += nexss;
    room.numfl += nexfl;
    room.numwr += nexwr;
    room.numds += nexds;
    room.numtr += nextr;
    model_startup::allocate_model_tables(kx_testing::spare_capacities(room, 0), errmes);
    cap_st = t::mmnst;
    cap_ss = t::mmnss;
    cap_ig = t::mmnig;
    model_startup::read_status_and_updates(axtun, errmes);
    rt::ftext<40> datext{fx.datepg};
    std::int32_t numucs = 0;
    ngrxt1(axtun, "ng", datext, v.pgdoeq, numucs, errmes);
    model_startup::read_mappings(axtun, errmes);
    if (v.pgdoeq || v.pgdost) ngrxt2(axtun, "ng", v.pgdoeq, v.pgdsim, errmes);
    ngrfe(axtun, t::mmnst, t::numst, t::stelst, t::stadd, t::stszub, el2un, errmes);
    return true;
  }

  // The check itself; -1 when it ends without a stop.
  int check() {
    return kx_testing::exit_code_of([&] {
      ngpeac(exsun, exsop, exsuse, true, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, kxcm::mmcmch, kxcm::cmch,
             true, el2un, errmes);
    });
  }

  std::vector<std::string> statements_from(std::int32_t from) const {
    std::vector<std::string> v;
    for (std::int32_t k = from; k <= t::numig; ++k) {
      v.push_back(std::string(t::igtp(k).view()) + std::to_string(t::igtbn(k)) + t::igpostsim(k));
    }
    return v;
  }
  static std::vector<std::pair<std::int32_t, std::int32_t>> subsets_from(std::int32_t from) {
    std::vector<std::pair<std::int32_t, std::int32_t>> v;
    for (std::int32_t j = from; j <= t::numss; ++j) v.emplace_back(t::ssltsn(j), t::ssbgsn(j));
    return v;
  }
  static std::string exs(const char* kind, std::int32_t igno) {
    return std::string("    ") + kind + std::to_string(igno);
  }
};

// Every statement kind, post-simulation sections, a range, an
// intertemporal set, set equations whose subsets follow through earlier
// declarations, an element of a run-time set, WRITE(TABLE), ALLSETS and
// transfers.
TEST_F(FixtureRun, RealisticCommandFile) {
  const std::vector<std::string> cmf = {
      "! extra statements over the fixture model",
      "method = euler ;",
      "xfile (new) xout \"xout.har\" ;",
      "xfile (new, text, sse) xtab ;",
      "xset XREG #Extra regions# (r1 - r3) ;",
      "xset (intertemporal) XT (p[0] - p[3]) ;",
      "xset NORTH (north) ;",
      "xsubset NORTH is subset of REG ;",
      "xset BIG = REG union XREG ;",
      "xset CR = COM x REG ;",
      "xset KEEP = REG - NORTH ;",
      "xset INX = BIG intersect REG ;",
      "xwrite (all,c,COM) SALES(c,\"north\") to file xout header \"SN\" ;",
      "xdisplay (all,r,REG) SALES(\"food\",r) ;",
      "xtransfer unread from file BASEDATA to file xout ;",
      "xtransfer \"OTHR\" from file BASEDATA to updated file ;",
      "xpostsim (begin) ;",
      "xwrite (table) SHARE : p_X to file xtab ;",
      "xset PSET (y1 - y2) ;",
      "xpostsim (end) ;",
      "xfile (new) xsets \"xsets.har\" ;",
      "xwrite (allsets) to file xsets ;",
  };
  ASSERT_TRUE(start_up(cmf));
  ASSERT_EQ(t::numig, kModelStatements);
  ASSERT_EQ(fvinc1::tpstel, 7);
  ASSERT_EQ(check(), -1) << run.out();
  EXPECT_TRUE(exsuse);
  EXPECT_THAT(run.out_lines(), Contains("  [Finished checking \"extra\" statements on the Command file.]"));

  // The counts the tables were sized with: 3 files, 8 sets, the subsets of
  // two ranges, one subset statement and three equations, 2 writes, 1
  // display, 2 transfers.
  EXPECT_EQ(nexfl, 3);
  EXPECT_EQ(nexst, 8);
  EXPECT_EQ(nexss, 1 + 1 + 1 + 2 + 2 + 2 + 2 + 1);
  EXPECT_EQ(nexwr, 3);
  EXPECT_EQ(nexds, 1);
  EXPECT_EQ(nextr, 2);

  // The file.
  EXPECT_EQ(t::numfl, kModelFiles + 3);
  EXPECT_EQ(t::fllnam(4).trimmed(), "xout");
  EXPECT_EQ(t::flanam(4).trimmed(), "xout.har");
  EXPECT_EQ(t::fltyp(4).trimmed(), "new");
  EXPECT_EQ(t::flfm(4), 'h');

  // The sets, in order: XREG 7, XT 8, NORTH 9, BIG 10, CR 11, KEEP 12,
  // INX 13, S@food 14 (the element of the run-time set COM), PSET 15.
  std::vector<std::string> names;
  for (std::int32_t s = 7; s <= t::numst; ++s) names.emplace_back(t::stnam(s).trimmed());
  EXPECT_THAT(names, ElementsAreArray({"XREG", "XT", "NORTH", "BIG", "CR", "KEEP", "INX", "S@food", "PSET"}));
  EXPECT_EQ(t::stlb(7).trimmed(), "Extra regions");
  EXPECT_EQ(t::sttp(8), 'i');
  EXPECT_EQ(t::stistm(8).trimmed(), "p");
  EXPECT_EQ(t::stszub(8), 4);
  EXPECT_EQ(t::stelst(11), 'p');  // COM's elements are the run's
  EXPECT_EQ(t::stpostsim(14), 'n');
  EXPECT_EQ(t::stpostsim(15), 'y');
  const std::vector<std::pair<std::int32_t, std::int32_t>> sizes_expected = {
      {7, 3}, {9, 1}, {10, 5}, {12, 1}, {13, 2}, {15, 2}};
  for (const auto& [s, n] : sizes_expected) EXPECT_EQ(t::stszub(s), n) << t::stnam(s).trimmed();

  // Subsets: the model's two, then NORTH in REG; REG and XREG in BIG and,
  // through NORTH in REG, NORTH in BIG; KEEP in REG and, through REG in
  // BIG, KEEP in BIG; INX in BIG and in REG (INX in BIG once); S@food in
  // COM only (a one-element set is declared in the set it stands for).
  EXPECT_EQ(subsets_from(3), (std::vector<std::pair<std::int32_t, std::int32_t>>{{9, FIXTURE_REG},
                                                                                 {FIXTURE_REG, 10},
                                                                                 {7, 10},
                                                                                 {9, 10},
                                                                                 {12, FIXTURE_REG},
                                                                                 {12, 10},
                                                                                 {13, 10},
                                                                                 {13, FIXTURE_REG},
                                                                                 {14, FIXTURE_COM}}));

  // The statements in order, each with its table number and flag.
  EXPECT_THAT(statements_from(kModelStatements + 1),
              ElementsAreArray({"fl-1n", "fl-1n",                 // 18-19 xfile
                                "st7n", "st8n", "st9n",           // 20-22
                                "ss3n",                           // 23 xsubset
                                "st10n", "ss4n", "ss5n", "ss6n",  // 24-27 BIG
                                "st11n",                          // 28 CR
                                "st12n", "ss7n", "ss8n",          // 29-31 KEEP
                                "st13n", "ss9n", "ss10n",         // 32-34 INX
                                "wr3n",                           // 35
                                "st14n", "ss11n",                 // 36-37 S@food
                                "ds2n",                           // 38
                                "tr2n", "tr3n",                   // 39-40
                                "ps-1n",                          // 41
                                "wr4y", "st15y", "ps-1y",         // 42-44
                                "fl-1n", "wr5n"}));               // 45-46

  // The EXS records: a SET's implied subsets twice (its own records, then
  // the driver's for each subset it added, with those that followed).
  EXPECT_THAT(kx_testing::extra_run::exs_records(exsun),
              ElementsAreArray({exs("st", 20), exs("st", 21), exs("st", 22), exs("ss", 23), exs("st", 24),
                                exs("ss", 25), exs("ss", 26), exs("ss", 25), exs("ss", 26),
                                exs("ss", 27), exs("st", 28), exs("st", 29), exs("ss", 30),
                                exs("ss", 30), exs("ss", 31), exs("st", 32), exs("ss", 33),
                                exs("ss", 34), exs("ss", 33), exs("ss", 34), exs("wr", 35),
                                exs("st", 36), exs("ss", 37), exs("ds", 38), exs("tr", 39),
                                exs("tr", 40), exs("wr", 42), exs("st", 43), exs("wr", 46), std::string("    dn0")}));

  // Writes, displays, transfers.
  EXPECT_EQ(t::numwr, 5);
  EXPECT_EQ(t::wrfln(3), 4);
  EXPECT_EQ(t::wrhd(3).view(), "SN  ");
  EXPECT_EQ(t::wrarg(3, 1), FIXTURE_COM);
  EXPECT_EQ(t::wrarg(3, 2), -1);  // north, element 1 of REG
  EXPECT_EQ(t::wrseteltisin(3, 2), FIXTURE_REG);
  EXPECT_EQ(t::wrcsn(3), 1);
  EXPECT_EQ(t::wrfln(4), 5);
  EXPECT_EQ(t::wrtabletype(4), 'S');
  EXPECT_EQ(t::fltoo(5).view(), "sse");
  EXPECT_EQ(t::wrfln(5), 6);
  EXPECT_EQ(t::wrhd(5).view(), "xXaS");
  EXPECT_EQ(t::numds, 2);
  EXPECT_EQ(t::dscsn(2), 1);
  EXPECT_EQ(t::dsarg(2, 1), -1);  // element 1 of S@food
  EXPECT_EQ(t::dsseteltisin(2, 1), 14);
  EXPECT_EQ(t::dsarg(2, 2), FIXTURE_REG);
  EXPECT_EQ(t::numtr, 3);
  EXPECT_EQ(t::trhd(2).view(), " % r");
  EXPECT_EQ(t::trfln1(2), 1);
  EXPECT_EQ(t::trfln2(2), 4);
  EXPECT_EQ(t::trhd(3).view(), "OTHR");
  EXPECT_EQ(t::trfln2(3), -1);
  // The coefficients a write refers to: SALES; the table's SHARE and p_X
  // (a variable: negative).
  const auto refs = [](std::int32_t igno) {
    std::int32_t before = 0;
    for (std::int32_t k = 1; k < igno; ++k) before += std::max(t::ncsrig(k), 0);
    std::vector<std::int32_t> r;
    for (std::int32_t k = 1; k <= t::ncsrig(igno); ++k) r.push_back(t::csrig(before + k));
    return r;
  };
  EXPECT_EQ(refs(35), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(refs(42), (std::vector<std::int32_t>{3, -1}));

  // The set expressions after ALLCOM's three terms: BIG, KEEP, INX.
  EXPECT_EQ(ngbas1::ntermssetexp(10), 3);
  EXPECT_EQ(ngbas1::ntermssetexp(12), 3);
  EXPECT_EQ(ngbas1::ntermssetexp(13), 3);
  std::vector<std::int32_t> terms;
  for (std::int32_t k = 4; k <= 12; ++k) terms.push_back(ngbas1::setexparray(k));
  EXPECT_EQ(terms, (std::vector<std::int32_t>{FIXTURE_REG, ngbas1::unionint, 7, FIXTURE_REG, ngbas1::complementint, 9,
                                              10, ngbas1::intersectint, FIXTURE_REG}));

  // The INF file is gone; the element names come back into the store: the
  // table file's, then each fixed set's in statement order.
  EXPECT_FALSE(fs::exists(run.path("sim.inx")));
  EXPECT_EQ(nbunits::infun, 0);
  ngtem(t::mmnst, t::numst, t::stelst, t::stadd, t::stszub, el2un, errmes);
  std::vector<std::string> store;
  for (std::int32_t p = 1; p <= fvinc1::tpstel; ++p) store.emplace_back(fvinc3::stel(p).trimmed());
  EXPECT_THAT(store, ElementsAreArray({"north", "south", "t[0]", "t[1]", "t[2]", "t[1]", "t[2]",  // table file
                                       "r1", "r2", "r3",                                          // XREG
                                       "", "", "", "",  // XT: the run names its elements
                                       "north",                                                   // NORTH
                                       "north", "south", "r1", "r2", "r3",                        // BIG
                                       "south",                                                   // KEEP
                                       "north", "south",                                          // INX
                                       "food",                                                    // S@food
                                       "y1", "y2"}));                                             // PSET
  EXPECT_EQ(t::stadd(7), 8);
  EXPECT_EQ(t::stadd(15), 25);

  // S@food was not counted: the set table grew by it.
  EXPECT_EQ(cap_st, 6 + 8);
  EXPECT_EQ(t::numst, cap_st + 1);
  EXPECT_GE(t::mmnst, t::numst);
}

// Element arguments of a run-time set and subsets implied through earlier
// declarations add sets, subsets and statements the counts leave out: the
// tables grow and keep what they hold.
TEST_F(FixtureRun, MoreThanTheCountedRoom) {
  std::vector<std::string> cmf = {"xset A1 (north) ;",         "xsubset A1 is subset of REG ;",
                                  "xset X1 (x1, x2) ;",        "xset U1 = REG union X1 ;",
                                  "xset X2 (z1) ;",            "xset U2 = U1 union X2 ;"};
  for (const char* e : {"food", "mfg", "svc", "oil", "gas"}) {
    cmf.push_back("xwrite (all,r,REG) SALES(\"" + std::string(e) + "\",r) to terminal ;");
  }
  ASSERT_TRUE(start_up(cmf));
  // Counted: 5 sets, 1 + 2 + 2 subsets, 5 writes; 5 + 5 + 5 statements.
  EXPECT_EQ(nexst, 5);
  EXPECT_EQ(nexss, 5);
  EXPECT_EQ(nexig, 15);
  ASSERT_EQ(check(), -1) << run.out();
  // Added: A1 7, X1 8, U1 9, X2 10, U2 11 and five one-element sets; A1
  // in REG; REG and X1 in U1 (A1 in U1 follows); U1 and X2 in U2 (the
  // sets in U1 follow in set order: REG, A1, X1); five S@ subsets of COM.
  EXPECT_EQ(t::numst, 6 + 5 + 5);
  EXPECT_EQ(subsets_from(3), (std::vector<std::pair<std::int32_t, std::int32_t>>{{7, FIXTURE_REG},
                                                                                 {FIXTURE_REG, 9},
                                                                                 {8, 9},
                                                                                 {7, 9},
                                                                                 {9, 11},
                                                                                 {10, 11},
                                                                                 {FIXTURE_REG, 11},
                                                                                 {7, 11},
                                                                                 {8, 11},
                                                                                 {12, FIXTURE_COM},
                                                                                 {13, FIXTURE_COM},
                                                                                 {14, FIXTURE_COM},
                                                                                 {15, FIXTURE_COM},
                                                                                 {16, FIXTURE_COM}}));
  EXPECT_EQ(t::numig, kModelStatements + 1 + 1 + 1 + 4 + 1 + 6 + 5 * 3);
  EXPECT_GT(t::numst, cap_st);
  EXPECT_GT(t::numss, cap_ss);
  EXPECT_GT(t::numig, cap_ig);
  // What the tables held before they grew is intact.
  EXPECT_EQ(t::stnam(FIXTURE_ALLCOM).trimmed(), "ALLCOM");
  EXPECT_EQ(t::ssltsn(1), FIXTURE_FWD);
  EXPECT_EQ(t::ssbgsn(2), FIXTURE_ALLCOM);
  EXPECT_EQ(t::igtp(kModelStatements).view(), "mf");
  std::vector<std::string> last;
  for (std::int32_t s = 12; s <= 16; ++s) last.emplace_back(t::stnam(s).trimmed());
  EXPECT_THAT(last, ElementsAreArray({"S@food", "S@mfg", "S@svc", "S@oil", "S@gas"}));
}

// One Command file with a bad statement of every kind: each is reported
// (on the terminal, with the statement, the position and its "?" line),
// then the run stops once.
TEST_F(FixtureRun, BadStatementsOfEveryKindThenOneStop) {
  const std::vector<std::string> cmf = {
      "xfile BASEDATA ;",
      "xset REG (a, b) ;",
      "xsubset XS is subset of REG ;",
      "xwrite PRICE to terminal ;",
      "xdisplay (all,c,COM) SALES(c,\"west\") ;",
      "xtransfer \"SALE\" from file BASEDATA to file nofile ;",
      "xpostsim begin ;",
      "xset GOOD (g1, g2) ;",
  };
  ASSERT_TRUE(start_up(cmf));
  EXPECT_EQ(check(), rt::kExitError);
  // Each statement, its "?" line under the position, the report and the
  // explanation, in order.
  const std::vector<std::vector<std::string>> reports = {
      {"  xfile BASEDATA ;", " ", "        ?", "  %% Semantic error in Command file statement number 1 near",
       "       character number 7.", "  This has already been used as a logical file name."},
      {"  xset REG (a, b) ;", " ", "       ?", "  %% Semantic error in Command file statement number 2 near",
       "       character number 6.", "  This has already been used as a set."},
      {"  xsubset XS is subset of REG ;", " ", "          ?",
       "  %% Semantic error in Command file statement number 3 near", "       character number 9.",
       "  Unknown set."},
      {"  xwrite PRICE to terminal ;", " ", "         ?",
       "  %% Semantic error in Command file statement number 4 near", "       character number 8.",
       "  Coefficient 'PRICE' cannot be written or displayed in an \"extra\"",
       "   statement since it is not in memory."},
      {"  xtransfer \"SALE\" from file BASEDATA to file nofile ;", " ", std::string(46, ' ') + "?",
       "  %% Semantic error in Command file statement number 6 near", "       character number 45.",
       "  Unknown logical file."},
      {"  xdisplay (all,c,COM) SALES(c,\"west\") ;", " ", std::string(31, ' ') + "?",
       "  %% Semantic error in Command file statement number 5 near", "       character number 30.",
       "  Expected an element of the set 'REG'."},
      {"  xpostsim begin ;", " ", "           ?", "  %% Semantic error in Command file statement number 7 near",
       "       character number 10.", "  Expected '('."},
  };
  // Each report names the statement's line of the Command file after its
  // number; the file's name is the fixture's folder's.
  std::vector<std::string> lines;
  int placed = 0;
  for (const std::string& l : run.out_lines()) {
    if (l.starts_with("  Statement number ")) {
      const std::string k = l.substr(19, l.find(' ', 19) - 19);
      EXPECT_THAT(l, StartsWith("  Statement number " + k + " is line " + k + " of the Command file ")) << l;
      EXPECT_THAT(l, EndsWith("sim.cmf: " + cmf[static_cast<std::size_t>(std::stoi(k) - 1)])) << l;
      ++placed;
      continue;
    }
    lines.push_back(l);
  }
  EXPECT_EQ(placed, static_cast<int>(reports.size()));
  for (const auto& r : reports) {
    const auto at = std::search(lines.begin(), lines.end(), r.begin(), r.end());
    EXPECT_NE(at, lines.end()) << r.front() << "\n" << run.out();
  }
  EXPECT_THAT(lines, Not(Contains("  %% Semantic error in Command file statement number 8 near")));
  // One stop, after all of them.
  const std::string out = run.out();
  const std::string stop = "E-Errors found in \"extra\" statements on Command file";
  EXPECT_NE(out.find(stop), std::string::npos);
  EXPECT_EQ(out.find(stop), out.rfind(stop));
  EXPECT_LT(out.find("statement number 7 near"), out.find(stop));
  EXPECT_THAT(lines, Contains("  %% Stopping because errors have been found in"));
  EXPECT_THAT(lines, Contains("   the \"extra\" Nimro-like statements on the Command file."));
  EXPECT_THAT(lines, Not(Contains("  [Finished checking \"extra\" statements on the Command file.]")));
  EXPECT_FALSE(fs::exists(run.path("sim.inx")));
  // No end record: the main program never reads a file of a failed check.
  EXPECT_THAT(kx_testing::extra_run::exs_records(exsun), Not(Contains(std::string("    dn0"))));
}


}  // namespace
