/*
 * Turns the numeric results of a simulation into files for later jobs: shock statements, results
 * forms, spreadsheets and combined period files. Each of the four public programs takes a context,
 * reads its answers from the stored input strictly in order, loads the named files, checks that
 * their shapes or rows agree, and hands finished text or headers to the context's output. They
 * meet through files: the results forms and CSV files morfex writes are in the form glimpex,
 * totvex, spreon and fusilor read. Change types from the Solution file decide how values are
 * accumulated or compared. Unusable input ends a job through fail with the reason.
 */
#include "post/programs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "gui/data/hardata.h"
#include "gui/data/kxheader.h"
#include "post/forms.h"
#include "post/run.h"
#include "post/solution.h"

namespace post {

namespace {

// The cast to unsigned char matters because std::tolower is undefined for negative char values,
// which bytes above 127 can be.
std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// The next answer must be one of `allowed` (ignoring case).
std::string choice(stored_input& in, const std::string& what, const std::vector<std::string>& allowed) {
  const std::string l = in.next(what);
  // The spelling from the list is returned, not the one given, so callers can compare the result
  // with ==. Only the answer is lowered, so the entries of the list must be lower case themselves.
  for (const auto& a : allowed)
    if (lower(l) == a) return a;
  std::string list;
  for (const auto& a : allowed) list += (list.empty() ? "\"" : ", \"") + a + "\"";
  fail("Line " + std::to_string(in.line_number()) + " of the stored input should give " + what + " (" + list +
       ") but is \"" + l + "\"");
}

// Words joined into lines of at most 100 characters: the first line begins
// with `first`, continuation lines are indented. A statement's component
// list is broken as its values are: a variable exogenous on thousands of
// components would otherwise make one line far beyond the 500 characters
// the model reads in a line of its Command file. Only a word longer than the
// limit itself (a long file name) stands on a longer line of its own.
std::string wrapped(const std::string& first, const std::vector<std::string>& items, const std::string& last) {
  std::string out, line = first;
  auto put = [&](const std::string& w) {
    // The 1 is the space before the word: a line of 95 characters takes a word of 4 (exactly 100)
    // but not one of 5. The test for a non-blank character keeps an overlong word from pushing out
    // a line of mere indentation before it.
    if (line.size() + 1 + w.size() > 100 && line.find_first_not_of(' ') != std::string::npos) {
      out += line + "\n";
      line = "  ";
    }
    // No space is added after the two blanks of an indent, so continuation lines stay evenly
    // indented.
    line += (line.empty() || line.back() == ' ' ? "" : " ") + w;
  };
  for (const auto& w : items) put(w);
  put(last);
  return out + line + "\n";
}

std::vector<std::string> component_words(const std::vector<std::int32_t>& comps) {
  std::vector<std::string> w;
  w.reserve(comps.size() + 1);
  for (auto k : comps) w.push_back(std::to_string(k));
  return w;
}

// Gives a shape as text, such as "3x2". A header without dimensions gives "1", so it compares
// equal to one with a single dimension of length 1.
std::string dims_text(const kxhar::TKXHeader& h) {
  const layout l = layout_of(h);
  std::string t;
  for (int k = 1; k <= l.nd; ++k) t += (k > 1 ? "x" : "") + std::to_string(l.len[static_cast<std::size_t>(k)]);
  return t.empty() ? "1" : t;
}

// The header that lists the components a results form has no result for:
// a later reader refuses to take them as zeros.
constexpr const char* kMissingHeader = "NORT";

void add_missing(kxhar::THarData& hd, const std::vector<std::string>& missing) {
  // Without missing components no header is written at all, so a reader takes its absence to mean
  // that every component has a result.
  if (missing.empty()) return;
  // The strings of one header share one width, so the longest name sets it; it is at least 1 even
  // if the names are empty.
  std::size_t len = 1;
  for (const auto& m : missing) len = std::max(len, m.size());
  kxhar::PKXHeader h;
  std::string emes;
  if (!kxhar::Create1C(h, kMissingHeader, "Components without a result (endogenous, not retained)", missing,
                       static_cast<std::int32_t>(len), emes))
    throw std::runtime_error(emes);
  hd.AddItem(std::move(h));
}

std::unique_ptr<kxhar::THarData> new_file() {
  std::unique_ptr<kxhar::THarData> hd;
  std::string emes;
  if (!kxhar::NewHarFile(hd, "post", creation_date_text(), false, emes)) throw std::runtime_error(emes);
  return hd;
}

kxhar::PKXHeader clone(const kxhar::TKXHeader& h) {
  kxhar::PKXHeader out;
  std::string emes;
  if (!h.CloneHeader(out, emes) || !out) throw std::runtime_error(emes);
  return out;
}

// The real headers of a results form by name, checked against a first file.
struct form_file {
  std::string file;
  std::unique_ptr<kxhar::THarData> hd;
  // Finds the counterpart by header name, since its position may differ between files. Equal
  // shapes let callers use the index of one header on the other. The reference points into hd, so
  // it must not outlive this form_file.
  const kxhar::TKXHeader& like(const kxhar::TKXHeader& first) const {
    const std::int32_t n = hd->FindHedNo(first.Header);
    const kxhar::TKXHeader* h = n > 0 ? hd->GetHeadItem(n) : nullptr;
    if (!h || !h->IsRealHeader()) fail("The results file " + file + " has no real header \"" + first.Header + "\"");
    if (dims_text(*h) != dims_text(first))
      fail("Header \"" + first.Header + "\" of " + file + " has the dimensions " + dims_text(*h) + ", not " +
           dims_text(first));
    return *h;
  }
};

form_file read_form(const std::string& file) { return {file, read_har(file, "results file")}; }

}  // namespace

// ---- glimpexa -------------------------------------------------------------------------------

std::string bot_statement(const std::string& var, const std::vector<std::int32_t>& comps,
                          const std::vector<double>& values) {
  // With no components the statement covers the whole variable: components 1 and 3 with values
  // -1.5 and 1e-7 give "shock p 1 3 = -1.5 1e-07 ;", an empty list gives "shock p = ...". Nine
  // significant digits are enough to get a 4-byte real back exactly.
  std::vector<std::string> items = component_words(comps);
  items.push_back("=");
  for (double v : values) items.push_back(number_text(v, 9));
  return wrapped("shock " + var, items, ";");
}

void glimpex(context& c) {
  head_options(c, {}, {});
  // The answer is dropped because just one is allowed; the call is there to refuse a stored input
  // meant for another kind of file.
  choice(c.in, "the kind of file read", {"e"});
  const std::string env = c.in.file("the Environment file", ".en4");
  const std::string what = choice(c.in, "what to write", {"s", "b"});
  const auto closure = read_environment(env);
  // The map keeps the variables with exogenous components, while closure keeps every variable with
  // its full size, which the size check further down needs.
  const auto map = exogenous_map(closure);
  c.say("Environment file " + env + ": " + std::to_string(closure.size()) + " variables, " +
        std::to_string(map.size()) + " with exogenous components");
  if (what == "s") {
    const std::string out = c.in.file("the map file to write");
    choice(c.in, "which variables", {"x"});
    // The end is checked before the output is handed over, so a surplus line stops the job first.
    c.in.expect_end();
    c.out.text(out, map_text(map));
    return;
  }
  const std::string bot = c.in.file("the BOT file to write", ".bot");
  const std::string rsl = c.in.file("the results file for the policy shocks");
  choice(c.in, "which variables", {"x"});
  c.in.expect_end();
  auto hd = read_har(rsl, "results file");
  std::vector<std::string> missing;
  // A results file without this header leaves the list empty, and no variable is then refused for
  // missing results.
  if (const std::int32_t n = hd->FindHedNo(kMissingHeader); n > 0 && hd->GetHeadItem(n)->IsStringHeader()) {
    const kxhar::TKXHeader* h = hd->GetHeadItem(n);
    for (std::int64_t i = 1; i <= h->OrigDims[7]; ++i) {
      // Indexes have all their slots set to 1 first; the first dimension is in slot 7, so that is
      // the one that moves.
      kxhar::TDims ix;
      kxdyndim::ResetDimIx(ix, 1);
      ix[7] = i;
      // Strings of fixed width come back padded, and the blanks would otherwise show up in the
      // comparison and the message.
      std::string m = h->StringMat.GetValueNx(ix);
      while (!m.empty() && m.back() == ' ') m.pop_back();
      missing.push_back(m);
    }
  }
  std::string text;
  for (const auto& m : map) {
    const kxhar::TKXHeader* found = nullptr;
    for (std::int32_t i = 1; i <= hd->HeadCount(); ++i) {
      const kxhar::TKXHeader* h = hd->GetHeadItem(i);
      // The match is on the variable held in the header's long name, ignoring case, not on the
      // short header name. The first matching header wins.
      if (h && h->IsRealHeader() && lower(form_variable(h->Name)) == lower(m.name)) {
        found = h;
        break;
      }
    }
    if (!found) fail("The results file " + rsl + " holds no header for variable " + m.name);
    // The header must hold the whole variable even when only some components are shocked, because
    // the component numbers select from it. A 3x2 header gives 6 and so fits only a variable of 6
    // components.
    std::int64_t n = 1;
    for (int k = 1; k <= found->OrigNDim; ++k) n *= found->GetKXDimLen(k);
    std::int32_t ncomp = 0;
    for (const auto& v : closure)
      if (lower(v.name) == lower(m.name)) ncomp = v.ncomp;
    if (n != ncomp)
      fail("Header \"" + found->Header + "\" of " + rsl + " holds " + std::to_string(n) + " values but " + m.name +
           " has " + std::to_string(ncomp) + " components");
    for (const auto& miss : missing) {
      // The name is cut at the bracket, so "x(b)" belongs to x; a name without a bracket is used
      // whole. One missing component refuses the variable even if that component is not among
      // those to be shocked.
      if (lower(miss.substr(0, miss.find('('))) != lower(m.name)) continue;
      fail("The results file " + rsl + " holds no result for " + miss + " (endogenous and not retained)");
    }
    std::vector<std::string> items = component_words(m.components);
    items.insert(items.end(), {"=", "select", "from"});
    text += wrapped("shock " + m.name, items, "file");
    // The file name gets a line of its own after the wrapped words, so a long path is never
    // broken. The finished statement reads: shock x 2 = select from file "..." header "..." ;
    text += "\"" + rsl + "\"\n";
    text += "header \"" + found->Header + "\" ;\n";
  }
  c.out.text(bot, text);
}

// ---- morfexa --------------------------------------------------------------------------------

namespace {

// The components a job over `map` takes (all of the solution's without one).
std::int64_t components_taken(const solution& s, const std::vector<map_line>* map) {
  if (!map) return component_count(s);
  std::int64_t n = 0;
  for (const auto& m : *map) {
    const std::int32_t v = s.find(m.name);
    // A map line without components stands for its whole variable. A line with components 2 and 5
    // and a bare line for a variable of 4 components make 2 + 4 = 6. An unknown name adds 0, as
    // this is a size estimate and not the place that reports it.
    n += !m.components.empty() ? static_cast<std::int64_t>(m.components.size())
         : v >= 0              ? std::max(s.vars[static_cast<std::size_t>(v)].ncomp, 0)
                               : 0;
  }
  return n;
}

}  // namespace

void morfex(context& c) {
  const std::set<std::string> flags = {"mor", "nlv", "wsi", "shk", "sss", "-whs"};
  auto o = head_options(c, flags, {});
  // Each pass handles one Solution file with its own block of answers, and "mor" in a block
  // announces another one after it.
  for (int block = 1;; ++block) {
    // Options do not carry over: a later block replaces them all, so it must repeat "mor" if more
    // follow and may ask for a different kind of output.
    if (block > 1) o = c.in.read_options(flags, {});
    // This line is present only with "sss". Reading it in other cases would shift all the answers
    // after it by one.
    if (o.has("sss")) c.in.blank("the answer on the short spreadsheet file");
    const std::string sl4 = c.in.file("the Solution file", ".sl4");
    const std::string col = c.in.next("the column to take");
    // A blank column is refused apart from other wrong answers so that the message can say which
    // setting leads to it.
    if (col.empty())
      fail("Subtotal results are not written: uncheck \"Accumulate Subtotals Results\" and run the job again");
    if (lower(col) != "c") fail("Line " + std::to_string(c.in.line_number()) + ": \"" + col +
                                "\" is not a column this program writes (only \"c\", the cumulative column)");
    const bool use_map = choice(c.in, "whether to use a map file", {"y", "n"}) == "y";
    // The same answer is an input or an output depending on the one before: with "y" the map is
    // read, with "n" a header map of the solution is written under that name.
    const std::string map_file = c.in.file(use_map ? "the map file" : "the header map file to write");
    const solution s = read_solution(sl4);
    c.say("Solution file " + s.file + ": " + std::to_string(s.vars.size()) + " variables");
    std::vector<map_line> map;
    if (use_map) map = read_map(map_file);
    else c.out.text(map_file, header_map_text(s));

    // What each job holds per component it takes, measured with room to
    // spare: a results form value and its missing-list name; its information
    // form; a BOT file's value text; a spreadsheet row, its name and its line.
    const std::int64_t name = longest_component_name(s);
    const std::vector<map_line>* taken = use_map ? &map : nullptr;
    // The order of these tests must match the chain below, or the estimate would be for another
    // job than the one run. With a longest name of 9 characters the four cases come to 155, 73,
    // 228 and 82 bytes per component. The two that write a results form count all components even
    // with a map, as the form holds the whole solution.
    if (o.has("wsi")) {
      job_fits(s, component_count(s), 128 + 3 * name, "the information and results forms");
    } else if (o.has("shk")) {
      job_fits(s, components_taken(s, taken), 64 + name, "the BOT file");
    } else if (o.has("sss")) {
      job_fits(s, components_taken(s, taken), 192 + 4 * name, "the CSV file");
    } else {
      job_fits(s, component_count(s), 64 + 2 * name, "the results form");
    }

    if (o.has("wsi")) {
      const std::string sli = c.in.file("the information file to write");
      const std::string sol = c.in.file("the results file to write");
      std::vector<std::string> missing;
      auto hd = results_form(s, &missing);
      // The form has no value for components that were not retained, so their names go into the
      // file with it; glimpex later relies on them to refuse such shocks.
      add_missing(*hd, missing);
      c.out.text(sli, information_form(s));
      c.out.har(sol, *hd, c.program);
    } else if (o.has("shk")) {
      const std::string bot = c.in.file("the BOT file to write", ".bot");
      std::string text;
      // The conditional makes a temporary, a copy of the map or an empty vector, and the reference
      // keeps it alive to the end of this block.
      const auto& lines = use_map ? map : std::vector<map_line>{};
      std::vector<map_line> all;
      // Without a map every variable gets a line with no components, which the loop below takes as
      // the whole variable.
      if (!use_map)
        for (const auto& v : s.vars) all.push_back({v.name, {}});
      for (const auto& m : use_map ? lines : all) {
        const std::int32_t v = s.find(m.name);
        if (v < 0) fail("The Solution file " + s.file + " has no variable " + m.name);
        const variable& x = s.vars[static_cast<std::size_t>(v)];
        std::vector<std::int32_t> comps = m.components;
        std::vector<double> values;
        if (comps.empty()) {
          for (std::int64_t k = 1; k <= x.ncomp; ++k) values.push_back(s.result(v, static_cast<std::int32_t>(k)));
        } else {
          for (auto k : comps) {
            // Component numbers from a map file count from 1 and are checked here before they are
            // used to look up a result.
            if (k < 1 || k > x.ncomp)
              fail("Variable " + x.name + " has " + std::to_string(x.ncomp) + " components, not " + std::to_string(k));
            values.push_back(s.result(v, k));
          }
        }
        // A variable of no components would give a statement with nothing after the "=", so it is
        // left out.
        if (x.ncomp > 0) text += bot_statement(x.name, comps, values);
      }
      c.out.text(bot, text);
    } else if (o.has("sss")) {
      const std::string csv = c.in.file("the CSV file to write");
      const auto rows = select_results(s, use_map ? &map : nullptr);
      csv_table t;
      // One file makes one value column, headed by its own name; totvex can then put the columns
      // of several files side by side.
      t.heading = {"Variable", stem(s.file)};
      for (const auto& r : rows) {
        t.rows.push_back(r.name);
        t.cells.push_back({r.value});
      }
      c.out.text(csv, csv_text(t));
    } else {
      const std::string rsl = c.in.file("the results file to write");
      std::vector<std::string> missing;
      auto hd = results_form(s, &missing);
      add_missing(*hd, missing);
      c.out.har(rsl, *hd, c.program);
    }
    if (!o.has("mor")) break;
    // Block 10000 itself is still handled; it is its request for a further one that fails.
    if (block >= 10000) fail("The stored input names more than 10000 Solution files");
  }
  c.in.expect_end();
}

// ---- totvexa --------------------------------------------------------------------------------

void totvex(context& c) {
  const auto o = head_options(c, {"anf", "acc", "sub"}, {});
  if (o.has("sub")) fail("Subtotals are not accumulated: uncheck \"Accumulate Subtotals Results\" and run the job again");
  const std::int64_t n = c.in.count("the number of CSV files", 10000);
  const auto types = read_change_types(c.in.file("the Solution file", ".sl4"));
  std::vector<std::string> inputs;
  for (std::int64_t i = 0; i < n; ++i) inputs.push_back(c.in.file("CSV file " + std::to_string(i + 1)));
  const std::string output = c.in.file("the output file");
  c.in.expect_end();
  // With "anf" a failed calculation is noted and its cell left empty; without it the first one
  // ends the job.
  arithmetic_policy ap{o.has("anf"), {}};
  csv_table t;
  t.heading = {"Variable"};
  for (const auto& f : inputs) {
    const csv_table in = read_csv(f);
    // The first file sets the row names, and the others must have the same rows in the same order
    // because cells are joined by position.
    if (t.rows.empty() && t.heading.size() == 1) {
      t.rows = in.rows;
      t.cells.assign(in.rows.size(), {});
    } else if (in.rows != t.rows) {
      fail("The rows of " + f + " are not those of " + inputs.front());
    }
    // Column 0 is the heading of the row names, which the table already has.
    for (std::size_t k = 1; k < in.heading.size(); ++k) t.heading.push_back(in.heading[k]);
    for (std::size_t r = 0; r < in.rows.size(); ++r)
      t.cells[r].insert(t.cells[r].end(), in.cells[r].begin(), in.cells[r].end());
  }
  if (o.has("acc")) {
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      const char type = types.of(row_variable(t.rows[r]));
      if (!type) fail("The Solution file has no variable " + row_variable(t.rows[r]) + " (row " + t.rows[r] + ")");
      auto& row = t.cells[r];
      // Each cell is overwritten with the total so far, which the next step then reads, so the
      // columns must go from left to right. Percentages compound: 10, 10, 10 becomes 10, 21, 33.1.
      // Changes add up: 1, 2 becomes 1, 3.
      for (std::size_t k = 1; k < row.size(); ++k) {
        // An empty cell empties the rest of its row, because a total over a gap would be wrong.
        if (!row[k - 1] || !row[k]) {
          row[k].reset();
          continue;
        }
        // The heading index is one ahead of the cell index, as heading 0 belongs to the row names.
        row[k] = ap.check(accumulate(type, *row[k - 1], *row[k]), true, t.rows[r] + " in column " + t.heading[k + 1]);
      }
    }
  }
  for (const auto& p : ap.problems) c.say("Arithmetic problem (cell left empty): " + p);
  c.out.text(output, csv_text(t));
}

// ---- spreona --------------------------------------------------------------------------------

void spreon(context& c) {
  const auto o = head_options(c, {"anf", "nac"}, {"sol"});
  if (!o.has("sol")) fail("The stored input names no Solution file (\"sol\")");
  const auto types = read_change_types(with_extension(o.value("sol"), ".sl4"));
  const std::string base_file = c.in.file("the Base side's CSV file");
  const std::string pol_file = c.in.file("the Policy's CSV file");
  const std::string output = c.in.file("the output file");
  c.in.expect_end();
  const csv_table base = read_csv(base_file), pol = read_csv(pol_file);
  if (base.rows != pol.rows) fail("The rows of " + pol_file + " are not those of " + base_file);
  // Only the number of columns is compared, not their labels; the output takes the Policy's
  // headings.
  if (base.heading.size() != pol.heading.size())
    fail(base_file + " has " + std::to_string(base.heading.size() - 1) + " columns, " + pol_file + " " +
         std::to_string(pol.heading.size() - 1));
  arithmetic_policy ap{o.has("anf"), {}};
  csv_table t;
  t.heading = pol.heading;
  t.rows = pol.rows;
  const bool cumulative = !o.has("nac");
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    const char type = types.of(row_variable(t.rows[r]));
    if (!type) fail("The Solution file has no variable " + row_variable(t.rows[r]) + " (row " + t.rows[r] + ")");
    // These are the running totals of the two sides and start afresh for each row.
    std::optional<double> b, p;
    std::vector<std::optional<double>> row;
    for (std::size_t k = 0; k < pol.cells[r].size(); ++k) {
      const auto& bk = base.cells[r][k];
      const auto& pk = pol.cells[r][k];
      if (cumulative) {
        // The first column starts the total and later ones build on it; once a total is empty it
        // stays so to the end of the row. Percentages of 10, 10 on the Base side and 10, 20 on the
        // Policy's give totals 21 and 32 in column two, so the deviation is 100 * (1.32 / 1.21 -
        // 1), about 9.09.
        b = k == 0 ? bk : (b && bk ? std::optional<double>(accumulate(type, *b, *bk)) : std::nullopt);
        p = k == 0 ? pk : (p && pk ? std::optional<double>(accumulate(type, *p, *pk)) : std::nullopt);
      } else {
        b = bk, p = pk;
      }
      if (!b || !p) {
        // The empty cell keeps later values under their own headings.
        row.emplace_back();
        continue;
      }
      double d = 0;
      // A Base percentage of -100 leaves nothing to measure against; deviation then returns false
      // and check decides whether that ends the job.
      const bool ok = deviation(type, *b, *p, d);
      row.push_back(ap.check(d, ok, t.rows[r] + " in column " + t.heading[k + 1]));
    }
    t.cells.push_back(std::move(row));
  }
  for (const auto& p : ap.problems) c.say("Arithmetic problem (cell left empty): " + p);
  c.out.text(output, csv_text(t));
}

// ---- fusilora -------------------------------------------------------------------------------

namespace {

// Stacks the same header of n files along a new last dimension, one element per period. The mode
// appears only in the log line and does not change the result.
void combine_periods(context& c, const std::string& mode) {
  const std::int64_t n = c.in.count("the number of period files", 10000);
  std::vector<std::pair<std::string, std::string>> periods;
  for (std::int64_t i = 0; i < n; ++i) {
    const std::string f = c.in.file("period file " + std::to_string(i + 1));
    const std::string label = c.in.next("the label of period file " + std::to_string(i + 1));
    if (label.empty() || label.size() > 12) fail("The label \"" + label + "\" of " + f + " is not 1 to 12 characters");
    // Labels become the element names of one set, so two that differ only in case are refused as
    // well.
    for (const auto& p : periods)
      if (lower(p.second) == lower(label)) fail("The label " + label + " is given twice");
    periods.emplace_back(f, label);
  }
  const std::string output = c.in.file("the output file");
  c.in.expect_end();
  c.say("Combining " + std::to_string(n) + " period files (" + mode + ")");
  std::vector<form_file> files;
  for (const auto& p : periods) files.push_back({p.first, read_har(p.first, "data file")});
  auto out = new_file();
  kxhar::TKXDim1<std::string> labels;
  // The labels are stored from 1, hence the extra slot; slot 0 is not filled.
  labels.SetLength(n + 1);
  for (std::int64_t i = 0; i < n; ++i) labels[i + 1] = periods[static_cast<std::size_t>(i)].second;
  std::string emes;
  const kxhar::THarData& first = *files.front().hd;
  // The first file decides what is combined: its real headers are taken, and each must be in every
  // other file with the same shape. Headers found only in later files do not reach the output.
  for (std::int32_t i = 1; i <= first.HeadCount(); ++i) {
    const kxhar::TKXHeader* h = first.GetHeadItem(i);
    if (!h || !h->IsRealHeader()) continue;
    const layout l = layout_of(*h);
    if (l.nd >= 7) fail("Header \"" + h->Header + "\" of " + files.front().file + " has 7 dimensions: no room for one more");
    const int nd = l.nd;
    kxhar::TDims d;
    kxdyndim::ResetDimIx(d, 1);
    // Lengths are stored from the back, dimension k in slot 8 - k. A 3x2 header over 4 periods has
    // 3 in slot 7, 2 in slot 6 and 4 in slot 5, with 1 in the rest.
    for (int k = 1; k <= nd; ++k) d[static_cast<std::size_t>(8 - k)] = l.len[static_cast<std::size_t>(k)];
    d[static_cast<std::size_t>(8 - (nd + 1))] = n;
    kxhar::PKXHeader nh;
    if (!kxhar::CreateUnLabelledRE(nh, h->Header, h->Name, nd + 1, d, true, emes)) throw std::runtime_error(emes);
    // Set names and elements are used only if the layout has as many dimensions as the header
    // records and the type is not 2R; otherwise the dimensions get placeholder set names made from
    // their lengths.
    const bool labelled = nd == h->OrigNDim && h->OrgHeadType != "2R";
    for (int k = 1; k <= nd; ++k) {
      std::string set = labelled ? h->GetStNameREDetails(k) : std::string();
      if (set.empty()) set = kxhar::UnknownSetName(l.len[static_cast<std::size_t>(k)]);
      kxhar::TKXDim1<std::string> el;
      // The element lists sit one slot lower than the lengths, at 7 - k instead of 8 - k.
      const auto& src = h->SetElements[static_cast<std::size_t>(7 - k)];
      if (labelled && !src.IsEmpty()) {
        el.SetLength(src.Length());
        for (std::int64_t e = 0; e < src.Length(); ++e) el[e] = src[e];
      }
      nh->StoreSetDetails(k, set, el);
    }
    nh->StoreSetDetails(nd + 1, "PERIODS", labels);
    nh->HasSetLabels = true;
    nh->SetCoeffName(h->GetCoeffName());
    for (std::int64_t p = 0; p < n; ++p) {
      const kxhar::TKXHeader& src = files[static_cast<std::size_t>(p)].like(*h);
      // The value at (i, j) of file p, counted from 0, goes to (i, j, p + 1): the old indexes are
      // kept and only the period slot is added.
      for_each_index(src, [&](const kxhar::TDims& ix, std::int64_t, const std::array<std::int64_t, 8>& at) {
        kxhar::TDims to;
        kxdyndim::ResetDimIx(to, 1);
        for (int k = 1; k <= nd; ++k) to[8 - k] = at[static_cast<std::size_t>(k)];
        to[8 - (nd + 1)] = p + 1;
        nh->RealMat.SetValueNx(get(src, ix), to);
      });
    }
    out->AddItem(std::move(nh));
  }
  if (out->HeadCount() == 0) fail("The file " + files.front().file + " holds no real header to combine");
  c.out.har(output, *out, c.program);
}

// The change type of a results-form header, from the Solution file.
char header_type(const change_types& types, const kxhar::TKXHeader& h, const std::string& file) {
  // A results form names its variable in the long name, so that is what is looked up; a type of 0
  // means the Solution file does not know it.
  const std::string v = form_variable(h.Name);
  const char t = types.of(v);
  if (!t) fail("Header \"" + h.Header + "\" of " + file + " holds \"" + v + "\", which is no variable of the Solution file");
  return t;
}

}  // namespace

void fusilor(context& c) {
  const auto o = head_options(c, {"anf", "cml", "dif"}, {"sne"});
  // The modes expect different answers after the options, so none or several of them would leave
  // the rest of the input without a clear meaning.
  const int modes = (o.has("cml") ? 1 : 0) + (o.has("dif") ? 1 : 0) + (o.has("sne") ? 1 : 0);
  if (modes != 1) fail("The stored input must ask for exactly one of \"cml\", \"dif\" and \"sne\"");
  if (o.has("sne")) {
    const std::string mode = lower(o.value("sne"));
    if (mode != "aho" && mode != "cho") fail("\"sne\" must be followed by \"aho\" or \"cho\", not \"" + o.value("sne") + "\"");
    // Leaves before the Solution file is read, because the period mode has no such line and needs
    // no change types.
    return combine_periods(c, mode);
  }
  arithmetic_policy ap{o.has("anf"), {}};
  const auto types = read_change_types(c.in.file("the Solution file", ".sl4"));
  std::vector<std::string> inputs;
  if (o.has("cml")) {
    const std::int64_t n = c.in.count("the number of results files", 10000);
    for (std::int64_t i = 0; i < n; ++i) inputs.push_back(c.in.file("results file " + std::to_string(i + 1)));
  } else {
    inputs.push_back(c.in.file("the Base side's results file"));
    inputs.push_back(c.in.file("the Policy's results file"));
  }
  const std::string output = c.in.file("the output file");
  c.in.expect_end();
  std::vector<form_file> files;
  for (const auto& f : inputs) files.push_back(read_form(f));
  const kxhar::THarData& first = *files.front().hd;
  auto out = new_file();
  for (std::int32_t i = 1; i <= first.HeadCount(); ++i) {
    const kxhar::TKXHeader* h = first.GetHeadItem(i);
    if (!h) continue;
    // Headers without real values are taken from the first file alone, including its list of
    // components without a result.
    if (!h->IsRealHeader()) {
      out->AddItem(clone(*h));
      continue;
    }
    const char type = header_type(types, *h, files.front().file);
    auto nh = clone(*h);
    if (o.has("cml")) {
      // The clone starts with the first file's values and serves as the running total, so the
      // files must be given in period order. With a single file the loop does nothing and the
      // values go out unchanged.
      for (std::size_t f = 1; f < files.size(); ++f) {
        const kxhar::TKXHeader& src = files[f].like(*h);
        for_each_index(*h, [&](const kxhar::TDims& ix, std::int64_t n, const auto&) {
          const double v = accumulate(type, get(*nh, ix), get(src, ix));
          const auto ok = ap.check(v, true, "element " + std::to_string(n + 1) + " of header \"" + h->Header + "\"");
          // A real header cannot hold an empty element as a CSV cell can, so a failed one is set
          // to 0 and the log names it.
          put(*nh, ix, ok ? *ok : 0.0);
        });
      }
    } else {
      const kxhar::TKXHeader& pol = files[1].like(*h);
      for_each_index(*h, [&](const kxhar::TDims& ix, std::int64_t n, const auto&) {
        double d = 0;
        // The order of the arguments matters: Base first, then Policy. Both are read from the
        // input headers, and only the clone is written.
        const bool okd = deviation(type, get(*h, ix), get(pol, ix), d);
        const auto ok = ap.check(d, okd, "element " + std::to_string(n + 1) + " of header \"" + h->Header + "\"");
        put(*nh, ix, ok ? *ok : 0.0);
      });
    }
    out->AddItem(std::move(nh));
  }
  for (const auto& p : ap.problems) c.say("Arithmetic problem (element set to 0): " + p);
  c.out.har(output, *out, c.program);
}

}  // namespace post
