/*
 * Sorts data-type codes into overlapping classes by comparing them with short fixed lists. The
 * predicates share one helper that does the comparing, and the general test for reals joins the
 * single and double ones. The description in words is chosen through the same predicates, so it
 * cannot disagree with them.
 */
#include "solver/har/data_type_codes.h"

#include <initializer_list>

namespace {

// Whether `dtype`, without its trailing blanks, is one of `codes`.
bool is_one_of(std::string_view dtype, std::initializer_list<std::string_view> codes) {
  while (!dtype.empty() && dtype.back() == ' ') dtype.remove_suffix(1);
  // Only trailing blanks are gone by now: "RE  " matches "RE", but " RE" matches nothing.
  for (std::string_view c : codes)
    if (dtype == c) return true;
  return false;
}

}  // namespace

bool datatpischar(std::string_view dtype) { return is_one_of(dtype, {"1C", "cl", "ce"}); }
bool datatpisint(std::string_view dtype) { return is_one_of(dtype, {"2I", "il", "ie"}); }
bool datatpisdouble(std::string_view dtype) { return is_one_of(dtype, {"DL", "DE", "dl", "de"}); }
bool datatpisrealsingle(std::string_view dtype) { return is_one_of(dtype, {"RL", "RE", "rl", "re", "2R"}); }
bool datatpisreal(std::string_view dtype) { return datatpisdouble(dtype) || datatpisrealsingle(dtype); }
bool datatphasseteltinfo(std::string_view dtype) { return is_one_of(dtype, {"ce", "ie", "DE", "de", "RE", "re"}); }
bool datatpis7dim(std::string_view dtype) { return is_one_of(dtype, {"DL", "DE", "RL", "RE"}); }
bool datatpis2dim(std::string_view dtype) { return is_one_of(dtype, {"2I", "2R"}); }
bool datatpisv3(std::string_view dtype) {
  return is_one_of(dtype, {"cl", "ce", "il", "ie", "dl", "de", "rl", "re"});
}

void descdatatype(std::string_view dtype, rt::text_ref descstring, std::int32_t& lendescstring) {
  std::string_view words;
  if (datatpisrealsingle(dtype)) words = "real (single)";
  else if (datatpisdouble(dtype)) words = "real (double)";
  else if (datatpisint(dtype)) words = "integer";
  else if (datatpischar(dtype)) words = "string-valued";
  else return;
  // The field may cut the words, but the length reported is that of the full words: "real
  // (single)" in a field of 10 still gives 13.
  descstring = words;
  lendescstring = static_cast<std::int32_t>(words.size());
}
