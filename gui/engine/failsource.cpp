// Where a failed model run's statement came from: the run's log names its
// Command file; the Begin and End comments of that file say which lines
// were copied in from which of the user's files.
//
// Everything here reads text the user wrote (the Command file, and the log,
// which echoes that file line by line): it is scanned by hand, a character
// at a time, never with a backtracking pattern, and numbers go through the
// one integer parser.
#include "gui/engine/failsource.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string_view>

#include "gui/engine/makecmf.h"
#include "gui/sim/cmfread.h"
#include "gui/engine/modelsets.h"
#include "gui/sim/solvername.h"
#include "gui/sim/modelload.h"
#include "gui/sim/options.h"
#include "gui/state/dravol.h"
#include "gui/state/simrec.h"
#include "platform/rtl/sysutils.h"

namespace runeng {

namespace {

// A statement shown in a message is cut after this many characters.
constexpr std::size_t kMostShown = 160;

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

bool StartsWith(std::string_view Text, std::string_view Start) { return Text.substr(0, Start.size()) == Start; }

bool SameText(const std::string& A, const std::string& B) { return rtl::SameText(A, B); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Text begins at At with Word, in any case.
bool WordAt(std::string_view Text, std::size_t At, std::string_view Word) {
  if (At > Text.size() || Text.size() - At < Word.size()) return false;
  for (std::size_t i = 0; i < Word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(Text[At + i])) != Word[i]) return false;
  return true;
}

// A line of the model's progress, before the lines of its reason: an
// "(...)" note, a component and its value, a list of component numbers.
bool IsProgressLine(const std::string& Trimmed) {
  if (Trimmed.empty()) return false;
  if (Trimmed[0] == '(' || Trimmed[0] == '[' || StartsWith(Trimmed, "Component ")) return true;
  return std::all_of(Trimmed.begin(), Trimmed.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == ' ' || c == '-'; });
}

// A line the model writes as it goes on with its work, never one of a
// report of why it stopped: its banner at the top of the log, the trace of
// its formulas, the times of a phase, the note that it writes a file. A
// "%%" line above such a line was a warning the run went on after.
bool IsTraceLine(const std::string& Trimmed) {
  static constexpr std::string_view kStarts[] = {
      "Formula for '",        "[CPU for ",   "Elapsed time for ",    "(Writing ",
      "Current directory is:", "Full path name of running EXE is:", "Compiled with ", "BLAS library:",
      "Kestran licensed copy"};
  if (Trimmed.size() > 1 && Trimmed.front() == '<' && Trimmed.back() == '>') return true;
  return std::any_of(std::begin(kStarts), std::end(kStarts),
                     [&](std::string_view s) { return StartsWith(Trimmed, s); });
}

// A heading of the model's, in capitals, over a phase of its work ("CHOICE
// OF ECONOMIC ENVIRONMENT"): no reason is written so.
bool IsHeading(const std::string& Trimmed) {
  bool letters = false;
  for (char c : Trimmed) {
    if (std::islower(static_cast<unsigned char>(c))) return false;
    letters = letters || std::isupper(static_cast<unsigned char>(c));
  }
  return letters && Trimmed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ ") == std::string::npos;
}

// A line of the frame the model draws around its note on an internal
// error ("%%%%..."): the note says where to report it, not why the run
// stopped.
bool IsBoxFrame(const std::string& Trimmed) {
  return Trimmed.size() >= 10 && Trimmed.find_first_not_of('%') == std::string::npos;
}

// The line ends a "(...)" note the model began on a line before it: it
// ends in ")" and closes more parentheses than it opens ("variable "a" is
// 0.5.)" after "(Accumulated shock for component number 3 of"). Quoted
// names do not count.
bool EndsEarlierNote(const std::string& Trimmed) {
  if (Trimmed.empty() || Trimmed.back() != ')') return false;
  int depth = 0;
  bool quoted = false;
  for (char c : Trimmed) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return true;
  }
  return false;
}

// A line of the model's reference to its manual: "[See Section ...",
// "...][TopicID:...]", and the note on the manual's version after it,
// which ends with the address to download it from. None of it is the
// reason for a failure.
bool IsManualReferenceLine(const std::string& Trimmed) {
  return StartsWith(Trimmed, "[See Section") || Trimmed.find("[TopicID:") != std::string::npos ||
         StartsWith(Trimmed, "http://") || StartsWith(Trimmed, "https://") ||
         StartsWith(Trimmed, "The reference given above is for the version of");
}

// The name of the Command file the run read, from the log's note that it
// opened it (the note may run over two lines). The model writes the note
// before it echoes the file, so the first note is its own.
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

// A line of the Command file as the model takes it in (and echoes it in
// its log): its first characters only, control characters as blanks.
std::string AsRead(const std::string& Line) {
  std::string l = Line.substr(0, std::min(Line.size(), kModelReadWidth));
  for (char& c : l)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return l;
}

// Which lines of the log the model wrote itself: not those that echo a
// line of its Command file (text the user wrote, comments included). A
// line of the model's that happens to read as one of the file's is left
// out too: what is read then says less, never something the user wrote.
std::vector<bool> ModelsOwnLines(const std::vector<std::string>& Log, const std::vector<std::string>& Cmf) {
  std::set<std::string> echoed;
  for (const std::string& l : Cmf) {
    const std::string t = rtl::Trim(AsRead(l));
    if (!t.empty()) echoed.insert(t);
  }
  std::vector<bool> own(Log.size(), true);
  for (std::size_t i = 0; i < Log.size(); ++i) own[i] = !echoed.count(rtl::Trim(Log[i]));
  return own;
}

std::vector<bool> ModelsOwnLines(const std::vector<std::string>& Log) {
  const std::string cmf = CommandFileOfLog(Log);
  bool ok = false;
  return ModelsOwnLines(Log, cmf.empty() ? std::vector<std::string>{} : ReadLines(cmf, ok));
}

// A stretch of the Command file copied in from one of the user's files.
struct TPasted {
  std::string Kind;  // "Common Closure", "Period-Specific Shocks", ...
  std::string File;  // the user's file it was copied from
  std::size_t First = 0, Last = 0;  // the Command file's lines (0-based) it fills
};

// A Begin comment as the program writes it: "! Begin KIND file "NAME"".
bool BeginComment(const std::string& Line, std::string& Kind, std::string& Name) {
  static constexpr std::string_view kBegin = "! Begin ", kFile = " file \"";
  const std::string t = rtl::TrimRight(Line);
  if (!StartsWith(t, kBegin) || t.size() < kBegin.size() + kFile.size() + 2 || t.back() != '"') return false;
  const std::size_t open = t.rfind('"', t.size() - 2);  // a name holds no quote
  if (open == std::string::npos || open + 1 < kBegin.size() + 1 + kFile.size()) return false;
  const std::size_t kindEnd = open + 1 - kFile.size();
  if (t.compare(kindEnd, kFile.size(), kFile) != 0) return false;
  Kind = t.substr(kBegin.size(), kindEnd - kBegin.size());
  Name = t.substr(open + 1, t.size() - open - 2);
  return true;
}

// The user's files a Begin comment may stand for: the name from the
// simulation's folder (as its cell holds it); for the CMFSTART file, whose
// comment gives only its own name, the CMFSTART files of the simulation.
std::vector<std::string> CandidateFiles(const std::string& Kind, const std::string& Name) {
  const simdet::TSimRecord& R = dravol::SimRec();
  std::vector<std::string> files{simdet::CMFBitFullFileName(R, Name)};
  if (Kind == "CMFSTART")
    for (int t = 1; t <= 3; ++t) {
      const std::string f = simdet::CMFStartFile(R, t);
      if (!f.empty() && rtl::ExtractFileName(f) == Name && std::find(files.begin(), files.end(), f) == files.end())
        files.push_back(f);
    }
  return files;
}

// How many lines the program copies from a file into a Command file: it
// reads the file as it does when it writes one. -1 when it cannot be read
// (only a regular file is read: a device or a pipe may never end).
std::int64_t LinesCopied(const std::string& File) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(File, ec)) return -1;
  TTextOut copy;
  std::string msg;
  if (!AppendFileLines(copy, File, false, msg)) return -1;
  return std::count(copy.Text.begin(), copy.Text.end(), '\n');
}

// The stretches the program copied in. The program writes a Begin comment,
// every line of the user's file and then the End comment, so the End that
// closes a Begin is the line just after as many lines as that file has: a
// user's own comment that reads like a Begin or an End comment lies inside
// the stretch and is passed over. A Begin whose file cannot be read now or
// no longer has that many lines (it changed after the run) marks no
// stretch: its lines are named as lines of the Command file.
std::vector<TPasted> PastedFiles(const std::vector<std::string>& Cmf) {
  std::vector<TPasted> out;
  std::map<std::string, std::int64_t> lines;  // each file read once
  for (std::size_t i = 0; i < Cmf.size(); ++i) {
    std::string kind, name;
    if (!BeginComment(Cmf[i], kind, name)) continue;
    const std::string end = "! End " + kind + " file ";
    for (const std::string& file : CandidateFiles(kind, name)) {
      const auto known = lines.find(file);
      const std::int64_t n = known != lines.end() ? known->second : lines[file] = LinesCopied(file);
      if (n < 0 || static_cast<std::uint64_t>(n) >= Cmf.size() - i - 1) continue;
      const std::size_t last = i + 1 + static_cast<std::size_t>(n);
      if (!StartsWith(Cmf[last], end)) continue;
      out.push_back(TPasted{kind, file, i + 1, last});
      i = last;
      break;
    }
  }
  return out;
}

struct TStatement {
  std::size_t Line = 0;  // of its first word (0-based)
  std::string Text;      // its words, as written
};


// The statement opens a verbal description: "verbal description =", in
// any case, blanks around the words.
bool OpensVerbalDescription(std::string_view Text) {
  std::size_t i = 0;
  while (i < Text.size() && IsBlank(Text[i])) ++i;
  if (!WordAt(Text, i, "verbal")) return false;
  i += 6;
  const std::size_t gap = i;
  while (i < Text.size() && IsBlank(Text[i])) ++i;
  if (i == gap || !WordAt(Text, i, "description")) return false;
  i += 11;
  while (i < Text.size() && IsBlank(Text[i])) ++i;
  return i < Text.size() && Text[i] == '=';
}

// The statements as the model's reader counts them: it reads the first
// characters of each line, each statement ends at a ";", text from "!" on
// is a comment ("!!" is one "!"), and the lines of a verbal description
// are taken whole up to the line that ends in ";". Open: the statement no
// ";" ends before the file does (empty Text when there is none).
std::vector<TStatement> Statements(const std::vector<std::string>& Cmf, TStatement* Open = nullptr) {
  std::vector<TStatement> out;
  TStatement cur;
  bool open = false, verbal = false;
  auto add = [&](std::string_view Part, std::size_t Line) {
    const std::string t = rtl::Trim(Part);
    if (t.empty()) return;
    if (!open) {
      cur = TStatement{Line, ""};
      open = true;
    }
    cur.Text += (cur.Text.empty() ? "" : " ") + t;
  };
  for (std::size_t i = 0; i < Cmf.size(); ++i) {
    const std::string part = StatementPart(Cmf[i]);
    const std::string_view l(part);
    if (verbal) {
      add(l, i);
      const std::string t = rtl::Trim(l);
      if (!t.empty() && t.back() == ';') {
        out.push_back(cur);
        open = verbal = false;
      }
      continue;
    }
    std::size_t from = 0;
    for (;;) {
      const std::size_t semi = l.find(';', from);
      add(l.substr(from, semi == std::string_view::npos ? std::string_view::npos : semi - from), i);
      if (semi == std::string_view::npos) break;
      if (open) {  // a ";" with no statement before it counts none
        cur.Text += " ;";
        out.push_back(cur);
      }
      open = false;
      from = semi + 1;
    }
    // A verbal description not ended on its first line: the lines that
    // follow are its text.
    if (open && OpensVerbalDescription(cur.Text)) verbal = true;
  }
  if (Open) *Open = open ? cur : TStatement{};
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

// The names a line of the model's reason quotes: 'qq', or 'x' and '"srv"'
// (a name is one or more characters, neither quote nor blank, between
// quotes).
std::vector<std::string> QuotedNames(const std::string& Line) {
  std::vector<std::string> names;
  for (std::size_t i = Line.find('\''); i != std::string::npos; i = Line.find('\'', i + 1)) {
    std::size_t e = i + 1;
    while (e < Line.size() && Line[e] != '\'' && Line[e] != ' ') ++e;
    if (e < Line.size() && Line[e] == '\'' && e > i + 1) {
      names.push_back(Line.substr(i + 1, e - i - 1));
      i = e;
    }
  }
  return names;
}

// The model's report of an error in a statement, a line as it writes it:
// " %% Syntax error in Command file statement number N near" (or
// "Semantic"). The statement number of the last such line of the model's
// own (it stops at the first error; the statement it shows above the line
// may read like one): -1 when there is none, 0 when its number cannot be a
// statement's.
// The number of the statement a line of the model's reports as it writes
// them, "%% Syntax error in Command file statement number N near" (or
// "Semantic"): -1 when the line is no such report, 0 when its number cannot
// be a statement's.
std::int64_t StatementReportNumber(const std::string& Trimmed) {
  static constexpr std::string_view kAfterKind = " error in Command file statement number ";
  std::string_view rest(Trimmed);
  if (!StartsWith(rest, "%% ")) return -1;
  rest.remove_prefix(3);
  if (StartsWith(rest, "Syntax"))
    rest.remove_prefix(6);
  else if (StartsWith(rest, "Semantic"))
    rest.remove_prefix(8);
  else
    return -1;
  if (!StartsWith(rest, kAfterKind)) return -1;
  rest.remove_prefix(kAfterKind.size());
  std::size_t digits = 0;
  while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
  if (digits == 0 || rest.substr(digits) != " near") return -1;
  std::int32_t n = 0;
  if (!rtl::TryStrToInt(rest.substr(0, digits), n) || n < 1) return 0;
  return n;
}

bool IsStatementReport(const std::string& Trimmed) { return StatementReportNumber(Trimmed) >= 0; }

std::int64_t ReportedStatement(const std::vector<std::string>& Log, const std::vector<bool>& Own) {
  for (std::size_t i = Log.size(); i-- > 0;) {
    if (!Own[i]) continue;
    const std::int64_t n = StatementReportNumber(rtl::Trim(Log[i]));
    if (n >= 0) return n;
  }
  return -1;
}

const TPasted* PastedAt(const std::vector<TPasted>& Pasted, std::size_t Line) {
  for (const TPasted& p : Pasted)
    if (Line >= p.First && Line < p.Last) return &p;
  return nullptr;
}

std::string Article(const std::string& Kind) { return "the " + Kind + " file"; }

// The model refuses a line of its Command file longer than this before
// its comment.
constexpr std::size_t kMostLineLength = 500;

// A statement as a message shows it: a long one cut.
std::string Shown(const std::string& Text) {
  return Text.size() <= kMostShown ? Text : Text.substr(0, kMostShown) + " ...";
}

// Where the model's report of why it stopped lies in its log: From, its
// first line; To, the line "(ERROR RETURN FROM ROUTINE ...)" after it (the
// log's size for both when there is none of either).
void ReasonSpan(const std::vector<std::string>& Log, const std::vector<bool>& own, std::size_t& from,
                std::size_t& to) {
  from = Log.size();
  to = Log.size();
  // The box of an internal error (between two frames) is passed over.
  bool inBox = false;
  for (std::size_t i = Log.size(); i-- > 0;) {
    if (!own[i]) continue;
    const std::string t = rtl::Trim(Log[i]);
    if (StartsWith(t, "(ERROR RETURN FROM ROUTINE")) to = i;
    if (IsBoxFrame(t)) inBox = !inBox;
    if (inBox || IsBoxFrame(t)) continue;
    // A "%%" line above the model's going on with its work is no report of
    // why it stopped.
    if (to < Log.size() && i < to && IsTraceLine(t)) break;
    if (StartsWith(t, "%%") && !rtl::SameText(t.substr(0, std::min<std::size_t>(t.size(), 3)), "%%W") && i < to) {
      from = i;
      break;
    }
  }
  if (from == Log.size() && to < Log.size()) {
    // No "%%" line: the lines the model wrote after its progress lines.
    from = to;
    inBox = false;
    for (std::size_t i = to; i-- > 0;) {
      const std::string t = rtl::Trim(Log[i]);
      if (t.empty()) continue;
      if (own[i] && IsBoxFrame(t)) inBox = !inBox;
      if (inBox || IsBoxFrame(t)) continue;
      if (!own[i] || IsProgressLine(t) || EndsEarlierNote(t) || IsManualReferenceLine(t) || IsTraceLine(t)) break;
      from = i;
    }
  }
}

// The file a statement names after its word "file" (any case), its double
// quotes dropped; "" when it names none.
std::string FileOfStatement(const std::string& Text) {
  for (std::size_t i = 0; i + 4 <= Text.size(); ++i) {
    if (!WordAt(Text, i, "file")) continue;
    const bool before = i == 0 || IsBlank(Text[i - 1]);
    const std::size_t e = i + 4;
    if (!before || (e < Text.size() && !IsBlank(Text[e]))) continue;
    std::size_t b = e;
    while (b < Text.size() && IsBlank(Text[b])) ++b;
    if (b >= Text.size() || Text[b] == ';' || Text[b] == '=') return "";
    if (Text[b] == '"') {
      const std::size_t close = Text.find('"', b + 1);
      return close == std::string::npos ? "" : Text.substr(b + 1, close - b - 1);
    }
    std::size_t k = b;
    while (k < Text.size() && !IsBlank(Text[k]) && Text[k] != ';') ++k;
    return Text.substr(b, k - b);
  }
  return "";
}

// Line names Name whole: what stands around it is a quote, a blank, a
// parenthesis or nothing.
bool Mentions(const std::string& Line, const std::string& Name) {
  if (Name.empty()) return false;
  const auto edge = [](char c) { return c == ' ' || c == '\'' || c == '"' || c == '(' || c == ')' || c == '\t'; };
  for (std::size_t at = Line.find(Name); at != std::string::npos; at = Line.find(Name, at + 1)) {
    const std::size_t e = at + Name.size();
    if ((at == 0 || edge(Line[at - 1])) && (e == Line.size() || edge(Line[e]) || (Line[e] == '.' && e + 1 == Line.size())))
      return true;
  }
  return false;
}

// The statement whose data file the model was reading when it stopped: the
// file the model last opened for a statement ("(Opened, as text, existing
// file 'x.txt'.)", with no note of its progress after it) or
// one its report or the routine's error names ("corrupted file
// polx.har"). The first of the user's statements that names that file (the
// model reads them in order).
const TStatement* StatementReadingFile(const std::vector<std::string>& Log, const std::vector<bool>& Own,
                                       std::size_t From, std::size_t To, const std::vector<TStatement>& Statements,
                                       const std::vector<TPasted>& Pasted) {
  std::vector<std::string> said;
  for (std::size_t i = From; i <= To + 1 && i < Log.size(); ++i)
    if (Own[i]) said.push_back(Log[i]);
  // The note must be the model's last before its report: a note of its
  // progress after it ("(All components of 'b' ...)", "(Accumulated shock
  // ...)") means the file was read and the model went on.
  for (std::size_t i = std::min(To, Log.size()); i-- > 0;) {
    if (!Own[i]) continue;
    const std::string t = rtl::Trim(Log[i]);
    if (StartsWith(t, "(Opened")) {
      said.push_back(t);
      break;
    }
    if (StartsWith(t, "(")) break;
  }
  for (const TStatement& s : Statements) {
    if (!PastedAt(Pasted, s.Line)) continue;
    const std::string file = SolverFileName(FileOfStatement(s.Text));
    if (std::any_of(said.begin(), said.end(), [&](const std::string& l) { return Mentions(l, file); })) return &s;
  }
  return nullptr;
}

// A report the model gave while it read its Command file, which it echoes
// line by line as it reads: the line it had read last before the report
// (0-based in Cmf), or -1 when the report came after the reading.
std::int64_t LineReadBeforeReport(const std::vector<std::string>& Log, const std::vector<std::string>& Cmf,
                                  std::size_t From) {
  std::size_t start = Log.size();
  for (std::size_t i = 0; i < Log.size() && i < From; ++i) {
    const std::string t = rtl::Trim(Log[i]);
    if (t == "--> Reading the Command file.") start = i;
    if (t == "(Finished reading the command file.)") start = Log.size();
  }
  if (start >= From) return -1;
  // Every line of the file is echoed in turn; the model's own lines come
  // between them.
  std::int64_t last = -1;
  std::size_t j = 0;
  for (std::size_t i = start + 1; i < From && j < Cmf.size(); ++i)
    if (rtl::Trim(Log[i]) == rtl::Trim(AsRead(Cmf[j]))) last = static_cast<std::int64_t>(j++);
  return last;
}

// What the model wrote of the error just before its "%%" report of a
// statement's semantic error: it names the fault ("Unknown set name
// 'HEAVY'."), then echoes the statement and points into it with a "?"
// above the "%%" line. The lines above that echo, up to the model's "?"
// under the text it was reading (or a blank, progress or echoed line);
// none unless the "%%" line comes right after the pointer.
std::vector<std::string> ReasonBeforeReport(const std::vector<std::string>& Log, const std::vector<bool>& Own,
                                            std::size_t From) {
  std::size_t i = From;
  while (i > 0 && rtl::Trim(Log[i - 1]).empty()) --i;
  if (i == 0 || rtl::Trim(Log[i - 1]) != "?") return {};
  --i;
  // The echoed statement and the blanks around it. The echo is one line,
  // the statement's text or the part of it around the fault: a long
  // statement, or one written over several lines, reads like none of the
  // Command file's lines.
  while (i > 0 && rtl::Trim(Log[i - 1]).empty()) --i;
  if (i > 0) --i;
  while (i > 0 && (rtl::Trim(Log[i - 1]).empty() || !Own[i - 1])) --i;
  std::vector<std::string> before;
  for (; i > 0; --i) {
    const std::string t = rtl::Trim(Log[i - 1]);
    if (t.empty() || t == "?" || !Own[i - 1] || IsProgressLine(t) || EndsEarlierNote(t) || StartsWith(t, "%%") ||
        IsManualReferenceLine(t) || IsHeading(t))
      break;
    before.insert(before.begin(), t);
  }
  return before;
}

// The model names the lines of its own Command file a statement stands on
// ("Statement number 12 is line 14 of the Command file .../x.cmf: ...", "The
// shock statement is line ...", and the closure's statements under "The
// closure is made by these statements of the Command file ...:"). A job's
// Command file is the orchestrator's, which names the user's own file and
// line in their place: these lines are no part of the reason it reports.
// After "line" at At: "s"? " N" (" to M")?; the position after it, or npos.
std::size_t AfterLines(const std::string& Text, std::size_t At) {
  if (At < Text.size() && Text[At] == 's') ++At;
  const auto number = [&](std::size_t i) {
    if (i >= Text.size() || Text[i] != ' ') return std::string::npos;
    std::size_t e = i + 1;
    while (e < Text.size() && std::isdigit(static_cast<unsigned char>(Text[e]))) ++e;
    return e > i + 1 ? e : std::string::npos;
  };
  std::size_t e = number(At);
  if (e != std::string::npos && Text.compare(e, 3, " to") == 0) {
    const std::size_t to = number(e + 3);
    if (to != std::string::npos) e = to;
  }
  return e;
}

bool NamesOwnCommandFileLine(const std::string& Trimmed, bool& InClosureList) {
  static constexpr std::string_view kList = "The closure is made by these statements of the Command file";
  if (StartsWith(Trimmed, kList)) {
    InClosureList = true;
    return true;
  }
  if (InClosureList && StartsWith(Trimmed, "line")) {
    const std::size_t e = AfterLines(Trimmed, 4);
    if (e != std::string::npos && Trimmed.compare(e, 2, ": ") == 0) return true;
  }
  InClosureList = false;
  const std::size_t is = Trimmed.find(" is line");
  if (is == std::string::npos) return false;
  const std::string subject = Trimmed.substr(0, is);
  const bool named = StartsWith(subject, "Statement number ") ||
                     (StartsWith(subject, "The ") && subject.size() > 10 &&
                      subject.compare(subject.size() - 10, 10, " statement") == 0);
  const std::size_t e = AfterLines(Trimmed, is + 8);
  return named && e != std::string::npos && Trimmed.compare(e, 20, " of the Command file") == 0;
}

}  // namespace

std::vector<std::string> ModelFailureReason(const std::vector<std::string>& Log, int MostLines,
                                            bool UpToReferences) {
  // Only the model's own lines: a line of the Command file it echoes (a
  // user's comment among them) is never part of its reason.
  const std::vector<bool> own = ModelsOwnLines(Log);
  std::size_t from = 0, to = 0;
  ReasonSpan(Log, own, from, to);
  // A report given while the Command file was read is followed by the
  // rest of that file as the model echoes it: the reason ends there.
  const bool report = from < Log.size() && StartsWith(rtl::Trim(Log[from]), "%%");
  std::vector<std::string> before;
  if (report) before = ReasonBeforeReport(Log, own, from);
  std::vector<std::string> lines;
  bool inBox = false, inClosureList = false;
  for (std::size_t i = from; i < to; ++i) {
    const std::string t = rtl::Trim(Log[i]);
    if (t.empty()) continue;
    if (UpToReferences && StartsWith(t, "[See Section")) break;
    if (!lines.empty() && !own[i]) break;
    if (IsBoxFrame(t)) inBox = !inBox;
    if (inBox || IsBoxFrame(t)) continue;
    if (NamesOwnCommandFileLine(t, inClosureList)) continue;
    lines.push_back(t);
  }
  // The model's report of a statement's error ("%% Semantic error in
  // Command file statement number N near" and "character number M."), below
  // its echo of the statement, says where; the lines after it say why: they
  // come first, unless the reason stands above the echo.
  if (before.empty() && lines.size() > 2 && IsStatementReport(lines[0]) && StartsWith(lines[1], "character number "))
    std::rotate(lines.begin(), lines.begin() + 2, lines.end());
  std::vector<std::string> reason = before;
  reason.insert(reason.end(), lines.begin(), lines.end());
  // Without a report of its own the model's reason is the error the routine
  // returned, on the line after its return, with the lines the model wrote
  // just before (a Header Array file that is no such file, a text file with
  // nothing in it, memory or disk space run out).
  std::string error;
  if (!report && to + 1 < Log.size()) {
    const std::string t = rtl::Trim(Log[to + 1]);
    if (StartsWith(t, "(E-") || StartsWith(t, "(E -")) error = t;
  }
  const int most = std::max(MostLines - (error.empty() ? 0 : 1), 0);
  if (static_cast<int>(reason.size()) > most) reason.resize(static_cast<std::size_t>(most));
  if (!error.empty() && MostLines > 0) reason.push_back(error);
  return reason;
}

namespace {

// The user's files of a kind (its name holds Word, "Closure" or "Shocks")
// pasted into the Command file: "A (the Common Closure file) and B (...)".
std::string PastedOfKind(const std::vector<TPasted>& Pasted, const char* Word) {
  std::string files;
  std::size_t count = 0, k = 0;
  for (const TPasted& p : Pasted) count += p.Kind.find(Word) != std::string::npos;
  for (const TPasted& p : Pasted) {
    if (p.Kind.find(Word) == std::string::npos) continue;
    files += std::string(k == 0 ? "" : k + 1 == count ? " and " : ", ") + p.File + " (" + Article(p.Kind) + ")";
    ++k;
  }
  return files;
}

// A line of the model's saying the matrix of the equations is singular.
bool Singular(const std::string& Line) {
  const std::string l = rtl::LowerCase(Line);
  return l.find("lhs matrix") != std::string::npos && l.find("singular") != std::string::npos;
}

// The model stopped while it solved the equations of a step or put the
// steps together: their LU decomposition found them singular, or an
// arithmetic problem arose once it had begun to solve them (at the
// solver's calls, in the backsolve, while it combined the steps, or in a
// formula of a later pass, whose values come from the solution so far).
// An arithmetic problem before the first LU decomposition lies in the data.
bool SolvingFailed(const std::vector<std::string>& Log, const std::vector<std::string>& Reason) {
  if (std::any_of(Reason.begin(), Reason.end(), Singular)) return true;
  bool atSolver = false, arithmetic = false;
  for (const std::string& l : Reason) {
    const bool problem = StartsWith(l, "This problem occurred");
    arithmetic = arithmetic || problem || StartsWith(l, "%% Error doing formula for coefficient");
    atSolver = atSolver || (problem && (l.find("KXLU") != std::string::npos || l.find("MA48") != std::string::npos ||
                                        l.find("LU decomposition") != std::string::npos ||
                                        l.find("backsolve") != std::string::npos));
  }
  if (atSolver) return true;
  return arithmetic && std::any_of(Log.begin(), Log.end(), [](const std::string& l) {
           return StartsWith(rtl::Trim(l), "(Calculating the LU decomposition");
         });
}

// The model's last measure of how well its solution of a pass analysed
// afresh satisfies the equations says it does not at all (an infinite or
// undefined backward error): it found no solution.
bool NoSolutionFound(const std::vector<std::string>& Log) {
  for (auto l = Log.rbegin(); l != Log.rend(); ++l) {
    const std::size_t at = l->find("[Analysed afresh,");
    if (at == std::string::npos) continue;
    const std::size_t b = l->find("backward error ", at);
    if (b == std::string::npos) return false;
    const std::string value = rtl::UpperCase(l->substr(b + 15, 3));
    return value == "INF" || value == "NAN" || value == "-NA";
  }
  return false;
}

// The name of the variable whose size a statement passed, in the model's
// words "Variable 'NAME' only has N components" or "... of variable 'NAME'
// but this only has N components"; empty when no line of the reason says so.
std::string VariableTooSmall(const std::vector<std::string>& Reason) {
  static constexpr std::string_view kStart = "ariable '";
  for (const std::string& l : Reason) {
    const std::size_t at = l.find(kStart);
    if (at == std::string::npos) continue;
    const std::size_t from = at + kStart.size();
    const std::size_t end = l.find('\'', from);
    if (end != std::string::npos && end > from && l.find("only has ", end) != std::string::npos)
      return l.substr(from, end - from);
  }
  return "";
}

// The subtotal the model was reading when it stopped: it heads each
// subtotal statement's reading "SHOCKED VARIABLES DEFINING SUBTOTAL NUMBER
// N" and, once it has read the statement, writes "(Subtotal description is
// 'D'.)"; the statement is the Command file's subtotal statement of that
// heading's turn (an approximate run's cumulative solution takes a number
// too, without a statement). Turn 0: the model was reading none.
struct TSubtotalRead {
  std::size_t Turn = 0;
  std::string Number, Description;
};

TSubtotalRead SubtotalBeingRead(const std::vector<std::string>& Log, const std::vector<bool>& Own, std::size_t To) {
  static constexpr std::string_view kHeading = "SHOCKED VARIABLES DEFINING SUBTOTAL NUMBER ";
  static constexpr std::string_view kDescription = "(Subtotal description is '";
  TSubtotalRead r;
  for (std::size_t i = 0; i < To && i < Log.size(); ++i) {
    if (!Own[i]) continue;
    const std::string t = rtl::Trim(Log[i]);
    if (StartsWith(t, kHeading)) {
      ++r.Turn;
      r.Number = rtl::Trim(t.substr(kHeading.size()));
      r.Description.clear();
    } else if (r.Turn > 0 && StartsWith(t, kDescription) && t.size() >= kDescription.size() + 3 &&
               t.compare(t.size() - 3, 3, "'.)") == 0) {
      r.Description = t.substr(kDescription.size(), t.size() - kDescription.size() - 3);
    } else if (StartsWith(t, "(Number of subtotal columns is") || IsTraceLine(t) || IsHeading(t)) {
      // The subtotals are read, and the model has gone on with its work:
      // a later failure is not a subtotal's.
      r = {};
    }
  }
  return r;
}

bool IsSubtotalStatement(const TStatement& S) {
  const std::vector<std::string> w = Words(S.Text);
  return !w.empty() && SameText(w.front(), "subtotal");
}

}  // namespace

std::vector<std::string> FailedStatementSource(const std::vector<std::string>& Log) {
  const std::string cmfName = CommandFileOfLog(Log);
  if (cmfName.empty()) return {};
  bool ok = false;
  const std::vector<std::string> cmf = ReadLines(cmfName, ok);
  if (!ok) return {};
  const std::vector<TPasted> pasted = PastedFiles(cmf);
  TStatement unended;
  const std::vector<TStatement> statements = Statements(cmf, &unended);
  const auto at = [&](const char* What, std::size_t Line, const std::string& Text) -> std::vector<std::string> {
    if (const TPasted* p = PastedAt(pasted, Line))
      return {std::string("The ") + What + " is line " + std::to_string(Line - p->First + 1) + " of " + p->File +
              " (" + Article(p->Kind) + "): " + Shown(Text)};
    return {std::string("The ") + What + " is line " + std::to_string(Line + 1) + " of the Command file " + cmfName +
            ": " + Shown(Text)};
  };
  const std::vector<bool> own = ModelsOwnLines(Log, cmf);
  std::size_t from = 0, to = 0;
  ReasonSpan(Log, own, from, to);
  // A subtotal statement is named with the subtotal it defines, as the
  // model's log numbers it.
  const TSubtotalRead subtotal = SubtotalBeingRead(Log, own, from);
  const auto where = [&](const TStatement& S) {
    std::vector<std::string> out = at("statement", S.Line, S.Text);
    if (subtotal.Turn > 0 && IsSubtotalStatement(S))
      out.push_back("It defines subtotal number " + subtotal.Number +
                    (subtotal.Description.empty() ? std::string(".")
                                                  : " (Subtotal description is '" + subtotal.Description + "')."));
    return out;
  };
  // A statement the model's report numbers.
  const std::int64_t n = ReportedStatement(Log, own);
  if (n >= 1 && static_cast<std::uint64_t>(n) <= statements.size())
    return where(statements[static_cast<std::size_t>(n - 1)]);
  if (n >= 0) return {};
  const std::vector<std::string> reason = ModelFailureReason(Log, 16, true);
  // A line too long for the model, which it names by its first or last
  // characters: the first such line (it stops there).
  if (std::any_of(reason.begin(), reason.end(),
                  [](const std::string& l) { return l.find("Command file is too long.") != std::string::npos; })) {
    for (std::size_t i = 0; i < cmf.size(); ++i)
      if (StatementPart(cmf[i]).size() > kMostLineLength) return at("line", i, rtl::Trim(cmf[i]));
    return {};
  }
  // A closure the model finds invalid as a whole: the files it was made of.
  const bool closure = std::any_of(reason.begin(), reason.end(), [](const std::string& l) {
    return l.find("more exogenous") != std::string::npos || l.find("more endogenous") != std::string::npos;
  });
  if (closure) {
    const std::string files = PastedOfKind(pasted, "Closure");
    if (files.empty()) return {};
    return {"The closure is made of " + files + "."};
  }
  // The equations of the period could not be solved (the matrix is
  // singular, or their solution overflowed): no statement is at fault, but
  // the period's closure and shocks are what the user chose.
  if (SolvingFailed(Log, reason)) {
    const std::string closureFiles = PastedOfKind(pasted, "Closure");
    if (closureFiles.empty()) return {};
    const std::string shockFiles = PastedOfKind(pasted, "Shocks");
    std::vector<std::string> out;
    if (std::any_of(reason.begin(), reason.end(), Singular))
      out.push_back("The equations have no solution with this closure (their matrix is singular).");
    else if (NoSolutionFound(Log))
      out.push_back("The equations have no solution with this closure and these shocks: the model's solution does "
                    "not satisfy them (its backward error is not finite).");
    out.push_back("The closure is made of " + closureFiles + ".");
    out.push_back(shockFiles.empty() ? "The shocks are those of the Command file " + cmfName + "."
                                     : "The shocks are from " + shockFiles + ".");
    return out;
  }
  // A statement that holds every name the first line of the reason quotes
  // (the model goes through the statements in order, so the first such one
  // of the user's files), besides its keyword, which many statements share.
  // A report of reading a data file ("When reading ... from a text file")
  // quotes the words of that file, not of a statement: its statement is the
  // one whose file the model was reading.
  // A subtotal the model refused as a whole (none of its components
  // exogenous): the subtotal statement of the turn it was reading.
  if (subtotal.Turn > 0 && !reason.empty()) {
    std::size_t turn = 0;
    for (const TStatement& s : statements)
      if (IsSubtotalStatement(s) && ++turn == subtotal.Turn) return where(s);
  }
  std::vector<std::string> names;
  const bool readingData = !reason.empty() && StartsWith(reason[0], "When reading ");
  for (const std::string& l : reason) {
    if (readingData) break;
    names = QuotedNames(l);
    if (!names.empty()) break;
  }
  for (const TStatement& s : statements) {
    if (names.empty()) break;
    if (!PastedAt(pasted, s.Line)) continue;
    const std::vector<std::string> w = Words(s.Text);
    const bool all = std::all_of(names.begin(), names.end(), [&](const std::string& name) {
      return std::any_of(w.begin() + (w.empty() ? 0 : 1), w.end(), [&](const std::string& x) { return SameText(x, name); });
    });
    if (all) return where(s);
  }
  // A data file the model could not read: the statement that names it.
  if (const TStatement* s = StatementReadingFile(Log, own, from, to, statements, pasted)) return where(*s);
  // A word the model's reader refused: the statement it was reading, the
  // one on that line that holds the word the report quotes, else the last
  // that began by then. That may be one no ";" ends ("!!", one "!", on the
  // last line of a user's file): the model refuses its first word.
  const std::int64_t line = LineReadBeforeReport(Log, cmf, from);
  if (line < 0) return {};
  std::vector<const TStatement*> read;
  for (const TStatement& s : statements) read.push_back(&s);
  if (!unended.Text.empty()) read.push_back(&unended);
  const TStatement* found = nullptr;
  for (const TStatement* p : read) {
    const TStatement& s = *p;
    if (static_cast<std::int64_t>(s.Line) > line) break;
    found = &s;
    const bool quoted = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
      return s.Text.find(name) != std::string::npos;
    });
    if (static_cast<std::int64_t>(s.Line) == line && quoted) break;
  }
  if (!found) return {};
  return where(*found);
}

namespace {

// The model's reader names the routine and the line of its own code that met
// a data file it could not read: words of the program, which read as a line
// of the data file. What it met is said in their place, from the stop that
// follows "(ERROR RETURN FROM ROUTINE".
std::string ReaderStopInWords(const std::vector<std::string>& Log) {
  for (std::size_t i = Log.size(); i-- > 0;) {
    if (!StartsWith(rtl::Trim(Log[i]), "(ERROR RETURN FROM ROUTINE")) continue;
    std::string e = i + 1 < Log.size() ? rtl::Trim(Log[i + 1]) : std::string();
    if (!StartsWith(e, "(E-") || e.back() != ')') return "";
    e = rtl::Trim(e.substr(3, e.size() - 4));
    static const std::pair<const char*, const char*> words[] = {
        {"End of file during read", "The file ends inside a header: it may have been cut short."},
        {"Record length mismatch", "A record of the file does not end as it begins: the file is damaged."},
        {"Nonblank at start of record", "A record of the file does not begin as a header's does: the file is damaged."},
        {"Error in read", "The file could not be read."}};
    for (const auto& [stop, said] : words)
      if (e == stop) return said;
    return e + ".";
  }
  return "";
}

// The first-period data file the model says it could not read ("while
// reading file \"NAME\""), as the sim details name it: "It is the original
// data file with logical name L, named on line N of FILE."; empty for any
// other file.
std::string UnreadDataFileSource(const std::string& Line) {
  const std::string key = "while reading file \"";
  const std::size_t at = Line.find(key);
  if (at == std::string::npos) return "";
  const std::size_t end = Line.find('"', at + key.size());
  if (end == std::string::npos) return "";
  const std::string file = Line.substr(at + key.size(), end - at - key.size());
  namespace fs = std::filesystem;
  for (const simdet::TFirstPeriodFile& f : dravol::state.FirstYearInputFilesListBox) {
    if (f.FileName.empty() || rtl::ExtractFileName(f.FileName) == "??") continue;
    std::error_code ec;
    const fs::path full = fs::path(dravol::SimRec().SimDir) / f.FileName;
    if (full.lexically_normal() != fs::path(file).lexically_normal() && !fs::equivalent(full, file, ec)) continue;
    const simdet::TInputFileOrigin origin = simdet::FirstYearInputFileOrigin(f.LogicalName);
    return "It is the original data file with logical name " + f.LogicalName +
           (origin.Line > 0 ? ", named on line " + std::to_string(origin.Line) + " of " + origin.File + "."
                            : std::string(" (see the Data part of the Model/Data page)."));
  }
  return "";
}

}  // namespace

std::string WriteFailureSaid(const std::string& Terminal) {
  static const int kWriteErrors[] = {ENOSPC, EDQUOT, EFBIG, EROFS, EIO};
  std::size_t end = Terminal.size();
  while (end > 0) {
    const std::size_t nl = Terminal.rfind('\n', end - 1);
    const std::size_t begin = nl == std::string::npos ? 0 : nl + 1;
    const std::string line = rtl::Trim(Terminal.substr(begin, end - begin));
    for (const int e : kWriteErrors)
      if (line.find(std::strerror(e)) != std::string::npos) return line;
    end = nl == std::string::npos ? 0 : nl;
  }
  return "";
}

std::string LastErrorSaid(const std::string& Terminal) {
  std::size_t end = Terminal.size();
  while (end > 0) {
    const std::size_t nl = Terminal.rfind('\n', end - 1);
    const std::size_t begin = nl == std::string::npos ? 0 : nl + 1;
    const std::string line = rtl::Trim(Terminal.substr(begin, end - begin));
    if (StartsWith(line, "%%")) return line;
    end = nl == std::string::npos ? 0 : nl;
  }
  return "";
}

std::string ProgramSays(const std::string& Program) {
  // A post-processing program's log is that program's word, not the model's.
  const std::string& model = simdet::model.SimProgramName;
  return Program.empty() || Program == model || Program == simdet::model.ModelFileName
             ? "The model says: "
             : "The program " + rtl::ExtractFileName(Program) + " says: ";
}

std::vector<std::string> FailureExplanation(const std::string& LogFile, const std::string& Program) {
  bool ok = false;
  const std::vector<std::string> log = ReadLines(LogFile, ok);
  if (!ok) return {};
  std::vector<std::string> out;
  const std::vector<std::string> reason = ModelFailureReason(log, 8, true);
  const std::string says = ProgramSays(Program);
  std::string dataFile;
  for (std::size_t i = 0; i < reason.size(); ++i) {
    if (dataFile.empty()) dataFile = UnreadDataFileSource(reason[i]);
    std::string line = reason[i];
    if (StartsWith(line, "This happened in routine ")) {
      line = ReaderStopInWords(log);
      if (line.empty()) continue;
    }
    out.push_back(out.empty() ? says + line : "  " + line);
  }
  if (!dataFile.empty()) out.push_back(dataFile);
  for (const std::string& l : FailedStatementSource(log)) out.push_back(l);
  // The variable's size comes from the data the sets were read from: those
  // files are named too, for a change of data shows as a statement of the
  // closure or shocks that no longer fits.
  if (const std::string v = VariableTooSmall(reason); !v.empty())
    for (const std::string& l : VariableSizeSources(v)) out.push_back(l);
  return out;
}

}  // namespace runeng
