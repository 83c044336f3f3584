#include "solver/runctl/record_framings.h"

void kxcvbf(std::string_view filnam, bool& isconv, rt::text_ref convnm, rt::text_ref) {
  isconv = false;
  convnm = filnam;
}

void kxlahtbf(std::string_view, std::int32_t&, rt::text_ref) {}
