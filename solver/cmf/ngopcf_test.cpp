// The option statements: realistic Command files read through both passes
// and the switches they leave, each statement's confirming line, the log
// file statements on disk, and every refusal with its message.
#include "solver/cmf/ngopcf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "solver/base/warning_count.h"
#include "solver/runstate/ngclospluszeros.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmtext/kxcm.h"
#include "solver/cmf/ngrcmf.h"
#include "solver/cmf/ngrwcmf.h"
#include "solver/har/kxdphs.h"
#include "solver/runstate/m_ma50flo.h"
#include "solver/runstate/ngmkow.h"
#include "solver/lu/sparse_lu.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngchel.h"
#include "solver/model/ngincf.h"
#include "solver/model/ngmemwf.h"
#include "solver/model/sh0x.h"
#include "solver/model/dolevl.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/logs.h"
#include "solver/runctl/mslave.h"
#include "solver/base/run_control.h"
#include "solver/runstate/newtrptlog.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim_kx.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A run with every module the option statements write put back to its start.
struct option_run : kx_testing::file_run {
  // Each test builds its own option_run, so a switch left by an earlier case cannot pass for the
  // result of the statement under test.
  option_run() {
    reset();
    rt::errmes_t e;
    // Recovery is turned off here and not in reset(), so a test that turned it on cannot pass it
    // to the next one. With it off, a bad value ends the run instead of being skipped.
    kxsrec(false, e);
    // The name matters to several tests: `<cmf>` in a file name is replaced by its root, so
    // `<cmf>-cli.txt` becomes `run-cli.txt`, and `log file = yes` gives `run.log`.
    kxbas1_variables::state.cmdfil = "run.cmf";
    a.prognv = "tariff";
  }
  // The switches are globals that outlive the fixture, so they are put back on the way out as
  // well, for tests that do not use option_run.
  ~option_run() { reset(); }
  // A statement that writes a new global needs a line here. Otherwise its value stays set for
  // later cases, and a check for the untouched value would depend on the order in which tests run.
  static void reset() {
    kxcm::reset();
    ngrun1::rcpueachact = false;
    // All four counts start at 1, which lets the MA48 test tell the two that `threads = 4` changes
    // from the two it leaves alone.
    ngrun1::numthreadsforfm = ngrun1::numthreadsforsm = ngrun1::numthreadsforud = ngrun1::numthreadsforbs = 1;
    ngsim_kx::usekxlu = false;
    newtrptlog = {};
    newtr = {};
    ngchel = {};
    ngincf = {};
    ngclospluszeros = {};
    nganalpolclosure = {};
    ngmkow = {};
    ng48or = {};
    // These are nonzero starting values, unlike the structures cleared above. The own LU test
    // picks other numbers for the first five, so a statement that was not taken shows up as one of
    // these.
    m_ma50flo::lu_max_search = 32;
    m_ma50flo::lu_eps_col = 0.05F;
    m_ma50flo::lutreataszero = 0.0F;
    m_ma50flo::lu_max_col_dense = 40000;
    m_ma50flo::lu_reuse_u = -1.0F;
    m_ma50flo::kxluoptimize = false;
    ngmemwf::nzshm = 0;
    ngmemwf::csshm = 0;
    ngbas1::doasch = 'y';
    // A blank means that no homogeneity statement was seen. The statements put a letter here, such
    // as 'n' for nominal or 'r' for real.
    ngbas1::homotypetocheck = ' ';
    ngbas1::autohomosimtodo = ' ';
    mslave::state = mslave::State{};
    // The three arrays describe the same parameters and are cleared together. A test must
    // therefore call param() after building the fixture, since the constructor would wipe an
    // earlier value.
    ngbas1::cmfparam = {};
    ngbas1::cmfparamset = {};
    ngbas1::lencmfparam = {};
  }
  // ngopcf takes its in and out arguments from this one structure. A test presets fields before
  // run() to act as the calling program, and reads the results from the same fields afterwards.
  ngopcf_args a;
  // The terminal lines as the messages wrote them (without the blank that
  // the terminal puts in front of each).
  std::vector<std::string> said() const {
    // Works on a copy of the captured lines, so out() still gives the raw text for failure
    // messages.
    std::vector<std::string> v = out_lines();
    for (auto& l : v) {
      // Just one blank is removed. A message that itself starts with a blank keeps it, which is
      // why many expected lines begin with a space and others, such as "(Using Newtons method.)"
      // with its blank, must match exactly.
      if (!l.empty() && l[0] == ' ') l.erase(0, 1);
    }
    return v;
  }
  // Reads `lines` through both passes and takes the option statements; the
  // exit code of the stop, or -1 when ngopcf returned.
  int run(const std::vector<std::string>& lines, std::string_view caller = "ng") {
    // A file that cannot be read is reported here with its output, so a syntax slip in a test is
    // not mistaken for a refusal by ngopcf.
    EXPECT_TRUE(cmf_testing::read_cmf(lines)) << out();
    // Drops what the two reading passes printed. From here on, said() and out() hold only what
    // ngopcf wrote, unless the test printed something later.
    clear();
    rt::errmes_t e;
    // The stop is caught and turned into its exit code, so one test can go through many refusals.
    // A return value of -1 is success here, not an error.
    return kx_testing::exit_code_of([&] { ngopcf(caller, a, e); });
  }
  // The same from a Command file on disk, read as the program reads it.
  int run_file(const std::string& content) {
    // The bytes go to disk as given, so carriage returns in the content reach the reader. The name
    // matches cmdfil, which the constructor set to the same "run.cmf".
    put_file(path("run.cmf"), content);
    rt::errmes_t e;
    rt::ftext<512> newname;
    ngrwcmf("run.cmf", newname, e);
    // The preliminary pass gets by with sizes of 1. It must come before the second allocation,
    // which takes its sizes from what kxcm holds after that pass.
    kxcm::kxalcm("p", 1, 1, e);
    ngrcmf(1, e);
    // Both sizes are read from kxcm::ncm and cmst(1) as the first ngrcmf call left them. Moving
    // this line above that call would size the storage from stale values.
    kxcm::kxalcm("d", kxcm::ncm, kxcm::cmst(1), e);
    // The full pass stops on an error in the file and, when it succeeds, frees the stored Command
    // file lines. It runs outside exit_code_of, so a stop here is not turned into a return value.
    ngrcmf(0, e);
    clear();
    return kx_testing::exit_code_of([&] { ngopcf("ng", a, e); });
  }
  // Sets what `<pN>` in a Command file stands for: param(1, "64") makes `<p1>` read as 64.
  static void param(int d, const std::string& v) {
    ngbas1::cmfparam[static_cast<std::size_t>(d)] = v;
    // Text, set flag and length must agree for one index, so all three are written together. The
    // length is the number of characters, 2 for "64".
    ngbas1::cmfparamset[static_cast<std::size_t>(d)] = true;
    ngbas1::lencmfparam[static_cast<std::size_t>(d)] = static_cast<std::int32_t>(v.size());
  }
  // The duplicate header policy is not a field of ngopcf_args, so it is asked back from kxdphs
  // with "?". The first letter is enough to tell the choices apart, for example 'k' for keep and
  // 'i' for ignore.
  static char policy() {
    rt::ftext<1> fat, occ;
    rt::errmes_t e;
    kxdphs("?", fat.ref(), occ.ref(), 0, e);
    return fat[0];
  }
};

// A Command file of an MA48 run: comments, statements over several lines,
// keywords and values shortened, mixed case.
const std::vector<std::string> kMa48Run = {
    "! Tariff cut, MA48 path",
    "auxiliary files = tariff ;",
    "Simul = Yes ;           ! abbreviated keyword",
    "cpu = EACH ;",
    "nrp = yes ; IZ1 = no ;",
    "TWC = yes ;",
    "display width = 132 ;  display decimals = 0 ;",
    "assertions = warn ;",
    "NWT = yes ;",
    "report newton errors = subinterval ;",
    "SSL = last ;",
    "closure information file = <cmf>-cli.txt ;",
    "check-on-read all = warn ;",
    "dupl headers = k ;",
    "set elements read style = flexible ;",
    "complementarity do_approx_run = no ;",
    "complementarity",
    "   redo_step_min_fraction = 0.5 ;",
    "complementarity subtotals = ACCURATE ;",
    "complementarity approx_as_subtot = yes ;",
    "initialize coefficients = -1.5 ;",
    "KestranLU = no ;",
    "share_memory yes ;",
    "share_memory = no_coeff ;",
    "M28 = yes ;",
    "ma48 increase_mmnz = slow ;",
    "arith problems = w ;",
    "servants = 2 ;",
    "pivots keep adding MA48 = yes ;",
    "WriteHAV2 = IfNeeded ;",
    "homogeneity check = nominal ;",
    "threads = 4 ;",
};

// One long file shows that the statements work together, with each value checked both as a switch
// and as a printed line. `KestranLU = no` puts the run on the path where the share_memory, M28 and
// ma48 statements are read.
TEST(NgopcfTest, Ma48RunFromARealisticCommandFile) {
  option_run r;
  ASSERT_EQ(r.run(kMa48Run), -1) << r.out();
  const auto& a = r.a;
  EXPECT_EQ(a.tnsm, 0);
  // `cpu = EACH` sets two things: the general reporting switch, as a plain yes would, and the
  // separate flag for each action.
  EXPECT_EQ(a.rcpu, 1);
  EXPECT_TRUE(ngrun1::rcpueachact);
  // Several keywords are negative while their fields are positive. `nrp = yes` gives rupiv 0, and
  // `IZ1 = no` gives kzc1 1 with the message about not ignoring zeros.
  EXPECT_EQ(a.rupiv, 0);
  EXPECT_EQ(a.kzc1, 1);
  EXPECT_EQ(a.wtmo.view(), "col");
  EXPECT_EQ(a.dsppw, 132);
  EXPECT_EQ(a.dspdec, 0);
  // The statement is `assertions = warn`, so the letter moves from the 'y' of reset() to 'w'. The
  // no form would give 'n' and also set tnas.
  EXPECT_EQ(ngbas1::doasch, 'w');
  EXPECT_EQ(a.nwtyes, 1);
  EXPECT_EQ(a.usenwt, 1);
  EXPECT_EQ(a.nwtask, 1);
  // `subinterval` turns on three of the switches, at the start, after each subinterval and at the
  // end, so their sum is 3. The fourth, for all stages, stays 0 and is checked on the next line.
  EXPECT_EQ(newtrptlog.rnwterrinit + newtrptlog.rnwterrsubint + newtrptlog.rnwterrend, 3);
  EXPECT_EQ(newtrptlog.rnwterrall, 0);
  EXPECT_EQ(a.tssl, 'l');
  EXPECT_EQ(a.wrcli, 1);
  // `<cmf>` becomes the Command file name without its ending: `run.cmf` gives `run`, so the file
  // is `run-cli.txt`.
  EXPECT_EQ(a.clifil.trimmed(), "run-cli.txt");
  // One letter per kind of check, with sets first and exact last. `all = warn` writes 'w' to the
  // first three places and leaves exact at 'n', because warn is not a permitted choice for exact.
  EXPECT_EQ(ngchel.chstel.view(), "wwwn");
  EXPECT_EQ(option_run::policy(), 'k');
  EXPECT_EQ(a.sertab, 0);
  EXPECT_EQ(a.cpalsc, 0);
  EXPECT_FLOAT_EQ(a.cpslmf, 0.5F);
  // Two statements bear on this. With no subtotals statement it follows do_approx_run; here
  // `subtotals = ACCURATE` is given, so the result is 0.
  EXPECT_EQ(a.cpsubtotonapprox, 0);
  // The value is not a plain yes or no: yes is stored as 'f' for first subtotal, last as 'l', and
  // a blank means the statement was absent.
  EXPECT_EQ(a.cpapproxassubtotset, 'f');
  // The flag says that coefficients are initialised and incfrl holds the number. A number as the
  // value implies yes, so -1.5 sets both.
  EXPECT_EQ(ngincf.incflg, 1);
  EXPECT_FLOAT_EQ(ngincf.incfrl, -1.5F);
  EXPECT_FALSE(ngsim_kx::usekxlu);
  // The two share_memory statements combine: the first turns sharing on, and `no_coeff` keeps the
  // coefficients out of it, giving 1 and 0.
  EXPECT_EQ(ngmemwf::nzshm, 1);
  EXPECT_EQ(ngmemwf::csshm, 0);
  EXPECT_EQ(a.use48, 0);
  // There is no `ma48 compress` statement in the file. The yes comes from sharing memory, as the
  // matching line in the list below says.
  EXPECT_EQ(kxbas1_variables::state.compressma48a.view(), "yes");
  EXPECT_EQ(kxbas1_variables::state.increasemmnzratema48.trimmed(), "slow");
  EXPECT_FALSE(kxbas1_variables::state.arithmeticproblemfatal);
  EXPECT_TRUE(mslave::state.ismaster);
  EXPECT_EQ(mslave::state.numberslaves, 2);
  // The statement sets the limit along with the number, so 2 servants also give a maximum of 2.
  EXPECT_EQ(mslave::state.maxnumberslaves, 2);
  EXPECT_EQ(a.keepaddingrupivcmffile.trimmed(), "yes");
  // The stored letter is not the first letter of the word: IfNeeded becomes 'y', while Always is
  // 'a' and Never is 'n'.
  EXPECT_EQ(kxbas1_variables::state.writehav2char, 'y');
  EXPECT_EQ(ngbas1::homotypetocheck, 'n');
  // `threads = 4` reaches only these two counts. The other two keep the 1 that reset() gave them.
  EXPECT_EQ(ngrun1::numthreadsforsm, 4);
  EXPECT_EQ(ngrun1::numthreadsforud, 4);
  EXPECT_EQ(ngrun1::numthreadsforfm, 1);
  EXPECT_EQ(ngrun1::numthreadsforbs, 1);
  const std::vector<std::string> expected = {
      " (Doing a simulation.)",
      " [Reporting CPU times]",
      " [Reporting CPU times for each action]",
      " (Not reusing pivots.)",
      " (Not ignoring zero coefficients on step 1.)",
      " (Writes to the terminal will be in column order.)",
      " (Display file width set to 132.)",
      " (0 figures after decimal place in display files.)",
      "(Will only warn about assertion failures.)",
      " (Using Newtons method.)",
      "(Report Newton errors after each subinterval)",
      "(Duplicate headers on any file are a fatal error.",
      " A new file with them will be KEPT.)",
      "(Will check set elements read using flexible style syntax.)",
      " (Will not do approx run for complementarities.)",
      " (Subtotals will be calculated on accurate run.)",
      " (Approximate solution will be first subtotal.)",
      " (Will initialise all coefficients to -1.5.)",
      " (Using Pre Release 12 version (standard sparse LU + reuse of pivots).)",
      " [Sharing memory, but coefficients do not.]",
      " (Using MA28 routines (rather than MA48).)",
      "(Will do compressions in MA48A since are sharing memory.)",
      "(Will increase MMNZ slowly in MA48.)",
      " (Arithmetic problems will not be fatal.)",
      " (Will be a master program with 2 servants.)",
      " (Will keep adding to pivot set for MA48.)",
      " (Will write version 2 header arrays only if needed.)",
  };
  // The order of the lines is not tested, only that each is present as a whole line. An extra line
  // would go unnoticed, but a changed blank or full stop fails.
  for (const auto& line : expected) EXPECT_THAT(r.said(), Contains(line)) << r.out();
}

// Covers the path taken when the file has no KestranLU statement, read from disk with carriage
// returns, a parameter and a value that stands on the line after its keyword.
TEST(NgopcfTest, OwnLuPathFromACommandFileWithCrlfAndParameters) {
  option_run r;
  // Must be set before the file is read, because `<p1>` in the KXLUSearchDepth statement takes its
  // text from here.
  option_run::param(1, "64");
  const std::string crlf =
      "! own LU path\r\n"
      "structurally singular solve modified equations = yes ;\r\n"
      "KXLUSearchDepth = <p1> ;  KXLUEpsColFilter = 0.1 ;\r\n"
      "kxluthresholdreuseu = 0.25 ; KXLUMaxColDense = 500 ;\r\n"
      "KXLUTreatAsZero =\r\n"
      "   1.0e-9 ;\r\n"
      "KXLUOptimize = no ;\r\n"
      "share_memory yes ;          ! not read on this path\r\n"
      "M28 = yes ;                  ! nor this\r\n"
      "initialise coefficients = YES ;\r\n";
  EXPECT_EQ(r.run_file(crlf), -1) << r.out();
  // reset() left this false and the file has no KestranLU statement, so the true value comes from
  // the run itself: this path is the default.
  EXPECT_TRUE(ngsim_kx::usekxlu);
  // The statement says yes, but the option cannot be used with this LU, so it is turned back to 0
  // with a warning instead of a stop.
  EXPECT_EQ(r.a.stsgse, 0);
  // The withdrawn option is the one warning expected, counted under "input". The 0 is what the
  // lookup gives when nothing has been counted there.
  EXPECT_EQ(kx_dict_str_int::dict_str_int_get(termination::warning_count, "input", 0), 1);
  // 64 is the text of parameter 1, turned into a number; without the replacement it would stay at
  // the starting 32.
  EXPECT_EQ(m_ma50flo::lu_max_search, 64);
  EXPECT_FLOAT_EQ(m_ma50flo::lu_eps_col, 0.1F);
  EXPECT_FLOAT_EQ(m_ma50flo::lu_reuse_u, 0.25F);
  EXPECT_EQ(m_ma50flo::lu_max_col_dense, 500);
  // The number stands on its own line in the file, so this also shows that a statement runs on to
  // its semicolon and not to the end of the line.
  EXPECT_FLOAT_EQ(m_ma50flo::lutreataszero, 1.0e-9F);
  EXPECT_FALSE(m_ma50flo::kxluoptimize);
  // `share_memory yes` is in the file but has no effect here, so the flag keeps its starting 0. In
  // the same way use48 below stays 1 despite `M28 = yes`.
  EXPECT_EQ(ngmemwf::nzshm, 0);
  EXPECT_EQ(r.a.use48, 1);
  // YES means initialise to zero, so the flag is 1 and the value is exactly 0.0. With `no` the
  // flag itself would be 0.
  EXPECT_EQ(ngincf.incflg, 1);
  EXPECT_EQ(ngincf.incfrl, 0.0F);
  // The statements of the other path stay untaken.
  EXPECT_GT(kxcm::cmst(8), 0);
  // Statements are numbered, not lines. Two lines hold two statements each, so share_memory is
  // number 8 and M28 number 9. A positive cmst entry marks a statement that nobody has taken yet.
  EXPECT_GT(kxcm::cmst(9), 0);
  const std::vector<std::string> expected = {
      " (Will solve modified equations if structurally singular.)",
      "%%W-solving modified equations not implemented for new LU algorithm.",
      "    The option will be ignored.",
      " (Not performing no simulations but optimize the LU parameters.)",
      " Using Kestran optimized version of LU decompositions",  // trailing blank not shown
      " Search depth for LU is set to 64",
      " (Will initialise all coefficients to zero.)",
  };
  for (const auto& line : expected) EXPECT_THAT(r.said(), Contains(line)) << r.out();
}

// A table of short files, one or a few statements each, that reaches the choices which cannot
// stand together in one realistic file.
TEST(NgopcfTest, OneStatementEach) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string line;  // a confirming line ("" none)
    // Receives the arguments after the run. Checks on globals ignore it and look at the modules
    // directly, so they must be called while the case's option_run is still alive.
    std::function<bool(const ngopcf_args&)> holds;
  };
  // Values at the edge of a range are here on purpose: width 200, length 20 and fraction 0.9 are
  // accepted, while 201, 19 and 0.95 are in the table of refusals.
  const std::vector<Case> cases = {
      {"cpu no", {"CPU = no ;"}, " [Not reporting CPU times]", [](auto& a) { return a.rcpu == 0; }},
      {"analyse closure", {"simulation = analyse-closure ;"}, " (Creating SLC and SL4 files for closure analysis.)",
       [](auto& a) { return ngclospluszeros.solnisclosurepluszeros == 1 && a.tnsm == 0; }},
      {"policy closure", {"simulation = p ;"}, " (Creating SLC and SL4 files for analysis of Policy closure.)",
       [](auto&) { return nganalpolclosure.analysepolclosure == 1; }},
      {"no simulation", {"simulation = no ;"}, " (Not doing a simulation.)", [](auto& a) { return a.tnsm == 1; }},
      {"eaa", {"EAA = yes ;"}, " (Echoing all activity.)", [](auto& a) { return a.ceaa == 'y'; }},
      {"nir", {"NIR = yes ;"}, " (Not doing iterative refinement of solutions.)", [](auto& a) { return a.itref == 0; }},
      {"rqf", {"RQF = 5 ;"}, " (Requiring 5 figures accuracy.)", [](auto& a) { return a.reqf == 5; }},
      {"width 200", {"display width = 200 ;"}, " (Display file width set to 200.)", [](auto& a) { return a.dsppw == 200; }},
      {"length 20", {"display length = 20 ;"}, " (Display file length set to 20.)", [](auto& a) { return a.dsppl == 20; }},
      {"dws", {"DWS = yes ;"}, " (Doing displays and writes to terminal at all steps.)",
       [](auto& a) { return a.wtalls == 1 && a.dsalls == 1; }},
      {"twc no", {"TWC = no ;"}, " (Writes to the terminal will be in row order.)",
       [](auto& a) { return a.wtmo.view() == "row"; }},
      {"doi", {"DOI = yes ;"}, R"( ("Identical" row messages will be suppressed in displays.))",
       [](auto& a) { return a.dspoim == 1; }},
      {"dpn", {"DPN = yes ;"}, " (New page will be started on display file only when needed.)",
       [](auto& a) { return a.dspanp == 0; }},
      {"nas without assertions", {"NAS = yes ;"}, " (Doing no assertions.)",
       [](auto& a) { return a.tnas == 1 && ngbas1::doasch == 'n'; }},
      {"assertions no", {"assertions = no ;"}, "(Will ignore any assertion failures.)",
       [](auto& a) { return a.tnas == 1 && ngbas1::doasch == 'n'; }},
      {"min error", {"report newton min_error = 0.5 ;"}, "(Will only report equations where Newton residual exceeds 0.5000000.)",
       [](auto&) { return newtr.nwtres == 0.5F && newtrptlog.rnwterrinit == 1; }},
      {"newton errors no after NWT", {"NWT = yes ;", "report newton errors = no ;"}, "(Do not report Newton errors)",
       [](auto&) {
         // NWT is on, so Newton reporting could apply. The sum of the four switches is 0 only if
         // `no` leaves them all off.
         return newtrptlog.rnwterrinit + newtrptlog.rnwterrsubint + newtrptlog.rnwterrend + newtrptlog.rnwterrall == 0;
       }},
      {"newton errors all", {"report newton errors = all ;"}, "(Report Newton errors at all stages)",
       [](auto&) { return newtrptlog.rnwterrall == 1 && newtrptlog.rnwterrsubint == 1; }},
      {"shock none exogenous", {"statements to shock variable with none exogenous are ok = yes ;"},
       R"( ("Shock <x> = select from .." ok even if <x> has none exogenous.))",
       [](auto& a) { return a.sh0xok == 1 && sh0x.sh0xok; }},
      {"shock none exogenous no", {"statements to shock variable with none exogenous are ok = no ;"},
       R"( ("Shock <x> = select from .." not ok if <x> has none exogenous.))",
       [](auto& a) { return a.sh0xok == 0 && !sh0x.sh0xok; }},
      {"levels results", {"levels results = no ;"}, " (Will not put levels results on Solution file.)",
       [](auto& a) { return a.dolev == 0 && !dolevl.dolev; }},
      {"svi and smz files", {"SVI file = a.svi ;", "submatrix nonzeros information file = <cmf>.smz ;"}, "",
       [](auto& a) { return a.wrsvi == 1 && a.svifil.trimmed() == "a.svi" && a.smzfil.trimmed() == "run.smz"; }},
      {"check-on-read all yes", {"check-on-read all = yes ;"}, "", [](auto&) { return ngchel.chstel.view() == "fffn"; }},
      {"check-on-read one by one", {"check-on-read sets = no ;", "check-on-read coeff = yes ;", "check-on-read exact = yes ;"},
       "", [](auto&) { return ngchel.chstel.view() == "nffy"; }},
      {"duplicate headers ignore", {"duplicate headers = ignore ;"},
       " They will be ignored - not even a warning  will be issued.)", [](auto&) { return option_run::policy() == 'i'; }},
      {"nimro style", {"set elements read style = NIMRO ;"}, "(Will check set elements read using NIMRO style syntax.)",
       [](auto& a) { return a.sertab == 1; }},
      {"subtotals follow approx run", {"complementarity do_approx_run = yes ;"}, "",
       [](auto& a) { return a.cpsubtotonapprox == 1; }},
      {"subtotals accrue", {"complementarity subtotals = accrue ;"}, " (Subtotals will be calculated on accurate run.)",
       [](auto& a) { return a.cpsubtotonapprox == 0; }},
      {"subtotals approximate", {"complementarity do_approx_run = no ;", "complementarity subtotals = APPROX ;"},
       " (Subtotals will be calculated on approximate run.)", [](auto& a) { return a.cpsubtotonapprox == 1; }},
      {"redo fraction 0.9", {"complementarity redo_step_min_fraction = 0.9 ;"},
       "(Complmentarities: redo_step_min_fraction set at 0.9000000.)", [](auto& a) { return a.cpslmf == 0.9F; }},
      {"steps approx run", {"complementarity steps_approx_run = 3 ;"}, " (Approximate run will use 3 Euler steps.)",
       [](auto& a) { return a.cpstar == 3; }},
      {"state bound warn", {"complementarity state/bound_error = warn ;"},
       "(State/bound errors for complementarities will not be fatal.)", [](auto& a) { return a.cpsbef == 0; }},
      {"acc run no", {"complementarity do_acc_run = no ;"}, " (Will not do accurate run for complementarities.)",
       [](auto& a) { return a.cpskac == 1; }},
      {"approx as subtot last", {"complementarity approx_as_subtot = last ;"},
       " (Approximate solution will be last subtotal.)", [](auto& a) { return a.cpapproxassubtotset == 'l'; }},
      {"approx as subtot absent", {"RQF = 3 ;"}, "", [](auto& a) { return a.cpapproxassubtotset == ' '; }},
      {"initialise no", {"initialise coefficients = no ;"}, " (Will not initialise coefficients.)",
       [](auto&) { return ngincf.incflg == 0; }},
      {"optimize", {"KXLUOptimize = yes ;"}, " (Performing no simulations but optimize the LU parameters.)",
       [](auto&) { return m_ma50flo::kxluoptimize; }},
      {"transpose", {"LU decompose transpose = yes ;"}, " (Will LU decompose transpose of LHS Matrix.)",
       [](auto& a) { return a.ludecomposetranspose == 1; }},
      {"share yes with coefficients", {"KestranLU = no ;", "share_memory yes ;"}, " [Sharing memory.]",
       [](auto&) { return ngmemwf::nzshm == 1 && ngmemwf::csshm == 1; }},
      {"ma48 options", {"KestranLU = no ;", "Markowitz pivots in MA48 = yes ;", "ma48 use_original = yes ;",
                         "ma48 compress = few ;", "ma48 increase_mmnz = fast ;"},
       "(Will do only a FEW compressions in MA48A.)",
       [](auto&) {
         // Four statements, four switches, and `KestranLU = no` in front of them so that the MA48
         // path is taken. The confirming line covers only the compress statement; the others are
         // checked here.
         return ngmkow.markowitzpivots == 1 && ng48or.use48orig &&
                kxbas1_variables::state.compressma48a.view() == "few" &&
                kxbas1_variables::state.increasemmnzratema48.trimmed() == "fast";
       }},
      {"arithmetic fatal", {"arithmetic problems = fatal ;"}, " (Arithmetic problems will be fatal.)",
       [](auto&) { return kxbas1_variables::state.arithmeticproblemfatal; }},
      {"postsim no", {"postsim = no ;"}, " (Will NOT do postsim processing.)",
       [](auto& a) { return a.nopostsimprocessing == 1; }},
      {"whs esh", {"WHS = no ;", "ESH = yes ;"}, " (Echoing Sparse Header Reads and Writes.)",
       [](auto&) {
         // Two opposite switches in one case: WHS = no must clear its flag and ESH = yes must set
         // its own. Only ESH has its line checked.
         return !kxbas1_variables::state.writesparseha && kxbas1_variables::state.echosparseheaderreadswrites;
       }},
      {"servants no", {"servants = no ;"}, " (Will not be a master program.)",
       [](auto&) { return !mslave::state.ismaster; }},
      {"pivots modify above", {"pivots modify MA48 = above ;"}, "   only if all new entries are above diagonal in permuted LHS.)",
       [](auto& a) { return a.modifypivotinfocmffile.view() == "above"; }},
      {"hav3 never", {"WriteHAV3 = never ;"}, " (Will never write version 3 header arrays.)",
       [](auto&) { return kxbas1_variables::state.writehav3char == 'n'; }},
      {"hav2 always", {"WriteHAV2 = always ;"}, " (Will always write version 2 header arrays.)",
       [](auto&) { return kxbas1_variables::state.writehav2char == 'a'; }},
      {"homogeneity simulation", {"homogeneity simulation = REAL ;"}, "",
       [](auto&) { return ngbas1::autohomosimtodo == 'r'; }},
      {"randomize no", {"randomize = no ;"}, " (Not randomizing at the start.)", [](auto& a) { return a.randst == 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built inside the loop, so the globals are reset for each case. One object for the whole
    // table would let `simulation = no`, for example, linger into the cases after it.
    option_run r;
    EXPECT_EQ(r.run(c.lines), -1) << r.out();
    // An empty text means that no line is checked for this case. Without this test, Contains would
    // look for an empty line in the output.
    if (!c.line.empty()) {
      EXPECT_THAT(r.said(), Contains(c.line)) << r.out();
    }
    // Must come before the end of the loop body, where the destructor of r puts the globals back
    // and the results are lost.
    EXPECT_TRUE(c.holds(r.a)) << r.out();
  }
}

// The command line wins over the file: it asks for 1 servant, the statement for 2, and 1 is kept.
TEST(NgopcfTest, MasterFromTheCommandLineDoesNotReadTheStatement) {
  option_run r;
  r.a.ismastersetcommandline = 1;
  // Differs from the 2 in the statement, so the result shows which source was used.
  r.a.numberslavessetcommandline = 1;
  EXPECT_EQ(r.run({"servants = 2 ;"}), -1) << r.out();
  EXPECT_EQ(mslave::state.numberslaves, 1);
  EXPECT_EQ(mslave::state.maxnumberslaves, 1);
  EXPECT_THAT(r.said(), Contains("[Will be master with 1 servants (from command line)]"));
  // The only statement in the file is number 1, and its entry is still positive, so it was left
  // unread instead of being read and overruled.
  EXPECT_GT(kxcm::cmst(1), 0);
}

// Each case must end the run with its exit code, its explaining lines and its stop message. They
// rely on recovery mode being off, as the constructor sets it.
TEST(NgopcfTest, RefusedStatements) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int code;
    // Whole lines as said() gives them. The list may be empty where only the stop message matters.
    std::vector<std::string> shown;  // lines printed before the stop
    std::string stop;
  };
  // Limits are tested just outside the range, such as 69 and 201 for a width from 70 to 200. Other
  // cases are valid statements that clash, such as `log file` with `log only`, or the two
  // spellings of initialise.
  const std::vector<Case> cases = {
      {"both log statements", {"log file = a.log ;", "log only = b.log ;"}, 1,
       {R"( "LOG FILE =" and "LOG ONLY =" cannot both occur.)"}, "E-Unexpected input in non-recovery mode"},
      {"nsc", {"NSC = yes ;"}, 1,
       {R"( %% The statements "NSC = yes|no ;" and "NSE = yes|no ;")", "  are no longer available."},
       "E-NSC/NSE statements no longer available"},
      {"nse", {"NSE = no ;"}, 1, {}, "E-NSC/NSE statements no longer available"},
      {"width 201", {"display width = 201 ;"}, 1, {" %% Display width must be between 70 and 200."},
       "E-Unexpected input in non-recovery mode"},
      {"width 69", {"display width = 69 ;"}, 1, {" %% Display width must be between 70 and 200."},
       "E-Unexpected input in non-recovery mode"},
      {"length 19", {"display length = 19 ;"}, 1, {" %% Display length must be at least 20."},
       "E-Unexpected input in non-recovery mode"},
      {"decimals 11", {"display decimals = 11 ;"}, 1, {" %% Display decimals must be between 0 and 10."},
       "E-Unexpected input in non-recovery mode"},
      {"repeated", {"RQF = 3 ;", "RQF = 4 ;"}, 1, {}, "E-Repeated command not allowed here"},
      {"exact warn", {"check-on-read exact = warn ;"}, 1,
       {R"( %% The statement "check-on-read exact = warn ;" is not allowed.)"}, "E-Unexpected check-on-read statement"},
      {"all and sets", {"check-on-read all = yes ;", "check-on-read sets = no ;"}, 1,
       {R"( %% Since is a "check-on-read all" statement,)", R"(  cannot have any "check-on-read coeff|sets|elem" ones.)"},
       "E:Check-on-read problem"},
      {"no approx steps", {"complementarity steps_approx_run = 0 ;"}, 1, {},
       "E-Must be at least 1 Euler step in approx run"},
      {"fraction 0.95", {"complementarity redo_step_min_fraction = 0.95 ;"}, 1,
       {" %% redo_step_min_fraction value must be between zero and 0.9."}, "E-Unexpected redo_step_min_fraction"},
      {"fraction below zero", {"complementarity redo_step_min_fraction = -0.1 ;"}, 1, {},
       "E-Unexpected redo_step_min_fraction"},
      {"subtotals exact", {"complementarity subtotals = exact ;"}, 1,
       {R"( %% Invalid statement "COMPLEMENTARITY SUBTOTALS = exact")",
        R"(   [Should be "APPROXIMATE" or "ACCURATE" after "=".])"},
       "E-Unexpected input in non-recovery mode"},
      {"initialise abc", {"initialise coefficients = abc ;"}, 1,
       {R"( Problem interpreting "INITIALISE COEFFICIENTS =" statement)", R"(  since "abc" does not represent a real number.)"},
       "E-Unexpected input in non-recovery mode"},
      {"both spellings", {"initialise coefficients = yes ;", "initialize coefficients = no ;"}, 1,
       {R"( "INITIALISE COEFFICIENTS =" and)", R"( "INITIALIZE COEFFICIENTS =" cannot both occur.)"},
       "E-Unexpected input in non-recovery mode"},
      {"share yes and no", {"KestranLU = no ;", "share_memory yes ;", "share_memory = no ;"}, 1,
       {R"(%% Statements "share_memory yes ;" and "share_memory no ;" not both allowed.)"},
       "E-Problem with share_memory statements"},
      {"log yes without cmf", {"log file = yes ;"}, 1,
       {R"( %% "log file = yes ;" statement not allowed)", R"(    because Command file name does not end with ".CMF".)"},
       R"(E-"Log=yes" problem)"},
      {"log only yes without cmf", {"log only = YES ;"}, 1,
       {R"( %% "log only = yes ;" statement not allowed)"}, R"(E-"Log=yes" problem)"},
      {"bad option letter", {"KXLUOptimize = maybe ;"}, 1, {}, "E-Unexpected option maybe in Command file statement"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    option_run r;
    // The case name does work here: "without cmf" in it switches the Command file name to one with
    // another ending, so that `log file = yes` is refused. Renaming those two cases would make
    // them fail.
    if (std::string(c.name).find("without cmf") != std::string::npos) kxbas1_variables::state.cmdfil = "run.txt";
    EXPECT_EQ(r.run(c.lines), c.code) << r.out();
    for (const auto& line : c.shown) EXPECT_THAT(r.said(), Contains(line)) << r.out();
    // The stop message is looked for as part of the whole output, not as a line of its own, so
    // text around it does not matter.
    EXPECT_THAT(r.out(), HasSubstr(c.stop));
  }
}

// Here the fault lies with the calling program and not with the Command file, and the exit code is
// 4 instead of the 1 of a refused statement.
TEST(NgopcfTest, CallerChecks) {
  {
    option_run r;
    // The statement itself is valid, so the unknown caller name "zb" is the only reason to stop.
    EXPECT_EQ(r.run({"RQF = 3 ;"}, "zb"), 4);
    EXPECT_THAT(r.out(), HasSubstr("E-Unexpected CALLER"));
  }
  {
    option_run r;  // the interpreting solver must offer coefficient sharing
    r.a.offer_csshm = 0;
    // This caller is stopped even though the file has no share_memory statement: the missing offer
    // alone is enough.
    EXPECT_EQ(r.run({"KestranLU = no ;"}, "fv"), 4);
    EXPECT_THAT(r.out(), HasSubstr("E-OFFER_CSSHM problem in Falvor"));
  }
  {
    option_run r;
    r.a.offer_csshm = 0;
    // With the usual caller the same missing offer is no error. Memory is shared but coefficients
    // are not, giving 1 and 0, where the table case with the offer in place gives 1 and 1.
    EXPECT_EQ(r.run({"KestranLU = no ;", "share_memory yes ;"}), -1) << r.out();
    EXPECT_EQ(ngmemwf::nzshm, 1);
    EXPECT_EQ(ngmemwf::csshm, 0);
  }
}

// With recovery on, a refused value costs only that statement: the message is printed, the old
// value stays and the statements after it are still taken.
TEST(NgopcfTest, RecoveryModeGoesOnAfterABadValue) {
  option_run r;
  rt::errmes_t e;
  // Has to follow the fixture, whose constructor turns recovery off.
  kxsrec(true, e);
  // A known earlier width. 300 is refused, so finding 80 afterwards shows that the bad value was
  // neither stored nor cut down to 200.
  r.a.dsppw = 80;
  EXPECT_EQ(r.run({"display width = 300 ;", "display length = 30 ;", "display decimals = 3 ;"}), -1) << r.out();
  EXPECT_EQ(r.a.dsppw, 80);
  EXPECT_EQ(r.a.dsppl, 30);
  EXPECT_EQ(r.a.dspdec, 3);
  EXPECT_THAT(r.said(), Contains(" %% Display width must be between 70 and 200."));
}

// The blocks each use their own fixture and look at the real files, the stored log name and the
// mode that kxlog reports: 'b' for log and terminal, 'l' for log only.
TEST(NgopcfTest, LogFileStatements) {
  {
    option_run r;  // "yes" names the log after the Command file
    EXPECT_EQ(r.run({"log file = yes ;", "simulation = yes ;"}), -1) << r.out();
    EXPECT_EQ(kxbas1_variables::state.logfil.trimmed(), "run.log");
    char mode = ' ';
    std::int32_t un = 0;
    rt::errmes_t e;
    kxlog(mode, un, e);
    EXPECT_EQ(mode, 'b');
    EXPECT_THAT(r.said(), Contains(" (Writing output to log file, and also to the terminal.)"));
    // The units are closed before the file is read back, so that everything written is on disk.
    rt::close_all_units();
    const std::string log = r.file_text(r.path("run.log"));
    EXPECT_THAT(log, HasSubstr(" This Kestran log file was created "));
    EXPECT_THAT(log, HasSubstr("  tariff\n"));
    // This line comes from the simulation statement, so it shows that later messages go to the log
    // as well as to the terminal.
    EXPECT_THAT(log, HasSubstr(" (Doing a simulation.)"));
  }
  {
    option_run r;  // log only, with the root name put in
    EXPECT_EQ(r.run({"log only = <cmf>-x.log ;"}), -1) << r.out();
    EXPECT_EQ(kxbas1_variables::state.logfil.trimmed(), "run-x.log");
    char mode = ' ';
    std::int32_t un = 0;
    rt::errmes_t e;
    kxlog(mode, un, e);
    // The mode is the only difference from `log file`: the same name handling applies, but output
    // goes to the log alone.
    EXPECT_EQ(mode, 'l');
    EXPECT_TRUE(std::filesystem::exists(r.path("run-x.log")));
  }
  {
    option_run r;  // a servant logs to its own file, to log and terminal
    mslave::state.isslave = true;
    mslave::state.thisslavelogfile = "servant1.log";
    // The statement is overruled twice for a servant: the name comes from mslave::state and not
    // from `other.log`, and the mode is 'b' although the statement says log only.
    EXPECT_EQ(r.run({"log only = other.log ;"}), -1) << r.out();
    EXPECT_EQ(kxbas1_variables::state.logfil.trimmed(), "servant1.log");
    char mode = ' ';
    std::int32_t un = 0;
    rt::errmes_t e;
    kxlog(mode, un, e);
    EXPECT_EQ(mode, 'b');
    EXPECT_TRUE(std::filesystem::exists(r.path("servant1.log")));
    EXPECT_FALSE(std::filesystem::exists(r.path("other.log")));
  }
  {
    option_run r;  // the temporary log is taken over, without a banner
    rt::errmes_t e;
    kxtlog("tariff", e);
    // Written before ngopcf runs, so it can only be in the temporary log. Finding it in `kept.log`
    // proves that the earlier text was carried over.
    kx_output::kx_to_out_1('t', 0, " Before the log statement.");
    // Tells ngopcf that the open log is the temporary one. With 0 here it would count as a log
    // already open, and the statement would be refused as in the last block.
    r.a.tlogop = 1;
    EXPECT_EQ(r.run({"log file = kept.log ;", "EAA = no ;"}), -1) << r.out();
    // Back to 0 once the named log has taken over, so the caller no longer treats the log as
    // temporary.
    EXPECT_EQ(r.a.tlogop, 0);
    rt::close_all_units();
    const std::string log = r.file_text(r.path("kept.log"));
    EXPECT_THAT(log, HasSubstr(" Before the log statement."));
    EXPECT_THAT(log, HasSubstr(" (Not echoing all activity.)"));
  }
  {
    option_run r;  // a log already open (not the temporary one) refuses a second
    EXPECT_EQ(r.run({"log file = first.log ;"}), -1) << r.out();
    // Clears the statements of the first file so that a second can be read. The log itself stays
    // open, which is what the second run must run into.
    kxcm::reset();
    EXPECT_EQ(r.run({"log file = second.log ;"}), 1);
    EXPECT_THAT(r.said(), Contains(" %% LOG file command invalid since a log file is already open.."));
    EXPECT_THAT(r.out(), HasSubstr("E-Log command invalid"));
  }
}

}  // namespace
