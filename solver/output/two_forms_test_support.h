// Tests of writers and readers that work in both file forms: one unit on a
// file of the form asked for, "ha" (a Header Array file, XXWT written when
// the file is new) or "4b" (a sequential binary file).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/har/file_identification.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"

namespace kx_testing {

// Arrays of the shapes the variable headers take, from short lists.
using names15 = rt::farray<rt::ftext<15>, 1>;

inline names15 names_of(const std::vector<std::string>& v, std::int32_t room = 0) {
  names15 n(std::max<std::int32_t>({1, room, static_cast<std::int32_t>(v.size())}));
  for (std::size_t i = 0; i < v.size(); ++i) n(static_cast<std::int32_t>(i + 1)) = v[i];
  return n;
}
inline rt::farray<std::int32_t, 1> ints_of(const std::vector<std::int32_t>& v, std::int32_t room = 0) {
  rt::farray<std::int32_t, 1> a(std::max<std::int32_t>({1, room, static_cast<std::int32_t>(v.size())}));
  for (std::size_t i = 0; i < v.size(); ++i) a(static_cast<std::int32_t>(i + 1)) = v[i];
  return a;
}
template <std::size_t N>
std::vector<std::string> trimmed(const rt::farray<rt::ftext<N>, 1>& a, std::int32_t n) {
  std::vector<std::string> out;
  for (std::int32_t i = 1; i <= n; ++i) out.emplace_back(a(i).trimmed());
  return out;
}
inline std::vector<std::int32_t> first(const rt::farray<std::int32_t, 1>& a, std::int32_t n) {
  std::vector<std::int32_t> out;
  for (std::int32_t i = 1; i <= n; ++i) out.push_back(a(i));
  return out;
}

struct two_forms_run : file_run {
  rt::errmes_t e;
  std::int32_t un = new_unit("FRMUN ");

  static std::string file(std::string_view form) { return form == "ha" ? "f.har" : "f.bin"; }
  // `leaf` names the file; by default one file per form. `with_type` false
  // leaves the XXWT of a new file to the code under test.
  void open(std::string_view form, std::string_view status, const std::string& leaf = "", bool with_type = true) {
    bool ok = false;
    opflpn(un, path(leaf.empty() ? file(form) : leaf), status, form == "ha" ? "header" : "unformatted", ok, e);
    ASSERT_TRUE(ok);
    if (form == "ha" && status == "new" && with_type) {
      rt::ftext<2> wt("ha");
      kxflwt("wr", un, wt.ref(), e);
    }
  }
  void close() { clseq(un, "keep", e); }
};

}  // namespace kx_testing
