// The names of LHS rows and columns.
#include "solver/steps/lhs_names.h"

#include <algorithm>

#include "solver/model/fvinc.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/print/lhs_texts.h"

namespace t = nbngcom1;

// The tables passed along restrict the numbering to condensed variables, so `col` must be a column
// of the condensed system.
std::string lhs_column_text(std::int32_t col, rt::text_ref errmes) {
  rt::ftext<128> text;
  std::int32_t len = 0;
  eqdvlh(col, fvinc1::mmncvc, fvinc1::numcvc, fvinc1::cvcnam, fvinc1::cvcncp, fvinc1::endcmp, fvinc5::mmlist,
         fvinc5::endlst, true, fvinc1::cvcnin, fvinc1::dcvcsn, fvinc1::cvcstn, true, t::mmnst, t::numst, t::ssz,
         t::stelst, t::stadd, true, fvinc3::mmel, fvinc3::stel, text, len, errmes);
  // A negative length would turn into a huge count in substr and return the whole buffer; clamped
  // to 0 it gives an empty text.
  return std::string(rt::trim(text.view().substr(0, std::clamp<std::int32_t>(len, 0, 128))));
}

std::string lhs_row_text(std::int32_t row, rt::text_ref errmes) {
  rt::ftext<128> text;
  std::int32_t len = 0;
  kxeqn0(row, true, t::mmnst, t::numst, t::ssz, t::stelst, t::stadd, true, fvinc3::mmel, fvinc3::stel, true,
         t::mmneq, t::numeq, t::eqnam, t::eqnind, t::eqstat, true, t::deqstn, t::eqstn, text, len, errmes);
  return std::string(rt::trim(text.view().substr(0, std::clamp<std::int32_t>(len, 0, 128))));
}

// Cuts at the bracket before applying the width, so "xhou(food,hhld)" with width 3 gives "xho" and
// with width 15 gives "xhou".
std::string lhs_name_part(std::string_view text, std::size_t width) {
  std::string s(rt::trim(text));
  if (const auto p = s.find('('); p != std::string::npos) s.resize(p);
  if (s.size() > width) s.resize(width);
  return s;
}
