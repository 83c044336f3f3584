// The header names of a Header Array file on disk, for the data-file tests.
#pragma once

#include <string>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/har/har_files.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"

namespace datafile_tests {

inline std::vector<std::string> headers_of(const std::string& name) {
  rt::errmes_t e;
  std::int32_t un = 0;
  bool ok = false;
  kxunit("new", un, e);
  opflpn(un, name, "old", "header", ok, e);
  std::vector<m_str::str> hs;
  har_files::get_headers_on_file(un, hs);
  clseq(un, "keep", e);
  kxunit("end", un, e);
  std::vector<std::string> out;
  for (const auto& h : hs) out.emplace_back(std::string(rt::trim(h.view())));
  return out;
}

}  // namespace datafile_tests
