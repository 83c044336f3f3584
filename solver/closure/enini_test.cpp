// The closure set-up: closures from the Command file's statements, from
// Environment, Solution and LU files, and from the terminal dialogue
// answered from a Stored-input file, in recovery and batch mode.
#include "solver/closure/enini.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "solver/base/termination_types.h"
#include "solver/base/unit_io.h"
#include "solver/closure/closure_model_fixture.h"
#include "solver/closure/environment_file.h"
#include "solver/closure/stored_input_test_support.h"
#include "solver/har/classic_writes.h"
#include "solver/model/components/opptr.h"
#include "solver/print/rmodel.h"
#include "solver/output/two_forms_test_support.h"
#include "solver/print/variable_headers.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/run_control.h"

namespace {

using kx_testing::ints_of;
using kx_testing::names_of;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// A closure of the fixture model (or of another list of variables) as it
// stands on a file.
struct closure_on_file {
  // The order of the five entries ties the vectors together: entry i of `names`, `ncomp` and
  // `exog` belongs to variable i, and so do the counts from `endog()`. The sizes add up to 20 + 4
  // + 5 + 1 + 20 = 50 components.
  std::vector<std::string> names = {"x", "pcom", "preg", "gdp", "a"};
  std::vector<std::int32_t> ncomp = {20, 4, 5, 1, 20};
  // x 1-2, preg, gdp and a 3-20 exogenous: 26, a valid closure.
  std::vector<std::int32_t> exog = {2, 0, 5, 1, 18};
  // The list holds component numbers within a variable and covers just the variables that are
  // split. Here x gives 1 and 2, and a gives 3 to 20, so 2 + 18 = 20 entries run together without
  // a mark between them. pcom (0 of 4), preg (5 of 5) and gdp (1 of 1) have no entries, since
  // their counts already say everything.
  std::vector<std::int32_t> exlst = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  // The counterpart for the endogenous side: x gives 3 to 20 and a gives 1 and 2, again 20
  // entries. A change to the split of x or a must be made in `exog`, `exlst` and `endlst`
  // together, because nothing here derives one from another.
  std::vector<std::int32_t> endlst = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 1, 2};
  // Takes the endogenous counts as what `exog` leaves of `ncomp`, here 18, 4, 0, 0 and 2, which is
  // 24 in all. A test that changes or adds a variable must therefore keep both vectors the same
  // length, as the loop indexes `exog` by the size of `ncomp`.
  std::vector<std::int32_t> endog() const {
    std::vector<std::int32_t> e;
    for (std::size_t i = 0; i < ncomp.size(); ++i) e.push_back(ncomp[i] - exog[i]);
    return e;
  }
};

// Holds the arguments and results of one call of enini together with the files it reads. A test
// changes the fields it is about, writes an old file if it needs one, and then calls
// `command_file` or `terminal`, both of which end in `set_up`. Loops over rows build a new object
// for each row, so results of one row cannot pass for those of the next.
struct setup_run : kx_testing::two_forms_run, closure_testing::closure_model {
  // `mmncol` is exactly the 50 components of the model, so one less is already too little, as the
  // capacity test uses. `mmvar` exceeds the 5 variables of the model so that an old file with 6
  // can be read and then refused for its number of variables, not for lack of room.
  static constexpr std::int32_t mmvar = 10, mmncol = 50;
  rt::farray<char, 1> env{mmncol}, bigset{mmncol};
  rt::farray<std::int32_t, 1> cmplst{mmcomp}, cmlst2{mmcomp}, oncomp{mmvar};
  rt::farray<rt::ftext<15>, 1> ovar{mmvar};
  rt::ftext<8> omodel;
  rt::ftext<512> ofile;
  // `giveup`, `luopen` and `modenv` are results and start as true, so a test that expects false
  // proves that enini set them. `olupos` and `initcm` are inputs.
  bool giveup = true, luopen = true, modenv = true, olupos = true, initcm = false;
  std::int32_t unit1 = new_unit("ENVUN ");
  std::string caller = "ng";
  // Copies of the fixture's sizes that a test may change before the call. With `equations` at 50
  // there are as many equations as components and no exogenous component is required. `comp_room`
  // and `col_room` change only the capacity reported to enini.
  std::int32_t equations = nequat, comp_room = mmcomp, col_room = mmncol;
  rt::errmes_t errmes;

  // The form for writing Environment files is a global setting that outlives the object, so it is
  // set to a known value before each run.
  setup_run() { kxbas1_variables::state.programenvfilewritetype = "ha"; }

  // Every test goes through this call. The tests read -1 as a normal return from enini, and 1 or 4
  // as the exit code of a run that was ended.
  int set_up() {
    // Filled with a value that is no valid count, so the offsets checked later must have been
    // written during this call.
    colbf.fill(-1);
    return kx_testing::exit_code_of([&] {
      // The arguments are positional and many neighbours share a type, so a swapped pair would
      // still compile; check any change against the declaration. The arrays keep their full size
      // whatever `comp_room` and `col_room` say, so a test can claim too little room without the
      // arrays really being short. The statements are taken from `kxcm` as they stand at this
      // moment, which is why the Command file has to be read first.
      enini(caller, nvar, vcnam, ncomp, equations, "Closure test model", "CLOSMOD", 1, unit1, ".en4", ".lu4", ".sl4",
            olupos, mmlist, "MMLIST", mmvar, "MMVAR", comp_room, "MMCOMP", 78, 100, 100, initcm, giveup, luopen,
            tndlst, texlst, exog, endog, exlst, endlst, oncomp, omodel.ref(), ovar, ofile.ref(), modenv, col_room, env,
            cmplst,
            cmlst2, colbf, bigset, subset, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm,
            ssinav, vcnind, dvcstn, vcstn, 2, 2, ssz, stnam, stelst, sttp, elad, 9, stel, 1, 0, ssios, ssltsn, ssbgsn,
            ssmpst, 1, 0, ssmp, levok, levels, 2, 2, eqnam, eqnind, eqstat, 3, eqstn, errmes);
    });
  }
  // A run with a Command file of these statements.
  int command_file(const std::vector<std::string>& lines, bool recovery = false) {
    rt::errmes_t e;
    kxscmf(true, e);
    kxsrec(recovery, e);
    // A list of statements that cannot be read gives -2, which differs from a normal return (-1)
    // and from the exit codes the tests expect (1 and 4), so a broken set-up is not mistaken for a
    // result of enini.
    if (!cmf_testing::read_cmf(lines)) return -2;
    return set_up();
  }
  // A run without one, answered from a Stored-input file.
  int terminal(const std::string& answers, bool recovery, bool full = true) {
    rt::errmes_t e;
    kxscmf(false, e);
    // Chooses between the full menus and the one-line prompts such as "U(se) M(odify) S(tart
    // again) G(ive up) ?".
    kxsfpr(full, e);
    // `kxcm` is shared by all runs in the program and its arrays are passed to enini here too, so
    // an empty list of statements is read before the dialogue starts.
    if (!cmf_testing::read_cmf({})) return -2;
    // Recovery mode is handed over with the answers here, whereas `command_file` sets it directly.
    // As there, -2 means that the run could not be prepared.
    if (!closure_testing::stored_input(*this, answers, recovery)) return -2;
    return set_up();
  }

  // An Environment file (or, with the LU version name, an LU file) holding
  // `c`, written as the saving step writes it.
  void save(const std::string& leaf, const closure_on_file& c, std::string_view form = "ha",
            std::string_view version_name = "Environment file Version number") {
    // wren4 is not told the form of the file, so the global setting has to agree with the form the
    // file is opened in. It is put back to "ha" at the end; otherwise a file saved as "4b" would
    // change how the run under test writes its own.
    kxbas1_variables::state.programenvfilewritetype = form;
    open(form, "new", leaf, false);
    // The version name is all that makes the file an LU file: no decomposition is written after
    // it. Tests with such a file can therefore show that the unit stays open, but not that a
    // decomposition can be read from it.
    environment_file_opening(un, form, version_name, e);
    auto n = names_of(c.names);
    auto nc = ints_of(c.ncomp), ex = ints_of(c.exog), en = ints_of(c.endog());
    auto exl = ints_of(c.exlst), enl = ints_of(c.endlst);
    // The identity "OLDMOD", version 2, differs from the "CLOSMOD", version 1, that `set_up`
    // passes as the current model, so a test can tell which of the two ended up in `omodel`.
    wren4(un, "OLDMOD", 2, "The old run", static_cast<std::int32_t>(c.names.size()), n, nc, ex, en, exl.size(),
          static_cast<std::int32_t>(c.exlst.size()), exl, static_cast<std::int32_t>(c.endlst.size()), enl, 8000,
          30000, e);
    // Closed before the run, because enini opens the file itself by name on `unit1`.
    close();
    kxbas1_variables::state.programenvfilewritetype = "ha";
  }

  // A Solution file of a model in which z (3 components) is backsolved
  // between pcom and preg: VARS holds the condensed and backsolved
  // variables, `condensed` status letters say which are condensed.
  void save_solution(const std::string& leaf, const closure_on_file& c, const std::vector<std::string>& vcs0) {
    // `vcs0` needs a letter for each of these seven names, since the loop indexes it by their
    // position. z and w exist only on this file; the current model has the other five.
    std::vector<std::string> vcnm = {"x", "pcom", "z", "preg", "gdp", "a", "w"};
    std::vector<std::string> vars;
    std::vector<std::int32_t> vncp, orex;
    std::vector<std::int32_t> sizes = {20, 4, 3, 5, 1, 20, 2};
    std::size_t cvc = 0;
    for (std::size_t i = 0; i < vcnm.size(); ++i) {
      // Variables that are neither condensed nor backsolved stay out of VARS but still appear in
      // VCNM and VCS0, so positions in VARS and in VCNM differ as soon as one is skipped.
      if (vcs0[i] != "c" && vcs0[i] != "b") continue;
      vars.push_back(vcnm[i]);
      vncp.push_back(sizes[i]);
      // `c.exog` has counts for the condensed variables only, so its index moves on only at a "c",
      // and a backsolved variable gets 0. With the letters c c b c c c o and the counts 2, 0, 5,
      // 1, 18 the result is 2, 0, 0, 5, 1, 18: the second 0 is z, and w is skipped. The minimum
      // keeps the index inside the vector if there are more condensed variables than counts.
      orex.push_back(vcs0[i] == "c" ? c.exog[std::min(cvc++, c.exog.size() - 1)] : 0);
    }
    open("ha", "new", leaf);
    wmodel(un, "ha", rt::ftext<8>("OLDMOD").view(), 2, rt::ftext<60>("The old run").view(), e);
    auto v = names_of(vars);
    auto n = ints_of(vncp);
    const auto nb = static_cast<std::int32_t>(vars.size());
    wrvars(un, "ha", "b", v.size(), nb, v, n, e);
    auto all = names_of(vcnm);
    // Names and status letters are written for all seven variables in the same order. That pairing
    // lets a reader find out which entries of VARS belong to the condensed system.
    putcv(un, "VCNM", all, all.size(), 1, static_cast<std::int32_t>(vcnm.size()), 15,
          "VCNAM(NUMVC) - names of all the variables", e);
    rt::farray<rt::ftext<1>, 1> st(static_cast<std::int32_t>(vcs0.size()));
    for (std::size_t i = 0; i < vcs0.size(); ++i) st(static_cast<std::int32_t>(i + 1)) = vcs0[i];
    putcv(un, "VCS0", st, st.size(), 1, static_cast<std::int32_t>(vcs0.size()), 1,
          "VCSTAT(NUMVC) - c=condensed b=backsolved o=omitted s=subbed out", e);
    auto ex = ints_of(orex), exl = ints_of(c.exlst);
    // The counts follow the order of VARS, backsolved variables included. No endogenous counts or
    // lists go on the file, so the endogenous side that `expect_closure` compares must be worked
    // out from the exogenous one.
    wrptr(un, "OREX", "ha", "Exogenous components", nb, nb, ex, static_cast<std::int32_t>(c.exlst.size()), exl.size(),
          exl, e);
    close();
  }

  // Asks the unit itself, as a check on what `luopen` claims. A failed inquiry counts as not open.
  bool unit1_open() const {
    rt::unit_info info;
    return rt::inquire_unit(unit1, info).ok() && info.opened;
  }
  // Joins both streams, so the text of a stop is found whichever of them it was written to.
  std::string all() const { return out() + err(); }
  // The lines from the first that equals `first`, `n` of them.
  std::vector<std::string> lines_from(const std::string& first, std::size_t n) const {
    // Looks for a whole line, not a part of one, and starts at its first occurrence. If the line
    // is missing the result is empty, and if the output ends early it is shorter than `n`; either
    // way a comparison with the expected block fails instead of reading past the end.
    const auto lines = out_lines();
    auto at = std::find(lines.begin(), lines.end(), first);
    std::vector<std::string> got;
    for (; at != lines.end() && got.size() < n; ++at) got.push_back(*at);
    return got;
  }
};

const std::vector<std::string> kVariables = {"x", "pcom", "preg", "gdp", "a"};

// The closure on file read into the set-up's results.
void expect_closure(const setup_run& run, const closure_on_file& c) {
  // The counts alone would not do: x 1-2 and x 3-4 both give 2. The two lists settle which
  // components were chosen.
  EXPECT_EQ(run.exogenous_counts(), c.exog);
  EXPECT_EQ(run.endogenous_counts(), c.endog());
  EXPECT_EQ(run.exogenous_list(), c.exlst);
  EXPECT_EQ(run.endogenous_list(), c.endlst);
}

// ---------------------------------------------------------------------------
// With a Command file.

TEST(ClosureSetUp, FromTheCommandFile) {
  struct row {
    const char* name;
    std::vector<std::string> lines;
    const char* file;   // the old file made first: "en4", "lu4", "sl4" (with backsolved variables) or none
    // `modenv` is true for a closure modified from an Environment file, but not for one modified
    // from a Solution file. `luopen` is true for "use lu file" alone; "take closure from lu file"
    // reads the same file and lets it go.
    bool modenv, luopen;
    const char* ofile;  // leaf of the old file opened
  } const rows[] = {
      {"statements alone", {"exogenous x 1-2 preg gdp a 3-20 ;", "rest endogenous ;"}, "", false, false, ""},
      {"use environment file", {"use environment file old ;"}, "en4", false, false, "old.en4"},
      {"use environment file, suffix given", {"use environment file old.en4 ;"}, "en4", false, false, "old.en4"},
      {"take closure from environment file", {"take closure from environment file old ;"}, "en4", false, false,
       "old.en4"},
      {"take closure from a solution file with backsolved variables",
       {"take closure from solution file old ;"}, "sl4", false, false, "old.sl4"},
      {"take closure from lu file never keeps it open", {"take closure from lu file old ;"}, "lu4", false, false,
       "old.lu4"},
      {"use lu file keeps it open", {"use lu file old.lu4 ;"}, "lu4", false, true, "old.lu4"},
      {"modify closure from environment file",
       {"modify closure from environment file old ;", "swap x 1 = pcom 1 ;", "swap pcom 1 = x 1 ;"}, "en4", true,
       false, "old.en4"},
      {"modify closure from solution file",
       {"modify closure from solution file old ;", "exogenous a 1-2 ;", "endogenous a 1-2 ;"}, "sl4", false, false,
       "old.sl4"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    setup_run run;
    const closure_on_file c;
    const std::string kind = r.file;
    if (kind == "en4") run.save("old.en4", c);
    if (kind == "lu4") run.save("old.lu4", c, "ha", "LU file Version number");
    if (kind == "sl4") run.save_solution("old.sl4", c, {"c", "c", "b", "c", "c", "c", "o"});
    // A failure here leaves the whole test, so the later rows are not run; the checks below would
    // have no meaning without a normal return.
    ASSERT_EQ(run.command_file(r.lines), -1) << run.all();
    // Every row must arrive at the same closure, so the rows that modify undo their own change.
    // Swapping x 1 with pcom 1 gives x 1 and pcom 1 exogenous components, and the second swap
    // brings back 2 and 0.
    expect_closure(run, c);
    // Each entry is the sum of the sizes before it: 0, 20, 20 + 4 = 24, 24 + 5 = 29 and 29 + 1 =
    // 30. Component k of variable v is thus at `colbf(v) + k` in the letter arrays, and a ends at
    // 30 + 20 = 50.
    EXPECT_THAT(components_test::first<std::int32_t>(run.colbf, 5), ElementsAre(0, 20, 24, 29, 30));
    EXPECT_FALSE(run.giveup);
    EXPECT_EQ(run.modenv, r.modenv);
    EXPECT_EQ(run.luopen, r.luopen);
    // The flag and the real state of the unit have to agree: a unit left open without the flag
    // would be one the caller does not know it must close.
    EXPECT_EQ(run.unit1_open(), r.luopen);
    if (*r.ofile) {
      EXPECT_EQ(run.ofile.trimmed(), r.ofile);
    }
    const auto lines = run.out_lines();
    EXPECT_EQ(lines.back(), " (Completed specifying a closure.)");
    EXPECT_THAT(lines, Contains("    there are 26 exogenous and 24 endogenous.]"));
    // Every statement is taken.
    for (std::int32_t k = 1; k <= kxcm::ncm; ++k) EXPECT_LT(kxcm::cmst(k), 0) << k;
    if (kind.empty()) {
      // No summary before the statements are applied.
      const auto fin = std::find(lines.begin(), lines.end(), " (Finished specifying closure.)");
      // Must hold before the range below is built. Without the line, `fin` would be the end of the
      // output and the next check would search all of it.
      ASSERT_NE(fin, lines.end());
      EXPECT_THAT(std::vector<std::string>(lines.begin(), fin), Not(Contains(HasSubstr("closure is"))));
    } else {
      EXPECT_THAT(lines, Contains("  INFORMATION FROM THE OLD FILE IS AS FOLLOWS:"));
      EXPECT_THAT(lines, Contains("  THE UNDERLYING MODEL IS 'OLDMOD'."));
      EXPECT_EQ(run.omodel.trimmed(), "OLDMOD");
    }
  }
}

TEST(ClosureSetUp, OldFileHeadings) {
  const closure_on_file c;
  struct row {
    const char* statement;
    const char* leaf;
    std::vector<std::string> heading;
  } const rows[] = {
      {"take closure from environment file old ;", "old.en4",
       {" ENVIRONMENT FILE TO BE USED", " ---------------------------"}},
      {"take closure from solution file old ;", "old.sl4",
       {" SOLUTION FILE TO BE USED", " ------------------------"}},
      {"take closure from lu file old ;", "old.lu4", {" LU FILE TO BE USED", " ------------------"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.statement);
    setup_run run;
    // `save` gives every file the layout of an Environment file, also the one named old.sl4, which
    // therefore has no status letters. That is enough here, where only the heading is compared.
    run.save(r.leaf, c);
    ASSERT_EQ(run.command_file({r.statement}), -1) << run.all();
    EXPECT_EQ(run.lines_from(r.heading[0], 2), r.heading) << run.out();
  }
}

// A caller that cannot use an LU decomposition takes only the closure of an
// LU file, and says so.
TEST(ClosureSetUp, LuFileForACallerThatCannotUseItsDecomposition) {
  setup_run run;
  // Unlike "use lu file", which ends the run for such a caller, "take closure from lu file" is
  // still allowed, because it needs nothing but the closure.
  run.olupos = false;
  run.save("old.lu4", closure_on_file{}, "ha", "LU file Version number");
  ASSERT_EQ(run.command_file({"take closure from lu file old ;"}), -1) << run.all();
  EXPECT_EQ(run.lines_from("  (Will calculate LU decomposition of LHS matrix from scratch - not reading", 2),
            (std::vector<std::string>{"  (Will calculate LU decomposition of LHS matrix from scratch - not reading",
                                      "   it from the old LU file accessed.)"}));
  EXPECT_FALSE(run.luopen);
  EXPECT_FALSE(run.unit1_open());
}

// The "4b" form of an Environment file serves as well.
TEST(ClosureSetUp, SequentialEnvironmentFile) {
  setup_run run;
  const closure_on_file c;
  // `save` puts the global form back to "ha" afterwards, so the run has to recognise "4b" from the
  // file and not from the setting.
  run.save("old.en4", c, "4b");
  ASSERT_EQ(run.command_file({"use environment file old ;"}), -1) << run.all();
  expect_closure(run, c);
}

// These are faults in what the user supplied, and each ends with exit code 1; the capacity and
// caller faults tested further down end with 4. Several rows differ in nothing but recovery mode,
// which changes the stop: an incompatible file gives "Unexpected input in non-recovery mode" in
// batch and "No usable closure on the old file" in recovery mode.
TEST(ClosureSetUp, CommandFileStops) {
  struct row {
    const char* name;
    std::vector<std::string> lines;
    const char* file;  // "en4", "en4 6 vars", "en4 renamed", "sl4 4b 6 vars", "sl4 4 condensed", "lu4"
    bool olupos, recovery;
    int code;
    // These are compared as whole lines of the output, leading blanks included, in no particular
    // order. `stop` needs only to occur somewhere in either stream.
    std::vector<std::string> shown;
    const char* stop;
  } const rows[] = {
      {"use lu file where the caller cannot use it",
       {"use lu file old ;"},
       "",
       false,
       false,
       1,
       {"  Cannot use LU file here. Can only take closure from it."},
       "E-Cannot use LU file"},
      {"use lu file where the caller cannot use it, the file not looked at",
       {"use lu file old ;"},
       "lu4",
       false,
       true,
       1,
       {},
       "E-Cannot use LU file"},
      {"use environment file beside closure statements",
       {"exogenous gdp ;", "use environment file old ;"},
       "en4",
       true,
       false,
       1,
       {"  %% Error in command file syntax", "  'use environment file' cannot be used with statements: ",
        "   'exogenous...' 'endogenous...' 'swap...'", "  To modify a existing closure, the statement is :",
        "   'modify closure from .....'"},
       "E-Error in command file input"},
      {"use lu file beside a swap",
       {"use lu file old ;", "swap x 1 = a 1 ;"},
       "lu4",
       true,
       false,
       1,
       {"  'use lu file' cannot be used with statements: "},
       "E-Error in command file input"},
      {"take closure from beside an endogenous statement",
       {"take closure from lu file old ;", "endogenous x ;"},
       "lu4",
       true,
       false,
       1,
       {"  'take closure from...' cannot be used with statements: "},
       "E-Error in command file input"},
      {"two take closure statements",
       {"take closure from environment file old ;", "take closure from solution file old ;"},
       "en4",
       true,
       false,
       1,
       {" %% Found more than one command beginning with ", "  'take closure from'", "  This should not happen."},
       "E-Repeated command not allowed here"},
      {"two modify closure statements",
       {"modify closure from environment file old ;", "modify closure from lu file old ;"},
       "en4",
       true,
       false,
       1,
       {" %% Found more than one command beginning with ", "  'modify closure from'", "  This should not happen."},
       "E-Repeated command not allowed here"},
      {"an environment file of a larger model",
       {"use environment file old ;"},
       "en4 6 vars",
       true,
       false,
       1,
       {"  The closure specified to use or modify is not",
        "  suitable since it relates to a model with 6 variables but the current model only has 5 variables",
        "   in the condensed system."},
       "E-Inappropriate closure"},
      {"an old solution file of a larger model",
       {"take closure from solution file old ;"},
       "sl4 4b 6 vars",
       true,
       false,
       1,
       {"  suitable since it relates to a model with 6 variables but the current model only has 5 variables",
        "  [Note that a pre-Release 9 Solution file containing solutions for",
        "   variables which are backsolved for cannot be used", "    to specify a closure for the associated condensed model.]"},
       "E-Inappropriate closure"},
      {"a solution file with other condensed variables",
       {"take closure from solution file old ;"},
       "sl4 4 condensed",
       true,
       false,
       1,
       {"  Sorry, the closure specified to use or modify is not",
        "   suitable since it relates to a model with  4 variables in the condensed system but the current model",
        "   has 5 variables in the condensed system."},
       "E-Inappropriate closure from Solution file"},
      {"an incompatible environment file, batch",
       {"use environment file old ;"},
       "en4 renamed",
       true,
       false,
       1,
       {"  (The environment on file 'old.en4' is not compatible with your model.)",
        "  (Giving up attempt to specify a closure.)"},
       "E-Unexpected input in non-recovery mode"},
      {"an incompatible environment file, recovery mode",
       {"use environment file old ;"},
       "en4 renamed",
       true,
       true,
       1,
       {"    variable number 2 has name 'pc'"},
       "E-No usable closure on the old file"},
      {"no such file, recovery mode",
       {"take closure from environment file none ;"},
       "",
       true,
       true,
       1,
       {},
       "E-No usable closure on the old file"},
      {"no such file, batch", {"take closure from environment file none ;"}, "", true, false, 1, {},
       "E-Unexpected input in non-recovery mode"},
      {"statements that leave the closure invalid, batch",
       {"exogenous a preg ;", "rest endogenous ;"},
       "",
       true,
       false,
       1,
       {"  %% E-Environment not ok for using.", "    (You require 1 more exogenous.)"},
       "E-Unexpected input in non-recovery mode"},
      {"statements that leave the closure invalid, recovery mode",
       {"exogenous a preg ;", "rest endogenous ;"},
       "",
       true,
       true,
       1,
       {"  %% E-Environment not ok for using."},
       "E-Closure on Command file not valid"},
      {"an environment closure modified into an invalid one",
       {"modify closure from environment file old ;", "endogenous gdp ;"},
       "en4",
       true,
       false,
       1,
       {"    (You require 1 more exogenous.)"},
       "E-Unexpected input in non-recovery mode"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    setup_run run;
    run.olupos = r.olupos;
    closure_on_file c;
    const std::string file = r.file;
    if (file == "en4") run.save("old.en4", c);
    if (file == "lu4") run.save("old.lu4", c, "ha", "LU file Version number");
    if (file == "en4 renamed") {
      // Only the name changes, while the number of variables and their sizes stay the same, so the
      // refusal must come from comparing names.
      c.names[1] = "pc";
      run.save("old.en4", c);
    }
    // A sixth variable with one exogenous component keeps the file consistent in itself, with 27
    // of 51 components exogenous. It is wholly exogenous, so the component lists need no new
    // entries. Saved as "4b" under the Solution suffix it carries no status letters, and all 6
    // variables are counted against the model's 5.
    if (file == "en4 6 vars" || file == "sl4 4b 6 vars") {
      c.names.push_back("extra");
      c.ncomp.push_back(1);
      c.exog.push_back(1);
      if (file == "en4 6 vars") run.save("old.en4", c);
      if (file == "sl4 4b 6 vars") run.save("old.sl4", c, "4b");
    }
    if (file == "sl4 4 condensed") {
      // pcom is backsolved on this file, so its 0 is dropped and four counts remain for x, preg,
      // gdp and a. VARS then has 7 variables, but only the 4 marked "c" count as the condensed
      // system, which is the number in the message.
      c.exog = {2, 5, 1, 18};
      run.save_solution("old.sl4", c, {"c", "b", "b", "c", "c", "c", "b"});
    }
    EXPECT_EQ(run.command_file(r.lines, r.recovery), r.code) << run.all();
    auto lines = run.out_lines();
    for (const std::string& want : r.shown) EXPECT_THAT(lines, Contains(want)) << run.out();
    EXPECT_THAT(run.all(), HasSubstr(r.stop));
    // The heading is printed for an old file that is taken up, so its absence shows that the run
    // stopped before that, even in the row where the file exists.
    if (std::string(r.stop) == "E-Cannot use LU file") {
      EXPECT_THAT(run.out(), Not(HasSubstr("LU FILE TO BE USED")));
    }
  }
}

// Capacities too small for the model or for the old file are program
// faults of the caller.
TEST(ClosureSetUp, CapacityStops) {
  {
    setup_run run;
    run.comp_room = 10;  // x and a have 20 components
    run.save("old.en4", closure_on_file{});
    EXPECT_EQ(run.command_file({"use environment file old ;"}), 4);
    EXPECT_THAT(run.out_lines(), Contains("  Incompatible environment not handled by call to COMPAT"));
    EXPECT_THAT(run.all(), HasSubstr("E-MMCOMP too small"));
    // The unit is expected to be closed after a stop as well, not just after a normal return.
    EXPECT_FALSE(run.unit1_open());
  }
  {
    setup_run run;
    // One less than the 50 components. The stop has to come before the statements are applied,
    // hence no "Finished specifying closure" in the output.
    run.col_room = 49;
    EXPECT_EQ(run.command_file({"rest endogenous ;"}), 4);
    EXPECT_THAT(run.out(), Not(HasSubstr("Finished specifying closure")));
  }
}

// For the caller "zb" the current variables come from the Equations file.
TEST(ClosureSetUp, IncompatibleFileForZb) {
  setup_run run;
  run.caller = "zb";
  closure_on_file c;
  c.ncomp[3] = 2;
  // Raised along with the size so that gdp stays wholly exogenous. A split gdp would need entries
  // in `exlst` and `endlst`, and the file would then be wrong in more than the length under test.
  c.exog[3] = 2;
  run.save("old.en4", c);
  EXPECT_EQ(run.command_file({"use environment file old ;"}), 1);
  EXPECT_EQ(run.lines_from("  Some information on the old file 'old.en4'", 7),
            (std::vector<std::string>{"  Some information on the old file 'old.en4'",
                                      "  is incompatible with the corresponding",
                                      "  information on the original 'Equations' file.", " ",
                                      "  The 'Equations' file indicates that variable 'gdp'", "  has length 1",
                                      "   but the information on old file 'old.en4'"}))
      << run.out();
}

TEST(ClosureSetUp, UnknownCallerIsAProgramFault) {
  setup_run run;
  run.caller = "xy";
  // The closure itself is valid, 20 + 5 + 1 = 26 exogenous, so nothing but the caller's name can
  // cause the stop.
  EXPECT_EQ(run.command_file({"exogenous a preg gdp ;", "rest endogenous ;"}), 4);
  EXPECT_THAT(run.all(), HasSubstr("E-Unexpected CALLER: xy"));
}

// The report of an invalid closure of the Command file for the caller "zb":
// the closure as exogenous and endogenous statements.
TEST(ClosureSetUp, InvalidClosureListedAsStatements) {
  setup_run run;
  run.caller = "zb";
  // gdp is left out of the exogenous statement: x gives 2, preg 5 and a 18, which makes 25, one
  // short of the 50 - 24 = 26 that are required.
  EXPECT_EQ(run.command_file({"exogenous x 1-2 preg a 3-20 ;", "rest endogenous ;"}), 1);
  const std::vector<std::string> want = {
      "   Current Closure on Command file:",
      "  ",
      " Exogenous",
      "  ",
      " x",
      "  1, 2",
      " preg",
      " a",
      "  3 - 20",
      "  ;",
      " ",
      " Endogenous",
      "  ",
      " x",
      "  3 - 20",
      " pcom",
      " gdp",
      " a",
      "  1, 2",
      "  ;",
      " ",
      "  End of Closure on Command file.",
      " ",
      "  %% E-Environment not ok for using.",
      " ",
      "  [ Closure is not yet valid.",
      "    Current closure : 25 exog, 25 endog.",
      "    You require     : 26 exog, 24 endog.  ]",
      "    (You require 1 more exogenous.)",
  };
  EXPECT_EQ(run.lines_from(want[0], want.size()), want) << run.out();
  // With 24 equations for 50 components the required number of exogenous components is 26, not 0,
  // so the lines that explain a required 0 must not appear.
  EXPECT_THAT(run.out(), Not(HasSubstr("Serious problem")));
}

// Other callers show the closure grouped by argument types; a model without
// more equations than components adds the "Serious problem" lines.
TEST(ClosureSetUp, InvalidClosureByArgumentTypes) {
  setup_run run;
  // 50 equations for 50 components leave 50 - 50 = 0 exogenous, so the single exogenous gdp is one
  // too many and the report asks for one more endogenous.
  run.equations = 50;
  EXPECT_EQ(run.command_file({"exogenous gdp ;", "rest endogenous ;"}), 1);
  EXPECT_EQ(run.lines_from("   Current Closure on Command file:", 4),
            (std::vector<std::string>{"   Current Closure on Command file:",
                                      "    [Variables are grouped according to their set arguments.]",
                                      "    [Only variables and equations in the condensed system",
                                      "      are mentioned in this report.]"}));
  const std::vector<std::string> tail = {
      "  End of Closure on Command file.",
      " ",
      "  %% E-Environment not ok for using.",
      " ",
      "  [ Closure is not yet valid.",
      "    Current closure : 1 exog, 49 endog.",
      "    You require     : 0 exog, 50 endog.  ]",
      "    (You require 1 more endogenous.)",
      " ",
      " ",
      "  %% Serious problem. You do not have more equations",
      "    than variables so do not have a valid model.",
      "  [That is why required number of exog is shown as 0.]",
      "  The closure is made by these statements of the Command file:",
      "    line 1: exogenous gdp ;",
      "    line 2: rest endogenous ;",
  };
  EXPECT_EQ(run.lines_from(tail[0], tail.size()), tail) << run.out();
  // Between them, the closure check: x and a against one equation block.
  EXPECT_EQ(run.lines_from(" ! COM*REG  [Size: 4x5=20.]", 8),
            (std::vector<std::string>{" ! COM*REG  [Size: 4x5=20.]", " !1 equations",
                                      " !2 variables with ALL components endogenous",
                                      "  ?? Possible closure problem here ??", " Endogenous", " x", " a", "  ;"}));
  EXPECT_EQ(run.lines_from("  There may be a problem with the following 2 argument types:", 3),
            (std::vector<std::string>{"  There may be a problem with the following 2 argument types:", "   REG",
                                      "   COM*REG"}));
}

// In a closure-only run the errors are handed back: the set-up returns
// with the error in errmes and the closure as the statements left it.
TEST(ClosureSetUp, ClosureOnlyRunGetsTheErrorBack) {
  struct row {
    const char* name;
    std::vector<std::string> lines;
    const char* message;
  } const rows[] = {
      {"invalid closure", {"exogenous a preg ;", "rest endogenous ;"}, "E-Closure on Command file not valid"},
      {"no such file", {"use environment file none ;"}, "E-No usable closure on the old file"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    setup_run run;
    // Error handling is a global state and has to be switched off before the next row or test, or
    // later stops would come back as returns. The exit code is kept in a variable so that no check
    // can leave the function between the two calls.
    termination_types::activate_error_handling("ngfven1clos");
    // Recovery mode is needed for the messages expected here; in batch mode the same inputs stop
    // with "Unexpected input in non-recovery mode".
    const int code = run.command_file(r.lines, true);
    termination_types::deactivate_error_handling("ngfven1clos");
    EXPECT_EQ(code, -1) << run.all();
    EXPECT_EQ(run.errmes.trimmed(), r.message);
    // `giveup` stays false although no usable closure was reached, so a caller must look at
    // `errmes` to learn of the failure.
    EXPECT_FALSE(run.giveup);
    EXPECT_FALSE(run.unit1_open());
  }
}

// A square system: every component endogenous is a valid closure.
TEST(ClosureSetUp, SquareSystemAllEndogenous) {
  setup_run run;
  // With 50 - 50 = 0 exogenous components required, a closure without any is complete; with the
  // model's own 24 equations it would be 26 short.
  run.equations = 50;
  ASSERT_EQ(run.command_file({"rest endogenous ;"}), -1) << run.all();
  EXPECT_THAT(run.exogenous_counts(), ElementsAre(0, 0, 0, 0, 0));
}

// With `initcm` the caller's letters and counts stand: nothing is reset
// before the statements are applied.
TEST(ClosureSetUp, CallerInitialisedLetters) {
  setup_run run;
  run.initcm = true;
  run.unspecified();
  // The letters of a start after the 30 components of x, pcom, preg and gdp, so they are 31 to 50.
  // The count set below must match these 20 letters. No statement names a: if the letters were
  // reset, "rest endogenous" would take it, leaving 5 + 1 = 6 exogenous and an invalid closure
  // instead of 26.
  for (std::int32_t k = 30 + 1; k <= 50; ++k) run.subset(k) = 'x';
  run.exog(5) = 20;
  ASSERT_EQ(run.command_file({"exogenous preg gdp ;", "rest endogenous ;"}), -1) << run.all();
  EXPECT_THAT(run.exogenous_counts(), ElementsAre(0, 0, 5, 1, 20));
}

// ---------------------------------------------------------------------------
// Without a Command file: the dialogue.

const std::string kMenu[] = {
    " How do you want to start specifying your closure ?",
    "     From an EXISTING closure (which you may modify if you wish)?   [e]",
    "     By responding to PROMPTS about the variables one at a time?    [p]",
    "     By setting all components of all variables EXOGENOUS?          [x]",
    "     By setting all components of all variables ENDOGENOUS?         [n]",
    "     GIVE UP trying to specify a closure                            [g]",
    " ",
    " Please enter your choice now.",
};

TEST(ClosureSetUp, TerminalDialogues) {
  const closure_on_file c;
  struct row {
    const char* name;
    // One answer per line, and an empty line takes the default. In "x, blank, sn x pcom, f, blank"
    // all 50 components become exogenous, the blank chooses to modify, x and pcom turn endogenous
    // (20 + 4 = 24, leaving the required 26), f finishes and the last blank uses the closure.
    std::string answers;
    // Recovery mode changes the number of answers needed: giving up asks "Are you sure?" there,
    // while a batch run gives up at once. A refused answer is asked for again in recovery mode and
    // ends a batch run.
    bool recovery, full;
    const char* file;  // "en4", "en4 renamed", "lu4"
    int code;
    bool giveup, luopen;
    std::vector<std::int32_t> exog;
    std::vector<std::string> shown;
    // In "g, n, n, s, g, blank" the first g is taken back, which shows the menu again; n makes
    // everything endogenous, s starts again with a third menu, and g with the default confirms. A
    // refused answer does not add to the count, since only the choice is asked for again.
    int menus;  // times the menu was shown
  };
  const std::vector<row> rows = {
      {"all exogenous, modified, used with a blank",
       "x\n\nsn x pcom\nf\n\n",
       true,
       true,
       "",
       -1,
       false,
       false,
       {0, 0, 5, 1, 20},
       {" Type a CARRIAGE RETURN (or [m]) if you wish", "  to modify the current exogenous/endogenous split.",
        " (Alternativly, type [s] to start again", "                  or [g] to give up trying to specify a closure.)",
        " Do you wish to USE this closure?      [U]   (the default)", "                    or MODIFY it?      [m]",
        " (Completed specifying a closure.)"},
       1},
      {"the same in a batch run", "x\nm\nsn x pcom\nf\nu\n", false, true, "", -1, false, false, {0, 0, 5, 1, 20}, {}, 1},
      {"brief prompts", "X\n\nsn x pcom\nf\nU\n", false, false, "", -1, false, false, {0, 0, 5, 1, 20},
       {"  E(xisting) P(rompts) X(exogenous) N(endogenous) G(ive up)", "  U(se) M(odify) S(tart again) G(ive up) ?"},
       1},
      {"all endogenous, then give up", "n\ng\ny\n", true, true, "", -1, true, false, {}, {" Are you sure?   [Y/n]"}, 1},
      {"give up in a batch run without asking", "g\n", false, true, "", -1, true, false, {}, {}, 1},
      {"not giving up after all", "g\nn\nn\ns\ng\n\n", true, true, "", -1, true, false, {}, {}, 3},
      {"aborting the modification returns to the menu", "x\n\na\ny\nx\nm\nsn x pcom\nf\n\n", true, true, "", -1,
       false, false, {0, 0, 5, 1, 20}, {" WARNING - If you abort you will have lost all the changes you made"}, 2},
      {"an aborted modification in a batch run", "n\n\na\ng\n", false, true, "", -1, true, false, {},
       {" (Aborting in non-recovery mode)"}, 2},
      {"prompts about the variables one at a time", "p\nn\nn\na\na\na\n\n", true, true, "", -1, false, false,
       {0, 0, 5, 1, 20}, {"    CHOICE OF WHICH  VARIABLES YOU WANT", "                 TO BE exogenous."}, 1},
      {"an environment file, used", "e\ne\nold\n\n", false, true, "en4", -1, false, false, {2, 0, 5, 1, 18},
       {" Is the closure on an ENVIRONMENT file [e],", " a SOLUTION file [s], or on a LU file [l]?",
        " ENVIRONMENT FILE TO BE USED"},
       1},
      {"an environment file, modified", "e\ne\nold\nm\nf\nu\n", false, true, "en4", -1,
       false, false, {2, 0, 5, 1, 18}, {}, 1},
      {"an LU file with its decomposition", "e\nl\nold\n\n\n", false, true, "lu4", -1, false, true, {2, 0, 5, 1, 18},
       {"  Do you want to use", "     both the closure AND LU decomposition on this file?  [B]",
        "                or just take the closure from this file?  [c]"},
       1},
      {"an LU file for its closure only", "e\nl\nold\nc\n\n", false, true, "lu4", -1, false, false, {2, 0, 5, 1, 18},
       {}, 1},
      {"an LU file, then modified: closed", "e\nl\nold\nb\nm\nf\nu\n", false, true, "lu4", -1, false, false,
       {2, 0, 5, 1, 18}, {}, 1},
      {"an LU file, then start again: closed", "e\nl\nold\n\ns\ng\n", false, true, "lu4", -1, true, false, {}, {}, 2},
      {"an incompatible file in recovery mode: the menu again", "e\ne\nold\ng\n\n", true, true, "en4 renamed", -1,
       true, false, {}, {"  (Giving up attempt to specify a closure.)"}, 2},
      {"an incompatible file in a batch run", "e\ne\nold\n", false, true, "en4 renamed", 1, false, false, {},
       {" (E-Unexpected input in non-recovery mode)"}, 1},
      {"a refused answer in a batch run", "q\n", false, true, "", 1, false, false, {}, {}, 1},
      {"a refused answer in recovery mode", "q\ng\n\n", true, true, "", -1, true, false, {}, {}, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    setup_run run;
    const std::string file = r.file;
    if (file == "en4") run.save("old.en4", c);
    if (file == "lu4") run.save("old.lu4", c, "ha", "LU file Version number");
    if (file == "en4 renamed") {
      // A copy, because `c` is shared by all rows and must stay as the later ones expect it.
      closure_on_file other = c;
      other.names[1] = "pc";
      run.save("old.en4", other);
    }
    // The path is known only once the run exists, so the rows carry a placeholder. The line breaks
    // in the pattern limit the change to a line that is exactly "old".
    const std::string answers = std::regex_replace(r.answers, std::regex("\nold\n"), "\n" + run.path("old") + "\n");
    EXPECT_EQ(run.terminal(answers, r.recovery, r.full), r.code) << run.all();
    const auto lines = run.out_lines();
    for (const auto& want : r.shown) EXPECT_THAT(lines, Contains(want)) << run.out();
    const std::string menu = r.full ? kMenu[0] : " How do you want to start specifying your closure ?";
    // The question heads the menu in the full and in the brief form, so counting it gives the
    // number of times the menu was shown.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), menu), r.menus) << run.out();
    if (r.full) {
      EXPECT_EQ(run.lines_from(kMenu[0], 8), std::vector<std::string>(std::begin(kMenu), std::end(kMenu)));
    }
    // After a stop the results have no defined content, and the values in such rows are not
    // compared.
    if (r.code != -1) continue;
    EXPECT_EQ(run.giveup, r.giveup);
    // The LU file stays open only if its closure is used as it stands, because a decomposition
    // belongs to one choice of endogenous variables. Going through the modification closes it even
    // when f is the only answer given there.
    EXPECT_EQ(run.luopen, r.luopen);
    EXPECT_EQ(run.unit1_open(), r.luopen);
    if (r.giveup) continue;
    EXPECT_EQ(run.exogenous_counts(), r.exog);
    for (std::int32_t v = 1; v <= 5; ++v) EXPECT_EQ(run.exog(v) + run.endog(v), run.ncomp(v));
    // The rows that start from a file end with the closure that was on it, so the lists can be
    // compared too. For the others the counts above are enough, as no variable is split.
    if (file == "lu4" || file == "en4") expect_closure(run, c);
  }
}

// A closure saved to an Environment file during the modification is taken
// up again by a later run with a Command file.
TEST(ClosureSetUp, SavedEnvironmentFileServesALaterRun) {
  // Nothing is written from this object: its default closure is the one that the answers below
  // build up by hand.
  closure_on_file saved;
  {
    setup_run run;
    // Starting from 50 exogenous components, the answers free x 3-20 (18), pcom (4) and a 1-2 (2),
    // 24 in all. "sns" takes the number of components first and then their numbers, so the two
    // must agree. The save comes before f, while the modification is still going on.
    ASSERT_EQ(run.terminal("x\n\nsns x\n18\n3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\nsn pcom\nsns a\n2\n1 2\nsave\n" +
                               run.path("saved") + "\nf\n\n",
                           false),
              -1)
        << run.all();
    EXPECT_THAT(run.out_lines(), Contains(" (Environment saved.)"));
    expect_closure(run, saved);
    // The later run, in the same folder.
    setup_run later;
    later.unspecified();
    const auto name = run.path("saved");
    ASSERT_EQ(later.command_file({"use environment file " + name + " ;"}), -1) << later.all();
    expect_closure(later, saved);
    // The file was written by enini, so it names the current model, not the "OLDMOD" of the files
    // made by `save`.
    EXPECT_EQ(later.omodel.trimmed(), "CLOSMOD");
  }
}

}  // namespace
