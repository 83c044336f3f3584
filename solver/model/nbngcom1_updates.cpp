// Allocators of the update table and its pool.
#include "solver/model/nbngcom1_updates.h"

#include "solver/lu/alloc_protocol.h"

namespace nbngcom1 {

void allud(std::int32_t n1, rt::text_ref errmes) {
  // udastp and udlscs are made here too, so that the resize finds every
  // column it frees.
  alloc_protocol::plain_allocate("ALLUD ", n1, mmnud, errmes, udlscn, udncvi, udcvip, udtp, udastp, udlscs);
}

void alludcvi(std::int32_t n1, rt::text_ref errmes) {
  alloc_protocol::plain_allocate("ALLUDCVI", n1, dimudcvi, errmes, udcvi);
}

void nbalud(std::string_view action, std::int32_t desval, rt::text_ref errmes) {
  alloc_protocol::reallocating_resize("NBALUD", action, desval, mmnud, errmes, udlscn, udncvi, udcvip, udtp, udastp,
                                      udlscs);
}

void nbacvu(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  alloc_protocol::keeping_resize("NBACVU", action, desval, minval, mmncvu, errmes, udcvi);
}

}  // namespace nbngcom1
