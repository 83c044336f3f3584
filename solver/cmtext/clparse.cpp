/*
 * Reads integer lists such as "1-3, 7" and parenthesised argument lists of sets and elements from
 * typed lines, one word at a time, as small state machines. The state lives in the clparse
 * globals, so a list may run over several calls: a call with action "s" or "w" resets it, and "c"
 * carries on from where the previous line stopped. One list must therefore be finished before
 * another of the same kind is begun. A typing mistake is shown under the line and returned as a
 * flag, while a misuse by the calling code or a lack of array room stops the run.
 */
#include "solver/cmtext/clparse.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/conversions.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/warning_count.h"
#include "solver/base/words.h"
#include "solver/runctl/dialogue.h"

namespace {

// The closing throw keeps the noreturn promise, since falling off the end of such a function is
// undefined behaviour.
[[noreturn]] void clparse_stop(std::string_view caller, std::string_view message, std::int32_t code,
                               rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::error_stop(caller, errmes, code);
  throw std::logic_error("error_stop returned");  // these codes never return
}

// Shows a mistake in a typed line: the line, a "?" under character `pos`
// (tabs repeated so that the marker lines up under a tabbed line), and the
// message cut to 80 characters. The marker line has no fixed width, so a
// word far along a long line is still marked.
void show_mistake(std::string_view line, std::int32_t pos, std::string_view message) {
  // Positions count from 1, so pos 4 gives three fill characters and then the "?". The size test
  // in the loop matters because pos may lie past the trimmed line, as it does when a range is left
  // open at the line end.
  line = rt::trim(line);
  std::string marker;
  for (std::int32_t i = 1; i < pos; ++i) {
    const bool tab = static_cast<std::size_t>(i) <= line.size() && line[static_cast<std::size_t>(i - 1)] == '\t';
    marker += tab ? '\t' : ' ';
  }
  marker += '?';
  kx_output::kx_to_out_1('t', 0, line);
  kx_output::kx_to_out_1('t', 0, marker);
  kx_output::kx_to_out_1('t', 0, rt::trim(message.substr(0, 80)));
}

// Both start and end count from 1 and are inclusive, so a word at 3 to 5 is substr(2, 3). The text
// is a view into the scanned line and is valid only as long as that line is.
struct word {
  bool found = false;
  std::int32_t start = 0, end = 0;
  std::string_view text;
};

word next_word(std::string_view line, std::int32_t from, std::string_view special, rt::text_ref errmes) {
  word w;
  kxgnw2(line, from, true, special, w.found, w.start, w.end, errmes);
  if (w.found) {
    w.text = line.substr(static_cast<std::size_t>(w.start - 1), static_cast<std::size_t>(w.end - w.start + 1));
  }
  return w;
}

bool is_integer(std::string_view text, std::int32_t& value, rt::text_ref errmes) {
  bool isint = false;
  kxctip(text, isint, value, errmes);
  return isint;
}

// Result of storing a number or a range.
enum class stored { fine, duplicate, backwards };

// More numbers than `comp` holds: name the variable when its size is known
// and is what is exceeded, else report the array as too small.
[[noreturn]] void no_room(std::int64_t needed, bool knvcsz, std::string_view vcname, std::int32_t vcsize,
                          std::int32_t dcomp, std::string_view dname, rt::text_ref errmes) {
  // The needed count includes the skipped places. A size passed with knvcsz false is ignored, and
  // the array is then reported instead.
  if (knvcsz && vcsize < needed) {
    kx_output::kx_to_out_7('t', 0, R"(\\n You have specified at least )", std::to_string(needed),
                           R"( components of\\n variable ')", rt::trim(vcname), "' but this only has ",
                           std::to_string(vcsize), " components.");
    clparse_stop("CLCMP2", "E-Too many components specified", termination::kError, errmes);
  }
  // Clamped because incpar takes a 4-byte count, while a typed range can ask for more than that.
  const auto need = static_cast<std::int32_t>(needed > INT32_MAX ? INT32_MAX : needed);
  incpar(need, dcomp, dname, errmes);
  clparse_stop("CLCMP2", "E-Parameter value problem", termination::kError, errmes);  // incpar has stopped already
}

}  // namespace

// State 1 awaits a new item, state 2 holds a number in int1 that may yet turn out to begin a
// range, and state 3 has seen the "-" and awaits the upper end. A number is thus stored one word
// late, or when the list ends. For "1-3 7" the 3 stores 1, 2 and 3 at once, while 7 stays pending
// until the end.
void clcmp2(std::string_view action, std::string_view line, bool knvcsz, std::string_view vcname,
            std::int32_t vcsize, std::int32_t dcomp, std::string_view dname, rt::farray_view<std::int32_t, 1> comp,
            std::int32_t skip, std::int32_t ntot, std::int32_t& nsofar, bool& ok, bool& isinc, bool& fndend,
            std::int32_t& endpos, bool endni, bool endsco, bool dupok, rt::text_ref errmes) {
  kx_callinfo::scope ci("CLCMP2");
  auto& st = clparse::clcmp2_state;
  action = rt::trim(action);
  if (action != "c" && action != "e" && action != "s" && action != "w") {
    clparse_stop("CLCMP2", "E-Unexpected ACTION", termination::kInternalError, errmes);
  }
  // Exactly one rule may decide where the list ends: a fixed count, the first non-integer, or a
  // semicolon. A zero or negative ntot means no fixed count.
  if ((ntot > 0 ? 1 : 0) + (endni ? 1 : 0) + (endsco ? 1 : 0) != 1) {
    clparse_stop("CLCMP2", "E-NTOT,ENDNI,ENDSCO problem", termination::kInternalError, errmes);
  }
  const bool first = action == "s" || action == "w";
  if (first) {
    // On "c" and "e" calls nsofar and isinc are not reset, so the caller must hand back the same
    // variables it received. Losing a false isinc would let a duplicate go unnoticed.
    st = clparse::Clcmp2State{};
    nsofar = 0;
    isinc = true;
    tstlei(0, skip, "E 1 110", errmes);
    tstlei(skip, dcomp, "E 1 120", errmes);
    if (ntot > 0) incpar(ntot + skip, dcomp, dname, errmes);
  }
  ok = true;
  fndend = false;

  // One number: stored at once; the numbers before are searched only once
  // the list has stopped increasing.
  auto pone = [&](std::int32_t n, std::int32_t& dup) {
    ++nsofar;
    const std::int64_t p = std::int64_t{skip} + nsofar;
    if (p > dcomp) no_room(p, knvcsz, vcname, vcsize, dcomp, dname, errmes);
    comp(p) = n;
    // A number above its predecessor in a strictly increasing list cannot be a repeat, so the
    // search is skipped. Once isinc is false it stays so for the rest of the list. The number is
    // already stored when a duplicate is reported, which is what lets dupok accept it.
    if (nsofar > 1 && (n <= comp(p - 1) || !isinc)) {
      isinc = false;
      for (std::int64_t q = skip + 1; q < p; ++q) {
        if (comp(q) == n) {
          dup = n;
          return stored::duplicate;
        }
      }
    }
    return stored::fine;
  };
  // A range M - N. The count is worked in 8 bytes: 0 - 2147483647 is a
  // range of more numbers than a 4-byte integer holds.
  auto prange = [&](std::int32_t m, std::int32_t n, std::int32_t& dup) {
    // Tested before anything is stored, so a backwards range leaves comp and nsofar as they were.
    if (m > n) return stored::backwards;
    const std::int64_t count = std::int64_t{n} - m + 1;
    const std::int64_t last = std::int64_t{skip} + nsofar;
    if (last + count > dcomp) no_room(last + count, knvcsz, vcname, vcsize, dcomp, dname, errmes);
    for (std::int64_t k = 0; k < count; ++k) comp(last + 1 + k) = static_cast<std::int32_t>(m + k);
    stored result = stored::fine;
    // The numbers inside a range differ from each other, so only those stored earlier need
    // searching. After 4, the range 2-5 starts at or below the last number, and the search reports
    // 4 as the duplicate.
    if (nsofar > 0 && (m <= comp(last) || !isinc)) {
      isinc = false;
      for (std::int64_t q = skip + 1; q <= last; ++q) {
        if (comp(q) >= m && comp(q) <= n) {
          dup = comp(q);
          result = stored::duplicate;
          break;
        }
      }
    }
    nsofar += static_cast<std::int32_t>(count);
    return result;
  };
  auto fail = [&](std::int32_t pos, std::string_view message) {
    ok = false;
    show_mistake(line, pos, message);
  };
  // Turns a storing result into a mistake where it is one; true when fine.
  auto check = [&](stored r, std::int32_t dup, std::int32_t pos) {
    if (r == stored::backwards) {
      fail(pos, " Input of the form M - N is only accepted if M is less than or equal to N.");
      return false;
    }
    if (r == stored::duplicate && !dupok) {
      fail(pos, " Number " + std::to_string(dup) + " is duplicated.");
      return false;
    }
    return true;
  };

  // Where the pending number (or the first number of a pending range) was
  // typed, when on this line; a mistake in it is marked there.
  std::int32_t int1pos = 0;
  std::int32_t lastpos = 1;  // the last word looked at
  std::int32_t pos = 1;
  for (;;) {
    const word w = next_word(line, pos, "-,;", errmes);
    if (!w.found) break;
    pos = w.end + 1;
    lastpos = w.start;
    // A number still pending here is stored after the loop by complete_pending. The end position
    // is just past the ";", whereas ending on a non-integer leaves it at the start of that word,
    // for the caller to read.
    if (endsco && w.text == ";") {
      if (st.state == 3) {
        fail(w.start, " Expecting an integer.");
        return;
      }
      fndend = true;
      endpos = w.end + 1;
      break;
    }
    std::int32_t value = 0;
    const bool isint = is_integer(w.text, value, errmes);
    if (st.state == 2) {
      if (w.text == "-") {
        st.state = 3;
        continue;
      }
      // The pending number proves to be a single one. In "5 7" the word 7 causes 5 to be stored,
      // then falls through to state 1 and becomes pending itself.
      std::int32_t dup = 0;
      const stored r = pone(st.int1, dup);
      if (!check(r, dup, int1pos > 0 ? int1pos : w.start)) return;
      st.state = 1;
      if (w.text == ",") continue;  // the separator after a single number
      // Anything else is looked at again as the start of the next item.
    } else if (st.state == 3) {
      if (isint) {
        st.int2 = value;
        std::int32_t dup = 0;
        const stored r = prange(st.int1, st.int2, dup);
        if (!check(r, dup, int1pos > 0 ? int1pos : w.start)) return;
        st.state = 1;
        // Only a completed range leaves a comma to be accepted in state 1, because the comma after
        // a single number is consumed in state 2. In "5,,6" the second comma finds comok false and
        // is refused.
        st.comok = true;
        continue;
      }
      if (endni) {  // the unfinished range is reported below
        fndend = true;
        endpos = w.start;
        break;
      }
      fail(w.start, " Expecting an integer.");
      return;
    }
    // State 1.
    if (w.text == ",") {
      if (!st.comok) {
        fail(w.start, " Expecting an integer.");
        return;
      }
      st.comok = false;
      continue;
    }
    if (isint) {
      st.int1 = value;
      int1pos = w.start;
      st.state = 2;
      st.comok = false;
      continue;
    }
    if (endni) {
      fndend = true;
      endpos = w.start;
      break;
    }
    fail(w.start, st.comok ? " Expecting ',' or an integer." : " Expecting an integer.");
    return;
  }

  // Completes the number or range still open when the list ends.
  auto complete_pending = [&]() {
    // The state goes back to 1 as the number is stored, so a later call cannot store it again.
    if (st.state == 2) {
      std::int32_t dup = 0;
      const stored r = pone(st.int1, dup);
      st.state = 1;
      return check(r, dup, int1pos > 0 ? int1pos : lastpos);
    }
    if (st.state == 3) {
      // If the text simply ran out, the marker goes one place past the line; if a word ended the
      // list, it goes under that word.
      fail(fndend ? lastpos : static_cast<std::int32_t>(rt::trim(line).size()) + 1, " Expecting an integer.");
      return false;
    }
    return true;
  };
  auto count_message = [&]() {
    kx_output::kx_to_out_5('t', 0, R"(\\n Expected )", std::to_string(ntot), " integers but found ",
                           std::to_string(nsofar), ".");
    ok = false;
  };
  const bool last_line = action == "e" || action == "w";
  if (ntot > 0) {
    bool wrong = false;
    // A pending number is not yet in nsofar. With ntot 3, "1 2 3 4" leaves nsofar at 3 with 4
    // pending, so the count is raised to 4 for the message.
    if (nsofar > ntot) {
      wrong = true;
    } else if (nsofar == ntot && (st.state == 2 || st.state == 3)) {
      nsofar = ntot + 1;
      wrong = true;
    } else if (nsofar == ntot - 1 && st.state == 2) {
      // The pending number is the last one wanted, so the list ends without waiting for another
      // word. No end position is set in this case.
      fndend = true;
    }
    if (wrong) {
      fndend = true;
      count_message();
      return;
    }
    // On a line that is not the last, too few numbers is no mistake: the pending state is kept for
    // the next call.
    if (last_line || fndend) {
      if (!complete_pending()) return;
      if (nsofar != ntot) count_message();
    }
    return;
  }
  if (last_line || fndend) complete_pending();
}

void clcmp(std::string_view action, std::string_view line, std::int32_t dcomp, std::string_view dname,
           rt::farray_view<std::int32_t, 1> comp, std::int32_t skip, std::int32_t ntot, std::int32_t& nsofar,
           bool& ok, bool& isinc, bool& fndend, std::int32_t& endpos, bool endni, bool endsco, bool dupok,
           rt::text_ref errmes) {
  clcmp2(action, line, false, "", 0, dcomp, dname, comp, skip, ntot, nsofar, ok, isinc, fndend, endpos, endni,
         endsco, dupok, errmes);
}

// Reads lines until ntot numbers have been stored. Since no other ending rule is passed on, ntot
// must be positive or clcmp2 stops the run. A mistake ends the reading at once with "no", leaving
// the numbers stored so far in comp.
void rdcmp(std::int32_t dcomp, std::string_view dname, rt::farray_view<std::int32_t, 1> comp, std::int32_t ntot,
           std::int32_t skip, std::int32_t llinew, rt::text_ref reply, rt::text_ref errmes) {
  kx_callinfo::scope ci("RDCMP");
  constexpr std::int32_t kLongest = 200;
  tstlei(1, llinew, "E 1 105", errmes);
  std::int32_t width = llinew;
  if (llinew > kLongest) {
    kx_output::kx_to_out_3('t', 0, R"(\\n %%WARNING from routine 'RDCMP'.\\n Only the first )",
                           std::to_string(kLongest), R"( characters per line will be read.\\n)");
    termination::kxwrn("in", 1, "input");
    errmes = "W-INPUT LINE SHORTENED IN RDCMP";
    width = kLongest;
  }
  std::int32_t nsofar = 0;
  bool first = true;
  do {
    std::string buffer(static_cast<std::size_t>(width), ' ');
    rt::text_ref line(buffer.data(), buffer.size());
    kxincs(line, errmes);
    // A blank line is passed on as one blank, adds nothing, and the next line is read.
    const std::size_t used = std::max<std::size_t>(rt::trim(line.view()).size(), 1);
    bool ok = false, isinc = false, fndend = false;
    std::int32_t endpos = 0;
    if (first) nsofar = 0;
    clcmp(first ? "s" : "c", line.view().substr(0, used), dcomp, dname, comp, skip, ntot, nsofar, ok, isinc, fndend,
          endpos, false, false, false, errmes);
    first = false;
    if (!ok) {
      if (reply.size() > 0) reply = "no";
      return;
    }
  } while (nsofar != ntot);
  if (reply.size() > 0) reply = "ok";
}

// State 1 awaits "(", 2 an argument, 3 a "," or ")", and 4 the ":" after an element name. A syntax
// mistake ends the call, while a wrong argument only clears argok, so later mistakes on the line
// are shown too.
void clas(std::string_view action, std::string_view line, std::int32_t mmnst, std::int32_t numst,
          rt::text_array_view stnam, bool argeok, std::int32_t mmarg, std::int32_t& narg,
          rt::farray_view<std::int32_t, 1> arg, rt::text_array_view arge, bool& syntok, bool& argok, bool& fndend,
          std::int32_t& endpos, bool cfchk, rt::text_ref errmes) {
  kx_callinfo::scope ci("CLAS");
  auto& st = clparse::clas_state;
  action = rt::trim(action);
  if (action != "c" && action != "s" && action != "w") {
    clparse_stop("CLAS", "E-Unexpected ACTION", termination::kInternalError, errmes);
  }
  if (action != "c") {
    st.state = 1;
    narg = 0;
    syntok = true;
    argok = true;
    fndend = false;
    for (std::int32_t i = 1; i <= mmarg; ++i) arge(i).blank();
  }
  // Only with cfchk does ":" stand as a word of its own.
  const std::string_view special = cfchk ? "(),:" : "(),";
  auto message = [&](std::int32_t pos, std::string_view text) { show_mistake(line, pos, text); };
  const std::string too_many = "Too many arguments. At most " + std::to_string(mmarg) + " are allowed.";
  bool colon = false;
  std::int32_t lastpos = 1;
  std::int32_t pos = 1;
  for (;;) {
    const word w = next_word(line, pos, special, errmes);
    if (!w.found) break;
    pos = w.end + 1;
    lastpos = w.start;
    switch (st.state) {
      case 1:
        if (w.text == "(") {
          st.state = 2;
        } else {
          message(w.start, "Expecting '('.");
          syntok = false;
        }
        break;
      case 2:
        if (w.text.front() == '"') {
          if (w.text.size() < 3 || w.text.back() != '"') {
            message(w.start, "Element name must begin and end with \" and contain no spaces.");
            syntok = false;
            argok = false;
            break;
          }
          // A refused argument is counted too, so narg can exceed mmarg; the stores below are
          // guarded against that. After a ":" the set belongs to the argument already counted.
          if (!colon) ++narg;
          const std::string_view name = w.text.substr(1, w.text.size() - 2);
          if (!argeok) {
            message(w.start, "Element names not allowed here");
            argok = false;
          } else if (name.size() > 12) {
            message(w.start, "Element names are restricted to 12 characters.");
            argok = false;
          } else if (narg > mmarg) {
            message(w.start, too_many);
            argok = false;
          } else {
            // A zero in arg marks an element named without its set. A plain set gives its positive
            // number and a blank arge, and an element with its set gives the negative number:
            // "ab":S, with S as set 3, gives -3 and ab.
            arg(narg) = 0;
            arge(narg) = name;
          }
          // A refused element still stands in its place, so the "," or ")"
          // after it is read as usual and the one mistake gets one message.
          st.state = cfchk ? 4 : 3;
        } else {
          bool letter = false;
          kxislt(w.text.front(), letter, errmes);
          if (!letter) {
            message(w.start, "Expecting a set name");
            syntok = false;
            break;
          }
          st.state = 3;
          if (!colon) ++narg;
          bool found = false;
          std::int32_t set = 0;
          gicfd(w.text, mmnst, stnam, 1, numst, found, set, errmes);
          if (!found) {
            message(w.start, "Unknown set name '" + std::string(w.text) + "'.");
            argok = false;
          } else if (narg > mmarg) {
            message(w.start, too_many);
            argok = false;
          } else if (colon) {
            arg(narg) = -set;  // the element before the ":" stays in arge
          } else {
            arg(narg) = set;
            arge(narg).blank();
          }
          colon = false;
        }
        break;
      case 3:
        if (w.text == ",") {
          st.state = 2;
        } else if (w.text == ")") {
          fndend = true;
          // This is the position of the ")" itself, and the rest of the line is left unread.
          endpos = w.start;
          return;
        } else {
          message(w.start, "Expected ',' or ')'.");
          syntok = false;
        }
        break;
      default:  // 4
        if (w.text == ":") {
          colon = true;
          st.state = 2;
        } else {
          message(w.start, "Expected ':' and setname.");
          syntok = false;
        }
        break;
    }
    if (!syntok) return;
  }
  if (action != "w") return;  // more lines may come
  // With action "w" no further line can supply the ")", so running out of words is a syntax
  // mistake, and the state tells what was still awaited.
  syntok = false;
  switch (st.state) {
    case 1:
      message(lastpos, "Expecting '('.");
      break;
    case 2:
      message(lastpos, argeok ? "Expecting set/element followed by ')' to end arguments"
                              : "Expecting set followed by ')' to end arguments");
      break;
    case 3:
      message(lastpos, "Expecting ')' to end arguments");
      break;
    default:
      message(lastpos, "Expected ':' and setname.");
      break;
  }
}
