// Timing driver of the by-blocks step solver's reuse of kept pivots (a
// benchmark, not a test). A sequence of passes over one matrix: every pass
// changes the values and gains a few new entries (placed above the diagonal
// blocks of the kept factorisation, so that they can be fitted in; one pass
// in the middle gains one below them, which forces a new analysis). Each pass
// is timed as the step solver runs it, from the loaded triplets to the
// solution:
//   reuse   the pivot-reuse decision (ngsim3), then the analysis only when it
//           asks for one, the factorisation with the kept (possibly fitted)
//           pivots and the solve;
//   fresh   an analysis, the factorisation and the solve at every pass.
// Both run the same matrices in one run, best of R. The second table times
// the decision alone on one pass with none and with M new entries
// (M = ne / --share, best of 2R+1), so that the time per inserted entry can
// be compared between matrices: it stays flat when the insertion is linear.
//
//   pivot_reuse_benchmark [--repeats R] [--passes P] [--new K] [--share S]
//                         [--generator PATH] [medium|large|small|huge ...] [FILE.mtx ...]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/kx_output.h"
#include "solver/base/process_exit.h"
#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/lu/cge_generator.h"
#include "solver/lu/matrix_market.h"
#include "solver/steps/pivot_reuse.h"
#include "solver/lu/sparse_lu.h"
#include "solver/steps/step_analysis.h"
#include "solver/steps/step_factorise.h"
#include "solver/steps/step_lu_analysis.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/lu/ngmnz.h"
#include "solver/output/output_model_fixture.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxunit.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"

namespace {

using i32 = std::int32_t;
// Goes both into the analysis state and into ngsim3, so that the two work with the same limit.
constexpr i32 kMmi = 8000;
// Lets the exception handlers in main reach the captured solver output. It is null until main sets
// it, hence the check before it is read there.
std::ostringstream* the_sink = nullptr;

#ifndef KX_CGE_GENERATOR
#define KX_CGE_GENERATOR ""
#endif

// Seconds on the steady clock, which never runs backwards; only differences between two calls mean
// anything.
double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// One matrix element. Row and column count from 1, as in the solver's arrays, so code that indexes
// a std::vector by them subtracts 1.
struct entry {
  i32 row, col;
  float val;
};

// One variable x(S) and one equation E(S) over a set S of n elements: every
// row and column of the matrix has a name, as the decision looks them up.
void install_model(i32 n, rt::text_ref errmes) {
  output_model_fixture::output_model m;
  using set = kx_testing::aux_model::set;
  m.tables.sets = {set{.stnam = "S", .stszub = n, .stadd = 1, .stlb = "Rows", .stelst = 'k', .sttp = 'n',
                       .stpostsim = 'n'}};
  m.sizes = {n};
  for (i32 e = 1; e <= n; ++e) m.elements.push_back("e" + std::to_string(e));
  m.ssmpst = {1};
  using variable = kx_testing::aux_model::variable;
  m.tables.variables = {
      variable{.vcnam = "x", .vcstat = 'c', .sets = {1}, .vclb = "Unknowns", .vcvpqtype = 'n', .vctp = 'c'}};
  m.ncp = {n};
  using equation = kx_testing::aux_model::equation;
  m.tables.equations = {
      equation{.eqnam = "E", .eqlb = "Equations", .eqstat = 'c', .sets = {1}, .eqpgch = 'y', .eqnsubmat = 1}};
  m.neq = {n};
  m.install(errmes);
  // x is also the single condensed variable. It covers columns 1 to n, with all n components
  // endogenous (endcmp) and none exogenous (excmp), which agrees with totcol below. Both tables
  // are set up for one variable before their first element is written.
  fvinc1::reset_condensed_tables();
  fvinc1::allcvc(1, errmes);
  fvinc1::numcvc = 1;
  fvinc1::cvcnam(1) = "x";
  fvinc1::cvcncp(1) = n, fvinc1::endcmp(1) = n, fvinc1::excmp(1) = 0, fvinc1::cvctp(1) = 'c';
  fvinc1::allcvs(1, errmes);
  fvinc1::cvcnin(1) = 1, fvinc1::cvcstn(1) = 1;
  fvinc1::totrow = n;
  fvinc1::totcol = n;
}

// The block form of the kept factorisation, to place new entries.
struct block_form {
  // Vectors have n + 1 elements so that indices run from 1; element 0 is unused. `prow` and `pcol`
  // map an original row or column to its permuted position, while `last` and `first` give the
  // bounds of the diagonal block around a permuted position.
  std::vector<i32> prow, pcol, last, first;  // by row / column / permuted position
  void take(i32 n) {
    prow.assign(n + 1, 0), pcol.assign(n + 1, 0), last.assign(n + 1, 0), first.assign(n + 1, 0);
    // The two halves of ikeep1 run in opposite directions: element i is the permuted position of
    // row i, but element n + i is the original column standing at position i. The column half is
    // therefore inverted here.
    for (i32 i = 1; i <= n; ++i) prow[i] = fvinc5::ikeep1(i), pcol[fvinc5::ikeep1(n + i)] = i;
    // The block count sits between the orders of the first two blocks: for n = 10 the count is
    // element 65 and the orders are elements 63, 66, 69 and so on. Orders 2 and 3 give first = 1 1
    // 3 3 3 and last = 2 2 5 5 5.
    const i32 nb = fvinc5::ikeep1(6 * n + 5);
    i32 f = 1;
    for (i32 b = 1; b <= nb; ++b) {
      const i32 order = fvinc5::ikeep1(6 * n + 3 * b);
      for (i32 p = f; p < f + order; ++p) first[p] = f, last[p] = f + order - 1;
      f += order;
    }
  }
  // With blocks at positions 1-2 and 3-5, a row at position 2 and a column at 4 are above (4 > 2),
  // and a row at 4 with a column at 2 is below (2 < 3). A row at 3 with a column at 5 is neither:
  // it falls inside a block.
  bool above(i32 r, i32 c) const { return pcol[c] > last[prow[r]]; }
  bool below(i32 r, i32 c) const { return pcol[c] < first[prow[r]]; }
};

// Runs passes over one matrix. The solver's working data are globals in fvinc5, ngmnz, ngpf1 and
// ngrun1, which the constructor sizes for this matrix, so only one runner may be in use at a time.
// The object itself keeps the base matrix, the positions in use, the kept block form and whatever
// one pass hands to the next.
class runner {
 public:
  runner(const triplet_matrix& t, const std::filesystem::path& folder) : n_(t.n) {
    rt::errmes_t errmes;
    install_model(n_, errmes.ref());
    fvinc5::dkeep1 = 10 * n_ + 10;
    fvinc5::ikeep1 = rt::farray<i32, 1>(fvinc5::dkeep1);
    fvinc5::iww = rt::farray<i32, 1>(9 * n_);
    fvinc5::colptr = rt::farray<i32, 1>(n_ + 1);
    ngmnz::reset();
    // The triplet arrays also receive the factors (ma48c solves from the same eqcoef and eqrow),
    // so they need room well beyond the entries themselves.
    const i32 cap = 8 * t.ne() + 4 * n_;
    ngmnz::allmnz2("p", cap, cap, cap, errmes.ref());
    kxunit("new", pwkun_, errmes.ref());
    rt::open_spec spec{.name = (folder / "pivots.pwk").string(), .status = rt::open_status::replace,
                       .access = rt::access_mode::sequential, .form = rt::form_kind::unformatted};
    if (!rt::open_unit(pwkun_, spec).ok()) throw std::runtime_error("cannot open the pivot work file");
    // Fetches the default MA48 controls once; each pass copies them into its own analysis state.
    ma48i(cntl_, icntl_);
    ngpf1.uma28 = 0.1F;
    ngrun1::kmstsl = 1;
    fvinc5::simrw = rt::farray<float, 1>(4 * n_ + 8);
    base_.reserve(static_cast<std::size_t>(t.ne()));
    for (i32 k = 0; k < t.ne(); ++k) base_.push_back({t.row[k], t.col[k], t.val[k]});
    // Both ngsim3 and load() need entries ordered by column. The sort is stable, so entries of one
    // column keep the order they had in the file.
    std::stable_sort(base_.begin(), base_.end(), [](auto& a, auto& b) { return a.col < b.col; });
    for (auto& e : base_) taken_.insert(key(e.row, e.col));
  }
  ~runner() {
    rt::errmes_t errmes;
    // Closing with "delete" also removes the pivot work file from the temporary folder.
    clseq(pwkun_, "delete", errmes.ref());
  }

  // The pass's matrix: the base pattern with this pass's values and the new
  // entries gained so far, sorted by column.
  std::vector<entry> matrix(i32 pass, const std::vector<entry>& gained) const {
    std::vector<entry> m = base_;
    for (std::size_t k = 0; k < m.size(); ++k)
      m[k].val *= 1.0F + 0.01F * static_cast<float>((static_cast<i32>(k) + pass) % 5);
    for (auto& e : gained) m.push_back(e);
    // The base part is already ordered, so only the gained tail is sorted and then merged in. Both
    // steps are stable: the reuse and the fresh run get identical matrices, element for element.
    std::stable_sort(m.begin() + static_cast<std::ptrdiff_t>(base_.size()), m.end(),
                     [](auto& a, auto& b) { return a.col < b.col; });
    std::inplace_merge(m.begin(), m.begin() + static_cast<std::ptrdiff_t>(base_.size()), m.end(),
                       [](auto& a, auto& b) { return a.col < b.col; });
    return m;
  }

  // Positions not yet in the matrix, above (or below) the kept blocks.
  std::vector<entry> place(i32 count, bool below, std::mt19937& rng) {
    std::vector<entry> v;
    std::uniform_int_distribution<i32> pick(1, n_);
    // Draws random positions until enough fit. The limit on tries ends the search when the block
    // form has few or no free places on the wanted side, for example when it is a single block, so
    // the result can be shorter than `count`.
    for (int tries = 0; static_cast<i32>(v.size()) < count && tries < 10000000; ++tries) {
      const i32 r = pick(rng), c = pick(rng);
      // Needs form_, so a pass with reuse must have run first. The test against taken_ keeps a new
      // entry from doubling one of the base matrix or one placed earlier.
      if (taken_.count(key(r, c)) || (below ? !form_.below(r, c) : !form_.above(r, c))) continue;
      taken_.insert(key(r, c));
      // Small nonzero values from 0.01 to 0.07: row 3, column 5 gives 1 + 8 % 7 = 2, hence 0.02.
      v.push_back({r, c, 0.01F * static_cast<float>(1 + (r + c) % 7)});
    }
    return v;
  }
  // Gives positions back, so that later draws start from the base pattern again.
  void forget(const std::vector<entry>& v) {
    for (auto& e : v) taken_.erase(key(e.row, e.col));
  }

  // Seconds per phase. `total` is more than the sum of the other three: it also holds loading the
  // triplets, reading the block form and the solve.
  struct pass_time {
    double total = 0, decision = 0, analysis = 0, factorisation = 0;
    bool analysed = false, modified = false;
  };

  // One pass as the step solver runs it; `reuse` chooses the path (the run
  // option to reuse pivots). The solution goes to x_.
  pass_time pass(i32 number, const std::vector<entry>& m, bool reuse) {
    pass_time r;
    rt::errmes_t errmes;
    ngpf1.rupiv = reuse;
    const double t0 = now();
    load(m);
    ma48_analysis a;
    a.totrow = a.mmnrow = n_;
    a.nsint = 1;
    a.pwkun = pwkun_;
    // Steps count from 1, so pass 0 is step 1, where a sequence starts with an analysis of its own
    // whatever an earlier sequence left behind.
    a.kstepa = number + 1;
    a.mmi = kMmi;
    std::copy(cntl_, cntl_ + 5, a.cntl.begin());
    std::copy(icntl_, icntl_ + 9, a.icntl.begin());
    a.pivath = pivath_.view();
    bool pvfail = false;
    // Normally runs once. When factorising with the kept pivots fails, the triplets are reloaded
    // and the decision is taken again, this time with `pvfail` as the factorisation left it.
    for (;;) {
      // Set again in every round, because ngsim3 takes the count by reference and may change it.
      a.lhsnz = static_cast<i32>(m.size());
      bool allabove = false;
      // Without reuse this stands and forces the full analysis; with reuse ngsim3 replaces it by
      // its answer.
      a.nd48a = true;
      if (reuse) {
        const double d0 = now();
        ngsim3(true, true, pvfail, false, false, a.kstepa, 1, 1, 1, a.lhsnz, lhsnzpivot_, lhsnz1_, 7, kMmi, pwkun_,
               a.nd48a, lhsath_.ref(), false, false, pivath_.trimmed(), a.modifypivotinfo, allabove, a.use48ajob2,
               "yes", errmes.ref());
        r.decision += now() - d0;
      }
      a.pivath = pivath_.view();
      a.ikeep1read = false;
      lu_test_state test;
      bool uselu = false, reuslu = false;
      const double a0 = now();
      if (ngsim_analyse(true, test, a, uselu, reuslu, errmes.ref()) != analysis_next::factorise || a.realnz)
        throw std::runtime_error("the analysis did not lead to a factorisation");
      r.analysis += now() - a0;
      // Reads the block form while ikeep1 describes the pattern about to be factorised; place()
      // uses it to choose the entries of the next pass.
      if (reuse) form_.take(n_);
      factorise_inputs in{.caller = "ng", .lhnzor = a.lhsnz, .modifypivotinfoallabove = allabove};
      const double f0 = now();
      const auto next = ngsim_factorise(a, in, lhsnzpivot_, pivath_.ref(), pvfail, errmes.ref());
      r.factorisation += now() - f0;
      if (next == factorise_next::statistics) break;
      if (next != factorise_next::reuse_failed)
        throw std::runtime_error("the factorisation failed with " + std::to_string(a.info[0]));
      ++failed_reuses_;
      // The factorisation works in the arrays that held the triplets, so they must be filled again
      // before another try.
      load(m);
    }
    // The right-hand side is all ones, which is what residual() assumes.
    std::vector<float> rhs(static_cast<std::size_t>(n_), 1.0F), err(3), w(static_cast<std::size_t>(4 * n_));
    std::vector<i32> iw(static_cast<std::size_t>(n_));
    i32 info[12] = {};
    x_.assign(static_cast<std::size_t>(n_), 0.0F);
    ma48c(n_, n_, false, 1, ngmnz::mmnz48, &ngmnz::eqcoef(1), &ngmnz::eqrow(1), &fvinc5::ikeep1(1), a.cntl.data(),
          a.icntl.data(), rhs.data(), x_.data(), err.data(), w.data(), iw.data(), info);
    r.total = now() - t0;
    r.analysed = a.nd48a;
    r.modified = a.modifypivotinfo;
    return r;
  }

  // The triplets of a pass, sorted by column, with their column starts.
  void load(const std::vector<entry>& m) {
    const i32 ne = static_cast<i32>(m.size());
    i32 k = 0;
    // Entries are consumed in column order, so an unsorted `m` would leave the rest unloaded. An
    // empty column gets the same start as the next one: entries in columns 1, 1, 3 with n = 3 give
    // colptr = 1 3 3 4, the last element being one past the end.
    for (i32 c = 1; c <= n_; ++c) {
      fvinc5::colptr(c) = k + 1;
      while (k < ne && m[k].col == c) {
        ngmnz::eqrow(k + 1) = m[k].row, ngmnz::eqcol(k + 1) = c, ngmnz::eqcoef(k + 1) = m[k].val;
        ++k;
      }
    }
    fvinc5::colptr(n_ + 1) = ne + 1;
  }

  // The decision alone on a pass, after the base pattern was analysed.
  double decision_only(i32 extra, std::mt19937& rng) {
    (void)pass(0, matrix(0, {}), true);
    // The pass just before made the base pattern the kept one again, so each call measures the
    // same starting point however many were made before.
    const auto gained = place(extra, false, rng);
    const auto m = matrix(1, gained);
    // The entries are already copied into `m`; releasing their positions lets the next call, with
    // an equally seeded generator, draw the same ones.
    forget(gained);
    rt::errmes_t errmes;
    load(m);
    const i32 ne = static_cast<i32>(m.size());
    i32 nz = ne;
    bool nd48a = true, modify = false, allabove = false, job2 = false;
    const double d0 = now();
    ngsim3(true, true, false, false, false, 2, 1, 1, 1, nz, lhsnzpivot_, lhsnz1_, 7, kMmi, pwkun_, nd48a,
           lhsath_.ref(), false, false, pivath_.trimmed(), modify, allabove, job2, "yes", errmes.ref());
    const double d = now() - d0;
    // A full analysis, or new entries that left the pivot information unmodified, would mean that
    // the time belongs to another path than the one being measured.
    if (nd48a || (extra > 0 && !modify)) throw std::runtime_error("the new entries were not fitted in");
    return d;
  }

  const std::vector<float>& x() const { return x_; }
  i32 failed_reuses() const { return failed_reuses_; }
  // Counts the base matrix only, without gained entries.
  i32 ne() const { return static_cast<i32>(base_.size()); }

 private:
  // Packs a position into one number, unique while columns stay below 100000000: row 2, column 15
  // gives 200000015. The product needs 64 bits, as it exceeds 32 from row 22 on.
  static long long key(i32 r, i32 c) { return static_cast<long long>(r) * 100000000LL + c; }

  i32 n_;
  // The counts that ngsim3 takes by reference are members because they must survive from one pass
  // to the next, like the header texts below.
  i32 pwkun_ = 0, lhsnzpivot_ = 0, lhsnz1_ = 0, failed_reuses_ = 0;
  rt::ftext<4> lhsath_{"????"}, pivath_{"????"};
  float cntl_[5] = {};
  i32 icntl_[9] = {};
  std::vector<entry> base_;
  std::unordered_set<long long> taken_;
  block_form form_;
  std::vector<float> x_;
};

// The largest residual of A x = 1 relative to |A| |x| + 1, in double.
double residual(const std::vector<entry>& m, const std::vector<float>& x) {
  // `ax` starts at -1 to take off the right-hand side, and `scale` at 1, so the division is
  // defined even for an empty row. A row with the products 0.5 and 0.4 ends with |ax| = 0.1 and
  // scale = 1.9, about 0.053.
  std::vector<double> ax(x.size(), -1.0), scale(x.size(), 1.0);
  for (auto& e : m) {
    const double v = static_cast<double>(e.val) * x[static_cast<std::size_t>(e.col - 1)];
    ax[static_cast<std::size_t>(e.row - 1)] += v;
    scale[static_cast<std::size_t>(e.row - 1)] += std::fabs(v);
  }
  double worst = 0;
  for (std::size_t i = 0; i < x.size(); ++i) worst = std::max(worst, std::fabs(ax[i]) / scale[i]);
  return worst;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    int repeats = 2, passes = 20, fresh_per_pass = 3, share = 500;
    std::string generator = KX_CGE_GENERATOR;
    std::vector<std::string> items;
    std::string command;
    for (int k = 0; k < argc; ++k) command += (k ? " " : "") + std::string(argv[k]);
    for (int k = 1; k < argc; ++k) {
      const std::string a = argv[k];
      if (a == "--repeats" && k + 1 < argc) {
        repeats = std::max(1, std::atoi(argv[++k]));
      } else if (a == "--passes" && k + 1 < argc) {
        // At least 2, so that passes / 2 is never pass 0: the entry below the blocks needs the
        // block form of an earlier pass.
        passes = std::max(2, std::atoi(argv[++k]));
      } else if (a == "--new" && k + 1 < argc) {
        fresh_per_pass = std::max(0, std::atoi(argv[++k]));
      } else if (a == "--share" && k + 1 < argc) {
        // At least 1, since it divides the entry count to give M.
        share = std::max(1, std::atoi(argv[++k]));
      } else if (a == "--generator" && k + 1 < argc) {
        generator = argv[++k];
      } else {
        items.push_back(a);
      }
    }
    if (items.empty()) items = {"medium", "large"};
    std::printf("%s\n", command.c_str());
    std::printf("%d passes (pass 0 analysed by both), %d new entries above the kept blocks per later pass, one "
                "below them at pass %d; best of %d\n",
                passes, fresh_per_pass, passes / 2, repeats);
    kx_testing::reset_base_state();
    // Static, because the handlers read it through the_sink after the locals of the try block are
    // gone. Capturing the solver's messages also keeps them out of the tables.
    static std::ostringstream sink;
    the_sink = &sink;
    kx_output::state.terminal = &sink;
    std::string tmpl = (std::filesystem::temp_directory_path() / "pivot_reuse_XXXXXX").string();
    // mkdtemp writes the final name into the template itself, so `tmpl` must be a writable string
    // and is read only afterwards.
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    const std::filesystem::path tmp = tmpl;

    // One result line per matrix; `d0` and `dm` are the best decision times with no new entry and
    // with `m` of them.
    struct row {
      std::string name;
      i32 n, ne;
      double fresh, reuse, diff;
      int analysed, modified, failed;
      double d0, dm;
      i32 m;
      char detail[300];
    };
    std::vector<row> rows;
    for (const std::string& item : items) {
      std::string path = item;
      if (item == "small" || item == "medium" || item == "large" || item == "huge") {
        path = (tmp / (item + "_1.mtx")).string();
        // A size that cannot be generated is reported and skipped; the other items still run.
        if (generator.empty() || !kx_benchmarks::generate_cge_matrix(generator, item, path)) {
          std::fprintf(stderr, "could not generate %s with '%s'\n", item.c_str(), generator.c_str());
          continue;
        }
      }
      const triplet_matrix t = read_matrix_market(path);
      runner run(t, tmp);
      row out{std::filesystem::path(path).filename().string(), t.n, t.ne(), 1e30, 1e30, 0, 0, 0, 0, 1e30, 1e30, 0, {}};

      // The sequence, recorded on the first reuse run and replayed after.
      std::vector<std::vector<entry>> gained_by_pass(static_cast<std::size_t>(passes));
      // Phase times are summed over the first repetition only, so they need not add up to the best
      // totals in the table. The fresh run makes no decision, so its first element stays 0.
      double phases_reuse[3] = {}, phases_fresh[3] = {}, res_reuse = 0, res_fresh = 0;
      for (int rep = 0; rep < repeats; ++rep) {
        std::mt19937 rng(7);
        double reuse = 0;
        std::vector<entry> gained;
        int analysed = 0, modified = 0;
        for (i32 p = 0; p < passes; ++p) {
          // New entries can only be drawn while the sequence runs, since their places depend on
          // the block form left by the pass before. Later repetitions and the fresh runs take them
          // from the record.
          if (rep == 0 && p > 0) {
            auto more = run.place(p == passes / 2 ? 1 : fresh_per_pass, p == passes / 2, rng);
            gained_by_pass[static_cast<std::size_t>(p)] = more;
          }
          const auto& more = gained_by_pass[static_cast<std::size_t>(p)];
          // Entries accumulate: with the default 20 passes and 3 per pass, the last matrix has up
          // to 18 * 3 + 1 = 55 more than the base.
          gained.insert(gained.end(), more.begin(), more.end());
          const auto m = run.matrix(p, gained);
          const auto r = run.pass(p, m, true);
          if (rep == 0) phases_reuse[0] += r.decision, phases_reuse[1] += r.analysis, phases_reuse[2] += r.factorisation;
          if (p == passes - 1) res_reuse = residual(m, run.x());
          reuse += r.total;
          analysed += r.analysed ? 1 : 0;
          modified += r.modified ? 1 : 0;
        }
        // Copied, because the fresh passes below overwrite the runner's solution.
        const std::vector<float> xr = run.x();
        double fresh = 0;
        gained.clear();
        for (i32 p = 0; p < passes; ++p) {
          const auto& more = gained_by_pass[static_cast<std::size_t>(p)];
          gained.insert(gained.end(), more.begin(), more.end());
          const auto m = run.matrix(p, gained);
          const auto r = run.pass(p, m, false);
          if (rep == 0) phases_fresh[1] += r.analysis, phases_fresh[2] += r.factorisation;
          if (p == passes - 1) res_fresh = residual(m, run.x());
          fresh += r.total;
        }
        double diff = 0;
        // Compares the solutions of the last pass only. Dividing by 1 + |x| makes the difference
        // relative for large components and absolute for small ones.
        for (std::size_t i = 0; i < xr.size(); ++i)
          diff = std::max(diff, std::fabs(static_cast<double>(xr[i]) - run.x()[i]) / (1.0 + std::fabs(run.x()[i])));
        out.fresh = std::min(out.fresh, fresh);
        out.reuse = std::min(out.reuse, reuse);
        out.diff = std::max(out.diff, diff);
        // These two counts are those of the latest repetition, whereas `failed` is the runner's
        // running total over all repetitions so far.
        out.analysed = analysed, out.modified = modified;
        out.failed = run.failed_reuses();
      }
      // Frees the recorded positions, so that the decision timing below starts from the base
      // pattern.
      for (auto& g : gained_by_pass) run.forget(g);
      std::snprintf(out.detail, sizeof out.detail,
                    "reuse: decisions %.4f s, analyses and pivot reads %.4f s, factorisations %.4f s, residual %.2e; "
                    "fresh: analyses %.4f s, factorisations %.4f s, residual %.2e",
                    phases_reuse[0], phases_reuse[1], phases_reuse[2], res_reuse, phases_fresh[1], phases_fresh[2],
                    res_fresh);

      // The decision alone: no new entry, then M of them.
      out.m = std::max(1, run.ne() / share);
      for (int rep = 0; rep < 2 * repeats + 1; ++rep) {
        // Seeded alike in every repetition, so the best time is taken over repeats of the same
        // insertion.
        std::mt19937 rng(11);
        out.d0 = std::min(out.d0, run.decision_only(0, rng));
        out.dm = std::min(out.dm, run.decision_only(out.m, rng));
      }
      rows.push_back(out);
    }
    kx_output::state.terminal = &std::cout;
    // Each runner has been destroyed by now and its work file closed; what remains are generated
    // matrices.
    std::filesystem::remove_all(tmp);

    // `ratio` is fresh over reuse, so a value above 1 means that reuse was faster: 2.0 s against
    // 0.5 s prints 4.00.
    std::printf("\n%-14s %7s %8s %10s %10s %7s %9s %7s %7s %10s\n", "matrix", "n", "ne", "fresh s", "reuse s",
                "ratio", "analysed", "fitted", "failed", "max diff");
    for (auto& r : rows)
      std::printf("%-14s %7d %8d %10.4f %10.4f %7.2f %9d %7d %7d %10.2e\n", r.name.c_str(), r.n, r.ne, r.fresh,
                  r.reuse, r.fresh / r.reuse, r.analysed, r.modified, r.failed, r.diff);
    for (auto& r : rows) std::printf("%-14s %s\n", r.name.c_str(), r.detail);
    // The time per new entry comes from the difference of the two columns: 0.010 s and 0.012 s
    // with M = 200 give 10 us. The time per entry spreads the whole second decision over all
    // entries, old and new.
    std::printf("\ndecision alone (ngsim3): none new, then M new entries fitted in\n");
    std::printf("%-14s %7s %10s %10s %14s %14s\n", "matrix", "M", "none s", "M new s", "us per new", "ns per entry");
    for (auto& r : rows)
      std::printf("%-14s %7d %10.4f %10.4f %14.3f %14.3f\n", r.name.c_str(), r.m, r.d0, r.dm,
                  1e6 * (r.dm - r.d0) / r.m, 1e9 * r.dm / (r.ne + r.m));
    return 0;
  } catch (const rt::ProcessExit& e) {
    // The solver ends a run by throwing its exit code. Its messages went to the captured stream,
    // so they are printed here to show why it stopped.
    kx_output::state.terminal = &std::cout;
    std::fprintf(stderr, "the solver stopped with code %d; its last lines:\n%s\n", e.code(),
                 the_sink ? the_sink->str().c_str() : "");
    return 1;
  } catch (const std::exception& e) {
    kx_output::state.terminal = &std::cout;
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
