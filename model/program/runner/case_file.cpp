// Reading the case file of the routine runner.
#include "model/program/runner/case_file.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <set>
#include <string_view>

namespace runner {

namespace {

// Only the blank separates words: runs of blanks give no empty words, and a tab stays inside its
// word. The results are views into the caller's line, so they hold only while that buffer is
// unchanged.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> w;
  std::size_t from = 0;
  while (from < line.size()) {
    while (from < line.size() && line[from] == ' ') ++from;
    if (from >= line.size()) break;
    std::size_t to = line.find(' ', from);
    if (to == std::string_view::npos) to = line.size();
    w.push_back(line.substr(from, to - from));
    from = to;
  }
  return w;
}

// Checked access to the words of one line, counted from 0 with the record kind at 0. Every failed
// check throws through fail, which attaches the line number, so callers need no error paths of
// their own.
class line_reader {
 public:
  line_reader(std::int32_t line, std::vector<std::string_view> words) : line_(line), w_(std::move(words)) {}

  [[noreturn]] void fail(const std::string& what) const { throw case_error(line_, what); }
  std::size_t size() const { return w_.size(); }
  std::string_view word(std::size_t k) const {
    if (k >= w_.size()) fail("the record ends early");
    return w_[k];
  }
  void expect_size(std::size_t n) const {
    if (w_.size() != n) fail("expected " + std::to_string(n) + " words, found " + std::to_string(w_.size()));
  }
  // The whole word must be consumed, so "12x" fails, as does a leading plus sign. A value too
  // large for T is reported as "not an integer"; "out of range" is kept for the bounds lo and hi.
  template <class T>
  T integer(std::size_t k, T lo = std::numeric_limits<T>::min(), T hi = std::numeric_limits<T>::max()) const {
    const std::string_view s = word(k);
    T v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) fail("not an integer: " + std::string(s));
    if (v < lo || v > hi) fail("out of range: " + std::string(s));
    return v;
  }
  // The digit count is exact, so leading zeros are required and a 0x prefix is refused. With 8
  // digits, 3f800000 is the bit pattern of the float 1.0.
  std::uint64_t hex(std::size_t k, std::size_t digits) const {
    const std::string_view s = word(k);
    std::uint64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (s.size() != digits || ec != std::errc() || p != s.data() + s.size()) {
      fail("expected " + std::to_string(digits) + " hexadecimal digits: " + std::string(s));
    }
    return v;
  }
  char single(std::size_t k) const {
    const std::string_view s = word(k);
    if (s.size() != 1) fail("expected one character: " + std::string(s));
    return s[0];
  }
  // Returns the index just after the colon, where the caller's values begin. The message counts
  // words from 1, hence k + 1.
  std::size_t colon(std::size_t k) const {
    if (word(k) != ":") fail("expected ':' as word " + std::to_string(k + 1));
    return k + 1;
  }
  std::int32_t line() const { return line_; }

 private:
  std::int32_t line_;
  std::vector<std::string_view> w_;
};

const std::set<std::string_view> kFlagNames = {"prelim", "fstpas", "postsimpass2", "postsimpass3", "echo1",
                                               "kzc",    "fmrhsc", "doeq",         "strhs",        "rcpueachact",
                                               "lookups"};
const std::set<std::string_view> kRealNames = {"zdzval", "ndzval"};
const std::set<std::string_view> kCharNames = {"doasch"};

}  // namespace

// Eight digits and the terminating null; the zero padding gives the fixed width that
// line_reader::hex demands.
std::string hex32(std::uint32_t bits) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", bits);
  return buf;
}

std::string hex64(std::uint64_t bits) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits));
  return buf;
}

// The header must be the first line that has words; the other records may follow in any order,
// with exactly one routine or block among them. Each is stored with its line number. The first bad
// record ends the reading with a case_error.
case_data read_case(std::istream& in) {
  case_data c;
  std::string text;
  std::int32_t line = 0;
  bool header = false;
  while (std::getline(in, text)) {
    ++line;
    // getline leaves the carriage return of a CRLF line, which would otherwise stick to the last
    // word.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // These views point into text, which the next getline overwrites, so whatever is kept in c is
    // copied into a std::string or converted to a number.
    auto w = words_of(text);
    if (w.empty()) continue;
    line_reader r(line, w);
    const std::string_view kind = w[0];
    if (!header) {
      if (kind != "fxcase" || w.size() != 2 || w[1] != "1") r.fail("expected 'fxcase 1'");
      header = true;
      continue;
    }
    if (kind == "routine" || kind == "block") {
      r.expect_size(2);
      // Line numbers start at 1, so 0 serves as the mark that no such record has been seen.
      if (c.routine_line != 0) r.fail("a second routine or block record");
      c.routine_line = line;
      c.is_block = kind == "block";
      c.target = std::string(w[1]);
    } else if (kind == "flag") {
      r.expect_size(3);
      if (kFlagNames.count(w[1]) == 0) r.fail("unknown flag: " + std::string(w[1]));
      c.flags.push_back({line, {std::string(w[1]), r.integer<int>(2, 0, 1) == 1}});
    } else if (kind == "real") {
      r.expect_size(3);
      if (kRealNames.count(w[1]) == 0) r.fail("unknown real: " + std::string(w[1]));
      c.reals.push_back({line, {std::string(w[1]), static_cast<std::uint32_t>(r.hex(2, 8))}});
    } else if (kind == "char") {
      r.expect_size(3);
      if (kCharNames.count(w[1]) == 0) r.fail("unknown character setting: " + std::string(w[1]));
      c.chars.push_back({line, {std::string(w[1]), r.single(2)}});
    } else if (kind == "int") {
      r.expect_size(3);
      c.ints.push_back({line, {std::string(w[1]), r.integer<std::int64_t>(2)}});
    } else if (kind == "set") {
      r.expect_size(3);
      c.sets.push_back({line, {r.integer<std::int32_t>(1, 1), r.integer<std::int32_t>(2)}});
    } else if (kind == "subset") {
      // "subset 2 1 3 : 4 6" stores the three numbers and the positions 4 and 6; nothing after the
      // colon gives an empty list.
      subset_map m{r.integer<std::int32_t>(1, 1), r.integer<std::int32_t>(2, 1), r.integer<std::int32_t>(3, 1), {}};
      for (std::size_t k = r.colon(4); k < r.size(); ++k) m.positions.push_back(r.integer<std::int64_t>(k));
      c.subsets.push_back({line, std::move(m)});
    } else if (kind == "do" || kind == "smnd") {
      r.expect_size(3);
      do_flag f{r.integer<std::int32_t>(1, 1), r.single(2)};
      (kind == "do" ? c.statement_flags : c.variable_flags).push_back({line, f});
    } else if (kind == "rangefail") {
      r.expect_size(2);
      c.range_failures.push_back({line, r.integer<std::int32_t>(1, 1)});
    } else if (kind == "array") {
      case_array a;
      a.name = std::string(r.word(1));
      a.kind = r.single(2);
      if (a.kind != 'r' && a.kind != 'i' && a.kind != 'd' && a.kind != 'c') {
        r.fail("unknown array kind: " + std::string(1, a.kind));
      }
      const int rank = r.integer<int>(3, 0, 7);
      // Starting from 1 makes an array of rank 0 hold exactly one value, while an extent of 0
      // makes it hold none.
      std::int64_t count = 1;
      for (int d = 0; d < rank; ++d) {
        const std::int64_t e = r.integer<std::int64_t>(4 + static_cast<std::size_t>(d), 0, 1 << 30);
        a.extents.push_back(e);
        count *= e;
        // Checked after every factor: both count and e are then at most 2^30, so the product stays
        // within 2^60 and cannot overflow.
        if (count > (std::int64_t{1} << 30)) r.fail("array too large");
      }
      // The colon's place depends on the rank: for "array a r 2 2 3 :" the extents are words 4 and
      // 5, the colon is word 6, and six values must follow from word 7.
      const std::size_t first = r.colon(4 + static_cast<std::size_t>(rank));
      if (r.size() - first != static_cast<std::size_t>(count)) {
        r.fail("expected " + std::to_string(count) + " values, found " + std::to_string(r.size() - first));
      }
      a.words.reserve(static_cast<std::size_t>(count));
      for (std::size_t k = first; k < r.size(); ++k) {
        switch (a.kind) {
          case 'r':
            a.words.push_back(r.hex(k, 8));
            break;
          case 'd':
            a.words.push_back(r.hex(k, 16));
            break;
          case 'i':
            // A negative value is sign-extended to 64 bits, so -1 becomes all ones; its low 32
            // bits are still the original integer.
            a.words.push_back(static_cast<std::uint64_t>(r.integer<std::int32_t>(k)));
            break;
          default:
            // Going through unsigned char keeps a character code above 127 from being
            // sign-extended.
            a.words.push_back(static_cast<unsigned char>(r.single(k)));
            break;
        }
      }
      c.arrays.push_back({line, std::move(a)});
    } else {
      r.fail("unknown record: " + std::string(kind));
    }
  }
  if (!header) throw case_error(line + 1, "expected 'fxcase 1'");
  if (c.routine_line == 0) throw case_error(line + 1, "no routine or block record");
  return c;
}

}  // namespace runner
