// The LU file's factors: written after the closure that the saving step put
// on the file, read back by a later run of the same closure.
//
// The file is outside input. Every count read is checked against the
// capacity it is to fill and every index against the order before the
// factors are handed to the solve; a file that fails a check stops the run
// as a damaged file, naming it and the header.
#include "solver/steps/lu_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/file_identification.h"
#include "solver/har/har_records.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/lu/sparse_lu.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/base/named_settings.h"

using i32 = std::int32_t;
using i64 = std::int64_t;

namespace {

// Header names after the closure.
constexpr char kMa48[] = "MA48";  // present: MA48 factors
constexpr char kMa28[] = "MA28";  // present: the older kernels' factors
constexpr char kScal[] = "SCAL";  // row then column scale factors
constexpr char kUval[] = "UVAL";  // pivot threshold
constexpr char kSize[] = "LUSZ";  // sizes, below
constexpr char kVals[] = "LUAV";  // values: permuted matrix, then the factors
constexpr char kRows[] = "LURN";  // their row indices
constexpr char kMap[] = "LUCN";   // position of each LHS entry in the permuted matrix
constexpr char kKeep[] = "IKP1";  // keep array

// LUSZ: order, the two positions of idisp, keep length, LHS start, LHS entries.
constexpr i32 kSizes = 6;

// The form of the file on `unit`: "ha" or "4b".
std::string form_of(i32 unit, bool writing, rt::text_ref errmes) {
  if (writing) return std::string(rt::trim(kxbas1_variables::state.programenvfilewritetype.view()));
  rt::ftext<2> wt;
  kxflwt("rd", unit, wt.ref(), errmes);
  return std::string(wt.trimmed());
}

struct lu_writer {
  i32 unit;
  std::string form;
  rt::text_ref errmes;

  void head(const char* header) {
    if (auto st = rt::write_record(unit, rt::as_record_bytes(std::string_view(header))); !st.ok()) {
      termination::error_stop("ZBWLU", errmes.view(), termination::write_err_id, st.code, unit);
    }
  }
  void ints(const char* header, std::string_view lname, std::span<const i32> v) {
    std::vector<i32> copy(v.begin(), v.end());
    const auto n = static_cast<i32>(copy.size());
    if (form == "4b") {
      head(header);
      i32 mrecl = 0;
      kxbnf1("mmrli", mrecl, errmes);
      wr1i1b(unit, n, copy, 1, n, mrecl, "    ", errmes);
      return;
    }
    putiv(unit, header, copy, n, 1, n, 1, lname, errmes);
  }
  void reals(const char* header, std::string_view lname, std::span<const float> v) {
    std::vector<float> copy(v.begin(), v.end());
    const auto n = static_cast<i32>(copy.size());
    if (form == "4b") {
      head(header);
      i32 mrecl = 0;
      kxbnf1("mmrlr", mrecl, errmes);
      wr1r1b(unit, n, copy, 1, n, mrecl, "    ", errmes);
      return;
    }
    putrv(unit, header, copy, n, 1, n, 1, lname, errmes);
  }
};

struct lu_reader {
  i32 unit;
  std::string form;
  const char* routine;
  rt::text_ref errmes;

  bool has(const char* header) { return lu_file_has_header(unit, header, errmes); }
  [[noreturn]] void damaged(const char* header, const std::string& what) {
    har_records::damaged_in(unit, header, routine, what);
    throw std::logic_error("damaged file stop returned");
  }
  // The header's values into dest (room for dest.size()); returns how many.
  template <typename T>
  i32 values(const char* header, std::span<T> dest, std::string_view dimname) {
    if (form == "4b") {
      rt::ftext<4> tempch, tfilpb;
      posfil(unit, header, tempch.ref(), errmes);
      i32 total = 0;
      if constexpr (std::is_same_v<T, i32>) {
        r1i1bd(unit, static_cast<i32>(dest.size()), dimname, dest, 1, total, "    ", tfilpb.ref(), errmes);
      } else {
        r1r1bd(unit, static_cast<i32>(dest.size()), dimname, dest, 1, total, "    ", tfilpb.ref(), errmes);
      }
      return total;
    }
    bool found = false;
    i32 ndata = 0;
    rhmdv2(unit, "ha", header, true, found, ndata, errmes);
    if (ndata < 0 || ndata > static_cast<i64>(dest.size()))
      damaged(header, std::to_string(ndata) + " values where " + std::string(dimname) + " allows " +
                          std::to_string(dest.size()));
    rt::ftext<70> lname;
    i32 nr = 0, nc = 0;
    if constexpr (std::is_same_v<T, i32>) {
      getivn(unit, header, dest, static_cast<i32>(dest.size()), 1, nr, nc, lname.ref(), errmes);
    } else {
      getrvn(unit, header, dest, static_cast<i32>(dest.size()), 1, nr, nc, lname.ref(), errmes);
    }
    return ndata;
  }
  i32 ints(const char* header, std::span<i32> dest, std::string_view dimname) { return values(header, dest, dimname); }
  i32 reals(const char* header, std::span<float> dest, std::string_view dimname) {
    return values(header, dest, dimname);
  }
  // The sizes of the file's factors.
  std::array<i32, kSizes> sizes() {
    std::array<i32, kSizes> s{};
    if (ints(kSize, s, "LUSZ") != kSizes) damaged(kSize, "not six sizes");
    return s;
  }
};

// Whether `v(1..n)` is a permutation of 1..n.
bool is_permutation(const i32* v, i32 n) {
  std::vector<char> seen(static_cast<std::size_t>(n) + 1, 0);
  for (i32 i = 0; i < n; ++i) {
    if (v[i] < 1 || v[i] > n || seen[static_cast<std::size_t>(v[i])]) return false;
    seen[static_cast<std::size_t>(v[i])] = 1;
  }
  return true;
}


// Passes over every record of the file on `unit` from its start, through
// the record framing alone. Ok when the file ends where a record ends;
// end_of_file or corrupt_record when a record runs past the end (or its
// framing does not hold together); any other status as the read gave it.
rt::io_status walk_records(i32 unit) {
  rt::unit_info info;
  if (rt::io_status st = rt::inquire_unit(unit, info); !st.ok()) return st;
  if (info.access != "STREAM") {
    for (;;) {
      rt::io_status st = rt::skip_record(unit);
      if (st.end_of_file()) return {};
      if (!st.ok()) return st;
    }
  }
  std::int64_t pos = 1;
  const std::int64_t size = info.size;
  while (pos <= size) {
    std::int32_t len = 0, trail = 0;
    rt::io_status st = rt::stream_read(unit, std::as_writable_bytes(std::span<std::int32_t, 1>(&len, 1)), pos);
    if (!st.ok()) return st;
    if (len < 0 || pos + 8 + static_cast<std::int64_t>(len) > size + 1)
      return {rt::iostat::corrupt_record, "record runs past the end of the file"};
    st = rt::stream_read(unit, std::as_writable_bytes(std::span<std::int32_t, 1>(&trail, 1)), pos + 4 + len);
    if (!st.ok()) return st;
    if (trail != len) return {rt::iostat::corrupt_record, "record lengths differ"};
    pos += 8 + static_cast<std::int64_t>(len);
  }
  return {};
}

}  // namespace

std::string check_lu_factors(std::int32_t n, std::int32_t nfac, std::int32_t nkeep, std::int32_t lhsnz,
                             const std::int32_t* keep, const std::int32_t* irn, const std::int32_t* map) {
  const ma48_keep_offsets o(n, n);
  if (!is_permutation(keep, n)) return "row permutation";
  if (!is_permutation(keep + n, n)) return "column permutation";
  const i32 nb = keep[o.kblock + 3 - 1];
  if (nb < 1 || nb > n || nkeep != 6 * n + 2 + 3 * nb) return "block count";
  const i32 nzperm = keep[o.iptro + n + 1 - 1] - 1;
  if (nzperm < 1 || nzperm > lhsnz || nzperm > nfac) return "size of the permuted matrix";
  for (i32 j = 1; j <= n; ++j) {
    const i32 d0 = keep[o.iptrd + j - 1], d1 = keep[o.iptrd + j];
    const i32 f0 = keep[o.iptro + j - 1], f1 = keep[o.iptro + j];
    if (d0 < 1 || d1 < d0 || d1 > nzperm + 1 || f0 < 1 || f1 < f0 || f1 > nzperm + 1) return "column pointers";
    const i32 l = keep[o.iptrl + j - 1], u = keep[o.iptru + j - 1];
    if (l < 0 || u < 0 || l > nfac || u > nfac) return "factor pointers";
  }
  i64 order = 0;
  for (i32 jb = 1; jb <= nb; ++jb) {
    const i32 nc = keep[o.nblock + 3 * jb - 1], np = keep[o.mblock + 3 * jb - 1], kb = keep[o.kblock + 3 * jb - 1];
    if (nc < 1 || np > nc || (np < 0 && np != -nc) || (jb > 1 && (kb < 0 || kb > nfac))) return "block table";
    order += nc;
  }
  if (order != n) return "block orders";
  for (i32 p = 0; p < nzperm; ++p)
    if (irn[p] < 1 || irn[p] > n) return "row index of the permuted matrix";
  const i32 limit = std::max(n, lhsnz);
  for (i32 p = nzperm; p < nfac; ++p)
    if (irn[p] < 0 || irn[p] > limit) return "row index of the factors";
  for (i32 k = 0; k < lhsnz; ++k) {
    const i32 p = k == 0 ? std::abs(map[0]) : map[k];
    if (p < 1 || p > nzperm) return "position of an LHS entry";
  }
  return {};
}

std::string check_older_lu_factors(std::int32_t n, std::int32_t idisp1, std::int32_t nfac, const std::int32_t* keep,
                                   const std::int32_t* icn) {
  const i32* lenr = keep;
  const i32* lenrl = keep + 3 * n;
  const i32* lenoff = keep + 4 * n;
  std::vector<i32> perm(static_cast<std::size_t>(n));
  for (int c = 1; c <= 2; ++c) {
    for (i32 i = 0; i < n; ++i) perm[static_cast<std::size_t>(i)] = std::abs(keep[c * n + i]);
    if (!is_permutation(perm.data(), n)) return c == 1 ? "row permutation" : "column permutation";
  }
  if (idisp1 < 1 || idisp1 > nfac + 1) return "factor positions";
  const i32* iq = keep + 2 * n;
  i64 inside = 0;
  for (i32 i = 0; i < n; ++i) {
    // A row with a pivot holds it after its lower part.
    if (lenr[i] < 0 || lenrl[i] < 0 || lenrl[i] > lenr[i] || (iq[i] > 0 && lenrl[i] == lenr[i])) return "row lengths";
    inside += lenr[i];
  }
  if (inside != static_cast<i64>(nfac) - idisp1 + 1) return "row lengths";
  i64 off = 0;
  if (lenoff[0] >= 0) {
    for (i32 i = 0; i < n; ++i) {
      if (lenoff[i] < 0) return "off-diagonal lengths";
      off += lenoff[i];
    }
    if (off > idisp1 - 1) return "off-diagonal lengths";
  }
  for (i64 p = 0; p < nfac; ++p) {
    if (p >= off && p < idisp1 - 1) continue;  // between the two parts: not read
    if (icn[p] < 1 || icn[p] > n) return "column index of the factors";
  }
  return {};
}

bool lu_file_has_header(std::int32_t unit, std::string_view header, rt::text_ref errmes) {
  bool found = false;
  i32 ndata = 0;
  rhmdv2(unit, form_of(unit, false, errmes), header, false, found, ndata, errmes);
  return found;
}

float lu_file_threshold(std::int32_t unit, rt::text_ref errmes) {
  static constexpr char kRname[] = "ZBUSP";
  lu_reader r{unit, form_of(unit, false, errmes), kRname, errmes};
  std::array<float, 1> u{};
  if (r.reals(kUval, u, "UVAL") != 1) r.damaged(kUval, "not one threshold");
  if (!(u[0] >= 0.0f && u[0] <= 1.0f)) r.damaged(kUval, "threshold outside 0 to 1");
  return u[0];
}

void zbwlu(std::int32_t unit, bool use48, float uma28, std::int32_t n, const std::int32_t* idisp, std::int32_t licn,
           rt::farray_view<float, 1> a, std::int32_t licn2, rt::farray_view<std::int32_t, 1> icn, std::int32_t lirn,
           rt::farray_view<std::int32_t, 1> irn, std::int32_t dkeep, rt::farray_view<std::int32_t, 1> keep,
           bool scaleq, std::int32_t dscal, rt::farray_view<float, 1> rscal, rt::farray_view<float, 1> cscal,
           rt::text_ref errmes) {
  static constexpr char kRname[] = "ZBWLU";
  kx_callinfo::scope ci(kRname);
  auto internal = [&](const std::string& m) {
    errmes = m;
    termination::error_stop(kRname, errmes.view(), termination::prog_err_id);
  };
  lu_writer w{unit, form_of(unit, true, errmes), errmes};
  auto scale_and_threshold = [&] {
    if (scaleq) {
      std::vector<float> s(&rscal(1), &rscal(1) + n);
      s.insert(s.end(), &cscal(1), &cscal(1) + n);
      w.reals(kScal, "Row and column scale factors", s);
    }
    const std::array<float, 1> u{uma28};
    w.reals(kUval, "Pivot threshold", u);
  };
  if (!use48) {
    // The older kernels' factors: the off-diagonal part and the factors
    // stay where the kernel left them, 1..idisp(2), with the keep array of
    // 5 n. The LHS itself is not needed by their solve.
    const i32 nfac = idisp[1];
    if (n < 1 || keep.extent(1) < 5LL * n || idisp[0] < 1 || idisp[0] > nfac + 1 || nfac < 1 || nfac > licn ||
        nfac > a.extent(1) || nfac > licn2 || nfac > icn.extent(1) ||
        (scaleq && (dscal < n || rscal.extent(1) < n || cscal.extent(1) < n)))
      return internal("E-ZBWLU sizes problem");
    const std::array<i32, 1> one{1};
    w.ints(kMa28, "MA28 factors", one);
    scale_and_threshold();
    const std::array<i32, kSizes> sizes{n, idisp[0], nfac, 5 * n, 0, 0};
    w.ints(kSize, "Order, factor positions, keep length, LHS start and entries", sizes);
    w.reals(kVals, "LU values", std::span<const float>(&a(1), static_cast<std::size_t>(nfac)));
    w.ints(kMap, "LU column indices", std::span<const i32>(&icn(1), static_cast<std::size_t>(nfac)));
    w.ints(kKeep, "Keep array", std::span<const i32>(&keep(1), static_cast<std::size_t>(5 * n)));
    return;
  }
  const ma48_keep_offsets o(n, n);
  if (n < 1 || dkeep < n || keep.extent(1) < o.kblock + 3) return internal("E-ZBWLU order or keep array problem");
  const i32 nb = keep(o.kblock + 3);
  const i32 nkeep = 6 * n + 2 + 3 * nb;
  const i32 nfac = idisp[1];
  const i32 nzperm = keep(o.iptro + n + 1) - 1;
  // The entries of the LHS as the factors hold them (the permuted matrix in
  // front of the factors, duplicates summed); the column index array holds
  // their positions.
  const i32 lhsnz = nzperm;
  if (nb < 1 || nb > n || nkeep > keep.extent(1) || nfac < nzperm || nfac > licn || nfac > lirn ||
      nfac > a.extent(1) || nfac > irn.extent(1) || lhsnz > licn2 || lhsnz > icn.extent(1) ||
      (scaleq && (dscal < n || rscal.extent(1) < n || cscal.extent(1) < n)))
    return internal("E-ZBWLU sizes problem");
  const std::array<i32, 1> one{1};
  w.ints(kMa48, "MA48 factors", one);
  scale_and_threshold();
  const std::array<i32, kSizes> sizes{n, idisp[0], nfac, nkeep, 1, lhsnz};
  w.ints(kSize, "Order, factor positions, keep length, LHS start and entries", sizes);
  w.reals(kVals, "LU values", std::span<const float>(&a(1), static_cast<std::size_t>(nfac)));
  w.ints(kRows, "LU row indices", std::span<const i32>(&irn(1), static_cast<std::size_t>(nfac)));
  w.ints(kMap, "Positions of the LHS entries", std::span<const i32>(&icn(1), static_cast<std::size_t>(lhsnz)));
  w.ints(kKeep, "Keep array", std::span<const i32>(&keep(1), static_cast<std::size_t>(nkeep)));
}

void zbrnlu(std::int32_t oldnvu, bool& use48, std::int32_t& lunz, rt::text_ref errmes) {
  static constexpr char kRname[] = "ZBRNLU";
  kx_callinfo::scope ci(kRname);
  use48 = false;
  lunz = 0;
  // The file's records must all be there before any of them is taken: a
  // file cut short (a run that died while writing it, a copy that stopped)
  // ends the run here, under this reader's own texts.
  kxrew(oldnvu, errmes);
  const rt::io_status st = walk_records(oldnvu);
  if (!st.ok()) {
    if (st.end_of_file() || st.code == rt::iostat::corrupt_record) {
      errmes = "E--END OF FILE DURING READ";
      termination::error_stop(kRname, errmes.view(), termination::end_in_read_err_id, st.code, oldnvu);
    } else {
      errmes = "E--READ ERROR";
      termination::error_stop(kRname, errmes.view(), termination::read_err_id, st.code, oldnvu);
    }
    return;
  }
  kxrew(oldnvu, errmes);
  lu_reader r{oldnvu, form_of(oldnvu, false, errmes), kRname, errmes};
  use48 = r.has(kMa48);
  lunz = 0;
  if (!use48 && !r.has(kMa28)) return;
  const std::array<i32, kSizes> s = r.sizes();
  if (s[2] < 1) r.damaged(kSize, "no factors");
  lunz = s[2];
}

void zbrlu(std::int32_t oldnvu, std::string_view action, std::int32_t nendog, std::int32_t* idisp,
           std::int32_t llicn, std::string_view name1, rt::farray_view<float, 1> a,
           rt::farray_view<std::int32_t, 1> icn, std::int32_t dkeep1, std::string_view dnamkp,
           rt::farray_view<std::int32_t, 1> ikeep1, bool& use48, std::int32_t mmnz48, std::string_view dnam48,
           rt::farray_view<std::int32_t, 1> irn, bool& scaleq, std::int32_t mmtend, std::string_view name2,
           rt::farray_view<float, 1> rscal, rt::farray_view<float, 1> cscal, std::int32_t& lhscst,
           std::int32_t& lhsnz, rt::text_ref errmes) {
  static constexpr char kRname[] = "ZBRLU";
  kx_callinfo::scope ci(kRname);
  if (rt::trim(action) != "all") {
    errmes = "E-Unexpected ACTION in ZBRLU";
    termination::error_stop(kRname, errmes.view(), termination::prog_err_id);
    return;
  }
  lu_reader r{oldnvu, form_of(oldnvu, false, errmes), kRname, errmes};
  use48 = r.has(kMa48);
  if (!use48 && !r.has(kMa28)) r.damaged(kMa48, "no factors");
  scaleq = r.has(kScal);
  const std::array<i32, kSizes> s = r.sizes();
  const i32 n = s[0], nfac = s[2], nkeep = s[3], start = s[4], nlhs = s[5];
  if (n != nendog) r.damaged(kSize, "order " + std::to_string(n) + " where the LHS has " + std::to_string(nendog));
  auto room = [](i64 capacity, i64 extent) { return static_cast<std::size_t>(std::max<i64>(0, std::min(capacity, extent))); };
  // The scale factors, the same in both forms.
  auto read_scaling = [&] {
    if (!scaleq) return;
    if (mmtend < n || rscal.extent(1) < n || cscal.extent(1) < n) r.damaged(kScal, std::string(name2) + " too small");
    std::vector<float> both(2 * static_cast<std::size_t>(n));
    if (r.reals(kScal, both, name2) != 2 * n) r.damaged(kScal, "not two factors per equation");
    std::copy(both.begin(), both.begin() + n, &rscal(1));
    std::copy(both.begin() + n, both.end(), &cscal(1));
  };
  auto read_done = [&] {
    kx_output::kx_to_out_1('t', 0, R"(\\n  (Old LU decomposition read.))");
    if (scaleq) kx_output::kx_to_out_1('t', 0, "  (Equations are scaled.)");
  };
  if (!use48) {
    // The older kernels' factors go where the kernel had them, 1..nfac, in
    // front of whatever the caller keeps behind llicn (the LHS copy).
    const std::size_t room_a = room(llicn, std::min(a.extent(1), icn.extent(1))),
                      room_keep = room(dkeep1, ikeep1.extent(1));
    if (nfac < 1 || static_cast<std::size_t>(nfac) > room_a)
      r.damaged(kVals, std::to_string(nfac) + " values where " + std::string(name1) + " allows " + std::to_string(room_a));
    if (nkeep != 5LL * n || static_cast<std::size_t>(nkeep) > room_keep)
      r.damaged(kKeep, std::to_string(nkeep) + " values where " + std::string(dnamkp) + " allows " + std::to_string(room_keep));
    if (r.reals(kVals, std::span<float>(&a(1), static_cast<std::size_t>(nfac)), name1) != nfac)
      r.damaged(kVals, "count differs from LUSZ");
    if (r.ints(kMap, std::span<i32>(&icn(1), static_cast<std::size_t>(nfac)), name1) != nfac)
      r.damaged(kMap, "count differs from LUSZ");
    if (r.ints(kKeep, std::span<i32>(&ikeep1(1), static_cast<std::size_t>(nkeep)), dnamkp) != nkeep)
      r.damaged(kKeep, "count differs from LUSZ");
    const std::string wrong = check_older_lu_factors(n, s[1], nfac, &ikeep1(1), &icn(1));
    if (!wrong.empty()) r.damaged(kKeep, wrong + " out of range");
    read_scaling();
    idisp[0] = s[1];
    idisp[1] = nfac;
    read_done();
    return;
  }
  // The factors can be no longer than a full matrix beside the LHS twice.
  const i64 most = static_cast<i64>(n) * n + 2LL * std::max(nlhs, 0);
  if (nfac < 1 || nfac > most) r.damaged(kSize, std::to_string(nfac) + " factor entries");
  if (start != 1 || nlhs < 1 || nlhs > nfac) r.damaged(kSize, "LHS start or entry count");
  if (lhsnz > 0 && nlhs != lhsnz) {
    kx_output::kx_to_out_1('t', 0,
                           R"(\\n %% Cannot use this LU file since the number of LHS nonzeros when\\n  LU decomp was calculated is different from the \\n   current number of LHS nonzeros.\\n)");
    errmes = "E-LHSNZ mismatch on LU file";
    termination::error_stop(kRname, errmes.view(), termination::user_err_id);
    return;
  }
  const std::size_t room_a = room(llicn, a.extent(1)), room_icn = room(llicn, icn.extent(1)),
                    room_irn = room(mmnz48, irn.extent(1)), room_keep = room(dkeep1, ikeep1.extent(1));
  // Sizes first, so that nothing is read past what the arrays hold.
  if (static_cast<std::size_t>(nfac) > room_a) r.damaged(kVals, std::to_string(nfac) + " values where " + std::string(name1) + " allows " + std::to_string(room_a));
  if (static_cast<std::size_t>(nfac) > room_irn) r.damaged(kRows, std::to_string(nfac) + " values where " + std::string(dnam48) + " allows " + std::to_string(room_irn));
  if (static_cast<std::size_t>(nlhs) > room_icn) r.damaged(kMap, std::to_string(nlhs) + " values where " + std::string(name1) + " allows " + std::to_string(room_icn));
  if (nkeep < 6 * n + 5 || static_cast<std::size_t>(nkeep) > room_keep) r.damaged(kKeep, std::to_string(nkeep) + " values where " + std::string(dnamkp) + " allows " + std::to_string(room_keep));
  if (r.reals(kVals, std::span<float>(&a(1), room_a), name1) != nfac) r.damaged(kVals, "count differs from LUSZ");
  if (r.ints(kRows, std::span<i32>(&irn(1), room_irn), dnam48) != nfac) r.damaged(kRows, "count differs from LUSZ");
  if (r.ints(kMap, std::span<i32>(&icn(1), room_icn), name1) != nlhs) r.damaged(kMap, "count differs from LUSZ");
  if (r.ints(kKeep, std::span<i32>(&ikeep1(1), room_keep), dnamkp) != nkeep) r.damaged(kKeep, "count differs from LUSZ");
  const std::string wrong = check_lu_factors(n, nfac, nkeep, nlhs, &ikeep1(1), &irn(1), &icn(1));
  if (!wrong.empty()) r.damaged(kKeep, wrong + " out of range");
  read_scaling();
  idisp[0] = s[1];
  idisp[1] = nfac;
  lhscst = start;
  lhsnz = nlhs;
  read_done();
}
