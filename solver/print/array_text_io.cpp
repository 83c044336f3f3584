/*
 * Reads or writes a block of a caller's array (single, double, integer or string) as text on a
 * unit. rwrictx checks the block, settles its sizes with txphmd2, then works either in place or
 * through a packed work vector that walk_block fills or empties. Writes go out one matrix at a
 * time, and a layout_walk carries the position from matrix to matrix. rwrictxss sits on top:
 * without subset maps it passes the call on, with them ngtricss moves values between the array and
 * a packed vector that rwrictx treats as the array. Checks come before storage is touched,
 * gathering before writing, scattering after a successful read.
 */
#include "solver/print/array_text_io.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "solver/base/conversions.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/har/header_echo.h"
#include "solver/base/kxcnta.h"
#include "solver/base/kxcxsz.h"
#include "solver/print/hmd_line.h"
#include "solver/print/text_headings.h"
#include "solver/print/text_values.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxunit.h"

namespace {

constexpr std::string_view kArrayTextIoName = "RWRICTX";
constexpr std::int32_t maxdim = 15;  // entries of the dimension arrays
// Smaller than maxdim on purpose: the arrays carry 15 entries, but walk_block stops when csdim
// exceeds 10 and the matrix loop stops when rqdim does.
constexpr std::int32_t maxcs = 10;   // dimensions of an array
constexpr std::size_t lenmsg = 128;  // message lines

using dims8 = std::array<std::int64_t, maxdim + 1>;  // indexed 1..15
using dims4 = std::array<std::int32_t, maxdim + 1>;  // indexed 1..15 (0 spare)

void t_out(const std::string& line) { kx_output::kx_to_out_1('t', 0, line); }
void u_out(std::int32_t unit, const std::string& line) { kx_output::kx_to_out_1('u', unit, line); }

// The message goes into errmes first, because error_stop is handed errmes and not the message
// itself.
void array_text_io_stop(rt::text_ref errmes, std::string_view message, std::int32_t code) {
  hand_back(errmes, message);
  termination::error_stop(kArrayTextIoName, errmes, code);
}

std::string trimmed(std::string_view s) { return std::string(s.substr(0, rt::len_trim(s))); }

// The view starts at entry 1 of the array, so view index i and array index i name the same
// dimension and the spare entry 0 stays hidden from callees.
rt::farray_view<std::int64_t, 1> view8(dims8& a) { return rt::farray_view<std::int64_t, 1>(a.data() + 1, maxdim); }
rt::farray_view<std::int32_t, 1> view4(dims4& a) { return rt::farray_view<std::int32_t, 1>(a.data() + 1, maxdim); }

// The capacity behind the array in use, in values (strings: whole strings).
std::int64_t capacity(const layout_source& a) {
  // The smaller of the stated size and the view's real size counts, so a caller that overstates
  // its size cannot widen the limit.
  if (a.usesinglearray) return std::min(a.sizesinglearray, a.singlearray.size());
  if (a.usedoublearray) return std::min(a.sizedoublearray, a.doublearray.size());
  if (a.useintarray) return std::min(a.sizeintarray, a.intarray.size());
  // Characters before charstpos belong to no string. With 48 characters, charstpos 7 and strings
  // of 6 this leaves 42 characters, so 7 strings; a part string at the end is dropped by the
  // division.
  const std::int64_t chars = std::min(a.sizechararray, a.chararray.size()) - (a.charstpos - 1);
  // Strings without length take up no storage, so nothing limits their number; this also keeps the
  // division below from dividing by zero.
  if (a.lenstringsinmemory <= 0) return INT64_MAX;
  return chars < 0 ? 0 : chars / a.lenstringsinmemory;
}

// The block must lie inside the caller's extents, and its last element
// inside the array's storage. Otherwise the five lines of a block that does
// not fit are written and false returned.
bool block_fits(std::int32_t csdim, bool guaranteed, bool direct, const dims8& dim, const dims8& stpos, const dims8& hmt,
                const dims8& mult, std::int64_t ntot, const layout_source& arr) {
  // Used for both kinds of refusal. For an extent, i is the dimension; for the storage check the
  // caller passes maxdim, the last position and the capacity in the same three places.
  const auto refuse = [](std::int32_t i, std::int64_t endpos, std::int64_t extent) {
    t_out("I=" + std::to_string(i));
    t_out("EndPosArray(i)=" + std::to_string(endpos) + ", DimArray(i)=" + std::to_string(extent));
    t_out("\\\\n %% The array in subroutine 'RWRICTX' is not large \\\\n  enough to complete this read/write.");
    t_out("\\\\n For this to succeed, at least one of its dimensions would need to be increased.");
    t_out("    [Is the amount of data on the file as expected?]");
    return false;
  };
  // Built up from offsets: with multipliers 1 and 3, a 2 x 2 block starting at (2,3) ends at
  // (3,4), giving 1 + 2*1 + 3*3 = 12.
  std::int64_t last = 1;  // position of the block's last element
  for (std::int32_t i = 1; i <= maxdim; ++i) {
    const std::int64_t endpos = hmt[i] + stpos[i] - 1;
    // `guaranteed` waives this extent check but not the storage check below. All 15 entries are
    // compared, also those past csdim, so these need a start and an extent that fit too.
    if (!guaranteed && endpos > dim[i]) return refuse(i, endpos, dim[i]);
    // An empty dimension is left out, since its end position lies before its start and would pull
    // `last` down.
    if (i <= csdim && hmt[i] >= 1) last += (endpos - 1) * mult[i];
  }
  // An empty block touches no storage, so it fits whatever the capacity.
  if (ntot == 0) return true;
  // In place the values are one run of ntot from the start position, so the end is counted along
  // that run and not from the end position of each dimension.
  if (direct) {
    last = 1;
    for (std::int32_t i = 1; i <= csdim; ++i) last += (stpos[i] - 1) * mult[i];
    last += ntot - 1;
  }
  const std::int64_t have = capacity(arr);
  if (last > have) return refuse(maxdim, last, have);
  return true;
}

// The walk of step 10: every element of the block, first index fastest,
// calling `move`(array position, work position).
template <class Move>
void walk_block(std::int32_t csdim, bool doall, const dims8& dim, const dims8& stpos, const dims8& hmt,
                const dims8& mult, bool gather, rt::text_ref errmes, Move move) {
  if (csdim > maxcs)
    return array_text_io_stop(errmes, gather ? "E-Not implemented for CSDIM>10 [1]" : "E-Not implemented for CSDIM>10",
                termination::kInternalError);
  // A zero extent must be caught here: the loop below moves an element before it tests any bound.
  // With csdim 0 this passes, and exactly one element, the scalar, is moved.
  for (std::int32_t i = 1; i <= csdim; ++i)
    if (hmt[i] == 0) return;
  // Copies, because view8 needs arrays it may modify and apos is stepped through the block.
  dims8 apos = stpos, dimc = dim;
  std::int64_t work = 0, arrpos = 0;
  for (;;) {
    // When the block is the whole array, both positions run in step and the multiplier sum can be
    // skipped.
    if (doall) {
      ++arrpos;
    } else {
      arrpos = 1;
      for (std::int32_t i = 1; i <= csdim; ++i) arrpos += (apos[i] - 1) * mult[i];
    }
    // Optional cross-check: kxarrposi8 works out the position again from the indices, and a
    // difference from arrpos stops the run before the element is moved.
    if (kxbas1_variables::state.checkwithkxarrpos) {
      std::int64_t check = 0;
      kxarrposi8(csdim, maxdim, view8(apos), view8(dimc), check, errmes);
      if (check != arrpos) {
        t_out("APOS(1,2)=" + std::to_string(apos[1]) + " " + std::to_string(apos[2]));
        t_out("APOS(3,4)=" + std::to_string(apos[3]) + " " + std::to_string(apos[4]));
        if (!gather) {
          t_out("APOS(5,6)=" + std::to_string(apos[5]) + " " + std::to_string(apos[6]));
          t_out("APOS(7,8)=" + std::to_string(apos[7]) + " " + std::to_string(apos[8]));
        }
        t_out("ArrPos,X=" + std::to_string(arrpos) + " " + std::to_string(check));
        return array_text_io_stop(errmes, gather ? "E-ArrPos/X error [1]" : "E-ArrPos/X error [2]",
                                  termination::kInternalError);
      }
    }
    ++work;
    move(arrpos, work);
    // Steps the indices like an odometer: the first one below its end advances, and those before
    // it go back to their start. A 2 x 2 block from (1,1) gives (1,1), (2,1), (1,2), (2,2).
    std::int32_t d = 1;
    for (; d <= csdim; ++d) {
      if (apos[d] < stpos[d] + hmt[d] - 1) {
        ++apos[d];
        break;
      }
      apos[d] = stpos[d];
    }
    // Every index has wrapped round, so the last element has been moved.
    if (d > csdim) return;
  }
}

}  // namespace

void rwrictx(std::string_view acttp, std::int32_t actun, bool knosz, bool fixdim, std::int32_t csdim,
             bool readwritedirectly, rt::farray_view<std::int64_t, 1> dimarray,
             rt::farray_view<std::int64_t, 1> stposarray, const layout_source& arr,
             rt::farray_view<std::int64_t, 1> hmtoreadorwritearray, rt::text_ref dftopt, std::string_view datsep,
             bool solnfl, std::int32_t mcprow, bool neltx, bool usesei, std::string_view csname,
             rt::farray_view<std::int32_t, 1> setnoarray, rt::farray_view<std::int64_t, 1> eltnoarray,
             const layout_sets& sets, bool report, bool& doneok, bool wrhdln, std::string_view wrhead,
             std::string_view wrlnm, rt::text_ref errmes) {
  kx_callinfo::scope ci(kArrayTextIoName);
  // 1. Entry.
  const int nhere = static_cast<int>(arr.usesinglearray) + static_cast<int>(arr.usedoublearray) +
                    static_cast<int>(arr.useintarray) + static_cast<int>(arr.usechararray);
  // The later branches test the four flags in turn and treat strings as the remaining case, so
  // none or two set flags would pick the wrong storage.
  if (nhere != 1) {
    t_out("NHERE=" + std::to_string(nhere));
    return array_text_io_stop(errmes, "E-Problem with logicals", termination::kInternalError);
  }
  doneok = true;
  // Single and double both count as 'r' up to the echo, where a write tells them apart.
  char thisdatatype = arr.useintarray ? 'i' : arr.usechararray ? 'c' : 'r';
  if (actun >= 1) {
    bool attached = false;
    kxflatun(actun, true, "internal", attached, errmes);
  }
  // Keeps loops over the dimensions within the 15 entries, also when csdim is negative or too
  // large.
  const std::int32_t ndim = std::clamp(csdim, 0, maxdim);
  // Local copies with 8-byte entries. Only hmt is changed later, when a read takes its sizes from
  // the file.
  dims8 dim{}, stpos{}, hmt{}, mult{};
  for (std::int32_t i = 1; i <= maxdim; ++i) {
    dim[i] = dimarray(i);
    stpos[i] = stposarray(i);
    hmt[i] = hmtoreadorwritearray(i);
  }
  mult.fill(1);
  // Cleared first, so that the test for a leading 'E' sees a message from kxcmultarr and not one
  // left from an earlier call.
  errmes = "";
  kxcmultarr(ndim, view8(dim), view8(mult), errmes);
  if (!errmes.view().empty() && errmes.view()[0] == 'E') {
    return termination::error_stop(kArrayTextIoName, errmes, termination::kError);
  }
  bool doall = true;
  for (std::int32_t i = 1; i <= ndim; ++i) doall = doall && dim[i] == hmt[i] && stpos[i] == 1;

  // 2. Layout checks of a write.
  const bool writing = !acttp.empty() && acttp[0] == 'w';
  const std::string dft = trimmed(dftopt.view());
  if (writing) {
    if (dft != "row" && dft != "col" && dft != "sse" && dft != "sso") {
      t_out("DFTOPT=\"" + dft + "\"");
      t_out(" Allowed values of DFTOPT are row, col, sse or sso");
      return array_text_io_stop(errmes, "E - bad call to RWRICTX", termination::kInternalError);
    }
    // Unit 0 and below mean the terminal, which takes the row and column layouts but not the
    // spreadsheet ones.
    if ((dft == "sse" || dft == "sso") && actun <= 0) {
      t_out("DFTOPT=\"" + dft + "\"");
      t_out(" Terminal writes (unit " + std::to_string(actun) + ") are not allowed for DFTOPT=\"" + dft + "\"");
      return array_text_io_stop(errmes, "E - bad call to RWRICTX", termination::kInternalError);
    }
  }
  // 3. Spreadsheet flags.
  const bool ssel = writing && dft == "sse" && usesei;
  // "sse" without set and element information is treated like "sso": no submatrix headings and no
  // line about the number of matrices.
  const bool ssnel = writing && (dft == "sso" || (dft == "sse" && !usesei));
  // 4. Action.
  bool knowsz = false;
  // A read relies on the caller for whether the sizes are known; a write always knows them, since
  // they come from the block itself.
  if (!acttp.empty() && acttp[0] == 'r') knowsz = knosz;
  else if (writing) knowsz = true;
  else return array_text_io_stop(errmes, "E-Unexpected ACTTP", termination::kInternalError);

  // 5. Separators and requested sizes.
  const char setsep = writing && (dft == "sso" || dft == "sse") && !datsep.empty() && datsep[0] == ',' ? ':' : ',';
  // Sizes stay 1 when a read does not know them yet, so orsz holds real requests only if knowsz is
  // true.
  dims4 orsz{};
  orsz.fill(1);
  if (knowsz)
    for (std::int32_t i = 1; i <= maxdim; ++i) kxi8toi4(hmt[i], orsz[static_cast<std::size_t>(i)], errmes);
  // A start below 1 would give positions before the array in walk_block. The test is skipped when
  // the caller asks for direct transfer.
  if (!readwritedirectly)
    for (std::int32_t i = 1; i <= maxdim; ++i)
      if (stpos[i] < 1) {
        t_out("StposArray(" + std::to_string(i) + ")=" + std::to_string(stpos[i]));
        return array_text_io_stop(errmes, "E-Start pos error", termination::kInternalError);
      }
  // Notes whether any dimension of the written block has size 1; the result is handed to txphmd2.
  bool wras = false;
  if (writing)
    for (std::int32_t i = 1; i <= ndim; ++i) wras = wras || orsz[static_cast<std::size_t>(i)] == 1;
  // A scalar has no element to name, so it gets no labels whatever neltx says.
  const bool addlab = !neltx && csdim != 0;
  std::int32_t lengthstringsonfile = writing ? arr.lenstringstoreadorwrite : 0;

  // The number of values, in 8 bytes with an overflow check.
  const auto count_values = [&](std::int64_t& ntot) {
    // All 15 entries multiply in, so those past csdim must be 1 for a true count: 3 x 2 and
    // thirteen ones give 6, a zero gives 0. A negative entry or an overflow returns false, and
    // ntot is then of no use.
    ntot = 1;
    for (std::int32_t i = 1; i <= maxdim; ++i)
      if (hmt[i] < 0 || __builtin_mul_overflow(ntot, hmt[i], &ntot)) return false;
    return true;
  };
  // A block in place must be one contiguous run of the caller's array: every
  // dimension before the last that is written more than once is whole.
  const auto contiguous = [&] {
    // In an array of 3 x 4 x 5, a block of 3 x 2 x 1 has lastvar 2 and passes, as dimension 1 is
    // whole: 6 values in a row. A block of 2 x 2 x 1 fails, because each column leaves a gap.
    // Dimension lastvar itself may be partial and start anywhere.
    std::int32_t lastvar = 0;
    for (std::int32_t i = 1; i <= ndim; ++i)
      if (hmt[i] > 1) lastvar = i;
    for (std::int32_t i = 1; i < lastvar; ++i)
      if (hmt[i] != dim[i] || stpos[i] != 1) return false;
    return true;
  };
  // Strings always move through the work vector, where they lie the file
  // length apart; numbers are written in place when the caller says so and
  // the block is contiguous.
  bool localdirect = readwritedirectly && !arr.usechararray && contiguous();

  std::int64_t ntot = 0;
  if (writing) {
    // A write checks the block before anything is written.
    if (!count_values(ntot) || !block_fits(ndim, readwritedirectly, localdirect, dim, stpos, hmt, mult, ntot, arr)) {
      // Refusal is reported through doneok and not by a stop, so the caller must test it.
      // rwrictxss turns it into a stop when maps are in use.
      doneok = false;
      return;
    }
  }

  // 6. The set tables with 4-byte positions.
  std::vector<std::int32_t> elad4(static_cast<std::size_t>(std::max(sets.mmnst, 1)), 0);
  // The heading routines take 4-byte positions while the layout writers use the 8-byte ones in
  // `sets`, hence this copy. Both limits are tested, and a set past the end of elad keeps position
  // 0.
  for (std::int32_t s = 1; s <= sets.mmnst && s <= sets.elad.size(); ++s)
    kxi8toi4(sets.elad(s), elad4[static_cast<std::size_t>(s - 1)], errmes);
  std::int32_t mmel4 = 0;
  kxi8toi4(sets.mmel, mmel4, errmes);
  const rt::farray_view<std::int32_t, 1> elad4v(elad4.data(), static_cast<std::int64_t>(elad4.size()));

  // 7. The coefficient comment.
  dims4 eln4{};
  if (writing && usesei) {
    // Only the ndim real dimensions are converted; the rest stay 0 in eln4.
    for (std::int32_t i = 1; i <= ndim; ++i) kxi8toi4(eltnoarray(i), eln4[static_cast<std::size_t>(i)], errmes);
    std::string text(lenmsg, ' ');
    // For a scalar kxses3 is not called, so the text is cut to one blank and trims away, leaving
    // the coefficient name alone.
    std::int32_t ltext = 1;
    if (csdim >= 1)
      kxses3(ndim, ",", maxdim, setnoarray, view4(eln4), sets.mmnst, sets.stnm, sets.stelst, elad4v, mmel4, sets.stel,
             rt::text_ref(text.data(), text.size()), ltext, errmes);
    // The returned length is held to 0..128, so resize can neither get a negative length nor
    // lengthen the buffer.
    text.resize(static_cast<std::size_t>(std::clamp(ltext, 0, static_cast<std::int32_t>(lenmsg))));
    u_out(actun, "\\\\n! Coefficient " + trimmed(rt::trim(csname)) + trimmed(rt::trim(text)));
  }

  // 8. The how-much-data line and the size check.
  bool isrd = false, iswr = false, isterm = false, perfm = false;
  dims4 rqsz{}, rqmap{};
  // Size 1 is the neutral value for dimensions the array does not have: it leaves products
  // unchanged and makes the matrix counters roll over at once.
  rqsz.fill(1);
  std::int32_t rqdim = 0;
  // From here on the flags set by this call, not acttp, decide whether data are read or written.
  // It also gives the sizes and the map from file dimensions to the caller's dimensions.
  txphmd2(acttp, actun, std::string(1, thisdatatype), knowsz, fixdim, dftopt, datsep, solnfl, wras, view4(orsz), isrd,
          iswr, isterm, view4(rqsz), rqdim, view4(rqmap), lengthstringsonfile, usesei, perfm, doneok, wrhdln, wrhead,
          wrlnm, errmes);
  if (!doneok) return;
  if (isrd) {
    if (knowsz) {
      bool ones = true;
      for (std::int32_t i = 1; i <= maxdim; ++i) ones = ones && stpos[i] == 1;
      // A read may go in place although the caller did not ask for it. The starts must all be 1,
      // since rdricvtx is given no start position for numbers. Strings are not excluded here,
      // which is why that call also has the in-memory length and charstpos at hand.
      if (ones && perfm && contiguous()) localdirect = true;
    } else {
      // Sizes found on the file replace the caller's request in both places: hmt for the checks
      // and moves below, hmtoreadorwritearray so that the caller learns them.
      for (std::int32_t i = 1; i <= maxdim; ++i) hmtoreadorwritearray(i) = hmt[i] = rqsz[static_cast<std::size_t>(i)];
    }
    if (isterm) txortr(rqdim, dftopt, errmes);
    // Sizes from a file are outside input: checked before anything is
    // allocated or stored.
    if (!count_values(ntot) || !block_fits(ndim, readwritedirectly, localdirect, dim, stpos, hmt, mult, ntot, arr)) {
      doneok = false;
      return;
    }
  }
  // Worked out on the final extents, because a read may just have replaced hmt; walk_block would
  // count straight through the array on an outdated answer.
  doall = true;
  for (std::int32_t i = 1; i <= ndim; ++i) doall = doall && dim[i] == hmt[i] && stpos[i] == 1;

  // 9-10. In place, or through a work vector.
  const std::int32_t lenfile = arr.lenstringstoreadorwrite;
  const std::int32_t lenmem = arr.lenstringsinmemory;
  // The vectors for types not in use keep one element, so their views below still point at
  // storage.
  std::vector<float> rwork(1);
  std::vector<double> dwork(1);
  std::vector<std::int32_t> iwork(1);
  std::vector<char> cwork(1, ' ');
  layout_source work;
  work.usesinglearray = arr.usesinglearray;
  work.usedoublearray = arr.usedoublearray;
  work.useintarray = arr.useintarray;
  work.usechararray = arr.usechararray;
  // ntot has passed the overflow and storage checks by now, so a size read from a file cannot ask
  // for more values than the array holds, save for strings without length.
  if (!localdirect) {
    if (arr.usesinglearray) rwork.assign(static_cast<std::size_t>(ntot), 0.0F);
    if (arr.usedoublearray) dwork.assign(static_cast<std::size_t>(ntot), 0.0);
    if (arr.useintarray) iwork.assign(static_cast<std::size_t>(ntot), 0);
    if (arr.usechararray) cwork.assign(static_cast<std::size_t>(ntot * std::max(lenfile, 0)), ' ');
  }
  // The views are made after the assigns, which may move the storage; made earlier they could
  // point at freed memory.
  work.sizesinglearray = static_cast<std::int64_t>(rwork.size());
  work.singlearray = rt::farray_view<float, 1>(rwork.data(), work.sizesinglearray);
  work.sizedoublearray = static_cast<std::int64_t>(dwork.size());
  work.doublearray = rt::farray_view<double, 1>(dwork.data(), work.sizedoublearray);
  work.sizeintarray = static_cast<std::int64_t>(iwork.size());
  work.intarray = rt::farray_view<std::int32_t, 1>(iwork.data(), work.sizeintarray);
  work.sizechararray = static_cast<std::int64_t>(cwork.size());
  work.chararray = rt::farray_view<char, 1>(cwork.data(), work.sizechararray);
  work.charstpos = 1;
  // Both lengths are the file length, because strings are packed at that distance here and no
  // longer at the distance they have in the array.
  work.lenstringsinmemory = lenfile;
  work.lenstringstoreadorwrite = lenfile;

  // One value between the caller's array (position a) and the work vector
  // (position w); strings lie lenstringsinmemory apart in the array and the
  // file length apart in the work vector.
  const std::int32_t nchar = std::max(std::min(lenmem, lenfile), 0);
  const auto move = [&](bool gather) {
    // `gather` is captured by value because it is a parameter of the outer call, which has ended
    // by the time walk_block uses this function; everything else outlives the walk.
    return [&, gather](std::int64_t a, std::int64_t w) {
      if (arr.usesinglearray) {
        if (gather) rwork[static_cast<std::size_t>(w - 1)] = arr.singlearray(a);
        else arr.singlearray(a) = rwork[static_cast<std::size_t>(w - 1)];
      } else if (arr.usedoublearray) {
        if (gather) dwork[static_cast<std::size_t>(w - 1)] = arr.doublearray(a);
        else arr.doublearray(a) = dwork[static_cast<std::size_t>(w - 1)];
      } else if (arr.useintarray) {
        if (gather) iwork[static_cast<std::size_t>(w - 1)] = arr.intarray(a);
        else arr.intarray(a) = iwork[static_cast<std::size_t>(w - 1)];
      } else {
        // Offset of string a from the start of the array: for a = 3, lenmem 12 and charstpos 7 it
        // is 2*12 + 7 - 1 = 30.
        char* mem = arr.chararray.data() + (a - 1) * lenmem + arr.charstpos - 1;
        char* wk = cwork.data() + (w - 1) * lenfile;
        if (gather) {
          // No padding is needed: cwork was filled with blanks, and each string is gathered once.
          std::memcpy(wk, mem, static_cast<std::size_t>(nchar));
        } else {
          // The whole string in memory is blanked first, otherwise old characters would stay
          // behind a shorter one: with 12 in memory and 8 on the file, characters 9 to 12 become
          // blanks.
          std::memset(mem, ' ', static_cast<std::size_t>(std::max(lenmem, 0)));
          std::memcpy(mem, wk, static_cast<std::size_t>(nchar));
        }
      }
    };
  };

  if (isrd) {
    const layout_source& into = localdirect ? arr : work;
    // In place, strings lie lenmem apart from charstpos; in the work vector they lie lenfile apart
    // from 1. The two must change together with `into`.
    rdricvtx(actun, dftopt.view(), view4(rqsz), rqdim, into.usesinglearray, into.sizesinglearray, into.singlearray,
             into.usedoublearray, into.sizedoublearray, into.doublearray, into.useintarray, into.sizeintarray,
             into.intarray, into.usechararray, into.sizechararray, localdirect ? lenmem : lenfile,
             localdirect ? arr.charstpos : 1, lenfile, doneok, errmes, into.chararray);
    // A failed read through the work vector returns before the scatter, so the caller's array
    // keeps its old values.
    if (!doneok) return;
    if (!localdirect) walk_block(ndim, doall, dim, stpos, hmt, mult, false, errmes, move(false));
  }

  if (iswr) {
    if (!localdirect) walk_block(ndim, doall, dim, stpos, hmt, mult, true, errmes, move(true));
    // 11. Writing preliminaries.
    if (rqdim > 2 && !ssnel) {
      // Dimensions 1 and 2 form the matrix and the rest count the matrices: sizes 3 x 2 x 4 x 5
      // give 20 matrices of size 3x2.
      std::int64_t count = 1;
      for (std::int32_t k = 3; k <= rqdim; ++k) count *= rqsz[static_cast<std::size_t>(k)];
      std::string line = "! (This array is shown as " + std::to_string(count) + " matrices - each of size " +
                         std::to_string(rqsz[1]) + "x" + std::to_string(rqsz[2]) + ".)";
      if (line.size() > lenmsg) line.resize(lenmsg);
      u_out(actun, arr.usechararray ? line : line + "\\\\n");
    }
    if (ntot == 0) {
      u_out(actun, " ! (Is no data to show.)\\\\n");
    } else {
      layout_walk w;
      w.actun = actun;
      w.csdim = csdim;
      w.rqdim = rqdim;
      w.rqsz = {0, rqsz[1], rqsz[2]};
      w.rqmap = {0, rqmap[1], rqmap[2]};
      w.setnoarray = setnoarray;
      w.addlab = addlab;
      w.usesei = usesei;
      dims4 eln{};
      // A file dimension that maps to 0 falls on this entry in set_outer, where start 1 and
      // counter 1 give element 1.
      w.orst[0] = 1;
      w.stn[0] = 0;
      for (std::int32_t i = 1; i <= maxdim; ++i) {
        kxi8toi4(stpos[i], w.orst[static_cast<std::size_t>(i)], errmes);
        if (usesei) {
          w.stn[static_cast<std::size_t>(i)] = setnoarray(i);
          kxi8toi4(eltnoarray(i), eln[static_cast<std::size_t>(i)], errmes);
        } else {
          w.stn[static_cast<std::size_t>(i)] = i <= csdim ? 1 : 0;
          eln[static_cast<std::size_t>(i)] = w.orst[static_cast<std::size_t>(i)];
        }
      }
      w.meln[0] = 0;
      // meln becomes the fixed element of a dimension, or 0 for one that varies. With set
      // information a fixed element needs a requested size of 1, and a varying dimension must
      // start at 1 because its labels count from the set's first element. Without it, size 1 from
      // start 4 gives 4 and size 3 gives 0.
      for (std::int32_t i = 1; i <= maxdim; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if (i > csdim) {
          w.meln[u] = 0;
        } else if (usesei && eln[u] >= 1) {
          if (orsz[u] != 1) return array_text_io_stop(errmes, "E-Expect ORSZ=1", termination::kInternalError);
          w.meln[u] = eln[u];
        } else if (usesei) {
          if (w.orst[u] != 1) return array_text_io_stop(errmes, "E-Expect ORST=1", termination::kInternalError);
          w.meln[u] = 0;
        } else {
          w.meln[u] = orsz[u] == 1 ? w.orst[u] : 0;
        }
      }
      // 12. The layout.
      enum class layout { columns, rows, sheet } lay = layout::columns;
      // A vector asked for by row goes through the column writer unless fixdim is set, giving
      // consecutive values and not a line per element.
      if (dft == "col" || (dft == "row" && rqdim == 1 && !fixdim)) lay = layout::columns;
      else if (dft == "row") lay = layout::rows;
      else if (dft == "sso" || dft == "sse") lay = layout::sheet;
      else return array_text_io_stop(errmes, "E-Bad value of data format option DFTOPT", termination::kInternalError);

      // 13. The matrices.
      for (std::int32_t i = 1; i <= maxdim; ++i) {
        const auto u = static_cast<std::size_t>(i - 1);
        // Varying dimensions start at 0 here and get their position as the matrices are walked;
        // positions past csdim stay 1.
        w.thisargposarray[u] = i <= csdim ? std::max(w.meln[static_cast<std::size_t>(i)], 0) : 1;
      }
      const layout_source& src = localdirect ? arr : work;
      // In place the writers index the caller's whole array, so skpwk has to skip what lies before
      // the block: a first value at position 8 gives 7. The work vector starts with the block, so
      // there skpwk stays 0.
      if (localdirect) {
        std::int64_t first = 0;
        dims8 dimc = dim;
        kxarrposi8(ndim, maxdim, view8(stpos), view8(dimc), first, errmes);
        w.skpwk = first - 1;
      }
      // Must come before the loop below, whose counters end at dimension 10.
      if (rqdim > maxcs)
        return array_text_io_stop(errmes, "E-Not implemented for RQDIM>10 [2]", termination::kInternalError);
      // Fixed once here, so all matrices of the array share the same line shape.
      const sheet_shape shape = lay == layout::sheet ? sheet_layout(w, sets, ssel, mcprow) : sheet_shape{};
      const char sep = datsep.empty() ? ' ' : datsep[0];
      std::array<std::int32_t, maxcs + 1> counter{};
      for (std::int32_t k = 3; k <= maxcs; ++k) counter[static_cast<std::size_t>(k)] = 1;
      // Carries the counter of file dimension k over to the caller's dimension d: start 4 and
      // counter 2 give element 5. Only a dimension that exists gets an argument position, as d - 1
      // would otherwise be out of range.
      const auto set_outer = [&](std::int32_t k) {
        const auto d = static_cast<std::size_t>(rqmap[static_cast<std::size_t>(k)]);
        const std::int32_t c = counter[static_cast<std::size_t>(k)];
        w.meln[d] = w.orst[d] + c - 1;
        if (rqdim >= k && d >= 1) w.thisargposarray[d - 1] = c;
      };
      // The outer dimensions need their first elements before the first heading and the first
      // values are written.
      for (std::int32_t k = 3; k <= maxcs; ++k) set_outer(k);
      for (;;) {
        std::string csexp(lenmsg, ' ');
        std::int32_t lcsexp = 0;
        bool made = false;
        // Builds the submatrix heading in csexp and records that it exists. dowrite also puts it
        // on the unit; the sheet writer needs the text even when it is not written.
        const auto heading = [&](bool dowrite) {
          made = true;
          txsmhd(dowrite, actun, csdim, usesei, csname, std::string(1, setsep),
                 rt::farray_view<std::int32_t, 1>(w.stn.data(), rt::bounds{0, maxdim}),
                 rt::farray_view<std::int32_t, 1>(w.meln.data(), rt::bounds{0, maxdim}), view4(rqmap), view4(rqsz),
                 sets.mmnst, sets.stnm, sets.stelst, elad4v, mmel4, sets.stel, rt::text_ref(csexp.data(), lenmsg),
                 lcsexp, errmes);
        };
        if (lay == layout::columns) {
          if (rqdim >= 2) heading(true);
        } else if (rqdim >= 2 && !ssnel) {
          // A labelled sheet of a single matrix has its heading in the first cell of the heading
          // line, so here the text is made but not written as a line of its own.
          heading(!(rqdim == 2 && ssel));
        }
        w.begmat = true;
        if (lay == layout::columns) {
          write_matrix_columns(w, src, sets, errmes);
        } else if (lay == layout::rows) {
          write_matrix_rows(w, src, sets, errmes);
          // The row writer leaves skpwk at the matrix's start because it jumps between columns;
          // the column writer advances it itself, so adding there would skip a matrix. The product
          // is formed in 8 bytes to avoid a 4-byte overflow.
          w.skpwk += std::int64_t{rqsz[1]} * rqsz[2];
        } else {
          write_matrix_sheet(w, src, sets, shape, ssel, sep,
                             std::string_view(csexp).substr(0, static_cast<std::size_t>(std::clamp(
                                                                    lcsexp, 0, static_cast<std::int32_t>(lenmsg)))),
                             made);
          // The sheet writer leaves skpwk alone too, so the step past the matrix is made here.
          w.skpwk += std::int64_t{rqsz[1]} * rqsz[2];
        }
        if (!arr.usechararray) u_out(actun, " ");
        // The next matrix: file dimension 3 fastest.
        std::int32_t k = 3;
        // With sizes 2 and 3 in dimensions 3 and 4 the counters run (1,1), (2,1), (1,2), (2,2),
        // (1,3), (2,3). An array of one or two dimensions has size 1 in all of these, so the loop
        // ends after one matrix.
        for (; k <= maxcs; ++k) {
          auto& c = counter[static_cast<std::size_t>(k)];
          if (c < rqsz[static_cast<std::size_t>(k)]) {
            ++c;
            break;
          }
          c = 1;
        }
        if (k > maxcs) break;
        // Dimensions 3 to k are the ones whose counters changed; those above k keep their
        // elements.
        for (std::int32_t j = 3; j <= k; ++j) set_outer(j);
      }
    }
  }

  // 14. The echo.
  if (report && !isterm) {
    // Only writes name the precision; a read of either kind is echoed as 'r'.
    if (writing && arr.usesinglearray) thisdatatype = 's';
    if (writing && arr.usedoublearray) thisdatatype = 'd';
    std::array<std::int64_t, maxdim> sz8{};
    for (std::int32_t i = 1; i <= maxdim; ++i) sz8[static_cast<std::size_t>(i - 1)] = rqsz[static_cast<std::size_t>(i)];
    rprwhsv3(acttp.substr(0, 1), std::string(1, thisdatatype), rqdim, sz8, lenfile, false, " ", 78, errmes);
  }
}

// Tells whether the block is one full run. Dimensions up to the last whose extent is not 1 must be
// whole, and later ones may start anywhere. In 3 x 4 x 5, a block of 3 x 4 x 1 passes and 3 x 2 x
// 1 does not, although its values are adjacent: this is stricter than the test in rwrictx, which
// still makes its own. A block of all ones passes.
bool rwrictxss_in_place(std::int32_t csdim, rt::farray_view<std::int64_t, 1> dimarray,
                        rt::farray_view<std::int64_t, 1> hmtoreadorwritearray) {
  const std::int32_t ndim = std::clamp(csdim, 0, maxdim);
  std::int32_t last = 0;
  for (std::int32_t i = 1; i <= ndim; ++i)
    if (hmtoreadorwritearray(i) != 1) last = i;
  for (std::int32_t i = 1; i <= last; ++i)
    if (hmtoreadorwritearray(i) != dimarray(i)) return false;
  return true;
}

void rwrictxss(std::string_view acttp, std::int32_t actun, bool knosz, bool fixdim, std::int32_t csdim,
               rt::farray_view<std::int64_t, 1> dimarray, rt::farray_view<std::int64_t, 1> stposarray,
               const layout_source& arr, rt::farray_view<std::int64_t, 1> hmtoreadorwritearray,
               rt::text_ref dftopt, std::string_view datsep, bool solnfl, std::int32_t mcprow,
               const subset_chains& chains, bool neltx, bool usesei, std::string_view csname,
               rt::farray_view<std::int32_t, 1> setnoarray, rt::farray_view<std::int64_t, 1> eltnoarray,
               const layout_sets& sets, bool report, bool& doneok, bool wrhdln, std::string_view wrhead,
               std::string_view wrlnm, rt::text_ref errmes) {
  constexpr std::string_view rname = "RWRICTXSS";
  kx_callinfo::scope ci(rname);
  const int nhere = static_cast<int>(arr.usesinglearray) + static_cast<int>(arr.usedoublearray) +
                    static_cast<int>(arr.useintarray) + static_cast<int>(arr.usechararray);
  if (nhere != 1) {
    t_out("NHERE=" + std::to_string(nhere));
    errmes = "E-Problem with logicals";
    return termination::error_stop(rname, errmes, termination::kInternalError);
  }
  doneok = true;
  const bool writing = !acttp.empty() && acttp[0] == 'w';
  const std::int32_t ndim = std::clamp(csdim, 0, maxdim);
  bool usessmap = false;
  // One mapped dimension is enough to send the whole block through the packed vector.
  for (std::int32_t d = 1; d <= ndim; ++d) usessmap = usessmap || chains.nssmap(d) != 0;

  // Without maps (and for a scalar) rwrictx does it all; a read is never
  // declared direct, rwrictx decides that from the file.
  if (csdim < 1 || !usessmap) {
    const bool direct = writing && (csdim < 1 || rwrictxss_in_place(csdim, dimarray, hmtoreadorwritearray));
    rwrictx(acttp, actun, knosz, fixdim, csdim, direct, dimarray, stposarray, arr, hmtoreadorwritearray, dftopt,
            datsep, solnfl, mcprow, neltx, usesei, csname, setnoarray, eltnoarray, sets, report, doneok, wrhdln,
            wrhead, wrlnm, errmes);
    return;
  }

  // With maps the values go through a packed work vector of the block's
  // size: rwrictx reads or writes it whole, ngtricss moves it between the
  // work vector and the array.
  if (!writing && arr.usechararray) {
    errmes = "E-Not implemented (read char strings when USESSMAP is true)";
    return termination::error_stop(rname, errmes, termination::kInternalError);
  }
  // block is a copy of the extents, so it still describes the work vector after a read has put
  // file sizes into hmtoreadorwritearray.
  dims8 block{}, ones{};
  ones.fill(1);
  std::int64_t needed = 1;
  bool representable = true;
  for (std::int32_t i = 1; i <= maxdim; ++i) {
    block[i] = hmtoreadorwritearray(i);
    // The short circuit ends the multiplication at the first negative extent or overflow, so
    // needed is used only when the whole product is good.
    representable = representable && block[i] >= 0 && !__builtin_mul_overflow(needed, block[i], &needed);
  }
  const std::int32_t lenfile = std::max(arr.lenstringstoreadorwrite, 0);
  std::vector<float> tempsinglearr;
  std::vector<double> tempdoublearr;  // 8-byte reals stay 8 bytes through the maps
  std::vector<std::int32_t> tempintarr;
  std::vector<char> workcharvect;
  // A size that cannot be represented is thrown as bad_alloc, so it ends in the same stop as a
  // real allocation failure or a count the vector refuses. For strings at least one is reserved,
  // even when the block is empty.
  try {
    std::int64_t nchars = 0;
    if (!representable || (arr.usechararray && __builtin_mul_overflow(std::max<std::int64_t>(needed, 1), lenfile, &nchars)))
      throw std::bad_alloc();
    const auto n = static_cast<std::size_t>(needed);
    if (arr.useintarray) tempintarr.assign(n, 0);
    if (arr.usesinglearray) tempsinglearr.assign(n, 0.0F);
    if (arr.usedoublearray) tempdoublearr.assign(n, 0.0);
    if (arr.usechararray) workcharvect.assign(static_cast<std::size_t>(nchars), ' ');
  } catch (const std::exception&) {
    termination::error_stop(rname, errmes.view(), termination::kAllocationError, 1);
    return;
  }
  layout_source work;
  // The flags follow the caller's array, so rwrictx sees the same type; vectors of the other types
  // stay empty with size 0.
  work.usesinglearray = arr.usesinglearray;
  work.sizesinglearray = static_cast<std::int64_t>(tempsinglearr.size());
  work.singlearray = rt::farray_view<float, 1>(tempsinglearr.data(), work.sizesinglearray);
  work.usedoublearray = arr.usedoublearray;
  work.sizedoublearray = static_cast<std::int64_t>(tempdoublearr.size());
  work.doublearray = rt::farray_view<double, 1>(tempdoublearr.data(), work.sizedoublearray);
  work.useintarray = arr.useintarray;
  work.sizeintarray = static_cast<std::int64_t>(tempintarr.size());
  work.intarray = rt::farray_view<std::int32_t, 1>(tempintarr.data(), work.sizeintarray);
  work.usechararray = arr.usechararray;
  work.sizechararray = static_cast<std::int64_t>(workcharvect.size());
  work.chararray = rt::farray_view<char, 1>(workcharvect.data(), work.sizechararray);
  work.charstpos = 1;
  work.lenstringsinmemory = work.lenstringstoreadorwrite = lenfile;
  // The same storage again in the form ngtricss takes: the views alias the vectors above, so what
  // it stores is what rwrictx writes, and the reverse for a read.
  packed_vectors small;
  small.dsvect = work.sizesinglearray;
  small.dname = "SizeTempSingle";
  small.svect = work.singlearray;
  small.usesdvect = arr.usedoublearray;
  small.dsdvect = work.sizedoublearray;
  small.ddname = "SizeTempDouble";
  small.sdvect = work.doublearray;
  small.dsivect = work.sizeintarray;
  small.diname = "SizeTempInt";
  small.sivect = work.intarray;
  small.dscvect = work.sizechararray;
  small.dcname = "DimWorkCharVect";
  small.scvect = work.chararray;

  // The work vector is an array of exactly the block's extents, so rwrictx
  // moves it in place as one run.
  const auto transfer = [&] {
    rwrictx(acttp, actun, knosz, fixdim, csdim, true, view8(block), view8(ones), work, hmtoreadorwritearray, dftopt,
            datsep, solnfl, mcprow, neltx, usesei, csname, setnoarray, eltnoarray, sets, report, doneok, wrhdln,
            wrhead, wrlnm, errmes);
  };
  if (writing) {
    // The work vector must be filled before rwrictx runs, since that call sees only the packed
    // values and not the caller's array.
    ngtricss("f", csdim, small, hmtoreadorwritearray, arr, dimarray, stposarray, chains, errmes);
    transfer();
    if (!doneok) {
      errmes = "E-Stop because of RWRITX error [2]";
      return termination::error_stop(rname, errmes, termination::kError);
    }
  } else {
    transfer();
    if (!doneok) {
      errmes = "E-Stop because of RWRICTX error [1]";
      return termination::error_stop(rname, errmes, termination::kError);
    }
    // Runs after the doneok test, so a failed read never reaches the caller's array. By now
    // hmtoreadorwritearray holds the sizes found on the file if they were not known before.
    ngtricss("t", csdim, small, hmtoreadorwritearray, arr, dimarray, stposarray, chains, errmes);
  }
}
