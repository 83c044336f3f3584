// A small model for the tests of the Closure and Set/Variable Information
// files: five sets (known and unknown elements, a size not yet known, an
// empty set, a subset), a model of seven variables of which four are
// condensed or backsolved, and a closure in which "x" has the exogenous
// components 2, 3, 4 and 7 of its ten.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/model/components/test_arrays.h"
#include "solver/output/information_files.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"

namespace info_testing {

using components_test::arr;
using components_test::names;

struct info_model {
  // Sets: COM (c1, c2), TEN (10 unknown elements, no label), LATER (size
  // not yet known), EMPTY, SUB (c2, a subset of COM).
  std::int32_t numst = 5;
  rt::farray<rt::ftext<12>, 1> stnam = names<12>({"COM", "TEN", "LATER", "EMPTY", "SUB"});
  rt::farray<std::int32_t, 1> ssz = arr<std::int32_t>({2, 10, -3, 0, 1});
  rt::farray<rt::ftext<80>, 1> stlb = names<80>({"Commodities", "", "Set of unknown size", "Empty set", "Subset of COM"});
  rt::farray<char, 1> stelst = arr<char>({'k', 'u', 'k', 'k', 'k'});
  rt::farray<std::int32_t, 1> elad = arr<std::int32_t>({1, 0, 0, 0, 2});
  rt::farray<rt::ftext<12>, 1> stel = names<12>({"c1", "c2"});
  std::int32_t numss = 1;
  rt::farray<std::int32_t, 1> ssltsn = arr<std::int32_t>({5}), ssbgsn = arr<std::int32_t>({1});

  // The model's variables: x(TEN) c, s1(COM) s, p(COM,TEN) c, o1 o, f b,
  // bb(COM,TEN) B, g(EMPTY) c.
  std::int32_t nvc = 7;
  rt::farray<rt::ftext<15>, 1> vcnam = names<15>({"x", "s1", "p", "o1", "f", "bb", "g"});
  rt::farray<std::int32_t, 1> vcnind = arr<std::int32_t>({1, 1, 2, 0, 0, 2, 1});
  rt::farray<rt::ftext<80>, 1> vclb =
      names<80>({"Output", "Substituted", "", "Omitted", "Shift", "Kept in results", "Nothing"});
  rt::farray<std::int32_t, 1> ncp = arr<std::int32_t>({10, 2, 20, 1, 1, 20, 0});
  rt::farray<char, 1> vcstat = arr<char>({'c', 's', 'c', 'o', 'b', 'B', 'c'});
  rt::farray<std::int32_t, 1> vcstn = arr<std::int32_t>({2, 1, 1, 2, 1, 2, 4});

  // The listed (condensed and backsolved) variables: x, p, f, g.
  std::int32_t nbvc = 4;
  rt::farray<rt::ftext<15>, 1> bvcnam = names<15>({"x", "p", "f", "g"});
  rt::farray<std::int32_t, 1> bvcnin = arr<std::int32_t>({1, 2, 0, 1});
  rt::farray<rt::ftext<80>, 1> bvclb = names<80>({"Output", "", "Shift", "Nothing"});
  rt::farray<std::int32_t, 1> bvcncp = arr<std::int32_t>({10, 20, 1, 0});
  rt::farray<std::int32_t, 1> orexco = arr<std::int32_t>({4, 20, 0, 0});
  rt::farray<std::int32_t, 1> bvcstn = arr<std::int32_t>({2, 1, 2, 4});
  rt::farray<std::int32_t, 1> orexli = arr<std::int32_t>({2, 3, 4, 7});
  rt::farray<char, 1> bvcstat = arr<char>({'c', 'c', 'b', 'c'});
  rt::farray<char, 1> bvctp = arr<char>({'p', 'p', 'c', 'c'});

  // Writes the whole file as the main program does: sets, listed variables
  // and subsets, then the other variables.
  void write(std::string_view action, const std::string& path, bool wrss = true) {
    rt::errmes_t e;
    std::int32_t un = 0;
    kxuni2("new", un, "CLIUN ", e);
    bool ok = false;
    opflpn(un, path, "new", "formatted", ok, e);
    if (!ok) return;
    rt::farray<std::int32_t, 1> unused = arr<std::int32_t>({0});
    enwcli(action, un, numst, numst, stnam, ssz, stlb, stelst, elad, unused, stel.size(), stel, 0, nbvc, nbvc,
           bvcnam, bvcnin, bvclb, bvcncp, orexco, bvcstn.size(), bvcstn, orexli.size(), orexli, true, bvcstat, bvctp,
           wrss, numss, numss, ssltsn, ssbgsn, e);
    vncsvi("svi", un, nvc, nvc, vcnam, vcnind, vclb, ncp, vcstat, vcstn.size(), vcstn, e);
    clseq(un, "keep", e);
  }
};

}  // namespace info_testing
