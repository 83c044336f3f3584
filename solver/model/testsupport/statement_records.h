// Test support: a statement's token records written as the translator
// writes them, and a table file holding them as the arithmetic-error report
// reads them (one character header of 4-character records per statement).
//
//   kx_testing::statement_records s;
//   s.op("BFM").cs(1).op(":=").cs(2).op("/").cs(3).op("EFM");   // A = B / C
//   kx_testing::write_token_file("model.axt", 41, {{"FM7", &s}});  // open on unit 41
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/read_header_methods.h"
#include "solver/model/token_records.h"
#include "solver/base/run_control.h"

namespace kx_testing {

struct statement_records {
  rt::farray<rt::ftext<4>, 1> rec{rt::farray<rt::ftext<4>, 1>(400)};
  std::int32_t n = 0;
  rt::errmes_t errmes;

  statement_records& tok(const char* kind, std::int32_t number, std::string_view text = " ") {
    std::int32_t nrec = 0;
    nbttk1(0, 400, "MMREC", rec, n + 1, kind, number, text, nrec, errmes);
    n += nrec;
    return *this;
  }
  statement_records& op(std::string_view name) { return tok("op", 0, name); }
  statement_records& cs(std::int32_t c) { return tok("rv", c); }
  statement_records& vc(std::int32_t v) { return tok("vv", v); }
  statement_records& in(std::int32_t i) { return tok("in", i); }
  statement_records& st(std::int32_t s) { return tok("st", s); }
  // ALL(index, set) and its end.
  statement_records& all(std::int32_t i, std::int32_t s) { return op("ALL").in(i).st(s); }
  // A function call up to its argument, and the end of the argument.
  statement_records& call(std::string_view name) { return tok("fn", 0, name).op("(").op("BFARG"); }
  statement_records& end_call() { return op("EFARG").op(")"); }
};

// Writes the Header Array file `name` with one character header of
// 4-character records per entry, then opens it for reading on `unit`.
inline void write_token_file(const std::string& name, std::int32_t unit,
                             const std::vector<std::pair<std::string, const statement_records*>>& headers) {
  const auto open = [&](rt::open_status status) {
    if (!rt::open_unit(unit, {.name = name, .status = status, .access = rt::access_mode::stream,
                              .form = rt::form_kind::unformatted})
             .ok()) {
      throw std::runtime_error("cannot open " + name);
    }
  };
  rt::errmes_t errmes;
  open(rt::open_status::replace);
  har_files::ensure_har_file_index(unit);
  rt::ftext<5> echo;  // the fixture's writes are not the test's output
  kxeha(echo, errmes);
  kxseha("off", errmes);
  for (const auto& [header, s] : headers) {
    putcv(unit, header, s->rec, s->n, 1, s->n, 4, "", errmes);
  }
  kxseha(echo.view(), errmes);
  har_files::remove_har_file_index(unit);
  if (!rt::close_unit(unit).ok()) throw std::runtime_error("cannot close " + name);
  open(rt::open_status::old);
  read_header_methods::create_har_file_index(unit);
}

}  // namespace kx_testing
