/*
 * Checks the index of open Header Array files with headers made in memory; units 51 and 52 are
 * plain numbers here and no file is opened. The fixture drops both units after a test, because the
 * module index is global and would otherwise carry headers into the next one. Reference counts are
 * checked beside names and positions, since a header is shared by the dictionary and by handles
 * that are released separately. The last test makes calls that stop the run and compares their
 * exit code and output.
 */
#include "solver/har/har_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::fresh_run;
using testing::ElementsAre;
using testing::HasSubstr;
using header_index_types::header_index;

// Copies the names into std::string, so that the matchers can compare them with plain literals.
std::vector<std::string> names_on(std::int32_t unit) {
  std::vector<m_str::str> h;
  har_files::get_headers_on_file(unit, h);
  std::vector<std::string> out;
  for (auto& s : h) out.push_back(s.chars());
  return out;
}

// A header named `name` at `pos`, entered through the parser's door.
void enter(std::int32_t unit, std::string_view name, std::int64_t pos) {
  header_index h;
  header_index_types::header_index_init(h);
  h->header_name = m_str::str(name);
  h->pos = pos;
  har_files::add_header_to_har_file(unit, h);
  // The dictionary holds its own reference by now, so the header lives on with a count of 1.
  header_index_types::header_index_release(h);
}

struct IndexFixture : testing::Test {
  fresh_run run;
  ~IndexFixture() override {
    // Removing a unit that the test did not index does nothing, so both can be dropped after
    // either kind of test.
    har_files::remove_har_file_index(51);
    har_files::remove_har_file_index(52);
  }
};

TEST_F(IndexFixture, LookUpIgnoresCaseAndTrailingBlanksAndKeepsFileOrder) {
  har_files::ensure_har_file_index(51);
  enter(51, "AB", 1);
  enter(51, "XXCD", 40);
  enter(51, "ab", 90);  // the same header again: later copy, first place
  EXPECT_THAT(names_on(51), ElementsAre("AB", "XXCD"));
  // Starts at a value that no header here has, so the checks show that the call wrote the result,
  // including the 0 for an absent header.
  std::int64_t pos = -7;
  EXPECT_TRUE(har_files::file_has_header(51, "Ab  ", std::nullopt, &pos));
  EXPECT_EQ(pos, 90);
  EXPECT_FALSE(har_files::file_has_header(51, "ABC", std::nullopt, &pos));
  EXPECT_EQ(pos, 0);
  header_index h;
  har_files::get_header_index(51, "xxcd", h, false);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->pos, 40);
  EXPECT_EQ(h->ref_count, 2);  // the dictionary and this handle
  // Re-indexing the unit drops the old dictionary; the handle keeps the header alive.
  har_files::ensure_har_file_index(51);
  EXPECT_TRUE(names_on(51).empty());
  EXPECT_EQ(h->ref_count, 1);
  header_index_types::header_index_release(h);
}

TEST_F(IndexFixture, CreatedHeadersAndGeneratedNames) {
  har_files::ensure_har_file_index(52);
  // Five headers go in first, so the generated name below is built from the number 5.
  for (const char* n : {"H1", "H2", "H3", "H4", "H5"}) enter(52, n, 1);
  header_index h;
  har_files::get_header_index(52, "LongHeaderName  ", h, true);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->headerversion, 1);
  EXPECT_EQ(h->header_name.chars(), std::string("X\x80\x80\x85"));
  EXPECT_EQ(h->ref_count, 2);
  header_index again;
  har_files::get_header_index(52, "longheadername", again, true);  // found, not made anew
  EXPECT_EQ(again, h);
  // Three characters fit in the four of a name record, so this name is kept and none is generated.
  har_files::get_header_index(52, "new", again, true);
  EXPECT_EQ(again->header_name.chars(), "new");
  EXPECT_THAT(names_on(52), ElementsAre("H1", "H2", "H3", "H4", "H5", "LongHeaderName", "new"));
  // The three bytes are 128 plus each pair of decimal digits: 12, 34 and 56 give 0x8C, 0xA2 and
  // 0xB8.
  EXPECT_EQ(har_files::generated_header_name(123456).chars(), std::string("X\x8c\xa2\xb8"));
  header_index_types::header_index_release(h);
  header_index_types::header_index_release(again);
}

TEST_F(IndexFixture, SubHeadersAndTheirPositions) {
  har_files::ensure_har_file_index(51);
  header_index h;
  har_files::get_header_index(51, "ABCD", h, true);
  header_info_types::header_info hi;
  header_info_types::header_info_init(hi);
  hi->pos = 321;
  m_dict_str_header_info::dict_str_header_info_set(h->hinfo_dict, m_str::str("DATA"), hi);
  // The lookups below still find position 321 after this release, because the dictionary keeps a
  // reference of its own.
  header_info_types::header_info_release(hi);
  header_index_types::header_index_release(h);

  std::int64_t pos = 0;
  EXPECT_TRUE(har_files::file_has_header(51, "abcd", "data", &pos));
  EXPECT_EQ(pos, 321);
  EXPECT_FALSE(har_files::file_has_header(51, "abcd", "0001", &pos));
  EXPECT_EQ(pos, 0);
  har_files::get_subheader_info(51, "ABCD", hi);
  ASSERT_TRUE(hi);
  EXPECT_EQ(hi->pos, 321);
  header_info_types::header_info_release(hi);
}

TEST_F(IndexFixture, MisusesAndMissingHeadersStop) {
  har_files::remove_har_file_index(77);  // nothing indexed yet: nothing happens
  // Removing a unit must not create the module index as a side effect.
  EXPECT_FALSE(har_files::index);
  har_files::ensure_har_file_index(51);
  enter(51, "ABCD", 1);
  struct Case { const char* what; std::function<void()> call; int code; const char* message; } cases[] = {
      {"unknown unit", [] { header_index h; har_files::get_header_index(9, "A", h, true); }, 4, "Unit not in Index"},
      {"missing header", [] { header_index h; har_files::get_header_index(51, "ZZ  ", h, false); }, 1,
       "Header ZZ not on file"},
      {"unindexed has", [] { har_files::file_has_header(9, "A"); }, 4, "File not in index"},
      {"unindexed list", [] { std::vector<m_str::str> v; har_files::get_headers_on_file(9, v); }, 4,
       "File not in index"},
      {"empty handle", [] { har_files::add_header_to_har_file(51, header_index{}); }, 4,
       "Problem hindex not associated"},
      {"missing sub-header", [] { header_info_types::header_info hi; har_files::get_subheader_info(51, "ABCD", hi); },
       1, "at header \"ABCD\": Subheader does not exist"},
  };
  for (auto& c : cases) {
    // Output and the error flag are reset for each case, so that one stop cannot satisfy or
    // disturb the check of the next.
    run.clear();
    kxbas1_variables::state.kxinternalerroroccurred = false;
    EXPECT_EQ(exit_code_of(c.call), c.code) << c.what;
    EXPECT_THAT(run.out(), HasSubstr(c.message)) << c.what;
  }
  har_files::remove_har_file_index(51);
  EXPECT_FALSE(har_files::index);  // the last file took the module index with it
}

}  // namespace
