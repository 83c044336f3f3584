// The shock reader as the shock set-up calls it: the caller's tables
// gathered into one state, then statement after statement read and stored.
#include <memory>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/closure/cmchsh.h"
#include "solver/closure/shock_values.h"

// Gathers the arguments into one state, then runs the reader on it. Arrays are held as views, so
// what the reader writes lands in the caller's own storage, which has to stay alive for the whole
// call. Plain numbers and switches are copied, so changing them in the state doesn't reach the
// caller.
void cmchsh(std::string_view caller, std::int32_t numcvc, rt::text_array_view cvcnam,
            rt::farray_view<std::int32_t, 1> cvcncp, rt::farray_view<char, 1> cvctp,
            rt::farray_view<char, 1> cvcvpqtype, char autohomosimtodo, std::int32_t mmnvc, std::int32_t numvc,
            rt::farray_view<std::int32_t, 1> vclev, rt::text_array_view vcnam, rt::text_array_view vclevc,
            std::int32_t mmncs, std::int32_t numcs, std::int32_t numucs, rt::text_array_view csnam,
            rt::farray_view<std::int64_t, 1> cssize, rt::farray_view<char, 1> cscalc,
            rt::farray_view<char, 1> cspostsim, rt::farray_view<std::int32_t, 1> csnind,
            rt::farray_view<std::int32_t, 1> csstnp, std::int32_t dcsstn, rt::farray_view<std::int32_t, 1> csstn,
            std::int32_t mmlist, std::string_view name1, rt::farray_view<std::int32_t, 1> exocom,
            std::int32_t texlis, rt::farray_view<std::int32_t, 1> exolis, rt::farray_view<std::int32_t, 1> shkcmp,
            std::int32_t& tshlis, rt::farray_view<std::int32_t, 1> shockl, std::int32_t& tshock, std::int32_t mmshk,
            std::string_view name2, rt::farray_view<float, 1> shock, std::int32_t shkun, rt::text_ref shfile,
            std::int32_t dbset, rt::farray_view<char, 1> bset, std::int32_t dsset, rt::farray_view<char, 1> sset,
            std::int32_t mmcomp, std::string_view name3, rt::farray_view<std::int32_t, 1> comps,
            std::int32_t mmcmch, rt::farray_view<char, 1> cmch, std::int32_t mmcm,
            rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen, std::int32_t ncm,
            bool ssinav, rt::farray_view<std::int32_t, 1> cvcnin, std::int32_t dcvcsn,
            rt::farray_view<std::int32_t, 1> cvcstn, std::int32_t mmnst, std::int32_t numst,
            rt::farray_view<std::int32_t, 1> ssz, rt::text_array_view stnam, rt::farray_view<char, 1> stelst,
            rt::farray_view<char, 1> sttp, rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel,
            rt::text_array_view stel, std::int32_t mmnss, std::int32_t numss,
            rt::farray_view<std::int64_t, 1> ssios, rt::farray_view<std::int32_t, 1> ssltsn,
            rt::farray_view<std::int32_t, 1> ssbgsn, rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp,
            std::int64_t nssmp, rt::farray_view<std::int64_t, 1> ssmp, bool autshk, bool levok,
            rt::text_array_view cvclvn, std::int32_t mmdebg, rt::farray_view<std::int32_t, 1> debg,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("CMCHSH");
  // A fresh state for each call: first_done starts false and every heading pending, so nothing
  // carries over from an earlier run.
  cmchsh_data::state s;
  auto& a = s.a;
  // At most two characters are kept, because the third place of a.caller is for the terminator.
  // All three places are cleared first, so a shorter code doesn't keep letters of the default
  // "ng": "f" gives "f", not "fg".
  const std::size_t lcaller = caller.size() < 2 ? caller.size() : 2;
  a.caller[0] = a.caller[1] = a.caller[2] = '\0';
  for (std::size_t k = 0; k < lcaller; ++k) a.caller[k] = caller[k];
  a.numcvc = numcvc;
  a.cvcnam = cvcnam;
  a.cvcncp = cvcncp;
  a.cvctp = cvctp;
  a.cvcvpqtype = cvcvpqtype;
  a.autohomosimtodo = autohomosimtodo;
  a.mmnvc = mmnvc;
  a.numvc = numvc;
  a.vclev = vclev;
  a.vcnam = vcnam;
  a.vclevc = vclevc;
  a.mmncs = mmncs;
  a.numcs = numcs;
  a.numucs = numucs;
  a.csnam = csnam;
  a.cssize = cssize;
  a.cscalc = cscalc;
  a.cspostsim = cspostsim;
  a.csnind = csnind;
  a.csstnp = csstnp;
  a.dcsstn = dcsstn;
  a.csstn = csstn;
  a.mmlist = mmlist;
  // The name is copied into a string that the state owns, unlike the arrays around it.
  a.name1 = std::string(name1);
  a.exocom = exocom;
  a.texlis = texlis;
  a.exolis = exolis;
  a.shkcmp = shkcmp;
  // Held by address, as is tshock below, so that updates made deep in the reader are the caller's
  // values at once. value_base() reads tshock through this kind of pointer every time.
  a.tshlis = &tshlis;
  a.shockl = shockl;
  a.tshock = &tshock;
  a.mmshk = mmshk;
  a.name2 = std::string(name2);
  a.shock = shock;
  a.shkun = shkun;
  // Builds a new text_ref in place of the null one, which binds the member to the caller's text
  // without going through text_ref's assignment; errmes is set the same way.
  std::construct_at(&a.shfile, shfile);
  a.dbset = dbset;
  a.bset = bset;
  a.dsset = dsset;
  a.sset = sset;
  a.mmcomp = mmcomp;
  a.name3 = std::string(name3);
  a.comps = comps;
  a.mmcmch = mmcmch;
  a.cmch = cmch;
  a.mmcm = mmcm;
  a.cmst = cmst;
  a.cmen = cmen;
  a.ncm = ncm;
  a.ssinav = ssinav;
  a.cvcnin = cvcnin;
  a.dcvcsn = dcvcsn;
  a.cvcstn = cvcstn;
  a.mmnst = mmnst;
  a.numst = numst;
  a.ssz = ssz;
  a.stnam = stnam;
  a.stelst = stelst;
  a.sttp = sttp;
  a.elad = elad;
  a.mmel = mmel;
  a.stel = stel;
  a.mmnss = mmnss;
  a.numss = numss;
  a.ssios = ssios;
  a.ssltsn = ssltsn;
  a.ssbgsn = ssbgsn;
  a.ssmpst = ssmpst;
  a.dssmp = dssmp;
  a.nssmp = nssmp;
  a.ssmp = ssmp;
  a.autshk = autshk;
  a.levok = levok;
  a.cvclvn = cvclvn;
  a.mmdebg = mmdebg;
  a.debg = debg;
  std::construct_at(&a.errmes, errmes);

  // Reads and stores statement after statement until none is left.
  const auto read_statements = [&s] {
    // The order matters: the first call sets the number and family that the reading needs, and the
    // values read must be stored before the next statement replaces s.st. With tshock 100 and ncsh
    // 5, the values read start at shock(106), beyond places 101 to 105.
    while (cmchsh_next_statement(s)) {
      cmchsh_read_statement(s);
      shock_values::finish_statement(s);
    }
  };
  // Must come before any reading, since it sets tshock to 0 and the value area is placed relative
  // to tshock.
  cmchsh_begin(s);
  shock_values::start(s);
  read_statements();
  // An automated homogeneity simulation without statements of its own gets
  // made-up statements, one at a time, read like any other.
  while (shock_values::next_made_up_statement(s)) read_statements();
  shock_values::end_statements(s);
  // Closed only here, after both loops, because s.file keeps an open shock file from one statement
  // to the next.
  cmchsh_close_file(s);
}
