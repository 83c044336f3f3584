// The start-up options dialogue and its menus: selections typed at the
// terminal, the Command file chosen there or on the command line, the extra
// options menu, help, and the refused codes.
#include "solver/cmf/ngcop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "solver/cmf/nglg1.h"
#include "solver/cmf/option_menus.h"
#include "solver/model/ngchel.h"
#include "solver/runctl/dialogue.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/logs.h"
#include "solver/base/run_control.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Everything one dialogue needs. ngchel is a global that the check-on-read options change, so the
// constructor puts it back to its initial value; otherwise a case that typed crn would leave
// "nnnn" for the next one. kxsrec(true) makes recovery mode the starting point, and a test that
// wants the other mode calls kxsrec(false) after building the fixture.
struct dialogue_run : kx_testing::file_run {
  dialogue_run() {
    ngchel = {};
    rt::errmes_t e;
    kxsrec(true, e);
    a.prognv = "tariff";
    // Must equal the extent of debg below, because the dialogue is told the size apart from the
    // array.
    a.mmdebg = 400;
    a.debg = debg;
  }
  // The terminal pointer refers to this object's own input stream, so it is cleared before the
  // stream is destroyed and no later dialogue reads through a dangling pointer.
  ~dialogue_run() { dialogue::state.terminal = nullptr; }
  rt::farray<std::int32_t, 1> debg{400};
  std::istringstream input;
  ngcop_args a;
  // Runs the dialogue on the typed `lines`; the exit code, -1 when it returned.
  int run(const std::vector<std::string>& lines, std::string_view caller = "ng") {
    std::string text;
    // Every entry becomes one typed line, so an empty string is a bare Enter: {"eaa", ""} turns
    // into "eaa", newline, newline. An empty list gives a terminal that is at its end from the
    // first read.
    for (const auto& l : lines) text += l + "\n";
    // str() replaces the text but does not clear the stream's state flags, so a run that reached
    // the end of its input cannot be followed by another on the same object. The tests build a new
    // dialogue_run for each run.
    input.str(text);
    dialogue::state.terminal = &input;
    rt::errmes_t e;
    return kx_testing::exit_code_of([&] { ngcop(caller, a, e); });
  }
  // Compares whole lines, leading blanks included, so a heading has to be given with its exact
  // indentation to be counted.
  int count(const std::string& line) const {
    int n = 0;
    for (const auto& l : out_lines()) n += l == line ? 1 : 0;
    return n;
  }
};

TEST(NgcopTest, EmptySelectionGivesTheStartValues) {
  dialogue_run r;
  // These three start at values other than the ones expected below (false, 2 and false against
  // true, 6 and true), so the test fails if the dialogue merely leaves its arguments as they came.
  r.a.rcpu = false;
  r.a.dspdec = 2;
  r.a.use48 = false;
  ASSERT_EQ(r.run({""}), -1) << r.out();
  const auto& a = r.a;
  EXPECT_TRUE(a.rcpu && a.rupiv && a.itref && a.ascpv && a.wrnens && a.use48 && a.d1drow);
  EXPECT_FALSE(a.scpvoc || a.iscmdf || a.dspanp || a.svef || a.kzc1 || a.kzc2);
  EXPECT_EQ(a.dspdec, 6);
  EXPECT_EQ(a.dsppw, 132);
  EXPECT_EQ(a.dsppl, 58);
  EXPECT_EQ(a.nsint, 1);
  EXPECT_EQ(a.wtmo.view(), "row");
  // A blank means that neither eaa nor -eaa was chosen; those set 'y' and 'n'.
  EXPECT_EQ(a.ceaa, ' ');
  EXPECT_EQ(ngchel.chstel.view(), "wynn");
  // At the start only CPU and IZ1 are marked among the program options.
  const std::vector<std::string> menu = {
      "                                     CMF Take inputs from a Command file",
      "       EAA Echo all activity           SVX Select variables on XAC file (later)",
      "   --> CPU Report CPU times            RQF Required figures agreement (extrap)",
      "       NRP Don't reuse pivots        NIR Don't do solution iterative refinement",
      "                                 --> IZ1 Ignore zero coefficients in step 1",
      "                                     KZ2 Keep zero coefficients in steps 2,3 etc",
      "       NUD Do no final updates              Extra Options Screen",
      "       NWT Use Newton's method      DTO Display, Terminal/Text write Options",
      "       CR  Check-on-read options",
  };
  for (const auto& l : menu) EXPECT_THAT(r.out_lines(), Contains(l)) << r.out();
  EXPECT_THAT(r.out_lines(), Contains("                    NIMRO-GENERATED PROGRAM OPTIONS"));
}

TEST(NgcopTest, ProgramOptionsAtTheTerminal) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string confirmation;
    // Receives only the arguments. The check-on-read cases ignore them and look at the global
    // ngchel, and the deb case returns true at once, so for it only the exit code and the
    // confirmation are tested.
    std::function<bool(const ngcop_args&)> holds;
  };
  // The lines of a case are the option, the values it asks for, and an empty line that ends the
  // selection. With "rqf", "4", "" reqf becomes 4, while -3 is accepted but leaves 0. Cases such
  // as "ssi", "3", "-ssi" first change a value, so that going back to the default can be seen.
  const std::vector<Case> cases = {
      {"eaa", {"EAA", ""}, "Echoing all activity", [](auto& a) { return a.ceaa == 'y'; }},
      {"-eaa", {"-eaa", ""}, "Not echoing all activity", [](auto& a) { return a.ceaa == 'n'; }},
      {"eaa with more letters", {"eaaxyz", ""}, "Echoing all activity", [](auto& a) { return a.ceaa == 'y'; }},
      {"iz1", {"iz1", ""}, "Ignoring zero coefficients in step 1", [](auto& a) { return !a.kzc1; }},
      {"-iz1", {"-iz1", ""}, "Not ignoring zero coefficients in step 1", [](auto& a) { return a.kzc1; }},
      {"kz2", {"kz2", ""}, "Keeping zero coefficients in steps 2,3 etc", [](auto& a) { return a.kzc2; }},
      {"-cpu", {"-cpu", ""}, "Not reporting CPU times", [](auto& a) { return !a.rcpu; }},
      {"svx", {"svx", ""}, "Selecting variables on SLX file (later)", [](auto& a) { return a.svslx; }},
      {"neq nds nwr nud nsm", {"neq", "nds", "nwr", "nud", "nsm", ""}, "Not doing simulation",
       [](auto& a) { return a.tneq && a.tnds && a.tnwr && a.tnud && a.tnsm; }},
      {"rqf", {"rqf", "4", ""}, "Default figures of accuracy changed", [](auto& a) { return a.reqf == 4; }},
      {"rqf negative", {"rqf", "-3", ""}, "Default figures of accuracy changed", [](auto& a) { return a.reqf == 0; }},
      {"-rqf", {"rqf", "4", "-rqf", ""}, "Not changing default figures of accuracy", [](auto& a) { return a.reqf == 0; }},
      {"nir", {"nir", ""}, "Not doing iterative refinement", [](auto& a) { return !a.itref; }},
      {"nrp", {"nrp", ""}, "Not reusing pivots", [](auto& a) { return !a.rupiv; }},
      {"nwe", {"nwe", ""}, "Warnings will not be given re how well equations are solved",
       [](auto& a) { return !a.wrnens; }},
      {"ssi", {"ssi", "3", ""}, "More than one subinterval", [](auto& a) { return a.nsint == 3; }},
      {"ssi then -ssi", {"ssi", "3", "-ssi", ""}, "Only one subinterval", [](auto& a) { return a.nsint == 1; }},
      {"m28", {"m28", ""}, "Will use MA28 routines to solve equations", [](auto& a) { return !a.use48; }},
      {"nwt", {"nwt", ""}, "Will use Newton's method to solve equations", [](auto& a) { return a.usenwt; }},
      {"nas", {"nas", ""}, "Not checking assertions", [](auto& a) { return a.tnas; }},
      {"sui", {"SUI", ""}, "Saving updated values of data initialised via formula(initial)s",
       [](auto& a) { return a.suvfi; }},
      {"crn", {"crn", ""}, "Check-on-read turned off", [](auto&) { return ngchel.chstel.view() == "nnnn"; }},
      {"crw", {"crw", ""}, "Check-on-read discrepancies generate warnings",
       [](auto&) { return ngchel.chstel.view() == "wwwn"; }},
      {"crf then -crf", {"crf", "-crf", ""}, "Check-on-read reverts to the default checks",
       [](auto&) { return ngchel.chstel.view() == "wynn"; }},
      {"-cmf", {"-cmf", ""}, "Not taking inputs from a Command file", [](auto& a) { return !a.iscmdf; }},
      {"deb", {"deb", "2", "3 17", ""}, "Debug options selected", [](auto&) { return true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case keeps one option's effect, in the arguments or in ngchel, from
    // reaching the next.
    dialogue_run r;
    EXPECT_EQ(r.run(c.lines), -1) << r.out();
    // The dialogue writes confirmations with one leading blank. The table leaves it out and it is
    // added here, because Contains compares the full line.
    EXPECT_THAT(r.out_lines(), Contains(" " + c.confirmation)) << r.out();
    EXPECT_TRUE(c.holds(r.a)) << r.out();
  }
}

TEST(NgcopTest, CheckOnReadHelpAndInvalidCodesAtTheTerminal) {
  dialogue_run r;
  EXPECT_EQ(r.run({"?cr", "-cr", "-deb", "xyz", "/", ""}), -1) << r.out();
  EXPECT_THAT(r.out_lines(), Contains("     CRF       Check-on-read discrepancies are fatal"));
  // The count is exact, so the test fails if a bad code is accepted and also if one is reported
  // twice.
  EXPECT_EQ(r.count("  Invalid option code"), 3);
  // The menu, shown again after "/", now marks CR.
  EXPECT_THAT(r.out_lines(), Contains("   --> CR  Check-on-read options"));
}

TEST(NgcopTest, RefusedOptions) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string caller;
    // An unexpected caller ends with code 4, the withdrawn options with code 1.
    int code;
    std::string stop;
  };
  const std::vector<Case> cases = {
      {"caller", {""}, "zb", 4, "E-Unexpected CALLER"},
      {"nax", {"nax"}, "ng", 1, "E-Option NAX no longer supported"},
      {"-nax", {"-nax"}, "ng", 1, "E-Option NAX no longer supported"},
      {"nsc", {"nsc"}, "ng", 1, "E-Options NSC/NSE no longer available"},
      {"help for nse", {"?nse"}, "ng", 1, "E-Options NSC/NSE no longer available"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogue_run r;
    // The fixture has recovery mode on, so these refusals stop the run even there, unlike an
    // unknown code such as xyz. Asking for help on nse is enough to stop it too.
    EXPECT_EQ(r.run(c.lines, c.caller), c.code) << r.out();
    EXPECT_THAT(r.out(), HasSubstr(c.stop));
  }
}

TEST(NgcopTest, InvalidCodeInBatchMode) {
  {
    dialogue_run r;  // outside recovery mode the run stops
    rt::errmes_t e;
    // Undoes the kxsrec(true) of the fixture's constructor, so it has to come after the fixture is
    // built.
    kxsrec(false, e);
    EXPECT_EQ(r.run({"bat", "xyz"}), 1);
    EXPECT_THAT(r.out(), HasSubstr("E-Unexpected input in non-recovery mode"));
  }
  {
    dialogue_run r;  // in recovery mode the selection ends there
    EXPECT_EQ(r.run({"bat", "xyz", "eaa", ""}), -1) << r.out();
    // Still blank because the selection ended at xyz and the "eaa" after it was never taken as an
    // option.
    EXPECT_EQ(r.a.ceaa, ' ');
  }
}

TEST(NgcopTest, CommandFileChosenAtTheTerminal) {
  dialogue_run r;
  r.put_file(r.path("sim.cmf"), "method = euler ;\n");
  // nothere.cmf is never created, "n" is the reply typed after it, and the second cmf names the
  // file that exists. The closing "nrp" is there to stay unread, and no empty line is needed to
  // end the selection.
  EXPECT_EQ(r.run({"eaa", "cmf", "nothere.cmf", "n", "cmf", "sim.cmf", "nrp"}), -1) << r.out();
  EXPECT_TRUE(r.a.iscmdf);
  EXPECT_GT(r.a.cmdfun, 0);
  EXPECT_EQ(kxbas1_variables::state.cmdfil.trimmed(), "sim.cmf");
  EXPECT_THAT(r.out_lines(), Contains("  Command file to use"));
  EXPECT_THAT(r.out_lines(), Contains("  (Taking inputs from a command file.)"));
  EXPECT_TRUE(r.a.rupiv);  // the dialogue ended once the file opened
  // Both start at the opposite of what is expected, so the checks pass only if kxcmdf and kxrec
  // really store an answer.
  bool iscmdf = false, isrec = true;
  rt::errmes_t e;
  kxcmdf(iscmdf, e);
  kxrec(isrec, e);
  EXPECT_TRUE(iscmdf);
  EXPECT_FALSE(isrec);
}

TEST(NgcopTest, CommandFileFromTheCommandLine) {
  {
    dialogue_run r;
    r.put_file(r.path("run.cmf"), "method = euler ;\n");
    // cmfcml together with the name in cmdfil is the state that a Command file given on the
    // command line leaves for the dialogue, so no command line has to be parsed here.
    kxbas1_variables::state.cmfcml = true;
    kxbas1_variables::state.cmdfil = "run.cmf";
    // Nothing is typed, so the file must be taken without a question. The menu is still shown,
    // exactly once, but the prompts for a selection and for a file name must not appear.
    EXPECT_EQ(r.run({}), -1) << r.out();
    EXPECT_TRUE(r.a.iscmdf);
    EXPECT_EQ(r.count("                    NIMRO-GENERATED PROGRAM OPTIONS"), 1);
    EXPECT_THAT(r.out_lines(), Not(Contains(" Your selection >")));
    EXPECT_THAT(r.out_lines(), Not(Contains("  Command file to use")));
  }
  {
    dialogue_run r;
    kxbas1_variables::state.cmfcml = true;
    kxbas1_variables::state.cmdfil = "missing.cmf";
    // A missing file named this way ends the run with code 1. The same mistake at the terminal, in
    // CommandFileChosenAtTheTerminal, lets the user go on and choose another.
    EXPECT_EQ(r.run({}), 1);
    EXPECT_THAT(r.out(), HasSubstr("E-Unable to open Command file"));
  }
}

TEST(NgcopTest, ExtraOptionsMenu) {
  dialogue_run r;
  // The first empty line leaves the extra menu and "-dto" goes into it again, so the second half
  // starts from the changes of the first. Two values are typed for ddc (11, then 0) and for dpl
  // (10, then 40), and the second of each is the one that must take effect. The last two empty
  // lines leave the extra menu and then the main one.
  EXPECT_EQ(r.run({"dto", "dpw", "150", "dws", "twc", "-dpn", "d1c", "doi", "nel", "ddc", "11", "0", "/", "", "-dto",
                   "-dpw", "dpl", "10", "40", "zzz", "", ""}),
            -1)
      << r.out();
  // At the start only DPN is marked; after the changes the menu marks them.
  EXPECT_THAT(r.out_lines(), Contains("     --> DPN New page in display files only if needed"));
  EXPECT_THAT(r.out_lines(), Contains("     --> DPW Change page width of display file"));
  EXPECT_THAT(r.out_lines(), Contains(" Display page width changed to 150"));
  EXPECT_THAT(r.out_lines(), Contains(" Resetting number of figures after decimal point indisplays to 0"));
  EXPECT_THAT(r.out_lines(), Contains(" Resetting display page width to its default value of 132"));
  EXPECT_THAT(r.out_lines(), Contains(" Display page length changed to 40"));
  EXPECT_THAT(r.out_lines(), Contains("  Invalid option code"));
  const auto& a = r.a;
  // The width went to 150 with dpw and came back with -dpw, so 132 here is a reset and not an
  // untouched default; the two messages checked above prove both steps.
  EXPECT_EQ(a.dsppw, 132);
  EXPECT_EQ(a.dsppl, 40);
  EXPECT_EQ(a.dspdec, 0);
  EXPECT_TRUE(a.wtalls && a.dsalls);
  EXPECT_EQ(a.wtmo.view(), "col");
  // Set by the minus form: "-dpn" turns off new pages only if needed, and dspanp becomes true.
  EXPECT_TRUE(a.dspanp);
  EXPECT_FALSE(a.d1drow);
  EXPECT_TRUE(a.dspoim && a.neltx);
}

TEST(NgcopTest, Help) {
  {
    dialogue_run r;
    EXPECT_EQ(r.run({"?eaa", "?XYZ", "?log", "??", "stop", ""}), -1) << r.out();
    EXPECT_THAT(r.out(), HasSubstr("Echo all activity"));
    EXPECT_THAT(r.out(), HasSubstr(" If you are carrying out a simulation, the default is to echo"));
    EXPECT_THAT(r.out_lines(), Contains("  Either 'xyz' is not an option or help is not available yet."));
    EXPECT_THAT(r.out(), HasSubstr("any other key to stop HELP information."));
  }
  {
    dialogue_run r;  // in the extra menu a basic option has no help
    EXPECT_EQ(r.run({"dto", "?log", "?dpw", "", ""}), -1) << r.out();
    EXPECT_THAT(r.out_lines(), Contains("  Either 'log' is not an option or help is not available yet."));
    EXPECT_THAT(r.out_lines(), Contains("            Page width can vary from 70 to 200 characters."));
  }
}

TEST(NgcopTest, NgipflClearsTheFileFlags) {
  // nglg1 is a global whose flags begin as false, so some are set first; without that the check
  // would pass even if ngipfl did nothing.
  nglg1.eqsop = true;
  nglg1.keepsln = true;
  nglg1.ensop = true;
  ngipfl();
  EXPECT_FALSE(nglg1.eqsop || nglg1.keepsln || nglg1.ensop);
}

}  // namespace

namespace {

TEST(NgcopTest, LogThenCommandFileAsksForTheLogMode) {
  dialogue_run r;
  r.put_file(r.path("sim.cmf"), "method = euler ;\n");
  rt::errmes_t t;
  kxtlog("tariff", t);  // start-up's temporary log, taken over by LOG
  // With a log chosen, cmf first asks where the output should go, so "l" has to come before the
  // file name. In CommandFileChosenAtTheTerminal no log is open and the name follows cmf directly.
  EXPECT_EQ(r.run({"log", "run.log", "cmf", "l", "sim.cmf"}), -1) << r.out();
  EXPECT_TRUE(r.a.iscmdf);
  EXPECT_THAT(r.out(), HasSubstr("or just to the log file  [L]?  ([B] is the default)"));
  // Starts as a blank, so the 'l' checked below can only have come from kxlog.
  char mode = ' ';
  std::int32_t un = 0;
  rt::errmes_t e;
  kxlog(mode, un, e);
  EXPECT_EQ(mode, 'l');
}

TEST(NgcopTest, InvalidExtraOptionInBatchMode) {
  {
    dialogue_run r;
    rt::errmes_t e;
    kxsrec(false, e);
    EXPECT_EQ(r.run({"bat", "dto", "zzz"}), 1);
    EXPECT_THAT(r.out(), HasSubstr("E-Unexpected input in non-recovery mode"));
  }
  {
    dialogue_run r;  // in recovery mode the extra menu returns to the main menu
    EXPECT_EQ(r.run({"bat", "dto", "zzz", "nrp", ""}), -1) << r.out();
    // nrp was typed after the bad code and still took effect, so zzz closed only the extra menu.
    // In the main menu a bad code in batch mode ends the whole selection, as
    // InvalidCodeInBatchMode checks.
    EXPECT_FALSE(r.a.rupiv);
  }
}

}  // namespace
