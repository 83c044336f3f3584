// Allocators of the read, write, display, transfer and logical-file tables.
#include "solver/model/nbngcom1_dataio.h"

#include "solver/lu/alloc_protocol.h"
#include "solver/model/nbngcom1_coefvar.h"
#include "solver/model/nbngcom1_columns.h"

namespace nbngcom1 {

namespace c = columns;
namespace ap = alloc_protocol;

namespace {

// Tells a reallocating call from a first allocation. The answer decides two things in the
// allocators below: whether the old columns are freed first, and whether columns made by another
// routine must then be brought to the new capacity.
bool is_d(std::string_view action) { return ap::parse_action(action) == ap::action::d; }

// A reallocating resize of `cols` at desval into `capacity`.
template <class... C>
void remake(std::string_view routine, std::string_view action, std::int32_t desval, std::int32_t& capacity,
            rt::text_ref errmes, C&&... cols) {
  // Freeing has to come first, because make_all treats a column that is still allocated as a
  // failed allocation. Freeing in turn stops on a column that was never made, so "d" needs a table
  // that already exists.
  if (is_d(action)) c::drop_all(routine, errmes, cols...);
  // Set before the columns are made, so after a failed allocation the capacity already has the new
  // value.
  capacity = desval;
  c::make_all(routine, capacity, errmes, cols...);
}

// Read columns not made by nbngalrd, brought to the table's capacity.
void rd_followers(std::string_view routine, rt::text_ref errmes) {
  // Reads the capacity that remake has just stored, so it must run after it. Columns not allocated
  // are skipped, which lets a table made by nbngalrd alone be resized.
  const std::int64_t n = mmnrd;
  c::follow(routine, rddrls, n, 0, errmes);
  c::follow(routine, rdtxor, n, ' ', errmes);
  c::follow(routine, rdastp, n, ' ', errmes);
  c::follow(routine, rdsm, n, false, errmes);
  c::follow(routine, rdud, n, ' ', errmes);
}

// Growing from 2 to 5 entries keeps 1 and 2 and gives 3 to 5 a blank and false.
void wr_followers(std::string_view routine, rt::text_ref errmes) {
  c::follow(routine, wrastp, mmnwr, ' ', errmes);
  c::follow(routine, wrsm, mmnwr, false, errmes);
}

void fl_followers(std::string_view routine, rt::text_ref errmes) {
  const std::int64_t n = mmnfl;
  // The version slots stay at maxfileversions; only the number of files changes, and each kept
  // file retains its entry for every version.
  c::follow(routine, c::wide(afn, maxfileversions), n, rt::ftext<512>{}, errmes);
  c::follow(routine, c::wide(afs, maxfileversions), n, ' ', errmes);
  c::follow(routine, flrls, n, 0, errmes);
  c::follow(routine, fludh1, n, rt::ftext<4>{}, errmes);
  c::follow(routine, flntru, n, 0, errmes);
  c::follow(routine, fltempcopy, n, 'n', errmes);
}

}  // namespace

void nbngalrd(std::string_view action, std::int32_t desval, rt::text_ref errmes) {
  constexpr std::string_view r = "NBNGALRD";
  remake(r, action, desval, mmnrd, errmes, rdcsn, rdfln, rdinit, rdtp, rdifheaderexists, rdhd, c::wide(rdarg, maxargs),
         c::wide(rdseteltisin, maxargs), rdlnm);
  // On a first allocation there is nothing to follow: the remaining columns are made afterwards by
  // the caller.
  if (is_d(action)) rd_followers(r, errmes);
}

void ngalrd(std::int32_t n1, rt::text_ref errmes) {
  nbngalrd("p", n1, errmes);
  // Uses mmnrd, which nbngalrd has just set to n1. None of the read columns may be allocated on
  // entry, or one of the two steps stops.
  c::make_all("NGALRD", mmnrd, errmes, rddrls, rdtxor, rdastp, rdsm, rdud);
  // The same starting values that rd_followers gives to entries added later; the two places must
  // agree.
  rddrls.fill(0);
  rdtxor.fill(' ');
}

void nbalrd(std::string_view action, std::int32_t desval, rt::text_ref errmes) {
  nbngalrd(action, desval, errmes);
  // The capacity is passed as its own new value, so it does not change here. On "d" these two
  // columns are freed and remade, losing their contents, while rddrls, rdtxor and rdud keep their
  // old entries if allocated.
  remake("NBALRD", action, mmnrd, mmnrd, errmes, rdastp, rdsm);
}

void nbngalwr(std::string_view action, std::int32_t desval, rt::text_ref errmes) {
  constexpr std::string_view r = "NBNGALWR";
  remake(r, action, desval, mmnwr, errmes, wrlb, wrcsn, wrfln, wrhd, wrln, wrvltp, c::wide(wrarg, maxargs),
         c::wide(wrseteltisin, maxargs), wrvar, wrtp, wrmaptp, wrtabletype, numcvwritetable);
  // The two columns are resized here even when nbalwr is the caller and remakes them straight
  // after; a direct call has no such second step.
  if (is_d(action)) wr_followers(r, errmes);
}

void ngalwr(std::int32_t n1, rt::text_ref errmes) {
  nbngalwr("p", n1, errmes);
  c::make_all("NGALWR", mmnwr, errmes, wrastp, wrsm);
}

void nbalwr(std::string_view action, std::int32_t desval, rt::text_ref errmes) {
  nbngalwr(action, desval, errmes);
  remake("NBALWR", action, mmnwr, mmnwr, errmes, wrastp, wrsm);
}

// Makes the same six columns that nbalds handles, so a table made here can be resized there with
// "d".
void ngalds(std::int32_t n1, rt::text_ref errmes) {
  mmnds = n1;
  c::make_all("NGALDS", mmnds, errmes, dslb, dscsn, c::wide(dsarg, maxargs), c::wide(dsseteltisin, maxargs), dsastp, dssm);
}

void nbalds(std::string_view action, std::int32_t desval, rt::text_ref errmes) {
  // Covers every column of the table in one step, so no followers are needed, and a resize keeps
  // no contents.
  remake("NBALDS", action, desval, mmnds, errmes, dslb, dscsn, dsastp, dssm, c::wide(dsarg, maxargs),
         c::wide(dsseteltisin, maxargs));
}

void nbaltr(std::string_view action, std::int32_t desval, rt::text_ref errmes) {
  remake("NBALTR", action, desval, mmntr, errmes, trhd, trfln1, trfln2, trifheaderexists);
}

void alltr(std::int32_t n1, rt::text_ref errmes) { nbaltr("p", n1, errmes); }

void nbalfl(std::string_view action, std::int32_t desval, rt::text_ref errmes) {
  constexpr std::string_view r = "NBALFL";
  remake(r, action, desval, mmnfl, errmes, fllnam, flstat, flanam, fltyp, fltoo, flfm, flspsp, fludst, flsm);
  // The version, release and copy columns made by allfl survive a resize with their old entries,
  // unlike the columns listed above.
  if (is_d(action)) fl_followers(r, errmes);
}

void allfl(std::int32_t n1, rt::text_ref errmes) {
  nbalfl("p", n1, errmes);
  c::make_all("ALLFL ", mmnfl, errmes, c::wide(afn, maxfileversions), c::wide(afs, maxfileversions), flrls, fludh1,
              flntru, fltempcopy);
  flrls.fill(0);
  fltempcopy.fill('n');
}

// Brings the tables back to their state before any allocation, so that the "p" allocators can run
// again. It calls deallocate directly and not drop_all, which would stop at the first column never
// made.
void reset_dataio() {
  numrd = mmnrd = numwr = mmnwr = numds = mmnds = numtr = mmntr = numfl = mmnfl = 0;
  totcvwritetable = 0;
  // Cleared in place, not freed like the table columns.
  cvwritetable.fill(0);
  // The loops group columns by element type and rank, since one pointer list can hold only one
  // array type. A new column must join the group of its own type, or it stays allocated and the
  // next first allocation stops on it.
  for (auto* a : {&rdcsn, &rdfln, &rddrls, &wrcsn, &wrfln, &numcvwritetable, &dscsn, &trfln1, &trfln2, &flrls,
                  &flntru}) {
    a->deallocate();
  }
  for (auto* a : {&rdinit, &rdtp, &rdifheaderexists, &rdtxor, &rdastp, &rdud, &wrvltp, &wrtp, &wrmaptp,
                  &wrtabletype, &wrastp, &dsastp, &trifheaderexists, &flstat, &flfm, &flspsp, &fludst,
                  &fltempcopy}) {
    a->deallocate();
  }
  for (auto* a : {&rdsm, &wrvar, &wrsm, &dssm, &flsm}) a->deallocate();
  for (auto* a : {&rdarg, &rdseteltisin, &wrarg, &wrseteltisin, &dsarg, &dsseteltisin}) a->deallocate();
  for (auto* a : {&rdhd, &wrhd, &trhd, &fludh1}) a->deallocate();
  for (auto* a : {&rdlnm, &wrln}) a->deallocate();
  for (auto* a : {&fltyp, &fltoo}) a->deallocate();
  wrlb.deallocate();
  dslb.deallocate();
  fllnam.deallocate();
  flanam.deallocate();
  afn.deallocate();
  afs.deallocate();
}

}  // namespace nbngcom1
