// The start-up menus of a model program: the main options menu (ngdop) with
// the help for its program options (nghop), and the extra menu of display,
// terminal and text-file options (ngcxo1, shown by ngdxo1, help nghxo1).
// All output goes to the terminal (and the log), all input through kxincs,
// so a Stored-input file drives the menus as a user at the terminal would.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// What the main menu marks as in effect, named as the selection state of the
// start-up dialogue holds it.
struct ngdop_flags {
  char ceaa = ' ';
  std::int32_t reqf = 0;
  bool kzc1 = false, kzc2 = false, iscmdf = false, rcpu = false, svslx = false;
  bool tneq = false, tnds = false, tnwr = false, tnud = false, rupiv = false, itref = false;
  bool lbat = false, lbpr = false;
  char tsti = 'n';
  bool tsif = false, tlog = false, tnsm = false, tnwe = false, tssi = false;
  bool tnax = false, tnsc = false, tnse = false;  // accepted, not shown
  bool tm28 = false, tnwt = false, tnas = false, suvfi = false, tcr = false;
};

// The extra options and the display settings they change, with the defaults
// that a deselection puts back.
struct extra_options {
  bool tdws = false;  // displays and terminal writes at all steps
  bool ttwc = false;  // terminal writes in column order
  bool tdpl = false;  // page length changed
  bool tdpw = false;  // page width changed
  bool tddc = false;  // decimals changed
  bool tdpn = true;   // new page only when needed
  bool td1c = false;  // one-dimensional arrays as a column
  bool tdoi = false;  // omit identical-row messages
  bool tnel = false;  // no element labels on text files
  std::int32_t dsppl = 58, xdsppl = 58;
  std::int32_t dsppw = 132, xdsppw = 132;
  std::int32_t dspdec = 6, ddec = 6;
};

// ngdop: prints the main menu, "-->" beside every option in effect.
// `caller` "ng" or "fv"; another stops the run ("E-Unexpected CALLER").
void ngdop(std::string_view caller, const ngdop_flags& f, rt::text_ref errmes);

// nghop: help for the program option named in `lineop` (the text after
// "?"), cut to `lop` characters into `option`; "?" (typed "??") gives all.
// Basic options go to the basic-option help.
void nghop(std::string_view caller, std::string_view lineop, std::int32_t lop, rt::text_ref option,
           rt::text_ref errmes);

// ngcxo1: the extra options menu; returns on an empty line. `lbat`/`tsti`
// decide whether an invalid code is an error (batch or Stored-input).
void ngcxo1(bool lbat, char tsti, extra_options& x, rt::text_ref errmes);

// ngdxo1: prints the extra options menu.
void ngdxo1(const extra_options& x);

// nghxo1: help for the extra options, as nghop.
void nghxo1(std::string_view lineop, std::int32_t lop, rt::text_ref option, rt::text_ref errmes);
