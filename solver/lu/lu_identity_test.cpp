// The analysis and factorisation leave bit for bit the same outputs as the
// code they were tuned from: digests of every phase on the model-shaped
// matrices, for both by-blocks paths, recorded from that code and again,
// when the digests were narrowed to the outputs, from code that still gave
// every byte of its arrays (testdata/lu_fingerprints.txt; the benchmark's
// --fingerprint prints the same lines for larger matrices). What each digest covers: after the
// analysis what it outputs (`analysis_digest`: INFO, RINFO, the room,
// A(1:NE) unchanged, the block statistics, the permutations, block
// structure and column starts in KEEP, the pattern in IRN and the map in
// JCN), not its work space; after the factorisation and the
// refactorisation what they output (`factor_digest`: INFO, RINFO, the room,
// KEEP, the permuted matrix and, block by block, the factors as the solve
// reads them), not the room around the factors; after the solve the
// solution. A change of one pivot or one factor value fails; one in the
// analysis's work space does not (docs/layers/sparse-lu.md, "What the
// analysis is held to"). The dense part's BLAS runs on one thread here: a
// blocked product split over threads may add in another order.
#include <cblas.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/lu_paths.h"
#include "solver/lu/sparse_lu.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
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
        lu_column_tables.keep_ratio = 0;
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

// A phase's arrays as the digests read them, whichever path.
struct phase_arrays {
  float* a;
  std::int32_t *irn, *jcn;
  std::int32_t room;
};
phase_arrays arrays_of(lu_paths::solver_run& r) {
  if (r.changed) return {&ngmnz::eqcoef(1), &ngmnz::eqrow(1), &ngmnz::eqcol(1), ngmnz::mmnz48};
  return {r.a.data(), r.irn.data(), r.jcn.data(), r.la};
}

// Where the first block with factors begins, and the last position any
// block's factors take.
void factor_span(const lu_paths::solver_run& r, std::int32_t& first, long long& end) {
  const ma48_keep_offsets o(r.m, r.n);
  first = 0;
  end = 0;
  std::int32_t j2 = 0;
  for (std::int32_t jb = 1; jb <= r.nb; ++jb) {
    j2 += r.K(o.nblock + 3 * jb);
    const auto f = r.factors_of(jb, j2);
    if (f.values == 0) continue;
    if (first == 0) first = f.first;
    end = std::max(end, f.first - 1 + std::max(f.values, f.ints));
  }
}

// The digests hold the analysis and the factorisation to what they output:
// a planted change of one pivot, or of one bit of one factor entry, makes
// the phase's digest differ, while one in a work-space byte (the analysis's
// reduced matrix beyond NE, its files beyond the pattern, its chains in
// KEEP, the room beyond the factors) leaves the digests of that phase and
// of the factorisation after it as they were.
TEST(LuIdentity, TheDigestsCoverTheOutputsNotTheWorkSpace) {
  using i32 = std::int32_t;
  using plant_fn = void (*)(lu_paths::solver_run&, const phase_arrays&);
  struct Case {
    const char* name;
    bool after_factorisation;  // else after the analysis
    bool changes;              // the phase's digest differs
    plant_fn plant;
  };
  const Case cases[] = {
      {"two rows of the pivot sequence swapped in KEEP", false, true,
       [](lu_paths::solver_run& r, const phase_arrays&) { std::swap(r.keep[0], r.keep[1]); }},
      {"the analysis's values beyond NE", false, false,
       [](lu_paths::solver_run& r, const phase_arrays& s) {
         s.a[r.ne] += 1.0f;
         s.a[s.room - 1] = 3.0f;
       }},
      {"its row file and column file beyond the pattern", false, false,
       [](lu_paths::solver_run& r, const phase_arrays& s) {
         s.jcn[r.ne] += 7;
         s.irn[s.room - 1] += 7;
       }},
      {"its chains in KEEP's IPTRL and IPTRU", false, false,
       [](lu_paths::solver_run& r, const phase_arrays&) {
         r.keep[static_cast<std::size_t>(r.m + r.n)] += 5;
         r.keep[static_cast<std::size_t>(r.m + 3 * r.n - 1)] += 5;
       }},
      {"the lowest bit of one factor entry", true, true,
       [](lu_paths::solver_run& r, const phase_arrays& s) {
         i32 first = 0;
         long long end = 0;
         factor_span(r, first, end);
         ASSERT_GT(first, 0);
         std::uint32_t bits;
         float* entry = &s.a[first - 1 + 2];  // FACT(3), the block's first
         std::memcpy(&bits, entry, sizeof bits);
         bits ^= 1u;
         std::memcpy(entry, &bits, sizeof bits);
       }},
      {"the room beyond the factors", true, false,
       [](lu_paths::solver_run& r, const phase_arrays& s) {
         i32 first = 0;
         long long end = 0;
         factor_span(r, first, end);
         ASSERT_LT(end, s.room);
         s.a[s.room - 1] = 3.0f;
         s.irn[s.room - 1] += 7;
       }},
  };
  const int threads = openblas_get_num_threads();
  openblas_set_num_threads(1);
  const triplet_matrix t = read_matrix_market(std::string(KX_TESTDATA_DIR) + "/cge_small_seed2.mtx");
  for (const bool changed : {false, true}) {
    kx_testing::file_run run;
    ngdebg::debg.fill(0);
    // Analysis, then (when `plant` is given for it) the factorisation; the
    // plant goes in after the phase it names.
    const auto phases = [&](const Case* c, std::uint64_t& analysed, std::uint64_t& factorised) {
      lu_paths::solver_run r(t, changed);
      r.load(8 * t.ne());
      r.analyse();
      ASSERT_GE(r.info[0], 0);
      if (c != nullptr && !c->after_factorisation) c->plant(r, arrays_of(r));
      analysed = r.analysis_digest();
      if (c == nullptr || !c->changes || c->after_factorisation) {
        if (!changed && r.info[3] > r.la) r.enlarge(r.info[3]);
        r.put_values(t.val);
        r.factorise(1);
        ASSERT_GE(r.info[0], 0);
        if (c != nullptr && c->after_factorisation) c->plant(r, arrays_of(r));
        factorised = r.factor_digest();
      }
      ngmnz::reset();
    };
    std::uint64_t analysed = 0, factorised = 0;
    phases(nullptr, analysed, factorised);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(changed ? "changed: " : "original: ") + c.name);
      std::uint64_t a = 0, f = 0;
      phases(&c, a, f);
      if (c.after_factorisation) {
        EXPECT_EQ(a, analysed);
        EXPECT_EQ(f != factorised, c.changes);
      } else {
        EXPECT_EQ(a != analysed, c.changes);
        if (!c.changes) {
          EXPECT_EQ(f, factorised);
        }
      }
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
  {
    // Two dense 2 x 2 diagonal blocks joined by one entry outside them:
    // each block's full part, 2 x 2, the first block's factors found at
    // the head of the factor area (its slot in KEEP holds NB by then).
    triplet_matrix t;
    t.m = t.n = 4;
    for (std::int32_t j = 1; j <= 4; ++j) {
      for (std::int32_t i = 1; i <= 4; ++i) {
        if ((i - 1) / 2 != (j - 1) / 2 && !(i == 1 && j == 3)) continue;
        t.row.push_back(i);
        t.col.push_back(j);
        t.val.push_back(i == j ? 4.0f : 1.0f);
      }
    }
    cases.push_back({"two dense blocks", t, -1.0f, 8});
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
