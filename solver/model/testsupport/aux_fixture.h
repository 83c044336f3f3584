// Test support: a consistent pair of auxiliary files written from a small
// model given as C++ values: the statement file (".axs") with its version,
// count and switch groups and the statement records, and the table file
// (".axt", a Header Array file) with the model's tables (one header per
// column), the set expressions, the identity headers and the headers the
// main program reads at start-up. Switches spoil one thing at a time.
//
//   kx_testing::aux_fixture fx;
//   fx.v.numcs = 3;                       // what the statement file says
//   fx.statements.statement("...").loop('b', 4);
//   fx.write("dir/model");                // dir/model.axs, dir/model.axt
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/model/auxiliary_files.h"
#include "solver/model/testsupport/aux_model.h"
#include "solver/model/testsupport/axs_bytes.h"
#include "solver/base/named_settings.h"
#include "solver/base/run_control.h"

namespace kx_testing {

// One header of the table file: strings of `clen` characters, or (clen 0)
// 4-byte integers in a rows x cols matrix stored column after column.
struct axt_header {
  std::string name;
  std::int32_t clen = 0;
  std::vector<std::string> strings;
  std::vector<std::int32_t> ints;
  std::int32_t rows = 0, cols = 1;

  // Drops the last entry (string, or last row of an integer matrix).
  void drop_last();
};

// Writes the headers, in order, as a new Header Array file `name` on `unit`
// (the header echo off while writing; the unit is free again afterwards).
void write_har_headers(const std::string& name, const std::vector<axt_header>& hs, std::int32_t unit = 98);

// Opens `name` as a new Header Array file on `unit`, runs `write` with the
// header echo off, and closes the file (the unit is free again
// afterwards). Throws std::runtime_error when the file cannot be written.
void write_new_har_file(const std::string& name, std::int32_t unit,
                        const std::function<void(rt::errmes_t& errmes)>& write);

// Finds a header by name in a list made by axt_headers (throws when absent).
axt_header& header_named(std::vector<axt_header>& hs, std::string_view name);
// Leaves a header out.
void omit_header(std::vector<axt_header>& hs, std::string_view name);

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
  // The section name records of a run's phases: "BCBC" ahead of the
  // statement records (the formula phase positions the statement file just
  // after it), then "BEQS", "BBSL" and "BUPD" (submatrix, backsolve and
  // update phases), each followed by its records as given (a record's bytes
  // without its framing; e.g. the library submatrices of
  // submatrix_records.h after "BEQS").
  bool bcbc = false;
  std::vector<std::string> beqs_records, bbsl_records, bupd_records;

  // The table file. The time stamps equal `datepg` unless spoilt.
  std::string datepg = "at 09:50:17 on 19-FEB-2025";
  std::string datext;  // empty: datepg
  std::string ch90cd = "y";
  std::int32_t release = 0;  // 0: the library's
  std::string compiler = "GF64";
  std::string nrofile = "voskuv7-dv.nro";
  std::string stifile;
  bool with_tsfn = true;
  aux_model model;  // empty unless given: only the headers read always
  // Further headers after the model's, e.g. a statement's token records
  // ("FM8": one 4-character string per record) for the arithmetic-error
  // report.
  std::vector<axt_header> extra_headers;
  std::function<void(std::vector<axt_header>&)> spoil_axt;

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
    if (bcbc) f.name("BCBC");
    f.raw(statements.bytes());
    if (bcbc) {
      for (const auto& [section, records] : {std::pair{"BEQS", &beqs_records}, std::pair{"BBSL", &bbsl_records},
                                             std::pair{"BUPD", &bupd_records}}) {
        f.name(section);
        for (const std::string& r : *records) f.record(r);
      }
    }
    f.save(name);
  }

  // The table file: the model's headers (see aux_model), the identity
  // headers and the start-up headers, spoilt by `spoil_axt` when set.
  void write_axt(const std::string& name, std::int32_t unit = 98) const;

  // Every header of the table file in the order written.
  std::vector<axt_header> axt_headers() const;

  // Takes the model and sets the counts of the statement file from it.
  void use_model(const aux_model& m);

  // The statement records of the model in statement order: an 11-byte
  // loop record for every loop statement (in the order of the loop table),
  // an opaque record for every other statement.
  static axs_bytes statement_records(const aux_model& m);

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
};

// A starting corpus for the fuzz targets: the statement files (".axs") or
// the table files (".axt") of the empty and the realistic fixture model,
// written into `folder` as empty<suffix> and realistic<suffix>.
void write_fixture_seeds(const std::string& folder, std::string_view suffix);

}  // namespace kx_testing
