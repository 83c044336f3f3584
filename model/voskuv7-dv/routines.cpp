// The registry of voskuv7-dv's routines and blocks.
#include "model/voskuv7-dv/routines.h"

#include <vector>

#include "model/voskuv7-dv/storage_layout.h"

namespace voskuv7_dv {

namespace {
const frame::routine_info routine_table[] = {
    {.name = "s00001", .id = &s00001_id, .run = &s00001, .csno = 0},
    {.name = "s00002", .id = &s00002_id, .run = &s00002},
    {.name = "s00003", .id = &s00003_id, .run = &s00003},
    {.name = "s00004", .id = &s00004_id, .run = &s00004, .csno = 31},
    {.name = "s00005", .id = &s00005_id, .run = &s00005, .csno = 31},
    {.name = "s00006", .id = &s00006_id, .run = &s00006, .csno = 32},
    {.name = "s00007", .id = &s00007_id, .run = &s00007, .csno = 33},
    {.name = "s00008", .id = &s00008_id, .run = &s00008, .csno = 34},
    {.name = "s00080", .id = &s00080_id, .run = &s00080, .csno = 105},
    {.name = "s00081", .id = &s00081_id, .run = &s00081, .csno = 106, .divisions = 1},
    {.name = "s00082", .id = &s00082_id, .run = &s00082, .csno = 107, .divisions = 1},
    {.name = "s00083", .id = &s00083_id, .run = &s00083},
    {.name = "s00634", .id = &s00634_id, .run = &s00634, .csno = 597, .divisions = 1},
    {.name = "s00727", .id = &s00727_id, .run = &s00727, .csno = 690},
    {.name = "s01149", .id = &s01149_id, .run = &s01149, .vcno = 3, .eqno = 80, .counts = &s01149_at},
    {.name = "s01916",
     .id = &s01916_id,
     .run = &s01916,
     .vcno = 111,
     .eqno = 188,
     .counts = &s01916_at,
     .divisions = 1,
     .logarithms = 1},
};

const frame::block_info block_table[] = {
    {.name = "m00001", .formula_steps = m00001_steps(), .run = &m00001},
    {.name = "m00002", .formula_steps = m00002_steps(), .run = &m00002},
    {.name = "m00003", .formula_steps = m00003_steps(), .run = &m00003},
    {.name = "m00004", .formula_steps = m00004_steps(), .run = &m00004},
    {.name = "m00005", .formula_steps = m00005_steps(), .run = &m00005},
    {.name = "m00006", .formula_steps = m00006_steps(), .run = &m00006},
    {.name = "m00007", .formula_steps = m00007_steps(), .run = &m00007},
    {.name = "m00008", .formula_steps = m00008_steps(), .run = &m00008},
    {.name = "m00009", .formula_steps = m00009_steps(), .run = &m00009},
};

// The tables above and the parts of the backsolve and update files, as one.
template <class T, class Part>
std::vector<T> joined(std::span<const T> own, std::span<const registry_part> parts, Part part) {
  std::vector<T> all(own.begin(), own.end());
  for (const registry_part& p : parts) {
    const auto more = part(p);
    all.insert(all.end(), more.begin(), more.end());
  }
  return all;
}
}  // namespace

const frame::model_routines& routines() {
  // The rows above, then those kept in the files of their blocks.
  static const std::vector<frame::routine_info> own = [] {
    std::vector<frame::routine_info> v(std::begin(routine_table), std::end(routine_table));
    const std::span<const frame::routine_info> kept[] = {
        m00003_routines(), m00004_routines(), m00005_routines(), m00006_routines(),
        m00007_routines(), m00008_routines(), m00009_routines(),
    };
    for (const auto rows : kept) v.insert(v.end(), rows.begin(), rows.end());
    return v;
  }();
  // Then the parts of the backsolve and update files, rows and blocks.
  static const registry_part parts[] = {backsolves_m00076(), backsolves_m00077(),    backsolves_m00078(),
                                        backsolves_m00079(), backsolves_m00080(),    backsolves_m00081(),
                                        backsolves_m00082(), updates_m00083_m00101()};
  static const std::vector<frame::routine_info> all_routines =
      joined<frame::routine_info>(own, parts, [](const registry_part& p) { return p.routines; });
  static const std::vector<frame::block_info> all_blocks =
      joined<frame::block_info>(block_table, parts, [](const registry_part& p) { return p.blocks; });
  static const frame::model_routines m{all_routines, all_blocks, {}, &storage_layout()};
  return m;
}

}  // namespace voskuv7_dv
