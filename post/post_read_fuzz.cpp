// Fuzz target for the orchestrator's Header Array reader as the
// post-processing programs use it: the input is read as a whole file, for
// its details and for its header names, as the orchestrator reads a
// Solution file's sets and closure, and then as a Solution file and as an
// Environment file of the programs. A damaged file must end in the
// reader's failure or the programs' error (the error that makes a program
// end with "Status = error"), never in another exception, a crash or an
// allocation larger than the file could fill. libFuzzer, built by
// scripts/fuzz-gui.sh with the address and undefined-behaviour sanitizers,
// never by the normal build.
//
// With GUI_FUZZ_SEEDS set to a folder, the sound fixtures of both kinds are
// written there as seeds first.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gui/data/hardata.h"
#include "gui/data/solfile.h"
#include "post/post_fixtures.h"
#include "post/run.h"
#include "post/solution.h"

namespace {

void write(const std::string& file, const char* data, std::size_t size) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(data, static_cast<std::streamsize>(size));
}

std::string dir;

}  // namespace

// The memory the reader may count on, as the machine's free memory: 128 MiB
// here (the link wraps memstat::MemFreeMb), so that what the reader allows
// itself stays well below the fuzzer's limit of 2 GiB, and quick to fill;
// an allocation above that limit is one the reader's own checks let through.
extern "C" std::uint64_t __wrap__ZN7memstat9MemFreeMbEv() { return 128; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string t = (std::filesystem::temp_directory_path() / "post_read_fuzz_XXXXXX").string();
  if (!::mkdtemp(t.data())) std::abort();
  dir = t;
  if (const char* seeds = std::getenv("GUI_FUZZ_SEEDS")) {
    std::filesystem::create_directories(seeds);
    const std::string s = post_fixtures::solution(), e = post_fixtures::environment();
    write(std::string(seeds) + "/solution.sl4", s.data(), s.size());
    write(std::string(seeds) + "/environment.en4", e.data(), e.size());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = dir + "/input.sl4";
  write(file, reinterpret_cast<const char*>(data), size);

  std::unique_ptr<kxhar::THarData> hd;
  bool bad = false;
  std::string emes;
  (void)kxhar::ReadHarFile(file, hd, false, kxhar::hfbhIgnore, bad, emes);
  (void)kxhar::GetFileDetails(file, hd, true, kxhar::hfbhError, emes);
  std::vector<std::string> heads;
  (void)kxhar::ListHeads(file, heads, emes);
  // The orchestrator's own reading of a Solution file's sets, sizes and
  // closure.
  solinfo::TSolInfoRec info;
  (void)solfile::GetSetDataVarSizesAndClosureInfoFromHAFile(file, true, info, emes);

  try {
    const post::solution s = post::read_solution(file);
    for (std::size_t v = 0; v < s.vars.size(); ++v)
      for (std::int32_t k = 1; k <= std::min(s.vars[v].ncomp, 20); ++k)
        (void)s.component_name(static_cast<std::int32_t>(v), k);
  } catch (const post::input_error&) {
  }
  try {
    (void)post::read_environment(file);
  } catch (const post::input_error&) {
  }
  return 0;
}
