/*
 * Prints the two start-up option menus and their help, and runs the dialogue of the extra menu.
 * The main menu is display only: it turns the flags it is given into marked rows. The extra menu
 * loops over typed lines, changes the caller's extra_options in place, and passes "/" to the menu
 * printer and "?" to the help. Help for both menus comes from two static tables that share one
 * lookup and one printer, so a new option needs both a menu row and a table entry, and an extra
 * option also needs a branch in the loop.
 */
#include "solver/cmf/option_menus.h"

#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/manref/kxmanref.h"
#include "solver/runctl/dialogue.h"
#include "solver/runctl/options_menu.h"

namespace {

using kx_output::say;

// Both results are three characters wide, which keeps the columns aligned whether or not an option
// is in effect.
std::string mark(bool on) { return on ? "-->" : "   "; }

std::string option_menus_num(std::int32_t v) { return std::to_string(v); }

// A menu row as printed: formatted into 79 characters, trailing blanks dropped.
void row(const std::string& text) {
  rt::ftext<79> line(text);
  say(std::string(line.trimmed()));
}

// One help block: the heading, the text (each line indented by 10 blanks)
// and the manual references, at most 24 lines of 79 characters.
struct ManualRef {
  std::string_view id;
  std::string_view text;
};
// One block can answer for several codes, as "N**" does for six, so the code in the heading is
// kept apart from the codes that are matched. The views do not own their text: they must point at
// storage that outlives the table, as the string literals below do.
struct HelpBlock {
  std::vector<std::string_view> codes;  // lower case
  std::string_view heading_code;
  std::string_view title;
  std::vector<std::string_view> text;
  std::vector<ManualRef> refs;
  std::size_t refs_after = 0;  // text lines before the references (0: after all)
};

// Collects the whole block before printing any of it, so that the limit of 24 lines covers
// heading, text and references together.
void print_block(const HelpBlock& b, rt::text_ref errmes) {
  rt::ftext<79> m[3];
  kxbhm(b.heading_code, b.title, 79, m, errmes);
  std::vector<std::string> lines;
  // Blank heading lines are kept as empty lines and count towards the limit.
  for (const auto& h : m) lines.emplace_back(h.trimmed());
  // Each reference is split over at most two lines, and the second is dropped when it is blank.
  auto refs = [&] {
    for (const auto& r : b.refs) {
      rt::ftext<79> r1, r2;
      std::int32_t l1 = 0, l2 = 0;
      kxmanref::manrefr2l(r.id, r.text, 67, 11, r1.ref(), l1, 12, r2.ref(), l2, errmes);
      lines.emplace_back(r1.trimmed());
      if (!r2.trimmed().empty()) lines.emplace_back(r2.trimmed());
    }
  };
  for (std::size_t i = 0; i < b.text.size(); ++i) {
    // Puts the references in front of the text line with this index. For IZ1 and KZ2 the value 4
    // places them between the fourth and fifth lines. A nonzero value must be smaller than the
    // number of text lines, because the test is made only when another line follows; otherwise the
    // references would not appear.
    if (b.refs_after != 0 && i == b.refs_after) refs();
    lines.push_back(std::string(10, ' ') + std::string(b.text[i]));
  }
  if (b.refs_after == 0) refs();
  // Lines beyond 24 are lost from the end. The longest block now is CMF, with 3 heading lines, 6
  // text lines and up to 4 reference lines, 13 in all.
  if (lines.size() > 24) lines.resize(24);
  for (const auto& l : lines) say(l);
}

// The comparison is exact, so the code must arrive in lower case and without trailing blanks.
bool has_code(const HelpBlock& b, std::string_view code) {
  for (auto c : b.codes) {
    if (c == code) return true;
  }
  return false;
}

const std::vector<HelpBlock>& program_help() {
  static const std::vector<HelpBlock> blocks = {
      {{"eaa"}, "EAA", "Echo all activity",
       {"Echoing activity reports all reads, formulas, sets, subsets,",
        "displays, writes, backsolves and updates as they are calculated,",
        "and how many nonzeros are in each submatrix.",
        " If you are carrying out a simulation, the default is to echo",
        "activity only during the first step; selecting EAA (or",
        "\"eaa = yes ;\" in the Command file) echoes it at all steps.",
        "Without a simulation the default is to echo all activity;",
        "\"-eaa\" (or \"eaa = no ;\") stops all echoing."},
       {}},
      {{"cpu"}, "CPU", "Report CPU times",
       {"The CPU processing times (not elapsed times) of each stage of the",
        "run are reported on the screen and in the log file.",
        "The reports are valid only under some operating systems."},
       {}},
      {{"cmf"}, "CMF", "Input from a KESTRAN command file",
       {"The program can take its inputs from a Command file: a text file",
        "of brief, largely order-independent commands giving the method,",
        "steps, file names, closure and shocks.",
        " After selecting CMF and giving the name of the Command",
        "file the program runs without further input except reads from",
        "files or the terminal."},
       {{"kxd1.2.8.1", "[See also Section 2.8.1 of KXD-1.]"}, {"kxd3.2", "[See also Chapter 2 of KXD-3 for further details.]"}}},
      {{"neq", "nds", "nwr", "nas", "nud", "nsm"}, "N**", "Do no eq,displays,writes,assertions,updates,simulations",
       {"These options omit the action named: equations, displays,",
        "writes, assertions, final updates or the simulation.",
        " For the NUD option, updates occur at intermediate steps",
        "but the final update of the data file does not occur.",
        " For NEQ, no equations are calculated so no simulation",
        "can be carried out."},
       {{"kxd3.6.1", "[See Section 6.1 of KXD-3.]"}}},
      {{"nir"}, "NIR", "Don't do solution iterative refinement",
       {" The default for NIMRO-generated programs is to carry",
        "out iterative refinement of the solution of the equations, which",
        "improves accuracy for little extra time and memory.",
        "NIR turns it off."},
       {{"kxd3.12.1", "[See Section 12.1 of KXD-3.]"}}},
      {{"nrp"}, "NRP", "Don't reuse pivots",
       {"By default the pivots of the LU decomposition in the first step of",
        "a multi-step solution are saved and reused in the later steps.",
        "This is often faster but does not work for all models.",
        "NRP turns the reuse of pivots off."},
       {{"kxd3.12.3", "[See Section 12.3 of KXD-3.]"}}},
      {{"iz1", "kz2"}, "IZ1 and KZ2", "Zero coefficients options",
       {"Zero coefficients are entries of the Equations matrix that are",
        "zero for the current base data but may be nonzero for other data.",
        " The default is not to store on the Equations file in step 1",
        "the zero coefficients, but to keep them in steps 2, 3 etc.",
        "Keeping them in step 1 helps the reuse of pivots, so with more",
        "than one or two steps -IZ1 may be more efficient."},
       {{"kxd3.12.5", "[See Section 12.5 of KXD-3 for definitions.]"}},
       4},
      {{"rqf"}, "RQF", "Required figures agreement (extrap)",
       {"The extrapolation accuracy (XAC) file reports the figures of",
        "accuracy of each component of each endogenous and backsolved",
        "variable. RQF sets the figures of agreement required, which",
        "decide which results are marked ERA and XRA."},
       {{"kxd3.7.2.3", "[See Section 7.2.3 of KXD-3.]"}}},
      {{"svx"}, "SVX", "Select variables on XAC file (later)",
       {" The default is to report this information for ALL endogenous",
        "variables plus backsolved variables.",
        "SVX lets you select the variables reported."},
       {{"kxd3.7.2.4", "[See Section 7.2.4.2 of KXD-3.]"}, {"kxd3.14.2", "[See also Section 14.2 of KXD-3.]"}}},
      {{"nwe"}, "NWE", "Dont't warn how well equations solved",
       {"Warnings say when the left-hand side of an equation differs from",
        "its right-hand side after the equations are solved.",
        "NWE suppresses these warnings, which is not advised."},
       {{"kxd3.12.6.1", "[See Section 12.6.1 of KXD-3.]"}}},
      {{"ssi"}, "SSI", "Several subintervals; extrap after each",
       {"Normally three multi-step solutions are extrapolated after the",
        "last of them. SSI splits the simulation into subintervals, each",
        "with its three multi-step calculations and its own extrapolation."},
       {{"kxd3.7.3", "[See Section 7.3 of KXD-3.]"}}},
      {{"dto"}, "DTO", "Display, Terminal/Text write Options",
       {"DTO shows a new options screen for displays and for writes to",
        "text files or the terminal.",
        " Once you have made those choices you desire, you must return to",
        "the main options menu with a Carriage-Return."},
       {}},
      {{"m28"}, "M28", "Use MA28 routines (rather than MA48)",
       {"By default the newer MA48 routines solve the linear equations.",
        "M28 selects the older MA28 routines."},
       {}},
      {{"sui"}, "SUI", "Save updated formula(initial) data",
       {"By default the updated values of coefficients initialised by",
        "FORMULA(INITIAL) are not saved. SUI saves them on an extra",
        "updated data file, requested with \"sui = yes ;\" and",
        "\"updated formula initial data = <filename> ;\" in the Command file."},
       {}},
      {{"nwt"}, "NWT", "Use Newton's method",
       {"Newton's method may help models written wholly as levels",
        "equations; it should rarely be used otherwise."},
       {{"kxd3.7.5", "[See Section 7.5 of KXD-3.]"}}},
  };
  return blocks;
}

// Kept apart from the program options so that each menu knows only its own codes: DPW is looked up
// here and not in the main table, and EAA the other way round.
const std::vector<HelpBlock>& extra_help() {
  static const std::vector<HelpBlock> blocks = {
      {{"dpw"}, "DPW", "Change page width of display file",
       {"DPW changes the page width of Display files.", " Page width can vary from 70 to 200 characters."},
       {}},
      {{"dpl"}, "DPL", "Change page length of display file",
       {"DPL changes the page length of Display files.", " Page length can be greater than or equal to 20 lines."},
       {}},
      {{"ddc"}, "DDC", "Change number of figures after decimal point in displays",
       {"DDC changes the number of figures after the decimal point in",
        "Display files. It can be between 0 and 10."},
       {}},
      {{"dws"}, "DWS", "Do displays and terminal writes at all steps",
       {"By default DISPLAY statements and WRITE statements to the terminal",
        "are carried out only at the first step of a multi-step simulation.",
        "DWS does them at all steps; with a log file this traces the",
        "values of a coefficient through the steps."},
       {}},
      {{"twc"}, "TWC", "Terminal writes in column order",
       {"TWC writes arrays to the terminal in column order (col_order)",
        "instead of the default row order."},
       {{"kxd4.6", "[See Chapter 6 of KXD-4.]"}}},
      {{"dpn"}, "DPN", "New page in display files only if needed",
       {" By default, option DPN is selected.",
        "A page break is inserted in the Display file only when needed;",
        "\"-DPN\" begins a new page for each coefficient displayed.",
        "This default changed with Release 7.0."},
       {}},
      {{"d1c"}, "D1C", "In display files, show 1-dimensional array as a column",
       {"By default a one-dimensional array is shown as a row (across the",
        "page). D1C shows it as a column (down the page)."},
       {}},
      {{"doi"}, "DOI", "In display files, omit \"identical\" row messages",
       {"By default, when rows of a displayed matrix are equal, the later",
        "ones are not shown and a message says how many identical rows",
        "there are. DOI shows all values and suppresses these messages."},
       {}},
      {{"nel"}, "NEL", "No element labels on ROW_ORDER or COL_ORDER text files",
       {"Writes to ROW_ORDER and COL_ORDER text files normally show the",
        "element names (or numbers when names are not available) for the",
        "position of each number. NEL omits them; it affects only",
        "ROW_ORDER and COL_ORDER output."},
       {}},
  };
  return blocks;
}

// The help blocks for `option` (all of them when `all`), paging after each
// block when all were asked for. False when the user stopped the paging.
bool print_help(const std::vector<HelpBlock>& blocks, std::string_view option, bool all, rt::text_ref errmes) {
  for (const auto& b : blocks) {
    // A code that matches no block falls through to the final true with nothing printed, which is
    // why the callers check that the code is known beforehand.
    if (!all && !has_code(b, option)) continue;
    print_block(b, errmes);
    // A single block needs no paging, so the user is not asked whether to go on.
    if (!all) return true;
    bool done = false;
    kxbbm(done, errmes);
    if (done) return false;
  }
  return true;
}

void not_an_option(std::string_view code) {
  say(" Either '" + std::string(rt::trim(code)) + "' is not an option or help is not available yet.");
}

}  // namespace

// Shows the state and changes nothing. The first kxdbop call prints the top part of the menu and
// the last one the bottom part, with the program option rows between them, so the order of the
// calls is the layout on the screen.
void ngdop(std::string_view caller, const ngdop_flags& f, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGDOP");
  caller = rt::trim(caller);
  // Compared after trimming, so a blank-padded "ng" is accepted. The return below matters when
  // error_stop comes back instead of ending the run: no menu is printed for an unknown caller.
  if (caller != "ng" && caller != "fv") {
    errmes = "E-Unexpected CALLER";
    termination::error_stop("NGDOP", errmes, termination::kInternalError);
    return;
  }
  kxdbop(caller == "ng" ? "NIMRO-GENERATED PROGRAM" : "FALVOR", "top", f.lbat, f.lbpr, f.tsti, f.tsif, f.tlog,
         errmes);
  // Stands in for an empty left cell and must be as wide as a filled one: 3 for the mark, 5 for
  // the code and 21 for the text make 29, the same as 3 + 7 + 19 blanks. A left text of another
  // length would shift the right column of its row.
  const std::string none = "   " + std::string(7, ' ') + std::string(19, ' ');
  auto left = [](bool on, std::string_view code, std::string_view text) {
    return mark(on) + std::string(code) + std::string(text);
  };
  // The right cell starts after 2 + 29 + 1 = 32 characters. Its mark and a five-character code
  // take 8 more, which leaves 39 of the 79 characters for the text. "Several subintervals; extrap
  // after each" uses all 39, so a longer text would be cut.
  auto two = [&](const std::string& l, bool on, std::string_view code, std::string_view text) {
    row("  " + l + " " + mark(on) + std::string(code) + std::string(text));
  };
  two(none, f.iscmdf, " CMF ", "Take inputs from a Command file");
  // Only 'y' marks EAA; any other character leaves it unmarked.
  two(left(f.ceaa == 'y', " EAA ", "Echo all activity    "), f.svslx, "   SVX ", "Select variables on XAC file (later)");
  // RQF has no flag of its own: a nonzero number of required figures counts as selected.
  two(left(f.rcpu, " CPU ", "Report CPU times     "), f.reqf != 0, "   RQF ", "Required figures agreement (extrap)");
  // NRP, NIR and IZ1 switch something off, so they are marked when their flag is false, while KZ2
  // below is marked when its flag is true. With a default ngdop_flags, where all these flags are
  // false, NRP, NIR and IZ1 show "-->" and KZ2 does not.
  two(left(!f.rupiv, " NRP ", "Don't reuse pivots   "), !f.itref, " NIR ", "Don't do solution iterative refinement");
  two(none, !f.kzc1, " IZ1 ", "Ignore zero coefficients in step 1");
  two(none, f.kzc2, " KZ2 ", "Keep zero coefficients in steps 2,3 etc");
  two(left(f.tneq, " NEQ ", "Do no equations      "), f.tnwe, " NWE ", "Don't warn how well equations solved");
  two(left(f.tnds, " NDS ", "Do no displays       "), f.tssi, " SSI ", "Several subintervals; extrap after each");
  two(left(f.tnwr, " NWR ", "Do no writes         "), f.tm28, " M28 ", "Use MA28 routines (rather than MA48)");
  two(left(f.tnas, " NAS ", "Do no assertions     "), f.suvfi, " SUI ", "Save updated formula(initial) data");
  // From here the right column is plain text without marks. DTO opens another screen and has no
  // state that could be in effect.
  row("  " + left(f.tnud, " NUD ", "Do no final updates  ") + " " + "           Extra Options Screen");
  row("  " + left(f.tnsm, " NSM ", "Don't do simulation  ") + " " + "           --------------------");
  row("  " + left(f.tnwt, " NWT ", "Use Newton's method  ") + " " + "   DTO Display, Terminal/Text write Options");
  row("  " + left(f.tcr, " CR  ", "Check-on-read options "));
  kxdbop(" ", "bot", f.lbat, f.lbpr, f.tsti, f.tsif, f.tlog, errmes);
}

// Sorts the request in a fixed order: basic options, withdrawn options, unknown codes, then the
// table. A request for everything skips the first three tests and prints both the program and the
// basic help.
void nghop(std::string_view /*caller*/, std::string_view lineop, std::int32_t lop, rt::text_ref option,
           rt::text_ref errmes) {
  kx_callinfo::scope ci("NGHOP");
  bool isbop = false, all = false;
  kxibop(lineop, lop, option, isbop, all, errmes);
  const std::string code(option.trimmed());
  // Must come before the table check, which knows only the codes in program_help and would turn
  // away a basic option missing from it.
  if (!all && isbop) {
    kxbhop(code, false, errmes);
    return;
  }
  // The withdrawn options get their own message and manual reference and then stop with an error,
  // whereas an unknown code is only reported and control returns to the caller.
  if (!all && (code == "nsc" || code == "nse")) {
    say(R"(\\n %% The options NSC and NSE are no longer available.)");
    kxmanref::manreftt("kxd3.14.4", " [See section 14.4 of KXD-3.]", errmes);
    errmes = "E-Options NSC/NSE no longer available";
    termination::error_stop("NGHOP", errmes, termination::kError);
    return;
  }
  if (!all) {
    bool known = false;
    for (const auto& b : program_help()) known = known || has_code(b, code);
    if (!known) {
      not_an_option(code);
      return;
    }
  }
  // When the user stops the paging here, the basic options are left out as well.
  if (!print_help(program_help(), code, all, errmes)) return;
  if (all) kxbhop("", true, errmes);
}

// Reads the flags afresh on each call, so a redisplay with "/" shows the changes made so far. In a
// default extra_options DPN is the only flag that is true, and so the only row marked.
void ngdxo1(const extra_options& x) {
  say(R"(\\n\\n ++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++)");
  say(R"(\\n\\n              DISPLAY/TERMINAL/TEXT FILE OPTIONS)");
  say(R"(              ( --> indicates those in effect )\\n\\n)");
  auto line = [](bool on, std::string_view code, std::string_view text) {
    row("    " + mark(on) + " " + std::string(code) + " " + std::string(text));
  };
  line(x.tdws, "DWS", "Displays, terminal writes at all steps of a multi-step sim");
  line(x.ttwc, "TWC", "Terminal writes in column order");
  line(x.tdpw, "DPW", "Change page width of display file");
  line(x.tdpl, "DPL", "Change page length of display file");
  line(x.tddc, "DDC", "Change number of figures after decimal point in displays");
  line(x.tdpn, "DPN", "New page in display files only if needed");
  line(x.td1c, "D1C", "In display files, show 1-dimensional array as a column");
  line(x.tdoi, "DOI", R"(In display files, omit "identical" row messages)");
  line(x.tnel, "NEL", "No element labels on ROW_ORDER or COL_ORDER text files");
  say(R"(\\n  Select an option   :  <opt>      Deselect an option      : -<opt>)");
  say("  Help for an option : ?<opt>      Help on all options     : ??");
  say("  Redisplay options  : /           Return to other Options : Carriage return");
}

// Works as the main help does but ignores isbop: a basic option is looked up like any other code
// and is reported as not an option if extra_help lacks it.
void nghxo1(std::string_view lineop, std::int32_t lop, rt::text_ref option, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGHXO1");
  bool isbop = false, all = false;
  kxibop(lineop, lop, option, isbop, all, errmes);
  const std::string code(option.trimmed());
  if (!all) {
    bool known = false;
    for (const auto& b : extra_help()) known = known || has_code(b, code);
    if (!known) {
      not_an_option(code);
      return;
    }
  }
  // The result is not needed, because no further help follows when the user stops the paging.
  print_help(extra_help(), code, all, errmes);
}

// Changes go straight into x as they are typed, so there is no cancel: the empty line only leaves
// the menu and keeps what was set. For the three numeric options the flag and the value move
// together, the flag saying that the value was chosen and the matching default staying untouched
// for a later deselection.
void ngcxo1(bool lbat, char tsti, extra_options& x, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGCXO1");
  ngdxo1(x);
  for (;;) {
    say(R"(\\nYour selection >)");
    rt::ftext<70> select;
    kxincs(select.ref(), errmes);
    // Lowered before any test so that "DPW" and "dpw" select the same option.
    nbtrcs(select.ref(), "LOWER", errmes);
    const std::string s(select.view());
    // Tested before the first character is looked at, since an empty reply is the normal way out
    // and not an invalid code.
    if (select.trimmed().empty()) return;
    if (s[0] == '/') {
      ngdxo1(x);
      continue;
    }
    if (s[0] == '?') {
      rt::ftext<3> curopt;
      nghxo1(s.substr(1), 3, curopt.ref(), errmes);
      continue;
    }
    const bool off = s[0] == '-';
    // Only three characters count, after the minus sign if there is one: "-dpw" gives off with
    // "dpw", and "dpwide" also selects "dpw".
    const std::string code = off ? s.substr(1, 3) : s.substr(0, 3);
    std::string mes;
    if (code == "dws") {
      x.tdws = !off;
      mes = off ? "Not doing displays and terminal writes at all steps" : "Doing displays and terminal writes at all steps";
    } else if (code == "twc") {
      x.ttwc = !off;
      mes = off ? "Terminal writes will be in row order" : "Terminal writes will be in column order";
    } else if (code == "dpw") {
      if (off) {
        // Copies the default back into the working value. With the initial settings, a width
        // changed to 100 returns to 132 on "-dpw".
        x.dsppw = x.xdsppw;
        x.tdpw = false;
        mes = "Resetting display page width to its default value of " + option_menus_num(x.xdsppw);
      } else {
        kx_output::kx_to_out_3('t', 0, R"(\\n Please enter new page width (between 70 and 200).\\n  (Current value is )",
                               option_menus_num(x.dsppw), ".)");
        // Reads straight into the setting, with 70 and 200 as the limits. The current value has to
        // be shown before this call, as it is overwritten here.
        kxbet(70, 200, x.dsppw, errmes);
        // Set even if the number entered equals the default, so the mark records the selection and
        // not a difference.
        x.tdpw = true;
        mes = "Display page width changed to " + option_menus_num(x.dsppw);
      }
    } else if (code == "dpl") {
      if (off) {
        x.dsppl = x.xdsppl;
        x.tdpl = false;
        mes = "Resetting display page length to its default value of " + option_menus_num(x.xdsppl);
      } else {
        kx_output::kx_to_out_3('t', 0, R"(\\n Please enter new page length (at least 20).\\n  (Current value is )",
                               option_menus_num(x.dsppl), ".)");
        // Page length has a lower limit of 20 and no upper one, hence a different reader from the
        // one used for the width.
        kxinim(x.dsppl, 20, errmes);
        x.tdpl = true;
        mes = "Display page length changed to " + option_menus_num(x.dsppl);
      }
    } else if (code == "ddc") {
      if (off) {
        // Here the default is held in ddec, which plays the part that xdsppw and xdsppl play for
        // the page size.
        x.dspdec = x.ddec;
        x.tddc = false;
        mes = "Resetting number of figures after decimal point in displays to " + option_menus_num(x.ddec);
      } else {
        kx_output::kx_to_out_3(
            't', 0,
            R"(\\n Please enter number of figures after the decimal place (between 0 and 10).\\n  (Current value is )",
            option_menus_num(x.dspdec), ".)");
        kxbet(0, 10, x.dspdec, errmes);
        x.tddc = true;
        mes = "Resetting number of figures after decimal point indisplays to " + option_menus_num(x.dspdec);
      }
    } else if (code == "dpn") {
      // This option starts out true, so "-dpn" is the entry that changes the default behaviour.
      x.tdpn = !off;
      mes = off ? "Each coefficient displayed will start on a new page"
                : "Will start a new page on display file only when needed";
    } else if (code == "d1c") {
      x.td1c = !off;
      mes = off ? "Any one dimensional array will be displayed as a row"
                : "Any one dimensional array will be displayed as a column";
    } else if (code == "doi") {
      x.tdoi = !off;
      mes = off ? R"("Identical" messages will be given in displays)"
                : R"("Identical" messages will be not be given in displays)";
    } else if (code == "nel") {
      x.tnel = !off;
      mes = off ? "Element labels will be written onROW_ORDER or COL_ORDER text files."
                : "Element labels will be not written onROW_ORDER or COL_ORDER text files";
    } else {
      say(R"(\\n Invalid option code)");
      // At the terminal (lbat false and tsti 'n') the user is simply asked again. In a batch or
      // Stored-input run nobody can correct the entry, so it is treated as an error.
      if (lbat || tsti != 'n') {
        termination::error_stop("NGCXO1", errmes, termination::kUnexpectedInput);
        return;  // recovery mode: back to the main menu
      }
      continue;
    }
    // Reached only after a valid option, as the other paths continue or return. The text is cut to
    // 70 characters; the longer NEL message is exactly 70 long, so a longer wording would lose its
    // end.
    rt::ftext<70> confirmation(mes);
    say(std::string(confirmation.trimmed()));
  }
}
