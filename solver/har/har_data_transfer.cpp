#include "solver/har/har_data_transfer.h"

#include <string>

#include "solver/base/unit_io.h"
#include "solver/har/read_write_error_handler.h"

namespace har_data_transfer {

namespace rweh = read_write_error_handler;
using har_records::damaged;

bool run_in_container(std::int64_t offset, std::int64_t len, std::int64_t size, std::string_view routine) {
  if (offset >= 1 && len >= 0 && offset - 1 <= size && len <= size - (offset - 1)) return true;
  termination::error_stop(routine, "E-Iterator walks outside its data container", termination::kInternalError);
  return false;
}

void write_data_record(std::int32_t unit, std::int64_t nrec, std::int64_t n, std::int64_t first,
                       std::span<const std::byte> body1, std::span<const std::byte> body2, std::string_view routine,
                       std::int32_t line) {
  const std::int64_t len64 = 32 + static_cast<std::int64_t>(body1.size()) + static_cast<std::int64_t>(body2.size());
  if (len64 > std::numeric_limits<std::int32_t>::max()) {
    termination::error_stop(routine, "E-Record longer than 2147483647 bytes cannot be written", termination::kError);
    return;
  }
  // Leading length and the head in one piece.
  std::byte head[4 + 32];
  const auto len = static_cast<std::int32_t>(len64);
  std::memcpy(head, &len, 4);
  std::memset(head + 4, ' ', 8);
  std::memcpy(head + 12, &nrec, 8);
  std::memcpy(head + 20, &n, 8);
  std::memcpy(head + 28, &first, 8);
  auto st = rt::stream_write(unit, head);
  rweh::check_write(routine, line, st.code);
  if (!body1.empty()) {
    st = rt::stream_write(unit, body1);
    rweh::check_write(routine, line, st.code);
  }
  if (!body2.empty()) {
    st = rt::stream_write(unit, body2);
    rweh::check_write(routine, line, st.code);
  }
  st = rt::stream_write(unit, rt::as_record_bytes(len));
  rweh::check_write(routine, line, st.code);
}

namespace detail {

void v3_record::read(std::int32_t unit, std::string_view routine, std::int32_t line, std::int64_t width,
                     std::int64_t limit) {
  har_records::read_record(unit, bytes, 8, routine, line);
  har_records::record_view v{bytes};
  nrec = 0;
  n = 0;
  if (!v.fits(8, 24)) return damaged(routine, "data record too short");
  const std::int64_t count = v.i64(16);
  if (count < 0 || count > limit) return damaged(routine, "more values in a record than the reader takes");
  if (static_cast<std::int64_t>(bytes.size()) != 32 + count * width)
    return damaged(routine, "record length does not match its value count");
  nrec = v.i64(8);
  n = count;
}

}  // namespace detail

void string_record::read(std::int32_t unit, bool sparse, std::int64_t max_len, std::string_view routine,
                         std::int32_t line) {
  har_records::read_record(unit, bytes, 8, routine, line);
  har_records::record_view v{bytes};
  nrec = 0;
  n = 0;
  pos.clear();
  value.clear();
  if (!v.fits(8, 24)) return damaged(routine, "data record too short");
  const std::int64_t count = v.i64(16);
  const auto size = static_cast<std::int64_t>(bytes.size());
  // Each entry takes at least its length word (and its position).
  if (count < 0 || count > (size - 32) / (sparse ? 12 : 4))
    return damaged(routine, "more strings in a record than it can hold");
  std::size_t at = 32;
  if (sparse) {
    pos.resize(static_cast<std::size_t>(count));
    for (std::int64_t j = 0; j < count; ++j, at += 8) pos[static_cast<std::size_t>(j)] = v.i64(at);
  }
  value.resize(static_cast<std::size_t>(count));
  for (std::int64_t j = 0; j < count; ++j) {
    if (!v.fits(at, 4)) return damaged(routine, "string entry runs past the end of its record");
    std::int64_t len = v.i32(at);
    at += 4;
    if (len < 0) len = 0;
    if (len > max_len) return damaged(routine, "stored string longer than the header's string length");
    if (!v.fits(at, static_cast<std::size_t>(len))) return damaged(routine, "string runs past the end of its record");
    value[static_cast<std::size_t>(j)] = v.text(at, static_cast<std::size_t>(len));
    at += static_cast<std::size_t>(len);
  }
  if (at != bytes.size()) return damaged(routine, "record length does not match its strings");
  nrec = v.i64(8);
  n = count;
}

namespace detail {

void write_v1_record(std::int32_t unit, const v1_body& body, std::string_view routine, std::int32_t line) {
  har_records::write_record(unit, body.bytes(), routine, line);
}

bool to_int4(std::span<const std::int64_t> in, std::vector<std::int32_t>& out, std::string_view routine) {
  out.resize(in.size());
  for (std::size_t k = 0; k < in.size(); ++k) {
    if (in[k] < std::numeric_limits<std::int32_t>::min() || in[k] > std::numeric_limits<std::int32_t>::max()) {
      termination::error_stop(routine, "E-Array size or position beyond 2147483647 cannot be copied",
                              termination::kError);
      return false;
    }
    out[k] = static_cast<std::int32_t>(in[k]);
  }
  return true;
}

lead_walk::lead_walk(indexing_types::indexer& d, std::int32_t lead) : ix(d.ptr), step(&d->entry(lead + 1)), run(1) {
  for (std::int32_t k = 1; k <= lead; ++k) run *= d->entry(k).dim_size;
}

int copy_style(std::string_view copystyle, std::string_view routine) {
  while (!copystyle.empty() && copystyle.back() == ' ') copystyle.remove_suffix(1);
  if (copystyle == "gaps") return 1;
  if (copystyle == "nogaps") return 0;
  termination::error_stop(routine, "Invalid Copy Style", termination::kInternalError);
  return -1;
}

}  // namespace detail

}  // namespace har_data_transfer
