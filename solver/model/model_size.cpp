// Totals of the model's arrays for the memory set-up.
#include "solver/model/model_size.h"

#include <algorithm>
#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/model/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngcvsiz.h"
#include "solver/runctl/run_control.h"

namespace {

constexpr std::string_view kName = "NGAPR3";
constexpr std::int32_t kTotals = 97;  // debug option: memory totals

[[noreturn]] void stop(rt::text_ref errmes, std::string_view message, std::int32_t code = termination::prog_err_id) {
  model_stops::stop(kName, errmes, message, code);
}

bool in_simulation(char status) { return status == 'c' || status == 'b' || status == 'B'; }

std::string i8(std::int64_t v) { return std::string(m_str::str_from_int8(v).view()); }

// A variable's components; a size error reported in errmes ends the run.
std::int64_t variable_size(std::int32_t vcno, rt::text_ref errmes) {
  std::int64_t size = 0;
  ngcvsizi8("vc", vcno, size, errmes);
  if (errmes.starts_with('E')) stop(errmes, errmes.view(), termination::user_err_id);
  return size;
}

// A total kept in a 4-byte column or result: beyond it the tables are wrong.
std::int32_t four_bytes(std::int64_t v, rt::text_ref errmes, std::string_view what) {
  if (v > INT32_MAX) stop(errmes, "E-" + std::string(what) + " beyond the 4-byte range");
  return static_cast<std::int32_t>(v);
}

}  // namespace

void ngapr3(std::string_view caller, bool /*prelim*/, bool didpre, bool runtcs, bool simarrays, bool ucshm,
            std::int32_t xmnrow, std::int64_t& tpucm, std::int64_t& xsmres, std::int32_t& xmcndr,
            std::int32_t& xbncol, std::int64_t& xrcow, std::int32_t mmdebg,
            const rt::farray_view<std::int32_t, 1>& debg, rt::text_ref errmes) {
  namespace t = nbngcom1;
  if (caller != "ng") stop(errmes, "E-Unexpected CALLER");
  tpucm = xsmres = xrcow = 0;
  xmcndr = xbncol = 0;
  if (!simarrays) return;

  std::int64_t drcmem = 0, dicmem = 0;
  for (std::int32_t cs = 1; cs <= t::numcs; ++cs) {
    if (t::cspostsim(cs) == 'y') continue;
    std::int64_t size = 0;
    ngcvsizi8("cs", cs, size, errmes);
    if (t::cssmch(cs) == 'y') {
      const char tp = t::cstp(cs);
      if (tp == 'r') {
        drcmem += size;
      } else if (tp == 'i') {
        dicmem += size;
      } else if (tp != 's') {
        stop(errmes, "E-Unexpected CSTP: " + std::string(1, tp));
      }
    }
    if (t::csiufm(cs) == 'y') {
      if (ucshm) stop(errmes, "E-Expect UCSHM to be false");
      tpucm += size;
    }
  }
  for (std::int32_t vc = 1; vc <= t::numvc; ++vc) {
    if (!in_simulation(t::vcstat(vc))) continue;
    std::int64_t size = 0;
    ngcvsizi8("vc", vc, size, errmes);
    xsmres += size;
  }
  const std::int64_t tmem = drcmem + dicmem + tpucm + xsmres;

  if (mmdebg >= kTotals && debg.size() >= kTotals && debg(kTotals) != 0) {
    kx_output::kx_to_out_1('t', 0, " DRCMEM=" + i8(drcmem) + ", DICMEM=" + i8(dicmem));
    kx_output::kx_to_out_1('t', 0, " DUCMEMI8=" + i8(tpucm) + ", XSMRESI8=" + i8(xsmres));
    kx_output::kx_to_out_1('t', 0, " TMEM=" + i8(tmem));
  }
  bool isrpt = false;
  std::int32_t rptun = 0;
  kxrpt(isrpt, rptun, errmes);
  if (isrpt) {
    kx_output::kx_to_out_1('f', rptun, "TPRCM = " + i8(drcmem));
    kx_output::kx_to_out_1('f', rptun, "TPICM = " + i8(dicmem));
    kx_output::kx_to_out_1('f', rptun, "TPUCM = " + i8(tpucm));
    kx_output::kx_to_out_1('f', rptun, "XSMRES = " + i8(xsmres));
    kx_output::kx_to_out_1('f', rptun, "TMEM = " + i8(tmem));
  }
  rt::ftext<8> prname;
  kxprn(prname);
  if (prname.view() != "NGPROG  ") stop(errmes, "E-Unexpected PRNAME " + prname.str());

  if (!runtcs) return;
  if (!didpre) stop(errmes, "E-Expect DIDPRE to be true here");

  std::int64_t p = 0;
  for (std::int32_t vc = 1; vc <= t::numvc; ++vc) {
    if (in_simulation(t::vcstat(vc))) {
      t::vcwkst(vc) = four_bytes(p + 1, errmes, "VCWKST");
      p += variable_size(vc, errmes);
    } else {
      t::vcwkst(vc) = 0;
    }
  }
  t::vcwkst(t::numvc + 1) = four_bytes(p + 1, errmes, "VCWKST");

  std::int64_t record = 1, check = 0;
  for (std::int32_t cs = 1; cs <= t::numcs; ++cs) {
    if (t::csiufm(cs) != 'y') {
      t::dwkpos(cs) = 0;
      continue;
    }
    t::dwkpos(cs) = record;
    record += ngcsmr(cs, errmes);
    std::int64_t size = 0;
    ngcvsizi8("cs", cs, size, errmes);
    check += size;
    xrcow = std::max(xrcow, size);
  }
  if (check != tpucm) stop(errmes, "E-Expect TPUCMI8=XUCMEM");

  std::int64_t mcndr = 0, bncol = xmnrow;
  xsmres = 0;
  for (std::int32_t vc = 1; vc <= t::numvc; ++vc) {
    const char st = t::vcstat(vc);
    if (!in_simulation(st)) continue;
    const std::int64_t size = variable_size(vc, errmes);
    xsmres += size;
    if (st == 'c' || st == 'b') mcndr += size;
    if (st == 'b') bncol += size;
  }
  xmcndr = four_bytes(mcndr, errmes, "XMCNDR");
  xbncol = four_bytes(bncol, errmes, "XBNCOL");
  for (std::int32_t vc = 1; vc <= t::numvc; ++vc) {
    const char st = t::vcstat(vc);
    if (st == 'c' || st == 'b') variable_size(vc, errmes);
  }
}
