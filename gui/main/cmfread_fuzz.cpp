// Fuzz target for the readers of the Command-file parts the user supplies
// (closure, shocks and CMFSTART files): libFuzzer, built by
// scripts/fuzz-gui.sh with the address and undefined-behaviour sanitizers,
// never by the normal build.
//
// The input is one part, on file in the working folder and as lines in
// memory. It goes through the keyword checks of each kind of part, the
// check of the files it names (as short names and as any names) and the
// list of the files it names that a run record keeps; as a shocks part it is
// copied into a Command file with its period placeholders rewritten, in a
// simulation of each time unit.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/sim/cmfread.h"
#include "gui/engine/makecmf.h"
#include "gui/main/app_fuzz_support.h"
#include "gui/state/simrec.h"

namespace {

std::vector<std::string> LinesOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(data[i]);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace runeng;
  app_fuzz::Fresh();
  const std::string work = app_fuzz::Path("work");
  const std::string part = work + "/part.cls";
  app_fuzz::WriteFile(part, data, size);
  app_fuzz::WriteFile(work + "/s.har", "shocks\n");
  std::string msg;
  (void)CheckKeyWordsClosureFile2(part, 0, false, true, msg);
  (void)CheckKeyWordsShocksFile2(part, true, 0, true, msg);
  (void)CheckKeyWordsCMFSTARTFile2(part, 0, true, msg);
  (void)FilesNamedCMFFileExist(part, true, true);
  (void)FilesNamedCMFFileExist(part, false, false);
  std::vector<std::string> named;
  (void)AddFilesNamedCMFFileToList(work, "part.cls", named);

  const std::vector<std::string> lines = LinesOf(data, size);
  std::string bad;
  bool controlZ = false;
  (void)CheckKeyWords(false, "", lines, "shock@xfile@file@", bad, controlZ, "in memory");
  TOpenCMFFile c;
  InitialiseCMFLines(lines, c);
  std::vector<std::string> listed;
  AddFilesNamedinFileXFiles(c, listed);
  while (GetNextKeyWordCMFFile(c)) {
    std::string k = c.KeyWord;
    CMFExpandWord(k);
    std::string before, file;
    if (IsFileNamedCMFFileKeyWord(k) >= 0 && CMFGetFileCurrentCommand(c, before, file)) CMFAddSuffix(file, before);
  }

  static simdet::TSimRecord sim;
  static const bool described = [] {
    sim.NumYear = 5;
    for (int p = -1; p <= simdet::kMaxYear; ++p) sim.StringDescForPeriod[p] = std::to_string(1996 + p);
    return true;
  }();
  (void)described;
  for (const char* unit : {"year", "quarter", "month"}) {
    sim.TimeUnit = unit;
    TTextOut out;
    (void)AppendShocks(out, part, sim, 2, true, msg);
  }
  return 0;
}
