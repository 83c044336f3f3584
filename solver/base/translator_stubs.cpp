/*
 * Refuses a translator call: kxncal receives errmes, peret only the name.
 */
#include "solver/base/translator_stubs.h"

#include "solver/base/error_return.h"

namespace translator_stubs {

void refuse(std::string_view name, rt::text_ref errmes) {
  kxncal(name, errmes);
  peret(name);
}

}  // namespace translator_stubs
