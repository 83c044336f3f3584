// What the tests of runs with servants compare: every file a run wrote,
// byte for byte, against the run without servants, with what differs by
// design masked: the time stamps ("at 14:02:11 on 02-JAN-2027") and the
// command line's servants word ("-serv1", "-serv2"), which the Solution
// file records.
//
//   kx_servant_files::expect_same_files(plain, with);  // name -> bytes
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

namespace kx_servant_files {

inline std::string masked(std::string bytes) {
  bytes = std::regex_replace(bytes, std::regex("at [0-9]{2}:[0-9]{2}:[0-9]{2} on [0-9]{2}-[A-Z]{3}-[0-9]{4}"),
                             "at HH:MM:SS on DD-MON-YYYY");
  for (const std::string word : {" -serv1", " -serv2"})
    for (auto at = bytes.find(word); at != std::string::npos; at = bytes.find(word, at))
      bytes.replace(at, word.size(), std::string(word.size(), ' '));
  return bytes;
}

// Every file of PLAIN written WITH servants too, the same bytes masked, and
// none written with servants only.
inline void expect_same_files(const std::map<std::string, std::string>& plain,
                              const std::map<std::string, std::string>& with) {
  for (const auto& [name, bytes] : plain) {
    const auto it = with.find(name);
    if (it == with.end()) {
      ADD_FAILURE() << name << " not written with servants";
      continue;
    }
    EXPECT_TRUE(masked(it->second) == masked(bytes)) << name << " differs";
  }
  for (const auto& [name, bytes] : with) EXPECT_TRUE(plain.count(name)) << name << " written with servants only";
}

}  // namespace kx_servant_files
