// Lookups over the loop records, the open-loop stack and the submatrix list,
// and the growth of the string work store.
#include "solver/model/nbngcom1_loops.h"

#include <algorithm>
#include <vector>

#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1_columns.h"
#include "solver/model/nbngcom1_statements.h"

namespace nbngcom1 {

namespace {

// Index names are compared on their first 12 characters.
rt::ftext<12> index_name(std::string_view name) { return rt::ftext<12>(name); }

}  // namespace

std::int32_t enclosing_loop_start_igno(std::int32_t igno) {
  // Begin records lie in statement order, an enclosing loop's before those
  // of the loops inside it: the first begin that holds igno is outermost.
  const std::int32_t n = std::min(numloopig, mmloopigarray);
  for (std::int32_t r = 1; r <= n; ++r) {
    const tploopig& rec = loopigarray(r);
    if (rec.beginendtype != lpigbegin) continue;
    if (igno < rec.igno) break;
    if (igno > rec.igno && igno < rec.matchingigno) return rec.igno;
  }
  return igno;
}

void indexisloopindex2(std::string_view thisindexname, std::int32_t mmnin, rt::text_array_view innam,
                       bool& isloopindex, std::int32_t& indexnumber, std::int32_t& setnumber,
                       std::int32_t& loopnumber, rt::text_ref errmes) {
  isloopindex = false;
  indexnumber = setnumber = loopnumber = -1;
  const rt::ftext<12> want = index_name(thisindexname);
  const std::int32_t depth = std::min(toploopigstack, mmloopigstack);
  for (std::int32_t i = 1; i <= depth; ++i) {
    const tploopig& rec = loopigstack(i);
    const std::int32_t k = rec.indexnumber;
    // An index number outside the list names no index.
    if (k < 1 || k > mmnin || k > innam.size()) continue;
    bool same = false;
    iccheq(want.view(), index_name(innam(k).view()).view(), same, errmes);
    if (!same) continue;
    isloopindex = true;
    indexnumber = k;
    setnumber = rec.setnumber;
    loopnumber = (rec.igno >= 1 && rec.igno <= igtbn.size()) ? igtbn(rec.igno) : -1;
    return;
  }
}

void indexisloopindex(std::string_view thisindexname, std::int32_t mmnin, rt::text_array_view innam,
                      bool& isloopindex, std::int32_t& indexnumber, std::int32_t& setnumber, rt::text_ref errmes) {
  std::int32_t loopnumber = 0;
  indexisloopindex2(thisindexname, mmnin, innam, isloopindex, indexnumber, setnumber, loopnumber, errmes);
}

void findsmno(std::int32_t eqno, std::int32_t vcno, std::int32_t& smno, rt::text_ref errmes) {
  const std::int32_t n = std::min<std::int64_t>(numsm, sminfo.size());
  for (std::int32_t i = 1; i <= n; ++i) {
    if (sminfo(i).eqno == eqno && sminfo(i).vcno == vcno) {
      smno = i;
      return;
    }
  }
  model_stops::stop("FindSMNo", errmes, "E-Did not find SMNO", termination::prog_err_id);
}

void incsizefvstrwork(std::int32_t newsize, rt::text_ref errmes) {
  constexpr std::string_view r = "IncSizeFVStrWork";
  const std::int32_t used = std::clamp<std::int64_t>(topfvstrwork, 0, fvstrwork.size());
  // A store smaller than its used part would lose strings still referred to.
  if (newsize < used) {
    model_stops::stop(r, errmes, "E-New size of FVStrWork below its used length", termination::prog_err_id);
  }
  std::vector<char> saved;
  try {
    saved.assign(fvstrwork.data(), fvstrwork.data() + used);
  } catch (const std::bad_alloc&) {
    alloc_protocol::allocation_failed(r, errmes);
  }
  columns::drop_all(r, errmes, fvstrwork);
  columns::make_all(r, newsize, errmes, fvstrwork);
  dimfvstrwork = newsize;
  std::copy(saved.begin(), saved.end(), fvstrwork.data());
}

void reset_loops() {
  numloopig = 0;
  toploopigstack = 0;
  loopigarray.fill(tploopig{});
  loopigstack.fill(tploopig{});
  sminfo.deallocate();
  numsm = 0;
  fvstrwork.deallocate();
  fvstrstartpos.deallocate();
  fvstrlen.deallocate();
  dimfvstrwork = topfvstrwork = mxfvstr = mmfvstr = 0;
}

}  // namespace nbngcom1
