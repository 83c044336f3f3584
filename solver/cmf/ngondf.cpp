/*
 * Settles how a simulation is solved: the method, the step counts, the subintervals, automatic
 * accuracy and the range tests. ngondf_method fills the settings with defaults, then works through
 * the Command file's statements and the command-line options in a fixed order, because later
 * checks depend on the method and on automatic accuracy being known. It leaves Newton choices in
 * the globals newtl, newtc and newti, which ngnewt reads later to decide the shocks and
 * corrections of a pass. ngcaa separately refuses options that clash with automatic accuracy.
 * Refused values are explained on the output and then mostly end the run through ngondf_stop.
 */
#include "solver/cmf/ngondf.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "solver/base/conversions.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/cmtext/cmquery.h"
#include "solver/cmtext/cmrdf.h"
#include "solver/cmtext/kxcm.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/newtl.h"
#include "solver/model/solution_method.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/named_settings.h"

namespace {

std::string ngondf_num(std::int32_t v) { return std::to_string(v); }
std::string re(float v) { return m_str::str_from_re(v).chars(); }

// Trims the text and lowers only A to Z, so that keywords can be compared in any case: "Both"
// becomes "both". Other characters pass through unchanged.
std::string ngondf_lower(std::string_view s) {
  std::string out(rt::trim(s));
  for (char& c : out) c = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
  return out;
}

using kx_output::say;

// The message goes into errmes first because error_stop is handed errmes, not the message. Callers
// rely on this never returning: the code after a refused value goes on as if the value were good.
[[noreturn]] void ngondf_stop(std::string_view caller, std::string_view message, rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::error_stop(caller, errmes, termination::kError);
  std::abort();  // code 15500 never returns
}

// The store queries on the run's statement store.
bool text_value(std::string_view key, std::int32_t wrdno, std::string& value, rt::text_ref errmes) {
  bool found = false;
  rt::ftext<512> cval;
  std::int32_t ival = 0;
  float rval = 0;
  cmpsc(key, "c", wrdno, found, cval, ival, rval, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen,
        kxcm::ncm, errmes);
  value = std::string(cval.trimmed());
  return found;
}
bool int_value(std::string_view key, std::int32_t wrdno, std::int32_t& value, rt::text_ref errmes) {
  bool found = false;
  rt::ftext<256> cval;
  float rval = 0;
  cmpsc(key, "i", wrdno, found, cval, value, rval, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen,
        kxcm::ncm, errmes);
  return found;
}
// An integer that may be negative (the Newton counts may be below 0 as long
// as their sum is not); refused like any other integer value.
bool signed_value(std::string_view key, std::int32_t wrdno, std::int32_t& value, rt::text_ref errmes) {
  bool found = false;
  rt::ftext<256> cval;
  std::int32_t ival = 0;
  float rval = 0;
  cmpsc(key, "c", wrdno, found, cval, ival, rval, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen,
        kxcm::ncm, errmes);
  // Leaves `value` as the caller had it, since cmpsc was given a local for its integer output.
  if (!found) return false;
  bool isint = false;
  // The word is fetched as text and converted here, which lets a sign through: "newton
  // extra-steps-at-end = -1 ;" gives -1. The limits on the sign are left to the caller.
  kxctai(cval.trimmed(), isint, value, errmes);
  if (!isint) {
    kx_output::kx_to_out_4('t', 0, "Expected integer", R"( after \\b)", "\"" + std::string(key) + "\"", ".");
    errmes = "E-Expected integer in Command file statement";
    termination::error_stop("NGONDF", errmes, termination::kError);
  }
  return true;
}
bool real_value(std::string_view key, std::int32_t wrdno, float& value, rt::text_ref errmes) {
  bool found = false;
  rt::ftext<256> cval;
  std::int32_t ival = 0;
  cmpsc(key, "r", wrdno, found, cval, ival, value, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen,
        kxcm::ncm, errmes);
  return found;
}

// Shows the steps statement `k` with the marker at store position `at`.
void show_steps(std::int32_t k, std::int32_t at, rt::text_ref errmes) {
  // 0 means there is no steps statement to show, as when the default 2, 4, 6 is in force, so
  // callers need not test for it.
  if (k == 0) return;
  cmsep("sm", kxcm::mmcm, k, kxcm::cmst, kxcm::cmen, kxcm::mmcmch, at, kxcm::cmch, errmes);
}

// Shows the Command file's statement beginning `keywrd`, marked at its end,
// when the value refused came from it (not from the command line).
void show_statement(std::string_view keywrd, bool from_command_line, rt::text_ref errmes) {
  if (from_command_line) return;
  const std::int32_t k = cm_find_statement(keywrd);
  if (k != 0) show_steps(k, kxcm::cmen(k), errmes);
}

// The words of the statement beginning `keywrd` between the keyword's "="
// and its ";" ("2 4 6" of "steps = 2 4 6 ;"); false without the statement.
bool statement_values(std::string_view keywrd, std::int32_t& k, std::string& values) {
  // k is set even when the result is false; callers use it to quote the statement they found.
  k = cm_find_statement(keywrd);
  if (k == 0) return false;
  const std::string_view text = cm_statement_text(k, kxcm::cmch, kxcm::cmst, kxcm::cmen);
  const std::size_t eq = text.find('=');
  const std::size_t end = text.rfind(';');
  // A statement without "=" or ";", or with them in the wrong order, gives an empty text but still
  // counts as found. johansen_ignores then sees something other than "1" and warns.
  values = eq == std::string_view::npos || end == std::string_view::npos || end < eq
               ? std::string()
               : std::string(rt::strip(text.substr(eq + 1, end - eq - 1)));
  return true;
}

// Johansen's method is one solution of one step over the whole shock: the
// steps and subintervals a Command file (or the command line) gives are not
// read, and a modeller who asked for more than one step or subinterval is
// told so rather than given a one-step result without a word.
void johansen_ignores(const ngondf_cmdline& cl) {
  auto warn = [](const std::string& what) {
    say(" ");
    say_wrapped(" %%WARNING. ", "   ",
                what + " is ignored: Johansen's method is one solution of one step over the whole shock.");
    termination::kxwrn("in", 1);
  };
  auto statement = [&](std::int32_t k) {
    const std::string where = cm_statement_where(k);
    warn("The statement \"" + cm_statement_quoted(k) + "\"" + (where.empty() ? "" : " (" + where + ")"));
  };
  std::int32_t k = 0;
  std::string values;
  if (cl.stepssetcommandline) {
    // An option hides the statement it replaces: with -steps=1 on the command line, "steps = 2 4 6
    // ;" in the file brings no warning. Asking for exactly one step is silent because that is what
    // Johansen's method does.
    if (rt::strip(cl.stepscommandline.view()) != "1")
      warn("The command-line option -steps=" + std::string(rt::strip(cl.stepscommandline.view())));
  } else if (statement_values("steps =", k, values) && values != "1") {
    statement(k);
  }
  // Warned about whatever its value, because it picks among several solutions and here there is
  // only one.
  if (cl.multistepcalcssetcommandline)
    warn("The command-line option -msc=" + std::string(rt::trim(cl.multistepcalcscommandline.view())));
  if (cl.numsubintsetcommandline) {
    if (cl.numsubintcommandline != 1) warn("The command-line option -si=" + std::to_string(cl.numsubintcommandline));
  } else if (statement_values("subintervals =", k, values) && values != "1") {
    statement(k);
  }
}

// Each of figures, percent and criterion comes from the command line if given there, otherwise
// from its statement, otherwise from the default that ngondf_method has already put in `s`. The
// two minimum subinterval settings have no command-line form. It must run after those defaults are
// set, since the messages print them.
void automatic_accuracy_parameters(const ngondf_cmdline& cl, ngondf_settings& s, rt::text_ref errmes) {
  const char* me = "NGONDF";
  // Figures.
  std::int32_t fig = 0;
  bool found = false;
  if (cl.autaccfiguressetcommandline) {
    fig = cl.autaccfigurescommandline;
    found = true;
    say("[Automatic accuracy figures set to " + ngondf_num(fig) + " (command line).]");
  } else {
    found = int_value("accuracy figures =", 4, fig, errmes);
  }
  if (found) {
    // The upper limit is the machine's number of figures, 6 unless kxbnf1 supplies another. With 6
    // in force, 1 and 6 are accepted while 0 and 7 stop the run.
    std::int32_t machf = 6;
    kxbnf1("machf", machf, errmes);
    s.accfig = fig;
    if (fig < 1 || fig > machf) {
      say(R"(\\n %% Accuracy figures must be between 1 and )" + ngondf_num(machf));
      ngondf_stop(me, "E-Unexpected Accuracy figures", errmes);
    }
    say("(Accuracy figures set at " + ngondf_num(s.accfig) + ".)");
  } else {
    say("(Using default accuracy figures value of " + ngondf_num(s.accfig) + ".)");
  }
  // Percent.
  float pc = 0;
  if (cl.autaccpercentsetcommandline) {
    pc = cl.autaccpercentcommandline;
    found = true;
    say("[Automatic accuracy percent set to " + re(pc) + " (command line).]");
  } else {
    found = real_value("accuracy percent =", 4, pc, errmes);
  }
  if (found) {
    s.accpc = pc;
    if (pc < 0.0F || pc > 100.0F) {
      say(R"(\\n %% Accuracy percent must be positive and not more than 100.)");
      ngondf_stop(me, "E-Unexpected Accuracy percent", errmes);
    }
    say("(Accuracy percent set at " + re(s.accpc) + ".)");
  } else {
    say("(Using default accuracy percent value of " + re(s.accpc) + ".)");
  }
  // Criterion.
  std::string crit;
  if (cl.autacccriterionsetcommandline) {
    crit = std::string(cl.autacccriterioncommandline.trimmed());
    found = true;
    say("[Automatic accuracy criterion set to " + crit + " (command line).]");
  } else {
    found = text_value("accuracy criterion =", 4, crit, errmes);
  }
  if (found) {
    // Lowered first so that DATA and data are the same; only a one-letter code, 'd', 's' or 'b',
    // is kept in acctst.
    crit = ngondf_lower(crit);
    if (crit == "data") {
      s.acctst = 'd';
      say("(Accuracy criterion is DATA.)");
    } else if (crit == "solution") {
      s.acctst = 's';
      say("(Accuracy criterion is the SOLUTION.)");
    } else if (crit == "both") {
      s.acctst = 'b';
      say("(Accuracy criterion is both DATA and the SOLUTION.)");
    } else {
      say(" %% Unexpected accuracy criterion - expect data', 'solution' or 'both.");
      ngondf_stop(me, "E-Unexpected accuracy criterion", errmes);
    }
  } else {
    say("(Using default accuracy criterion DATA.)");
  }
  // Minimum subinterval length and what happens when it fails.
  float msl = 0;
  if (real_value("minimum subinterval length =", 5, msl, errmes)) {
    s.minsil = msl;
    if (msl < 0.0F) {
      say(R"(\\n %% Minimum subinterval length must be positive.)");
      ngondf_stop(me, "E-Unexpected Min subinterval length", errmes);
    }
    say("(Minimum subinterval length set at " + re(s.minsil) + ".)");
  } else {
    say("(Using default minimum subinterval length of " + re(s.minsil) + ".)");
  }
  std::string fails;
  if (text_value("minimum subinterval fails =", 5, fails, errmes)) {
    fails = ngondf_lower(fails);
    if (fails == "stop") {
      s.minsfl = 's';
      say("(Will STOP if minimum subinterval length fails.)");
    } else if (fails == "continue") {
      s.minsfl = 'c';
      say("(Will CONTINUE if minimum subinterval length fails.)");
    } else {
      say(R"( %% Unexpected "minimum subinterval fails =" value - expect 'stop' or 'continue.)");
      ngondf_stop(me, "E-Unexpected min subint fails value", errmes);
    }
  } else {
    s.minsfl = 's';
    say("(Will STOP - the default - if minimum subinterval length fails.)");
  }
}

// The range test of updated values. The statement's prototype also offers
// "yes", which is taken as both kinds of values.
void range_test_updated(ngondf_settings& s, rt::text_ref errmes) {
  // ngondf_method starts this at 'b', which stands only with automatic accuracy; otherwise the
  // default falls to 'w', warnings. This line has to come before the statement is looked for, so
  // that a statement can still override it.
  if (!s.autacc) s.udrtst = 'w';
  std::string v;
  if (!text_value("range test updated values =", 6, v, errmes)) {
    say(s.autacc ? "(Will range test both updated and extrapolated values.)"
                 : "(Range test of updated or extrapolated values will produce warnings.)");
    return;
  }
  v = ngondf_lower(v);
  if (v == "updated") {
    s.udrtst = 'u';
    say("(Will only range test updated values.)");
  } else if (v == "extrapolated") {
    s.udrtst = 'e';
    say("(Will only range test extrapolated updated values.)");
  } else if (v == "both" || v == "yes") {
    s.udrtst = 'b';
    say("(Will range test both updated and extrapolated values.)");
  } else if (v == "no") {
    s.udrtst = 'n';
    say("(Will range test neither updated nor extrapolated values.)");
  } else if (v == "warn") {
    s.udrtst = 'w';
    say("(Range test of updated or extrapolated values willproduce warnings.)");
  } else {
    say(R"( %% Unexpected "range test updated values =" value.)");
    ngondf_stop("NGONDF", "E-Unexpected range test upd values", errmes);
  }
}

// The range test of initial values. Of the values the prototype offers,
// "both", "updated" and "extrapolated" mean testing the initial values.
void range_test_initial(ngondf_settings& s, rt::text_ref errmes) {
  std::string v;
  if (!text_value("range test initial values =", 6, v, errmes)) {
    say(s.autacc ? "(Will range test initial values.)" : "(Range test of initial values will produce warnings.)");
    return;
  }
  v = ngondf_lower(v);
  if (v == "yes" || v == "both" || v == "updated" || v == "extrapolated") {
    s.inrtst = 'y';
    say("(Will range test initial values.)");
  } else if (v == "no") {
    s.inrtst = 'n';
    say("(Will not range test initial values.)");
  } else if (v == "warn") {
    s.inrtst = 'w';
    say("(Range test of initial values will produce warnings.)");
  } else {
    say(R"( %% Unexpected "range test initial values =" value.\\n    Expect 'yes' or 'no' or 'warn.)");
    ngondf_stop("NGONDF", "E-Unexpected range test initial values", errmes);
  }
}

// The Newton statements and the steps statement (steps 8a to 8f).
void newton_and_steps(std::int32_t dmstsl, ngondf_settings& s, rt::farray_view<std::int32_t, 1> mstsl,
                      std::int32_t& stepsk, rt::text_ref errmes) {
  const char* me = "NGONDF";
  std::string v;
  if (text_value("newton shock =", 4, v, errmes)) {
    if (!newtl.nwmeth) {
      say(R"(\\n %% For Command file statement "newton shock =...")");
      say("     method must be newton.");
      ngondf_stop(me, "E - wrong method for newton shock command", errmes);
    }
    // Only the first letter is looked at, so "y", "Yes" and "YES" are the same; an empty value
    // becomes a blank and is refused.
    const char c = v.empty() ? ' ' : v[0];
    if (c == 'y' || c == 'Y') {
      newtc.nwtucd = 'c';
    } else if (c == 'n' || c == 'N') {
      newtc.nwtucd = 'u';
    } else {
      say(R"(\\n %% Expect yes or no after "newton shock =" )");
      ngondf_stop(me, "E-Newton shock not = yes/no", errmes);
    }
  }
  if (newtl.nwmeth) {
    say(newtc.nwtucd == 'c' ? "   (Newton correction added to shocks for each euler step.)"
                            : "   (Usual shocks for each euler step.)");
  }
  std::int32_t iv = 0;
  if (signed_value("newton steps-per-euler =", 4, iv, errmes)) {
    if (!newtl.nwmeth) {
      say(R"(\\n %% For Command file statement "newton steps-per-euler =...")");
      say("     method must be newton.");
      ngondf_stop(me, "E - wrong method for newton step-per-euler command", errmes);
    }
    newti.nwtcad = iv;
    if (iv < 0) {
      say(R"(\\n %% Newton steps-per-euler must > or = 0.)");
      ngondf_stop(me, "E-Unexpected Newton steps-per-euler", errmes);
    }
    say("   (Newton steps-per-euler set at " + ngondf_num(newti.nwtcad) + ".)");
  } else if (newtl.nwmeth) {
    say("   (Using default Newton steps-per-euler of " + ngondf_num(newti.nwtcad) + ".)");
  }
  if (signed_value("newton extra-steps-at-end =", 4, iv, errmes)) {
    if (!newtl.nwmeth) {
      say(R"(\\n %% For CMF statement "newton extra-steps-at-end =...")");
      say("     method must be newton.");
      ngondf_stop(me, R"(E - wrong method for "newton extra-steps-at-end" command)", errmes);
    }
    newti.nwtext = iv;
    // The extra count may be negative as long as the total after the final step is not: with 2 per
    // euler step, -2 gives none at the end and is accepted, while -3 is refused. That is why
    // steps-per-euler has to be read before this statement.
    if (newti.nwtext + newti.nwtcad < 0) {
      say(R"(\\n %% Newton steps after final step must be > or = 0.)");
      ngondf_stop(me, "E-Unexpected Newton extra-steps-at-end", errmes);
    }
    say("   (Newton extra-steps-at-end set at " + ngondf_num(newti.nwtext) + ".)");
  } else if (newtl.nwmeth) {
    say("   (Using default Newton extra-steps-at-end of " + ngondf_num(newti.nwtext) + ".)");
  }
  // The NWT option and "method = newton" are two ways to ask for Newton's method, and giving both
  // stops the run.
  if ((newtl.nwtopt || newtl.nwtyes) && newtl.nwmeth) {
    say(R"(\\n %% NWT = yes ; or NWT option can not be used with "method = newton" statement.)");
    ngondf_stop(me, "E-NWT not needed with method=newton", errmes);
  }

  std::int32_t k = 0;
  cmgnck("steps =", k, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, errmes);
  stepsk = k;
  if (k == 0) {
    if (s.autacc) {
      // Automatic accuracy needs exactly three solutions. 2, 4, 6 also satisfies the later checks
      // that counts increase and are all even or all odd, so it fits every method that gets here.
      s.nmstsl = 3;
      mstsl(1) = 2;
      mstsl(2) = 4;
      mstsl(3) = 6;
      return;
    }
    say(R"(\\n %% Number of steps has not been specified.\\n (Put a statement of the form\\n  "steps = ... ;"\\n in your Command file.))");
    ngondf_stop(me, "E-Number of steps not specified", errmes);
  }
  s.nmstsl = 0;
  // The first fetch skips two words, the "steps" and the "="; after that skip is 0 and the words
  // come one by one. For "steps = 2 4 6 ;" the loop sees 2, 4, 6 and then ";".
  std::int32_t pos = 1, skip = 2;
  for (;;) {
    rt::ftext<512> word;
    std::int32_t nextp = 0;
    cmgnwc(word, k, pos, nextp, skip, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, errmes);
    // Backs up from the next reading position by the length of the word, so the marker shows the
    // word being refused. With cmst(k) at 101, nextp at 12 and a word of 2 characters, at is 101 +
    // 12 - 1 - 2 = 110. abs() is there because the stored start may carry a minus sign.
    const std::int32_t at = std::abs(kxcm::cmst(k)) + nextp - 1 - static_cast<std::int32_t>(word.trimmed().size());
    pos = nextp;
    skip = 0;
    if (word.trimmed() == ";") {
      if (s.nmstsl == 0) {
        show_steps(k, kxcm::cmen(k), errmes);
        say(" %% No step numbers present.");
        ngondf_stop(me, "E-No step numbers", errmes);
      }
      return;
    }
    // Tested before the count is stored, so mstsl is never written past dmstsl: with room for 3, a
    // fourth number is refused.
    if (s.nmstsl + 1 > dmstsl) {
      show_steps(k, at, errmes);
      say(" %% At most " + ngondf_num(dmstsl) + " separate solutions are allowed.");
      ngondf_stop(me, "E-Too many solutions requested", errmes);
    }
    bool isint = false;
    std::int32_t n = 0;
    kxctip(word.trimmed(), isint, n, errmes);
    if (!isint) {
      show_steps(k, at, errmes);
      say(" %% Number of steps must be integer and at least 1.");
      ngondf_stop(me, "E-Integer steps >= 1 expected", errmes);
    }
    // Zero passes the integer conversion, so it needs its own test and message.
    if (n == 0) {
      show_steps(k, at, errmes);
      say(" %% Number of steps must be at least 1.");
      ngondf_stop(me, "E-number of steps at least 1", errmes);
    }
    ++s.nmstsl;
    mstsl(s.nmstsl) = n;
  }
}

// The command-line options steps and msc (step 9).
void command_line_steps(const ngondf_cmdline& cl, ngondf_settings& s, rt::farray_view<std::int32_t, 1> mstsl,
                        rt::text_ref errmes) {
  const char* me = "NGONDF";
  if (cl.stepssetcommandline) {
    // Has room for 20 although 3 is the limit, so that a list of four or more can be read and then
    // refused for its length.
    rt::farray<std::int32_t, 1> list(20);
    std::int32_t n = 0;
    bool ok = false;
    kxpli(cl.stepscommandline.trimmed(), 20, n, list, ok, errmes);
    if (!ok || n > 3) ngondf_stop(me, R"(E-Expect up to 3 integers after "-steps=" on command line)", errmes);
    for (std::int32_t i = 1; i <= n; ++i) mstsl(i) = list(i);
    s.nmstsl = n;
    say(" [Steps set as " + std::string(cl.stepscommandline.trimmed()) + " (from command line).]");
    return;
  }
  if (!cl.multistepcalcssetcommandline) return;
  const std::string t(cl.multistepcalcscommandline.trimmed());
  if (t.empty()) ngondf_stop(me, "E-No values after -msc= on command line", errmes);
  // Maps '1' to '3' onto an index in mstsl and anything else onto 0, which no valid selection
  // uses.
  auto digit = [&](char c) { return c >= '1' && c <= '3' ? c - '0' : 0; };
  // Only the counts in force may be kept.
  const bool two = t.size() == 2 && s.nmstsl >= 2 && (t == "12" || t == "13" || t == "23") &&
                   digit(t[1]) <= s.nmstsl;
  const bool one = t.size() == 1 && digit(t[0]) != 0 && digit(t[0]) <= s.nmstsl;
  if (two) {
    const std::int32_t a = mstsl(digit(t[0])), b = mstsl(digit(t[1]));
    mstsl(1) = a;
    mstsl(2) = b;
    s.nmstsl = 2;
    say(" [Doing " + ngondf_num(a) + " and " + ngondf_num(b) + "-step solutions (from command line).]");
  } else if (one) {
    const std::int32_t a = mstsl(digit(t[0]));
    mstsl(1) = a;
    s.nmstsl = 1;
    say(" [Doing a single " + ngondf_num(a) + "-step solution (from command line).]");
  } else {
    ngondf_stop(me, R"(E-Unexpected value after "msc=" on command line:)" + t, errmes);
  }
}

}  // namespace

// Fills `s` from its defaults on every call, except nsint, which is changed only by a valid number
// of subintervals or by the automatic accuracy default; the caller must bring its starting value.
// Values are settled in the order automatic accuracy, method, steps, command-line steps,
// subintervals, since each test uses the ones before. mstsl is counted from 1, and without a
// Command file its first entry must already hold the caller's step count.
void ngondf_method(bool iscmdf, bool isrec, bool pgdsim, std::int32_t dmstsl, const ngondf_cmdline& cl,
                   ngondf_settings& s, rt::farray_view<std::int32_t, 1> mstsl, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGONDF");
  const char* me = "NGONDF";
  s.nmstsl = 1;
  s.extrap = false;
  s.method = "";
  s.autacc = false;
  s.accfig = 4;
  s.accpc = 80.0F;
  s.acctst = 'd';
  s.minsil = 1.0e-6F;
  s.minsfl = 's';
  s.udrtst = 'b';
  s.inrtst = 'y';
  s.scaleq = false;
  // When no simulation is to be done only the range test of initial values matters, so the method
  // stays empty, one solution is assumed and mstsl is not touched.
  if (!pgdsim) {
    s.inrtst = 'w';
    range_test_initial(s, errmes);
    return;
  }
  char letter = 'g';  // a run without a Command file uses Gragg's method
  if (iscmdf) {
    cmpyn("scale equations", s.scaleq, "The equations will be scaled before solving",
          "The equations will not be scaled before solving", kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst,
          kxcm::cmen, kxcm::ncm, errmes);
    if (cl.automaticaccuracysetcommandline) {
      say("[Doing automatic accuracy (command line)]");
      s.autacc = true;
    } else {
      cmpyn("automatic accuracy", s.autacc, "Automatic accuracy testing will be done",
            "Automatic accuracy testing will not be done", kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst,
            kxcm::cmen, kxcm::ncm, errmes);
    }
    // Has to be settled before the steps are read: automatic accuracy is what allows the steps
    // statement to be left out.
    if (s.autacc) automatic_accuracy_parameters(cl, s, errmes);
    range_test_updated(s, errmes);
    if (cl.solutionmethodsetcommandline) {
      // Either case; a letter that names no method is refused rather than
      // taken silently as Johansen's method.
      const std::string text(cl.solutionmethodcommandline.trimmed());
      say("[Method is \"" + text + "\" (command line)]");
      // Only the first letter counts, so "Euler" and "e" choose the same method. An empty value
      // becomes a blank, which passes the next test and ends as Gragg's method in the switch.
      letter = text.empty() ? ' ' : ngondf_lower(text.substr(0, 1))[0];
      if (letter != ' ' && solution_method::kLetters.find(letter) == std::string_view::npos) {
        say(R"( %% Unexpected method after "-meth=" on command line.)");
        ngondf_stop(me, R"(E-Unexpected value after "-meth=" on command line)", errmes);
      }
    } else {
      bool found = false;
      char value = 'g';
      cmpsoc("method =", 3, solution_method::kLetters, found, value, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen,
             kxcm::ncm, errmes);
      letter = found ? value : 'g';
    }
  }
  switch (letter) {
    case 'e': s.method = "euler"; break;
    case 'm': s.method = "midpt"; break;
    case 'p': s.method = "path"; break;
    case 'j': s.method = "j"; break;
    // Newton's method is carried as Euler's method plus flags, because ngnewt accepts usenwt only
    // with an Euler method. nwtask is turned off so that ngnewt takes its counts from newti
    // instead of asking at the terminal for each pass.
    case 'n':
      s.method = "euler";
      newtl.nwmeth = true;
      newtl.nwtask = false;
      s.usenwt = true;
      break;
    default: s.method = "gragg"; break;
  }
  if (solution_method::of(s.method) == solution_method::kind::other) {
    // Johansen's method is passed on as a single Euler step, so later code needs no case of its
    // own; extrap keeps its default of false. The method name no longer tells the two apart, so
    // the messages and the automatic accuracy test that concern Johansen have to be made here.
    s.nmstsl = 1;
    mstsl(1) = 1;
    s.method = "euler";
    if (iscmdf) {
      say(R"(\\n (Using Johansen's method.))");
      johansen_ignores(cl);
    }
    if (s.autacc) {
      say(" %% Automatic accuracy cannot be used with Johansen's method");
      ngondf_stop(me, "E-Johansen and auto accuracy inconsistent", errmes);
    }
  } else {
    bool again = true;
    while (again) {
      again = false;
      std::int32_t stepsk = 0;
      if (iscmdf) {
        if (solution_method::of(s.method) == solution_method::kind::path) {
          // This method reads neither the Newton nor the steps statements and begins with one
          // count of 1, which command_line_steps can still change.
          s.nmstsl = 1;
          mstsl(1) = 1;
        } else {
          newton_and_steps(dmstsl, s, mstsl, stepsk, errmes);
        }
        command_line_steps(cl, s, mstsl, errmes);
        const std::string_view meth = s.method.trimmed();
        const solution_method::kind kind = solution_method::of(meth);
        const std::int32_t endpos = stepsk != 0 ? kxcm::cmen(stepsk) : 0;
        if (kind != solution_method::kind::path) {
          // Tested after the command-line options have been applied, so -msc=12 is refused here
          // even if the file lists three step counts.
          if (s.autacc && s.nmstsl != 3) {
            show_steps(stepsk, endpos, errmes);
            say(R"( %% Three different step numbers are required if \\n  you specify step numbers and automatic accuracy.)");
            if (!cl.automaticaccuracysetcommandline)
              cm_say_statement_place(cm_find_statement("automatic accuracy"), "The automatic accuracy statement");
            ngondf_stop(me, "E-Unexpected number of steps specified", errmes);
          }
          std::int32_t k2 = 0;
          // Looks for a steps statement once more after newton_and_steps has taken the first; any
          // hit now is a second one. Both are then located for the user, as either may be the one
          // to remove.
          cmgnck("steps =", k2, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, errmes);
          if (k2 != 0) {
            say(R"(\\n %% Only one "steps = ... ;" statement is allowed in a Command file.)");
            cm_say_statement_place(stepsk);
            cm_say_statement_place(k2);
            ngondf_stop(me, "E-Two 'STEPS =' statements", errmes);
          }
        }
        // Decided only now, because -steps and -msc may have changed the number of solutions since
        // the statement was read.
        s.extrap = s.nmstsl != 1;
        say(newtl.nwmeth ? R"(\\n (Method is newton.)" : R"(\\n (Method is )" + std::string(meth) + ".)");
        if (newtl.nwmeth && s.nmstsl >= 2) {
          show_steps(stepsk, endpos, errmes);
          say(" %% For Newton's method, only one number  after steps is allowed, not " + ngondf_num(s.nmstsl) + ".");
          ngondf_stop(me, "E-Newton's method and nmstsl > 1", errmes);
        }
        if (s.nmstsl >= 2) {
          for (std::int32_t i = 1; i < s.nmstsl; ++i) {
            // Equal neighbours are refused as well: 2 4 4 stops the run at the second pair.
            if (mstsl(i) >= mstsl(i + 1)) {
              show_steps(stepsk, endpos, errmes);
              say(" %% Numbers of steps must be in increasing order.");
              ngondf_stop(me, "E-Step numbers not in increasing order", errmes);
            }
          }
          if (solution_method::two_step(kind)) {
            for (std::int32_t i = 2; i <= s.nmstsl; ++i) {
              // Each count is compared with the first for oddness: 2 4 6 and 3 5 7 pass, 2 3 does
              // not. Only the methods for which two_step holds need this.
              if (mstsl(i) % 2 != mstsl(1) % 2) {
                show_steps(stepsk, endpos, errmes);
                say(" %% For this method, all step numbers must be even or all must be odd.");
                ngondf_stop(me, "E-Step numbers inconsistent", errmes);
              }
            }
          }
        }
        if (s.nmstsl == 3) {
          say(" (Extrapolating from " + ngondf_num(mstsl(1)) + ", " + ngondf_num(mstsl(2)) + " and " +
              ngondf_num(mstsl(3)) + "-step solutions.)");
        } else if (s.nmstsl == 2) {
          say(" (Extrapolating from " + ngondf_num(mstsl(1)) + " and " + ngondf_num(mstsl(2)) + "-step solutions.)");
        } else {
          say(" (Doing a single " + ngondf_num(mstsl(1)) + "-step " + std::string(meth) + " solution.)");
          if (newtl.nwmeth) {
            say(" (Each euler step followed by " + ngondf_num(newti.nwtcad) + " newton corrections,");
            say("  with " + ngondf_num(newti.nwtext) + " extra newton corrections after the last step.)");
          }
        }
        // Subintervals.
        std::int32_t nsi = 0;
        bool found = false;
        if (cl.numsubintsetcommandline) {
          nsi = cl.numsubintcommandline;
          found = true;
          say("[Using " + ngondf_num(nsi) + " subintervals (command line)]");
        } else {
          found = int_value("subintervals =", 3, nsi, errmes);
        }
        if (found) {
          if (nsi < 1) {
            show_statement("subintervals =", cl.numsubintsetcommandline, errmes);
            say(R"(\\n %% Error in "subintervals =" statement in Command file:\\n  Number of subintervals must be at least 1.)");
            ngondf_stop(me, "E-Subinterval number problem", errmes);
          }
          s.nsint = nsi;
          // More than one subinterval needs an extrapolated result, except with the path method.
          // So 4 subintervals with steps 2 4 are accepted, while with the single count 6 they are
          // refused. One subinterval with a single solution goes through without a message.
          if (s.nmstsl >= 2 || kind == solution_method::kind::path) {
            say(R"(\\n (Number of subintervals is )" + ngondf_num(s.nsint) + ".)");
          } else if (s.nsint >= 2) {
            show_statement("subintervals =", cl.numsubintsetcommandline, errmes);
            say(R"(\\n %% You have specified )" + ngondf_num(s.nsint) +
                R"( subintervals but are only\\n    doing a single multi-step calculation.\\n  You must extrapolate from 2 or 3 multi-step \\n   calculations when you specify more than one subinterval.)");
            ngondf_stop(me, "E-Subinterval/steps problem", errmes);
          }
        } else if (s.autacc) {
          // Applies only when neither the command line nor the file gives a number. Without
          // automatic accuracy nsint keeps the value the caller brought.
          s.nsint = 2;
          say("(Setting 2 subintervals initially, by default.)");
        }
      }
      // Final check of the step counts. A count of 0 is refused for every
      // number of counts: no solution loop can take it.
      std::string problem;
      // Repeats the tests for the paths that skipped those above. Without a Command file there is
      // a single count and extrap is false, so only the caller's mstsl(1) is examined. The first
      // problem found ends the search, so one message is shown.
      for (std::int32_t i = 1; i <= s.nmstsl && problem.empty(); ++i) {
        if (mstsl(i) < 1) problem = " Each answer must be at least one.";
      }
      if (problem.empty() && s.extrap) {
        const bool two_step = solution_method::two_step(s.method);
        for (std::int32_t i = 2; i <= s.nmstsl && problem.empty(); ++i) {
          if (two_step && mstsl(i) % 2 != mstsl(1) % 2) {
            problem = " For this method, all must be even or all must be odd.";
          }
        }
        for (std::int32_t i = 1; i < s.nmstsl && problem.empty(); ++i) {
          if (mstsl(i) >= mstsl(i + 1)) problem = R"(\\n Numbers of steps must be in increasing order.)";
        }
      }
      if (!problem.empty()) {
        say(problem);
        // In recovery mode the loop goes round again instead of stopping; otherwise the run ends
        // with the code for unexpected input.
        if (isrec) {
          say("  Please enter the information again.");
          again = true;
          continue;
        }
        termination::error_stop(me, errmes, termination::kUnexpectedInput);
        return;
      }
    }
  }
  // With automatic accuracy the 'y' set at the top stands; otherwise the default becomes warnings
  // only. It has to be set just before the call, which reports the default by autacc and lets a
  // statement replace it.
  if (!s.autacc) s.inrtst = 'w';
  range_test_initial(s, errmes);
}

// Meant for a run with automatic accuracy: it does not test that itself, and stops at the first
// option that cannot be combined with it. Returning at all means that none of them clashes.
void ngcaa(bool usenwt, bool lowmem, bool scshm, bool ndewk, bool ucshm, bool /*usoebc*/, bool /*extuf*/, bool doud,
           std::string_view sup, std::string_view ssl, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGCAA");
  if (usenwt) {
    say(R"(\\n %% Automatic accuracy cannot be used with Newton's method.)");
    ngondf_stop("NGCAA", "E-Aut acc and Newton incompatible", errmes);
  }
  if (lowmem || scshm || ndewk || ucshm) {
    say(R"(\\n %% Automatic accuracy cannot be used with \\n low memory options LMC,ECS,SCS,UCS.)");
    ngondf_stop("NGCAA", "E-Aut acc and low memory options incompatible", errmes);
  }
  if (!doud) {
    say(R"(\\n %% Automatic accuracy cannot be used when not doing final updates.)");
    ngondf_stop("NGCAA", "E-Aut acc and NUD incompatible", errmes);
  }
  // Only a value beginning with a small 'n' passes. An empty text is read as a blank and so is
  // refused like a selected option.
  const char s0 = sup.empty() ? ' ' : sup[0];
  const char l0 = ssl.empty() ? ' ' : ssl[0];
  if (s0 != 'n' || l0 != 'n') {
    say(R"(\\n %% Automatic accuracy cannot be used when SUP or SSL are selected.)");
    ngondf_stop("NGCAA", "E-Aut acc and SUP,SSL incompatible", errmes);
  }
}

// Decides what one pass does. dostep says whether it is done at all; newtan is 'u' for the usual
// shocks, 'c' for shocks with a Newton correction added and 'n' when the pass is skipped; newtca
// is the number of corrections that follow. The corrections are also added to npassa, the caller's
// running count, so the function must be called once for each pass.
void ngnewt(bool isextp, bool doeq, bool& dostep, bool usenwt, char& newtan, std::int32_t& newtca,
            std::int32_t kstepa, std::int32_t& npassa, std::string_view method, std::int32_t kmstsl,
            std::int32_t nmstsl, std::int32_t /*ksint*/, std::int32_t /*nsint*/, bool prelim, bool pgdsim,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("NGNEWT");
  dostep = true;
  newtan = ' ';
  // Tested before anything else so that a wrong method is refused even in the preliminary pass. A
  // run with "method = newton" gets through because ngondf_method recorded it as euler.
  if (pgdsim && usenwt && solution_method::of(method) != solution_method::kind::euler) {
    say(R"(\\n For Newton solution, you must select Newton's  method or Euler's method.)");
    kxmanref::manreftt("kxd3.7.5", "[See section 7.5 of KXD-3.]", errmes);
    ngondf_stop("NGNEWT", "E - Newton solution needs Euler method", errmes);
  }
  // Without Newton's method, outside a simulation or in the preliminary pass, the step goes ahead
  // with the usual shocks. No corrections follow, so npassa is left alone.
  if (!usenwt || !pgdsim || prelim) {
    newtca = 0;
    newtan = 'u';
    return;
  }
  // No step is wanted while extrapolating, once the solution number is past the last one, or when
  // the equations are not to be done.
  if (isextp || kmstsl > nmstsl || !doeq) {
    dostep = false;
    newtca = 0;
    newtan = 'n';
    return;
  }
  if (newtl.nwtask) {
    say(R"(\\n Do you want to\\n    give the usual shocks                        [u] or)");
    say("    add a Newton correction to the usual shocks  [c], or");
    ansck(newtan, "uc", errmes);
    say(R"(\\n How many (if any) subsequent Newton corrections do you want?)");
    kxinnt(newtca, errmes);
    // A negative answer is taken as none; otherwise it would lower npassa.
    if (newtca < 0) newtca = 0;
    npassa += newtca;
    return;
  }
  newtan = newtc.nwtucd;
  // The extra corrections are added only when npassa equals kstepa on entry. With 2 per step and 1
  // extra, newtca is then 3 and otherwise 2. The comparison must come before the next line changes
  // npassa.
  newtca = npassa == kstepa ? newti.nwtcad + newti.nwtext : newti.nwtcad;
  npassa += newtca;
}
