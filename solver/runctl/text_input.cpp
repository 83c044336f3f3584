/*
 * Free-form numbers are read line by line, cut into words, converted and stored at evenly spaced
 * elements by one worker, kxinrdia; the other numeric entry points reach it through thin layers
 * that pass one-element scratch views for the arrays not in use. The worker checks its arguments
 * before it reads or stores anything, then runs three nested loops: attempts, lines of an attempt,
 * words of a line. A fault or an over-long line leaves the inner two and meets one recovery step,
 * which stops the run, returns with doneok false or asks the terminal again. Strings take a
 * separate path in kxinca, one line per element.
 */
#include "solver/runctl/text_input.h"

#include <algorithm>
#include <string>

#include "solver/base/conversions.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/named_settings.h"
#include "solver/base/run_control.h"

namespace {

// Larger than mmline on purpose: a line with text in columns 501 to 510 still fits the buffer and
// can be measured as too long.
constexpr std::size_t mmread = 510;   // the line buffer
constexpr std::size_t mmline = 500;   // significant characters a line

using kx_output::say;

// The message goes into the caller's errmes before the stop, so it can still be read there
// afterwards.
void text_input_wrong_call(std::string_view caller, rt::text_ref errmes, std::string_view message) {
  hand_back(errmes, message);
  termination::error_stop(caller, errmes, termination::kInternalError);
}

std::string trimmed1(std::string_view s) { return std::string(s.substr(0, rt::len_trim1(s))); }

// Digits with a comma between groups of three.
std::string with_commas(std::int64_t n) {
  // 40 characters are ample: the largest 8-byte integer has 19 digits and 6 commas.
  rt::ftext<40> t;
  std::int32_t len = 0;
  rt::errmes_t e;
  kxpi8tc(n, true, t.ref(), len, e.ref());
  return std::string(t.view().substr(0, static_cast<std::size_t>(len)));
}

// st + (number - 1) * jump, or nothing when it does not fit 8 bytes.
bool last_index(std::int64_t st, std::int64_t number, std::int64_t jump, std::int64_t& last) {
  // With st 2, number 3 and jump 3 the span is 6 and the last index 8. A number of 0 gives st -
  // jump, which lies below st, so an empty request asks for less room than a single value would.
  std::int64_t span = 0;
  if (__builtin_mul_overflow(number - 1, jump, &span)) return false;
  return !__builtin_add_overflow(st, span, &last);
}

}  // namespace

void kxinrdia(std::int32_t readun, std::string_view style, bool usesinglearray, std::int64_t dimsinglearray,
              rt::farray_view<float, 1> singlearray, bool usedoublearray, std::int64_t dimdoublearray,
              rt::farray_view<double, 1> doublearray, bool useintarray, std::int64_t dimintarray,
              rt::farray_view<std::int32_t, 1> intarray, std::int64_t st, std::int64_t number, std::int64_t jump,
              bool& doneok, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXINRDIA");
  // Cleared first, so that each early return below reports failure; it becomes true at one place,
  // when the count is met exactly.
  doneok = false;
  // The logicals add up as 0 or 1, so both no array and two arrays are refused.
  if (int(usesinglearray) + int(usedoublearray) + int(useintarray) != 1)
    return text_input_wrong_call("KXINRDIA", errmes, "E-Problem with logicals");
  // Just the first two characters count, so a longer style that begins with "kx" passes as well.
  if (style.substr(0, 2) != "kx") return text_input_wrong_call("KXINRDIA", errmes, "E-Unexpected STYLE");
  const bool isterm = readun == 0;
  const bool isfile = !isterm;
  // A number of 0 is legal: the line loop then succeeds before it reads anything.
  if (st < 1 || number < 0 || jump < 1) return text_input_wrong_call("KXINRDIA", errmes, "E-ST/NUMBER/JUMP problem");

  const std::int64_t dim = usesinglearray ? dimsinglearray : usedoublearray ? dimdoublearray : dimintarray;
  // The declared size may not exceed the storage behind the view.
  const std::int64_t held = usesinglearray ? singlearray.size() : usedoublearray ? doublearray.size() : intarray.size();
  std::int64_t last = 0;
  // The overflow test comes first, so that a wrapped index is never compared with the sizes. Both
  // the declared size and the view must reach the last element; this bound is what lets the store
  // loop index without checks of its own.
  if (!last_index(st, number, jump, last) || dim < last || held < last) {
    const char* kind = usesinglearray ? "Single" : usedoublearray ? "Double" : "Int";
    say("ST=" + std::to_string(st) + ", NUMBER=" + std::to_string(number));
    say(std::string("Dim") + kind + "Array=" + std::to_string(dim) + ", JUMP=" + std::to_string(jump));
    return text_input_wrong_call("KXINRDIA", errmes, std::string("E-Dim") + kind + "Array problem");
  }
  bool isrec = false;
  kxrec(isrec, errmes);

  // The value starts as 9, the ASCII tab, before the lookup. A local message buffer keeps anything
  // the lookup reports out of the caller's errmes.
  const char tab = [] {
    std::int32_t v = 9;
    rt::errmes_t e;
    kxbnf1("tab", v, e.ref());
    return static_cast<char>(v);
  }();
  const std::string expecting = usesinglearray ? "Expecting one or more single precision real numbers."
                                : useintarray  ? "Expecting one or more integers."
                                               : "Expecting one or more double precision real numbers.";

  // The count starts from 0 again here, so a retry at the terminal overwrites the values stored by
  // the failed attempt.
  for (;;) {  // one attempt
    std::int64_t nsofar = 0;
    std::int32_t tstart = 1, tend = 1, lerpos = 1;
    rt::ftext<mmread> line;
    std::string mes;
    bool fault = false;  // a fault to show (else a line that is too long)

    for (;;) {
      // The count is tested between lines, not between words. Once it is met no further line is
      // read, which leaves a file positioned after the line that held the last value.
      if (nsofar == number) {
        doneok = true;
        return;
      }
      if (nsofar > number) {
        mes = "Expecting " + with_commas(number) + " numbers but found (at least) " + with_commas(nsofar) + ".";
        // Points the mark at the end of the last word found, column 8 for "1001*0.5".
        lerpos = tend;
        fault = true;
        break;
      }
      bool ok = false, textcut = false;
      kxinc2(readun, line.ref(), ok, errmes, textcut);
      // No line could be had: doneok is still false, and values stored from earlier lines stay in
      // the array.
      if (!ok) return;
      // Two tests are needed: textcut tells of text that did not fit the buffer, the length
      // catches text in columns 501 to 510. Neither sets fault, because the positions printed here
      // take the place of the line with its "?" mark.
      if (textcut || rt::len_trim(line.view()) > mmline) {
        if (isfile) say("\\\\n (Reading real data from a text file.)");
        say(" %% Line is too long. Line length should not exceed " + std::to_string(mmline) + ".");
        say(" Positions 1 to 70 in this line are \\\\n '" + std::string(rt::trim(line.view().substr(0, 70))) + "'");
        // Column 460 is offset 459, and 51 characters from there end exactly at the buffer's 510.
        say(" Positions 460 to 510 in this line are \\\\n '" + std::string(rt::trim(line.view().substr(459, 51))) +
            "'");
        break;
      }
      const std::string_view text = line.view();
      std::int32_t startp = 1;
      // Until an item has been taken a comma is no separator: in ",1" the comma itself goes to the
      // converter and is refused.
      bool first = true;
      for (;;) {
        bool found = false;
        kxgnw2(text, startp, true, ",", found, tstart, tend, errmes);
        if (!found) break;
        startp = tend + 1;
        // In "1,,2" the first comma is skipped and the second becomes the item, which fails. In
        // "1,2," nothing follows the last comma, so the line simply ends and the trailing comma is
        // accepted.
        if (!first && text[static_cast<std::size_t>(tstart - 1)] == ',') {
          // A separating comma: the next word is the item, whatever it is.
          kxgnw2(text, startp, true, ",", found, tstart, tend, errmes);
          if (!found) break;
          startp = tend + 1;
        }
        first = false;
        // tstart and tend are 1-based and inclusive: 3 and 5 give offset 2 and length 3.
        const std::string_view word = text.substr(static_cast<std::size_t>(tstart - 1),
                                                  static_cast<std::size_t>(tend - tstart + 1));
        bool good = false;
        // The repeat count of the item: "3*2.5" yields 3 here and 2.5 as the value, while "0*4"
        // yields 0 and stores nothing.
        std::int64_t nhere = 1;
        float temp = 0;
        double tempdouble = 0;
        std::int32_t tempint = 0, errpos = 1;
        rt::ftext<128> itemmes;
        kxctmrdi(word, usesinglearray, useintarray, good, nhere, temp, tempdouble, tempint, itemmes.ref(), errpos,
                 errmes);
        if (!good) {
          mes = expecting;
          // errpos counts within the word, lerpos within the line: a word at column 6 that is bad
          // at its first character gives 1 + 6 - 1 = 6.
          lerpos = errpos + tstart - 1;
          fault = true;
          break;
        }
        // Caps the copies at the room left. For "5*1" with 4 wanted, 4 are stored and the count
        // becomes 5. When the count has already passed number this is negative and the loop below
        // does not run.
        const std::int64_t nstore = std::min(number - nsofar, nhere);
        for (std::int64_t i = nsofar; i < nsofar + nstore; ++i) {
          // i counts values from 0, so st 2 and jump 3 fill elements 2, 5 and 8.
          const std::int64_t at = st + i * jump;
          if (usesinglearray) singlearray(at) = temp;
          else if (usedoublearray) doublearray(at) = tempdouble;
          else intarray(at) = tempint;
        }
        // The full count, which may pass `number`: the excess is reported
        // once the line is used up.
        if (__builtin_add_overflow(nsofar, nhere, &nsofar)) nsofar = INT64_MAX;
      }
      if (fault) break;
    }

    if (fault) {
      const std::string_view text = line.view();
      const std::size_t lt = rt::len_trim(text);
      // The terminal user sees the whole line; a file line is shown whole just when it and the
      // mark are short enough, otherwise the faulty word stands alone.
      if (isterm || (lerpos <= 78 && lt <= 79)) {
        // The string is as long as the faulty column and its last character becomes "?". Tabs are
        // copied from the line at their own positions, so that the mark moves with the text above
        // it; the max keeps back() valid.
        std::string line2(static_cast<std::size_t>(std::max(lerpos, 1)), ' ');
        for (std::size_t c = 0; c + 1 < line2.size() && c < text.size(); ++c)
          if (text[c] == tab) line2[c] = tab;
        line2.back() = '?';
        say("\\\\n " + trimmed1(text));
        say(" " + std::string(rt::trim(line2)));
      } else {
        const std::string_view word =
            text.substr(static_cast<std::size_t>(tstart - 1), static_cast<std::size_t>(tend - tstart + 1));
        say("\\\\n " + trimmed1(word));
        // The mark goes under the last character of the word, not under lerpos, which counts from
        // the start of the line.
        say(" " + std::string(static_cast<std::size_t>(tend - tstart), ' ') + "?");
      }
      say(" " + std::string(rt::trim(mes)));
    }

    // Recovery.
    if (!isrec) {
      // Without recovery mode bad input ends the run, for the terminal and for files alike.
      termination::error_stop("KXINRDIA", errmes, termination::kUnexpectedInput);
      return;
    }
    // A file cannot be asked for better input, so the caller gets doneok false; the terminal goes
    // round for another attempt.
    if (isfile) return;
    if (number == 1) say("\\\\n Please input the number again.");
    else say("\\\\n Please input the " + std::to_string(number) + " numbers again.");
  }
}

void kxinrda(std::int32_t readun, std::string_view style, bool usesinglearray, std::int64_t dimsinglearray,
             rt::farray_view<float, 1> singlearray, bool usedoublearray, std::int64_t dimdoublearray,
             rt::farray_view<double, 1> doublearray, std::int64_t st, std::int64_t number, std::int64_t jump,
             bool& doneok, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXINRDA");
  std::int32_t scratch = 0;
  // The integer array is switched off, so the scratch element is there just to give the view some
  // storage.
  kxinrdia(readun, style, usesinglearray, dimsinglearray, singlearray, usedoublearray, dimdoublearray, doublearray,
           false, 1, rt::farray_view<std::int32_t, 1>(&scratch, 1), st, number, jump, doneok, errmes);
  // The worker may return with an "E" message still in errmes; this layer turns that into a stop.
  if (errmes.starts_with('E')) termination::error_stop("KXINRDA", errmes, termination::kError);
}

void kxinra(std::int32_t readun, std::string_view style, std::int32_t dim, rt::farray_view<float, 1> arr,
            std::int32_t st, std::int32_t number, std::int32_t jump, bool& doneok, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXINRA");
  double scratch = 0;
  kxinrda(readun, style, true, dim, arr, false, 1, rt::farray_view<double, 1>(&scratch, 1), st, number, jump, doneok,
          errmes);
}

// The variable is treated as an array of one element. In recovery mode the worker keeps asking
// until a number is good, so doneok comes back false there when no line can be read, and that is
// handled as a wrong call.
void kxinrl(float& real0, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXINRL");
  bool doneok = false;
  kxinra(0, "kx", 1, rt::farray_view<float, 1>(&real0, 1), 1, 1, 1, doneok, errmes);
  if (!doneok) text_input_wrong_call("KXINRL", errmes, "E-DONEOK error");
}

// Leaves errmes and doneok for the caller to judge; kxini2 adds the stop on an "E" message.
void kxini3(std::int32_t readun, std::string_view style, std::int64_t dim, rt::farray_view<std::int32_t, 1> arr,
            std::int64_t st, std::int64_t number, std::int64_t jump, bool& doneok, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXINI3");
  float rs = 0;
  double ds = 0;
  kxinrdia(readun, style, false, 1, rt::farray_view<float, 1>(&rs, 1), false, 1, rt::farray_view<double, 1>(&ds, 1),
           true, dim, arr, st, number, jump, doneok, errmes);
}

void kxini2(std::int32_t readun, std::string_view style, std::int32_t dim, rt::farray_view<std::int32_t, 1> arr,
            std::int32_t st, std::int32_t number, std::int32_t jump, bool& doneok, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXINI2");
  kxini3(readun, style, dim, arr, st, number, jump, doneok, errmes);
  if (errmes.starts_with('E')) termination::error_stop("KXINI2", errmes, termination::kError);
}

void kxinca(std::int32_t readun, std::string_view style, std::int64_t maxnumstrings, std::int64_t st,
            std::int64_t number, std::int64_t jump, std::int32_t lenstringsinmemory, std::int32_t charstpos,
            std::int32_t lenstringstoread, bool& doneok, rt::text_ref errmes, rt::text_array_view stringarray) {
  kx_callinfo::scope ci("KXINCA");
  if (style.substr(0, 2) != "kx")
    return text_input_wrong_call("KXINCA", errmes, "E-Unexpected STYLE: " + std::string(style));
  doneok = false;
  // The sum is formed in 8 bytes so that large values cannot wrap. Start 5 and length 5 end at
  // character 9, which an 8-character element refuses; length 0 is allowed.
  if (static_cast<std::int64_t>(charstpos) + lenstringstoread - 1 > lenstringsinmemory || charstpos <= 0 ||
      lenstringstoread < 0)
    return text_input_wrong_call("KXINCA", errmes, "E-Bad string length integers");
  // Strings lie `lenstringsinmemory` characters apart in the caller's storage.
  const std::int64_t chars = stringarray.size() * static_cast<std::int64_t>(stringarray.elem_len());
  std::int64_t last = 0, lastchar = 0;
  // The room tests apply to a positive number alone; with none to read the loop is skipped and
  // doneok becomes true. The terms run in order, so last is known before it is multiplied.
  if (st <= 0 || (number > 0 && (jump < 1 || !last_index(st, number, jump, last) || last > maxnumstrings ||
                                 __builtin_mul_overflow(last, std::int64_t{lenstringsinmemory}, &lastchar) ||
                                 lastchar > chars)))
    return text_input_wrong_call("KXINCA", errmes, "E-Not room to read strings");
  std::string text(static_cast<std::size_t>(lenstringstoread), ' ');
  for (std::int64_t i = 1; i <= number; ++i) {
    bool ok = false;
    kxinc2(readun, rt::text_ref(text), ok, errmes);
    // Elements filled before the failed read keep their new text.
    if (!ok) return;
    // Offset in characters from element 1: with st 1, jump 2 and length 8 the second string starts
    // at (1 + 2 - 1) * 8 = 16, the third element. charstpos - 1 is then added to skip the
    // characters to be kept.
    char* element = stringarray(1).data() + (st + (i - 1) * jump - 1) * lenstringsinmemory;
    std::copy(text.begin(), text.end(), element + charstpos - 1);
  }
  doneok = true;
}
