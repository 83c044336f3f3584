/*
 * Builds small files in both framings in memory, writes them to a folder of their own and runs the
 * checks and conversions on them. The helpers marker, lahey and fujitsu encode the framings
 * separately from the routines under test, so a converted copy can be compared byte for byte with
 * an expected file. Later tests go through kxcvbf and kxlahtbf and change TEMP and the remembered
 * value of it in kxbas1_variables::state, which is shared by the whole process.
 */
#include "solver/runctl/record_framings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxunit.h"

namespace fs = std::filesystem;

namespace {

using kx_testing::fresh_run;
using bytes = std::vector<unsigned char>;

// A Lahey marker of value v, start (bytes 0..e) or end (e..0).
bytes marker(std::uint32_t v, bool start) {
  std::uint32_t e = v <= 63 ? 0 : v <= 16383 ? 1 : v <= 4194303 ? 2 : 3;
  std::uint32_t code = v * 4 + e;
  bytes b;
  for (std::uint32_t k = 0; k <= e; ++k) b.push_back(static_cast<unsigned char>(code >> (8 * k)));
  if (!start) std::reverse(b.begin(), b.end());
  return b;
}

// One record of 10 bytes gives 253, the start marker 40, the data and the end marker 44, which is
// (10 + 1) * 4.
bytes lahey(const std::vector<std::size_t>& records) {
  bytes f{253};
  for (std::size_t n : records) {
    bytes s = marker(static_cast<std::uint32_t>(n), true);
    f.insert(f.end(), s.begin(), s.end());
    // The data depends on both position and record length, so shifted or exchanged bytes would
    // show. fujitsu uses the same formula, which makes the two files hold equal records.
    for (std::size_t i = 0; i < n; ++i) f.push_back(static_cast<unsigned char>(i * 7 + n));
    bytes e = marker(static_cast<std::uint32_t>(n + s.size()), false);
    f.insert(f.end(), e.begin(), e.end());
  }
  return f;
}

bytes fujitsu(const std::vector<std::size_t>& records) {
  bytes f;
  for (std::size_t n : records) {
    for (int k = 0; k < 4; ++k) f.push_back(static_cast<unsigned char>(n >> (8 * k)));
    for (std::size_t i = 0; i < n; ++i) f.push_back(static_cast<unsigned char>(i * 7 + n));
    for (int k = 0; k < 4; ++k) f.push_back(static_cast<unsigned char>(n >> (8 * k)));
  }
  return f;
}

// Gives each test an empty unit table, a folder and captured output.
class FramingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("kx-framing-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::int32_t u = 0;
    kxunit("begin", u, errmes_.ref());
  }
  void TearDown() override {
    // Units are closed before the folder with their files is removed.
    rt::close_all_units();
    fs::remove_all(dir_);
  }
  std::string write(const std::string& name, const bytes& b) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return p.string();
  }
  static bytes read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), {});
  }
  // The blank write type makes kxtclf check without copying; the pair returned is doneok, result.
  std::pair<bool, bool> check(const char* type, const std::string& file) {
    bool doneok = false, result = false;
    kxtclf(type, file, "   ", "", true, doneok, result, errmes_.ref());
    return {doneok, result};
  }
  fs::path dir_;
  fresh_run run_;
  rt::errmes_t errmes_;
};

// The end marker counts the start marker's byte, so a 63-byte record crosses the one-byte limit
// only at its end.
TEST_F(FramingTest, MarkerSizes) {
  EXPECT_EQ(marker(62, true).size(), 1u);
  EXPECT_EQ(marker(62 + 1, false).size(), 1u);
  EXPECT_EQ(marker(63, true).size(), 1u);
  EXPECT_EQ(marker(63 + 1, false).size(), 2u);  // a 63-byte record has a 2-byte end marker
}

TEST_F(FramingTest, QuickAndFullTests) {
  const std::string empty = write("empty.lah", {253});
  EXPECT_EQ(check("lah", empty), std::make_pair(true, true));
  EXPECT_EQ(check("laq", empty), std::make_pair(true, true));
  EXPECT_EQ(check("laq", write("four.lah", lahey({4, 9}))), std::make_pair(true, true));
  // Correct Lahey framing, but the quick test wants a first record of 4 bytes.
  EXPECT_EQ(check("laq", write("five.lah", lahey({5}))), std::make_pair(true, false));
  // The lengths lie on both sides of the first limit, and 16400 needs a 3-byte marker.
  const std::string mixed = write("mixed.lah", lahey({62, 63, 64, 16400, 1}));
  EXPECT_EQ(check("lah", mixed), std::make_pair(true, true));
  // Read as Fujitsu, the first four bytes 253, 248, 62, 69 make a length of over a billion, far
  // beyond the file.
  EXPECT_EQ(check("fuj", mixed), std::make_pair(true, false));
  const std::string fuj = write("f.bin", fujitsu({63, 10}));
  EXPECT_EQ(check("fuj", fuj), std::make_pair(true, true));
  EXPECT_EQ(check("lah", fuj), std::make_pair(true, false));  // 63 is part of the first length
  EXPECT_EQ(check("lah", dir_.string() + "/missing"), std::make_pair(true, false));
}

TEST_F(FramingTest, DamagedEndMarkerIsNotLahey) {
  bytes b = lahey({10});
  // The last byte goes from 44 to 48. Its size bits stay 0, but the value becomes 12, and 12 - 1 =
  // 11 does not match the length of 10.
  b.back() = static_cast<unsigned char>(b.back() + 4);  // value changed, size kept
  EXPECT_EQ(check("lah", write("bad.lah", b)), std::make_pair(true, false));
}

TEST_F(FramingTest, LengthBeyondTheFileIsRefusedBeforeAllocating) {
  bytes b = fujitsu({8});
  b[0] = 0xff, b[1] = 0xff, b[2] = 0xff, b[3] = 0x7f;  // 2 GB claimed
  EXPECT_EQ(check("fuj", write("huge.bin", b)), std::make_pair(true, false));
}

TEST_F(FramingTest, ConvertsLaheyToFujitsuAndBack) {
  // These lengths need start markers of one, two and three bytes.
  const std::string in = write("in.lah", lahey({10, 100, 20000}));
  const std::string out = (dir_ / "out.bin").string();
  bool doneok = false, result = false;
  kxtclf("lah", in, "fuj", out, true, doneok, result, errmes_.ref());
  EXPECT_TRUE(doneok && result);
  EXPECT_EQ(read(out), fujitsu({10, 100, 20000}));
  const std::string back = (dir_ / "back.lah").string();
  kxtclf("fuj", out, "lah", back, true, doneok, result, errmes_.ref());
  EXPECT_TRUE(doneok && result);
  EXPECT_EQ(read(back), lahey({10, 100, 20000}));
}

// The name for a converted copy is taken by creating the file exclusively,
// in TEMP or else in the system's temporary folder, and the file stays.
TEST_F(FramingTest, TemporaryNameIsAFileOfOurOwn) {
  for (const bool temp_set : {true, false}) {
    if (temp_set) ::setenv("TEMP", dir_.c_str(), 1);
    else ::unsetenv("TEMP");
    // Makes kxlahtmn look up TEMP again; otherwise the second pass would still use the folder of
    // the first.
    kxbas1_variables::state.envvaluetempknown = false;
    kxbas1_variables::state.envvaluetempasstring = "";
    rt::ftext<512> name;
    kxlahtmn(".tmg", name.ref(), errmes_.ref());
    const fs::path p(std::string(name.trimmed()));
    EXPECT_EQ(p.parent_path(), temp_set ? dir_ : fs::temp_directory_path()) << temp_set;
    EXPECT_TRUE(fs::exists(p)) << temp_set;
    EXPECT_EQ(fs::file_size(p), 0u);
    // With TEMP unset the file lies outside dir_, where TearDown would not remove it.
    fs::remove(p);
  }
}

TEST_F(FramingTest, ConversionIntoTempFolder) {
  ::setenv("TEMP", dir_.c_str(), 1);
  kxbas1_variables::state.envvaluetempknown = false;
  // The first record is 4 bytes long so that the quick test in kxlahcvb lets the conversion go
  // ahead.
  const std::string in = write("data.har", lahey({4, 30}));
  bool isconv = false;
  rt::ftext<512> conv;
  kxcvbf(in, isconv, conv.ref(), errmes_.ref());
  EXPECT_TRUE(isconv);
  const std::string name(conv.trimmed());
  EXPECT_EQ(fs::path(name).parent_path(), dir_);
  EXPECT_EQ(fs::path(name).extension(), ".tmg");
  // The parts are "kx", 19 digits and ".tmg".
  EXPECT_EQ(fs::path(name).filename().string().size(), 2u + 19u + 4u);
  EXPECT_EQ(read(name), fujitsu({4, 30}));
  bool seen = false;
  for (const std::string& l : run_.out_lines()) seen = seen || l.rfind(" [Converted Lahey file", 0) == 0;
  EXPECT_TRUE(seen) << run_.out();

  std::int32_t omess = 0;
  kxlahtbf(in, omess, errmes_.ref());
  EXPECT_EQ(omess, 22);
  // Reset because kxlahtbf leaves omess alone when there is no match; the old 22 would remain.
  omess = 0;
  kxlahtbf(write("plain.bin", fujitsu({4})), omess, errmes_.ref());
  EXPECT_EQ(omess, 0);
  ::unsetenv("TEMP");
}

}  // namespace
