// Reading a whole Header Array file as a user of the classic calls does, for
// the tests and the fuzz target of the readers: the file's index, then every
// header's sizes and data read back with the classic call of its kind.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/har/classic_reads.h"
#include "solver/har/har_files.h"
#include "solver/har/how_much_data.h"
#include "solver/har/read_header_methods.h"

namespace har_read_back {

template <class T>
std::string values_text(const std::vector<T>& v) {
  std::ostringstream s;
  for (const T& x : v) s << x << ' ';
  return s.str();
}

// Per header name: its type letter, sizes, values and long name as text. A
// header larger than a caller would make room for (100000 values, strings
// of 512 characters) is given by its sizes alone.
inline std::map<std::string, std::string> every_header(std::int32_t unit) {
  std::map<std::string, std::string> data;
  read_header_methods::create_har_file_index(unit);
  std::vector<m_str::str> headers;
  har_files::get_headers_on_file(unit, headers);
  for (const m_str::str& h : headers) {
    const std::string name(h.view());
    rt::errmes_t errmes;
    char found = ' ';
    std::int32_t ndim = 0, len = 0;
    std::int64_t sizes[15] = {}, total = 0;
    kxbas1_variables::tphabasicinfo info;
    hahmdv3(unit, name, true, false, false, ' ', found, ndim, sizes, total, info, len, errmes);
    std::ostringstream s;
    s << found << ' ' << ndim << ':';
    for (std::int32_t k = 0; k < std::clamp(ndim, 0, 15); ++k) s << sizes[k] << ' ';
    s << "total " << total << " length " << len << '|';
    if (total < 0 || total > 100000 || len < 0 || len > 512) {
      data[name] = s.str();
      continue;
    }
    const auto n = static_cast<std::int32_t>(std::max<std::int64_t>(total, 1));
    rt::ftext<70> lname;
    std::int32_t nr = 0, nc = 0;
    if (found == 'c') {
      len = std::max(len, 1);
      std::vector<char> text(static_cast<std::size_t>(len) * static_cast<std::size_t>(n), '#');
      getcvn(unit, name, rt::text_array_view(text.data(), static_cast<std::size_t>(len), n), n, 1, nr, nc, lname,
             errmes);
      s << std::string(text.begin(), text.end());
    } else if (found == 'i') {
      std::vector<std::int32_t> a(static_cast<std::size_t>(n), -99);
      getivn(unit, name, a, n, 1, nr, nc, lname, errmes);
      s << values_text(a);
    } else {
      std::vector<float> a(static_cast<std::size_t>(n), -99.0f);
      getrvn(unit, name, a, n, 1, nr, nc, lname, errmes);
      s << values_text(a);
    }
    s << '|' << nr << ' ' << nc << ' ' << lname.trimmed();
    data[name] = s.str();
  }
  return data;
}

}  // namespace har_read_back
