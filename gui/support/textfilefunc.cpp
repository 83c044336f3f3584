/*
 * Fills typed variables from text files, working on whole lines held in memory. TFReadLn passes
 * lines to ReadListFromLine and drops what follows the last value, while TFRead and TFReadStr hand
 * the unread tail to keep_rest, where the next reader finds it through next_line. Failures travel
 * as the run time's pending code: the parser sets it, its callers peek at it, and 3338 must be
 * fetched away before parsing goes on with another line. The tails are shared between threads
 * under a mutex; the last line read is kept per thread.
 */
#include "gui/support/textfilefunc.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "platform/rtl/sysutils.h"

namespace textfilefunc {

namespace {

thread_local std::string last_line;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A negative index appends, and a negative width becomes 0, the rest of the line. ValLen has 8
// bits, so widths up to 255 are kept as given.
template <class T>
int put(TFileDataTypeArray& list, TValDataType type, int width, T* val, int index) {
  if (index < 0) index = static_cast<int>(list.size());
  // Index 3 in a list of one grows it to four; entries 1 and 2 are text entries with a null Val
  // and must be set before the list is read.
  if (static_cast<std::size_t>(index) >= list.size()) list.resize(static_cast<std::size_t>(index) + 1);
  list[static_cast<std::size_t>(index)] = {type, static_cast<std::uint8_t>(width < 0 ? 0 : width), val};
  return index;
}

// The rest of the line TFRead or TFReadStr stopped in, per file: the run-time
// file cannot peek inside a line, so the line is read whole (its line end
// consumed there) and the readers here keep what is left of it. An entry
// exists only while a line is unfinished; it is dropped when its file is no
// longer open for input or has been reassigned to another name.
struct LineRest {
  std::string name;
  std::string rest;
};
std::mutex rest_mutex;
// Keyed by the address of the file object, so the object must not move while a line is unfinished.
std::unordered_map<const rtl::TextFile*, LineRest> rests;

// Removes the entry even when it is stale, so a caller that merely looks must put the text back
// with keep_rest. An empty string is a real result: the text is used up but the line end is still
// to be read. No value means that no line is under way.
std::optional<std::string> take_rest(const rtl::TextFile& f) {
  std::lock_guard<std::mutex> lock(rest_mutex);
  auto it = rests.find(&f);
  if (it == rests.end()) return std::nullopt;
  std::optional<std::string> r;
  if (f.Mode() == rtl::TTextMode::fmInput && it->second.name == f.Name()) r = std::move(it->second.rest);
  rests.erase(it);
  return r;
}

// Empty rests are stored too. Without them, after "ab" was read with width 2, the next TFReadLn
// would take the following line instead of finishing this one.
void keep_rest(const rtl::TextFile& f, std::string rest) {
  std::lock_guard<std::mutex> lock(rest_mutex);
  rests[&f] = LineRest{f.Name(), std::move(rest)};
}

// The unfinished line, else the next line of the file; false when there is
// none (the run time's code, if any, stays pending).
bool next_line(rtl::TextFile& f, std::string& line) {
  if (std::optional<std::string> r = take_rest(f)) {
    line = std::move(*r);
    return true;
  }
  return rtl::ReadLn(f, line);
}

// next_line for a value that is still wanted: the end of the file is code 100.
bool wanted_line(rtl::TextFile& f, std::string& line) {
  if (next_line(f, line)) return true;
  // A code the run time has already set is the more precise cause and is not replaced by 100.
  if (rtl::PeekInOutRes() == 0) rtl::SetInOutRes(100);
  return false;
}

// Stores v if T can hold it; otherwise leaves dst untouched and returns false, so 300 for an 8-bit
// unsigned variable ends as code 106 in Readint. dst must point to a T.
template <class T>
bool store_int(std::int64_t v, void* dst) {
  if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
      (std::numeric_limits<T>::max() <= std::numeric_limits<std::int64_t>::max() &&
       v > static_cast<std::int64_t>(std::numeric_limits<T>::max())))
    return false;
  *static_cast<T*>(dst) = static_cast<T>(v);
  return true;
}

}  // namespace

// The pointer's type selects the tag by which the readers later cast Val back. The list keeps the
// bare address, so the variable must outlive its use.
int TFput(TFileDataTypeArray& List, std::string* Val, int Width, int Index) {
  return put(List, tS, Width, Val, Index);
}
int TFput(TFileDataTypeArray& List, char* Val, int Index) { return put(List, tC, 0, Val, Index); }
int TFput(TFileDataTypeArray& List, std::int32_t* Val, int Index) { return put(List, tI32, 0, Val, Index); }

// Past the end the text is emptied and Pos returned unchanged, with no code set. For "abcdef",
// width 3 and position 2, five characters are available, three are taken, and the result is "bcd"
// and 5.
int ReadStr(const std::string& S, std::string& Val, int Width, int Pos) {
  if (Pos < 1) Pos = 1;
  if (static_cast<std::size_t>(Pos) > S.size()) {
    Val.clear();
    return Pos;
  }
  std::size_t avail = S.size() - static_cast<std::size_t>(Pos) + 1;
  std::size_t n = Width < 1 ? avail : std::min<std::size_t>(avail, static_cast<std::size_t>(Width));
  Val = S.substr(static_cast<std::size_t>(Pos) - 1, n);
  return Pos + static_cast<int>(n);
}

int ReadChar(const std::string& S, char& Val, int Pos) {
  if (Pos < 1) Pos = 1;
  // Past the end Val keeps its old value and no code is set, so a missing character does not make
  // TFReadLn fetch another line.
  if (static_cast<std::size_t>(Pos) > S.size()) return Pos;
  Val = S[static_cast<std::size_t>(Pos) - 1];
  return Pos + 1;
}

// Positions are 1-based outside and 0-based in i. For "  12 7" from 1 the token starts at i = 2
// and stops at i = 4, giving "12" and position 5, the blank after it.
int ReadNumberStr(const std::string& S, std::string& Token, int Pos, int MaxLen) {
  Token.clear();
  if (Pos < 1) Pos = 1;
  std::size_t len = S.size();
  if (len == 0 || static_cast<std::size_t>(Pos) >= len + 1) {
    rtl::SetInOutRes(kEndOfLineCode);
    return Pos;
  }
  std::size_t i = static_cast<std::size_t>(Pos) - 1;
  while (i < len && is_blank(S[i])) ++i;
  if (i == len) {
    rtl::SetInOutRes(kEndOfLineCode);
    return static_cast<int>(i) + 1;
  }
  // The cast keeps bytes above 127 in the token where char is signed. A run longer than MaxLen is
  // cut, and its remainder becomes the next token.
  std::size_t start = i;
  while (i < len && static_cast<unsigned char>(S[i]) > 32 && static_cast<int>(i - start) < MaxLen) ++i;
  Token = S.substr(start, i - start);
  return static_cast<int>(i) + 1;
}

// Converts integers and floating-point types alike; tFe is stored as a double. The variable is
// written only on success, and the returned position lies beyond the token even when it does not
// convert.
int Readint(const std::string& S, TValDataType Type, void* Val, int Pos) {
  const bool wide = Type == tUI64 || Type == tI64 || Type == tFs || Type == tFd || Type == tFe;
  std::string token;
  int next = ReadNumberStr(S, token, Pos, wide ? 64 : 32);
  // Tests the pending code, not a return value, so a 3338 left over from an earlier line would end
  // the call here with nothing stored.
  if (rtl::PeekInOutRes() == kEndOfLineCode) return next;
  bool ok = true;
  int code = 0;
  if (Type == tFs || Type == tFd || Type == tFe) {
    double d = 0;
    rtl::Val(token, d, code);
    ok = code == 0;
    if (ok && Type == tFs) *static_cast<float*>(Val) = static_cast<float>(d);
    else if (ok) *static_cast<double*>(Val) = d;
  } else if (Type == tUI64) {
    // The whole unsigned range, which a signed conversion cannot hold.
    std::uint64_t u = 0;
    rtl::Val(token, u, code);
    ok = code == 0;
    if (ok) *static_cast<std::uint64_t*>(Val) = u;
  } else {
    std::int64_t v = 0;
    rtl::Val(token, v, code);
    ok = code == 0;
    if (ok) {
      switch (Type) {
        case tUI8: ok = store_int<std::uint8_t>(v, Val); break;
        case tI8: ok = store_int<std::int8_t>(v, Val); break;
        case tUI16: ok = store_int<std::uint16_t>(v, Val); break;
        case tI16: ok = store_int<std::int16_t>(v, Val); break;
        case tUI32: ok = store_int<std::uint32_t>(v, Val); break;
        case tI32: ok = store_int<std::int32_t>(v, Val); break;
        case tI64: *static_cast<std::int64_t*>(Val) = v; break;
        default: ok = false; break;
      }
    }
  }
  if (!ok) rtl::SetInOutRes(kBadNumberCode);
  return next;
}

// The position restarts at 1 because a call handles one line, while From carries on through the
// list. With three integers and the line "1 2", the third meets the end and 2 is returned; the
// next line is then parsed from index 2.
int ReadListFromLine(const std::string& S, const TFileDataTypeArray& List, int From) {
  int pos = 1;
  for (std::size_t k = static_cast<std::size_t>(From < 0 ? 0 : From); k < List.size(); ++k) {
    const TFileDataType& item = List[k];
    switch (item.ValType) {
      case tS: pos = ReadStr(S, *static_cast<std::string*>(item.Val), item.ValLen, pos); break;
      case tC: pos = ReadChar(S, *static_cast<char*>(item.Val), pos); break;
      case tUI8: case tI8: case tUI16: case tI16: case tUI32: case tI32:
      case tUI64: case tI64: case tFs: case tFd: case tFe:
        pos = Readint(S, item.ValType, item.Val, pos);
        if (rtl::PeekInOutRes() == kEndOfLineCode) return static_cast<int>(k);
        break;
      default: throw std::runtime_error("Unknown ValType");
    }
    int code = rtl::PeekInOutRes();
    // A number that met the line end has already returned, so a 3338 seen here was pending before
    // a text or character entry. It is cleared and the list goes on.
    if (code == kEndOfLineCode) {
      rtl::IOResult();
    } else if (code != 0) {
      return static_cast<int>(k);
    }
  }
  return static_cast<int>(List.size());
}

void TFReadLn(rtl::TextFile& F, const TFileDataTypeArray& List) {
  int index = 0;
  for (;;) {
    // last_line itself is the buffer, so the text is there for IOResultLine even when parsing
    // fails. An empty list still uses up one line.
    if (!next_line(F, last_line)) {
      // Out of lines while values are still wanted: a read error, never a
      // loop waiting for a line that cannot come.
      if (rtl::PeekInOutRes() == 0) rtl::SetInOutRes(100);
      return;
    }
    index = ReadListFromLine(last_line, List, index);
    // Either the list is complete or another code, such as 106, stays pending for the caller.
    if (rtl::PeekInOutRes() != kEndOfLineCode) return;
    // Fetching the code clears it; otherwise Readint would take it for the end of the new line and
    // store nothing.
    rtl::IOResult();
  }
}

void TFRead(rtl::TextFile& F, const TFileDataTypeArray& List) {
  std::string rest;
  for (const TFileDataType& item : List) {
    switch (item.ValType) {
      case tS: {
        // A text does not move past a line end: if the rest is empty, the value is empty and the
        // rest is kept again.
        if (!wanted_line(F, rest)) return;
        std::string& val = *static_cast<std::string*>(item.Val);
        std::size_t n = item.ValLen == 0 ? rest.size() : std::min<std::size_t>(rest.size(), item.ValLen);
        val = rest.substr(0, n);
        rest.erase(0, n);
        keep_rest(F, std::move(rest));
        break;
      }
      case tC:
        if (!wanted_line(F, rest)) return;
        // Nothing is kept in this case, so the next entry starts on the following line.
        if (rest.empty()) {
          *static_cast<char*>(item.Val) = '\n';  // the line end, now consumed
        } else {
          *static_cast<char*>(item.Val) = rest[0];
          keep_rest(F, rest.substr(1));
        }
        break;
      case tUI8: case tI8: case tUI16: case tI16: case tUI32: case tI32:
      case tUI64: case tI64: case tFs: case tFd: case tFe: {
        // Blank lines and line ends before a number are skipped.
        for (;;) {
          if (!wanted_line(F, rest)) return;
          if (rest.find_first_not_of(" \t") != std::string::npos) break;
        }
        // The loop has ensured a non-blank character, so this does not run into the line end. For
        // " 42 x" it returns 4, three characters are erased and " x" is kept.
        int next = Readint(rest, item.ValType, item.Val, 1);
        rest.erase(0, static_cast<std::size_t>(next - 1));
        // Kept before the code is checked, so a token that fails to convert is consumed and a
        // later read continues after it.
        keep_rest(F, std::move(rest));
        break;
      }
      default: throw std::runtime_error("Unknown ValType");
    }
    if (rtl::PeekInOutRes() != 0) return;
  }
}

void TFReadStr(rtl::TextFile& F, std::string& S, int N) {
  std::string rest;
  S.clear();
  // The end of the file sets no code 100 here, unlike in TFRead.
  if (!next_line(F, rest)) return;
  std::size_t n = N <= 0 ? rest.size() : std::min<std::size_t>(rest.size(), static_cast<std::size_t>(N));
  S = rest.substr(0, n);
  rest.erase(0, n);
  // Once the line is used up, further calls return empty text until something consumes the line
  // end, such as TFReadStrLn or TFReadLn.
  keep_rest(F, std::move(rest));
}

bool TFEoln(rtl::TextFile& F) {
  if (std::optional<std::string> r = take_rest(F)) {
    bool eol = r->empty();
    keep_rest(F, std::move(*r));
    return eol;
  }
  if (rtl::Eof(F)) return true;
  std::string line;
  // Whether the next line is empty can be known only by reading it. The run-time file is then one
  // line ahead, so later reads must go through the functions here.
  if (!rtl::ReadLn(F, line)) return true;
  bool eol = line.empty();
  keep_rest(F, std::move(line));
  return eol;
}

bool TFEof(rtl::TextFile& F) {
  if (std::optional<std::string> r = take_rest(F)) {
    bool more = !r->empty();
    keep_rest(F, std::move(*r));
    // An empty rest leaves just the line end, so the run time decides: after the last line's text
    // is used up this reports the end of the file.
    if (more) return false;
  }
  return rtl::Eof(F);
}

// A file reopened under the same name passes both checks in take_rest, so its old tail would be
// delivered as the first line unless it is dropped here.
void TFForget(rtl::TextFile& F) {
  std::lock_guard<std::mutex> lock(rest_mutex);
  rests.erase(&F);
}

void TFReadStrLn(rtl::TextFile& F, std::string& S, int N) {
  std::string line;
  // Nothing is kept afterwards, which is what skips the rest of the line. At the end of the file S
  // is empty and no code 100 is added.
  if (!next_line(F, line)) {
    S.clear();
    return;
  }
  S = (N <= 0 || line.size() <= static_cast<std::size_t>(N)) ? line : line.substr(0, static_cast<std::size_t>(N));
}

void TFReadStrLnPad(rtl::TextFile& F, std::string& S, int N, char Pad) {
  TFReadStrLn(F, S, N);
  // Also applies at the end of the file, where S becomes N pad characters.
  if (N > 0 && S.size() < static_cast<std::size_t>(N)) S.append(static_cast<std::size_t>(N) - S.size(), Pad);
}

std::string IOResultLine() {
  std::string s;
  s.swap(last_line);
  return s;
}

}  // namespace textfilefunc
