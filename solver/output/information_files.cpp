/*
 * Formats set and variable tables as fixed-column text lines on a unit that is already open. Both
 * public functions send their lines through `put_line` and share `variable_line` and
 * `argument_lines`, so the two variable sections have one layout. The argument set numbers of all
 * variables lie packed in one array, so each function walks it with a running offset while it goes
 * through its variables. Sizes and positions are compared with their limits by `tstlei` before the
 * arrays are read. A failed write or an unexpected action ends in `termination::error_stop`, which
 * leaves the lines already written on the unit.
 */
#include "solver/output/information_files.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/numfmt.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"

namespace {

// One line of the file. Lines built in the line buffer lose their trailing
// blanks; fixed-format lines are written as they stand. Every write is
// checked: a file the orchestrator reads must not end short without notice.
void put_line(const char* rname, std::int32_t unit, std::string_view line, bool trim, rt::text_ref errmes) {
  if (trim) line = rt::trim(line);
  if (auto st = rt::write_line(unit, line); !st.ok()) {
    termination::error_stop(rname, errmes.view(), termination::write_err_id, st.code, unit);
    // Keeps a returning `error_stop` from letting the caller carry on with the next line after a
    // failed one.
    throw std::logic_error("error_stop returned");
  }
}

// Places `text` in columns `col` .. `col` + `width` - 1 of the line buffer,
// blank-padded or cut to the width.
void place(std::string& line, std::size_t col, std::size_t width, std::string_view text) {
  // Columns count from 1, so column 32 with width 80 needs 111 characters. A shorter line is first
  // filled with blanks, because `replace` throws when its start lies past the end.
  if (line.size() < col - 1 + width) line.resize(col - 1 + width, ' ');
  std::string field(text.substr(0, std::min(text.size(), width)));
  field.resize(width, ' ');
  // The field is exactly `width` characters by now, so the line keeps its length and later columns
  // do not shift.
  line.replace(col - 1, width, field);
}

// A variable line: number, name (`l` characters wide), components,
// arguments, one code character and the label from column l + 26.
std::string variable_line(std::int32_t number, std::string_view name, std::size_t l, std::int32_t ncomp,
                          std::int32_t nargs, char code, std::string_view label) {
  // Columns that no field covers stay blank. With `l` = 15 the number is in 1-5, the name in 7-21,
  // the components in 23-32, the arguments in 34-38, the code in 40 and the label in 41-120.
  std::string line(200, ' ');
  place(line, 1, 5, rt::fmt_i(number, 5));
  place(line, 7, l, name);
  place(line, l + 8, 10, rt::fmt_i(ncomp, 10));
  place(line, l + 19, 5, rt::fmt_i(nargs, 5));
  place(line, l + 25, 1, std::string_view(&code, 1));
  place(line, l + 26, 80, label);
  return line;
}

// The argument sets' numbers, seven to a line (format 7I5).
void argument_lines(const char* rname, std::int32_t unit, rt::farray_view<std::int32_t, 1> vcstn,
                    std::int32_t first, std::int32_t nargs, rt::text_ref errmes) {
  std::string line;
  for (std::int32_t j = 0; j < nargs; ++j) {
    line += rt::fmt_i(vcstn(first + j), 5);
    // The second test writes the last, partly filled line: nine arguments give lines of seven and
    // two. With exactly seven both tests hold at once, so no empty line follows, and zero
    // arguments write nothing.
    if ((j + 1) % 7 == 0 || j + 1 == nargs) {
      put_line(rname, unit, line, true, errmes);
      line.clear();
    }
  }
}

// One character per variable, 40 to a line (format 40A).
void character_lines(const char* rname, std::int32_t unit, rt::farray_view<char, 1> chars, std::int32_t n,
                     rt::text_ref errmes) {
  std::string line;
  for (std::int32_t i = 1; i <= n; ++i) {
    line += chars(i);
    if (i % 40 == 0 || i == n) {
      // Not trimmed, so a blank character at the end of a line still holds its variable's place.
      put_line(rname, unit, line, false, errmes);
      line.clear();
    }
  }
}

[[noreturn]] void unexpected_action(const char* rname, rt::text_ref errmes) {
  errmes = "E-Unexpected ACTION";
  termination::error_stop(rname, errmes.view(), termination::prog_err_id);
  // A `[[noreturn]]` function must not return, so the throw covers the case that `error_stop`
  // does.
  throw std::logic_error("error_stop returned");
}

}  // namespace

void enwcli(std::string_view action, std::int32_t cliun, std::int32_t mmnst, std::int32_t numst,
            rt::text_array_view stnam, rt::farray_view<std::int32_t, 1> ssz, rt::text_array_view stlb,
            rt::farray_view<char, 1> stelst, rt::farray_view<std::int32_t, 1> elad,
            rt::farray_view<std::int32_t, 1> /*stszst*/, std::int32_t mmel, rt::text_array_view stel,
            std::int32_t /*eltun*/, std::int32_t /*mmtvec*/, std::int32_t numvc, rt::text_array_view vcnam,
            rt::farray_view<std::int32_t, 1> vcnind, rt::text_array_view vclb,
            rt::farray_view<std::int32_t, 1> vectle, rt::farray_view<std::int32_t, 1> orexco,
            std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn, std::int32_t mmaxli,
            rt::farray_view<std::int32_t, 1> orexli, bool wrstat, rt::farray_view<char, 1> vcstat,
            rt::farray_view<char, 1> vctp, bool wrss, std::int32_t mmnss, std::int32_t numss,
            rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
            rt::text_ref errmes) {
  static constexpr char kRname[] = "ENWCLI";
  kx_callinfo::scope ci(kRname);
  const std::string_view act = rt::trim(action);
  if (act != "cli" && act != "svi") unexpected_action(kRname, errmes);
  const bool cli = act == "cli";
  tstlei(numst, mmnst, "E 1 100", errmes);

  put_line(kRname, cliun, "#SETS", false, errmes);
  // The width of the count differs by section: 5 here, 10 under "#VARIABLES" and 6 under
  // "#SUBSETS".
  put_line(kRname, cliun, rt::fmt_i(numst, 5), false, errmes);
  for (std::int32_t i = 1; i <= numst; ++i) {
    const std::int32_t size = ssz(i);
    std::string line(200, ' ');
    place(line, 1, 5, rt::fmt_i(i, 5));
    place(line, 7, 12, stnam(i).view());
    // Any negative size is written as -1, so a stored -3 does not reach the file.
    place(line, 19, 10, rt::fmt_i(size < 0 ? -1 : size, 10));
    place(line, 31, 1, std::string_view(&stelst(i), 1));
    place(line, 32, 80, stlb(i).view());
    put_line(kRname, cliun, line, true, errmes);
    // Only a set with status 'k' and a positive size is followed by names. For the others `elad`
    // is not read, so it may hold 0.
    if (stelst(i) == 'k' && size > 0) {
      // The names must lie inside the element store.
      tstlei(1, elad(i), "E 1 110", errmes);
      // A set at position 1 with 2 elements ends at 1 + 2 - 1 = 2. Sets may overlap in the store,
      // as a subset can point at names of its larger set.
      tstlei(elad(i) + size - 1, mmel, "E 1 120", errmes);
      for (std::int32_t j = elad(i); j < elad(i) + size; ++j) {
        std::string name(stel(j).view().substr(0, std::min<std::size_t>(12, stel(j).view().size())));
        name.resize(12, ' ');
        put_line(kRname, cliun, name, false, errmes);
      }
    }
  }

  put_line(kRname, cliun, "#VARIABLES", false, errmes);
  put_line(kRname, cliun, rt::fmt_i(numvc, 10), false, errmes);
  // The name width comes from the array passed in, and every later column depends on it. The lines
  // of `vncsvi` match these only if its names have the same length.
  const std::size_t l = vcnam.elem_len();
  std::int32_t argpos = 0;  // argument sets of the variables so far
  std::int32_t expos = 0;   // exogenous components of the partly exogenous variables so far
  for (std::int32_t i = 1; i <= numvc; ++i) {
    const std::int32_t ncomp = vectle(i), nexog = orexco(i), nargs = vcnind(i);
    char code = '?';
    // Equality is tested first, so a variable without components (0 of 0) gets 'X', not 'N'. 20 of
    // 20 also gives 'X', 4 of 10 gives 'x' and 0 of 1 gives 'N'.
    if (cli) code = nexog == ncomp ? 'X' : nexog > 0 ? 'x' : 'N';
    put_line(kRname, cliun, variable_line(i, vcnam(i).view(), l, ncomp, nargs, code, vclb(i).view()), true,
             errmes);
    if (nargs > 0) {
      tstlei(argpos + nargs, dvcstn, "E 1 130", errmes);
      argument_lines(kRname, cliun, vcstn, argpos + 1, nargs, errmes);
    }
    // Argument counts of 1, 2, 0 and 1 give the offsets 0, 1, 3 and 3.
    argpos += nargs;
    // Fully exogenous variables have no entries in `orexli`, so they must not move `expos`.
    if (cli && nexog > 0 && nexog < ncomp) {
      tstlei(expos + nexog, mmaxli, "E 1 140", errmes);
      put_line(kRname, cliun, rt::fmt_i(nexog, 9), false, errmes);
      // Joins consecutive component numbers into runs: 2, 3, 4, 7 becomes 2-4 and 7-7. Numbers out
      // of ascending order would not be lost, but would split into more runs.
      std::int32_t from = orexli(expos + 1), to = from;
      for (std::int32_t k = expos + 2; k <= expos + nexog; ++k) {
        if (orexli(k) == to + 1) {
          to = orexli(k);
          continue;
        }
        put_line(kRname, cliun, rt::fmt_i(from, 9) + rt::fmt_i(to, 9), false, errmes);
        from = to = orexli(k);
      }
      // The loop writes a run only when the next one starts, so the last run is still open here.
      put_line(kRname, cliun, rt::fmt_i(from, 9) + rt::fmt_i(to, 9), false, errmes);
      // The pair of zeros ends the list. The count written above is of components (4 in the
      // example), not of runs (2), so it does not tell how many lines follow.
      put_line(kRname, cliun, rt::fmt_i(0, 9) + rt::fmt_i(0, 9), false, errmes);
      expos += nexog;
    }
  }

  if (wrstat && numvc > 0) {
    put_line(kRname, cliun, "#VCSTAT", false, errmes);
    character_lines(kRname, cliun, vcstat, numvc, errmes);
    put_line(kRname, cliun, "#VCTP", false, errmes);
    character_lines(kRname, cliun, vctp, numvc, errmes);
  }

  if (wrss) {
    tstlei(numss, mmnss, "E 1 150", errmes);
    put_line(kRname, cliun, "#SUBSETS", false, errmes);
    put_line(kRname, cliun, rt::fmt_i(numss, 6), false, errmes);
    for (std::int32_t i = 1; i <= numss; ++i)
      put_line(kRname, cliun, rt::fmt_i(i, 6) + rt::fmt_i(ssltsn(i), 6) + rt::fmt_i(ssbgsn(i), 6), false, errmes);
  }
}

void vncsvi(std::string_view action, std::int32_t sviun, std::int32_t mmnvc, std::int32_t numvc,
            rt::text_array_view vcnam, rt::farray_view<std::int32_t, 1> vcnind, rt::text_array_view vclb,
            rt::farray_view<std::int32_t, 1> vcncp, rt::farray_view<char, 1> vcstat,
            std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn, rt::text_ref errmes) {
  static constexpr char kRname[] = "VNCSVI";
  kx_callinfo::scope ci(kRname);
  if (rt::trim(action) != "svi") unexpected_action(kRname, errmes);
  tstlei(numvc, mmnvc, "E 1 100", errmes);
  // Case matters: 'b' is left out here, while 'B' is written.
  auto listed = [&](std::int32_t i) { return vcstat(i) == 'c' || vcstat(i) == 'b'; };
  // The count stands before the lines in the file, so a first pass with the same test has to find
  // it.
  std::int32_t count = 0;
  for (std::int32_t i = 1; i <= numvc; ++i)
    if (!listed(i)) ++count;
  put_line(kRname, sviun, "#NCVARIABLES", false, errmes);
  put_line(kRname, sviun, rt::fmt_i(count, 5), false, errmes);
  const std::size_t l = vcnam.elem_len();
  std::int32_t argpos = 0;
  for (std::int32_t i = 1; i <= numvc; ++i) {
    const std::int32_t nargs = vcnind(i);
    if (!listed(i)) {
      // Substituted out but kept in the results reads as substituted.
      const char code = vcstat(i) == 'B' ? 's' : vcstat(i);
      put_line(kRname, sviun, variable_line(i, vcnam(i).view(), l, vcncp(i), nargs, code, vclb(i).view()), true,
               errmes);
      if (nargs > 0) {
        tstlei(argpos + nargs, dvcstn, "E 1 110", errmes);
        argument_lines(kRname, sviun, vcstn, argpos + 1, nargs, errmes);
      }
    }
    // Also advanced for the variables left out, since their arguments still take up space in
    // `vcstn`. If the first variable is skipped and has one argument, the second one starts at
    // entry 2.
    argpos += nargs;
  }
}
