// The changed one-block kernels: storage requests, the exact points and
// sizes at which they resume, and their stops.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/sparse_lu.h"
#include "solver/lu/sparse_lu_changed.h"
#include "solver/base/ngdebg.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/run_control.h"

namespace {

using i32 = std::int32_t;
using ::testing::Contains;
using ::testing::HasSubstr;

// A square block by columns: a diagonal and `extra` random entries a column.
struct Block {
  i32 n = 0, ne = 0;
  std::vector<float> val;
  std::vector<i32> row, colstart;
};

Block random_block(i32 n, i32 extra, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<i32> pick(1, n);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  Block b;
  b.n = n;
  for (i32 j = 1; j <= n; ++j) {
    b.colstart.push_back(static_cast<i32>(b.val.size()) + 1);
    std::vector<i32> rows = {j};
    while (static_cast<i32>(rows.size()) < extra + 1) {
      const i32 r = pick(gen);
      if (std::find(rows.begin(), rows.end(), r) == rows.end()) rows.push_back(r);
    }
    for (i32 r : rows) {
      b.row.push_back(r);
      b.val.push_back(r == j ? 3.0f + value(gen) : value(gen));
    }
  }
  b.ne = static_cast<i32>(b.val.size());
  return b;
}

// One analysis of a block with arrays that can grow between calls.
struct Analysis {
  const Block& b;
  i32 la;
  std::vector<float> a;
  std::vector<i32> irn, jcn, iq, ip, jfirst, lenr, lastr, nextr, iw, ifirst, lenc, lastc, nextc;
  float cntl[4] = {1.0f, 0.1f, 0.0f, 0.0f};
  i32 icntl[7] = {0, 0, 0, 3, 32, 0, 0};
  i32 info[7] = {};
  float rinfo = 0.0f;
  i32 np = 0;
  i32 hold[58] = {};
  float holdr[11] = {};
  float cpu = 0.0f;
  rt::errmes_t errmes;

  Analysis(const Block& blk, i32 la_) : b(blk), la(la_) {
    const auto n = static_cast<std::size_t>(b.n);
    a.assign(static_cast<std::size_t>(la), 0.0f);
    irn.assign(static_cast<std::size_t>(la), 0);
    jcn.assign(static_cast<std::size_t>(la), 0);
    std::copy(b.val.begin(), b.val.end(), a.begin());
    std::copy(b.row.begin(), b.row.end(), irn.begin());
    iq = b.colstart;
    for (auto* v : {&ip, &jfirst, &lenr, &lastr, &nextr, &iw, &ifirst, &lenc, &lastc, &nextc}) v->assign(n, 0);
  }
  void grow(i32 to) {
    la = to;
    a.resize(static_cast<std::size_t>(la), 0.0f);
    irn.resize(static_cast<std::size_t>(la), 0);
    jcn.resize(static_cast<std::size_t>(la), 0);
  }
  void original() {
    ma50a(b.n, b.n, b.ne, la, a.data(), irn.data(), jcn.data(), iq.data(), cntl, icntl, ip.data(), np, jfirst.data(),
          lenr.data(), lastr.data(), nextr.data(), iw.data(), ifirst.data(), lenc.data(), lastc.data(), nextc.data(),
          info, rinfo);
  }
  void changed(std::string_view compress = "no ", bool notdone = false) {
    ma50ag(b.n, b.n, b.ne, la, a.data(), irn.data(), jcn.data(), iq.data(), cntl, icntl, ip.data(), np,
           jfirst.data(), lenr.data(), lastr.data(), nextr.data(), iw.data(), ifirst.data(), lenc.data(),
           lastc.data(), nextc.data(), info, rinfo, 400, &ngdebg::debg(1), hold, holdr, compress, notdone, cpu,
           errmes);
  }
  // The least length a request allows: the column file needs one less.
  i32 least() const { return hold[0] == 1 ? hold[56] - 1 : hold[56]; }
};

class ChangedBlock : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  ChangedBlock() { ngdebg::debg.fill(0); }
  ~ChangedBlock() override { ngdebg::debg.fill(0); }
};

// From arrays that hold only the entries, every request names the file and
// the length it needs; grown to exactly that length the analysis resumes,
// both files run short on the way, and every shortage is counted once.
TEST_F(ChangedBlock, AnalysisRequestsAndResumesAtTheLeastLength) {
  const Block blk = random_block(60, 3, 7);
  Analysis r(blk, 20 * blk.ne);
  r.original();
  ASSERT_EQ(r.info[0], 0);

  Analysis c(blk, blk.ne);
  int requests = 0, column_requests = 0, row_requests = 0;
  c.changed();
  while (c.info[0] == 11) {
    ++requests;
    ASSERT_TRUE(c.hold[0] == 1 || c.hold[0] == 2);
    (c.hold[0] == 1 ? column_requests : row_requests) += 1;
    ASSERT_GT(c.least(), c.la);
    const i32 info2 = c.info[1];
    c.grow(c.least());
    c.changed();
    if (c.info[0] == 11) {
      EXPECT_GT(c.info[1], info2);  // counting goes on from the interrupted call
    }
  }
  ASSERT_EQ(c.info[0], 0);
  EXPECT_EQ(c.hold[0], 0);
  EXPECT_GT(column_requests, 0);
  EXPECT_GT(row_requests, 0);
  EXPECT_EQ(c.info[1], requests);  // "no": no compressions, every shortage asked for storage
  EXPECT_EQ(c.info[4], blk.n);
  EXPECT_EQ(c.np, r.np);
}

// One position short of a request's length stops the run; with the
// not-grown flag the same shortage comes back as a new request.
TEST_F(ChangedBlock, ResumingWithoutEnoughRoom) {
  const Block blk = random_block(60, 3, 7);
  for (i32 file : {1, 2}) {
    SCOPED_TRACE(file);
    Analysis c(blk, blk.ne);
    c.changed();
    while (c.info[0] == 11 && c.hold[0] != file) {
      c.grow(c.least());
      c.changed();
    }
    ASSERT_EQ(c.info[0], 11);
    const i32 need = c.hold[56];
    // The flag set: the same shortage, a new request at once.
    c.changed("no ", true);
    EXPECT_EQ(c.info[0], 11);
    EXPECT_EQ(c.hold[0], file);
    EXPECT_EQ(c.hold[56], need);
    c.grow(c.least() - 1);
    run.clear();
    EXPECT_EQ(kx_testing::exit_code_of([&] { c.changed(); }), 4);
    EXPECT_THAT(run.out(), HasSubstr(file == 1 ? "E-Reallocation does not solve col problem"
                                               : "E-Reallocation does not solve row problem"));
  }
}

TEST_F(ChangedBlock, CompressionSettingsAndTheOriginalShortage) {
  const Block blk = random_block(200, 3, 7);
  // "yes": compressions make room in the least length that suffices with
  // them; "few" compresses only five times a block and then asks.
  i32 la = blk.ne;
  for (;; la += blk.ne / 20) {
    Analysis yes(blk, la);
    yes.changed("yes");
    if (yes.info[0] == 0) {
      ASSERT_GT(yes.info[1], 5);
      break;
    }
    ASSERT_EQ(yes.info[0], 11);
  }
  Analysis few(blk, la);
  few.changed("few");
  EXPECT_EQ(few.info[0], 11);
  EXPECT_EQ(few.info[1], 6);
  // Debug switch 109: the original storage error with the length needed.
  ngdebg::debg(109) = 1;
  Analysis orig(blk, blk.ne);
  orig.changed();
  EXPECT_EQ(orig.info[0], -3);
  EXPECT_GT(orig.info[2], blk.ne);
  ngdebg::debg(109) = 0;
  // A state that cannot occur.
  Analysis bad(blk, blk.ne);
  bad.hold[0] = 3;
  EXPECT_EQ(kx_testing::exit_code_of([&] { bad.changed(); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected value of HoldInt50A(1)"));
}

// One block's factorisation with the arrays the caller grows between calls.
struct Factors {
  i32 m, n, ne, np;
  std::vector<float> val;
  std::vector<i32> row, colstart, ip, iq;
  float cntl[4] = {1.0f, 0.1f, 0.0f, 0.0f};
  i32 icntl[7] = {0, 0, 0, 3, 32, 0, 0};
  i32 info[7] = {};
  float rinfo = 0.0f;
  i32 lfact;
  std::vector<float> fact, w;
  std::vector<i32> irnf, iptrl, iptru, iw;
  i32 hold[34] = {};
  float holdr[5] = {};
  rt::errmes_t errmes;

  Factors(i32 m_, i32 n_, i32 np_, std::vector<float> v, std::vector<i32> r, std::vector<i32> cs, i32 lf)
      : m(m_), n(n_), ne(static_cast<i32>(v.size())), np(np_), val(std::move(v)), row(std::move(r)),
        colstart(std::move(cs)), lfact(lf) {
    ip.resize(static_cast<std::size_t>(m));
    for (i32 i = 0; i < m; ++i) ip[i] = i + 1;
    iq = {0};
    fact.assign(static_cast<std::size_t>(lfact), 0.0f);
    irnf.assign(static_cast<std::size_t>(lfact), 0);
    iptrl.assign(static_cast<std::size_t>(n), 0);
    iptru.assign(static_cast<std::size_t>(n), 0);
    w.assign(static_cast<std::size_t>(m), 0.0f);
    iw.assign(static_cast<std::size_t>(m + 2 * n), 0);
  }
  void grow(i32 to) {
    lfact = to;
    fact.resize(static_cast<std::size_t>(lfact), 0.0f);
    irnf.resize(static_cast<std::size_t>(lfact), 0);
  }
  void original(i32 job = 1) {
    ma50b(m, n, ne, job, val.data(), row.data(), colstart.data(), cntl, icntl, ip.data(), iq.data(), np, lfact,
          fact.data(), irnf.data(), iptrl.data(), iptru.data(), w.data(), iw.data(), info, rinfo);
  }
  void changed(i32 job = 1) {
    ma50bg(m, n, ne, job, val.data(), row.data(), colstart.data(), cntl, icntl, ip.data(), iq.data(), np, lfact,
           fact.data(), irnf.data(), iptrl.data(), iptru.data(), w.data(), iw.data(), info, rinfo, 400,
           &ngdebg::debg(1), hold, holdr, errmes);
  }
};

// A 3 by 3 diagonal block, all columns packed, from the least LFACT the
// kernel accepts (NE + 2 = 5): each column finds a gap of 2 where it needs
// M = 3, so it asks for one more position each time, at columns 1, 2, 3.
TEST_F(ChangedBlock, FactorisationResumesAtEachColumn) {
  Factors f(3, 3, 3, {2.0f, 4.0f, 8.0f}, {1, 2, 3}, {1, 2, 3}, 5);
  const i32 want_need[3] = {6, 7, 8};
  for (i32 k = 0; k < 3; ++k) {
    SCOPED_TRACE(k + 1);
    f.changed();
    ASSERT_EQ(f.info[0], 11);
    EXPECT_EQ(f.hold[0], 1);
    EXPECT_EQ(f.hold[32], want_need[k]);
    EXPECT_EQ(f.hold[33], f.lfact);
    if (k == 0) {
      // Called again without more storage: a fault of the caller.
      Factors same = f;
      EXPECT_EQ(kx_testing::exit_code_of([&] { same.changed(); }), 4);
      EXPECT_THAT(run.out(), HasSubstr("[MA50BG. LFACT=5, PreviousLFACT=5.]"));
      EXPECT_THAT(run.out(), HasSubstr("E-Expect LFACTExtra > 0"));
    }
    f.grow(f.hold[32]);
  }
  f.changed();
  ASSERT_EQ(f.info[0], 0);
  EXPECT_EQ(f.hold[0], 0);
  EXPECT_EQ(f.info[3], 8);
  EXPECT_EQ(f.info[4], 3);
  EXPECT_THAT(f.iptru, ::testing::ElementsAre(2, 3, 4));
  EXPECT_THAT(f.iptrl, ::testing::ElementsAre(3, 4, 5));
  EXPECT_EQ(f.fact[2], 0.5f);
  EXPECT_EQ(f.fact[3], 0.25f);
  EXPECT_EQ(f.fact[4], 0.125f);
}

// Random blocks with a full part: grown request by request from the least
// LFACT, the changed kernel leaves exactly the factors of the original one
// given the room it needs (the gathered full-part columns and their row list
// move up with every enlargement).
TEST_F(ChangedBlock, FactorsFromRequestsEqualTheOriginalFactors) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const Block blk = random_block(40, 3, seed);
    Analysis an(blk, 20 * blk.ne);
    an.cntl[0] = 0.3f;  // switch to full early: a full part of some size
    an.original();
    ASSERT_GE(an.info[0], 0);
    ASSERT_LT(an.np, blk.n);
    // Columns in the analysis's order.
    std::vector<float> v;
    std::vector<i32> r, cs;
    for (i32 k = 1; k <= blk.n; ++k) {
      const i32 j = an.iq[k - 1];
      cs.push_back(static_cast<i32>(v.size()) + 1);
      const i32 end = j < blk.n ? blk.colstart[j] : blk.ne + 1;
      for (i32 p = blk.colstart[j - 1]; p < end; ++p) {
        v.push_back(blk.val[p - 1]);
        r.push_back(blk.row[p - 1]);
      }
    }
    Factors ref(blk.n, blk.n, an.np, v, r, cs, an.info[3] + 10);
    ref.ip = an.ip;
    ref.original();
    ASSERT_EQ(ref.info[0], 0);
    Factors chg(blk.n, blk.n, an.np, v, r, cs, blk.ne + 2);
    chg.ip = an.ip;
    int requests = 0;
    for (chg.changed(); chg.info[0] == 11; chg.changed()) {
      ++requests;
      chg.grow(chg.hold[32]);
    }
    ASSERT_EQ(chg.info[0], 0);
    EXPECT_GT(requests, 2);
    EXPECT_EQ(chg.info[3], ref.info[3]);
    for (i32 k : {4, 5, 6}) EXPECT_EQ(chg.info[k], ref.info[k]);
    EXPECT_EQ(chg.ip, ref.ip);
    EXPECT_EQ(chg.iptrl, ref.iptrl);
    EXPECT_EQ(chg.iptru, ref.iptru);
    const i32 mf = ref.info[6], nf = blk.n - an.np;
    const auto used = static_cast<std::ptrdiff_t>(ref.iptrl[blk.n - 1] + mf * nf);
    EXPECT_TRUE(std::equal(ref.fact.begin(), ref.fact.begin() + used, chg.fact.begin()));
    EXPECT_TRUE(std::equal(ref.irnf.begin(), ref.irnf.begin() + ref.iptrl[blk.n - 1] + mf + nf, chg.irnf.begin()));
  }
}

TEST_F(ChangedBlock, FactorisationStops) {
  Factors f(3, 3, 3, {2.0f, 4.0f, 8.0f}, {1, 2, 3}, {1, 2, 3}, 5);
  f.hold[0] = 2;
  EXPECT_EQ(kx_testing::exit_code_of([&] { f.changed(); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected value of HoldInt50B(1)"));
  f.hold[0] = 1;
  f.hold[2] = 7;
  EXPECT_EQ(kx_testing::exit_code_of([&] { f.changed(); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected HoldInt50B(3) value"));
  // Debug switch 109: the original counting path and its storage error.
  ngdebg::debg(109) = 1;
  Factors c(3, 3, 3, {2.0f, 4.0f, 8.0f}, {1, 2, 3}, {1, 2, 3}, 5);
  c.changed();
  EXPECT_EQ(c.info[0], -3);
  // Counting from column 1 on with the packed lists given up: 4 positions
  // not kept, and columns 2 and 3 each one further up.
  EXPECT_EQ(c.info[3], 10);
}

// A single-column-per-row block (diagonal, or shifted off the diagonal).
Block band(i32 n, i32 shift) {
  Block b;
  b.n = n;
  for (i32 j = 1; j <= n; ++j) {
    b.colstart.push_back(j);
    b.row.push_back((j - 1 + shift) % n + 1);
    b.val.push_back(2.0f);
  }
  b.ne = n;
  return b;
}

i32 size_limit() {
  rt::ftext<6> cmpile;
  rt::errmes_t errmes;
  kxccmp(cmpile, errmes);
  const std::string_view c = cmpile.view();
  return (c == "IF64  " || c == "GF64  " || c == "GFUnix") ? 45000 : 10000;
}

// Dense enough to switch at once, but the full part may have at most the
// size limit's rows: the changed analysis goes on pivoting in packed form
// until it is that small.
TEST_F(ChangedBlock, FullPartWithinTheSizeLimit) {
  const i32 limit = size_limit();
  const Block blk = band(limit + 37, 0);
  Analysis orig(blk, 2 * blk.ne);
  orig.cntl[0] = 0.0f;
  orig.original();
  EXPECT_EQ(orig.np, 0);
  Analysis chg(blk, 2 * blk.ne);
  chg.cntl[0] = 0.0f;
  chg.changed();
  ASSERT_EQ(chg.info[0], 0);
  EXPECT_EQ(chg.np, 37);
  EXPECT_EQ(chg.info[6], limit);
}

// No diagonal entry to pivot on: the rest goes to the full part whatever
// its size, with the information lines, and a full part of 46340 rows or
// more draws the warning on the size estimate.
TEST_F(ChangedBlock, NoPivotAndTheSizeWarning) {
  const Block blk = band(46340, 1);
  Analysis chg(blk, 2 * blk.ne);
  chg.icntl[6] = 1;  // diagonal pivots only
  chg.changed();
  EXPECT_EQ(chg.info[0], 2);  // no pivot; the rank bound stays at N
  EXPECT_EQ(chg.np, 0);
  const auto lines = run.out_lines();
  EXPECT_THAT(lines, Contains("  [Information from MA50AG: no suitable diagonal pivot found,"));
  EXPECT_THAT(lines, Contains("    so switched to full matrix processing. INFO(1)=2."));
  EXPECT_THAT(lines, Contains("   Full submatrix has 46340 rows in a diagonal block with 46340 rows.]"));
  EXPECT_THAT(lines, Contains("      since M-MORD=46340 in routine MA50AG."));
  EXPECT_EQ(chg.errmes.trimmed(), "W-May have integer overflow calculating INFO(4) in MA50AG");
}

}  // namespace
