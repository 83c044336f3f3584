// voskuv7-dv-synth SIZE SEED FOLDER: writes a synthetic, balanced database
// for voskuv7-dv with its auxiliary files, the Command file of a run without
// simulation and the Command files of its simulations into FOLDER (made when
// it does not exist). SIZE is "tiny" (3 regions, commodities and activities)
// or REGIONS/COMMODITIES/ACTIVITIES ("10/10/10"). It runs the voskuv7-dv
// beside its own program file (links resolved), built and installed there,
// on a copy that it leaves in FOLDER with the files it was made for.
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>

#include "model/voskuv7-dv/synth/synth_files.h"
#include "solver/base/run_control.h"

namespace {

bool parse_sizes(const std::string& text, voskuv7_dv::synth::sizes& z) {
  if (text == "tiny") {
    z = {};
    return true;
  }
  std::int32_t v[3] = {0, 0, 0};
  std::size_t at = 0;
  for (int k = 0; k < 3; ++k) {
    std::size_t used = 0;
    try {
      v[k] = std::stoi(text.substr(at), &used);
    } catch (const std::exception&) {
      return false;
    }
    at += used;
    if (k < 2) {
      if (at >= text.size() || text[at] != '/') return false;
      ++at;
    }
  }
  if (at != text.size()) return false;
  z = {v[0], v[1], v[2]};
  const auto& m = voskuv7_dv::synth::kLargest;
  return z.regions >= 1 && z.commodities >= 2 && z.activities >= 1 && z.regions <= m.regions &&
         z.commodities <= m.commodities && z.activities <= m.activities;
}

// A seed is written in decimal digits alone and fits 32 bits: a sign, a
// fraction, a hexadecimal prefix or trailing letters would give the files
// of another seed.
bool parse_seed(std::string_view text, std::uint32_t& seed) {
  std::uint64_t v = 0;
  if (text.empty() || text.size() > 10) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (v > std::numeric_limits<std::uint32_t>::max()) return false;
  seed = static_cast<std::uint32_t>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  constexpr const char* kName = "voskuv7-dv-synth";
  voskuv7_dv::synth::sizes z;
  if (argc != 4 || !parse_sizes(argv[1], z)) {
    const auto& m = voskuv7_dv::synth::kLargest;
    std::cerr << "usage: " << kName << " tiny|R/C/A SEED FOLDER (at most " << m.regions << "/" << m.commodities << "/"
              << m.activities << ")\n";
    return 2;
  }
  std::uint32_t seed = 0;
  if (!parse_seed(argv[2], seed)) {
    std::cerr << kName << ": the seed is not a number from 0 to " << std::numeric_limits<std::uint32_t>::max() << ": "
              << argv[2] << "\n";
    return 2;
  }
  kxrun_defaults(kName);
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const fs::path program = self.parent_path() / "voskuv7-dv";
  if (ec || !fs::is_regular_file(program, ec)) {
    std::cerr << kName << ": the model program " << program.string()
              << " is missing: it belongs beside this program, as the installation puts it\n";
    return 1;
  }
  // Runs start in the folder, so a relative name is made absolute first.
  const fs::path folder = fs::absolute(argv[3], ec);
  if (ec) {
    std::cerr << kName << ": the folder " << argv[3] << " cannot be used: " << ec.message() << "\n";
    return 1;
  }
  if (fs::exists(fs::symlink_status(folder, ec)) && !fs::is_directory(folder, ec)) {
    std::cerr << kName << ": " << folder.string() << " is not a folder\n";
    return 1;
  }
  if (!fs::is_directory(folder, ec) && (fs::create_directories(folder, ec), ec)) {
    std::cerr << kName << ": cannot make the folder " << folder.string() << ": " << ec.message() << "\n";
    return 1;
  }
  try {
    // The formula-only run takes a copy of the program beside the files;
    // the files of the simulations follow.
    voskuv7_dv::synth::write_simulation(folder.string(), z, seed, program.string());
  } catch (const std::exception& e) {
    std::cerr << kName << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
