// Shared by the fuzz targets of the orchestrator's readers (libFuzzer; built
// only by scripts/fuzz-gui.sh): the window layer started headless with every
// dialog answered by its default, one private folder for the whole run with
// the program, keep, temporary, working and model folders inside it, and a
// fresh state of every module before each input.
//
// An exception that escapes a reader ends the fuzz run as a crash: a file's
// content must never end a program that way.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "gui/engine/bigjob.h"
#include "gui/engine/jobmodel.h"
#include "gui/sim/solmdlg.h"
#include "gui/main/cmfpage.h"
#include "gui/main/resultspage.h"
#include "gui/sim/modelload.h"
#include "gui/ssa/ssa.h"
#include "gui/state/dravol.h"
#include "gui/support/kxinifiles.h"
#include "platform/window/window.h"

namespace app_fuzz {

inline void WriteFile(const std::string& path, const void* data, std::size_t size) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(static_cast<const char*>(data),
                                                               static_cast<std::streamsize>(size));
}
inline void WriteFile(const std::string& path, const std::string& s) { WriteFile(path, s.data(), s.size()); }

// The folder of the run, made once and removed at exit (its name is kept
// past the static destructors, which run before the exit handler).
inline const std::string& Dir() {
  static const std::string* const dir = [] {
    // A memory file system where there is one: every input writes and
    // syncs files.
    std::error_code ec;
    const bool shm = std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0;
    auto* base = new std::string((shm ? std::string("/dev/shm") : std::filesystem::temp_directory_path().string()) +
                                 "/gui_fuzz_XXXXXX");
    if (!::mkdtemp(base->data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Dir(), ec);
    });
    return base;
  }();
  return *dir;
}
inline std::string Path(const std::string& sub) { return Dir() + "/" + sub; }

// Every module as the program starts, the folders empty again.
inline void Fresh() {
  static const bool started = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    wnd::Start();
    wnd::SetBatchMode(true);
    wnd::SetBatchLog([](const std::string&) {});
    return true;
  }();
  (void)started;
  std::error_code ec;
  for (const char* sub : {"prog", "keep", "temp", "work", "model"}) {
    std::filesystem::remove_all(Path(sub), ec);
    std::filesystem::create_directories(Path(sub));
  }
  ::chmod(Path("temp").c_str(), 0700);
  kxinifiles::CloseMemIniCache();
  // Each input is a new file under an old name, possibly of the same size and time.
  kxinifiles::TMemIniFileEx::ForgetParsedFiles();
  dravol::ResetState();
  dravol::cmfPage = dravol::TCMFPage{};
  dravol::resultsPage = dravol::TResultsPage{};
  dravol::state.ProgramFolder = Path("prog");
  dravol::state.KeepFolder = dravol::state.OptionsFolder = Path("keep");
  dravol::state.TempFolder = dravol::state.FoundTempFolder = dravol::state.TempFolderForNextRun = Path("temp");
  dravol::SimRec().SimDir = dravol::SimRec().OrgSimDir = Path("work");
  dravol::Recorder().Calls.clear();
  simdet::ResetModelState();
  runeng::ResetEngineState();
  solmdlg::ResetState();
  ssa::ResetState();
}

// With the variable Name set to a folder, Make writes the seeds there once.
template <typename F>
void SeedsOnRequest(const char* Name, F&& Make) {
  if (const char* dir = std::getenv(Name)) {
    std::filesystem::create_directories(dir);
    Make(std::string(dir));
  }
}

}  // namespace app_fuzz
