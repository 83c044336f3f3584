// Number-to-text conversions of the dynamic strings that use the edit
// descriptors of the number formatter.
#include <algorithm>

#include "solver/base/m_str.h"
#include "solver/base/numfmt.h"

namespace m_str {
namespace {

// The format a number conversion uses: ucs_form over asc_form over the
// default, at most 20 characters.
std::string_view pick_format(std::optional<std::string_view> asc_form, std::optional<std::string_view> ucs_form,
                             std::string_view dflt) {
  std::string_view f = ucs_form ? *ucs_form : asc_form ? *asc_form : dflt;
  return f.substr(0, std::min<std::size_t>(f.size(), 20));
}

// The text written with the edit descriptor, without surrounding blanks; a
// format that is not a numeric edit descriptor is an internal error.
str number_text(std::optional<std::string> field) {
  if (!field) mstr_error_stop("Bad format");
  return str(rt::strip(*field));
}

}  // namespace

str str_from_int8(std::int64_t i, std::optional<std::string_view> asc_form, std::optional<std::string_view> ucs_form) {
  return number_text(rt::format_int(pick_format(asc_form, ucs_form, "I0"), i));
}

str str_from_re(float r, std::optional<std::string_view> asc_form, std::optional<std::string_view> ucs_form) {
  return number_text(rt::format_real(pick_format(asc_form, ucs_form, "1PG15.7E2"), r));
}

str str_from_re8(double r, std::optional<std::string_view> asc_form, std::optional<std::string_view> ucs_form) {
  return number_text(rt::format_real(pick_format(asc_form, ucs_form, "1PG15.7E2"), r));
}

}  // namespace m_str
