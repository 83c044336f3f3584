// Zip archives file by file: adding single files (stored or deflated, each
// with its Unix mode), listing entries, and extracting them into a base
// folder without ever writing outside it.
//
// Archives come from other people and other machines, so every entry name is
// outside input. An entry is refused (an item failure) when its name is empty,
// absolute, begins with a drive ("C:"), has a ".." component or a control
// character, or when its recorded Unix mode says it is a symbolic link.
// Folders below the base are made one component at a time and a component
// that exists as a link (or as anything but a folder) is refused. Each file is
// written into a new file created exclusively in its target's folder and
// renamed over the target only when complete, so a failed extraction never
// loses the file it would replace. Data beyond an entry's recorded size, or a
// failed check sum, is an item failure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat::zip {

enum class Method { Stored, Deflated };

struct EntryInfo {
  std::int64_t index = -1;
  std::string name;              // as stored ("\" kept as written)
  std::uint32_t dos_date_time = 0;  // DOS date in the high 16 bits, DOS time in the low 16
  std::uint64_t size = 0;        // uncompressed, as recorded
  std::uint64_t compressed_size = 0;
  bool has_mode = false;         // made on Unix with a recorded mode
  std::uint32_t mode = 0;        // st_mode bits when has_mode
};

// Writes a new archive beside `archive` and renames it over `archive` only in
// Commit. Destroying an uncommitted writer discards it.
class Writer {
 public:
  Writer() = default;
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  bool Open(const std::string& archive, std::string& error);
  // Adds the file `path` under `stored_name` ("/" separated), recording its
  // Unix mode and last-write time. Fails for a missing or unreadable file
  // and for a name already in the archive.
  bool AddFile(const std::string& path, const std::string& stored_name, Method method, std::string& error);
  // Adds in-memory data (mode 0644).
  bool AddData(const std::string& stored_name, const std::string& data, Method method, std::string& error);
  bool Commit(std::string& error);
  void Discard();
  bool IsOpen() const { return handle_ != nullptr; }
  std::size_t Count() const { return count_; }

 private:
  void* handle_ = nullptr;
  std::string archive_;
  std::string part_;
  std::vector<std::string> names_;
  std::size_t count_ = 0;
};

// The name a file gets in an archive: its bare name (flat), or its path
// relative to `base` with "/" separators (with folder). Empty when `path` is
// not below `base` in the second form.
std::string StoredName(const std::string& path, const std::string& base, bool with_folder);

// The entries of an archive in archive order. False, with a message, when
// the archive cannot be read.
bool ListEntries(const std::string& archive, std::vector<EntryInfo>& entries, std::string& error);

// Why an entry may not be extracted; empty when it may. `name` is taken with
// "\" as "/".
std::string RefuseEntryName(const std::string& name, bool has_mode, std::uint32_t mode);

// The relative path an acceptable entry name gives ("\" as "/", empty and "."
// components dropped, no trailing "/"); empty for a name that is refused.
std::string SafeRelativePath(const std::string& name);

enum class OverwriteAnswer { Yes, No, Abort };

struct ExtractOptions {
  // Only entries whose name (or its last component) matches this mask
  // ("*", "?", "[...]"); empty matches all.
  std::string mask;
  // When set, only entries it accepts (in addition to the mask). Every
  // entry's name is checked all the same.
  std::function<bool(const EntryInfo&)> select;
  // Folders of entry names are kept; otherwise every file lands in the base
  // folder under its bare name.
  bool restore_paths = true;
  // Called for an entry that fails; the extraction stops after it.
  std::function<void(const std::string& name, const std::string& message)> on_item_failure;
  // Asked before an existing file is replaced; missing means replace.
  std::function<OverwriteAnswer(const std::string& name, const std::string& target)> on_overwrite;
  // Called after each block and entry: bytes done, bytes in all.
  std::function<void(std::uint64_t done, std::uint64_t total)> on_progress;
  // Seen between blocks; true stops the extraction.
  const bool* abort = nullptr;
  std::size_t block_size = 64 * 1024;
};

struct ExtractResult {
  bool ok = false;          // every selected entry was extracted (or kept on "No")
  bool item_failed = false; // an entry failed (refused name, bad data, write failure)
  bool aborted = false;
  std::string error;        // the archive-level or item message
  std::vector<std::string> written;        // targets written, in order
  std::vector<std::string> written_names;  // their entry names, same order
  std::vector<std::string> kept;           // targets whose overwriting was refused
};

// Extracts the entries selected by `options` into `base` (which must exist).
ExtractResult ExtractEntries(const std::string& archive, const std::string& base, const ExtractOptions& options);

}  // namespace plat::zip
