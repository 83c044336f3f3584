// Identification of program files: the compiler or installer that made a
// program (by signature texts in it), its record framing, its word size and
// large-address flag; and the installed translator's release report.
#pragma once

#include <string>

namespace exesig {

// The kind texts, index 0 to 8, and their record framing.
inline constexpr int kKindCount = 9;
const char* KindText(int kind);
const char* KindFraming(int kind);
// Kind 6: the compiler the GUI program itself is built with.
inline constexpr const char* kOwnCompilerName = "G++";
// Signature 1: the version text that compiler writes into every program.
inline constexpr const char* kOwnCompilerSignature = "GCC: (";

// Whether the file carries the resource of the GUI's own compiler: there is
// no such resource on this system, so never.
bool IsOwnCompilerModule(const std::string& FileName);
// " isLAA Win64" and the like for a PE program; " ELF64" or " ELF32" for an
// ELF program; " LAAunknown Win?" when neither header can be read.
std::string findLAA(const std::string& FileName, bool& LargeAddressAware, bool& Is64Bit);
std::string GetExeSig(const std::string& FileName, std::string& Framing, std::string& SigsFound);
std::string GetExeSig2(const std::string& FileName);
std::string GetExeSig3(const std::string& FileName, std::string& Framing);

}  // namespace exesig

namespace kxver {

// The translator of the product folder.
inline constexpr const char* kNimroName = "nimro";
// Prepares a release-report run in the temporary folder (else the program's
// folder): deletes old report, stored-input and log files and writes the
// stored input "RPT", the report's name and two blanks. False with
// "Cannot delete: <file>" or "Cannot write: <file>".
bool PrepareNimroJob(const std::string& Program, const std::string& FallbackFolder, std::string& Folder,
                     std::string& StiName, std::string& ReportFile, std::string& ErrMsg);
// Runs the translator for its release report (30 seconds at most; window
// messages are handled while it runs).
bool GetNimroReport(const std::string& Program, std::string& ReportFile, std::string& ErrMsg);
bool GetKestranReleaseString(std::string& Release, std::string& Report);
// Reads "Release =" and "Program version =" lines; the release without a
// final ">" and with "1" put before a release that begins with "1.1".
bool ReadReleaseReport(const std::string& ReportFile, std::string& Release, std::string& Version,
                       std::string& ErrMsg);

}  // namespace kxver
