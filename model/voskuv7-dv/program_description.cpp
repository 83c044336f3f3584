#include "model/voskuv7-dv/program_description.h"

#include <vector>

#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/storage_layout.h"

namespace voskuv7_dv {

const model_program::model_description& program_description() {
  static const model_program::model_description d = [] {
    model_program::model_description m;
    m.identity = "<voskuv7-dv 19-FEB-2025 (a Nimro-generated program)>";
    m.auxiliary_stem = "voskuv7-dv";
    m.program_name = "NGPROG";
    m.program_version = 41000;
    m.axs_version = 62;
    m.creation_time = "at 09:50:17 on 19-FEB-2025";
    m.install_folder = "/kxng";
    m.layout_coefficients = 887;
    m.layout_variables = 352;
    m.storage_layout = &storage_layout();
    // The closure and the shocks are completed after the 17th formula block
    // (m00017). The blocks join these lists with their routines.
    m.completion_after = 17;
    // The backsolve row and the update chain, in the registry's block order.
    static const auto blocks_of = [](frame::family f) {
      std::vector<const frame::block_info*> v;
      for (const frame::block_info& b : routines().blocks) {
        if (b.fam() == f) v.push_back(&b);
      }
      return v;
    };
    static const std::vector<model_program::backsolve_block> backsolves = [] {
      std::vector<model_program::backsolve_block> v;
      for (const frame::block_info* b : blocks_of(frame::family::backsolve)) v.push_back(b->run.backsolve);
      return v;
    }();
    static const std::vector<model_program::update_block> updates = [] {
      std::vector<model_program::update_block> v;
      for (const frame::block_info* b : blocks_of(frame::family::update)) v.push_back(b->run.update);
      return v;
    }();
    m.backsolve_blocks = backsolves;
    m.update_blocks = updates;
    return m;
  }();
  return d;
}

}  // namespace voskuv7_dv
