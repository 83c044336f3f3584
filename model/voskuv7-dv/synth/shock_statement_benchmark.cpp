// voskuv7_dv_shock_statement_benchmark: what the shock statements of a
// Rerun cost (a benchmark, not a test). A Rerun's Command file is its Base's
// with the BOT file's shock statements in place of the Base's shocks: one
// statement per variable with exogenous components, every exogenous
// component shocked (by 0 where the Base did not shock it), a variable
// wholly exogenous given as all its values. At each size (20/75/3 and
// 30/40/40, or those of --sizes) it makes the synthetic files with
// voskuv7_dv_synth, runs a copy of the program on the generator's Gragg
// 2-4-6 simulation as the Base (base.cmf), writes the Rerun's Command file
// from the closure of the Base's Environment file and the Base's shocks
// (rerun.cmf, lines of at most 100 characters), runs it, and prints
//
//   - the wall time of both runs and Rerun / Base (the minimum of
//     --repeats runs of each, Base and Rerun taking turns);
//   - the first pass's "[CPU for reads, formulas etc" of both;
//   - the number of shock statements and the words of the longest.
//
// Both runs must end with exit 0 and Status "ok", and the Rerun give the
// Base's results and updated data bit for bit (the shocks are the same);
// a failed check is printed and makes the exit code 1. With --before
// PROGRAM a copy of an earlier build's voskuv7-dv runs the same two
// Command files (named before-...), its times follow, and its results must
// equal this build's bit for bit. With --data DIR the files of each size
// are made once in DIR/SIZE ("-" for "/") and used again by later runs.
//
//   voskuv7_dv_shock_statement_benchmark [--sizes R/C/A,...] [--seed N] [--repeats N]
//                                        [--data DIR] [--before PROGRAM] [--keep]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "gui/data/harhelp.h"
#include "model/voskuv7-dv/synth/synth_runs.h"

namespace {

namespace fs = std::filesystem;
namespace sy = voskuv7_dv::synth;
using sy::runs::lower;
using sy::runs::run_result;
using sy::runs::slurp;

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string s; std::getline(in, s, sep);)
    if (!s.empty()) v.push_back(s);
  return v;
}

// The exogenous components of each variable of an Environment file: none
// listed for a variable wholly exogenous; variables with none left out.
struct exogenous_variable {
  std::string name;
  std::int32_t size = 0;
  std::vector<std::int32_t> components;  // empty: all of them
};

bool read_closure(const fs::path& en4, std::vector<exogenous_variable>& out, std::string& emes) {
  std::vector<std::string> vars;
  std::vector<std::int32_t> sizes, counts, list;
  std::int64_t n = 0, len = 0;
  const std::string f = en4.string();
  if (!harhelp::GetCharacterVectorHAFindSizes(f, "VARS", vars, n, len, emes) ||
      !harhelp::GetIntegerVectorHAFindSize(f, "VNCP", sizes, n, emes) ||
      !harhelp::GetIntegerVectorHAFindSize(f, "OREX", counts, n, emes))
    return false;
  if (!harhelp::GetIntegerVectorHAFindSize(f, "OREL", list, n, emes)) list.assign(1, 0);
  const std::size_t nvar = vars.size() - 1;  // 1-based, as read
  if (sizes.size() - 1 != nvar || counts.size() - 1 != nvar) {
    emes = "VARS, VNCP and OREX of " + f + " differ in length";
    return false;
  }
  std::size_t p = 1;
  for (std::size_t v = 1; v <= nvar; ++v) {
    exogenous_variable x{vars[v], sizes[v], {}};
    while (!x.name.empty() && x.name.back() == ' ') x.name.pop_back();
    if (counts[v] == 0) continue;
    if (counts[v] < sizes[v]) {
      for (std::int32_t j = 0; j < counts[v]; ++j) {
        if (p >= list.size()) {
          emes = "OREL of " + f + " is shorter than OREX says";
          return false;
        }
        x.components.push_back(list[p++]);
      }
    }
    out.push_back(std::move(x));
  }
  return true;
}

// Words written as the statement writers of the post programs lay them out:
// blank-separated, lines of at most 100 characters.
struct statement_text {
  std::string text, line;
  std::size_t words = 0;
  void add(const std::string& w) {
    if (!line.empty() && line.size() + 1 + w.size() > 100) {
      text += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + w;
    ++words;
  }
  std::string end() {
    add(";");
    text += line + "\n";
    line.clear();
    return text;
  }
};

// The Rerun's Command file from the Base's: its shocks left out, automatic
// shocks off, its saved Environment file named after it, and one shock
// statement per variable of the closure. `longest` is the words of the
// longest statement.
std::string rerun_command_file(const std::string& base, const std::vector<exogenous_variable>& closure,
                               std::size_t& longest) {
  static const std::regex shock(R"(^\s*shock\s+(\S+)\s+(\d+)\s*=\s*(\S+)\s*;\s*$)", std::regex::icase);
  std::map<std::pair<std::string, std::int32_t>, std::string> shocked;
  std::string out;
  for (const std::string& line : sy::runs::lines_of(base)) {
    std::smatch m;
    if (std::regex_match(line, m, shock)) {
      shocked[{lower(m[1].str()), std::stoi(m[2].str())}] = m[3].str();
    } else if (lower(line).rfind("save environment file", 0) == 0) {
      out += "save environment file rerun ;\n";
    } else {
      out += line + "\n";
    }
  }
  out += "auto_shocks = no ;\n";
  longest = 0;
  for (const exogenous_variable& v : closure) {
    statement_text s;
    s.add("shock");
    s.add(v.name);
    for (std::int32_t k : v.components) s.add(std::to_string(k));
    s.add("=");
    const auto value = [&](std::int32_t k) {
      const auto it = shocked.find({lower(v.name), k});
      return it == shocked.end() ? std::string("0") : it->second;
    };
    if (v.components.empty()) {
      for (std::int32_t k = 1; k <= v.size; ++k) s.add(value(k));
    } else {
      for (std::int32_t k : v.components) s.add(value(k));
    }
    out += s.end();
    longest = std::max(longest, s.words);
  }
  return out;
}

// The first pass's "[CPU for reads, formulas etc is X seconds.]" (the
// shock statements are read there), -1 when the log has none.
double first_formula_cpu(const std::string& log) {
  static const std::regex cpu(R"(\[CPU for reads, formulas etc is\s+([0-9.Ee+-]+))");
  const std::size_t pass = log.find("Beginning pass number 1 ");
  if (pass == std::string::npos) return -1;
  std::smatch m;
  const std::string rest = log.substr(pass);
  return std::regex_search(rest, m, cpu) ? std::stod(m[1].str()) : -1;
}

struct timed {
  double wall = 1e300;  // the fastest of the repeats
  double formula_cpu = -1;
  std::string failure;
};

void time_run(const fs::path& dir, const std::string& cmf, const std::string& program, timed& t) {
  const run_result r = sy::runs::run(dir, cmf, program);
  if (r.exit_code != 0 || r.status != "ok") {
    if (t.failure.empty())
      t.failure = cmf + ": exit " + std::to_string(r.exit_code) + ", Status " + r.status + " " + r.error;
    return;
  }
  if (r.wall < t.wall) {
    t.wall = r.wall;
    t.formula_cpu = first_formula_cpu(r.log);
  }
}

// Empty when the two runs gave the same results and updated data bit for bit.
std::string difference(const fs::path& dir, const std::string& a, const std::string& b) {
  std::string emes;
  const auto fa = sy::runs::files_of(dir, a), fb = sy::runs::files_of(dir, b);
  const auto ra = sy::runs::results(dir / fa.solution, emes);
  if (ra.empty()) return a + ": no results (" + emes + ")";
  const auto rb = sy::runs::results(dir / fb.solution, emes);
  if (rb.empty()) return b + ": no results (" + emes + ")";
  if (ra.size() != rb.size()) return b + ": results of another length than " + a + "'s";
  for (std::size_t i = 0; i < ra.size(); ++i) {
    if (ra[i] != rb[i]) {
      char buf[200];
      std::snprintf(buf, sizeof buf, "%s: result %zu is %.9g, %s's %.9g", b.c_str(), i + 1, rb[i], a.c_str(), ra[i]);
      return buf;
    }
  }
  for (const auto& [name, file] : fa.updated) {
    const auto it = fb.updated.find(name);
    if (it == fb.updated.end()) return b + ": no updated " + name;
    const std::string d = sy::runs::data_difference(dir / file, dir / it->second, 0);
    if (!d.empty()) return b + " against " + a + ", updated " + name + ": " + d;
  }
  return "";
}

bool copy_program(const std::string& from, const fs::path& to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    std::cerr << "cannot copy " << from << " to " << to.string() << ": " << ec.message() << "\n";
    return false;
  }
  fs::permissions(to, fs::perms::owner_all, fs::perm_options::add, ec);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> sizes = {"20/75/3", "30/40/40"};
  std::string seed = "1", data, before;
  int repeats = 1;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--sizes") {
      sizes = split(value(), ',');
    } else if (a == "--seed") {
      seed = value();
    } else if (a == "--repeats") {
      repeats = std::max(1, std::atoi(value().c_str()));
    } else if (a == "--data") {
      data = fs::absolute(value()).string();
    } else if (a == "--before") {
      before = fs::absolute(value()).string();
    } else if (a == "--keep") {
      keep = true;
    } else {
      std::cerr << "usage: voskuv7_dv_shock_statement_benchmark [--sizes R/C/A,...] [--seed N] [--repeats N]\n"
                   "         [--data DIR] [--before PROGRAM] [--keep]\n";
      return 2;
    }
  }
  std::cout << "command:";
  for (int i = 0; i < argc; ++i) std::cout << " " << argv[i];
  std::cout << "\n\n";

  bool failed = false;
  std::vector<std::string> table;
  for (const std::string& size : sizes) {
    std::string tag = size;
    std::replace(tag.begin(), tag.end(), '/', '-');
    const fs::path dir = data.empty() ? fs::temp_directory_path() / ("kx-shock-benchmark-" + std::to_string(getpid()) +
                                                                      "-" + tag)
                                      : fs::path(data) / tag;
    fs::create_directories(dir);
    if (!fs::exists(dir / "gragg.cmf")) {
      std::cout << size << ": making the files in " << dir.string() << "\n" << std::flush;
      const int rc = kx_testing::run_program(KX_VOSKUV7_DV_SYNTH, {size, seed, dir.string()}, dir);
      if (rc != 0) {
        std::cout << size << ": voskuv7_dv_synth ended with " << rc << "\n";
        failed = true;
        continue;
      }
    }
    if (!copy_program(KX_VOSKUV7_DV, dir / "voskuv7-dv")) return 1;
    if (!before.empty()) {
      // The program finds its auxiliary files by its own name.
      if (!copy_program(before, dir / "before-voskuv7-dv")) return 1;
      for (const char* suffix : {".axs", ".axt"})
        fs::copy_file(dir / ("voskuv7-dv" + std::string(suffix)), dir / ("before-voskuv7-dv" + std::string(suffix)),
                      fs::copy_options::overwrite_existing);
    }

    // The Base: the generator's Gragg simulation, its Environment file
    // named after it.
    const std::string gragg = slurp(dir / "gragg.cmf");
    std::string base;
    for (const std::string& line : sy::runs::lines_of(gragg))
      base += (lower(line).rfind("save environment file", 0) == 0 ? "save environment file base ;" : line) + "\n";
    std::ofstream(dir / "base.cmf") << base;
    std::cout << size << ": the Base" << std::endl;
    timed tb, tr, bb, br;
    time_run(dir, "base.cmf", "voskuv7-dv", tb);
    std::vector<exogenous_variable> closure;
    std::string emes;
    if (!tb.failure.empty() || !read_closure(dir / "base.en4", closure, emes)) {
      std::cout << size << ": " << (tb.failure.empty() ? emes : tb.failure) << "\n";
      failed = true;
      continue;
    }
    std::size_t longest = 0;
    const std::string rerun = rerun_command_file(base, closure, longest);
    std::ofstream(dir / "rerun.cmf") << rerun;
    if (!before.empty()) {
      // Every file the earlier build writes is its own.
      const auto renamed = [](std::string text, const std::string& name) {
        const std::string from = "save environment file " + name + " ;";
        text.replace(text.find(from), from.size(), "save environment file before-" + name + " ;");
        return text;
      };
      std::ofstream(dir / "before-base.cmf") << renamed(base, "base");
      std::ofstream(dir / "before-rerun.cmf") << renamed(rerun, "rerun");
    }
    for (int k = 0; k < repeats; ++k) {
      std::cout << size << ": the Rerun" << (repeats > 1 ? " (" + std::to_string(k + 1) + ")" : "") << std::endl;
      if (k > 0) time_run(dir, "base.cmf", "voskuv7-dv", tb);
      time_run(dir, "rerun.cmf", "voskuv7-dv", tr);
      if (!before.empty()) {
        std::cout << size << ": the Base and the Rerun before" << std::endl;
        time_run(dir, "before-base.cmf", "before-voskuv7-dv", bb);
        time_run(dir, "before-rerun.cmf", "before-voskuv7-dv", br);
      }
    }
    std::vector<std::string> failures;
    for (const timed* t : {&tb, &tr, &bb, &br})
      if (!t->failure.empty()) failures.push_back(t->failure);
    if (failures.empty()) {
      if (const std::string d = difference(dir, "base.cmf", "rerun.cmf"); !d.empty()) failures.push_back(d);
      if (!before.empty())
        for (const char* p : {"base", "rerun"})
          if (const std::string d = difference(dir, std::string(p) + ".cmf", "before-" + std::string(p) + ".cmf");
              !d.empty())
            failures.push_back(d);
    }
    for (const std::string& f : failures) std::cout << size << ": FAILED " << f << "\n";
    failed = failed || !failures.empty();

    char row[400];
    std::snprintf(row, sizeof row, "%-9s %8.2f %8.2f %7.3f %11.2f %11.2f %6zu %8zu", size.c_str(), tb.wall, tr.wall,
                  tr.wall / tb.wall, tb.formula_cpu, tr.formula_cpu, closure.size(), longest);
    std::string line = row;
    if (!before.empty()) {
      std::snprintf(row, sizeof row, " %8.2f %8.2f %7.3f", bb.wall, br.wall, br.wall / bb.wall);
      line += row;
    }
    table.push_back(line);
    if (!keep && data.empty()) fs::remove_all(dir);
  }

  std::cout << "\nwall seconds (the fastest of " << repeats << "), first pass's CPU for reads and formulas\n";
  std::string head = "size          Base    Rerun  Rerun/Base  Base CPU-f  Rerun CPU-f  stmts  longest";
  if (!before.empty()) head += "  Base-bef Rerun-bef  ratio-bef";
  std::cout << head << "\n";
  for (const std::string& l : table) std::cout << l << "\n";
  std::cout << (failed ? "\nSOME CHECKS FAILED\n" : "\nall checks passed\n");
  return failed ? 1 : 0;
}
