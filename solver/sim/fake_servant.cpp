// A stand-in for a servant run in the tests of the master's side. Started
// as "<program> -servant<k>=<folder>", it does what the file "plan" in its
// current folder says, one word a line:
//   say <text>        a line on standard output
//   err <text>        a line on standard error
//   stop <text>       the master-stop file with that line ("outrange", a message)
//   wait-stop         wait (up to 20 s) until the master's stop file appears
//   sleep <ms>        sleep
//   finish            the finished file
//   kill              end by SIGKILL
//   exit <code>       end with that code
// It first writes "seen" with its words and current folder, and "held"
// with what it was started with: a line "fd <n> <target>" for each open
// descriptor and "ignored <mask>" (the signals it ignores, from
// /proc/self/status), so the tests can check where and how it was started.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  {
    std::ofstream seen("seen");
    for (int i = 1; i < argc; ++i) seen << argv[i] << "\n";
    seen << "cwd=" << fs::current_path().string() << "\n";
  }
  {
    std::vector<std::string> lines;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/self/fd", ec)) {
      std::error_code lec;
      const std::string target = fs::read_symlink(e.path(), lec).string();
      if (target.rfind("/proc/", 0) == 0) continue;  // the listing's own
      lines.push_back("fd " + e.path().filename().string() + " " + target);
    }
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("SigIgn:", 0) == 0) lines.push_back("ignored " + line.substr(line.find_first_not_of(" \t", 7)));
    std::ofstream held("held");
    for (const std::string& line : lines) held << line << "\n";
  }
  std::ifstream plan("plan");
  for (std::string line; std::getline(plan, line);) {
    const std::size_t sp = line.find(' ');
    const std::string word = line.substr(0, sp), rest = sp == std::string::npos ? "" : line.substr(sp + 1);
    if (word == "say") {
      std::cout << rest << std::endl;
    } else if (word == "err") {
      std::cerr << rest << std::endl;
    } else if (word == "stop") {
      std::ofstream("master-stop") << rest << "\n";
    } else if (word == "wait-stop") {
      for (int i = 0; i < 2000 && !fs::exists("servant-stop"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else if (word == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(rest.c_str())));
    } else if (word == "finish") {
      std::ofstream("servant-finished.ms0") << "Finished\n";
    } else if (word == "kill") {
      ::kill(::getpid(), SIGKILL);
    } else if (word == "exit") {
      return std::atoi(rest.c_str());
    }
  }
  return 0;
}
