// Tests of writers and readers that work in both file forms: one unit on a
// file of the form asked for, "ha" (a Header Array file, XXWT written when
// the file is new) or "4b" (a sequential binary file).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/har/file_identification.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"

namespace kx_testing {

struct two_forms_run : file_run {
  rt::errmes_t e;
  std::int32_t un = new_unit("FRMUN ");

  static std::string file(std::string_view form) { return form == "ha" ? "f.har" : "f.bin"; }
  void open(std::string_view form, std::string_view status) {
    bool ok = false;
    opflpn(un, path(file(form)), status, form == "ha" ? "header" : "unformatted", ok, e);
    ASSERT_TRUE(ok);
    if (form == "ha" && status == "new") {
      rt::ftext<2> wt("ha");
      kxflwt("wr", un, wt.ref(), e);
    }
  }
  void close() { clseq(un, "keep", e); }
};

}  // namespace kx_testing
