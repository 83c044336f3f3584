/*
 * Runs the options dialogue that fixes a run's switches before any inputs are read, and clears the
 * file flags. The dialogue first resets the caller's settings, then loops: it reads a selection,
 * handles menu and help requests, offers the code to the shared options and last tries its own
 * codes. Choices go either straight into the caller's struct or into a local selection state, part
 * of which is copied across only after the loop. Opening a Command file ends the loop at once;
 * otherwise an empty selection ends it.
 */
#include "solver/cmf/ngcop.h"

#include <string>

#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/cmf/nglg1.h"
#include "solver/cmf/option_menus.h"
#include "solver/model/ngchel.h"
#include "solver/runctl/basic_options.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/mslave.h"
#include "solver/runctl/run_lock.h"
#include "solver/base/named_settings.h"
#include "solver/base/run_control.h"

namespace {

constexpr std::string_view kName = "NGCOP";

using kx_output::say;

// Stores the message in `errmes` first, because error_stop is then given `errmes` and not the
// message itself. Control can come back from error_stop, so a call to this needs a return straight
// after it.
void ngcop_stop(std::string_view message, std::int32_t code, rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::error_stop(kName, errmes, code);
}

// The selection state while the dialogue runs.
struct selection {
  // `lbat` and `tsti` also decide how a bad option code is treated: it is asked for again only
  // while `lbat` is false and `tsti` is still 'n'.
  bool lbat = false, lbpr = false, tsif = false, tlog = false, trpt = false;
  char tsti = 'n';
  bool tnwe = false, tssi = false, tm28 = false, tcr = false;
  // Working copy that the "dto" menu edits. Page size and decimals go back to the caller after
  // each visit, the other choices only when the dialogue ends.
  extra_options x;
};

// Builds a snapshot for the menu from both places where choices are kept, so it has to be rebuilt
// each time the menu is shown. A new option that the menu marks needs a line here as well as its
// branch in the dialogue.
ngdop_flags marks(const ngcop_args& a, const selection& s) {
  ngdop_flags f;
  f.ceaa = a.ceaa;
  f.reqf = a.reqf;
  f.kzc1 = a.kzc1;
  f.kzc2 = a.kzc2;
  f.iscmdf = a.iscmdf;
  f.rcpu = a.rcpu;
  f.svslx = a.svslx;
  f.tneq = a.tneq;
  f.tnds = a.tnds;
  f.tnwr = a.tnwr;
  f.tnud = a.tnud;
  f.rupiv = a.rupiv;
  f.itref = a.itref;
  f.lbat = s.lbat;
  f.lbpr = s.lbpr;
  f.tsti = s.tsti;
  f.tsif = s.tsif;
  f.tlog = s.tlog;
  f.tnsm = a.tnsm;
  f.tnwe = s.tnwe;
  f.tssi = s.tssi;
  f.tm28 = s.tm28;
  f.tnwt = a.usenwt;
  f.tnas = a.tnas;
  f.suvfi = a.suvfi;
  f.tcr = s.tcr;
  return f;
}

// CMF: choose and open the Command file. True when it opened.
bool choose_command_file(ngcop_args& a, selection& s, rt::text_ref mes, rt::text_ref errmes) {
  auto& v = kxbas1_variables::state;
  // The log question is put only when a log is selected and nothing suggests that input comes from
  // elsewhere than the terminal. The value is fixed here because `lbat` is set further down,
  // before `asklog` is tested again.
  const bool asklog = s.tlog && s.tsti == 'n' && !s.lbat && !s.tsif && !v.cmfcml;
  char logch = 'n';
  std::int32_t logun = 0;
  char mode = 'b';
  if (asklog) {
    kxlog(logch, logun, errmes);
    say(" Do you want output to go both to the terminal and the log file   [B]  or just to the log file  [L]?  "
        "([B] is the default)");
    char choice = ' ';
    ansck(choice, "bl ", errmes);
    // Any reply other than 'l', a blank included, counts as the default 'b'.
    mode = choice == 'l' ? 'l' : 'b';
  }
  if (!v.cmfcml) say(R"(\\n Command file to use)");
  kxuni2("new", a.cmdfun, "CMDFUN", errmes);
  bool openok = false;
  // Paired with the call after the open. The second call comes before the result is tested, so a
  // failed open restores the setting too.
  kxseci(false, errmes);
  if (v.cmfcml) {
    // With `cmfcml` the file name is already in `v.cmdfil` and is passed as a read-only view; in
    // the dialogue it is passed by reference.
    opcmfl(a.cmdfun, v.cmdfil.view(), openok, errmes);
  } else {
    opcmfile(a.cmdfun, v.cmdfil.ref(), openok, errmes);
  }
  kxseci(true, errmes);
  if (openok) {
    // The Command file's name, from the stored input or the terminal, is
    // the run's before anything of that name is made.
    if (!mslave::state.isslave) run_lock::claim(v.cmdfil.view(), "Command file", errmes);
    a.iscmdf = true;
    say(" (Taking inputs from a command file.)");
    kxscmf(true, errmes);
    s.lbat = true;
    kxsrec(false, errmes);
    // Done only once the file is open, with the unit and mode obtained above, so a failed attempt
    // leaves this call unmade.
    if (asklog) kxslog(true, logun, std::string(1, mode), errmes);
    return true;
  }
  if (v.cmfcml) {
    ngcop_stop("E-Unable to open Command file", termination::kError, errmes);
    return false;
  }
  // Not fatal in the dialogue: the caller prints this text and asks for another selection.
  mes = "Unable to open command file";
  return false;
}

void check_on_read_explanation() {
  say(R"(\\n There are several options related to how check-on-read\\n  discrepancies are treated.)");
  say(R"(\\n You can select these options directly from the main\\n  options menu (even though they are not shown on it).)");
  say(R"(\\n   Option      Meaning\\n    CRN       No check-on-read (ie, turned off))");
  say(R"(    CRW       Check-on-read discrepancies generate warnings\\n    CRF       Check-on-read discrepancies are fatal\\n)");
}

}  // namespace

// Assigning a fresh object resets all members to their defaults, so a flag added to nglg1_t is
// covered as long as its default is false.
void ngipfl() { nglg1 = nglg1_t{}; }

// The caller is checked before any setting is touched. Everything from the start values on
// overwrites what `a` held, so values set beforehand survive only in fields this function does not
// assign.
void ngcop(std::string_view caller, ngcop_args& a, rt::text_ref errmes) {
  kx_callinfo::scope ci(kName);
  const auto& v = kxbas1_variables::state;
  caller = rt::trim(caller);
  if (caller != "ng" && caller != "fv") {
    ngcop_stop("E-Unexpected CALLER", termination::kInternalError, errmes);
    return;
  }
  a.ascpv = true;
  a.scpvoc = false;
  a.reqf = 0;
  a.kzc1 = a.kzc2 = a.iscmdf = false;
  a.cmdfun = 0;
  a.rcpu = true;
  a.svslx = false;
  a.rupiv = a.itref = true;
  kxbnf1("page width", a.dsppw, errmes);
  kxbnf1("page length", a.dsppl, errmes);
  a.dspdec = 6;
  a.nsint = 1;
  a.tneq = a.tnds = a.tnwr = a.tnud = a.tnsm = false;
  a.ceaa = ' ';
  a.tlogop = true;
  a.keeptlog = false;
  a.tnas = a.usenwt = a.suvfi = false;
  ngchel.chstel = "wynn";

  selection s;
  // Both pairs start from the sizes just obtained by kxbnf1, so those calls must come first.
  s.x.dsppw = s.x.xdsppw = a.dsppw;
  s.x.dsppl = s.x.xdsppl = a.dsppl;
  s.x.dspdec = a.dspdec;
  s.x.ddec = 6;
  if (v.sticml) s.tsti = 'u';
  if (v.logcml || v.loncml) {
    s.tlog = true;
    a.tlogop = false;
  }

  bool showmenu = true;
  for (;;) {
    if (showmenu) {
      ngdop(caller, marks(a, s), errmes);
      showmenu = false;
    }
    rt::ftext<70> select;
    // A Command file given through `cmfcml` takes the place of the terminal reply: the selection
    // is forced to "cmf" and batch mode is set before it is acted on.
    if (v.cmfcml) {
      select = "cmf";
      s.lbat = true;
      kxsrec(false, errmes);
    } else {
      say("Your selection >");
      kxincs(select.ref(), errmes);
      nbtrcs(select.ref(), "LOWER", errmes);
    }
    // Turns a help request into the option itself: "?cr" becomes "cr", which reaches the branch
    // that prints the check-on-read explanation instead of going to nghop.
    if (select.view().substr(0, 3) == "?cr") {
      std::string cr = "cr";  // appended in place, not a chain of temporaries
      cr += select.view().substr(3);
      select = cr;
    }
    const std::string sel(select.view());
    // This test must precede the look at the first character, since an empty selection is the
    // normal way to finish.
    if (select.trimmed().empty()) break;
    if (sel[0] == '/') {
      showmenu = true;
      continue;
    }
    if (sel[0] == '?') {
      rt::ftext<3> curopt;
      nghop(caller, sel.substr(1), 3, curopt.ref(), errmes);
      continue;
    }
    const bool off = sel[0] == '-';
    // Only three characters count, after an optional minus: "-neq" gives "neq" with `off` true.
    // Short codes keep their trailing blank, hence the comparison with "cr " below.
    const std::string code = off ? sel.substr(1, 3) : sel.substr(0, 3);
    rt::ftext<70> mes;
    bool isbop = false;
    kxbop(code, isbop, errmes);
    // Shared options are tried first, so a code that kxbop accepts never reaches the branches
    // below.
    if (isbop) {
      kxpbop(off ? "-" : "+", code, s.lbat, s.lbpr, s.tsti, s.tsif, s.tlog, mes.ref(), a.prognv.view(), a.tlogop,
             s.trpt, a.keeptlog, errmes);
      say(std::string(mes.trimmed()));
      continue;
    }
    // `when_on` is the value the switch takes when the option is selected; a minus stores the
    // opposite. For "iz1" it is false, so "iz1" sets `kzc1` to false and "-iz1" sets it to true.
    auto flag = [&](bool& sw, bool when_on, std::string_view on_mes, std::string_view off_mes) {
      sw = off ? !when_on : when_on;
      mes = off ? off_mes : on_mes;
    };
    if (code == "cmf") {
      if (off) {
        mes = "Not taking inputs from a Command file";
      } else if (choose_command_file(a, s, mes.ref(), errmes)) {
        break;
      }
    } else if (code == "eaa") {
      a.ceaa = off ? 'n' : 'y';
      mes = off ? "Not echoing all activity" : "Echoing all activity";
    } else if (code == "iz1") {
      flag(a.kzc1, false, "Ignoring zero coefficients in step 1", "Not ignoring zero coefficients in step 1");
    } else if (code == "kz2") {
      flag(a.kzc2, true, "Keeping zero coefficients in steps 2,3 etc", "Not keeping zero coefficients in steps 2,3 etc");
    } else if (code == "cpu") {
      flag(a.rcpu, true, "Reporting CPU times", "Not reporting CPU times");
    } else if (code == "svx") {
      flag(a.svslx, true, "Selecting variables on SLX file (later)", "Not selecting variables on SLX file");
    } else if (code == "neq") {
      flag(a.tneq, true, "Not doing equations", "Doing equations");
    } else if (code == "nds") {
      flag(a.tnds, true, "Not doing displays", "Doing displays");
    } else if (code == "nwr") {
      flag(a.tnwr, true, "Not doing writes", "Doing writes");
    } else if (code == "nud") {
      flag(a.tnud, true, "Not doing updates", "Doing updates");
    } else if (code == "nsm") {
      flag(a.tnsm, true, "Not doing simulation", "Doing simulation");
    } else if (code == "rqf") {
      if (off) {
        a.reqf = 0;
        mes = "Not changing default figures of accuracy";
      } else {
        say(R"(\\n Input number of figures required)");
        std::int32_t n = 0;
        kxinnt(n, errmes);
        // Negative input falls back to 0, the default: -3 gives 0, while 4 stays 4.
        a.reqf = n < 0 ? 0 : n;
        mes = "Default figures of accuracy changed";
      }
    } else if (code == "nir") {
      flag(a.itref, false, "Not doing iterative refinement", "Doing iterative refinement");
    } else if (code == "nrp") {
      flag(a.rupiv, false, "Not reusing pivots", "Reusing pivots");
    } else if (code == "nwe") {
      flag(s.tnwe, true, "Warnings will not be given re how well equations are solved",
           "Warnings will be given re how well equations are solved");
    } else if (code == "ssi") {
      if (off) {
        s.tssi = false;
        a.nsint = 1;
        mes = "Only one subinterval";
      } else {
        say(R"(\\n How many subintervals?)");
        kxinim(a.nsint, 2, errmes);
        s.tssi = true;
        mes = "More than one subinterval";
      }
    } else if (code == "nax") {
      ngcop_stop("E-Option NAX no longer supported", termination::kError, errmes);
      return;
    } else if (code == "nsc" || code == "nse") {
      say(R"(\\n %% The options NSC and NSE are no longer available.\\n See section 14.4 of the Release 8 version of KXD-3.)");
      ngcop_stop("E-Options NSC/NSE no longer available", termination::kError, errmes);
      return;
    } else if (code == "m28") {
      flag(s.tm28, true, "Will use MA28 routines to solve equations", "Will use MA48 routines to solve equations");
    } else if (code == "nwt") {
      flag(a.usenwt, true, "Will use Newton's method to solve equations",
           "Will not use Newton's method to solve equations");
    } else if (code == "nas") {
      flag(a.tnas, true, "Not checking assertions", "Will check assertions");
    } else if (code == "sui") {
      flag(a.suvfi, true, "Saving updated values of data initialised via formula(initial)s",
           "Not saving updated values of data initialised via formula(initial)s");
    } else if (code == "cr " && !off) {
      check_on_read_explanation();
      // Only marks the entry for the menu; the check-on-read setting itself stays as it was. "-cr"
      // does not match this branch and ends up as an invalid code.
      s.tcr = true;
      continue;
    } else if (code == "crn" || code == "crw" || code == "crf") {
      if (off) {
        // A minus before any of the three codes restores the starting value, whichever of them was
        // selected before.
        ngchel.chstel = "wynn";
        s.tcr = false;
        mes = "Check-on-read reverts to the default checks";
      } else {
        s.tcr = true;
        if (code == "crn") {
          ngchel.chstel = "nnnn";
          mes = "Check-on-read turned off";
        } else if (code == "crw") {
          ngchel.chstel = "wwwn";
          mes = "Check-on-read discrepancies generate warnings";
        } else {
          ngchel.chstel = "yyyn";
          mes = "Check-on-read discrepancies are fatal";
        }
      }
    } else if (code == "deb" && !off) {
      kxdbsl(a.mmdebg, a.debg, errmes);
      mes = "Debug options selected";
    } else if (code == "dto") {
      ngcxo1(s.lbat, s.tsti, s.x, errmes);
      a.dsppw = s.x.dsppw;
      a.dsppl = s.x.dsppl;
      a.dspdec = s.x.dspdec;
      showmenu = true;
      continue;
    } else {
      say(R"(\\n Invalid option code)");
      if (s.lbat || s.tsti != 'n') {
        termination::error_stop(kName, errmes, termination::kUnexpectedInput);
        break;  // recovery mode: the selection ends here
      }
      continue;
    }
    say(std::string(mes.trimmed()));
  }

  // Reached by both normal ends of the loop. The settings below get their final values only here,
  // and several are inverted: the menu's `tnwe` and `tm28` are "not" choices, whereas `wrnens` and
  // `use48` say what will be done. With "m28" selected, `use48` becomes false.
  kxsbop2(s.lbat, s.lbpr, false, errmes);
  a.wtalls = a.dsalls = s.x.tdws;
  a.wtmo = s.x.ttwc ? "col" : "row";
  a.wrnens = !s.tnwe;
  a.svef = false;
  a.dspanp = !s.x.tdpn;
  a.dspoim = s.x.tdoi;
  a.d1drow = !s.x.td1c;
  a.neltx = s.x.tnel;
  a.use48 = !s.tm28;
}
