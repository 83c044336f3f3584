// The analysis and factorisation leave bit for bit the same KEEP, INFO,
// RINFO, factors and solution as the code they were tuned from: digests of
// every phase on the model-shaped matrices, for both by-blocks paths, were
// recorded from that code (testdata/lu_fingerprints.txt; the benchmark's
// --fingerprint prints the same lines for larger matrices). Each line's
// digests cover, after the analysis, the factorisation and the
// refactorisation, KEEP, INFO, RINFO, the statistics and every byte of the
// arrays the phase worked in, work space included (`state_digest`), and
// after the solve the solution: a change of one pivot, one factor value or
// one work-space byte fails. The analysis is bound only to its outputs
// (docs/architecture.md); a change that writes its work space otherwise
// narrows these digests first. The dense part's BLAS runs on one thread
// here: a blocked product split over threads may add in another order.
#include <cblas.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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
    // column's row table, and with the dense store.
    for (const int way : {0, 1, 2}) {
      const bool tables = way == 1;
      const lu_column_tables_t saved = lu_column_tables;
      const lu_dense_store_t saved_store = lu_dense_store;
      if (tables) {
        lu_column_tables.min_length = 1;
        lu_column_tables.ratio = 0;
      }
      // Every block's analysis through the dense store from its first step.
      if (way == 2) {
        lu_dense_store.min_rows = 1;
        lu_dense_store.density = 0.0f;
      }
      for (const Case& c : {Case{"original 8", false, 8}, Case{"original 3", false, 3}, Case{"changed 2", true, 2}}) {
        kx_testing::file_run run;
        ngdebg::debg.fill(0);
        const std::string key = std::string(matrix) + " " + c.name;
        SCOPED_TRACE(key + (tables ? " tables" : way == 2 ? " dense store" : ""));
        const auto it = expected.find(key);
        ASSERT_NE(it, expected.end());
        EXPECT_EQ(lu_paths::fingerprint(t, c.changed, c.room), it->second);
        ngmnz::reset();
      }
      lu_column_tables = saved;
      lu_dense_store = saved_store;
    }
  }
  openblas_set_num_threads(threads);
}

}  // namespace

namespace {

// The benchmark's gate counts what the factors really hold, not the room of
// their arrays: worked out by hand on matrices whose factors are known.
TEST(LuFactorEntries, CountWhatTheFactorsHold) {
  const int threads = openblas_get_num_threads();
  openblas_set_num_threads(1);
  struct Case {
    const char* name;
    triplet_matrix t;
    float cntl1;  // the switch to full processing
    long long entries;
  };
  std::vector<Case> cases;
  {
    // Lower triangular: one triangular diagonal block, used as it stands.
    triplet_matrix t;
    t.m = t.n = 5;
    for (std::int32_t j = 1; j <= 5; ++j) {
      for (std::int32_t i = j; i <= std::min(5, j + 1); ++i) {
        t.row.push_back(i);
        t.col.push_back(j);
        t.val.push_back(i == j ? 4.0f : 1.0f);
      }
    }
    cases.push_back({"triangular", t, -1.0f, 9});
  }
  {
    // Arrowhead with its dense row and column last: the diagonal pivots
    // first bring no fill, so L and U hold the matrix's 16 entries (each
    // pivot once), all packed when nothing switches to full processing.
    triplet_matrix t;
    t.m = t.n = 6;
    for (std::int32_t j = 1; j <= 6; ++j) {
      for (std::int32_t i = 1; i <= 6; ++i) {
        if (i != j && i != 6 && j != 6) continue;
        t.row.push_back(i);
        t.col.push_back(j);
        t.val.push_back(i == j ? 4.0f : 1.0f);
      }
    }
    cases.push_back({"arrowhead packed", t, 1.0f, 16});
  }
  {
    // Every entry present: the whole block goes to the full part, 6 x 6.
    triplet_matrix t;
    t.m = t.n = 6;
    for (std::int32_t j = 1; j <= 6; ++j) {
      for (std::int32_t i = 1; i <= 6; ++i) {
        t.row.push_back(i);
        t.col.push_back(j);
        t.val.push_back(i == j ? 8.0f : 1.0f / static_cast<float>(i + j));
      }
    }
    cases.push_back({"dense", t, -1.0f, 36});
  }
  for (const Case& c : cases) {
    for (const bool changed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (changed ? " changed" : " original"));
      kx_testing::file_run run;
      ngdebg::debg.fill(0);
      lu_paths::solver_run r(c.t, changed);
      if (c.cntl1 >= 0.0f) r.cntl[0] = c.cntl1;
      r.load(8 * c.t.ne());
      r.analyse();
      ASSERT_GE(r.info[0], 0);
      if (!changed && r.info[3] > r.la) r.enlarge(r.info[3]);
      r.put_values(c.t.val);
      r.factorise(1);
      ASSERT_GE(r.info[0], 0);
      EXPECT_EQ(r.factor_entries(), c.entries);
      ngmnz::reset();
    }
  }
  openblas_set_num_threads(threads);
}

}  // namespace
