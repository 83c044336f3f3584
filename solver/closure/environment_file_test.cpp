// Closures on Environment and Solution files: written by wren4, read back by
// rden4 and rdensl, and old variables compared with the current ones.
#include "solver/closure/environment_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/records_4b.h"
#include "solver/model/components/opptr.h"
#include "solver/print/rmodel.h"
#include "solver/output/two_forms_test_support.h"
#include "solver/print/variable_headers.h"
#include "solver/base/kxbas1_variables.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using kx_testing::first;
using kx_testing::ints_of;
using kx_testing::names15;
using kx_testing::names_of;
using kx_testing::trimmed;

namespace {

// A closure of three condensed variables: p_X (4 components, 2 and 4
// exogenous), qo (5, all exogenous) and del_tb (1, endogenous).
struct Closure {
  // The three variables cover the three cases of a pointer list: partly, wholly and not at all
  // exogenous.
  std::vector<std::string> names = {"p_X", "qo", "del_tb"};
  std::vector<std::int32_t> ncomp = {4, 5, 1};
  // Only a partly exogenous variable has list entries. p_X lists components 2 and 4; qo with 5 of
  // 5 and del_tb with 0 of 1 need none, so the list has 2 entries although the counts add up to 7.
  std::vector<std::int32_t> excmp = {2, 5, 0}, exlst = {2, 4};
  // The other side of the same split: p_X keeps components 1 and 3, and del_tb is wholly
  // endogenous and so again without entries. For each variable the two counts add up to ncomp, as
  // 2 + 2 = 4 for p_X.
  std::vector<std::int32_t> endcmp = {2, 0, 1}, endlst = {1, 3};
  bool operator==(const Closure&) const = default;
};

struct Identity {
  std::string model, modid;
  std::int32_t versn = 0;
};

struct env_run : kx_testing::two_forms_run {
  // The whole Environment file as the saving step makes it: XXWT, XXVN,
  // then the closure headers.
  void save(std::string_view form, const Closure& c, const std::string& leaf = "") {
    // wren4 takes its form from this run state and the opening from its argument, so the state has
    // to be set to the same form first.
    kxbas1_variables::state.programenvfilewritetype = form;
    open(form, "new", leaf, false);
    environment_file_opening(un, form, "Environment file Version number", e);
    auto n = names_of(c.names);
    auto nc = ints_of(c.ncomp), ex = ints_of(c.excmp), en = ints_of(c.endcmp);
    auto exl = ints_of(c.exlst), enl = ints_of(c.endlst);
    const auto nvar = static_cast<std::int32_t>(c.names.size());
    // The room of the list is the size of the exogenous array, which need not equal the number of
    // entries in use. The 8000 and 30000 fill two parameters that wren4 leaves unused.
    wren4(un, "TARIFF", 3, "Tariff model, 3 regions", nvar, n, nc, ex,
          en, exl.size(), static_cast<std::int32_t>(c.exlst.size()), exl, static_cast<std::int32_t>(c.endlst.size()),
          enl, 8000, 30000, e);
    close();
  }
  // mmnvar sizes the arrays and is also the limit told to rden4, so a test can make the room too
  // small without anything being written past an array.
  Closure load(std::string_view form, bool echmod = false, Identity* id = nullptr, const std::string& leaf = "",
               std::int32_t mmnvar = 10) {
    open(form, "old", leaf);
    rt::ftext<8> model;
    rt::ftext<60> modid;
    std::int32_t versn = 0, nvar = 0, maxncomp = 0, texlst = 0, tndlst = 0;
    names15 n(mmnvar);
    rt::farray<std::int32_t, 1> nc(mmnvar), ex(mmnvar), en(mmnvar), exl(20), enl(20);
    rden4(un, model.ref(), versn, modid.ref(), mmnvar, "MMNVAR", nvar, n, nc, maxncomp, ex, en, 20, "MMLIST",
          texlst, exl, tndlst, enl, echmod, e);
    close();
    // Taken after the read, with the padding of the fixed-length texts removed, so that tests can
    // compare plain strings.
    if (id) *id = {std::string(model.trimmed()), std::string(modid.trimmed()), versn};
    // Holds for closures whose largest variable has 5 components, as qo has; a test with other
    // sizes cannot use load as it stands.
    EXPECT_EQ(maxncomp, 5);
    // Only the part in use is copied: nvar values of the counts, texlst and tndlst of the lists.
    // The unused room would otherwise spoil the comparison.
    return {trimmed(n, nvar), first(nc, nvar), first(ex, nvar), first(exl, texlst), first(en, nvar),
            first(enl, tndlst)};
  }
};

TEST(EnvironmentFileTest, WrittenByWren4ReadsBackThroughRden4InBothForms) {
  const Closure c;
  // The same closure goes through both forms, each in a run of its own, so nothing set for one
  // form carries over to the other.
  for (const char* form : {"ha", "4b"}) {
    SCOPED_TRACE(form);
    env_run r;
    r.save(form, c);
    Identity id;
    EXPECT_EQ(r.load(form, false, &id), c);
    EXPECT_EQ(id.model, "TARIFF");
    EXPECT_EQ(id.versn, 3);
    EXPECT_EQ(id.modid, "Tariff model, 3 regions");
  }
}

TEST(EnvironmentFileTest, HeaderFormLayout) {
  env_run r;
  r.save("ha", Closure{});
  r.open("ha", "old");
  std::vector<m_str::str> names;
  har_files::get_headers_on_file(r.un, names);
  std::vector<std::pair<std::int64_t, std::string>> at;
  for (const auto& h : names) {
    std::int64_t pos = 0;
    (void)har_files::file_has_header(r.un, h.view(), std::nullopt, &pos);
    // The position goes first in the pair so that sorting puts the headers in file order, whatever
    // order the reader lists them in.
    at.emplace_back(pos, std::string(rt::trim(h.view())));
  }
  std::sort(at.begin(), at.end());
  std::vector<std::string> order;
  for (const auto& [pos, h] : at)
    if (!h.starts_with("XXC") && h != "XXPR" && h != "XXHS") order.push_back(h);  // creation stamps aside
  // Each list follows its own counts, and the sizes in VNCP come before both.
  EXPECT_THAT(order, ElementsAre("XXWT", "XXVN", "MODL", "VARS", "VNCP", "OREX", "OREL", "ORND", "ORNL"));

  std::map<std::string, std::string> lnames;
  for (const char* h : {"OREX", "OREL", "ORND", "ORNL", "VNCP"}) {
    std::vector<std::int32_t> v(10);
    rt::ftext<70> lname;
    std::int32_t nr = 0, nc = 0;
    // Only the long name is of interest here; the values land in v, whose room of 10 is enough for
    // the 3 counts and the 2 list entries.
    getivn(r.un, h, v, 10, 1, nr, nc, lname.ref(), r.e);
    lnames[h] = lname.trimmed();
  }
  // Room for 5 names is more than the 3 on the file. The character length of 15 checked below is
  // that of the stored names.
  rt::farray<rt::ftext<15>, 1> vars(5);
  rt::ftext<70> lname;
  std::int32_t ns = 0, chl = 0;
  getcvn(r.un, "VARS", vars, 5, 1, ns, chl, lname.ref(), r.e);
  r.close();
  EXPECT_EQ(lname.trimmed(), "Names of the variables");
  EXPECT_EQ(chl, 15);
  EXPECT_EQ(lnames["OREX"], "Exogenous components");
  EXPECT_EQ(lnames["OREL"], "LIST for Exogenous components");
  EXPECT_EQ(lnames["ORND"], "Endogenous components");
  EXPECT_EQ(lnames["ORNL"], "LIST for Endogenous components");
  EXPECT_EQ(lnames["VNCP"], "Number of components of variables at header VARS");
}

TEST(EnvironmentFileTest, SequentialFormBeginsWithTheVersionAndReadsAsFourB) {
  env_run r;
  r.save("4b", Closure{});
  r.open("4b", "old");
  rt::ftext<2> wt;
  // The type is found from the file itself. The records read next still begin with XXVN, so
  // finding the type must not use that header up.
  kxflwt("rd", r.un, wt.ref(), r.e);
  EXPECT_EQ(wt.view(), "4b");
  std::vector<std::string> names;
  std::vector<std::byte> rec;
  while (rt::read_record(r.un, rec).ok())
    if (rec.size() == 4) names.emplace_back(reinterpret_cast<const char*>(rec.data()), 4);
  r.close();
  EXPECT_THAT(names, ElementsAre("XXVN", "MODL", "VARS", "OREX", "ORND"));
}

TEST(EnvironmentFileTest, EchoShowsTheOldModel) {
  env_run r;
  r.save("ha", Closure{});
  // Drops what saving the file put out, so that the lines searched below come from the read alone.
  r.clear();
  r.load("ha", true);
  const auto lines = r.out_lines();
  // The text passed to the output routine starts with one blank and is expected with two, as each
  // output line gets a blank in front.
  const auto at = std::find(lines.begin(), lines.end(), "  INFORMATION FROM THE OLD FILE IS AS FOLLOWS:");
  ASSERT_NE(at, lines.end());
  // Compares the four lines after the heading, or fewer if the output ends sooner, which then
  // fails the comparison.
  EXPECT_THAT(std::vector<std::string>(at + 1, std::min(at + 5, lines.end())),
              ElementsAre(" ", "  THE UNDERLYING MODEL IS 'TARIFF'.", "   VERSION NUMBER IS 3",
                          "    IDENTIFIER IS 'Tariff model, 3 regions'"));
}

TEST(EnvironmentFileTest, DamagedOrTooLargeFilesStop) {
  struct Case {
    const char* name;
    std::function<void(env_run&)> body;
    int exit;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"more variables than room",
       [](env_run& r) {
         r.save("4b", Closure{});
         // The file holds 3 variables and the room is 2. The limit is reported under the name that
         // load passes for it.
         r.load("4b", false, nullptr, "", 2);
       },
       4, "MMNVAR"},
      {"list entry beyond its variable",
       [](env_run& r) {
         Closure c;
         // p_X has 4 components, so an entry of 9 points outside it.
         c.exlst = {2, 9};
         r.save("ha", c);
         r.load("ha");
       },
       4, "N1 < N3"},
      {"no variables on the file",
       [](env_run& r) {
         // Written header by header, as the file needs a VARS header that counts no variables. It
         // ends there, so the read has to stop before it looks for the lists.
         r.open("ha", "new");
         auto n = names_of({});
         auto c = ints_of({});
         wmodel(r.un, "ha", "TARIFF", 1, "id", r.e);
         // Room for one variable and none in use.
         wrvars(r.un, "ha", "?", 1, 0, n, c, r.e);
         r.close();
         r.load("ha");
       },
       1, "no variables"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new run for each case keeps one case's output and files from satisfying the next.
    env_run r;
    // The cases are expected to end the run, so the body goes through exit_code_of, which hands
    // back the exit code. A file that is damaged gives 1, a limit or list check gives 4.
    EXPECT_EQ(kx_testing::exit_code_of([&] { c.body(r); }), c.exit);
    EXPECT_THAT(r.out(), HasSubstr(c.message));
  }
}

// A Solution file of a model with backsolved and omitted variables: all
// variables p_X (c), z (b), w (o), qo (c), del_tb (c); VARS holds the
// condensed and backsolved ones, OREX/OREL the closure over them.
struct Solution {
  // The condensed variables here are those of Closure with the same sizes, so a correct read gives
  // a default Closure.
  std::vector<std::string> vcnm = {"p_X", "z", "w", "qo", "del_tb"};
  std::vector<std::string> vcs0 = {"c", "b", "o", "c", "c"};
  // w is omitted and therefore missing here, which is why a place in this list and a place in vcnm
  // differ from qo onwards: 3 here, 4 there.
  std::vector<std::string> vars = {"p_X", "z", "qo", "del_tb"};
  std::vector<std::int32_t> vncp = {4, 3, 5, 1};
  // z has no exogenous component, as is required of a backsolved variable, so the entries 2 and 4
  // belong to p_X.
  std::vector<std::int32_t> orex = {2, 0, 5, 0}, orel = {2, 4};
};

struct sol_run : env_run {
  void write_solution(const Solution& s, const std::string& leaf = "run.sl4") {
    open("ha", "new", leaf);
    wmodel(un, "ha", rt::ftext<8>("TARIFF").view(), 3, rt::ftext<60>("Tariff model, 3 regions").view(), e);
    auto vars = names_of(s.vars);
    auto vncp = ints_of(s.vncp);
    const auto nb = static_cast<std::int32_t>(s.vars.size());
    wrvars(un, "ha", "b", vars.size(), nb, vars, vncp, e);
    auto vcnm = names_of(s.vcnm);
    putcv(un, "VCNM", vcnm, vcnm.size(), 1, static_cast<std::int32_t>(s.vcnm.size()), 15,
          "VCNAM(NUMVC) - names of all the variables", e);
    // At least one element, so that an empty set of letters still gives a valid array. The loop
    // below moves from places counted from 0 to places counted from 1.
    rt::farray<rt::ftext<1>, 1> vcs0(std::max<std::int32_t>(1, static_cast<std::int32_t>(s.vcs0.size())));
    for (std::size_t i = 0; i < s.vcs0.size(); ++i) vcs0(static_cast<std::int32_t>(i + 1)) = s.vcs0[i];
    putcv(un, "VCS0", vcs0, vcs0.size(), 1, static_cast<std::int32_t>(s.vcs0.size()), 1,
          "VCSTAT(NUMVC) - c=condensed b=backsolved o=omitted s=subbed out", e);
    auto orex = ints_of(s.orex), orel = ints_of(s.orel);
    // Only the exogenous list is written. rdensl has to work out the endogenous one, and the tests
    // would fail if it tried to read ORND.
    wrptr(un, "OREX", "ha", "Exogenous components", nb, nb, orex, static_cast<std::int32_t>(s.orel.size()),
          orel.size(), orel, e);
    close();
  }
  // The closure of the condensed variables through rdensl; `mmcomp` bounds
  // the numbers of components.
  Closure read_solution(std::int32_t* numcvc = nullptr, bool just = false, std::int32_t mmcomp = 10,
                        std::int32_t room = 10, const std::string& leaf = "run.sl4") {
    open("ha", "old", leaf);
    rt::ftext<8> model;
    rt::ftext<60> modid;
    // The count starts at -1, a value no count can have, so a call that never sets it is noticed.
    std::int32_t versn = 0, numcvcfile = -1, texlst = 0, tndlst = 0;
    names15 n(room);
    rt::farray<std::int32_t, 1> cmplst(mmcomp), nc(room), ex(room), en(room), exl(20), enl(20);
    rdensl(un, just, numcvcfile, room, mmcomp, cmplst, model.ref(), versn, modid.ref(), n, nc, ex, en, 20, "MMLIST",
           texlst, exl, tndlst, enl, false, e);
    close();
    if (numcvc) *numcvc = numcvcfile;
    // A count-only call fills none of the arrays, so there is no closure to hand back.
    if (just) return {};
    return {trimmed(n, numcvcfile), first(nc, numcvcfile), first(ex, numcvcfile), first(exl, texlst),
            first(en, numcvcfile), first(enl, tndlst)};
  }
};

TEST(SolutionClosureTest, GivesTheClosureOfTheEnvironmentFileOfTheSameRun) {
  sol_run r;
  r.write_solution(Solution{});
  // Both files are in the same run under different names, so neither replaces the other.
  r.save("ha", Closure{}, "run.en4");
  // The two sides take different ways: one derives the endogenous list, the other reads it from
  // the file. The next check then ties both to the known closure, in case they agree on something
  // wrong.
  EXPECT_EQ(r.read_solution(), r.load("ha", false, nullptr, "run.en4"));
  EXPECT_EQ(r.read_solution(), Closure{});
}

TEST(SolutionClosureTest, CountsTheCondensedVariablesOnly) {
  sol_run r;
  r.write_solution(Solution{});
  std::int32_t numcvc = 0;
  // The 3 leaves out z and w. A count of the variables in VARS would give 4, and one of all names
  // 5.
  r.read_solution(&numcvc, true);
  EXPECT_EQ(numcvc, 3);
}

TEST(SolutionClosureTest, RefusesWhatItCannotTake) {
  struct Case {
    const char* name;
    std::function<void(sol_run&)> body;
    int exit;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"backsolved variable with an exogenous component",
       [](sol_run& r) {
         Solution s;
         // z gets component 3 of its 3 as exogenous, which puts an entry into the list that no
         // condensed variable owns.
         s.orex = {2, 1, 5, 0};
         s.orel = {2, 4, 3};
         r.write_solution(s);
         r.read_solution();
       },
       4, "E-Expect EXCMPFile=0"},
      {"a file not written as Header Array file",
       [](sol_run& r) {
         r.save("4b", Closure{}, "run.sl4");
         // A file of the other form under the name of a Solution file; the type check comes before
         // any header is looked up.
         r.open("4b", "old", "run.sl4");
         std::int32_t n = 0, tex = 0, tnd = 0, versn = 0;
         rt::ftext<8> model;
         rt::ftext<60> modid;
         names15 names(3);
         auto w = ints_of({}, 10);
         // One work array can stand for many arguments, because the call stops before it uses
         // them.
         rdensl(r.un, false, n, 3, 10, w, model.ref(), versn, modid.ref(), names, w, w, w, 10, "MMLIST", tex, w,
                tnd, w, false, r.e);
       },
       4, "E-Can only read HA Solution file"},
      {"more components than mmcomp",
       [](sol_run& r) {
         r.write_solution(Solution{});
         // qo has 5 components, one more than allowed.
         r.read_solution(nullptr, false, 4);
       },
       4, "E-MMCOMP too small"},
      {"more condensed variables than room",
       [](sol_run& r) {
         r.write_solution(Solution{});
         // Three condensed variables for room of two; the stop comes before the first of them is
         // stored.
         r.read_solution(nullptr, false, 10, 2);
       },
       4, "RQNUMCVCFILE"},
      {"more condensed and backsolved letters than VARS holds",
       [](sol_run& r) {
         Solution s;
         // Five letters count as c or b, but VARS holds 4 variables, so the fifth one is caught
         // inside the loop.
         s.vcs0 = {"c", "b", "c", "c", "c"};
         r.write_solution(s);
         r.read_solution();
       },
       4, "E-KCONDPLUSBS,NUMBVCFILE problem"},
      {"fewer letters than VARS holds",
       [](sol_run& r) {
         Solution s;
         // Three letters count for 4 variables. The loop runs to its end, and the check after it
         // finds the variable left over.
         s.vcs0 = {"c", "b", "o", "o", "c"};
         r.write_solution(s);
         r.read_solution();
       },
       4, "E-KCONDPLUSBS,NUMBVCFILE problem"},
      {"status letters missing",
       [](sol_run& r) {
         Solution s;
         // One letter short of the 5 names, which is treated as a damaged file and so gives exit
         // code 1 and not 4.
         s.vcs0 = {"c", "b", "o", "c"};
         r.write_solution(s);
         r.read_solution();
       },
       1, "4 status letters for 5 variables"},
      {"no VCNM",
       [](sol_run& r) {
         // An Environment file has VARS but no VCNM, so the read passes the first and stops at the
         // second with the reader's own message.
         r.save("ha", Closure{}, "run.sl4");
         r.read_solution();
       },
       1, "E-HEADER NOT FOUND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sol_run r;
    EXPECT_EQ(kx_testing::exit_code_of([&] { c.body(r); }), c.exit);
    EXPECT_THAT(r.out(), HasSubstr(c.message));
  }
}

// The current model's variables against those of an old file.
struct compat_case {
  const char* name;
  std::vector<std::string> oldnames;
  std::vector<std::int32_t> oldcounts;
  const char* reply;
  // The lines expected after the common opening, one set for each source of the current variables.
  // Both stay empty where the reply is "ok".
  std::vector<std::string> equations_lines, model_lines;
};

TEST(CompatTest, ReportsTheFirstDifference) {
  // The current side is the same in all cases; only the old side changes. In the reordered case
  // variable 1 differs in name and in size, and the name is what gets reported.
  const std::vector<std::string> names = {"p_X", "qo", "del_tb"};
  const std::vector<std::int32_t> counts = {4, 5, 1};
  const std::vector<compat_case> cases = {
      {"same variables in another case", {"P_x", "QO", "Del_TB"}, {4, 5, 1}, "ok", {}, {}},
      {"another number of variables",
       {"p_X", "qo"},
       {4, 5},
       "no",
       {"  The 'Equations' file shows the model has 3 vector variables",
        "   but the information on old file 'old.en4'", "  is that there are 2 vector variables."},
       {"  The environment read from the file indicates there are", "    2 vector variables",
        "  but the current model has", "    3 vector variables"}},
      {"same variables in another order",
       {"qo", "p_X", "del_tb"},
       {5, 4, 1},
       "no",
       {"  The 'Equations' file indicates that variable number 1", "  has name 'p_X'",
        "   but the information on old file 'old.en4'", "  is that its name is 'qo'."},
       {"  The environment read from the file indicates that", "    variable number 1 has name 'qo'",
        "  but in the current model", "    variable number 1 has name 'p_X'."}},
      {"another number of components",
       {"p_X", "qo", "del_tb"},
       {4, 6, 1},
       "no",
       {" ", "  The 'Equations' file indicates that variable 'qo'", "  has length 5",
        "   but the information on old file 'old.en4'", "  is that its length is 6"},
       {"  The environment read from the file indicates that", "    variable 'qo' has length 6",
        "  but in the current model", "    variable 'qo' has length 5."}},
  };
  for (const compat_case& c : cases) {
    // Each case runs with both sources: the reply must be the same, only the wording differs.
    for (const char* eqssuf : {"Equations", "current model"}) {
      SCOPED_TRACE(std::string(c.name) + " / " + eqssuf);
      kx_testing::fresh_run run;
      auto n = names_of(names), o = names_of(c.oldnames);
      auto v = ints_of(counts), ov = ints_of(c.oldcounts);
      rt::ftext<2> reply;
      rt::errmes_t e;
      // Model name and version differ on purpose, to show that they do not affect the reply. The
      // blanks after the file name must not appear between the quotes of the report.
      compat("TARIFF", 3, 3, n, v, "OTHER", 9, static_cast<std::int32_t>(c.oldnames.size()), o, ov, eqssuf,
             "old.en4  ", true, reply.ref(), e);
      EXPECT_EQ(reply.view(), c.reply);
      if (reply.view() == "ok") {
        // Equal variables must leave no output at all, not even the opening line.
        EXPECT_EQ(run.out(), "");
        continue;
      }
      std::vector<std::string> expected = {" ", "   %% ERROR reading old economic environment."};
      if (std::string(eqssuf) == "Equations") {
        expected.insert(expected.end(), {"  Some information on the old file 'old.en4'",
                                         "  is incompatible with the corresponding",
                                         "  information on the original 'Equations' file."});
        expected.insert(expected.end(), c.equations_lines.begin(), c.equations_lines.end());
      } else {
        expected.insert(expected.end(), {"  Some information on the old file 'old.en4' is incompatible with",
                                         "  the corresponding information in the current model."});
        expected.insert(expected.end(), c.model_lines.begin(), c.model_lines.end());
      }
      // The whole output is compared, so an extra line or a second reported difference fails as
      // well.
      EXPECT_EQ(run.out_lines(), expected);
    }
  }
}

TEST(CompatTest, UnknownSourceOfTheCurrentVariablesStops) {
  kx_testing::fresh_run run;
  auto n = names_of({"a"});
  auto v = ints_of({1});
  rt::ftext<2> reply;
  rt::errmes_t e;
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              // The variables are the same on both sides, so the lower-case "equations" is the
              // only thing that can stop the call.
              compat("M", 1, 1, n, v, "M", 1, 1, n, v, "equations", "old.en4", false, reply.ref(), e);
            }),
            4);
  EXPECT_THAT(run.out(), HasSubstr("E-unexpected EQSSUF: equations"));
}

}  // namespace
