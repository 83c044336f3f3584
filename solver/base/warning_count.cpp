#include "solver/base/warning_count.h"

#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/process_exit.h"

namespace termination {

void kxwrn(std::string_view action, std::int32_t counter, std::string_view wtype) {
  auto& d = warning_count;
  std::string_view a = rt::trim(action);
  if (a != "in" && a != "st") {
    kx_output::kx_to_out_1('t', 0, std::string("Unknown argumnet in KXWRN for action: ").append(action));
    rt::end_process(rt::kExitInternal);
  }
  if (!d.hash_entries) d = kx_dict_str_int::create_dict(20, "WARNINGS");
  const m_str::str kind(wtype);
  const std::int32_t now = a == "in" ? kx_dict_str_int::dict_str_int_get(d, kind, 0) + counter : counter;
  kx_dict_str_int::dict_str_int_set(d, kind, now);
}

}  // namespace termination
