/*
 * Derives each table capacity from a count in `v` by one of three rules: unchanged, raised to at
 * least 1, or enlarged by `spare`.
 */
#include "solver/model/testsupport/model_startup.h"

#include <algorithm>

namespace kx_testing {

model_startup::table_capacities spare_capacities(const axs_values& v, std::int32_t spare) {
  // An empty table still gets one entry: 0 becomes 1, 4 stays 4.
  const auto atleast1 = [](std::int32_t n) { return std::max(n, 1); };
  model_startup::table_capacities c;
  // No minimum here: 0 stays 0.
  c.cmv = v.tcsmvc;
  c.cvc = atleast1(v.numcvc);
  c.bvc = atleast1(v.numbvc);
  c.cvs = atleast1(v.xcvcsn);
  c.bvs = atleast1(v.xbvcsn);
  c.occeq = v.topeqoccinfo;
  c.occvc = v.topvcoccinfo;
  c.vcs = atleast1(v.nvcstn);
  c.css = atleast1(v.ncsstn);
  c.in = atleast1(v.numin);
  c.ig = atleast1(v.numig);
  c.rig = atleast1(v.tcsrig);
  c.fm = atleast1(v.numfm);
  c.cs = atleast1(v.numcs);
  c.vc = atleast1(v.numvc);
  c.eq = atleast1(v.numeq);
  c.eqs = atleast1(v.neqstn);
  // Without spare entries, a count of 0 stays 0.
  c.st = v.numst + spare;
  c.ss = v.numss + spare;
  // With numfl 3 and spare 2 this is 6.
  c.fl = v.numfl + 1 + spare;
  c.rd = atleast1(v.numrd);
  c.wr = atleast1(v.numwr);
  c.ds = atleast1(v.numds);
  c.tr = atleast1(v.numtr);
  c.cp = atleast1(v.numcp);
  return c;
}

}  // namespace kx_testing
