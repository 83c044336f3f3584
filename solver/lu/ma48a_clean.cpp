// The analysis of the own LU path: the by-blocks analysis, with the pivot
// choice of each non-triangular block kept for the next analysis of the same
// pattern.
//
// The passes of a simulation hand the same pattern with new values, and the
// block analyses (the Markowitz search) are the dear part of an analysis. A
// trial factorisation of each kept block with the new values, its kept
// column sequence and threshold pivoting at the reuse threshold decides: the
// block keeps its pivots when every packed pivot lands on its kept row, and
// keeps its columns with the rows the trial took when some kept pivot fell
// below the threshold (a narrow miss need not cost a new search), as long as
// those rows do not bring much more fill than the last search's; any other
// block is analysed afresh. Every pivot taken passes the threshold a fresh
// analysis applies. The block triangular form depends on the pattern only,
// so it comes out as before. Where the last factorisation recorded its
// factors of the kept pivots, the trial refactorises on them (no search)
// and checks the pivots as the threshold factorisation would choose them.
#include "solver/lu/ma48mod.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "solver/base/kx_output.h"
#include "solver/base/one_based.h"
#include "solver/base/termination.h"
#include "solver/runstate/m_ma50flo.h"
#include "solver/lu/kept_internal.h"
#include "solver/lu/lu_internal.h"
#include "solver/lu/ma48_internal.h"
#include "solver/lu/ma50_internal.h"
#include "solver/lu/sparse_lu.h"
#include "solver/lu/sparse_lu_changed.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"

using i32 = std::int32_t;

namespace {

using ma48mod::block_choice;
using ma48mod::kept_analysis;
using ma48mod::pattern_form;
using ma48mod::trial_handover;
using ma48mod::kept_internal::complete_matching;
using ma48mod::kept_internal::digest_lanes;
using ma48mod::kept_internal::map_fills_once;
using ma48mod::kept_internal::rows_from_output;
using ma48mod::kept_internal::values_digest;
using ma48mod::kept_internal::words_digest;

// What the trial factorisation of a kept block found.
struct block_trial {
  enum class kind { kept, repaired, fresh };
  kind how = kind::fresh;
  std::vector<i32> position;  // repaired: new position of the row at each kept position
  i32 lfact = 0;              // repaired: the room the factors took
};

// Watches a trial factorisation: whether a pivot left its kept row (the
// kept row of column K is row K). Once one has, the trial stops when its
// room runs short or its operations pass `work_limit`: the rows taken bring
// fill that a new search would avoid. Before that a short room is only
// reported, for a larger one.
struct trial_watch final : Ma50bHooks {
  double work_limit = 0.0;
  bool moved = false, short_of_room = false, too_dear = false;
  void pivot_chosen(Ma50bWork& w, i32 row) override { moved = moved || row != w.K; }
  bool stop_before_column(Ma50bWork& w) override {
    too_dear = moved && static_cast<double>(w.RINFO) > work_limit;
    return too_dear;
  }
  Ma50bOutcome shortage(Ma50bWork&) override {
    short_of_room = true;
    return Ma50bOutcome::request;
  }
};

// The arrays a trial reads and writes, each reached through this alone
// (numbered from 1): the entries' values A(1:NE); the map MAP(1:NE) of the
// final pattern, the kept one or that made in the step's arrays (the final
// pattern itself is lent to the trial's call, `rows_loan`); and where
// the arrays are the step's own (`step`), the row array IRN and the length
// LA that the factorisation by blocks may use, where the trial may
// factorise the kept blocks in the places and with the room that
// factorisation gives them, A then being the step's values themselves.
struct trial_arrays {
  rt::one_based<float> a;
  const i32* map = nullptr;
  rt::one_based<i32> irn;  // null when the arrays are the caller's own
  ngmnz::contents_record* record = nullptr;  // what the step's arrays hold (null with the caller's own)
  i32 la = 0;
  bool step() const { return static_cast<bool>(irn); }
};

// Whether a trial puts the values into the permuted structure in the
// step's arrays themselves, where the factorisation that follows puts them
// (from the copy behind the entries that it makes there first, which its
// factors then write over): where that factorisation takes the trial's
// factors over (TAKES_OVER, and not VALUES_APART), the map puts the entries
// on every place once (no sum) and the arrays have room for the copy.
bool permutes_in_place(const kept_analysis& k, const trial_arrays& target, i32 n, i32 ne, bool sum, bool takes_over,
                       bool values_apart) {
  const ma48_keep_offsets o(n, n);
  const i32 nzperm = k.pattern.keep()[static_cast<std::size_t>(o.iptro + n)] - 1;
  return target.step() && !sum && k.pattern.map_fills().value_or(false) && nzperm == ne && takes_over &&
         !values_apart && target.la >= 2LL * ne;
}

// Factorises every non-triangular diagonal block of the kept analysis with
// the new values, the kept column sequence and threshold pivoting at the
// reuse threshold u that prefers the kept row order. A block whose packed
// pivots all land on their kept rows keeps its choice. Where a kept pivot
// falls below the threshold the factorisation has taken the next row of the
// kept order that passes it: the block is repaired (kept columns, the rows
// as taken) when every packed column found a pivot and the factors stay
// within the fill limit; otherwise it is analysed afresh. Either way every
// packed pivot of a kept or repaired block passes the same threshold test
// as a fresh analysis applies. Expects the new values in A(1:NE) of the
// arrays (`trial_arrays`) and the final pattern lent as PROW.
//
// On the step's arrays each block is first factorised where the
// factorisation by blocks will put its factors, with the room it will give
// them, after the copy of the values it makes there first: a factorisation
// whose threshold is at most u then takes the same pivots (the kept row of
// each column passes any lower threshold, and the rows before it are
// taken) and makes every byte the same, so while every block so far has
// kept its pivots without running short of that room, what the trial
// leaves is made in HANDED for it to take over where `takes_over` (the
// call's word that the factorisation that follows is handed it; see
// ma48mod::trial_factors_fit). Once one
// block has not, the rest are tried in the trial's own arrays, and a block
// that did not keep its pivots there is tried again in them: the verdicts,
// and the rooms kept for the next pass, are those of the trial in its own
// arrays alone. Where `takes_over` (and not `values_apart`) the permuted
// values may be left in the step's arrays in place of the entries, and
// their owner records what the arrays hold (`ngmnz::contents`: the trial's
// factors, and its values in place). VALUES_PLACED: the pass that made the
// final pattern put them there already (`permutes_in_place`).
std::map<i32, block_trial> trial_factorisation(i32 n, i32 ne, const float* cntl, const i32* icntl, float u,
                                               kept_analysis& k, const trial_arrays& target,
                                               const ma48mod::rows_loan& prow, bool takes_over, bool values_apart,
                                               bool values_placed, std::optional<trial_handover>& handed) {
  const i32* const final_map = target.map;
  std::map<i32, block_trial> verdict;
  // The trial's own arrays, for the blocks not tried where the
  // factorisation by blocks puts them: this pass's alone, given back when
  // it returns, so that no kept pass holds them beside the step's arrays
  // (the factorisation writes before it reads, so fresh room serves as
  // well as a kept one).
  std::vector<float> own_fact;
  std::vector<i32> own_irnf;
  rt::one_based<const i32> keep(k.pattern.keep().data());
  rt::one_based<const i32> map(final_map);
  const ma48_keep_offsets o(n, n);
  const i32 nzperm = keep[o.iptro + n + 1] - 1;
  // The values as the factorisation by blocks puts them into the permuted
  // structure (a sum starts from the first entry's value, as there).
  const bool sum = map[1] < 0;
  const auto places = static_cast<std::size_t>(std::max(nzperm, 0)) + 1;
  if (!k.pattern.map_fills()) k.pattern.learn_map_fills(map_fills_once(final_map, ne, nzperm));
  // The values go into the permuted structure in the step's arrays where
  // the factorisation that follows takes them (`permutes_in_place`). A trial
  // that does not leave its factors for it puts the entries back from them
  // before it returns (`put_entries_back`).
  const bool permute_in_place = permutes_in_place(k, target, n, ne, sum, takes_over, values_apart);
  if (values_placed && !permute_in_place)
    lu_error_stop("MA48A_CLEAN", "E-Trial values placed where they are not to be", termination::prog_err_id);
  rt::one_based<float> value;
  const float* const a = target.a.ptr(1);
  const float* from = a;  // the entries' values the trial puts in
  if (permute_in_place) {
    k.values.trial_room.release();
    if (!values_placed)
      std::memcpy(target.a.ptr(ne + 1), target.a.ptr(1), static_cast<std::size_t>(ne) * sizeof(float));
    from = target.a.ptr(ne + 1);
    value = target.a;
  } else {
    bool fresh = false;  // new room is zeros
    float* const room = k.values.trial_room.hold(places, fresh);
    if (!fresh && !*k.pattern.map_fills()) {
      std::fill_n(room, places, 0.0f);
    } else if (!fresh) {
      room[0] = 0.0f;  // every other place is written below
    }
    value = rt::one_based<float>(room + 1);
  }
  // The values' digest, for the factorisation that takes the trial's
  // factors over, is taken in the same pass over them (of the permuted
  // values, once they are in, where they stay in place).
  digest_lanes digest;
  const auto* bytes = reinterpret_cast<const unsigned char*>(a);
  const auto put = [&](i32 e) {
    const i32 p = e == 1 ? std::abs(map[1]) : map[e];
    if (p < 1 || p > nzperm) return;  // an entry out of range
    if (sum && e > 1) {
      value[p] += from[e - 1];
    } else {
      value[p] = from[e - 1];
    }
  };
  // (Where the final pattern was made, its pass put them in already.)
  if (!values_placed) {
    i32 e = 1;
    if (!sum) {
      // Each value is stored at its place (scattered over the permuted
      // structure): the places of the entries 64 ahead are fetched for writing
      // meanwhile, so that the stores do not wait for their lines one by one.
      for (; e + 71 <= ne; e += 8) {
        if (!permute_in_place) digest.eight(bytes + 4 * static_cast<std::int64_t>(e - 1));
        for (i32 q = e; q < e + 8; ++q) {
          const i32 ahead = map[q + 64];
          if (ahead >= 1 && ahead <= nzperm) __builtin_prefetch(&value[ahead], 1);
          put(q);
        }
      }
    }
    for (; e + 7 <= ne; e += 8) {
      if (!permute_in_place) digest.eight(bytes + 4 * static_cast<std::int64_t>(e - 1));
      for (i32 q = e; q < e + 8; ++q) put(q);
    }
    for (; e <= ne; ++e) {
      if (!permute_in_place) digest.one(bytes + 4 * static_cast<std::int64_t>(e - 1));
      put(e);
    }
  }
  const std::uint64_t values = permute_in_place ? values_digest(target.a.ptr(1), ne) : digest.done(ne);
  // The block factorisations' controls.
  const std::vector<float> c{cntl[0], std::min(std::max(u, 0.0f), 1.0f), cntl[2], cntl[3], 0.0f};
  const std::vector<i32> ic{icntl[0], icntl[1], 0, icntl[3], icntl[4], 0, 0};
  const i32 nb = keep[o.kblock + 3];
  handed.reset();
  trial_handover h;  // handed over where every block kept its pivots in place
  // The factors begin behind the permuted structure, which must not reach
  // into the entries handed in (an analysis afresh still needs them), and
  // the factorisation first copies the values behind them.
  bool in_place = target.step() && !sum && nzperm >= ne && target.la >= 2LL * ne;
  // Where the last factorisation by blocks recorded the factors of these
  // pivots, each block is refactorised on them in place (JOB 2, no search)
  // and checked as a JOB 1 call at u would choose: a block that passes has
  // the factors that call makes, bit for bit; one that fails is factorised
  // afresh as before, which also writes where the later blocks' factors go,
  // so they are factorised afresh too.
  const ma48mod::factor_record none;
  const ma48mod::factor_record& rec = k.values.factored ? *k.values.factored : none;
  bool on_record = in_place && k.values.factored && rec.n == n && rec.ne == ne && rec.nzperm == nzperm && c[2] == 0.0f;
  std::size_t next_recorded = 0;  // the next block of the record
  // The copy is what a factorisation afresh leaves behind its factors; a
  // trial on the record writes every place of the factors it reads, and no
  // call reads the places behind them, so it makes none.
  if (in_place && !on_record && !permute_in_place)
    std::memcpy(target.a.ptr(ne + 1), target.a.ptr(1), static_cast<std::size_t>(ne) * sizeof(float));
  // A triangular block with a diagonal entry at most CNTL(4) is factorised
  // as a general block by the factorisation, at a place the trial does not
  // know.
  const float tol = std::max(cntl[3], 0.0f);
  std::int64_t kk = 0;  // where the next block's factors begin, behind the permuted structure
  i32 k0 = 0;
  for (i32 jb = 1; jb <= nb; ++jb) {
    const i32 nr = keep[o.nblock + 3 * jb];
    const i32 np = keep[o.mblock + 3 * jb];
    if (np < 0) {
      for (i32 j = 1; j <= nr && in_place; ++j)
        if (std::fabs(value[static_cast<std::size_t>(keep[o.iptrd + k0 + j])]) <= tol) in_place = false;
      k0 += nr;
      continue;
    }
    const i32 first = keep[o.iptrd + k0 + 1];
    const i32 nzb = keep[o.iptrd + k0 + nr + 1] - first;
    // The block's rows numbered within it: the kept pattern's own, shifted
    // in place while the block is tried and shifted back after (a copy would
    // be as large as the block's entries, nearly all of them in one block).
    const i32 spare_row = 0;  // the rows of a block without entries, as a copy of none had them
    prow.shifted(first - 1, std::max(nzb, 0), k0, [&](const i32* shifted) {
      const i32* const rows = nzb > 0 ? shifted : &spare_row;
      std::vector<i32> start(static_cast<std::size_t>(nr));
      for (i32 j = 1; j <= nr; ++j) start[static_cast<std::size_t>(j - 1)] = keep[o.iptrd + k0 + j] - first + 1;
      std::vector<i32> ip(static_cast<std::size_t>(nr)), iw(static_cast<std::size_t>(nr + 2 * nr)),
          iptrl(static_cast<std::size_t>(nr)), iptru(static_cast<std::size_t>(nr));
      std::vector<float> w(static_cast<std::size_t>(nr));
      const std::vector<i32> iq1(1, 0);
      // The block's last search bounds a trial that has left its rows.
      const auto kb = k.pattern.blocks.find(jb);
      const double room = kb == k.pattern.blocks.end() ? 0.0 : kb->second.searched_room;
      const double ops = kb == k.pattern.blocks.end() ? 0.0 : kb->second.searched_work;
      i32& lfact = k.pattern.last_trial_room[jb];
      // Never more than the block's factors can take when they are full.
      const double full = static_cast<double>(nr) * nr + 3.0 * nr + nzb + 2.0;
      // A room kept (or read from a file) past twice that is none a trial
      // of this block asked for: its own arrays would be taken for nothing.
      lfact = static_cast<i32>(std::min<double>(std::max(lfact, 0), std::min(4.0 * full, 2.0e9)));
      lfact = std::max({lfact, 3 * (nzb + 2), 2 * nr + 2});
      const i32 limit = static_cast<i32>(std::min({k.repair_limits.fill * room, full, 2.0e9}));
      // The room the factorisation by blocks gives the block (it grows the
      // arrays first where the room is below the block's entries).
      const std::int64_t given = static_cast<std::int64_t>(target.la) - nzperm - kk;
      if (given < std::max(nzb + 2, nr) || given > std::numeric_limits<i32>::max()) in_place = false;
      block_trial t;
      std::vector<i32> info(7, 0);
      float rinfo = 0.0f;
      // One factorisation of the block into FACT/IRNF of length SIZE.
      const auto factorise = [&](float* fact, i32* irnf, i32 size, trial_watch& watch) {
        for (i32 i = 1; i <= nr; ++i) ip[static_cast<std::size_t>(i - 1)] = i;
        std::fill(info.begin(), info.end(), 0);
        rinfo = 0.0f;
        watch.work_limit = k.repair_limits.work * ops;
        Ma50bWork fw(nr, nr, std::max(nzb, 1), 1, &value[static_cast<std::size_t>(first)], rows, start.data(),
                     c.data(), ic.data(), ip.data(), iq1.data(), np, size, fact, irnf, iptrl.data(), iptru.data(),
                     w.data(), iw.data(), info.data(), rinfo);
        fw.hooks = &watch;
        fw.run();
      };
      // Whether every packed column found a pivot, and whether one left its
      // kept row.
      const auto pivots = [&](const i32* irnf, bool& moved) {
        moved = false;
        for (i32 col = 1; col <= np; ++col) {
          const i32 lo = iptru[static_cast<std::size_t>(col - 1)] + 1;  // the pivot
          const i32 hi = iptrl[static_cast<std::size_t>(col - 1)];
          if (hi < lo) return false;  // no entry of the column passed
          if (irnf[lo - 1] != col) moved = true;
        }
        return true;
      };
      bool decided = false;
      if (in_place) {
        float* fact = target.a.ptr(nzperm + 1 + kk);
        i32* irnf = target.irn.ptr(nzperm + 1 + kk);
        trial_watch watch;
        bool refactorised = false;
        if (on_record && next_recorded < rec.blocks.size()) {
          const ma48mod::factor_record::block& b = rec.blocks[next_recorded++];
          const std::int64_t count =
              b.nr == nr ? static_cast<std::int64_t>(rec.iptrl[static_cast<std::size_t>(b.at + nr - 1)]) + b.mf : 0;
          if (b.jb == jb && b.j1 == k0 + 1 && b.nr == nr && b.kk == kk && b.info4 <= given && count <= given) {
            const auto at = static_cast<std::ptrdiff_t>(b.at);
            // The factors' row indices as that factorisation left them (the
            // passes between use the arrays behind the entries as work space).
            std::copy_n(rec.irnf.begin() + static_cast<std::ptrdiff_t>(b.rows_at), count, irnf);
            std::copy_n(rec.iptrl.begin() + at, nr, iptrl.begin());
            std::copy_n(rec.iptru.begin() + at, nr, iptru.begin());
            for (i32 i = 1; i <= nr; ++i) ip[static_cast<std::size_t>(i - 1)] = i;
            std::fill(info.begin(), info.end(), 0);
            rinfo = 0.0f;
            Ma50bWork fw(nr, nr, std::max(nzb, 1), 2, &value[static_cast<std::size_t>(first)], rows,
                         start.data(), c.data(), ic.data(), ip.data(), iq1.data(), np, static_cast<i32>(given), fact,
                         irnf, iptrl.data(), iptru.data(), w.data(), iw.data(), info.data(), rinfo);
            fw.kept_pivots = true;
            fw.run();
            if (info[0] >= 0 && fw.kept_missed == 0) {
              // What the JOB 1 call leaves that JOB 2 does not write: its
              // room, the full part's rows, the tolerances in FACT(1:2) and
              // its work state.
              info[3] = b.info4;
              info[6] = b.mf;
              fact[0] = c[2];
              fact[1] = c[3];
              std::copy_n(rec.iw.begin() + 3 * at, 3 * nr, iw.begin());
              refactorised = true;
            }
          }
        }
        if (!refactorised) {
          on_record = false;
          factorise(fact, irnf, static_cast<i32>(given), watch);
        }
        bool moved = false;
        if (!watch.too_dear && !watch.short_of_room && info[0] == 0 && pivots(irnf, moved) && !moved) {
          // The trial in its own arrays, of room max(lfact, limit), asks for
          // more while the block's room INFO(4) passes it, at most three
          // times, and then keeps the pivots.
          for (int attempt = 0; attempt < 3 && !decided; ++attempt) {
            const i32 size = std::max(lfact, limit);
            if (info[3] > size) {
              lfact = std::max(2 * size, size + nr);
              continue;
            }
            lfact = std::max(lfact, info[3]);
            t.how = block_trial::kind::kept;
            decided = true;
          }
          if (!decided) decided = true;  // out of attempts: analysed afresh, as in the trial's own arrays
        }
        if (t.how == block_trial::kind::kept) {
          const i32 base = static_cast<i32>(h.ip.size());
          h.blocks.push_back({jb, k0 + 1, nr, static_cast<i32>(kk), base});
          h.ip.insert(h.ip.end(), ip.begin(), ip.end());
          h.iptrl.insert(h.iptrl.end(), iptrl.begin(), iptrl.end());
          h.iptru.insert(h.iptru.end(), iptru.begin(), iptru.end());
          h.iw.insert(h.iw.end(), iw.begin(), iw.end());
          std::array<i32, 7> in{};
          std::copy(info.begin(), info.end(), in.begin());
          h.info.push_back(in);
          // The factorisation by blocks counts each pivot and the full part.
          const i32 mf = info[6], nf = nr - np;
          const float counted = static_cast<float>(np);
          h.rinfo.push_back(mf >= 1 && nf >= 1 ? ma50_full_part_work(counted, mf, nf) : counted);
          kk += ma48_block_reach(iptrl[static_cast<std::size_t>(nr - 1)], info[6], nr, nr, np);
        } else {
          in_place = false;
        }
      }
      for (int attempt = 0; attempt < 3 && !decided; ++attempt) {
        const i32 size = std::max(lfact, limit);
        if (own_fact.size() < static_cast<std::size_t>(size)) {
          own_fact.resize(static_cast<std::size_t>(size));
          own_irnf.resize(static_cast<std::size_t>(size));
        }
        float* fact = own_fact.data();
        i32* irnf = own_irnf.data();
        trial_watch watch;
        factorise(fact, irnf, size, watch);
        if (watch.too_dear) break;  // the rows taken cost too much: a new search
        if (watch.short_of_room) {
          if (watch.moved) break;
          lfact = std::max(2 * size, size + nr);  // the kept rows need more than their estimate
          continue;
        }
        if (info[0] == -3 && !watch.moved && info[3] > size) {
          lfact = info[3];  // the full part did not fit
          continue;
        }
        if (info[0] != 0) break;
        bool moved = false;
        if (!pivots(irnf, moved)) break;
        if (!moved) {
          lfact = std::max(lfact, info[3]);
          t.how = block_trial::kind::kept;
          break;
        }
        if (static_cast<double>(info[3]) > k.repair_limits.fill * room ||
            static_cast<double>(rinfo) > k.repair_limits.work * ops)
          break;
        t.how = block_trial::kind::repaired;
        t.position = ip;
        t.lfact = info[3];
        break;
      }
      verdict[jb] = std::move(t);
    });
    k0 += nr;
  }
  if (!in_place || !takes_over) {
    if (permute_in_place) {
      *target.record = {ngmnz::holds::trial_values};
      ma48mod::put_entries_back(*target.record, target.a, final_map, ne);
    }
    return verdict;
  }
  h.on_record = on_record && next_recorded == rec.blocks.size();
  h.n = n;
  h.ne = ne;
  h.la = target.la;
  h.u = ma50_threshold(c[1]);
  h.cntl3 = c[2];
  h.cntl4 = c[3];
  h.icntl5 = ic[4];
  h.digest_of_values = values;
  h.keep = k.pattern.keep();
  handed = std::move(h);
  *target.record = {permute_in_place ? ngmnz::holds::trial_values : ngmnz::holds::trial_factors};
  return verdict;
}

// The kept choice of a block with the rows its trial took: the row at kept
// position p moves to the position the trial gave it; the room the factors
// took is the least the block may report.
block_choice repaired_choice(const block_choice& c, const block_trial& t) {
  block_choice r = c;
  for (std::size_t i = 0; i < r.ip.size(); ++i) r.ip[i] = t.position[static_cast<std::size_t>(c.ip[i] - 1)];
  r.info5[3] = std::max(r.info5[3], t.lfact);
  return r;
}

// Whether a trial's verdict fits the kept choice of its block.
bool fits(const block_choice& c, const block_trial& t) {
  return t.how != block_trial::kind::repaired || (t.position.size() == c.ip.size() && c.ip.size() == c.iq.size());
}

// Puts the rows the trials took into the kept analysis itself, for a call in
// which no block needs a new search: the block triangular form, the map and
// the column order stay, only the rows of repaired blocks are renumbered
// (the permuted pattern, the row permutation) and the room the analysis
// reports grows with what the trials took. The result is what the analysis
// by blocks gives when it replays the repaired choices. False (nothing
// touched) when a verdict does not fit the kept analysis.
bool renumber_repaired(kept_analysis& k, const std::map<i32, block_trial>& verdict, i32& repaired) {
  const i32 n = k.pattern.n(), ne = k.pattern.ne();
  const ma48_keep_offsets o(n, n);
  rt::one_based<const i32> keep(k.pattern.keep().data());
  const i32 nb = keep[o.kblock + 3];
  std::vector<i32> to(static_cast<std::size_t>(n) + 1);
  for (i32 i = 0; i <= n; ++i) to[static_cast<std::size_t>(i)] = i;
  // Block offsets and the order of the block analyses (last block first).
  std::vector<i32> offset(static_cast<std::size_t>(nb) + 2, 0);
  for (i32 jb = 1; jb <= nb; ++jb)
    offset[static_cast<std::size_t>(jb) + 1] = offset[static_cast<std::size_t>(jb)] + keep[o.nblock + 3 * jb];
  std::map<i32, block_choice> now;
  std::vector<std::pair<i32, i32>> analysed;  // (block, rows) in the order analysed
  for (i32 jb = nb; jb >= 1; --jb) {
    if (keep[o.mblock + 3 * jb] < 0) continue;
    const i32 nr = keep[o.nblock + 3 * jb];
    analysed.emplace_back(jb, nb == 1 ? k.pattern.m() : nr);
    const auto c = k.pattern.blocks.find(jb);
    const auto t = verdict.find(jb);
    const i32 k0 = offset[static_cast<std::size_t>(jb)];
    if (c == k.pattern.blocks.end()) {
      if (keep[o.iptrd + k0 + nr + 1] > keep[o.iptrd + k0 + 1])
        return false;  // a block with entries that the kept analysis did not record
      continue;        // an empty block
    }
    if (t == verdict.end() || t->second.how == block_trial::kind::fresh || !fits(c->second, t->second) ||
        c->second.nr != nr)
      return false;
    if (t->second.how != block_trial::kind::repaired) continue;
    now[jb] = repaired_choice(c->second, t->second);
    for (i32 p = 1; p <= nr; ++p)
      to[static_cast<std::size_t>(k0 + p)] = k0 + t->second.position[static_cast<std::size_t>(p - 1)];
  }
  // The rows handed in are made from the final pattern before it is
  // renumbered, and left to it again after where they still follow.
  k.pattern.renumber_rows(to);
  // The room each analysed block reports, and the least room the
  // factorisation by blocks is then said to need.
  long long s = ne, best = ne;
  for (std::size_t idx = 1; idx <= analysed.size(); ++idx) {
    const auto [jb, rows] = analysed[idx - 1];
    const auto r = now.find(jb);
    if (r != now.end()) {
      k.pattern.set_reported_room(o.iptrl + static_cast<i32>(idx), r->second.info5[3]);
      k.pattern.set_reported_room(o.iptru + static_cast<i32>(idx), r->second.info5[3] - 2 * rows);
    }
  }
  for (std::size_t idx = analysed.size(); idx >= 1; --idx) {
    const long long f = keep[o.iptrl + static_cast<i32>(idx)];
    best = std::max(best, s + f);
    s = s + f - 2LL * analysed[idx - 1].second;
  }
  k.pattern.info[3] = std::max(k.pattern.info[3], static_cast<i32>(std::min<long long>(best, 2147483647LL)));
  for (auto& [jb, c] : now) k.pattern.blocks[jb] = std::move(c);
  repaired = static_cast<i32>(now.size());
  return true;
}

// Answers for the blocks whose trial kept or repaired the pivots and
// records every block analysis.
struct reuse_filter final : Ma48aBlockFilter {
  const kept_analysis* previous = nullptr;  // null: nothing to reuse
  std::map<i32, block_trial> verdict;
  std::map<i32, block_choice> now;
  i32 reused = 0, repaired = 0, redone = 0;

  bool replay(Ma48aWork&, i32 JB, i32 rows, i32 nr, i32 nzb, i32, const float*, const i32*, i32* iq, i32* ip,
              i32& np, i32* info5, float& rinfo5) override {
    if (previous == nullptr) return false;
    auto it = previous->pattern.blocks.find(JB);
    auto v = verdict.find(JB);
    if (it == previous->pattern.blocks.end() || v == verdict.end()) return false;
    const block_choice& c = it->second;
    const block_trial& t = v->second;
    if (c.rows != rows || c.nr != nr || c.nzb != nzb || t.how == block_trial::kind::fresh || !fits(c, t)) {
      ++redone;
      return false;
    }
    block_choice& taken = now[JB];
    if (t.how == block_trial::kind::repaired) {
      taken = repaired_choice(c, t);
      ++repaired;
    } else {
      taken = c;
      ++reused;
    }
    std::copy(taken.iq.begin(), taken.iq.end(), iq);
    std::copy(taken.ip.begin(), taken.ip.end(), ip);
    np = taken.np;
    std::copy(taken.info5, taken.info5 + 7, info5);
    rinfo5 = taken.rinfo5;
    return true;
  }

  void record(Ma48aWork&, i32 JB, i32 rows, i32 nr, i32 nzb, const i32* iq, const i32* ip, i32 np,
              const i32* info5, float rinfo5) override {
    block_choice& c = now[JB];
    c.rows = rows;
    c.nr = nr;
    c.nzb = nzb;
    c.np = np;
    c.iq.assign(iq, iq + nr);
    c.ip.assign(ip, ip + rows);
    std::copy(info5, info5 + 7, c.info5);
    c.rinfo5 = rinfo5;
    c.searched_room = static_cast<double>(info5[3]);
    c.searched_work = static_cast<double>(rinfo5);
  }
};

// Rows and columns left out of a maximum matching of the pattern (the
// singular part of a structurally singular matrix).
void unmatched(i32 n, const std::vector<i32>& irn, const std::vector<i32>& jcn, std::vector<i32>& rows,
               std::vector<i32>& cols) {
  std::vector<std::vector<i32>> colrows(static_cast<std::size_t>(n) + 1);
  for (std::size_t k = 0; k < irn.size(); ++k) {
    if (irn[k] >= 1 && irn[k] <= n && jcn[k] >= 1 && jcn[k] <= n) colrows[static_cast<std::size_t>(jcn[k])].push_back(irn[k]);
  }
  std::vector<i32> rowmate(static_cast<std::size_t>(n) + 1, 0), colmate(static_cast<std::size_t>(n) + 1, 0),
      seen(static_cast<std::size_t>(n) + 1, 0);
  // Augmenting paths by an explicit depth-first search (no recursion: the
  // paths may be as long as the order).
  for (i32 j0 = 1; j0 <= n; ++j0) {
    struct frame {
      i32 col;
      std::size_t next;
    };
    std::vector<frame> stack{{j0, 0}};
    std::vector<std::pair<i32, i32>> path;  // (column, row) taken at each depth
    bool found = false;
    while (!stack.empty() && !found) {
      frame& f = stack.back();
      const auto& list = colrows[static_cast<std::size_t>(f.col)];
      if (f.next >= list.size()) {
        stack.pop_back();
        if (!path.empty()) path.pop_back();
        continue;
      }
      const i32 r = list[f.next++];
      if (seen[static_cast<std::size_t>(r)] == j0) continue;
      seen[static_cast<std::size_t>(r)] = j0;
      path.emplace_back(f.col, r);
      if (rowmate[static_cast<std::size_t>(r)] == 0) {
        found = true;
      } else {
        stack.push_back({rowmate[static_cast<std::size_t>(r)], 0});
      }
    }
    if (!found) continue;
    for (const auto& [c, r] : path) {
      rowmate[static_cast<std::size_t>(r)] = c;
      colmate[static_cast<std::size_t>(c)] = r;
    }
  }
  rows.clear();
  cols.clear();
  for (i32 i = 1; i <= n; ++i) {
    if (rowmate[static_cast<std::size_t>(i)] == 0) rows.push_back(i);
    if (colmate[static_cast<std::size_t>(i)] == 0) cols.push_back(i);
  }
}

// Entries the search for a dependent set may keep (reduced columns and
// multipliers together). The set is a debugging aid: a matrix whose
// elimination in column order fills beyond this gets no report rather than
// a run that exhausts memory.
constexpr std::int64_t kDependentSetEntries = 5'000'000;

// One linearly dependent set of columns: the first column that the earlier
// columns span, and those of them it is made of. Empty when none is found.
//
// The columns are reduced one by one against the earlier pivot columns, all
// kept sparse: a reduced column is zero in the pivot rows of the columns
// before it, so the pivots a column meets are taken in their order from a
// heap as its pattern grows. The first column that reduces to (nearly)
// nothing is the failing one; its multipliers, run back through the
// multipliers of the pivot columns, give its combination of the original
// columns.
std::vector<i32> dependent_set(i32 n, i32 ne, const float* a, const std::vector<i32>& irn,
                               const std::vector<i32>& jcn) {
  std::vector<i32> out;
  if (n < 1) return out;
  const auto N = static_cast<std::size_t>(n);
  // The matrix by columns, entries outside the order left out.
  std::vector<std::size_t> start(N + 1, 0);
  for (i32 k = 0; k < ne; ++k) {
    const i32 i = irn[static_cast<std::size_t>(k)], j = jcn[static_cast<std::size_t>(k)];
    if (i >= 1 && i <= n && j >= 1 && j <= n) ++start[static_cast<std::size_t>(j)];
  }
  for (std::size_t j = 1; j <= N; ++j) start[j] += start[j - 1];
  std::vector<i32> crow(start[N]);
  std::vector<double> cval(start[N]);
  {
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (i32 k = 0; k < ne; ++k) {
      const i32 i = irn[static_cast<std::size_t>(k)], j = jcn[static_cast<std::size_t>(k)];
      if (i < 1 || i > n || j < 1 || j > n) continue;
      const std::size_t p = next[static_cast<std::size_t>(j - 1)]++;
      crow[p] = i - 1;
      cval[p] = a[k];
    }
  }
  struct sparse_column {
    std::vector<i32> idx;
    std::vector<double> val;
  };
  // Per pivot: its reduced column, its pivot row, its original column and
  // its multipliers against the earlier pivots.
  std::vector<sparse_column> red, mult;
  std::vector<i32> prow, pcol;
  std::vector<double> pval;
  std::vector<i32> pivot_of_row(N, -1);
  std::vector<double> v(N, 0.0);
  std::vector<char> in_pattern(N, 0);
  std::vector<i32> pattern;
  std::int64_t kept = 0;
  for (std::size_t j = 0; j < N; ++j) {
    pattern.clear();
    std::vector<i32> heap;  // pivot numbers met, smallest first
    const auto touch = [&](i32 r) {
      if (in_pattern[static_cast<std::size_t>(r)]) return;
      in_pattern[static_cast<std::size_t>(r)] = 1;
      pattern.push_back(r);
      const i32 k = pivot_of_row[static_cast<std::size_t>(r)];
      if (k >= 0) {
        heap.push_back(k);
        std::push_heap(heap.begin(), heap.end(), std::greater<>());
      }
    };
    double size = 0.0;
    for (std::size_t p = start[j]; p < start[j + 1]; ++p) {
      touch(crow[p]);
      v[static_cast<std::size_t>(crow[p])] += cval[p];
    }
    for (const i32 r : pattern) size = std::max(size, std::fabs(v[static_cast<std::size_t>(r)]));
    sparse_column m;
    while (!heap.empty()) {
      std::pop_heap(heap.begin(), heap.end(), std::greater<>());
      const i32 k = heap.back();
      heap.pop_back();
      const auto K = static_cast<std::size_t>(k);
      const auto pr = static_cast<std::size_t>(prow[K]);
      const sparse_column& rk = red[K];
      const double f = v[pr] / pval[K];
      if (f == 0.0) continue;
      for (std::size_t q = 0; q < rk.idx.size(); ++q) {
        touch(rk.idx[q]);
        v[static_cast<std::size_t>(rk.idx[q])] -= f * rk.val[q];
      }
      v[pr] = 0.0;
      m.idx.push_back(k);
      m.val.push_back(f);
    }
    double best = 0.0;
    i32 bestrow = -1;
    for (const i32 r : pattern) {
      if (pivot_of_row[static_cast<std::size_t>(r)] >= 0) continue;
      if (bestrow < 0 || std::fabs(v[static_cast<std::size_t>(r)]) > best) {
        best = std::fabs(v[static_cast<std::size_t>(r)]);
        bestrow = r;
      }
    }
    if (best <= 1.0e-5 * size) {
      for (const i32 r : pattern) v[static_cast<std::size_t>(r)] = 0.0, in_pattern[static_cast<std::size_t>(r)] = 0;
      // The column is sum x(k) * (original pivot column k): solve the unit
      // upper triangle of the pivots' multipliers, last pivot first.
      std::vector<double> x(red.size(), 0.0);
      for (std::size_t q = 0; q < m.idx.size(); ++q) x[static_cast<std::size_t>(m.idx[q])] = m.val[q];
      for (std::size_t k = red.size(); k-- > 0;) {
        if (x[k] == 0.0) continue;
        for (std::size_t q = 0; q < mult[k].idx.size(); ++q)
          x[static_cast<std::size_t>(mult[k].idx[q])] -= mult[k].val[q] * x[k];
      }
      double cmax = 1.0;
      for (const double e : x) cmax = std::max(cmax, std::fabs(e));
      out.push_back(static_cast<i32>(j + 1));
      for (std::size_t k = 0; k < x.size(); ++k)
        if (std::fabs(x[k]) > 1.0e-6 * cmax) out.push_back(pcol[k] + 1);
      std::sort(out.begin() + 1, out.end());
      return out;
    }
    const double v_best = v[static_cast<std::size_t>(bestrow)];
    // A new pivot: its reduced column without the rows of earlier pivots
    // (zero by construction) and without exact zeros.
    sparse_column rj;
    for (const i32 r : pattern) {
      const double e = v[static_cast<std::size_t>(r)];
      if (pivot_of_row[static_cast<std::size_t>(r)] < 0 && e != 0.0) {
        rj.idx.push_back(r);
        rj.val.push_back(e);
      }
      v[static_cast<std::size_t>(r)] = 0.0;
      in_pattern[static_cast<std::size_t>(r)] = 0;
    }
    kept += static_cast<std::int64_t>(rj.idx.size() + m.idx.size());
    if (kept > kDependentSetEntries) return out;
    pivot_of_row[static_cast<std::size_t>(bestrow)] = static_cast<i32>(red.size());
    prow.push_back(bestrow);
    pval.push_back(v_best);
    pcol.push_back(static_cast<i32>(j));
    red.push_back(std::move(rj));
    mult.push_back(std::move(m));
  }
  return out;
}

// Whether NE entries of an N by N matrix run by columns with their rows
// rising in each (no position twice, every index within 1 to N).
bool by_columns(const i32* irn, const i32* jcn, i32 ne, i32 n) {
  if (ne < 1 || jcn[0] < 1 || jcn[ne - 1] > n) return false;
  for (i32 k = 0; k < ne; ++k)
    if (irn[k] < 1 || irn[k] > n) return false;
  for (i32 k = 1; k < ne; ++k)
    if (jcn[k] < jcn[k - 1] || (jcn[k] == jcn[k - 1] && irn[k] <= irn[k - 1])) return false;
  return true;
}

// column_starts of NE entries whose columns JCN(1:NE) run from 1 to N
// without falling, found in the same one pass that checks it; empty when
// they do not. The rows are not read: whoever takes the starts checks them
// where it needs them (a column whose rows are a kept pattern's has rows
// that rise within 1 to N).
std::vector<i32> starts_of_rising_columns(const i32* jcn, i32 ne, i32 n) {
  if (ne < 1 || n < 1 || jcn[0] < 1 || jcn[ne - 1] > n) return {};
  std::vector<i32> start(static_cast<std::size_t>(n) + 1, 0);
  i32 col = 0;  // the column of the entry before
  for (i32 k = 0; k < ne; ++k) {
    const i32 j = jcn[k];
    if (j < col) return {};
    // Columns col + 1 to j start here (those between have no entries).
    for (; col < j; ++col) start[static_cast<std::size_t>(col)] = k;
  }
  for (; col <= n; ++col) start[static_cast<std::size_t>(col)] = ne;
  return start;
}

// Whether ROWS(0:COUNT-1) rise within 1 to N, as a column of entries by
// columns must have them.
bool rows_rise_within(const i32* rows, i32 count, i32 n) {
  for (i32 k = 0; k < count; ++k)
    if (rows[k] < 1 || rows[k] > n || (k > 0 && rows[k] <= rows[k - 1])) return false;
  return true;
}

// Where each of the N columns starts among NE entries by columns: column
// j's entries are at 0-based places start[j - 1] to start[j], exclusive.
std::vector<i32> column_starts(const i32* jcn, i32 ne, i32 n) {
  std::vector<i32> start(static_cast<std::size_t>(n) + 1, 0);
  for (i32 k = 0; k < ne; ++k) ++start[static_cast<std::size_t>(jcn[k])];
  for (std::size_t j = 1; j <= static_cast<std::size_t>(n); ++j) start[j] += start[j - 1];
  return start;
}

// The column indices of a pattern by columns, from its column starts.
std::vector<i32> columns_from_starts(const std::vector<i32>& start) {
  std::vector<i32> jcn(start.empty() ? 0 : static_cast<std::size_t>(start.back()));
  for (std::size_t j = 1; j < start.size(); ++j)
    std::fill(jcn.begin() + start[j - 1], jcn.begin() + start[j], static_cast<i32>(j));
  return jcn;
}

}  // namespace

namespace ma48mod {

namespace {

// ma48a_clean, with the trial's hand-over (`trial_takeover`) made in HANDED
// where the call is told that its factorisation takes it.
void analyse(kept_analysis& kept, analysis_arrays arrays, std::int32_t m, std::int32_t n, std::int32_t ne,
             std::int32_t job, std::int32_t la, rt::farray<float, 1>& a, rt::farray<std::int32_t, 1>& irn,
             rt::farray<std::int32_t, 1>& jcn, rt::farray_view<std::int32_t, 1> keep, const float* cntl,
             const std::int32_t* icntl, std::int32_t* info, float& rinfo, rt::farray<std::int32_t, 1>& lindepj,
             analysis_call call, std::optional<trial_takeover>& handed) {
  const bool changed = arrays == analysis_arrays::step;
  // The changed analysis works on the step's arrays themselves: any other
  // arrays handed with them would be read here and not there.
  if (changed && (&a != &ngmnz::eqcoef || &irn != &ngmnz::eqrow || &jcn != &ngmnz::eqcol))
    lu_error_stop("MA48A_CLEAN", "E-Arrays other than the step's handed as the step's", termination::prog_err_id);
  // The step's arrays as their owner, made of those handed in (checked to
  // be theirs), for the calls below that work on them.
  std::optional<ngmnz::step_arrays> step;
  if (changed) step.emplace(ngmnz::step_arrays{irn, a, jcn, ngmnz::contents});
  // The arrays hold this call's entries, as its caller says.
  if (step) step->contents = {};
  if (lindepj.allocated()) lindepj.deallocate();
  const auto allocation_failed = [] {
    termination::error_stop("MA48A_CLEAN", "E-Allocation of analysis work arrays failed", termination::alloc_err_id,
                            5014);
  };
  // The own path's settings: the depth of the pivot search, the column
  // filter (an entry below this share of its column's largest is no
  // candidate) and the columns too dense to be taken early.
  float c[5];
  i32 ic[9];
  std::copy(cntl, cntl + 5, c);
  std::copy(icntl, icntl + 9, ic);
  if (m_ma50flo::lu_max_search > 0) ic[3] = m_ma50flo::lu_max_search;
  c[1] = std::max(c[1], m_ma50flo::lu_eps_col);

  reuse_filter filter;
  const bool same_shape =
      kept.pattern.valid() && kept.pattern.changed() == changed && kept.pattern.m() == m && kept.pattern.n() == n &&
      kept.pattern.ne() == ne && m == n;
  // A caller's word that the entries are in the kept pattern spares the
  // comparison of their rows with the kept ones (read through the final
  // pattern where no copy is kept), and is held to the kept rows' digest in
  // one sweep instead: a word given for other entries would have the kept
  // pivots factorise another matrix. Where the pass makes the final pattern
  // over the entries (a map kept by columns, its pivots tried), that pass
  // checks their columns as it writes the map over them, and stops the
  // same way.
  const auto word_not_kept = [] {
    lu_error_stop("MA48A_CLEAN", "E-Entries said in the kept pattern are not (in_kept_pattern)",
                  termination::prog_err_id);
  };
  const bool columns_when_made = call.in_kept_pattern && same_shape &&
                                 kept.pattern.form() == pattern_form::map_by_columns && kept.attempt_reuse() &&
                                 job == 1;
  const bool same_cols = same_shape && (columns_when_made || kept.pattern.same_columns(&jcn(1)));
  if (call.in_kept_pattern && !(same_cols && words_digest(&irn(1), ne) == kept.pattern.rows_digest()))
    word_not_kept();
  const bool same_pattern = same_cols && (call.in_kept_pattern || kept.pattern.same_rows(0, ne, &irn(1)));
  const bool reuse = kept.attempt_reuse() && job == 1 && same_pattern;
  kept.last_reuse = {};
  bool rows_in_arrays = false;  // the kept rows put back in the arrays by a pass that made the final pattern there
  if (reuse) {
    kx_output::kx_to_out_1('t', 0, " Reusing strong connect permutations");
    const float u = m_ma50flo::lu_reuse_u >= 0.0f ? m_ma50flo::lu_reuse_u : cntl[1];
    filter.previous = &kept;
    // A map kept by columns: the final pattern and map are made where the
    // analysis leaves them, over the pass's pattern (the kept one).
    const bool final_pattern_in_arrays = kept.pattern.form() == pattern_form::map_by_columns;
    trial_arrays target;
    target.a = rt::one_based<float>(&a(1));
    target.map = final_pattern_in_arrays ? &jcn(1) : kept.pattern.final_map().data();
    if (changed) {
      // The length the factorisation by blocks may use: the smaller of the
      // value and row arrays.
      target.irn = rt::one_based<i32>(&irn(1));
      target.record = &step->contents;
      target.la = static_cast<i32>(std::max<std::int64_t>(0, std::min(a.size(), irn.size())));
    }
    // The pass that makes the final pattern also puts the values into the
    // permuted structure where the trial would (from their copy behind the
    // entries), so that the map is not read again for them.
    const bool values_placed =
        final_pattern_in_arrays && permutes_in_place(kept, target, n, ne, false, call.factorisation_takes_over, call.trial_values_apart);
    if (final_pattern_in_arrays) {
      kept_pattern::final_pattern_extras also{.check_columns = columns_when_made};
      if (values_placed) {
        std::memcpy(&a(ne + 1), &a(1), static_cast<std::size_t>(ne) * sizeof(float));
        also.from = &a(ne + 1);
        also.value = &a(1);
      }
      if (!kept.pattern.make_final_pattern(&irn(1), &jcn(1), also)) word_not_kept();
    }
    // The final pattern's rows, lent to the trial for its call alone.
    std::optional<trial_handover> made_over;
    const auto try_kept = [&](const ma48mod::rows_loan& rows) {
      filter.verdict = trial_factorisation(n, ne, c, ic, u, kept, target, rows, call.factorisation_takes_over,
                                           call.trial_values_apart, values_placed, made_over);
    };
    if (final_pattern_in_arrays) {
      ma48mod::rows_loan::lend(&irn(1), try_kept);
    } else {
      kept.pattern.lend_final_rows(try_kept);
    }
    const bool all = std::all_of(filter.verdict.begin(), filter.verdict.end(),
                                 [](const auto& v) { return v.second.how == block_trial::kind::kept; });
    if (all && made_over) {
      // Its permuted values in the step's arrays, or in the room the
      // hand-over holds until the factorisation gives it back.
      const bool in_place = step->contents.what == ngmnz::holds::trial_values;
      // The record it refactorised every block on goes with the factors.
      std::optional<factor_record> read;
      if (made_over->on_record) read.swap(kept.values.factored);
      handed = takeover_parts::make(std::move(*made_over), in_place,
                                    in_place ? value_room{} : std::move(kept.values.trial_room), std::move(read));
    }
    bool can_renumber = true;
    if (final_pattern_in_arrays && !all) {
      rows_in_arrays = true;
      // The pass's pattern back for an analysis, and the final pattern and
      // map as copies where the repaired blocks may be renumbered in them.
      can_renumber = std::none_of(filter.verdict.begin(), filter.verdict.end(),
                                  [](const auto& v) { return v.second.how == block_trial::kind::fresh; });
      kept.pattern.unmake_final_pattern(&irn(1), &jcn(1), can_renumber);
    }
    i32 repaired = 0;
    if (all || (can_renumber && renumber_repaired(kept, filter.verdict, repaired))) {
      // Every block keeps its columns, and its pivots or the rows its trial
      // took: the analysis is the kept one (made in the arrays where its map
      // is kept by columns).
      if (kept.pattern.form() != pattern_form::map_by_columns) {
        std::copy(kept.pattern.final_rows().begin(), kept.pattern.final_rows().end(), &irn(1));
        std::copy(kept.pattern.final_map().begin(), kept.pattern.final_map().end(), &jcn(1));
        if (final_pattern_in_arrays) kept.pattern.keep_map_by_columns_again(&irn(1), &jcn(1));
      }
      std::copy(kept.pattern.keep().begin(), kept.pattern.keep().end(), &keep(1));
      std::copy(kept.pattern.info, kept.pattern.info + 12, info);
      rinfo = kept.pattern.rinfo;
      ngma48a1 = kept.pattern.st1;
      ngma48a2 = kept.pattern.st2;
      kept.last_reuse.kept = static_cast<i32>(filter.verdict.size()) - repaired;
      kept.last_reuse.repaired = repaired;
      kx_output::kx_to_out_1('t', 0, repaired == 0 ? " ReUse of pivots successful"
                                                   : " Only part of previous pivots have been reused");
      return;
    }
  }

  // The pattern handed in, for the next call (the analysis leaves other
  // entries in the arrays); a kept analysis of the same pattern holds it.
  // From here the kept analysis is whatever this one ends with: on every way
  // out that does not keep it (a stop inside the analysis included) it is
  // forgotten, never left valid without its pattern.
  struct forget_unless_kept {
    kept_analysis& kept;
    bool kept_now = false;
    ~forget_unless_kept() {
      if (!kept_now) kept.forget();
    }
  } guard{kept};
  // The columns too dense to be taken early, marked for the analysis in
  // IW(1:N) (a pass that keeps its pivots never reads them).
  std::vector<i32> iw;
  try {
    iw.assign(static_cast<std::size_t>(std::max(6 * m + 3 * n, 1)), 1);
  } catch (const std::bad_alloc&) {
    allocation_failed();
    return;
  }
  if (m == n && keep.extent(1) >= static_cast<std::int64_t>(m) + 9 * static_cast<std::int64_t>(n) + 2) {
    std::vector<i32> count(static_cast<std::size_t>(n) + 1, 0);
    for (i32 k = 1; k <= ne; ++k)
      if (jcn(k) >= 1 && jcn(k) <= n) ++count[static_cast<std::size_t>(jcn(k))];
    bool any = false;
    for (i32 j = 1; j <= n; ++j) {
      const bool dense = count[static_cast<std::size_t>(j)] > m_ma50flo::lu_max_col_dense;
      iw[static_cast<std::size_t>(j - 1)] = dense ? 0 : 1;
      any = any || dense;
    }
    if (any) ic[7] = 1;
  }
  // The pattern handed in, kept beside the analysis (which leaves other
  // entries in the arrays): a pattern by columns keeps its column starts
  // alone, its column indices following from them, and no copy of its rows
  // either, only their digest: the analysis's output gives them back, and
  // they are checked against it once the analysis is done (`rows_from_
  // output`). So no copy as large as the entries stays beside the
  // analysis's work space, its dense store and indexes. Any other pattern
  // keeps a copy of its rows and columns.
  pattern_input in;
  if (same_pattern) {
    // The rows handed in are the kept ones.
    try {
      in = kept.pattern.take_input(rows_in_arrays, &irn(1));
    } catch (const std::bad_alloc&) {
      allocation_failed();
      return;
    }
  } else {
    try {
      in.by_columns = m == n && by_columns(&irn(1), &jcn(1), ne, n);
      if (in.by_columns) {
        in.rows_by_digest = true;
        in.starts = column_starts(&jcn(1), ne, n);
      } else {
        in.irn.assign(&irn(1), &irn(1) + std::max(ne, 0));
        in.jcn.assign(&jcn(1), &jcn(1) + std::max(ne, 0));
      }
    } catch (const std::bad_alloc&) {
      allocation_failed();
      return;
    }
  }
  // The rows' digest: the rows handed in, checked against it where no copy
  // is kept, and the kept pattern's, against which a later caller's word
  // that its entries are in it is held.
  const std::uint64_t rows_digest = words_digest(&irn(1), ne);
  // This analysis reads no more of the last one than the blocks' choices it
  // replays (none when it tries no reuse), and on every way out replaces or
  // forgets the rest (its pattern, map, trial values and factors' rows):
  // given back now, they are not held beside the dense store and indexes of
  // this analysis, whose peak they would raise by their whole size (a pass
  // that keeps only part of the pivots, or a step whose pattern gained
  // entries, as the second step of a run that leaves zeros out of its first).
  if (reuse)
    kept.keep_choices_only();
  else
    kept.forget();
  // The column indices handed in, for the reports of a failed analysis.
  const auto input_columns = [&]() -> const std::vector<i32>& {
    if (in.by_columns && in.jcn.empty()) in.jcn = columns_from_starts(in.starts);
    return in.jcn;
  };

  if (changed) {
    rt::errmes_t errmes;
    ma48ag_filtered(&filter, *step, m, n, ne, job, &keep(1), c, ic, iw.data(), info, rinfo, 400, &ngdebg::debg(1),
                    ngma48a1.maxnzbeforediag, ngma48a1.maxnzbeforediagblocknumber,
                    ngma48a1.maxnzbeforediagblocksize, ngma48a2.totnztriangblocks, ngma48a2.totnzoffdiagonal,
                    errmes);
  } else {
    ma48a_filtered(&filter, m, n, ne, job, la, &a(1), &irn(1), &jcn(1), &keep(1), c, ic, iw.data(), info, rinfo);
  }

  kept.last_reuse.kept = filter.reused;
  kept.last_reuse.repaired = filter.repaired;
  kept.last_reuse.redone = filter.redone;
  if (reuse && filter.reused + filter.repaired > 0)
    kx_output::kx_to_out_1('t', 0, " Only part of previous pivots have been reused");

  // A rank estimate below the order is a numerical singularity of the own
  // path even where the analysis by blocks only counted it (a zero on the
  // diagonal of a triangular block): the factorisation would meet it.
  if (m == n && info[0] >= 0 && info[4] < n && (info[0] & 2) == 0) info[0] += 2;
  const bool rank_deficient = info[0] >= 0 && (info[0] & 2) != 0;
  if (info[0] >= 0 && !rank_deficient) {
    kept.pattern.blocks.swap(filter.now);
    if (!reuse) kept.pattern.last_trial_room.clear();
    const ma48_keep_offsets o(m, n);
    const i32 nb = keep(o.kblock + 3);
    const i32 nzperm = keep(o.iptro + n + 1) - 1;
    const std::int64_t keeplen = std::min<std::int64_t>(keep.extent(1), o.kblock + 4LL * nb);
    std::copy(info, info + 12, kept.pattern.info);
    kept.pattern.rinfo = rinfo;
    kept.pattern.st1 = ngma48a1;
    kept.pattern.st2 = ngma48a2;
    if (!kept.pattern.keep_analysed(changed, m, n, ne, std::move(in), rows_digest, &keep(1), keeplen, nzperm, &irn(1),
                                    &jcn(1))) {
      kept.forget();
      return;
    }
    guard.kept_now = true;
    return;
  }
  kept.forget();
  if (info[0] == -4 && m == n) {
    // The singular part for the report: rows that no column can be matched
    // with, and the columns left without a row.
    std::vector<i32> rows, cols;
    // Without a copy the rows handed in are still in the arrays: the
    // analysis stops before its sort moves them.
    if (in.rows_by_digest) {
      if (words_digest(&irn(1), ne) != rows_digest) return;
      in.irn.assign(&irn(1), &irn(1) + ne);
    }
    unmatched(n, in.irn, input_columns(), rows, cols);
    for (std::size_t k = 0; k < rows.size() && k < cols.size(); ++k) {
      keep(static_cast<std::int64_t>(k) + 1) = rows[k];
      keep(static_cast<std::int64_t>(n) + static_cast<std::int64_t>(k) + 1) = cols[k];
    }
    return;
  }
  if (rank_deficient && m == n) {
    if (in.rows_by_digest) {
      // Without a copy, the rows handed in as the output gives them back.
      const ma48_keep_offsets o(m, n);
      const i32 nzperm = keep(o.iptro + n + 1) - 1;
      const rows_from_output out(m, ne, nzperm, &keep(1), &irn(1), &jcn(1));
      if (!out.rows(rows_digest, in.irn)) return;
    }
    std::vector<i32> set = dependent_set(n, ne, &a(1), in.irn, input_columns());
    if (!set.empty()) {
      lindepj.allocate(static_cast<std::int64_t>(set.size()));
      for (std::size_t k = 0; k < set.size(); ++k) lindepj(static_cast<std::int64_t>(k) + 1) = set[k];
    }
  }
}

}  // namespace

std::optional<trial_takeover> ma48a_clean(kept_analysis& kept, analysis_arrays arrays, std::int32_t m, std::int32_t n,
                                          std::int32_t ne, std::int32_t job, std::int32_t la, rt::farray<float, 1>& a,
                                          rt::farray<std::int32_t, 1>& irn, rt::farray<std::int32_t, 1>& jcn,
                                          rt::farray_view<std::int32_t, 1> keep, const float* cntl,
                                          const std::int32_t* icntl, std::int32_t* info, float& rinfo,
                                          rt::farray<std::int32_t, 1>& lindepj, analysis_call call) {
  std::optional<trial_takeover> handed;
  analyse(kept, arrays, m, n, ne, job, la, a, irn, jcn, keep, cntl, icntl, info, rinfo, lindepj, call, handed);
  return handed;
}

alignment_result align_with_kept(kept_analysis& kept, std::int32_t n, std::int32_t& ne, rt::farray<float, 1>& a,
                                 rt::farray<std::int32_t, 1>& irn, rt::farray<std::int32_t, 1>& jcn,
                                 bool may_leave_out) {
  alignment_result out;
  if (!kept.attempt_reuse() || !kept.pattern.valid() || !kept.pattern.by_columns() || kept.pattern.m() != n ||
      kept.pattern.n() != n || ne < 1)
    return out;
  out.ne_in = ne;
  rt::one_based<float> va(&a(1));
  rt::one_based<i32> vi(&irn(1));
  rt::one_based<const i32> vj(&jcn(1));
  // The entries must run by columns with rows rising in each, or the pass
  // is analysed afresh (which reports what is wrong with them). The columns
  // are checked here, in one pass over them; the rows only in a column that
  // differs from the kept one, as rows equal to a kept column's rise within
  // range (one pass over the rows less in a pass whose pattern is kept).
  const std::vector<i32> start = starts_of_rising_columns(vj.data(), ne, n);  // 0-based: entry k + 1 at k
  if (start.empty()) return out;
  const alignment_result refused = out;
  const std::vector<i32>& kstart = kept.pattern.column_starts();
  // The kept rows, read from the final pattern where it keeps no copy (the
  // columns that match are compared without them).
  const ma48mod::kept_pattern::row_reader ki(kept.pattern);
  const auto n1 = static_cast<std::size_t>(n);
  // Whether each column differs from the kept one, and the count written.
  std::vector<char> differs(n1 + 1, 0);
  std::int64_t count = 0;
  i32 outside = 0;
  std::vector<i32> lost;  // columns whose entry of the kept matching the pass lacks
  for (std::size_t j = 1; j <= n1; ++j) {
    const i32 ps = start[j - 1], pe = start[j], rs = kstart[j - 1], re = kstart[j];
    if (pe - ps == re - rs && kept.pattern.same_rows(rs, re, vi.ptr(ps + 1))) {
      count += pe - ps;
      continue;
    }
    if (!rows_rise_within(vi.ptr(ps + 1), pe - ps, n)) return refused;
    differs[j] = 1;
    i32 w = 0;
    for (i32 p = ps, r = rs; p < pe || r < re;) {
      const i32 c = p == pe ? 1 : r == re ? -1 : vi[p + 1] < ki[r] ? -1 : vi[p + 1] > ki[r] ? 1 : 0;
      if (c > 0) {
        // A zero goes where the kept matching may have its entry.
        if (kept.pattern.matching()[j] == ki[r]) lost.push_back(static_cast<i32>(j));
      }
      if (c < 0 && may_leave_out) {
        ++out.left_out;
      } else {
        ++w;
        outside += c < 0;
      }
      p += c <= 0;
      r += c >= 0;
    }
    count += w;
  }
  if (!lost.empty()) {
    // The zeros could hide a structurally singular pass: the pattern handed
    // in must have a matching of its own, or it is analysed afresh (which
    // reports it).
    std::vector<i32> match = kept.pattern.matching();
    for (const i32 j : lost) match[static_cast<std::size_t>(j)] = 0;
    if (!complete_matching(n, start, vi.data(), match)) return {};
  }
  if (count == kept.pattern.ne() && outside == 0 && out.left_out == 0 && ne == kept.pattern.ne()) {
    out.how = alignment::same;
    return out;
  }
  const std::int64_t room = std::min({a.extent(1), irn.extent(1), jcn.extent(1)});
  if (2 * count > room) return {};
  rt::one_based<i32> wj(&jcn(1));
  const auto move = [&](i32 from, i32 to, i32 len) {  // 1-based positions, overlap allowed
    if (from == to || len == 0) return;
    std::memmove(va.ptr(to), va.ptr(from), sizeof(float) * static_cast<std::size_t>(len));
    std::memmove(vi.ptr(to), vi.ptr(from), sizeof(i32) * static_cast<std::size_t>(len));
    std::memmove(wj.ptr(to), wj.ptr(from), sizeof(i32) * static_cast<std::size_t>(len));
  };
  // The entries outside the kept pattern out, the rest moved
  // forward column by column (runs of columns that match the kept ones at
  // once).
  std::vector<i32> now(start);  // where each column starts once they are out
  if (out.left_out > 0) {
    i32 w = 0;
    for (std::size_t j = 1; j <= n1;) {
      if (!differs[j]) {
        std::size_t e = j;
        while (e <= n1 && !differs[e]) ++e;
        const i32 len = start[e - 1] - start[j - 1];
        move(start[j - 1] + 1, w + 1, len);
        for (std::size_t q = j; q < e; ++q) now[q - 1] = w + (start[q - 1] - start[j - 1]);
        w += len;
        j = e;
        continue;
      }
      now[j - 1] = w;
      const i32 ps = start[j - 1], pe = start[j], rs = kstart[j - 1], re = kstart[j];
      for (i32 p = ps, r = rs; p < pe; ++p) {
        while (r < re && ki[r] < vi[p + 1]) ++r;
        if (r == re || ki[r] != vi[p + 1]) {
          out.left.row.push_back(vi[p + 1]);
          out.left.col.push_back(static_cast<i32>(j));
          out.left.value.push_back(va[p + 1]);
          continue;
        }
        ++w;
        if (w != p + 1) {
          va[w] = va[p + 1];
          vi[w] = vi[p + 1];
          wj[w] = wj[p + 1];
        }
      }
      ++j;
    }
    now[n1] = w;
  }
  // Zeros at the kept positions the entries lack, column by column from
  // the last: the place written is never before an entry still to be read.
  i32 end = static_cast<i32>(count);  // the last place written so far
  for (std::size_t j = n1; j >= 1;) {
    if (!differs[j]) {
      std::size_t b = j;
      while (b >= 1 && !differs[b]) --b;
      const i32 len = now[j] - now[b];
      move(now[b] + 1, end - len + 1, len);
      end -= len;
      j = b;
      continue;
    }
    const i32 rs = kstart[j - 1];
    i32 p = now[j], r = kstart[j];
    while (p > now[j - 1] || r > rs) {
      const i32 c = p == now[j - 1] ? -1 : r == rs ? 1 : vi[p] < ki[r - 1] ? -1 : vi[p] > ki[r - 1] ? 1 : 0;
      if (c < 0) {
        va[end] = 0.0F;
        vi[end] = ki[r - 1];
        wj[end] = static_cast<i32>(j);
        out.added.row.push_back(ki[r - 1]);
        out.added.col.push_back(static_cast<i32>(j));
        --r;
        ++out.zeros;
      } else {
        va[end] = va[p];
        vi[end] = vi[p];
        wj[end] = wj[p];
        --p;
        r -= c == 0;
      }
      --end;
    }
    --j;
  }
  std::reverse(out.added.row.begin(), out.added.row.end());  // written from the last column up
  std::reverse(out.added.col.begin(), out.added.col.end());
  out.added.value.assign(out.added.row.size(), 0.0F);
  out.how = outside == 0 ? alignment::within : alignment::widened;
  ne = static_cast<i32>(count);
  return out;
}

bool restore_pass_entries(std::int32_t n, std::int32_t& ne, rt::farray<float, 1>& a,
                          rt::farray<std::int32_t, 1>& irn, rt::farray<std::int32_t, 1>& jcn,
                          const std::int32_t* keep, const alignment_result& aligned) {
  if (aligned.how == alignment::none || aligned.how == alignment::same || n < 1) return false;
  rt::one_based<const i32> k1(keep);
  const ma48_keep_offsets o(n, n);
  const i32 nzperm = k1[o.iptro + n + 1] - 1;
  const std::int64_t total = static_cast<std::int64_t>(nzperm) - static_cast<std::int64_t>(aligned.added.size()) +
                             static_cast<std::int64_t>(aligned.left.size());
  const std::int64_t room = std::min({a.extent(1), irn.extent(1), jcn.extent(1)});
  if (nzperm != ne || total != aligned.ne_in || total < 1 || total > room || nzperm > room) return false;
  const auto N = static_cast<std::size_t>(n);
  std::vector<i32> row_at(N + 1, 0);  // stored row of each permuted row
  for (i32 r = 1; r <= n; ++r) {
    const i32 p = k1[r];
    if (p < 1 || p > n || row_at[static_cast<std::size_t>(p)] != 0) return false;
    row_at[static_cast<std::size_t>(p)] = r;
  }
  // Where each stored column's entries of a list start (0-based).
  const auto starts_of = [&](const entry_list& l) {
    std::vector<std::size_t> st(N + 2, 0);
    for (const i32 c : l.col) ++st[static_cast<std::size_t>(c) + 1];
    for (std::size_t j = 1; j <= N + 1; ++j) st[j] += st[j - 1];
    return st;
  };
  const std::vector<std::size_t> left_at = starts_of(aligned.left), added_at = starts_of(aligned.added);
  // The pass's columns in the stored order, each written as its permuted
  // column is met.
  std::vector<std::int64_t> out_at(N + 2, 0);
  for (i32 j = 1; j <= n; ++j) {
    const i32 c = k1[n + j];
    if (c < 1 || c > n) return false;
    for (const i32 base : {o.iptrd, o.iptro})
      if (k1[base + j] < 1 || k1[base + j + 1] < k1[base + j] || k1[base + j + 1] > nzperm + 1) return false;
    const std::int64_t held = (k1[o.iptrd + j + 1] - k1[o.iptrd + j]) + (k1[o.iptro + j + 1] - k1[o.iptro + j]);
    const auto C = static_cast<std::size_t>(c);
    out_at[C + 1] = held + static_cast<std::int64_t>(left_at[C + 1] - left_at[C]) -
                    static_cast<std::int64_t>(added_at[C + 1] - added_at[C]);
  }
  for (std::size_t j = 1; j <= N + 1; ++j) out_at[j] += out_at[j - 1];
  if (out_at[N + 1] != total) return false;
  std::vector<float> value(static_cast<std::size_t>(total));
  std::vector<i32> row(static_cast<std::size_t>(total));
  std::vector<std::pair<i32, float>> column;
  for (i32 j = 1; j <= n; ++j) {
    const auto C = static_cast<std::size_t>(k1[n + j]);
    column.clear();
    for (const i32 base : {o.iptrd, o.iptro})
      for (i32 p = k1[base + j]; p < k1[base + j + 1]; ++p) {
        const i32 r = irn(p);
        if (r < 1 || r > n) return false;
        column.emplace_back(row_at[static_cast<std::size_t>(r)], a(p));
      }
    for (std::size_t q = left_at[C]; q < left_at[C + 1]; ++q)
      column.emplace_back(aligned.left.row[q], aligned.left.value[q]);
    std::sort(column.begin(), column.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::int64_t w = out_at[C];
    std::size_t z = added_at[C];
    for (const auto& [r, v] : column) {
      if (z < added_at[C + 1] && aligned.added.row[z] == r && v == 0.0F) {
        ++z;
        continue;
      }
      if (w >= out_at[C + 1]) return false;
      row[static_cast<std::size_t>(w)] = r;
      value[static_cast<std::size_t>(w)] = v;
      ++w;
    }
    if (w != out_at[C + 1] || z != added_at[C + 1]) return false;
  }
  for (std::size_t c = 1; c <= N; ++c)
    for (std::int64_t k = out_at[c]; k < out_at[c + 1]; ++k) {
      a(k + 1) = value[static_cast<std::size_t>(k)];
      irn(k + 1) = row[static_cast<std::size_t>(k)];
      jcn(k + 1) = static_cast<i32>(c);
    }
  ne = static_cast<i32>(total);
  return true;
}

}  // namespace ma48mod
