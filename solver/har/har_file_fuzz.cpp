// Fuzz target for the readers of Header Array files (libFuzzer; built by
// scripts/fuzz-har.sh with clang and the address and undefined-behaviour
// sanitizers, never part of the normal build).
//
// Each input is a small selector followed by the bytes of a file:
//
//   byte 0   which reader: 200 and above the index of a whole file and a
//            read of every header in it; 100 to 199 the readers of the
//            older "4b" record style; below, a data-block reader
//            of the typed transfer (every on-file type into every container
//            type it may be read into, version-3 and classic), the classic
//            1C/2R/2I readers, or a walk over the framed records
//   byte 1   bit 0 sparse; bits 1-2 number of dimensions - 1; bit 3 read a
//            section (from the second element of dimension 1) instead of
//            the whole array
//   bytes 2-4  the container's dimension sizes (0 to 7 each)
//   byte 5   the string length of character data
//   the rest the file
//
// A damaged file must end in an error stop (`rt::ProcessExit`), which is
// caught here; a crash, a hang, a leak or an out-of-bounds access found by
// the sanitizers is a fault of the reader.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "solver/base/clock.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/har/har_data_transfer.h"
#include "solver/har/har_data_write_c_c.h"
#include "solver/har/har_data_write_d_d.h"
#include "solver/har/har_data_write_d_i.h"
#include "solver/har/har_data_write_d_r.h"
#include "solver/har/har_data_write_l_l.h"
#include "solver/har/har_data_write_q_q.h"
#include "solver/har/har_data_write_r_i.h"
#include "solver/har/har_data_write_s_c.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/har_read_back.h"
#include "solver/har/how_much_data.h"
#include "solver/har/read_header_methods.h"
#include "solver/har/har_records.h"
#include "solver/har/har_typed_members.h"
#include "solver/har/indexing_types.h"
#include "solver/har/putheaders.h"
#include "solver/har/putheaders_v1.h"
#include "solver/har/read_write_error_handler.h"
#include "solver/har/records_4b.h"

namespace {

constexpr std::int32_t kHarFileFuzzUnit = 77;
constexpr std::size_t kSelector = 6;

// One scratch file for the whole run, created exclusively.
struct scratch {
  std::string path;
  int fd = -1;
  scratch() {
    char name[] = "/tmp/har_fuzz_XXXXXX";
    fd = mkstemp(name);
    if (fd < 0) std::abort();
    path = name;
  }
  ~scratch() {
    ::close(fd);
    ::unlink(path.c_str());
  }
  void put(const std::uint8_t* data, std::size_t size) {
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  }
};

std::ostringstream& sink() {
  static std::ostringstream s;
  s.str("");
  return s;
}

struct shape {
  bool sparse = false;
  bool section = false;
  std::vector<std::int32_t> dims;
  std::int32_t clen = 0;
  std::int64_t size() const {
    std::int64_t n = 1;
    for (auto d : dims) n *= d;
    return n;
  }
};

// An iterator over the whole container or over the section that starts at
// the second element of dimension 1.
struct walk {
  indexing_types::indexer it;
  walk(std::vector<std::int32_t> dims, bool section) {
    std::vector<std::int32_t> start(dims.size(), 1), count = dims;
    if (section && !dims.empty() && dims[0] >= 2) {
      start[0] = 2;
      count[0] = dims[0] - 1;
    }
    indexing_types::indexer_init(it, dims, start, count);
  }
  ~walk() { indexing_types::indexer_release(it); }
};

template <class T, class F>
void with_container(const shape& s, F&& read) {
  std::vector<T> a(static_cast<std::size_t>(s.size()));
  walk w(s.dims, s.section);
  read(data_container_types::vec_ref<T>(a), w.it);
}

// The whole file as opening it does: its index, then every header's size
// and data read back with the classic call of its kind.
void index_and_read_all() {
  (void)har_read_back::every_header(kHarFileFuzzUnit);
  har_files::remove_har_file_index(kHarFileFuzzUnit);
}

// The readers of the older "4b" record style: arrays in counted records.
void read_4b(std::uint8_t which) {
  rt::errmes_t errmes;
  rt::ftext<4> tfilpb;
  std::int32_t total = 0;
  constexpr std::int32_t kRoom = 4096;
  switch (which % 5) {
    case 0: {
      std::vector<float> a(kRoom);
      r1r1bd(kHarFileFuzzUnit, kRoom, "ROOM", a, 1, total, "    ", tfilpb, errmes);
      break;
    }
    case 1: {
      std::vector<std::int32_t> a(kRoom);
      r1i1bd(kHarFileFuzzUnit, kRoom, "ROOM", a, 1, total, "    ", tfilpb, errmes);
      break;
    }
    case 2: {
      std::vector<char> t(static_cast<std::size_t>(kRoom) * 12, ' ');
      r1c1bd(kHarFileFuzzUnit, kRoom, "ROOM", rt::text_array_view(t.data(), 12, kRoom), 1, total, "    ", tfilpb,
             errmes);
      break;
    }
    case 3: {
      std::vector<char> t(static_cast<std::size_t>(kRoom) * 12, ' ');
      xmrcbd(kHarFileFuzzUnit, kRoom, "ROOM", rt::text_array_view(t.data(), 12, kRoom), 1, 12, total, "    ", tfilpb,
             errmes);
      break;
    }
    default:
      skarb(kHarFileFuzzUnit, 3, "    ", tfilpb, errmes);
      break;
  }
}

void run_reader(std::uint8_t which, const shape& s) {
  const bool sp = s.sparse;
  if (which >= 200) {
    index_and_read_all();
    return;
  }
  if (which >= 100) {
    read_4b(which);
    return;
  }
  switch (which % 21) {
    case 0:
      with_container<double>(
          s, [&](auto a, auto& it) { har_data_write_d_d::read_header_d_d(kHarFileFuzzUnit, a, it, sp); });
      break;
    case 1:
      with_container<float>(
          s, [&](auto a, auto& it) { har_data_write_d_r::read_header_d_r(kHarFileFuzzUnit, a, it, sp); });
      break;
    case 2:
      with_container<std::int32_t>(
          s, [&](auto a, auto& it) { har_data_write_d_i::read_header_d_i(kHarFileFuzzUnit, a, it, sp); });
      break;
    case 3:
      with_container<std::int32_t>(
          s, [&](auto a, auto& it) { har_data_write_r_i::read_header_r_i(kHarFileFuzzUnit, a, it, sp); });
      break;
    case 4:
      with_container<std::int32_t>(
          s, [&](auto a, auto& it) { har_data_write_l_l::read_header_l_l(kHarFileFuzzUnit, a, it, sp); });
      break;
    case 5:
      with_container<std::int64_t>(
          s, [&](auto a, auto& it) { har_data_write_q_q::read_header_q_q(kHarFileFuzzUnit, a, it, sp); });
      break;
    case 6:
      with_container<m_str::str>(
          s, [&](auto a, auto& it) { har_data_write_s_c::read_header_c_s(kHarFileFuzzUnit, a, it, sp, s.clen); });
      break;
    case 7:
      with_container<float>(
          s, [&](auto a, auto& it) { har_data_write_r_r::read_header_r_r(kHarFileFuzzUnit, a, it, sp); });
      break;
    case 8:
      with_container<double>(
          s, [&](auto a, auto& it) { har_data_write_r_d::read_header_r_d(kHarFileFuzzUnit, a, it, sp); });
      break;
    case 9:
      with_container<float>(
          s, [&](auto a, auto& it) { har_data_write_i_r::read_header_i_r(kHarFileFuzzUnit, a, it, sp); });
      break;
    case 10:
      with_container<std::int32_t>(
          s, [&](auto a, auto& it) { har_data_write_i_i::read_header_i_i(kHarFileFuzzUnit, a, it, sp); });
      break;
    case 11:
      with_container<double>(
          s, [&](auto a, auto& it) { har_data_write_i_d::read_header_i_d(kHarFileFuzzUnit, a, it, sp); });
      break;
    case 12:
      with_container<std::int32_t>(
          s, [&](auto a, auto& it) { har_data_write_r_i::read_header_r_i_v1(kHarFileFuzzUnit, a, it, sp); });
      break;
    case 13:
      with_container<float>(
          s, [&](auto a, auto& it) { har_data_write_r_r::read_header_r_r_v1(kHarFileFuzzUnit, a, it, sp); });
      break;
    case 14:
      with_container<double>(
          s, [&](auto a, auto& it) { har_data_write_r_d::read_header_r_d_v1(kHarFileFuzzUnit, a, it, sp); });
      break;
    case 15: {
      // Character container: the string length is its first dimension.
      shape c = s;
      c.dims.insert(c.dims.begin(), std::max(s.clen, 1));
      c.section = false;
      with_container<char>(
          c, [&](auto a, auto& it) { har_data_write_c_c::read_header_c_c(kHarFileFuzzUnit, a, it, sp, s.clen); });
      break;
    }
    case 16: {
      shape c = s;
      c.dims.insert(c.dims.begin(), std::max(s.clen, 1));
      c.section = false;
      std::int64_t max_rec_len = 0;
      with_container<char>(
          c, [&](auto a, auto& it) { putheaders_v1::read_header_1c(kHarFileFuzzUnit, a, it, max_rec_len); });
      break;
    }
    case 17:
      with_container<float>(s,
                            [&](auto a, auto& it) { putheaders_v1::read_header_2r(kHarFileFuzzUnit, a, it, 1 << 20); });
      break;
    case 18:
      with_container<std::int32_t>(
          s, [&](auto a, auto& it) { putheaders_v1::read_header_2i(kHarFileFuzzUnit, a, it, 1 << 20); });
      break;
    case 19: {
      std::int64_t max_rec_len = 0;
      with_container<m_str::str>(s, [&](auto a, auto& it) {
        putheaders_v1::read_header_1c_s(kHarFileFuzzUnit, a, it, std::max(s.clen, 1), max_rec_len);
      });
      break;
    }
    default: {
      // The framed records one after another, as a scan for headers walks them.
      std::vector<std::byte> rec;
      std::int32_t len = 0;
      for (int k = 0; k < 10000 && har_records::peek_length(kHarFileFuzzUnit, len); ++k) {
        if (sp)
          har_records::skip_record(kHarFileFuzzUnit, "fuzz_walk", 1);
        else
          har_records::read_record(kHarFileFuzzUnit, rec, 0, "fuzz_walk", 2);
      }
      break;
    }
  }
}

// ---- Seeds ------------------------------------------------------------------

// Writes one sound block per reader into the unit, for the seed corpus.
void write_seed(std::uint8_t which, bool sparse) {
  std::vector<std::int32_t> dims{3, 2};
  walk w(dims, false);
  auto& it = w.it;
  std::vector<double> d{1.5, 0.0, -2.5, 0.0, 4.0, 1e-3};
  std::vector<std::int32_t> i{1, 0, -7, 0, 9, 3};
  std::vector<std::int64_t> q{1, 0, -7, 0, 9, 3};
  std::vector<float> r{1.5f, 0.0f, -2.5f, 0.0f, 4.0f, 8.0f};
  std::vector<m_str::str> str{m_str::str("ab"), m_str::str(""), m_str::str("xyz "), m_str::str(""),
                              m_str::str("q"), m_str::str("long one")};
  std::int64_t nnz = 0, max_rec_len = 0;
  switch (which) {
    case 0: case 1: case 2: case 20:
      har_data_write_d_d::compute_sparsity_d(d, it, nnz);
      har_data_write_d_d::write_header_d_d(kHarFileFuzzUnit, d, it, nnz, sparse);
      break;
    case 3: case 7: case 8:
      har_data_write_d_d::compute_sparsity_d(d, it, nnz);
      har_data_write_d_r::write_header_d_r(kHarFileFuzzUnit, d, it, nnz, sparse);
      break;
    case 4:
      har_data_write_l_l::compute_sparsity_l(i, it, nnz);
      har_data_write_l_l::write_header_l_l(kHarFileFuzzUnit, i, it, nnz, sparse);
      break;
    case 5:
      har_data_write_q_q::compute_sparsity_q(q, it, nnz);
      har_data_write_q_q::write_header_q_q(kHarFileFuzzUnit, q, it, nnz, sparse);
      break;
    case 6: {
      std::int32_t max_len = 0;
      har_data_write_s_c::compute_sparsity_s(str, it, nnz, max_len);
      har_data_write_s_c::write_header_s_c(kHarFileFuzzUnit, str, it, nnz, sparse, max_len);
      break;
    }
    case 9: case 10: case 11:
      har_data_write_i_i::compute_sparsity_i(i, it, nnz);
      har_data_write_i_i::write_header_i_i(kHarFileFuzzUnit, i, it, nnz, sparse);
      break;
    case 12: case 13: case 14:
      har_data_write_d_d::compute_sparsity_d(d, it, nnz);
      har_data_write_d_r::write_header_d_r_v1(kHarFileFuzzUnit, d, it, nnz, sparse);
      break;
    case 15: case 16: {
      std::string chars = "ab  cd  efghij  kl  mnop";
      walk wc({4, 3, 2}, false);
      std::vector<char> c(chars.begin(), chars.end());
      if (which == 15) {
        har_data_write_c_c::compute_sparsity_c(c, wc.it, nnz);
        har_data_write_c_c::write_header_c_c(kHarFileFuzzUnit, c, wc.it, nnz, sparse);
      } else {
        putheaders_v1::write_1c_chars(kHarFileFuzzUnit, c, wc.it);
      }
      break;
    }
    case 17:
      putheaders_v1::write_2r_values(kHarFileFuzzUnit, r, it, 3, 2, max_rec_len);
      break;
    case 18:
      putheaders_v1::write_2i_values(kHarFileFuzzUnit, i, it, 3, 2, max_rec_len);
      break;
    case 19:
      putheaders_v1::write_1c_strings(kHarFileFuzzUnit, str, it, 4);
      break;
    default:
      break;
  }
}

// A small file of several headers of every classic kind, for the index mode.
void write_file_seed() {
  har_files::ensure_har_file_index(kHarFileFuzzUnit);
  rt::errmes_t errmes;
  std::vector<float> r{1.5f, 0.0f, -2.5f, 0.0f, 4.0f, 8.0f};
  std::vector<float> z(40, 0.0f);
  z[3] = 2.0f;
  std::vector<std::int32_t> i{1, 0, -7, 0, 9, 3};
  std::string chars = "ab  cd  efghij  ";
  putrv(kHarFileFuzzUnit, "REAL", r, 6, 1, 6, 1, "six reals", errmes);
  putiv(kHarFileFuzzUnit, "INTS", i, 6, 1, 3, 2, "six integers", errmes);
  putcv(kHarFileFuzzUnit, "CHRS", rt::text_array_view(chars.data(), 4, 4), 4, 1, 4, 4, "four strings", errmes);
  const std::int64_t dims[7] = {4, 10, 1, 1, 1, 1, 1}, start[7] = {1, 1, 1, 1, 1, 1, 1};
  putheaders::put7r(kHarFileFuzzUnit, "SPAR", z, dims, start, dims, "mostly zero", false, errmes);
  putheaders::put7r(kHarFileFuzzUnit, "LongerName", r, std::span<const std::int64_t>(dims).first(7), start, start, "v3",
                    false, errmes);
  har_files::remove_har_file_index(kHarFileFuzzUnit);
}

void make_seeds(const std::string& dir) {
  for (std::uint8_t which = 100; which < 105; ++which) {
    const std::string path = dir + "/seed_4b_" + std::to_string(which);
    const bool stream = which == 103;
    rt::open_spec spec{.name = path, .status = rt::open_status::replace,
                       .access = stream ? rt::access_mode::stream : rt::access_mode::sequential,
                       .form = rt::form_kind::unformatted};
    if (!rt::open_unit(kHarFileFuzzUnit, spec).ok()) std::abort();
    rt::errmes_t errmes;
    std::vector<float> r{1.5f, 0.0f, -2.5f, 4.0f};
    std::vector<std::int32_t> i{1, 0, -7, 9};
    std::string t = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKL";
    try {
      if (which == 100 || which == 104) wr1r1b(kHarFileFuzzUnit, 4, r, 1, 4, 100, "    ", errmes);
      if (which == 101 || which == 104) wr1i1b(kHarFileFuzzUnit, 4, i, 1, 4, 100, "    ", errmes);
      if (which == 102 || which == 103 || which == 104)
        wr1c1b(kHarFileFuzzUnit, 4, rt::text_array_view(t.data(), 12, 4), 1, 4, 100, "    ", errmes);
    } catch (const rt::ProcessExit&) {
    }
    (void)rt::close_unit(kHarFileFuzzUnit);
    // The selector goes in front of the file's bytes.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    in.close();
    const char sel[kSelector] = {static_cast<char>(which), 0, 0, 0, 0, 0};
    std::ofstream(path, std::ios::binary) << std::string(sel, kSelector) << bytes;
  }
  {
    const std::string path = dir + "/seed_file";
    rt::open_spec spec{.name = path, .status = rt::open_status::replace, .access = rt::access_mode::stream,
                       .form = rt::form_kind::unformatted};
    if (!rt::open_unit(kHarFileFuzzUnit, spec).ok()) std::abort();
    const std::uint8_t sel[kSelector] = {200, 0, 0, 0, 0, 0};
    (void)rt::stream_write(kHarFileFuzzUnit, std::as_bytes(std::span<const std::uint8_t>(sel, kSelector)));
    try {
      write_file_seed();
    } catch (const rt::ProcessExit&) {
    }
    (void)rt::close_unit(kHarFileFuzzUnit);
  }
  for (std::uint8_t which = 0; which <= 20; ++which) {
    for (bool sparse : {false, true}) {
      const std::string path = dir + "/seed_" + std::to_string(which) + (sparse ? "_sparse" : "_full");
      rt::open_spec spec{.name = path, .status = rt::open_status::replace, .access = rt::access_mode::stream,
                         .form = rt::form_kind::unformatted};
      // The selector first, as a record-free prefix: dimensions 3 x 2, string length 4.
      if (!rt::open_unit(kHarFileFuzzUnit, spec).ok()) std::abort();
      const std::uint8_t flags = static_cast<std::uint8_t>((sparse ? 1 : 0) | (1 << 1));
      const std::uint8_t which_sel = which;
      const std::uint8_t sel[kSelector] = {which_sel, flags, static_cast<std::uint8_t>(which >= 15 && which <= 16 ? 3 : 3),
                                           2, 1, static_cast<std::uint8_t>(which == 6 ? 8 : 4)};
      (void)rt::stream_write(kHarFileFuzzUnit, std::as_bytes(std::span<const std::uint8_t>(sel, kSelector)));
      try {
        write_seed(which, sparse);
      } catch (const rt::ProcessExit&) {
      }
      (void)rt::close_unit(kHarFileFuzzUnit);
    }
  }
}

}  // namespace

// With HAR_FUZZ_SEEDS set to a folder, writes the seed corpus there first.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("HAR_FUZZ_SEEDS")) {
    kx_testing::reset_base_state();
    kx_output::state.terminal = &sink();
    make_seeds(dir);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static scratch file;
  if (size < kSelector) return 0;
  shape s;
  s.sparse = (data[1] & 1) != 0;
  s.section = (data[1] & 8) != 0;
  const int nd = 1 + ((data[1] >> 1) & 3) % 3;
  for (int k = 0; k < nd; ++k) s.dims.push_back(data[2 + k] % 8);
  s.clen = data[5];
  file.put(data + kSelector, size - kSelector);

  kx_testing::reset_base_state();
  kx_output::state.terminal = &sink();
  kx_output::state.error = &sink();
  rt::clocks().sleep_ms = [](std::int64_t) {};  // the stops wait for nobody here
  // The 4b readers of numbers and names take sequential units; all else a stream.
  const bool sequential = data[0] >= 100 && data[0] < 200 && data[0] % 5 != 3 && (data[1] & 16) == 0;
  rt::open_spec spec{.name = file.path, .status = rt::open_status::old,
                     .access = sequential ? rt::access_mode::sequential : rt::access_mode::stream,
                     .form = rt::form_kind::unformatted};
  if (!rt::open_unit(kHarFileFuzzUnit, spec).ok()) std::abort();
  read_write_error_handler::set_error_info(kHarFileFuzzUnit, "FUZZ");
  try {
    run_reader(data[0], s);
  } catch (const rt::ProcessExit&) {
    // A refused file: the expected end for damaged input.
  }
  har_files::remove_har_file_index(kHarFileFuzzUnit);
  (void)rt::close_unit(kHarFileFuzzUnit);
  return 0;
}
