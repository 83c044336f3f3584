// Refusals of the storage routines.
#include "model/program/storage/storage_stops.h"

#include "model/program/storage/storage_engine.h"
#include "solver/base/error_return.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"

namespace model_program::stops {

// Pads on the right only: "SSCTP2" gains four blanks, while a name of ten or more characters comes
// back whole.
std::string padded(std::string_view routine) {
  std::string s(routine);
  if (s.size() < 10) s.resize(10, ' ');
  return s;
}

std::string part_routine(std::string_view family, std::int32_t part) {
  return std::string(family) + std::to_string(part);
}

void refuse(std::string_view routine, rt::text_ref errmes, std::string_view message, std::int32_t code) {
  // The buffer has to be filled first, because the error stop is given the text of errmes, as cut
  // or padded, and not `message`.
  hand_back(errmes, message);
  termination::error_stop(routine, errmes.view(), code);
}

void stop_now(std::string_view routine, rt::text_ref errmes, std::string_view message, std::int32_t code) {
  refuse(routine, errmes, message, code);
  // Reached only where the error stop returned; ending the process here keeps the [[noreturn]]
  // promise.
  rt::end_process(rt::kExitInternal);
}

void allocation_failed(std::string_view routine, rt::text_ref errmes) {
  termination::error_stop(routine, errmes.view(), termination::alloc_err_id, storage::alloc_failed);
}

}  // namespace model_program::stops
