/*
 * Turns runs of array values, and entries of character arrays, into lines of text for the
 * terminal, a file unit or both. The numeric entry points build a `layout_source` and end in
 * kxoardie, which checks the call, then builds an optional heading and a line of values for each
 * group before sending them out. The 4-byte versions first widen the element addresses to 64 bits,
 * and the unlabelled ones pass one-entry set tables with a default label. Character entries go
 * their own way in kxtoac, one entry a line, after three range checks.
 */
#include "solver/print/column_output.h"

#include <algorithm>
#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"

namespace {

constexpr std::int32_t maxncol = 5;
constexpr std::size_t linlen = 256;

// Leaves the message in `errmes` before stopping the run as an internal error. Callers write
// `return wrong_call(...)`, so nothing after a failed check is carried out.
void wrong_call(rt::text_ref errmes, std::string_view message) {
  hand_back(errmes, message);
  termination::error_stop("KXOARDIE", errmes, termination::kInternalError);
}

// Writes `text` into the line from column `col` (1-based); the line grows
// as needed, and nothing passes column 256.
void put(std::string& line, std::size_t col, std::string_view text) {
  // This test must come first: past column 256 the unsigned room `linlen - col + 1` would be zero
  // or wrap round. At column 250 the room is 7, so a text of 10 characters loses its last 3.
  if (col > linlen) return;
  text = text.substr(0, std::min(text.size(), linlen - col + 1));
  if (line.size() < col - 1 + text.size()) line.resize(col - 1 + text.size(), ' ');
  line.replace(col - 1, text.size(), text);
}

std::string column_output_trimmed(const std::string& s) { return s.substr(0, rt::len_trim(s)); }

// True when the names of set `setno` may be looked up. The range test comes before the read of
// `stelst`, so set number 0 (no set) just gives false and the labels fall back to element numbers.
bool known(std::int32_t setno, bool usesei, rt::text_array_view stelst) {
  return usesei && setno >= 1 && setno <= stelst.size() && rt::trim(stelst(setno).view()) == "k";
}

}  // namespace

void kxoardie(char act, std::int32_t unit, const layout_source& src, std::int64_t start, std::int64_t number,
              std::int64_t jump, const column_label& label, std::int32_t /*mmnst*/, rt::text_array_view stelst,
              rt::farray_view<std::int64_t, 1> elad, std::int64_t /*mmel*/, rt::text_array_view stel,
              rt::text_ref errmes) {
  kx_callinfo::scope ci("KXOARDIE");
  const bool usesinglearray = src.usesinglearray, usedoublearray = src.usedoublearray, useintarray = src.useintarray;
  const std::int64_t dimsinglearray = src.sizesinglearray, dimdoublearray = src.sizedoublearray,
                     dimintarray = src.sizeintarray;
  const rt::farray_view<float, 1> singlearray = src.singlearray;
  const rt::farray_view<double, 1> doublearray = src.doublearray;
  const rt::farray_view<std::int32_t, 1> intarray = src.intarray;
  const bool addlab = label.addlab, usesei = label.usesei, begmat = label.begmat;
  const char chrow = label.chrow;
  const std::string_view chcol = label.chcol;
  const std::int32_t setnor = label.setnor, elnor = label.elnor, setnoc = label.setnoc;
  // Exactly one kind of array may be switched on, since the size, the format and the column widths
  // below all follow from that choice.
  if (int(usesinglearray) + int(usedoublearray) + int(useintarray) != 1)
    return wrong_call(errmes, "E-Problem with logicals");
  bool knower = false, knowec = false;
  std::int64_t rowoff = 0, coloff = 0;
  std::int64_t ncol = maxncol;
  if (addlab) {
    if (setnor < 0 || setnoc < 0) return wrong_call(errmes, "E-Bad SETNO");
    knower = known(setnor, usesei, stelst);
    // `elad` holds the 1-based place of a set's first element in `stel`, so element e sits at
    // `rowoff + e`. A set starting at 4 gives offset 3, and its element 1 is found at 4. Without
    // names the offset stays 0 and the number itself is written.
    if (knower) rowoff = elad(setnor) - 1;
    knowec = known(setnoc, usesei, stelst);
    if (knowec) coloff = elad(setnoc) - 1;
    ncol = 4;
  }
  // Rounds up to whole lines: 7 values at 5 a line give 6 / 5 + 1 = 2 lines, the last taking 7 - 5
  // = 2 values.
  const std::int64_t ntimes = (number - 1) / ncol + 1;
  const std::int64_t finish = start + (number - 1) * jump;
  const std::int64_t dim = usesinglearray ? dimsinglearray : usedoublearray ? dimdoublearray : dimintarray;
  const std::int64_t held = usesinglearray ? singlearray.size() : usedoublearray ? doublearray.size() : intarray.size();
  // With a jump of at least 1 the indices rise from `start` to `finish`, so testing the two ends
  // covers every value read. The end must fit both the stated dimension and the view actually
  // passed in. An empty request skips this test and returns just below, but has already been
  // through the checks on the flags and set numbers.
  if (number > 0 && (start < 1 || finish > dim || finish > held || jump < 1)) {
    const char* kind = usesinglearray ? "Single" : usedoublearray ? "Double" : "Int";
    kx_output::kx_to_out_1('t', 0, "START=" + std::to_string(start) + ", FINISH=" + std::to_string(finish));
    kx_output::kx_to_out_1('t', 0, std::string("Dim") + kind + "Array=" + std::to_string(dim));
    return wrong_call(errmes, std::string("E-Bounds problem, ") + kind + "Array case");
  }
  if (number <= 0) return;
  const bool to_terminal = act == 't' || act == 'b' || (act == 'u' && unit == 0);
  const bool to_file = act == 'f' || act == 'b' || (act == 'u' && unit != 0);
  const std::string chc(rt::trim(chcol));

  std::int64_t st = start;
  for (std::int64_t i = 1; i <= ntimes; ++i) {
    const std::int64_t nhere = i < ntimes ? ncol : number - ncol * (ntimes - 1);
    std::string heading;
    // A row that fits on one line gets a heading only when it starts a matrix. A row spread over
    // several lines gets one above each line, because its columns change from line to line.
    const bool with_heading = addlab && setnoc >= 1 && (number > ncol || begmat);
    if (with_heading) {
      if (knowec) {
        std::size_t col = 5;
        if (!chc.empty()) {
          heading = "! %" + chc + "=";
          col = heading.size() + 1;
        } else {
          heading = "! ";
        }
        // Names start one field apart, 15 characters and a blank for reals: after "! %2=" they
        // begin at columns 6, 22 and 38. A longer name pushes the following ones to the right, so
        // an 18-letter name takes 19 columns.
        const std::size_t w = useintarray ? 11 : 15;
        for (std::int64_t j = 1; j <= nhere; ++j) {
          const std::string_view name = stel(coloff + j).view();
          put(heading, col, name);
          col += std::max({rt::len_trim(name), std::size_t{1}, w}) + 1;
        }
      } else {
        std::vector<std::string> labels;
        // `coloff` is 0 for the first line of a set without names and grows by 4 a line, so the
        // second line is numbered from 5.
        for (std::int64_t j = 1; j <= nhere; ++j) {
          std::string field(12, ' ');
          kxptcs("c", std::to_string(coloff + j), rt::text_ref(field), errmes);
          labels.push_back(field);
        }
        heading = chc.empty() ? "! " : "! %" + chc + "=";
        // One gap before each centred 12-character number. Labels are made only under `addlab`,
        // where a line holds at most 4 values, so `k` stays inside this table.
        const char* gaps[] = {" ", "   ", "    ", "    ", " "};
        for (std::size_t k = 0; k < labels.size(); ++k) heading += gaps[k] + labels[k];
      }
    }

    std::string values;
    std::size_t p = 0;  // where the row comment goes
    for (std::int64_t k = 0; k < nhere; ++k) {
      const std::int64_t at = st + k * jump;
      if (usesinglearray) {
        if (k > 0) values += ' ';
        values += rt::fmt_g(singlearray(at), 15, 8, 2, 1);
        // Fields of 15 with single blanks between them fill 16 * nhere - 1 columns, so the comment
        // starts in the next one: column 48 after three values. Doubles work the same way with
        // fields of 20.
        p = 16 * static_cast<std::size_t>(nhere);
      } else if (usedoublearray) {
        if (k > 0) values += ' ';
        values += rt::fmt_g(doublearray(at), 20, 11, 3, 1);
        p = 21 * static_cast<std::size_t>(nhere);
      } else {
        values += "  " + std::to_string(intarray(at));
        // Integers have no fixed width, so the place is taken from the text built so far, leaving
        // one blank before the comment.
        p = values.size() + 2;
      }
    }
    if (values.size() > linlen) values.resize(linlen);
    // The row comment belongs to the whole row, so it goes on the first line of values and is not
    // repeated on the others.
    if (i == 1 && addlab && setnor >= 1) {
      put(values, p, std::string("! %") + chrow + "=");
      // Guards the unsigned subtraction for `room`. The label "! %1=" is 5 characters wide, which
      // is why the name starts at `p + 5`. Labelled lines end early enough to leave plenty of
      // room: four doubles give p = 84 and room = 168.
      if (p + 5 <= linlen) {
        if (knower) {
          const std::string_view name = rt::trim(stel(rowoff + elnor).view());
          const std::size_t room = linlen - (p + 5) + 1;
          if (name.size() <= room || room <= 2) {
            put(values, p + 5, name);
          } else {
            std::string field(room, ' ');
            kxptcs("l", name, rt::text_ref(field), errmes);
            put(values, p + 5, field);
          }
        } else {
          put(values, p + 5, std::to_string(elnor));
        }
      }
    }

    // The terminal is served first and the file second, both from the same finished strings, so
    // mode "b" gives the same content in both places.
    for (int pass = 0; pass < 2; ++pass) {
      const bool here = pass == 0 ? to_terminal : to_file;
      if (!here) continue;
      const char mode = pass == 0 ? 't' : 'f';
      if (with_heading) {
        // The blank line sets the row's first heading apart from what came before; headings on
        // later lines follow on directly.
        if (i == 1) kx_output::kx_to_out_1(mode, unit, " ");
        kx_output::kx_to_out_1(mode, unit, column_output_trimmed(heading));
      }
      kx_output::kx_to_out_1(mode, unit, column_output_trimmed(values));
    }
    // Moves on by a full line of values in steps of `jump`. The column labels advance by elements
    // instead, so `coloff` does not depend on `jump`.
    st += ncol * jump;
    if (addlab) coloff += ncol;
  }
}

void kxoare(char act, std::int32_t unit, std::int32_t dim, rt::farray_view<float, 1> array, std::int32_t start,
            std::int32_t number, std::int32_t jump, const column_label& label, std::int32_t mmnst,
            rt::text_array_view stelst, rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel,
            rt::text_array_view stel, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXOARE");
  // Holds at least one entry, so the view handed on has storage behind it even when `elad` is
  // empty. The vector must live until kxoardie returns, as the view points into it.
  std::vector<std::int64_t> elad8(static_cast<std::size_t>(std::max<std::int64_t>(elad.size(), 1)), 0);
  for (std::int64_t s = 1; s <= elad.size(); ++s) elad8[static_cast<std::size_t>(s - 1)] = elad(s);
  double dscratch = 0;
  std::int32_t iscratch = 0;
  const layout_source src{.usesinglearray = true,
                          .sizesinglearray = dim,
                          .singlearray = array,
                          .sizedoublearray = 1,
                          .doublearray = rt::farray_view<double, 1>(&dscratch, 1),
                          .sizeintarray = 1,
                          .intarray = rt::farray_view<std::int32_t, 1>(&iscratch, 1)};
  kxoardie(act, unit, src, start, number, jump, label, mmnst, stelst,
           rt::farray_view<std::int64_t, 1>(elad8.data(), static_cast<std::int64_t>(elad8.size())), mmel, stel, errmes);
}

void kxoaie(char act, std::int32_t unit, std::int32_t dim, rt::farray_view<std::int32_t, 1> array, std::int32_t start,
            std::int32_t number, std::int32_t jump, const column_label& label, std::int32_t mmnst,
            rt::text_array_view stelst, rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel,
            rt::text_array_view stel, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXOAIE");
  std::vector<std::int64_t> elad8(static_cast<std::size_t>(std::max<std::int64_t>(elad.size(), 1)), 0);
  for (std::int64_t s = 1; s <= elad.size(); ++s) elad8[static_cast<std::size_t>(s - 1)] = elad(s);
  float rscratch = 0;
  double dscratch = 0;
  const layout_source src{.sizesinglearray = 1,
                          .singlearray = rt::farray_view<float, 1>(&rscratch, 1),
                          .sizedoublearray = 1,
                          .doublearray = rt::farray_view<double, 1>(&dscratch, 1),
                          .useintarray = true,
                          .sizeintarray = dim,
                          .intarray = array};
  kxoardie(act, unit, src, start, number, jump, label, mmnst, stelst,
           rt::farray_view<std::int64_t, 1>(elad8.data(), static_cast<std::int64_t>(elad8.size())), mmel, stel, errmes);
}

namespace {
// One-entry set tables for the unlabelled calls.
struct NoSets {
  rt::ftext<1> status;
  rt::ftext<12> name;
  std::int32_t elad = 1;
  rt::text_array_view stelst() { return rt::text_array_view(status.data(), 1, 1); }
  rt::text_array_view stel() { return rt::text_array_view(name.data(), 12, 1); }
};
}  // namespace

void kxtoar(char act, std::int32_t unit, std::int32_t dim, rt::farray_view<float, 1> array, std::int32_t start,
            std::int32_t number, std::int32_t jump, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXTOAR");
  NoSets none;
  kxoare(act, unit, dim, array, start, number, jump, {}, 1, none.stelst(),
         rt::farray_view<std::int32_t, 1>(&none.elad, 1), 1, none.stel(), errmes);
}

void kxtoai(char act, std::int32_t unit, std::int32_t dim, rt::farray_view<std::int32_t, 1> array,
            std::int32_t start, std::int32_t number, std::int32_t jump, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXTOAI");
  NoSets none;
  kxoaie(act, unit, dim, array, start, number, jump, {}, 1, none.stelst(),
         rt::farray_view<std::int32_t, 1>(&none.elad, 1), 1, none.stel(), errmes);
}

void kxtoardi(char act, std::int32_t unit, const layout_source& src, std::int64_t start, std::int64_t number,
              std::int64_t jump, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXTOARDI");
  NoSets none;
  std::int64_t elad = 1;
  kxoardie(act, unit, src, start, number, jump, {}, 1, none.stelst(), rt::farray_view<std::int64_t, 1>(&elad, 1), 1,
           none.stel(), errmes);
}

void kxtoac(char act, std::int32_t unit, std::int32_t dim, rt::text_array_view array, std::int32_t start,
            std::int32_t number, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXTOAC");
  // The comparison is made in 64 bits, so `start + number - 1` cannot overflow; the clamp only
  // fits the figures to the 32-bit arguments of tstlei.
  const auto check = [&](std::int64_t a, std::int64_t b, std::string_view code) {
    tstlei(static_cast<std::int32_t>(std::clamp<std::int64_t>(a, INT32_MIN, INT32_MAX)),
           static_cast<std::int32_t>(std::clamp<std::int64_t>(b, INT32_MIN, INT32_MAX)), code, errmes);
    if (a > b) {  // the check stops the run itself; never go on past it
      termination::error_stop("KXTOAC", errmes, termination::kError);
      return false;
    }
    return true;
  };
  // Checked in this order, stopping at the first failure. A count of 0 passes even with `start`
  // one past the end, since the last index is then `start - 1`, and the loop writes nothing.
  if (!check(0, number, "E 1 110") || !check(1, start, "E 1 120") ||
      !check(std::int64_t{start} + number - 1, std::min<std::int64_t>(dim, array.size()), "E 1 130"))
    return;
  for (std::int32_t i = start; i < start + number; ++i) kx_output::kx_to_out_1(act, unit, array(i).view());
}
