/*
 * Runs the closure command loop on a small five-variable model and checks the status letters,
 * counts, lists and printed text it leaves behind. The fixture holds the closure arrays; its
 * runner stores the typed answers, resets the starting closure, calls enmod and hands back an exit
 * code, after which a test reads the results from the fixture. Most tests go through that path
 * with a script of commands, while the last two call enchv and enwxn directly on letters and
 * counts prepared by hand. Each test builds its own fixture, so changes to a closure do not carry
 * over from one script to the next.
 */
#include "solver/closure/closure_modification.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/closure/closure_test_sets.h"
#include "solver/closure/environment_file.h"
#include "solver/closure/stored_input_test_support.h"
#include "solver/model/components/test_arrays.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/base/run_control.h"

namespace {

using components_test::arr;
using components_test::names;
using ::testing::HasSubstr;
using ::testing::Not;

// Sets COM (c1, c2, c3) and REG (north, south); variables p(REG), q(COM,REG),
// r(COM), t(COM) and the macro s0: 15 components, 12 equations, so a valid
// closure has 3 exogenous components. The closure handed in is r exogenous
// (valid) unless a test says otherwise.
struct Modification : kx_testing::file_run, closure_testing::com_reg_sets {
  // The five arrays from here to vcstn describe one model and must change together. The offsets in
  // colbf are running sums of ncomp, so p has letters 1-2, q 3-8, r 9-11, t 12-14 and s0 15.
  rt::farray<rt::ftext<15>, 1> vnam = names<15>({"p", "q", "r", "t", "s0"});
  rt::farray<std::int32_t, 1> ncomp = arr<std::int32_t>({2, 6, 3, 3, 1});
  rt::farray<std::int32_t, 1> colbf = arr<std::int32_t>({0, 2, 8, 11, 14});
  rt::farray<std::int32_t, 1> vcnind = arr<std::int32_t>({1, 2, 1, 1, 0});
  // Set numbers of the arguments, variable after variable, with 1 for COM and 2 for REG: p takes
  // the first entry, q the next two, r and t one each. The counts in vcnind tell how many entries
  // belong to each variable, and s0 has none.
  rt::farray<std::int32_t, 1> vcstn = arr<std::int32_t>({2, 1, 2, 1, 1});
  // The list carries component numbers for partly exogenous variables only, one variable after
  // another. Here r has all 3 of its components exogenous, so its count is enough and the list
  // stays empty.
  std::vector<std::int32_t> start_exog{0, 0, 3, 0, 0}, start_list{};
  rt::farray<std::int32_t, 1> exog{5}, endog{5}, exlst{20}, endlst{20}, cmplst{10};
  rt::farray<char, 1> env{16};
  rt::ftext<512> enfil;
  std::int32_t texlst = -1, tndlst = -1, nequat = 12, unit1 = new_unit("ENVUN ");
  bool enok = false;
  rt::errmes_t errmes;

  // Returns -2 when the stored answers could not be set up, otherwise the exit code of the call.
  // The tests expect -1 where enmod returns normally, whether the user finished or aborted, so
  // enok has to be checked separately.
  int run_with(const std::string& answers, bool recovery = true) {
    if (!closure_testing::stored_input(*this, answers, recovery)) return -2;
    for (std::int32_t i = 1; i <= 5; ++i) {
      exog(i) = start_exog[static_cast<std::size_t>(i - 1)];
      endog(i) = -9;  // made from the letters on entry
    }
    // The vector counts from 0 and exlst from 1, hence the shift by one.
    for (std::size_t k = 0; k < start_list.size(); ++k) exlst(static_cast<std::int64_t>(k) + 1) = start_list[k];
    texlst = static_cast<std::int32_t>(start_list.size());
    return kx_testing::exit_code_of([&] {
      // The limits passed here have to agree with the sizes declared above: 16 for env, 20 for the
      // two lists and 10 for cmplst. The subset tables are passed as unavailable, with a subset
      // count of 0.
      enmod(5, nequat, 15, ncomp, vnam, "model identifier", "MODEL", 1, unit1, enfil, ".en4", colbf, enok, texlst,
            tndlst, exog, endog, 16, env, exlst, endlst, cmplst, 20, "MMLIST", 10, "MMCOMP", false, vcnind, 5, vcstn,
            2, 2, ssz, stnam, stelst, sttp, elad, 5, stel, 1, 0, ssios, ssltsn, ssbgsn, ssmpst, 1, 0, ssmp, 78, 100,
            100, errmes);
    });
  }
  // Reads the 15 letters in use out of the 16 that env can hold. Component k of a variable stands
  // at its offset plus k, so component 6 of q is letter 2 + 6 = 8.
  std::string letters() const {
    std::string s;
    for (std::int32_t k = 1; k <= 15; ++k) s += env(k);
    return s;
  }
  std::vector<std::int32_t> counts(const rt::farray<std::int32_t, 1>& c) const {
    return {c(1), c(2), c(3), c(4), c(5)};
  }
  // The caller passes the length that enmod returned, since entries beyond it are not part of the
  // result.
  static std::vector<std::int32_t> listed(const rt::farray<std::int32_t, 1>& l, std::int32_t n) {
    return components_test::first<std::int32_t>(l, n);
  }
};

TEST(ClosureModification, CommandsChangeTheClosure) {
  struct Case {
    const char* name;
    std::string answers;
    std::string letters;  // p q r t s0
    std::vector<std::int32_t> exog, exlst, endlst;
  };
  // Each script must end with exactly 3 exogenous components, or "f" would be refused. In "sxs q"
  // the answer 3 is how many components follow and "1 2 6" are their numbers, giving letters 3, 4
  // and 8; the other three go to endlst. The first argument varies fastest, so q(COM,"north") is
  // components 1 to 3. The form (COM) picks both r and t, 6 components, which is why r is set back
  // before finishing.
  const std::vector<Case> cases = {
      {"finish at once", "f\n", "nnnnnnnnxxxnnnn", {0, 0, 3, 0, 0}, {}, {}},
      {"swap r and t", "sw r t\nf\n", "nnnnnnnnnnnxxxn", {0, 0, 0, 3, 0}, {}, {}},
      {"swap in any case", "SW T r\nF\n", "nnnnnnnnnnnxxxn", {0, 0, 0, 3, 0}, {}, {}},
      {"some components of q", "sn r\nsxs q\n3\n1 2 6\nf\n", "nnxxnnnxnnnnnnn", {0, 3, 0, 0, 0}, {1, 2, 6}, {3, 4, 5}},
      {"element arguments", "sn r\nsx q(COM,\"north\")\nf\n", "nnxxxnnnnnnnnnn", {0, 3, 0, 0, 0}, {1, 2, 3},
       {4, 5, 6}},
      {"argument form, then one back", "sx (COM)\nsn r\nf\n", "nnnnnnnnnnnxxxn", {0, 0, 0, 3, 0}, {}, {}},
      {"sns of an exogenous variable", "sns r\n1\n2\nsx s0\nf\n", "nnnnnnnnxnxnnnx", {0, 0, 2, 0, 1}, {1, 3}, {2}},
      {"blank line and already exogenous", "\nsx r\n  f  \n", "nnnnnnnnxxxnnnn", {0, 0, 3, 0, 0}, {}, {}},
      {"a set command without a list", "sx\nsns\nf\n", "nnnnnnnnxxxnnnn", {0, 0, 3, 0, 0}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Modification m;
    EXPECT_EQ(m.run_with(c.answers), -1) << m.out();
    EXPECT_TRUE(m.enok);
    EXPECT_EQ(m.letters(), c.letters);
    EXPECT_EQ(m.counts(m.exog), c.exog);
    // The endogenous counts start at -9, so this sum holds only if enmod has rebuilt them.
    for (std::int32_t i = 1; i <= 5; ++i) EXPECT_EQ(m.exog(i) + m.endog(i), m.ncomp(i));
    EXPECT_EQ(m.listed(m.exlst, m.texlst), c.exlst);
    EXPECT_EQ(m.listed(m.endlst, m.tndlst), c.endlst);
    EXPECT_THAT(m.out(), HasSubstr("(Finished specifying closure.)"));
  }
}

TEST(ClosureModification, StartAndSummaryLines) {
  Modification m;
  // Components 1 and 6 of q are exogenous, letters 3 and 8. A valid closure needs 15 - 12 = 3,
  // hence the request for 1 more, which s0 supplies as letter 15.
  m.start_exog = {0, 2, 0, 0, 0};
  m.start_list = {1, 6};
  EXPECT_EQ(m.run_with("sx s0\nf\n"), -1);
  EXPECT_EQ(m.letters(), "nnxnnnnxnnnnnnx");
  const auto lines = m.out_lines();
  EXPECT_EQ(lines.front(), " (Starting modifying your current closure.)");
  EXPECT_THAT(m.out(), HasSubstr("   (You require 1 more exogenous.)"));
  EXPECT_THAT(m.out(), HasSubstr(" > Next command (or ? for help)\n"));
  EXPECT_THAT(m.out(), HasSubstr(" (All components of 's0' chosen to be exogenous.)"));
  EXPECT_THAT(m.out(), HasSubstr("   there are 3 exogenous and 12 endogenous.]"));
  EXPECT_EQ(m.listed(m.exlst, m.texlst), (std::vector<std::int32_t>{1, 6}));
  EXPECT_EQ(m.listed(m.endlst, m.tndlst), (std::vector<std::int32_t>{2, 3, 4, 5}));
}

TEST(ClosureModification, SwapRefusalsChangeNothing) {
  struct Case {
    const char* command;
    std::vector<std::string> lines;
  };
  // The cases also pin the order of the checks. For "sw r p" r is itself a mixture, yet the
  // message is about the differing component counts, 3 against 2, so sizes are compared before
  // statuses. An unknown name is reported and then dropped, which leaves "sw zz" with no variable
  // and "sw zz r" with one.
  const std::vector<Case> cases = {
      {"sw", {" No variables specified.", " (No change made.)"}},
      {"sw r", {" Only one variable specified.", " (No change made.)"}},
      {"sw zz r", {" There is no variable called 'zz'.", " (No change made.)"}},
      {"sw r zz", {" There is no variable called 'zz'.", " (No change made.)"}},
      {"sw zz", {" There is no variable called 'zz'.", " ", " Only one variable specified.", " (No change made.)"}},
      {"sw r p", {" 'r' does not have the same number of components as 'p'.", " (No change made.)"}},
      {"sw q q", {" Components of 'q' are a mixture of exogenous/endogenous.", " (No change made.)"}},
      {"sw t T", {" Both variables are all endogenous.", " (No change made.)"}},
      {"sw r R", {" Both variables are all exogenous.", " (No change made.)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // This case needs r wholly exogenous, whereas the shared start has it mixed and would draw the
    // mixture message instead.
    const bool both_exogenous = std::string(c.command) == "sw r R";
    // q partly, r partly exogenous (3, valid); r alone for both exogenous.
    const std::vector<std::int32_t> exog = both_exogenous ? std::vector<std::int32_t>{0, 0, 3, 0, 0}
                                                          : std::vector<std::int32_t>{0, 1, 2, 0, 0};
    // For the mixed start, 4 belongs to q (count 1) and 1 and 3 belong to r (count 2).
    const std::vector<std::int32_t> list = both_exogenous ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{4, 1, 3};
    std::string before;
    {
      // A run that finishes at once gives the letters of the unchanged closure, which the refused
      // swap must reproduce.
      Modification probe;
      probe.start_exog = exog;
      probe.start_list = list;
      probe.run_with("f\n");
      before = probe.letters();
    }
    Modification m;
    m.start_exog = exog;
    m.start_list = list;
    EXPECT_EQ(m.run_with(std::string(c.command) + "\nf\n"), -1) << m.out();
    EXPECT_EQ(m.letters(), before);
    const auto lines = m.out_lines();
    // Looks for the expected lines as one unbroken run, so their order and any blank line between
    // them count too.
    auto at = std::search(lines.begin(), lines.end(), c.lines.begin(), c.lines.end());
    EXPECT_NE(at, lines.end()) << m.out();
  }
}

TEST(ClosureModification, SwapReportsBothVariables) {
  Modification m;
  EXPECT_EQ(m.run_with("sw t r\nf\n"), -1);
  // The variables are reported in the order typed, not by the status they receive, and the line
  // between the two reports holds a single space.
  EXPECT_THAT(m.out(), HasSubstr("  All 3 component(s) of variable 't' set exogenous.\n \n"
                                 "  All 3 component(s) of variable 'r' set endogenous.\n"));
}

TEST(ClosureModification, WhichComponents) {
  Modification m;
  m.start_exog = {0, 2, 1, 0, 0};
  // The first two numbers are components 2 and 3 of q, the last is component 2 of r. The
  // complement in q is 1, 4, 5, 6, which is printed with its run shortened to "4 - 6".
  m.start_list = {2, 3, 2};
  // In recovery mode the unknown name is only reported, and s0 after it is still shown.
  EXPECT_EQ(m.run_with("wx\nwn q bogus s0\nf\n"), -1) << m.out();
  const std::string out = m.out();
  EXPECT_THAT(out, HasSubstr("  None of the 2 component(s) of 'p' are exogenous.\n"
                             " The following component(s) of 'q' are exogenous.\n"
                             "  2, 3\n"
                             " The following component(s) of 'r' are exogenous.\n"
                             "  2\n"
                             "  None of the 3 component(s) of 't' are exogenous.\n"
                             "  None of the 1 component(s) of 's0' are exogenous.\n"));
  EXPECT_THAT(out, HasSubstr(" The following component(s) of 'q' are endogenous.\n  1, 4 - 6\n"));
  EXPECT_THAT(out, HasSubstr(" There is no variable called 'bogus'.\n"
                             "  All of the 1 component(s) of 's0' are endogenous.\n"));
}

TEST(ClosureModification, SaveWritesAnEnvironmentFileInTheRunsWriteType) {
  for (const char* form : {"ha", "4b"}) {
    SCOPED_TRACE(form);
    Modification m;
    kxbas1_variables::state.programenvfilewritetype = form;
    EXPECT_EQ(m.run_with("sn r\nsxs q\n3\n1 2 6\nsave\nmine\nf\n"), -1) << m.out();
    // The write type lives outside the fixture, so it is put back before anything else uses it.
    // The checks above it are EXPECTs, which do not leave the test early and skip this line.
    kxbas1_variables::state.programenvfilewritetype = "ha";
    EXPECT_THAT(m.out(), HasSubstr(" ENVIRONMENT FILE TO BE SAVED\n ----------------------------\n"));
    EXPECT_THAT(m.out(), HasSubstr(" (Environment saved.)\n"));
    EXPECT_EQ(m.enfil.trimmed(), "mine.en4");

    // Read back as a later run takes a closure from it.
    const std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    // The form used for opening must match the one written: "ha" is opened as a header file, "4b"
    // as unformatted.
    opflpn(un, m.path("mine.en4"), "old", std::string_view(form) == "ha" ? "header" : "unformatted", ok, m.errmes);
    ASSERT_TRUE(ok);
    rt::ftext<8> model;
    rt::ftext<60> modid;
    std::int32_t versn = 0, nvar = 0, maxncomp = 0, texlst = 0, tndlst = 0;
    rt::farray<rt::ftext<15>, 1> vnam(5);
    rt::farray<std::int32_t, 1> ncomp(5), exog(5), endog(5), exlst(20), endlst(20);
    // A failed read has to end the test here, because the comparisons below would look at values
    // that were never filled in.
    ASSERT_EQ(kx_testing::exit_code_of([&] {
                rden4(un, model.ref(), versn, modid.ref(), 5, "MMNVAR", nvar, vnam, ncomp, maxncomp, exog, endog, 20,
                      "MMLIST", texlst, exlst, tndlst, endlst, false, m.errmes);
              }),
              -1)
        << m.out();
    clseq(un, "keep", m.errmes);
    EXPECT_EQ(model.trimmed(), "MODEL");
    EXPECT_EQ(modid.trimmed(), "model identifier");
    EXPECT_EQ(nvar, 5);
    EXPECT_EQ(m.counts(ncomp), m.counts(m.ncomp));
    EXPECT_EQ(m.counts(exog), (std::vector<std::int32_t>{0, 3, 0, 0, 0}));
    EXPECT_EQ(m.counts(endog), (std::vector<std::int32_t>{2, 3, 3, 3, 1}));
    EXPECT_EQ(m.listed(exlst, texlst), (std::vector<std::int32_t>{1, 2, 6}));
    EXPECT_EQ(m.listed(endlst, tndlst), (std::vector<std::int32_t>{3, 4, 5}));
  }
}

TEST(ClosureModification, SaveThatCannotOpenItsFile) {
  Modification m;
  // The answer "n" declines another attempt at the file name. The loop then carries on with the
  // closure intact, so "f" still finishes.
  EXPECT_EQ(m.run_with("save\nno-such-folder/mine\nn\nf\n"), -1) << m.out();
  EXPECT_THAT(m.out(), HasSubstr(" (Not attempting again to open the file.)\n"
                                 " (Current closure NOT saved to an Environment file.)\n"));
  EXPECT_TRUE(m.enok);
}

TEST(ClosureModification, InvalidClosureDialogueInRecoveryMode) {
  Modification m;
  // With nothing exogenous the closure stays invalid throughout, as no command in the script
  // changes a letter. All three spellings of "save" are therefore refused and "f" points to "a".
  // The first "a" is withdrawn with "n"; the second is confirmed by an empty line, which takes the
  // default Y.
  m.start_exog = {0, 0, 0, 0, 0};
  EXPECT_EQ(m.run_with("sxsx r\nSAVE\nSave\nsaved\n?sw\n? SW\n? bogus f\n?\nf\na\nn\na\n\n"), -1) << m.out();
  EXPECT_FALSE(m.enok);
  const std::string out = m.out();
  // Counts occurrences in the whole output, so a message printed once too often fails as well as a
  // missing one.
  auto count = [&](const std::string& text) {
    std::size_t n = 0;
    for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(" This is not one of the expected commands.\n (Enter '?' for a list of legal commands)\n"), 1u);
  EXPECT_EQ(count(" (Your current closure cannot be used,\n  and will NOT be saved to an Environment file.)\n"), 3u);
  EXPECT_EQ(count(" To SWAP two variables.\n ---------------------\n"), 2u);
  EXPECT_EQ(count(" There is no command called 'bogus'.\n"), 1u);
  EXPECT_EQ(count(" To finish modification.\n"), 1u);
  EXPECT_EQ(count(" COMMAND           MEANING\n sx  <list>        Set eXogenous   all components"), 1u);
  EXPECT_EQ(count(" (Because your current closure is invalid,\n you must use the 'a' command"), 1u);
  EXPECT_EQ(count(" WARNING - If you abort you will have lost all the changes you made\n"), 2u);
  EXPECT_EQ(count(" Do you still wish to abort?  [Y/n]\n"), 2u);
  EXPECT_EQ(count(" (Continuing to modify your current closure.)\n"), 1u);
  EXPECT_EQ(count(" (Giving up attempt to specify closure.)\n"), 1u);
}

// Without recovery a bad answer ends the run with code 1 instead of asking again. Aborting is the
// exception: it returns normally, and the script holds no reply to a confirmation.
TEST(ClosureModification, NonRecoveryMode) {
  constexpr const char* kMine = "E-Unexpected input in non-recovery mode";
  struct Case {
    const char* answers;
    int code;
    const char* shown;
    // An empty text means the message is not compared, not that it must be empty.
    const char* errmes;  // the stop's text
  };
  const std::vector<Case> cases = {
      {"sxsx r\n", 1, " This is not one of the expected commands.", kMine},
      {"save\n", 1, "  and will NOT be saved to an Environment file.)", kMine},
      {"f\n", 1, " you must use the 'a' command to finish closure selection.)", kMine},
      {"wx p bogus\n", 1, " There is no variable called 'bogus'.", kMine},
      {"sx bogus\n", 1, " 'bogus' is not one of the variables.", ""},
      {"sxs q\n7\n", 1, "  Your input 7 is larger than expected.", "E-INVALID INPUT IN NON-RECOVERY MODE"},
      {"a\n", -1, " (Aborting in non-recovery mode)\n (Giving up attempt to specify closure.)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    Modification m;
    // The empty start makes "save" and "f" fail for want of exogenous components. It also leaves q
    // with 6 endogenous components, so the answer 7 is out of range.
    m.start_exog = {0, 0, 0, 0, 0};
    EXPECT_EQ(m.run_with(c.answers, false), c.code) << m.out();
    EXPECT_THAT(m.out(), HasSubstr(c.shown));
    if (*c.errmes != 0) {
      EXPECT_EQ(m.errmes.trimmed(), c.errmes);
    }
    EXPECT_FALSE(m.enok);
  }
}

TEST(ClosureModification, StatusLettersOtherThanXOrNAreProgramFaults) {
  Modification m;
  std::int32_t ex = 0, en = 3;
  EXPECT_EQ(kx_testing::exit_code_of([&] { enchv('y', true, "r", 3, 8, 16, m.env, ex, en, m.errmes); }), 4);
  EXPECT_EQ(m.errmes.trimmed(), "E-invalid value for variable COMP.");
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              enwxn('t', "", 1, 5, m.vnam, 16, m.env, m.exog, m.endog, m.ncomp, m.colbf, m.cmplst, 10, m.errmes);
            }),
            4);
  EXPECT_EQ(m.errmes.trimmed(), "E-illegal value in the variable COMParer.");
  // q with 2 of its 6 components exogenous, and room for one number.
  for (std::int32_t k = 1; k <= 16; ++k) m.env(k) = k == 3 || k == 4 ? 'x' : 'n';
  m.exog(2) = 2;
  m.endog(2) = 4;
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              // cmplst really has 10 entries; the limit of 1 is what makes the two numbers of q
              // too many.
              enwxn('x', "q", 1, 5, m.vnam, 16, m.env, m.exog, m.endog, m.ncomp, m.colbf, m.cmplst, 1, m.errmes);
            }),
            4);
  EXPECT_THAT(m.out(), HasSubstr("MMCOMP in ENDEC"));
}

TEST(ClosureModification, ChangeOfOneVariable) {
  Modification m;
  for (std::int32_t k = 1; k <= 16; ++k) m.env(k) = 'n';
  std::int32_t ex = 0, en = 3;
  // Offset 8 and 3 components cover letters 9 to 11. With report off, a real change prints
  // nothing.
  enchv('x', false, "r", 3, 8, 16, m.env, ex, en, m.errmes);
  EXPECT_EQ(m.letters(), "nnnnnnnnxxxnnnn");
  EXPECT_EQ(ex, 3);
  EXPECT_EQ(en, 0);
  EXPECT_TRUE(m.out().empty());
  // The repeat finds the variable already exogenous and says so even with report off, so that flag
  // silences only the line about a change.
  enchv('x', false, "r", 3, 8, 16, m.env, ex, en, m.errmes);
  EXPECT_EQ(m.out(), " \n  All 3 component(s) of variable 'r' were already exogenous.\n");
}

}  // namespace
