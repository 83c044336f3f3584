// The example's routines and blocks in one registry, and the shapes of its
// arrays for the routine runner.
#include <vector>

#include "model/minicge/minicge_layout.h"
#include "model/minicge/minicge_routines.h"
#include "model/minicge/minicge_numbers.h"

namespace minicge {

namespace detail {
// A const at namespace scope is local to its file by default, so the defining files must give
// these names external linkage too. The arrays are declared without a bound, which rules out
// sizeof here; each therefore comes with its own count.
extern const frame::routine_info formula_routines[];
extern const std::size_t formula_routine_count;
extern const frame::block_info formula_blocks[];
extern const std::size_t formula_block_count;
extern const frame::routine_info submatrix_routines[];
extern const std::size_t submatrix_routine_count;
extern const frame::block_info submatrix_blocks[];
extern const std::size_t submatrix_block_count;
extern const frame::routine_info backsolve_routines[];
extern const std::size_t backsolve_routine_count;
extern const frame::block_info backsolve_blocks[];
extern const std::size_t backsolve_block_count;
}  // namespace detail

namespace {

// Shapes: per dimension a set number, a fixed extent as its negative.
constexpr frame::array_shape shape(char kind, std::int32_t number, std::initializer_list<std::int32_t> dims) {
  // The rank is the length of the list: {FAC, SECT} gives 2, and {} gives 0 for a scalar, whose
  // loop below then stores nothing.
  frame::array_shape s{.kind = kind, .number = number, .type = 'r', .rank = static_cast<std::int32_t>(dims.size())};
  std::size_t k = 0;
  for (std::int32_t d : dims) s.dims[k++] = d;
  return s;
}

// A number identifies an array only together with its kind: VFAC stands under 'c' and again under
// 'u'. FACINC alone has a fixed extent, hence the minus sign.
const frame::array_shape kShapes[] = {
    shape('c', VFAC, {FAC, SECT}), shape('c', VOUT, {SECT}),      shape('c', Y, {}),
    shape('c', S, {FAC, SECT}),    shape('c', FACINC, {-kFacExtent}), shape('c', SF, {FAC, SECT}),
    shape('c', SH, {FAC}),         shape('c', B, {SECT}),         shape('c', SFSUM, {FAC}),
    shape('c', PSTOT, {}),         shape('u', VFAC, {FAC, SECT}), shape('v', p, {SECT}),
    shape('v', q, {SECT}),         shape('v', w, {FAC}),          shape('v', x, {FAC}),
    shape('v', y, {}),             shape('v', a, {SECT}),         shape('v', c, {SECT}),
    shape('v', f, {FAC, SECT}),    shape('v', d_slack, {}),
};

}  // namespace

// The tables are joined on the first call, and every later call returns the same object.
const frame::model_routines& routines() {
  static const std::vector<frame::routine_info> all = [] {
    std::vector<frame::routine_info> v;
    // Pointer plus count marks the end of the range, so a count larger than its table would read
    // past it.
    v.insert(v.end(), detail::formula_routines, detail::formula_routines + detail::formula_routine_count);
    v.insert(v.end(), detail::submatrix_routines, detail::submatrix_routines + detail::submatrix_routine_count);
    v.insert(v.end(), detail::backsolve_routines, detail::backsolve_routines + detail::backsolve_routine_count);
    return v;
  }();
  static const std::vector<frame::block_info> blocks = [] {
    std::vector<frame::block_info> v;
    v.insert(v.end(), detail::formula_blocks, detail::formula_blocks + detail::formula_block_count);
    v.insert(v.end(), detail::submatrix_blocks, detail::submatrix_blocks + detail::submatrix_block_count);
    v.insert(v.end(), detail::backsolve_blocks, detail::backsolve_blocks + detail::backsolve_block_count);
    return v;
  }();
  // Must follow both vectors, which its initializer reads. Being static, they also outlive the
  // call, as does the result returned by reference.
  static const frame::model_routines m{all, blocks, kShapes, &storage_layout()};
  return m;
}

}  // namespace minicge
