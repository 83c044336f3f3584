// A second view of a folder through a FUSE mount, for tests of a run on a
// file system that exchanges no names and shares no flock between its
// mounts: `bindfs` shows the folder FROM under the empty folder AT.
//
//   kx_testing::bind_view view(src, mnt);
//   if (!view.why.empty()) GTEST_SKIP() << view.why;
//
// A machine where no FUSE mount can be made (no bindfs, no /dev/fuse, a
// container that forbids it) gives the reason and the test skips.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "solver/runctl/process_test_support.h"

namespace kx_testing {

class bind_view {
 public:
  bind_view(const std::filesystem::path& from, const std::filesystem::path& at) : at_(at) {
    const std::string tool = "/usr/bin/bindfs";
    if (access(tool.c_str(), X_OK) != 0) {
      why = "bindfs is not installed: no FUSE mount to run on";
      return;
    }
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
      why = "/dev/fuse cannot be opened here: no FUSE mount to run on";
      return;
    }
    std::filesystem::create_directories(at);
    const std::filesystem::path dir = at.parent_path();
    if (run_program(tool, {"--no-allow-other", from.string(), at.string()}, dir, true) != 0) {
      why = "bindfs could not mount " + from.string() + " here";
      return;
    }
    mounted_ = true;
  }
  ~bind_view() {
    if (mounted_) (void)run_program("/usr/bin/fusermount", {"-u", "-z", at_.string()}, at_.parent_path());
  }
  bind_view(const bind_view&) = delete;
  bind_view& operator=(const bind_view&) = delete;
  std::string why;

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

}  // namespace kx_testing
