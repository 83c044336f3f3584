// The analysis and factorisation leave bit for bit the same KEEP, INFO,
// RINFO, factors and solution as the code they were tuned from: digests of
// every phase on the model-shaped matrices, for both by-blocks paths, were
// recorded from that code (testdata/lu_fingerprints.txt; the benchmark's
// --fingerprint prints the same lines for larger matrices). The dense
// part's BLAS runs on one thread here: a blocked product split over threads
// may add in another order.
#include <cblas.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "solver/base/test_support.h"
#include "solver/lu/lu_paths.h"
#include "solver/lu/sparse_lu.h"
#include "solver/model/ngdebg.h"
#include "solver/model/ngmnz.h"
#include "solver/runctl/file_test_support.h"

namespace {

TEST(LuIdentity, EveryPhaseMatchesTheRecordedDigests) {
  const auto expected = lu_paths::recorded_lines(std::string(KX_TESTDATA_DIR) + "/lu_fingerprints.txt");
  ASSERT_FALSE(expected.empty());
  const int threads = openblas_get_num_threads();
  openblas_set_num_threads(1);
  for (const char* matrix : {"cge_small_seed1.mtx", "cge_small_seed2.mtx", "cge_small_seed3.mtx"}) {
    const triplet_matrix t = read_matrix_market(std::string(KX_TESTDATA_DIR) + "/" + matrix);
    // Original pair with ample room and with room that runs short (the
    // analysis then compresses its files); changed pair from the least room.
    struct Case {
      const char* name;
      bool changed;
      std::int32_t room;
    };
    // Each also with every column update that can take one through the
    // column's row table.
    for (const bool tables : {false, true}) {
      const lu_column_tables_t saved = lu_column_tables;
      if (tables) {
        lu_column_tables.min_length = 1;
        lu_column_tables.ratio = 0;
      }
      for (const Case& c : {Case{"original 8", false, 8}, Case{"original 3", false, 3}, Case{"changed 2", true, 2}}) {
        kx_testing::file_run run;
        ngdebg::debg.fill(0);
        const std::string key = std::string(matrix) + " " + c.name;
        SCOPED_TRACE(key + (tables ? " tables" : ""));
        const auto it = expected.find(key);
        ASSERT_NE(it, expected.end());
        EXPECT_EQ(lu_paths::fingerprint(t, c.changed, c.room), it->second);
        ngmnz::reset();
      }
      lu_column_tables = saved;
    }
  }
  openblas_set_num_threads(threads);
}

}  // namespace
