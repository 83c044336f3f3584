#include <gtest/gtest.h>

#include <vector>

#include "solver/lu/sparse_lu.h"

namespace {

// A pattern given row by row.
struct Pattern {
  int n;
  std::vector<std::int32_t> icn, ip, lenr;
  explicit Pattern(const std::vector<std::vector<std::int32_t>>& rows) : n(static_cast<int>(rows.size())) {
    for (const auto& r : rows) {
      ip.push_back(static_cast<std::int32_t>(icn.size()) + 1);
      lenr.push_back(static_cast<std::int32_t>(r.size()));
      icn.insert(icn.end(), r.begin(), r.end());
    }
    if (icn.empty()) icn.push_back(0);
  }
};

TEST(LuGraphTest, TransversalIdentity) {
  Pattern p({{1}, {2}, {3}});
  std::vector<std::int32_t> iperm(3), iw(12);
  std::int32_t numnz = -1;
  mc21a(3, p.icn.data(), 3, p.ip.data(), p.lenr.data(), iperm.data(), numnz, iw.data());
  EXPECT_EQ(numnz, 3);
  EXPECT_EQ(iperm, (std::vector<std::int32_t>{1, 2, 3}));
}

}  // namespace
