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
    {.name = "s00377", .id = &s00377_id, .run = &s00377, .csno = 340},
    {.name = "s00378", .id = &s00378_id, .run = &s00378, .csno = 341},
    {.name = "s00379", .id = &s00379_id, .run = &s00379, .csno = 342},
    {.name = "s00380", .id = &s00380_id, .run = &s00380, .csno = 343},
    {.name = "s00381", .id = &s00381_id, .run = &s00381, .csno = 344},
    {.name = "s00382", .id = &s00382_id, .run = &s00382, .csno = 345},
    {.name = "s00383", .id = &s00383_id, .run = &s00383, .csno = 346},
    {.name = "s00384", .id = &s00384_id, .run = &s00384, .csno = 347},
    {.name = "s00385", .id = &s00385_id, .run = &s00385, .csno = 348},
    {.name = "s00386", .id = &s00386_id, .run = &s00386, .csno = 349},
    {.name = "s00387", .id = &s00387_id, .run = &s00387, .csno = 350},
    {.name = "s00388", .id = &s00388_id, .run = &s00388, .csno = 351},
    {.name = "s00389", .id = &s00389_id, .run = &s00389, .csno = 352},
    {.name = "s00390", .id = &s00390_id, .run = &s00390, .csno = 353},
    {.name = "s00391", .id = &s00391_id, .run = &s00391, .csno = 354},
    {.name = "s00392", .id = &s00392_id, .run = &s00392, .csno = 355},
    {.name = "s00393", .id = &s00393_id, .run = &s00393, .csno = 356},
    {.name = "s00394", .id = &s00394_id, .run = &s00394, .csno = 357},
    {.name = "s00395", .id = &s00395_id, .run = &s00395, .csno = 358},
    {.name = "s00396", .id = &s00396_id, .run = &s00396, .csno = 359},
    {.name = "s00397", .id = &s00397_id, .run = &s00397, .csno = 360},
    {.name = "s00398", .id = &s00398_id, .run = &s00398, .csno = 361},
    {.name = "s00399", .id = &s00399_id, .run = &s00399, .csno = 362},
    {.name = "s00400", .id = &s00400_id, .run = &s00400, .csno = 363},
    {.name = "s00401", .id = &s00401_id, .run = &s00401, .csno = 364},
    {.name = "s00402", .id = &s00402_id, .run = &s00402, .csno = 365},
    {.name = "s00403", .id = &s00403_id, .run = &s00403, .csno = 366},
    {.name = "s00404", .id = &s00404_id, .run = &s00404, .csno = 367},
    {.name = "s00405", .id = &s00405_id, .run = &s00405, .csno = 368},
    {.name = "s00406", .id = &s00406_id, .run = &s00406, .csno = 369},
    {.name = "s00407", .id = &s00407_id, .run = &s00407, .csno = 370},
    {.name = "s00408", .id = &s00408_id, .run = &s00408, .csno = 371},
    {.name = "s00409", .id = &s00409_id, .run = &s00409, .csno = 372},
    {.name = "s00410", .id = &s00410_id, .run = &s00410, .csno = 373},
    {.name = "s00411", .id = &s00411_id, .run = &s00411, .csno = 374},
    {.name = "s00412", .id = &s00412_id, .run = &s00412, .csno = 375},
    {.name = "s00413", .id = &s00413_id, .run = &s00413, .csno = 376},
    {.name = "s00414", .id = &s00414_id, .run = &s00414, .csno = 377},
    {.name = "s00415", .id = &s00415_id, .run = &s00415, .csno = 378},
    {.name = "s00416", .id = &s00416_id, .run = &s00416, .csno = 379},
    {.name = "s00417", .id = &s00417_id, .run = &s00417, .csno = 380},
    {.name = "s00418", .id = &s00418_id, .run = &s00418, .csno = 381},
    {.name = "s00419", .id = &s00419_id, .run = &s00419, .csno = 382},
    {.name = "s00420", .id = &s00420_id, .run = &s00420, .csno = 383},
    {.name = "s00421", .id = &s00421_id, .run = &s00421, .csno = 384},
    {.name = "s00422", .id = &s00422_id, .run = &s00422, .csno = 385},
    {.name = "s00423", .id = &s00423_id, .run = &s00423, .csno = 386},
    {.name = "s00424", .id = &s00424_id, .run = &s00424, .csno = 387},
    {.name = "s00425", .id = &s00425_id, .run = &s00425, .csno = 388},
    {.name = "s00426", .id = &s00426_id, .run = &s00426, .csno = 389},
    {.name = "s00427", .id = &s00427_id, .run = &s00427, .csno = 390},
    {.name = "s00428", .id = &s00428_id, .run = &s00428, .csno = 391},
    {.name = "s00429", .id = &s00429_id, .run = &s00429, .csno = 392},
    {.name = "s00430", .id = &s00430_id, .run = &s00430, .csno = 393},
    {.name = "s00431", .id = &s00431_id, .run = &s00431, .csno = 394},
    {.name = "s00432", .id = &s00432_id, .run = &s00432, .csno = 395},
    {.name = "s00433", .id = &s00433_id, .run = &s00433, .csno = 396},
    {.name = "s00434", .id = &s00434_id, .run = &s00434, .csno = 397},
    {.name = "s00435", .id = &s00435_id, .run = &s00435, .csno = 398},
    {.name = "s00436", .id = &s00436_id, .run = &s00436, .csno = 399},
    {.name = "s00437", .id = &s00437_id, .run = &s00437, .csno = 400},
    {.name = "s00438", .id = &s00438_id, .run = &s00438, .csno = 401},
    {.name = "s00439", .id = &s00439_id, .run = &s00439, .csno = 402},
    {.name = "s00440", .id = &s00440_id, .run = &s00440, .csno = 403},
    {.name = "s00441", .id = &s00441_id, .run = &s00441, .csno = 404},
    {.name = "s00442", .id = &s00442_id, .run = &s00442, .csno = 405},
    {.name = "s00443", .id = &s00443_id, .run = &s00443, .csno = 406},
    {.name = "s00444", .id = &s00444_id, .run = &s00444, .csno = 407},
    {.name = "s00445", .id = &s00445_id, .run = &s00445, .csno = 408},
    {.name = "s00446", .id = &s00446_id, .run = &s00446, .csno = 409},
    {.name = "s00447", .id = &s00447_id, .run = &s00447, .csno = 410},
    {.name = "s00448", .id = &s00448_id, .run = &s00448, .csno = 411},
    {.name = "s00449", .id = &s00449_id, .run = &s00449, .csno = 412},
    {.name = "s00450", .id = &s00450_id, .run = &s00450, .csno = 413},
    {.name = "s00451", .id = &s00451_id, .run = &s00451, .csno = 414},
    {.name = "s00452", .id = &s00452_id, .run = &s00452, .csno = 415},
    {.name = "s00453", .id = &s00453_id, .run = &s00453, .csno = 416},
    {.name = "s00454", .id = &s00454_id, .run = &s00454, .csno = 417},
    {.name = "s00455", .id = &s00455_id, .run = &s00455, .csno = 418},
    {.name = "s00456", .id = &s00456_id, .run = &s00456, .csno = 419},
    {.name = "s00457", .id = &s00457_id, .run = &s00457, .csno = 420},
    {.name = "s00458", .id = &s00458_id, .run = &s00458, .csno = 421},
    {.name = "s00459", .id = &s00459_id, .run = &s00459, .csno = 422},
    {.name = "s00460", .id = &s00460_id, .run = &s00460, .csno = 423},
    {.name = "s00461", .id = &s00461_id, .run = &s00461, .csno = 424},
    {.name = "s00462", .id = &s00462_id, .run = &s00462, .csno = 425},
    {.name = "s00463", .id = &s00463_id, .run = &s00463, .csno = 426},
    {.name = "s00464", .id = &s00464_id, .run = &s00464, .csno = 427},
    {.name = "s00465", .id = &s00465_id, .run = &s00465, .csno = 428},
    {.name = "s00466", .id = &s00466_id, .run = &s00466, .csno = 429},
    {.name = "s00467", .id = &s00467_id, .run = &s00467, .csno = 430},
    {.name = "s00468", .id = &s00468_id, .run = &s00468, .csno = 431},
    {.name = "s00469", .id = &s00469_id, .run = &s00469, .csno = 432},
    {.name = "s00470", .id = &s00470_id, .run = &s00470, .csno = 433},
    {.name = "s00471", .id = &s00471_id, .run = &s00471, .csno = 434, .divisions = 1},
    {.name = "s00472", .id = &s00472_id, .run = &s00472, .csno = 435},
    {.name = "s00473", .id = &s00473_id, .run = &s00473, .csno = 436},
    {.name = "s00474", .id = &s00474_id, .run = &s00474, .csno = 437},
    {.name = "s00475", .id = &s00475_id, .run = &s00475, .csno = 438},
    {.name = "s00476", .id = &s00476_id, .run = &s00476, .csno = 439},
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
    {.name = "m00021", .formula_steps = m00021_steps(), .run = &m00021},
    {.name = "m00022", .formula_steps = m00022_steps(), .run = &m00022},
    {.name = "m00023", .formula_steps = m00023_steps(), .run = &m00023},
    {.name = "m00024", .formula_steps = m00024_steps(), .run = &m00024},
    {.name = "m00025", .formula_steps = m00025_steps(), .run = &m00025},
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
