// Creation and growth of the formula rewriter's stacks (nbstack, nbfvim).
#include "solver/model/nbfvim.h"
#include "solver/model/nbstack.h"
#include "solver/lu/alloc_protocol.h"

namespace {

// The stacks know only "p" (create) and "d" (grow keeping the entries);
// the protocol's other codes ("dnc" included) are refused here.
template <class... A>
void resize_stack(std::string_view routine, std::string_view action, std::int32_t desval, std::int32_t minval,
                  std::int32_t& capacity, rt::text_ref errmes, A&... arrays) {
  // Refusing the code before the resize means that a wrong action leaves the capacity and the
  // arrays as they were.
  const auto act = alloc_protocol::parse_action(action);
  if (act != alloc_protocol::action::p && act != alloc_protocol::action::d) alloc_protocol::unexpected_action(routine);
  // All arrays of a group go into one call because they share one capacity. desval is tried first
  // and minval is the fall-back: with 40000 and 20001, a refused 40000 ends in 20001 entries.
  alloc_protocol::keeping_resize(routine, action, desval, minval, capacity, errmes, arrays...);
}

// Frees a group and zeroes its two counters. The top has to go with the arrays, or the next user
// would start above an empty stack. The argument order is capacity, top, then the arrays.
template <class... A>
void release(std::int32_t& capacity, std::int32_t& top, A&... arrays) {
  (arrays.deallocate(), ...);
  capacity = 0;
  top = 0;
}

}  // namespace

namespace nbstack {

// One push uses the same index in all five arrays, so an array added to the group must be passed
// here and in reset_state.
void nbaopk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_stack("NBAOPK", action, desval, minval, mmopsk, errmes, opsk, opbrsk, opinsk, rpopsk, oelsk);
}
void nbaoek(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_stack("NBAOEK", action, desval, minval, mmoesk, errmes, oesk);
}
// The five arrays are bounded by mmvtsk alone; none has a capacity of its own.
void nbavtk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_stack("NBAVTK", action, desval, minval, mmvtsk, errmes, vtsk, velsk, nsvesk, ecsk, eisk);
}
// Bounded by mmvesk, which differs by one letter from the mxvesk that bounds xvesk in nbaxvk.
void nbavek(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_stack("NBAVEK", action, desval, minval, mmvesk, errmes, vesk);
}
void nbamok(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_stack("NBAMOK", action, desval, minval, mmmosk, errmes, mosk);
}
// mminsk covers all five arrays, xxused included, although that one does not share the naming of
// the others.
void nbaink(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_stack("NBAINK", action, desval, minval, mminsk, errmes, stnisk, innisk, xxused, inisk, stisk);
}
void nbanck(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_stack("NBANCK", action, desval, minval, mmncsk, errmes, ncsk);
}
void nbavnk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_stack("NBAVNK", action, desval, minval, mmvnsk, errmes, vnsk);
}
void nbaxvk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_stack("NBAXVK", action, desval, minval, mxvesk, errmes, xvesk);
}
// xlbsklgno runs parallel to xlbsk and must grow in the same call to stay indexable up to mmlbsk.
void nbalbk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_stack("NBALBK", action, desval, minval, mmlbsk, errmes, xlbsk, xlbsklgno);
}

}  // namespace nbstack

// Each group here must list the same arrays as its allocation routine. One left out would stay
// allocated while its capacity reads 0, and the next "p" for that group would stop, since creating
// a stack twice is refused.
void nbstack::reset_state() {
  release(mmopsk, tpopsk, opsk, opbrsk, opinsk, rpopsk, oelsk);
  release(mmoesk, tpoesk, oesk);
  release(mmvtsk, tpvtsk, vtsk, velsk, nsvesk, ecsk, eisk);
  release(mmvesk, tpvesk, vesk);
  release(mmmosk, tpmosk, mosk);
  release(mminsk, tpinsk, stnisk, innisk, xxused, inisk, stisk);
  release(mmncsk, tpncsk, ncsk);
  release(mmvnsk, tpvnsk, vnsk);
  release(mxvesk, tpxves, xvesk);
  release(mmlbsk, tplbsk, xlbsk, xlbsklgno);
  // Not a stack, but it belongs to the starting state too: 's' is what a fresh run expects to
  // find.
  divisionecskchar = 's';
}

namespace nbfvim {

// This group has its own capacity and top, apart from nbafsk: growing one does nothing for the
// other.
void nbafsknbrwof(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_stack("NBAFSKNBRWOF", action, desval, minval, mmfsknbrwof, errmes, fnsknbrwof, fnnasknbrwof, fnvtsknbrwof);
}
void nbafsk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_stack("NBAFSK", action, desval, minval, mmfsk, errmes, fnsk, fnnask);
}
// fnvtsk is bounded by mmfxsk, not by the mmfsk of fnsk and fnnask, whereas fnvtsknbrwof shares
// the capacity of its two companions. A push on fnvtsk must therefore be checked against mmfxsk.
void nbafxk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_stack("NBAFXK", action, desval, minval, mmfxsk, errmes, fnvtsk, fnrssk, fnlnsk);
}
// The three arrays share mmfvsk; the four routines that follow each manage a single array with a
// capacity of its own.
void nbagsk(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_stack("NBAGSK", action, desval, minval, mmfvsk, errmes, fvvtsk, fvrssk, fvlnsk);
}
void nbagic(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_stack("NBAGIC", action, desval, minval, mmfvic, errmes, fvic);
}
void nbagrc(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_stack("NBAGRC", action, desval, minval, mmfvrc, errmes, fvrc);
}
void nbagin(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_stack("NBAGIN", action, desval, minval, mmfvin, errmes, fvint);
}
void nbagop(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  resize_stack("NBAGOP", action, desval, minval, mmfvop, errmes, fvop);
}

// Covers the nbfvim groups only; a full reset of the rewriter also needs nbstack::reset_state.
void reset_state() {
  release(mmfsknbrwof, tpfsknbrwof, fnsknbrwof, fnnasknbrwof, fnvtsknbrwof);
  release(mmfsk, tpfsk, fnsk, fnnask);
  release(mmfxsk, tpfxsk, fnvtsk, fnrssk, fnlnsk);
  release(mmfvsk, tpfvsk, fvvtsk, fvrssk, fvlnsk);
  // From here on the counters passed as tops are named fvn..., not tp..., but they are zeroed in
  // the same way.
  release(mmfvic, fvnic, fvic);
  release(mmfvrc, fvnrc, fvrc);
  release(mmfvin, fvnint, fvint);
  release(mmfvop, fvnop, fvop);
}

}  // namespace nbfvim
