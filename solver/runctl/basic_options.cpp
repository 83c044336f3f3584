/*
 * Turns an option code and a "+" or "-" into open files, run settings and a one-line message.
 * kxpbop picks a branch by the code; the branch updates the caller's flags, which are passed by
 * reference, and tells the rest of the library through the kxs... setters. Branches that need a
 * file go through open_option_file, and the STI, SIF and log units are kept in
 * basic_options::state. error_stop can come back in recovery mode, so a return follows where work
 * would otherwise go on. kxsbop2 applies the flags once selection is over.
 */
#include "solver/runctl/basic_options.h"

#include <algorithm>
#include <array>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/logs.h"
#include "solver/base/named_settings.h"
#include "solver/base/run_control.h"
#include "solver/base/ngdebg.h"

namespace {

using kx_output::say;

bool recovery(rt::text_ref errmes) {
  bool r = false;
  kxrec(r, errmes);
  return r;
}

// An option that cannot be set ends a batch or stored-input run.
void refuse(bool tbat, char tsti, rt::text_ref errmes) {
  // In a plain interactive session nothing happens here, and the user can pick again from the
  // menu. Callers return straight after this call, because it may come back.
  if (tbat || tsti != 'n') termination::error_stop("KXPBOP", errmes, termination::kUnexpectedInput);
}

// Opens `name` (given) or prompts for it, on a new unit; 0 when not opened.
std::int32_t open_option_file(std::string_view width, std::string_view prompt, std::string_view status,
                              std::string_view cmdline_name, rt::text_ref errmes) {
  std::int32_t unit = 0;
  // The unit is reserved before the file is opened, so a failed opening must give it back with
  // "end" before 0 is returned.
  kxunit("new", unit, errmes);
  if (!width.empty()) kxunit(width, unit, errmes);
  bool ok = false;
  rt::ftext<512> fname;
  // A name from the command line is opened without a question; otherwise opfile asks and leaves
  // the chosen name in fname.
  if (!cmdline_name.empty()) {
    opflpn(unit, cmdline_name, status, "formatted", ok, errmes);
  } else {
    if (!prompt.empty()) say(std::string(prompt));
    opfile(unit, status, "formatted", fname.ref(), ok, errmes);
  }
  if (!ok) {
    kxunit("end", unit, errmes);
    return 0;
  }
  // Changed only after a successful opening; the DRO and DRE branch reads the name from here.
  basic_options::state.last_name = cmdline_name.empty() ? std::string_view(fname.view()) : cmdline_name;
  return unit;
}

// The question of the output kind of a log: both, or the log only.
char ask_log_output(rt::text_ref errmes) {
  say(" Do you want output to go both to the terminal and the log file   [B]  or just to the log file  [L]?  "
      "([B] is the default)");
  char c = ' ';
  // The blank in the list lets a bare Enter through, which then becomes 'b'. A typed L comes back
  // from ansck as 'l'.
  ansck(c, "bl ", errmes);
  return c == 'l' ? 'l' : 'b';
}

void write_report_opening(std::int32_t unit, rt::text_ref errmes) {
  auto line = [&](const std::string& text) { kx_output::kx_to_out_1('f', unit, text); };
  line("[Result]");
  rt::ftext<80> rel;
  relinf(rel.ref(), errmes);
  std::int32_t release = kxruni.kxrcni(14);
  // A value of 0 or less leaves its line out, so the lines after the heading have no fixed
  // positions.
  if (release > 0) line("KXVer Large = " + std::to_string(release));
  std::int32_t prveri = 0;
  kxpvi(prveri, errmes);
  if (prveri > 0) line("PRVer Integer = " + std::to_string(prveri));
  rt::ftext<6> cmpile;
  kxccmp(cmpile.ref(), errmes);
  line("Compiler = " + std::string(cmpile.trimmed()));
}

// A new option needs an entry here and a branch in kxpbop; with the entry alone, kxbop accepts the
// code but kxpbop calls it invalid.
constexpr std::array<std::string_view, 16> kCodes = {"bat", "bpr", "asi", "sti", "sif", "log", "rpt", "klg",
                                                     "dro", "dre", "sh2", "rh2", "sh3", "rh3", "whs", "esh"};

}  // namespace

void kxbop(std::string_view curopt, bool& isbop, rt::text_ref /*errmes*/) {
  kx_callinfo::scope ci("KXBOP ");
  // Only the first three characters count: "batch" matches "bat", while "ba" matches nothing.
  std::string_view code = curopt.substr(0, std::min<std::size_t>(3, curopt.size()));
  isbop = std::find(kCodes.begin(), kCodes.end(), code) != kCodes.end();
}

void kxpbop(std::string_view onoff, std::string_view curopt, bool& tbat, bool& tbpr, char& tsti, bool& tsif,
            bool& tlog, rt::text_ref mes, std::string_view prognv, bool& tlogop, bool& trpt, bool& kptlog,
            rt::text_ref errmes) {
  auto& st = basic_options::state;
  auto& v = kxbas1_variables::state;
  const bool on = rt::text_equal(onoff, "+");
  if (!on && !rt::text_equal(onoff, "-")) {
    errmes = "E-Unexpcted ONOFF";
    termination::error_stop("KXPBOP", errmes, termination::kInternalError);
    return;
  }
  const std::string opt(rt::trim(curopt.substr(0, std::min<std::size_t>(3, curopt.size()))));
  auto is = [&](std::string_view c) { return opt == c; };

  if (is("bat")) {
    tbat = on;
    mes = on ? "Running in batch" : "Not running in batch";
  } else if (is("bpr")) {
    tbpr = on;
    mes = on ? "Brief prompts" : "Full prompts";
  } else if (is("klg")) {
    kptlog = on;
    mes = on ? "Keeping temporary log file" : "Not keeping temporary log file";
  } else if (is("whs")) {
    v.writesparseha = on;
    mes = on ? "Writing Header Arrays in sparse format" : "Not writing Header Arrays in sparse format";
  } else if (is("esh")) {
    v.echosparseheaderreadswrites = on;
    mes = on ? "Echoing sparse header reads and writes" : "Not echoing sparse header reads and writes";
  } else if (on && (is("rh2") || is("rh3"))) {
    // Only shows the present setting. This branch, like SH2, SH3, DRO and DRE, is taken for "+"
    // alone; with "-" these codes drop to the invalid option at the end.
    const char c = is("rh2") ? v.writehav2char : v.writehav3char;
    const std::string ver = is("rh2") ? "V2" : "V3";
    mes = c == 'n'   ? "Never writing " + ver + " header arrays"
          : c == 'a' ? "Always writing " + ver + " header arrays"
                     : "Only writing " + ver + " header arrays if needed";
  } else if (on && (is("sh2") || is("sh3"))) {
    const std::string ver = is("sh2") ? "V2" : "V3";
    say("\\\\n Enter N if never write " + ver + " arrays, \\\\n enter A if always write " + ver +
        " arrays, or \\\\n enter Y (the default) if write " + ver + " arrays if needed.");
    char c = ' ';
    ansck(c, "nay ", errmes);
    // A blank or a failed answer becomes 'y', so the stored setting is one of n, a and y.
    if (c != 'n' && c != 'a') c = 'y';
    (is("sh2") ? v.writehav2char : v.writehav3char) = c;
    mes = std::string(is("sh2") ? "Set WriteHAV2Char=" : "Set WriteHAV3Char=") + c;
  } else if (is("sti") || is("asi")) {
    const bool sti = is("sti");
    if (!on) {
      // Turning off something that is not on is harmless; once a file supplies the answers it
      // cannot be taken away.
      if (tsti == 'n') {
        mes = sti ? "Not taking inputs from a Stored-input file" : "Not adding to an incomplete Stored-input file";
        return;
      }
      say(sti ? "\\\\n Cannot turn off Stored-input file input." : "\\\\n Cannot turn off adding to Stored-input file.");
      termination::error_stop("KXPBOP", errmes, termination::kUnexpectedInput);
      return;
    }
    if (tsti != 'n') {
      say(" Input is already being taken from a Stored-input file.");
      termination::error_stop("KXPBOP", errmes, termination::kUnexpectedInput);
      return;  // in recovery mode the option stays as it was
    }
    char output = 'b';
    // Matters only when a log is already open, as its output kind is then set anew below. It has
    // to be asked now: after kxssti the answer would be read from the stored-input file itself.
    if (sti && tlog) output = v.sticml ? (v.loncml ? 'l' : 'b') : ask_log_output(errmes);
    const bool named = sti && v.sticml;
    if (!named) say("\\\\n STORED-INPUT FILE TO USE");
    kxseci(false, errmes);
    std::int32_t unit = 0;
    if (sti && named) {
      say("\\\\n (Opening Stored-input file '" + std::string(v.stifil.trimmed()) + "')");
      unit = open_option_file("", "", "old", v.stifil.trimmed(), errmes);
    } else {
      // An ASI file is opened with its own width and status, because kxinc2 appends the user's
      // answers to it once its lines run out.
      unit = open_option_file(sti ? "" : "w512", "", sti ? "old" : "wro", "", errmes);
    }
    // Undoes the kxseci(false) above, and so comes before the test for a failed opening, which
    // returns.
    kxseci(true, errmes);
    if (unit == 0) {
      mes = "(Not taking inputs from a Stored-input file)";
      refuse(tbat, tsti, errmes);
      return;
    }
    st.stiun = unit;
    if (sti) {
      mes = "Taking inputs from a Stored-input file";
      tsti = 'u';
      if (tlog) kxslog(true, st.logun, std::string(1, output), errmes);
    } else {
      mes = "Adding to incomplete Stored-input file";
      tsti = 'a';
      if (tsif) {
        // The answers will be added to the ASI file, so the separate file that was storing them is
        // dropped. It is closed before its unit is given back.
        clseq(st.sifun, "delete", errmes);
        kxunit("end", st.sifun, errmes);
        kxssif(false, 0, errmes);
        tsif = false;
      }
    }
    // From here on kxinc2 takes its answers from this file.
    kxssti(tsti, unit, errmes);
    // Stored input implies batch without recovery: a wrong answer in the file ends the run, as
    // nobody is there to correct it.
    tbat = true;
    kxsrec(false, errmes);
  } else if (is("sif")) {
    if (on) {
      std::int32_t unit = open_option_file("w512", "\\\\n FILE TO STORE INPUTS ON", "nwk", "", errmes);
      if (unit == 0) {
        mes = "(Not storing inputs on a file)";
        refuse(tbat, tsti, errmes);
        return;
      }
      st.sifun = unit;
      mes = "Storing inputs on a file";
      tsif = true;
      kxssif(true, unit, errmes);
      tbat = true;
      // kxinc2 stores an answer before its caller has judged it. With recovery on, a rejected
      // answer would stand in the file next to its replacement.
      kxsrec(false, errmes);
      // Written before further answers are echoed to the file, so that a later run fed from it
      // goes into batch too.
      kx_output::kx_to_out_1('f', unit, "bat  !  This runs the program in \"batch\" mode");
    } else {
      mes = "Not storing inputs on a file";
      // The file is deleted, since it would hold only part of the answers.
      if (tsif) {
        clseq(st.sifun, "delete", errmes);
        kxunit("end", st.sifun, errmes);
      }
      tsif = false;
      kxssif(false, 0, errmes);
    }
  } else if (is("log")) {
    if (on) {
      if (tlog) {
        say(" There is already a log file in use.");
        if (tbat || tsti != 'n') termination::error_stop("KXPBOP", errmes, termination::kUnexpectedInput);
        return;
      }
      char output = 'b';
      // The question comes up only in a run with batch, stored input or storing, and only if the
      // command line has not settled it. It uses up one answer, so changing this condition would
      // shift the answers of existing stored-input files.
      if (!tbat && tsti == 'n' && !tsif) {
        output = v.loncml ? 'l' : 'b';
      } else if (v.logcml) {
        output = 'b';
      } else if (v.loncml) {
        output = 'l';
      } else {
        // Recovery is off just for this question and then put back as it was.
        bool saved = recovery(errmes);
        kxsrec(false, errmes);
        output = ask_log_output(errmes);
        kxsrec(saved, errmes);
      }
      const bool named = v.logcml || v.loncml;
      std::int32_t unit = 0;
      if (named) {
        say("\\\\n (Opening log file '" + std::string(v.logfil.trimmed()) + "')");
        unit = open_option_file("", "", "nwk", v.logfil.trimmed(), errmes);
      } else {
        unit = open_option_file("", "\\\\n FILE TO WRITE OUTPUT TO", "nwk", "", errmes);
      }
      if (unit == 0) {
        mes = "(Not sending output to a log file)";
        refuse(tbat, tsti, errmes);
        return;
      }
      st.logun = unit;
      mes = output == 'l' ? "Sending output just to a log file" : "Sending output to a log file (and the terminal)";
      tlog = true;
      // When tlogop is set, kxplog is handed the new unit before kxslog registers it, and no
      // header is written. Otherwise the header goes in after registration. The flag is cleared so
      // this happens once.
      if (tlogop) {
        kxplog(unit, errmes);
        tlogop = false;
        kxslog(true, unit, std::string(1, output), errmes);
      } else {
        kxslog(true, unit, std::string(1, output), errmes);
        kx_output::kx_to_out_1('f', unit, log_header(prognv, errmes));
      }
    } else {
      if (v.logcml || v.loncml) {
        mes = "Cannot turn off since -LOG or -LON was on command line";
        return;
      }
      mes = "Not sending output to a log file";
      if (tlog) {
        tlog = false;
        // Turning the log off discards the file and what was written to it so far.
        clseq(st.logun, "delete", errmes);
        kxslog(false, 0, " ", errmes);
        kxunit("end", st.logun, errmes);
      }
    }
  } else if (is("rpt")) {
    bool isrpt = false;
    std::int32_t rptun = 0;
    // Whether a report is open is asked of the library, not read from the caller's trpt flag.
    kxrpt(isrpt, rptun, errmes);
    if (on) {
      if (isrpt) {
        mes = "Is already a report file open";
        return;
      }
      std::int32_t unit = open_option_file("w612", "\\\\n FILE TO WRITE REPORTS TO", "nwk", "", errmes);
      // Unlike STI, SIF and the log, a report file that cannot be opened does not stop a batch
      // run; the message is the only sign.
      if (unit == 0) {
        mes = "(Not writing a report file)";
        return;
      }
      mes = "Writing a report file";
      trpt = true;
      kxsrpt(true, unit, errmes);
      write_report_opening(unit, errmes);
    } else {
      if (isrpt) {
        clseq(rptun, "delete", errmes);
        kxsrpt(false, 0, errmes);
      }
      mes = "Not writing a Report file";
      trpt = false;
    }
  } else if (on && (is("dro") || is("dre"))) {
    // The last letter, 'o' or 'e', selects the case. It is joined to "?" to ask whether a file was
    // chosen and to "s" to set one, as in "?o" and "so".
    const char which = opt[2];
    bool chosen = false;
    std::int32_t dun = 0;
    rt::ftext<512> dname;
    kxdfro(std::string("?") + which, chosen, dun, dname.ref(), errmes);
    if (chosen) {
      mes = which == 'o' ? "DRO already chosen" : "DRE already chosen";
      return;
    }
    std::int32_t unit = open_option_file("", "\\\\n FILE TO DELETE IF RUN OK", "wro", "", errmes);
    if (unit == 0) {
      mes = "(Could not open file to delete)";
      return;
    }
    mes = which == 'o' ? "Deleting specified file if run ok" : "Deleting specified file if run with error";
    // The name open_option_file has just recorded, whether typed or given.
    rt::ftext<512> name(basic_options::state.last_name.view());
    bool yes = true;
    kxdfro(std::string("s") + which, yes, unit, name.ref(), errmes);
  } else {
    // A wrong code in a batch or stored-input run would put the following answers out of step, so
    // it stops there; an interactive user just sees the message.
    if (tbat || tsti != 'n') {
      say("\\\\n Invalid option");
      termination::error_stop("KXPBOP", errmes, termination::kUnexpectedInput);
      return;
    }
    mes = "Invalid option";
  }
}

void kxsbop2(bool tbat, bool tbpr, bool initialisedebg, rt::text_ref errmes) {
  // The flags only switch things off: a false tbat or tbpr leaves recovery and prompts as they
  // are.
  if (tbat) kxsrec(false, errmes);
  if (tbpr) kxsfpr(false, errmes);
  if (initialisedebg) ngdebg::debg.fill(0);
  bool isrpt = false;
  std::int32_t rptun = 0;
  kxrpt(isrpt, rptun, errmes);
  if (!isrpt) return;
  rt::ftext<80> release;
  relinf(release.ref(), errmes);
  // The first 17 characters of the relinf text are dropped, so this line depends on the layout of
  // that text.
  rt::ftext<100> line("Release = " + std::string(release.view().substr(17)));
  kx_output::kx_to_out_1('f', rptun, line.view());
  char issti = 'n';
  std::int32_t stiun = 0;
  // Asked only now, when selection has ended, because the report and the stored-input file can be
  // chosen in either order.
  kxsti(issti, stiun, errmes);
  if (issti == 'u') kxfnrp("STI file", stiun, errmes);
  if (issti == 'a') kxfnrp("ASI file", stiun, errmes);
}

void kxsbop(bool tbat, bool tbpr, rt::text_ref errmes) { kxsbop2(tbat, tbpr, true, errmes); }

void kxdbsl(std::int32_t mmdeb, rt::farray_view<std::int32_t, 1> debug, rt::text_ref errmes) {
  say("\\\\n Setting DEBUG options");
  // Clears the earlier choices, so the list read below replaces them and does not add to them.
  if (mmdeb > 0)
    for (std::int32_t k = 1; k <= mmdeb; ++k) debug(k) = 0;
  // The list is read into a buffer of 500 numbers, which sets this limit.
  if (mmdeb > 500) {
    errmes = "E-Must increase DDNO";
    termination::error_stop("KXDBSL", errmes, termination::kInternalError);
    return;
  }
  say("\\\\n Enter the total number of DEBUG options:");
  std::int32_t count = 0;
  // With mmdeb 40 the count may be 0 to 40. A count of 0 skips the reading and leaves all options
  // off.
  kxbet(0, std::min(mmdeb, 500), count, errmes);
  say("\\\\n Enter the list of DEBUG numbers:");
  rt::farray<std::int32_t, 1> numbers(500);
  if (count > 0) kxinia(500, numbers, 1, count, 1, errmes);
  for (std::int32_t i = 1; i <= count; ++i) {
    const std::int32_t n = numbers(i);
    // With mmdeb 40 and the answers 3, 3 and 41, element 3 is set twice to no effect and 41 is
    // reported. In recovery mode the loop then goes on; otherwise the run stops.
    if (n >= 1 && n <= mmdeb) {
      debug(n) = 1;
      continue;
    }
    say(" DEBUG option number " + std::to_string(n) + " is invalid and has been ignored.");
    if (!recovery(errmes)) termination::error_stop("KXDBSL", errmes, termination::kUnexpectedInput);
  }
}
