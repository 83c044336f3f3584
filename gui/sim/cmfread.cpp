#include "gui/sim/cmfread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

#include "gui/sim/fileid.h"
#include "gui/sim/solvername.h"
#include "gui/forms/workarea.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_encoding.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/txtfile.h"
#include "platform/rtl/sysutils.h"
#include "runtime/regular_file.h"

namespace runeng {

namespace {

const char* const kFileNamingKeyWords[] = {"shock",           "ashock",          "tshock",     "percent_change",
                                           "change",          "final_level",     "tfinal_level", "achange",
                                           "tchange",         "apercent_change", "tpercent_change", "use",
                                           "take",            "modify",          "exogenous",  "endogenous"};

bool IsSpecial(char c) { return c == '=' || c == ';' || c == '(' || c == ')' || c == ','; }

}  // namespace

std::string StatementPart(const std::string& Line) {
  const std::string_view l(Line.data(), std::min(Line.size(), kModelReadWidth));
  std::string out;
  for (std::size_t i = 0; i < l.size(); ++i) {
    if (l[i] != '!') {
      out += l[i];
    } else if (i + 1 < l.size() && l[i + 1] == '!') {
      out += '!';
      ++i;
    } else {
      break;
    }
  }
  return out;
}

std::string StripComment(const std::string& Line) {
  // As the model reads a line: a "!" begins a comment that runs to the end
  // of the line, and "!!" stands for one "!" of the statement, inside
  // quotes as well ("a!!b.txt" names a!b.txt).
  std::string s = Line;
  std::size_t from = 0;
  while (true) {
    const std::size_t p = s.find('!', from);
    if (p == std::string::npos) break;
    if (p + 1 < s.size() && s[p + 1] == '!') {
      s.erase(p, 1);
      from = p + 1;
      continue;
    }
    s.resize(p);
    break;
  }
  return s;
}

namespace {

void ResetCursor(TOpenCMFFile& C) {
  C.KeyWord.clear();
  C.PreviousWord.clear();
  C.CurrentWord = ";";
  C.LineNo = C.FileName.empty() ? -1 : 0;
  C.CurPos = 0;
  C.NextPos = 1;
  C.CurrentLine.clear();
}

const std::vector<std::string>& Lines(const TOpenCMFFile& C) {
  static const std::vector<std::string> none;
  if (!C.FileName.empty()) return C.FileLines;
  return C.CMFLines ? *C.CMFLines : none;
}

// The part's lines as the Command file gets them: the text reader that
// copies a part in finds its encoding as it finds any text's (a byte-order
// mark, else its content) and reads UTF-16 as UTF-16, so the checks read the
// same text. A UTF-16 mark before bytes that are no UTF-16 text would be
// read as a line of foreign characters and the statements lost without a
// word: such a part is refused (NotText says what its bytes are).
bool ReadWholeFile(const std::string& Name, std::vector<std::string>& Out, std::string& ErrMsg,
                   std::string* NotText = nullptr) {
  Out.clear();
  // Not waiting on a pipe: a part that is not a regular file is refused.
  const int fd = OpenInWalk(Name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    ErrMsg = "Unable to open file " + Name;
    return false;
  }
  struct stat sb {};
  if (::fstat(fd, &sb) == 0 && !S_ISREG(sb.st_mode) && !S_ISDIR(sb.st_mode)) {
    ::close(fd);
    ErrMsg = "Unable to open file " + Name + ": it is not a regular file";
    return false;
  }
  if (S_ISDIR(sb.st_mode)) {
    ::close(fd);
    ErrMsg = "Unable to open file " + Name + ": it is a folder";
    return false;
  }
  std::string read;
  // Its text goes into a Command file: the bound of such a part.
  const int e = kxutil::ReadBytesFrom(fd, read, rt::kCommandPartBytes);
  std::string large = e == EFBIG ? rt::over_bound_read(fd, rt::kCommandPartBytes) : "";
  ::close(fd);
  if (e == 0) large = rt::too_many_lines(read, rt::kCommandPartLines);
  if (e != 0 || !large.empty()) {
    ErrMsg = !large.empty() ? "File " + Name + " is " + large : "Unable to read file " + Name;
    return false;
  }
  const rtl::TBytes bytes(read.begin(), read.end());
  rtl::TEncoding* enc = nullptr;
  std::size_t mark = 0;
  {
    rtl::TBytesStream s(bytes);
    mark = static_cast<std::size_t>(kxsysutils::FindStreamEncoding(&s, enc, kxsysutils::UTF8NEEncoding()));
  }
  const int cp = enc ? enc->CodePage() : 0;
  const bool utf16 = cp == rtl::CP_UTF16LE || cp == rtl::CP_UTF16BE;
  if (utf16 && mark > 0) {
    // What follows the mark must read as UTF-16 text of that byte order.
    rtl::TEncoding* rest = nullptr;
    rtl::TBytesStream s(rtl::TBytes(bytes.begin() + static_cast<std::ptrdiff_t>(mark), bytes.end()));
    kxsysutils::FindStreamEncoding(&s, rest, nullptr);
    if (bytes.size() > mark && (!rest || rest->CodePage() != cp)) {
      ErrMsg = "File " + Name + " is no UTF-16 text after its UTF-16 byte-order mark";
      if (NotText)
        *NotText = std::string("begins with the bytes ") + (cp == rtl::CP_UTF16LE ? "FF FE" : "FE FF") +
                   ", the mark of UTF-16 text, but what follows them is 8-bit text,\r\n"
                   "which would be read as UTF-16 and its statements lost.\r\n"
                   "Please save this file again as plain text (or wholly as UTF-16).";
      return false;
    }
  }
  // The statements the model reads begin after the mark, and so do those
  // checked here. The mark is looked for in the bytes read, not by opening
  // the file again by name.
  std::string text;
  if (utf16)
    text = enc->GetString(bytes.data() + mark, bytes.size() - mark);
  else
    text.assign(bytes.begin() + static_cast<std::ptrdiff_t>(mark), bytes.end());
  kxutil::SplitTextLines(text, Out);
  return true;
}

// One of the entries of a separator list: each entry ends with "@".
bool SplitList(const std::string& List, std::vector<std::string>& Entries) {
  Entries.clear();
  std::size_t from = 0;
  while (from < List.size()) {
    const std::size_t at = List.find('@', from);
    if (at == from) return false;
    if (at == std::string::npos) {
      Entries.push_back(List.substr(from));
      break;
    }
    Entries.push_back(List.substr(from, at - from));
    from = at + 1;
  }
  return true;
}

// The folder from which the model program takes the part's relative names.
std::string RunDirOf(const TOpenCMFFile& C) { return C.RunDir.empty() ? rtl::ExtractFileDir(C.FileName) : C.RunDir; }

std::string Trimmed(std::string s) {
  kxutil::ControlCharToSpace(s);
  return rtl::TrimRight(s);
}

bool Open(bool FromFile, const std::string& FileName, const std::vector<std::string>& L, TOpenCMFFile& C) {
  C = TOpenCMFFile{};
  if (FromFile) {
    std::string e;
    return InitialiseCMFFile(FileName, C, e);
  }
  return InitialiseCMFLines(L, C);
}

// BadLine: the line the offending statement begins on; BadTyped: its
// keyword as written.
bool DoCheck(bool FromFile, const std::string& FileName, const std::vector<std::string>& L, const std::string& List,
             bool Allowed, std::string& BadKeyWord, bool& ControlZ, const std::string& Description, int& BadLine,
             std::string* BadTyped = nullptr) {
  BadKeyWord.clear();
  BadLine = 0;
  ControlZ = false;
  if (FromFile && !kxsysutils::FileExists(FileName)) return false;
  std::vector<std::string> entries;
  if (!SplitList(List, entries)) {
    workarea::KXMsgDlg(Allowed ? "Interntal error - AllowedKeyWords not ok" : "Interntal error - NotAllowedKeyWords not ok",
                       wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return false;
  }
  TOpenCMFFile c;
  if (!Open(FromFile, FileName, L, c)) return false;
  bool found = false;
  CheckControlZ(c, found, Description);
  CloseCMFFile(c);
  if (found) {
    ControlZ = true;
    return false;
  }
  if (!Open(FromFile, FileName, L, c)) return false;
  bool ok = true;
  while (GetNextKeyWordCMFFile(c)) {
    std::string k = c.KeyWord;
    CMFExpandWord(k);
    bool inList = false;
    for (const std::string& e : entries)
      if (rtl::SameText(e, k)) inList = true;
    if (inList != Allowed) {
      BadKeyWord = k;
      if (BadTyped) *BadTyped = c.KeyWord;
      BadLine = StatementLineCMFFile(c);
      ok = false;
      break;
    }
  }
  CloseCMFFile(c);
  return ok;
}

const std::string kClosureList = "exogenous@endogenous@rest@swap@xset@xsubset@use@modify@take@xfile@file@";
const std::string kShocksList = "shock@subtotal@xset@xsubset@xfile@file@final_level@change@percent_change@";
const std::string kTypedShocks = "ashock@tshock@tfinal_level@achange@tchange@apercent_change@tpercent_change@";
const std::string kCMFSTARTList =
    "exogenous@endogenous@rest@swap@use@modify@take@shock@final_level@change@percent_change@ashock@tshock@"
    "tfinal_level@achange@tchange@apercent_change@tpercent_change@";

// The first words of the model's statements. The model takes a word that
// begins one of them as that statement ("sho" is "shock"); a word that
// begins none is no statement at all.
const char* const kModelStatementWords[] = {
    "accuracy", "achange", "apercent_change", "arithmetic", "ashock", "assertions", "auto_shocks", "automatic",
    "auxiliary", "avc", "base", "bcv", "change", "check-on-read", "closure", "complementarity", "condensation", "cpu",
    "cumulatively-retained", "cvl", "d1c", "data", "debug", "display", "doi", "dpn", "duplicate", "dws", "eaa",
    "endogenous", "equations", "esh", "exogenous", "extrapolation", "file", "final_level", "homogeneity",
    "identifier", "initialise", "initialize", "intermediate", "iz1", "kestranlu", "kxluepscolfilter",
    "kxlumaxcoldense", "kxluoptimize", "kxlusearchdepth", "kxluthresholdreuseu", "kxlutreataszero", "kz2", "levels",
    "log", "lu", "m28", "ma48", "markowitz", "mc66-blocks", "method", "minimum", "model", "modify", "nas", "nds",
    "nel", "neq", "newton", "nir", "nrp", "nsc", "nse", "nud", "nwe", "nwr", "nwt", "percent_change", "pivots",
    "postsim", "randomize", "range", "report", "rest", "rqf", "save", "scale", "servants", "set", "share_memory",
    "shock", "simulation", "slc", "solution", "ssl", "start", "statements", "steps", "structurally", "subintervals",
    "submatrix", "subtotal", "sui", "sup", "svi", "swap", "take", "tchange", "tear-case", "tfinal_level", "threads",
    "threshold", "tpercent_change", "tshock", "twc", "udc", "updated", "use", "verbal", "version", "whs",
    "writehav2", "writehav3", "xac-retained", "xdisplay", "xfile", "xpostsim", "xset", "xsubset", "xtransfer",
    "xwrite"};

bool BeginsModelStatement(const std::string& Typed) {
  const std::string w = rtl::LowerCase(Typed);
  if (w.empty()) return false;
  return std::any_of(std::begin(kModelStatementWords), std::end(kModelStatementWords),
                     [&](const char* s) { return std::string_view(s).substr(0, w.size()) == w; });
}

// One of the keywords the checks of closure, shock and CMFSTART files name.
bool IsCheckedKeyWord(const std::string& Expanded) {
  std::vector<std::string> entries;
  for (const std::string* l : {&kClosureList, &kShocksList, &kTypedShocks, &kCMFSTARTList}) {
    SplitList(*l, entries);
    for (const std::string& e : entries)
      if (e == Expanded) return true;
  }
  return Expanded == "save";
}

// The line on which the part's last statement begins when no ";" ends it;
// 0 when every statement is ended (or the part cannot be read). The part is
// read as the model reads it: "!!" is one "!" of a statement, and the model
// knows no "#".
int OpenLastStatementLine(const std::string& FileName) {
  std::vector<std::string> lines;
  std::string e;
  if (!ReadWholeFile(FileName, lines, e)) return 0;
  int open = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string part = StatementPart(lines[i]);
    kxutil::ControlCharToSpace(part);
    for (char c : part) {
      if (c == ';')
        open = 0;
      else if (open == 0 && c != ' ')
        open = static_cast<int>(i) + 1;
    }
  }
  return open;
}

// The keywords of the statements that give shocks: their values follow "=".
bool GivesShockValues(const std::string& Expanded) {
  static const char* const kinds[] = {"shock",           "ashock",          "tshock",  "final_level",
                                      "change",          "percent_change",  "achange", "tchange",
                                      "apercent_change", "tpercent_change", "tfinal_level"};
  return std::any_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return Expanded == k; });
}

// A statement of the part that the model refuses for what follows its
// keyword: a ";" where a statement should begin (the model knows no empty
// statement: "Unknown keyword ';'"), or a value of a shock statement's list
// that is no number. Line 0: none found.
struct TRefusedWord {
  int Line = 0;       // the line the statement begins on
  int WordLine = 0;   // the line of the word refused
  std::string Word;
  bool Empty = false;  // a ";" with no statement
  bool Comma = false;  // a value with a comma in it (a decimal comma)
};

// The word at column `Pos` (1-based) of `Line` as the model takes it: the
// model's words end only at a blank, "=" or ";", so "10,5" is one word.
std::string ModelWordAt(const std::string& Line, int Pos) {
  const auto ends = [](char c) { return c == ' ' || c == '\t' || c == '=' || c == ';'; };
  std::size_t b = static_cast<std::size_t>(std::max(Pos, 1) - 1), e = b;
  if (b >= Line.size()) return ",";
  while (b > 0 && !ends(Line[b - 1])) --b;
  while (e < Line.size() && !ends(Line[e])) ++e;
  return Line.substr(b, e - b);
}

TRefusedWord RefusedWord(const std::string& FileName) {
  TOpenCMFFile c;
  std::string e;
  if (!InitialiseCMFFile(FileName, c, e)) return {};
  // Where the walk is in a statement: its keyword still to come, before "="
  // or in statements without values, "select from" or the values' source
  // still to come, in a list of values, one value after "uniform" or "rate%".
  enum class At { Start, Other, Source, From, List, One, AfterOne };
  At at = At::Start;
  int line = 0;
  bool values = false;  // the statement's values are still to be read
  // A period placeholder as the statement's second word ("<year=B>"): its
  // "=" is the placeholder's, which the job replaces by a slice.
  bool second = false, placeholder = false;
  while (GetNextWordCMFFile(c)) {
    const std::string& w = c.CurrentWord;
    if (placeholder && w != ";") {
      placeholder = w.back() != '>';
      continue;
    }
    placeholder = false;
    if (second) {
      second = false;
      if (w[0] == '<') {
        placeholder = w.size() < 2 || w.back() != '>';
        continue;
      }
    }
    if (at == At::Start) {
      if (w == ";") return {c.LineNo, c.LineNo, w, true};
      // A verbal description takes whole lines up to one that ends in ";",
      // whatever they hold: the rest of the part is left to the model.
      const std::string lw = rtl::LowerCase(w);
      if (lw.size() >= 3 && std::string_view("verbal").substr(0, lw.size()) == lw) return {};
      std::string k = w;
      CMFExpandWord(k);
      line = c.LineNo;
      values = GivesShockValues(k);
      at = At::Other;
      second = values;
      continue;
    }
    if (w == ";") {
      at = At::Start;
      continue;
    }
    if (!values) continue;
    // The model reads a value up to a comma and refuses what is left: a
    // number written with a decimal comma ("10,5") is refused here, before
    // the run, with the word as the model would show it.
    if (w == "," && (at == At::Source || at == At::List || at == At::One || at == At::AfterOne))
      return {line, c.LineNo, ModelWordAt(c.CurrentLine, c.CurPos), false, true};
    if (at == At::AfterOne) {
      values = false;
      continue;
    }
    const std::string lw = rtl::LowerCase(w);
    switch (at) {
      case At::Other:
        if (w == "=") at = At::Source;
        break;
      case At::From:
        at = At::Source;
        break;
      case At::Source:
        if (lw == "select") {
          at = At::From;
        } else if (lw == "uniform" || lw == "rate%") {
          at = At::One;
        } else if (lw == "file" || lw == "coefficient") {
          values = false;  // read from elsewhere
        } else if (!MayBeShockValue(w)) {
          return {line, c.LineNo, w, false};
        } else {
          at = At::List;
        }
        break;
      case At::List:
      case At::One:
        if (!MayBeShockValue(w)) return {line, c.LineNo, w, false};
        if (at == At::One) at = At::AfterOne;
        break;
      case At::AfterOne:
      case At::Start:
        break;
    }
  }
  return {};
}

bool KindCheck(const std::string& FileName, const std::string& List, bool Allowed, const std::string& Kind,
               const std::string& NameLead, int HelpCtx, bool Silent, std::string& Msg) {
  Msg.clear();
  const std::string kind = Kind == "shock" ? std::string("shocks") : Kind;
  const auto where = [&](int Line) {
    return "The statement is line " + std::to_string(Line) + " of " + FileName + ".";
  };
  const auto refuse = [&](const std::string& Text) {
    Msg = Text;
    if (!Silent) workarea::KXMsgDlg(Msg, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), HelpCtx);
    return false;
  };
  // Text the Command file would not get as written.
  if (kxsysutils::FileExists(FileName)) {
    std::vector<std::string> lines;
    std::string e, notText;
    if (!ReadWholeFile(FileName, lines, e, &notText) && !notText.empty())
      return refuse("The " + kind + " file\r\n" + NameLead + FileName + "\r\n" + notText + "\r\n" + where(1));
    // Its text would not fit the job's Command file (or cannot be read at
    // all): the job would stop when its part comes, after the parts before.
    if (!e.empty())
      return refuse(e + ":\r\nthe " + kind + " file" + " cannot be copied into the job's Command file.");
  }
  std::string bad, typed;
  bool cz = false;
  int line = 0;
  const std::string desc = "in " + Kind + " file \r\n" + FileName;
  const bool ok = DoCheck(true, FileName, {}, List, Allowed, bad, cz, desc, line, &typed);
  if (cz) return false;
  // The job puts other statements after the part: a last statement left
  // open would run on into them (whatever its first word, as "!!", one "!",
  // on a last line of its own).
  const int open = ok || !bad.empty() ? OpenLastStatementLine(FileName) : 0;
  const auto refuseOpen = [&] {
    return refuse("The last statement of " + kind + " file\r\n" + NameLead + FileName + "\r\n" +
                  "has no \";\" at its end: the model would read it together with the statements\r\n"
                  "that come after it in the job's Command file.\r\n"
                  "Please end it with \";\".\r\n" + where(open));
  };
  if (ok) {
    if (open == 0) {
      const TRefusedWord r = RefusedWord(FileName);
      if (r.Line == 0) return true;
      if (r.Empty)
        return refuse("The " + kind + " file\r\n" + NameLead + FileName + "\r\n" +
                      "has a \";\" with no statement before it: the model takes every \";\" as the end of a\r\n"
                      "statement and refuses one that ends none (\"Unknown keyword ';'\").\r\n"
                      "Please remove it.\r\n" + where(r.Line));
      if (r.Comma)
        return refuse("The shock value \"" + r.Word + "\" in " + kind + " file\r\n" + NameLead + FileName + "\r\n" +
                      "holds more than one number: the model reads a value up to a comma and refuses what\r\n"
                      "is left. A decimal point is written \".\", never \",\".\r\n"
                      "Please change this file.\r\n" + where(r.Line) +
                      (r.WordLine != r.Line ? " The value is on line " + std::to_string(r.WordLine) + "." : ""));
      return refuse("The shock value \"" + r.Word + "\" in " + kind + " file\r\n" + NameLead + FileName + "\r\n" +
                    "is not a number: the model reads each value of a shock statement as a number\r\n"
                    "(or a count, \"*\" and a number) and would refuse this one.\r\n"
                    "(In these files a \"!\" begins a comment and \"!!\" stands for one \"!\"; \"#\" is an\r\n"
                    "ordinary character.)\r\n"
                    "Please change this file.\r\n" + where(r.Line) +
                    (r.WordLine != r.Line ? " The value is on line " + std::to_string(r.WordLine) + "." : ""));
    }
    return refuseOpen();
  }
  if (bad.empty()) return true;  // the file does not exist: its callers report that
  if (open != 0 && open == line) return refuseOpen();
  const std::string tail = "Please change this file.\r\n" + where(line);
  if (!IsCheckedKeyWord(bad) && !BeginsModelStatement(typed))
    return refuse("\"" + typed + "\" in " + kind + " file\r\n" + NameLead + FileName + "\r\n" +
                  "is not a statement: no statement of the model begins with this word.\r\n" + tail);
  return refuse("Key word \"" + bad + "\" must not be in " + kind + " file" + "\r\n" + NameLead + FileName +
                "\r\n" + tail);
}

}  // namespace

bool MayBeShockValue(const std::string& Word) {
  if (Word == "(" || Word == ")" || Word == ",") return true;
  if (Word.empty() || Word[0] == '*') return false;  // no count before the "*"
  std::size_t i = 0;
  while (i < Word.size() && std::isdigit(static_cast<unsigned char>(Word[i]))) ++i;
  const std::string value = i > 0 && i < Word.size() && Word[i] == '*' ? Word.substr(i + 1) : Word;
  if (value.empty()) return false;  // nothing after the "*"
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(value[0])));
  // What may begin a number (or "inf" and "nan"), and the quotes and commas
  // the model's reader of numbers takes in a value.
  return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' || c == 'i' || c == 'n' ||
         c == '"' || c == '\'' || c == ',';
}

bool InitialiseCMFFile(const std::string& FileName, TOpenCMFFile& C, std::string& ErrMsg) {
  C = TOpenCMFFile{};
  C.FileName = FileName;
  if (!ReadWholeFile(FileName, C.FileLines, ErrMsg)) return false;
  ResetCursor(C);
  GetFileXFileDetails(C);
  ResetCursor(C);
  return true;
}

bool InitialiseCMFLines(const std::vector<std::string>& L, TOpenCMFFile& C) {
  C = TOpenCMFFile{};
  C.CMFLines = &L;
  ResetCursor(C);
  GetFileXFileDetails(C);
  ResetCursor(C);
  return true;
}

int StatementLineCMFFile(const TOpenCMFFile& C) {
  // A cursor over lines in memory counts them from 0.
  return C.FileName.empty() ? C.LineNo + 1 : C.LineNo;
}

bool CloseCMFFile(TOpenCMFFile& C) {
  C.FileLines.clear();
  return true;
}

std::string RemoveHashing(const std::string& Line) {
  // A "#" inside a double-quoted name is part of the name: the model opens
  // "la#b.txt" as it stands, so the checks must look for that file.
  std::string r;
  bool quoted = false;
  for (std::size_t i = 0; i < Line.size(); ++i) {
    const char c = Line[i];
    if (c == '"') quoted = !quoted;
    if (c != '#' || quoted) {
      r += c;
      continue;
    }
    const std::size_t e = Line.find('#', i + 1);
    if (e == std::string::npos) break;
    i = e;
  }
  return r;
}

bool GetNextLineCMFFile(TOpenCMFFile& C) {
  const std::vector<std::string>& L = Lines(C);
  std::string line;
  if (!C.FileName.empty()) {
    if (C.LineNo >= static_cast<int>(L.size())) return false;
    line = L[static_cast<std::size_t>(C.LineNo)];
    ++C.LineNo;
  } else {
    if (C.LineNo + 1 >= static_cast<int>(L.size())) return false;
    ++C.LineNo;
    line = L[static_cast<std::size_t>(C.LineNo)];
  }
  // The model knows no "#": text between hashes is part of its statements,
  // so the checks keep it too (and refuse what the model would refuse).
  C.CurrentLine = StripComment(line);
  C.CurPos = 0;
  C.NextPos = 1;
  return true;
}

void GetNextWord2(const std::string& Line, int Start, std::string& Word, int& Next) {
  std::int64_t nx = 0;
  kxutil::GetNextWord(Line, Start, Word, nx);
  Next = static_cast<int>(nx);
  if (Word.empty()) return;
  const int ws = Next - static_cast<int>(Word.size());  // 1-based start column
  if (Word[0] == '"') {
    const std::size_t close = Line.find('"', static_cast<std::size_t>(ws));
    if (close == std::string::npos) {
      Word = Line.substr(static_cast<std::size_t>(ws - 1));
      Next = static_cast<int>(Line.size()) + 1;
    } else {
      Word = Line.substr(static_cast<std::size_t>(ws - 1), close - static_cast<std::size_t>(ws - 1) + 1);
      Next = static_cast<int>(close) + 2;
    }
    return;
  }
  if (IsSpecial(Word[0])) {
    Word = Word.substr(0, 1);
    Next = ws + 1;
    return;
  }
  for (std::size_t i = 1; i < Word.size(); ++i)
    if (IsSpecial(Word[i])) {
      Word.resize(i);
      Next = ws + static_cast<int>(i);
      return;
    }
}

bool GetNextWordCMFFile(TOpenCMFFile& C) {
  while (true) {
    std::string w;
    int next = 0;
    GetNextWord2(C.CurrentLine, C.NextPos, w, next);
    if (!w.empty()) {
      C.CurPos = next - static_cast<int>(w.size());
      C.NextPos = next;
      C.PreviousWord = C.CurrentWord;
      C.CurrentWord = w;
      return true;
    }
    if (!GetNextLineCMFFile(C)) return false;
  }
}

bool GetNextKeyWordCMFFile(TOpenCMFFile& C) {
  while (C.CurrentWord != ";")
    if (!GetNextWordCMFFile(C)) return false;
  while (true) {
    if (!GetNextWordCMFFile(C)) return false;
    if (!Trimmed(C.CurrentWord).empty() && C.CurrentWord != ";") break;
    if (C.CurrentWord == ";") continue;
  }
  C.KeyWord = C.CurrentWord;
  C.PreviousWord.clear();
  return true;
}

void CMFExpandWord(std::string& Word) {
  static const std::pair<const char*, const char*> table[] = {
      {"sho", "shock"},        {"ash", "ashock"},      {"fil", "file"},
      {"ts", "tshock"},        {"tf", "tfinal_level"}, {"ach", "achange"},
      {"tc", "tchange"},       {"ap", "apercent_change"}, {"tp", "tpercent_change"},
      {"us", "use"},           {"modi", "modify"},     {"env", "environment"},
      {"lu", "lu"},            {"exo", "exogenous"},   {"end", "endogenous"},
      {"re", "rest"},          {"ta", "take"},         {"fin", "final_level"},
      {"cha", "change"},       {"pe", "percent_change"}};
  Word = rtl::LowerCase(Word);
  for (const auto& [prefix, full] : table)
    if (Word.rfind(prefix, 0) == 0) {
      Word = full;
      return;
    }
}

std::string KXSuffix(const std::string& Kind) {
  if (Kind == "env") return filekind::kEnvironment;
  if (Kind == "lu") return ".lu4";
  return "";
}

namespace {

// The kinds of file a "use", "take closure from" or "modify closure from"
// statement may name by the word before "file", and the suffix the model
// gives each. The model takes a word that begins one kind alone ("sol",
// "env") as that kind.
struct TImpliedKind {
  const char* Word;
  const char* Suffix;
};
constexpr TImpliedKind kUseKinds[] = {{"environment", filekind::kEnvironment},
                                      {"lu", ".lu4"},
                                      {"equations", ".eq4"},
                                      {"slc", filekind::kSolutionCoefficients},
                                      {"bcv", ""}};
constexpr TImpliedKind kClosureFromKinds[] = {
    {"environment", filekind::kEnvironment}, {"lu", ".lu4"}, {"solution", filekind::kSolution}};

template <std::size_t N>
std::string SuffixOfKind(const TImpliedKind (&Kinds)[N], const std::string& Word) {
  const std::string w = rtl::LowerCase(rtl::Trim(Word));
  const char* found = nullptr;
  int hits = 0;
  for (const TImpliedKind& k : Kinds)
    if (!w.empty() && std::string(k.Word).rfind(w, 0) == 0) {
      found = k.Suffix;
      ++hits;
    }
  return hits == 1 ? found : "";
}

}  // namespace

std::string ImpliedSuffix(const std::string& KeyWord, const std::string& WordBefore) {
  std::string k = KeyWord;
  CMFExpandWord(k);
  if (k == "use") return SuffixOfKind(kUseKinds, WordBefore);
  if (k == "take" || k == "modify") return SuffixOfKind(kClosureFromKinds, WordBefore);
  // Without the statement's keyword, the two kinds the word may always name.
  std::string w = WordBefore;
  CMFExpandWord(w);
  return w == "environment" ? filekind::kEnvironment : w == "lu" ? ".lu4" : "";
}

void CMFAddSuffix(std::string& FileName, std::string& Word, const std::string& KeyWord) {
  const std::string suffix = ImpliedSuffix(KeyWord, Word);
  CMFExpandWord(Word);
  if (suffix.empty()) return;
  // The model takes a suffix already given (in any case) off the name and
  // adds its own: "closure.SL4" and "closure" both open "closure.sl4". A
  // name that is the suffix alone (".sl4") it opens as it stands.
  const bool given = FileName.size() >= suffix.size() &&
                     rtl::SameText(FileName.substr(FileName.size() - suffix.size()), suffix);
  if (given && FileName.size() == suffix.size()) return;
  if (given) FileName.resize(FileName.size() - suffix.size());
  FileName += suffix;
}

bool CMFGetFileCurrentCommand(TOpenCMFFile& C, std::string& WordBefore, std::string& FileName) {
  WordBefore.clear();
  FileName.clear();
  bool found = false;
  while (C.CurrentWord != ";") {
    if (rtl::SameText(C.CurrentWord, "file") && !found) {
      found = true;
      WordBefore = C.PreviousWord;
      if (!GetNextWordCMFFile(C)) break;
      if (C.CurrentWord != ";") FileName = C.CurrentWord;
      continue;
    }
    if (!GetNextWordCMFFile(C)) break;
  }
  return found;
}

int IsFileNamedCMFFileKeyWord(const std::string& ExpandedKeyWord) {
  for (int i = 0; i < 16; ++i)
    if (ExpandedKeyWord == kFileNamingKeyWords[i]) return i;
  return -1;
}

void GetFileXFileDetails(TOpenCMFFile& C) {
  TFileXFileCMFFile& t = C.FileXFileDetails;
  t = TFileXFileCMFFile{};
  std::string lastActual;
  auto add = [&](const TFileXFileGroup& g) {
    if (t.Number >= kMaxFileXFileGroups) return false;
    t.Groups.push_back(g);
    ++t.Number;
    return true;
  };
  while (GetNextKeyWordCMFFile(C)) {
    std::string k = C.KeyWord;
    CMFExpandWord(k);
    const bool isFile = k == "file", isXFile = k == "xfile";
    if (!isFile && !isXFile) continue;
    const int line = StatementLineCMFFile(C);
    std::string logical, actual, oldnew;
    if (isFile) {
      if (!GetNextWordCMFFile(C)) return;
      logical = C.CurrentWord;
      if (!GetNextWordCMFFile(C)) return;
      if (C.CurrentWord == "=") {
        if (!GetNextWordCMFFile(C)) return;
        lastActual = C.CurrentWord;
      }
      actual = lastActual;
    } else {
      oldnew = "old";
      if (!GetNextWordCMFFile(C)) return;
      if (C.CurrentWord == "(") {
        while (true) {
          if (!GetNextWordCMFFile(C)) return;  // the end of the part ends the table
          const std::string q = rtl::LowerCase(C.CurrentWord);
          if (q == "old" || q == "new") oldnew = q;
          if (!GetNextWordCMFFile(C)) return;
          if (C.CurrentWord == ")") break;
          if (C.CurrentWord != ",") return;
        }
        if (!GetNextWordCMFFile(C)) return;
      }
      logical = C.CurrentWord;
      if (!GetNextWordCMFFile(C)) return;
      const std::string& w = C.CurrentWord;
      if (w != ";" && w.size() >= 2 && w.front() == '"' && w.back() == '"') {
        if (!add({'b', logical, w.substr(1, w.size() - 2), oldnew, line})) return;
        continue;
      }
    }
    TFileXFileGroup* g = nullptr;
    for (TFileXFileGroup& x : t.Groups)
      if (rtl::SameText(x.LogicalFileName, logical)) {
        g = &x;
        break;
      }
    if (g) {
      if (g->Found == 'f' && isXFile) {
        g->OldNew = oldnew;
        g->Found = 'b';
      } else if (g->Found == 'x' && isFile) {
        g->ActualFileName = actual;
        g->LineNo = line;
        g->Found = 'b';
      }
    } else if (!add(isFile ? TFileXFileGroup{'f', logical, actual, "", line}
                           : TFileXFileGroup{'x', logical, "", oldnew, 0})) {
      return;
    }
  }
}

bool OneFileExists(const std::string& Word, const std::string& BaseDir, const std::string& PartName,
                   const std::string& StatementWord, bool Silent, bool ShortNamesOnly, int LineNo,
                   std::string* Problems) {
  // The name as the model program will take it: a check that refused what
  // the program accepts would stop a job that runs.
  const std::string Name = SolverFileName(Word);
  // "<cmf>" stands for the root of each job's Command file: the program
  // itself says when the file it names is missing.
  if (NamesCommandFileRoot(Name)) return true;
  const std::string lead = "The Command file\r\n   " + PartName + "\r\n includes a \"" + StatementWord +
                           "\" statement which refers to file\r\n   ";
  const std::string where =
      LineNo > 0 ? "\r\nThe statement is line " + std::to_string(LineNo) + " of " + PartName + "." : "";
  auto refuse = [&](const std::string& Text) {
    if (Problems) *Problems += (Problems->empty() ? "" : "\r\n") + Text + where;
    if (!Silent) workarea::KXMsgDlg(Text + where, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return false;
  };
  if (ShortNamesOnly) {
    // Besides "\\" and ":", a "/" or ".." would also reach outside the folder.
    const bool bad = Name.empty() || Name.find('\\') != std::string::npos || Name[0] == '.' ||
                     (Name.size() >= 2 && Name[1] == ':') || Name.find('/') != std::string::npos ||
                     Name.find("..") != std::string::npos;
    if (bad)
      return refuse(lead + Name + "\r\n" + "The name of files invoked here must be short file\r\n" +
                    "  names (so cannot contain any directory details).\r\n" +
                    "[Technically, these names must not contain \"\\\", \".\" or \":\".]");
  }
  const std::string full = kxsysutils::MakeFullPathName(BaseDir, Name);
  if (Name.empty() || !kxsysutils::FileExists(full)) return refuse(lead + full + "\r\n" + "This latter file does not exist.");
  // A device or a pipe would be read without end, or waited on for ever.
  const std::string kind = rt::not_a_file_kind(full);
  if (!kind.empty()) return refuse(lead + full + "\r\n" + "This latter file is " + kind + ", not a regular file.");
  if (const std::string why = CannotRead(full); !why.empty())
    return refuse(lead + full + "\r\n" + "This latter file cannot be read: " + why + ".");
  return true;
}

bool CMFSubFilesExistCurrentCommand(TOpenCMFFile& C, const std::string& KeyWord, bool Silent, bool ShortNamesOnly) {
  const int line = StatementLineCMFFile(C);
  std::string before, file;
  if (!CMFGetFileCurrentCommand(C, before, file)) return true;
  file = SolverFileName(file);
  CMFAddSuffix(file, before, KeyWord);
  return OneFileExists(file, RunDirOf(C), C.FileName, KeyWord, Silent, ShortNamesOnly, line, C.Problems);
}

bool FileXFilesExist(TOpenCMFFile& C, bool Silent, bool ShortNamesOnly) {
  bool ok = true;
  for (const TFileXFileGroup& g : C.FileXFileDetails.Groups)
    if (g.Found == 'b' && g.OldNew == "old" &&
        !OneFileExists(g.ActualFileName, RunDirOf(C), C.FileName, "file", Silent, ShortNamesOnly, g.LineNo,
                       C.Problems))
      ok = false;
  return ok;
}

std::string CannotRead(const std::string& Name) {
  if (::access(Name.c_str(), R_OK) == 0) return "";
  return std::strerror(errno);
}

bool FilesNamedCMFFileExist(const std::string& PartName, bool Silent, bool ShortNamesOnly, const std::string& RunDir,
                            std::string* Problems) {
  TOpenCMFFile c;
  std::string e;
  if (!InitialiseCMFFile(PartName, c, e)) return true;
  c.RunDir = RunDir;
  c.Problems = Problems;
  bool ok = FileXFilesExist(c, Silent, ShortNamesOnly);
  while (GetNextKeyWordCMFFile(c)) {
    std::string k = c.KeyWord;
    CMFExpandWord(k);
    if (IsFileNamedCMFFileKeyWord(k) >= 0 && !CMFSubFilesExistCurrentCommand(c, k, Silent, ShortNamesOnly)) ok = false;
  }
  CloseCMFFile(c);
  return ok;
}

void AddFilesNamedinFileXFiles(const TOpenCMFFile& C, std::vector<std::string>& List) {
  for (const TFileXFileGroup& g : C.FileXFileDetails.Groups)
    if (g.Found == 'b' && g.OldNew == "old") List.push_back(g.ActualFileName);
}

namespace {

// The files the part names, in the order AddFilesNamedCMFFileToList lists
// them; false when the part cannot be read.
bool FilesNamedInPart(const std::string& FullName, std::vector<std::string>& List) {
  TOpenCMFFile c;
  std::string e;
  if (!InitialiseCMFFile(FullName, c, e)) return false;
  AddFilesNamedinFileXFiles(c, List);
  while (GetNextKeyWordCMFFile(c)) {
    std::string k = c.KeyWord;
    CMFExpandWord(k);
    if (IsFileNamedCMFFileKeyWord(k) < 0) continue;
    std::string before, file;
    if (CMFGetFileCurrentCommand(c, before, file)) {
      file = SolverFileName(file);
      CMFAddSuffix(file, before, k);
      List.push_back(file);
    }
  }
  CloseCMFFile(c);
  return true;
}

}  // namespace

bool AddFilesNamedCMFFileToList(const std::string& Dir, const std::string& PartName, std::vector<std::string>& List) {
  if (PartName.empty()) return true;
  List.push_back(PartName);
  // A walk over the jobs reads each part once, though every job and the
  // check of the short names name it.
  std::vector<std::string> named;
  const bool ok = TFileIdMemo::RememberedList(kxsysutils::MakeFullPathName(Dir, PartName), named, FilesNamedInPart);
  List.insert(List.end(), named.begin(), named.end());
  return ok;
}

// ---- Keyword checks -----------------------------------------------------------------------------

bool CheckControlZ(TOpenCMFFile& C, bool& Found, const std::string& Description) {
  Found = false;
  bool seen = false;
  int col = 0, lineNo = 0;
  while (GetNextLineCMFFile(C)) {
    const std::string& l = C.CurrentLine;
    if (!seen) {
      const std::size_t z = l.find('\x1a');
      if (z == std::string::npos) continue;
      seen = true;
      col = static_cast<int>(z) + 1;
      lineNo = C.LineNo;
      if (l.find_first_not_of(' ', z + 1) == std::string::npos) continue;
    } else if (l.find_first_not_of(' ') == std::string::npos) {
      continue;
    }
    Found = true;
    workarea::KXMsgDlg("ControlZ found in text " + Description + "\r\n" + "in position " + std::to_string(col) +
                           " in line number " + std::to_string(C.LineNo) + "\r\n\"" + l + "\"\r\n" +
                           " Please remove ControlZ to fix this." + "\r\n" +
                           "[Having such a character before the end of the file will" + "\r\n" +
                           "  confuse some compilers and editors.]",
                       wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    (void)lineNo;
    return true;
  }
  return true;
}

bool CheckKeyWords(bool FromFile, const std::string& FileName, const std::vector<std::string>& L,
                   const std::string& AllowedKeyWords, std::string& BadKeyWord, bool& ControlZ,
                   const std::string& Description) {
  int line = 0;
  return DoCheck(FromFile, FileName, L, AllowedKeyWords, true, BadKeyWord, ControlZ, Description, line);
}

bool CheckKeyWordsNotAllowed(bool FromFile, const std::string& FileName, const std::vector<std::string>& L,
                             const std::string& NotAllowedKeyWords, std::string& BadKeyWord, bool& ControlZ,
                             const std::string& Description) {
  int line = 0;
  return DoCheck(FromFile, FileName, L, NotAllowedKeyWords, false, BadKeyWord, ControlZ, Description, line);
}

bool CheckKeyWordsCMFFile(const std::string& FileName, const std::string& AllowedKeyWords, std::string& BadKeyWord,
                          bool& ControlZ, const std::string& Description) {
  return CheckKeyWords(true, FileName, {}, AllowedKeyWords, BadKeyWord, ControlZ, Description);
}

bool CheckKeyWordsNotAllowedCMFFile(const std::string& FileName, const std::string& NotAllowedKeyWords,
                                    std::string& BadKeyWord, bool& ControlZ, const std::string& Description) {
  return CheckKeyWordsNotAllowed(true, FileName, {}, NotAllowedKeyWords, BadKeyWord, ControlZ, Description);
}

bool CheckKeyWordsClosureFile2(const std::string& FileName, int HelpCtx, bool Silent, bool AllowSave,
                               std::string& Msg) {
  return KindCheck(FileName, kClosureList + (AllowSave ? "save@" : ""), true, "closure", "", HelpCtx, Silent, Msg);
}

bool CheckKeyWordsClosureFile(const std::string& FileName, int HelpCtx) {
  std::string m;
  return CheckKeyWordsClosureFile2(FileName, HelpCtx, false, true, m);
}

bool CheckKeyWordsShocksFile2(const std::string& FileName, bool AllowTypedShocks, int HelpCtx, bool Silent,
                              std::string& Msg) {
  return KindCheck(FileName, kShocksList + (AllowTypedShocks ? kTypedShocks : ""), true, "shock", "", HelpCtx,
                   Silent, Msg);
}

bool CheckKeyWordsShocksFile(const std::string& FileName, bool AllowTypedShocks, int HelpCtx) {
  std::string m;
  return CheckKeyWordsShocksFile2(FileName, AllowTypedShocks, HelpCtx, false, m);
}

namespace {

// Fn(words, first line, cursor) for each statement of File in turn (its
// words without the ";", the cursor at its ";"), until Fn gives false.
template <class TFn>
void ForEachStatement(const std::string& File, TFn Fn) {
  TOpenCMFFile c;
  std::string e;
  if (!InitialiseCMFFile(File, c, e)) return;
  std::vector<std::string> words;
  int line = 0;
  while (GetNextWordCMFFile(c)) {
    if (c.CurrentWord != ";") {
      if (words.empty()) line = StatementLineCMFFile(c);
      words.push_back(c.CurrentWord);
      continue;
    }
    if (!words.empty() && !Fn(std::as_const(words), line, std::as_const(c))) return;
    words.clear();
  }
}

// The "servants" statement of a CMFSTART file: the model takes the first
// letter of its value, "n" (no servants), "1" or "2", and stops on any
// other. The file's lines reach the Command file of every part of the job
// (the Rerun's BOT parts too), so a value it refuses would stop the job
// at its first sim, after the start of the job had moved files. The
// statement's line, or 0.
int RefusedServantsLine(const std::string& FileName, std::string& Statement) {
  int refused = 0;
  ForEachStatement(FileName, [&](const std::vector<std::string>& Words, int Line, const TOpenCMFFile&) {
    if (rtl::LowerCase(Words[0]) != "servants") return true;
    const char first = Words.size() >= 3 && Words[1] == "=" && !Words[2].empty()
                           ? static_cast<char>(std::tolower(static_cast<unsigned char>(Words[2][0])))
                           : ' ';
    if (first == 'n' || first == '1' || first == '2') return true;
    for (const std::string& w : Words) Statement += w + " ";
    Statement += ";";
    refused = Line;
    return false;
  });
  return refused;
}

}  // namespace

bool CheckKeyWordsCMFSTARTFile2(const std::string& FileName, int HelpCtx, bool Silent, std::string& Msg) {
  if (!KindCheck(FileName, kCMFSTARTList, false, "CMFSTART", "  ", HelpCtx, Silent, Msg)) return false;
  std::string statement;
  const int line = RefusedServantsLine(FileName, statement);
  if (line == 0) return true;
  Msg = "The statement \"" + statement + "\" of CMFSTART file\r\n  " + FileName + "\r\n" +
        "gives servants a value the model does not take: \"servants = no ;\" (no servants), \"servants = 1 ;\" or\r\n" +
        "\"servants = 2 ;\" (each multi-step sim runs as a master with one or two servants).\r\n" +
        "The statement is line " + std::to_string(line) + " of " + FileName + ".";
  if (!Silent) workarea::KXMsgDlg(Msg, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), HelpCtx);
  return false;
}

namespace {

// One shock statement as far as the components it gives go.
struct TShockStatement {
  std::string File, What, Text;
  int Line = 0;
  char Family = 0;       // "s" plain, "a" (ashock, achange, ...) or "t" (tshock, ...)
  std::string Variable;  // lower case
  std::string Args;      // "(...)" as written, blanks dropped, lower case
  bool Whole = false;    // every component of the variable
  bool Known = false;    // Whole, or Args gives the components
};

char ShockFamily(const std::string& Expanded) {
  static const char* const plain[] = {"shock", "final_level", "change", "percent_change"};
  static const char* const added[] = {"ashock", "achange", "apercent_change"};
  static const char* const target[] = {"tshock", "tfinal_level", "tchange", "tpercent_change"};
  const auto in = [&](const auto& list) {
    return std::any_of(std::begin(list), std::end(list), [&](const char* k) { return Expanded == k; });
  };
  return in(plain) ? 's' : in(added) ? 'a' : in(target) ? 't' : 0;
}

// What one statement's words say of the components it shocks.
void AddShockStatement(const std::vector<std::string>& W, TShockStatement St, std::vector<TShockStatement>& Out) {
  std::string k = W.front();
  CMFExpandWord(k);
  St.Family = ShockFamily(k);
  if (!St.Family) return;
  std::size_t i = 1;
  // A period placeholder as the statement's second word ("<year=B>").
  if (i < W.size() && W[i][0] == '<')
    while (i < W.size() && W[i++].back() != '>') {
    }
  const auto eq = std::find(W.begin() + static_cast<std::ptrdiff_t>(std::min(i, W.size())), W.end(), "=");
  if (eq == W.end() || eq == W.begin() + static_cast<std::ptrdiff_t>(i)) return;
  const std::vector<std::string> target(W.begin() + static_cast<std::ptrdiff_t>(i), eq);
  std::string joined;
  for (const std::string& t : target) joined += t;
  const std::size_t open = joined.find('(');
  St.Variable = rtl::LowerCase(joined.substr(0, open));
  if (open != std::string::npos) {
    // Its arguments: the whole target after the name must be them.
    St.Args = rtl::LowerCase(joined.substr(open));
    St.Known = St.Args.back() == ')' && (target.front().find('(') != std::string::npos || target[1][0] == '(');
  } else {
    // Words after the name are component numbers: not judged here.
    St.Whole = St.Known = target.size() == 1;
  }
  // "select from file": the components the file chooses.
  if (eq + 1 != W.end() && rtl::LowerCase(eq[1]) == "select") St.Whole = St.Known = false;
  Out.push_back(std::move(St));
}

void AddShockStatements(const std::string& File, const std::string& What, std::vector<TShockStatement>& Out) {
  ForEachStatement(File, [&](const std::vector<std::string>& Words, int Line, const TOpenCMFFile& C) {
    TShockStatement st;
    st.File = File;
    st.What = What;
    st.Line = Line;
    // The statement as the file has it, from its first line to its last.
    for (int l = Line; l >= 1 && l <= StatementLineCMFFile(C) && l <= static_cast<int>(C.FileLines.size()); ++l) {
      const std::string part = rtl::Trim(Trimmed(StatementPart(C.FileLines[static_cast<std::size_t>(l - 1)])));
      if (!part.empty()) st.Text += (st.Text.empty() ? "" : " ") + part;
    }
    AddShockStatement(Words, st, Out);
    return true;
  });
}

const char* FamilyWords(char Family) {
  return Family == 'a' ? "Additional-type shock [ashock etc]" : Family == 't' ? "Target-type shock [tshock etc]"
                                                                               : "SHOCK";
}

}  // namespace

std::string RepeatedShockComponent(const std::vector<std::pair<std::string, std::string>>& Files) {
  std::vector<TShockStatement> all;
  for (const auto& [file, what] : Files) AddShockStatements(file, what, all);
  for (std::size_t j = 1; j < all.size(); ++j)
    for (std::size_t i = 0; i < j; ++i) {
      const TShockStatement &a = all[i], &b = all[j];
      if (a.Family != b.Family || a.Variable != b.Variable) continue;
      const bool twice = a.Whole || b.Whole || (a.Known && b.Known && a.Args == b.Args);
      if (!twice) continue;
      const auto where = [](const TShockStatement& s) {
        return "  line " + std::to_string(s.Line) + " of " + s.File + " (the " + s.What + " file): " + s.Text;
      };
      return "Some components of the variable " + a.Variable + " are given more than once in " +
             FamilyWords(a.Family) + " statements:\r\n" + where(a) + "\r\n" + where(b) +
             "\r\nThe model refuses a component given twice in such statements.";
    }
  return "";
}

}  // namespace runeng
