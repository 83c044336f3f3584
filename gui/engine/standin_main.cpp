// A stand-in for the programs a big job runs, for tests only (never
// installed). It acts as the program its file name names: "glimpexa",
// "morfexa", "totvexa", "spreona" and "fusilora" are the post-processing
// programs; under any other name it is the solver.
//
//   <name> -sti FILE -lon|-log|-los LOG|%sti
//   kx_standin --write-model-table FILE   (the stand-in model's table)
//
// Every run writes its log (LOG, or the stored input with ".log" for
// "%sti") and ends by writing the report named on the line after "rpt" in
// the stored input: "[Result]", the version lines, then "Status = ok", or
// "Status = error" and "Error = ..." with exit code 1.
//
// As the solver it reads the Command file named after the "cmf" line:
// "Solution file = S ;" makes S.sl4 (a small Header Array file), every
// "File L = F ;" input must exist (a file statement whose comment says
// "output" is written), every "updated file L = F ;" is written as its
// input plus one line naming the Solution file's stem, and "save
// environment file P ;" makes P.en4. A run without a Solution file (the
// environment run) writes only the environment file.
//
// As "fusilora" with a stored input whose fourth line is "sne" it combines
// the period files it names into its output file ("combined" + mode, then
// label and file name per period).
//
// As a post-processing program it checks the Solution files ("! ... Sl4
// file", "! Solution file") and CSV inputs ("! Input CSV file") its stored
// input names, and writes every file named on a line whose comment begins
// "! Output" (a BOT name without extension gets ".bot"); "glimpexa" also
// writes the map file named on the line after "s  ! SS map".
//
// Environment variables a test sets (each a text looked for in the stored
// input's name, "*" for every run):
//   KX_STANDIN_FAIL       the run fails ("Status = error", exit code 1)
//   KX_STANDIN_NO_OUTPUT  the run reports ok but writes no output
//   KX_STANDIN_NO_REPORT  no report is written
//   KX_STANDIN_SILENT     neither report nor log is written
//   KX_STANDIN_SLEEP      milliseconds to sleep before working
//   KX_STANDIN_HANG       the run sleeps five minutes before working (a
//                         model that solves for long)
//   KX_STANDIN_TRACE      a file to which "start" and "end" lines are appended
//   KX_STANDIN_WARN       the log gets a "%%WARN" paragraph with
//                         KX_STANDIN_WARN_LINES (default 2) indented lines
// KX_STANDIN_ACCURACY holds entries "TEXT=v0 v1 v2 v3 v4 v5 v6[|d0 ... d6]"
// separated by ";": the first whose TEXT is "*" or found in the stored
// input's name gives the counts of the accuracy summary the solver writes
// into its log (one subinterval; the data counts default to the variables').
//
// KX_STANDIN_SSA names a logical file (compared ignoring case): a solver
// run whose Command file reads it writes a full Header Array Solution file
// instead: the set headers of the model's table (program + ".axt", when it
// has them), variables "v1" (one component, ordinary change, kept: the sum
// of every real value of that file) and "v2" (two components: the first
// shocked by 5, the second kept at 1) with VNCP, VARS, ORND, ORNL, CUMS,
// SHCK, SHCL, SHOC, VCNA and VCTP; and beside it the ".slc" file holding
// each real header of that file under the number of its place ("0001" on),
// and appends a line to the ".log" file of the same stem.
// KX_STANDIN_FOLDERS names a file to which every such run appends a line:
// its current folder, the name of that file and the Solution file's name.
//
// A Command file with "simulation = analyse-closure ;" or "simulation =
// policy-closure-analyse ;" writes its Solution file and then fails with
// "E-Solution contains closure and zero endogenous values", as the solver
// does.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/data/hardata.h"
#include "gui/data/harhelp.h"
#include "gui/engine/standin_model.h"
#include "gui/support/post_programs.h"

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

std::string Unquote(std::string s) {
  s = Trim(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

std::vector<std::string> ReadLines(const std::string& file, bool& ok) {
  std::ifstream f(file, std::ios::binary);
  ok = static_cast<bool>(f);
  std::vector<std::string> out;
  std::string l;
  while (std::getline(f, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

std::string ReadAll(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), {});
}

bool WriteAll(const std::string& file, const std::string& text) {
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f << text;
  f.close();
  return static_cast<bool>(f);
}

// The environment variable names a text found in the stored input's name.
bool Asked(const char* var, const std::string& sti) {
  const char* v = std::getenv(var);
  if (!v || !*v) return false;
  const std::string t = v;
  return t == "*" || fs::path(sti).filename().string().find(t) != std::string::npos;
}

void Trace(const std::string& what, const std::string& prog, const std::string& sti) {
  const char* t = std::getenv("KX_STANDIN_TRACE");
  if (!t || !*t) return;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  const std::string line = what + " " + prog + " " + fs::path(sti).filename().string() + " " + std::to_string(us) + "\n";
  const int fd = ::open(t, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ssize_t n = ::write(fd, line.data(), line.size());
  (void)n;
  ::close(fd);
}

bool WriteSolution(const std::string& stem, std::string& err) {
  std::unique_ptr<kxhar::THarData> hd;
  if (!kxhar::NewHarFile(hd, "standin", "now", false, err)) return false;
  kxhar::PKXHeader p;
  kxdyndim::TDims d;
  kxdyndim::ResetDimIx(d, 1);
  if (!kxhar::CreateUnLabelledRE(p, "STND", "stand-in solution", 1, d, true, err)) return false;
  hd->AddItem(std::move(p));
  std::string lost;
  return hd->WriteHarFile(stem + ".sl4", "standin", "now", lost, err);
}

bool AddInts(kxhar::THarData& hd, const std::string& name, const std::vector<std::int32_t>& v, std::string& err) {
  kxhar::PKXHeader h;
  if (!kxhar::Create2I(h, name, name, static_cast<std::int64_t>(v.size()), 1, err)) return false;
  for (std::size_t i = 0; i < v.size(); ++i) h->SetIntArrElm(static_cast<std::int64_t>(i + 1), 1, v[i]);
  return hd.AddHeaderNil(h, err);
}

bool AddStrings(kxhar::THarData& hd, const std::string& name, const std::vector<std::string>& v, int len,
                std::string& err) {
  kxhar::PKXHeader h;
  if (!kxhar::Create1C(h, name, name, v, len, err)) return false;
  hd.AddItem(std::move(h));
  return true;
}

// A real header of one dimension, or rows x (size / rows) when rows > 0.
bool AddReals(kxhar::THarData& hd, const std::string& name, const std::vector<double>& v, std::int64_t rows,
              std::string& err) {
  kxdyndim::TDims d;
  kxdyndim::ResetDimIx(d, 1);
  const std::int64_t n = static_cast<std::int64_t>(v.size());
  int nd = 1;
  if (rows > 0) {
    d[7] = rows;
    d[6] = n / rows;
    nd = 2;
  } else {
    d[7] = n;
  }
  kxhar::PKXHeader h;
  if (!kxhar::CreateUnLabelledRE(h, name, name, nd, d, true, err)) return false;
  std::size_t p = 0;
  h->RealMat.ForEachRow(h->RealMat.DimLen, [&](const kxdyndim::TKXDim1<double>& row, const kxdyndim::TDims&) {
    for (std::int64_t i = 1; i <= h->RealMat.DimLen[7]; ++i) row[i] = p < v.size() ? v[p++] : 0;
    return true;
  });
  hd.AddItem(std::move(h));
  return true;
}

// The set headers of the model's table, copied into a Solution file (whose
// letter for stored elements is "k" where the table's is "f").
bool AddSetHeaders(const std::string& table, kxhar::THarData& hd, std::string& err) {
  std::vector<std::string> names;
  std::int64_t n = 0, len = 0;
  if (!fs::exists(table) || !harhelp::GetCharacterVectorHAFindSizes(table, "STNM", names, n, len, err)) {
    err.clear();
    return true;
  }
  auto strs = [&](const char* head) {
    std::vector<std::string> v;
    std::int64_t k = 0, l = 0;
    if (!harhelp::GetCharacterVectorHAFindSizes(table, head, v, k, l, err)) return false;
    if (!v.empty()) v.erase(v.begin());  // the reader's unused entry 0
    v.resize(static_cast<std::size_t>(k));
    if (std::string(head) == "ELST")
      for (std::string& x : v) x = x == "f" ? "k" : x;
    return k == 0 || AddStrings(hd, head, v, static_cast<int>(l), err);
  };
  auto ints = [&](const char* head) {
    std::vector<std::int32_t> v;
    std::int64_t k = 0;
    if (!harhelp::GetIntegerVectorHAFindSize(table, head, v, k, err)) return false;
    if (!v.empty()) v.erase(v.begin());
    v.resize(static_cast<std::size_t>(k));
    return k == 0 || AddInts(hd, head, v, err);
  };
  return strs("STNM") && ints("SSZ ") && strs("ELST") && ints("ELAD") && strs("STEL") && ints("SSLS") &&
         ints("SSBS") && strs("STTP");
}

// The full Solution file of an analysed run and its ".slc" file.
bool WriteSSASolution(const std::string& stem, const std::string& params, const std::string& table,
                      std::string& err) {
  std::unique_ptr<kxhar::THarData> in;
  bool bad = false;
  if (!kxhar::ReadHarFile(params, in, false, kxhar::hfbhError, bad, err)) return false;
  std::unique_ptr<kxhar::THarData> slc;
  if (!kxhar::NewHarFile(slc, "standin", "now", false, err)) return false;
  double sum = 0;
  int place = 0;
  for (std::int32_t i = 1; i <= in->HeadCount(); ++i) {
    kxhar::TKXHeader* h = in->GetHeadItem(i);
    if (!h || !h->IsRealHeader()) continue;
    std::vector<double> v;
    h->RealMat.ForEachRow(h->RealMat.DimLen, [&](const kxdyndim::TKXDim1<double>& row, const kxdyndim::TDims&) {
      for (std::int64_t k = 1; k <= h->RealMat.DimLen[7]; ++k) v.push_back(row[k]);
      return true;
    });
    for (double x : v) sum += x;
    std::string num = std::to_string(++place);
    num = std::string(4 - std::min<std::size_t>(4, num.size()), '0') + num;
    if (!AddReals(*slc, num, v, 0, err)) return false;
  }
  std::unique_ptr<kxhar::THarData> hd;
  if (!kxhar::NewHarFile(hd, "standin", "now", false, err) || !AddStrings(*hd, "XXWT", {"ha"}, 2, err) ||
      !AddSetHeaders(table, *hd, err) ||
      !AddInts(*hd, "VNCP", {1, 2}, err) || !AddStrings(*hd, "VARS", {"v1", "v2"}, 15, err) ||
      !AddInts(*hd, "ORND", {1, 1}, err) || !AddInts(*hd, "ORNL", {2}, err) ||
      !AddReals(*hd, "CUMS", {sum, 1}, 1, err) || !AddInts(*hd, "SHCK", {0, 1}, err) ||
      !AddInts(*hd, "SHCL", {1}, err) || !AddReals(*hd, "SHOC", {5}, 0, err) ||
      !AddStrings(*hd, "VCNA", {"v1", "v2"}, 12, err) || !AddStrings(*hd, "VCTP", {"c", "c"}, 1, err))
    return false;
  std::string lost;
  if (!hd->WriteHarFile(stem + ".sl4", "standin", "now", lost, err) ||
      !slc->WriteHarFile(stem + ".slc", "standin", "now", lost, err))
    return false;
  // The sim's own log beside its Solution file (appended: the run engine
  // may have begun it).
  std::ofstream log(stem + ".log", std::ios::binary | std::ios::app);
  log << "Log of the solve of " << params << "\n";
  log.close();
  if (!log) return err = "Cannot write " + stem + ".log", false;
  return true;
}

// The statements of a Command file, each with the comment of its line.
struct Statement {
  std::string text, comment;
};

std::vector<Statement> Statements(const std::vector<std::string>& lines) {
  std::vector<Statement> out;
  std::string cur;
  for (const std::string& raw : lines) {
    std::string body = raw, comment;
    const std::size_t bang = raw.find('!');
    if (bang != std::string::npos) {
      body = raw.substr(0, bang);
      comment = raw.substr(bang + 1);
    }
    std::size_t p;
    while ((p = body.find(';')) != std::string::npos) {
      cur += " " + body.substr(0, p);
      out.push_back({Trim(cur), comment});
      cur.clear();
      body = body.substr(p + 1);
    }
    cur += " " + body;
  }
  return out;
}

// "keyword L = F": the logical name and the file, when the statement begins
// with the keyword (compared in lower case).
bool FileStatement(const std::string& s, const std::string& keyword, std::string& logical, std::string& file) {
  const std::string l = Lower(s);
  if (l.rfind(keyword + " ", 0) != 0) return false;
  const std::size_t eq = s.find('=');
  if (eq == std::string::npos) return false;
  logical = Lower(Trim(s.substr(keyword.size(), eq - keyword.size())));
  file = Unquote(s.substr(eq + 1));
  return true;
}

// The accuracy-summary lines of the log for the counts asked for, or "".
std::string AccuracyLines(const std::string& sti) {
  const char* v = std::getenv("KX_STANDIN_ACCURACY");
  if (!v || !*v) return "";
  std::stringstream entries(v);
  std::string entry;
  while (std::getline(entries, entry, ';')) {
    const std::size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    const std::string text = Trim(entry.substr(0, eq));
    if (text != "*" && fs::path(sti).filename().string().find(text) == std::string::npos) continue;
    std::string vars = entry.substr(eq + 1), data;
    const std::size_t bar = vars.find('|');
    if (bar != std::string::npos) {
      data = vars.substr(bar + 1);
      vars = vars.substr(0, bar);
    } else {
      data = vars;
    }
    auto counts = [](const std::string& list) {
      std::stringstream in(list);
      std::string out, n;
      for (int f = 0; f <= 6 && in >> n; ++f)
        out += "  " + n + " results are judged accurate to " + std::to_string(f) + " figures.\n";
      return out;
    };
    return " SUMMARY FOR SUBINTERVAL 1\n" + counts(vars) +
           " Below are for levels values of percent-change and change results.\n\n" + counts(vars) + "\n" +
           " NEXT SUMMARY IS FOR UPDATED DATA FROM LOGICAL FILE ALL\n" + counts(data) + "\n" +
           " NEXT SUMMARY IS FOR ALL UPDATED DATA\n" + counts(data) + "\n" +
           " Accuracy for subinterval 1 is sufficient - accuracy was 99 percent.\n";
  }
  return "";
}

// A warning paragraph of the log, when asked for.
std::string WarningLines(const std::string& sti) {
  if (!Asked("KX_STANDIN_WARN", sti)) return "";
  int n = 2;
  if (const char* l = std::getenv("KX_STANDIN_WARN_LINES")) n = std::atoi(l);
  std::string s = " %%WARN stand-in warning\n";
  for (int i = 1; i <= n; ++i) s += "    detail " + std::to_string(i) + "\n";
  return s + "\n";
}

bool RunSolver(const std::vector<std::string>& sti, const std::string& table, bool noOutput, std::string& err) {
  std::string cmf;
  for (std::size_t i = 0; i + 1 < sti.size(); ++i)
    if (Lower(Trim(sti[i])) == "cmf") cmf = Unquote(sti[i + 1]);
  if (cmf.empty()) return true;  // a release check
  bool ok = false;
  const std::vector<std::string> lines = ReadLines(cmf, ok);
  if (!ok) {
    err = "Cannot read Command file " + cmf;
    return false;
  }
  std::string solution, env;
  bool analyse = false;
  std::map<std::string, std::string> inputs;
  std::vector<std::pair<std::string, std::string>> updated;
  std::vector<std::string> outputs;
  for (const Statement& st : Statements(lines)) {
    const std::string l = Lower(st.text);
    std::string logical, file;
    if (l.rfind("simulation", 0) == 0 && st.text.find('=') != std::string::npos) {
      const std::string kind = Lower(Trim(st.text.substr(st.text.find('=') + 1)));
      analyse = kind == "analyse-closure" || kind == "policy-closure-analyse";
    } else if (l.rfind("solution file", 0) == 0 && st.text.find('=') != std::string::npos) {
      solution = Unquote(st.text.substr(st.text.find('=') + 1));
    } else if (l.rfind("save environment file", 0) == 0) {
      env = Unquote(st.text.substr(std::string("save environment file").size()));
    } else if (FileStatement(st.text, "updated file", logical, file)) {
      updated.push_back({logical, file});
    } else if (FileStatement(st.text, "file", logical, file)) {
      if (Lower(st.comment).find("output") != std::string::npos)
        outputs.push_back(file);
      else
        inputs[logical] = file;
    }
  }
  for (const auto& in : inputs)
    if (!fs::exists(in.second)) {
      err = "Input file " + in.second + " (logical name " + in.first + ") does not exist";
      return false;
    }
  if (noOutput) return true;
  if (!env.empty() && !WriteAll(env + ".en4", "environment\n")) {
    err = "Cannot write " + env + ".en4";
    return false;
  }
  // A closure analysis names its Solution file after the Command file.
  if (solution.empty() && analyse) solution = fs::path(cmf).replace_extension().string();
  if (solution.empty()) return true;
  const char* ssa = std::getenv("KX_STANDIN_SSA");
  const auto params = ssa && *ssa ? inputs.find(Lower(ssa)) : inputs.end();
  if (params != inputs.end() ? !WriteSSASolution(solution, params->second, table, err) : !WriteSolution(solution, err))
    return false;
  const char* folders = std::getenv("KX_STANDIN_FOLDERS");
  if (params != inputs.end() && folders && *folders) {
    std::error_code ec;
    const std::string line = fs::current_path(ec).string() + " " + fs::path(params->second).filename().string() + " " +
                             fs::path(solution).filename().string() + "\n";
    const int fd = ::open(folders, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ssize_t n = ::write(fd, line.data(), line.size());
      (void)n;
      ::close(fd);
    }
  }
  for (const std::string& o : outputs) WriteAll(o, "output of " + solution + "\n");
  for (const auto& u : updated) {
    auto it = inputs.find(u.first);
    if (it == inputs.end()) {
      err = "No input for updated file " + u.first;
      return false;
    }
    std::string text = ReadAll(it->second);
    if (!text.empty() && text.back() != '\n') text += "\n";
    text += fs::path(solution).filename().string() + "\n";
    if (!WriteAll(u.second, text)) {
      err = "Cannot write " + u.second;
      return false;
    }
  }
  if (analyse) {
    err = "E-Solution contains closure and zero endogenous values";
    return false;
  }
  return true;
}

bool RunPost(const std::string& prog, const std::vector<std::string>& sti, bool noOutput, std::string& err) {
  for (std::size_t i = 0; i < sti.size(); ++i) {
    const std::string& raw = sti[i];
    const std::size_t bang = raw.find('!');
    if (bang == std::string::npos) continue;
    const std::string value = Unquote(raw.substr(0, bang));
    const std::string comment = Trim(raw.substr(bang + 1));
    const std::string lc = Lower(comment);
    if (lc.find("sl4 file") != std::string::npos || lc == "solution file") {
      if (!fs::exists(value + ".sl4") && !fs::exists(value)) {
        err = "Solution file " + value + ".sl4 does not exist";
        return false;
      }
    } else if (lc.find("input csv file") != std::string::npos) {
      if (!fs::exists(value)) {
        err = "Input file " + value + " does not exist";
        return false;
      }
    }
  }
  if (noOutput) return true;
  for (std::size_t i = 0; i < sti.size(); ++i) {
    const std::string& raw = sti[i];
    const std::size_t bang = raw.find('!');
    if (bang != std::string::npos) {
      const std::string comment = Trim(raw.substr(bang + 1));
      if (comment.rfind("Output", 0) == 0) {
        std::string value = Unquote(raw.substr(0, bang));
        if (Lower(comment).find("bot file") != std::string::npos && fs::path(value).extension().empty())
          value += ".bot";
        if (!WriteAll(value, "output of " + prog + "\n")) {
          err = "Cannot write " + value;
          return false;
        }
      }
    }
    if (prog == "glimpexa" && Lower(Trim(raw)).rfind("s", 0) == 0 && Lower(raw).find("ss map") != std::string::npos &&
        i + 1 < sti.size())
      WriteAll(Unquote(sti[i + 1]), "map\n");
  }
  return true;
}

// The combining program's stored input: "bat", "rpt", report, "sne", mode,
// a blank line, the count, then file and label per period, then the output.
bool RunCombine(const std::vector<std::string>& sti, std::string& err) {
  if (sti.size() < 8) {
    err = "Stored input too short";
    return false;
  }
  const std::string mode = Trim(sti[4]);
  const int count = std::atoi(Trim(sti[6]).c_str());
  if (count < 1 || sti.size() < static_cast<std::size_t>(7 + 2 * count + 1)) {
    err = "Stored input does not hold " + Trim(sti[6]) + " files";
    return false;
  }
  std::string out = "combined " + mode + "\n";
  for (int i = 0; i < count; ++i) {
    const std::string file = Unquote(sti[static_cast<std::size_t>(7 + 2 * i)]);
    const std::string label = Trim(sti[static_cast<std::size_t>(8 + 2 * i)]);
    if (!fs::exists(file)) {
      err = "File " + file + " does not exist";
      return false;
    }
    out += label + " " + file + "\n";
  }
  const std::string output = Unquote(sti[static_cast<std::size_t>(7 + 2 * count)]);
  if (!WriteAll(output, out)) {
    err = "Cannot write " + output;
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // For scripts that drive the real window: the stand-in model's table.
  if (argc == 3 && std::string(argv[1]) == "--write-model-table") {
    std::string e;
    if (standin::WriteModelTable(argv[2], false, e)) return 0;
    std::cerr << e << "\n";
    return 1;
  }
  std::string prog = Lower(fs::path(argv[0]).filename().string());
  if (prog.size() > 4 && prog.compare(prog.size() - 4, 4, ".exe") == 0) prog.resize(prog.size() - 4);
  std::string stiFile, logArg;
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-sti") stiFile = argv[++i];
    else if (a == "-lon" || a == "-log" || a == "-los") logArg = argv[++i];
  }
  Trace("start", prog, stiFile);
  if (const char* s = std::getenv("KX_STANDIN_SLEEP"))
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(s)));
  if (Asked("KX_STANDIN_HANG", stiFile)) std::this_thread::sleep_for(std::chrono::minutes(5));
  bool ok = false;
  const std::vector<std::string> sti = ReadLines(stiFile, ok);
  std::string report;
  for (std::size_t i = 0; i + 1 < sti.size(); ++i)
    if (Lower(Trim(sti[i])) == "rpt") {
      report = Unquote(sti[i + 1]);
      break;
    }
  const std::string log = logArg == "%sti" ? fs::path(stiFile).replace_extension(".log").string() : logArg;
  std::string err;
  const bool post = postprograms::IsPostProgram(prog, postprograms::PostKind::Dynamic);
  if (!ok) {
    err = "Cannot read stored input " + stiFile;
  } else if (Asked("KX_STANDIN_FAIL", stiFile)) {
    err = "Stand-in asked to fail";
  } else {
    const bool noOutput = Asked("KX_STANDIN_NO_OUTPUT", stiFile);
    if (prog == "fusilora" && sti.size() > 3 && Lower(Trim(sti[3])) == "sne")
      RunCombine(sti, err);
    else if (post)
      RunPost(prog, sti, noOutput, err);
    else
      RunSolver(sti, std::string(argv[0]) + ".axt", noOutput, err);
  }
  const bool silent = Asked("KX_STANDIN_SILENT", stiFile);
  if (!silent && !log.empty())
    WriteAll(log, "Log of " + prog + " run with " + stiFile + "\n" + WarningLines(stiFile) +
                      (post ? std::string() : AccuracyLines(stiFile)) + (err.empty() ? "" : "ERROR: " + err + "\n"));
  if (!silent && !report.empty() && !Asked("KX_STANDIN_NO_REPORT", stiFile))
    WriteAll(report, std::string("[Result]\r\nKXVer Large = 121003\r\nPRVer Integer = 1\r\nCompiler = GF64\r\n") +
                         (err.empty() ? "Status = ok\r\n" : "Status = error\r\nError = " + err + "\r\n"));
  Trace("end", prog, stiFile);
  return err.empty() ? 0 : 1;
}
