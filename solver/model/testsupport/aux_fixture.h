// Test support: a consistent pair of auxiliary files written from a small
// model given as C++ values: the statement file (".axs") with its version,
// count and switch groups and the statement records, and the table file
// (".axt", a Header Array file) with the identity headers. Switches spoil
// one thing at a time.
//
//   kx_testing::aux_fixture fx;
//   fx.v.numcs = 3;                       // what the statement file says
//   fx.statements.statement("...").loop('b', 4);
//   fx.write("dir/model");                // dir/model.axs, dir/model.axt
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/model/auxiliary_files.h"
#include "solver/model/testsupport/axs_bytes.h"
#include "solver/runctl/named_settings.h"
#include "solver/runctl/run_control.h"

namespace kx_testing {

struct aux_fixture {
  // The statement file.
  axs_values v;
  axs_bytes statements;  // the model's statement and loop records, after the groups
  std::int32_t version = kAxsVersion;
  bool with_xsvn = true;
  std::string omit_group;  // "BENF", "FVEN" or "BPNF": left out
  // Cuts the given record (group and record number from 1) to its skipped
  // field, so that its values are missing.
  std::string short_group;
  int short_record = 0;

  // The table file. The time stamps equal `datepg` unless spoilt.
  std::string datepg = "at 09:50:17 on 19-FEB-2025";
  std::string datext;  // empty: datepg
  std::string ch90cd = "y";
  std::int32_t release = 0;  // 0: the library's
  std::string compiler = "GF64";
  std::string nrofile = "voskuv7-dv.nro";
  std::string stifile;
  bool with_tsfn = true;

  void write(const std::string& stem) const {
    write_axs(stem + ".axs");
    write_axt(stem + ".axt");
  }

  void write_axs(const std::string& name) const {
    axs_bytes f;
    if (with_xsvn) f.name("XSVN").data(version);
    const auto group = [&](const char* g, auto&&... records) {
      if (omit_group == g) return;
      f.name(g);
      int k = 0;
      (
          [&] {
            ++k;
            if (short_group == g && short_record == k) {
              f.record("    ");
            } else {
              f.record(records);
            }
          }(),
          ...);
    };
    group("BENF", rec(v.numcvc, v.xcvcsn, v.numbvc, v.xbvcsn), rec(v.numig, v.tcsrig, v.tcsmvc), rec(v.numin),
          rec(v.numfm), rec(v.topeqoccinfo, v.topvcoccinfo));
    group("FVEN", rec(v.mxfvrs, v.mxfvis, v.mxfvlg, v.mxfvop, v.mxfvin, v.mxfvrc, v.mxfvic, v.mxfvns, v.mxfvstr));
    group("BPNF",
          rec(v.pgdods, v.pgdoeq, v.pgdoud, v.skpsmd, v.pgdsim, v.pgdost, v.lowmem, v.pgdowr, v.ndewk, v.extuf,
              v.extif, v.anyinu, v.ucshm, v.pcshm, v.oldtx, v.pgdoas, v.allexs),
          rec(v.numcs, v.numvc, v.numeq, v.numfl, v.numst, v.numss, v.numrd, v.numwr, v.numds, v.nvcstn, v.neqstn,
              v.ncsstn, v.numas, v.numtr, v.numcp),
          rec(v.neqpg, v.ndspg, v.nwrpg, v.tnumce, v.neqstp), rec(axs_bytes::pad(v.inffil.view(), 512)),
          rec(axs_bytes::pad(datexs(), 40)));
    f.raw(statements.bytes());
    f.save(name);
  }

  void write_axt(const std::string& name, std::int32_t unit = 98) const {
    rt::errmes_t errmes;
    if (!rt::open_unit(unit, {.name = name,
                              .status = rt::open_status::replace,
                              .access = rt::access_mode::stream,
                              .form = rt::form_kind::unformatted})
             .ok()) {
      throw std::runtime_error("cannot write " + name);
    }
    har_files::ensure_har_file_index(unit);
    put_string<40>(unit, "DTXT", datext.empty() ? datepg : datext, errmes);
    put_string<1>(unit, "90CD", ch90cd, errmes);
    std::array<std::int32_t, 2> xxpr{1, release};
    if (release == 0) {
      rt::ftext<80> text;
      relinf(text, errmes);
      xxpr[1] = kxruni.kxrcni(14);
    }
    putim(unit, "XXPR", xxpr, 2, 1, 2, 1, "Program version and release", errmes);
    put_string<6>(unit, "XXCP", compiler, errmes);
    if (with_tsfn) {
      rt::farray<rt::ftext<256>, 1> tsfn(2);
      tsfn(1) = nrofile;
      tsfn(2) = stifile;
      putcv(unit, "TSFN", tsfn, 2, 1, 2, 256, "NRO and STI files", errmes);
    }
    har_files::remove_har_file_index(unit);
    if (!rt::close_unit(unit).ok()) throw std::runtime_error("cannot close " + name);
  }

  // The time stamp the statement file carries.
  std::string datexs() const { return std::string(rt::trim(v.datexs.view())).empty() ? datepg : std::string(rt::trim(v.datexs.view())); }

 private:
  template <class... V>
  static std::string rec(const V&... values) {
    std::string r = "    ";
    (append(r, values), ...);
    return r;
  }
  static void append(std::string& r, std::int32_t x) { r += axs_bytes::le32(x); }
  static void append(std::string& r, bool x) { r += axs_bytes::le32(x ? 1 : 0); }
  static void append(std::string& r, const std::string& x) { r += x; }
  template <std::size_t N>
  static void put_string(std::int32_t unit, std::string_view header, std::string_view value, rt::text_ref errmes) {
    rt::farray<rt::ftext<N>, 1> one(1);
    one(1) = value;
    putcv(unit, header, one, 1, 1, 1, static_cast<std::int32_t>(N), "", errmes);
  }
};

}  // namespace kx_testing
