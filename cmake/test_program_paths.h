// Paths a test program finds its fixtures by. The build passes them relative
// to the folder of the test program itself, so that two checkouts of the
// project compile the same test objects (the compiler cache serves both);
// they are made whole here, from the program's own location, when a test
// asks for them. Force-included into every test source by the build.
#pragma once

#include <string>
#include <unistd.h>

namespace kx_test_paths {

inline std::string beside_program(const char* relative) {
  static const std::string folder = [] {
    std::string exe(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    if (n <= 0) return std::string(".");
    exe.resize(static_cast<std::size_t>(n));
    return exe.substr(0, exe.rfind('/'));
  }();
  return folder + "/" + relative;
}

}  // namespace kx_test_paths
