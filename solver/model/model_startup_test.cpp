// The room of the model tables: the statement file's counts, the extra
// statements of the Command file and the spare room for what the extra
// writes and displays add.
#include "solver/model/model_startup.h"

#include <gtest/gtest.h>

namespace {

model_startup::extra_counts extras(std::int32_t displays, std::int32_t writes) {
  model_startup::extra_counts x;
  x.nexds = displays;
  x.nexwr = writes;
  x.nexig = displays + writes;
  return x;
}

TEST(TableCapacitiesTest, ExtraWritesAndDisplaysAndTheSpareRoom) {
  axs_values v;
  v.numig = 40, v.tcsrig = 90, v.numst = 6, v.numss = 4, v.numwr = 2, v.numds = 1, v.numfl = 3, v.numcs = 12;
  v.pgdoeq = v.pgdsim = true;
  v.numvc = 9, v.numcvc = 7, v.numbvc = 2, v.xcvcsn = 8, v.xbvcsn = 3;
  struct row {
    const char* what;
    std::int32_t displays, writes;
    bool no_spare;
    std::int32_t ig, st, ss, rig, wr, ds;
  };
  const row rows[] = {
      // 3 displays and 2 writes: the statement table grows by 5 + 14 x 5 +
      // 3050, the sets by 7 x 5 + 50, the subsets by 7 x 5 + 3000.
      {"3 displays, 2 writes", 3, 2, false, 40 + 3125, 6 + 85, 4 + 3035, 90 + 2 * (35 + 50) + 5, 4, 4},
      {"the same without spare room", 3, 2, true, 40 + 75, 6 + 35, 4 + 35, 90 + 2 * 35 + 5, 4, 4},
      {"no extra statements", 0, 0, false, 40 + 3050, 6 + 50, 4 + 3000, 90 + 100, 2, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const auto c = model_startup::capacities(v, extras(r.displays, r.writes), r.no_spare);
    EXPECT_EQ(c.ig, r.ig);
    EXPECT_EQ(c.st, r.st);
    EXPECT_EQ(c.ss, r.ss);
    EXPECT_EQ(c.rig, r.rig);
    EXPECT_EQ(c.wr, r.wr);
    EXPECT_EQ(c.ds, r.ds);
    EXPECT_EQ(c.fl, 3 + 3);
    EXPECT_EQ(c.vc, 9);
    EXPECT_EQ(c.cvs, 8);
  }
}

// A table that the model does not use still gets one entry; the variable
// tables are sized only with equations, the argument sets of condensed and
// backsolved variables only with a simulation.
TEST(TableCapacitiesTest, EveryCapacityAtLeastOne) {
  axs_values v;
  v.numvc = 9, v.numeq = 5, v.numcvc = 7, v.xcvcsn = 8, v.xbvcsn = 3;
  v.pgdoeq = true;
  auto c = model_startup::capacities(v, {}, true);
  EXPECT_EQ(c.vc, 9);
  EXPECT_EQ(c.eq, 5);
  EXPECT_EQ(c.cvs, 1);
  EXPECT_EQ(c.bvs, 1);
  EXPECT_EQ(c.cs, 1);
  EXPECT_EQ(c.ig, 1);
  EXPECT_EQ(c.cp, 1);
  v.pgdoeq = false;
  c = model_startup::capacities(v, {}, true);
  EXPECT_EQ(c.vc, 1);
  EXPECT_EQ(c.cvc, 1);
}

}  // namespace
