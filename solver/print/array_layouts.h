// The column and row layouts of a text data array: each matrix of the array
// written one column ("col") or one row ("row") at a time. Numbers go
// through the column writer kxoardie (five values a line, four with label
// comments); strings go one to a line through wronestring: the string cut or
// padded to its length on the file, two blanks, "!", two blanks and the
// element names of the string's arguments, so that the reader (which skips
// everything after "!") reads the strings back.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// wronestring: writes string number `thisstringnumber` (from 1) of
// `stringchararray`, whose strings lie `lenstringstoreadorwrite` characters
// apart from character `charstpos`, to unit `actun` (0: the terminal).
// thisargposarray/setnoarray (15 entries) give the string's element and set
// in each of the `csdim` arguments; element names are `llstel` long.
void wronestring(std::int32_t actun, std::int64_t thisstringnumber, std::int64_t sizestringchararray,
                 rt::farray_view<char, 1> stringchararray, std::int32_t charstpos, std::int32_t lenstringsinmemory,
                 std::int32_t lenstringstoreadorwrite, std::int32_t csdim,
                 rt::farray_view<std::int64_t, 1> thisargposarray, rt::farray_view<std::int32_t, 1> setnoarray,
                 std::int32_t mmnst, rt::farray_view<char, 1> stelst, rt::farray_view<std::int64_t, 1> elad,
                 std::int64_t mmel, std::int32_t llstel, rt::text_array_view stel, rt::text_ref errmes);

// The values the layouts write: exactly one of the four in use (the
// caller's array, or the packed work vector of the array reader and
// writer). Strings lie `lenstringstoreadorwrite` apart from `charstpos`.
struct layout_source {
  bool usesinglearray = false;
  std::int64_t sizesinglearray = 0;
  rt::farray_view<float, 1> singlearray{};
  bool usedoublearray = false;
  std::int64_t sizedoublearray = 0;
  rt::farray_view<double, 1> doublearray{};
  bool useintarray = false;
  std::int64_t sizeintarray = 0;
  rt::farray_view<std::int32_t, 1> intarray{};
  bool usechararray = false;
  std::int64_t sizechararray = 0;
  rt::farray_view<char, 1> chararray{};
  std::int32_t charstpos = 1;
  std::int32_t lenstringsinmemory = 0;
  std::int32_t lenstringstoreadorwrite = 0;

  // A source of one whole array; strings `len` characters each, read and
  // written at their full length.
  static layout_source of(rt::farray_view<float, 1> a) {
    return {.usesinglearray = true, .sizesinglearray = a.size(), .singlearray = a};
  }
  static layout_source of(rt::farray_view<double, 1> a) {
    return {.usedoublearray = true, .sizedoublearray = a.size(), .doublearray = a};
  }
  static layout_source of(rt::farray_view<std::int32_t, 1> a) {
    return {.useintarray = true, .sizeintarray = a.size(), .intarray = a};
  }
  static layout_source of(rt::farray_view<char, 1> a, std::int32_t len) {
    return {.usechararray = true, .sizechararray = a.size(), .chararray = a, .lenstringsinmemory = len,
            .lenstringstoreadorwrite = len};
  }
};

// The set tables of the label comments and string lines.
struct layout_sets {
  std::int32_t mmnst = 0;
  rt::text_array_view stnm{nullptr, 0, 0};  // set names
  rt::farray_view<char, 1> stelst{};  // status per set; "k": names known
  rt::farray_view<std::int64_t, 1> elad{};
  std::int64_t mmel = 0;
  std::int32_t lenstringsinstel = 0;
  rt::text_array_view stel{nullptr, 0, 0};
};

// The matrix walk of one array: the current matrix (`rqsz`/`rqmap` entries 1
// and 2: rows and columns, and the caller's dimensions they are, 0 for
// none), per caller dimension 1..15 its set, current element and start
// (entry 0 is the spare that a missing dimension falls on), the argument
// positions of the current string, the values written so far and whether
// the next line is the matrix's first.
struct layout_walk {
  std::int32_t actun = 0;
  std::int32_t csdim = 0;
  std::int32_t rqdim = 0;
  std::array<std::int32_t, 3> rqsz{0, 1, 1};
  std::array<std::int32_t, 3> rqmap{0, 0, 0};
  std::array<std::int32_t, 16> stn{};
  std::array<std::int32_t, 16> meln{};
  std::array<std::int32_t, 16> orst{};
  std::array<std::int64_t, 15> thisargposarray{};  // dimension d at [d - 1]
  rt::farray_view<std::int32_t, 1> setnoarray{};   // 15 entries
  std::int64_t skpwk = 0;
  bool begmat = true;
  bool addlab = false;
  bool usesei = false;
};

// The column layout: one column of the matrix after the other, each as
// consecutive values labelled with its element; skpwk advances by the rows
// after each column.
void write_matrix_columns(layout_walk& walk, const layout_source& src, const layout_sets& sets,
                          rt::text_ref errmes);

// The row layout: one row after the other, every rqsz(1)-th value from the
// row's first; skpwk is left for the caller to advance by the matrix.
void write_matrix_rows(layout_walk& walk, const layout_source& src, const layout_sets& sets, rt::text_ref errmes);

// The spreadsheet layouts ("sse", "sso"): per matrix row one line (or, with
// a line limit, several) of cells joined by the separator; with labels
// (`ssel`: "sse" with set and element information) a first cell with the
// row's element and heading lines of column elements. Decided once per
// array: whether the first column holds row labels, the values a line and
// the lines a row.
struct sheet_shape {
  bool c1rlab = false;
  std::int32_t mxprow = 1;
  std::int32_t numler = 0;
};
sheet_shape sheet_layout(const layout_walk& walk, const layout_sets& sets, bool ssel, std::int32_t mcprow);

// Writes the current matrix to file unit walk.actun: the column headings
// (with `ssel`), headed by `csexp` when the submatrix heading was made
// (`txsmhdcalled`), then rows i = 1..rqsz(1) from walk.skpwk + i. Strings
// are cells of their own like numbers. skpwk is left for the caller.
void write_matrix_sheet(layout_walk& walk, const layout_source& src, const layout_sets& sets,
                        const sheet_shape& shape, bool ssel, char datsep, std::string_view csexp,
                        bool txsmhdcalled);
