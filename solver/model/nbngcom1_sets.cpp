// Allocators of the set and subset tables, the 8-byte element positions and
// the post-simulation test of a set.
#include "solver/model/nbngcom1_sets.h"

#include <algorithm>
#include <string>

#include "solver/base/termination.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1_columns.h"
#include "solver/model/ngbas1.h"

namespace nbngcom1 {

namespace c = columns;
namespace ap = alloc_protocol;

namespace {

// The set worker's columns follow the set table to its new capacity. Entries
// 1 to `kept` keep their values; every other size is unknown.
void set_followers(std::string_view routine, std::int64_t kept, rt::text_ref errmes) {
  // By now mmnst holds the capacity the resize really got, which may be minval rather than desval,
  // so the worker's columns are sized from it and not from the request.
  const std::int64_t n = mmnst;
  // Nothing is kept after a "dnc", so the three columns are renewed before the follow calls, which
  // run in both cases.
  if (kept == 0) c::renew_all(routine, n, errmes, ssz, stist, stelstorig);
  c::follow(routine, ssz, n, unknown_set_size, errmes);
  c::follow(routine, stist, n, 0, errmes);
  c::follow(routine, stelstorig, n, ' ', errmes);
  // After a "d" from 2 to 5 this marks sizes 3 to 5; with kept 0 it marks the whole column.
  c::fill_range(ssz, kept + 1, n, unknown_set_size);
  // The set-expression counts are per set too: a new set has no expression
  // (0 terms, 0 singletons), and the evaluator never finds them too short.
  if (ngbas1::ntermssetexp.allocated() && ngbas1::dimntermssetexp < n) ngbas1::ngrantermssetexp(mmnst, errmes);
  // The two counts have capacities of their own, so each is tested by itself; one not made yet, or
  // already long enough, is left alone.
  if (ngbas1::numsetsingleton.allocated() && ngbas1::dimnumsetsingleton < n) {
    ngbas1::ngranumsetsingleton(mmnst, errmes);
  }
}

// Runs after the resize in nbalss, with mmnss already new. ssmpst is one entry longer than the
// table, hence the extra 1 wherever it is sized.
void subset_followers(std::string_view routine, std::int64_t kept, rt::text_ref errmes) {
  const std::int64_t n = mmnss;
  if (kept == 0) c::renew_all(routine, n, errmes, ssios, c::plus(ssmpst, 1));
  c::follow(routine, ssios, n, unplaced_subset, errmes);
  c::follow(routine, ssmpst, n, unplaced_subset, errmes, 1);
  c::fill_range(ssios, kept + 1, n, unplaced_subset);
  // Growing from 1 subset to 4 takes ssmpst from 2 entries to 5. Entry 2, until now the closing
  // one, becomes an ordinary entry, and this fill marks it along with 3 and 4.
  c::fill_range(ssmpst, kept + 1, n, unplaced_subset);
}

// Entries kept by a keeping resize: the old ones on "d", none otherwise.
std::int64_t kept_entries(ap::action act, std::int32_t old, std::int32_t now) {
  // A "d" from 2 to 5 gives 2. A "dnc" gives 0, which the followers read as nothing to carry over.
  return act == ap::action::d ? std::min(old, now) : 0;
}

// Step 2 of the action-coded allocators: "d" frees the own columns, "p"
// leaves them to be made, anything else is refused.
template <class... C>
void free_own(std::string_view routine, std::string_view action, rt::text_ref errmes, C&&... cols) {
  const ap::action act = ap::parse_action(action);
  if (act == ap::action::d) {
    c::drop_all(routine, errmes, cols...);
  } else if (act != ap::action::p) {
    // A "dnc" gets through the resize and is refused only here. So is an unknown code whose size
    // already fits, because the resize returns before looking at it.
    ap::unexpected_action(routine);
  }
}

}  // namespace

void nbalst(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  constexpr std::string_view r = "NBALST";
  const ap::action act = ap::parse_action(action);
  // A "p" goes on even when desval fits, so making the table a second time ends in a stop instead
  // of passing unnoticed.
  if (act != ap::action::p && desval <= mmnst) return;
  // Taken before the resize overwrites mmnst; the number of kept entries is worked out from it.
  const std::int32_t old = mmnst;
  ap::keeping_resize_ex(r, action, desval, minval, mmnst, errmes, true, stnam, stszub, stnamedby, stszst, stadd,
                        stelst, stszcn, stelfn, stelhd, sttp, stpostsim, stiscn, stiecn, stisin, stiein, stistm, stlb);
  const std::int64_t kept = kept_entries(act, old, mmnst);
  c::fill_range(stnamedby, kept + 1, mmnst, 'u');
  // On "p" the worker's columns are left to allst, which makes them itself right after this call.
  if (act != ap::action::p) set_followers(r, kept, errmes);
}

void nbalss(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  constexpr std::string_view r = "NBALSS";
  const ap::action act = ap::parse_action(action);
  if (act != ap::action::p && desval <= mmnss) return;
  const std::int32_t old = mmnss;
  ap::keeping_resize_ex(r, action, desval, minval, mmnss, errmes, true, ssltsn, ssbgsn, ssenfn, sstp, ssenhd,
                        sspostsim);
  // As in nbalst, a "p" leaves ssios and ssmpst for the calling allss to make.
  if (act != ap::action::p) subset_followers(r, kept_entries(act, old, mmnss), errmes);
}

void allst(std::string_view action, std::int32_t n1, rt::text_ref errmes) {
  constexpr std::string_view r = "ALLST ";
  const std::int32_t size = std::max(n1, 1);
  // The same size goes in as wish and as minimum, so there is no smaller size to fall back to.
  nbalst(action, size, size, errmes);
  free_own(r, action, errmes, ssz, stist, stelstorig);
  // Sized by mmnst and not by size: a "d" with n1 = 2 on a table of 3 leaves the table at 3, and
  // these columns must match it.
  c::make_all(r, mmnst, errmes, ssz, stist, stelstorig);
  ssz.fill(unknown_set_size);
}

void allss(std::string_view action, std::int32_t n1, rt::text_ref errmes) {
  constexpr std::string_view r = "ALLSS ";
  const std::int32_t size = std::max(n1, 1);
  nbalss(action, size, size, errmes);
  free_own(r, action, errmes, ssios, c::plus(ssmpst, 1));
  c::make_all(r, mmnss, errmes, ssios, c::plus(ssmpst, 1));
  ssios.fill(unplaced_subset);
  c::fill_range(ssmpst, 1, mmnss, unplaced_subset);
}

void setupeladi8(rt::text_ref errmes) {
  // Freed first, so that a repeated call makes the copy again from the present stadd.
  eladi8.deallocate();
  c::make_all("SetupELADI8", mmnst, errmes, eladi8);
  eladi8.fill(0);
  // The minimum keeps the loop inside both arrays; with 2 sets in a table of 4, entries 3 and 4
  // stay 0.
  const std::int64_t n = std::min<std::int64_t>({numst, eladi8.size(), stadd.size()});
  for (std::int64_t s = 1; s <= n; ++s) eladi8(s) = stadd(s);
}

void dealleladi8() { eladi8.deallocate(); }

bool stispostsim(std::int32_t setno, rt::text_ref errmes) {
  constexpr std::string_view r = "STIsPostsim";
  // The upper bound is the length of the column, not numst, so a number above the count but within
  // the capacity passes and its flag decides.
  if (setno < 1 || setno > stpostsim.size()) {
    model_stops::stop(r, errmes, "E-Unexpected SETNO for STIsPostsim: " + std::to_string(setno),
                      termination::prog_err_id);
  }
  const char f = stpostsim(setno);
  if (f == 'y') return true;
  if (f == 'n') return false;
  model_stops::stop(r, errmes, std::string("E-Unexpected STPOSTSIM for small set: ") + f, termination::prog_err_id);
}

void reset_sets() {
  numst = mmnst = numss = mmnss = 0;
  // The columns are grouped by element type, since one list of pointers can hold only one type.
  for (auto* a : {&stszub, &stadd, &stszcn, &stelfn, &stiscn, &stiecn, &stisin, &stiein, &ssz, &stist, &ssltsn,
                  &ssbgsn, &ssenfn}) {
    a->deallocate();
  }
  for (auto* a : {&stnamedby, &stszst, &stelst, &sttp, &stpostsim, &stelstorig, &sstp, &sspostsim}) a->deallocate();
  for (auto* a : {&ssios, &ssmpst, &eladi8}) a->deallocate();
  stnam.deallocate();
  stelhd.deallocate();
  ssenhd.deallocate();
  stistm.deallocate();
  stlb.deallocate();
}

}  // namespace nbngcom1
