/*
 * Ties each member of the results object to the run's own tables and fills its four callbacks with
 * the run's routines. Nothing is computed or read from a file while the object is built; the
 * callbacks do their work later, when the chain calls them. What the chain writes through the
 * object therefore lands in the run's tables.
 */
#include "solver/sim/multistep_results.h"

#include <string>

#include "solver/base/kxbas1_variables.h"
#include "solver/model/component_names.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_accuracy.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc5_retained.h"
#include "solver/model/fvinc_closure.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/runctl/arith_problems.h"
#include "solver/sim/extrapolation_rules.h"

multistep_results multistep_results_of_run() {
  using count = multistep_results::count;
  using flag = multistep_results::flag;
  namespace t = nbngcom1;
  // A member that is not set below keeps its default, such as a count of 0 or a null pointer,
  // without any message. A member added to the struct therefore needs its line here.
  multistep_results r;
  // The fixed-width fields whole: a name set later is seen in full.
  r.method = fvinc1::method.view();
  r.nmstsl = count::at(fvinc5::nmstsl);
  r.dmstsl = count::at(fvinc5::dmstsl);
  r.mstsl = fvinc5::mstsl;
  r.mbncol = count::at(fvinc5::mbncol);
  r.tbcol = count::at(fvinc5::tbcol);
  r.mmsbt = count::at(fvinc5::mmsbt);
  r.nsubto = count::at(fvinc5::nsubto);
  r.mstsol = fvinc5::mstsol;
  r.pndsol = fvinc5::pndsol;
  r.endsol = fvinc5::endsol;
  // The record lives outside the object, so building a new object for the next subinterval does
  // not reset the last one taken over.
  r.carried = &extrapolation::carried;
  r.numbvc = count::at(fvinc1::numbvc);
  r.bvcncp = fvinc1::bvcncp;
  r.bvctp = fvinc1::bvctp;
  r.bvcnam = fvinc1::bvcnam;
  r.tshlst = count::at(fvinc5::tshlst);
  r.shlst = fvinc5::shlst;
  r.mmlist = count::at(fvinc5::mmlist);
  r.tcnlst = count::at(fvinc5::tcnlst);
  r.mmcomp = count::at(fvinc5::mmcomp);
  r.sblist = &fvinc5::sblist;
  r.tsubli = &fvinc5::tsubli;
  r.solution_form = kxbas1_variables::state.programslfilewritetype.view();
  r.numvc = count::at(t::numvc);
  r.vcstat = t::vcstat;
  r.vcnam = t::vcnam;
  r.vclb = t::vclb;
  r.numcvc = count::at(fvinc1::numcvc);
  r.endcmp = fvinc1::endcmp;
  r.shcomp = fvinc1::shcomp;
  r.tndlst = count::at(fvinc5::tndlst);
  r.endlst = fvinc5::endlst;
  r.iscndwkfil = flag::at(ngmemwf::iscndwkfil);
  r.slxoncndwk = flag::at(ngmemwf::slxoncndwk);
  r.cndwkfil = ngmemwf::cndwkfil.view();
  r.dimdatnfga = count::at(fvinc5::dimdatnfga);
  r.datnfga = &fvinc5::datnfga;
  r.reqf = count::at(fvinc1::reqf);
  r.numcs = count::at(t::numcs);
  r.csiufm = t::csiufm;
  r.csow = t::csow;
  r.cspostsim = t::cspostsim;
  r.csnind = t::csnind;
  r.csdim = t::csdim;
  r.csstnp = t::csstnp;
  r.csstn = t::csstn;
  r.debg = ngdebg::debg;
  // The callbacks are plain function pointers, so these lambdas capture nothing and reach the
  // run's tables by name at the time of the call. The length of `out` is the number of values
  // asked for, and it must fit in 32 bits.
  r.read_solution = [](std::int32_t kmstsl, std::span<float> out, rt::text_ref errmes) {
    fvinc5::readpartmstsol(1, kmstsl, static_cast<std::int32_t>(out.size()), out.data(), errmes);
  };
  r.updated_data_file = ngbas1::getucxfilename;
  r.component_name = [](std::int32_t bvcno, std::int32_t cmpno, rt::text_ref name, std::int32_t& lname,
                        rt::text_ref errmes) {
    // The component is given by its number `cmpno`, so the argument positions after it stay 0.
    ngcvac("vb", bvcno, true, cmpno, 0, 0, 0, 0, 0, 0, 0, ",", false, name, lname, errmes);
  };
  r.arithmetic_problem = [](std::int32_t kb, std::int32_t cmp, std::string_view rname, rt::text_ref errmes) {
    // The verdict starts as false, so the run goes on unless kxapsc sets it.
    bool fatal = false;
    // `rname` is put into the message: "NGCBSL" would give "in routine NGCBSL for".
    kxapsc(false, kb, cmp, " while combining the step solution into the multi-step solution",
           "in routine " + std::string(rname) + " for", fvinc1::numbvc, fvinc1::numbvc, fvinc1::bvcnam,
           fvinc1::bvcnin, fvinc1::dbvcsn, fvinc1::bvcstn, t::mmnst, t::stelst, t::ssz, t::stadd, fvinc3::mmel,
           fvinc3::stel, 0.0F, ",", true, fatal, errmes);
    return fatal;
  };
  return r;
}
