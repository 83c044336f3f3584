// The small model of the value-writer tests: three sets, a subset, two
// coefficients over the typed value store and two variables.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/har/classic_reads.h"
#include "solver/har/close_new_files.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbngcom1_typed_store.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/testsupport/typed_storage.h"
#include "solver/model/value_writers.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxopen.h"

namespace value_test_model {

namespace t = nbngcom1;

// Sets COM (a, b, c), REG (x, y) and SUB (a, c), SUB a subset of COM.
// Coefficient 1 "V"(COM,REG) real holding 1 .. 6, coefficient 2 "N"(COM)
// integer holding 7, 8, 9; variable 1 "x"(REG) in the condensed model,
// variable 2 "z" omitted.
class model : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  rt::errmes_t errmes;
  typed_storage::storage storage;
  std::vector<float> r = std::vector<float>(12, 0.0f);
  std::vector<double> d = std::vector<double>(12, 0.0);
  std::vector<std::int32_t> i = std::vector<std::int32_t>(12, 0);

  void SetUp() override {
    t::allst("p", 3, errmes.ref());
    t::numst = 3;
    const char* names[] = {"COM", "REG", "SUB"};
    const std::int32_t sizes[] = {3, 2, 2}, starts[] = {1, 4, 6};
    for (std::int32_t s = 1; s <= 3; ++s) {
      t::stnam(s) = names[s - 1], t::ssz(s) = sizes[s - 1], t::stadd(s) = starts[s - 1];
      t::stelst(s) = 'k', t::sttp(s) = 'n', t::stpostsim(s) = 'n';
    }
    fvinc3::allel("p", 10, errmes.ref());
    const char* elements[] = {"a", "b", "c", "x", "y", "a", "c"};
    for (std::int32_t e = 1; e <= 7; ++e) fvinc3::stel(e) = elements[e - 1];
    t::allss("p", 1, errmes.ref());
    t::numss = 1;
    t::ssltsn(1) = 3, t::ssbgsn(1) = 1, t::sspostsim(1) = 'n', t::ssmpst(1) = 1, t::ssios(1) = 0;
    fvinc6::ssmp.allocate(2);
    fvinc6::ssmp(1) = 1, fvinc6::ssmp(2) = 3;

    typed_storage::coefficients(coefficient_list(), errmes.ref());
    t::allvc(2, errmes.ref());
    t::numvc = 2;
    t::vcstn.allocate(2);
    t::vcstn(1) = 2, t::vcstn(2) = 2;
    t::vcnam(1) = "x", t::vcnam(2) = "z", t::vclb(1) = "Exports", t::vcstat(1) = 'c', t::vcstat(2) = 'o';
    for (std::int32_t v = 1; v <= 2; ++v) t::vcnind(v) = 1, t::vcstnp(v) = v;
    storage.install();
    for (std::int32_t c = 1; c <= t::numcs; ++c) ngal1c(c, errmes.ref());
    for (std::int32_t k = 1; k <= 6; ++k) t::fvsinglevectargetarr(1).vec(k) = static_cast<float>(k);
    for (std::int32_t k = 1; k <= 3; ++k) t::fvintvectargetarr(2).vec(k) = 6 + k;
    auto& x = storage.variable_values(1, errmes.ref());
    x.r = {0.25f, 0.75f};
  }

  // The coefficient table; a fixture may add coefficients after V and N.
  virtual std::vector<typed_storage::coefficient> coefficient_list() const {
    return {{"V", 'r', {1, 2}}, {"N", 'i', {1}}};
  }

  std::int32_t new_har() {
    const std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, "values.har", "new", "header", ok, errmes.ref());
    EXPECT_TRUE(ok);
    return un;
  }
  std::int32_t reopen(std::int32_t un) {
    clnwhf(un, "keep", errmes.ref());
    bool ok = false;
    opflpn(un, "values.har", "old", "header", ok, errmes.ref());
    EXPECT_TRUE(ok);
    return un;
  }
  std::vector<float> read_reals(std::int32_t un, const std::string& header, std::int32_t n, std::string* lname) {
    std::vector<float> v(static_cast<std::size_t>(n));
    std::int32_t nr = 0, nc = 0;
    rt::ftext<70> ln;
    getrvn(un, header, v, n, 1, nr, nc, ln.ref(), errmes.ref());
    if (lname != nullptr) *lname = ln.trimmed();
    return v;
  }
  // A copy packed one value after the other of the part named.
  void packed(std::vector<std::int32_t> sets, std::vector<std::int32_t> elements) {
    sets.resize(15, 0), elements.resize(15, 0);
    std::fill(r.begin(), r.end(), 0.0f);
    ngwcvva("cs", 1, false, "arr-nogaps", 0, "", "", false, "", "", true, 12, r, 1, false, 1, d, 1, false, 1, i, 1,
            true, sets, elements, false, t::numss, errmes.ref());
  }
};

}  // namespace value_test_model
