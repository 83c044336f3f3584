/*
 * Runs the dialogue in which a user changes an existing closure command by command. The working
 * form is one letter per component in env, "x" or "n", with the counts exog and endog per
 * variable; the commands that change letters keep these counts in step. enmod reads a line, looks
 * its first word up in the command table and hands the rest to the routine for it. Before each
 * prompt ensum judges the counts, and that verdict decides whether "save" and "f" are accepted.
 * The pointer lists are rebuilt from the letters just before those two use them.
 */
#include "solver/closure/closure_modification.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/closure/closure_common.h"
#include "solver/closure/closure_names.h"
#include "solver/closure/closure_summary.h"
#include "solver/closure/environment_file.h"
#include "solver/closure/pointer_lists.h"
#include "solver/model/components/chasl.h"
#include "solver/print/prcmp.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/base/run_control.h"

namespace {

using ints = rt::farray_view<std::int32_t, 1>;
using chars = rt::farray_view<char, 1>;

constexpr std::int32_t kDialogueLineLength = 80;          // one line of the dialogue
constexpr std::int32_t kClosureModificationMaxArgs = 15;  // argument sets of one item of a set command
constexpr std::int32_t kCommands = 15;    // the command table: eleven commands, four blank entries

using closure_common::say;

// Asks kxrec for the run's recovery flag at the time of the call.
bool recovery(rt::text_ref errmes) {
  bool isrec = false;
  kxrec(isrec, errmes);
  return isrec;
}

// The end of a refused input outside recovery mode.
void unexpected_input(std::string_view rname, rt::text_ref errmes) {
  // The error stop can return for a survived error, so callers write `return
  // unexpected_input(...)` and leave their routine even then.
  errmes = "E-Unexpected input in non-recovery mode";
  termination::error_stop(rname, errmes, termination::inp_non_recov_err_id);
}

// The word for a status letter; a letter other than "x" or "n" is a
// program fault, reported with the caller's text.
std::string_view status_word(char comp, std::string_view rname, std::string_view fault, rt::text_ref errmes) {
  if (comp == 'x') return "exogenous";
  if (comp == 'n') return "endogenous";
  errmes = fault;
  termination::error_stop(rname, errmes, termination::prog_err_id);
  // Reached only when the error stop returns; the caller then goes on with an empty word.
  return {};
}

// start and end are positions in the line, counted from 1 and both inclusive, so the next search
// begins at end + 1. The text is a copy and does not depend on the line.
struct Word {
  bool found = false;
  std::string text;
  std::int32_t start = 0, end = 0;
};

Word next_statement_word(std::string_view line, std::int32_t startp, rt::text_ref errmes) {
  Word w;
  // After a word that ends on the last character, end + 1 lies one past the line. That counts as
  // no further word and kxgnwl is not called.
  if (startp > static_cast<std::int32_t>(line.size())) return w;
  kxgnwl(line, startp, w.found, w.start, w.end, errmes);
  if (w.found) {
    // Turns inclusive positions from 1 into an offset from 0 and a length. In "sw x a" the x has
    // start and end 4, which gives substr(3, 1).
    w.text = std::string(line.substr(static_cast<std::size_t>(w.start - 1), static_cast<std::size_t>(w.end - w.start + 1)));
  }
  return w;
}

// Returns the variable's number from 1, or 0 for an unknown name. The arrays indexed by it start
// at 1, so callers must test for 0 first.
std::int32_t find_variable(std::string_view word, std::int32_t nvar, rt::text_array_view vname, rt::text_ref errmes) {
  bool found = false;
  std::int32_t pos = 0;
  gicfd(word, nvar, vname, 1, nvar, found, pos, errmes);
  return found ? pos : 0;
}

std::string name_of(rt::text_array_view vname, std::int32_t v) { return std::string(vname(v).trimmed()); }

// The entry of the command table that `word` names (0: none), compared
// without regard to case; blank entries name nothing.
std::int32_t find_command(std::string_view word, std::int32_t mmcomm, rt::text_array_view legcom) {
  for (std::int32_t k = 1; k <= mmcomm; ++k) {
    // Entries are padded to a fixed width, so "sx" has to lose its blanks before it can equal a
    // typed word.
    const std::string_view entry = legcom(k).trimmed();
    if (!entry.empty() && closure_names::iequal(entry, word)) return k;
  }
  return 0;
}

// The views refer to string literals, which live as long as the program, so the entries own no
// text.
struct HelpEntry {
  std::string_view command;
  std::vector<std::string_view> lines;
};

// The table is built on the first call and shared afterwards. Its keys must match the names in
// enmod's command table, because enhlp goes from one to the other by name.
const std::vector<HelpEntry>& help_entries() {
  static const std::vector<HelpEntry> entries = {
      {"sx",
       {R"(\\nTo set ALL components of a variable exogenous.\\n---------------------------------------------)",
        R"(\\nCommand: sx <list>  (for 'Setting all eXogenous'))",
        R"(\\n  <list> Is the variables which are to have all\\n         components set exogenous.)"}},
      {"sn",
       {R"(\\nTo set ALL components of a variable endogenous.\\n----------------------------------------------)",
        R"(\\nCommand: sn <list>  (for 'Setting all eNdogenous'))",
        R"(\\n  <list> Is the variables which are to have all\\n         components set endogenous.)"}},
      {"sw",
       {R"(\\nTo SWAP two variables.\\n---------------------)", R"(\\nCommand: sw <v1> <v2>  (for 'SWap two variables'))",
        R"(\\n<v1> and <v2> are variables.)", R"(\\nRules for use:)",
        "      - Variables v1 and v2 must have the same number of components.",
        "      - Both variables must either have all components being exogenous,",
        "        or all components being endogenous.",
        "      - If v1 has all components being exogenous, then v2 must have",
        "        all components being endogenous (and vice-versa)."}},
      {"sxs",
       {R"(\\nTo set SOME components of a variable exdogenous.\\n----------------------------------------------)",
        R"(\\nCommand: sxs <list>  (for 'Setting eXogenous Some'))",
        R"(\\n  <list> Is the variables which are to have some\\n         components set exogenous.)",
        R"(\\n  Prompted for: The number of components to be set.)", "                The ACTUAL components."}},
      {"sns",
       {R"(\\nTo set SOME components of a variable endogenous.\\n-----------------------------------------------)",
        R"(\\nCommand: sns <list>  (for 'Setting eNdogenous Some'))",
        R"(\\n  <list> Is the variables which are to have some\\n         components set endogenous.)",
        R"(\\n  Prompted for: The number of components to be set.)", "                The ACTUAL components."}},
      {"wx",
       {R"(\\nTo see which components of variables are exogenous.)",
        "--------------------------------------------------", R"(\\nCommands: wx)",
        "          wx <list>  (for 'Which variables are eXogenous')",
        R"(\\n   <list> Is the variables which are to be viewed.)",
        "   (Note if NO list is specified all variables are shown.)"}},
      {"wn",
       {R"(\\nTo see which components of variables are endogenous.)",
        "---------------------------------------------------", R"(\\nCommands: wn)",
        "          wn <list>  (for 'Which variables are eNdogenous')",
        R"(\\n   <list> Is the variables which are to be viewed.)",
        "   (Note if NO list is specified all variables are shown.)"}},
      {"f",
       {R"(\\nTo finish modification.\\n----------------------)", R"(\\nCommand: f    (for 'Finish'))",
        R"(\\nRules for use:)", "      - Must have the correct numbers of exogenous and",
        "        endogenous variables."}},
      {"a",
       {R"(\\nTo abort an attempt at specifying a closure.\\n-------------------------------------------)",
        R"(\\nCommand: a    (for 'Abort'))", R"(\\n(Note that if you abort you will lose any changes you have)",
        "made, and you will have to start again from Step 1.)"}},
      {"save",
       {R"(\\nTo save a closure.\\n-----------------)", "Command: save  (for 'SAVE a closure')",
        R"(\\nPrompted for:  The name of the file to be saved.)", R"(\\nRules for use:)",
        R"(      - Must have the correct numbers of exogenous and\\n        endogenous variables.)"}},
      {"?", {}},
  };
  return entries;
}

}  // namespace

// With no word after startp it lists all commands; otherwise it prints the detailed help of each
// word in turn. It changes nothing in the closure.
void enhlp(std::string_view line, std::int32_t startp, std::int32_t mmcomm, rt::text_array_view legcom,
           rt::text_ref errmes) {
  kx_callinfo::scope ci("ENHLP");
  Word w = next_statement_word(line, startp, errmes);
  if (!w.found) {
    for (std::string_view text :
         {R"(\\nThe commands are:\\n\\nCOMMAND           MEANING)",
          "sx  <list>        Set eXogenous   all components of all variables in the list.",
          "sn  <list>        Set eNdogenous  all components of all variables in the list.",
          "sxs <list>        Set eXogenous  Some components of the variables in the list.",
          "sns <list>        Set eNdogenous Some components of the variables in the list.",
          "sw <v1> <v2>      SWap v1 and v2 (two variables).",
          "wx                Which components of all variables are eXogenous?",
          "wn                Which components of all variables are eNdogenous?",
          "wx <list>         Which components of the listed variables are eXogenous?",
          "wn <list>         Which components of the listed variables are eNdogenous?",
          "save              SAVE the current closure.", "?                 Help.",
          "?  <list>         Detailed help for the specified commands.", "f                 Finish.",
          "a                 Abort (Give up this attempt to specify closure)."}) {
      say(text);
    }
    return;
  }
  // An unknown word gets a message and the loop moves on to the next one. Unlike an unknown
  // variable in enwxn, it does not end the run outside recovery mode.
  for (; w.found; w = next_statement_word(line, w.end + 1, errmes)) {
    const std::int32_t k = find_command(w.text, mmcomm, legcom);
    const HelpEntry* entry = nullptr;
    // Two lookups: the caller's table decides whether the word is a command, then the help is
    // found under that command's name. "?" has an entry without lines, so asking for help on it
    // prints nothing, yet is not reported as unknown.
    if (k > 0) {
      const std::string_view command = legcom(k).trimmed();
      for (const HelpEntry& e : help_entries()) {
        if (closure_names::iequal(e.command, command)) entry = &e;
      }
    }
    if (entry == nullptr) {
      kx_output::kx_to_out_3('t', 0, R"(\\n There is no command called ')", w.text, "'.");
      continue;
    }
    for (std::string_view text : entry->lines) say(text);
  }
}

// Gives every component of one variable the letter comp and sets both counts to match. exog and
// endog are references to that variable's own entries, which the caller picks out.
void enchv(char comp, bool report, std::string_view vname, std::int32_t ncomp, std::int32_t colbf,
           std::int32_t mmncol, rt::farray_view<char, 1> env, std::int32_t& exog, std::int32_t& endog,
           rt::text_ref errmes) {
  constexpr std::string_view kRname = "ENCHV";
  kx_callinfo::scope ci(kRname);
  const std::string_view word = status_word(comp, kRname, "E-invalid value for variable COMP.", errmes);
  // The variable's letters end at colbf + ncomp, so that index is held against mmncol before env
  // is read.
  tstlei(colbf + ncomp, mmncol, "E 1 110", errmes);
  bool change = false;
  // Looks before writing, so that a command without effect can be told apart. In that case the
  // counts are left alone, which relies on their agreeing with the letters already. A variable
  // with no components also ends up here.
  for (std::int32_t k = 1; k <= ncomp; ++k) change = change || env(colbf + k) != comp;
  const std::string count = std::to_string(ncomp);
  if (!change) {
    // Printed whatever report says; the flag governs only the message about a change.
    kx_output::kx_to_out_7('t', 0, R"(\\n All )", count, " component(s) of variable '", vname, "' were already ", word,
                           ".");
    return;
  }
  for (std::int32_t k = 1; k <= ncomp; ++k) env(colbf + k) = comp;
  // One count takes all and the other nothing: 20 components set to "n" give exog 0 and endog 20.
  exog = comp == 'x' ? ncomp : 0;
  endog = ncomp - exog;
  if (report) {
    kx_output::kx_to_out_7('t', 0, R"(\\n All )", count, " component(s) of variable '", vname, "' set ", word, ".");
  }
}

// Exchanges the status of two variables, one wholly exogenous and the other wholly endogenous,
// with equal numbers of components. The totals over the model therefore stay the same and a valid
// closure stays valid. All the tests come before the first change, so a refusal leaves both
// variables as they were.
void enswp(std::string_view line, std::int32_t startp, std::int32_t nvar, rt::farray_view<std::int32_t, 1> ncomp,
           rt::farray_view<std::int32_t, 1> colbf, rt::text_array_view vname, std::int32_t mmncol,
           rt::farray_view<char, 1> env, rt::farray_view<std::int32_t, 1> exog,
           rt::farray_view<std::int32_t, 1> endog, rt::text_ref errmes) {
  kx_callinfo::scope ci("ENSWP");
  auto no_change = [] { say("(No change made.)"); };
  auto no_such = [](std::string_view word) {
    kx_output::kx_to_out_3('t', 0, R"(\\nThere is no variable called ')", word, "'.");
  };
  const Word w1 = next_statement_word(line, startp, errmes);
  if (!w1.found) {
    say(R"(\\nNo variables specified.)");
    return no_change();
  }
  const std::int32_t v1 = find_variable(w1.text, nvar, vname, errmes);
  // Reported without returning, so that the second word is still read and two unknown names are
  // both named in one go. The decision falls once both are looked up.
  if (v1 == 0) no_such(w1.text);
  const Word w2 = next_statement_word(line, w1.end + 1, errmes);
  if (!w2.found) {
    say(R"(\\nOnly one variable specified.)");
    return no_change();
  }
  const std::int32_t v2 = find_variable(w2.text, nvar, vname, errmes);
  if (v2 == 0) no_such(w2.text);
  // Must come before the counts are read, as 0 is not an index of ncomp, exog or endog.
  if (v1 == 0 || v2 == 0) return no_change();

  if (ncomp(v1) != ncomp(v2)) {
    kx_output::kx_to_out_5('t', 0, R"(\\n')", w1.text, "' does not have the same number of components as '", w2.text,
                           "'.");
    return no_change();
  }
  for (const auto& [v, word] : {std::pair{v1, w1.text}, std::pair{v2, w2.text}}) {
    // Both counts above zero means a mixture, which has no single status to hand to the other
    // variable.
    if (exog(v) > 0 && endog(v) > 0) {
      kx_output::kx_to_out_3('t', 0, R"(\\nComponents of ')", word, "' are a mixture of exogenous/endogenous.");
      return no_change();
    }
  }
  // With mixtures gone, one exogenous component is enough to know that all of them are.
  const bool all_x1 = exog(v1) > 0, all_x2 = exog(v2) > 0;
  // Naming the same variable twice is refused here too, since its status equals itself.
  if (all_x1 == all_x2) {
    say(all_x1 ? R"(\\nBoth variables are all exogenous.)" : R"(\\nBoth variables are all endogenous.)");
    return no_change();
  }
  // Both letters are fixed before either variable changes. Each then receives the other's: with x
  // at "x" and a at "n", x is set to "n" and a to "x".
  const char c1 = all_x1 ? 'x' : 'n', c2 = all_x2 ? 'x' : 'n';
  enchv(c2, true, name_of(vname, v1), ncomp(v1), colbf(v1), mmncol, env, exog(v1), endog(v1), errmes);
  enchv(c1, true, name_of(vname, v2), ncomp(v2), colbf(v2), mmncol, env, exog(v2), endog(v2), errmes);
}

// Prints which components of one variable have the status comp; type is the word for it in the
// messages. None and all are answered from the counts, so the letters and the work list are used
// only for a true mixture.
void endec(char comp, std::string_view type, std::string_view vname, std::int32_t mmncol,
           rt::farray_view<char, 1> env, std::int32_t exog, std::int32_t endog, std::int32_t ncomp,
           std::int32_t colbf, rt::farray_view<std::int32_t, 1> cmplst, rt::text_ref errmes) {
  constexpr std::string_view kRname = "ENDEC";
  kx_callinfo::scope ci(kRname);
  // Called for its check of the letter alone; the word it returns is not needed because type comes
  // from the caller.
  status_word(comp, kRname, "E-illegal value in the variable COMParer.", errmes);
  const std::int32_t count = comp == 'x' ? exog : endog;
  const std::string total = std::to_string(ncomp);
  if (count == 0) {
    kx_output::kx_to_out_7('t', 0, " None of the ", total, " component(s) of '", vname, "' are ", type, ".");
    return;
  }
  if (count == ncomp) {
    kx_output::kx_to_out_7('t', 0, " All of the ", total, " component(s) of '", vname, "' are ", type, ".");
    return;
  }
  tstlei(colbf + ncomp, mmncol, "E 1 110", errmes);
  // The work list must hold count entries, so its size is tested before the loop fills it.
  incpar(count, static_cast<std::int32_t>(cmplst.size()), "MMCOMP in ENDEC", errmes);
  std::int32_t n = 0;
  for (std::int32_t k = 1; k <= ncomp; ++k) {
    if (env(colbf + k) != comp) continue;
    // Stops before writing past the count that was tested above. n is then count + 1, so the
    // comparison after the loop sees the disagreement; with 5 matching letters and a count of 4 it
    // compares 5 with 4.
    if (++n > count) break;
    // The list holds numbers within the variable, not positions in env: with colbf 30, the letter
    // at env(43) is listed as 13.
    cmplst(n) = k;
  }
  // The counts are kept equal to the letters by every command.
  tsteqi(n, count, "E 1 130", errmes);
  kx_output::kx_to_out_5('t', 0, "The following component(s) of '", vname, "' are ", type, ".");
  prcmp(0, static_cast<std::int32_t>(cmplst.size()), cmplst, count, 0, 78, errmes);
}

// Shows the exogenous or endogenous components of the variables named from startp on, or of all
// nvar variables when no name follows.
void enwxn(char comp, std::string_view line, std::int32_t startp, std::int32_t nvar, rt::text_array_view vname,
           std::int32_t mmncol, rt::farray_view<char, 1> env, rt::farray_view<std::int32_t, 1> exog,
           rt::farray_view<std::int32_t, 1> endog, rt::farray_view<std::int32_t, 1> ncomp,
           rt::farray_view<std::int32_t, 1> colbf, rt::farray_view<std::int32_t, 1> cmplst, std::int32_t mmcomp,
           rt::text_ref errmes) {
  constexpr std::string_view kRname = "ENWXN";
  kx_callinfo::scope ci(kRname);
  const std::string_view word = status_word(comp, kRname, "E-illegal value in the variable COMParer.", errmes);
  // The work list is the caller's, of mmcomp entries.
  const rt::farray_view<std::int32_t, 1> work(cmplst.data(), std::min<std::int64_t>(mmcomp, cmplst.size()));
  auto describe = [&](std::int32_t v) {
    endec(comp, word, name_of(vname, v), mmncol, env, exog(v), endog(v), ncomp(v), colbf(v), work, errmes);
  };
  Word w = next_statement_word(line, startp, errmes);
  if (!w.found) {
    for (std::int32_t v = 1; v <= nvar; ++v) describe(v);
    return;
  }
  for (; w.found; w = next_statement_word(line, w.end + 1, errmes)) {
    const std::int32_t v = find_variable(w.text, nvar, vname, errmes);
    if (v == 0) {
      kx_output::kx_to_out_3('t', 0, R"(\\nThere is no variable called ')", w.text, "'.");
      // In recovery mode the names after an unknown one are still shown; otherwise the run is
      // stopped and the remaining names are dropped.
      if (!recovery(errmes)) return unexpected_input(kRname, errmes);
      continue;
    }
    describe(v);
  }
}

// Leaves in one of two regular ways: "f" with enok true and the lists rebuilt, or "a" with enok
// false. The other returns follow a refused input outside recovery mode, when the error stop comes
// back. On entry exog and exlst must describe the present closure, because the letters are made
// from them.
void enmod(std::int32_t nvar, std::int32_t nequat, std::int32_t ncol, rt::farray_view<std::int32_t, 1> ncomp,
           rt::text_array_view vname, std::string_view modid, std::string_view model, std::int32_t versn,
           std::int32_t unit1, rt::text_ref enfil, std::string_view ensuf, rt::farray_view<std::int32_t, 1> colbf,
           bool& enok, std::int32_t& texlst, std::int32_t& tndlst, rt::farray_view<std::int32_t, 1> exog,
           rt::farray_view<std::int32_t, 1> endog, std::int32_t mmncol, rt::farray_view<char, 1> env,
           rt::farray_view<std::int32_t, 1> exlst, rt::farray_view<std::int32_t, 1> endlst,
           rt::farray_view<std::int32_t, 1> cmplst, std::int32_t mmlist, std::string_view mmnam1,
           std::int32_t mmcomp, std::string_view mmnam2, bool ssinav, rt::farray_view<std::int32_t, 1> vcnind,
           std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn, std::int32_t mmnst, std::int32_t numst,
           rt::farray_view<std::int32_t, 1> ssz, rt::text_array_view stnam, rt::farray_view<char, 1> stelst,
           rt::farray_view<char, 1> sttp, rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel,
           rt::text_array_view stel, std::int32_t mmnss, std::int32_t numss, rt::farray_view<std::int64_t, 1> ssios,
           rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
           rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp, std::int64_t nssmp,
           rt::farray_view<std::int64_t, 1> ssmp, std::int32_t llinew, std::int32_t mmrli, std::int32_t mmrlch,
           rt::text_ref errmes) {
  constexpr std::string_view kRname = "ENMOD";
  kx_callinfo::scope ci(kRname);
  say("(Starting modifying your current closure.)");
  const bool isrec = recovery(errmes);
  // Expands the exogenous counts and list into letters, which all later commands edit. endlst is
  // not consulted: what is not listed as exogenous is endogenous.
  ssltc('x', 'n', exog, exlst, ncomp, ncol, nvar, mmlist, mmncol, 1, env, errmes);
  // The endogenous counts follow from the letters, whatever the caller held.
  for (std::int32_t i = 1; i <= nvar; ++i) endog(i) = ncomp(i) - exog(i);

  std::array<rt::ftext<4>, kCommands> table;
  const std::array<std::string_view, 11> commands = {"sx", "sn", "a", "f", "sw", "sxs", "sns", "wx", "wn", "save", "?"};
  // Fills the first eleven entries in the order of commands; the lookup further down depends on
  // the two having the same order. The remaining entries stay blank and match no word.
  std::copy(commands.begin(), commands.end(), table.begin());
  // The view reads the array as one run of four-character entries and holds no copy, so table has
  // to live as long as the dialogue.
  const rt::text_array_view legcom(table.front().data(), 4, kCommands);

  // arg has the same size as the limit handed to chasl along with it.
  rt::farray<std::int32_t, 1> arg(kClosureModificationMaxArgs), vord(1);
  std::int32_t nvch = 0;

  // The pointer lists from the letters, the counts proven against them.
  auto rebuild_lists = [&] {
    ssctl('x', mmncol, 1, env, nvar, ncomp, nvar, 0, exog, mmlist, mmnam1, 0, exlst, texlst, errmes);
    ssctl('n', mmncol, 1, env, nvar, ncomp, nvar, 0, endog, mmlist, mmnam1, 0, endlst, tndlst, errmes);
  };
  // "sx", "sxs", "sn", "sns": the listed components get `letter`; the
  // other count follows.
  auto set_components = [&](std::string_view line, std::int32_t startp, char letter, std::string_view which) {
    const bool x = letter == 'x';
    // chasl is given the count array of the status being set, and only that one, which is why the
    // other has to be worked out afterwards.
    chasl(line, startp, nvar, ncomp, vname, colbf, " ", x ? "exogenous" : "endogenous", mmncol, 0, env, mmncol, 0, env,
          which, letter, 't', mmcomp, mmnam2, 0, cmplst, false, letter, ncomp, x ? exog : endog, llinew, true, mmnst,
          numst, stnam, nvar, vcnind, dvcstn, vcstn, kClosureModificationMaxArgs, arg, false, 1, vord, nvch, ssinav,
          ssz, stelst, sttp, elad, mmel, stel, mmnss, numss, ssltsn, ssbgsn, ssios, ssmpst, dssmp, nssmp, ssmp, errmes);
    // Goes over all variables, since the list in the command can name several. With 20 components
    // and 7 now endogenous, exog becomes 13.
    for (std::int32_t i = 1; i <= nvar; ++i) {
      if (x) {
        endog(i) = ncomp(i) - exog(i);
      } else {
        exog(i) = ncomp(i) - endog(i);
      }
    }
  };

  for (;;) {
    // Judged anew on every pass, so enok reflects the effect of the last command when "save" or
    // "f" is read.
    ensum(ncol, nequat, nvar, exog, enok, errmes);
    say(R"(\\n > Next command (or ? for help)\\n)");
    rt::ftext<kDialogueLineLength> buffer;
    kxincs(buffer, errmes);
    const std::string line(buffer.view());
    const Word w = next_statement_word(line, 1, errmes);
    // A blank line is no error in either mode; the summary and the prompt simply come again.
    if (!w.found) continue;
    const std::int32_t startp = w.end + 1;

    // Handled before the table lookup, and from the character after the question mark, so that
    // "?sx" works like "? sx".
    if (w.text.front() == '?') {
      enhlp(line, w.start + 1, kCommands, legcom, errmes);
      continue;
    }
    // Only the first four characters count, the width of a table entry. "saved" is therefore taken
    // as "save", while "finish" becomes "fini" and matches nothing.
    const std::string key = w.text.substr(0, 4);
    // Gives the command as spelled in commands, so "SX" becomes "sx" and the comparisons below
    // need no regard to case. Blank entries never match, so k is at most 11 and stays within
    // commands; an unknown word gives an empty view.
    const std::string_view command = [&]() -> std::string_view {
      const std::int32_t k = find_command(key, kCommands, legcom);
      return k > 0 ? commands[static_cast<std::size_t>(k - 1)] : std::string_view{};
    }();

    if (command == "sx" || command == "sxs") {
      set_components(line, startp, 'x', command == "sx" ? "a" : "s");
    } else if (command == "sn" || command == "sns") {
      set_components(line, startp, 'n', command == "sn" ? "a" : "s");
    } else if (command == "sw") {
      // A refused swap prints its reason and returns normally, so the dialogue goes on in both
      // modes.
      enswp(line, startp, nvar, ncomp, colbf, vname, mmncol, env, exog, endog, errmes);
    } else if (command == "wx" || command == "wn") {
      enwxn(command == "wx" ? 'x' : 'n', line, startp, nvar, vname, mmncol, env, exog, endog, ncomp, colbf, cmplst,
            mmcomp, errmes);
    } else if (command == "save") {
      // enok is from the start of this pass and nothing has changed since, so it describes the
      // closure that would be written.
      if (!enok) {
        say("(Your current closure cannot be used,");
        say(" and will NOT be saved to an Environment file.)");
        if (!isrec) return unexpected_input(kRname, errmes);
        continue;
      }
      say(R"(\\nENVIRONMENT FILE TO BE SAVED\\n----------------------------)");
      // A new file in the run's Environment write type: its opening
      // headers, then the closure.
      const std::string writetype(rt::trim(kxbas1_variables::state.programenvfilewritetype.view()));
      bool openok = false;
      // Write type "4b" opens the file as unformatted, anything else as a header file.
      opapps(unit1, "new", writetype == "4b" ? "unformatted" : "header", ensuf, enfil, openok, errmes);
      // A file that cannot be opened costs only this command: the closure is untouched and the
      // dialogue continues.
      if (!openok) {
        say("(Current closure NOT saved to an Environment file.)");
        continue;
      }
      // Commands since the start, or since the last save, changed letters and counts but not the
      // lists. wren4 writes the lists, so they have to be brought up to date first.
      rebuild_lists();
      environment_file_opening(unit1, writetype, "Environment file Version number", errmes);
      // The file holds the model's name and identifier at their declared
      // lengths, whatever the caller's texts hold.
      const rt::ftext<8> model_name(model);
      const rt::ftext<60> model_id(modid);
      wren4(unit1, model_name.view(), versn, model_id.view(), nvar, vname, ncomp, exog, endog, mmlist, texlst, exlst, tndlst, endlst, mmrli,
            mmrlch, errmes);
      clseq(unit1, "keep", errmes);
      say("(Environment saved.)");
    } else if (command == "f") {
      if (enok) {
        // The caller receives the closure through the lists as well as the letters, so both must
        // agree on return.
        rebuild_lists();
        say("(Finished specifying closure.)");
        return;
      }
      say("(Because your current closure is invalid,");
      say("you must use the 'a' command to finish closure selection.)");
      // In recovery mode control falls through to the next pass, and the user can correct the
      // closure or abort.
      if (!isrec) return unexpected_input(kRname, errmes);
    } else if (command == "a") {
      say(R"(\\nWARNING - If you abort you will have lost all the changes you made)");
      say("and will have to specify the closure from the start.");
      if (isrec) {
        say(R"(\\nDo you still wish to abort?  [Y/n])");
        char answer = ' ';
        ansck(answer, " yn", errmes);
        // Only "n" goes back to the dialogue. A blank answer, which the permitted " yn" includes,
        // aborts just as "y" does.
        if (answer == 'n') {
          say(R"(\\n(Continuing to modify your current closure.))");
          continue;
        }
      } else {
        // Outside recovery mode nothing is asked and the abort goes ahead.
        say("(Aborting in non-recovery mode)");
      }
      // Letters and counts keep the changes made so far and the lists are not rebuilt, so enok is
      // what tells the caller that no closure was agreed. It must be cleared here, as ensum may
      // have found the present counts valid.
      enok = false;
      say("(Giving up attempt to specify closure.)");
      return;
    } else {
      say(R"(\\nThis is not one of the expected commands.)");
      // The list of commands is offered only to a user who can try again.
      if (!isrec) return unexpected_input(kRname, errmes);
      say("(Enter '?' for a list of legal commands)");
    }
  }
}
