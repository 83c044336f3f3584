/*
 * Packs a folder tree into a deflated zip archive and reads entry names or one entry's data back,
 * all through libzip. Packing builds a ".part" file beside the archive and renames it into place
 * once complete, so a failure leaves an existing archive as it was. The readers open and discard
 * their own handle in each call, so no state is kept between calls.
 */
#include "platform/zip/zip.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "runtime/file_make.h"

namespace fs = std::filesystem;

namespace plat::zip {

namespace {
// The text belongs to the handle, so this must run before zip_discard; the returned string is a
// copy.
std::string ZipError(zip_t* z) { return z ? zip_strerror(z) : "unknown zip error"; }
}  // namespace

// Entry names are relative to the folder: "f/a/b.txt" packed from "f" is stored as "a/b.txt".
// Folders get no entries of their own, so empty ones are not recorded.
bool ZipFolder(const std::string& folder, const std::string& archive, std::string& error) {
  error.clear();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = "not a folder: " + folder;
    return false;
  }
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // is_regular_file follows links, so the second test is what leaves out links to files.
    if (it->is_regular_file(ec) && !it->is_symlink(ec)) files.push_back(it->path());
  }
  if (ec) {
    error = "cannot list " + folder + ": " + ec.message();
    return false;
  }
  // Directory iteration order is unspecified; sorting makes the entry order repeatable.
  std::sort(files.begin(), files.end());
  std::string tmp = archive + ".part";
  // ZIP_EXCL fails on an existing file, so a leftover from an interrupted run has to go first.
  fs::remove(tmp, ec);
  int zerr = 0;
  zip_t* z = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_EXCL, &zerr);
  if (!z) {
    zip_error_t e;
    zip_error_init_with_code(&e, zerr);
    error = "cannot create " + archive + ": " + zip_error_strerror(&e);
    zip_error_fini(&e);
    return false;
  }
  for (const fs::path& p : files) {
    std::string rel = fs::relative(p, folder, ec).generic_string();
    zip_source_t* src = zip_source_file(z, p.c_str(), 0, -1);
    zip_int64_t idx = src ? zip_file_add(z, rel.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (idx < 0) {
      // libzip takes over the source only when the add succeeds; after a failure it is still ours
      // to free.
      if (src) zip_source_free(src);
      error = "cannot add " + rel + ": " + ZipError(z);
      zip_discard(z);
      fs::remove(tmp, ec);
      return false;
    }
    zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 0);
  }
  if (files.empty()) {
    // libzip writes no file for an empty archive; an empty folder still gives one.
    zip_discard(z);
    static const unsigned char kEmpty[22] = {0x50, 0x4b, 0x05, 0x06};
    const int fd = rt::make_file(tmp, O_WRONLY);
    bool ok = fd >= 0 && ::write(fd, kEmpty, sizeof kEmpty) == static_cast<ssize_t>(sizeof kEmpty);
    // A write error may surface only at close, so its result counts too.
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok) {
      error = "cannot write " + archive;
      fs::remove(tmp, ec);
      return false;
    }
  } else if (zip_close(z) != 0) {
    // A failed zip_close leaves the handle open, so it can still supply the message and must then
    // be discarded.
    error = "cannot write " + archive + ": " + ZipError(z);
    zip_discard(z);
    fs::remove(tmp, ec);
    return false;
  }
  fs::rename(tmp, archive, ec);
  if (ec) {
    error = "cannot write " + archive + ": " + ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

// An archive that cannot be opened gives an empty list, the same as one without entries.
std::vector<std::string> EntryNames(const std::string& archive) {
  std::vector<std::string> r;
  int zerr = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &zerr);
  if (!z) return r;
  zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
    if (name) r.emplace_back(name);
  }
  zip_discard(z);
  return r;
}

// Use data only when this returns true: it is untouched if the entry is not found, but after a
// short read it already has the full recorded size.
bool ReadEntry(const std::string& archive, const std::string& name, std::string& data) {
  int zerr = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &zerr);
  if (!z) return false;
  zip_stat_t sb;
  bool ok = false;
  if (zip_stat(z, name.c_str(), 0, &sb) == 0 && (sb.valid & ZIP_STAT_SIZE)) {
    if (zip_file_t* f = zip_fopen(z, name.c_str(), 0)) {
      data.assign(sb.size, '\0');
      ok = zip_fread(f, data.data(), sb.size) == static_cast<zip_int64_t>(sb.size);
      zip_fclose(f);
    }
  }
  zip_discard(z);
  return ok;
}

}  // namespace plat::zip
