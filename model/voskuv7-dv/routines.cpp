// The registry of voskuv7-dv's routines and blocks.
#include "model/voskuv7-dv/routines.h"

#include <vector>

#include "model/voskuv7-dv/storage_layout.h"

namespace voskuv7_dv {

// Flattens the per-file parts into one run of routine rows and one of block rows, and returns a
// single registry built over both together with the storage layout. Everything here is a
// function-local static, so the first call does the work, in order of declaration, and later calls
// return the same object.
const frame::model_routines& routines() {
  // Each file's part, in the order of the blocks: a file holding only
  // routines follows the file of their block.
  static const registry_part parts[] = {
      blocks_m00001_m00002(),
      formulas_m00003(), formulas_m00004(), formulas_m00005(), formulas_m00006(), formulas_m00007(),
      formulas_m00008(), formulas_m00009(), formulas_m00010(), formulas_m00011(), formulas_m00012(),
      formulas_m00013(), formulas_m00014(), formulas_m00015(), formulas_m00016(),
      blocks_m00017_m00020(), formulas_m00017(), formulas_m00018(), formulas_m00019(), formulas_m00020(),
      condensation_blocks_m00021_m00027(), condensation_m00021(), condensation_m00022(), condensation_m00023(),
      condensation_m00024(), condensation_m00025(), condensation_m00026_1(), condensation_m00026_2(),
      condensation_m00027_1(), condensation_m00027_2(),
      condensation_m00028(), condensation_m00029(), condensation_m00030(), condensation_m00031(),
      condensation_m00032(), condensation_m00033(), condensation_m00034(),
      condensation_m00035(), condensation_s00702_s00726(), condensation_m00036(), condensation_m00037(),
      condensation_m00038(), condensation_m00039(), condensation_m00040(), condensation_m00041(),
      condensation_m00042(), condensation_m00043(),
      submatrix_tables_m00044_m00057(), submatrix_tables_m00058_m00062(), submatrix_tables_m00063_m00066(),
      submatrix_tables_m00067_m00075(),
      backsolves_m00076(), backsolves_m00077(), backsolves_m00078(), backsolves_m00079(), backsolves_m00080(),
      backsolves_m00081(), backsolves_m00082(),
      updates_m00083_m00101(),
  };
  // Must stay below parts, which it reads without a capture because parts is static. Rows are
  // copied in part order: parts of 2 and 3 rows fill indices 0-1 and 2-4. Nothing drops
  // duplicates, so a part listed twice would enter its rows twice.
  static const std::vector<frame::routine_info> all_routines = [] {
    std::vector<frame::routine_info> v;
    for (const registry_part& p : parts) v.insert(v.end(), p.routines.begin(), p.routines.end());
    return v;
  }();
  // The same walk over the blocks; a part whose block span is empty adds nothing, so it leaves no
  // gap in the block order.
  static const std::vector<frame::block_info> all_blocks = [] {
    std::vector<frame::block_info> v;
    for (const registry_part& p : parts) v.insert(v.end(), p.blocks.begin(), p.blocks.end());
    return v;
  }();
  // Built last, once both vectors are complete; being const, they never reallocate afterwards, so
  // row addresses stay valid.
  static const frame::model_routines m{all_routines, all_blocks, {}, &storage_layout()};
  return m;
}

}  // namespace voskuv7_dv
