/*
 * Carries the statement file's counts into the model modules, turns them into table capacities,
 * makes the tables, then fills the updates and set mappings from the table file. The steps pass
 * their results through the modules' global counts, not through return values. The readers
 * therefore need numcs, numig and the statement columns in place: numcs decides whether
 * restriction text may exist, and the mapping reader walks the statements.
 */
#include "solver/model/model_startup.h"

#include <algorithm>
#include <limits>

#include "solver/model/auxiliary_tables.h"
#include "solver/model/fvcomp.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/print/header_echo_off.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"

namespace model_startup {

// The argument-set totals xcvcsn and xbvcsn and the switch pgdoeq are not copied; they reach the
// tables only through capacities.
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

table_capacities capacities(const axs_values& v, const extra_counts& x, bool no_spare) {
  // Sums are formed in 8 bytes and narrowed here: 0 or a negative count becomes 1, and a sum above
  // 2147483647 becomes that limit instead of wrapping.
  const auto one = [](std::int64_t n) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 1, INT32_MAX)); };
  const std::int64_t wd = static_cast<std::int64_t>(x.nexds) + x.nexwr;
  const std::int64_t s50 = no_spare ? 0 : 50, s3000 = no_spare ? 0 : 3000, s3050 = no_spare ? 0 : 3050;
  table_capacities c;
  c.cmv = one(v.tcsmvc);
  // With numig 100, nexig 2, one extra display and one extra write, wd is 2 and the room is 100 +
  // 2 + 28 + 3050 = 3180, or 130 without the spare.
  c.ig = one(static_cast<std::int64_t>(v.numig) + x.nexig + 14 * wd + s3050);
  c.fm = one(v.numfm);
  c.in = one(v.numin);
  // Takes the growth of the set table below twice, plus one for each extra write or display.
  // Change the two lines together.
  c.rig = one(static_cast<std::int64_t>(v.tcsrig) + 2 * (x.nexst + 7 * wd + s50) + wd);
  c.st = one(static_cast<std::int64_t>(v.numst) + x.nexst + 7 * wd + s50);
  c.ss = one(static_cast<std::int64_t>(v.numss) + x.nexss + 7 * wd + s3000);
  c.cs = one(v.numcs);
  c.css = one(v.ncsstn);
  c.wr = one(static_cast<std::int64_t>(v.numwr) + x.nexwr);
  c.tr = one(static_cast<std::int64_t>(v.numtr) + x.nextr);
  c.rd = one(v.numrd);
  c.ds = one(static_cast<std::int64_t>(v.numds) + x.nexds);
  // The 3 further entries do not depend on no_spare.
  c.fl = one(static_cast<std::int64_t>(v.numfl) + x.nexfl + 3);
  // Tables skipped here keep the default of 1, even when v holds larger counts for them.
  if (v.pgdoeq) {
    c.vc = one(v.numvc);
    c.vcs = one(v.nvcstn);
    c.eq = one(v.numeq);
    c.eqs = one(v.neqstn);
    c.occeq = one(v.topeqoccinfo);
    c.occvc = one(v.topvcoccinfo);
    c.cvc = one(v.numcvc);
    c.bvc = one(v.numbvc);
  }
  if (v.pgdsim) {
    c.cvs = one(v.xcvcsn);
    c.bvs = one(v.xbvcsn);
  }
  c.cp = one(v.numcp);
  return c;
}

void allocate_model_tables(const table_capacities& c, rt::text_ref errmes) {
  using namespace nbngcom1;
  fvinc1::allcmv(c.cmv, errmes);
  allig(c.ig, errmes);
  allfm(c.fm, errmes);
  fvinc5::allin(c.in, errmes);
  allrig(c.rig, errmes);
  allst("p", c.st, errmes);
  // Both arrays take their extent from mmnst, the set table's capacity, so they must follow allst.
  ngbas1::ngantermssetexp(mmnst, errmes);
  ngbas1::nganumsetsingleton(mmnst, errmes);
  allss("p", c.ss, errmes);
  allcs(c.cs, errmes);
  fvinc1::allcss(c.css, errmes);
  ngalwr(c.wr, errmes);
  alltr(c.tr, errmes);
  ngalrd(c.rd, errmes);
  ngalds(c.ds, errmes);
  allfl(c.fl, errmes);
  allvc(c.vc, errmes);
  fvinc1::allvcs(c.vcs, errmes);
  alleq(c.eq, errmes);
  alleqs(c.eqs, errmes);
  fvinc1::alloccinfo(c.occeq, c.occvc, errmes);
  fvinc1::allcvc(c.cvc, errmes);
  fvinc1::allbvc(c.bvc, errmes);
  fvinc1::allcvs(c.cvs, errmes);
  fvinc1::allbvs(c.bvs, errmes);
  fvcomp::ngalcp("p", c.cp, errmes);
}

void read_status_and_updates(std::int32_t axtun, rt::text_ref errmes) {
  using namespace nbngcom1;
  model_reads::echo_off quiet(errmes);
  const auxiliary_tables::table_file f{"NGPROG", axtun, errmes};
  const std::int32_t tp = f.one("TPCR");
  // The text belongs to the coefficients' restrictions: its characters are
  // on the file (CSRT, written with the coefficients) before it sizes its
  // table, and a model without coefficients has none.
  f.check_count("TPCR", "the length of the restriction text", tp, 0, numcs > 0 ? 100000000 : 0);
  if (numcs > 0) f.holds_entries("CSRT", tp, 1);
  tpcsvr = tp;
  // The table gets one entry even for an empty text, while tpcsvr keeps the true length 0.
  fvinc1::alcsvr(std::max(tp, 1), errmes);
  rt::farray<std::int32_t, 1> pgcn(13);
  f.ints("PGCN", pgcn, 13);
  f.check_count("PGCN", "the number of updates", pgcn(11), 0, std::numeric_limits<std::int32_t>::max());
  f.holds_entries("UDTP", pgcn(11), 1);
  numud = pgcn(11);
  allud(std::max(numud, 1), errmes);
  // Added up in 8 bytes so that the range check below sees a total too large for 4 bytes. Negative
  // counts add nothing: 2, 0, -1 and 3 give 5.
  std::int64_t pool = 0;
  if (numud > 0) {
    f.strings("UDTP", udtp, numud, 1);
    f.ints("UDLC", udlscn, numud);
    f.ints("UDNC", udncvi, numud);
    for (std::int32_t u = 1; u <= numud; ++u) pool += std::max(udncvi(u), 0);
    f.check_count("UDNC", "the total of the entries", pool, 0, std::numeric_limits<std::int32_t>::max());
    f.holds_entries("UDCV", pool, 0);
    f.ints("UDCP", udcvip, numud);
  }
  // Can only be sized now, since the total comes from the UDNC counts just read.
  alludcvi(std::max(static_cast<std::int32_t>(pool), 1), errmes);
  if (numud > 0) f.ints("UDCV", udcvi, pool);
}

void read_mappings(std::int32_t axtun, rt::text_ref errmes) {
  using namespace nbngcom1;
  model_reads::echo_off quiet(errmes);
  const auxiliary_tables::table_file f{"NGPROG", axtun, errmes};
  const std::int32_t n = f.one("NOMF");
  f.check_count("NOMF", "the number of set mappings", n, 0, std::numeric_limits<std::int32_t>::max());
  f.holds_entries("MFDM", n, 0);
  nummf = n;
  ngallmf("p", std::max(nummf, 1), errmes);
  if (nummf > 0) {
    f.ints("MFDM", mfdomain, nummf);
    f.ints("MFCD", mfcodomain, nummf);
    f.strings("MFGT", mfneededforngorfv, nummf, 1);
    // Statement 7 with igtp "mf" and igtbn 2 sets mfpostsim(2) from igpostsim(7). The bounds test
    // keeps the index inside the nummf mappings; other statements are passed over.
    for (std::int32_t ig = 1; ig <= numig; ++ig) {
      if (igtp(ig) == "mf" && igtbn(ig) >= 1 && igtbn(ig) <= nummf) mfpostsim(igtbn(ig)) = igpostsim(ig);
    }
  }
  // Made with a single entry whatever nummf is, also when there are no mappings.
  ngallmfval("p", 1, errmes);
}

}  // namespace model_startup
