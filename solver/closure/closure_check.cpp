#include "solver/closure/closure_check.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/manref/kxmanref.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/print/prcmp.h"

namespace {

constexpr char kClosureCheckRoutine[] = "ENECL";
// Room for the sets of one argument type.
constexpr std::int32_t mmqueq = 30;
// Width of the lines of component numbers.
constexpr std::int32_t kClosureCheckListWidth = 78;

// The types collected so far: per type its number of arguments, its sets
// (mmqueq places each) and its judgement.
struct argument_types {
  rt::farray<std::int32_t, 1> atnarg, atargs;
  rt::farray<rt::ftext<2>, 1> atcode;
  std::int32_t count = 0;

  bool same(std::int32_t t, std::int32_t narg, rt::farray_view<std::int32_t, 1> sets, std::int32_t first) const {
    if (atnarg(t) != narg) return false;
    for (std::int32_t k = 1; k <= narg; ++k) {
      if (atargs((t - 1) * mmqueq + k) != sets(first + k)) return false;
    }
    return true;
  }
  // The type of the object whose narg sets follow position `first` of `sets`.
  std::int32_t find(std::int32_t narg, rt::farray_view<std::int32_t, 1> sets, std::int32_t first) const {
    for (std::int32_t t = 1; t <= count; ++t) {
      if (same(t, narg, sets, first)) return t;
    }
    return 0;
  }
  void add(std::int32_t narg, rt::farray_view<std::int32_t, 1> sets, std::int32_t first) {
    if (find(narg, sets, first) != 0) return;
    ++count;
    atnarg(count) = narg;
    for (std::int32_t k = 1; k <= narg; ++k) atargs((count - 1) * mmqueq + k) = sets(first + k);
    atcode(count) = "  ";
  }
  std::int32_t set_of(std::int32_t t, std::int32_t k) const { return atargs((t - 1) * mmqueq + k); }
};

std::string trimmed(rt::text_ref t) { return std::string(rt::trim(t.view())); }

// The set names of type t joined by "*", or the name of the scalar type.
std::string type_names(const argument_types& types, std::int32_t t, rt::text_array_view stnam) {
  if (types.atnarg(t) == 0) return "SCALARS (ie MACROS)";
  std::string s;
  for (std::int32_t k = 1; k <= types.atnarg(t); ++k) {
    if (k > 1) s += "*";
    s += trimmed(stnam(types.set_of(t, k)));
  }
  return s;
}

}  // namespace

void enecl(std::int32_t mmncvc, std::int32_t numcvc, rt::text_array_view cvcnam,
           rt::farray_view<std::int32_t, 1> cvcncp, rt::farray_view<std::int32_t, 1> cvcnin, std::int32_t dcvcsn,
           rt::farray_view<std::int32_t, 1> cvcstn, std::int32_t mmneq, std::int32_t numeq,
           rt::text_array_view /*eqnam*/, rt::farray_view<std::int32_t, 1> eqnind, rt::farray_view<char, 1> eqstat,
           std::int32_t deqstn, rt::farray_view<std::int32_t, 1> eqstn, std::int32_t mmnst, std::int32_t numst,
           rt::text_array_view stnam, rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<std::int32_t, 1> excmp,
           rt::farray_view<std::int32_t, 1> endcmp, std::int32_t /*mmlist*/, std::int32_t texlst,
           rt::farray_view<std::int32_t, 1> exlst, std::int32_t tndlst, rt::farray_view<std::int32_t, 1> endlst,
           rt::text_ref errmes) {
  kx_callinfo::scope ci(kClosureCheckRoutine);
  using m_str::str_from_int;
  using m_str::str_from_int8;
  auto out = [](std::string_view s) { kx_output::kx_to_out_1('t', 0, s); };

  // The tables come from the model; their sizes are guarded all the same,
  // so that a damaged table stops the run instead of being read past.
  tstlei(numcvc, mmncvc, "E 1 110", errmes);
  tstlei(numeq, mmneq, "E 1 120", errmes);
  tstlei(numst, mmnst, "E 1 130", errmes);
  auto check_sets = [&](std::int32_t narg, std::int32_t first, std::int32_t length,
                        rt::farray_view<std::int32_t, 1> sets) {
    tstlei(0, narg, "E 1 140", errmes);
    tstlei(narg, mmqueq, "E 1 150", errmes);
    tstlei(first + narg, length, "E 1 160", errmes);
    for (std::int32_t k = 1; k <= narg; ++k) {
      tstlei(1, sets(first + k), "E 1 170", errmes);
      tstlei(sets(first + k), numst, "E 1 180", errmes);
    }
  };
  auto in_system = [&](std::int32_t e) { return eqstat(e) == 'c'; };

  std::int32_t nceq = 0;
  for (std::int32_t e = 1; e <= numeq; ++e) nceq += in_system(e) ? 1 : 0;

  // 1. Room for as many types as there are variables and blocks.
  argument_types types;
  const std::int64_t room = static_cast<std::int64_t>(numcvc) + nceq;
  alloc_protocol::allocate_or_stop(kClosureCheckRoutine, types.atnarg, room, errmes);
  alloc_protocol::allocate_or_stop(kClosureCheckRoutine, types.atargs, room * mmqueq, errmes);
  alloc_protocol::allocate_or_stop(kClosureCheckRoutine, types.atcode, room, errmes);

  // 2. The types: the variables' first, then those of the blocks in the
  // condensed system, each once, in the order first seen.
  std::int32_t mxnarg = 0;
  for (std::int32_t v = 1, first = 0; v <= numcvc; first += cvcnin(v), ++v) {
    check_sets(cvcnin(v), first, dcvcsn, cvcstn);
    types.add(cvcnin(v), cvcstn, first);
    mxnarg = std::max(mxnarg, cvcnin(v));
  }
  for (std::int32_t e = 1, first = 0; e <= numeq; first += eqnind(e), ++e) {
    if (!in_system(e)) continue;
    check_sets(eqnind(e), first, deqstn, eqstn);
    types.add(eqnind(e), eqstn, first);
    mxnarg = std::max(mxnarg, eqnind(e));
  }

  // Lists the variables of type t with components of one status: names,
  // and the component numbers of a variable that is only partly in the list.
  // A variable's numbers follow those of every earlier partly listed
  // variable, whatever its type.
  auto list_variables = [&](std::int32_t t, std::string_view keyword, rt::farray_view<std::int32_t, 1> count,
                            std::int32_t length, rt::farray_view<std::int32_t, 1> list) {
    out(keyword);
    std::int32_t skip = 0;
    for (std::int32_t v = 1, first = 0; v <= numcvc; first += cvcnin(v), ++v) {
      const bool partly = count(v) > 0 && count(v) < cvcncp(v);
      if (count(v) > 0 && types.same(t, cvcnin(v), cvcstn, first)) {
        out(trimmed(cvcnam(v)));
        if (partly) prcmp(0, length, list, count(v), skip, kClosureCheckListWidth, errmes);
      }
      if (partly) skip += count(v);
    }
    out(" ;");
  };

  // 3. Each type, by number of arguments, then in the order collected.
  std::int32_t nbadtp = 0;
  for (std::int32_t narg = 0; narg <= mxnarg; ++narg) {
    for (std::int32_t t = 1; t <= types.count; ++t) {
      if (types.atnarg(t) != narg) continue;
      std::int32_t neqok = 0, nendal = 0, nendsm = 0, tcndsm = 0, nexasm = 0;
      for (std::int32_t e = 1, first = 0; e <= numeq; first += eqnind(e), ++e) {
        if (in_system(e) && types.same(t, eqnind(e), eqstn, first)) ++neqok;
      }
      for (std::int32_t v = 1, first = 0; v <= numcvc; first += cvcnin(v), ++v) {
        if (!types.same(t, cvcnin(v), cvcstn, first)) continue;
        if (endcmp(v) == cvcncp(v)) {
          ++nendal;
        } else if (endcmp(v) > 0) {
          ++nendsm;
          tcndsm += endcmp(v);
        }
        if (excmp(v) > 0) ++nexasm;
      }

      std::int64_t tcomp = 1;
      rt::ftext<256> names = type_names(types, t, stnam);
      rt::ftext<256> sizes;
      if (narg > 0) {
        std::string s = "  [Size: ";
        for (std::int32_t k = 1; k <= narg; ++k) {
          const std::int32_t n = ssz(types.set_of(t, k));
          if (k > 1) s += "x";
          s += std::to_string(n);
          tcomp *= n;
        }
        if (narg > 1) s += "=" + std::to_string(tcomp);
        sizes = s + ".]";
      }
      out(R"(\\n! )" + trimmed(names) + std::string(rt::trim(sizes.view())));
      kx_output::kx_to_out_3('t', 0, "!", str_from_int(neqok), " equations");
      kx_output::kx_to_out_3('t', 0, "!", str_from_int(nendal), " variables with ALL components endogenous");
      if (nendsm > 0) {
        kx_output::kx_to_out_5('t', 0, "!", str_from_int(nendsm),
                               " var with SOME endog components.  (Total these endog comps is ",
                               str_from_int(tcndsm), ".)");
      }

      if (nendsm == 0) {
        types.atcode(t) = neqok == nendal ? "o " : "b ";
      } else {
        const std::int64_t tneq = neqok * tcomp;
        const std::int64_t tnend = nendal * tcomp + tcndsm;
        types.atcode(t) = tneq == tnend ? "? " : "b ";
        kx_output::kx_to_out_5('t', 0, "!Total equations here is ", str_from_int8(tneq),
                               ". Total endog comps here is ", str_from_int8(tnend), ".");
      }
      if (types.atcode(t) == "b ") {
        ++nbadtp;
        out(" ?? Possible closure problem here ??");
      }
      if (nendal + nendsm > 0) list_variables(t, "Endogenous", endcmp, tndlst, endlst);
      if (nexasm > 0) list_variables(t, "Exogenous", excmp, texlst, exlst);
    }
  }

  // 4. The types that look wrong, once more, in the same order.
  if (nbadtp > 0) {
    kx_output::kx_to_out_3('t', 0, R"(\\n There may be a problem with the following )", str_from_int(nbadtp),
                           " argument types:");
    for (std::int32_t narg = 0; narg <= mxnarg; ++narg) {
      for (std::int32_t t = 1; t <= types.count; ++t) {
        if (types.atnarg(t) == narg && types.atcode(t) == "b ") out("  " + type_names(types, t, stnam));
      }
    }
    out(" Of course there may be problems with other argument types.");
    kxmanref::manreftt("kxd3.5.2.6", "[See section 5.2.6 of KXD-3 for more details.]", errmes);
  }

  // 5.
  alloc_protocol::free_or_stop(kClosureCheckRoutine, types.atnarg, errmes);
  alloc_protocol::free_or_stop(kClosureCheckRoutine, types.atargs, errmes);
  alloc_protocol::free_or_stop(kClosureCheckRoutine, types.atcode, errmes);
}
