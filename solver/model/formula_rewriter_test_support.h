// A small bench for the formula rewriter's tests: stacks created small (so
// growth is exercised), values and operators pushed as token records, and
// records shown as their trimmed texts joined by blanks ("C1 O* C2").
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/formula_rewriter.h"
#include "solver/model/nbfvim.h"
#include "solver/model/nbstack.h"

namespace rewriter_testing {

// Record texts without trailing blanks or NUL characters.
inline std::string shown(const nbstack::cell& c) {
  std::string s(c.view());
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

inline std::string joined(const formula_rewriter::records& a, std::int32_t first, std::int32_t last) {
  std::string s;
  for (std::int32_t k = first; k <= last; ++k) {
    if (k > first) s += ' ';
    s += shown(a(k));
  }
  return s;
}

struct bench : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;

  explicit bench(std::int32_t size = 4) {
    nbstack::nbaopk("p", size, size, errmes);
    nbstack::nbaoek("p", size, size, errmes);
    nbstack::nbavtk("p", size, size, errmes);
    nbstack::nbavek("p", size, size, errmes);
    nbstack::nbamok("p", size, size, errmes);
    nbstack::nbaink("p", size, size, errmes);
    nbfvim::nbafsk("p", size, size, errmes);
    nbfvim::nbafsknbrwof("p", 1, 1, errmes);
  }

  // Pushes a value of `type` and class `cls` with the given records.
  void value(char type, char cls, std::initializer_list<const char*> recs) {
    using namespace nbstack;
    for (const char* r : recs) {
      if (tpvesk >= mmvesk) nbavek("d", 2 * tpvesk, tpvesk + 1, errmes);
      vesk(++tpvesk) = r;
    }
    if (tpvtsk >= mmvtsk) nbavtk("d", 2 * tpvtsk, tpvtsk + 1, errmes);
    ++tpvtsk;
    vtsk(tpvtsk) = type;
    ecsk(tpvtsk) = cls;
    velsk(tpvtsk) = static_cast<std::int32_t>(recs.size());
  }

  // Pushes operator `code` with its records on oesk.
  void op(const char* code, std::initializer_list<const char*> recs) {
    using namespace nbstack;
    if (tpopsk >= mmopsk) nbaopk("d", 2 * tpopsk, tpopsk + 1, errmes);
    opsk(++tpopsk) = code;
    for (const char* r : recs) {
      if (tpoesk >= mmoesk) nbaoek("d", 2 * tpoesk, tpoesk + 1, errmes);
      oesk(++tpoesk) = r;
    }
    oelsk(tpopsk) = static_cast<std::int32_t>(recs.size());
  }

  // The records of the top value.
  std::string top_value() const {
    using namespace nbstack;
    return joined(vesk, tpvesk - velsk(tpvtsk) + 1, tpvesk);
  }

  // Runs `body`, expecting an internal-error stop whose message is `message`.
  template <class F>
  void expect_stop(F&& body, const std::string& message, int code = 4) {
    run.clear();
    EXPECT_EQ(kx_testing::exit_code_of(body), code);
    EXPECT_THAT(run.out(), ::testing::HasSubstr("(" + message + ")")) << run.out();
  }
};

// A record array holding `recs` from position 1 on.
inline formula_rewriter::records records_of(std::initializer_list<const char*> recs) {
  formula_rewriter::records a(static_cast<std::int64_t>(recs.size()));
  std::int64_t k = 0;
  for (const char* r : recs) a(++k) = r;
  return a;
}

}  // namespace rewriter_testing
