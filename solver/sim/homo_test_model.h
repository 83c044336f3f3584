// The small model of the homogeneity-check tests: one set REG ("north",
// "south"), two condensed variables over it, "p" (percentage change,
// price) and "x" (change, value, levels 2.5 as a number text or 2.5 in
// coefficient 1 "LEV"), and a third, "z", omitted from the system.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "solver/har/har_read_back.h"
#include "solver/har/v3_setel_calls.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc3.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbngcom1_typed_store.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/testsupport/typed_storage.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxopen.h"

namespace homo_test_model {

namespace t = nbngcom1;

class model : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  rt::errmes_t errmes;
  typed_storage::storage storage;

  void SetUp() override {
    t::allst("p", 1, errmes.ref());
    t::numst = 1;
    t::stnam(1) = "REG", t::ssz(1) = 2, t::stadd(1) = 1, t::stelst(1) = 'k', t::sttp(1) = 'n';
    t::stpostsim(1) = 'n';
    fvinc3::allel("p", 4, errmes.ref());
    fvinc3::stel(1) = "north", fvinc3::stel(2) = "south";
    fvinc1::tpstel = 2;

    typed_storage::coefficients({{"LEV", 'r', {1}}}, errmes.ref());
    t::allvc(3, errmes.ref());
    t::numvc = 3;
    t::vcstn.allocate(3);
    t::dvcstn = 3;
    const char* names[] = {"p", "x", "z"};
    const char types[] = {'p', 'c', 'p'}, vpq[] = {'p', 'v', 'q'}, status[] = {'c', 'c', 'o'};
    for (std::int32_t v = 1; v <= 3; ++v) {
      t::vcnam(v) = names[v - 1], t::vctp(v) = types[v - 1], t::vcvpqtype(v) = vpq[v - 1];
      t::vcstat(v) = status[v - 1], t::vcnind(v) = 1, t::vcstnp(v) = v, t::vcstn(v) = 1, t::ncp(v) = 2;
      t::vclev(v) = 0;
    }
    t::vclev(2) = -1;
    t::vclevc(2) = "2.5";
    storage.install();
    ngal1c(1, errmes.ref());
    for (std::int32_t k = 1; k <= 2; ++k) t::fvsinglevectargetarr(1).vec(k) = 2.5f;

    fvinc1::numcvc = 2, fvinc1::totcol = 4;
    fvinc1::cvctp.allocate(2), fvinc1::cvcncp.allocate(2);
    fvinc1::cvctp(1) = 'p', fvinc1::cvctp(2) = 'c';
    fvinc1::cvcncp(1) = 2, fvinc1::cvcncp(2) = 2;
    ngbas1::slnfil = "sim1.sl4";
    fvinc1::pgdsim = true;
  }

  // Every header of a report file, read back as text.
  std::map<std::string, std::string> report(const std::string& name) {
    return har_read_back::every_header(open_old(name));
  }
  std::int32_t open_old(const std::string& name) {
    const std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, name, "old", "header", ok, errmes.ref());
    EXPECT_TRUE(ok) << name;
    return un;
  }
  // The set and element information of a real header of n0 x n1 values.
  kxbas1_variables::tphasetandeltinfo setel(std::int32_t un, std::string_view header, std::int64_t n0,
                                            std::int64_t n1) {
    std::vector<float> v(static_cast<std::size_t>(n0 * n1));
    std::vector<std::int64_t> dims(15, 1), start(15, 1);
    dims[0] = n0, dims[1] = n1;
    getv3_args a{.readunit = un, .header = header, .dimarray = dims, .readintosingle = true,
                 .sizesinglearray = n0 * n1, .singlearr = v, .singlearrstpos = 1, .stposarray = start,
                 .hmtoreadarray = dims};
    rt::ftext<70> lname;
    std::int32_t ndim = 0;
    kxbas1_variables::tphasetandeltinfo info;
    kxbas1_variables::tphabasicinfo basic;
    getv3hace(a, lname, ndim, info, basic, errmes.ref());
    return info;
  }
  // Element names from..from+n-1 of a header's element-name store.
  static std::vector<std::string> names(const kxbas1_variables::tphasetandeltinfo& info, std::int64_t from,
                                        std::int64_t n) {
    std::vector<std::string> v;
    const auto len = static_cast<std::size_t>(info.lenstringsinstel);
    for (std::int64_t k = from; k < from + n; ++k)
      v.emplace_back(rt::trim(std::string_view(*info.stel).substr(static_cast<std::size_t>(k - 1) * len, len)));
    return v;
  }
};

}  // namespace homo_test_model
