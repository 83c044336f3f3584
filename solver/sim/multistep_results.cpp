#include "solver/sim/multistep_results.h"

#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_accuracy.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc5_retained.h"
#include "solver/model/fvinc_closure.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngmemwf.h"

multistep_results multistep_results_of_run() {
  multistep_results r;
  r.method = fvinc1::method.view();
  r.nmstsl = fvinc5::nmstsl;
  r.dmstsl = fvinc5::dmstsl;
  r.mstsl = fvinc5::mstsl;
  r.mbncol = fvinc5::mbncol;
  r.tbcol = fvinc5::tbcol;
  r.mmsbt = fvinc5::mmsbt;
  r.nsubto = fvinc5::nsubto;
  r.mstsol = fvinc5::mstsol;
  r.pndsol = fvinc5::pndsol;
  r.endsol = fvinc5::endsol;
  r.numbvc = fvinc1::numbvc;
  r.bvcncp = fvinc1::bvcncp;
  r.bvctp = fvinc1::bvctp;
  r.tshlst = fvinc5::tshlst;
  r.shlst = fvinc5::shlst;
  r.mmlist = fvinc5::mmlist;
  r.tcnlst = fvinc5::tcnlst;
  r.mmcomp = fvinc5::mmcomp;
  r.sblist = &fvinc5::sblist;
  r.tsubli = &fvinc5::tsubli;
  r.numvc = nbngcom1::numvc;
  r.vcstat = nbngcom1::vcstat;
  r.numcvc = fvinc1::numcvc;
  r.endcmp = fvinc1::endcmp;
  r.tndlst = fvinc5::tndlst;
  r.endlst = fvinc5::endlst;
  r.iscndwkfil = ngmemwf::iscndwkfil;
  r.slxoncndwk = ngmemwf::slxoncndwk;
  r.cndwkfil = ngmemwf::cndwkfil.trimmed();
  r.dimdatnfga = fvinc5::dimdatnfga;
  r.datnfga = &fvinc5::datnfga;
  r.reqf = fvinc1::reqf;
  r.read_solution = [](std::int32_t kmstsl, std::span<float> out, rt::text_ref errmes) {
    fvinc5::readpartmstsol(1, kmstsl, static_cast<std::int32_t>(out.size()), out.data(), errmes);
  };
  return r;
}
