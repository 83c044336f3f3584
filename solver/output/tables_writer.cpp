// Table writes: several coefficients and variables that share their
// arguments written as one table, a row per element of the write's sets and
// a column per object, separated by commas.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/numfmt.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/words.h"
#include "solver/base/kxcnta.h"
#include "solver/base/kxcxsz.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc6.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbsmis.h"
#include "solver/model/psimmod2.h"
#include "solver/print/aux_writers.h"
#include "solver/output/element_access.h"

namespace {

namespace t = nbngcom1;
constexpr std::string_view kTablesWriterRoutine = "NGWRTBL";
constexpr std::int32_t kTablesWriterMaxArgs = 15;
constexpr std::int32_t kMaxLevel = 30;
// Limit on the chain entries of all columns and arguments of one table together, not of each
// chain.
constexpr std::size_t kMaxSsMaps = 1000;
// Longest line of the table, including the comma after the last value.
constexpr std::size_t kMaxLenLine = 4096;
constexpr std::size_t kField = 64;

[[noreturn]] void tables_writer_stop(rt::text_ref errmes, const std::string& message) {
  model_stops::stop(kTablesWriterRoutine, errmes, message, termination::kInternalError);
}

// One line with the record format "(1X,A)".
void tables_writer_put(std::int32_t unit, std::string_view text, rt::text_ref errmes) {
  if (const rt::io_status st = rt::write_line(unit, " " + std::string(text)); !st.ok()) {
    termination::error_stop(kTablesWriterRoutine, errmes.view(), termination::write_err_id, st.code, unit);
    throw std::logic_error("error_stop returned");
  }
}

// A header line: trailing blanks removed, at least one character.
void put_trimmed(std::int32_t unit, std::string_view text, rt::text_ref errmes) {
  const std::string_view s = rt::trim(text);
  tables_writer_put(unit, s.empty() ? std::string_view(" ") : s, errmes);
}

// One column of the table: the object, its argument sets and how a row
// position of the write reaches the object's own position.
struct column {
  bool var = false;
  std::int32_t no = 0;
  char valuetype = 'r';
  // The set over which the object itself is declared, for each argument.
  std::array<std::int32_t, kTablesWriterMaxArgs> ownset{};
  std::array<std::int32_t, kTablesWriterMaxArgs> eltpos{};   // fixed element: its position in ownset
  // A length of 0 means that the row position is used unchanged. 2 means two maps followed in
  // turn, and -2 means two offsets added.
  std::array<std::int32_t, kTablesWriterMaxArgs> nssmap{};   // chain length (negative: intertemporal offsets)
  std::array<std::size_t, kTablesWriterMaxArgs> ssmpsk{};    // chain start in the collected list
  std::array<std::int64_t, kTablesWriterMaxArgs> offset{};   // summed offsets of a negative chain
};

std::string name_of(const column& c) {
  const std::string_view n = c.var ? t::vcnam(c.no).trimmed() : t::csnam(c.no).trimmed();
  return n.empty() ? std::string(" ") : std::string(n);
}

// Places `text` from 1-based column `col` of `line`, widening it as needed.
void tables_writer_place(std::string& line, std::size_t col, std::string_view text) {
  // Columns count from 1, so `col` must be at least 1. Only the characters under `text` are
  // overwritten; a gap before it is filled with blanks.
  if (line.size() < col - 1 + text.size()) line.resize(col - 1 + text.size(), ' ');
  line.replace(col - 1, text.size(), text);
}

// A value in its 64-character field without trailing blanks (at least one
// character): reals "(1PG15.8E2)", integers as digits, strings as held.
std::string value_text(const column& c, std::span<const std::int32_t> argpos, rt::text_ref errmes) {
  std::string v;
  if (c.valuetype == 's') {
    // The string reader takes seven positions. Rows are written for at most two arguments, so the
    // first seven of the fifteen hold all that matter.
    std::array<std::int32_t, 7> args{};
    for (std::size_t k = 0; k < 7; ++k) args[k] = argpos[k];
    // At least one character, so that the buffer is never empty.
    const std::int32_t len = std::max(t::cschlen(c.no), 1);
    std::vector<char> out(static_cast<std::size_t>(len), ' ');
    std::int64_t end = 0;
    psimmod2::get1vchcs(c.no, args, len, 1, rt::farray_view<char, 1>(out.data(), len), end, errmes);
    v.assign(out.begin(), out.end());
  } else {
    bool isreal = false, isdouble = false;
    float r = 0;
    double d = 0;
    std::int32_t n = 0;
    // The reader reports the kind of number it found through the two flags; with neither set, the
    // value is the integer `n`.
    ngget1vri(c.no, c.var ? "vc" : "cs", argpos, isreal, isdouble, r, d, n, errmes);
    if (isreal) {
      v = rt::fmt_g(r, 15, 8, 2, 1);
    } else if (isdouble) {
      v = rt::fmt_g(d, 15, 8, 2, 1);
    } else {
      v = std::to_string(n);
    }
  }
  // The cut comes before the trimming: a string of 100 characters with text in the first 60 is cut
  // to 64 and then trimmed to 60.
  if (v.size() > kField) v.resize(kField);
  v.resize(rt::len_trim(v));
  if (v.empty()) v = " ";
  return v;
}

}  // namespace

// Resolves everything that is the same for all rows first: the columns, the maps from the write's
// sets to each object's sets, and the fixed elements. The row loops then only turn a row position
// into object positions and fetch the values. Problems stop the run, so the later steps can rely
// on checked columns and maps.
void ngwrtbl(std::int32_t igno, std::int32_t wrno, std::int32_t wrun, rt::text_ref errmes) {
  kx_callinfo::scope ci(kTablesWriterRoutine);
  // The kind of this table.
  const char kind = t::wrtabletype(wrno);
  if (kind != 'S' && kind != 'L' && kind != 'N')
    tables_writer_stop(errmes, std::string("E-Unexpected wrTableType: ") + kind);
  // Kind "L" labels the rows with long element names and "N" leaves the label column out; "S" has
  // labels with the ordinary names.
  const bool uselongelt = kind == 'L', nofirstcol = kind == 'N';

  // The columns: after those of every earlier table write.
  const std::int32_t nc = t::numcvwritetable(wrno);
  std::int32_t firstcvpos = 1;
  for (std::int32_t w = 1; w < wrno; ++w) {
    // A small "n" marks a write that is not a table and has no columns in the list, unlike the
    // capital "N". After tables of 2 and 3 columns, this one starts at 1 + 2 + 3 = 6.
    if (t::wrtabletype(w) != 'n') firstcvpos += t::numcvwritetable(w);
  }
  if (nc < 1 || firstcvpos + nc - 1 > t::cvwritetable.size()) tables_writer_stop(errmes, "E-Unexpected table columns");
  std::vector<column> cols(static_cast<std::size_t>(nc));
  for (std::int32_t j = 1; j <= nc; ++j) {
    column& c = cols[static_cast<std::size_t>(j - 1)];
    const std::int32_t e = t::cvwritetable(firstcvpos + j - 1);
    // The sign tells the two kinds apart: 7 is coefficient 7 and -7 is variable 7. An entry of 0
    // is taken as a variable and then refused by the range test.
    c.var = e <= 0;
    c.no = c.var ? -e : e;
    if (c.var ? (c.no < 1 || c.no > t::numvc) : c.no > t::numcs)
      tables_writer_stop(errmes, "E-Unexpected table column");
    c.valuetype = c.var ? 'r' : t::cstp(c.no);
  }
  // The first column stands for the whole table: it gives the number of arguments, the row range
  // in the header and the row labels.
  const column& first = cols.front();
  const std::int32_t nind = first.var ? t::vcnind(first.no) : t::csnind(first.no);
  rt::farray<std::int32_t, 1> argsetno(kTablesWriterMaxArgs), argeltno(kTablesWriterMaxArgs);
  argsetno.fill(0), argeltno.fill(0);
  fvinc5::getrwdseteltargno("wr", first.var ? "vc" : "cs", wrno, argsetno, argeltno, errmes);

  // How each row position reaches each column's own position.
  const bool ignorepostsimss = t::igpostsim(igno) == 'n';
  // One list for the chains of all columns; each column keeps only the start and length of its own
  // part.
  std::vector<std::int32_t> allssmaps;
  rt::farray<std::int32_t, 1> chain(kMaxLevel);
  const std::int32_t nargs = std::min(nind, kTablesWriterMaxArgs);
  for (column& c : cols) {
    const std::int32_t cnind = c.var ? t::vcnind(c.no) : t::csnind(c.no);
    for (std::int32_t i = 1; i <= nargs; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      if (i > cnind) tables_writer_stop(errmes, "E-Table columns differ in their number of arguments");
      const std::int32_t a = c.var ? t::vcstn(t::vcstnp(c.no) + i - 1) : t::csstn(t::csstnp(c.no) + i - 1);
      c.ownset[k] = a;
      // A positive entry is a set that the rows run over. Otherwise it is the negated number of a
      // fixed element, and the argument is the same in each row.
      const std::int32_t w = t::wrarg(wrno, i);
      if (w > 0) {
        bool answer = false;
        std::int32_t level = 0;
        chain.fill(0);
        nbsmis(w, a, ignorepostsimss, t::mmnss, t::numss, t::ssltsn, t::ssbgsn, answer, level, kMaxLevel,
               "MaxLevel", 0, chain, errmes);
        // A set that is neither the column's set nor declared its subset
        // has no map into it.
        if (!answer) tables_writer_stop(errmes, "E-Not a subset");
        if (allssmaps.size() + static_cast<std::size_t>(level) > kMaxSsMaps) {
          tables_writer_stop(errmes, "E-TotNumSSMap is too small");
        }
        // The start is noted before the entries are added. Chains of 2 and 1 entries get the
        // starts 0 and 2.
        c.ssmpsk[k] = allssmaps.size();
        for (std::int32_t l = 1; l <= level; ++l) allssmaps.push_back(chain(l));
        // Between two intertemporal sets the position is shifted by offsets instead of being
        // looked up in maps, and the negative length marks this for the steps below.
        c.nssmap[k] = t::sttp(w) == 'i' && t::sttp(a) == 'i' ? -level : level;
      } else {
        // A fixed element, found by name among the column's set's elements.
        const std::int32_t in = t::wrseteltisin(wrno, i);
        // `w` is negative here, so subtracting it moves forward: with the set's elements starting
        // at 11 and `w` = -3, the name is at 11 + 3 - 1 = 13, the third element.
        const std::string name(fvinc3::stel(static_cast<std::int64_t>(t::stadd(in)) - w - 1).trimmed());
        bool found = false;
        std::int32_t pos = 0;
        gicfd(name, fvinc3::mmel, rt::text_array_view(fvinc3::stel), t::stadd(a), t::ssz(a), found, pos, errmes);
        if (!found) {
          tables_writer_stop(errmes, "E-Element " + name + " not found in " + std::string(t::stnam(a).view()));
        }
        // `pos` counts in the common element list and is turned into a position in the column's
        // set: a start of 21 and a find at 23 give 3.
        c.eltpos[k] = pos - t::stadd(a) + 1;
      }
    }
    for (std::int32_t i = 1; i <= nargs; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      if (c.nssmap[k] >= 0) continue;
      // Offsets simply add up, so the sum is formed once and each row needs one addition. Offsets
      // of 1 and 2 take position 4 to 7.
      for (std::int32_t l = 0; l < -c.nssmap[k]; ++l) c.offset[k] += t::ssios(allssmaps[c.ssmpsk[k] + l]);
    }
  }

  // Rows.
  std::array<std::int64_t, kTablesWriterMaxArgs> loopsize{};
  // Arguments that are fixed or not present count as 1, so they neither change the number of rows
  // nor stop a loop from running.
  loopsize.fill(1);
  std::int64_t numrowtable = 1;
  for (std::int32_t i = 1; i <= nargs; ++i) {
    const std::int32_t w = t::wrarg(wrno, i);
    // An empty set gives a table of 0 rows: the header is still written, but no row follows.
    loopsize[static_cast<std::size_t>(i - 1)] = w > 0 ? std::max(t::ssz(w), 0) : 1;
    numrowtable *= loopsize[static_cast<std::size_t>(i - 1)];
  }

  // The header.
  rt::ftext<1024> rowstring;
  std::int32_t lrow = 0;
  kxses3(nargs, ":", kTablesWriterMaxArgs, argsetno, argeltno, t::mmnst, rt::text_array_view(t::stnam), t::stelst,
         t::stadd, fvinc3::mmel, rt::text_array_view(fvinc3::stel), rowstring.ref(), lrow, errmes);
  std::string rowrange(rowstring.view().substr(0, static_cast<std::size_t>(std::max(lrow, 0))));
  // The brackets are dropped only for a single argument; with more, they hold the list together.
  if (nargs == 1 && rowrange.size() >= 2 && rowrange.front() == '(' && rowrange.back() == ')') {
    rowrange = rowrange.substr(1, rowrange.size() - 2);
  }
  for (int k = 0; k < 3; ++k) put_trimmed(wrun, " ", errmes);
  put_trimmed(wrun, "  ! Table with " + std::to_string(nc) + " columns of values", errmes);
  put_trimmed(wrun, "  ! Table has " + std::to_string(numrowtable) + " rows which range over " + rowrange, errmes);
  put_trimmed(wrun, " ", errmes);
  std::string heading;
  std::size_t end = 5;
  if (!nofirstcol) {
    tables_writer_place(heading, 5, rowrange + "  ,");
    // `end` is the column of the comma. A range of 3 characters fills columns 5 to 7, the comma is
    // in 10 and the first name starts in 12.
    end = 5 + rowrange.size() + 2;
  }
  for (const column& c : cols) {
    const std::string n = name_of(c) + ",";
    tables_writer_place(heading, end + 2, n);
    end = end + 2 + n.size();  // one column past the ","
  }
  // A heading that is too long is cut at the limit, whereas a row that is too long stops the run.
  heading.resize(std::min(end, kMaxLenLine), ' ');
  tables_writer_put(wrun, heading, errmes);

  if (nargs > 2) tables_writer_stop(errmes, "E-Not implemented");

  // The rows, the first argument fastest.
  std::vector<std::array<std::int32_t, kTablesWriterMaxArgs>> argpos(cols.size());
  // Positions beyond the arguments in use stay at 1 for the whole table.
  for (auto& a : argpos) a.fill(1);
  const rt::text_array_view names =
      uselongelt ? rt::text_array_view(fvinc3::longstel) : rt::text_array_view(fvinc3::stel);
  // The name length must go with the list chosen above: 40 for the long names and 12 for the
  // ordinary ones.
  const std::int32_t namelen = uselongelt ? 40 : 12;
  // With one argument the second loop size is still 1, so the outer loop runs once.
  for (std::int64_t r2 = 1; r2 <= loopsize[1]; ++r2) {
    for (std::int64_t r1 = 1; r1 <= loopsize[0]; ++r1) {
      const std::array<std::int64_t, 2> row{r1, r2};
      for (std::size_t j = 0; j < cols.size(); ++j) {
        const column& c = cols[j];
        for (std::int32_t i = 1; i <= nargs; ++i) {
          const auto k = static_cast<std::size_t>(i - 1);
          if (t::wrarg(wrno, i) <= 0) {
            argpos[j][k] = c.eltpos[k];
            continue;
          }
          std::int64_t p = row[k];
          if (c.nssmap[k] > 0) {
            for (std::int32_t l = 0; l < c.nssmap[k]; ++l) {
              // Each map turns a position in one set into a position in the next, so the order of
              // the chain matters. With a map starting at 101, position 3 is looked up in entry
              // 103, and the result goes into the next map.
              p = fvinc6::ssmp(t::ssmpst(allssmaps[c.ssmpsk[k] + static_cast<std::size_t>(l)]) - 1 + p);
            }
          } else if (c.nssmap[k] < 0) {
            p += c.offset[k];
          }
          argpos[j][k] = static_cast<std::int32_t>(p);
        }
      }
      std::string line;
      std::size_t upto = 5;
      if (!nofirstcol) {
        rt::ftext<1024> labels;
        std::int32_t llab = 0;
        rt::farray<std::int32_t, 1> pos(kTablesWriterMaxArgs), sets(kTablesWriterMaxArgs);
        for (std::size_t k = 0; k < static_cast<std::size_t>(kTablesWriterMaxArgs); ++k) {
          // The labels are made from the first column's positions and sets, after mapping, so they
          // name the elements of that object's own sets.
          pos(static_cast<std::int64_t>(k + 1)) = argpos[0][k];
          sets(static_cast<std::int64_t>(k + 1)) = first.ownset[k];
        }
        kxatc3i4(nargs, pos, true, sets, t::mmnst, t::stelst, t::stadd, fvinc3::mmel, namelen, names, ":", false,
                 false, names, labels.ref(), llab, errmes);
        const std::string lab(labels.view().substr(0, static_cast<std::size_t>(std::max(llab, 0))));
        tables_writer_place(line, 5, lab);
        tables_writer_place(line, 5 + lab.size() + 1, ",");
        // The column of the comma, which is also the line's length: a label of 4 characters fills
        // columns 5 to 8 and its comma is in 10. Without labels the line starts with 5 blanks.
        upto = 5 + lab.size() + 1;
      }
      line.resize(upto, ' ');
      for (std::size_t j = 0; j < cols.size(); ++j) {
        const std::string v = value_text(cols[j], argpos[j], errmes);
        // Counts the two blanks, the value and its comma, so a line may just reach 4096
        // characters. Rows before this one have already been written when the run stops here.
        if (line.size() + 2 + v.size() > kMaxLenLine - 1) tables_writer_stop(errmes, "E-MaxLenLine is too small");
        line += "  " + v + ",";
      }
      tables_writer_put(wrun, line, errmes);
    }
  }
}
