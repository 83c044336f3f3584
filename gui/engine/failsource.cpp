// Where a failed model run's statement came from: the run's log names its
// Command file; the Begin and End comments of that file say which lines
// were copied in from which of the user's files.
#include "gui/engine/failsource.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <set>

#include "gui/sim/simrec.h"
#include "gui/state/dravol.h"
#include "platform/rtl/sysutils.h"

namespace runeng {

namespace {

std::vector<std::string> ReadLines(const std::string& FileName, bool& Ok) {
  std::vector<std::string> lines;
  std::ifstream f(FileName, std::ios::binary);
  Ok = static_cast<bool>(f);
  for (std::string l; std::getline(f, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

bool StartsWith(const std::string& Text, const char* Start) { return Text.rfind(Start, 0) == 0; }

bool SameText(const std::string& A, const std::string& B) { return rtl::SameText(A, B); }

// A line of the model's progress, before the lines of its reason: an
// "(...)" note, a component and its value, a list of component numbers.
bool IsProgressLine(const std::string& Trimmed) {
  if (Trimmed.empty()) return false;
  if (Trimmed[0] == '(' || Trimmed[0] == '[' || StartsWith(Trimmed, "Component ")) return true;
  return std::all_of(Trimmed.begin(), Trimmed.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == ' ' || c == '-'; });
}

// The name of the Command file the run read, from the log's note that it
// opened it (the note may run over two lines).
std::string CommandFileOfLog(const std::vector<std::string>& Log) {
  for (std::size_t i = 0; i < Log.size(); ++i) {
    if (rtl::Trim(Log[i]) != "(Taking inputs from a command file.)") continue;
    for (std::size_t k = i; k-- > 0 && k + 3 > i;) {
      const std::string& l = Log[k];
      const std::size_t open = l.find('\'');
      const std::size_t close = open == std::string::npos ? open : l.find('\'', open + 1);
      if (close != std::string::npos) return l.substr(open + 1, close - open - 1);
    }
    return "";
  }
  return "";
}

// A stretch of the Command file copied in from one of the user's files.
struct TPasted {
  std::string Kind;  // "Common Closure", "Period-Specific Shocks", ...
  std::string Name;  // as the Begin comment gives it
  std::size_t First = 0, Last = 0;  // the Command file's lines (0-based) it fills
};

std::vector<TPasted> PastedFiles(const std::vector<std::string>& Cmf) {
  static const std::regex begin(R"(^! Begin (.+) file \"(.*)\"\s*$)");
  std::vector<TPasted> out;
  for (std::size_t i = 0; i < Cmf.size(); ++i) {
    std::smatch m;
    if (!std::regex_match(Cmf[i], m, begin)) continue;
    TPasted p{m[1].str(), m[2].str(), i + 1, i + 1};
    const std::string end = "! End " + p.Kind + " file ";
    std::size_t k = i + 1;
    while (k < Cmf.size() && !StartsWith(Cmf[k], end.c_str())) ++k;
    if (k == Cmf.size()) break;  // not a block the program wrote
    p.Last = k;
    out.push_back(p);
    i = k;
  }
  return out;
}

struct TStatement {
  std::size_t Line = 0;  // of its first word (0-based)
  std::string Text;      // its words, as written
};

// The statements as the model's reader counts them: each ends at a ";",
// text from "!" on is a comment, and the lines of a verbal description are
// taken whole up to the line that ends in ";".
std::vector<TStatement> Statements(const std::vector<std::string>& Cmf) {
  std::vector<TStatement> out;
  TStatement cur;
  bool open = false, verbal = false;
  auto add = [&](const std::string& Part, std::size_t Line) {
    const std::string t = rtl::Trim(Part);
    if (t.empty()) return;
    if (!open) {
      cur = TStatement{Line, ""};
      open = true;
    }
    cur.Text += (cur.Text.empty() ? "" : " ") + t;
  };
  for (std::size_t i = 0; i < Cmf.size(); ++i) {
    std::string l = Cmf[i];
    const std::size_t bang = l.find('!');
    if (bang != std::string::npos) l.resize(bang);
    if (verbal) {
      add(l, i);
      if (!rtl::Trim(l).empty() && rtl::Trim(l).back() == ';') {
        out.push_back(cur);
        open = verbal = false;
      }
      continue;
    }
    std::size_t from = 0;
    for (;;) {
      const std::size_t semi = l.find(';', from);
      add(l.substr(from, semi == std::string::npos ? std::string::npos : semi - from), i);
      if (semi == std::string::npos) break;
      if (open) {  // a ";" with no statement before it counts none
        cur.Text += " ;";
        out.push_back(cur);
      }
      open = false;
      from = semi + 1;
    }
    // A verbal description not ended on its first line: the lines that
    // follow are its text.
    static const std::regex verbalStart(R"(^\s*verbal\s+description\s*=.*$)", std::regex::icase);
    if (open && std::regex_match(cur.Text, verbalStart)) verbal = true;
  }
  return out;
}

// The words of a statement, names and quoted elements.
std::vector<std::string> Words(const std::string& Text) {
  std::vector<std::string> w;
  for (std::size_t i = 0; i < Text.size();) {
    const char c = Text[i];
    if (c == '"') {
      const std::size_t close = Text.find('"', i + 1);
      const std::size_t e = close == std::string::npos ? Text.size() : close + 1;
      w.push_back(Text.substr(i, e - i));
      i = e;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '%') {
      std::size_t e = i;
      while (e < Text.size() && (std::isalnum(static_cast<unsigned char>(Text[e])) || Text[e] == '_' ||
                                 Text[e] == '@' || Text[e] == '%'))
        ++e;
      w.push_back(Text.substr(i, e - i));
      i = e;
    } else {
      ++i;
    }
  }
  return w;
}

// The names a line of the model's reason quotes: 'qq', or 'x' and '"srv"'.
std::vector<std::string> QuotedNames(const std::string& Line) {
  std::vector<std::string> names;
  static const std::regex quoted(R"('([^' ]+)')");
  for (auto it = std::sregex_iterator(Line.begin(), Line.end(), quoted); it != std::sregex_iterator(); ++it)
    names.push_back((*it)[1].str());
  return names;
}

std::string FileOf(const TPasted& P) { return simdet::CMFBitFullFileName(dravol::SimRec(), P.Name); }

const TPasted* PastedAt(const std::vector<TPasted>& Pasted, std::size_t Line) {
  for (const TPasted& p : Pasted)
    if (Line >= p.First && Line < p.Last) return &p;
  return nullptr;
}

std::string Article(const std::string& Kind) { return "the " + Kind + " file"; }

}  // namespace

std::vector<std::string> ModelFailureReason(const std::vector<std::string>& Log, int MostLines,
                                            bool UpToReferences) {
  std::size_t from = Log.size(), to = Log.size();
  for (std::size_t i = Log.size(); i-- > 0;) {
    const std::string t = rtl::Trim(Log[i]);
    if (StartsWith(t, "(ERROR RETURN FROM ROUTINE")) to = i;
    if (StartsWith(t, "%%") && !rtl::SameText(t.substr(0, std::min<std::size_t>(t.size(), 3)), "%%W") && i < to) {
      from = i;
      break;
    }
  }
  if (from == Log.size() && to < Log.size()) {
    // No "%%" line: the lines the model wrote after its progress lines.
    from = to;
    for (std::size_t i = to; i-- > 0;) {
      const std::string t = rtl::Trim(Log[i]);
      if (t.empty()) continue;
      if (IsProgressLine(t)) break;
      from = i;
    }
  }
  // A report given while the Command file was read is followed by the
  // rest of that file as the model echoes it: the reason ends there.
  std::set<std::string> echoed;
  bool ok = false;
  const std::string cmf = CommandFileOfLog(Log);
  if (!cmf.empty())
    for (const std::string& l : ReadLines(cmf, ok))
      if (!rtl::Trim(l).empty()) echoed.insert(rtl::Trim(l));
  std::vector<std::string> reason;
  for (std::size_t i = from; i < to && static_cast<int>(reason.size()) < MostLines; ++i) {
    const std::string t = rtl::Trim(Log[i]);
    if (t.empty()) continue;
    if (UpToReferences && StartsWith(t, "[See Section")) break;
    if (!reason.empty() && echoed.count(t)) break;
    reason.push_back(t);
  }
  return reason;
}

std::vector<std::string> FailedStatementSource(const std::vector<std::string>& Log) {
  const std::string cmfName = CommandFileOfLog(Log);
  if (cmfName.empty()) return {};
  bool ok = false;
  const std::vector<std::string> cmf = ReadLines(cmfName, ok);
  if (!ok) return {};
  const std::vector<TPasted> pasted = PastedFiles(cmf);
  const std::vector<TStatement> statements = Statements(cmf);
  const auto where = [&](const TStatement& S) -> std::vector<std::string> {
    if (const TPasted* p = PastedAt(pasted, S.Line))
      return {"The statement is line " + std::to_string(S.Line - p->First + 1) + " of " + FileOf(*p) + " (" +
              Article(p->Kind) + "): " + S.Text};
    return {"The statement is line " + std::to_string(S.Line + 1) + " of the Command file " + cmfName + ": " +
            S.Text};
  };
  // A statement the log numbers.
  static const std::regex numbered(R"(error in Command file statement number\s+(\d+))");
  for (std::size_t i = Log.size(); i-- > 0;) {
    std::smatch m;
    if (!std::regex_search(Log[i], m, numbered)) continue;
    const std::size_t n = std::stoul(m[1].str());
    if (n >= 1 && n <= statements.size()) return where(statements[n - 1]);
    return {};
  }
  const std::vector<std::string> reason = ModelFailureReason(Log, 16, true);
  // A closure the model finds invalid as a whole: the files it was made of.
  const bool closure = std::any_of(reason.begin(), reason.end(), [](const std::string& l) {
    return l.find("more exogenous") != std::string::npos || l.find("more endogenous") != std::string::npos;
  });
  if (closure) {
    std::string files;
    std::size_t count = 0, n = 0;
    for (const TPasted& p : pasted) count += p.Kind.find("Closure") != std::string::npos;
    for (const TPasted& p : pasted) {
      if (p.Kind.find("Closure") == std::string::npos) continue;
      files += std::string(n == 0 ? "" : n + 1 == count ? " and " : ", ") + FileOf(p) + " (" + Article(p.Kind) + ")";
      ++n;
    }
    if (files.empty()) return {};
    return {"The closure is made of " + files + "."};
  }
  // A statement that holds every name the first line of the reason quotes
  // (the model goes through the statements in order, so the first such one
  // of the user's files).
  std::vector<std::string> names;
  for (const std::string& l : reason) {
    names = QuotedNames(l);
    if (!names.empty()) break;
  }
  if (names.empty()) return {};
  for (const TStatement& s : statements) {
    if (!PastedAt(pasted, s.Line)) continue;
    const std::vector<std::string> w = Words(s.Text);
    const bool all = std::all_of(names.begin(), names.end(), [&](const std::string& name) {
      return std::any_of(w.begin(), w.end(), [&](const std::string& x) { return SameText(x, name); });
    });
    if (all) return where(s);
  }
  return {};
}

std::vector<std::string> FailureExplanation(const std::string& LogFile) {
  bool ok = false;
  const std::vector<std::string> log = ReadLines(LogFile, ok);
  if (!ok) return {};
  std::vector<std::string> out;
  const std::vector<std::string> reason = ModelFailureReason(log, 8, true);
  for (std::size_t i = 0; i < reason.size(); ++i) out.push_back(i ? "  " + reason[i] : "The model says: " + reason[i]);
  for (const std::string& l : FailedStatementSource(log)) out.push_back(l);
  return out;
}

}  // namespace runeng
