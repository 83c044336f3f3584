// Printing a two-dimensional part of a real, double-precision or integer
// array as labelled matrices in pages: the Display file's tables.
//
// The columns are cut into blocks that fit the page width. Each block has a
// two-line column heading (and a line of column element names when known),
// then one line per row: a 17-character row label and the values. Totals of
// rows ("ROW" over "TOTALS"), of columns ("COLUMN" over "TOTALS") and of the
// whole matrix may be added, and runs of rows identical to the row before
// them are replaced by one "NEXT n ROWS ARE IDENTICAL WITH ROW m." line.
// Pages get the caller's page headings, matrix headings and footers (with
// the parameters and alignment codes of wrparl), a form feed between pages on
// a file and, at the terminal, an optional pause.
//
// Page format pgefmt(1..6): page length, page width, page number (in/out),
// new-page control (0 go on, 1 begin on a new page, 2 go on and close the
// page at the end, 3 both), current line (in/out), least number of lines
// left for rows. Content format cntfmt(1..4): totals kind (1 row and column
// totals, 2 none, 3 row totals alone and the matrix total, 4 column totals,
// 5 row totals), printed numbers of the first row and column, reserved.
// Value format valfmt(1..5): width, decimals, style, identical-row threshold
// (0: no compression), switch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// The set tables the printers label rows and columns with: per set its
// status ("k": element names known) and the position in `stel` of its first
// element name.
struct matrix_sets {
  bool usesei = false;          // element names may be shown
  std::int32_t mmnst = 0;
  rt::text_array_view stelst{nullptr, 0, 0};
  rt::farray_view<std::int32_t, 1> elad{};
  std::int32_t mmel = 0;
  rt::text_array_view stel{nullptr, 0, 0};
};

// One column-heading layout: `ncol` column numbers, each `lsp` blanks, the
// number in four positions and `rsp` blanks; with `totals` the row-totals
// column follows ("ROW" over "TOTALS"), or stands alone when `ncol` is 0.
struct heading_layout {
  std::int32_t ncol = 0;
  std::int32_t lsp = 0;
  std::int32_t rsp = 0;
  std::int32_t valwid = 0;
  bool totals = false;
};

// The two heading lines of a layout for the given column numbers (fewer
// numbers than the layout's columns end line 1 after the last number and
// leave line 2 empty).
void heading_lines(const heading_layout& layout, const std::int32_t* numbers, std::int32_t count,
                   std::string& line1, std::string& line2);

// wr2drs: the 17-character label of printed row `rowint`: its number, and
// its element name when set `stn1` has known names and `eln1` is 0.
void wr2drs(rt::text_ref rowst, std::int32_t rowint, std::int32_t stn1, std::int32_t eln1, const matrix_sets& sets,
            rt::text_ref errmes);

// wr2d1r: one row line, the label and `nval` values of type `dtype` ("r",
// "d" or "i") in fields of `valwid` + 1 columns, to unit `lout` (0: the
// terminal). An exact zero is marked with "*".
void wr2d1r(char dtype, std::int32_t lout, std::int32_t ndec, std::int32_t valwid, std::string_view rowst,
            std::int32_t mmval, rt::farray_view<float, 1> rval, rt::farray_view<std::int32_t, 1> ival,
            rt::farray_view<double, 1> dval, std::int32_t nval, rt::text_ref errmes);

// The page state and headings that chknpg keeps up to date.
struct page_state {
  std::int32_t chkpft = 0;  // a page is open (its footer is due)
  std::int32_t pgenum = 0;
  std::int32_t newpge = 0;  // 1 new page wanted or just begun; 2 close the page
  std::int32_t curlin = 0;
  bool intflg = false;      // pause at each new page on the terminal
  char intres = 'c';        // "c" continue, "n" no more pauses, "f" finish now
  bool lfpfm = true;        // the matrix headings are still to be printed
};

struct page_texts {
  std::int32_t nphead = 0;
  rt::text_array_view phead{nullptr, 0, 0};
  std::int32_t nmxhead = 0;
  rt::text_array_view mxhead{nullptr, 0, 0};
  std::int32_t npfoot = 0;  // set to 0 when pausing is switched off
  rt::text_array_view pfoot{nullptr, 0, 0};
  std::int32_t nemxhst = 0;  // matrix heading lines printed only at the first heading
};

// The block being printed, as chknpg needs it for its headings.
struct block_state {
  std::int32_t conten = 1;
  std::int32_t lastcl = 0;
  std::int32_t rowoff = 0, coloff = 0;
  std::int32_t firstc = 1, lastc = 1;
  std::int32_t ncleft = 0;
  std::int32_t sloop = 0;
  heading_layout fclnt, fcln2, fclt;
  std::string chhead;  // the column-name line (blank: none)
};

// chknpg: before row `row` of rows s1..e1, starts a new page when one is
// due (footer, page separation, page headings) and prints the matrix and
// column headings at a new page or the first row of a block.
void chknpg(std::int32_t luout, std::int32_t row, std::int32_t s1, std::int32_t e1, std::int32_t pgelen,
            std::int32_t pgewid, std::int32_t minlin, char ffch, page_texts& texts, const block_state& block,
            page_state& page, rt::text_ref errmes);

// wr2dmt: prints rows s1 .. s1+n1-1 and columns s2 .. s2+n2-1 of the array of
// type `dtype` (rarray d1 x d2, iarray id1 x id2 or doublearray
// doubledim1 x doubledim2, column-major). `intflg`/`intres` as in
// page_state; `fpfm` true prints all matrix heading lines at the first
// heading. pgefmt, cntfmt(2..4), valfmt and outfmt are normalised and
// written back; cntfmt(1) keeps the caller's value.
void wr2dmt(char dtype, rt::farray_view<float, 1> rarray, rt::farray_view<std::int32_t, 1> iarray, std::int32_t d1,
            std::int32_t d2, std::int32_t id1, std::int32_t id2, std::int32_t doubledim1, std::int32_t doubledim2,
            rt::farray_view<double, 1> doublearray, std::int32_t n1, std::int32_t n2, std::int32_t s1,
            std::int32_t s2, rt::farray_view<std::int32_t, 1> outfmt, rt::farray_view<std::int32_t, 1> pgefmt,
            rt::farray_view<std::int32_t, 1> cntfmt, rt::farray_view<std::int32_t, 1> valfmt, page_texts& texts,
            std::int32_t lout, rt::text_ref result, bool& intflg, char& intres, bool fpfm, std::int32_t stn1,
            std::int32_t stn2, std::int32_t eln1, std::int32_t eln2, const matrix_sets& sets, rt::text_ref errmes);
