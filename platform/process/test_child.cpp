// A small program for the tests of the process layer and of everything that
// starts programs: it writes to standard output and error, copies standard
// input, touches files, sleeps and exits with a chosen code.
//
//   kx_test_child --out TEXT --err TEXT --sleep MS --touch FILE --cat --pwd
//                 --args --exit CODE -sti FILE -lon FILE --ignore-term
// The options run in the order given. "-sti FILE" runs the options written
// in FILE (blank-separated, any number of lines), as a solver reads its
// stored input; "-lon FILE" writes a short log to FILE, as a solver does.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include <csignal>
#include <sstream>
#include <vector>

int run(const std::vector<std::string>& argv) {
  int argc = static_cast<int>(argv.size());
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (a == "-sti") {
      std::ifstream f(next());
      std::vector<std::string> opts;
      std::string w;
      while (f >> w) opts.push_back(w);
      int rc = run(opts);
      if (rc >= 0) return rc;
      continue;
    }
    if (a == "-lon") {
      std::ofstream(next()) << "log of the run\n";
      continue;
    }
    if (a == "--out") {
      std::cout << next() << '\n' << std::flush;
    } else if (a == "--err") {
      std::cerr << next() << '\n' << std::flush;
    } else if (a == "--sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(next().c_str())));
    } else if (a == "--ignore-term") {
      std::signal(SIGTERM, SIG_IGN);
    } else if (a == "--touch") {
      std::ofstream(next()) << "touched\n";
    } else if (a == "--cat") {
      std::cout << std::cin.rdbuf() << std::flush;
    } else if (a == "--pwd") {
      char buf[4096];
      if (getcwd(buf, sizeof buf)) std::cout << buf << '\n' << std::flush;
    } else if (a == "--args") {
      for (int k = i + 1; k < argc; ++k) std::cout << '[' << argv[k] << "]\n";
      std::cout << std::flush;
      return 0;
    } else if (a == "--exit") {
      return std::atoi(next().c_str());
    } else {
      // Anything else is echoed, so that batch lines with solver-like
      // options can run this program too.
      std::cout << "arg:" << a << '\n' << std::flush;
    }
  }
  return -1;  // no exit code chosen
}

int main(int argc, char** argv) {
  int rc = run(std::vector<std::string>(argv + 1, argv + argc));
  return rc < 0 ? 0 : rc;
}
