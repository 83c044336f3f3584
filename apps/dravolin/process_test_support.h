// The environment of a program a test starts with an environment of its own.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace dravolin_test {

// The sanitizer build's settings (suppressions among them) are passed on, so
// that the started program is checked as the test itself is.
inline void AddSanitizerOptions(std::vector<std::string>& env) {
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
}

}  // namespace dravolin_test
