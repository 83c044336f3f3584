/*
 * Turns a solution into the forms that other programs take, and reads map files and CSV tables
 * back in. Both readers get their lines from read_lines and hand bad input to fail with a message
 * naming the file. Components are numbered from 1 with the first argument varying fastest, and
 * results_form takes that number apart to find each value's place in its header. Headers are
 * numbered by the variable's position in the solution, so results_form and header_map_text agree
 * only for the same solution. The last functions do the percentage arithmetic and address header
 * elements through a layout.
 */
#include "post/forms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "gui/data/hardata.h"
#include "gui/data/kxheader.h"
#include "post/run.h"

namespace post {

namespace {

// Leading blanks stay, because the information form's right-aligned columns depend on them.
std::string rtrim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
  return s;
}

// Trailing blanks leave j equal to i, so they add no empty word, and a blank line gives an empty
// vector.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// Blank lines are kept, so that index + 1 is the line number the callers put in their messages. A
// final CR is dropped, which makes files with CR LF line ends read like those with LF.
std::vector<std::string> read_lines(const std::string& file, const std::string& what) {
  finish_sets_before_reading(file);
  std::ifstream f(file, std::ios::binary);
  if (!f) fail("Cannot open the " + what + " " + file);
  std::vector<std::string> out;
  std::string l;
  while (std::getline(f, l)) {
    if (out.size() >= 10000000) fail("The " + what + " " + file + " has too many lines");
    if (l.size() > 1000000) fail("Line " + std::to_string(out.size() + 1) + " of the " + what + " " + file + " is too long");
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  // getline ends the loop both at the end of the file and on a read error. Without this test a
  // half-read file would pass as a whole one.
  if (f.bad()) fail("Cannot read the " + what + " " + file);
  return out;
}

// Right-aligned integer in a field of `w` (wider when it does not fit).
std::string fi(std::int64_t v, int w) {
  std::string s = std::to_string(v);
  return s.size() >= static_cast<std::size_t>(w) ? s : std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Columns count from 1, so `col` must be at least 1. The text is cut or padded to exactly `width`,
// which overwrites whatever the field held. Placing "COM" at column 7 with width 12 in a line of 5
// characters first grows the line to 18, leaving column 6 blank.
void place(std::string& line, std::size_t col, std::size_t width, const std::string& text) {
  if (line.size() < col - 1 + width) line.resize(col - 1 + width, ' ');
  std::string field = text.substr(0, std::min(text.size(), width));
  field.resize(width, ' ');
  line.replace(col - 1, width, field);
}

}  // namespace

// ---- map files ----------------------------------------------------------------------------

std::vector<map_line> read_map(const std::string& file) {
  std::vector<map_line> out;
  const auto lines = read_lines(file, "map file");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto w = words(lines[i]);
    if (w.empty()) continue;
    map_line m;
    m.name = w[0];
    for (std::size_t k = 1; k < w.size(); ++k) {
      std::int32_t n = 0;
      // The whole word must be one number: "3a" stops before the end of the word, a number beyond
      // 32 bits sets the error code, and 0 or -1 fails the lower bound.
      const auto r = std::from_chars(w[k].data(), w[k].data() + w[k].size(), n);
      if (r.ec != std::errc() || r.ptr != w[k].data() + w[k].size() || n < 1)
        fail("Line " + std::to_string(i + 1) + " of the map file " + file + ": \"" + w[k] +
             "\" is not a component number");
      m.components.push_back(n);
    }
    out.push_back(std::move(m));
  }
  return out;
}

std::string map_text(const std::vector<map_line>& lines) {
  std::string t;
  for (const auto& m : lines) {
    t += m.name;
    for (auto c : m.components) t += " " + std::to_string(c);
    t += "\n";
  }
  return t;
}

// Flags 0, 1, 1 for x give the map line "x 2 3", while 1, 1, 1 give just "x", the short form for
// all components.
std::vector<map_line> exogenous_map(const std::vector<closure_variable>& closure) {
  std::vector<map_line> out;
  for (const auto& v : closure) {
    map_line m{v.name, {}};
    std::int32_t n = 0;
    // 64-bit counters: a variable may have 2^31-1 components.
    for (std::int64_t k = 1; k <= v.ncomp; ++k)
      if (v.exogenous[static_cast<std::size_t>(k - 1)]) ++n, m.components.push_back(static_cast<std::int32_t>(k));
    // A variable without exogenous components has to be left out altogether, since an empty
    // component list would mean all of them.
    if (n == 0) continue;
    if (n == v.ncomp) m.components.clear();
    out.push_back(std::move(m));
  }
  return out;
}

// ---- results per component ----------------------------------------------------------------

std::vector<result_row> select_results(const solution& s, const std::vector<map_line>* map) {
  std::vector<map_line> all;
  if (!map) {
    for (const auto& v : s.vars) all.push_back({v.name, {}});
    map = &all;
  }
  std::vector<result_row> rows;
  for (const auto& m : *map) {
    const std::int32_t v = s.find(m.name);
    if (v < 0) fail("The Solution file " + s.file + " has no variable " + m.name);
    const variable& x = s.vars[static_cast<std::size_t>(v)];
    std::vector<std::int32_t> comps = m.components;
    // The counter is wider than the component number so that the loop can still end when ncomp is
    // the largest 32-bit value.
    if (comps.empty())
      for (std::int64_t k = 1; k <= x.ncomp; ++k) comps.push_back(static_cast<std::int32_t>(k));
    // Numbers are taken as the map gives them, so one named twice yields two rows.
    for (auto k : comps) {
      if (k < 1 || k > x.ncomp)
        fail("Variable " + x.name + " has " + std::to_string(x.ncomp) + " components, not " + std::to_string(k));
      result_row r{s.component_name(v, k), v, k, std::nullopt};
      if (x.has_value[static_cast<std::size_t>(k - 1)]) r.value = x.value[static_cast<std::size_t>(k - 1)];
      rows.push_back(std::move(r));
    }
  }
  return rows;
}

// ---- the results form ---------------------------------------------------------------------

std::unique_ptr<kxhar::THarData> results_form(const solution& s, std::vector<std::string>* missing) {
  // Errors from the header library come back as text in `emes` and are thrown on as exceptions;
  // the caller owns the finished form.
  std::unique_ptr<kxhar::THarData> hd;
  std::string emes;
  if (!kxhar::NewHarFile(hd, "post", creation_date_text(), false, emes)) throw std::runtime_error(emes);
  for (std::size_t v = 0; v < s.vars.size(); ++v) {
    const variable& x = s.vars[v];
    // Dimension k goes to slot 8 - k, so seven arguments already use slots 7 down to 1.
    if (x.sets.size() > 7) fail("Variable " + x.name + " has more than 7 arguments: no header can hold it");
    kxhar::TDims d;
    // Slots beyond the variable's own arguments keep the size 1.
    kxdyndim::ResetDimIx(d, 1);
    const int nd = static_cast<int>(x.sets.size());
    for (int k = 1; k <= nd; ++k) d[static_cast<std::size_t>(8 - k)] = s.sets[static_cast<std::size_t>(x.sets[k - 1])].size;
    // Readers find a variable's header by its name and a blank.
    std::string lname = x.name + " " + (x.label.empty() ? "-" : x.label);
    // The cut falls on the end of the label, so a name shorter than 70 characters stays whole for
    // form_variable to find.
    if (lname.size() > 70) lname.resize(70);
    kxhar::PKXHeader h;
    if (!kxhar::CreateUnLabelledRE(h, kxhar::Pad4(static_cast<std::int64_t>(v + 1)), lname, nd, d, true, emes))
      throw std::runtime_error(emes);
    for (int k = 1; k <= nd; ++k) {
      const set_info& st = s.sets[static_cast<std::size_t>(x.sets[k - 1])];
      kxhar::TKXDim1<std::string> el;
      // Labels start at index 1, hence the extra place in the length. A set without element names
      // passes an empty list on.
      if (!st.elements.empty()) {
        el.SetLength(static_cast<std::int64_t>(st.elements.size()) + 1);
        for (std::size_t e = 0; e < st.elements.size(); ++e) el[static_cast<std::int64_t>(e) + 1] = st.elements[e];
      }
      h->StoreSetDetails(k, st.name, el);
    }
    if (nd > 0) h->HasSetLabels = true;
    h->SetCoeffName(x.name.substr(0, std::min<std::size_t>(12, x.name.size())));
    for (std::int64_t c64 = 1; c64 <= x.ncomp; ++c64) {
      const auto c = static_cast<std::int32_t>(c64);
      kxhar::TDims ix;
      kxdyndim::ResetDimIx(ix, 1);
      // Splits the component number into one index per argument, the first fastest. With sizes 2
      // and 3, component 4 starts with rest 3: slot 7 gets 3 % 2 + 1 = 2, rest becomes 1, and slot
      // 6 gets 1 % 3 + 1 = 2.
      std::int32_t rest = c - 1;
      for (int k = 1; k <= nd; ++k) {
        // The lower bound of 1 keeps the remainder and division below from dividing by zero.
        const std::int32_t size = std::max(s.sets[static_cast<std::size_t>(x.sets[k - 1])].size, 1);
        ix[static_cast<std::size_t>(8 - k)] = rest % size + 1;
        rest /= size;
      }
      // A component without a result stays 0. Names are appended to `missing` without clearing it
      // first, and a null pointer means that nothing is listed.
      double value = 0;
      if (x.has_value[static_cast<std::size_t>(c - 1)])
        value = x.value[static_cast<std::size_t>(c - 1)];
      else if (missing)
        missing->push_back(s.component_name(static_cast<std::int32_t>(v), c));
      // A variable without arguments has no index to store under, so its single value goes in
      // through SetMacroValue.
      if (nd == 0)
        h->SetMacroValue(value);
      else
        h->RealMat.SetValueNx(value, ix);
    }
    hd->AddItem(std::move(h));
  }
  return hd;
}

// The numbering must stay the same as in results_form, or the map would name the wrong headers.
std::string header_map_text(const solution& s) {
  std::string t;
  for (std::size_t v = 0; v < s.vars.size(); ++v)
    t += kxhar::Pad4(static_cast<std::int64_t>(v + 1)) + " " + s.vars[v].name + "\n";
  return t;
}

std::string form_variable(const std::string& long_name) {
  const auto w = words(long_name);
  return w.empty() ? std::string() : w.front();
}

// ---- the information form -----------------------------------------------------------------

std::string information_form(const solution& s) {
  std::string t;
  // Built lines lose their trailing blanks; `raw` keeps them, which padded element names and the
  // rows of status characters need.
  auto line = [&](const std::string& l) { t += rtrim(l) + "\n"; };
  auto raw = [&](const std::string& l) { t += l + "\n"; };
  raw("#SETS");
  raw(fi(static_cast<std::int64_t>(s.sets.size()), 5));
  for (std::size_t i = 0; i < s.sets.size(); ++i) {
    const set_info& st = s.sets[i];
    std::string l;
    place(l, 1, 5, fi(static_cast<std::int64_t>(i + 1), 5));
    place(l, 7, 12, st.name);
    // Any negative size is written as -1.
    place(l, 19, 10, fi(st.size < 0 ? -1 : st.size, 10));
    place(l, 31, 1, std::string(1, st.status));
    place(l, 32, 80, st.label);
    line(l);
    // Element names follow only for sets of status 'k', each cut or padded to 12 characters on a
    // line of its own.
    if (st.status == 'k' && st.size > 0)
      for (const auto& e : st.elements) {
        std::string n = e.substr(0, std::min<std::size_t>(12, e.size()));
        n.resize(12, ' ');
        raw(n);
      }
  }
  raw("#VARIABLES");
  raw(fi(static_cast<std::int64_t>(s.vars.size()), 10));
  const std::size_t len = 15;
  // The argument sets' numbers, seven to a line.
  auto argument_lines = [&](const std::vector<std::int32_t>& sets) {
    std::string args;
    for (std::size_t a = 0; a < sets.size(); ++a) {
      // Sets are held by index from 0, while the file numbers them from 1 as in the first column
      // of "#SETS".
      args += fi(sets[a] + 1, 5);
      // Nine arguments give a line of seven and a line of two; a variable without arguments gets
      // no line at all.
      if ((a + 1) % 7 == 0 || a + 1 == sets.size()) {
        line(args);
        args.clear();
      }
    }
  };
  for (std::size_t i = 0; i < s.vars.size(); ++i) {
    const variable& x = s.vars[i];
    const std::int32_t nexog = x.nexog();
    // 'X' means wholly exogenous, 'x' partly and 'N' not at all. Only 'x' is followed by a count
    // and a list of runs.
    const char code = nexog == x.ncomp ? 'X' : nexog > 0 ? 'x' : 'N';
    std::string l;
    place(l, 1, 5, fi(static_cast<std::int64_t>(i + 1), 5));
    place(l, 7, len, x.name);
    place(l, len + 8, 10, fi(x.ncomp, 10));
    place(l, len + 19, 5, fi(static_cast<std::int64_t>(x.sets.size()), 5));
    place(l, len + 25, 1, std::string(1, code));
    place(l, len + 26, 80, x.label);
    line(l);
    argument_lines(x.sets);
    if (nexog > 0 && nexog < x.ncomp) {
      // The exogenous components as runs "from to", closed by "0 0".
      raw(fi(nexog, 9));
      // With components 2, 3 and 5 of 5 exogenous, the runs written are "2 3" and "5 5". `to` is a
      // component number, so closure[to] looks at the component after it.
      std::int64_t k = 1;
      while (k <= x.ncomp) {
        if (x.closure[static_cast<std::size_t>(k - 1)] != 'x') {
          ++k;
          continue;
        }
        std::int64_t to = k;
        while (to < x.ncomp && x.closure[static_cast<std::size_t>(to)] == 'x') ++to;
        raw(fi(k, 9) + fi(to, 9));
        k = to + 1;
      }
      raw(fi(0, 9) + fi(0, 9));
    }
  }
  // Without variables both sections are left out, headings included.
  if (!s.vars.empty()) {
    auto chars = [&](auto get) {
      std::string l;
      for (std::size_t i = 0; i < s.vars.size(); ++i) {
        l += get(s.vars[i]);
        // One character per variable, 40 to a line: 45 variables give lines of 40 and 5.
        if ((i + 1) % 40 == 0 || i + 1 == s.vars.size()) {
          raw(l);
          l.clear();
        }
      }
    };
    raw("#VCSTAT");
    chars([](const variable& x) { return x.status; });
    raw("#VCTP");
    chars([](const variable& x) { return x.type; });
  }
  raw("#SUBSETS");
  raw(fi(static_cast<std::int64_t>(s.subsets.size()), 6));
  for (std::size_t i = 0; i < s.subsets.size(); ++i)
    raw(fi(static_cast<std::int64_t>(i + 1), 6) + fi(s.subsets[i].first, 6) + fi(s.subsets[i].second, 6));
  raw("#NCVARIABLES");
  raw(fi(static_cast<std::int64_t>(s.others.size()), 5));
  // These variables carry their own number and status character, and no list of exogenous runs
  // follows them.
  for (const auto& x : s.others) {
    std::string l;
    place(l, 1, 5, fi(x.number, 5));
    place(l, 7, len, x.name);
    place(l, len + 8, 10, fi(x.ncomp, 10));
    place(l, len + 19, 5, fi(static_cast<std::int64_t>(x.sets.size()), 5));
    place(l, len + 25, 1, std::string(1, x.status));
    place(l, len + 26, 80, x.label);
    line(l);
    argument_lines(x.sets);
  }
  raw("#VBDSC");
  raw(fi(static_cast<std::int64_t>(s.verbal.size()), 5));
  for (const auto& d : s.verbal) raw(d);
  return t;
}

// ---- CSV ------------------------------------------------------------------------------------

std::string csv_field(const std::string& s) {
  // Blanks at either end force quotes because split_csv trims the end of an unquoted field and
  // read_csv strips blanks before a number. A name such as f(lab,agr) needs quotes for its comma.
  const bool quote = s.find_first_of(",\"\r\n") != std::string::npos || (!s.empty() && (s.front() == ' ' || s.back() == ' '));
  if (!quote) return s;
  std::string q = "\"";
  for (char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

std::string csv_text(const csv_table& t) {
  std::string out;
  for (std::size_t i = 0; i < t.heading.size(); ++i) out += (i ? "," : "") + csv_field(t.heading[i]);
  out += "\n";
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    out += csv_field(t.rows[r]);
    // `cells` must have an entry for each row name. A missing value becomes an empty field, which
    // read_csv turns back into a missing value.
    for (const auto& c : t.cells[r]) out += "," + (c ? number_text(*c, 9) : std::string());
    out += "\n";
  }
  return out;
}

namespace {

// The fields of one CSV line; false when a quoted field is not closed.
bool split_csv(const std::string& line, std::vector<std::string>& out) {
  out.clear();
  std::string f;
  bool q = false, was_quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (q) {
      // Inside quotes a doubled quote stands for one, and the second is skipped so that it does
      // not close the field.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        f += '"';
        ++i;
      } else if (c == '"') {
        q = false;
      } else {
        f += c;
      }
    } else if (c == '"' && f.empty() && !was_quoted) {
      // A quote opens a field only at its very start; `was_quoted` stops an empty quoted field
      // from opening again and later protects its trailing blanks from trimming.
      q = was_quoted = true;
    } else if (c == ',') {
      out.push_back(was_quoted ? f : rtrim(f));
      f.clear();
      was_quoted = false;
    } else {
      f += c;
    }
  }
  if (q) return false;
  // The last field has no comma after it and is added here, so "a," gives two fields, the second
  // empty.
  out.push_back(was_quoted ? f : rtrim(f));
  return true;
}

}  // namespace

csv_table read_csv(const std::string& file) {
  csv_table t;
  const auto lines = read_lines(file, "CSV file");
  std::vector<std::string> f;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    if (!split_csv(lines[i], f)) fail("Line " + std::to_string(i + 1) + " of the CSV file " + file + " has an unclosed quote");
    // The first line that is not empty is the heading, and its field count then binds all rows
    // after it.
    if (t.heading.empty()) {
      if (f.size() < 2 || f[0] != "Variable")
        fail("The CSV file " + file + " does not begin with the heading \"Variable\" and a column name");
      t.heading = f;
      continue;
    }
    if (f.size() != t.heading.size())
      fail("Line " + std::to_string(i + 1) + " of the CSV file " + file + " has " + std::to_string(f.size()) +
           " fields where the heading has " + std::to_string(t.heading.size()));
    t.rows.push_back(f[0]);
    std::vector<std::optional<double>> cells;
    for (std::size_t k = 1; k < f.size(); ++k) {
      // from_chars does not skip leading blanks, so they are removed first.
      std::string v = f[k];
      while (!v.empty() && v.front() == ' ') v.erase(v.begin());
      if (v.empty()) {
        cells.emplace_back();
        continue;
      }
      double d = 0;
      const auto r = std::from_chars(v.data(), v.data() + v.size(), d);
      // from_chars also accepts "inf" and "nan", which is why finiteness is tested separately.
      if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !std::isfinite(d))
        fail("Line " + std::to_string(i + 1) + " of the CSV file " + file + ": \"" + v + "\" is not a number");
      cells.emplace_back(d);
    }
    t.cells.push_back(std::move(cells));
  }
  if (t.heading.empty()) fail("The CSV file " + file + " is empty");
  return t;
}

// ---- accumulation and deviations ----------------------------------------------------------

std::string row_variable(const std::string& row) { return row.substr(0, row.find('(')); }

// Only 'c' adds; any other type compounds. 10 and then 10 percent give 100 * (1.1 * 1.1 - 1) = 21,
// as against 20 for a change.
double accumulate(char type, double a, double b) {
  if (type == 'c') return a + b;
  return 100.0 * ((1.0 + a / 100.0) * (1.0 + b / 100.0) - 1.0);
}

// The inverse of accumulate: base 10 and policy 21 percent give 100 * (1.21 / 1.1 - 1) = 10.
bool deviation(char type, double base, double policy, double& out) {
  if (type == 'c') {
    out = policy - base;
  } else {
    const double d = 1.0 + base / 100.0;
    // A base of -100 percent leaves nothing to divide by; `out` is then not written, so callers
    // must look at the result first.
    if (d == 0) return false;
    out = 100.0 * ((1.0 + policy / 100.0) / d - 1.0);
  }
  return std::isfinite(out);
}

// `ok` takes the result of a calculation such as deviation, whose value may be unset when it is
// false, so it is tested before `v`.
std::optional<double> arithmetic_policy::check(double v, bool ok, const std::string& where) {
  if (ok && std::isfinite(v)) return v;
  if (!not_fatal) fail("Arithmetic problem at " + where);
  problems.push_back(where);
  return std::nullopt;
}

// ---- real headers by their layout -------------------------------------------------

layout layout_of(const kxhar::TKXHeader& h) {
  layout l;
  // The matrix form swaps the slots: rows, the first dimension, are in slot 6 instead of 7. With a
  // single row the header follows the general rule below.
  if (h.OrgHeadType == "2R" && h.OrigDims[6] > 1) {
    l.nd = 2;
    l.len[1] = h.OrigDims[6], l.slot[1] = 6;
    l.len[2] = h.OrigDims[7], l.slot[2] = 7;
    return l;
  }
  l.nd = h.OrigNDim;
  for (int k = 1; k <= l.nd; ++k) {
    l.slot[static_cast<std::size_t>(k)] = static_cast<std::size_t>(8 - k);
    l.len[static_cast<std::size_t>(k)] = h.OrigDims[static_cast<std::size_t>(8 - k)];
  }
  return l;
}

kxdyndim::TDims index_of(const layout& l, const std::array<std::int64_t, 8>& at) {
  kxdyndim::TDims ix;
  // Slots that the layout does not use must hold 1, the only place along a dimension of size 1.
  kxdyndim::ResetDimIx(ix, 1);
  for (int k = 1; k <= l.nd; ++k)
    ix[static_cast<std::int64_t>(l.slot[static_cast<std::size_t>(k)])] = at[static_cast<std::size_t>(k)];
  return ix;
}

// When the matrix has no storage, the value kept by SetMacroValue is returned and `ix` is ignored.
double get(const kxhar::TKXHeader& h, const kxdyndim::TDims& ix) {
  return h.RealMat.Root.IsEmpty() ? h.MacroValue() : h.RealMat.GetValueNx(ix);
}

void put(kxhar::TKXHeader& h, const kxdyndim::TDims& ix, double v) {
  if (h.OrigNDim == 0)
    h.SetMacroValue(v);
  else
    h.RealMat.SetValueNx(v, ix);
}

}  // namespace post
