// Element names written as arguments of the extra statements.
#include "solver/cmf/element_arguments.h"

#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/words.h"
#include "solver/cmf/extra_room.h"
#include "solver/base/nbunits.h"
#include "solver/cmf/statement_scanner.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/fvinc.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbsmis.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/sets/kxchname.h"
#include "solver/model/table.h"
#include "solver/model/token_records.h"

namespace {

namespace t = nbngcom1;

// Element names compare on their first 12 characters, letter case ignored.
bool same_element(std::string_view a, std::string_view b) {
  bool same = false;
  rt::errmes_t e;
  // Both sides are trimmed, so the blanks that pad a name in its record do not count as a
  // difference.
  iccheq(rt::trim(a.substr(0, 12)), rt::trim(b.substr(0, 12)), same, e);
  return same;
}

// A record holds the name in characters 1 to 12 and further text in 13 to 52. The name comes back
// with its padding, which same_element removes.
std::string element_name(std::int32_t recno, rt::text_ref errmes) {
  rt::ftext<52> record;
  nbgtrc(nbunits::eltun, recno, record, errmes);
  return std::string(record.view().substr(0, 12));
}

bool is_postsim_set(std::int32_t s, rt::text_ref errmes) {
  rt::ftext<1> flag;
  nbsstp(s, flag, errmes);
  return flag.view()[0] == 'y';
}

// Searches entries 1 to `upto`, so a set under construction can leave out its own entry.
bool name_in_use(std::string_view name, std::int32_t upto) {
  bool found = false;
  std::int32_t pos = 0;
  rt::errmes_t e;
  gicfd(name, t::mmnst, t::stnam, 1, upto, found, pos, e);
  return found;
}

// A new statement of kind `kind` for entry `tbn` of its table.
void add_statement(std::string_view kind, std::int32_t tbn, rt::text_ref errmes) {
  // Room is made for the new number before the count is raised, since the tables may be exactly
  // full and the lines below write at that index.
  nbs_room_for_statements(t::numig + 1, errmes);
  t::numig = t::numig + 1;
  table::nbnewig(t::numig);
  t::igtp(t::numig) = kind;
  t::igtbn(t::numig) = tbn;
  t::ncsrig(t::numig) = 0;
}

// Declares set `little` a subset of `big`, with its subset statement.
void declare_subset(std::int32_t little, std::int32_t big, char postsim, rt::text_ref errmes) {
  // As with statements, the table must reach the new index before it is written.
  nbs_room_for_subsets(t::numss + 1, errmes);
  t::numss = t::numss + 1;
  const std::int32_t j = t::numss;
  t::ssltsn(j) = little;
  t::ssbgsn(j) = big;
  t::sstp(j) = 'e';
  t::ssenhd(j) = "";
  t::ssenfn(j) = 0;
  t::sspostsim(j) = postsim;
  // The statement refers to the subset entry by its number j, so it is added once that entry is
  // filled.
  add_statement("ss", j, errmes);
}

// Makes the one-element set of `name`, under `exsetn`, with its statement.
std::int32_t make_element_set(std::string_view name, std::int32_t exsetn, char postsim, rt::text_ref errmes) {
  nbs_room_for_sets(t::numst + 1, errmes);
  const std::string trimmed(rt::trim(name));
  rt::ftext<52> record;
  record.set_sub(1, 12, trimmed);
  record.set_sub(13, 52, trimmed);
  // The record is written just past those in use and then counted. With 3 records in use the name
  // goes to record 4, and the set's start address below becomes 4 as well, so that address must be
  // taken after the count is raised.
  nbptrc(nbunits::eltun, fvinc1::tpstel + 1, record.view(), errmes);
  fvinc1::tpstel = fvinc1::tpstel + 1;
  t::numst = t::numst + 1;
  const std::int32_t k = t::numst;
  // Kind 'f' with size 1 is what the search in nbscen looks for, so a set made here is found again
  // when the same element is next used.
  t::stelst(k) = 'f';
  t::stszub(k) = 1;
  t::stszst(k) = 'f';
  t::sttp(k) = t::sttp(exsetn);
  t::stadd(k) = fvinc1::tpstel;
  t::stelfn(k) = 0;
  t::stelhd(k) = "";
  t::stiscn(k) = -1;
  t::stiecn(k) = -1;
  t::stisin(k) = 0;
  t::stiein(k) = 0;
  t::stistm(k) = "";
  t::stszcn(k) = 0;
  t::stpostsim(k) = postsim;
  // These two arrays may be unallocated or shorter than the set table, so an entry is cleared just
  // where it exists.
  if (ngbas1::ntermssetexp.allocated() && ngbas1::dimntermssetexp >= k) ngbas1::ntermssetexp(k) = 0;
  if (ngbas1::numsetsingleton.allocated() && ngbas1::dimnumsetsingleton >= k) ngbas1::numsetsingleton(k) = 0;

  // The prefix takes 2 of the 12 characters, which leaves 10 for the element: "abcdefghijkl" gives
  // "S@abcdefghij". Elements that agree in their first 10 characters therefore compete for one set
  // name.
  rt::ftext<12> setname("S@" + trimmed);
  // The search ends at k - 1 because entry k has not been named yet.
  if (name_in_use(setname.view(), k - 1)) {
    bool named = false;
    for (std::int32_t n = 1; n <= 99999 && !named; ++n) {
      std::string candidate = "S@xxxxx";
      const std::string digits = std::to_string(n);
      // The digits overwrite the last x's, so 1 gives S@xxxx1, 12 gives S@xxx12 and 99999 uses up
      // the five places.
      candidate.replace(candidate.size() - digits.size(), digits.size(), digits);
      if (!name_in_use(candidate, k - 1)) {
        setname = candidate;
        named = true;
      }
    }
    if (!named) {
      kx_output::kx_to_out_1('t', 0, " Too many elements of run-time sets used in Nimro Input file");
      model_stops::stop("NBSCEN", errmes, "E - Element set names exhausted", termination::user_err_id);
    }
  }
  t::stnam(k) = setname.view();
  // The label keeps the element name in full, even where the set name was cut or replaced by a
  // counter.
  t::stlb(k) = "Set with one element " + trimmed + ", a subset of " + std::string(t::stnam(exsetn).trimmed());
  add_statement("st", k, errmes);
  return k;
}

}  // namespace

// Checks the spelling of the name first and then acts on the kind of `exsetn`. A fixed list is
// searched directly. For a run-time set it tries a one-element set that is already a subset, then
// any usable one-element set of that name, and makes a new set last.
void nbscen(std::string_view eltnam, std::int32_t exsetn, std::int32_t& eltno, std::int32_t& elstno,
            char currentpostsim, std::int32_t, std::int32_t, std::int32_t sttok, std::int32_t mmcm,
            rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum,
            std::int32_t mmcmch, rt::farray_view<char, 1> cmch, bool extras, rt::text_ref errmes) {
  const nbs_store s{mmcm, cmst, cmen, cmdnum, mmcmch, cmch, 0, extras};
  // Cleared before any check, so the error paths can simply return and still give 0 for both
  // results.
  eltno = 0;
  elstno = 0;
  std::string_view name = rt::trim(eltnam);
  // A name of blanks is passed on as a single blank, so that the name check has a character to
  // judge.
  if (name.empty()) name = eltnam.substr(0, 1);
  bool isok = true;
  rt::ftext<256> why;
  kxchname("Set element", name, true, isok, why, errmes);
  if (!isok) {
    nbs_syntax_error(s, sttok, " " + std::string(why.trimmed()), errmes);
    return;
  }

  const char kind = t::stelst(exsetn);
  const std::string setname(t::stnam(exsetn).trimmed());
  switch (kind) {
    case 'f':
      for (std::int32_t k = 1; k <= t::stszub(exsetn); ++k) {
        // The elements of a set lie in consecutive records from stadd, so element k is in record
        // stadd + k - 1. For a set starting at record 1, its second element is in record 2.
        if (same_element(element_name(t::stadd(exsetn) + k - 1, errmes), name)) {
          eltno = k;
          elstno = exsetn;
          return;
        }
      }
      nbs_semantic_error(s, sttok, " Expected an element of the set '" + setname + "'.", errmes);
      return;
    case '=':
    case 'E':
    case 'F':
    case 'R':
    case 'p':
    case 'r': {
      // One-element sets of this name that the statement may use.
      auto candidate = [&](std::int32_t k) {
        // A set made for a post-simulation statement must not serve an ordinary one, whereas a
        // post-simulation statement may use either sort.
        if (currentpostsim == 'n' && is_postsim_set(k, errmes)) return false;
        // The kind and size are tested before the element file is read. The set's own name plays
        // no part, so a one-element set declared by the model can match too.
        return t::stelst(k) == 'f' && t::stszub(k) == 1 && same_element(element_name(t::stadd(k), errmes), name);
      };
      rt::farray<std::int32_t, 1> ssdecn(200);
      // This pass has to come first: if the subset relation exists already, the next pass would
      // declare it a second time.
      for (std::int32_t k = 1; k <= t::numst; ++k) {
        if (!candidate(k)) continue;
        bool subset = false;
        std::int32_t level = 0;
        nbsmis(k, exsetn, currentpostsim == 'n', t::mmnss, t::numss, t::ssltsn, t::ssbgsn, subset, level, 200,
               "MSSDEC declared locally in NBSCEN", 0, ssdecn, errmes);
        if (subset) {
          elstno = k;
          eltno = 1;
          return;
        }
      }
      for (std::int32_t k = 1; k <= t::numst; ++k) {
        // Because `exsetn` is not of kind 'f' in this branch, it can never be its own candidate
        // and be declared a subset of itself.
        if (!candidate(k)) continue;
        declare_subset(k, exsetn, currentpostsim, errmes);
        elstno = k;
        eltno = 1;
        return;
      }
      const std::int32_t k = make_element_set(name, exsetn, currentpostsim, errmes);
      // The set must exist before the relation that refers to it, which also puts its statement
      // ahead of the subset statement.
      declare_subset(k, exsetn, currentpostsim, errmes);
      elstno = k;
      eltno = 1;
      return;
    }
    case 'i':
      nbs_semantic_error(s, sttok, R"( Intertemporal elements of intertemporal sets are not\\n  allowed as arguments.)",
                         errmes);
      kxmanref::manreftt("kxd2.4.2.4", "[See Section 4.2.4 of KXD-2.]", errmes);
      return;
    case 'u':
      nbs_semantic_error(s, sttok, " No elements of the set '" + setname + "' have been declared.", errmes);
      return;
    default:
      // A kind not listed above is treated as an internal error and ends the run, unlike the
      // refusals, which report the argument and return.
      kx_output::kx_to_out_1('t', 0, "EXSETN=" + std::to_string(exsetn) + ", stnam(exsetn)=\"" + setname + "\"");
      kx_output::kx_to_out_1('t', 0, R"(\\n %% STELST(EXSETN)=)" + std::string(1, kind));
      model_stops::stop("NBSCEN", errmes, "E-Unexpected STELST", termination::prog_err_id);
  }
}
