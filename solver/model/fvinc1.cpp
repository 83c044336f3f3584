// The plain allocators of the condensed and backsolved variable tables and
// of the list arrays sized from the statement file.
#include <algorithm>

#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc.h"
#include "solver/model/nbngcom1.h"

namespace fvinc1 {

namespace ap = alloc_protocol;

// Counts of zero or below are raised to 1: alloccinfo(0, 5) makes one entry in eqoccinfo and five
// in each variable array. Both dimensions are stored before the first allocation, so they hold the
// new values even when an allocation stops.
void alloccinfo(std::int32_t n1, std::int32_t n2, rt::text_ref errmes) {
  constexpr std::string_view name = "AllOccInfo";
  nbngcom1::dimeqoccinfo = std::max(n1, 1);
  nbngcom1::dimvcoccinfo = std::max(n2, 1);
  ap::allocate_or_stop(name, nbngcom1::eqoccinfo, nbngcom1::dimeqoccinfo, errmes);
  ap::allocate_or_stop(name, nbngcom1::vcoccinfo, nbngcom1::dimvcoccinfo, errmes);
  // Shares dimvcoccinfo with vcoccinfo; the two arrays must keep the same length.
  ap::allocate_or_stop(name, nbngcom1::vcoccsinfo, nbngcom1::dimvcoccinfo, errmes);
}

void allcmv(std::int32_t n1, rt::text_ref errmes) {
  ap::plain_allocate("ALLCMV", n1, nbngcom1::dcsmvc, errmes, nbngcom1::csmvc);
}

void allbvs(std::int32_t n1, rt::text_ref errmes) { ap::plain_allocate("ALLBVS", n1, dbvcsn, errmes, bvcstn); }

void allcvs(std::int32_t n1, rt::text_ref errmes) { ap::plain_allocate("ALLCVS", n1, dcvcsn, errmes, cvcstn); }

void allbvc(std::int32_t n1, rt::text_ref errmes) {
  ap::plain_allocate("ALLBVC", n1, mmnbvc, errmes, bvcncp, bvcnin, bvcnam, bvctp, vclvc1, sbcomp, bvclvn);
}

// Argument order is allocation order. If cvcnam cannot be had, the seven integer columns before it
// exist and ovname and the rest do not, while mmncvc already holds n1. Moving a column changes
// what a stop leaves behind.
void allcvc(std::int32_t n1, rt::text_ref errmes) {
  ap::plain_allocate("ALLCVC", n1, mmncvc, errmes, cvcncp, cvcnin, excmp, endcmp, shcomp, oncomp, colbfc, cvcnam,
                     ovname, cvctp, cvclvn, cvcvpqtype);
}

void allvcs(std::int32_t n1, rt::text_ref errmes) {
  ap::plain_allocate("ALLVCS", n1, nbngcom1::dvcstn, errmes, nbngcom1::vcstn);
}

void alcsvr(std::int32_t n1, rt::text_ref errmes) {
  ap::plain_allocate("ALCSVR", n1, nbngcom1::dcsvrs, errmes, nbngcom1::csvrst);
}

void allcss(std::int32_t n1, rt::text_ref errmes) { ap::plain_allocate("ALLCSS", n1, dcsstn, errmes, nbngcom1::csstn); }

void reset_condensed_tables() {
  numcvc = mmncvc = numbvc = mmnbvc = dcvcsn = dbvcsn = dcsstn = 0;
  // The loops are split by element type, because the braced list of pointers needs one common
  // type: integers here, then 15-character names, 12-character names and single characters.
  for (auto* a : {&cvcncp, &cvcnin, &excmp, &endcmp, &shcomp, &oncomp, &colbfc, &bvcncp, &bvcnin, &sbcomp, &cvcstn,
                  &bvcstn})
    a->deallocate();
  for (auto* a : {&cvcnam, &ovname, &bvcnam}) a->deallocate();
  for (auto* a : {&cvclvn, &bvclvn}) a->deallocate();
  for (auto* a : {&cvctp, &cvcvpqtype, &bvctp, &vclvc1}) a->deallocate();
}

}  // namespace fvinc1
