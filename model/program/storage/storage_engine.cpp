// The storage engine: the model's arrays by family and number.
#include "model/program/storage/storage_engine.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>

#include "model/program/storage/storage_stops.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/model/nbngcom1.h"

namespace model_program {

namespace storage {

// Counts only the vector that k selects; allocate fills that one and leaves the other two empty.
std::int64_t array::size() const {
  switch (k) {
    case kind::r4: return static_cast<std::int64_t>(r.size());
    case kind::r8: return static_cast<std::int64_t>(d.size());
    case kind::i4: return static_cast<std::int64_t>(i.size());
  }
  return 0;
}

// The pointer is untyped: view_of casts it to its element type, which is sound because viewed has
// compared the kind first. An allocated array with no elements may give null here, so test
// `allocated`, not the pointer.
void* array::data() {
  switch (k) {
    case kind::r4: return r.data();
    case kind::r8: return d.data();
    case kind::i4: return i.data();
  }
  return nullptr;
}

// Assigning a fresh State frees every array, so views taken earlier dangle, and it also lifts any
// refuse_above_bytes limit.
void reset_state() { state = State{}; }

namespace {

// Updates and their twins have no rows of their own: they take the shape of the coefficient with
// the same number.
const std::vector<std::int32_t>& rows_of(family f) {
  return f == family::variable ? state.vc_row : state.cs_row;
}

std::vector<array>& arrays_of(family f) {
  switch (f) {
    case family::coefficient: return state.c;
    case family::update: return state.u;
    case family::update_twin: return state.ud;
    case family::variable: return state.v;
  }
  return state.c;
}

const char* family_name(family f) {
  switch (f) {
    case family::coefficient: return "Coefficient ";
    case family::update: return "Update array of coefficient ";
    case family::update_twin: return "Double update array of coefficient ";
    case family::variable: return "Variable ";
  }
  return "";
}

const char* kind_name(kind k) {
  switch (k) {
    case kind::r4: return "real";
    case kind::r8: return "double";
    case kind::i4: return "integer";
  }
  return "";
}

// A twin is 8-byte whatever its shape says; in the other families the shape's element type
// decides.
kind kind_for(family f, const shape& s) {
  if (f == family::update_twin) return kind::r8;
  return s.type == element::int4 ? kind::i4 : kind::r4;
}

// Elements, all zero; a refused request throws.
template <class T>
void take(std::vector<T>& v, std::int64_t count) {
  v.assign(static_cast<std::size_t>(count), T{});
}

}  // namespace

std::int32_t family_size(family f) {
  return f == family::variable ? state.model.variables : state.model.coefficients;
}

// The range check must come before the indexing, since callers may pass any number. An update or
// twin needs a row and the updated flag, so a coefficient that is not updated has a shape as a
// coefficient but none as an update.
const shape* shape_of(family f, std::int32_t n) {
  const auto& rows = rows_of(f);
  if (n < 1 || n > static_cast<std::int32_t>(rows.size())) return nullptr;
  const std::int32_t row = rows[static_cast<std::size_t>(n - 1)];
  if (row < 0) return nullptr;
  if ((f == family::update || f == family::update_twin) && !state.updated[static_cast<std::size_t>(n - 1)]) {
    return nullptr;
  }
  return f == family::variable ? &state.model.variable_rows[static_cast<std::size_t>(row)].s
                               : &state.model.coefficient_rows[static_cast<std::size_t>(row)].s;
}

// Indexing is unchecked here: each family's vector must have an entry for every number that
// shape_of accepts.
array* find(family f, std::int32_t n) {
  if (!shape_of(f, n)) return nullptr;
  return &arrays_of(f)[static_cast<std::size_t>(n - 1)];
}

std::int32_t allocate(family f, std::int32_t n, rt::farray_view<std::int32_t, 1> ssz, std::string_view routine,
                      rt::text_ref errmes) {
  const shape* s = shape_of(f, n);
  array* a = find(f, n);
  if (!s || !a) {
    stops::refuse(routine, errmes, "E-Number without an array: " + std::to_string(n), termination::prog_err_id);
    return alloc_failed;
  }
  const kind k = kind_for(f, *s);
  const std::int64_t width = k == kind::r8 ? 8 : 4;
  std::array<std::int64_t, 7> upper{};
  bool empty = false;
  for (int d = 0; d < s->rank(); ++d) {
    const extent& e = s->dims[static_cast<std::size_t>(d)];
    if (e.set > 0) {
      if (e.set > ssz.size()) {
        stops::refuse(routine, errmes, "E-Set number outside the set table: " + std::to_string(e.set),
                      termination::prog_err_id);
        return alloc_failed;
      }
      upper[static_cast<std::size_t>(d)] = ssz(e.set);
    } else {
      upper[static_cast<std::size_t>(d)] = e.fixed;
    }
    // An unknown set size such as -1 counts as empty too, though upper keeps the -1 as read.
    if (upper[static_cast<std::size_t>(d)] <= 0) empty = true;
  }
  // The count in 8 bytes: above max_elements (or bytes past the 8-byte
  // range) it cannot be requested. An empty dimension makes it 0 whatever
  // the others are.
  std::int64_t count = 0;
  // Skipping the product for an empty array also keeps a zero extent out of the division below.
  if (!empty) {
    count = 1;
    for (int d = 0; d < s->rank(); ++d) {
      const std::int64_t x = upper[static_cast<std::size_t>(d)];
      // Dividing before multiplying keeps count from overflowing. With extents 2, 2147483647 and
      // 2147483647, count is 4294967294 at the third, above the quotient 2147483649, so the
      // request fails.
      if (count > max_elements / x) return alloc_failed;
      count *= x;
    }
  }
  // For a twin of 2^60 elements the limit is 2^60 - 1, so it fails here; past this line count *
  // width cannot overflow.
  if (count > std::numeric_limits<std::int64_t>::max() / width) return alloc_failed;
  // Must precede the clearing below, so that a second request leaves the stored values and bounds
  // alone.
  if (a->allocated) return alloc_failed;
  if (count * width > state.refuse_above_bytes) return alloc_failed;
  try {
    a->r.clear(), a->d.clear(), a->i.clear();
    switch (k) {
      case kind::r4: take(a->r, count); break;
      case kind::r8: take(a->d, count); break;
      case kind::i4: take(a->i, count); break;
    }
  } catch (const std::bad_alloc&) {
    return alloc_failed;
  } catch (const std::length_error&) {
    return alloc_failed;
  }
  // Set only once the elements exist: if take throws, the array still reads as unallocated. The
  // bounds are a snapshot, so a later change in ssz does not reach the views until the array is
  // released and allocated again.
  a->allocated = true;
  a->k = k;
  a->rank = s->rank();
  a->upper = upper;
  return 0;
}

// Does nothing for a number without an array or one already released, so repeated calls are
// harmless.
void release(family f, std::int32_t n) {
  array* a = find(f, n);
  if (!a || !a->allocated) return;
  a->allocated = false;
  // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
  std::vector<float>().swap(a->r);
  std::vector<double>().swap(a->d);
  std::vector<std::int32_t>().swap(a->i);
  a->upper = {};
}

// Stops at the first extent that differs. With an extent of 8 built for set 6, a size of 8 or -1
// passes and 7 stops; a size of 0 is known, so it is compared too.
bool check_built_in(const shape& s, rt::farray_view<std::int32_t, 1> ssz, std::string_view routine,
                    rt::text_ref errmes) {
  for (const extent& e : s.dims) {
    if (e.set != 0 || e.built_for < 1 || e.built_for > ssz.size()) continue;
    const std::int32_t size = ssz(e.built_for);
    if (size < 0 || size == e.fixed) continue;
    std::string name = std::to_string(e.built_for);
    // The name table may be shorter than the size table; the set's number then stands in for its
    // name.
    if (e.built_for <= nbngcom1::stnam.size()) name = std::string(nbngcom1::stnam(e.built_for).trimmed());
    kx_output::kx_to_out_1('t', 0,
                           " %% Set " + name + " has " + std::to_string(size) +
                               " elements but this program was built for " + std::to_string(e.fixed) + ".");
    stops::refuse(routine, errmes, "E-Set size differs from built-in extent", termination::user_err_id);
    return false;
  }
  return true;
}

// Kind and rank must both match the layout, whether or not the array is allocated. The dereference
// at the end needs a number that has a shape, for which find is never null.
array& viewed(family f, std::int32_t n, kind k, int rank) {
  const shape* s = shape_of(f, n);
  if (!s || kind_for(f, *s) != k || s->rank() != rank) {
    rt::errmes_t errmes;
    stops::stop_now("SSVIEW", errmes,
                    std::string("E-") + family_name(f) + std::to_string(n) + " has no " + kind_name(k) + " array of rank " +
                        std::to_string(rank),
                    termination::prog_err_id);
  }
  return *find(f, n);
}

}  // namespace storage

namespace {
// The null test makes numbers out of range or without an array answer false instead of stopping,
// unlike the typed views.
bool holds(storage::family f, std::int32_t n) {
  const storage::array* a = storage::find(f, n);
  return a && a->allocated;
}
}  // namespace

bool coefficient_allocated(std::int32_t csno) { return holds(storage::family::coefficient, csno); }
bool update_allocated(std::int32_t csno) { return holds(storage::family::update, csno); }
bool update_twin_allocated(std::int32_t csno) { return holds(storage::family::update_twin, csno); }
bool variable_allocated(std::int32_t vcno) { return holds(storage::family::variable, vcno); }

}  // namespace model_program
