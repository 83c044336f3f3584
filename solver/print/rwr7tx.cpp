/*
 * Moves a block of reals between text and memory, with `vect` as the staging area in storage
 * order, first index fastest. A read fills `vect` and then scatters it over the block in `arr`; a
 * write gathers the block into `vect` and prints from there. Arguments are checked first, then
 * txphmd deals with the how-much-data line and returns the sizes, the number of dimensions and the
 * dimension map that the rest of the call works from. Wrong calls end in rwr7tx_stop, while data
 * that do not fit return normally with `doneok` false.
 */
#include "solver/print/rwr7tx.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/har/header_echo.h"
#include "solver/base/kxcxsz.h"
#include "solver/print/column_output.h"
#include "solver/print/hmd_line.h"
#include "solver/print/text_headings.h"
#include "solver/print/text_values.h"
#include "solver/runctl/kxunit.h"

namespace {

constexpr std::string_view kRwr7txName = "RWR7TX";
// Longest heading text shown in the first cell of a spreadsheet's
// column-heading line.
constexpr std::int32_t rwr7tx_mmcsexptousesse = 50;

// Hands the message back in `errmes` before stopping, so the text is still there for whoever
// intercepts the stop. Being void, it can stand in a `return` statement of rwr7tx.
void rwr7tx_stop(const std::string& message, rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::error_stop(kRwr7txName, errmes.view(), termination::kInternalError);
}

void say(char mode, std::int32_t unit, const std::string& message) { kx_output::kx_to_out_1(mode, unit, message); }

// Calls `body(pos_in_arr)` for every element of the block s..s+n-1 of an
// array of extents d, first index fastest (positions from 1).
template <class F>
void for_block(const std::int32_t (&d)[7], const std::int32_t (&s)[7], const std::int32_t (&n)[7], F body) {
  // `i` holds zero-based offsets into the block and works as an odometer. With d = 3,4,2, s =
  // 2,2,1 and n = 2,3,2 (the rest 1) the positions run 5, 6, 8, 9, 11, 12, then 17 and on.
  std::array<std::int64_t, 7> i{};
  // An empty dimension must leave here: the loop below calls `body` before it tests anything, and
  // a counter that starts at 0 would not meet a size of 0 when incremented.
  for (int k = 0; k < 7; ++k)
    if (n[k] <= 0) return;
  while (true) {
    std::int64_t pos = 0;
    // Nested multiplication from the last dimension down gives the zero-based position. For the
    // first element of the block above: 0*2+0 = 0, 0*4+1 = 1, 1*3+1 = 4, so `body` gets 5.
    for (int k = 6; k >= 0; --k) pos = pos * d[k] + (s[k] + i[static_cast<std::size_t>(k)] - 1);
    body(pos + 1);
    // A counter that reaches its size goes back to 0 and carries into the next dimension; a carry
    // out of the seventh means the block is done.
    int k = 0;
    while (k < 7 && ++i[static_cast<std::size_t>(k)] == n[k]) i[static_cast<std::size_t>(k++)] = 0;
    if (k == 7) return;
  }
}

}  // namespace

void rwr7tx(std::string_view acttp, std::int32_t actun, std::string_view avch, bool knosz, bool fixdim,
            std::int32_t csdim, const std::int32_t (&d)[7], rt::farray_view<float, 1> arr, const std::int32_t (&s)[7],
            std::int32_t dvect, std::string_view dvname, rt::farray_view<float, 1> vect, std::int32_t vectst,
            std::int32_t (&n)[7], rt::text_ref dftopt, std::string_view datsep, bool solnfl, std::int32_t mcprow,
            bool neltx, bool usesei, std::string_view csname, const std::int32_t (&stn_in)[7],
            const std::int32_t (&eln)[7], const rwr7tx_sets& sets, bool report, bool& doneok, bool wrhdln,
            std::string_view wrhead, std::string_view wrlnm, rt::text_ref errmes) {
  kx_callinfo::scope ci(kRwr7txName);
  doneok = true;
  const std::string av(avch.substr(0, std::min<std::size_t>(1, avch.size())));
  if (av != "a" && av != "v") return rwr7tx_stop("E-Unexpected AVCH", errmes);
  const bool isar = av == "a";
  if (actun > 0) {
    bool attached = false;
    kxflatun(actun, true, "internal", attached, errmes);
  }
  const char act = acttp.empty() ? ' ' : acttp[0];
  // `opt` keeps the layout as it was on entry and steers the write. The read hands `dftopt` itself
  // on, after txphmd and txortr have had it by reference.
  const std::string opt(rt::trim(dftopt.view().substr(0, std::min<std::size_t>(3, dftopt.view().size()))));
  bool ssel = false, ssnel = false;
  if (act == 'w') {
    if (opt != "row" && opt != "col" && opt != "sse" && opt != "sso") {
      say('t', 0, " Allowed values of DFTOPT are row, col, sse or sso");
      return rwr7tx_stop("E - bad call to RWR7TX", errmes);
    }
    if ((opt == "sse" || opt == "sso") && actun < 1) {
      say('t', 0, " Terminal writes (unit " + std::to_string(actun) + ") are not allowed for DFTOPT = '" + opt + "'");
      return rwr7tx_stop("E - bad call to RWR7TX", errmes);
    }
    // At most one of these two is true. "sse" without set information has no labels to show, so it
    // counts as the unlabelled kind, although `opt` stays "sse".
    ssel = opt == "sse" && usesei;
    ssnel = opt == "sso" || (opt == "sse" && !usesei);
  }
  if (act != 'r' && act != 'w') return rwr7tx_stop("E-Unexpected ACTTP", errmes);
  const bool knowsz = act == 'r' ? knosz : true;
  // With "," between the values, a heading such as XX(REG:COM:1) has to use another separator
  // between sets, or it would fall apart into several spreadsheet cells.
  const std::string setsep =
      act == 'w' && (opt == "sso" || opt == "sse") && !datsep.empty() && datsep[0] == ',' ? ":" : ",";
  // The how-much-data line works with 15 dimensions, so slots 8 to 15 stay at 1. If the sizes are
  // to come from the file, the first seven stay at 1 too.
  std::array<std::int32_t, 15> orsz;
  orsz.fill(1);
  if (knowsz)
    for (int k = 0; k < 7; ++k) orsz[static_cast<std::size_t>(k)] = n[k];
  if (isar) {
    for (int k = 0; k < 7; ++k)
      if (s[k] < 1) return rwr7tx_stop("E-Start pos error", errmes);
    // The declared extents must lie within the storage behind `arr`.
    std::int64_t extent = 1;
    for (int k = 0; k < 7; ++k)
      if (d[k] < 0 || __builtin_mul_overflow(extent, std::int64_t{d[k]}, &extent)) extent = -1;
    if (extent < 0 || extent > arr.size()) return rwr7tx_stop("E-Unexpected extents of ARR", errmes);
  }
  // `dvect` may be smaller than the storage behind `vect`; the room check below then goes by
  // `dvect`.
  if (vectst < 1 || dvect > vect.size()) return rwr7tx_stop("E-Unexpected DVECT or VECTST", errmes);

  // The two room checks; a write makes them before it writes anything.
  const auto vector_fits = [&] {
    // `n` is captured by reference, so a read with unknown sizes must fill it from the file before
    // calling this. Five values from position 3 need 3+5-1 = 7 places. A negative size is handled
    // like a product too large for 64 bits.
    std::int64_t ntot = 1;
    bool overflow = false;
    for (int k = 0; k < 7; ++k)
      if (n[k] < 0 || __builtin_mul_overflow(ntot, std::int64_t{n[k]}, &ntot)) overflow = true;
    const std::int64_t need = overflow ? -1 : vectst + ntot - 1;
    if (!overflow && need <= dvect) return true;
    // The doubled backslash and n inside these texts come out as a line break.
    say('t', 0,
        "\\\\n %% The vector array in subroutine 'RWR7TX' is not large \\\\n  enough to complete this read/write.");
    say('t', 0,
        "\\\\n For this to succeed, the value of the parameter '" + std::string(rt::trim(dvname)) + "' would need to");
    say('t', 0,
        "  be increased from its present value of " + std::to_string(dvect) + " to at least " +
            (overflow ? std::string("more than 9223372036854775807") : std::to_string(need)) + ".");
    say('t', 0, "    [Is the amount of data on the file as expected?]");
    doneok = false;
    return false;
  };
  const auto block_fits = [&] {
    if (!isar) return true;
    // The last index used in each dimension is s+n-1: start 2 and size 3 need an extent of 4. The
    // sum is formed in 64 bits so that large 32-bit values cannot wrap.
    for (int k = 0; k < 7; ++k)
      if (std::int64_t{s[k]} + n[k] - 1 > d[k]) {
        say('t', 0,
            "\\\\n %% The array in subroutine 'RWR7TX' is not large \\\\n  enough to complete this read/write.");
        say('t', 0, "\\\\n For this to succeed, at least one of its dimensions would need to be increased.");
        say('t', 0, "    [Is the amount of data on the file as expected?]");
        doneok = false;
        return false;
      }
    return true;
  };
  // The checks have already reported and cleared `doneok`. The second runs only if the first
  // passes, so one misfit gives one message.
  if (act == 'w' && (!vector_fits() || !block_fits())) return;

  bool wras = false;
  if (act == 'w')
    for (int k = 1; k <= std::min(csdim, 15); ++k) wras = wras || orsz[static_cast<std::size_t>(k - 1)] == 1;
  const bool addlab = !neltx && csdim != 0;

  bool isrd = false, iswr = false, isterm = false, perfm = false;
  std::array<std::int32_t, 15> rqsz{}, rqmap{};
  std::int32_t rqdim = 0;
  // Reads or writes the how-much-data line. `rqsz` and `rqdim` describe the data as laid out on
  // the file, and `rqmap` leads from a dimension there to the dimension of the caller's array,
  // with 0 for none.
  txphmd(std::string(1, act), actun, "r", knowsz, fixdim, dftopt, datsep, solnfl, wras,
         rt::farray_view<std::int32_t, 1>(orsz.data(), 15), isrd, iswr, isterm,
         rt::farray_view<std::int32_t, 1>(rqsz.data(), 15), rqdim, rt::farray_view<std::int32_t, 1>(rqmap.data(), 15),
         usesei, perfm, doneok, wrhdln, wrhead, wrlnm, errmes);
  if (!doneok) return;
  const auto rq = [&](std::int32_t k) { return rqsz[static_cast<std::size_t>(k - 1)]; };
  const auto map = [&](std::int32_t k) { return rqmap[static_cast<std::size_t>(k - 1)]; };

  if (isrd) {
    if (!knowsz) {
      for (std::int32_t k = 8; k <= 15; ++k)
        if (rq(k) != 1) {
          say('t', 0, "\\\\n %% The data on the file have more than 7 dimensions: too many for this array.");
          doneok = false;
          return;
        }
      // The sizes go back to the caller before the room checks, so they are available even when
      // the data are then refused.
      for (int k = 0; k < 7; ++k) n[k] = rqsz[static_cast<std::size_t>(k)];
    }
    if (isterm) txortr(rqdim, dftopt, errmes);
    if (!vector_fits() || !block_fits()) return;
    // r7rvtx gets a writable view, so it is given a copy; `rqsz` is needed again for the report at
    // the end.
    std::array<std::int32_t, 7> rdsz{};
    std::copy_n(rqsz.begin(), 7, rdsz.begin());
    r7rvtx(actun, dftopt.view(), rt::farray_view<std::int32_t, 1>(rdsz.data(), 7), rqdim, vect, dvect, vectst, doneok,
           errmes);
    if (!doneok) return;
    if (isar) {
      // Both directions walk the block in the same order, which is what makes a written block come
      // back in place. Elements of `arr` outside the block are not touched.
      std::int64_t p = vectst;
      for_block(d, s, n, [&](std::int64_t pos) { arr(pos) = vect(p++); });
    }
  } else {
    if (isar) {
      // Gathering overwrites whatever the caller had in `vect` from `vectst` on, even though this
      // is a write.
      std::int64_t p = vectst;
      for_block(d, s, n, [&](std::int64_t pos) { vect(p++) = arr(pos); });
    }

    // The values.
    std::int64_t ntot = 1;
    // This product cannot overflow, because vector_fits has already formed it with checks.
    for (int k = 0; k < 7; ++k) ntot *= n[k];
    if (rqdim > 2 && !ssnel) {
      // Dimensions 3 and up count the matrices: 2x3x4 is announced as 4 matrices of size 2x3.
      std::int64_t nmat = 1;
      for (std::int32_t k = 3; k <= rqdim; ++k) nmat *= rq(k);
      rt::ftext<64> two;
      std::int32_t ltwo = 0;
      kxcxsz(2, rq(1), rq(2), 1, 1, 1, 1, 1, two.ref(), ltwo, errmes);
      say('u', actun,
          " ! (This array is shown as " + std::to_string(nmat) + " matrices - each of size " +
              std::string(two.view().substr(0, static_cast<std::size_t>(ltwo))) + ".)\\\\n");
    }
    if (ntot == 0) {
      say('u', actun, " ! (Is no data to show.)\\\\n");
    } else {
      // Label positions, slot 0 standing for a dimension rqmap leaves at 0.
      std::array<std::int32_t, 16> orst{}, stn{}, meln{};
      orst.fill(1);
      // `meln` is 0 for a dimension that runs over its elements and otherwise the fixed element.
      // Without set information a size of 1 is what marks a dimension as fixed, so start 5 with
      // size 1 gives 5. With it, `eln` decides, and a running dimension has to start at 1 while a
      // fixed one has to have size 1.
      for (int k = 1; k <= 7; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        orst[uk] = s[k - 1];
        stn[uk] = usesei ? stn_in[k - 1] : (k <= csdim ? 1 : 0);
        const std::int32_t el = usesei ? eln[k - 1] : s[k - 1];
        if (k > csdim) {
          meln[uk] = 0;
        } else if (usesei) {
          if (el < 1) {
            if (orst[uk] != 1) return rwr7tx_stop("E-Expect ORST=1", errmes);
            meln[uk] = 0;
          } else {
            if (orsz[uk - 1] != 1) return rwr7tx_stop("E-Expect ORSZ=1", errmes);
            meln[uk] = el;
          }
        } else {
          meln[uk] = orsz[uk - 1] == 1 ? orst[uk] : 0;
        }
      }
      // Unmapped dimensions read and write slot 0 in the loops below, which keeps the real slots
      // unharmed.
      stn[0] = 0;
      meln[0] = 0;
      orst[0] = 1;
      const auto at = [](std::array<std::int32_t, 16>& a, std::int32_t k) -> std::int32_t& {
        return a[static_cast<std::size_t>(k)];
      };
      const rt::text_array_view stelst_texts(sets.stelst.data(), 1, sets.stelst.size());
      // The range test comes first, so set number 0 (no set) or one beyond the table counts as
      // having no known names and the table is not indexed.
      const auto known = [&](std::int32_t set) {
        return set >= 1 && set <= sets.stelst.size() && sets.stelst(set) == 'k';
      };

      // A vector asked for in rows goes out as a column, unless `fixdim` insists on the dimensions
      // as given.
      const bool column = opt == "col" || (opt == "row" && rqdim == 1 && !fixdim);
      if (!column && opt != "row" && opt != "sse" && opt != "sso")
        return rwr7tx_stop("E-Bad value of data format option DFTOPT", errmes);
      // The label cell is dropped only for a single row of at most one dimension whose set has no
      // known element names.
      const bool c1rlab = !(rqdim <= 1 && rq(1) <= 1 && !known(at(stn, map(1))));
      std::int64_t mxprow = 0;
      if (mcprow > 0)
        mxprow = ssel && c1rlab ? (mcprow - 52) / 16 : (mcprow - 1) / 16;
      else
        mxprow = rq(2);
      // A narrow width can give 0 or less, and the next line divides by this number. That division
      // rounds up: 7 columns at 3 a line take 3 lines.
      mxprow = std::max<std::int64_t>(mxprow, 1);
      const std::int64_t nlines = (rq(2) + mxprow - 1) / mxprow;

      rt::ftext<128> csexp;
      std::int32_t lcsexp = 0;
      // Uses `meln` as it stands at the moment of the call, so the elements of dimensions 3 to 7
      // must be set first. With `dowrite` false the call serves only to obtain `csexp` and
      // `lcsexp`.
      const auto heading = [&](bool dowrite) {
        txsmhd(dowrite, actun, csdim, usesei, csname, setsep,
               rt::farray_view<std::int32_t, 1>(stn.data(), rt::bounds{0, 15}),
               rt::farray_view<std::int32_t, 1>(meln.data(), rt::bounds{0, 15}),
               rt::farray_view<std::int32_t, 1>(rqmap.data(), 15), rt::farray_view<std::int32_t, 1>(rqsz.data(), 15),
               sets.mmnst, sets.stnm, sets.stelst, sets.elad, sets.mmel, sets.stel, csexp.ref(), lcsexp, errmes);
      };
      const char sepc = datsep.empty() ? ' ' : datsep[0];
      const auto join = [&](const std::vector<std::string>& items) {
        std::string line;
        for (std::size_t k = 0; k < items.size(); ++k) line += (k ? std::string(1, sepc) : "") + items[k];
        return line;
      };
      // Call only for a set that passed `known`. With names of set 2 starting at 3, its element 2
      // is stel(4).
      const auto element = [&](std::int32_t set, std::int64_t e) {
        return std::string(sets.stel(sets.elad(set) + e - 1).view());
      };

      std::int64_t next = vectst;  // the column layout takes positions in order
      // Number of positions ahead of the current matrix. Row i starts at skpwk+i and steps by
      // rq(1): in the second 2x3 matrix skpwk is 6 and row 2 takes positions 8, 10 and 12.
      std::int64_t skpwk = vectst - 1;
      std::array<std::int32_t, 8> l{};
      for (l[7] = 1; l[7] <= rq(7); ++l[7])
        for (l[6] = 1; l[6] <= rq(6); ++l[6])
          for (l[5] = 1; l[5] <= rq(5); ++l[5])
            for (l[4] = 1; l[4] <= rq(4); ++l[4])
              for (l[3] = 1; l[3] <= rq(3); ++l[3]) {
                // Turns a position in the block into an element number: position 2 of a block that
                // starts at 3 is element 4.
                for (std::int32_t k = 3; k <= 7; ++k)
                  at(meln, map(k)) = l[static_cast<std::size_t>(k)] + at(orst, map(k)) - 1;
                bool begmat = true;
                if (column) {
                  if (rqdim > 1) heading(true);
                  // Here a column of the matrix is printed as a run of rq(1) neighbouring values,
                  // so the label roles of dimensions 1 and 2 are swapped compared with "row".
                  for (std::int32_t j = 1; j <= rq(2); ++j) {
                    at(meln, map(2)) = j + at(orst, map(2)) - 1;
                    const column_label label{.addlab = addlab,
                                             .usesei = usesei,
                                             .begmat = begmat,
                                             .chrow = '2',
                                             .chcol = rqdim > 1 ? "1" : " ",
                                             .setnor = at(stn, map(2)),
                                             .elnor = at(meln, map(2)),
                                             .setnoc = at(stn, map(1))};
                    kxoare('u', actun, dvect, vect, static_cast<std::int32_t>(next), rq(1), 1, label, sets.mmnst,
                           stelst_texts, sets.elad, sets.mmel, sets.stel, errmes);
                    next += rq(1);
                    begmat = false;
                  }
                  say('u', actun, " ");
                  continue;
                }
                bool built = false;
                if (rqdim >= 2 && !ssnel) {
                  // For a two-dimensional labelled spreadsheet the heading is built but not
                  // written, since its text goes into the first cell of the column-heading line
                  // instead.
                  heading(!(rqdim == 2 && ssel));
                  built = true;
                }
                const std::int32_t cs = at(stn, map(2));
                if (ssel && known(cs)) {
                  std::string first = "Unknown_Name";
                  if (built) {
                    first = std::string(csexp.view().substr(0, static_cast<std::size_t>(lcsexp)));
                    // 47 characters and the three of ".. " make exactly the 50 allowed.
                    if (c1rlab && lcsexp > rwr7tx_mmcsexptousesse) first = first.substr(0, 47) + ".. ";
                  }
                  // Long name lists are split at the same places as the values below, with the
                  // heading cell repeated on each line.
                  for (std::int64_t j = 1; j <= nlines; ++j) {
                    std::vector<std::string> items;
                    if (c1rlab) items.push_back(first);
                    for (std::int64_t k = (j - 1) * mxprow + 1; k <= std::min<std::int64_t>(j * mxprow, rq(2)); ++k)
                      items.push_back(element(cs, k));
                    say('f', actun, join(items));
                  }
                }
                for (std::int32_t i = 1; i <= rq(1); ++i) {
                  at(meln, map(1)) = i + at(orst, map(1)) - 1;
                  const std::int64_t stpos = skpwk + i;
                  if (opt == "row") {
                    const column_label label{.addlab = addlab,
                                             .usesei = usesei,
                                             .begmat = begmat,
                                             .chrow = '1',
                                             .chcol = rqdim < 2 ? " " : "2",
                                             .setnor = at(stn, map(1)),
                                             .elnor = at(meln, map(1)),
                                             .setnoc = at(stn, map(2))};
                    kxoare('u', actun, dvect, vect, static_cast<std::int32_t>(stpos), rq(2), rq(1), label, sets.mmnst,
                           stelst_texts, sets.elad, sets.mmel, sets.stel, errmes);
                  } else {
                    const std::int32_t rs = at(stn, map(1));
                    for (std::int64_t j = 1; j <= nlines; ++j) {
                      std::vector<std::string> items;
                      if (c1rlab && ssel) {
                        // Only the first line of a row carries its name, or "#" and the row
                        // number. Continuation lines get twelve blanks, so the values stay in
                        // their columns.
                        std::string label = j > 1 ? "" : known(rs) ? element(rs, i) : "#" + std::to_string(i);
                        label.resize(12, ' ');
                        items.push_back(label);
                      }
                      // `k` counts columns from 0 here, unlike in the name lines, because it is
                      // multiplied by the step rq(1).
                      for (std::int64_t k = (j - 1) * mxprow; k < std::min<std::int64_t>(j * mxprow, rq(2)); ++k)
                        items.push_back(
                            std::string(rt::trim(m_str::str_from_re(vect(stpos + k * rq(1)), "(1PG15.8E2)").view())));
                      say('f', actun, join(items));
                    }
                  }
                  begmat = false;
                }
                skpwk += std::int64_t{rq(1)} * rq(2);
                say('u', actun, " ");
              }
    }
  }

  if (report && !isterm) {
    std::array<std::int32_t, 15> sizes = rqsz;
    rprwhs(std::string(1, act), "r", rqdim, std::span<const std::int32_t>(sizes), false, " ", 78, errmes);
  }
}
