#include "solver/model/testsupport/model_startup.h"

#include <algorithm>

#include "solver/model/auxiliary_tables.h"
#include "solver/model/fvcomp.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/model/header_echo_off.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"

namespace kx_testing {

void copy_counts(const axs_values& v) {
  using namespace nbngcom1;
  fvinc1::numcvc = v.numcvc;
  fvinc1::numbvc = v.numbvc;
  fvinc1::pgdsim = v.pgdsim;
  fvinc5::numin = v.numin;
  numig = v.numig;
  tcsrig = v.tcsrig;
  tcsmvc = v.tcsmvc;
  numfm = v.numfm;
  topeqoccinfo = v.topeqoccinfo;
  topvcoccinfo = v.topvcoccinfo;
  numcs = v.numcs;
  numvc = v.numvc;
  numeq = v.numeq;
  numfl = v.numfl;
  numst = v.numst;
  numss = v.numss;
  numrd = v.numrd;
  numwr = v.numwr;
  numds = v.numds;
  numtr = v.numtr;
  nvcstn = v.nvcstn;
  neqstn = v.neqstn;
  ncsstn = v.ncsstn;
  fvcomp::numcp = v.numcp;
}

void allocate_model_tables(const axs_values& v, std::int32_t spare, rt::text_ref errmes) {
  using namespace nbngcom1;
  const auto atleast1 = [](std::int32_t n) { return std::max(n, 1); };
  fvinc1::allcmv(v.tcsmvc, errmes);
  fvinc1::allcvc(atleast1(v.numcvc), errmes);
  fvinc1::allbvc(atleast1(v.numbvc), errmes);
  fvinc1::allcvs(atleast1(v.xcvcsn), errmes);
  fvinc1::allbvs(atleast1(v.xbvcsn), errmes);
  fvinc1::alloccinfo(v.topeqoccinfo, v.topvcoccinfo, errmes);
  fvinc1::allvcs(atleast1(v.nvcstn), errmes);
  fvinc1::allcss(atleast1(v.ncsstn), errmes);
  fvinc5::allin(atleast1(v.numin), errmes);
  allig(atleast1(v.numig), errmes);
  allrig(atleast1(v.tcsrig), errmes);
  allfm(atleast1(v.numfm), errmes);
  allcs(atleast1(v.numcs), errmes);
  allvc(atleast1(v.numvc), errmes);
  alleq(atleast1(v.numeq), errmes);
  alleqs(atleast1(v.neqstn), errmes);
  allst("p", v.numst + spare, errmes);
  allss("p", v.numss + spare, errmes);
  allfl(v.numfl + 1 + spare, errmes);
  ngalrd(atleast1(v.numrd), errmes);
  ngalwr(atleast1(v.numwr), errmes);
  ngalds(atleast1(v.numds), errmes);
  alltr(atleast1(v.numtr), errmes);
  ngbas1::ngantermssetexp(mmnst, errmes);
  ngbas1::nganumsetsingleton(mmnst, errmes);
  fvcomp::ngalcp("p", atleast1(v.numcp), errmes);
}

void read_status_and_updates(std::int32_t axtun, rt::text_ref errmes) {
  using namespace nbngcom1;
  model_reads::echo_off quiet(errmes);
  const auxiliary_tables::table_file f{"NGPROG", axtun, errmes};
  const std::int32_t tp = f.one("TPCR");
  f.check_count("TPCR", "the length of the restriction text", tp, 0, 100000000);
  tpcsvr = tp;
  fvinc1::alcsvr(std::max(tp, 1), errmes);
  rt::farray<std::int32_t, 1> pgcn(13);
  f.ints("PGCN", pgcn, 13);
  f.check_count("PGCN", "the number of updates", pgcn(11), 0, 100000000);
  numud = pgcn(11);
  allud(std::max(numud, 1), errmes);
  std::int64_t pool = 0;
  if (numud > 0) {
    f.strings("UDTP", udtp, numud, 1);
    f.ints("UDLC", udlscn, numud);
    f.ints("UDNC", udncvi, numud);
    for (std::int32_t u = 1; u <= numud; ++u) pool += std::max(udncvi(u), 0);
    f.check_count("UDNC", "the total of the entries", pool, 0, 100000000);
    f.ints("UDCP", udcvip, numud);
  }
  alludcvi(std::max(static_cast<std::int32_t>(pool), 1), errmes);
  if (numud > 0) f.ints("UDCV", udcvi, pool);
}

void read_mappings(std::int32_t axtun, rt::text_ref errmes) {
  using namespace nbngcom1;
  model_reads::echo_off quiet(errmes);
  const auxiliary_tables::table_file f{"NGPROG", axtun, errmes};
  const std::int32_t n = f.one("NOMF");
  f.check_count("NOMF", "the number of set mappings", n, 0, 100000000);
  nummf = n;
  ngallmf("p", std::max(nummf, 1), errmes);
  if (nummf > 0) {
    f.ints("MFDM", mfdomain, nummf);
    f.ints("MFCD", mfcodomain, nummf);
    f.strings("MFGT", mfneededforngorfv, nummf, 1);
    for (std::int32_t ig = 1; ig <= numig; ++ig) {
      if (igtp(ig) == "mf" && igtbn(ig) >= 1 && igtbn(ig) <= nummf) mfpostsim(igtbn(ig)) = igpostsim(ig);
    }
  }
  ngallmfval("p", 1, errmes);
}

}  // namespace kx_testing
