#include "solver/cmf/ngondf_headers.h"

#include "solver/base/termination.h"

namespace ngondf_headers {

namespace {
// The Header Array writing services these headers need are not part of this
// build yet: a run that would write them stops rather than leave the files
// without their identity headers.
void not_available(std::string_view what, rt::text_ref errmes) {
  errmes = "E-Header Array writer not available for " + std::string(what);
  termination::error_stop("NGONDF", errmes, termination::kInternalError);
}
}  // namespace

void equations_file(std::int32_t eqsun, std::string_view prognv, rt::text_ref errmes) {
  if (hooks.equations_file) return hooks.equations_file(eqsun, prognv, errmes);
  not_available("Equations file", errmes);
}

void solution_file(std::int32_t slnun, std::string_view prognv, rt::text_ref errmes) {
  if (hooks.solution_file) return hooks.solution_file(slnun, prognv, errmes);
  not_available("Solution file", errmes);
}

void creation(std::int32_t unit, std::string_view kind, rt::text_ref errmes) {
  if (hooks.creation) return hooks.creation(unit, kind, errmes);
  not_available(kind, errmes);
}

void stamp(std::int32_t unit, std::string_view lname, rt::text_ref errmes) {
  if (hooks.stamp) return hooks.stamp(unit, lname, errmes);
  not_available("XXTD", errmes);
}

void creation_print(std::int32_t unit, rt::text_ref errmes) {
  if (hooks.creation_print) return hooks.creation_print(unit, errmes);
  not_available("creation information", errmes);
}

void model_headers(std::int32_t axtun, std::int32_t target, bool pgdsim, std::int32_t slnun, std::int32_t slcun,
                   std::int32_t udcun, std::int32_t avcun, bool iscmdf, rt::text_ref errmes) {
  if (hooks.model_headers) return hooks.model_headers(axtun, target, pgdsim, slnun, slcun, udcun, avcun, iscmdf, errmes);
  not_available("model headers", errmes);
}

void read_model(std::int32_t eqsun, rt::text_ref model, std::int32_t& vers, rt::text_ref modid, rt::text_ref errmes) {
  if (hooks.read_model) return hooks.read_model(eqsun, model, vers, modid, errmes);
  not_available("Equations file model", errmes);
}

}  // namespace ngondf_headers
