// The two by-blocks paths of the sparse LU driven on one matrix, as the
// identity test and the benchmark run them: the original pair on caller
// arrays (room given, enlarged from INFO when the analysis or factorisation
// asks for more) and the changed pair on the step's nonzero arrays (grown
// through their requests). Each phase is a separate call so that it can be
// timed. `analysis_digest` and `factor_digest` fold what a phase outputs
// into one 64-bit number each: what a later phase or the caller reads, not
// the work space the phase left behind.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/lu/matrix_market.h"
#include "solver/lu/sparse_lu.h"
#include "solver/lu/sparse_lu_changed.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/base/kxbas1_variables.h"

namespace lu_paths {

using i32 = std::int32_t;

// FNV-1a over raw bytes: bit-for-bit equality of what it folds.
struct digest {
  std::uint64_t h = 1469598103934665603ULL;
  void bytes(const void* p, std::size_t n) {
    const auto* c = static_cast<const unsigned char*>(p);
    for (std::size_t k = 0; k < n; ++k) h = (h ^ c[k]) * 1099511628211ULL;
  }
  template <class T>
  void span(const T* p, std::size_t n) {
    bytes(p, n * sizeof(T));
  }
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof(T));
  }
};

// The lines "KEY: DIGESTS" of a record file, by key.
inline std::map<std::string, std::string> recorded_lines(const std::string& path) {
  std::ifstream in(path);
  std::map<std::string, std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(": ");
    if (colon != std::string::npos) out[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return out;
}

inline std::string hex(std::uint64_t h) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// The step's nonzero arrays allocated at `cap` each, holding the triplets.
inline void load_step_arrays(const triplet_matrix& t, i32 cap, rt::text_ref errmes) {
  ngmnz::reset();
  ngmnz::allmnz2("p", cap, cap, cap, errmes);
  for (i32 k = 1; k <= t.ne(); ++k) {
    ngmnz::eqcoef(k) = t.val[k - 1];
    ngmnz::eqrow(k) = t.row[k - 1];
    ngmnz::eqcol(k) = t.col[k - 1];
  }
  ngmnz::eqnz = t.ne();
}

// Caller arrays of `room` entries holding the triplets.
inline void load_caller_arrays(const triplet_matrix& t, i32 room, std::vector<float>& a, std::vector<i32>& irn,
                               std::vector<i32>& jcn) {
  a.assign(static_cast<std::size_t>(room), 0.0f);
  irn.assign(static_cast<std::size_t>(room), 0);
  jcn.assign(static_cast<std::size_t>(room), 0);
  std::copy(t.val.begin(), t.val.end(), a.begin());
  std::copy(t.row.begin(), t.row.end(), irn.begin());
  std::copy(t.col.begin(), t.col.end(), jcn.begin());
}

// Uniform numbers in [0, 1) from a seed: a generator of its own, so that
// every build gives the same sequence.
struct seeded_uniform {
  std::uint64_t state;
  explicit seeded_uniform(std::uint64_t seed) : state(seed * 0x9e3779b97f4a7c15ULL + 1) {}
  double operator()() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
  }
};

// An ill-scaled copy: row i scaled by 10^r(i), column j by 10^c(j), r and c
// drawn from U(-decades, decades) with `seed` (rows first, then columns),
// each value computed in double and rounded to single once.
inline triplet_matrix scaled_copy(const triplet_matrix& t, std::uint64_t seed, double decades) {
  seeded_uniform next(seed);
  std::vector<double> r(static_cast<std::size_t>(t.m) + 1), c(static_cast<std::size_t>(t.n) + 1);
  for (std::size_t i = 1; i < r.size(); ++i) r[i] = std::pow(10.0, decades * (2.0 * next() - 1.0));
  for (std::size_t j = 1; j < c.size(); ++j) c[j] = std::pow(10.0, decades * (2.0 * next() - 1.0));
  triplet_matrix s = t;
  for (std::size_t k = 0; k < s.val.size(); ++k) {
    s.val[k] = static_cast<float>(static_cast<double>(t.val[k]) * r[static_cast<std::size_t>(t.row[k])] *
                                  c[static_cast<std::size_t>(t.col[k])]);
  }
  return s;
}

// The values of a later step: every value scaled by a seeded factor in
// [1 - spread, 1 + spread).
inline std::vector<float> moved_values(const triplet_matrix& t, std::uint64_t seed, double spread) {
  seeded_uniform next(seed);
  std::vector<float> v(t.val);
  for (float& x : v) x = static_cast<float>(static_cast<double>(x) * (1.0 + spread * (2.0 * next() - 1.0)));
  return v;
}

struct solver_run {
  const triplet_matrix& t;
  i32 m, n, ne;
  bool changed;
  float cntl[5];
  i32 icntl[9];
  i32 info[12] = {};
  float rinfo = 0;
  i32 st[5] = {};  // the analysis's block statistics
  i32 nb = 0;       // blocks of the last analysis that succeeded
  std::vector<i32> keep, iw, iwb, iwc;
  std::vector<float> w, wc;
  // Original path's arrays.
  i32 la = 0;
  std::vector<float> a;
  std::vector<i32> irn, jcn;
  rt::errmes_t errmes;

  solver_run(const triplet_matrix& tm, bool changed_path) : t(tm), m(tm.m), n(tm.n), ne(tm.ne()), changed(changed_path) {
    ma48i(cntl, icntl);
    keep.assign(static_cast<std::size_t>(m + 9 * n + 10), 0);
    iw.assign(static_cast<std::size_t>(6 * m + 3 * n), 0);
    iwb.assign(static_cast<std::size_t>(2 * m + 2 * n), 0);
    iwc.assign(static_cast<std::size_t>(std::max(m, n)), 0);
    w.assign(static_cast<std::size_t>(m), 0.0f);
    wc.assign(static_cast<std::size_t>(4 * std::max(m, n) + m + n), 0.0f);
  }

  // Fresh arrays holding the triplets: `room` entries for the original
  // path, the step's arrays of `room` each for the changed one (the least
  // they accept is 2 NE).
  void load(i32 room, const char* compress = "no ") {
    if (changed) {
      load_step_arrays(t, room, errmes);
      kxbas1_variables::state.compressma48a = compress;
      return;
    }
    la = room;
    load_caller_arrays(t, room, a, irn, jcn);
  }
  // Enlarges the original path's arrays keeping their contents.
  void enlarge(i32 to) {
    la = to;
    a.resize(static_cast<std::size_t>(la), 0.0f);
    irn.resize(static_cast<std::size_t>(la), 0);
    jcn.resize(static_cast<std::size_t>(la), 0);
  }
  i32 room() const { return changed ? ngmnz::mmnz48 : la; }

  void analyse(i32 job = 1) {
    if (changed) {
      ma48ag(m, n, ne, job, keep.data(), cntl, icntl, iw.data(), info, rinfo, 400, &ngdebg::debg(1), st[0], st[1], st[2],
             st[3], st[4], errmes);
    } else {
      ma48a(m, n, ne, job, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, iw.data(), info, rinfo);
      st[0] = ngma48a1.maxnzbeforediag;
      st[1] = ngma48a1.maxnzbeforediagblocknumber;
      st[2] = ngma48a1.maxnzbeforediagblocksize;
      st[3] = ngma48a2.totnztriangblocks;
      st[4] = ngma48a2.totnzoffdiagonal;
    }
    // The factorisation uses KEEP(KBLOCK+3) as block 1's slot while it runs.
    nb = info[0] >= 0 ? keep[static_cast<std::size_t>(ma48_keep_offsets(m, n).kblock + 2)] : 0;
  }
  // The matrix values put back where the factorisation reads them.
  void put_values(const std::vector<float>& val) {
    if (changed) {
      std::copy(val.begin(), val.end(), &ngmnz::eqcoef(1));
    } else {
      std::copy(val.begin(), val.end(), a.begin());
    }
  }
  void factorise(i32 job) {
    if (changed) {
      ma48bg(m, n, ne, job, ngmnz::step(), keep.data(), cntl, icntl, w.data(), iwb.data(), info, rinfo, 400,
             &ngdebg::debg(1), errmes);
    } else {
      ma48b(m, n, ne, job, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, w.data(), iwb.data(), info,
            rinfo);
    }
  }
  std::vector<float> solve(const std::vector<float>& b, i32 job, float* err) {
    std::vector<float> rhs(b), x(static_cast<std::size_t>(n));
    const float* A = changed ? &ngmnz::eqcoef(1) : a.data();
    const i32* IRN = changed ? &ngmnz::eqrow(1) : irn.data();
    ma48c(m, n, false, job, room(), A, IRN, keep.data(), cntl, icntl, rhs.data(), x.data(), err, wc.data(), iwc.data(),
          info);
    return x;
  }

  i32 K(i32 k) const { return keep[static_cast<std::size_t>(k - 1)]; }
  const float* A1() const { return changed ? &ngmnz::eqcoef(1) : a.data(); }
  const i32* IRN1() const { return changed ? &ngmnz::eqrow(1) : irn.data(); }
  const i32* JCN1() const { return changed ? &ngmnz::eqcol(1) : jcn.data(); }

  // Where block JB's factors begin in A and IRN after a factorisation
  // (FACT(1) of the block, from 1), 0 for a block without factors. Block
  // 1's slot holds NB again once the factorisation ends; its factors start
  // the factor area.
  i32 factor_start(const ma48_keep_offsets& o, i32 jb) const {
    if (K(o.mblock + 3 * jb) < 0) return 0;
    const i32 rel = jb == 1 ? 1 : K(o.kblock + 3 * jb);
    return rel > 0 ? K(o.iptro + n + 1) + rel - 1 : 0;
  }

  // The entries the factors really hold after a factorisation, not the room
  // of the arrays they live in: per block, a triangular diagonal block's own
  // entries (it is used as it stands), else the packed columns of L and U
  // (each pivot once, at the head of its column of L) and the full part's
  // dense MF x (NC - NP). The off-diagonal blocks, which stay the matrix's
  // own entries, are left out, as a peer leaves out its own.
  long long factor_entries() const {
    const ma48_keep_offsets o(m, n);
    const i32* IRN = IRN1();
    const i32 blocks = K(o.kblock + 3);
    long long entries = 0;
    i32 j2 = 0;
    for (i32 jb = 1; jb <= blocks; ++jb) {
      const i32 nc = K(o.nblock + 3 * jb);
      const i32 j1 = j2 + 1;
      j2 += nc;
      const i32 np = K(o.mblock + 3 * jb);
      if (np < 0) {
        entries += K(o.iptrd + j2 + 1) - K(o.iptrd + j1);
        continue;
      }
      const i32 q = factor_start(o, jb);
      if (q == 0) continue;
      const long long mf = IRN[q];  // IRNF(2) of the block
      entries += static_cast<long long>(K(o.iptrl + j2)) - 2 + mf * (nc - np);
    }
    return entries;
  }

  // What the analysis outputs, the digest of its phase: INFO (the room it
  // asks for among them), RINFO, the room it ended with and A(1:NE), which it
  // leaves unchanged; after a success also its block statistics and all
  // that the factorisation and the solve read of it: the permutations, the
  // block structure (order, triangular flag or packed count of every block,
  // NB), the column starts IPTRD and IPTRO, the pattern in
  // IRN(1:KEEP(IPTRO+N+1)-1) and the map in JCN(1:NE). Not the rest of A,
  // IRN and JCN, not IW nor KEEP's IPTRL, IPTRU and the later blocks' KBLOCK
  // slots: those are its work space (its reduced matrix, files and chains),
  // which the factorisation overwrites before it reads them. A failed
  // analysis leaves KEEP, IRN and JCN unusable; its digest is INFO, RINFO,
  // the room and A(1:NE).
  std::uint64_t analysis_digest() const {
    digest d;
    d.span(info, 12);
    d.value(rinfo);
    d.value(room());
    d.span(A1(), static_cast<std::size_t>(ne));
    if (info[0] < 0) return d.h;
    const ma48_keep_offsets o(m, n);
    d.span(st, 5);
    d.span(keep.data(), static_cast<std::size_t>(m + n));
    d.span(&keep[static_cast<std::size_t>(o.iptrd)], static_cast<std::size_t>(2 * n + 2));
    d.value(K(o.kblock + 3));
    for (i32 jb = 1; jb <= K(o.kblock + 3); ++jb) {
      d.value(K(o.nblock + 3 * jb));
      d.value(K(o.mblock + 3 * jb));
      if (icntl[7] != 0) d.value(K(o.kblock + 3 * K(o.kblock + 3) + jb));
    }
    d.span(IRN1(), static_cast<std::size_t>(K(o.iptro + n + 1) - 1));
    d.span(JCN1(), static_cast<std::size_t>(ne));
    return d.h;
  }

  // What the factorisation outputs, the digest of its phase: INFO, RINFO,
  // the room, KEEP's permutations, column starts and block structure
  // (a triangular block it promoted included), the permuted matrix's values
  // and pattern in A and IRN(1:KEEP(IPTRO+N+1)-1) and the map in JCN(1:NE),
  // which it leaves unchanged; after a success also the factors as the
  // solve and a later factorisation read them: KEEP's IPTRL, IPTRU and
  // block starts and, for every block with factors, FACT and IRNF from
  // their head (the drop count, MF and the tolerances) through the packed
  // columns to the end of the full part (its MF x NF values; its rows and
  // pivots). Not what lies around the factors: the factor room a block
  // leaves unused and whatever the analysis left beyond them.
  std::uint64_t factor_digest() const {
    digest d;
    d.span(info, 12);
    d.value(rinfo);
    d.value(room());
    const ma48_keep_offsets o(m, n);
    d.span(keep.data(), static_cast<std::size_t>(m + n));
    d.span(&keep[static_cast<std::size_t>(o.iptrd)], static_cast<std::size_t>(2 * n + 2));
    d.value(nb);
    for (i32 jb = 1; jb <= nb; ++jb) {
      d.value(K(o.nblock + 3 * jb));
      d.value(K(o.mblock + 3 * jb));
    }
    const auto nz = static_cast<std::size_t>(K(o.iptro + n + 1) - 1);
    const float* A = A1();
    const i32* IRN = IRN1();
    d.span(A, nz);
    d.span(IRN, nz);
    d.span(JCN1(), static_cast<std::size_t>(ne));
    if (info[0] < 0) return d.h;
    d.span(&keep[static_cast<std::size_t>(o.iptrl)], static_cast<std::size_t>(2 * n));
    i32 j2 = 0;
    for (i32 jb = 1; jb <= nb; ++jb) {
      j2 += K(o.nblock + 3 * jb);
      d.value(K(o.kblock + 3 * jb));
      const block_factors f = factors_of(jb, j2);
      d.span(A + f.first - 1, static_cast<std::size_t>(f.values));
      d.span(IRN + f.first - 1, static_cast<std::size_t>(f.ints));
    }
    return d.h;
  }

  // Where block JB's factors lie after a successful factorisation: from
  // position `first` of A and IRN, FACT(1:F + MF NF) and IRNF(1:F + MF + NF),
  // F being IPTRL of the block's last column J2 (none for a block without
  // factors), cut at the arrays' end should a layout be faulty.
  struct block_factors {
    i32 first = 1;
    long long values = 0, ints = 0;
  };
  block_factors factors_of(i32 jb, i32 j2) const {
    const ma48_keep_offsets o(m, n);
    block_factors b;
    const i32 q = factor_start(o, jb);
    if (q == 0) return b;
    const long long len = room();
    const long long f = K(o.iptrl + j2), mf = IRN1()[q], nf = K(o.nblock + 3 * jb) - K(o.mblock + 3 * jb);
    b.first = q;
    b.values = std::max(0LL, std::min(f + mf * nf, len - q + 1));
    b.ints = std::max(0LL, std::min(f + mf + nf, len - q + 1));
    return b;
  }
};

// The phases after an analysis that succeeded, each phase's digest added to
// `out`: factorisation, refactorisation with new values and a solve, and
// with `refined` a stop at a failed refactorisation and the refined solve.
inline std::string after_analysis(solver_run& r, const triplet_matrix& t, std::string out, bool refined) {
  if (!r.changed && r.info[3] > r.la) r.enlarge(r.info[3]);
  r.put_values(t.val);
  r.factorise(1);
  out += " factorise " + hex(r.factor_digest());
  if (r.info[0] < 0) return out + " failed " + std::to_string(r.info[0]);
  std::vector<float> other(t.val);
  for (std::size_t k = 0; k < other.size(); ++k) other[k] *= 1.0f + 0.125f * static_cast<float>(k % 3);
  r.put_values(other);
  r.factorise(2);
  out += " refactorise " + hex(r.factor_digest());
  if (refined && r.info[0] < 0) return out + " failed " + std::to_string(r.info[0]);
  std::vector<float> b(static_cast<std::size_t>(t.m));
  for (i32 i = 0; i < t.m; ++i) b[i] = 1.0f + static_cast<float>(i % 7);
  float err[3] = {};
  const std::vector<float> x = r.solve(b, 1, err);
  digest d;
  d.span(x.data(), x.size());
  out += " solve " + hex(d.h);
  if (!refined) return out;
  // The refined solve with its backward errors.
  const std::vector<float> xr = r.solve(b, 3, err);
  digest dr;
  dr.span(xr.data(), xr.size());
  dr.span(err, 3);
  dr.span(r.info, 12);
  return out + " refined " + hex(dr.h);
}

// Analysis, factorisation, refactorisation with new values and a solve,
// each phase's digest in one line: the record the identity test keeps.
// The original path starts from `room_factor` NE and is enlarged as asked.
inline std::string fingerprint(const triplet_matrix& t, bool changed, i32 room_factor) {
  solver_run r(t, changed);
  r.load(room_factor * t.ne());
  r.analyse();
  const std::string out = "analyse " + hex(r.analysis_digest());
  if (r.info[0] < 0) return out + " failed " + std::to_string(r.info[0]);
  return after_analysis(r, t, out, false);
}

// The controls and room of one recorded case: the analysis's JOB (2 gives
// back the permutations of a JOB = 1 analysis of the same matrix), the
// search limit, ICNTL(7) (0 lets a structurally singular matrix through),
// drop tolerance and switch density (the defaults where negative), the
// starting room in NE and the changed pair's compression setting.
struct case_options {
  i32 job = 1;
  i32 icntl4 = -1;
  i32 icntl7 = -1;
  float cntl3 = -1.0f;
  float cntl1 = -1.0f;
  i32 room_factor = 8;
  const char* compress = "no ";
};

// The analysis of one case; the original pair, when it runs short, is
// tried again from the room it asked for (each try's digest recorded).
inline std::string analyse_case(solver_run& r, const case_options& o, const std::vector<i32>& perms) {
  std::string out;
  i32 room = o.room_factor * r.ne;
  for (int attempt = 0;; ++attempt) {
    r.load(room, o.compress);
    if (o.job == 2) std::copy(perms.begin(), perms.end(), r.keep.begin());
    r.analyse(o.job);
    out += (attempt ? " analyse " : "analyse ") + hex(r.analysis_digest());
    if (r.changed || r.info[0] != -3 || attempt == 3) return out;
    room = std::max(r.info[2], room + room / 2);
  }
}

inline void apply_controls(solver_run& r, const case_options& o) {
  if (o.icntl4 >= 0) r.icntl[3] = o.icntl4;
  if (o.icntl7 >= 0) r.icntl[6] = o.icntl7;
  if (o.cntl3 >= 0.0f) r.cntl[2] = o.cntl3;
  if (o.cntl1 >= 0.0f) r.cntl[0] = o.cntl1;
}

// `fingerprint` for one case: every analysis try, the factorisation, the
// refactorisation with new values and the solve.
inline std::string fingerprint_case(const triplet_matrix& t, bool changed, const case_options& o) {
  std::vector<i32> perms;
  if (o.job == 2) {
    solver_run first(t, changed);
    apply_controls(first, o);
    case_options o1 = o;
    o1.job = 1;
    analyse_case(first, o1, perms);
    if (first.info[0] < 0) return "first analysis failed " + std::to_string(first.info[0]);
    perms.assign(first.keep.begin(), first.keep.begin() + t.m + t.n);
  }
  solver_run r(t, changed);
  apply_controls(r, o);
  const std::string out = analyse_case(r, o, perms);
  if (r.info[0] < 0) return out + " failed " + std::to_string(r.info[0]);
  return after_analysis(r, t, out, true);
}

}  // namespace lu_paths
