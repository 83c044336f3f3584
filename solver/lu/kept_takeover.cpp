// The factorisation by blocks's take-over of the trial's factors (the kept
// values the trial hands over, `trial_handover`) and the record of the
// factors it leaves for the next pass's trial (`factor_record`).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "solver/base/one_based.h"
#include "solver/lu/kept_internal.h"
#include "solver/lu/ma48_internal.h"
#include "solver/lu/ma48mod.h"
#include "solver/lu/ma50_internal.h"
#include "solver/lu/ngmnz.h"

namespace ma48mod {

using kept_internal::i32;
using kept_internal::values_digest;

namespace {

// Whether RECORD says the step's arrays hold the permuted values of the
// analysis that `kept` holds now (not of one it held before at the same
// address).
bool holds_values_of(const ngmnz::contents_record& record, const kept_analysis& kept) {
  return record.what == ngmnz::holds::trial_values && record.trial_of == &kept &&
         record.generation == kept.generation();
}

}  // namespace


bool trial_factors_fit(const kept_analysis& kept, std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t la,
                       const std::int32_t* keep, const float* cntl, const std::int32_t* icntl, const float* a) {
  if (!kept.values.handed) return false;
  const trial_handover& h = *kept.values.handed;
  if (!kept.pattern.valid() || m != n || n != h.n || ne != h.ne || la != h.la) return false;
  if (!(ma50_threshold(cntl[1]) <= h.u) || cntl[2] != h.cntl3 || cntl[3] != h.cntl4 || icntl[4] != h.icntl5)
    return false;
  if (!std::equal(kept.pattern.keep().begin(), kept.pattern.keep().end(), keep)) return false;
  return values_digest(a, ne) == h.values;
}

void put_trial_values(kept_analysis& kept, ngmnz::contents_record& record, rt::one_based<float> a) {
  if (holds_values_of(record, kept)) {
    record = {};  // they are in place, and the factorisation goes on from them
    return;
  }
  const value_room& room = kept.values.trial_room;
  if (room.data() != nullptr && room.places() > 1)
    std::memcpy(a.data(), room.data() + 1, (room.places() - 1) * sizeof(float));
}

void put_entries_back(kept_analysis& kept, ngmnz::contents_record& record, rt::one_based<float> a,
                      const std::int32_t* map) {
  if (!holds_values_of(record, kept)) return;
  record = {};
  // The trial put entry K's value at place MAP(K) of the permuted structure,
  // every place once: from a copy behind them, each entry takes its value
  // back (the trial's copy and its factors there are not read again).
  const i32 ne = kept.pattern.ne();
  std::memcpy(a.ptr(ne + 1), a.ptr(1), static_cast<std::size_t>(ne) * sizeof(float));
  const float* from = a.ptr(ne);  // from[p] is place p's value
  float* to = a.ptr(1);
  i32 k = 0;
  for (; k + 64 < ne; ++k) {
    __builtin_prefetch(&from[map[k + 64]]);
    to[k] = from[map[k]];
  }
  for (; k < ne; ++k) to[k] = from[map[k]];
}

bool place_trial_block(kept_analysis& kept, std::int32_t jb, std::int32_t j1, std::int32_t nr, std::int32_t kk,
                       std::int32_t* iptrl, std::int32_t* iptru, std::int32_t* ip, std::int32_t* iw, float* w,
                       std::int32_t* info5, float& rinfo5) {
  if (!kept.values.handed) return false;
  trial_handover& h = *kept.values.handed;
  if (h.next >= h.blocks.size()) return false;
  const std::size_t b = h.next++;
  const trial_handover::block& t = h.blocks[b];
  if (t.jb != jb || t.j1 != j1 || t.nr != nr || t.kk != kk) return false;
  const auto at = static_cast<std::size_t>(t.at);
  const auto len = static_cast<std::size_t>(nr);
  std::copy_n(h.iptrl.begin() + static_cast<std::ptrdiff_t>(at), len, iptrl);
  std::copy_n(h.iptru.begin() + static_cast<std::ptrdiff_t>(at), len, iptru);
  std::copy_n(h.ip.begin() + static_cast<std::ptrdiff_t>(at), len, ip);
  std::copy_n(h.iw.begin() + static_cast<std::ptrdiff_t>(3 * at), 3 * len, iw);
  std::fill_n(w, len, 0.0f);
  std::copy(h.info[b].begin(), h.info[b].end(), info5);
  rinfo5 = h.rinfo[b];
  ++kept.last_reuse.taken;
  return true;
}

void forget_trial_factors(kept_analysis& kept, ngmnz::contents_record& record) {
  kept.values.handed.reset();
  if (record.trial_of == &kept) record = {};
}

bool start_factor_record(kept_analysis& kept, std::int32_t m, std::int32_t n, const std::int32_t* keep,
                         const float* cntl, bool taken, factor_record& made) {
  std::optional<factor_record>& r = kept.values.factored;
  // The trial refactorised every block on the record, which stands.
  if (taken && r && kept.values.handed && kept.values.handed->on_record) return false;
  if (r) made = std::move(*r);  // its room, for the record afresh
  r.reset();
  made.clear();
  return kept.pattern.valid() && m == n && cntl[2] == 0.0f &&
         std::equal(kept.pattern.keep().begin(), kept.pattern.keep().end(), keep);
}

void note_factor_block(factor_record& r, std::int32_t jb, std::int32_t j1, std::int32_t nr, std::int32_t kk,
                       const std::int32_t* iptrl, const std::int32_t* iptru, const std::int32_t* iw,
                       const std::int32_t* info5, const std::int32_t* irnf) {
  r.blocks.push_back({jb, j1, nr, kk, static_cast<i32>(r.iptrl.size()), info5[3], info5[6],
                      static_cast<std::int64_t>(r.irnf.size())});
  r.iptrl.insert(r.iptrl.end(), iptrl, iptrl + nr);
  r.iptru.insert(r.iptru.end(), iptru, iptru + nr);
  r.iw.insert(r.iw.end(), iw, iw + 3 * static_cast<std::ptrdiff_t>(nr));
  r.irnf.insert(r.irnf.end(), irnf, irnf + (static_cast<std::ptrdiff_t>(iptrl[nr - 1]) + info5[6]));
}

void finish_factor_record(kept_analysis& kept, factor_record* made, bool ok, std::int32_t n, std::int32_t ne,
                          const std::int32_t* keep) {
  if (!ok) {
    kept.values.factored.reset();
    return;
  }
  if (made == nullptr || made->blocks.empty()) return;  // as it stood, or none made
  const ma48_keep_offsets o(n, n);
  made->n = n;
  made->ne = ne;
  made->nzperm = keep[o.iptro + n + 1 - 1] - 1;
  kept.values.factored = std::move(*made);
}

}  // namespace ma48mod
