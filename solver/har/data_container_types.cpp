#include "solver/har/data_container_types.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "solver/base/termination.h"
#include "solver/har/har_data_write_c_c.h"
#include "solver/har/har_data_write_d_d.h"
#include "solver/har/har_data_write_l_l.h"
#include "solver/har/har_data_write_q_q.h"
#include "solver/har/har_data_write_s_c.h"
#include "solver/har/har_typed_members.h"
#include "solver/har/har_typed_transfer.h"

namespace data_container_types {

namespace {

constexpr std::string_view kRname = "set_header_data";

void stop(std::string_view message) { termination::error_stop(kRname, message, termination::kInternalError); }

// Attaches the borrowed view or the owned vector of one type, if given.
template <class T>
bool attach(std::optional<vec_ref<T>>& view, std::optional<std::vector<T>>& owned, std::vector<T>& own,
            vec_ref<T>& dest) {
  if (owned) {
    own = std::move(*owned);
    owned.reset();
    dest = vec_ref<T>(own);
    return true;
  }
  if (view) {
    dest = *view;
    return true;
  }
  return false;
}

std::int64_t product(const std::optional<std::vector<std::int32_t>>& dims) {
  std::int64_t n = 1;
  if (dims)
    for (auto d : *dims) n *= d;
  return n;
}

// Counts with the member of the container's type; strided views of the
// types whose members take a contiguous span are counted by the shared
// engine, which is the same code.
template <class T, class Member>
std::int64_t count_with(const vec_ref<T>& v, indexing_types::indexer& index, Member member) {
  std::int64_t nnz = 0;
  if (v.contiguous()) member(v.span(), index, nnz);
  else nnz = har_typed_transfer::count_nonzero(v, index);
  return nnz;
}

// A copy of the first `n` elements of `v` in storage order.
template <class T>
std::vector<T> copy_of(const vec_ref<T>& v, std::int64_t n) {
  std::vector<T> out;
  out.reserve(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
  for (std::int64_t j = 1; j <= n; ++j) out.push_back(v.at(j));
  return out;
}

}  // namespace

data_container::~data_container() {
  indexing_types::indexer_release(index);
}

void set_data(data_container& in_data, data_args& args) {
  data_container& c = in_data;
  const bool has_chars = args.cdat.has_value() || args.owned_cdat.has_value();
  if (has_chars && args.data_dim && !args.c_len) stop("Character data needs character length as additional input");
  if (c.index || c.data_dim) data_container_destroy(c);
  if (args.should_release) c.should_release = *args.should_release;

  if (args.index) {
    if (args.data_dim) stop("index and data_dim mutally exclusive");
    indexing_types::indexer_retain(c.index, args.index);
    const indexing_types::indexer_record& ix = *c.index;
    std::vector<std::int32_t> dims;
    for (std::int32_t k = has_chars ? 2 : 1; k <= ix.ndim; ++k)
      dims.push_back(static_cast<std::int32_t>(ix.entry(k).dim_size));
    c.data_dim = std::move(dims);
    if (has_chars) c.c_len = ix.ndim >= 1 ? static_cast<std::int32_t>(ix.entry(1).dim_size) : 0;
  } else if (!args.data_dim) {
    stop("Need either index or data_dim");
  } else {
    c.data_dim.emplace(args.data_dim->begin(), args.data_dim->end());
    std::vector<std::int32_t> extents;
    if (has_chars) {
      c.c_len = *args.c_len;
      extents.push_back(c.c_len);
    }
    extents.insert(extents.end(), c.data_dim->begin(), c.data_dim->end());
    const std::vector<std::int32_t> ones(extents.size(), 1);
    indexing_types::indexer_init(c.index, extents, ones, extents);
  }

  if (c.thisdata != ' ') stop("Multiple Data not allowed");
  if (attach(args.rdat, args.owned_rdat, c.own_r, c.r_dat)) c.thisdata = 'r';
  else if (attach(args.ddat, args.owned_ddat, c.own_d, c.d_dat)) c.thisdata = 'd';
  else if (attach(args.idat, args.owned_idat, c.own_i, c.i_dat)) c.thisdata = 'i';
  else if (attach(args.qdat, args.owned_qdat, c.own_q, c.q_dat)) c.thisdata = 'q';
  else if (attach(args.ldat, args.owned_ldat, c.own_l, c.l_dat)) c.thisdata = 'l';
  else if (attach(args.cdat, args.owned_cdat, c.own_c, c.c_dat)) {
    c.thisdata = 'c';
    if (c.c_len == 0 || c.c_dat.size == 0) c.c_dat = {};
  } else if (attach(args.strdat, args.owned_strdat, c.own_str, c.str_dat)) c.thisdata = 's';
  else c.thisdata = 'v';
}

void compute_data_sparsity(data_container& in_data) {
  data_container& c = in_data;
  if (!c.index) return;
  std::int64_t nnz = c.nnon_zero;
  switch (c.thisdata) {
    case 'r': har_data_write_r_r::compute_sparsity_r(c.r_dat, c.index, nnz); break;
    case 'i': har_data_write_i_i::compute_sparsity_i(c.i_dat, c.index, nnz); break;
    case 'd': nnz = count_with(c.d_dat, c.index, [](auto s, auto& ix, auto& n) { har_data_write_d_d::compute_sparsity_d(s, ix, n); }); break;
    case 'q': nnz = count_with(c.q_dat, c.index, [](auto s, auto& ix, auto& n) { har_data_write_q_q::compute_sparsity_q(s, ix, n); }); break;
    case 'l': nnz = count_with(c.l_dat, c.index, [](auto s, auto& ix, auto& n) { har_data_write_l_l::compute_sparsity_l(s, ix, n); }); break;
    case 'c':
      har_data_write_c_c::compute_sparsity_c(c.c_dat, c.index, nnz);
      c.c_len = c.index->ndim >= 1 ? static_cast<std::int32_t>(c.index->entry(1).dim_size) : 0;
      break;
    case 's': {
      if (!c.str_dat.contiguous()) {
        termination::error_stop("compute_data_sparsity", "E-Strided string data cannot be counted",
                                termination::kInternalError);
        return;
      }
      std::int32_t longest = 0;
      har_data_write_s_c::compute_sparsity_s(c.str_dat.span(), c.index, nnz, longest);
      c.c_len = longest;
      break;
    }
    default: return;
  }
  c.nnon_zero = nnz;
  const std::int64_t n = product(c.data_dim);
  c.sparsity = n == 0 ? 0.0f : 1.0f - static_cast<float>(c.nnon_zero) / static_cast<float>(n);
}

void copy_data_if_possible(const data_container& datain, data_container& dataout) {
  const std::int64_t n = product(datain.data_dim);
  data_args a;
  a.should_release = true;
  std::vector<std::int32_t> dims = datain.data_dim.value_or(std::vector<std::int32_t>{});
  a.data_dim = std::span<const std::int32_t>(dims);
  auto fits = [&](std::int64_t have, std::int64_t need) {
    if (have >= need) return true;
    termination::error_stop("copy_data_if_possible", "E-Data container smaller than its dimensions",
                            termination::kInternalError);
    return false;
  };
  switch (datain.thisdata) {
    case 'r': if (!fits(datain.r_dat.size, n)) return; a.owned_rdat = copy_of(datain.r_dat, n); break;
    case 'd': if (!fits(datain.d_dat.size, n)) return; a.owned_ddat = copy_of(datain.d_dat, n); break;
    case 'i': if (!fits(datain.i_dat.size, n)) return; a.owned_idat = copy_of(datain.i_dat, n); break;
    case 'q': if (!fits(datain.q_dat.size, n)) return; a.owned_qdat = copy_of(datain.q_dat, n); break;
    case 'l': if (!fits(datain.l_dat.size, n)) return; a.owned_ldat = copy_of(datain.l_dat, n); break;
    case 's': {
      if (!fits(datain.str_dat.size, n)) return;
      std::vector<m_str::str> v;
      v.reserve(static_cast<std::size_t>(n));
      for (std::int64_t j = 1; j <= n; ++j) v.push_back(m_str::str_from_str(datain.str_dat.at(j)));
      a.owned_strdat = std::move(v);
      break;
    }
    case 'c': {
      const std::int64_t nc = n * datain.c_len;
      if (nc > 0 && !fits(datain.c_dat.size, nc)) return;
      a.owned_cdat = nc > 0 ? copy_of(datain.c_dat, nc) : std::vector<char>{};
      a.c_len = datain.c_len;
      break;
    }
    default: return;
  }
  set_data(dataout, a);
  compute_data_sparsity(dataout);
  if (datain.thisdata == 'c' || datain.thisdata == 's') dataout.c_len = datain.c_len;
}

void data_container_destroy(data_container& dat) {
  if (dat.should_release) {
    dat.own_r = {};
    dat.own_d = {};
    dat.own_i = {};
    dat.own_q = {};
    dat.own_l = {};
    dat.own_c = {};
    dat.own_str = {};
  }
  dat.r_dat = {};
  dat.d_dat = {};
  dat.i_dat = {};
  dat.q_dat = {};
  dat.l_dat = {};
  dat.c_dat = {};
  dat.str_dat = {};
  indexing_types::indexer_release(dat.index);
  dat.data_dim.reset();
  dat.thisdata = ' ';
}

void char_vec_to_chlen_pointer(const vec_ref<char>& cdat, std::int32_t clen, std::int64_t cdim,
                               std::optional<rt::text_array_view>& c_pointer) {
  c_pointer.reset();
  if (clen == 0 || cdim == 0 || !cdat.contiguous()) return;
  c_pointer.emplace(cdat.data, static_cast<std::size_t>(clen), cdim);
}

void char_array_to_pointer(const rt::text_array_view& cdat, std::int32_t clen, std::int64_t cdim,
                           vec_ref<char>& c_pointer) {
  c_pointer = {};
  if (clen == 0 || cdim == 0 || cdat.size() == 0) return;
  c_pointer = vec_ref<char>(cdat(1).data(), static_cast<std::int64_t>(clen) * cdim);
}

}  // namespace data_container_types
