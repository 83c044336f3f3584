/*
 * Lets the user choose the basic options at start-up and prints help on them. A loop in kxcbop
 * takes selections first from the command line flags, then from the terminal, and passes each to
 * the help functions or to kxpbop, which updates flags local to kxcbop. Only after the loop do the
 * final batch and prompt flags go to kxsbop. A help request is cut down to an option code by
 * kxibop, and kxbhop then prints the matching section, or one section after another, from a static
 * table.
 */
#include "solver/runctl/options_menu.h"

#include <string>
#include <vector>

#include "solver/base/kx_output.h"
#include "solver/base/registered_calls.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/runctl/basic_options.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/logs.h"

namespace {

using kx_output::say;

// The views point at string literals, which last as long as the program; a text built at run time
// would have to be kept alive elsewhere. Codes are in capitals: the banner prints them as they
// stand, and kxbhop lowers a copy to compare. A text line has 69 columns, since 10 blanks go
// before it in a field of 79.
struct HelpSection {
  std::string_view code;
  std::string_view heading;
  std::vector<std::string_view> text;  // each line is written after 10 blanks
  std::string_view refid;              // empty: no manual reference
  std::string_view oldref;
};

// The help texts, in the order "??" prints them.
const std::vector<HelpSection>& help_sections() {
  // Built at the first call and then shared, so the reference handed out stays valid for the rest
  // of the run.
  static const std::vector<HelpSection> sections = {
      {"BAT",
       "Run in batch",
       {" If you are running in any mode where it is not possible to",
        " correct invalid input, you should choose option BAT.",
        " After encountering invalid input, the program will give an ",
        " error message and stop.",
        " If you select option STI, SIF or ASI then BAT is selected",
        " automatically."},
       "kxd1.5.3",
       "[See Section 5.3 of KXD-1]"},
      {"BPR",
       "Brief Prompts",
       {" With option BPR, the amount of screen output is reduced in",
        " some places, such as the prompts for choosing sets of",
        " variables. It is meant for users who know the program well."},
       "kxd1.5.4",
       "[See Section 5.4 in KXD-1]"},
      {"LOG",
       "Output to a log file",
       {" If you choose the option LOG, you will be asked",
        " for the name of the log file.",
        " The program will record in the  LOG file all output to the screen.",
        " Interactive runs write both to the log file and the screen;",
        " runs from a Stored-input file may send output to the log only."},
       "kxd1.5.3.3",
       "[See section 5.3.3 of KXD-1.]"},
      {"STI",
       "Take inputs from a Stored-input file",
       {" The program takes all its inputs from a Stored-input",
        " file: a text file of the responses, in the order and the",
        " format in which they would be typed in an interactive run.",
        " Control does not return to the",
        " terminal once it has finished running."},
       "kxd1.5.3",
       "[See section 5.3 of KXD-1.]"},
      {"SIF",
       "Store inputs on a file",
       {" The program stores all your terminal inputs on a text file",
        " which can be used later as a Stored-input file (option STI).",
        " You may edit the file before rerunning.",
        " Adding comments (starting with !) after your responses",
        " makes the file easier to read."},
       "kxd1.5.3",
       " [See section 5.3 of KXD-1.]"},
      {"ASI",
       "Add to a Stored-Input file",
       {" A Stored-input file is a text file containing input",
        " responses. With ASI the program takes its inputs from an",
        " incomplete Stored-input",
        " file. When the program comes to  the end of this file, it",
        " passes control to you, and your responses are added to the",
        " file to make a complete Stored-input file."},
       "kxd1.5.3",
       "[See section 5.3 of KXD-1.]"},
      {"WHS",
       "Write Header arrays in Sparse format",
       {" If you choose the option WHS, this program may",
        " write some Header arrays in sparse format.",
        " Sparse format is only supported by Kestran programs",
        " written after about September 2005.",
        " If other programs must read the files this program writes,",
        " In that case enter -WHS to ensure that Header arrays",
        " are not written in sparse format."},
       "",
       ""},
      {"SH2",
       "Set when to write Version 2 header arrays",
       {" If you choose the option SH2, you will be asked",
        " when to write Version 2 header arrays.",
        " Version 2 header arrays are NOT supported by Kestran windows ",
        "  programs (eg Lumivar) in Release 11 (2011),",
        " and older programs, so be careful."},
       "",
       ""},
      {"RH2",
       "Report when this program writes Version 2 header arrays",
       {" If you choose the option RH2, you will be told",
        " when this program will write Version 2 header arrays.",
        " Version 2 header arrays are NOT supported by Kestran windows ",
        "  programs (eg Lumivar) in Release 11 (2011),",
        " and older programs, so be careful."},
       "",
       ""},
  };
  return sections;
}

// Both results are three wide, so the menu columns line up whether an option is on or off.
std::string mark(bool on) { return on ? "-->" : "   "; }

}  // namespace

// Builds a line of one blank and "=" signs, then lays the code and heading over it. The line's
// length never changes: the text replaces as many characters as it covers.
void kxbhm(std::string_view option, std::string_view messge, std::int32_t lmes, rt::ftext<79> (&m)[3],
           rt::text_ref /*errmes*/) {
  m[0].blank();
  m[2].blank();
  // The lower bound keeps width - 1 from wrapping round, and the upper one is the size of the
  // fields in m.
  const std::size_t width = static_cast<std::size_t>(std::clamp<std::int32_t>(lmes, 1, 79));
  std::string line = " " + std::string(width - 1, '=');
  const std::string code(rt::trim(option)), head(rt::trim(messge));
  const std::string text = " " + code + "  " + head + " ";
  // The text is 4 longer than code and heading together and starts after 14 columns, so this test
  // leaves at least two "=" at the end. BAT with "Run in batch" gives 15 + 19 = 34, below 79: the
  // text fills columns 15 to 33 and 46 signs follow.
  if (static_cast<std::int32_t>(code.size() + head.size()) + 19 < lmes) {
    line.replace(14, std::min(text.size(), line.size() - 14), text.substr(0, line.size() - 14));
  } else {
    // Too long for the usual place: from column 5, blanks up to 5 columns
    // before the end (or to the text's own end).
    std::string over = text;
    // At width 79 a shorter text is filled up to 70 columns. With the 4 before it that makes 74,
    // which leaves five "=" at the end.
    if (over.size() + 4 < width - 5) over.resize(width - 5 - 4, ' ');
    // A text of more than 75 columns at width 79 is cut, so that the replacement does not make the
    // line longer.
    if (over.size() > line.size() - 4) over.resize(line.size() - 4);
    line.replace(4, over.size(), over);
  }
  m[1] = line;
}

void kxbbm(bool& done, rt::text_ref errmes) {
  say(" ");
  say(" " + std::string(77, '='));
  say(" ");
  say(" Enter <Carriage Return> to continue HELP information, or");
  say(" any other key to stop HELP information.");
  rt::ftext<1> answer;
  kxincs(answer.ref(), errmes);
  // An empty answer leaves the field blank and help goes on; a typed blank counts the same.
  done = answer[0] != ' ';
}

// For one option it prints the section and stops without a question; for all it asks after each
// section whether to go on. An option that has no section gets just the closing line.
void kxbhop(std::string_view option, bool all, rt::text_ref errmes) {
  const std::string wanted(rt::trim(option));
  for (const HelpSection& s : help_sections()) {
    std::string lower_code(s.code);
    for (char& c : lower_code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The option must come in lower case, as kxcbop delivers it; "BAT" would match nothing here.
    if (!all && wanted != lower_code) continue;
    rt::ftext<79> m[3];
    kxbhm(s.code, s.heading, 79, m, errmes);
    std::vector<rt::ftext<79>> lines(m, m + 3);
    for (std::string_view t : s.text) lines.emplace_back(std::string(10, ' ') + std::string(t));
    // The reference needs both an id in the table and a registered function that words it; without
    // either, the section ends after its text. The second line is added only when the reference
    // did not fit on one.
    if (auto* manrefr2l = termination::registered().manual_reference_lines; !s.refid.empty() && manrefr2l) {
      rt::ftext<79> r1, r2;
      std::int32_t l1 = 0, l2 = 0;
      manrefr2l(s.refid, s.oldref, 67, 11, r1.ref(), l1, 12, r2.ref(), l2, errmes);
      lines.push_back(r1);
      if (!r2.trimmed().empty()) lines.push_back(r2);
    }
    // Trimming takes the fill off the right end only, so the indent of the text stays.
    for (const auto& l : lines) kx_output::kx_to_out_1('t', 0, std::string(rt::trim(l.view())));
    if (!all) break;
    bool done = false;
    kxbbm(done, errmes);
    if (done) break;
  }
  say("\\\\n End of help - Returned to main menu\\\\n");
}

// Takes the first word of the line as the help request and keeps asking while there is none. On
// return either all is true and option is blank, or option holds the word and isbop tells whether
// it is a basic option.
void kxibop(std::string_view lineop, std::int32_t lop, rt::text_ref option, bool& isbop, bool& all,
            rt::text_ref errmes) {
  std::string line(lineop);
  all = false;
  isbop = false;
  option.blank();
  for (;;) {
    bool found = false;
    std::int32_t ts = 0, te = 0;
    kxgnwl(line, 1, found, ts, te, errmes);
    if (found) {
      // ts and te count from 1 and both ends belong to the word: "bpr" gives 1 and 3, hence three
      // characters from index 0.
      std::string word = line.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1));
      if (word == "?") {
        all = true;
        return;
      }
      // Longer spellings are cut to the code length: with lop 3, "batch" asks for "bat".
      if (static_cast<std::int32_t>(word.size()) > lop) word.resize(static_cast<std::size_t>(lop));
      // Set before the check, so that kxhop can name the word in its message even when it is not
      // an option.
      option = word;
      kxbop(word, isbop, errmes);
      return;
    }
    say("Please enter help option");
    rt::ftext<70> again;
    kxincs(again.ref(), errmes);
    line = std::string(again.view());
  }
}

void kxhop(std::string_view lineop, std::int32_t lop, rt::text_ref option, rt::text_ref errmes) {
  bool isbop = false, all = false;
  kxibop(lineop, lop, option, isbop, all, errmes);
  // A basic option without a section in the table also goes this way.
  if (all || isbop) {
    kxbhop(option.view(), all, errmes);
  } else {
    say(" Either '" + std::string(option.trimmed()) + "' is not an option or no help is available yet.");
  }
}

void kxdbop(std::string_view prname, std::string_view part, bool tbat, bool tbpr, char tsti, bool tsif, bool tlog,
            rt::text_ref errmes) {
  if (rt::text_equal(part, "top")) {
    say("\\\\n\\\\n " + std::string(60, '+'));
    say("\\\\n\\\\n" + std::string(19, ' ') + std::string(rt::trim(prname)) + " OPTIONS");
    say("              ( --> indicates those in effect )");
    // tsti holds one letter for both input options, "u" for STI and "a" for ASI, so at most one of
    // the two is marked.
    say("\\\\n  " + mark(tbat) + " BAT Run in batch          " + mark(tsti == 'u') +
        " STI Take inputs from a Stored-input file");
    say("  " + mark(tbpr) + " BPR Brief prompts          " + mark(tsif) + " SIF Store inputs on a file");
    say("  " + mark(tlog) + " LOG Output to log file    " + mark(tsti == 'a') +
        " ASI Add to incomplete Stored-input file");
  } else if (rt::text_equal(part, "bot")) {
    say("\\\\n Select an option   :  <opt>      Deselect an option      : -<opt>");
    say(" Help for an option : ?<opt>      Help on all options     : ??");
    say(" Redisplay options  : /           Finish option selection : Carriage return\\\\n");
  } else {
    // Any other part is a mistake of the caller, not of the user, and ends the program.
    errmes = "E-Unexpected PART";
    termination::error_stop("KXDBOP", errmes, termination::kInternalError);
  }
}

// With prompt false, selections are made up from the command line flags; with prompt true, they
// are read from the terminal. jstcml ends the loop once the command line is used up, but does not
// hold back the menu when there was nothing to process there.
void kxcbop(std::string_view prognv, bool docommandline, bool jstcml, rt::text_ref errmes) {
  auto& v = kxbas1_variables::state;
  bool tbat = false, tbpr = false, tsif = false, tlog = false, trpt = false, kptlog = false;
  char tsti = 'n';
  bool tlogop = true;
  bool prompt = true;
  int kdone = 0;
  if (docommandline && (v.sticml || v.cmfcml || v.logcml || v.loncml)) {
    say("\\\\n (Processing command line options.)\\\\n");
    prompt = false;
    // Set directly rather than through kxpbop, so no message about batch is printed.
    if (v.sticml || v.cmfcml) tbat = true;
  }
  auto menu = [&] {
    kxdbop("Kestran", "top", tbat, tbpr, tsti, tsif, tlog, errmes);
    kxdbop(" ", "bot", tbat, tbpr, tsti, tsif, tlog, errmes);
  };
  if (prompt) menu();

  // kdone counts the command line steps: 0 nothing given, 1 log given, 2 no more to come. With a
  // log and a stored-input file both named, the first pass selects "log", the second "sti", and
  // then the loop ends if jstcml is set or the menu appears.
  for (;;) {
    rt::ftext<70> select;
    if (prompt) {
      say("Your selection >");
      kxincs(select.ref(), errmes);
    } else if (kdone == 0 && (v.logcml || v.loncml)) {
      select = "log";
      kdone = 1;
    } else if (kdone < 2 && v.sticml) {
      select = "sti";
      kdone = 2;
    } else if (jstcml) {
      break;
    } else {
      kdone = 2;
      menu();
      prompt = true;
      continue;
    }
    // Must come before the tests below and kxpbop, which work with lower-case codes.
    nbtrcs(select.ref(), "LOWER", errmes);
    const std::string_view sel = select.view();
    if (rt::trim(sel).empty()) break;
    if (sel[0] == '/') {
      if (prompt) menu();
      continue;
    }
    if (sel[0] == '?') {
      rt::ftext<3> option;
      kxhop(sel.substr(1), 3, option.ref(), errmes);
      continue;
    }
    const bool off = sel[0] == '-';
    // Three characters after the sign decide, so "batch" and "-batch" act as "bat" and "-bat". The
    // field is blank-filled to 70, so a shorter entry still yields three characters.
    const std::string curopt(off ? sel.substr(1, 3) : sel.substr(0, 3));
    rt::ftext<70> mes;
    kxpbop(off ? "-" : "+", curopt, tbat, tbpr, tsti, tsif, tlog, mes.ref(), prognv, tlogop, trpt, kptlog, errmes);
    say(std::string(mes.trimmed()) + "\\\\n");
    // After a typed selection the menu is not shown again; "/" does that.
    if (prompt) continue;
    if (kdone == 2) {
      if (jstcml) break;
      menu();
      prompt = true;
    }
  }
  // Batch and prompt settings are passed on once, with their last values, so "bat" followed by
  // "-bat" leaves batch off.
  kxsbop(tbat, tbpr, errmes);
  // Left out when only the command line was to be used and it named no log.
  if (!jstcml || v.logcml || v.loncml) kxtlg(tlogop, kptlog, errmes);
}
