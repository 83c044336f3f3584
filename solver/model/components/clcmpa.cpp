/*
 * Turns a variable name with an argument list into component numbers. `clcmpa` first checks the
 * name and the arguments, giving each argument a range of positions and, for a subset, a chain of
 * mapping steps in a shared store. It then runs through the combinations, lets `clcma1` carry a
 * subset position over to the variable's own set, and has `kxparg` fold the positions into one
 * number. User mistakes are reported and can be survived in recovery mode, while broken tables and
 * exceeded limits go through `clcmpa_stop` and end the run.
 */
#include "solver/model/components/clcmpa.h"

#include <array>
#include <stdexcept>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/model/nbsmis.h"
#include "solver/base/run_control.h"

namespace {

constexpr std::int32_t kClcmpaMaxArgs = 15;       // entries of an argument list
constexpr std::int32_t kMaxVarArgs = 7;     // arguments of a variable
constexpr std::int32_t kChainStore = 200;   // subset steps of all arguments of one call

// Hands the message to the caller's `errmes` and ends the run. The throw keeps the [[noreturn]]
// promise, on which the callers rely by having no return after the call.
[[noreturn]] void clcmpa_stop(std::string_view caller, std::string_view message, std::int32_t code,
                              rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::error_stop(caller, errmes.view(), code);
  throw std::logic_error("error_stop returned");  // these codes never return
}

}  // namespace

std::int32_t kxparg(std::string_view fastin, std::int32_t mmarg, std::int32_t narg,
                    rt::farray_view<std::int32_t, 1> argsz, rt::farray_view<std::int32_t, 1> args,
                    rt::text_ref errmes) {
  static constexpr char kRname[] = "KXPARG";
  kx_callinfo::scope ci(kRname);
  if (mmarg < narg) clcmpa_stop(kRname, "E-MMARG is not large enough", termination::kInternalError, errmes);
  const std::string_view order = rt::trim(fastin);
  if (order == "f") {
    if (narg > 10) clcmpa_stop(kRname, "E-Not implemented", termination::kInternalError, errmes);
    if (narg <= 0) return 1;
    std::int32_t pos = args(narg) - 1;
    // Nested multiplication from the last index down, on zero-based values. Sizes 3,4,2 with
    // indices 2,3,2 start at 1, then give 2 + 4*1 = 6 and 1 + 3*6 = 19, so the position is 20. The
    // last extent is not used.
    for (std::int32_t k = narg - 1; k >= 1; --k) pos = (args(k) - 1) + argsz(k) * pos;
    return pos + 1;
  }
  if (order == "l") {
    if (narg > 7) clcmpa_stop(kRname, "E-Not implemented", termination::kInternalError, errmes);
    if (narg <= 0) return 1;
    std::int32_t pos = args(1) - 1;
    // The same from the first index up: indices 2,3,2 in sizes 3,4,2 give 1, then 1*4 + 2 = 6,
    // then 6*2 + 1 = 13, so position 14. Here the first extent is not used.
    for (std::int32_t k = 2; k <= narg; ++k) pos = pos * argsz(k) + args(k) - 1;
    return pos + 1;
  }
  clcmpa_stop(kRname, "E-Unexpected FASTIN", termination::kInternalError, errmes);
}

void clcma1(std::int32_t indval, std::int32_t indno, std::int32_t, std::int32_t, rt::farray_view<std::int64_t, 1> ssmpst,
            rt::farray_view<char, 1> sttp, std::int32_t, std::int32_t numss, rt::farray_view<std::int64_t, 1> ssios,
            std::int32_t, std::int32_t narg, rt::farray_view<std::int32_t, 1> arg,
            rt::farray_view<std::int32_t, 1> xarg, std::int64_t, std::int64_t nssmp,
            rt::farray_view<std::int64_t, 1> ssmp, rt::farray_view<std::int32_t, 1> smapsk, std::int32_t,
            std::int32_t nsmap, rt::farray_view<std::int32_t, 1> ssmaps, std::int32_t& xelt, rt::text_ref errmes) {
  static constexpr char kRname[] = "CLCMA1";
  kx_callinfo::scope ci(kRname);
  if (indno > narg) {
    xelt = 1;
    return;
  }
  if (arg(indno) < 0) {
    xelt = xarg(indno);
    return;
  }
  const std::int32_t l1 = smapsk(indno);
  // The last argument takes its end from `nsmap`, so smapsk needs no entry after it.
  const std::int32_t l2 = indno < narg ? smapsk(indno + 1) : nsmap;
  if (l2 < l1) clcmpa_stop(kRname, "E-Bad LEVEL", termination::kInternalError, errmes);
  xelt = indval;
  // Without steps the position stands as it is. A quoted element (arg 0) has none in `clcmpa`, so
  // sttp below is not read at index 0.
  if (l2 == l1) return;
  // The kind of the given set decides for its whole chain: an intertemporal set adds offsets,
  // another one looks each position up in the map.
  if (sttp(arg(indno)) != 'i') {
    for (std::int32_t m = l1 + 1; m <= l2; ++m) {
      const std::int32_t s = ssmaps(m);
      if (s < 1 || s > numss) clcmpa_stop(kRname, "E-Bad POS1", termination::kInternalError, errmes);
      // The map of subset s starts at ssmpst(s), so the entry for xelt is at p - 1. With a start
      // of 1 and xelt = 2 that is entry 2. The result feeds the next step, so the steps must run
      // from the given set outwards.
      const std::int64_t p = xelt + ssmpst(s);
      if (p - 1 < 1 || p - 1 > nssmp) clcmpa_stop(kRname, "E-Bad SSMP POS", termination::kInternalError, errmes);
      xelt = static_cast<std::int32_t>(ssmp(p - 1));
    }
  } else {
    for (std::int32_t m = l1 + 1; m <= l2; ++m) {
      const std::int32_t s = ssmaps(m);
      if (s < 1 || s > numss) clcmpa_stop(kRname, "E-Bad SSIOS POS", termination::kInternalError, errmes);
      // Position 2 in a subset at offset 2 becomes position 4.
      xelt = static_cast<std::int32_t>(xelt + ssios(s));
    }
  }
}

void clcmpa(std::string_view vname, std::int32_t mmarg, std::int32_t narg, rt::farray_view<std::int32_t, 1> arg,
            rt::text_array_view arge, std::int32_t mmnst, std::int32_t numst, rt::text_array_view stnam,
            rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1>, rt::farray_view<char, 1> sttp,
            rt::farray_view<std::int32_t, 1> elad, std::int32_t numvc, rt::text_array_view vcnam,
            rt::farray_view<std::int32_t, 1> vcnind, std::int32_t, rt::farray_view<std::int32_t, 1> vcstn,
            std::int32_t mmel, rt::text_array_view stel, std::int32_t mmnss, std::int32_t numss,
            rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
            rt::farray_view<std::int64_t, 1> ssios, rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp,
            std::int64_t nssmp, rt::farray_view<std::int64_t, 1> ssmp, std::int32_t mmcomp, std::string_view dname,
            std::int32_t skcomp, rt::farray_view<std::int32_t, 1> comps, std::int32_t& ncmp, bool levok,
            rt::text_array_view cvclvn, bool& argok, bool& isinc, rt::text_ref errmes) {
  static constexpr char kRname[] = "CLCMPA";
  kx_callinfo::scope ci(kRname);
  if (narg > kClcmpaMaxArgs) clcmpa_stop(kRname, "E-XMMARG too small", termination::kInternalError, errmes);
  if (mmarg > kClcmpaMaxArgs) clcmpa_stop(kRname, "E-XMMARG too small [2]", termination::kInternalError, errmes);
  // Cleared before the first check, so that a refusal returns false. A refusal also leaves `ncmp`,
  // `isinc` and `comps` as the caller had them.
  argok = false;
  const std::string name(rt::trim(vname));

  // A user's mistake: reported, then the end of an input error.
  auto refuse = [&]() {
    // In recovery mode this returns and the caller sees `argok` false; otherwise the run stops
    // here.
    bool isrec = false;
    kxrec(isrec, errmes);
    if (!isrec) termination::error_stop(kRname, errmes.view(), termination::kUnexpectedInput);
  };

  bool found = false;
  std::int32_t vcno = 0;
  gicfd(vname, numvc, vcnam, 1, numvc, found, vcno, errmes);
  // The levels names are tried after the variable's own names. The number found indexes vcnind and
  // vcstn either way, so both lists must be in the same order.
  if (!found && levok) gicfd(vname, numvc, cvclvn, 1, numvc, found, vcno, errmes);
  if (!found) {
    kx_output::kx_to_out_3('t', 0, R"(\\n Unknown variable ')", name, "'.");
    return refuse();
  }
  // Equality here also keeps vcstn(first + k) below within this variable's own entries.
  if (narg != vcnind(vcno)) {
    kx_output::kx_to_out_7('t', 0, R"(\\n Expected )", std::to_string(vcnind(vcno)), " arguments for variable '",
                           name, "', but found ", std::to_string(narg), ".");
    return refuse();
  }

  std::int32_t first = 0;  // entries of vcstn before this variable's
  for (std::int32_t v = 1; v < vcno; ++v) first += vcnind(v);

  // The ranges have 7 entries but up to 15 arguments are checked, hence the tests against
  // kMaxVarArgs in the loop. The ranges start as 1..1, so that unused dimensions take part in the
  // loops with a single pass.
  rt::farray<std::int32_t, 1> argsz(kMaxVarArgs), lo(kMaxVarArgs), hi(kMaxVarArgs), level(kClcmpaMaxArgs);
  rt::farray<std::int32_t, 1> smapsk(kClcmpaMaxArgs + 1), ssmaps(kChainStore), xarg(kClcmpaMaxArgs);
  for (std::int32_t k = 1; k <= kMaxVarArgs; ++k) {
    argsz(k) = 1;
    lo(k) = 1;
    hi(k) = 1;
  }
  // smapsk(k) counts the steps stored before argument k. For x(SUBG,AREA), with one step for SUBG
  // and none for AREA, it becomes 0, 1, 1.
  smapsk(1) = 0;
  for (std::int32_t k = 1; k <= narg; ++k) {
    const std::int32_t s = vcstn(first + k);
    const std::string setname(stnam(s).trimmed());
    // The extent is that of the variable's own set, even when a smaller subset is given, because
    // component numbers are laid out over the full sets.
    if (k <= kMaxVarArgs) argsz(k) = ssz(s);
    level(k) = 0;
    if (arg(k) <= 0) {
      // Only the names that lie in the store are looked at.
      std::int32_t p = 0;
      for (std::int32_t e = 1; e <= ssz(s); ++e) {
        const std::int64_t at = std::int64_t{elad(s)} + e - 1;
        if (at < 1 || at > mmel) break;
        bool same = false;
        iccheq(rt::trim(stel(at).view()), rt::trim(arge(k).view()), same, errmes);
        if (same) {
          p = e;
          break;
        }
      }
      if (p == 0) {
        kx_output::kx_to_out_7('t', 0, R"(\\n Argument number )", std::to_string(k), " of variable '", name,
                               "' is '\"", arge(k).trimmed(), R"("'.\\n )");
        kx_output::kx_to_out_3('t', 0, " This is not an element of the required set '", setname, "'.");
        return refuse();
      }
      if (k <= kMaxVarArgs) {
        // A range of one position: the second element of its set gives 2..2. It is already a place
        // in the variable's set and needs no mapping.
        lo(k) = p;
        hi(k) = p;
      }
    } else {
      bool answer = false;
      std::int32_t lev = 0;
      // The steps of this argument are stored in ssmaps after the smapsk(k) steps of the earlier
      // arguments, and `lev` returns how many there are.
      nbsmis(arg(k), s, true, mmnss, numss, ssltsn, ssbgsn, answer, lev, kChainStore,
             "DSMAP declared in subroutine CLCMPA", smapsk(k), ssmaps, errmes);
      if (!answer) {
        kx_output::kx_to_out_7('t', 0, R"(\\n Argument number )", std::to_string(k), " of variable '", name,
                               "' is '", stnam(arg(k)).trimmed(), R"('.\\n )");
        kx_output::kx_to_out_3('t', 0, " This is not a subset of the required set '", setname, "'.");
        return refuse();
      }
      level(k) = lev;
      // The range counts positions in the given set, not in the variable's; `clcma1` translates
      // them later.
      if (k <= kMaxVarArgs) hi(k) = ssz(arg(k));
    }
    smapsk(k + 1) = smapsk(k) + level(k);
  }
  const std::int32_t nsmap = smapsk(narg + 1);
  if (narg > kMaxVarArgs) clcmpa_stop(kRname, "E-NARG too large", termination::kInternalError, errmes);
  for (std::int32_t k = 1; k <= narg; ++k) {
    // `clcma1` would answer a negative entry from xarg, which is not filled in here.
    if (arg(k) < 0) clcmpa_stop(kRname, "E-Unexpected ARG value", termination::kInternalError, errmes);
  }

  // Seven nested loops, the first argument innermost, as one odometer.
  ncmp = 0;
  isinc = true;
  rt::farray<std::int32_t, 1> index(kMaxVarArgs), pos(kMaxVarArgs);
  bool empty = false;
  for (std::int32_t k = 1; k <= kMaxVarArgs; ++k) {
    index(k) = lo(k);
    // An empty set has hi = 0 below lo = 1. The loop is then skipped, and the call succeeds with
    // ncmp = 0 and isinc true.
    if (hi(k) < lo(k)) empty = true;
  }
  while (!empty) {
    for (std::int32_t k = 1; k <= narg; ++k) {
      if (level(k) > 0) {
        clcma1(index(k), k, mmnst, numst, ssmpst, sttp, mmnss, numss, ssios, mmarg, narg, arg, xarg, dssmp, nssmp,
               ssmp, smapsk, kChainStore, nsmap, ssmaps, pos(k), errmes);
      } else {
        pos(k) = index(k);
      }
    }
    // With sizes 3 and 2 and SUBG mapping to 3, 1, the tuples (3,1), (1,1), (3,2), (1,2) give 3,
    // 1, 6, 4. Without arguments the answer is 1.
    const std::int32_t comp = kxparg("f", kMaxVarArgs, narg, argsz, pos, errmes);
    ++ncmp;
    // The numbers go after the caller's first skcomp entries.
    incpar(skcomp + ncmp, mmcomp, dname, errmes);
    // An equal number also counts as not increasing. The first number has no predecessor; the
    // entry before it belongs to the caller.
    if (ncmp > 1 && comp <= comps(skcomp + ncmp - 1)) isinc = false;
    comps(skcomp + ncmp) = comp;
    // Indices at their upper end go back to the lower end and carry into the next one. When all
    // seven have wrapped, the last combination is done. The bound is tested first, so index(8) is
    // not read.
    std::int32_t k = 1;
    while (k <= kMaxVarArgs && index(k) == hi(k)) {
      index(k) = lo(k);
      ++k;
    }
    if (k > kMaxVarArgs) break;
    ++index(k);
  }
  argok = true;
}
