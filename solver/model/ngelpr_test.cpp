// Names of product-set elements: the widths, the coding of long names, the
// clash report, and both stores (memory and the element work file).
#include "solver/model/ngelpr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/model/fvinc3.h"
#include "solver/model/kxdup1.h"
#include "solver/model/sets/kxcda.h"
#include "solver/model/token_records.h"

namespace {

using strings = std::vector<std::string>;

// Runs ngelpr on the global stores of fvinc3. The outputs start at false or -1, so a test can tell
// that the call has set them.
struct Product : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  bool doneok = false;
  std::int32_t probsetno = -1;
  std::int64_t prben1 = -1, prben2 = -1;
  rt::ftext<12> prbel1, prbel2, orig1, orig2;

  Product() {
    // These stores and tables are global and outlive a test, so each test starts by resetting them
    // and the destructor clears the element stores again.
    fvinc3::reset_state();
    kxdup1::reset_state();
    kxcda_state::state = {};
  }
  ~Product() override { fvinc3::reset_state(); }

  // Puts the factors into the store from position 1 and makes the product
  // after them; returns the product's short names.
  strings make(const char* n1, const strings& a, const char* n2, const strings& b) {
    const auto s1 = static_cast<std::int64_t>(a.size()), s2 = static_cast<std::int64_t>(b.size());
    // Room for both factors and the product, plus one spare position, so the size stays above zero
    // even with empty factors.
    fvinc3::mmel = s1 + s2 + s1 * s2 + 1;
    fvinc3::stel.allocate(fvinc3::mmel);
    // The in-memory path writes long names at the same positions as the short ones, so both stores
    // need the same size.
    fvinc3::longstel.allocate(fvinc3::mmel);
    for (std::int64_t i = 1; i <= s1; ++i) fvinc3::stel(i) = a[i - 1];
    for (std::int64_t i = 1; i <= s2; ++i) fvinc3::stel(s1 + i) = b[i - 1];
    // The first factor starts at 1, the second at s1 + 1 and the product at s1 + s2 + 1; two
    // factors of 2 elements give 1, 3 and 5.
    ngelpr(0, fvinc3::mmel, fvinc3::stel, n1, n2, "PROD", 1, s1 + 1, s1 + s2 + 1, s1, s2, doneok, probsetno, prben1,
           prben2, prbel1, prbel2, orig1, orig2, errmes);
    strings out;
    // Reads the product positions whether or not the call succeeded, which lets the clash test see
    // that they are still blank.
    for (std::int64_t n = 1; n <= s1 * s2; ++n) out.emplace_back(rt::trim(fvinc3::stel(s1 + s2 + n).view()));
    return out;
  }
};

TEST_F(Product, NamesAndWidths) {
  const struct {
    const char* n1;
    strings a;
    const char* n2;
    strings b;
    strings want;
  } cases[] = {
      {"com", {"Vegetables", "Machinery"}, "reg", {"Highlands", "Lowlands"},
       {"C1Vege_R1Hig", "C2Mach_R1Hig", "C1Vege_R2Low", "C2Mach_R2Low"}},
      {"A", {"a1"}, "B", {"b1", "b2"}, {"a1_b1", "a1_b2"}},
      {"dir", {"north"}, "goods", {"vehicles"}, {"north_G1vehi"}},   // only the second coded, width 6
      {"goods", {"vehicles"}, "dir", {"north"}, {"G1vehi_north"}},   // only the first
      {"com", {"c1xyzabcdef"}, "reg", {"r1234567"}, {"C1xyza_R1234"}},  // a name already led by its prefix
      {"S", {"", "x"}, "T", {"y"}, {" _y", "x_y"}},                  // a blank name keeps one character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a.front());
    // `make` allocates the stores anew for each case, so the previous case's are dropped first.
    fvinc3::reset_state();
    EXPECT_EQ(make(c.n1, c.a, c.n2, c.b), c.want);
    EXPECT_TRUE(doneok);
    EXPECT_EQ(probsetno, 0);
  }
  fvinc3::reset_state();
  make("com", {"Vegetables", "Machinery"}, "reg", {"Highlands", "Lowlands"});
  // The four factor names fill positions 1 to 4, so 5 is the pair (1,1) and 8 the pair (2,2). The
  // long names show none of the coding.
  EXPECT_EQ(fvinc3::longstel(5), "Vegetables.Highlands");
  EXPECT_EQ(fvinc3::longstel(8), "Machinery.Lowlands");
}

TEST_F(Product, ClashOfShortenedNames) {
  // Element 1 "1xxxxxxxxx" and element 11 "xxxxxxxxxx" both code to C11xxx...
  strings a{"1xxxxxxxxx"};
  // Nine fillers bring the last name to number 11. Its prefix "C11" then equals "C1" followed by
  // the leading "1" of element 1's name.
  for (int i = 2; i <= 10; ++i) a.push_back("e" + std::to_string(i));
  a.push_back("xxxxxxxxxx");
  // The second factor's 2 characters matter: 10 + 2 passes 11, so the first factor is coded and
  // cut to 9. With a one-character name everything would fit and no clash would arise.
  const auto names = make("com", a, "reg", {"ab"});
  EXPECT_FALSE(doneok);
  // Factor 1 holds the clash, and the numbers below are element numbers within it.
  EXPECT_EQ(probsetno, 1);
  EXPECT_EQ(prben1, 1);
  EXPECT_EQ(prben2, 11);
  EXPECT_EQ(prbel1, "C11xxxxxx");  // width 11 - 2
  EXPECT_EQ(prbel2, "C11xxxxxx");
  EXPECT_EQ(orig1, "1xxxxxxxxx");
  EXPECT_EQ(orig2, "xxxxxxxxxx");
  // The clash returns before the write loop, so the newly allocated positions stay blank.
  for (const auto& n : names) EXPECT_EQ(n, "");  // nothing written
}

TEST_F(Product, EmptyFactor) {
  // An empty factor is no error: the product has no elements and the call still reports success.
  EXPECT_TRUE(make("A", {}, "B", {"b1", "b2"}).empty());
  EXPECT_TRUE(doneok);
}

// Same factors as the first in-memory case, so both stores are shown to give the same names.
TEST_F(Product, ElementWorkFile) {
  // The process id keeps test runs that go on at the same time from sharing a file.
  const auto path = std::filesystem::temp_directory_path() / ("ngelpr_" + std::to_string(::getpid()) + ".elt");
  constexpr std::int32_t unit = 61;
  ASSERT_TRUE(rt::open_unit(unit, {.name = path.string(),
                                   .status = rt::open_status::replace,
                                   .access = rt::access_mode::direct,
                                   .form = rt::form_kind::unformatted,
                                   .recl = 52})
                  .ok());
  const strings a{"Vegetables", "Machinery"}, b{"Highlands", "Lowlands"};
  for (int i = 0; i < 2; ++i) {
    // Records 1 and 2 take the first factor, 3 and 4 the second, which leaves the product to start
    // at record 5.
    nbptrc(unit, 1 + i, rt::ftext<52>(a[i]).view(), errmes);
    nbptrc(unit, 3 + i, rt::ftext<52>(b[i]).view(), errmes);
  }
  // With a unit other than 0 the names go through the file alone, so an unallocated store will do
  // here.
  rt::farray<rt::ftext<12>, 1> unused;
  ngelpr(unit, 0, unused, "com", "reg", "X", 1, 3, 5, 2, 2, doneok, probsetno, prben1, prben2, prbel1, prbel2, orig1,
         orig2, errmes);
  EXPECT_TRUE(doneok);
  strings got;
  // Two by two elements fill records 5 to 8, the first factor varying fastest.
  for (int r = 5; r <= 8; ++r) {
    rt::ftext<12> name;
    nbgtrc(unit, r, name, errmes);
    got.emplace_back(rt::trim(name.view()));
  }
  EXPECT_EQ(got, (strings{"C1Vege_R1Hig", "C2Mach_R1Hig", "C1Vege_R2Low", "C2Mach_R2Low"}));
  // A record past the end stops with the read error.
  rt::ftext<12> name;
  // Record 8 is the last one written, so 99 lies well past the end.
  EXPECT_EQ(kx_testing::exit_code_of([&] { nbgtrc(unit, 99, name, errmes); }), rt::kExitError);
  EXPECT_THAT(run.out(), ::testing::HasSubstr("error during read from unit number 61"));
  (void)rt::close_unit(unit, rt::close_status::remove);
}

}  // namespace
