// Warnings from logs.
#include "gui/main/logwarn.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "gui/data/harrecords.h"
#include "gui/engine/jobmodel.h"
#include "gui/sim/runsettings.h"
#include "gui/forms/workarea.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"
#include "platform/rtl/sysutils.h"
#include "platform/window/window.h"

namespace dravol {

namespace {

// Gathers warning paragraphs from a simulation's logs into one summary file. ListAllLogWarnings
// asks ListAllLogNames for the logs, then has GetWarningsFromLog append each one's paragraphs to a
// shared list, so the summary follows the sorted order of the names. The file is written before
// the user is told of it, so it exists whatever the answer. Trimming here drops trailing blanks
// and the carriage return that getline leaves, on which the tests for an empty line and a closing
// point depend.
std::string TrimRight(std::string s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
  return s;
}

bool EndsWithPoint(const std::string& s) { return !s.empty() && s.back() == '.'; }

// Changes A to Z alone, whatever the locale; other bytes, such as those of UTF-8 letters, stay as
// they are.
std::string LowerAscii(std::string s) {
  for (auto& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return s;
}

}  // namespace

// Reads the log once, line by line, with a small state that tells whether a paragraph is open. A
// log that is no regular file or cannot be opened gives 0 and leaves Output alone.
int GetWarningsFromLog(const std::string& Dir, const std::string& LogName, std::vector<std::string>& Output) {
  int count = 0;
  const std::filesystem::path full = std::filesystem::path(Dir) / LogName;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(full, ec)) return 0;
  std::ifstream in(full, std::ios::binary);
  if (!in) return 0;
  int state = 0;  // 0: no paragraph open; else 1 + continuation lines copied
  std::string pad;
  std::string raw;
  for (long lineNo = 1; std::getline(in, raw); ++lineNo) {
    const std::string line = TrimRight(raw);
    const auto at = line.find("%%WARN");
    if (at != std::string::npos) {
      ++count;
      state = 1;
      // The log's name is added at its first warning, so a log without warnings leaves no trace in
      // the summary.
      if (count == 1) Output.push_back(LogName + " :");
      // The heading is indented to stand above the marker: a marker at offset 4 gets four spaces.
      if (pad.size() != at) pad.assign(at, ' ');
      Output.push_back(pad + "Log File Line " + std::to_string(lineNo) + " :");
      Output.push_back(line);
      if (EndsWithPoint(line)) state = 0;
    } else if (state > 0) {
      if (line.empty()) {
        state = 0;
      } else if (line.compare(0, 4, "    ") == 0) {
        Output.push_back(line);
        ++state;
        if (EndsWithPoint(line)) state = 0;
      } else {
        state = 0;
      }
      // The marker line sets state to 1 and each copied line adds one, so the tenth continuation
      // makes it 11 and closes the paragraph.
      if (state > 10) state = 0;
    }
  }
  return count;
}

// SetupPolStartYearNo2 has to succeed before PolStartYearNo is read, as the ranges of sim types 2
// and 3 begin there.
std::vector<std::string> ListAllLogNames() {
  std::vector<std::string> names;
  if (!SetupPolStartYearNo2(3, true)) return names;
  const auto& R = SimRec();
  const int pol = runeng::engine.PolStartYearNo;
  const bool skip = state.DoNotRerunBaseWithPolClosures;
  struct Range {
    int SimType, First, Last;
  };
  // A Last of 0 makes the range empty, which leaves out sim type 2 when skip is set. With NumYear
  // 3, policy start 2 and skip off, the ranges give 3 + 2 + 2 = 7 names.
  const Range ranges[] = {{1, 1, R.NumYear}, {2, std::max(1, pol), skip ? 0 : R.NumYear}, {3, std::max(1, pol), R.NumYear}};
  for (const auto& r : ranges)
    for (int p = r.First; p <= r.Last; ++p)
      names.push_back(rtl::ExtractFileName(simdet::GetLogFileName(R, p, r.SimType, skip)));
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return LowerAscii(a) < LowerAscii(b); });
  // unique removes neighbours only, so it must compare by the same lower case as the sort. Of
  // names differing in case alone, the first listed stays, because the sort is stable.
  names.erase(std::unique(names.begin(), names.end(),
                          [](const std::string& a, const std::string& b) { return LowerAscii(a) == LowerAscii(b); }),
              names.end());
  return names;
}

void ListAllLogWarnings() {
  const auto names = ListAllLogNames();
  if (names.empty()) {
    workarea::KXMsgDlg("There are no results (log files) to save", wnd::mtWarning, wnd::Btns(wnd::mbOK), 0);
    return;
  }
  const std::string dir = SimRec().SimDir;
  std::vector<std::string> out;
  int total = 0;
  for (const auto& n : names) total += GetWarningsFromLog(dir, n, out);
  // No warnings means no message, and the summary file is not touched.
  if (total <= 0) return;
  std::string text;
  for (const auto& l : out) text += l + "\r\n";
  const std::string file = (std::filesystem::path(dir) / kLogWarningsFile).string();
  std::string emes;
  if (!kxhar::WriteFileReplacing(file, text, emes)) {
    workarea::KXMsgDlg(emes, wnd::mtError, wnd::Btns(wnd::mbOK), 0);
    return;
  }
  // In batch mode nobody is there to answer a question: the summary's file
  // is named instead.
  if (state.BatchMode) {
    workarea::KXMsgDlg("Log files from this run contained " + std::to_string(total) + " warnings.\r\n" +
                           "Their summary is in\r\n  " + file,
                       wnd::mtWarning, wnd::Btns(wnd::mbOK), 0);
    return;
  }
  if (workarea::KXMsgDlg("Log files from this run contained " + std::to_string(total) + " warnings!" + "\r\n" +
                             "Would you like to see a summary?",
                         wnd::mtWarning, wnd::Btns(wnd::mbYes, wnd::mbNo), 0) == wnd::mrYes)
    RunEditor(file);
  else
    workarea::KXMsgDlg("You can see the summary later using the Warnings button on the Results page",
                       wnd::mtInformation, wnd::Btns(wnd::mbOK), 0);
}

}  // namespace dravol
