#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "gui/data/harrecords.h"
#include "gui/ssa/sens.h"
#include "gui/support/txtfile.h"

namespace ssa {

void TrimBoth(std::string& S) {
  std::size_t b = 0;
  while (b < S.size() && static_cast<unsigned char>(S[b]) <= 32) ++b;
  std::size_t e = S.size();
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= 32) --e;
  S = S.substr(b, e - b);
}

std::string TrimmedBoth(std::string S) {
  TrimBoth(S);
  return S;
}

bool ReadTextLines(const std::string& FileName, std::vector<std::string>& Lines, std::string& ErrMsg) {
  const int e = kxutil::ReadTextFileLines(FileName, Lines);
  if (e == EISDIR)
    ErrMsg = "Cannot open file " + FileName + ": it is a folder";
  else if (e != 0)
    ErrMsg = "Cannot open file " + FileName;
  return e == 0;
}

namespace {
std::string LowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

bool RemoveDuplicateLines(const std::string& InFile, const std::string& OutFile, std::int32_t& Count) {
  std::vector<std::string> in, out;
  std::string msg;
  Count = 0;
  if (!ReadTextLines(InFile, in, msg)) return false;
  std::unordered_set<std::string> seen;
  for (const std::string& l : in)
    if (seen.insert(LowerAscii(l)).second) out.push_back(l);
  if (!WriteTextLines(OutFile, out, msg)) return false;
  Count = static_cast<std::int32_t>(out.size());
  return true;
}

bool JoinTextFiles(const std::string& First, const std::string& Second, const std::string& Work,
                   std::string& ErrMsg) {
  std::vector<std::string> a, b;
  if (!ReadTextLines(First, a, ErrMsg) || !ReadTextLines(Second, b, ErrMsg)) return false;
  a.insert(a.end(), b.begin(), b.end());
  if (!WriteTextLines(Work, a, ErrMsg)) return false;
  std::error_code ec;
  std::filesystem::copy_file(Work, First, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    ErrMsg = "Cannot copy " + Work + " to " + First + ": " + ec.message();
    return false;
  }
  return true;
}

std::vector<std::string> SplitSSAWords(const std::string& Line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  const std::size_t n = Line.size();
  auto single = [](char c) { return c == '=' || c == ';' || c == '(' || c == ')' || c == ','; };
  while (i < n) {
    const char c = Line[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (single(c)) {
      words.emplace_back(1, c);
      ++i;
    } else if (c == '"') {
      std::size_t e = Line.find('"', i + 1);
      if (e == std::string::npos) e = n - 1;
      words.push_back(Line.substr(i, e - i + 1));
      i = e + 1;
    } else {
      std::size_t e = i;
      while (e < n && Line[e] != ' ' && Line[e] != '\t' && !single(Line[e])) ++e;
      words.push_back(Line.substr(i, e - i));
      i = e;
    }
  }
  return words;
}

std::string Pad4(std::string S) {
  if (S.size() < 4) S.append(4 - S.size(), ' ');
  return S;
}

}  // namespace ssa
