/*
 * Converts first-period file records to and from text lines such as "File INFILE = a.har ; !
 * words". Writing adds the word "File", the quotes and the "!", and parsing takes them off again,
 * so the two directions must change together. The single-record functions build on
 * CreateOutputFileInfo and ExtractOutputFileInfo, and the list functions apply them line by line
 * in order.
 */
#include "gui/state/datafiles.h"

#include "gui/support/winext_process.h"
#include "platform/rtl/sysutils.h"

namespace simdet {

std::string CreateOutputFileInfo(const std::string& LogicalName, const std::string& FileName,
                                 const std::string& Comment) {
  const std::string l = rtl::Trim(LogicalName), f = rtl::Trim(FileName), c = rtl::Trim(Comment);
  std::string r;
  if (!(l.size() >= 5 && rtl::SameText(l.substr(0, 5), "File "))) r = "File ";
  r += l + " = " + winext::SysPathAddQuotes(f) + " ; ";
  if (!c.empty()) {
    if (c[0] != '!') r += "! ";
    r += c;
  }
  return r;
}

// The outputs are cleared before Line is read, so Line must not be one of them. Without a "=" all
// three stay empty.
void ExtractOutputFileInfo(const std::string& Line, std::string& LogicalName, std::string& FileName,
                           std::string& Comment) {
  LogicalName.clear();
  FileName.clear();
  Comment.clear();
  const std::size_t eq = Line.find('=');
  if (eq == std::string::npos) return;
  LogicalName = rtl::Trim(Line.substr(0, eq));
  // A quoted file may hold the ";" that ends the file part.
  std::size_t from = eq + 1;
  while (from < Line.size() && (Line[from] == ' ' || Line[from] == '\t')) ++from;
  // For "a;b.har" in quotes the search for ";" starts after the closing quote. If that quote is
  // missing, the first ";" ends the file part.
  if (from < Line.size() && Line[from] == '"') {
    const std::size_t close = Line.find('"', from + 1);
    if (close != std::string::npos) from = close + 1;
  }
  const std::size_t semi = Line.find(';', from);
  FileName = rtl::Trim(Line.substr(eq + 1, semi == std::string::npos ? std::string::npos : semi - eq - 1));
  if (semi != std::string::npos) {
    // Text after the ";" counts as a comment only from a "!" onwards; anything before it is
    // dropped.
    const std::size_t bang = Line.find('!', semi + 1);
    if (bang != std::string::npos) Comment = rtl::Trim(Line.substr(bang + 1));
  }
  // A lone quote is both first and last character, so the length test keeps it from being
  // stripped.
  if (FileName.size() >= 2 && FileName.front() == '"' && FileName.back() == '"')
    FileName = rtl::Trim(FileName.substr(1, FileName.size() - 2));
}

namespace {

// The file as the text writes it.
std::string Quoted(const std::string& FileName) {
  const std::string f = winext::SysPathAddQuotes(FileName);
  // A bare ";" would cut the name short when the line is parsed, so such a name is quoted even
  // without a blank.
  return f.find(';') != std::string::npos && f.front() != '"' ? "\"" + f + "\"" : f;
}

}  // namespace

std::string FirstPeriodFileText(const TFirstPeriodFile& F) {
  return CreateOutputFileInfo(F.LogicalName, Quoted(F.FileName), F.Comment);
}

std::vector<std::string> FirstPeriodFileTexts(const TFirstPeriodFiles& List) {
  std::vector<std::string> r;
  r.reserve(List.size());
  for (const TFirstPeriodFile& f : List) r.push_back(FirstPeriodFileText(f));
  return r;
}

TFirstPeriodFile ParseFirstPeriodFileText(const std::string& Line) {
  TFirstPeriodFile r;
  std::string left;
  ExtractOutputFileInfo(Line, left, r.FileName, r.Comment);
  left = rtl::TrimLeft(left);
  if (left.size() >= 5 && rtl::SameText(left.substr(0, 5), "File ")) left = left.substr(5);
  r.LogicalName = rtl::Trim(left);
  return r;
}

TFirstPeriodFiles ParseFirstPeriodFileTexts(const std::vector<std::string>& Lines) {
  TFirstPeriodFiles r;
  r.reserve(Lines.size());
  for (const std::string& l : Lines) r.push_back(ParseFirstPeriodFileText(l));
  return r;
}

}  // namespace simdet
