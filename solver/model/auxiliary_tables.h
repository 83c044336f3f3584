// Reading the model's description from the Auxiliary Table file (a Header
// Array file with one header per table column) into the model tables, right
// after the consistency checks of the auxiliary files:
//
//   ngrxt1  statements, formulas, loops, coefficients, sets (and their
//           expressions), subsets, logical files, reads, transfers, writes
//           and displays
//   ngrxt2  variables, equations, occurrence lists and complementarities
//
// The main program has allocated every table with the counts of the
// Auxiliary Statement file; each header holds exactly the table's count of
// entries. Values derived while reading: csstnp, vcstnp, eqstnp, rdcsn,
// totcvwritetable, the converted logical columns, the "?" flags past the
// counts, the loop table's units, cvcvpqtype, numceq, ceqnam and ceqrinfo.
//
// A header that is missing stops in the Header Array reader; a header of
// another shape, a count that does not fit its table or pool, or a pool
// whose lengths do not add up stops with 15500 naming the file and header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// `caller` and `pgdoeq` are not used; `numucs` is left as it is when the
// model has no coefficients.
void ngrxt1(std::int32_t axtun, std::string_view caller, rt::text_ref datext, bool pgdoeq, std::int32_t& numucs,
            rt::text_ref errmes);

// Reads the module columns named after the headers; with `pgdoeq` false only
// the complementarities are read. `caller` and `pgdsim` are not used.
void ngrxt2(std::int32_t axtun, std::string_view caller, bool pgdoeq, bool pgdsim, rt::text_ref errmes);

namespace auxiliary_tables {

// Once every table of the file is read (ngrxt1, the updates and mappings,
// ngrxt2 when `pgdoeq`): each number a table holds into another table (a
// statement's entry in the table of its kind, coefficient, set, file,
// variable and equation numbers, loop records and their matching ends,
// argument counts, starts in a pool) must name an entry that is there;
// otherwise the file on `axtun` is damaged and the run stops with 15500
// naming the header and the entry. The code that runs the statements
// indexes the tables by these numbers without checking them again.
void check_references(std::int32_t axtun, bool pgdoeq, rt::text_ref errmes);

// The most entries of the table-write list (`cvwritetable`).
inline constexpr std::int32_t max_write_table_entries = 10000;

// Reads of one table file on `unit` whose stops name `routine`: each header
// is checked against the shape its table expects (number of strings and
// their length, or rows and columns) before anything is read, so a damaged
// file stops with 15500 naming the file and header; a missing header is
// left to the Header Array reader, which names it.
struct table_file {
  std::string_view routine;
  std::int32_t unit;
  rt::text_ref errmes;

  [[noreturn]] void damaged(std::string_view header, const std::string& what) const;
  void expect(std::string_view header, std::int64_t rows, std::int64_t cols, std::int32_t clen) const;

  // `n` strings of `clen` characters into entries 1 to n of `col`.
  void strings(std::string_view header, const rt::farray_view<char, 1>& col, std::int64_t n,
               std::int32_t clen) const {
    strings_into(header, rt::text_array_view(col.data(), 1, col.size()), n, clen);
  }
  template <std::size_t N>
  void strings(std::string_view header, const rt::farray_view<rt::ftext<N>, 1>& col, std::int64_t n,
               std::int32_t clen) const {
    strings_into(header, rt::text_array_view(col), n, clen);
  }
  void strings_into(std::string_view header, rt::text_array_view col, std::int64_t n, std::int32_t clen) const;

  // A rows x cols integer header into the top-left corner of the rdim x cdim
  // matrix at `data` (`size` values).
  void ints(std::string_view header, std::int32_t* data, std::int64_t size, std::int64_t rdim, std::int64_t cdim,
            std::int64_t rows, std::int64_t cols) const;
  // `n` integers into entries 1 to n of `col`.
  void ints(std::string_view header, const rt::farray_view<std::int32_t, 1>& col, std::int64_t n) const {
    ints(header, col.data(), col.size(), col.size(), 1, n, 1);
  }
  // Seven integers per entry: `n` rows of the entries x 7 matrix `col`.
  void ints7(std::string_view header, const rt::farray_view<std::int32_t, 2>& col, std::int64_t n) const {
    ints(header, col.data(), col.size(), col.extent(1), col.extent(2), n, 7);
  }
  // A 1 x 1 integer header.
  std::int32_t one(std::string_view header) const;

  // How many entries (strings, or integers) the header holds on the file,
  // or -1 when the file has no such header. The file's index refuses a
  // header whose dimensions need more bytes than the file has, so a count
  // checked against this is bounded by what its entries take on the file.
  std::int64_t entries_on_file(std::string_view header) const;
  // Before a count read from the file sizes a table: the header that holds
  // the table's entries must be on the file with `n` of them (strings of
  // `clen` characters, or integers when `clen` is 0), else the file is
  // damaged. Nothing to check when `n` is 0.
  void holds_entries(std::string_view header, std::int64_t n, std::int32_t clen) const;
  // A header the run cannot do without: when the file has none, the run
  // stops as the header's reader stops for it ("There is no header ...").
  void require_header(std::string_view header) const;

  // A count read from the file must lie in [lo, hi] before it sizes or
  // indexes anything.
  void check_count(std::string_view header, std::string_view what, std::int64_t value, std::int64_t lo,
                   std::int64_t hi) const;
  // The lengths of the objects' lists (entries 1 to n, from `header`) must be
  // non-negative and fill a pool of `pool_count` entries exactly.
  void check_pool(std::string_view header, const rt::farray_view<std::int32_t, 1>& lengths, std::int32_t n,
                  std::int64_t pool_count) const;
};

}  // namespace auxiliary_tables
