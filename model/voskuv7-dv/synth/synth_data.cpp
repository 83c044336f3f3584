#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string_view>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>


#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/synth/synth_files.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/header_echo.h"
#include "solver/har/putheaders.h"
#include "solver/runctl/process_test_support.h"

namespace voskuv7_dv::synth {

namespace {

// The margins on a flow against its fob value (all margin commodities
// together, before the seed's factor of 0.5 to 1.5).
constexpr double kMarginShare = 0.1;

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

}  // namespace

std::string header_name(char c, std::int32_t n) {
  const std::string digits = std::to_string(n);
  return std::string(1, c) + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

std::int64_t region_copy_source(const std::vector<std::int32_t>& sets, const std::vector<std::int64_t>& extents,
                                std::int64_t k) {
  std::int64_t rest = k, from = 0, stride = 1, first_region = -1;
  for (std::size_t d = 0; d < extents.size(); ++d) {
    std::int64_t i = rest % extents[d];
    rest /= extents[d];
    if (lies_in(sets[d], 1)) {
      if (first_region < 0) {
        first_region = i;
        i = 0;
      } else {
        i = i == first_region ? 0 : std::min<std::int64_t>(1, extents[d] - 1);
      }
    }
    from += i * stride;
    stride *= extents[d];
  }
  return from;
}

std::map<std::int32_t, std::vector<float>> base_values(const harvest& h, const sizes& z, std::uint32_t seed,
                                                       bool copied_regions) {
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
    if (copied_regions && std::any_of(sets.begin(), sets.end(), [](std::int32_t s) { return lies_in(s, 1); })) {
      // Each element takes the value of the element whose regions are the
      // first (and, for a second region other than the first, the second).
      std::vector<std::int64_t> ext;
      for (std::int32_t s : sets) ext.push_back(n.at(s));
      std::vector<float> copy(v.size());
      for (std::int64_t k = 0; k < count; ++k) {
        const std::int64_t from = region_copy_source(sets, ext, k);
        copy[static_cast<std::size_t>(k)] = v[static_cast<std::size_t>(from)];
      }
      v = std::move(copy);
    }
    out[csno] = std::move(v);
  }
  // The flows balance by construction: supply equals use by commodity and
  // region, margins supplied equal margins used, imports at market prices
  // equal imported uses, cif values are fob values plus margins. The uses
  // are the seeded values; the flows that close each identity are made
  // from them.
  const std::int64_t nc = n.at(2), na = n.at(5), nr = n.at(1), nm = n.at(3);
  const auto has = [&](std::initializer_list<std::int32_t> list) {
    return std::all_of(list.begin(), list.end(), [&](std::int32_t c) { return out.count(c) != 0; });
  };
  if (has({3, 4, 10, 11, 12, 13, 16, 17, 20, 21, 26, 27, 28, 29, 30, 119})) {
    auto& c3 = out[3];
    auto& c4 = out[4];
    auto& c11 = out[11];
    auto& c26 = out[26];
    auto& c27 = out[27];
    auto& c28 = out[28];
    auto& c29 = out[29];
    auto& c30 = out[30];
    auto& c119 = out[119];
    const auto i3 = [&](std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t na_, std::int64_t nb_) {
      return static_cast<std::size_t>(a + na_ * (b + nb_ * c));
    };
    // The margins on a flow are a share of its fob value, the seeded
    // value times kMarginShare split among the margin commodities.
    for (std::int64_t k = 0; k < nc * nr * nr; ++k) {
      for (std::int64_t m = 0; m < nm; ++m) {
        float& x = c119[static_cast<std::size_t>(m + nm * k)];
        x = static_cast<float>(x * kMarginShare / static_cast<double>(nm) * c27[static_cast<std::size_t>(k)]);
      }
    }
    // Margins: commodity m of set 3 is commodity m of set 2 (its first ones).
    for (std::int64_t m = 0; m < nm; ++m) {
      double used = 0;
      for (std::int64_t k = 0; k < nc * nr * nr; ++k) used += c119[static_cast<std::size_t>(m + nm * k)];
      for (std::int64_t r = 0; r < nr; ++r) c30[static_cast<std::size_t>(m + nm * r)] = static_cast<float>(used / nr);
    }
    for (std::int64_t i = 0; i < nc; ++i) {
      for (std::int64_t r = 0; r < nr; ++r) {
        const auto at2 = static_cast<std::size_t>(i + nc * r);
        double use = out[12][at2] + out[16][at2] + out[20][at2];
        for (std::int64_t j = 0; j < na; ++j) use += c3[i3(i, j, r, nc, na)];
        for (std::int64_t s2 = 0; s2 < nr; ++s2) use += c26[i3(i, r, s2, nc, nr)];
        if (i < nm) use += c30[static_cast<std::size_t>(i + nm * r)];
        double made = 0;
        for (std::int64_t j = 0; j < na; ++j) made += c11[i3(i, j, r, nc, na)];
        // The makes at producers' prices (c00010) scale with those at
        // basic prices: the production tax, their difference, then keeps
        // its drawn sign and size instead of half of every make flow.
        for (std::int64_t j = 0; j < na; ++j) {
          c11[i3(i, j, r, nc, na)] = static_cast<float>(c11[i3(i, j, r, nc, na)] * use / made);
          out[10][i3(i, j, r, nc, na)] = static_cast<float>(out[10][i3(i, j, r, nc, na)] * use / made);
        }
        // Imported uses of i in r come from every region at market prices.
        double imported = out[13][at2] + out[17][at2] + out[21][at2];
        for (std::int64_t j = 0; j < na; ++j) imported += c4[i3(i, j, r, nc, na)];
        double bought = 0;
        for (std::int64_t k = 0; k < nr; ++k) bought += c29[i3(i, k, r, nc, nr)];
        for (std::int64_t k = 0; k < nr; ++k)
          c29[i3(i, k, r, nc, nr)] = static_cast<float>(c29[i3(i, k, r, nc, nr)] * imported / bought);
        for (std::int64_t s2 = 0; s2 < nr; ++s2) {
          double margins = 0;
          for (std::int64_t m = 0; m < nm; ++m)
            margins += c119[static_cast<std::size_t>(m + nm * (i + nc * (r + nr * s2)))];
          c28[i3(i, r, s2, nc, nr)] = static_cast<float>(c27[i3(i, r, s2, nc, nr)] + margins);
        }
      }
    }
  }
  // Elasticities the assertions of m00005 and m00007 require below 0.
  for (std::int32_t csno : {82, 144}) {
    if (out.count(csno) != 0) {
      for (float& x : out[csno]) x = -x;
    }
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

void write_base_data(const std::string& name, const harvest& h, const sizes& z, std::uint32_t seed,
                     const spoilt_data& spoil) {
  constexpr std::int32_t unit = 97;
  kx_testing::write_new_har_file(name, unit, [&](rt::errmes_t& errmes) {
    auto all_names = element_names(z);
    if (spoil.names) spoil.names(all_names);
    for (const auto& [set, v] : all_names) {
      const set_row& r = set_rows()[static_cast<std::size_t>(set) - 1];
      if (r.rule == set_rule::condition) continue;
      const auto count = static_cast<std::int32_t>(v.size());
      std::string buf(static_cast<std::size_t>(std::max(count, 1)) * 12, ' ');
      for (std::size_t k = 0; k < v.size(); ++k) buf.replace(k * 12, std::min<std::size_t>(v[k].size(), 12), v[k]);
      if (header_name('S', set) == spoil.omit) continue;
      putcv(unit, header_name('S', set), rt::text_array_view(buf.data(), 12, std::max(count, 1)), std::max(count, 1), 1,
            count, 12, "Elements of " + std::string(r.name), errmes);
    }
    const model_program::layout& l = *routines().storage;
    const auto n = set_sizes(z);
    auto values = base_values(h, z, seed, spoil.copied_regions);
    if (spoil.values) spoil.values(values);
    for (auto& [csno, v] : values) {
      if (header_name('C', csno) == spoil.omit) continue;
      const std::string longname = "Synthetic " + coefficient_name(h, csno);
      const model_program::shape_row* row = layout_row(l, 'c', csno);
      if (row != nullptr && row->s.type == model_program::element::int4) {
        // c00153 switches the investment rule of E_qinv (kInvestmentSwitch).
        std::vector<std::int32_t> iv(v.size(), csno == 153 ? kInvestmentSwitch : 1);
        putim(unit, header_name('C', csno), iv, static_cast<std::int32_t>(iv.size()), 1,
              static_cast<std::int32_t>(iv.size()), 1, longname, errmes);
        continue;
      }
      std::int64_t dims[7] = {1, 1, 1, 1, 1, 1, 1}, start[7] = {1, 1, 1, 1, 1, 1, 1};
      const auto sets = coefficient_sets(h, l, 'c', csno);
      for (std::size_t k = 0; k < sets.size(); ++k) dims[k] = n.at(sets[k]);
      putheaders::put7r(unit, header_name('C', csno), v, dims, start, dims, longname, false, errmes);
    }
  });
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
  write_all(folder, z, seed, harvest_formula_phase(routines()));
}

void write_all(const std::string& folder, const sizes& z, std::uint32_t seed, const harvest& h,
               const spoilt_data& spoil) {
  check_set_table(h, routines());
  const std::filesystem::path dir(folder);
  aux_files(h, routines()).write((dir / "voskuv7-dv").string());
  write_base_data((dir / "basedata.har").string(), h, z, seed, spoil);
  std::ofstream((dir / "voskuv7-dv.cmf").string(), std::ios::binary) << command_file();
}

std::vector<simulation_kind> simulation_kinds() {
  return {
      {"johansen", "method = johansen ;\n", 1.0f},
      {"johansen-double", "method = johansen ;\n", 2.0f},
      {"johansen-zero", "method = johansen ;\n", 0.0f},
      {"euler2", "method = euler ;\nsteps = 2 ;\n", 1.0f},
      {"euler4", "method = euler ;\nsteps = 4 ;\n", 1.0f},
      {"euler8", "method = euler ;\nsteps = 8 ;\n", 1.0f},
      {"euler2-zero", "method = euler ;\nsteps = 2 ;\n", 0.0f},
      {"gragg", "method = gragg ;\nsteps = 2 4 6 ;\n", 1.0f},
      {"gragg-zero", "method = gragg ;\nsteps = 2 4 6 ;\n", 0.0f},
      {"gragg-sub2", "method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\nautomatic accuracy = yes ;\n", 1.0f},
      {"gragg-sub3", "method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 3 ;\nautomatic accuracy = yes ;\n", 1.0f},
  };
}

std::vector<std::pair<std::string, std::int32_t>> shocked_components(const closure_plan& c, std::uint32_t seed) {
  // Up to four components of different variables, spread over the
  // exogenous columns that hold entries.
  // (The components come in column order, a variable's one after the
  // other: hundreds of thousands at 30/40/40.)
  std::vector<std::pair<std::string, std::int32_t>> firsts;
  std::set<std::string_view> seen;
  for (const auto& p : c.shockable) {
    if (!firsts.empty() && firsts.back().first == p.first) continue;
    if (seen.insert(p.first).second) firsts.push_back(p);
  }
  std::vector<std::pair<std::string, std::int32_t>> out;
  if (firsts.empty()) return out;
  const std::size_t n = std::min<std::size_t>(4, firsts.size());
  const std::size_t step = firsts.size() / n;
  for (std::size_t k = 0; k < n; ++k) out.push_back(firsts[(k * step + seed) % firsts.size()]);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::string simulation_command_file(const simulation_kind& k, const closure_plan& c, std::uint32_t seed) {
  std::ostringstream out;
  out << "! A simulation of voskuv7-dv on synthetic data (" << k.name << "): the library\n"
      << "! submatrices and the data are made up, so the results are not the model's.\n"
      << "file BASEDATA = basedata.har ;\n"
      << "file WRITTEN = <cmf>-written.har ;\n"
      << "updated file BASEDATA = <cmf>-upd.har ;\n"
      << k.method << "threshold parameter = 0.1 ;\n" << c.statements;
  for (const auto& [name, comp] : shocked_components(c, seed)) {
    out << "shock " << name << " " << comp << " = " << 5.0f * k.scale << " ;\n";
  }
  out << "equations file = <cmf> ;\n"
      << "slc file = yes ;\n"
      << "UDC file = yes ;\n"
      << "AVC file = yes ;\n"
      << "save environment file " << k.name << " ;\n"
      << "condensation information file = <cmf>.cdi ;\n"
      << "CPU = yes ;\n"
      << "assertions = warn ;\n"
      << "verbal description =\n  Synthetic " << k.name << " simulation of voskuv7-dv. ;\n";
  return out.str();
}

namespace {

// Runs the program copied into `dir` on the Command file `stem`.cmf; its
// exit code.
int run_in(const std::string& program, const std::filesystem::path& dir, const std::string& stem) {
  // A copy made once: a fresh one over a program just run can meet a busy
  // text file.
  const std::filesystem::path copy = dir / "voskuv7-dv";
  if (!std::filesystem::exists(copy)) std::filesystem::copy_file(program, copy);
  std::ofstream(dir / (stem + ".sti")) << "bat\nrpt\n" << stem << ".rpt\ncmf\n" << stem << ".cmf\n";
  return kx_testing::run_program(copy.string(), {"-sti", stem + ".sti", "-los", stem + ".log"}, dir);
}

}  // namespace

std::string equations_command_file(std::int64_t entries) {
  std::string out =
      "! A run of voskuv7-dv on synthetic data that writes the left-hand side of\n"
      "! the condensed system to an Equations file, without simulation.\n"
      "file BASEDATA = basedata.har ;\n"
      "file WRITTEN = <cmf>-written.har ;\n"
      "simulation = no ;\n"
      "equations file = <cmf> ;\n";
  // Nonzero arrays grown from the program's 50,000 entries cost the run
  // most of its time at the larger sizes (16 s of 17 at 30/40/40).
  if (entries > 0) {
    out += "start with MMNZ = " + std::to_string(std::min<std::int64_t>(entries, std::numeric_limits<std::int32_t>::max())) + " ;\n";
  }
  return out;
}

closure_plan write_simulation(const std::string& folder, const sizes& z, std::uint32_t seed, const harvest& h,
                              const coefficient_values& cvl, const std::string& program, const spoilt_data& spoil) {
  check_set_table(h, routines());
  const std::filesystem::path dir(folder);
  condensed_system sys = build_condensed_system(h, routines(), cvl, seed);
  aux_files(h, routines(), sys).write((dir / "voskuv7-dv").string());
  write_base_data((dir / "basedata.har").string(), h, z, seed, spoil);
  std::ofstream((dir / "voskuv7-dv.cmf").string(), std::ios::binary) << command_file();
  // The left-hand side's pattern from an Equations file the program writes.
  // A sixteenth above the reckoned entries, which fall 2 per cent short
  // at 30/40/40; an entry of room costs the run 4 bytes.
  std::ofstream((dir / "equations.cmf").string(), std::ios::binary)
      << equations_command_file(lhs_entries_estimate(sys, h, z) / 16 * 17);
  int code = run_in(program, dir, "equations");
  if (code != 0) throw std::runtime_error("the Equations file run in " + folder + " ended with " + std::to_string(code));
  // The library records' constants weighed against their rows' entries;
  // the pattern is the same, and the closure is found on the entries as
  // the new constants make them, without a second run. The Equations
  // file, which holds the constants before weighing, is removed.
  const std::filesystem::path eq4 = dir / "equations.eq4";
  closure_plan c;
  std::error_code removed;
  {
    lhs_pattern p = read_lhs_pattern(eq4.string());
    // Read, the file goes (some tenths of a second for its 340 MB at
    // 30/40/40) beside the weighing and the closure.
    const std::jthread removal([&] { std::filesystem::remove(eq4, removed); });
    if (weigh_constants(sys, z, p) > 0) aux_files(h, routines(), sys).write((dir / "voskuv7-dv").string());
    c = find_closure(sys, z, std::move(p));
  }
  if (removed) throw std::filesystem::filesystem_error("cannot remove the Equations file", eq4, removed);
  std::ofstream((dir / "closure-pairs.txt").string(), std::ios::binary) << pairs_text(c);
  for (const simulation_kind& k : simulation_kinds()) {
    std::ofstream((dir / (k.name + ".cmf")).string(), std::ios::binary) << simulation_command_file(k, c, seed);
  }
  return c;
}

closure_plan write_simulation(const std::string& folder, const sizes& z, std::uint32_t seed,
                              const std::string& program) {
  // Every made-up record a constant weighed against its rows: no values
  // of a formula run needed.
  const harvest h = harvest_formula_phase(routines());
  return write_simulation(folder, z, seed, h, {}, program);
}

}  // namespace voskuv7_dv::synth
