// The registry of voskuv7-dv's routines and blocks.
#include "model/voskuv7-dv/routines.h"

#include <initializer_list>
#include <span>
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
    {.name = "s01916",
     .id = &s01916_id,
     .run = &s01916,
     .vcno = 111,
     .eqno = 188,
     .counts = &s01916_at,
     .divisions = 1,
     .logarithms = 1},
    {.name = "s02294", .id = &s02294_id, .run = &s02294, .vcno = 122, .eqno = 45},
    {.name = "s02392", .id = &s02392_id, .run = &s02392, .csno = 11},
};

const frame::block_info block_table[] = {
    {.name = "m00001", .formula_steps = m00001_steps(), .run = &m00001},
    {.name = "m00002", .formula_steps = m00002_steps(), .run = &m00002},
};

// The tables of the files above, then those of each generated group.
template <class T>
std::vector<T> joined(std::span<const T> own, std::initializer_list<std::span<const T>> groups) {
  std::vector<T> all(own.begin(), own.end());
  for (auto g : groups) all.insert(all.end(), g.begin(), g.end());
  return all;
}
}  // namespace

const frame::model_routines& routines() {
  static const std::vector<frame::routine_info> all_routines =
      joined<frame::routine_info>(routine_table, {submatrix_tables_m00044_m00057_routines()});
  static const std::vector<frame::block_info> all_blocks =
      joined<frame::block_info>(block_table, {submatrix_tables_m00044_m00057_blocks()});
  static const frame::model_routines m{all_routines, all_blocks, {}, &storage_layout()};
  return m;
}

}  // namespace voskuv7_dv
