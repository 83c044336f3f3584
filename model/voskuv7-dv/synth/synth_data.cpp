#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/synth/synth_files.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/header_echo.h"
#include "solver/har/putheaders.h"

namespace voskuv7_dv::synth {

namespace {

// A small generator of its own, so that a size and a seed give the same
// bytes on every machine.
struct lcg {
  std::uint64_t x;
  explicit lcg(std::uint64_t seed) : x(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
  // A value in [0.5, 1.5) on a grid of 1/64.
  float next() {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    return 0.5f + static_cast<float>((x >> 33) % 64) / 64.0f;
  }
};

std::string header_of(char c, std::int32_t n) {
  const std::string digits = std::to_string(n);
  return std::string(1, c) + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

}  // namespace

std::map<std::int32_t, std::vector<float>> base_values(const harvest& h, const sizes& z, std::uint32_t seed) {
  const model_program::layout& l = *routines().storage;
  const auto n = set_sizes(z);
  const auto names = element_names(z);
  std::map<std::int32_t, std::vector<float>> out;
  for (std::int32_t csno : h.read_before_made) {
    std::int64_t count = 1;
    const auto sets = coefficient_sets(h, l, 'c', csno);
    for (std::int32_t s : sets) count *= n.at(s);
    lcg g(static_cast<std::uint64_t>(seed) * 1000 + static_cast<std::uint64_t>(csno));
    std::vector<float> v(static_cast<std::size_t>(count));
    for (float& x : v) x = g.next();
    out[csno] = std::move(v);
  }
  // c00002 types each factor by one column: the mobile factors of ENDWM
  // in column 1, the sluggish ones of ENDWS in column 2, the rest in 3.
  if (out.count(2) != 0) {
    std::vector<float>& c2 = out[2];
    const auto& endw = names.at(6);
    const auto in = [&](std::int32_t set, const std::string& e) {
      const auto& v = names.at(set);
      return std::find(v.begin(), v.end(), e) != v.end();
    };
    std::fill(c2.begin(), c2.end(), 0.0f);
    for (std::size_t k = 0; k < endw.size(); ++k) {
      const std::size_t col = in(9, endw[k]) ? 0 : in(10, endw[k]) ? 1 : 2;
      c2[col * endw.size() + k] = 1.0f;
    }
  }
  return out;
}

void write_base_data(const std::string& name, const harvest& h, const sizes& z, std::uint32_t seed) {
  constexpr std::int32_t unit = 97;
  rt::errmes_t errmes;
  if (!rt::open_unit(unit, {.name = name,
                            .status = rt::open_status::replace,
                            .access = rt::access_mode::stream,
                            .form = rt::form_kind::unformatted})
           .ok()) {
    throw std::runtime_error("cannot write " + name);
  }
  har_files::ensure_har_file_index(unit);
  rt::ftext<5> echo;
  kxeha(echo, errmes);
  kxseha("off", errmes);
  for (const auto& [set, v] : element_names(z)) {
    const set_row& r = set_rows()[static_cast<std::size_t>(set) - 1];
    if (r.rule == set_rule::condition) continue;
    const auto count = static_cast<std::int32_t>(v.size());
    std::string buf(static_cast<std::size_t>(std::max(count, 1)) * 12, ' ');
    for (std::size_t k = 0; k < v.size(); ++k) buf.replace(k * 12, std::min<std::size_t>(v[k].size(), 12), v[k]);
    putcv(unit, header_of('S', set), rt::text_array_view(buf.data(), 12, std::max(count, 1)), std::max(count, 1), 1,
          count, 12, "Elements of " + std::string(r.name), errmes);
  }
  const model_program::layout& l = *routines().storage;
  const auto n = set_sizes(z);
  for (auto& [csno, v] : base_values(h, z, seed)) {
    const std::string longname = "Synthetic " + coefficient_name(h, csno);
    const model_program::shape_row* row = layout_row(l, 'c', csno);
    if (row != nullptr && row->s.type == model_program::element::int4) {
      std::vector<std::int32_t> iv(v.size(), 1);
      putim(unit, header_of('C', csno), iv, static_cast<std::int32_t>(iv.size()), 1,
            static_cast<std::int32_t>(iv.size()), 1, longname, errmes);
      continue;
    }
    std::int64_t dims[7] = {1, 1, 1, 1, 1, 1, 1}, start[7] = {1, 1, 1, 1, 1, 1, 1};
    const auto sets = coefficient_sets(h, l, 'c', csno);
    for (std::size_t k = 0; k < sets.size(); ++k) dims[k] = n.at(sets[k]);
    putheaders::put7r(unit, header_of('C', csno), v, dims, start, dims, longname, false, errmes);
  }
  kxseha(echo.view(), errmes);
  har_files::remove_har_file_index(unit);
  if (!rt::close_unit(unit).ok()) throw std::runtime_error("cannot close " + name);
}

std::string command_file() {
  return "! A run of voskuv7-dv on synthetic data: its start-up, preliminary pass\n"
         "! and one pass of the formula phase, which writes every coefficient\n"
         "! to the CVL file.\n"
         "file BASEDATA = basedata.har ;\n"
         "file WRITTEN = <cmf>-written.har ;\n"
         "simulation = no ;\n"
         "CVL file = yes ;\n"
         "CPU = yes ;\n";
}

void write_all(const std::string& folder, const sizes& z, std::uint32_t seed) {
  const harvest h = harvest_formula_phase(routines());
  check_set_table(h, routines());
  const std::filesystem::path dir(folder);
  aux_files(h, routines()).write((dir / "voskuv7-dv").string());
  write_base_data((dir / "basedata.har").string(), h, z, seed);
  std::ofstream((dir / "voskuv7-dv.cmf").string(), std::ios::binary) << command_file();
}

}  // namespace voskuv7_dv::synth
