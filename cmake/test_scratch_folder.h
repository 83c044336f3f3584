// The scratch folder of a test: made fresh and exclusively (mkdtemp, mode
// 0700) from a prefix, or the test fails. A folder that cannot be made (a
// full disk, a TMPDIR that is no folder) throws, and GoogleTest reports the
// exception as the failure of the test, in SetUp, in a fixture's
// constructor or in a test's body alike; the test goes no further. An
// assertion would not do: a fatal failure in a base fixture's SetUp returns
// to the derived SetUp, which goes on with an empty folder name, and "" +
// "/" + "BS1.CLS" lands in "/" (a relative name in the current folder).
//
//   dir = kx_test_paths::make_scratch_folder(std::filesystem::temp_directory_path() / "kx_post_");
//   dir = kx_test_paths::make_scratch_folder("/tmp/gui_support_");
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace kx_test_paths {

// Makes PREFIX followed by six random characters and returns its name.
inline std::string make_scratch_folder(const std::filesystem::path& prefix) {
  std::string name = prefix.string() + "XXXXXX";
  if (!prefix.is_absolute())
    throw std::runtime_error("a test's scratch folder must have an absolute name, not \"" + name + "\"");
  if (::mkdtemp(name.data()) == nullptr) {
    const int error = errno;
    throw std::runtime_error("cannot make the test's scratch folder " + prefix.string() + "XXXXXX: " +
                             std::strerror(error));
  }
  return name;
}

// A test whose program falls back to the system's temporary folder, as a
// user's run does when every other source is refused, makes the user's
// folder there (/tmp/KXTEMP-<uid>); this takes it away again at the end of
// the test where the test made it, so that a test run leaves nothing
// outside its own folders. A folder there before, a link or another
// user's is left as it is.
class system_temp_folder_guard {
 public:
  system_temp_folder_guard()
      : folder_("/tmp/KXTEMP-" + std::to_string(::geteuid())), was_there_(exists(folder_)) {}
  ~system_temp_folder_guard() {
    struct stat st {};
    if (was_there_ || ::lstat(folder_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
      return;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  system_temp_folder_guard(const system_temp_folder_guard&) = delete;
  system_temp_folder_guard& operator=(const system_temp_folder_guard&) = delete;

 private:
  static bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
  }
  std::string folder_;
  bool was_there_;
};

}  // namespace kx_test_paths
