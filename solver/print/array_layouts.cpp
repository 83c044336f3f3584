/*
 * Writes one two-dimensional matrix of a larger array in one of three layouts: column by column,
 * row by row, or as separated cells for a spreadsheet. Values lie column-major, so with w.skpwk
 * values before the matrix, row i of column j is value skpwk + (j - 1) * rows + i. Numbers in the
 * first two layouts go through kxoardie, and strings go one per line through wronestring. The
 * sheet layout builds its own cells, and needs the shape from sheet_layout first. Only the column
 * layout moves skpwk.
 */
#include "solver/print/array_layouts.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/termination.h"
#include "solver/base/kxcnta.h"
#include "solver/print/column_output.h"

namespace {

constexpr std::string_view kArrayLayoutsName = "WrOneString";
constexpr std::int64_t lenline = 1024;  // the line buffer

}  // namespace

// Copies one string into a blank line, adds a marker and the text of its argument positions, and
// writes the line without trailing blanks. Either failed check sets errmes and stops before any
// output.
void wronestring(std::int32_t actun, std::int64_t thisstringnumber, std::int64_t sizestringchararray,
                 rt::farray_view<char, 1> stringchararray, std::int32_t charstpos, std::int32_t lenstringsinmemory,
                 std::int32_t lenstringstoreadorwrite, std::int32_t csdim,
                 rt::farray_view<std::int64_t, 1> thisargposarray, rt::farray_view<std::int32_t, 1> setnoarray,
                 std::int32_t mmnst, rt::farray_view<char, 1> stelst, rt::farray_view<std::int64_t, 1> elad,
                 std::int64_t mmel, std::int32_t llstel, rt::text_array_view stel, rt::text_ref errmes) {
  kx_callinfo::scope ci(kArrayLayoutsName);
  std::string thisline(static_cast<std::size_t>(lenline), ' ');
  const std::int64_t numchartouse = std::max(std::min(lenstringsinmemory, lenstringstoreadorwrite), 0);
  // Strings lie lenstringstoreadorwrite characters apart, whatever their length in memory. For
  // string 3 of length 12 with charstpos 1 this skips 2 * 12 + 1 - 1 = 24 characters.
  const std::int64_t skipposchararray =
      (thisstringnumber - 1) * std::int64_t{lenstringstoreadorwrite} + charstpos - 1;
  if (skipposchararray < 0) {
    errmes = "E-Expect SkipPosCharArray at least 0";
    return termination::error_stop(kArrayLayoutsName, errmes, termination::kInternalError);
  }
  // The caller's capacity may not claim more than the array holds.
  if (skipposchararray + numchartouse > std::min(sizestringchararray, stringchararray.size())) {
    errmes = "E-SizeStringCharArray problem";
    return termination::error_stop(kArrayLayoutsName, errmes, termination::kInternalError);
  }
  // A string longer than the line is cut there.
  const std::int64_t ncopy = std::min(numchartouse, lenline);
  if (ncopy > 0)
    std::memcpy(thisline.data(), stringchararray.data() + skipposchararray, static_cast<std::size_t>(ncopy));

  // The marker in column len + 3 and the argument text from column len + 6,
  // when the line has room for them.
  const std::int64_t len = lenstringstoreadorwrite;
  if (len + 3 <= lenline) thisline[static_cast<std::size_t>(len + 2)] = '!';
  // Columns len + 6 to 1024 are free for the argument text. With len 12 the marker stands in
  // column 15, the text starts in column 18 and has 1007 characters of room.
  const std::int64_t room = 1019 - len;
  if (room > 0) {
    std::int32_t lchar = 0;
    // A view straight into thisline, so kxatc3i8 writes its text in place; the line must not be
    // resized until that call is done.
    rt::text_ref chr(thisline.data() + len + 5, static_cast<std::size_t>(room));
    kxatc3i8(csdim, thisargposarray, true, setnoarray, mmnst, stelst, elad, mmel, llstel, stel, ":", false, false,
             rt::text_array_view(nullptr, 0, 0), chr, lchar, errmes);
  }
  thisline.resize(rt::len_trim(thisline));
  kx_output::kx_to_out_1('u', actun, thisline);
}

namespace {

// Passes the walk's current argument positions to wronestring, so the caller must have set
// thisargposarray for this string beforehand.
void one_string(layout_walk& w, const layout_source& src, const layout_sets& sets, std::int64_t number,
                rt::text_ref errmes) {
  wronestring(w.actun, number, src.sizechararray, src.chararray, src.charstpos, src.lenstringsinmemory,
              src.lenstringstoreadorwrite, w.csdim, rt::farray_view<std::int64_t, 1>(w.thisargposarray.data(), 15),
              w.setnoarray, sets.mmnst, sets.stelst, sets.elad, sets.mmel, sets.lenstringsinstel, sets.stel,
              errmes);
}

void numbers(layout_walk& w, const layout_source& src, const layout_sets& sets, std::int64_t start,
             std::int64_t number, std::int64_t jump, char chrow, std::string_view colch, std::int32_t setnor,
             std::int32_t elnor, std::int32_t setnoc, rt::text_ref errmes) {
  const column_label label{w.addlab, w.usesei, w.begmat, chrow, colch, setnor, elnor, setnoc};
  kxoardie('u', w.actun, src, start, number, jump, label, sets.mmnst,
           rt::text_array_view(sets.stelst.data(), 1, sets.stelst.size()), sets.elad, sets.mmel, sets.stel, errmes);
}

}  // namespace

// Walks the matrix a column at a time; a column's values are adjacent, hence the jump of 1.
void write_matrix_columns(layout_walk& w, const layout_source& src, const layout_sets& sets, rt::text_ref errmes) {
  const std::int32_t rmap = w.rqmap[1], cmap = w.rqmap[2];
  for (std::int32_t j = 1; j <= w.rqsz[2]; ++j) {
    // meln gets the column's element number counted from the dimension's start orst, while
    // thisargposarray gets the plain position j: with orst 4, column 2 is element 5 at position 2.
    w.meln[static_cast<std::size_t>(cmap)] = w.orst[static_cast<std::size_t>(cmap)] + j - 1;
    if (w.rqdim >= 2 && cmap >= 1) w.thisargposarray[static_cast<std::size_t>(cmap - 1)] = j;
    const std::string_view colch = w.rqdim >= 2 ? "1" : " ";
    if (!src.usechararray) {
      numbers(w, src, sets, w.skpwk + 1, w.rqsz[1], 1, '2', colch, w.stn[static_cast<std::size_t>(cmap)],
              w.meln[static_cast<std::size_t>(cmap)], w.stn[static_cast<std::size_t>(rmap)], errmes);
    } else {
      kx_output::kx_to_out_1('u', w.actun, "! The entries in column " + std::to_string(j) + " of this matrix");
      for (std::int32_t i = 1; i <= w.rqsz[1]; ++i) {
        if (rmap >= 1) w.thisargposarray[static_cast<std::size_t>(rmap - 1)] = i;
        one_string(w, src, sets, w.skpwk + i, errmes);
      }
    }
    // Only the first column goes out with begmat as the caller left it.
    w.begmat = false;
    // Steps past the column just written, so on return skpwk stands after the whole matrix. The
    // row and sheet layouts leave it where it was, and a caller has to allow for that difference.
    w.skpwk += w.rqsz[1];
  }
}

// Walks the matrix a row at a time; neighbours in a row are one column length apart. With 3 rows,
// 2 columns and skpwk 0, row 2 starts at value 2 and jumps by 3 to value 5.
void write_matrix_rows(layout_walk& w, const layout_source& src, const layout_sets& sets, rt::text_ref errmes) {
  const std::int32_t rmap = w.rqmap[1], cmap = w.rqmap[2];
  for (std::int32_t i = 1; i <= w.rqsz[1]; ++i) {
    w.meln[static_cast<std::size_t>(rmap)] = w.orst[static_cast<std::size_t>(rmap)] + i - 1;
    if (rmap >= 1) w.thisargposarray[static_cast<std::size_t>(rmap - 1)] = i;
    const std::int64_t stpos = w.skpwk + i;
    const std::string_view colch = w.rqdim >= 2 ? "2" : " ";
    if (!src.usechararray) {
      numbers(w, src, sets, stpos, w.rqsz[2], w.rqsz[1], '1', colch, w.stn[static_cast<std::size_t>(rmap)],
              w.meln[static_cast<std::size_t>(rmap)], w.stn[static_cast<std::size_t>(cmap)], errmes);
    } else {
      kx_output::kx_to_out_1('u', w.actun, "! The entries in row #" + std::to_string(i) + " of this matrix");
      for (std::int32_t j = 1; j <= w.rqsz[2]; ++j) {
        if (cmap >= 1) w.thisargposarray[static_cast<std::size_t>(cmap - 1)] = j;
        one_string(w, src, sets, std::int64_t{j - 1} * w.rqsz[1] + stpos, errmes);
      }
    }
    w.begmat = false;
  }
}

namespace {

constexpr std::size_t mmcsexptousesse = 50;  // longest heading text used as a cell

// A set number of 0, or one beyond the status table, counts as nameless instead of being looked
// up.
bool names_known(const layout_sets& sets, std::int32_t set) {
  return set >= 1 && set <= sets.stelst.size() && sets.stelst(set) == 'k';
}

// Needs a set that passed names_known, since elad is used unchecked. The name is cut to the given
// length before its blanks are trimmed, so a cut that ends in blanks leaves none behind.
std::string element_name(const layout_sets& sets, std::int32_t set, std::int64_t k, std::size_t most) {
  std::string_view name = sets.stel(sets.elad(set) + k - 1).view();
  return std::string(rt::trim(name.substr(0, std::min(most, name.size()))));
}

// The cells joined by the separator, nothing after the last.
void write_cells(std::int32_t unit, const std::vector<std::string>& cells, char datsep) {
  std::string line;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    if (k > 0) line += datsep;
    line += cells[k];
  }
  kx_output::kx_to_out_1('f', unit, line);
}

std::string stripped(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return "";
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// Text of the value at position pos, counted from 1. Doubles and integers are formatted
// differently beside row labels; singles and strings are not affected by the flag.
std::string value_cell(const layout_source& src, std::int64_t pos, bool labels) {
  if (src.usesinglearray) return stripped(rt::fmt_g(src.singlearray(pos), 15, 8, 2, 1));
  if (src.usedoublearray)
    return stripped(labels ? rt::fmt_g(src.doublearray(pos), 15, 7, 2, 1)
                           : rt::fmt_g(src.doublearray(pos), 23, 15, 3, 1));
  if (src.useintarray) return labels ? std::to_string(src.intarray(pos)) : rt::fmt_i(src.intarray(pos), 10);
  // A string: its characters as written to the file, trailing blanks off.
  const std::int64_t skip = (pos - 1) * std::int64_t{src.lenstringstoreadorwrite} + src.charstpos - 1;
  const std::int64_t n = std::max(std::min(src.lenstringsinmemory, src.lenstringstoreadorwrite), 0);
  // A string that would reach outside the array gives an empty cell, where wronestring stops the
  // run.
  if (skip < 0 || skip + n > std::min(src.sizechararray, src.chararray.size())) return "";
  const std::string_view text(src.chararray.data() + skip, static_cast<std::size_t>(n));
  return std::string(text.substr(0, rt::len_trim(text)));
}

}  // namespace

// Works out how many values fit on a line and how many lines a matrix row takes. A limit of 0 or
// less puts the whole row on one line.
sheet_shape sheet_layout(const layout_walk& w, const layout_sets& sets, bool ssel, std::int32_t mcprow) {
  sheet_shape s;
  // The label column is left out only for a single row of a one-dimensional block whose row set
  // has no known names.
  s.c1rlab = w.rqdim >= 2 || w.rqsz[1] >= 2 || names_known(sets, w.stn[static_cast<std::size_t>(w.rqmap[1])]);
  if (mcprow <= 0) s.mxprow = w.rqsz[2];
  else if (s.c1rlab && ssel) s.mxprow = (mcprow - 52) / 16;
  else s.mxprow = (mcprow - 1) / 16;
  // A limit too small for one value still gets one per line, which also keeps the next division
  // from dividing by zero.
  s.mxprow = std::max(s.mxprow, 1);
  // Rounds up: 12 columns at 5 per line give 16 / 5 = 3 lines.
  s.numler = (w.rqsz[2] + s.mxprow - 1) / s.mxprow;
  return s;
}

// Writes the optional heading lines, then every matrix row, both split over shape.numler lines at
// the same columns. shape must come from sheet_layout for the same walk, sets and ssel.
void write_matrix_sheet(layout_walk& w, const layout_source& src, const layout_sets& sets, const sheet_shape& shape,
                        bool ssel, char datsep, std::string_view csexp, bool txsmhdcalled) {
  const bool labels = shape.c1rlab && ssel;
  // Column range of line j: 12 columns at 5 per line give 1 to 5, 6 to 10 and 11 to 12, the last
  // line ending at the true column count.
  const auto first_of = [&](std::int32_t j) { return std::int64_t{j - 1} * shape.mxprow + 1; };
  const auto last_of = [&](std::int32_t j) {
    return j < shape.numler ? std::int64_t{j} * shape.mxprow : std::int64_t{w.rqsz[2]};
  };
  // 1. Column headings.
  const std::int32_t colset = w.stn[static_cast<std::size_t>(w.rqmap[2])];
  if (ssel && names_known(sets, colset)) {
    std::string head = "Unknown_Name";
    if (txsmhdcalled) {
      head = std::string(csexp);
      // 47 characters and the three of ".. " make exactly the 50 allowed; a text of 50 or fewer
      // stays whole.
      if (head.size() > mmcsexptousesse) head = head.substr(0, 47) + ".. ";
    }
    for (std::int32_t j = 1; j <= shape.numler; ++j) {
      std::vector<std::string> cells;
      if (shape.c1rlab) cells.push_back(head);
      for (std::int64_t k = first_of(j); k <= last_of(j); ++k) cells.push_back(element_name(sets, colset, k, 1024));
      write_cells(w.actun, cells, datsep);
    }
  }
  // 2. Rows.
  const std::int32_t rowset = w.stn[static_cast<std::size_t>(w.rqmap[1])];
  for (std::int32_t i = 1; i <= w.rqsz[1]; ++i) {
    const std::int64_t stpos = w.skpwk + i;
    for (std::int32_t j = 1; j <= shape.numler; ++j) {
      std::vector<std::string> cells;
      if (labels) {
        // Continuation lines start with an empty cell, so their values stay under the headings,
        // which have a first cell on each line.
        if (j > 1) cells.emplace_back();
        else if (names_known(sets, rowset)) cells.push_back(element_name(sets, rowset, i, 40));
        else cells.push_back("#" + std::to_string(i));
      }
      for (std::int64_t k = first_of(j); k <= last_of(j); ++k)
        cells.push_back(value_cell(src, stpos + (k - 1) * w.rqsz[1], labels));
      write_cells(w.actun, cells, datsep);
    }
  }
}
