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
// It first writes "seen" with its words and current folder, so the tests
// can check where and how it was started.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  {
    std::ofstream seen("seen");
    for (int i = 1; i < argc; ++i) seen << argv[i] << "\n";
    seen << "cwd=" << fs::current_path().string() << "\n";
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
