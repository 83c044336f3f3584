// Reading a whole coefficient back from a Header Array file.
#include "solver/model/ngrdpcu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/har/v3_setel_calls.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/testsupport/fake_storage.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"

namespace {

namespace t = nbngcom1;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// V(2,3) real, N(4) integer; the file holds "0001" (2 x 3 reals), "0002"
// (4 integers) and "0003" (5 reals).
struct ReadBack : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  fake_storage::model m;
  // The process number in the name keeps test processes running at the same time from sharing a
  // file.
  std::string path = (std::filesystem::temp_directory_path() / ("ngrdpcu_" + std::to_string(::getpid()) + ".har")).string();
  std::int32_t unit = 0;
  // ngrdpcu wants at least as many entries as the coefficient has arguments; 15 is ample for both
  // coefficients here.
  rt::farray<std::int32_t, 1> sets{15}, elements{15};

  ReadBack() {
    // The order of these calls gives the numbers the tests use: V is coefficient 1 and N is
    // coefficient 2.
    m.coefficient("V", 'r', {2, 3});
    m.coefficient("N", 'i', {4});
    // One flag for each of the two coefficients, since ngrdpcu looks the flag up by coefficient
    // number before it reads.
    t::csisallocated.allocate(2);
    m.install();
    // The file has to be written and closed before it is opened below as "old".
    write_file();
    kxuni2("new", unit, "scrun", errmes);
    bool ok = false;
    opflpn(unit, path, "old", "header", ok, errmes);
    EXPECT_TRUE(ok);
    // Zero means no argument is fixed, so the reads run over whole sets.
    for (auto& e : elements) e = 0;
  }
  ~ReadBack() override {
    // The unit is closed before the file is removed.
    clseq(unit, "keep", errmes);
    std::filesystem::remove(path);
  }
  void write_file() {
    std::int32_t w = 0;
    kxuni2("new", w, "scrun", errmes);
    bool ok = false;
    opflpn(w, path, "new", "header", ok, errmes);
    // Leaves only this helper when it fails; the constructor carries on, and its own check of the
    // open then reports too.
    ASSERT_TRUE(ok);
    std::vector<float> v = {1, 2, 3, 4, 5, 6};
    std::vector<std::int32_t> n = {7, 8, 9, 10};
    // Unused dimensions are 1, not 0, so that the product of all 15 is still the number of values:
    // 2 x 3 = 6 for d23.
    const std::array<std::int64_t, 15> d23 = {2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                                        d4 = {4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                                        d5 = {5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, ones = [] {
                                          std::array<std::int64_t, 15> a{};
                                          a.fill(1);
                                          return a;
                                        }();
    // Starting at 1 everywhere with counts equal to the dimensions writes the whole array in one
    // call.
    putv3haessnc({.unit = w, .header = "0001", .numdims = 2, .dimarray = d23, .writefromsingle = true,
                  .sizesinglearray = 6, .singlearr = v, .stposarray = ones, .hmtowritearray = d23, .lname = "V"},
                 errmes);
    putv3haessnc({.unit = w, .header = "0002", .numdims = 1, .dimarray = d4, .writefromint = true, .sizeintarray = 4,
                  .intarr = n, .stposarray = ones, .hmtowritearray = d4, .lname = "N"},
                 errmes);
    // One value fewer than V holds, so that reading it into V must be refused.
    std::vector<float> five = {1, 2, 3, 4, 5};
    putv3haessnc({.unit = w, .header = "0003", .numdims = 1, .dimarray = d5, .writefromsingle = true,
                  .sizesinglearray = 5, .singlearr = five, .stposarray = ones, .hmtowritearray = d5, .lname = "five"},
                 errmes);
    clseq(w, "keep", errmes);
    kxuni2("end", w, "scrun", errmes);
  }
  void read(std::string_view header, std::int32_t cs) {
    fvinc5_sets(cs);
    rt::ftext<3> txoo;
    ngrdpcu(unit, "h", header, "cs", cs, sets, elements, false, "wynn", false, txoo, errmes);
  }
  // Names the declared sets as the sets to read over. The list is cleared first because V fills
  // two entries and N only one, and the second would otherwise stay behind.
  void fvinc5_sets(std::int32_t cs) {
    for (auto& s : sets) s = 0;
    for (std::int32_t j = 1; j <= t::csnind(cs); ++j) sets(j) = t::csstn(t::csstnp(cs) + j - 1);
  }
};

// Distinct, rising values make a shift or a swapped order show up. Both reads use the same open
// unit, one for each numeric kind.
TEST_F(ReadBack, WholeCoefficients) {
  read("0001", 1);
  EXPECT_THAT(m.cs(1).r, ElementsAre(1, 2, 3, 4, 5, 6));
  read("0002", 2);
  EXPECT_THAT(m.cs(2).i, ElementsAre(7, 8, 9, 10));
}

TEST_F(ReadBack, Refusals) {
  // A header of another size would leave values unread.
  EXPECT_EQ(kx_testing::exit_code_of([&] { read("0003", 1); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("E-Header 0003 holds 5 values, the coefficient 6"));
  rt::ftext<3> txoo;
  fvinc5_sets(1);
  // Neither file type nor kind of values can be anything else.
  for (const auto& [type, kind, message] :
       {std::tuple{"x", "cs", "E-Unexpected FileType: x"}, std::tuple{"h", "zz", "E-Unexpected ACTP: zz"}}) {
    // The exit code only has to differ from -1; it is the text in errmes that shows which check
    // stopped the call. The init captures turn the structured bindings into ordinary variables of
    // the lambda.
    EXPECT_NE(kx_testing::exit_code_of([&, type = type, kind = kind] {
                ngrdpcu(unit, type, "0001", kind, 1, sets, elements, false, "wynn", false, txoo, errmes);
              }),
              -1);
    EXPECT_EQ(std::string(rt::trim(errmes.view())), message);
  }
}

}  // namespace
