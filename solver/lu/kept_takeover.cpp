// The factorisation by blocks's take-over of the trial's factors (the
// hand-over the analysis makes, `trial_takeover`) and the record of the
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

bool trial_factors_fit(const trial_takeover& t, const ngmnz::contents_record& record, std::int32_t m, std::int32_t n,
                       std::int32_t ne, std::int32_t la, const std::int32_t* keep, const float* cntl,
                       const std::int32_t* icntl, const float* a) {
  // The arrays still hold the trial's factors, and its values where it
  // left them: an analysis or a factorisation since has written over them.
  // A spent hand-over (moved from) holds none: the one it moved into does.
  if (t.spent()) return false;
  const ngmnz::holds left = t.values_in_place() ? ngmnz::holds::trial_values : ngmnz::holds::trial_factors;
  if (record.what != left) return false;
  const trial_handover& h = takeover_parts::made(t);
  if (h.keep.empty()) return false;
  if (m != n || n != h.n || ne != h.ne || la != h.la) return false;
  if (!(ma50_threshold(cntl[1]) <= h.u) || cntl[2] != h.cntl3 || cntl[3] != h.cntl4 || icntl[4] != h.icntl5)
    return false;
  if (!std::equal(h.keep.begin(), h.keep.end(), keep)) return false;
  return values_digest(a, ne) == h.digest_of_values;
}

void put_trial_values(trial_takeover& t, rt::one_based<float> a) {
  if (t.values_in_place()) return;  // they are in place, and the factorisation goes on from them
  const value_room& room = takeover_parts::room(t);
  if (room.data() != nullptr && room.places() > 1)
    std::memcpy(a.data(), room.data() + 1, (room.places() - 1) * sizeof(float));
}

void give_room_back(trial_takeover& t, kept_analysis& kept) {
  value_room& room = takeover_parts::room(t);
  if (room.data() != nullptr) kept.values.trial_room = std::move(room);
}

void put_entries_back(ngmnz::contents_record& record, rt::one_based<float> a, const std::int32_t* map,
                      std::int32_t ne) {
  if (record.what != ngmnz::holds::trial_values) return;
  record = {};
  // The trial put entry K's value at place MAP(K) of the permuted structure,
  // every place once: from a copy behind them, each entry takes its value
  // back (the trial's copy and its factors there are not read again).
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

bool place_trial_block(trial_takeover& t, std::int32_t jb, std::int32_t j1, std::int32_t nr, std::int32_t kk,
                       std::int32_t* iptrl, std::int32_t* iptru, std::int32_t* ip, std::int32_t* iw, float* w,
                       std::int32_t* info5, float& rinfo5) {
  trial_handover& h = takeover_parts::made(t);
  if (h.next_block >= h.blocks.size()) return false;
  const std::size_t b = h.next_block++;
  const trial_handover::block& tb = h.blocks[b];
  if (tb.jb != jb || tb.j1 != j1 || tb.nr != nr || tb.kk != kk) return false;
  const auto at = static_cast<std::size_t>(tb.at);
  const auto len = static_cast<std::size_t>(nr);
  std::copy_n(h.iptrl.begin() + static_cast<std::ptrdiff_t>(at), len, iptrl);
  std::copy_n(h.iptru.begin() + static_cast<std::ptrdiff_t>(at), len, iptru);
  std::copy_n(h.ip.begin() + static_cast<std::ptrdiff_t>(at), len, ip);
  std::copy_n(h.iw.begin() + static_cast<std::ptrdiff_t>(3 * at), 3 * len, iw);
  std::fill_n(w, len, 0.0f);
  std::copy(h.info[b].begin(), h.info[b].end(), info5);
  rinfo5 = h.rinfo[b];
  return true;
}

bool start_factor_record(kept_analysis& kept, std::int32_t m, std::int32_t n, const std::int32_t* keep,
                         const float* cntl, factor_record& made) {
  std::optional<factor_record>& r = kept.values.factored;
  if (r) made = std::move(*r);  // its room, for the record afresh
  r.reset();
  made.clear();
  return kept.pattern.valid() && m == n && cntl[2] == 0.0f &&
         std::equal(kept.pattern.keep().begin(), kept.pattern.keep().end(), keep);
}

bool keep_read_record(trial_takeover& t, kept_analysis& kept) {
  std::optional<factor_record>& read = takeover_parts::record(t);
  if (!t.on_record() || !read) return false;
  kept.values.factored = std::move(read);
  read.reset();
  return true;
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
