// Zip archives of a folder, written with libzip (Deflate).
#pragma once

#include <string>
#include <vector>

namespace plat::zip {

// Writes every file below `folder` into a new archive `archive`, each under
// its name relative to the folder ("/" separated). An existing archive is
// replaced only after the new one is complete. False, with a message, when
// anything fails; no partial archive is left behind then.
bool ZipFolder(const std::string& folder, const std::string& archive, std::string& error);

// The entry names of an archive, in archive order; empty when it cannot be read.
std::vector<std::string> EntryNames(const std::string& archive);
// The content of one entry; false when missing or unreadable.
bool ReadEntry(const std::string& archive, const std::string& name, std::string& data);

}  // namespace plat::zip
