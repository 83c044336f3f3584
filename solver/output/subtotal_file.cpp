/*
 * Works through the "subtotal" statements one at a time, cuts each choice of components down to
 * those with a shock, and appends the result to a work file that is opened only when there is
 * something to put in it. The sign of a statement's entry in `cmst` tells whether it has been
 * taken, and this table is shared with the parser, so the search, the parse and the next search
 * must keep their order. Each choice passes from list form to one flag per component, is filtered
 * there, and goes back to list form before it is written. Errors travel in `errmes`, which is
 * tested after the steps that can fail.
 */
#include "solver/output/subtotal_file.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/words.h"
#include "solver/closure/cmchss.h"
#include "solver/closure/pointer_lists.h"
#include "solver/har/records_4b.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxsuf.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/named_settings.h"

namespace {

constexpr std::string_view kSubtotalFileFill = "    ";
constexpr char kSubtotalFileName[] = "ZBUIST";

// A message that begins with "E" counts as a failure; an empty one or any other text lets the work
// go on.
bool subtotal_file_failed(rt::text_ref errmes) { return errmes.view().starts_with("E"); }

// Fetches the first word of statement `i` and leaves the comparison with "subtotal" to `icceq2`.
// It is asked only about statements whose start is negative, that is, those already taken.
bool first_word_is_subtotal(std::int32_t i, std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst,
                            cm_ints cmen, rt::text_ref errmes) {
  rt::ftext<128> first;
  std::int32_t nextp = 0;
  cmgnwc(first.ref(), i, 1, nextp, 0, mmcmch, cmch, mmcm, cmst, cmen, errmes);
  bool same = false;
  icceq2(first.trimmed(), "subtotal", same, errmes);
  return same;
}

// One record of the fill and a value; a failed write stops naming the unit.
void put_record(std::int32_t unit, std::span<const std::byte> value, rt::text_ref errmes) {
  // Fill and value go out as one record, so an integer gives 8 bytes: 4 of fill and 4 of value.
  if (auto st = rt::write_record(unit, {rt::as_record_bytes(kSubtotalFileFill), value}); !st.ok()) {
    errmes = "E-Error writing the subtotal work file";
    termination::error_stop(kSubtotalFileName, errmes.view(), termination::write_err_id, st.code, unit);
  }
}

// The order of the five parts is the file format: a reader needs the length and the counts before
// it can make sense of the list. `counts` and `list` are passed with their full dimension, but
// only the first `nvar` and `length` values are written.
void write_subtotal(std::int32_t unit, std::int32_t number, std::string_view description, std::int32_t nvar,
                    rt::farray_view<std::int32_t, 1> counts, std::int32_t length,
                    rt::farray_view<std::int32_t, 1> list, std::int32_t mmrlr, rt::text_ref errmes) {
  put_record(unit, rt::as_record_bytes(number), errmes);
  put_record(unit, rt::as_record_bytes(description), errmes);
  put_record(unit, rt::as_record_bytes(length), errmes);
  wr1i1b(unit, static_cast<std::int32_t>(counts.size()), {counts.data(), static_cast<std::size_t>(counts.size())}, 1,
         nvar, mmrlr, kSubtotalFileFill, errmes);
  wr1i1b(unit, static_cast<std::int32_t>(list.size()), {list.data(), static_cast<std::size_t>(list.size())}, 1,
         length, mmrlr, kSubtotalFileFill, errmes);
}

}  // namespace

// `nsubto` counts on from the value passed in and is not reset here. `cmst`, `sbcomp`, `sblist`,
// `bigset` and `subset` are changed along the way, so a caller must not expect their old contents
// afterwards. The unit stays open behind the last record, and a reader has to rewind it first.
void zbuist(std::string_view caller, bool iscmdf, bool& sbtope, std::int32_t& sbtuni, std::int32_t mmcmch,
            std::int32_t mmcm, cm_ints cmst, cm_ints cmen, std::int32_t ncm, cm_chars cmch, std::string_view basfil,
            std::string_view basftp, std::int32_t& nsubto, std::int32_t /*mmtvec*/, std::int32_t nvar,
            rt::farray_view<std::int32_t, 1> vectle, rt::text_array_view var, std::int32_t mmaxli,
            rt::farray_view<std::int32_t, 1> shockc, std::int32_t tshlis, rt::farray_view<std::int32_t, 1> shockl,
            rt::farray_view<std::int32_t, 1> sbcomp, std::int32_t& tsubli, rt::farray_view<std::int32_t, 1> sblist,
            rt::farray_view<std::int32_t, 1> excmp, std::int32_t texlst, rt::farray_view<std::int32_t, 1> exlst,
            std::int32_t llinew, std::int32_t mmtcol, rt::farray_view<char, 1> bigset,
            rt::farray_view<char, 1> subset, std::int32_t mmaxle, bool stav, bool vcalav, bool stelav, bool ssinav,
            std::int32_t mmnst, std::int32_t numst, rt::farray_view<std::int32_t, 1> stsz,
            rt::farray_view<char, 1> stelst, rt::text_array_view stnam, rt::farray_view<char, 1> sttp,
            rt::farray_view<std::int32_t, 1> elad, rt::farray_view<std::int32_t, 1> vcnind, std::int32_t mmvstn,
            rt::farray_view<std::int32_t, 1> vcstn, rt::text_ref sbtdes, std::int32_t mmel, rt::text_array_view stel,
            std::int32_t mmnss, std::int32_t numss, rt::farray_view<std::int32_t, 1> ssltsn,
            rt::farray_view<std::int32_t, 1> ssbgsn, rt::farray_view<std::int64_t, 1> ssios,
            rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp, std::int64_t nssmp,
            rt::farray_view<std::int64_t, 1> ssmp, bool levok, rt::text_array_view cvclvn, char cpapproxassubtot,
            bool reexamineall, rt::text_ref errmes) {
  kx_callinfo::scope ci(kSubtotalFileName);
  auto internal = [&](std::string_view m) {
    errmes = m;
    termination::error_stop(kSubtotalFileName, errmes.view(), termination::prog_err_id);
  };
  auto user = [&](std::string_view m) {
    errmes = m;
    termination::error_stop(kSubtotalFileName, errmes.view(), termination::user_err_id);
  };
  // At least one element, so that a limit of 0 still gives a usable array.
  rt::farray<std::int32_t, 1> comps(std::max(mmaxle, 1));
  const std::string_view who = rt::trim(caller);
  if (who != "ng" && who != "zb") return internal("E-Unexpected CALLER");
  // Number of components over all condensed variables, which is also the number of flags used in
  // `bigset` and `subset`.
  std::int32_t ncol = 0;
  for (std::int32_t k = 1; k <= nvar; ++k) ncol += vectle(k);
  std::int32_t mmrlr = 0;
  kxbnf1("mmrlr", mmrlr, errmes);
  if (subtotal_file_failed(errmes)) return;

  if (reexamineall) {
    // Only "subtotal" statements get their positive start back; other taken statements stay taken.
    // Without this step a second call would find nothing to do.
    for (std::int32_t i = 1; i <= ncm; ++i)
      if (cmst(i) < 0 && first_word_is_subtotal(i, mmcmch, cmch, mmcm, cmst, cmen, errmes)) cmst(i) = -cmst(i);
  }
  // The next untaken "subtotal" statement, given back so that the parser
  // finds it.
  auto next_statement = [&]() {
    // Stays 0 when there is no Command file, so only the approximate run can then give a subtotal.
    std::int32_t k = 0;
    if (iscmdf) cmgnck("subtotal", k, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
    if (k > 0) cmst(k) = std::abs(cmst(k));
    return k > 0;
  };
  // The search comes before the file is opened, so a run without subtotals leaves no file and
  // keeps `sbtope` and `nsubto` as they were.
  bool substat = next_statement();
  if (subtotal_file_failed(errmes)) return;
  const char approx = cpapproxassubtot;
  if (!substat && approx == ' ') return;

  // The work file: the Solution file's name, its suffix's length of
  // characters off the end, the subtotal suffix on.
  rt::ftext<20> basesuf, sbtsuf;
  std::int32_t lbase = 0, lsbt = 0;
  kxsuf(basftp, basesuf.ref(), lbase, errmes);
  kxsuf("sbt", sbtsuf.ref(), lsbt, errmes);
  if (subtotal_file_failed(errmes)) return;
  std::string name(rt::trim(basfil));
  // With a suffix length of 4, "run.sl4" becomes "run" and then "run.sbt", while "results" becomes
  // "res.sbt". A name no longer than the suffix leaves an empty base.
  name.resize(name.size() > static_cast<std::size_t>(lbase) ? name.size() - static_cast<std::size_t>(lbase) : 0);
  name += sbtsuf.view().substr(0, static_cast<std::size_t>(lsbt));
  if (name.size() > 512) name.resize(512);
  kxuni2("new", sbtuni, "SBTUN ", errmes);
  if (subtotal_file_failed(errmes)) {
    termination::error_stop(kSubtotalFileName, errmes.view(), termination::user_err_id);
    return;
  }
  bool ok = false;
  opflpn(sbtuni, name, "new", "unformatted", ok, errmes);
  if (!ok) return user("E--could not open " + std::string(sbtsuf.trimmed()) + " file.");
  // Set only once the open has succeeded, so it tells the caller that there is a unit to read.
  sbtope = true;

  rt::ftext<77> approx_description("Cumulative solution from approximate run");
  // Takes the shock list as it stands, since every shocked component belongs to this subtotal and
  // nothing has to be filtered.
  auto write_approx = [&] {
    ++nsubto;
    write_subtotal(sbtuni, nsubto, approx_description.view(), nvar, shockc, tshlis, shockl, mmrlr, errmes);
  };
  if (approx == 'f') {
    write_approx();
    kx_output::kx_to_out_3('t', 0, R"(\\n SUBTOTAL NUMBER )", std::to_string(nsubto),
                           R"( will be the cumulative\\n    solution from the approximate run.\\n)");
  }

  while (substat) {
    ++nsubto;
    kx_output::kx_to_out_3('t', 0, R"(\\n SHOCKED VARIABLES DEFINING SUBTOTAL NUMBER )", std::to_string(nsubto),
                           R"( \\n)");
    std::int32_t totalc = 0;
    cmchss("exogenous", "subtotal", "?", nvar, var, vectle, mmaxli, "MMAXLI", excmp, texlst, exlst, excmp, texlst,
           exlst, sbcomp, tsubli, sblist, totalc, llinew, mmtcol, bigset, mmtcol, subset, mmaxle, "mmaxle", comps,
           stav && vcalav, mmnst, numst, stnam, vcnind, mmvstn, vcstn, mmcmch, cmch, mmcm, cmst, cmen, ncm, sbtdes,
           stav && stelav && ssinav, stsz, stelst, sttp, elad, mmel, stel, mmnss, numss, ssltsn, ssbgsn, ssios,
           ssmpst, dssmp, nssmp, ssmp, levok, cvclvn, errmes);
    if (subtotal_file_failed(errmes)) return;
    // The test is on the components chosen, before the unshocked ones are dropped. A statement
    // that chooses nothing stops the run, but one that chooses only unshocked components goes on
    // and is written with an empty list.
    if (totalc == 0) {
      kx_output::kx_to_out_1('t', 0, " No exogenous components chosen to be summed over.");
      return user("E-Nothing summed over");
    }
    // Only the components really shocked count.
    ssltc('y', 'n', shockc, shockl, vectle, ncol, nvar, mmaxli, mmtcol, 1, bigset, errmes);
    // From here `bigset` flags the shocked components and `subset` the chosen ones. `bigset` was
    // also handed to `cmchss`, so the shock flags are set again for each statement.
    ssltc('y', 'n', sbcomp, sblist, vectle, ncol, nvar, mmaxli, mmtcol, 1, subset, errmes);
    if (subtotal_file_failed(errmes)) return;
    std::int32_t kpos = 0;
    for (std::int32_t k = 1; k <= nvar; ++k) {
      for (std::int32_t j = 1; j <= vectle(k); ++j) {
        ++kpos;
        // The count must fall together with the flag. If f_t and p_x 2 are chosen but p_x 2 has no
        // shock, the count of p_x goes from 1 to 0 and that of f_t stays 1.
        if (subset(kpos) == 'y' && bigset(kpos) != 'y') {
          subset(kpos) = 'n';
          --sbcomp(k);
        }
      }
    }
    if (kpos != ncol) return internal("E-KPOS,NCOL problem");
    // Rebuilds the list and its length from the filtered flags, so that both agree with the
    // reduced counts when they are written.
    ssctl('y', mmtcol, 1, subset, nvar, vectle, nvar, 0, sbcomp, mmaxli, "MMAXLI", 0, sblist, tsubli, errmes);
    if (subtotal_file_failed(errmes)) return;
    write_subtotal(sbtuni, nsubto, sbtdes.view(), nvar, sbcomp, tsubli, sblist, mmrlr, errmes);
    substat = next_statement();
    if (subtotal_file_failed(errmes)) return;
  }

  // Written after the loop, so it gets the highest number.
  if (approx == 'l') write_approx();
}
