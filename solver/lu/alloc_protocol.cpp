// The stops and the action codes of the allocation protocol.
#include "solver/lu/alloc_protocol.h"

#include <string>

#include "solver/base/process_exit.h"
#include "solver/base/termination.h"

namespace alloc_protocol {

action parse_action(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text == "p") return action::p;
  if (text == "d") return action::d;
  if (text == "dnc") return action::dnc;
  if (text == "e") return action::e;
  if (text == "?") return action::query;
  return action::unknown;
}

bool refused(std::int64_t bytes) { return state.refuse && state.refuse(bytes); }

void allocation_failed(std::string_view routine, rt::text_ref errmes) {
  termination::fatal_stop(routine, errmes.view(), termination::kAllocationError, 5014);
}

void deallocation_failed(std::string_view routine, rt::text_ref errmes) {
  termination::fatal_stop(routine, errmes.view(), termination::kDeallocationError, 1);
}

bool frees_first(std::string_view routine, std::string_view code) {
  const action act = parse_action(code);
  if (act != action::p && act != action::d) unexpected_action(routine);
  return act == action::d;
}

void unexpected_action(std::string_view routine) {
  termination::fatal_stop(routine, "E-Unexpected ACTION", termination::kInternalError);
}

}  // namespace alloc_protocol
