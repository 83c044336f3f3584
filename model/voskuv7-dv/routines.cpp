// The registry of voskuv7-dv's routines and blocks.
#include "model/voskuv7-dv/routines.h"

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
    {.name = "s00352", .id = &s00352_id, .run = &s00352, .csno = 315},
    {.name = "s00353", .id = &s00353_id, .run = &s00353, .csno = 316},
    {.name = "s00354", .id = &s00354_id, .run = &s00354, .csno = 317},
    {.name = "s00355", .id = &s00355_id, .run = &s00355, .csno = 318},
    {.name = "s00356", .id = &s00356_id, .run = &s00356, .csno = 319},
    {.name = "s00357", .id = &s00357_id, .run = &s00357, .csno = 320},
    {.name = "s00358", .id = &s00358_id, .run = &s00358, .csno = 321},
    {.name = "s00359", .id = &s00359_id, .run = &s00359, .csno = 322},
    {.name = "s00360", .id = &s00360_id, .run = &s00360, .csno = 323},
    {.name = "s00361", .id = &s00361_id, .run = &s00361, .csno = 324},
    {.name = "s00362", .id = &s00362_id, .run = &s00362, .csno = 325},
    {.name = "s00363", .id = &s00363_id, .run = &s00363, .csno = 326},
    {.name = "s00364", .id = &s00364_id, .run = &s00364, .csno = 327},
    {.name = "s00365", .id = &s00365_id, .run = &s00365, .csno = 328},
    {.name = "s00366", .id = &s00366_id, .run = &s00366, .csno = 329},
    {.name = "s00367", .id = &s00367_id, .run = &s00367, .csno = 330},
    {.name = "s00368", .id = &s00368_id, .run = &s00368, .csno = 331},
    {.name = "s00369", .id = &s00369_id, .run = &s00369, .csno = 332},
    {.name = "s00370", .id = &s00370_id, .run = &s00370, .csno = 333},
    {.name = "s00371", .id = &s00371_id, .run = &s00371, .csno = 334},
    {.name = "s00372", .id = &s00372_id, .run = &s00372, .csno = 335},
    {.name = "s00373", .id = &s00373_id, .run = &s00373, .csno = 336},
    {.name = "s00374", .id = &s00374_id, .run = &s00374, .csno = 337},
    {.name = "s00375", .id = &s00375_id, .run = &s00375, .csno = 338},
    {.name = "s00376", .id = &s00376_id, .run = &s00376, .csno = 339},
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
    {.name = "s02294", .id = &s02294_id, .run = &s02294, .vcno = 122, .eqno = 45},
    {.name = "s02392", .id = &s02392_id, .run = &s02392, .csno = 11},
};

const frame::block_info block_table[] = {
    {.name = "m00001", .formula_steps = m00001_steps(), .run = &m00001},
    {.name = "m00002", .formula_steps = m00002_steps(), .run = &m00002},
    {.name = "m00021", .formula_steps = m00021_steps(), .run = &m00021},
};
}  // namespace

const frame::model_routines& routines() {
  static const frame::model_routines m{routine_table, block_table, {}, &storage_layout()};
  return m;
}

}  // namespace voskuv7_dv
