#include "solver/model/condensed_equations_info.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/har/classic_writes.h"
#include "solver/har/close_new_files.h"
#include "solver/har/putheaders.h"
#include "solver/model/fvinc.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/equations_file.h"
#include "solver/model/variable_tables.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/runstate/ngrun1.h"

namespace {

namespace t = nbngcom1;
constexpr std::size_t kNameLength = 20;
constexpr std::size_t kLabelLength = 80;
constexpr std::size_t kElementLength = 12;
constexpr std::size_t kVariableLength = 15;
constexpr std::size_t kFileNameLength = 512;

[[noreturn]] void condensed_equations_info_stop(std::string_view routine, rt::text_ref errmes,
                                                const std::string& message,
                                                std::int32_t code = termination::prog_err_id) {
  model_stops::stop(routine, errmes, message, code);
}

// `s` blank-padded or cut to `n` characters.
std::string condensed_equations_info_field(std::string_view s, std::size_t n) {
  std::string out(s.substr(0, std::min(n, s.size())));
  out.resize(n, ' ');
  return out;
}

// `s` without its leading and trailing blanks.
std::string left_adjusted(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(rt::trim(s.substr(b)));
}

}  // namespace

void ngwcei(std::int32_t lunit, std::int32_t numeq, rt::farray_view<char, 1> eqstat, rt::text_array_view eqnam,
            rt::farray_view<std::int32_t, 1> eqsz, rt::farray_view<std::int32_t, 1> eqnind, std::int32_t deqstn,
            rt::farray_view<std::int32_t, 1> eqstn, rt::text_array_view eqlb, bool ignorepostsimsets,
            std::int32_t mmnst, std::int32_t numst, rt::farray_view<char, 1> stpostsim, rt::text_ref errmes) {
  constexpr std::string_view kRoutine = "NGWCEI";
  kx_callinfo::scope ci(kRoutine);
  std::int32_t nceq = 0, nargs = 0;
  for (std::int32_t e = 1; e <= numeq; ++e) {
    if (eqstat(e) == 'c') ++nceq, nargs += eqnind(e);
  }
  std::string names(static_cast<std::size_t>(std::max(nceq, 1)) * kNameLength, ' ');
  std::string labels(static_cast<std::size_t>(std::max(nceq, 1)) * kLabelLength, ' ');
  rt::farray<std::int32_t, 1> sizes(std::max(nceq, 1)), counts(std::max(nceq, 1)), sets(std::max(nargs, 1));
  sizes.fill(0), counts.fill(0), sets.fill(0);

  std::int32_t copied = 0, setscopied = 0;
  std::int32_t first = 1;  // the block's first argument set in eqstn
  for (std::int32_t e = 1; e <= numeq; ++e) {
    if (eqstat(e) == 'c') {
      if (copied >= nceq || setscopied + eqnind(e) > nargs)
        condensed_equations_info_stop(kRoutine, errmes, "E-Count problem");
      if (eqsz(e) < 0) condensed_equations_info_stop(kRoutine, errmes, "E-Expected EQSZ > 0");
      // The set numbers of the block must lie inside the flat list.
      if (first < 1 || first + eqnind(e) - 1 > deqstn)
        condensed_equations_info_stop(kRoutine, errmes, "E-Count problem");
      ++copied;
      names.replace(static_cast<std::size_t>(copied - 1) * kNameLength, kNameLength,
                    condensed_equations_info_field(eqnam(e).view(), kNameLength));
      labels.replace(static_cast<std::size_t>(copied - 1) * kLabelLength, kLabelLength,
                     condensed_equations_info_field(eqlb(e).view(), kLabelLength));
      sizes(copied) = eqsz(e);
      counts(copied) = eqnind(e);
      for (std::int32_t k = 0; k < eqnind(e); ++k) sets(++setscopied) = eqstn(first + k);
    } else if (eqstat(e) != 'b' && eqsz(e) != 0) {
      condensed_equations_info_stop(kRoutine, errmes, "E-Expected EQSZ = 0");
    }
    first += eqnind(e);
  }
  if (copied != nceq || setscopied != nargs) condensed_equations_info_stop(kRoutine, errmes, "E-Count problem");

  if (ignorepostsimsets) {
    rt::farray<std::int32_t, 1> order(std::max(numst, 1));
    ngords(mmnst, numst, stpostsim, order, errmes);
    for (std::int32_t k = 1; k <= setscopied; ++k) {
      const std::int32_t s = sets(k);
      sets(k) = s >= 1 && s <= numst ? order(s) : 0;
    }
  }
  if (nceq == 0) condensed_equations_info_stop(kRoutine, errmes, "E-Unexpected TempNUMEQ2");

  wreqi(lunit, rt::trim(kxbas1_variables::state.programeqfilewritetype.view()), nceq,
        rt::text_array_view(names.data(), kNameLength, nceq), sizes, counts, std::max(nargs, 1), sets,
        rt::text_array_view(labels.data(), kLabelLength, nceq), errmes);
}

void ngwceqinfo(std::string_view caller, rt::text_ref errmes) {
  constexpr std::string_view kRoutine = "NGWCEQInfo";
  kx_callinfo::scope ci(kRoutine);
  if (rt::trim(caller) != "ng")
    condensed_equations_info_stop(kRoutine, errmes, "E-Unexpected CALLER: " + std::string(caller));
  if (!ngrun1::wrsmz) return;

  const std::int32_t nceq = t::numceq, ncvc = fvinc1::numcvc;
  std::string name = left_adjusted(ngrun1::smzfil.view()) + "-CEQNZ.har";
  if (name.size() > kFileNameLength) name.resize(kFileNameLength);
  std::int32_t un = 0;
  kxuni2("new", un, "CEQNZ ", errmes);
  bool ok = false;
  opflpn(un, name, "new", "header", ok, errmes);
  if (!ok) condensed_equations_info_stop(kRoutine, errmes, "E-Unable to open CEQInfo file", termination::kError);

  // The element names: the blocks' first, then the variables'.
  std::string elements(static_cast<std::size_t>(std::max(nceq + ncvc, 1)) * kElementLength, ' ');
  std::string blocks(static_cast<std::size_t>(std::max(nceq, 1)) * kNameLength, ' ');
  std::string variables(static_cast<std::size_t>(std::max(ncvc, 1)) * kVariableLength, ' ');
  std::vector<std::int32_t> blocksizes(static_cast<std::size_t>(std::max(nceq, 1)), 0);
  std::vector<std::int32_t> components(static_cast<std::size_t>(std::max(ncvc, 1)), 0);
  for (std::int32_t e = 1; e <= nceq; ++e) {
    const std::string n = condensed_equations_info_field(t::ceqnam(e).view(), kNameLength);
    blocks.replace(static_cast<std::size_t>(e - 1) * kNameLength, kNameLength, n);
    elements.replace(static_cast<std::size_t>(e - 1) * kElementLength, kElementLength, n.substr(0, kElementLength));
  }
  for (std::int32_t v = 1; v <= ncvc; ++v) {
    const std::string n = condensed_equations_info_field(fvinc1::cvcnam(v).view(), kVariableLength);
    variables.replace(static_cast<std::size_t>(v - 1) * kVariableLength, kVariableLength, n);
    elements.replace(static_cast<std::size_t>(nceq + v - 1) * kElementLength, kElementLength,
                     n.substr(0, kElementLength));
    components[static_cast<std::size_t>(v - 1)] = fvinc1::cvcncp(v);
  }
  // The sizes of the condensed blocks, in block order.
  std::int32_t k = 0;
  for (std::int32_t e = 1; e <= t::numeq && k < nceq; ++e) {
    if (t::eqstat(e) == 'c') blocksizes[static_cast<std::size_t>(k++)] = t::neq(e);
  }
  if (k != nceq) condensed_equations_info_stop(kRoutine, errmes, "E-Count problem");

  std::vector<float> counts(static_cast<std::size_t>(std::max(nceq * ncvc, 1)), 0.0f);
  for (std::int32_t v = 1; v <= ncvc; ++v) {
    for (std::int32_t e = 1; e <= nceq; ++e) {
      const float c = t::ceqrinfo(e, v);
      counts[static_cast<std::size_t>((v - 1) * nceq + e - 1)] = c == -1.0f ? 0.0f : c;
    }
  }

  rt::farray<rt::ftext<40>, 1> setnames(2);
  setnames(1) = "CondEqNames";
  setnames(2) = "CondVcNames";
  const char status[2] = {'k', 'k'};
  const std::int32_t elno[2] = {0, 0}, elad[2] = {1, nceq + 1};
  const std::array<std::int64_t, 7> dims{nceq, ncvc, 1, 1, 1, 1, 1}, start{1, 1, 1, 1, 1, 1, 1};
  const putheaders::put7re_setel se{.writse = true, .acdmkn = true, .acdim = 2, .csname = "CREQInfo",
                                    .stknow = true, .ddset = 2, .stname = setnames, .stelst = status,
                                    .elno = elno, .elad = elad, .mmel = nceq + ncvc,
                                    .stel = rt::text_array_view(elements.data(), kElementLength, nceq + ncvc)};
  putheaders::put7re(un, "CNZ ", counts, dims, start, dims, se,
                     "Number of nonzeros in each submatrix in condensed system", false, errmes);
  putcv(un, "CENM", rt::text_array_view(blocks.data(), kNameLength, std::max(nceq, 1)), nceq, 1, nceq,
        kNameLength, "Equations in condensed system", errmes);
  putcv(un, "CVNM", rt::text_array_view(variables.data(), kVariableLength, std::max(ncvc, 1)), ncvc, 1, ncvc,
        kVariableLength, "Variables in condensed system", errmes);
  putiv(un, "NCQB", blocksizes, nceq, 1, nceq, 1, "Number of equations in each block in condensed system", errmes);
  putiv(un, "NCVB", components, ncvc, 1, ncvc, 1, "Number of components in variables in condensed system", errmes);
  clnwhf(un, "keep", errmes);
  kxunit("end", un, errmes);
}
