// A stand-in for the product's translator in tests: takes "-sti FILE", whose
// second line names the report file, and writes the release report there.
// KX_STUB_RELEASE and KX_STUB_EDITION give the values (default 11.1-002 and
// e), KX_STUB_DELAY_MS a wait before writing, KX_STUB_NO_REPORT no report.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  std::string sti;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "-sti") sti = argv[i + 1];
  std::ifstream in(sti);
  std::string first, report;
  std::getline(in, first);
  std::getline(in, report);
  if (!report.empty() && report.back() == '\r') report.pop_back();
  if (const char* d = std::getenv("KX_STUB_DELAY_MS")) std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(d)));
  if (std::getenv("KX_STUB_NO_REPORT")) return 0;
  const char* r = std::getenv("KX_STUB_RELEASE");
  const char* e = std::getenv("KX_STUB_EDITION");
  std::ofstream out(report, std::ios::binary);
  out << "Translator report\r\n[result]\r\nRelease = " << (r ? r : "11.1-002") << "\r\nProgram version = "
      << (e ? e : "e") << "\r\nStatus = ok\r\nEnd of report\r\n";
  return out ? 0 : 1;
}
