// Units of tests opened on unformatted stream files: writing a file through a
// body of calls and reading hand-built bytes back through one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/unit_io.h"
#include "solver/har/har_files.h"
#include "solver/har/read_header_methods.h"
#include "solver/har/read_write_error_handler.h"
#include "solver/runctl/file_test_support.h"

namespace har_test_units {

// Opens `name` on `unit` as an unformatted stream file.
inline void open_stream(std::int32_t unit, const std::string& name, rt::open_status status = rt::open_status::old) {
  rt::open_spec spec{.name = name, .status = status, .access = rt::access_mode::stream,
                     .form = rt::form_kind::unformatted};
  ASSERT_TRUE(rt::open_unit(unit, spec).ok());
}

// Closes the Header Array file `name` on `unit` and opens it again, indexed
// from its records.
inline void reopen_har(std::int32_t unit, const std::string& name) {
  har_files::remove_har_file_index(unit);
  (void)rt::close_unit(unit);
  open_stream(unit, name);
  read_header_methods::create_har_file_index(unit);
}

// One unit of a test, the header its read errors name and the files it uses.
struct stream_unit {
  std::int32_t unit;
  std::string header = "HEAD";
  std::string out = "w.har";  // the file `written` writes
  std::string in = "r.har";   // the file `readable` and `reading` read

  void open(const std::string& name, rt::open_status status) const { open_stream(unit, name, status); }

  // The bytes that `body` writes to a new file on the unit.
  template <class F>
  std::string written(F&& body) const {
    open(out, rt::open_status::replace);
    body();
    (void)rt::close_unit(unit);
    return kx_testing::file_run::file_text(out);
  }
  // Opens `bytes` on the unit for reading, with `header` as the header in hand.
  void readable(const std::string& bytes) const {
    kx_testing::file_run::put_file(in, bytes);
    open(in, rt::open_status::old);
    read_write_error_handler::set_error_info(unit, header);
  }
  // Runs `body` on `bytes` opened for reading, then closes the unit.
  template <class F>
  void reading(const std::string& bytes, F&& body) const {
    readable(bytes);
    body();
    (void)rt::close_unit(unit);
  }
};

}  // namespace har_test_units
