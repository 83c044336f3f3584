/*
 * Builds text reports about a file by passing it through a few probes. ReportFileProperties has
 * the widest reach: it turns away blank and missing names, sorts programs from other files, and
 * hands the others to ReportHARfileDetails. That function reads the file and lets Cumit append a
 * block for each descriptive header it finds. A program gets its signature from the installed
 * hook, and a table file beside it goes through the same HAR report.
 */
#include "gui/data/kesprop.h"
#include "gui/data/har_text.h"
#include "gui/support/filekinds.h"

#include <filesystem>

namespace kesprop {

namespace {

const char* kEol = "\r\n";

using kxhar::txt::upper;

bool is_program(const std::string& fName) {
  const std::string ext = upper(std::filesystem::path(fName).extension().string());
  // The upper-cased comparison accepts "model.exe" as well as "MODEL.EXE", and such names pass
  // without the file being opened.
  if (ext == ".EXE" || ext == ".DLL") return true;
  // Linux programs carry no extension: the ELF magic tells them.
  std::FILE* f = std::fopen(fName.c_str(), "rb");
  if (!f) return false;
  char m[4] = {};
  // The length test comes first, so a file shorter than four bytes is not taken for a program.
  const bool elf = std::fread(m, 1, 4, f) == 4 && m[0] == 0x7F && m[1] == 'E' && m[2] == 'L' && m[3] == 'F';
  std::fclose(f);
  return elf;
}

}  // namespace

// S grows only if the header exists as type 1C and its strings can be read. Otherwise it stays as
// it was and the error text is dropped, so an absent header leaves no gap in the report.
void Cumit(const kxhar::THarData& HarData, const std::string& HeadName, std::string& S) {
  kxhar::TKXHeader* h = nullptr;
  std::string e, found, desc;
  if (!HarData.SeekTypedHeaderNX(HeadName, "1C", h, e)) return;
  // The separator indents the second and later strings by two spaces; the first gets its indent
  // where the block is appended.
  if (!kxhar::GetStringsFromHeader(*h, found, desc, std::string(kEol) + "  ", e)) return;
  S += "Header " + HeadName + " (" + h->Name + "):" + kEol + "  " + found + kEol;
}

std::string ReportHARfileDetails(const std::string& fName) {
  std::unique_ptr<kxhar::THarData> hd;
  std::string e;
  bool bad = false;
  if (!kxhar::ReadHarFile(fName, hd, false, kxhar::hfbhIgnore, bad, e))
    return "Sorry, file:" + std::string(kEol) + fName + kEol + "seems not to be a HAR or EXE/DLL file," + kEol +
           "so no information is available.";
  std::string s = "Information from file:" + std::string(kEol) + fName + kEol + "General HAR file info:" +
                  hd->HistoryCaption() + kEol + kEol;
  for (const char* n : {"NSFN", "DTXT", "VDSC", "CMFN", "WDIR", "PGNM"}) Cumit(*hd, n, s);
  return s;
}

std::string ReportHARHistory(const std::string& fName) {
  std::unique_ptr<kxhar::THarData> hd;
  std::string e;
  bool bad = false;
  // An unreadable file gives an empty string here, not the "Sorry" text of the full report.
  if (!kxhar::ReadHarFile(fName, hd, false, kxhar::hfbhIgnore, bad, e)) return {};
  return hd->HistoryCaption();
}

std::string ReportFileProperties(const std::string& fName, bool ShowStrings) {
  // The search also gives npos for an empty name, so empty and all-space names share this answer.
  if (fName.find_first_not_of(' ') == std::string::npos) return "Filename is blank";
  if (!std::filesystem::exists(fName)) return "Cannot locate file:" + std::string(kEol) + fName;
  if (!is_program(fName)) return ReportHARfileDetails(fName);
  std::string second;
  std::vector<std::string> strings;
  const std::string sig = kesprop_hooks.GetExeSig ? kesprop_hooks.GetExeSig(fName, second, strings) : "Unknown";
  std::string s = "File: " + fName + kEol + sig;
  if (ShowStrings) {
    s += std::string(kEol) + "Contained strings: " + kEol;
    for (std::size_t i = 0; i < strings.size(); ++i) s += (i ? kEol : "") + strings[i];
  }
  // The auxiliary table file takes ".axt" (or ".AXT") in place of the extension.
  std::filesystem::path p(fName);
  // The first spelling that exists ends the loop, so a file system that ignores case does not
  // report the same table twice.
  for (const char* ext : {filekind::kAuxTables, ".AXT"}) {
    std::filesystem::path axt = p;
    axt.replace_extension(ext);
    if (std::filesystem::exists(axt)) {
      s += std::string(kEol) + kEol + ReportHARfileDetails(axt.string());
      break;
    }
  }
  return s;
}

}  // namespace kesprop
