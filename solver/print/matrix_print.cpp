/*
 * Prints a two-dimensional array as paged tables with optional row, column and matrix totals.
 * wr2dmt checks the bounds, normalises the formats and cuts the columns into blocks that fit the
 * line, then goes through all rows once for each block. Before a row is handled, chknpg decides
 * whether a page begins and writes feet, heads and column headings; wr2drs then makes the row's
 * label and wr2d1r writes its values. These steps share page_state, whose curlin must be raised
 * for lines written, since page breaks are worked out from it. Runs of equal rows are held back
 * and reported as one line when long enough.
 */
#include "solver/print/matrix_print.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/print/wrparl.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/named_settings.h"

namespace {

constexpr std::int32_t mmval = 101;   // values of one row line: 100 columns and a total
constexpr std::size_t lenlin = 200;  // longest line

// Callers return this call's void result, so nothing behind the failed check runs even if
// error_stop comes back.
void matrix_print_stop(std::string_view caller, rt::text_ref errmes, std::string_view message, std::int32_t code) {
  hand_back(errmes, message);
  termination::error_stop(caller, errmes, code);
}

std::string matrix_print_trimmed(std::string_view s) { return std::string(s.substr(0, rt::len_trim(s))); }

// Serves rows and columns alike: element names are used only when the set number is in range, no
// single element is given and the set's status is "k". The range test must come before stelst is
// read.
bool matrix_print_names_known(const matrix_sets& sets, std::int32_t stn, std::int32_t eln) {
  return sets.usesei && stn >= 1 && eln == 0 && stn <= sets.stelst.size() &&
         rt::trim(sets.stelst(stn).view()) == "k";
}

// A name as a text of `n` characters: cut or blank-padded.
std::string matrix_print_padded(std::string_view s, std::size_t n) {
  std::string t(s.substr(0, std::min(n, s.size())));
  t.resize(n, ' ');
  return t;
}

void out_u(std::int32_t unit, std::string_view line) { kx_output::kx_to_out_1('u', unit, line); }

}  // namespace

// Both lines start with the 17 characters of the row label, so the headings stand over the values.
// A number takes lsp + 4 + rsp characters, which wr2dmt makes equal to valwid + 1: for valwid 10
// that is 3 + 4 + 4 = 11.
void heading_lines(const heading_layout& layout, const std::int32_t* numbers, std::int32_t count,
                   std::string& line1, std::string& line2) {
  const std::string lsp(static_cast<std::size_t>(std::max(layout.lsp, 0)), ' ');
  const std::string rsp(static_cast<std::size_t>(std::max(layout.rsp, 0)), ' ');
  // A block of row totals alone has no column numbers, so the totals heading follows the label
  // directly.
  if (layout.totals && layout.ncol == 0) {
    line1 = std::string(17, ' ') + lsp + "ROW";
    line2 = "  ROW" + std::string(12, ' ') + lsp + "TOTALS";
    return;
  }
  line1 = "  COLUMN" + std::string(9, ' ');
  const std::int32_t shown = std::min(count, layout.ncol);
  for (std::int32_t k = 0; k < shown; ++k) line1 += lsp + rt::fmt_i(numbers[k], 4) + rsp;
  if (shown < layout.ncol) {
    // The layout's numbers run out: nothing after the last one is written.
    line2.clear();
    return;
  }
  if (layout.totals) {
    line1 += lsp + "ROW";
    line2 = "  ROW" + std::string(12, ' ') +
            std::string(static_cast<std::size_t>(layout.ncol) * static_cast<std::size_t>(layout.valwid + 1), ' ') +
            lsp + "TOTALS";
  } else {
    line2 = "  ROW";
  }
}

void wr2drs(rt::text_ref rowst, std::int32_t rowint, std::int32_t stn1, std::int32_t eln1, const matrix_sets& sets,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("WR2DRS");
  // Row 1 is the first element of its set, so a smaller number would read names ahead of the set.
  if (rowint < 1) return matrix_print_stop("WR2DRS", errmes, "E-ROWINT problem", termination::kInternalError);
  std::string label(17, ' ');
  if (!matrix_print_names_known(sets, stn1, eln1)) {
    // Without names the number stands in columns 6 to 10 of the label.
    label.replace(5, 5, rt::fmt_i(rowint, 5));
  } else {
    // Up to 999 the number is right-aligned in columns 2 to 4, and the 12-character name fills
    // columns 6 to 17 exactly. Row 1000 needs four digits, so the name starts at column 7 and its
    // field shrinks to 11.
    std::size_t length = 3;
    if (rowint < 1000) {
      label.replace(1, 3, rt::fmt_i(rowint, 3));
    } else {
      const std::string digits = std::to_string(rowint);
      length = digits.size();
      label.replace(1, length, digits);
    }
    const std::string name = matrix_print_padded(sets.stel(sets.elad(stn1) + rowint - 1).view(), 12);
    const std::size_t from = length + 3;  // 1-based column where the name begins
    if (from <= 17) {
      std::string field(18 - from, ' ');
      kxptcs("l", name, rt::text_ref(field), errmes);
      label.replace(from - 1, field.size(), field);
    }
  }
  rowst = label;
}

// Writes one line from the array that matches dtype; the other two are not read. Reals get a fixed
// form where it fits the width and a general form outside those bounds.
void wr2d1r(char dtype, std::int32_t lout, std::int32_t ndec, std::int32_t valwid, std::string_view rowst,
            std::int32_t /*mmval*/, rt::farray_view<float, 1> rval, rt::farray_view<std::int32_t, 1> ival,
            rt::farray_view<double, 1> dval, std::int32_t nval, rt::text_ref errmes) {
  kx_callinfo::scope ci("WR2D1R");
  if (valwid > 39) return matrix_print_stop("WR2D1R", errmes, "E-VALWID problem", termination::kInternalError);
  if (dtype != 'r' && dtype != 'd' && dtype != 'i')
    return matrix_print_stop("WR2D1R", errmes, std::string("E-Unexpected DTYPE: ") + dtype,
                             termination::kInternalError);
  const std::size_t w = static_cast<std::size_t>(std::max(valwid, 1));
  const std::int32_t d = std::max(ndec, 0);
  // Bounds of the fixed form, in single precision as the tables were laid out.
  const float fmax = std::pow(10.0f, static_cast<float>(valwid - d - 1)) - 1.0f;
  const float fmin = -0.1f * fmax;
  const float small = 3.0f * (10.0f / fmax);

  std::string line = matrix_print_padded(rowst, 17);
  for (std::int32_t i = 1; i <= nval; ++i) {
    // A value takes w characters and one blank, so stopping above lenlin - 1 keeps the line within
    // lenlin.
    if (line.size() + w > lenlin - 1)
      return matrix_print_stop("WR2D1R", errmes, "E-TMPLIN too short", termination::kInternalError);
    std::string field;
    if (dtype == 'i') {
      field = matrix_print_padded(rt::fmt_i(ival(i), 11), w);
    } else {
      const double v = dtype == 'r' ? static_cast<double>(rval(i)) : dval(i);
      // An exact zero meets the last condition, so it takes the general form before it is marked
      // below.
      const bool general = v >= fmax || v <= fmin || std::fabs(v) <= small;
      if (!general) field = rt::fmt_f(v, static_cast<int>(w), d);
      else if (d == 0) field = rt::fmt_e_nodigits(v, static_cast<int>(w));
      else field = rt::fmt_g(v, static_cast<int>(w), d);
      if (v == 0) {
        // An exact zero is marked: its last decimal (two decimals or more)
        // becomes "*", else "*" follows its last character.
        const std::size_t last = rt::len_trim(field);
        if (d >= 2) {
          if (last == 0 || field[last - 1] != '0')
            return matrix_print_stop("WR2D1R", errmes, "E-Expect 0", termination::kInternalError);
          field[last - 1] = '*';
        } else {
          // The added blank makes sure that position `last` exists even when the number fills the
          // whole width; the mark then falls into the blank between values.
          field += ' ';
          if (field[last] != ' ')
            return matrix_print_stop("WR2D1R", errmes, "E-Expect blank", termination::kInternalError);
          field[last] = '*';
        }
      }
    }
    field.resize(w + 1, ' ');  // the value and one blank; a zero's mark may take the blank
    line += field;
  }
  out_u(lout, matrix_print_trimmed(line));
}

// Called before each row. newpge steers it: 0 lets it judge the space left, 1 forces a new page,
// and 2 only closes the current one with its foot. When a page starts by its own decision newpge
// becomes 1 and is left so, because wr2dmt reads it to learn that the row opens a page and then
// clears it.
void chknpg(std::int32_t luout, std::int32_t row, std::int32_t s1, std::int32_t e1, std::int32_t pgelen,
            std::int32_t pgewid, std::int32_t minlin, char ffch, page_texts& texts, const block_state& block,
            page_state& page, rt::text_ref errmes) {
  // The first printing of the matrix heading shows all its lines; later ones leave out the first
  // nemxhst.
  const std::int32_t nmxhdsk = page.lfpfm ? 0 : texts.nemxhst;
  const bool haschh = rt::len_trim(block.chhead) > 0;
  page.intres = 'c';
  rt::farray<rt::ftext<200>, 1> pars(5);
  std::int32_t lenpar[5];
  const auto set_par = [&](int k, std::string text) {
    pars(k) = text;
    lenpar[k - 1] = static_cast<std::int32_t>(text.size());
  };
  set_par(1, std::to_string(page.pgenum));
  set_par(2, std::to_string(row + block.rowoff));
  set_par(3, "");
  set_par(4, std::to_string(block.firstc + block.coloff));
  set_par(5, std::to_string(block.lastc + block.coloff));
  const auto print = [&](rt::text_array_view lines, std::int32_t from, std::int32_t to) {
    wrparl(luout, static_cast<std::int32_t>(lines.size()), lines, from, to,
           rt::farray_view<rt::ftext<200>, 1>(pars), 5, rt::farray_view<std::int32_t, 1>(lenpar, 5), pgewid,
           errmes);
  };

  bool start = false;
  if (page.newpge == 1 || page.newpge == 2) {
    start = true;
  } else if (page.newpge == 0) {
    if (row == s1) {
      // The first row of a block needs room for the headings and minlin more lines. With pgelen
      // 50, minlin 2, three heading lines and no name line, curlin 44 gives 3 + 44 + 0 + 1 = 48,
      // which reaches 50 - 2 and starts a page; 43 does not.
      start = texts.nmxhead - nmxhdsk + page.curlin + (haschh ? 1 : 0) + 1 >= pgelen - minlin;
    } else {
      const std::int32_t left = pgelen - page.curlin;
      // Breaks early rather than leave a few rows for the last page. With pgelen 50, curlin 48 and
      // minlin 2, row 10 of 12 has left = 2 and 12 - (10 + 2) = 0, below minlin, so rows 10 to 12
      // move together. With 20 rows the remainder is 8 and the page is filled first.
      if (left <= e1 - row)
        start = (page.curlin >= pgelen - minlin && minlin > e1 - (row + left)) || page.curlin >= pgelen;
    }
    if (start) page.newpge = 1;
  }

  if (start) {
    // chkpft is 0 until the first page has begun when the caller asked for a fresh page, so no
    // foot is written for a page that was not begun here.
    if (page.chkpft == 1 && texts.npfoot > 0) {
      if (luout != 0) {
        // Blank lines push the foot down to the end of the page; unit 0 gets a single one.
        for (std::int32_t k = 0; pgelen >= page.curlin && k <= pgelen - page.curlin; ++k)
          kx_output::kx_to_out_1('f', luout, "");
        kx_output::kx_to_out_1('f', luout, "");
      } else {
        kx_output::kx_to_out_1('t', 0, "");
      }
      print(texts.pfoot, 1, texts.npfoot);
    }
    if (page.newpge == 2) {
      // The page counts as full from here on, and wr2dmt hands this curlin back in pgefmt(5).
      page.curlin = pgelen;
      return;
    }
    // The number goes up only after the foot is printed, so the foot carries the old page's number
    // and the head the new one's.
    ++page.pgenum;
    set_par(1, std::to_string(page.pgenum));
    if (luout != 0) {
      kx_output::kx_to_out_1('f', luout, std::string(1, ffch));
    } else if (page.intflg) {
      rt::ftext<1> answer;
      kxpaus(answer.ref(), errmes);
      if (answer[0] == 'F' || answer[0] == 'f') {
        // Leaves before any head is printed; check_page turns this answer into false and wr2dmt
        // ends.
        page.intres = 'f';
        return;
      }
      if (answer[0] == 'N' || answer[0] == 'n') {
        // Printing goes on without pauses, and clearing npfoot in the caller's texts drops the
        // page feet from here on.
        page.intres = 'n';
        page.intflg = false;
        texts.npfoot = 0;
      }
    } else {
      kx_output::kx_to_out_1('t', 0, "");
    }
    page.chkpft = 1;
    if (texts.nphead > 0) print(texts.phead, 1, texts.nphead);
    page.curlin = texts.nphead;
  }

  // Everything below is heading, needed only at the top of a page or at the first row of a block.
  if (page.newpge != 1 && row != s1) return;

  if (nmxhdsk < texts.nmxhead) {
    out_u(luout, "");
    print(texts.mxhead, nmxhdsk + 1, texts.nmxhead);
    // Counts the blank line above the heading as well.
    page.curlin += texts.nmxhead - nmxhdsk + 1;
    page.lfpfm = false;
  }
  out_u(luout, "");
  page.curlin += 1;

  std::vector<std::int32_t> numbers;
  for (std::int32_t c = block.firstc; c <= block.lastc; ++c) numbers.push_back(c + block.coloff);
  // The layout follows from the block: a last block with leftover columns takes its own column
  // count, with a totals heading for contents 1 and 5; a block of row totals alone takes the
  // totals layout without numbers; others take the full block. A pair of settings that fits none
  // of these stops the run.
  const heading_layout* layout = nullptr;
  bool with_numbers = true;
  if (block.conten == 3 || block.lastcl != 0) {
    if (block.lastcl == 1 && block.ncleft > 0) {
      if (block.conten == 1 || block.conten == 5) layout = &block.fclt;
      else if (block.conten == 2 || block.conten == 4) layout = &block.fcln2;
      else
        return matrix_print_stop("CHKNPG", errmes, "E-Invalid format mix with last column",
                                 termination::kInternalError);
    } else if (block.sloop == 1) {
      layout = &block.fclt;
      with_numbers = false;
    } else {
      return matrix_print_stop("CHKNPG", errmes, "E-Invalid format mix", termination::kInternalError);
    }
  } else if (block.sloop != 0) {
    if (block.sloop != 1)
      return matrix_print_stop("CHKNPG", errmes, "E-Invalid format mix", termination::kInternalError);
    layout = &block.fclt;
    with_numbers = false;
  } else {
    layout = &block.fclnt;
  }
  std::string l1, l2;
  heading_lines(*layout, numbers.data(), with_numbers ? static_cast<std::int32_t>(numbers.size()) : 0, l1, l2);
  l1.resize(std::min(l1.size(), lenlin));
  l2.resize(std::min(l2.size(), lenlin));
  // Both heading lines go out in one call, joined by a line-break mark, which is why curlin rises
  // by 2.
  out_u(luout, matrix_print_trimmed(l1) + "\\\\n" + matrix_print_trimmed(l2));
  page.curlin += 2;
  if (haschh) {
    out_u(luout, matrix_print_trimmed(block.chhead));
    page.curlin += 1;
  }
}

namespace {

// The matrix being printed and the state of its printing.
class MatrixPrinter {
 public:
  explicit MatrixPrinter(rt::text_ref e) : errmes(e) {}
  char dtype = 'r';
  rt::farray_view<float, 2> r;
  rt::farray_view<std::int32_t, 2> iv;
  rt::farray_view<double, 2> dv;
  std::int32_t s1 = 1, e1 = 0, s2 = 1, e2 = 0;
  std::int32_t lout = 0, ndec = 0, valwid = 0, threshold = 0;
  std::int32_t pgelen = 0, pgewid = 0, minlin = 0;
  char ffch = '\f';
  std::int32_t stn1 = 0, eln1 = 0;
  const matrix_sets* sets = nullptr;
  page_texts* texts = nullptr;
  block_state block;
  page_state page;
  rt::text_ref errmes;
  std::int32_t lastpr = 0;  // the last printed row

  bool totals_column() const { return block.lastcl == 1 && (block.conten == 1 || block.conten == 5); }

  double value(std::int32_t i, std::int32_t j) const {
    return dtype == 'r' ? r(i, j) : dtype == 'd' ? dv(i, j) : iv(i, j);
  }

  // The total of a row in the array's own type (single precision sums for
  // 4-byte reals, 4-byte integers that wrap for integers).
  double row_total(std::int32_t i) const {
    if (dtype == 'r') {
      float t = 0;
      for (std::int32_t j = s2; j <= e2; ++j) t += r(i, j);
      return t;
    }
    if (dtype == 'd') {
      double t = 0;
      for (std::int32_t j = s2; j <= e2; ++j) t += dv(i, j);
      return t;
    }
    // Summing unsigned gives the wrap without the undefined behaviour of signed overflow:
    // 2147483647 + 1 comes out as -2147483648.
    std::uint32_t t = 0;
    for (std::int32_t j = s2; j <= e2; ++j) t += static_cast<std::uint32_t>(iv(i, j));
    return static_cast<std::int32_t>(t);
  }

  // Compares only what the current block shows, so a row may be held back in one block and printed
  // in another. Comparing with the row just before is enough, since the held-back rows form an
  // unbroken chain to the last printed one. Row i - 1 must exist. A NaN equals nothing, so a row
  // showing one is not held back.
  bool identical(std::int32_t i) const {
    if (totals_column() || block.sloop == 1) {
      const double a = row_total(i), b = row_total(i - 1);
      if (!(a == b)) return false;
      if (block.sloop == 1) return true;
    }
    for (std::int32_t j = block.firstc; j <= block.lastc; ++j)
      if (!(value(i, j) == value(i - 1, j))) return false;
    return true;
  }

  bool check_page(std::int32_t row) {
    chknpg(lout, row, s1, e1, pgelen, pgewid, minlin, ffch, *texts, block, page, errmes);
    // False means the user asked to finish; callers must then stop printing and hand the state
    // back.
    return !(page.intflg && page.intres == 'f');
  }

  // Fills one array for each type, so wr2d1r finds the values whatever dtype is. Array elements
  // pass through double without loss, as float and 32-bit integers fit in it exactly. curlin is
  // not touched here, so callers count the line.
  void line(std::string_view label, const std::vector<double>& values) {
    std::vector<float> rv(mmval, 0.0f);
    std::vector<double> dd(mmval, 0.0);
    std::vector<std::int32_t> ii(mmval, 0);
    const std::int32_t n = static_cast<std::int32_t>(std::min<std::size_t>(values.size(), mmval));
    for (std::int32_t k = 0; k < n; ++k) {
      rv[static_cast<std::size_t>(k)] = static_cast<float>(values[static_cast<std::size_t>(k)]);
      dd[static_cast<std::size_t>(k)] = values[static_cast<std::size_t>(k)];
      ii[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(values[static_cast<std::size_t>(k)]);
    }
    wr2d1r(dtype, lout, ndec, valwid, label, mmval, rt::farray_view<float, 1>(rv.data(), mmval),
           rt::farray_view<std::int32_t, 1>(ii.data(), mmval), rt::farray_view<double, 1>(dd.data(), mmval), n,
           errmes);
  }

  void print_row(std::int32_t i) {
    rt::ftext<17> label;
    wr2drs(label.ref(), i + block.rowoff, stn1, eln1, *sets, errmes);
    std::vector<double> values;
    if (block.sloop == 1) {
      values.push_back(row_total(i));
    } else {
      for (std::int32_t j = block.firstc; j <= block.lastc; ++j) values.push_back(value(i, j));
      if (totals_column()) values.push_back(row_total(i));
    }
    line(label.view(), values);
    page.curlin += 1;
    // Rows after lastpr count as pending, so this must follow each printed row.
    lastpr = i;
  }

  // Rows after the last printed one up to `upto`, all identical to it: one
  // line when there are enough of them, else each row. False when the user
  // asked to finish.
  bool report_pending(std::int32_t upto, std::int32_t position) {
    const std::int32_t numidr = upto - lastpr;
    if (numidr <= 0) return true;
    // With row 3 printed last and upto 7, four rows are pending: a threshold of 4 or less gives
    // one line that names row 3, while 5 prints rows 4 to 7.
    if (threshold >= 1 && numidr >= threshold) {
      out_u(lout, std::string(22, ' ') + "NEXT " + std::to_string(numidr) + " ROWS ARE IDENTICAL WITH ROW " +
                      std::to_string(lastpr + block.rowoff) + ".");
      page.curlin += 1;
      lastpr = upto;
      return true;
    }
    for (std::int32_t i = lastpr + 1; i <= upto; ++i) {
      print_row(i);
      // No check follows the last row, since the caller goes on by itself from there.
      if (i < upto && !check_page(position)) return false;
    }
    return true;
  }
};

}  // namespace

// Works on the part of the array that starts at (s1, s2) and has n1 by n2 elements. The format
// arrays are corrected in place, so the caller sees the values used, and finish hands back page
// number, line position and the user's answer so that a later call can continue the page.
void wr2dmt(char dtype, rt::farray_view<float, 1> rarray, rt::farray_view<std::int32_t, 1> iarray, std::int32_t d1,
            std::int32_t d2, std::int32_t id1, std::int32_t id2, std::int32_t doubledim1, std::int32_t doubledim2,
            rt::farray_view<double, 1> doublearray, std::int32_t n1, std::int32_t n2, std::int32_t s1,
            std::int32_t s2, rt::farray_view<std::int32_t, 1> outfmt, rt::farray_view<std::int32_t, 1> pgefmt,
            rt::farray_view<std::int32_t, 1> cntfmt, rt::farray_view<std::int32_t, 1> valfmt, page_texts& texts,
            std::int32_t lout, rt::text_ref result, bool& intflg, char& intres, bool fpfm, std::int32_t stn1,
            std::int32_t stn2, std::int32_t eln1, std::int32_t eln2, const matrix_sets& sets, rt::text_ref errmes) {
  kx_callinfo::scope ci("WR2DMT");
  if (dtype != 'r' && dtype != 'i' && dtype != 'd')
    return matrix_print_stop("WR2DMT", errmes, std::string("E-Unexpected DTYPE: ") + dtype,
                             termination::kInternalError);
  if (d1 < 1 || d2 < 1 || id1 < 1 || id2 < 1 || doubledim1 < 1 || doubledim2 < 1)
    return matrix_print_stop("WR2DMT", errmes, "E - Array dimensions non positive", termination::kError);
  if (n1 < 0 || n2 < 0)
    return matrix_print_stop("WR2DMT", errmes, "E - Sub array dimensions non positive", termination::kError);
  if (s1 < 1 || s2 < 1)
    return matrix_print_stop("WR2DMT", errmes, "E - Start positions non positive", termination::kError);
  // Worked out in 64 bits so that a large start plus a large extent cannot overflow and slip past
  // the bounds tests.
  const std::int64_t e1 = std::int64_t{s1} + n1 - 1, e2 = std::int64_t{s2} + n2 - 1;
  // The extents may not claim more than the array holds.
  if (dtype == 'r' && (e1 > d1 || e2 > d2 || std::int64_t{d1} * d2 > rarray.size()))
    return matrix_print_stop("WR2DMT", errmes, "E - End positions outside real array bounds",
                             termination::kInternalError);
  if (dtype == 'i' && (e1 > id1 || e2 > id2 || std::int64_t{id1} * id2 > iarray.size()))
    return matrix_print_stop("WR2DMT", errmes, "E - End positions outside integer array bounds",
                             termination::kInternalError);
  if (dtype == 'd' && (e1 > doubledim1 || e2 > doubledim2 || std::int64_t{doubledim1} * doubledim2 > doublearray.size())) {
    kx_output::kx_to_out_1('t', 0, "E1=" + std::to_string(e1) + ", E2=" + std::to_string(e2));
    kx_output::kx_to_out_1('t', 0, "DoubleDim1,2 =" + std::to_string(doubledim1) + " " + std::to_string(doubledim2));
    return matrix_print_stop("WR2DMT", errmes, "E - End positions outside double prec array bounds",
                             termination::kInternalError);
  }
  // Returns before the formats are normalised and without finish, so the caller's page state stays
  // as it was.
  if (n1 == 0 || n2 == 0) {
    out_u(lout, "\\\\n\\\\n This array has a zero dimension and hence contains no data.\\\\n");
    return;
  }

  // Normalise the formats.
  outfmt(1) = 1;
  if (pgefmt(1) < 15) pgefmt(1) = 15;
  if (pgefmt(2) < 40) pgefmt(2) = 40;
  if (pgefmt(3) < 0) pgefmt(3) = 0;
  if (pgefmt(4) < 0 || pgefmt(4) > 3) pgefmt(4) = 0;
  pgefmt(5) = std::clamp(pgefmt(5), 0, pgefmt(1));
  if (pgefmt(6) < 2) pgefmt(6) = 2;
  const std::int32_t caller_conten = cntfmt(1);
  std::int32_t conten = caller_conten < 1 || caller_conten > 5 ? 1 : caller_conten;
  // With a single row the column totals would only repeat it, and with a single column so would
  // the row totals, so the content is reduced. A 1 by 1 matrix with content 1 goes to 5 and then
  // to 2, values alone.
  if (n1 == 1) conten = conten == 1 ? 5 : conten == 4 ? 2 : conten;
  if (n2 == 1) conten = conten == 1 ? 4 : conten == 5 ? 2 : conten;
  if (cntfmt(2) < 1) cntfmt(2) = 1;
  if (cntfmt(3) < 1) cntfmt(3) = 1;
  cntfmt(4) = 1;
  if (valfmt(1) < 3) valfmt(1) = 3;
  if (valfmt(2) < 0) valfmt(2) = 0;
  if (valfmt(3) != 1 && valfmt(3) != 2) valfmt(3) = 1;
  if (valfmt(4) < 0) valfmt(4) = 2;
  if (valfmt(5) != 0 && valfmt(5) != 1) valfmt(5) = 1;

  MatrixPrinter p(errmes);
  p.dtype = dtype;
  if (dtype == 'r') p.r = rt::farray_view<float, 2>(rarray.data(), d1, d2);
  if (dtype == 'i') p.iv = rt::farray_view<std::int32_t, 2>(iarray.data(), id1, id2);
  if (dtype == 'd') p.dv = rt::farray_view<double, 2>(doublearray.data(), doubledim1, doubledim2);
  p.s1 = s1;
  p.e1 = static_cast<std::int32_t>(e1);
  p.s2 = s2;
  p.e2 = static_cast<std::int32_t>(e2);
  p.lout = lout;
  p.ndec = valfmt(2);
  p.threshold = valfmt(4);
  p.stn1 = stn1;
  p.eln1 = eln1;
  p.sets = &sets;
  p.texts = &texts;
  p.page.pgenum = pgefmt(3);
  p.page.intflg = intflg;
  p.page.lfpfm = fpfm;
  // Values 1 and 3 of pgefmt(4) begin with a fresh page; otherwise printing goes on at the line
  // given in pgefmt(5).
  if (pgefmt(4) == 1 || pgefmt(4) == 3) {
    p.page.chkpft = 0;
    p.page.curlin = 0;
    p.page.newpge = 1;
  } else {
    p.page.chkpft = 1;
    p.page.curlin = pgefmt(5);
    p.page.newpge = 0;
  }
  // Needed on the early ways out of the row loop too, or the caller would lose the page position
  // and the answer to finish.
  const auto finish = [&] {
    pgefmt(3) = p.page.pgenum;
    pgefmt(5) = p.page.curlin;
    cntfmt(1) = caller_conten;
    intflg = p.page.intflg;
    intres = p.page.intres;
  };

  block_state& b = p.block;
  b.conten = conten;
  // These offsets turn array positions into shown numbers: row s1 appears as cntfmt(2) and column
  // s2 as cntfmt(3).
  b.rowoff = cntfmt(2) - s1;
  b.coloff = cntfmt(3) - s2;
  p.minlin = pgefmt(6);
  p.pgewid = pgefmt(2);
  // Foot, head and two further lines are taken off: a page of 60 with two head lines and one foot
  // line leaves 55.
  p.pgelen = pgefmt(1) - texts.npfoot - texts.nphead - 2;
  if (p.pgelen < p.minlin + texts.nmxhead) {
    result = "E-Page length too small";
    return matrix_print_stop("WR2DMT", errmes, "E-Page length too small", termination::kError);
  }
  std::int32_t ff = 12;
  kxbnf1("ff", ff, errmes);
  p.ffch = static_cast<char>(ff);
  // 11 characters hold any 32-bit integer with its sign. Reals get at least 6, and at least 6 more
  // than their decimals.
  p.valwid = dtype == 'i' ? 11 : std::max({6, valfmt(1), valfmt(2) + 6});
  const std::int32_t colw = p.valwid + 1;
  const std::int32_t lsp = (p.valwid - 3) / 2;
  const std::int32_t rsp = std::max(0, p.valwid - 3 - lsp);
  const bool with_row_totals = conten == 1 || conten == 3 || conten == 5;
  // 17 characters go to the label. Row totals count as one more column, so that a matrix that fits
  // together with its totals is printed in one block.
  std::int32_t maxnc = std::min((pgefmt(2) - 17) / colw, with_row_totals ? n2 + 1 : n2);
  incpar(maxnc, 100, "MMNC", errmes);
  // At least one column a block, and no more than fit a line.
  maxnc = std::clamp(maxnc, 1, std::max(1, static_cast<std::int32_t>(lenlin - 17) / colw));
  // Columns of the last block when it also carries the row totals. It is smaller than maxnc, which
  // leaves room for them: 12 columns by 5 leave 2. With 10 by 5 it is 0, and the totals need a
  // block of their own.
  b.ncleft = conten == 1 || conten == 5 ? n2 % maxnc : 0;
  b.fclnt = {maxnc, lsp, rsp, p.valwid, false};
  b.fcln2 = {b.ncleft, lsp, rsp, p.valwid, false};
  b.fclt = {b.ncleft, lsp, rsp, p.valwid, true};

  double mattot = 0;
  std::int32_t imttot = 0;
  const auto add_to_total = [&](double v) {
    if (dtype == 'i') imttot = static_cast<std::int32_t>(static_cast<std::uint32_t>(imttot) +
                                                         static_cast<std::uint32_t>(static_cast<std::int32_t>(v)));
    else mattot += v;
  };
  const auto matrix_total_lines = [&] {
    out_u(lout, "   MATRIX");
    p.line("   TOTAL", {dtype == 'i' ? static_cast<double>(imttot) : mattot});
    p.page.curlin += 3;
  };

  // Going one past e2 lets a start fall there just when the columns fill their blocks evenly,
  // which gives the separate totals block. With 12 columns by 5 the next start would be s2 + 15,
  // beyond the limit s2 + 12.
  const std::int32_t last_start = conten == 3 ? s2 : (conten == 1 || conten == 5) ? p.e2 + 1 : p.e2;
  for (std::int32_t start = s2; start <= last_start; start += maxnc) {
    b.firstc = start;
    b.sloop = 0;
    if (start + maxnc - 1 < p.e2) {
      b.lastc = start + maxnc - 1;
    } else {
      b.lastc = p.e2;
      if (b.ncleft > 0) b.lastcl = 1;
    }
    if (conten == 3 || ((conten == 1 || conten == 5) && start > p.e2 && b.ncleft == 0)) {
      b.sloop = 1;
      // The values of such a block come from row_total, so these bounds select no data; they only
      // feed the heading parameters.
      b.firstc = b.lastc = 1;
    }

    // The column-name line.
    b.chhead = " ";
    if (b.sloop == 0 && matrix_print_names_known(sets, stn2, eln2)) {
      std::string ch = matrix_print_names_known(sets, stn1, eln1) ? " No. Name" : " No.";
      ch.resize(17, ' ');
      for (std::int32_t c = b.firstc; c <= b.lastc && ch.size() + static_cast<std::size_t>(colw) <= lenlin; ++c) {
        std::string field(static_cast<std::size_t>(colw), ' ');
        // The same offset as in the heading numbers is used, so name and number belong to the same
        // column.
        kxptcs("c", sets.stel(sets.elad(stn2) + c + b.coloff - 1).view(), rt::text_ref(field), errmes);
        ch += field;
      }
      b.chhead = ch;
    }

    // Each block goes through all rows again, so nothing is pending at its start.
    p.lastpr = s1 - 1;
    for (std::int32_t row = s1; row <= p.e1; ++row) {
      // Must come before the row is printed, since it may write the headings that belong above it.
      if (!p.check_page(row)) return finish();
      if (row == s1 || p.page.newpge == 1) {
        p.page.newpge = 0;
        // Rows still pending when a page begins are reported before the row
        // that starts it.
        if (row > s1 && !p.report_pending(row - 1, row)) return finish();
        p.print_row(row);
        continue;
      }
      if (p.threshold < 1) {
        p.print_row(row);
        continue;
      }
      // Such a row stays pending, as lastpr does not move. If rows 2 to 4 equal row 1 and the
      // threshold is 2, row 5 first reports "NEXT 3 ROWS" and is then printed.
      if (p.identical(row)) continue;
      if (!p.report_pending(row - 1, row)) return finish();
      p.print_row(row);
    }
    // Equal rows at the end of the block have no differing row after them to bring them out.
    if (p.lastpr != p.e1 && !p.report_pending(p.e1, p.e1)) return finish();

    if (conten == 3) {
      for (std::int32_t i = s1; i <= p.e1; ++i)
        for (std::int32_t j = s2; j <= p.e2; ++j) add_to_total(p.value(i, j));
      matrix_total_lines();
    } else if ((conten == 1 || conten == 4) && b.sloop == 0) {
      std::vector<double> coltot;
      for (std::int32_t j = b.firstc; j <= b.lastc; ++j) {
        double t = 0;
        std::uint32_t it = 0;
        for (std::int32_t i = s1; i <= p.e1; ++i) {
          if (dtype == 'i') it += static_cast<std::uint32_t>(p.iv(i, j));
          else t += p.value(i, j);
        }
        const double tot = dtype == 'i' ? static_cast<double>(static_cast<std::int32_t>(it)) : t;
        coltot.push_back(tot);
        add_to_total(tot);
      }
      // The matrix total has grown block by block from the column totals, so it is complete only
      // now, in the last block, where it stands under the row totals.
      if (b.lastcl == 1 && b.ncleft > 0) coltot.push_back(dtype == 'i' ? static_cast<double>(imttot) : mattot);
      out_u(lout, "   COLUMN");
      p.line("   TOTALS", coltot);
      p.page.curlin += 3;
    } else if (conten == 1 && b.sloop == 1) {
      matrix_total_lines();
    }
  }

  if (pgefmt(4) == 2 || pgefmt(4) == 3) {
    // Closes the last page with its foot and prints no further row.
    p.page.newpge = 2;
    p.check_page(p.e1);
  }
  finish();
}
