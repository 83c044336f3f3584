/*
 * Checks the list through both of its accesses: the fill routines, which copy the columns into
 * arrays the size of the store, and kxref1::rows(), which gives the rows directly. The fill tests
 * go through Columns, whose NUL-filled arrays show which elements a routine wrote. The row tests
 * check form, order and distinctness. The last test needs the source tree under KX_SOURCE_DIR,
 * because it searches the program text for identifiers.
 */
#include "solver/manref/kxref1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kStoreSize = 2000;

struct Columns {
  rt::farray<manref_id_field, 1> id{kStoreSize};
  rt::farray<manref_sectionno_field, 1> secno{kStoreSize};
  rt::farray<manref_text_field, 1> text{kStoreSize};
  std::int32_t n = 0;
  // A fill writes text and blanks but no NUL, so a NUL found later marks an element that was not
  // reached. The row count is fetched here so that a test can call the fill routines singly.
  Columns() {
    for (auto& f : id) f.fill('\0');
    for (auto& f : secno) f.fill('\0');
    for (auto& f : text) f.fill('\0');
    getnhelpid(n);
  }
  void fill() {
    setmanref_id(id, n);
    setmanref_sectionno(secno, n);
    setmanref_text(text, n);
  }
};

// The view covers all N characters, padding included, and points into the array, which must
// outlive it.
template <std::size_t N>
std::string_view sv(const std::array<char, N>& f) { return {f.data(), N}; }

// Splits a section number into integers so that parts compare by value: "4.10" gives {4, 10} and
// sorts after {4, 9}, while as text it would sort before "4.9". std::stoi throws on a part that is
// no number, so the caller checks the form first.
std::vector<int> outline(std::string_view s) {
  std::vector<int> v;
  std::stringstream ss{std::string(s)};
  std::string part;
  while (std::getline(ss, part, '.')) v.push_back(std::stoi(part));
  return v;
}

TEST(ManualTableTest, CountAndDateAreStableAndInTheStoresRange) {
  std::int32_t n1 = 0, n2 = 0, d1 = 0, d2 = 0;
  getnhelpid(n1);
  getnhelpid(n2);
  gethelpdate(d1);
  gethelpdate(d2);
  EXPECT_EQ(n1, n2);
  EXPECT_EQ(d1, d2);
  EXPECT_EQ(n1, static_cast<std::int32_t>(kxref1::rows().size()));
  EXPECT_GE(n1, 1);
  EXPECT_LE(n1, kStoreSize);
  // Accepts dates from 20110101 to 21110101.
  EXPECT_GE(d1 - 20110101, 0);
  EXPECT_LE(d1 - 20110101, 1000000);
  // Dropping the day and keeping two digits leaves the month: 20110101 / 100 = 201101, and 201101
  // % 100 = 1.
  int month = d1 / 100 % 100;
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
}

TEST(ManualTableTest, FieldsAreBlankPaddedTextsWithoutControlCharacters) {
  Columns c;
  c.fill();
  auto check = [](std::string_view f, const char* what, int row) {
    SCOPED_TRACE(std::string(what) + " row " + std::to_string(row));
    ASSERT_FALSE(f.empty());
    EXPECT_NE(f[0], ' ');
    for (char ch : f) EXPECT_GE(static_cast<unsigned char>(ch), 0x20u);
    // For an all-blank field find_last_not_of gives npos, and npos + 1 wraps to 0, so the view is
    // empty and the next check fails as intended.
    std::string_view t = f.substr(0, f.find_last_not_of(' ') + 1);
    EXPECT_FALSE(t.empty());
    for (std::size_t k = t.size(); k < f.size(); ++k) EXPECT_EQ(f[k], ' ');
  };
  for (int k = 1; k <= c.n; ++k) {
    check(sv(c.id(k)), "id", k);
    check(sv(c.secno(k)), "secno", k);
    check(sv(c.text(k)), "title", k);
  }
  // Elements after the last row are not touched.
  EXPECT_EQ(c.id(c.n + 1)[0], '\0');
  EXPECT_EQ(c.secno(c.n + 1)[0], '\0');
  // The very last byte of the array shows that a fill did not run on to the declared size.
  EXPECT_EQ(c.text(kStoreSize)[69], '\0');
}

TEST(ManualTableTest, IdentifiersAreDistinctAndWellFormed) {
  std::set<std::string> seen;
  // One letter and 3 to 19 more characters make 4 to 20 in all, so an identifier that matches fits
  // its field of 20.
  std::regex form("[a-z][a-z0-9._-]{3,19}");
  for (const manref_row& r : kxref1::rows()) {
    SCOPED_TRACE(std::string(r.id));
    EXPECT_TRUE(std::regex_match(std::string(r.id), form));
    // Lower case makes the comparison ignore case, even for a row that has already failed the form
    // check, which does not end the test.
    std::string lower(r.id);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    EXPECT_TRUE(seen.insert(lower).second) << "duplicate identifier";
    EXPECT_LE(r.title.size(), manref_text_length);
    EXPECT_GE(r.title.size(), 3u);
  }
}

TEST(ManualTableTest, SectionNumbersRiseStrictlyInOutlineOrder) {
  // One to four parts, each of at most two digits and without a leading zero; only the first part
  // may not be 0.
  std::regex form("[1-9][0-9]?(\\.(0|[1-9][0-9]?)){0,3}");
  std::vector<int> prev;
  for (const manref_row& r : kxref1::rows()) {
    SCOPED_TRACE(std::string(r.id));
    ASSERT_TRUE(std::regex_match(std::string(r.sectionno), form));
    EXPECT_LE(r.sectionno.size(), 9u);
    std::vector<int> cur = outline(r.sectionno);
    // The comparison is strict, so a repeated number fails. A section comes before its own
    // subsections: {4, 2} is less than {4, 2, 1}.
    EXPECT_TRUE(prev.empty() || std::lexicographical_compare(prev.begin(), prev.end(), cur.begin(), cur.end()));
    prev = cur;
  }
}

TEST(ManualTableTest, FillingTwiceOrInAnotherOrderGivesTheSameBytes) {
  Columns a, b;
  a.fill();
  // Another order, with the identifiers filled twice, shows that no fill depends on an earlier
  // one.
  setmanref_text(b.text, b.n);
  setmanref_id(b.id, b.n);
  setmanref_sectionno(b.secno, b.n);
  setmanref_id(b.id, b.n);
  for (int k = 1; k <= a.n; ++k) {
    EXPECT_EQ(a.id(k), b.id(k));
    EXPECT_EQ(a.secno(k), b.secno(k));
    EXPECT_EQ(a.text(k), b.text(k));
  }
}

// Every identifier that any source file passes to the hint routines must be a
// row: a missing one would stop the run in the middle of another message.
TEST(ManualTableTest, EveryIdentifierPassedInTheSourcesIsInTheTable) {
  std::set<std::string> ids;
  for (const manref_row& r : kxref1::rows()) ids.insert(std::string(r.id));
  // Matches only calls whose first argument is a string literal; an identifier passed in a
  // variable is not seen.
  std::regex call(R"re(manref(?:tt|r2l)\s*\(\s*"([^"]*)")re");
  namespace fs = std::filesystem;
  int calls = 0;
  for (const char* top : {"solver", "model", "apps"}) {
    fs::path dir = fs::path(KX_SOURCE_DIR) / top;
    if (!fs::exists(dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      if (!e.is_regular_file()) continue;
      auto ext = e.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      if (e.path().filename().string().find("_test") != std::string::npos) continue;
      std::ifstream in(e.path());
      std::stringstream all;
      all << in.rdbuf();
      std::string text = all.str();
      // The iterator and its matches point into `text`, which therefore has to be a named string
      // that lives through the loop.
      for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
        ++calls;
        EXPECT_TRUE(ids.count((*it)[1].str())) << e.path() << " passes \"" << (*it)[1] << "\"";
      }
    }
  }
  // Puts the number of matched calls in the test report, which tells a real scan from one that met
  // no call.
  RecordProperty("calls_checked", calls);
}

}  // namespace
