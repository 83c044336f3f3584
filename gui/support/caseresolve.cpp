/*
 * Finds the file a name means by trying the exact name first and then scanning its folder for one
 * entry that differs only in ASCII case. While a TNameCaseMemo lives, ResolveNameCase keeps each
 * answer, found or not, in a map shared by all callers. The outermost memo owns that map and the
 * optional existence check, and its destructor drops both.
 */
#include "gui/support/caseresolve.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace kxsysutils {

namespace {

// Bytes outside A to Z must match exactly, so accented UTF-8 letters that differ in case are
// different names.
bool SameAscii(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Not null exactly while an outermost memo lives.
std::unordered_map<std::string, std::string>* resolved = nullptr;
bool (*exists)(const std::string&) = nullptr;  // the outer memo's look at an exact name

bool StatFinds(const std::string& FileName) {
  if (exists) return exists(FileName);
  struct stat st {};
  return ::stat(FileName.c_str(), &st) == 0;
}

std::string Resolve(const std::string& FileName) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (FileName.empty() || StatFinds(FileName)) return FileName;
  const fs::path p(FileName);
  const std::string name = p.filename().string();
  // A name that ends in a slash has no name part to look for.
  if (name.empty()) return FileName;
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  std::string found;
  int count = 0;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (SameAscii(n, name)) {
      ++count;
      found = n;
    }
  }
  // With both "A.cls" and "a.cls" there, a request for "A.CLS" is ambiguous and comes back
  // unchanged.
  if (count != 1) return FileName;
  return p.has_parent_path() ? (p.parent_path() / found).string() : found;
}

}  // namespace

TNameCaseMemo::TNameCaseMemo() : TNameCaseMemo(nullptr) {}

TNameCaseMemo::TNameCaseMemo(bool (*Exists)(const std::string& FileName)) {
  // An inner memo leaves FOuter false, so its end does not free the outer one's map, and its own
  // Exists is not used.
  if (resolved) return;
  resolved = new std::unordered_map<std::string, std::string>;
  exists = Exists;
  FOuter = true;
}

TNameCaseMemo::~TNameCaseMemo() {
  if (!FOuter) return;
  delete resolved;
  resolved = nullptr;
  exists = nullptr;
}

std::string ResolveNameCase(const std::string& FileName) {
  if (!resolved) return Resolve(FileName);
  auto it = resolved->find(FileName);
  if (it == resolved->end()) it = resolved->emplace(FileName, Resolve(FileName)).first;
  return it->second;
}

}  // namespace kxsysutils
