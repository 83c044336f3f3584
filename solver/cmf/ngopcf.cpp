/*
 * Takes the option statements of a Command file from the statement store and turns them into
 * fields of ngopcf_args and settings in the run's global state, echoing most choices as they are
 * made. ngopcf works through the groups in a fixed order, and several depend on it: the log is set
 * up first so that later echoes can reach it, and some defaults rest on switches read earlier. The
 * small query wrappers pass the store's arrays along and hide the conversion between integer
 * switches and bools. A bad value ends the run through ngopcf_stop, or through input_stop, which
 * may return; callers then leave the group or skip storing the value.
 */
#include "solver/cmf/ngopcf.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "solver/base/conversions.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/warning_count.h"
#include "solver/base/words.h"
#include "solver/runstate/ngclospluszeros.h"
#include "solver/cmtext/ngcmrt.h"
#include "solver/cmtext/cmquery.h"
#include "solver/cmtext/kxcm.h"
#include "solver/cmf/kxcm_queries.h"
#include "solver/har/kxdphs.h"
#include "solver/runstate/m_ma50flo.h"
#include "solver/runstate/ngmkow.h"
#include "solver/runstate/ng48or.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngchel.h"
#include "solver/model/ngincf.h"
#include "solver/model/ngmemwf.h"
#include "solver/model/sh0x.h"
#include "solver/model/dolevl.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/logs.h"
#include "solver/runctl/mslave.h"
#include "solver/base/run_control.h"
#include "solver/runstate/newtrptlog.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/kxlu_choice.h"

namespace {

constexpr std::string_view kNgopcfName = "NGOPCF";

std::string ngopcf_num(std::int32_t v) { return std::to_string(v); }
std::string ngopcf_re(float v) { return m_str::str_from_re(v).chars(); }

// Changes the letters A to Z only and does not look at the locale, so keywords compare the same on
// all machines.
char ngopcf_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string ngopcf_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ngopcf_lower(c);
  return out;
}

using kx_output::say;

// Ends the run with `message` (codes 15300 and 15500 never return).
void ngopcf_stop(std::string_view message, std::int32_t code, rt::text_ref errmes) {
  // The message has to be in `errmes` before error_stop is called, since that is the text it is
  // given.
  hand_back(errmes, message);
  termination::error_stop(kNgopcfName, errmes, code);
}

// An input error whose message was just printed: ends the run with the
// caller's message unless the run is in recovery mode, where it returns and
// the statement is passed over.
void input_stop(rt::text_ref errmes) { termination::error_stop(kNgopcfName, errmes, termination::kUnexpectedInput); }

// The statement queries on the run's statement store.
void ngopcf_yes_no(std::string_view key, std::int32_t& sw, std::string_view ymes, std::string_view nmes, bool opposite,
            rt::text_ref errmes) {
  // With `opposite` set, the statement says the reverse of the switch. For "NIR" and itref = 1,
  // `v` starts as false; "NIR = yes ;" makes it true, and the switch becomes 0. `ymes` still
  // belongs to the statement's yes, so it is "Not doing iterative refinement". On the way back any
  // nonzero switch is stored as 1.
  bool v = opposite ? sw == 0 : sw != 0;
  cmpyn(key, v, ymes, nmes, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, errmes);
  sw = (opposite ? !v : v) ? 1 : 0;
}
// `wrdno` is the place of the value in the statement, with the key's words and the "=" counted: in
// "display width = 80" the value is word 4. `letters` lists the accepted answers by first letter.
// Callers use `value` only when the result is true.
bool option(std::string_view key, std::int32_t wrdno, std::string_view letters, char& value, rt::text_ref errmes) {
  bool found = false;
  cmpsoc(key, wrdno, letters, found, value, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm,
         errmes);
  return found;
}
using kxcm_queries::int_value;
using kxcm_queries::text_value;
bool ngopcf_real_value(std::string_view key, std::int32_t wrdno, float& value, rt::text_ref errmes) {
  bool found = false;
  rt::ftext<256> cval;
  std::int32_t ival = 0;
  // Reads into a local so that the caller's variable changes only when the statement is there.
  // Callers that ignore the result rely on this to keep their defaults.
  float v = 0;
  cmpsc(key, "r", wrdno, found, cval, ival, v, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen,
        kxcm::ncm, errmes);
  if (found) value = v;
  return found;
}
// Whether a statement beginning with `key` is still untaken (and takes it).
bool take(std::string_view key, rt::text_ref errmes) {
  std::int32_t k = 0;
  cmgnck(key, k, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, errmes);
  return k != 0;
}

// Filled once by ngopcf and passed to the groups that build file names. A length of 0 means that
// no log name can be made from the Command file's name.
struct root_name {
  rt::ftext<512> cmroot;
  bool known = false;
  std::int32_t length = 0;
};

// Puts the Command file's root name in place of "<cmf>" in `name`.
void replace_cmf(rt::text_ref name, const root_name& root, rt::text_ref errmes) {
  kxreps("cmf", root.known, root.cmroot.trimmed(), name, errmes);
}

// The log file statements: open the log named there and send output to it.
void log_statements(ngopcf_args& a, const root_name& root, rt::text_ref errmes) {
  auto& v = kxbas1_variables::state;
  const auto& ms = mslave::state;
  const bool logfile = text_value("log file =", 4, v.logfil.ref(), errmes);
  rt::ftext<512> logonly;
  // Both statements are queried before the clash is tested, so both count as taken. The second
  // name goes into its own variable; reading it into `logfil` would overwrite the first.
  const bool logon = text_value("log only =", 4, logonly.ref(), errmes);
  if (logfile && logon) {
    say(R"(\\n "LOG FILE =" and "LOG ONLY =" cannot both occur.)");
    input_stop(errmes);
    return;
  }
  char mode = 'n';
  // A servant logs to the file it was assigned and to the terminal, whatever the statements ask
  // for. Otherwise 'b' stands for both places and 'l' for the log alone.
  if (ms.isslave) {
    mode = 'b';
    v.logfil = ms.thisslavelogfile.view();
  } else if (logfile) {
    mode = 'b';
  } else if (logon) {
    mode = 'l';
    v.logfil = logonly.view();
  } else {
    return;
  }
  char logch = 'n';
  std::int32_t logun = 0;
  kxlog(logch, logun, errmes);
  // With tlogop at 0, a log that is already open makes the statement an error. A nonzero tlogop
  // lets it through, and the branch at the end then takes the other route.
  if (a.tlogop == 0 && logch != 'n') {
    say(R"(\\n %% LOG file command invalid since a log file is already open..)");
    ngopcf_stop("E-Log command invalid", termination::kError, errmes);
    return;
  }
  std::int32_t unit = 0;
  kxuni2("new", unit, "LOGUN ", errmes);
  say(mode == 'b' ? R"(\\n (Writing output to log file, and also to the terminal.))"
                  : R"(\\n (Writing output to log file only.))");
  // The "<cmf>" replacement comes before the test for "yes", so the test sees the final name.
  replace_cmf(v.logfil.ref(), root, errmes);
  // "log file = yes ;" asks for a name made from the Command file: a root of "sim1" gives
  // "sim1.log". Without a usable root there is nothing to build from, so the run stops. A servant
  // skips this because its name is already complete.
  if (!ms.isslave && ngopcf_lower(v.logfil.trimmed()) == "yes") {
    if (root.length == 0) {
      say(mode == 'b' ? R"(\\n %% "log file = yes ;" statement not allowed\\n    because Command file name does not end with ".CMF".)"
                      : R"(\\n %% "log only = yes ;" statement not allowed\\n    because Command file name does not end with ".CMF".)");
      ngopcf_stop(R"(E-"Log=yes" problem)", termination::kError, errmes);
      return;
    }
    v.logfil = std::string(root.cmroot.trimmed()) + ".log";
  }
  bool ok = false;
  opflpn(unit, v.logfil.view(), "nwk", "formatted", ok, errmes);
  if (!ok) {
    ngopcf_stop("E-Unable to open log file", termination::kError, errmes);
    return;
  }
  const std::string outch(1, mode);
  // With tlogop at 0 output is redirected first and the header is then written straight to the
  // unit. Otherwise kxplog is called on the new unit before kxslog redirects output to it, so the
  // two calls must stay in this order.
  if (a.tlogop == 0) {
    kxslog(true, unit, outch, errmes);
    kx_output::kx_to_out_1('f', unit, log_header(a.prognv.view(), errmes));
  } else {
    kxplog(unit, errmes);
    a.tlogop = 0;
    kxslog(true, unit, outch, errmes);
  }
  // Leaves tlogop at 0 on both routes, so a later log statement would meet the test for an open
  // log.
  a.tlogop = 0;
}

// "CPU = yes|each-action|no".
void cpu_statement(ngopcf_args& a, rt::text_ref errmes) {
  rt::ftext<32> word;
  if (!text_value("CPU =", 3, word.ref(), errmes)) return;
  // Lowering the word first lets the tests below use lower case only.
  nbtrcs(word.ref(), "LOWER", errmes);
  const std::string w(word.trimmed());
  if (w == "yes" || w == "ye" || w == "y") {
    a.rcpu = 1;
    say(" [Reporting CPU times]");
  } else if (w == "no" || w == "n") {
    a.rcpu = 0;
  } else if (!w.empty() && w[0] == 'e') {
    ngrun1::rcpueachact = true;
    a.rcpu = 1;
    say(" [Reporting CPU times]");
  } else {
    ngopcf_stop("E-Unexpected word \"" + w + "\" after \"CPU =\" in Command file", termination::kError, errmes);
    return;
  }
  if (!w.empty() && w[0] == 'n') say(" [Not reporting CPU times]");
  if (ngrun1::rcpueachact) say(" [Reporting CPU times for each action]");
}

// "display width|length|decimals = <integer>".
void display_statements(ngopcf_args& a, rt::text_ref errmes) {
  // One variable serves all three statements, which works because it is read only after its own
  // query has found a value.
  std::int32_t v = 0;
  if (int_value("display width =", 4, v, errmes)) {
    // Both limits are allowed: 70 and 200 pass, 69 and 201 do not. When input_stop returns, dsppw
    // keeps its former value and the next statement is still read.
    if (v >= 70 && v <= 200) {
      a.dsppw = v;
      say(R"(\\n (Display file width set to )" + ngopcf_num(v) + ".)");
    } else {
      say(R"(\\n %% Display width must be between 70 and 200.)");
      input_stop(errmes);
    }
  }
  if (int_value("display length =", 4, v, errmes)) {
    // Length has a lower limit only; 20 is the smallest value accepted.
    if (v < 20) {
      say(R"(\\n %% Display length must be at least 20.)");
      input_stop(errmes);
    } else {
      a.dsppl = v;
      say(R"(\\n (Display file length set to )" + ngopcf_num(v) + ".)");
    }
  }
  if (int_value("display decimals =", 4, v, errmes)) {
    if (v >= 0 && v <= 10) {
      a.dspdec = v;
      say(R"(\\n ()" + ngopcf_num(v) + " figures after decimal place in display files.)");
    } else {
      say(R"(\\n %% Display decimals must be between 0 and 10.)");
      input_stop(errmes);
    }
  }
}

// "report newton min_error = <real>" and "report newton errors = ...".
void newton_reports(rt::text_ref errmes) {
  auto& r = newtrptlog;
  float v = 0.0F;
  if (ngopcf_real_value("report newton min_error =", 5, v, errmes)) {
    newtr.nwtres = v;
    // Giving a threshold also switches on the report at the start, even with no "report newton
    // errors" statement.
    r.rnwterrinit = 1;
    say("(Will only report equations where Newton residual exceeds " + ngopcf_re(v) + ".)");
  }
  char c = ' ';
  if (!option("report newton errors =", 5, "ifsan", c, errmes)) return;
  // The choices build on each other: 'i' sets the start flag, 'f' adds the end, 's' adds each
  // subinterval, and 'a' sets all four. These cases only raise flags. The default case, reached
  // for 'n', clears all four, including a start flag raised by the threshold above or by "NWT =
  // yes" in ngopcf.
  switch (c) {
    case 'i':
      say("(Report Newton errors at the start)");
      r.rnwterrinit = 1;
      break;
    case 'f':
      say("(Report Newton errors after the simulation)");
      r.rnwterrinit = 1;
      r.rnwterrend = 1;
      break;
    case 's':
      say("(Report Newton errors after each subinterval)");
      r.rnwterrinit = 1;
      r.rnwterrsubint = 1;
      r.rnwterrend = 1;
      break;
    case 'a':
      say("(Report Newton errors at all stages)");
      r.rnwterrinit = r.rnwterrsubint = r.rnwterrend = r.rnwterrall = 1;
      break;
    default:
      say("(Do not report Newton errors)");
      r.rnwterrinit = r.rnwterrsubint = r.rnwterrend = r.rnwterrall = 0;
      break;
  }
}

// An information file statement: present flag and name, "<cmf>" replaced.
void info_file(std::string_view key, std::int32_t wrdno, std::int32_t& present, rt::text_ref name,
               const root_name& root, rt::text_ref errmes) {
  // `present` is overwritten with 0 or 1, so a value set before the call does not survive a
  // missing statement. The "<cmf>" replacement is applied to `name` in either case.
  present = text_value(key, wrdno, name, errmes) ? 1 : 0;
  replace_cmf(name, root, errmes);
}

// "check-on-read sets|elements|coefficients|all|exact = yes|warn|no".
void check_on_read(rt::text_ref errmes) {
  // The array holds sets, elements, coefficients and exact, in that order. The first three can be
  // set together or singly, but not both ways in one Command file.
  auto& ch = ngchel.chstel;
  char c = ' ';
  if (option("check-on-read exact =", 4, "ywn", c, errmes)) {
    // The query accepts 'w' along with 'y' and 'n' so that a warn request gets its own explanation
    // here before the run stops.
    if (c == 'w') {
      say(R"(\\n %% The statement "check-on-read exact = warn ;" is not allowed.)");
      ngopcf_stop("E-Unexpected check-on-read statement", termination::kError, errmes);
      return;
    }
    ch[3] = c;
  }
  if (option("check-on-read all =", 4, "ywn", c, errmes)) {
    ch[0] = ch[1] = ch[2] = c;
    bool other = take("check-on-read sets", errmes);
    // take() stands on the left of the || so that it runs even when `other` is already true.
    // Turned round, the short circuit would leave the later statements untaken.
    other = take("check-on-read elements", errmes) || other;
    other = take("check-on-read coefficients", errmes) || other;
    if (other) {
      say(R"(\\n %% Since is a "check-on-read all" statement,\\n  cannot have any "check-on-read coeff|sets|elem" ones.)");
      ngopcf_stop("E:Check-on-read problem", termination::kError, errmes);
      return;
    }
  } else {
    if (option("check-on-read sets =", 4, "ywn", c, errmes)) ch[0] = c;
    if (option("check-on-read elements =", 4, "ywn", c, errmes)) ch[1] = c;
    if (option("check-on-read coefficients =", 4, "ywn", c, errmes)) ch[2] = c;
  }
  // For the first three settings yes is stored as 'f': "check-on-read all = yes ;" ends as f, f,
  // f. The exact setting in ch[3] is outside the loop and keeps its 'y'. A 'y' that was there
  // before the statements were read is changed too.
  for (std::size_t i = 0; i < 3; ++i) {
    if (ch[i] == 'y') ch[i] = 'f';
  }
}

// "duplicate headers = DELETE|keep|warn|ignore".
void duplicate_headers(rt::text_ref errmes) {
  char c = ' ';
  if (!option("duplicate headers =", 4, "dkwi", c, errmes)) return;
  rt::ftext<1> policy(std::string(1, c)), occurred;
  // The letter is passed on as the policy exactly as typed in lower case; the switch that follows
  // only chooses the text to print.
  kxdphs("s", policy.ref(), occurred.ref(), 0, errmes);
  switch (c) {
    case 'd':
      say(R"((Duplicate headers on any file are a fatal error.\\n A new file with them will be DELETED.))");
      break;
    case 'k':
      say(R"((Duplicate headers on any file are a fatal error.\\n A new file with them will be KEPT.))");
      break;
    case 'w':
      say(R"((Duplicate headers on any file are not a fatal error.\\n A warning only will be issued.))");
      break;
    default:
      say(R"((Duplicate headers on any file are not a fatal error.\\n They will be ignored - not even a warning  will be issued.))");
      break;
  }
}

// The complementarity statements.
void complementarity(ngopcf_args& a, rt::text_ref errmes) {
  ngopcf_yes_no("complementarity do_approx_run", a.cpalsc, "Will do approx run for complementarities",
         "Will not do approx run for complementarities", false, errmes);
  ngopcf_yes_no("complementarity report_state_changes", a.cprpsc, "Will report state changes for complementarities",
         "Not reporting state changes for complementarities", false, errmes);
  std::int32_t steps = 0;
  if (int_value("complementarity steps_approx_run =", 4, steps, errmes)) {
    // One step is the least accepted. Without the statement cpstar keeps the value the caller gave
    // it.
    if (steps < 1) {
      ngopcf_stop("E-Must be at least 1 Euler step in approx run", termination::kError, errmes);
      return;
    }
    a.cpstar = steps;
    say(R"(\\n (Approximate run will use )" + ngopcf_num(steps) + " Euler steps.)");
  }
  ngopcf_yes_no("complementarity redo_steps", a.cprsar, "Will redo steps if state changes during approx run",
         "Will not redo steps if state changes during approx run", false, errmes);
  float fraction = 0.0F;
  if (ngopcf_real_value("complementarity redo_step_min_fraction =", 4, fraction, errmes)) {
    a.cpslmf = fraction;
    // The ends of the range are allowed, so 0 and 0.9 both pass.
    if (fraction < 0.0F || fraction > 0.9F) {
      say(R"(\\n %% redo_step_min_fraction value must be between zero and 0.9.)");
      ngopcf_stop("E-Unexpected redo_step_min_fraction", termination::kError, errmes);
      return;
    }
    say("(Complmentarities: redo_step_min_fraction set at " + ngopcf_re(fraction) + ".)");
  }
  char c = ' ';
  if (option("complementarity state/bound_error =", 4, "fw", c, errmes)) {
    if (c == 'f') {
      a.cpsbef = 1;
      say("(State/bound errors for complementarities will be fatal.)");
    } else {
      a.cpsbef = 0;
      say("(State/bound errors for complementarities will not be fatal.)");
    }
  }
  // This switch records skipping the accurate run, so the query is reversed: "do_acc_run = yes"
  // stores 0 in cpskac and "no" stores 1.
  ngopcf_yes_no("complementarity do_acc_run", a.cpskac, "Will do accurate run for complementarities",
         "Will not do accurate run for complementarities", true, errmes);
  rt::ftext<80> subtot;
  if (!text_value("complementarity subtotals =", 4, subtot.ref(), errmes)) {
    // Without a statement the subtotals go with the approximate run if there is to be one, and
    // with the accurate run otherwise.
    a.cpsubtotonapprox = a.cpalsc == 1 ? 1 : 0;
  } else {
    // Two letters are needed because both answers begin with "a": "Approximate" gives "ap" and
    // "ACCURATE" gives "ac". What follows them is not checked.
    const std::string first = ngopcf_lower(subtot.view().substr(0, 2));
    if (first == "ap") {
      a.cpsubtotonapprox = 1;
      say(R"(\\n (Subtotals will be calculated on approximate run.))");
    } else if (first == "ac") {
      a.cpsubtotonapprox = 0;
      say(R"(\\n (Subtotals will be calculated on accurate run.))");
    } else {
      say(R"(\\n %% Invalid statement "COMPLEMENTARITY SUBTOTALS = )" + std::string(subtot.trimmed()) +
          R"("\\n   [Should be "APPROXIMATE" or "ACCURATE" after "=".])");
      input_stop(errmes);
    }
  }
  // A blank records that no choice was made, which differs from an explicit 'n'. A yes is stored
  // as 'f', so yes and first mean the same from here on.
  a.cpapproxassubtotset = ' ';
  if (option("complementarity approx_as_subtot =", 4, "flyn", c, errmes)) {
    a.cpapproxassubtotset = c == 'y' ? 'f' : c;
    if (a.cpapproxassubtotset == 'f') {
      say(R"(\\n (Approximate solution will be first subtotal.))");
    } else if (c == 'l') {
      say(R"(\\n (Approximate solution will be last subtotal.))");
    } else {
      say(R"(\\n (Approximate solution will not be a subtotal.))");
    }
  }
}

// "initialise|initialize coefficients = yes|no|<real>".
void initialise_coefficients(rt::text_ref errmes) {
  rt::ftext<80> s1, s2;
  const bool f1 = text_value("initialise coefficients =", 4, s1.ref(), errmes);
  const bool f2 = text_value("initialize coefficients =", 4, s2.ref(), errmes);
  // Both spellings are queried before this test, so both are marked as taken. Accepting the two
  // together would leave it unclear which value applies.
  if (f1 && f2) {
    say(R"(\\n "INITIALISE COEFFICIENTS =" and\\n "INITIALIZE COEFFICIENTS =" cannot both occur.)");
    input_stop(errmes);
    return;
  }
  if (!f1 && !f2) return;
  const std::string value(f1 ? s1.trimmed() : s2.trimmed());
  // The flag says whether to initialise and the real says with what. "yes" gives 1 and 0.0, "no"
  // gives 0 and 0.0, and a number such as 2.5 gives 1 and 2.5.
  if (ngopcf_lower(value) == "yes") {
    ngincf.incflg = 1;
    ngincf.incfrl = 0.0F;
    say(R"(\\n (Will initialise all coefficients to zero.))");
  } else if (ngopcf_lower(value) == "no") {
    ngincf.incflg = 0;
    ngincf.incfrl = 0.0F;
    say(R"(\\n (Will not initialise coefficients.))");
  } else {
    bool ok = false;
    float v = 0.0F;
    kxchtr(value, ok, v, errmes);
    // Made only after the text has converted, and under the spelling the user chose, so that the
    // right statement is looked up.
    if (ok) cm_refuse_split_value(cm_find_statement(f1 ? "initialise coefficients =" : "initialize coefficients ="),
                                  value, errmes);
    if (ok) {
      ngincf.incflg = 1;
      ngincf.incfrl = v;
      say(R"(\\n (Will initialise all coefficients to )" + value + ".)");
    } else {
      say(R"(\\n Problem interpreting "INITIALISE COEFFICIENTS =" statement\\n  since ")" + value +
          R"(" does not represent a real number.)");
      input_stop(errmes);
    }
  }
}

// The "share_memory" statements (MA48/MA28 path only).
void share_memory(std::string_view caller, const ngopcf_args& a, rt::text_ref errmes) {
  std::vector<std::string> words;
  for (;;) {
    std::int32_t k = 0;
    cmgnck("share_memory", k, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, errmes);
    // Each pass takes one statement, and 0 means none is left. This is what ends the loop.
    if (k == 0) break;
    rt::ftext<512> word;
    std::int32_t nextp = 0;
    cmgnwc(word.ref(), k, 1, nextp, 1, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, errmes);
    // The "=" is optional: for "share_memory = yes" the first word read is "=", and a second read
    // from `nextp` fetches "yes".
    if (word.trimmed() == "=") {
      cmgnwc(word.ref(), k, nextp, nextp, 0, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, errmes);
    }
    // Keeps at most 20 characters of the word. The three words that matter are shorter, and other
    // words are ignored without a message.
    rt::ftext<20> kept(word.trimmed());
    words.emplace_back(ngopcf_lower(kept.trimmed()));
  }
  bool yes = false, no = false, nocoeff = false;
  for (const auto& w : words) {
    if (w == "yes") yes = true;
    if (w == "no") no = true;
    if (w == "no_coeff") nocoeff = true;
  }
  if (yes && no) {
    say(R"(%% Statements "share_memory yes ;" and "share_memory no ;" not both allowed.)");
    ngopcf_stop("E-Problem with share_memory statements", termination::kError, errmes);
    return;
  }
  // Checked before it is known whether sharing was asked for, so an "fv" caller must have set
  // offer_csshm even if the Command file has no share_memory statement.
  if (caller == "fv" && a.offer_csshm == 0) {
    ngopcf_stop("E-OFFER_CSSHM problem in Falvor", termination::kInternalError, errmes);
    return;
  }
  // "no", "no_coeff" on its own and no statement at all end here with the sharing flags as they
  // were.
  if (!yes) return;
  // Coefficients share memory only if the caller offers it and "no_coeff" was not given. If csshm
  // was already 1 they share in any case; otherwise just the last line's nzshm is set and the
  // message says that coefficients do not.
  if (a.offer_csshm == 1 && !nocoeff) {
    ngmemwf::csshm = 1;
    say(" [Sharing memory.]");
  } else if (ngmemwf::csshm == 1) {
    say(" [Sharing memory.]");
  } else {
    say(" [Sharing memory, but coefficients do not.]");
  }
  // lu_statements reads this flag right after the call to choose its MA48 defaults, so sharing has
  // to be settled before those statements.
  ngmemwf::nzshm = 1;
}

// The LU path, its statements and memory sharing.
void lu_statements(std::string_view caller, ngopcf_args& a, rt::text_ref errmes) {
  auto& v = kxbas1_variables::state;
  ngsim_kx::usekxlu = true;
  // The newer path is the default on each call, whatever usekxlu held before.
  std::int32_t kxlu = 1;
  ngopcf_yes_no("KestranLU", kxlu,
                "Using Kestrans version of LU decomposition (improved version of standard sparse LU)",
                "Using Pre Release 12 version (standard sparse LU + reuse of pivots)", false, errmes);
  ngsim_kx::usekxlu = kxlu == 1;
  // Relies on ngopcf having read the "structurally singular" statement already. Solving modified
  // equations is dropped with a warning rather than a stop, so the run goes on without it.
  if (a.stsgse == 1 && ngsim_kx::usekxlu) {
    a.stsgse = 0;
    say("%%W-solving modified equations not implemented for new LU algorithm.");
    say("    The option will be ignored.");
    termination::kxwrn("in", 1, "input");
  }
  ngopcf_yes_no("LU decompose transpose", a.ludecomposetranspose, "Will LU decompose transpose of LHS Matrix",
         "Will LU decompose the usual LHS Matrix (not its transpose)", false, errmes);
  if (!ngsim_kx::usekxlu) {
    share_memory(caller, a, errmes);
    // use48 is the reverse of the statement: "M28 = yes ;" stores 0, and "no" stores 1.
    ngopcf_yes_no("M28", a.use48, "Using MA28 routines (rather than MA48)", "Using MA48 routines (rather than MA28)",
                  true, errmes);
    ngopcf_yes_no("Markowitz pivots in MA48", ngmkow.markowitzpivots, "Will select Markowitz pivots in MA48",
           "Will not select Markowitz pivots in MA48", false, errmes);
    std::int32_t orig = ng48or.use48orig ? 1 : 0;
    ngopcf_yes_no("ma48 use_original", orig, "Will use original version of MA48 routines",
           "Will not use original version of MA48 routines", false, errmes);
    ng48or.use48orig = orig == 1;
    char c = ' ';
    if (option("ma48 compress =", 4, "yfn", c, errmes)) {
      if (c == 'y') {
        v.compressma48a = "yes";
        say("(Will do compressions in MA48A.)");
      } else if (c == 'f') {
        v.compressma48a = "few";
        say("(Will do only a FEW compressions in MA48A.)");
      } else {
        // The trailing blank makes this word as long as "yes" and "few".
        v.compressma48a = "no ";
        say("(Will NOT do compressions in MA48A.)");
      }
    } else if (ngmemwf::nzshm == 1) {
      v.compressma48a = "yes";
      say("(Will do compressions in MA48A since are sharing memory.)");
    }
    if (option("ma48 increase_mmnz =", 4, "smfv", c, errmes)) {
      if (c == 's') {
        v.increasemmnzratema48 = "slow";
        say("(Will increase MMNZ slowly in MA48.)");
      } else if (c == 'm') {
        v.increasemmnzratema48 = "medium";
        say("(Will increase MMNZ at a medium rate in MA48.)");
      } else if (c == 'f') {
        v.increasemmnzratema48 = "fast";
        say("(Will increase MMNZ fast in MA48.)");
      } else {
        v.increasemmnzratema48 = "veryfast";
        say("(Will increase MMNZ very fast in MA48.)");
      }
    } else if (ngmemwf::nzshm == 1) {
      v.increasemmnzratema48 = "medium";
      say("(Will increase MMNZ at a medium rate in MA48 since are sharing memory.)");
    }
    return;
  }
  // The results of these queries are not looked at. For the real parameters a missing statement
  // leaves the value already in m_ma50flo, so the report below shows the values in force whether
  // typed or not.
  int_value("KXLUSearchDepth =", 3, m_ma50flo::lu_max_search, errmes);
  ngopcf_real_value("KXLUEpsColFilter =", 3, m_ma50flo::lu_eps_col, errmes);
  ngopcf_real_value("KXLUTreatAsZero =", 3, m_ma50flo::lutreataszero, errmes);
  int_value("KXLUMaxColDense =", 3, m_ma50flo::lu_max_col_dense, errmes);
  ngopcf_real_value("KXLUThresholdReuseU =", 3, m_ma50flo::lu_reuse_u, errmes);
  std::int32_t optimize = m_ma50flo::kxluoptimize ? 1 : 0;
  ngopcf_yes_no("KXLUOptimize", optimize, "Performing no simulations but optimize the LU parameters", "", false,
                errmes);
  m_ma50flo::kxluoptimize = optimize == 1;
  // An optimising run skips the summary of the chosen parameters.
  if (!m_ma50flo::kxluoptimize) {
    say("  ");
    say(" Using Kestran optimized version of LU decompositions ");
    say(" With this option active several old options are obsolete.");
    say(" These options concern: Markowitz pivots, and those starting with pivots, MA48 and MA28. ");
    say("  ");
    say(" Search depth for LU is set to " + ngopcf_num(m_ma50flo::lu_max_search));
    say(" Column Filter threshold is set to " + ngopcf_re(m_ma50flo::lu_eps_col));
    say(" Threshold paramter for reuse is set to " + ngopcf_re(m_ma50flo::lu_reuse_u));
    say("  ");
  }
  // Sharing belongs to the other path, so a flag left set from elsewhere is cleared here.
  ngmemwf::nzshm = 0;
}

// Servants, pivots, Header Array versions, homogeneity and threads.
void late_statements(ngopcf_args& a, rt::text_ref errmes) {
  auto& v = kxbas1_variables::state;
  auto& ms = mslave::state;
  char c = ' ';
  // A servant cannot become a master, so for a servant the "servants" statement is not even
  // queried.
  if (!ms.isslave) {
    // The command line wins: when it gives a number, the statement in the Command file is not
    // looked at.
    if (a.ismastersetcommandline != 0) {
      ms.ismaster = true;
      ms.numberslaves = a.numberslavessetcommandline;
      ms.maxnumberslaves = ms.numberslaves;
      say("[Will be master with " + ngopcf_num(ms.numberslaves) + " servants (from command line)]");
    } else if (option("servants =", 3, "n12", c, errmes)) {
      if (c == 'n') {
        ms.ismaster = false;
        say(R"(\\n (Will not be a master program.))");
      } else {
        ms.ismaster = true;
        // The accepted letters other than 'n' are the digits 1 and 2, so subtracting '0' gives the
        // count: '2' gives 2.
        ms.numberslaves = c - '0';
        ms.maxnumberslaves = ms.numberslaves;
        say(R"(\\n (Will be a master program with )" + ngopcf_num(ms.numberslaves) + " servants.)");
      }
    }
  }
  if (option("pivots modify MA48 =", 5, "nay", c, errmes)) {
    // The letter is turned into a word: "no", "above" for entries above the diagonal only, or
    // "yes", which also allows entries in the diagonal. Without the statement the field keeps the
    // caller's text.
    if (c == 'n') {
      a.modifypivotinfocmffile = "no";
      say(R"(\\n (Will not modify pivots for MA48.))");
    } else if (c == 'a') {
      a.modifypivotinfocmffile = "above";
      say(R"(\\n (Will modify pivots for MA48\\n   only if all new entries are above diagonal in permuted LHS.))");
    } else {
      a.modifypivotinfocmffile = "yes";
      say(R"(\\n (Will modify pivots for MA48\\n   if all new entries are above or in diagonal in permuted LHS.))");
    }
  }
  if (option("pivots keep adding MA48 =", 6, "ny", c, errmes)) {
    if (c == 'n') {
      a.keepaddingrupivcmffile = "no";
      say(R"(\\n (Will NOT keep adding to pivot set for MA48.))");
    } else {
      a.keepaddingrupivcmffile = "yes";
      say(R"(\\n (Will keep adding to pivot set for MA48.))");
    }
  }
  // Shared by the settings for versions 2 and 3. "ifneeded", the remaining choice after never and
  // always, is stored as 'y' rather than as the 'i' that was typed.
  auto version = [&](std::string_view key, char& setting, std::string_view n) {
    if (!option(key, 3, "nai", c, errmes)) return;
    if (c == 'n') {
      setting = 'n';
      say(std::string(R"(\\n (Will never write version )") + std::string(n) + " header arrays.)");
    } else if (c == 'a') {
      setting = 'a';
      say(std::string(R"(\\n (Will always write version )") + std::string(n) + " header arrays.)");
    } else {
      setting = 'y';
      say(std::string(R"(\\n (Will write version )") + std::string(n) + " header arrays only if needed.)");
    }
  };
  version("WriteHAV2 =", v.writehav2char, "2");
  version("WriteHAV3 =", v.writehav3char, "3");
  auto homogeneity = [&](std::string_view key, char& setting, std::string_view message) {
    rt::ftext<80> word;
    if (!text_value(key, 4, word.ref(), errmes)) return;
    // Only the first letter counts, in either case. Anything else, a blank included, ends the run,
    // and the bracketed number in the message tells which of the two statements was wrong.
    const char first = ngopcf_lower(word[0]);
    if (first != 'r' && first != 'n') {
      ngopcf_stop(message, termination::kInternalError, errmes);
      return;
    }
    setting = first;
  };
  homogeneity("homogeneity check =", ngbas1::homotypetocheck, "E-Expect r or n [1]");
  homogeneity("homogeneity simulation =", ngbas1::autohomosimtodo, "E-Expect r or n [2]");
  // All four counts go back to 1 on each call. The statement then raises just two of them:
  // "threads = 4 ;" gives 4 for numthreadsforsm and numthreadsforud, while the other two stay at
  // 1.
  ngrun1::numthreadsforfm = ngrun1::numthreadsforsm = ngrun1::numthreadsforud = ngrun1::numthreadsforbs = 1;
  std::int32_t threads = 0;
  if (int_value("threads =", 3, threads, errmes)) {
    ngrun1::numthreadsforsm = threads;
    ngrun1::numthreadsforud = threads;
  }
}

}  // namespace

// The fields of `a` are both input and output: for many statements the value on entry is the
// default, so the caller has to set them beforehand. `caller` must be "ng" or "fv" once trimmed;
// it makes a difference only in share_memory.
void ngopcf(std::string_view caller, ngopcf_args& a, rt::text_ref errmes) {
  kx_callinfo::scope ci(kNgopcfName);
  auto& v = kxbas1_variables::state;
  caller = rt::trim(caller);
  if (caller != "ng" && caller != "fv") {
    ngopcf_stop("E-Unexpected CALLER", termination::kInternalError, errmes);
    return;
  }
  root_name root;
  // Needed before the log statements and the information file names, because both may contain
  // "<cmf>".
  ngcmrt(root.cmroot.ref(), root.known, root.length, errmes);

  log_statements(a, root, errmes);

  char c = ' ';
  // Only 'y' and 'n' change tnsm. The two closure analyses set their own flags and leave it as the
  // caller had it. Since tnsm means not simulating, yes stores 0.
  if (option("simulation =", 3, "ynap", c, errmes)) {
    if (c == 'a') {
      ngclospluszeros.solnisclosurepluszeros = 1;
      say(R"(\\n (Creating SLC and SL4 files for closure analysis.))");
    } else if (c == 'p') {
      nganalpolclosure.analysepolclosure = 1;
      say(R"(\\n (Creating SLC and SL4 files for analysis of Policy closure.))");
    } else if (c == 'y') {
      a.tnsm = 0;
      say(R"(\\n (Doing a simulation.))");
    } else {
      a.tnsm = 1;
      say(R"(\\n (Not doing a simulation.))");
    }
  }
  ngopcf_yes_no("NIR", a.itref, "Not doing iterative refinement of solutions",
                "Doing iterative refinement of solutions", true, errmes);
  cpu_statement(a, errmes);

  // Both are taken before the test, so the stop covers either one, whatever value it was given.
  const bool nsc = take("NSC", errmes);
  const bool nse = take("NSE", errmes);
  if (nsc || nse) {
    say(R"(\\n %% The statements "NSC = yes|no ;" and "NSE = yes|no ;"\\n  are no longer available.)");
    kxmanref::manreftt("kxd3.14.4", "[See section 14.4 of KXD-3.]", errmes);
    ngopcf_stop("E-NSC/NSE statements no longer available", termination::kError, errmes);
    return;
  }

  if (option("EAA =", 3, "yn", c, errmes)) {
    a.ceaa = c;
    say(c == 'y' ? R"(\\n (Echoing all activity.))" : R"(\\n (Not echoing all activity.))");
  }

  ngopcf_yes_no("NRP", a.rupiv, "Not reusing pivots", "Reusing pivots", true, errmes);
  ngopcf_yes_no("NWE", a.wrnens, "Not warning how well equations are solved", "Warning how well equations are solved",
                true, errmes);
  ngopcf_yes_no("IZ1", a.kzc1, "Ignoring zero coefficients on step 1", "Not ignoring zero coefficients on step 1", true,
         errmes);
  ngopcf_yes_no("KZ2", a.kzc2, "Keeping zero coefficients on steps 2,3 etc",
                "Not keeping zero coefficients on steps 2,3 etc", false, errmes);
  ngopcf_yes_no("DWS", a.wtalls, "Doing displays and writes to terminal at all steps",
         "Not doing displays and writes to terminal at all steps", false, errmes);
  // One statement governs both: displays at all steps follow the terminal writes, and a value the
  // caller had in dsalls is replaced.
  a.dsalls = a.wtalls;
  // The order is kept as a word but asked for as a switch, so it is converted there and back. A
  // word other than "col" comes out as "row".
  std::int32_t col = a.wtmo.trimmed() == "col" ? 1 : 0;
  ngopcf_yes_no("TWC", col, "Writes to the terminal will be in column order",
                "Writes to the terminal will be in row order", false, errmes);
  a.wtmo = col == 1 ? "col" : "row";
  ngopcf_yes_no("NEQ", a.tneq, "Doing no equations", "Doing equations", false, errmes);
  ngopcf_yes_no("NDS", a.tnds, "Doing no displays", "Doing displays", false, errmes);
  ngopcf_yes_no("NWR", a.tnwr, "Doing no writes", "Doing writes", false, errmes);
  ngopcf_yes_no("NUD", a.tnud, "Not doing the final updates", "Doing the final updates", false, errmes);
  ngopcf_yes_no("NAS", a.tnas, "Doing no assertions", "Doing assertions", false, errmes);

  // "assertions" overrides NAS, which is why NAS is read first. With "NAS = yes ;" and "assertions
  // = warn ;", tnas goes from 1 back to 0 and doasch ends as 'w'. Without the second statement
  // doasch follows tnas: 'n' for 1, 'y' for 0.
  if (!option("assertions =", 3, "ywn", c, errmes)) {
    ngbas1::doasch = a.tnas == 1 ? 'n' : 'y';
  } else {
    ngbas1::doasch = c;
    if (c == 'y') {
      say("(Assertion failures will be treated as fatal.)");
      a.tnas = 0;
    } else if (c == 'w') {
      say("(Will only warn about assertion failures.)");
      a.tnas = 0;
    } else {
      say("(Will ignore any assertion failures.)");
      a.tnas = 1;
    }
  }

  std::int32_t rqf = 0;
  if (int_value("RQF =", 3, rqf, errmes)) {
    a.reqf = rqf;
    say(R"(\\n (Requiring )" + ngopcf_num(rqf) + " figures accuracy.)");
  }
  display_statements(a, errmes);

  ngopcf_yes_no("DPN", a.dspanp, "New page will be started on display file only when needed",
         "New page will be started on display file for each coefficient", true, errmes);
  ngopcf_yes_no("D1C", a.d1drow, "Will display 1-dimensional arrays as columns",
                "Will display 1-dimensional arrays as rows", true, errmes);
  ngopcf_yes_no("DOI", a.dspoim, R"("Identical" row messages will be suppressed in displays)",
         R"("Identical" row messages will be shown in displays)", false, errmes);
  ngopcf_yes_no("NEL", a.neltx, "No element labels will be written on text files",
         "Element labels will be written on text files", false, errmes);
  ngopcf_yes_no("NWT", a.nwtyes, "Using Newtons method", "Not using Newtons method", false, errmes);
  // Choosing Newton's method also switches on its error report at the start. This has to come
  // before newton_reports, so that "report newton errors = no ;" can still switch it off.
  if (a.nwtyes == 1) {
    newtrptlog.rnwterrinit = 1;
    a.usenwt = 1;
    a.nwtask = 1;
  }
  ngopcf_yes_no("SUI", a.suvfi, "Saving updated formula(initial) data", "Not saving updated formula(initial) data",
                false, errmes);
  newton_reports(errmes);

  if (option("SSL =", 3, "aln", c, errmes)) a.tssl = c;
  if (option("SUP =", 3, "aln", c, errmes)) a.tsup = c;
  ngopcf_yes_no("statements to shock variable with none exogenous are ok", a.sh0xok,
         R"("Shock <x> = select from .." ok even if <x> has none exogenous)",
         R"("Shock <x> = select from .." not ok if <x> has none exogenous)", false, errmes);
  // The switch is kept twice, as an integer in `a` and as a bool in the global state, and the copy
  // must follow the query. The levels switch below is handled in the same way.
  sh0x.sh0xok = a.sh0xok != 0;
  ngopcf_yes_no("levels results", a.dolev, "Will put levels results on Solution file",
         "Will not put levels results on Solution file", false, errmes);
  dolevl.dolev = a.dolev != 0;

  info_file("closure information file =", 5, a.wrcli, a.clifil.ref(), root, errmes);
  info_file("SVI file =", 4, a.wrsvi, a.svifil.ref(), root, errmes);
  info_file("condensation information file =", 5, a.wrcdi, a.cdifil.ref(), root, errmes);
  info_file("submatrix nonzeros information file =", 6, a.wrsmz, a.smzfil.ref(), root, errmes);

  check_on_read(errmes);
  duplicate_headers(errmes);
  ngopcf_yes_no("randomize", a.randst, "Randomizing at the start", "Not randomizing at the start", false, errmes);

  // The prototype offers NIMRO (the strict syntax, stored as "t") or
  // flexible; its own default word must be accepted too.
  if (option("set elements read style =", 6, "tnf", c, errmes)) {
    // Two of the three letters, 't' and 'n', mean the strict style and store 1; only 'f' stores 0.
    // Without a statement sertab is left alone.
    if (c == 'f') {
      a.sertab = 0;
      say("(Will check set elements read using flexible style syntax.)");
    } else {
      a.sertab = 1;
      say("(Will check set elements read using NIMRO style syntax.)");
    }
  }

  complementarity(a, errmes);
  ngopcf_yes_no("auto_shocks", a.autshk, "Will apply any automatic shocks", "Will not apply any automatic shocks",
                false, errmes);
  // Must be read before lu_statements, which cancels the option when the newer LU path is chosen.
  ngopcf_yes_no("structurally singular solve modified equations", a.stsgse,
         "Will solve modified equations if structurally singular",
         "Will not solve modified equations if structurally singular", false, errmes);
  initialise_coefficients(errmes);
  lu_statements(caller, a, errmes);

  if (option("arithmetic problems =", 4, "fw", c, errmes)) {
    v.arithmeticproblemfatal = c == 'f';
    say(c == 'f' ? R"(\\n (Arithmetic problems will be fatal.))" : R"(\\n (Arithmetic problems will not be fatal.))");
  }
  // The field says that processing is left out, so "postsim = yes ;" stores 0 in it.
  ngopcf_yes_no("postsim", a.nopostsimprocessing, "Will do postsim processing", "Will NOT do postsim processing", true,
         errmes);
  // The setting is a bool while ngopcf_yes_no works on an integer switch, so it passes through a
  // local and is written back afterwards. The echo setting below does the same.
  std::int32_t whs = v.writesparseha ? 1 : 0;
  ngopcf_yes_no("WHS", whs, "Writing Header arrays Sparsely", "Not Writing Header arrays Sparsely", false, errmes);
  v.writesparseha = whs == 1;
  std::int32_t esh = v.echosparseheaderreadswrites ? 1 : 0;
  ngopcf_yes_no("ESH", esh, "Echoing Sparse Header Reads and Writes", "Not Echoing Sparse Header Reads and Writes",
                false, errmes);
  v.echosparseheaderreadswrites = esh == 1;

  late_statements(a, errmes);
}
