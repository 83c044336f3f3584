// The typed values of one sub-header: which type they are, the caller's (or
// the container's own) array they live in, their dimensions, the index
// iterator every transfer walks them by, and the count of nonzero values
// from which full or sparse storage is chosen.
//
// A container normally only refers to a caller's array (the coefficient
// being written, the destination of a read) and never frees it; or it owns
// its storage (data read on demand, copies), handed over as `owned_*`
// vectors, and frees it when emptied with `should_release` set.
//
//   data_container_types::data_container c;
//   std::vector<float> v(6);
//   std::int32_t dims[] = {2, 3};
//   data_container_types::data_args a;
//   a.rdat = v;                       // borrowed: v must outlive the container
//   a.data_dim = std::span<const std::int32_t>(dims);
//   data_container_types::set_data(c, a);           // thisdata 'r', iterator over 2 x 3
//   data_container_types::compute_data_sparsity(c);  // nnon_zero 0, sparsity 1
//   data_container_types::data_container_destroy(c);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "solver/base/m_str.h"
#include "solver/base/text_array.h"
#include "solver/har/indexing_types.h"
#include "solver/har/vec_ref.h"

namespace data_container_types {

struct data_container {
  char thisdata = ' ';          // "r", "d", "i", "q", "l", "c", "s", "v" (no values); blank when empty
  bool should_release = false;  // the container frees its own storage when emptied
  vec_ref<float> r_dat;
  vec_ref<double> d_dat;
  vec_ref<std::int32_t> i_dat;
  vec_ref<std::int64_t> q_dat;
  vec_ref<std::int32_t> l_dat;  // logicals as 4-byte words, nonzero true
  vec_ref<char> c_dat;          // all strings end to end, c_len characters each
  vec_ref<m_str::str> str_dat;
  std::optional<std::vector<std::int32_t>> data_dim;  // for "c" without the string length
  std::int32_t c_len = 0;       // "c": string length; "s": longest string once counted
  indexing_types::indexer index;
  std::int64_t nnon_zero = 0;
  float sparsity = 0.0f;

  // Storage handed over to the container (the views above then show it).
  std::vector<float> own_r;
  std::vector<double> own_d;
  std::vector<std::int32_t> own_i;
  std::vector<std::int64_t> own_q;
  std::vector<std::int32_t> own_l;
  std::vector<char> own_c;
  std::vector<m_str::str> own_str;

  data_container() = default;
  data_container(const data_container&) = delete;  // views may point into own storage
  data_container& operator=(const data_container&) = delete;
  ~data_container();
};

// The arguments of `set_data`; every one is optional. An array takes part
// when it is present (an empty view is still present). An `owned_*` vector is
// taken over by the container (moved out of the arguments) and counts as an
// array of its type; for characters, `cdat`/`owned_cdat` hold all strings
// end to end and `c_len` their length.
struct data_args {
  std::optional<vec_ref<float>> rdat;
  std::optional<vec_ref<double>> ddat;
  std::optional<vec_ref<std::int32_t>> idat;
  std::optional<vec_ref<std::int64_t>> qdat;
  std::optional<vec_ref<std::int32_t>> ldat;
  std::optional<vec_ref<char>> cdat;
  std::optional<vec_ref<m_str::str>> strdat;
  std::optional<std::vector<float>> owned_rdat;
  std::optional<std::vector<double>> owned_ddat;
  std::optional<std::vector<std::int32_t>> owned_idat;
  std::optional<std::vector<std::int64_t>> owned_qdat;
  std::optional<std::vector<std::int32_t>> owned_ldat;
  std::optional<std::vector<char>> owned_cdat;
  std::optional<std::vector<m_str::str>> owned_strdat;
  std::optional<bool> should_release;
  std::optional<std::span<const std::int32_t>> data_dim;
  indexing_types::indexer index;  // empty: absent
  std::optional<std::int32_t> c_len;
};

// set_data: attaches values, dimensions and an iterator; a filled container
// is emptied first. Either `index` (the container becomes one of its
// holders; the dimensions are its section counts, for characters from the
// second on, the first being the string length) or `data_dim` (a new
// iterator over the whole array) must be given. Of several arrays the first
// in the order r, d, i, q, l, c, s is taken; none gives type "v". Stops
// (routine "set_header_data", code 15300): "Character data needs character
// length as additional input", "index and data_dim mutally exclusive",
// "Need either index or data_dim", "Multiple Data not allowed".
void set_data(data_container& in_data, data_args& args);
inline void set_data(data_container& in_data, data_args&& args) { set_data(in_data, args); }

// compute_data_sparsity: counts the nonzero values (`nnon_zero`), sets
// `sparsity` = 1 - nnon_zero / number of values (0 for no values) and, for
// "c" and "s", `c_len`. Nothing is counted for "v" or an empty container.
void compute_data_sparsity(data_container& in_data);

// copy_data_if_possible: `dataout` gets its own copy of the values and
// dimensions of `datain` (a new iterator over the whole array). A source
// whose array is smaller than its dimensions say is a program error.
void copy_data_if_possible(const data_container& datain, data_container& dataout);

// data_container_destroy: frees owned storage (when `should_release`),
// releases the iterator, drops the dimensions and the type letter.
void data_container_destroy(data_container& dat);

// The characters `cdat` seen as `cdim` strings of `clen` characters, on the
// same storage (empty when `clen` or `cdim` is 0), and back.
void char_vec_to_chlen_pointer(const vec_ref<char>& cdat, std::int32_t clen, std::int64_t cdim,
                               std::optional<rt::text_array_view>& c_pointer);
void char_array_to_pointer(const rt::text_array_view& cdat, std::int32_t clen, std::int64_t cdim,
                           vec_ref<char>& c_pointer);

}  // namespace data_container_types
