// voskuv7_dv_synth SIZE SEED FOLDER: writes a synthetic, balanced database
// for voskuv7-dv with its auxiliary files, the Command file of a run without
// simulation and the Command files of its simulations into FOLDER.
// SIZE is "tiny" (3 regions, commodities and activities) or
// REGIONS/COMMODITIES/ACTIVITIES ("10/10/10"). Test content: never
// installed, and never run beside the built or installed program.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
  voskuv7_dv::synth::sizes z;
  if (argc != 4 || !parse_sizes(argv[1], z)) {
    const auto& m = voskuv7_dv::synth::kLargest;
    std::cerr << "usage: voskuv7_dv_synth tiny|R/C/A SEED FOLDER (at most " << m.regions << "/" << m.commodities << "/"
              << m.activities << ")\n";
    return 2;
  }
  std::uint32_t seed = 0;
  try {
    seed = static_cast<std::uint32_t>(std::stoul(argv[2]));
  } catch (const std::exception&) {
    std::cerr << "voskuv7_dv_synth: the seed is not a number: " << argv[2] << "\n";
    return 2;
  }
  kxrun_defaults("voskuv7_dv_synth");
  try {
    // The formula-only run takes a copy of the program beside the tiny
    // files of a scratch folder; the files of the simulations follow.
    // (runs start in the folder, so a relative name is made absolute first).
    voskuv7_dv::synth::write_simulation(std::filesystem::absolute(argv[3]).string(), z, seed, KX_VOSKUV7_DV);
  } catch (const std::exception& e) {
    std::cerr << "voskuv7_dv_synth: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
