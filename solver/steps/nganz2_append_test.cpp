// The in-place append of a submatrix row: rows of every length up to 20,
// zeros (and a negative zero or a NaN) at each place, both settings of
// keeping zeros, into a store that starts part-filled and has exactly the
// room the row needs.
#include "solver/steps/nganz2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "solver/model/fvinc1_settings.h"

namespace {

constexpr std::int32_t kGuard = -77;
constexpr float kGuardValue = 1234.5f;

struct store {
  std::vector<float> vals;
  std::vector<std::int32_t> rows, cols;
  explicit store(std::size_t n) : vals(n, kGuardValue), rows(n, kGuard), cols(n, kGuard) {}
};

// Appends one row of `ent` (columns 1, 2, ...) to a store holding `t0`
// entries already, with room for exactly the row plus 4 guard places, and
// checks every place against the entries kept one by one.
void check_row(const std::vector<float>& ent, bool kzc, std::int32_t t0, const std::string& what) {
  SCOPED_TRACE(what);
  fvinc1::kzc = kzc;
  const auto n = static_cast<std::int32_t>(ent.size());
  std::vector<std::int32_t> icn(ent.size());
  for (std::int32_t i = 0; i < n; ++i) icn[static_cast<std::size_t>(i)] = 3 * i + 1;
  const std::int32_t mmnz = t0 + n, r = 41, ncolbf = 100;
  store got(static_cast<std::size_t>(mmnz) + 4), want(static_cast<std::size_t>(mmnz) + 4);
  std::int32_t k = t0;
  for (std::int32_t i = 0; i < n; ++i) {
    const float x = ent[static_cast<std::size_t>(i)];
    if (!kzc && x == 0.0f) continue;
    const auto m = static_cast<std::size_t>(k++);
    want.vals[m] = x;
    want.rows[m] = r;
    want.cols[m] = ncolbf + icn[static_cast<std::size_t>(i)];
  }
  std::int32_t nz = n, totnz = t0, smnz = 5;
  ASSERT_TRUE(nganz2_append(20, nz, r, ent.data(), icn.data(), mmnz, got.vals.data(), got.rows.data(),
                            got.cols.data(), ncolbf, totnz, smnz, false, false));
  EXPECT_EQ(nz, 0);
  EXPECT_EQ(totnz, k);
  EXPECT_EQ(smnz, 5 + k - t0);
  // Bit for bit: a NaN is kept as it came, places past the count are untouched.
  EXPECT_EQ(std::memcmp(got.vals.data(), want.vals.data(), got.vals.size() * sizeof(float)), 0);
  EXPECT_EQ(got.rows, want.rows);
  EXPECT_EQ(got.cols, want.cols);
}

TEST(RowAppend, EveryLengthAndZeroPlace) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const bool kzc : {false, true}) {
    for (std::int32_t n = 0; n <= 20; ++n) {
      std::vector<float> ent(static_cast<std::size_t>(n));
      for (std::int32_t i = 0; i < n; ++i) ent[static_cast<std::size_t>(i)] = 0.5f + static_cast<float>(i);
      const std::string base = "kzc " + std::to_string(kzc) + " n " + std::to_string(n);
      check_row(ent, kzc, 3, base + " all nonzero");
      for (std::int32_t p = 0; p < n; ++p) {
        for (const float special : {0.0f, -0.0f, nan}) {
          std::vector<float> e = ent;
          e[static_cast<std::size_t>(p)] = special;
          if (n > 9) e[static_cast<std::size_t>(n - 1 - p / 2)] = 0.0f;  // a second zero further on
          check_row(e, kzc, 1 + p % 4, base + " special " + std::to_string(special) + " at " + std::to_string(p));
        }
      }
      check_row(std::vector<float>(static_cast<std::size_t>(n), 0.0f), kzc, 0, base + " all zero");
    }
  }
  fvinc1::reset_settings();
}

}  // namespace
