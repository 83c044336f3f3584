/*
 * Checks a block of a column-major array, cuts it into two-dimensional submatrices and hands them
 * one by one to wr2dmt. Validation comes first, then the choice of row, column and outer
 * dimensions, then a loop that locates a submatrix, copies it if needed, writes its heading lines,
 * prints it and steps the outer positions. The heading counts in texts are saved before the loop
 * and put back when it ends, whether by completion, by a reported error or by the user's finish
 * answer. pgefmt and cntfmt carry settings for each submatrix to the printer and keep the last
 * ones afterwards.
 */
#include "solver/print/wrrimt.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "solver/base/conversions.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/base/kxcnta.h"
#include "solver/base/kxcxsz.h"
#include "solver/base/kxbas1_variables.h"

namespace {

constexpr std::string_view kWrrimtName = "WRRIMT";
constexpr std::int32_t wrrimt_maxdim = 15;     // entries of the dimension arrays
constexpr std::int32_t maxprint = 12;   // dimensions the printer walks
constexpr std::size_t lenposlist = 128;  // longest position list
constexpr std::size_t minhead = 70;     // shortest matrix heading line

// The message is handed back in errmes before the stop. Callers return at once after this call, so
// no step runs on input that failed a check.
void wrrimt_stop(rt::text_ref errmes, std::string_view message, std::int32_t code) {
  hand_back(errmes, message);
  termination::error_stop(kWrrimtName, errmes, code);
}

void terminal(const std::string& line) { kx_output::kx_to_out_1('u', 0, line); }

std::string wrrimt_trimmed(std::string_view s) { return std::string(s.substr(0, rt::len_trim(s))); }

using dims = std::array<std::int64_t, wrrimt_maxdim + 1>;  // indexed 1..15

// The set or element text "(a,b,...)" of dimensions 1..actdim.
std::string element_text(std::int32_t actdim, rt::farray_view<std::int32_t, 1> setnoarray, dims eln,
                         const layout_sets& sets, rt::text_ref errmes) {
  // kxses3i8 writes into this blank buffer and reports the used length in lsech, to which the text
  // is then cut. An element number of 0 leaves the set's name in place: numbers {2, 0, 1} can give
  // ("south",COM,1). The views start at data() + 1 because entry 0 of dims is unused.
  std::string buf(1024, ' ');
  std::int32_t lsech = 0;
  kxses3i8(actdim, ",", wrrimt_maxdim, setnoarray, rt::farray_view<std::int64_t, 1>(eln.data() + 1, wrrimt_maxdim),
           sets.mmnst, sets.stnm, sets.stelst, sets.elad, sets.mmel, sets.stel, rt::text_ref(buf.data(), buf.size()),
           lsech, errmes);
  buf.resize(static_cast<std::size_t>(std::max(lsech, 0)));
  return buf;
}

}  // namespace

void wrrimt(std::int32_t adim, rt::farray_view<std::int64_t, 1> dimarray, rt::farray_view<std::int64_t, 1> stposarray,
            const layout_source& array, rt::farray_view<std::int64_t, 1> hmtowritearray,
            rt::farray_view<std::int32_t, 1> outfmt, rt::farray_view<std::int32_t, 1> pgefmt,
            rt::farray_view<std::int32_t, 1> cntfmt, rt::farray_view<std::int32_t, 1> valfmt, page_texts& texts,
            std::int32_t lout, rt::text_ref result, bool& intflg, char& intres, bool fpfm, bool usesei,
            std::string_view cname, rt::farray_view<std::int32_t, 1> setnoarray,
            rt::farray_view<std::int64_t, 1> eltnoarray, const layout_sets& sets, bool d1drow, rt::text_ref errmes) {
  // 1. The calling convention.
  if (static_cast<int>(array.usesinglearray) + static_cast<int>(array.usedoublearray) +
          static_cast<int>(array.useintarray) != 1)
    return wrrimt_stop(errmes, "E-NHERE problem", termination::kInternalError);
  // These loops check all 15 entries, including those past adim, so callers must fill the unused
  // ones too: at least 0 for extents and counts, at least 1 for starts.
  for (std::int32_t i = 1; i <= wrrimt_maxdim; ++i)
    if (dimarray(i) < 0) return wrrimt_stop(errmes, "E-Expect DimArray to be at least 0", termination::kInternalError);
  for (std::int32_t i = 1; i <= wrrimt_maxdim; ++i)
    if (hmtowritearray(i) < 0)
      return wrrimt_stop(errmes, "E-Expect HMToWRiteArray to be at least 0", termination::kInternalError);
  for (std::int32_t i = 1; i <= wrrimt_maxdim; ++i)
    if (stposarray(i) < 1) {
      terminal("StposArray(" + std::to_string(i) + ")=" + std::to_string(stposarray(i)));
      return wrrimt_stop(errmes, "E-Expect StposArray to be at least 1", termination::kInternalError);
    }

  // 2. The number of dimensions and the written positions.
  std::int32_t actdim = adim;
  // Searches from the highest dimension down and stops at the first hit. A count of 0 is no hit:
  // counts {3, 0} with starts of 1 give one dimension, so the empty second one is noticed in step
  // 3 only when adim covers it.
  if (actdim < 1) {
    actdim = 0;
    for (std::int32_t i = wrrimt_maxdim; i >= 1 && actdim == 0; --i)
      if (hmtowritearray(i) > 1 || stposarray(i) > 1) actdim = i;
  }
  // This only protects the 15-entry arrays. Dimension counts of 13 to 15 pass here and are refused
  // in step 6, after the test for empty dimensions.
  if (actdim > wrrimt_maxdim)
    return wrrimt_stop(errmes, "E-Not implemented for ACTDIM>12", termination::kInternalError);
  dims dim{}, stpos{}, hmt{}, last{};
  dim.fill(1);
  stpos.fill(1);
  hmt.fill(1);
  last.fill(1);
  for (std::int32_t i = 1; i <= actdim; ++i) {
    dim[i] = dimarray(i);
    stpos[i] = stposarray(i);
    hmt[i] = hmtowritearray(i);
    last[i] = stpos[i] + hmt[i] - 1;
    // An empty dimension passes this test: extent 0, start 1 and count 0 give last = 0. It is then
    // answered in step 3 with a message instead of a stop.
    if (last[i] > dim[i]) {
      terminal("HMToWriteArray(" + std::to_string(i) + ")=" + std::to_string(hmt[i]));
      terminal("StposArray=" + std::to_string(stpos[i]) + ", DimArray=" + std::to_string(dim[i]));
      return wrrimt_stop(errmes, "E-Endpos/DimArray problem", termination::kInternalError);
    }
  }

  // 3. Nothing to write.
  for (std::int32_t i = 1; i <= actdim; ++i)
    if (hmt[i] == 0) {
      // Nothing in texts or pgefmt has been changed yet, so there is nothing to restore on this
      // return.
      kx_output::kx_to_out_1('u', lout, "\\\\n\\\\n This array has a zero dimension and hence contains no data.\\\\n");
      return;
    }

  // 4. Multipliers; the array must hold every position of its extents (a
  // shorter array would be read past its end).
  dims mult{};
  mult.fill(1);
  kxcmultarr(actdim, rt::farray_view<std::int64_t, 1>(dim.data() + 1, wrrimt_maxdim),
             rt::farray_view<std::int64_t, 1>(mult.data() + 1, wrrimt_maxdim), errmes);
  {
    // The full extents must fit even if only a block is printed. On overflow the product is held
    // at INT64_MAX, and it cannot fall back to 0 afterwards, because an extent of 0 forces a count
    // of 0 and has returned in step 3.
    std::int64_t total = 1;
    for (std::int32_t i = 1; i <= actdim; ++i)
      if (__builtin_mul_overflow(total, dim[i], &total)) total = INT64_MAX;
    const std::int64_t have = array.usesinglearray   ? std::min(array.sizesinglearray, array.singlearray.size())
                              : array.usedoublearray ? std::min(array.sizedoublearray, array.doublearray.size())
                                                     : std::min(array.sizeintarray, array.intarray.size());
    if (total > have) return wrrimt_stop(errmes, "E-Endpos/DimArray problem", termination::kInternalError);
  }

  // 5. The sets of the whole array.
  std::string setdesc;
  if (usesei) setdesc = element_text(actdim, setnoarray, dims{}, sets, errmes);

  // 6. Room for the added heading lines; the dimensions that vary.
  const std::int32_t nmxhead0 = texts.nmxhead, nphead0 = texts.nphead, npfoot0 = texts.npfoot;
  // Used on the ways out of the print loop that follow a wr2dmt call. Only the counts are put
  // back; the text in the added heading slots remains, beyond the restored count.
  const auto restore = [&] {
    texts.nmxhead = nmxhead0;
    texts.nphead = nphead0;
    texts.npfoot = npfoot0;
  };
  const std::int32_t added = actdim >= 1 ? (usesei ? 2 : 1) : 0;
  if (actdim >= 1) {
    const auto mmxhead = static_cast<std::int32_t>(texts.mxhead.size());
    if (texts.mxhead.elem_len() < minhead) {
      result = "E-Matrix headers too short";
      return wrrimt_stop(errmes, "E-Matrix headers too short", termination::kError);
    }
    // With 4 slots and 3 in use, the two lines needed with `usesei` make 5 and are refused, while
    // a single line would still fit.
    if (texts.nmxhead + added > mmxhead) {
      result = "E-Too many matrix headers already defined";
      return wrrimt_stop(errmes, "E-Too many matrix headers already defined", termination::kError);
    }
    if (actdim > maxprint) return wrrimt_stop(errmes, "E-Not implemented for ACTDIM>12", termination::kInternalError);
  }
  // Dimensions with a count of 1 stay at their start position and get no rows, columns or loop.
  // For counts {2, 4, 1} vary is {1, 2}: 2 rows, 4 columns and a single submatrix.
  std::vector<std::int32_t> vary;
  for (std::int32_t i = 1; i <= actdim; ++i)
    if (hmt[i] >= 2) vary.push_back(i);
  const std::int32_t rowdim = vary.size() >= 1 ? vary[0] : 0;
  const std::int32_t coldim = vary.size() >= 2 ? vary[1] : 0;
  const std::int64_t nrows = rowdim ? hmt[rowdim] : 1, ncols = coldim ? hmt[coldim] : 1;
  // When every dimension is printed in full, those skipped between rows and columns have extent 1,
  // so each submatrix is contiguous in the array and can be printed in place. Otherwise it is
  // gathered into a work array first.
  bool whole = true;
  for (std::int32_t i = 1; i <= actdim; ++i) whole = whole && hmt[i] == dim[i] && stpos[i] == 1;
  std::int32_t rows4 = 0, cols4 = 0;
  kxi8toi4(nrows, rows4, errmes);
  kxi8toi4(ncols, cols4, errmes);
  const std::int64_t nwork = whole ? 1 : nrows * ncols;
  // Room for one submatrix, reused on each pass of the loop. The types not in use get a single
  // element.
  std::vector<float> rwork(array.usesinglearray ? static_cast<std::size_t>(nwork) : 1);
  std::vector<double> dwork(array.usedoublearray ? static_cast<std::size_t>(nwork) : 1);
  std::vector<std::int32_t> iwork(array.useintarray ? static_cast<std::size_t>(nwork) : 1);

  // The set tables with 4-byte positions, as the matrix printer takes them.
  std::vector<std::int32_t> elad4(static_cast<std::size_t>(std::max<std::int64_t>(sets.elad.size(), 1)));
  for (std::int64_t s = 1; s <= sets.elad.size(); ++s) kxi8toi4(sets.elad(s), elad4[static_cast<std::size_t>(s - 1)], errmes);
  matrix_sets msets;
  msets.usesei = usesei;
  msets.mmnst = sets.mmnst;
  msets.stelst = rt::text_array_view(sets.stelst.data(), 1, sets.stelst.size());
  msets.elad = rt::farray_view<std::int32_t, 1>(elad4.data(), static_cast<std::int64_t>(elad4.size()));
  kxi8toi4(sets.mmel, msets.mmel, errmes);
  msets.stel = sets.stel;

  // The set and element numbers of the printed rows and columns (with
  // `d1drow` the single dimension becomes the columns, numbers and set
  // following it).
  const bool onerow = d1drow && vary.size() == 1;
  const std::int32_t prow = onerow ? 0 : rowdim, pcol = onerow ? rowdim : coldim;
  const auto set_of = [&](std::int32_t d) { return usesei && d ? setnoarray(d) : 0; };
  std::int32_t eln1 = 0, eln2 = 0;
  if (usesei && prow) kxi8toi4(eltnoarray(prow), eln1, errmes);
  if (usesei && pcol) kxi8toi4(eltnoarray(pcol), eln2, errmes);
  const std::int32_t stn1 = set_of(prow), stn2 = set_of(pcol);
  if (onerow && ncols != 1) return wrrimt_stop(errmes, "E-MDO(1) error", termination::kInternalError);
  std::int32_t first1 = 1, first2 = 1;
  if (prow) kxi8toi4(stpos[prow], first1, errmes);
  if (pcol) kxi8toi4(stpos[pcol], first2, errmes);
  // Swapping the two counts turns the vector into one row without moving data, as a single row and
  // a single column have the same storage order. Three values from position 2 become 1 x 3 with
  // columns numbered 2, 3, 4.
  const std::int32_t n1 = onerow ? cols4 : rows4, n2 = onerow ? rows4 : cols4;

  // 7. The outer dimensions, the third varying one changing fastest.
  const std::vector<std::int32_t> outer(vary.begin() + std::min<std::size_t>(vary.size(), 2), vary.end());
  dims pos = stpos;
  // Read once before the loop, because step 10 overwrites pgefmt(4) for each submatrix.
  const std::int32_t p = pgefmt(4);
  bool firstsub = true;
  for (;;) {
    // With no outer dimensions this stays true, so the only submatrix is both first and last.
    bool lastsub = true;
    for (std::int32_t d : outer) lastsub = lastsub && pos[d] == last[d];

    // The position of the submatrix's first element, from 0.
    std::int64_t base = 0;
    // For extents 5 x 4 x 6 the multipliers are 1, 5 and 20. Position (2, 1, 3) gives 1 + 0 + 2 *
    // 20 = 41, the offset of the 42nd element.
    for (std::int32_t i = 1; i <= actdim; ++i) base += (pos[i] - 1) * mult[i];

    // 8. A block is copied into the work array.
    if (!whole) {
      dims arg = pos;
      for (std::int64_t c = 1; c <= ncols; ++c)
        for (std::int64_t r = 1; r <= nrows; ++r) {
          std::int64_t x = base;
          if (rowdim) x += (r - 1) * mult[rowdim];
          if (coldim) x += (c - 1) * mult[coldim];
          // An optional cross-check: kxarrposi8 works out the position of each element from its
          // indices. It counts from 1 and x from 0, hence the comparison with x + 1.
          if (kxbas1_variables::state.checkwithkxarrpos) {
            if (rowdim) arg[rowdim] = pos[rowdim] + r - 1;
            if (coldim) arg[coldim] = pos[coldim] + c - 1;
            std::int64_t check = 0;
            kxarrposi8(actdim, wrrimt_maxdim, rt::farray_view<std::int64_t, 1>(arg.data() + 1, wrrimt_maxdim),
                       rt::farray_view<std::int64_t, 1>(dim.data() + 1, wrrimt_maxdim), check, errmes);
            if (check != x + 1) {
              terminal("ArrPos,X=" + std::to_string(check) + " " + std::to_string(x + 1));
              return wrrimt_stop(errmes, "E-ArrPos/X error", termination::kInternalError);
            }
          }
          // The work array is column-major as well: with 2 rows, row 2 of column 3 goes to 1 + 2 *
          // 2 = 5.
          const auto w = static_cast<std::size_t>(r - 1 + nrows * (c - 1));
          if (array.usesinglearray) rwork[w] = array.singlearray(x + 1);
          else if (array.usedoublearray) dwork[w] = array.doublearray(x + 1);
          else iwork[w] = array.intarray(x + 1);
        }
    }

    // 9. The heading lines saying which part of the array this is.
    if (actdim >= 1) {
      std::string list;
      dims eln{};
      for (std::int32_t i = 1; i <= actdim; ++i) {
        const bool isouter = i != rowdim && i != coldim && hmt[i] >= 2;
        // An element number given for the dimension stands for its first
        // (or current) position.
        const std::int64_t shown = usesei && eltnoarray(i) != 0 ? eltnoarray(i) : pos[i];
        if (i > 1) list += ", ";
        list += std::to_string(shown);
        if (i == rowdim || i == coldim) list += "-" + std::to_string(shown + hmt[i] - 1);
        // A walked dimension shows its current element, so the heading changes with each
        // submatrix. The others show the element number given, or the set's name if that is 0.
        eln[i] = isouter ? pos[i] : eltnoarray(i);
      }
      list += ")";
      if (list.size() > lenposlist) list.resize(lenposlist);
      if (usesei) {
        const std::string eldesc = element_text(actdim, setnoarray, eln, sets, errmes);
        // The added lines go right after the caller's own headings. Slots and count are derived
        // from nmxhead0 on each pass, so a new submatrix replaces the previous lines instead of
        // adding to them.
        texts.mxhead(nmxhead0 + 1) =
            " Next submatrix contains numbers from " + wrrimt_trimmed(cname) + eldesc + " part, which are";
        texts.mxhead(nmxhead0 + 2) = "  positions (" + list + " of " + wrrimt_trimmed(cname) + setdesc + ".";
      } else {
        texts.mxhead(nmxhead0 + 1) = "Next submatrix contains numbers from (" + list;
      }
      texts.nmxhead = nmxhead0 + added;
    }

    // 10. New-page control, numbering and the first-matrix flag.
    std::int32_t newpage = p;
    // Spreads one request over several submatrices: with p = 3 and three of them, the first gets 1
    // (begin a page), the middle one 0 and the last 2 (close the page). A lone submatrix, or a p
    // outside 0 to 3, passes through unchanged.
    if (p >= 0 && p <= 3 && !(firstsub && lastsub)) {
      if (firstsub) newpage = (p == 1 || p == 3) ? 1 : 0;
      else if (lastsub) newpage = (p == 2 || p == 3) ? 2 : 0;
      else newpage = 0;
    }
    pgefmt(4) = newpage;
    cntfmt(2) = first1;
    cntfmt(3) = first2;

    // 11-12. Print the submatrix.
    char dtype = 'i';
    // wr2dmt takes views of all three types. The two not in use point at these single values with
    // extents 1 x 1, and the branches below replace the one that dtype names.
    float rstand = 0;
    double dstand = 0;
    std::int32_t istand = 0;
    rt::farray_view<float, 1> rv(&rstand, 1);
    rt::farray_view<double, 1> dv(&dstand, 1);
    rt::farray_view<std::int32_t, 1> iv(&istand, 1);
    std::int32_t rd1 = 1, rd2 = 1, dd1 = 1, dd2 = 1, id1 = 1, id2 = 1;
    const std::int64_t count = static_cast<std::int64_t>(n1) * n2;
    if (array.usesinglearray) {
      dtype = 'r';
      // The in-place view stays within the array, because step 4 made sure that the product of the
      // extents fits.
      rv = whole ? rt::farray_view<float, 1>(array.singlearray.data() + base, count)
                 : rt::farray_view<float, 1>(rwork.data(), count);
      rd1 = n1;
      rd2 = n2;
    } else if (array.usedoublearray) {
      dtype = 'd';
      dv = whole ? rt::farray_view<double, 1>(array.doublearray.data() + base, count)
                 : rt::farray_view<double, 1>(dwork.data(), count);
      dd1 = n1;
      dd2 = n2;
    } else {
      iv = whole ? rt::farray_view<std::int32_t, 1>(array.intarray.data() + base, count)
                 : rt::farray_view<std::int32_t, 1>(iwork.data(), count);
      id1 = n1;
      id2 = n2;
    }
    wr2dmt(dtype, rv, iv, rd1, rd2, id1, id2, dd1, dd2, dv, n1, n2, 1, 1, outfmt, pgefmt, cntfmt, valfmt, texts, lout,
           result, intflg, intres, firstsub ? fpfm : false, stn1, stn2, eln1, eln2, msets, errmes);
    firstsub = false;
    // A text starting with "E" in either errmes or result counts as an error and ends the print
    // after the counts are restored; other messages let the loop go on.
    if (rt::trim(errmes.view()).starts_with("E") || rt::trim(result.view()).starts_with("E")) {
      restore();
      peret(kWrrimtName);
      return;
    }
    if (intflg && intres == 'f') break;

    // The next combination of the outer dimensions.
    std::size_t k = 0;
    // Works like an odometer: the first outer dimension with room moves on, and those before it
    // return to their start. Two dimensions running from 1 to 2 give (1,1), (2,1), (1,2), (2,2).
    // If none has room, k reaches outer.size() and the print is complete, which with no outer
    // dimensions happens after one pass.
    for (; k < outer.size(); ++k) {
      const std::int32_t d = outer[k];
      if (pos[d] < last[d]) {
        ++pos[d];
        break;
      }
      pos[d] = stpos[d];
    }
    if (k == outer.size()) break;
  }
  // 13.
  restore();
}
