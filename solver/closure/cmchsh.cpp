// The reading half of the shock reader: which statement comes next, the
// variable and components it names, and its values into the value area.
#include "solver/closure/cmchsh.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/closure/closure_common.h"
#include "solver/closure/closure_names.h"
#include "solver/cmtext/ngcmrt.h"
#include "solver/closure/pointer_lists.h"
#include "solver/closure/shock_values.h"
#include "solver/closure/text_vector.h"
#include "solver/cmtext/cmquery.h"
#include "solver/cmtext/cmrdf.h"
#include "solver/har/har_files.h"
#include "solver/har/how_much_data.h"
#include "solver/har/v3_setel_calls.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/components/cai1v2.h"
#include "solver/model/components/clcmpa.h"
#include "solver/model/sh0x.h"
#include "solver/print/dimension_check.h"
#include "solver/print/hmd_line.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/base/run_control.h"

namespace {

constexpr std::string_view kCmchshRoutine = "CMCHSH";
constexpr std::string_view kShockSubject = "The shock statement";
// Sizes the argument arrays in read_variable and is also the limit handed to cmgas and clcmpa, so
// the arrays and the limit stay in step.
constexpr std::int32_t kCmchshMaxArgs = 15;

using closure_names::iequal;
using cmchsh_data::state;

using closure_common::num;
using closure_common::say;
using closure_common::stop;

std::string dq(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Marks the word of the current statement that begins at character `pos`.
void show_at(state& s, std::int32_t pos) {
  // pos counts from 1 within the statement, so 1 is taken off when it is added to the start of the
  // statement in the character store: start 201 and pos 8 mark character 208.
  cmsep("sm", s.a.mmcm, s.st.cmdnum, s.a.cmst, s.a.cmen, s.a.mmcmch, std::abs(s.a.cmst(s.st.cmdnum)) + pos - 1,
        s.a.cmch, s.a.errmes);
}

// The next word of the current statement; its start is kept in st.lastp.
std::string next_word(state& s) {
  rt::ftext<512> word;
  std::int32_t nextp = 0;
  cmgnwc(word, s.st.cmdnum, s.st.nextp, nextp, 0, s.a.mmcmch, s.a.cmch, s.a.mmcm, s.a.cmst, s.a.cmen,
         s.a.errmes);
  const std::string w(word.trimmed());
  // Steps back from the end of the word to its first character: with nextp 30 and a word of 5
  // characters, lastp is 25. Fault messages use lastp to place the marker, so it is valid only
  // until the next call.
  s.st.lastp = nextp - static_cast<std::int32_t>(w.size());
  s.st.nextp = nextp;
  return w;
}

// The next word must be `word`.
void expect_word(state& s, std::string_view word) {
  std::int32_t nextp = 0;
  cmexwd(word, s.st.nextp, nextp, 0, s.a.mmcm, s.st.cmdnum, s.a.cmst, s.a.cmen, s.a.mmcmch, s.a.cmch, s.a.errmes);
  s.st.nextp = nextp;
}

bool debug_on(const state& s, std::int32_t option) {
  // Both bounds are tested before the element is read, so an option beyond the debug array counts
  // as off.
  return option <= s.a.mmdebg && option <= s.a.debg.size() && s.a.debg(option) != 0;
}

std::string variable_name(const state& s) { return std::string(s.a.cvcnam(s.st.vnum).trimmed()); }

// The keyword kinds in the order they are taken.
struct keyword_kind {
  // family picks the status mark and the rules on repeated components; value_kind says how the
  // number is meant and is blank for the plain shock keywords. heading is an index into
  // heading_pending, so it must differ from row to row or one heading would suppress another.
  std::string_view keyword;
  char family;
  char value_kind;
  int heading;  // index into the heading flags; -1 none
  std::string_view heading_text;
};
// The order matters: cmchsh_next_statement tries the rows from the top at each call, so a row is
// reached only when cmgnck reports nothing for those above it. Ordinary statements therefore come
// before additional ones, and additional ones before target ones.
constexpr std::array<keyword_kind, 11> kKinds{{
    {"shock", 's', ' ', -1, ""},
    {"final_level", 'l', 'l', 0, R"(\\n FINAL_LEVEL STATEMENTS\\n ----------------------\\n)"},
    {"change", 'c', 'c', 1, R"(\\n CHANGE STATEMENTS\\n -----------------\\n)"},
    {"percent_change", 'p', 'p', 2, R"(\\n PERCENT_CHANGE STATEMENTS\\n -------------------------\\n)"},
    {"ashock", 'a', ' ', 3, R"(\\n ADDITIONAL SHOCKS (ashocks)\\n ---------------------------\\n)"},
    {"achange", 'a', 'c', 4,
     R"(\\n ADDITIONAL CHANGE STATEMENTS (AChange)\\n --------------------------------------\\n)"},
    {"apercent_change", 'a', 'p', 5,
     R"(\\n ADDITIONAL PERCENT_CHANGE STATEMENTS (APercent_Change)\\n ------------------------------------------------------\\n)"},
    {"tshock", 't', ' ', 6, R"(\\n TARGET SHOCKS (tshocks)\\n -----------------------\\n)"},
    {"tfinal_level", 't', 'l', 7,
     R"(\\n TARGET FINAL_LEVEL STATEMENTS (TFinal_Level)\\n --------------------------------------------\\n)"},
    {"tchange", 't', 'c', 8, R"(\\n TARGET CHANGE STATEMENTS (TChange)\\n ----------------------------------\\n)"},
    {"tpercent_change", 't', 'p', 9,
     R"(\\n TARGET PERCENT_CHANGE STATEMENTS (TPercent_Change)\\n --------------------------------------------------\\n)"},
}};

// ---- the variable part -------------------------------------------------

void read_variable(state& s) {
  // Reads the variable with its components in one of two forms, arguments in parentheses or a name
  // that component numbers may follow. It leaves the component numbers in a.comps and the variable
  // in st.vnum, marks the components in a.sset, and sets st.ncsh, on which the sizes of the later
  // value checks depend.
  auto& a = s.a;
  auto& st = s.st;
  const std::string word = next_word(s);
  const std::int32_t varpos = st.lastp;
  std::string vname;
  const auto paren = word.find('(');
  if (paren != std::string::npos) {
    // Arguments can be turned into component numbers only with the set information, so without it
    // the form is refused before anything is looked up.
    if (!a.ssinav) {
      show_at(s, varpos);
      say("Cannot process '" + word + R"('.\\n )" + "Set,subset and/or variable argument info is not available.");
      stop(kCmchshRoutine, "E-Set or variable info not available", termination::kError, s.a.errmes);
    }
    vname = word.substr(0, paren);
    std::int32_t narg = 0, nextp = 0;
    rt::farray<std::int32_t, 1> arg(kCmchshMaxArgs);
    rt::farray<rt::ftext<12>, 1> arge(kCmchshMaxArgs);
    // Starts again from varpos, the beginning of the word, because the word taken above may hold
    // only part of the argument list. The new read position comes from cmgas.
    cmgas(st.cmdnum, varpos, nextp, a.mmnst, a.numst, a.stnam, true, kCmchshMaxArgs, narg, arg, arge, a.mmcmch, a.cmch,
          a.mmcm, a.cmst, a.cmen, a.errmes);
    st.nextp = nextp;
    bool argok = false, isinc = false;
    // Turns the arguments into component numbers in a.comps, with their count in st.number; isinc
    // reports whether they are in increasing order.
    clcmpa(vname, kCmchshMaxArgs, narg, arg, arge, a.mmnst, a.numst, a.stnam, a.ssz, a.stelst, a.sttp, a.elad, a.numcvc,
           a.cvcnam, a.cvcnin, a.dcvcsn, a.cvcstn, a.mmel, a.stel, a.mmnss, a.numss, a.ssltsn, a.ssbgsn, a.ssios,
           a.ssmpst, a.dssmp, a.nssmp, a.ssmp, a.mmcomp, a.name3, 0, a.comps, st.number, a.levok, a.cvclvn, argok,
           isinc, a.errmes);
    if (!argok) stop(kCmchshRoutine, "E-CLCMPA error", termination::kInternalError, s.a.errmes);
    st.which = 's';
    st.increasing = isinc;
    // Remembered because two later rules treat this form differently: values from a coefficient
    // refuse component numbers but accept arguments, and the test for increasing order is waived
    // for arguments with "select from".
    st.by_arguments = true;
  } else {
    rt::ftext<80> vnam;
    std::int32_t nextp = varpos;
    bool isinc = true;
    cmgvcl(st.cmdnum, varpos, nextp, vnam, st.which, a.numcvc, a.cvcnam, a.cvcncp, a.levok, a.cvclvn, a.mmcomp,
           a.name3, a.comps, st.number, isinc, a.mmcmch, a.cmch, a.mmcm, a.cmst, a.cmen, a.errmes);
    st.nextp = nextp;
    vname = std::string(vnam.trimmed());
    // The order matters only for an explicit list of components. In the other cases the flag is
    // set whatever isinc says.
    st.increasing = st.which != 's' || isinc;
    st.by_arguments = false;
  }
  st.variable_text = vname;

  // The variable, by its name or its levels name.
  bool found = false;
  gicfd(vname, a.numcvc, a.cvcnam, 1, a.numcvc, found, st.vnum, a.errmes);
  // The levels name is tried only when the ordinary name is not found and levels names are
  // available.
  if (!found && a.levok) gicfd(vname, a.numcvc, a.cvclvn, 1, a.numcvc, found, st.vnum, a.errmes);
  if (found) {
    // sset is one long array over the variables' components, and skip is the number that come
    // before this variable. With variables of 4, 1 and 20 components, component 2 of the third is
    // at 5 + 2 = 7.
    const std::int32_t skip = a.shockl(st.vnum);
    st.shocked_before.allocate(std::max<std::int32_t>(a.cvcncp(st.vnum), 1));
    // The components shocked so far must be noted before cai1v2 adds this statement's marks;
    // afterwards the old and the new could not be told apart by 'y' alone.
    st.orshkc = 0;
    for (std::int32_t k = 1; k <= a.cvcncp(st.vnum); ++k) {
      if (a.sset(skip + k) != 'n') st.shocked_before(++st.orshkc) = k;
    }
    // The statuses and the count in shkcmp record the same fact twice. A difference means that one
    // was changed without the other, and the run stops.
    if (st.orshkc != a.shkcmp(st.vnum))
      stop(kCmchshRoutine, "E-NumShocked problem", termination::kInternalError, s.a.errmes);
  }

  // The components chosen, marked in the shock status.
  const char newval = st.family == 'a' ? 'a' : st.family == 't' ? 't' : 'y';
  std::int32_t vnum2 = 0, nadd = 0, notnew = 0;
  bool doneok = false;
  const char which[1] = {st.which};
  // Looks the variable up again by name and marks the chosen components with newval. nadd counts
  // those newly marked and notnew those that already had a mark.
  cai1v2(a.numcvc, a.cvcncp, a.cvcnam, a.shockl, "exogenous", "shocked", a.dbset, 0, a.bset, a.dsset, 0, a.sset,
         vname, std::string_view(which, 1), newval, '?', vnum2, a.mmcomp, 0, st.number, a.comps, true, 'y',
         a.exocom, a.shkcmp, 78, nadd, notnew, a.levok, a.cvclvn, a.cvcnin, a.dcvcsn, a.cvcstn, a.ssinav, a.mmnst,
         a.stelst, a.ssz, a.elad, a.mmel, a.stel, true, st.cmdnum, varpos, doneok, a.errmes);
  if (!doneok) stop(kCmchshRoutine, "E-CHAI1V error", termination::kInternalError, s.a.errmes);
  // A name that was not found above ends here too, so the code below can use st.vnum without a
  // further test.
  if (!found || vnum2 != st.vnum) stop(kCmchshRoutine, "E-VNUM,VNUM2 problem", termination::kInternalError, s.a.errmes);
  // From here on the statement's size is the number of newly marked components, not st.number, the
  // number that were named.
  st.ncsh = nadd;

  // One repeated component is enough to stop the run; the family only chooses the wording.
  if (notnew > 0) {
    show_at(s, varpos);
    const std::string start = R"(\\n Some components of )" + dq(variable_name(s));
    if (st.family == 'a') {
      say(start + " have been specified more than once in Additional-type shock [ashock etc] statements.");
      stop(kCmchshRoutine, "E-Some components specified more than once in ASHOCK statements.", termination::kError,
           s.a.errmes);
    }
    if (st.family == 't') {
      say(start +
          " have been specified more than once  in Target [tshock etc]/Additional [ashock etc] shock statements.");
      say("  [Cannot give two Target-types to the same component of a variable.]  [Cannot give Target-type to "
          "component already given Additional-type.]");
      stop(kCmchshRoutine, "E-Some components specified more than once in TSHOCK and or ASHOCK statements.",
           termination::kError, s.a.errmes);
    }
    say(start + " have been specified more than once.");
    stop(kCmchshRoutine, "E-Some components specified more than once in SHOCK statements.", termination::kError,
         s.a.errmes);
  }
}

// ---- values from a shock file ------------------------------------------

// A quoted name of 1 to `maxlen` characters: the text between the quotes.
bool quoted_name(std::string_view w, std::size_t maxlen, std::string& inner) {
  // The shortest form accepted is one character in quotes, which makes 3. With maxlen 4 the
  // longest is 6, so empty quotes and a five-character name both fail. inner is left alone on
  // failure.
  if (w.size() < 3 || w.size() > maxlen + 2 || w.front() != '"' || w.back() != '"') return false;
  inner = std::string(w.substr(1, w.size() - 2));
  return true;
}

std::span<float> value_area(state& s) {
  const std::int32_t base = s.value_base();
  // Cut off at zero, since a negative difference would become a huge length when converted to an
  // unsigned size.
  const std::int32_t room = std::max<std::int32_t>(s.a.mmshk - base, 0);
  return std::span<float>(s.a.shock.data() + base, static_cast<std::size_t>(room));
}

void close_shock_file(state& s) {
  // May be called when nothing is open. Otherwise the whole file record is reset along with the
  // unit, so an old name cannot match a later statement.
  if (!s.file.open) return;
  clseq(s.a.shkun, "keep", s.a.errmes);
  s.file.open = false;
  s.file.header_array = false;
  s.file.opened_name.clear();
}

void read_from_file(state& s) {
  // Reads the file part of the statement, opens the file and puts its values straight into the
  // value area. A wrong count or shape only clears readok at first, so that the message about it
  // is printed before the common stop near the end.
  auto& a = s.a;
  auto& st = s.st;

  // Syntax: file NAME [header "HEAD" [slice "ELT"]]
  std::string fname_word = next_word(s);
  const std::int32_t file_pos = st.lastp;
  rt::ftext<512> fname;
  fname = fname_word;
  kxomq(fname, a.errmes);
  std::string header, element;
  bool har = false, slice = false;
  {
    // The next word is read on trial. If it is not a header, the position goes back so that the
    // final test for the semicolon still finds it.
    const std::int32_t before = st.nextp;
    const std::string w = next_word(s);
    if (w.size() >= 6 && iequal(w.substr(0, 6), "header")) {
      // The quoted name may follow the keyword without a blank and then belongs to the same word:
      // header"PV" leaves "PV" with its quotes after the first 6 characters. If nothing follows
      // them, the name is the next word.
      const std::string hw = w.size() > 6 ? w.substr(6) : next_word(s);
      if (!quoted_name(hw, 4, header)) {
        show_at(s, st.lastp);
        say(" Incorrect syntax for header name [" + hw + "]");
        stop(kCmchshRoutine, "E - Syntax error reading CMF shock statement", termination::kError, s.a.errmes);
      }
      // Header names are four characters wide, so PV becomes PV and two blanks. Messages use the
      // trimmed form.
      header.resize(4, ' ');
      har = true;
      // Kept for the same reason as before the header: a word other than slice has to be given
      // back.
      const std::int32_t before_slice = st.nextp;
      const std::string sw = next_word(s);
      if (iequal(sw, "slice")) {
        const std::string ew = next_word(s);
        if (!quoted_name(ew, 12, element)) {
          show_at(s, st.lastp);
          say(" Incorrect syntax for slice element name [" + ew + "]");
          stop(kCmchshRoutine, "E - Syntax error reading CMF shock statement", termination::kError, s.a.errmes);
        }
        slice = true;
      } else {
        st.nextp = before_slice;
      }
    } else {
      st.nextp = before;
    }
  }

  // The name, "<cmf>" replaced; opened without the creation echo.
  bool eci = false;
  kxeci(eci, a.errmes);
  // Switched off only around the open; the saved setting is restored before the result is tested.
  kxseci(false, a.errmes);
  {
    rt::ftext<512> root;
    bool rootok = false;
    std::int32_t lroot = 0;
    ngcmrt(root, rootok, lroot, a.errmes);
    kxreps("cmf", rootok, root.view(), fname, a.errmes);
  }
  const std::string name(fname.trimmed());
  a.shfile = name;
  bool openok = true;
  if (har) {
    // The open Header Array file serves again only under exactly the same
    // name (file names are case-sensitive).
    if (!(s.file.open && s.file.header_array && s.file.opened_name == name)) {
      // Both kinds of file use the one unit a.shkun, so the previous file has to be closed before
      // another is opened. With the same Header Array name in successive statements, neither the
      // close nor the open takes place.
      close_shock_file(s);
      opflpn(a.shkun, name, "old", "header", openok, a.errmes);
      if (openok) {
        s.file.open = true;
        s.file.header_array = true;
        s.file.opened_name = name;
      }
    }
  } else {
    // A text file is opened anew for each statement, even under the same name, so reading starts
    // at its beginning.
    close_shock_file(s);
    opflpn(a.shkun, name, "old", "formatted", openok, a.errmes);
    if (openok) {
      s.file.open = true;
      s.file.header_array = false;
    }
  }
  kxseci(eci, a.errmes);
  if (!openok) stop(kCmchshRoutine, "E-Shock file not opened", termination::kError, s.a.errmes);

  // The values, straight into the value area.
  const std::int32_t unit = a.shkun;
  const std::string head_trim(rt::trim(header));
  std::int64_t nfound = 0;
  std::array<std::int32_t, 15> sizes{};
  sizes.fill(1);
  bool readok = true;
  // Adds up the chosen components, the shocks already stored and the n values found. With mmshk
  // 100, 10 chosen, 60 stored and 40 found the sum is 110, so there is no room.
  const auto no_room = [&](std::int64_t n) { return static_cast<std::int64_t>(st.ncsh) + *a.tshock + n > a.mmshk; };
  const auto room_fault = [&](std::int64_t n) {
    // cmchsh_read_statement has already asked for room for nextra values, so running short with no
    // more than that many is a contradiction and not a user fault. A larger n is left to the count
    // message below.
    if (no_room(n) && n <= st.nextra)
      stop(kCmchshRoutine, "E-MMSHK/NTEMP/NEXTRA problem 1", termination::kInternalError, s.a.errmes);
  };
  if (har) {
    if (!har_files::file_has_header(unit, header)) {
      say(" Header " + dq(head_trim) + R"( not found on shock file \\n )" + dq(name));
      stop(kCmchshRoutine, "E - Header not found on shock file", termination::kError, s.a.errmes);
    }
    // A slice fixes one element of one dimension and reads the rest. gtrslc returns the sizes of
    // the slice and the number of the dimension that was fixed.
    if (slice) {
      std::int32_t slicedim = 0;
      bool sliceok = false, notroom = false;
      rt::ftext<80> mes;
      rt::ftext<70> lname;
      std::span<float> area = value_area(s);
      gtrslc(unit, header, element, slicedim, false, area, static_cast<std::int32_t>(area.size()), a.name2, 1,
             sizes, 15, lname, true, sliceok, notroom, mes, a.errmes);
      if (notroom) {
        // The slice's sizes are those of the header with the element's
        // dimension taken out.
        char founddatatp = ' ';
        std::int32_t numdim = 0, total = 0;
        // Without room the slice was not read, but the message still needs its size. For a 4 by 5
        // header sliced along dimension 2 the second extent becomes 1, and 4 values are reported.
        hahmd7(unit, header, true, false, true, 'r', founddatatp, numdim, sizes, total, a.errmes);
        if (slicedim >= 1 && slicedim <= 15) sizes[static_cast<std::size_t>(slicedim - 1)] = 1;
      }
      nfound = 1;
      for (std::size_t k = 0; k < 7; ++k) nfound *= sizes[k];
      // Lack of room does not stop here: it goes on to the comparison with nextra, which can name
      // both numbers.
      if (!sliceok && !notroom) {
        show_at(s, file_pos);
        say(std::string(mes.trimmed()));
        stop(kCmchshRoutine, "E - error reading slice of header array", termination::kError, s.a.errmes);
      }
      room_fault(nfound);
      readok = sliceok;
    } else {
      char founddatatp = ' ';
      std::int32_t numdim = 0, total = 0;
      hahmd7(unit, header, true, false, true, 'r', founddatatp, numdim, sizes, total, a.errmes);
      nfound = total;
      room_fault(nfound);
      // The size is known before a value is read, so an array that is too large is left unread and
      // refused below.
      if (!no_room(nfound)) {
        std::array<std::int64_t, 15> extents{}, ones{};
        // Starting at 1 with the full extents reads the whole array, and the dimensions not in use
        // have extent 1.
        ones.fill(1);
        for (std::size_t k = 0; k < 15; ++k) extents[k] = sizes[k];
        std::span<float> area = value_area(s);
        getv3_args g;
        g.readunit = unit;
        g.header = header;
        g.dimarray = extents;
        g.readintosingle = true;
        g.sizesinglearray = static_cast<std::int64_t>(area.size());
        g.singlearr = area;
        g.stposarray = ones;
        g.hmtoreadarray = extents;
        g.report = true;
        rt::ftext<70> lname;
        std::int32_t numdimonfile = 0;
        kxbas1_variables::tphasetandeltinfo setel;
        kxbas1_variables::tphabasicinfo basic;
        getv3hace(g, lname, numdimonfile, setel, basic, a.errmes);
      } else {
        readok = false;
      }
    }
  } else {
    char dattp = 'r';
    std::int32_t numdim = 0;
    rt::farray<std::int32_t, 1> dimsz(15);
    // Filled with 1 so that dimensions the file does not give leave the product unchanged.
    dimsz.fill(1);
    txhmd2(unit, true, dattp, numdim, dimsz, a.errmes);
    nfound = 1;
    for (std::int32_t k = 1; k <= numdim && k <= 15; ++k) {
      nfound *= dimsz(k);
      if (k <= 15) sizes[static_cast<std::size_t>(k - 1)] = dimsz(k);
    }
    // The size query has read part of the file; the values are read from the start again.
    kxrew(unit, a.errmes);
    room_fault(nfound);
    if (!no_room(nfound)) {
      bool doneok = false;
      std::int64_t nread = 0;
      read_text_vector(unit, value_area(s), a.name2, nread, doneok, a.errmes);
      if (!doneok) stop(kCmchshRoutine, "E-Error reading shocks (text file case)", termination::kError, s.a.errmes);
    } else {
      readok = false;
    }
  }

  // Count and shape.
  if (nfound != st.nextra) {
    // The marker goes under the file name, because the statement has been read further by now and
    // lastp points to a later word.
    show_at(s, file_pos);
    if (slice) {
      say(R"(\\n Expected )" + num(st.nextra) + " values in slice " + dq(element) + " at header " + dq(head_trim) +
          "    on file " + dq(name) + " but found " + num(nfound) + ".");
    } else if (har) {
      say(R"(\\n Expected )" + num(st.nextra) + " values at header " + dq(head_trim) + " on file " + dq(name) +
          " but found " + num(nfound) + ".");
    } else {
      say(R"(\\n Expected )" + num(st.nextra) + " values on shock file " + dq(name) + " but found " + num(nfound) +
          ".");
    }
    readok = false;
  } else if (st.ncsh == a.cvcncp(st.vnum) || st.select) {
    std::int32_t big = 0;
    // The shape is compared only when at least two extents exceed 1. With a single one the count
    // already settles the matter: 1 by 4 is as good as 4, whereas 2 by 6 and 3 by 4 both hold 12
    // values in different layouts.
    for (std::size_t k = 0; k < 7; ++k) big += sizes[k] > 1 ? 1 : 0;
    if (big >= 2) {
      std::array<std::int32_t, 15> rqsz{}, flsz{};
      rqsz.fill(1);
      flsz.fill(1);
      std::int32_t skip = 0;
      // cvcstn lists the argument sets of the variables one after another, so the argument counts
      // of the earlier variables lead to this one's. With 1, 2 and 2 arguments, the sets of the
      // third variable begin at entry 4.
      for (std::int32_t v = 1; v < st.vnum; ++v) skip += a.cvcnin(v);
      for (std::int32_t i = 1; i <= a.cvcnin(st.vnum) && i <= 15; ++i)
        rqsz[static_cast<std::size_t>(i - 1)] = a.ssz(a.cvcstn(skip + i));
      // Both size lists are filled up with 1, so a variable with fewer than seven arguments can be
      // compared over seven dimensions.
      for (std::size_t k = 0; k < 7; ++k) flsz[k] = sizes[k];
      bool szok = false, perfm = false;
      kxchmd2(rt::farray_view<std::int32_t, 1>(rqsz.data(), 15), 7, rt::farray_view<std::int32_t, 1>(flsz.data(), 15),
              slice ? "slice" : "data ", szok, perfm, a.errmes);
      if (!szok) {
        kxmanref::manreftt("kxd3.5.8", R"( [See section 5.8 of KXD-3.]\\n)", a.errmes);
        readok = false;
      }
    }
  }
  if (!readok) stop(kCmchshRoutine, "E-Error reading shocks", termination::kError, s.a.errmes);

  // A Header Array file stays open, as the next statement may name it again; cmchsh_close_file
  // closes the last one.
  if (!har) close_shock_file(s);
  expect_word(s, ";");
}

// ---- values written in the statement -----------------------------------

// A value written "nan" or "inf" reads as a real but is no number: it would
// pass for a shock of any size (NaN compares as nothing, and splits into
// steps as nothing), so it is refused as what it is, with the statement.
void refuse_no_number(state& s, const std::string& word, float value, std::int32_t pos) {
  // Called only after the conversion has succeeded, so value is set. pos has to be the start of
  // this very word for the marker to be right.
  if (std::isfinite(value)) return;
  show_at(s, pos);
  say(R"(\\n %% The shock value )" + dq(word) + " is no number: give a finite value.");
  stop(kCmchshRoutine, "E-Shock value that is no number", termination::kError, s.a.errmes);
}

void read_list(state& s, std::string word) {
  // Stores the numbers written in the statement until the semicolon. The caller has already taken
  // the first word and passes it in, and the total must come to exactly nextra.
  auto& st = s.st;
  std::int32_t count = 0;
  while (word != ";") {
    bool isok = false;
    std::int64_t reps = 0;
    float value = 0;
    rt::ftext<80> mes;
    std::int32_t errpos = 0;
    kxctmr(word, isok, reps, value, mes, errpos, s.a.errmes);
    // The checks run from form to meaning: the word must convert, must pass the split-value check,
    // and must be finite. The last two are skipped after a failed conversion, which stops the run
    // just below.
    if (isok) cm_refuse_split_value(st.cmdnum, word, s.a.errmes, kShockSubject);
    if (isok) refuse_no_number(s, word, value, st.lastp);
    if (!isok) {
      say(R"(\\n Shock value input )" + dq(word) + R"( not as expected. [Error message is:\\n    )" +
          std::string(mes.trimmed()) + "]");
      stop(kCmchshRoutine, "E-problem converting string to real(s) in shock command [2]", termination::kError,
           s.a.errmes);
    }
    std::int32_t r = 0;
    kxi8toi4(reps, r, s.a.errmes);
    // Tested before the store and summed in 64 bits, so neither the value area nor the sum can
    // overflow. With nextra 4, three values stored and a word that repeats its value twice, 5
    // exceeds 4 and the message says at least 5.
    if (static_cast<std::int64_t>(count) + r > st.nextra) {
      show_at(s, st.lastp);
      say(R"(\\n Expected to find )" + num(st.nextra) + " shock values for '" + variable_name(s) +
          "', but found at least " + num(static_cast<std::int64_t>(count) + r) + ".");
      stop(kCmchshRoutine, "E-Too many shock values", termination::kError, s.a.errmes);
    }
    for (std::int32_t k = 0; k < r; ++k) s.value(++count) = value;
    // The next word is taken only after the value is stored, since st.lastp moves on with it.
    word = next_word(s);
  }
  if (count != st.nextra) {
    show_at(s, st.lastp);
    say(R"(\\n Expected to find )" + num(st.nextra) + " shock values for '" + variable_name(s) + "', but found only " +
        num(count) + ".");
    // A single number for several components suggests that the same shock was meant for them all,
    // so the message also explains uniform.
    if (count == 1) {
      say("  If you want the specified " + num(st.nextra) + " components of " + dq(variable_name(s)) +
          R"( to have the\\n )" + " same shock, use the word " + dq("uniform") + R"( as in\\n   )" +
          dq("shock x = uniform 5 ;") + " .");
      kxmanref::manreftt("kxd3.5.5.4b", "[See sections 5.5 and 5.5.1 of KXD-3.]", s.a.errmes);
    }
    stop(kCmchshRoutine, "E-Too few shock values", termination::kError, s.a.errmes);
  }
}

}  // namespace

// ---- entry points ---------------------------------------------------------

void cmchsh_begin(state& s) {
  // Has to run before the first statement is looked for: it sets the program flag that
  // cmchsh_next_statement consults, empties the file record, sets the shock count to zero and
  // makes the headings due again.
  kx_callinfo::scope ci(kCmchshRoutine);
  s.homogeneity = s.a.autohomosimtodo == 'r' || s.a.autohomosimtodo == 'n';
  const std::string_view caller(s.a.caller, std::char_traits<char>::length(s.a.caller));
  if (caller != "ng" && caller != "fv" && caller != "zb")
    stop(kCmchshRoutine, "E-Unexpected CALLER: " + std::string(caller), termination::kInternalError, s.a.errmes);
  rt::ftext<8> prname;
  kxprn(prname);
  s.zambor = prname.trimmed() == "ZAMBOR";
  *s.a.tshock = 0;
  s.file = cmchsh_data::shock_file{};
  std::fill(std::begin(s.heading_pending), std::end(s.heading_pending), true);
}

// Finds the next statement to process and prepares s.st for it, without reading beyond the
// keyword. Returns false when no kind has a statement left, and s.st then keeps its previous
// contents.
bool cmchsh_next_statement(state& s) {
  kx_callinfo::scope ci(kCmchshRoutine);
  for (const keyword_kind& kind : kKinds) {
    std::int32_t number = 0;
    cmgnck(kind.keyword, number, s.a.mmcmch, s.a.cmch, s.a.mmcm, s.a.cmst, s.a.cmen, s.a.ncm, s.a.errmes);
    // A number of 0 means that there is no statement of this kind, and the next row is tried.
    if (number == 0) continue;
    if (s.zambor) {
      if (kind.family == 'l' || kind.family == 'c' || kind.family == 'p')
        stop(kCmchshRoutine, "E-no final_level/change/percent_change with ZAMBOR", termination::kInternalError,
             s.a.errmes);
      if (kind.family == 'a') stop(kCmchshRoutine, "E-no ashock with zambor", termination::kInternalError, s.a.errmes);
      if (kind.family == 't') stop(kCmchshRoutine, "E-no tshock with zambor", termination::kInternalError, s.a.errmes);
    }
    if (kind.heading >= 0 && s.heading_pending[kind.heading]) {
      // Cleared at the first statement of the kind, so the heading appears once and only for kinds
      // that occur.
      s.heading_pending[kind.heading] = false;
      say(kind.heading_text);
    }
    // A fresh record keeps settings such as select, uniform or coefficient from carrying over from
    // the previous statement.
    s.st = cmchsh_data::statement{};
    s.st.cmdnum = number;
    s.st.family = kind.family;
    s.st.value_kind = kind.value_kind;
    // The same three marks that read_variable writes into the shock status.
    s.st.status = kind.family == 'a' || kind.family == 't' ? kind.family : 'y';
    return true;
  }
  return false;
}

void cmchsh_first_statement(state& s) {
  kx_callinfo::scope ci(kCmchshRoutine);
  auto& a = s.a;
  // Runs once, although cmchsh_read_statement calls it for each statement: a second pass would
  // wipe the statuses, counts and offsets built up so far.
  if (s.first_done) return;
  s.first_done = true;
  s.st.ncsh = 0;
  s.ncol = 0;
  // The total is needed at once, by ssltc and by the loop that resets the status of each
  // component.
  for (std::int32_t v = 1; v <= a.numcvc; ++v) s.ncol += a.cvcncp(v);
  ssltc('y', 'n', a.exocom, a.exolis, a.cvcncp, s.ncol, a.numcvc, a.mmlist, a.dbset, 1, a.bset, a.errmes);
  for (std::int32_t p = 1; p <= s.ncol; ++p) a.sset(p) = 'n';
  std::int32_t before = 0;
  for (std::int32_t v = 1; v <= a.numcvc; ++v) {
    a.shkcmp(v) = 0;
    // Each variable gets the number of components before it: counts of 4, 1 and 20 give offsets 0,
    // 4 and 5. Component k of variable v is then at shockl(v) + k.
    a.shockl(v) = before;
    before += a.cvcncp(v);
  }

  // The complementarity variable is shocked by 1 without a statement.
  if (s.zambor) return;
  bool found = false;
  std::int32_t v = 0;
  gicfd("$del_Comp", a.numcvc, a.cvcnam, 1, a.numcvc, found, v, a.errmes);
  if (!found || !a.autshk) return;
  // The count, the value, the total and the status mark are set together, because read_variable
  // recounts the marks against shkcmp. Slot 1 is free, as no statement has been read yet.
  a.shkcmp(v) = 1;
  a.shock(1) = 1.0f;
  *a.tshock = 1;
  a.sset(a.shockl(v) + 1) = 'y';
  say(" (Complementarity variable " + std::string(a.cvcnam(v).trimmed()) + " automatically shocked by 1.)");
}

// Reads the statement that cmchsh_next_statement has found: variable, "=", an optional "select
// from", then one source of values. The paths for uniform, file, coefficient and a plain list each
// take the closing semicolon and leave their values in the value area or, for a coefficient, to
// shock_values::coefficient_values.
void cmchsh_read_statement(state& s) {
  kx_callinfo::scope ci(kCmchshRoutine);
  auto& a = s.a;
  auto& st = s.st;
  cmchsh_first_statement(s);
  s.any_statement = true;

  st.nextp = 1;
  // Read only to move the position past it, as the kind is already known from the table.
  next_word(s);  // the keyword
  read_variable(s);

  // "=" and "select from".
  expect_word(s, "=");
  std::string word = next_word(s);
  if (iequal(word, "select")) {
    expect_word(s, "from");
    // Takes the place of "select", so below this point word names the source of the values in both
    // forms.
    word = next_word(s);
    st.select = true;
  }
  if (a.exocom(st.vnum) == 0) {
    // Having nothing to shock is a fault, except for "select from" with the sh0xok option on. That
    // case is only reported, and reading goes on.
    if (st.select && sh0x.sh0xok) {
      say("%% For information only. No components of variable '" + st.variable_text);
      say("  are exogenous, so none will be shocked.");
    } else {
      say(R"(\\n No components of ')" + st.variable_text + "' are exogenous.");
      say(" Hence none can be chosen to be shocked.");
      stop(kCmchshRoutine, "E-Invalid shock statement", termination::kError, s.a.errmes);
    }
  }
  // With "select from" the source gives a value for each component of the variable; otherwise it
  // gives one for each component chosen. For 3 chosen out of 20 that is 20 values or 3.
  st.nextra = st.select ? a.cvcncp(st.vnum) : st.ncsh;
  // Room is asked for the chosen components and the incoming values together, on top of what is
  // stored: 3 chosen, 50 stored and 20 incoming need 73. The later reads rely on this having been
  // checked.
  const std::int32_t need = st.ncsh + *a.tshock + st.nextra;
  if (need > a.mmshk) {
    say(R"(\\n (Need room in SHOCK array for at least )" + num(need) + " numbers.)");
    incpar(need, a.mmshk, a.name2, a.errmes);
  }

  // The source of the values.
  const std::int32_t source_pos = st.lastp;
  // The word may also be a number or the keyword file; then the three flags are false and it is
  // dealt with further down.
  const bool rate = iequal(word, "rate%");
  const bool coefficient = iequal(word, "coefficient");
  const bool uniform = iequal(word, "uniform");
  if (rate && st.family != 's') {
    say(R"(\\n %% The word )" + dq("rate%") + R"( is only allowed in statements\\n  beginning )" + dq("shock") +
        ", not in ashock,final_level etc statements.");
    stop(kCmchshRoutine, "E-Rate% only allowed in shock statements", termination::kError, s.a.errmes);
  }
  if (coefficient) {
    std::string_view caller(a.caller, std::char_traits<char>::length(a.caller));
    if (caller == "zb") {
      show_at(s, source_pos);
      say("    Sorry, shocks from Coefficient not allowed with ZAMBOR.");
      stop(kCmchshRoutine, "E-Shock from coeff not allowed with ZAMBOR", termination::kError, s.a.errmes);
    }
    // Only a plain list of component numbers is refused. Components given by arguments may still
    // take their values from a coefficient.
    if (st.which == 's' && !st.by_arguments) {
      show_at(s, source_pos);
      say(R"(    Sorry, compoment numbers after the variable are not\\n      allowed when taking shocks from a coefficient.)");
      stop(kCmchshRoutine, "E-Var comp numbers not allowed with shock from coeff", termination::kError, s.a.errmes);
    }
    if (debug_on(s, 222))
      stop(kCmchshRoutine, "E-Do not allow HaveKeyWordCoefficient to be true", termination::kInternalError, s.a.errmes);
  }

  // One number serves all the chosen components, so this path returns before the test for
  // increasing order, which has no meaning for equal values.
  if ((uniform || rate) && !st.select) {
    const std::string vword = next_word(s);
    bool isok = false;
    float value = 0;
    kxchtr(vword, isok, value, a.errmes);
    if (isok) cm_refuse_split_value(st.cmdnum, vword, a.errmes, kShockSubject);
    if (isok) refuse_no_number(s, vword, value, st.lastp);
    if (!isok) {
      say(R"(\\n %% Expected a real number but found )" + dq(vword) + ".");
      stop(kCmchshRoutine, "E-problem converting string to real in shock command [1]", termination::kError, s.a.errmes);
    }
    // Without "select from" nextra equals ncsh, so this fills the room asked for and no more.
    for (std::int32_t k = 1; k <= st.ncsh; ++k) s.value(k) = value;
    st.uniform = true;
    st.rate = rate;
    expect_word(s, ";");
    return;
  }

  // Values are matched to components by position, so a list such as 3 1 is refused here. A
  // coefficient is exempt, and so are arguments with "select from".
  if (!coefficient && st.which == 's' && !st.increasing && !(st.by_arguments && st.select)) {
    show_at(s, source_pos);
    say(R"(\\n %% When specifying non-uniform shocks of only some components,\\n   the component numbers must be given in INCREASING order.)");
    say("   The components of '" + variable_name(s) + "' are not in increasing order.");
    kxmanref::manreftt("kxd3.5.5.3", " [See section 5.5.3 of KXD-3.]", a.errmes);
    stop(kCmchshRoutine, "E-Component numbers not in increasing order", termination::kError, s.a.errmes);
  }

  if (iequal(word, "file")) {
    read_from_file(s);
    return;
  }
  if (coefficient) {
    st.coefficient = true;
    st.coefficient_word = next_word(s);
    // Kept before coefficient_values reads on, since both the call and the message below need the
    // position of the name.
    st.coefficient_pos = st.lastp;
    // The storing half reads the name and its arguments and leaves the read
    // position after them.
    const std::int32_t n = shock_values::coefficient_values(s, st.coefficient_word, st.coefficient_pos);
    if (n != st.nextra) {
      show_at(s, st.coefficient_pos);
      say(R"(\\n Expected )" + num(st.nextra) + " values from coefficient " + dq(st.coefficient_word) +
          " but found " + num(n) + ".");
      stop(kCmchshRoutine, "E-Error reading shocks", termination::kError, s.a.errmes);
    }
    expect_word(s, ";");
    return;
  }
  // The word already taken is the first value, or the semicolon of an empty list, so it is passed
  // along and not read again.
  read_list(s, word);
}

// Needed after the last statement because read_from_file leaves a Header Array file open; it does
// nothing when no file is.
void cmchsh_close_file(state& s) { close_shock_file(s); }
