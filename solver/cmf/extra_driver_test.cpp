// The check of the extra statements: whole Command files over a small
// model, the tables and EXS records they leave, the INF file, the one stop
// after all errors.
#include "solver/cmf/extra_driver.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/cmf/extra_commons.h"
#include "solver/cmf/extra_test_support.h"
#include "solver/model/fvinc5.h"
#include "solver/model/ngbas1.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
namespace t = nbngcom1;
namespace fs = std::filesystem;

// Set numbers follow the order of the put_sets call in the fixture, counted from 1.
constexpr std::int32_t DRIVER_COM = 1, DRIVER_REG = 2, DRIVER_IND = 3;

// A temporary folder for the work files, the model's tables, the reader's
// store; the INF messages go to the real INF file here.
struct Driver : ::testing::Test {
  kx_testing::file_run files;
  rt::errmes_t errmes;
  std::int32_t exsun = 0;
  bool exsop = false, exsuse = false;
  std::int32_t eltun = 0;

  // Builds the model the tests share: three sets, three coefficients, one variable and one file.
  // The Command file's name is set first because the work files take their root from it, which
  // gives run.exs and run.inx.
  Driver() {
    kxcm::reset();
    kxbas1_variables::state.cmdfil = files.path("run.cmf");
    // The element work file.
    eltun = kx_testing::file_run::new_unit("ELTUN ");
    // The record length of 52 matches the 52-character records that nbgtrc reads back in
    // WholeCommandFile.
    EXPECT_TRUE(rt::open_unit(eltun, {.name = files.path("model.elt"),
                                      .status = rt::open_status::replace,
                                      .access = rt::access_mode::direct,
                                      .form = rt::form_kind::unformatted,
                                      .recl = 52})
                    .ok());
    nbunits::eltun = eltun;
    // Element storage starts empty. The three names of COM and the two of IND then take places 1
    // to 5, so the first set a statement adds starts at 6.
    fvinc1::tpstel = 0;
    // REG has a size but no element names. An argument such as "north" therefore cannot be looked
    // up, and the statement gets a one-element set S@north instead.
    kx_testing::put_sets({{.name = "COM", .elements = {"food", "mfg", "svc"}},
                          {.name = "REG", .size = 2, .kind = 'r'},
                          {.name = "IND", .elements = {"agr", "man"}}});
    kx_testing::put_subsets({});
    // The set expressions, as start-up leaves them: none.
    ngbas1::ngantermnsing(t::mmnst, errmes);
    ngbas1::ngasetexparray(1, errmes);
    ngbas1::ngasetsingletonarray(1, errmes);
    // V, C and NV become coefficients 1, 2 and 3. NV is marked as not assigned, which makes a
    // display of it an error.
    kx_testing::put_coefficients({{.name = "V", .sets = {DRIVER_COM, DRIVER_REG}}, {.name = "C", .sets = {DRIVER_COM}},
                                  {.name = "NV", .sets = {DRIVER_COM}, .assigned = 'n'}});
    kx_testing::put_variables({{.name = "x", .sets = {DRIVER_COM}}});
    t::vcstat(1) = 'c';
    kx_testing::put_files({{"old1", "old", 'h'}}, 4);
    t::fludst(1) = 'n';
    t::ngalwr(8, errmes);
    t::ngalds(2, errmes);
    t::alltr(2, errmes);
    t::ngalrd(1, errmes);
    t::allrig(1, errmes);
  }
  // The command store is shared by the whole program, so it is emptied for the next test.
  ~Driver() override { kxcm::reset(); }

  // Gives -2 when the Command file cannot be read, -1 when ngpeac returns normally, and otherwise
  // the exit code of the stop.
  int check(const std::vector<std::string>& lines, bool allexs = true) {
    if (!cmf_testing::read_cmf(lines)) return -2;
    return kx_testing::exit_code_of([&] {
      ngpeac(exsun, exsop, exsuse, allexs, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, kxcm::mmcmch, kxcm::cmch,
             true, eltun, errmes);
    });
  }
  // Packs each row into one word of type, table number and section flag: "st4n" is set 4 in the
  // ordinary section. File and xpostsim rows have no table number and show -1, as in "fl-1n".
  std::vector<std::string> statements(std::int32_t from) const {
    std::vector<std::string> v;
    for (std::int32_t k = from; k <= t::numig; ++k) {
      v.push_back(std::string(t::igtp(k).view()) + std::to_string(t::igtbn(k)) + t::igpostsim(k));
    }
    return v;
  }
};

// With nothing to check, both banners still appear and EXS is still created. It holds no record,
// not even "dn", because `exsuse` stayed false.
TEST_F(Driver, NoExtraStatements) {
  EXPECT_EQ(check({"method = euler ;"}), -1) << files.out();
  EXPECT_THAT(files.out_lines(), Contains("  [Starting to check \"extra\" statements on the Command file.]"));
  EXPECT_THAT(files.out_lines(), Contains("  [Finished checking \"extra\" statements on the Command file.]"));
  EXPECT_FALSE(exsuse);
  EXPECT_TRUE(exsop);
  EXPECT_TRUE(kx_testing::file_run::made(files.path("run.exs")));
  EXPECT_FALSE(fs::exists(files.path("run.inx")));
  EXPECT_EQ(nbunits::infun, 0);
  EXPECT_THAT(kx_testing::extra_run::exs_records(exsun), ElementsAreArray(std::vector<std::string>{}));
  EXPECT_TRUE(fvl1.falvor);
  EXPECT_FALSE(fvl1.ngprog);
}

// The model's index names survive the checks, whose statements parse
// with their own.
TEST_F(Driver, ModelIndexNamesComeBack) {
  // A table of two places is below the 100 that ngpeac asks for, so this takes the path where the
  // table is replaced and later restored.
  fvinc5::innam = rt::farray<rt::ftext<12>, 1>();
  fvinc5::allin(2, errmes);
  fvinc5::innam(1) = "j", fvinc5::innam(2) = "k";
  fvinc5::numin = 2;
  // The write brings in an index name of its own, "c", which must not remain among the model's
  // names.
  EXPECT_EQ(check({"xfile (new) fout ;", "xwrite (all,c,com) v(c,\"north\") to file fout header \"VN\" ;",
                   "method = euler ;"}),
            -1)
      << files.out();
  // The size is asserted first, as the lines below read entries 1 and 2 of the table.
  ASSERT_EQ(fvinc5::mmnin, 2);
  EXPECT_EQ(fvinc5::numin, 2);
  EXPECT_EQ(fvinc5::innam(1).trimmed(), "j");
  EXPECT_EQ(fvinc5::innam(2).trimmed(), "k");
}

// Calls ngpebg and ngpend directly, so the INF unit has to be chosen and shared by hand, the way
// ngpeac does it.
TEST_F(Driver, WorkFilesOpenedAndTheInfFileDeleted) {
  // A stale INF file of an earlier run stays as it was until the new one is whole.
  kx_testing::file_run::put_file(files.path("run.inx"), "stale\n");
  std::int32_t infun = kx_testing::file_run::new_unit("INFUN ");
  nbunits::infun = infun;
  bool infop = false;
  ngpebg(exsun, exsop, infun, infop, errmes);
  EXPECT_TRUE(infop);
  kx_output::kx_to_out_1('b', infun, " A message for the INF file.");
  // The INF file the unit makes holds the message, not the stale one.
  ASSERT_TRUE(kx_testing::file_run::made(files.path("run.inx")));
  // The unit was just written to, so it is rewound before reading. The end of file after one line
  // shows that nothing of the stale text came along.
  ASSERT_TRUE(rt::rewind_unit(infun).ok());
  std::string line;
  ASSERT_TRUE(rt::read_line(infun, line).ok());
  EXPECT_EQ(line, " A message for the INF file.");
  EXPECT_TRUE(rt::read_line(infun, line).end_of_file());
  // `exsuse` is passed as false, so this call deals with the INF file alone and writes no end
  // record to EXS.
  ngpend(exsun, false, infun, infop, errmes);
  EXPECT_FALSE(infop);
  // The INF file the run made goes; the stale one was no file of this run's.
  EXPECT_EQ(kx_testing::file_run::file_text(files.path("run.inx")), "stale\n");
  EXPECT_EQ(nbunits::infun, 0);
}

// Uses each of the seven statement kinds in one run, with a write and a set inside the
// post-simulation section and a set expression after it.
TEST_F(Driver, WholeCommandFile) {
  const std::vector<std::string> cmf = {
      "method = euler ;",
      "xfile (new) fout \"out.har\" ;",
      "xfile (new, text, sse) ftab ;",
      "xfile (new) fall ;",
      "xset sub (food, mfg) ;",
      "xsubset sub is subset of com ;",
      "xwrite (all,c,com) v(c,\"north\") to file fout header \"VN\" #V of north# ;",
      "xdisplay c ;",
      "xtransfer unread from file old1 to file fout ;",
      "xpostsim (begin) ;",
      "xwrite (table) x : c to file ftab ;",
      "xset psub (svc) ;",
      "xpostsim (end) ;",
      "xwrite (allsets) to file fall ;",
      "xset big = com union ind ;",
  };
  // Row numbers below are counted from the rows the model already had, so they do not depend on
  // how many the fixture leaves.
  const std::int32_t ig0 = t::numig;
  ASSERT_EQ(check(cmf), -1) << files.out();
  EXPECT_TRUE(exsuse);
  // Files: old1, then fout, ftab and fall.
  EXPECT_EQ(t::numfl, 4);
  // File 1 is the model's old1, so the three xfile statements become files 2, 3 and 4.
  EXPECT_EQ(t::fllnam(2).trimmed(), "fout");
  EXPECT_EQ(t::flanam(2).trimmed(), "out.har");
  EXPECT_EQ(t::fltoo(3).view(), "sse");
  // Sets: sub, S@north (under REG), psub, big.
  EXPECT_EQ(t::numst, 7);
  // Sets 1 to 3 are the model's. The element "north" in the first xwrite adds set 5, ahead of psub
  // and big.
  EXPECT_EQ(t::stnam(4).trimmed(), "sub");
  EXPECT_EQ(t::stnam(5).trimmed(), "S@north");
  EXPECT_EQ(t::stpostsim(5), 'n');
  EXPECT_EQ(t::stnam(6).trimmed(), "psub");
  // psub is declared between begin and end, hence 'y'; S@north comes from a write before that
  // section and has 'n'.
  EXPECT_EQ(t::stpostsim(6), 'y');
  EXPECT_EQ(t::sspostsim(1), 'n');
  // Statements in order, with their table numbers and post-simulation flags.
  EXPECT_THAT(statements(ig0 + 1), ElementsAreArray({"fl-1n", "fl-1n", "fl-1n", "st4n", "ss1n", "st5n", "ss2n", "wr1n", "ds1n",
                                                      "tr1n", "ps-1n", "wr2y", "st6y", "ps-1y", "wr3n",
                                                      "st7n", "ss3n", "ss4n", "ss5n"}));
  // Rows 1 to 3, 11 and 14 are missing here: xfile and xpostsim take a row in the statement table
  // but put no record on EXS.
  EXPECT_THAT(kx_testing::extra_run::exs_records(exsun),
              ElementsAreArray({"    st" + std::to_string(ig0 + 4), "    ss" + std::to_string(ig0 + 5),
                                "    st" + std::to_string(ig0 + 6), "    ss" + std::to_string(ig0 + 7),
                                "    wr" + std::to_string(ig0 + 8), "    ds" + std::to_string(ig0 + 9),
                                "    tr" + std::to_string(ig0 + 10), "    wr" + std::to_string(ig0 + 12),
                                "    st" + std::to_string(ig0 + 13), "    wr" + std::to_string(ig0 + 15),
                                // big, its subsets com and ind, then the driver's
                                // records of them and of sub in big, implied
                                // through sub in com.
                                "    st" + std::to_string(ig0 + 16), "    ss" + std::to_string(ig0 + 17),
                                "    ss" + std::to_string(ig0 + 18), "    ss" + std::to_string(ig0 + 17),
                                "    ss" + std::to_string(ig0 + 18), "    ss" + std::to_string(ig0 + 19),
                                std::string("    dn0")}));
  // Writes and displays.
  EXPECT_EQ(t::numwr, 3);
  EXPECT_EQ(t::wrfln(1), 2);
  EXPECT_EQ(t::wrhd(1).view(), "VN  ");
  EXPECT_EQ(t::wrarg(1, 1), DRIVER_COM);
  // An argument that is an element is stored as a negative element number, here element 1, and
  // `wrseteltisin` names the set that holds it, S@north. The index argument before it holds the
  // positive set number of COM.
  EXPECT_EQ(t::wrarg(1, 2), -1);
  EXPECT_EQ(t::wrseteltisin(1, 2), 5);
  EXPECT_EQ(t::wrlb(1).trimmed(), "V of north");
  EXPECT_EQ(t::wrtabletype(2), 'S');
  EXPECT_EQ(t::wrvltp(2), 'T');
  EXPECT_EQ(t::wrhd(3).view(), "xXaS");
  EXPECT_EQ(t::wrtp(3), 'S');
  EXPECT_EQ(t::numds, 1);
  // Coefficient 2 is C, the one named in "xdisplay c".
  EXPECT_EQ(t::dscsn(1), 2);
  EXPECT_EQ(t::trhd(1).view(), " % r");
  EXPECT_EQ(t::trfln2(1), 2);
  // The table filled during parsing is still in place here, holding the single index name the
  // statements used.
  EXPECT_EQ(fvinc5::numin, 1);
  EXPECT_EQ(fvinc5::innam(1).trimmed(), "c");
  // Element records: COM, IND, then sub, S@north, psub, big.
  EXPECT_EQ(t::stadd(4), 6);
  EXPECT_EQ(t::stadd(5), 8);
  EXPECT_EQ(t::stadd(6), 9);
  EXPECT_EQ(t::stadd(7), 10);
  EXPECT_EQ(fvinc1::tpstel, 14);
  std::vector<std::string> names;
  for (std::int32_t k = 6; k <= 14; ++k) {
    rt::ftext<52> r;
    nbgtrc(eltun, k, r, errmes);
    // The name takes up the first 12 characters of a record; the rest is left out of the
    // comparison.
    names.emplace_back(rt::trim(r.view().substr(0, 12)));
  }
  EXPECT_THAT(names, ElementsAreArray({"food", "mfg", "north", "svc", "food", "mfg", "svc", "agr", "man"}));
  // big = com union ind: its expression, and com and ind subsets of it.
  EXPECT_EQ(t::stnam(7).trimmed(), "big");
  // The three terms are operand, operator, operand: com, union, ind.
  EXPECT_EQ(ngbas1::ntermssetexp(7), 3);
  EXPECT_EQ(t::ssltsn(3), DRIVER_COM);
  EXPECT_EQ(t::ssbgsn(3), 7);
  EXPECT_EQ(t::ssltsn(4), DRIVER_IND);
  EXPECT_EQ(t::ssbgsn(4), 7);
  // No statement declares sub in big. It follows from sub in com (subset 1) together with com in
  // big (subset 3).
  EXPECT_EQ(t::ssltsn(5), 4);
  EXPECT_EQ(t::ssbgsn(5), 7);
  EXPECT_FALSE(fs::exists(files.path("run.inx")));
}

// The first four statements are wrong in different ways and the fifth is correct. Finding all four
// messages shows that parsing continues after an error.
TEST_F(Driver, AllErrorsThenOneStop) {
  const std::vector<std::string> cmf = {"xfile old1 ;", "xwrite nosuch to terminal ;", "xdisplay nv ;",
                                        "xpostsim begin ;", "xwrite c to terminal ;"};
  EXPECT_EQ(check(cmf), rt::kExitError);
  const auto out = files.out();
  EXPECT_THAT(out, HasSubstr(" This has already been used as a logical file name."));
  EXPECT_THAT(out, HasSubstr(" Unknown coefficient."));
  EXPECT_THAT(out, HasSubstr(" Coefficient 'NV' cannot be written or displayed"));
  EXPECT_THAT(out, HasSubstr(" Expected '('."));
  EXPECT_THAT(out, HasSubstr("%% Stopping because errors have been found in"));
  EXPECT_THAT(out, HasSubstr("E-Errors found in \"extra\" statements on Command file"));
  EXPECT_THAT(files.out_lines(),
              ::testing::Not(Contains("  [Finished checking \"extra\" statements on the Command file.]")));
  EXPECT_FALSE(fs::exists(files.path("run.inx")));
  // The correct last statement leaves no record either, since errors had been found before it, and
  // the stop comes ahead of the "dn" record.
  EXPECT_THAT(kx_testing::extra_run::exs_records(exsun), ElementsAreArray(std::vector<std::string>{}));
}

// The statement itself is valid, so the stop comes from the permission flag alone.
TEST_F(Driver, ModelWithoutExtraStatements) {
  EXPECT_EQ(check({"xdisplay c ;"}, false), rt::kExitError);
  EXPECT_THAT(files.out(), HasSubstr("Cannot have \"extra\" statements here."));
  EXPECT_THAT(files.out(), HasSubstr("E-Extra statements not allowed"));
}

TEST_F(Driver, TakenStatementsAreSkipped) {
  // check() is not used here because it reads the Command file and runs ngpeac in one go, leaving
  // no moment to change a start position in between.
  ASSERT_TRUE(cmf_testing::read_cmf({"xdisplay nv ;", "xdisplay c ;"}));
  // Statement 1 displays NV, which would be an error if parsed. The normal return and the single
  // display of C show that it was passed over.
  kxcm::cmst(1) = -kxcm::cmst(1);
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              ngpeac(exsun, exsop, exsuse, true, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, kxcm::mmcmch,
                     kxcm::cmch, true, eltun, errmes);
            }),
            -1)
      << files.out();
  EXPECT_EQ(t::numds, 1);
  EXPECT_EQ(t::dscsn(1), 2);
}

// More extra statements than the tables were sized for: they grow.
TEST_F(Driver, TablesGrowWhenFull) {
  std::vector<std::string> cmf;
  // Each write names a different element of REG and so adds a set, a subset and the write: six of
  // them take the sets from 3 to 9 and the subsets from 0 to 6.
  for (int k = 1; k <= 6; ++k) cmf.push_back("xwrite (all,c,com) v(c,\"r" + std::to_string(k) + "\") to terminal ;");
  // The capacities are copied before the run, because growing the tables changes them.
  const std::int32_t mmnst = t::mmnst, mmnss = t::mmnss, mmnig = t::mmnig;
  ASSERT_EQ(check(cmf), -1) << files.out();
  EXPECT_EQ(t::numst, 3 + 6);
  EXPECT_EQ(t::numss, 6);
  EXPECT_GT(t::numst, mmnst);
  EXPECT_GT(t::numss, mmnss);
  EXPECT_GT(t::numig, mmnig);
  EXPECT_EQ(t::stnam(9).trimmed(), "S@r6");
  // The last subset puts S@r6, set 9, in REG.
  EXPECT_EQ(t::ssltsn(6), 9);
  EXPECT_EQ(t::ssbgsn(6), DRIVER_REG);
}

// The four cases fail at the first, second, third and fourth token in turn, so each expected-token
// message is produced once.
TEST_F(Driver, PostsimSectionStatement) {
  struct Case {
    std::string statement;
    std::vector<std::string> inf_in_out;  // expected in the terminal output
  };
  for (const Case& c : {Case{"xpostsim begin ;", {" Expected '('."}}, Case{"xpostsim (start) ;", {" Expected \"BEGIN\" or \"END\"."}},
                        Case{"xpostsim (begin ;", {" Expected ')'."}}, Case{"xpostsim (begin) x ;", {" Expected ';'."}}}) {
    SCOPED_TRACE(c.statement);
    // Output of the case before would otherwise satisfy the search for this one's message.
    files.clear();
    // Returns the statement table to no rows, so each case puts its statement in row 1.
    t::numig = 0;
    EXPECT_EQ(check({c.statement}), rt::kExitError);
    // On the terminal the message has one more blank in front than the text in the parser, hence
    // the added " ".
    for (const auto& m : c.inf_in_out) EXPECT_THAT(files.out_lines(), Contains(" " + m));
  }
}

}  // namespace
