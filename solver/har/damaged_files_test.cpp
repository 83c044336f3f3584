// Damaged copies of small sound Header Array files: every copy reads back
// as the original data or ends in the error stop that names the file and
// the header, never as other data and never as the internal-error stop.
#include <fcntl.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/har_read_back.h"
#include "solver/har/har_test_bytes.h"
#include "solver/har/har_test_units.h"
#include "solver/har/putheaders.h"
#include "solver/runctl/file_test_support.h"

namespace {

using namespace har_test_bytes;
using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::HasSubstr;

constexpr std::int32_t kDamagedFilesUnit = 64;

// ---- Reading a whole file ---------------------------------------------------

// What a user gets from a file: per header its kind, sizes, long name and
// values, as text.
using contents = std::map<std::string, std::string>;

struct outcome {
  int code = -1;  // exit code of the stop, -1 when the file read through
  std::string output;
  contents data;
};

// The damaged copy's file, kept open by the test: thousands of copies are
// written into it in place.
int& copy_fd() {
  static int fd = -1;
  return fd;
}

outcome read_file(const std::string& bytes) {
  outcome r;
  if (copy_fd() < 0) copy_fd() = ::open("dmg.har", O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (::ftruncate(copy_fd(), 0) != 0 ||
      ::pwrite(copy_fd(), bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
    ADD_FAILURE() << "cannot write the damaged copy";
  // The sink outlives the read: the next writes of the test go there too.
  static std::ostringstream out;
  out.str("");
  kx_testing::reset_base_state();
  kx_output::state.terminal = &out;
  kx_output::state.error = &out;
  har_test_units::open_stream(kDamagedFilesUnit, "dmg.har");
  r.code = exit_code_of([&] { r.data = har_read_back::every_header(kDamagedFilesUnit); });
  har_files::remove_har_file_index(kDamagedFilesUnit);
  (void)rt::close_unit(kDamagedFilesUnit);
  r.output = out.str();
  return r;
}

// ---- The sound files ----------------------------------------------------------

std::vector<float> mostly_zero(std::size_t n, std::initializer_list<std::pair<std::size_t, float>> at) {
  std::vector<float> v(n, 0.0f);
  for (auto [k, x] : at) v[k] = x;
  return v;
}

// Writes the file's headers through the calls the solver uses.
std::string written(const std::function<void(rt::text_ref)>& body) {
  rt::open_spec spec{.name = "ok.har", .status = rt::open_status::replace, .access = rt::access_mode::stream,
                     .form = rt::form_kind::unformatted};
  EXPECT_TRUE(rt::open_unit(kDamagedFilesUnit, spec).ok());
  har_files::ensure_har_file_index(kDamagedFilesUnit);
  rt::errmes_t errmes;
  body(errmes);
  har_files::remove_har_file_index(kDamagedFilesUnit);
  (void)rt::close_unit(kDamagedFilesUnit);
  return file_run::file_text("ok.har");
}

void put7(std::string_view name, std::vector<float> values, std::array<std::int64_t, 7> dims, rt::text_ref e) {
  const std::int64_t start[7] = {1, 1, 1, 1, 1, 1, 1};
  putheaders::put7r(kDamagedFilesUnit, name, values, dims, start, dims, "seven", false, e);
}

struct sound_file {
  const char* what;
  std::function<void(rt::text_ref)> write;
};

std::vector<sound_file> sound_files() {
  return {
      {"1C strings",
       [](rt::text_ref e) {
         std::string chars = "ab  cd  efghij  ";
         putcv(kDamagedFilesUnit, "CHRS", rt::text_array_view(chars.data(), 4, 4), 4, 1, 4, 4, "four strings", e);
       }},
      {"2R and 2I",
       [](rt::text_ref e) {
         std::vector<float> r{1.5f, 0.0f, -2.5f, 0.0f, 4.0f, 8.0f};
         std::vector<std::int32_t> i{1, 0, -7, 0, 9, 3};
         putrv(kDamagedFilesUnit, "REAL", r, 6, 1, 6, 1, "six reals", e);
         putiv(kDamagedFilesUnit, "INTS", i, 6, 1, 3, 2, "six integers", e);
       }},
      {"RE full", [](rt::text_ref e) { put7("FULL", {1, 2, 3, 4, 5, 6}, {3, 2, 1, 1, 1, 1, 1}, e); }},
      {"RE sparse",
       [](rt::text_ref e) { put7("SPAR", mostly_zero(40, {{3, 2.0f}, {17, -1.0f}, {39, 5.0f}}), {4, 10, 1, 1, 1, 1, 1}, e); }},
      {"version 3 full", [](rt::text_ref e) { put7("LongFull", {1, 2, 3, 4, 5, 6}, {3, 2, 1, 1, 1, 1, 1}, e); }},
      {"version 3 sparse",
       [](rt::text_ref e) {
         put7("LongSparse", mostly_zero(40, {{0, 7.0f}, {21, 2.0f}, {39, -3.0f}}), {8, 5, 1, 1, 1, 1, 1}, e);
       }},
      {"version 3 strings",
       [](rt::text_ref e) {
         std::string chars = "alpha   be      gamma   ";
         putcv(kDamagedFilesUnit, "LongStrings", rt::text_array_view(chars.data(), 8, 3), 3, 1, 3, 8, "three strings",
               e);
       }},
  };
}

// ---- Where the counts, lengths, positions, types and extents lie --------------

// A field of a record that a damaged copy changes, with the values it is
// given. Only changes the file can tell are listed: a value, a position
// moved to another element that is still free, a type swapped for one of
// the same layout ("2R"/"2I", 4-byte reals/integers), a longer string
// length or a larger extent of a sparse array give another sound file.
struct field {
  std::size_t record;  // the record's number in the file, from 0
  std::size_t offset;  // in its content
  std::vector<std::string> values;
};

struct record_span {
  std::size_t start;  // offset of the leading length in the file
  std::string content;
};

std::vector<record_span> records_with_offsets(const std::string& bytes) {
  std::vector<record_span> out;
  std::size_t at = 0;
  while (at + 4 <= bytes.size()) {
    const auto len = static_cast<std::size_t>(at32(bytes, at));
    out.push_back({at, bytes.substr(at + 4, len)});
    at += 8 + len;
  }
  return out;
}

constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

// Counts, lengths and extents: zero, one, negative, one off, far off, the
// extremes.
std::vector<std::int64_t> counts_for(std::int64_t v, bool wide) {
  const std::int64_t lo = wide ? std::numeric_limits<std::int64_t>::min() : kMin32;
  const std::int64_t hi = wide ? std::numeric_limits<std::int64_t>::max() : kMax32;
  return {0, 1, -1, v - 1, v + 1, v + 7, 2 * v, lo, hi};
}
// A sparse array's extent can only shrink detectably (below a stored position).
std::vector<std::int64_t> shrunk(std::int64_t v) { return {0, -1, v - 1, v / 2, kMin32}; }
// A string length shorter than the stored strings, or 0.
std::vector<std::int64_t> short_length() { return {0, -1, 1, kMin32}; }
// A sparse position below 1, repeating or stepping back, or beyond the array.
std::vector<std::int64_t> bad_positions(std::int64_t prev, std::int64_t n_all, bool wide) {
  std::vector<std::int64_t> v{0, -1, n_all + 1, wide ? std::numeric_limits<std::int64_t>::max() : kMax32};
  if (prev >= 1) v.insert(v.end(), {prev, prev - 1});
  return v;
}

std::vector<std::string> as_bytes(const std::vector<std::int64_t>& v, bool wide, std::int64_t old) {
  std::vector<std::string> out;
  for (std::int64_t x : v) {
    if (x == old || (!wide && (x < kMin32 || x > kMax32))) continue;
    out.push_back(wide ? i64(x) : i32(static_cast<std::int32_t>(x)));
  }
  return out;
}

std::vector<std::string> texts(std::initializer_list<const char*> v, const std::string& old) {
  std::vector<std::string> out;
  for (const char* t : v)
    if (t != old) out.emplace_back(t);
  return out;
}

// Walks the records of a sound file as the layouts lie and lists the fields
// a damaged copy changes.
std::vector<field> structure_of(const std::vector<record_span>& recs) {
  std::vector<field> f;
  auto ints = [&](std::size_t r, std::size_t at, bool wide, const std::vector<std::int64_t>& v) {
    const std::string& c = recs[r].content;
    f.push_back({r, at, as_bytes(v, wide, wide ? at64(c, at) : at32(c, at))});
  };
  auto counts = [&](std::size_t r, std::size_t from, std::size_t n, bool wide = false) {
    const std::size_t w = wide ? 8 : 4;
    for (std::size_t j = 0; j < n; ++j) {
      const std::string& c = recs[r].content;
      const std::int64_t v = wide ? at64(c, from + w * j) : at32(c, from + w * j);
      ints(r, from + w * j, wide, counts_for(v, wide));
    }
  };
  auto positions = [&](std::size_t r, std::size_t from, std::size_t n, std::int64_t n_all, bool wide) {
    const std::size_t w = wide ? 8 : 4;
    std::int64_t prev = 0;
    for (std::size_t j = 0; j < n; ++j) {
      const std::string& c = recs[r].content;
      ints(r, from + w * j, wide, bad_positions(prev, n_all, wide));
      prev = wide ? at64(c, from + w * j) : at32(c, from + w * j);
    }
  };
  auto extents = [&](std::size_t r, std::size_t from, std::size_t n, bool sparse) {
    std::int64_t all = 1;
    for (std::size_t j = 0; j < n; ++j) {
      const std::int64_t v = at32(recs[r].content, from + 4 * j);
      all *= v;
      ints(r, from + 4 * j, false, sparse ? shrunk(v) : counts_for(v, false));
    }
    return all;
  };
  std::size_t r = 0;
  while (r < recs.size()) {
    ++r;  // the header's name
    const std::string& d = recs[r].content;
    const std::string type = d.substr(4, 2);
    if (type == "V4" || type == "V3") {
      f.push_back({r, 4, texts({"1C", "2R", "RE", "RL", "V5", "DE", "03", "zz"}, type)});
      f.back().values.emplace_back("\0\x07", 2);
      ++r;
      // Key, sub-header, friends and data records until "END ".
      while (recs[r].content.substr(4, 4) != "END ") {
        const std::string key = recs[r].content.substr(4, 4);
        const std::string sub = recs[r + 1].content;
        const char letter = sub[8];
        const bool sparse = sub.substr(10, 4) == "SPSE";
        // The full name's key stands alone: without it the header is the
        // sound header of its short name.
        if (key != "HNAM") f.push_back({r, 4, texts({"DAXA", "0009", "    "}, key)});
        f.push_back({r + 1, 8, letter == 'c' ? texts({"r", "d", "v", "?"}, "") : texts({"c", "d", "v", "?"}, "")});
        f.back().values.emplace_back(1, '\0');
        f.push_back({r + 1, 10, texts({"FULL", "SPSE", "XXXX"}, sub.substr(10, 4))});
        const std::size_t k = static_cast<std::size_t>(at32(sub, 24));
        counts(r + 1, 24, 1);
        std::int64_t n_all = 1;
        if (letter == 'c') {
          ints(r + 1, 28, false, short_length());
          n_all = extents(r + 1, 32, k - 1, sparse);
        } else {
          n_all = extents(r + 1, 28, k, sparse);
        }
        const std::size_t nf = static_cast<std::size_t>(at32(recs[r + 2].content, 8));
        counts(r + 2, 8, 1);
        for (std::size_t j = 0; j < nf; ++j) f.push_back({r + 2, 12 + 4 * j, texts({"DAXA", "0009", "    "}, "")});
        r += 3;
        if (letter == 'v') continue;
        for (;;) {
          const std::string& rec = recs[r].content;
          const std::int64_t left = at64(rec, 8), n = at64(rec, 16);
          counts(r, 8, 3, true);
          std::size_t at = 32;
          if (sparse) {
            positions(r, 32, static_cast<std::size_t>(n), n_all, true);
            at += 8 * static_cast<std::size_t>(n);
          }
          if (letter == 'c') {
            // Each string's length in front of its characters.
            for (std::int64_t j = 0; j < n; ++j) {
              counts(r, at, 1);
              at += 4 + static_cast<std::size_t>(at32(rec, at));
            }
          }
          ++r;
          if (left == 1) break;
        }
      }
      f.push_back({r, 4, texts({"DATA", "DAXA", "    "}, "")});
      ++r;
      continue;
    }
    // A classic header: the description, then the blocks of its type.
    const bool sparse = d.substr(6, 4) == "SPSE";
    const std::size_t nd = static_cast<std::size_t>(at32(d, 80));
    f.push_back({r, 4, texts({"1C", "RE", "RL", "V3", "V5", "DE", "03", "zz"}, type)});
    f.back().values.emplace_back("\0\x07", 2);
    if (type == "1C") f.back().values.emplace_back("2R");
    f.push_back({r, 6, texts({"FULL", "SPSE", "XXXX"}, d.substr(6, 4))});
    counts(r, 80, 1);
    const std::int64_t n_all = extents(r, 84, nd, sparse);
    ++r;
    if (type == "1C") {
      counts(r, 4, 3);
      ++r;
      continue;
    }
    if (type == "2R" || type == "2I") {
      for (;;) {
        counts(r, 4, 7);
        if (at32(recs[r++].content, 4) == 1) break;
      }
      continue;
    }
    // "RE": the set-and-element record (no set information here); "RL"
    // has none.
    if (type == "RE") {
      const std::size_t nargs = static_cast<std::size_t>(at32(recs[r].content, 12));
      counts(r, 4, 3);
      counts(r, 28, 1);
      counts(r, 32 + 17 * nargs, 1);
      ++r;
    }
    if (sparse) {
      counts(r, 4, 3);
      ++r;
      for (;;) {
        const std::string& rec = recs[r].content;
        const std::size_t n = static_cast<std::size_t>(at32(rec, 12));
        counts(r, 4, 3);
        positions(r, 16, n, n_all, false);
        ++r;
        if (at32(rec, 4) == 1) break;
      }
    } else {
      const std::size_t dims = static_cast<std::size_t>(at32(recs[r].content, 8));
      counts(r, 4, 2 + dims);
      ++r;
      for (;;) {
        counts(r, 4, 15);
        counts(r + 1, 4, 1);
        const bool last = at32(recs[r + 1].content, 4) == 1;
        r += 2;
        if (last) break;
      }
    }
  }
  return f;
}

// ---- The checks -----------------------------------------------------------------

// A damaged copy must give the original data, or stop naming the file and a
// header, with the error stop (exit 1), not the internal-error stop (exit 4).
// A copy cut at a header's end is a sound file of the first headers: what
// it gives must be the data of those headers.
void expect_original_or_named_stop(const outcome& got, const contents& original, const std::string& what,
                                   bool fewer_headers_allowed) {
  if (got.code == -1) {
    if (fewer_headers_allowed) {
      for (const auto& [name, text] : got.data) {
        auto it = original.find(name);
        ASSERT_NE(it, original.end()) << what << ": header " << name << " not in the original";
        EXPECT_EQ(text, it->second) << what << ": header " << name;
      }
    } else {
      EXPECT_EQ(got.data, original) << what;
    }
    return;
  }
  EXPECT_EQ(got.code, 1) << what << "\n" << got.output;
  // The file and the header; a header name record that is not one names
  // the file alone.
  const bool names_header = got.output.find("\"dmg.har\"") != std::string::npos &&
                            got.output.find("at header \"") != std::string::npos;
  const bool no_header = got.output.find("Not a header array file or corrupted file dmg.har") != std::string::npos;
  EXPECT_TRUE(names_header || no_header) << what << "\n" << got.output;
}

struct DamagedFiles : testing::Test {
  file_run run;
  ~DamagedFiles() override {
    if (copy_fd() >= 0) ::close(copy_fd());
    copy_fd() = -1;
  }
};

TEST_F(DamagedFiles, EveryCutAndChangedFieldGivesTheDataOrANamedStop) {
  for (const sound_file& s : sound_files()) {
    SCOPED_TRACE(s.what);
    const std::string bytes = written(s.write);
    const outcome sound = read_file(bytes);
    ASSERT_EQ(sound.code, -1) << sound.output;
    ASSERT_FALSE(sound.data.empty());

    // Cut in every record: in its leading length, in its content, in its
    // trailing length, and right after it.
    const auto recs = records_with_offsets(bytes);
    for (const record_span& rs : recs) {
      const std::size_t end = rs.start + 8 + rs.content.size();
      for (std::size_t cut : {rs.start + 2, rs.start + 4, rs.start + 4 + rs.content.size() / 2, end - 1, end}) {
        if (cut == 0 || cut >= bytes.size()) continue;
        expect_original_or_named_stop(read_file(bytes.substr(0, cut)), sound.data, "cut at " + std::to_string(cut),
                                      true);
      }
    }

    // Every count, length, position, type code and extent changed.
    for (const field& fd : structure_of(recs)) {
      const std::size_t at = recs[fd.record].start + 4 + fd.offset;
      for (const std::string& v : fd.values) {
        std::string copy = bytes;
        copy.replace(at, v.size(), v);
        expect_original_or_named_stop(read_file(copy), sound.data,
                                      "record " + std::to_string(fd.record) + " offset " + std::to_string(fd.offset),
                                      false);
      }
    }
    // Every record length changed (the leading one; the trailing one then
    // disagrees, or a shorter record is read).
    for (const record_span& rs : recs) {
      for (std::int32_t delta : {-4, -1, 1, 4}) {
        std::string copy = bytes;
        copy.replace(rs.start, 4, i32(static_cast<std::int32_t>(rs.content.size()) + delta));
        expect_original_or_named_stop(read_file(copy), sound.data, "length at " + std::to_string(rs.start), false);
      }
    }
  }
}

}  // namespace

// Headers that describe no strings (a count or a length of 0) while their
// block stores some: an empty block is the one record of no strings.
TEST_F(DamagedFiles, NoStringsDescribedButStringsStored) {
  const std::string strings_1c = rec("    " + i32(1) + i32(2) + i32(2) + "abcdefgh");
  auto v3_chars = [](std::int32_t clen) {
    return rec("LONG") + v4_main() + rec("    DATA") + rec(blanks(8) + "ctFULL" + pad("DATA", 10) + i32(2) + i32(clen) + i32(2)) +
           rec(blanks(8) + i32(0)) + rec(head(1, 2, 1) + i32(2) + "ab" + i32(2) + "cd") + rec("    END ");
  };
  struct Case { const char* what; std::string bytes; const char* message; } cases[] = {
      {"1C of 0 strings", rec("CHRS") + description("1C", "FULL", "x", {0, 4}) + strings_1c,
       "strings stored for a header of no strings"},
      {"1C of length 0", rec("CHRS") + description("1C", "FULL", "x", {2, 0}) + strings_1c,
       "strings stored for a header of no strings"},
      {"version 3 of length 0", v3_chars(0), "string length 0 while strings are stored"},
      {"version 3 shorter than stored", v3_chars(1), "stored string longer than the header's string length"},
  };
  for (const auto& c : cases) {
    const outcome got = read_file(c.bytes);
    EXPECT_EQ(got.code, 1) << c.what << "\n" << got.output;
    EXPECT_THAT(got.output, HasSubstr(c.message)) << c.what;
    EXPECT_THAT(got.output, HasSubstr("E-Damaged Header Array file \"dmg.har\" at header \"")) << c.what;
  }
  // The sound forms read back: the single empty record, and two strings.
  const outcome empty = read_file(rec("CHRS") + description("1C", "FULL", "x", {0, 4}) +
                                  rec("    " + i32(1) + i32(0) + i32(0)));
  EXPECT_EQ(empty.code, -1) << empty.output;
  EXPECT_EQ(read_file(v3_chars(4)).code, -1);
}
