#include "model/voskuv7-dv/program_description.h"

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
    return m;
  }();
  return d;
}

}  // namespace voskuv7_dv
