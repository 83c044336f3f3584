/*
 * Binds the shared transfer templates to concrete value types, so that callers link to ordinary
 * functions while the layout and checking code stays in one place. Each function passes its
 * arguments straight through with a name pair that supplies the message letters and, for version-3
 * writes, the record limit. A sparse write relies on a nonzero count taken beforehand from the
 * same array and index.
 */
#include "solver/har/har_typed_members.h"

#include <string>

#include "solver/base/termination.h"
#include "solver/har/har_typed_transfer.h"
#include "solver/base/named_settings.h"

namespace har_typed_transfer::detail {

// Looked up on every write, not cached. The writers clamp what they derive from it: a setting of
// 2004 allows 2000 values per full record and 998 per sparse one, while 0 still gives records of
// one value.
std::int64_t limit_setting(std::string_view name) {
  std::int32_t v = 0;
  rt::errmes_t errmes;
  kxbnf1(name, v, errmes);
  return v;
}

// Callers return right after this call, so a run that does not fit the array is never visited.
void outside_array(std::string_view routine) {
  termination::error_stop(routine, "E-Array smaller than the positions its index gives", termination::kInternalError);
}

}  // namespace har_typed_transfer::detail

namespace {
namespace tt = har_typed_transfer;
constexpr tt::member_names kRR{"r_r", "mmrlr"};
constexpr tt::member_names kRD{"r_d", "mmrlr"};
constexpr tt::member_names kIR{"i_r", "mmrlr"};
// Integer file values take their record limit from a different setting than the other four pairs.
constexpr tt::member_names kII{"i_i", "mmrli"};
constexpr tt::member_names kID{"i_d", "mmrlr"};
}  // namespace

// Expands to the parameter names that HAR_COPY_ARGS declares, so the two must change together. The
// header undefines its own HAR_COPY_ARGS, hence the definition here.
#define HAR_COPY_PASS c, array, outarray
#define HAR_COPY_ARGS(S, D) \
  const har_typed_transfer::section_copy& c, std::span<const S> array, const data_container_types::vec_ref<D>& outarray

using indexing_types::indexer;

namespace har_data_write_r_r {
// Template arguments run source then target: container type first for a write, file type first for
// a read.
void write_header_r_r(std::int32_t u, const vec_ref<float>& a, indexer& ix, std::int64_t nnz, bool sp) {
  tt::write_v3<float, float>(kRR, u, a, ix, nnz, sp);
}
void read_header_r_r(std::int32_t u, const vec_ref<float>& a, indexer& ix, bool sp) {
  tt::read_v3<float, float>(kRR, u, a, ix, sp);
}
void compute_sparsity_r(const vec_ref<float>& a, indexer& ix, std::int64_t& nnz) { nnz = tt::count_nonzero(a, ix); }
void copy_header_r_r(HAR_COPY_ARGS(float, float)) { tt::copy<float, float>(kRR, HAR_COPY_PASS); }
// Only the container type is given, as classic blocks hold 4-byte reals.
void write_header_r_r_v1(std::int32_t u, const vec_ref<float>& a, indexer& ix, std::int64_t nnz, bool sp) {
  tt::write_v1<float>(kRR, u, a, ix, nnz, sp);
}
void read_header_r_r_v1(std::int32_t u, const vec_ref<float>& a, indexer& ix, bool sp) {
  tt::read_v1<float>(kRR, u, a, ix, sp);
}
}  // namespace har_data_write_r_r

namespace har_data_write_r_d {
void write_header_r_d(std::int32_t u, const vec_ref<float>& a, indexer& ix, std::int64_t nnz, bool sp) {
  tt::write_v3<float, double>(kRD, u, a, ix, nnz, sp);
}
void read_header_r_d(std::int32_t u, const vec_ref<double>& a, indexer& ix, bool sp) {
  tt::read_v3<float, double>(kRD, u, a, ix, sp);
}
void copy_header_r_d(HAR_COPY_ARGS(float, double)) { tt::copy<float, double>(kRD, HAR_COPY_PASS); }
void read_header_r_d_v1(std::int32_t u, const vec_ref<double>& a, indexer& ix, bool sp) {
  tt::read_v1<double>(kRD, u, a, ix, sp);
}
}  // namespace har_data_write_r_d

namespace har_data_write_i_r {
void write_header_i_r(std::int32_t u, const vec_ref<std::int32_t>& a, indexer& ix, std::int64_t nnz, bool sp) {
  tt::write_v3<std::int32_t, float>(kIR, u, a, ix, nnz, sp);
}
void read_header_i_r(std::int32_t u, const vec_ref<float>& a, indexer& ix, bool sp) {
  tt::read_v3<std::int32_t, float>(kIR, u, a, ix, sp);
}
void copy_header_i_r(HAR_COPY_ARGS(std::int32_t, float)) { tt::copy<std::int32_t, float>(kIR, HAR_COPY_PASS); }
// Integers beyond 2^24 may lose their last digits here: 16777217 is stored as 16777216.
void write_header_i_r_v1(std::int32_t u, const vec_ref<std::int32_t>& a, indexer& ix, std::int64_t nnz, bool sp) {
  tt::write_v1<std::int32_t>(kIR, u, a, ix, nnz, sp);
}
}  // namespace har_data_write_i_r

namespace har_data_write_i_i {
void write_header_i_i(std::int32_t u, const vec_ref<std::int32_t>& a, indexer& ix, std::int64_t nnz, bool sp) {
  tt::write_v3<std::int32_t, std::int32_t>(kII, u, a, ix, nnz, sp);
}
void read_header_i_i(std::int32_t u, const vec_ref<std::int32_t>& a, indexer& ix, bool sp) {
  tt::read_v3<std::int32_t, std::int32_t>(kII, u, a, ix, sp);
}
// Zeros are tested before conversion, so this count serves sparse writes of integer containers to
// any of the file types.
void compute_sparsity_i(const vec_ref<std::int32_t>& a, indexer& ix, std::int64_t& nnz) {
  nnz = tt::count_nonzero(a, ix);
}
void copy_header_i_i(HAR_COPY_ARGS(std::int32_t, std::int32_t)) {
  tt::copy<std::int32_t, std::int32_t>(kII, HAR_COPY_PASS);
}
}  // namespace har_data_write_i_i

namespace har_data_write_i_d {
// An 8-byte real holds every 4-byte integer exactly, so nothing is rounded.
void write_header_i_d(std::int32_t u, const vec_ref<std::int32_t>& a, indexer& ix, std::int64_t nnz, bool sp) {
  tt::write_v3<std::int32_t, double>(kID, u, a, ix, nnz, sp);
}
void read_header_i_d(std::int32_t u, const vec_ref<double>& a, indexer& ix, bool sp) {
  tt::read_v3<std::int32_t, double>(kID, u, a, ix, sp);
}
void copy_header_i_d(HAR_COPY_ARGS(std::int32_t, double)) { tt::copy<std::int32_t, double>(kID, HAR_COPY_PASS); }
}  // namespace har_data_write_i_d
