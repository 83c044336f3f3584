// Writing one header: name record, description, set and element records and
// data records, version-1 form only.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>

#include "gui/data/kxheader.h"
#include "gui/support/kxregkey.h"

namespace kxhar {

namespace {

using ptrarith::TBufCursor;

// A header goes out as a run of records: name, description, set and element records for labelled
// reals, then data. WriteHead picks the path by type; for reals WriteRLData first counts the
// non-zeros, fixes StoreMethod, and then runs WriteRealStart before the data writer, which refuses
// a method that is not its own. Data records are numbered downwards, so their number must be known
// before the first is written, and the real writers check that the countdown ends at zero. Errors
// travel up in Emes.
constexpr std::int64_t kFullBuf = 7000;
// An entry takes a 4-byte position and a 4- or 8-byte value, so a full record holds 18664 or 27996
// bytes of entries.
constexpr std::int64_t kSparsePerRec = 2333;

// Collects the integers that open a record. There is room for 16 and add does not check; the
// longest use here is the limits record with 1 + 2 * 7 = 15. Values are cut to 32 bits, so callers
// check large counts beforehand.
struct IntRec {
  std::uint8_t b[4 * 16];
  int n = 0;
  void add(std::int64_t v) {
    TBufCursor c(b + 4 * n, 4);
    c.WrBufInt(static_cast<std::int32_t>(v));
    ++n;
  }
};

// The integers go first, then n elements of e bytes. With n = 0 the record holds the integers
// alone.
bool write_ints(THarStream& F, const IntRec& r, const void* elms, std::int64_t n, std::int64_t e, bool Fuji,
                std::string& Emes) {
  return WriteRecBuf(F, r.b, 4LL * r.n, elms, n, e, Fuji, Emes);
}

bool is_dbl(const std::string& t) { return t == "DE" || t == "DL"; }

// Appends one value in the file's width.
inline void put_value(std::uint8_t*& p, double v, bool dbl) {
  if (dbl) {
    std::memcpy(p, &v, 8);
    p += 8;
  } else {
    // Narrowing happens in a local, and memcpy puts no alignment demand on p. The pointer is a
    // reference, so the caller's position moves on with each value.
    float f = static_cast<float>(v);
    std::memcpy(p, &f, 4);
    p += 4;
  }
}

}  // namespace

// Declared ahead because WantSparse needs it before the definition at the end.
std::int32_t SparseZeroPercent();

bool TKXHeader::WriteHead(THarStream& F, bool Fuji, std::string& Emes) {
  Emes.clear();
  const std::string tail = " [WriteHead:" + Header + "]";
  bool ok;
  // Refused before any record is written, since the description and the limits records have places
  // for seven dimensions only.
  if (IsRealType && OrigNDim >= 8) {
    Emes = "Cannot write header \"" + Header + "\" as v1 header, reason: More than 7 dimensions" + tail;
    return false;
  }
  if (IsRealType) ok = WriteRLData(F, Fuji, Emes);
  else if (FHeadTypeCode == "1C") ok = Write1CData(F, Fuji, Emes);
  else if (FHeadTypeCode == "2I") ok = Write2IData(F, Fuji, Emes);
  else return Emes = "unknown header type: \"" + FHeadTypeCode + "\"" + tail, false;
  if (!ok) Emes += tail;
  return ok;
}

// The answer is in Sparse; the return value is true on every path. Early exits leave NNZ at 0,
// which does no harm because they also choose full storage, where the count is not used.
bool TKXHeader::WantSparse(bool& Sparse, std::int64_t& NNZ, std::string& Emes) {
  Sparse = false;
  NNZ = 0;
  if (SparseZeroPercent() >= 100) return true;
  const std::int64_t count = RealMat.Root.IsEmpty() ? 0 : CalcElemCount(RealMat.DimLen);
  // Sparse entries store their position as a 32-bit integer, so a larger matrix has to go out in
  // full.
  if (count <= 0 || count > 2147483647) return true;
  // One pass counting the entries by the test the sparse writer writes by
  // (a NaN is not equal to 0 and counts), so the share decided on, the count
  // on file and the entries written agree.
  const std::int64_t n = RealMat.DimLen[7];
  RealMat.ForEachRow(RealMat.DimLen, [&](const TKXDim1<double>& row, const TDims&) {
    // Element 1 of a row is at Data() + 1, hence the shift for a loop that starts at 0.
    const double* v = row.Data() + 1;
    std::int64_t k = 0;
    for (std::int64_t i = 0; i < n; ++i) k += !(v[i] == 0);
    NNZ += k;
    return true;
  });
  (void)Emes;
  // The share is rounded to a whole percent before the comparison. With a threshold of 60 and 1000
  // elements, 394 non-zeros round to 39 and 61 > 60 picks sparse, while 395 round to 40 in the
  // default rounding mode and the header goes out in full.
  const double p = std::nearbyint(static_cast<double>(NNZ) * 100.0 / static_cast<double>(count));
  Sparse = 100.0 - p > SparseZeroPercent();
  return true;
}

bool TKXHeader::WriteRLData(THarStream& F, bool Fuji, std::string& Emes) {
  bool sparse = false;
  std::int64_t nnz = 0;
  if (!WantSparse(sparse, nnz, Emes)) return Emes += " [WriteRLData]", false;
  // Must be set before WriteRealStart, which writes it into the description record.
  StoreMethod = sparse ? "SPSE" : "FULL";
  bool ok = WriteRealStart(F, Fuji, Emes) &&
            (sparse ? WriteRealSparse(F, Fuji, nnz, Emes) : WriteV1RealFull(F, Fuji, Emes));
  if (!ok) Emes += " [WriteRLData]";
  return ok;
}

// Writes the set record and then one record of element names for each distinct known set.
// WriteRealStart calls it only after ValidREDetails and CheckDupeSetSize have passed.
bool TKXHeader::WriteOrgREData(THarStream& F, bool Fuji, std::string& Emes) {
  const TREDetails& r = redetails;
  auto fail = [&](const std::string& t) {
    Emes = t + " [WriteOrgREData]";
    return false;
  };
  const int n = std::min(r.AcDim, 7);
  std::array<bool, 8> write_list{};
  int lists = 0;
  for (int j = 1; j <= n; ++j) {
    if (r.RDelst[j] != 'k') continue;
    if (SetElements[static_cast<std::size_t>(7 - j)].IsEmpty()) return fail("nil SetElements for i=" + std::to_string(j));
    // A set used on several dimensions has its names written once, at its first use: REG, COM,
    // REG, all marked 'k', give two lists, for dimensions 1 and 2.
    bool earlier = false;
    for (int m = 1; m < j; ++m)
      if (r.RDelst[m] == 'k' && r.StName[m] == r.StName[j]) earlier = true;
    if (!earlier) {
      write_list[static_cast<std::size_t>(j)] = true;
      ++lists;
    }
  }
  std::vector<std::uint8_t> rec;
  auto put_int = [&](std::int32_t v) {
    std::uint8_t b[4];
    TBufCursor c(b, 4);
    c.WrBufInt(v);
    rec.insert(rec.end(), b, b + 4);
  };
  // This count opens the record ahead of the lists themselves, which is why the loop above settles
  // what to write before anything goes out.
  put_int(lists);
  put_int(r.AcDmKn ? -1 : 0);
  put_int(r.AcDim);
  WrBufStr(r.CsName, rec, 12);
  put_int(r.StKnow ? -1 : 0);
  for (int j = 1; j <= n; ++j) WrBufStr(r.StName[j], rec, 12);
  for (int j = 1; j <= n; ++j) rec.push_back(static_cast<std::uint8_t>(r.RDelst[j]));
  for (int j = 1; j <= n; ++j) put_int(r.ElNo[j]);
  const int ne = std::min(r.NEltRd, 7);
  put_int(ne);
  for (int j = 1; j <= ne; ++j) WrBufStr(r.EltNam[j], rec, 12);
  if (!WriteRecBuf(F, nullptr, 0, rec.data(), static_cast<std::int64_t>(rec.size()), 1, Fuji, Emes)) return fail(Emes);
  for (int j = 1; j <= n; ++j) {
    if (!write_list[static_cast<std::size_t>(j)]) continue;
    // Slot 8-j of OrigDims and slot 7-j of SetElements belong to the same file dimension j. The
    // list may be longer than N but not shorter.
    const std::int64_t N = OrigDims[8 - j];
    const TKXDim1<std::string>& list = SetElements[static_cast<std::size_t>(7 - j)];
    if (list.High() < N) return fail("SetElements too short for i=" + std::to_string(j));
    std::vector<std::uint8_t> names;
    names.reserve(static_cast<std::size_t>(12 * N));
    for (std::int64_t i = 1; i <= N; ++i) WrBufStr(list[i], names, 12);
    IntRec s;
    // All names of a set go into one record: for N = 3 it holds 1, 3, 3 and then 36 bytes of
    // names.
    s.add(1);
    s.add(N);
    s.add(N);
    if (!write_ints(F, s, names.data(), N, 12, Fuji, Emes)) return fail(Emes);
  }
  return true;
}

// Writes what full and sparse storage have in common, up to the first data record. StoreMethod has
// to be final by now.
bool TKXHeader::WriteRealStart(THarStream& F, bool Fuji, std::string& Emes) {
  auto fail = [&](const std::string& t) {
    Emes = t + " [WriteRealStart]";
    return false;
  };
  if (!IsRealType) return fail("Not a real type Header");
  // A matrix without storage is accepted only when some extent is zero, so that there are no
  // values to write.
  if (RealMat.Root.IsEmpty() && CalcElemCount(OrigDims) > 0) return fail("RealMat.Root=nil");
  if (!WriteLaheyRec(F, NormalizeHead(Header).data(), 4, Fuji, Emes)) return fail(Emes);
  // The initialiser sets slot 0 to the number of dimensions; the loop fills slots 1..7 with the
  // extents in file order.
  std::int32_t ints[8] = {7};
  for (int k = 1; k <= 7; ++k) ints[k] = static_cast<std::int32_t>(OrigDims[8 - k]);
  std::string t = FHeadTypeCode;
  bool labels = false;
  if (t == "RE" || t == "DE") {
    std::string why;
    if (ValidREDetails(why)) {
      if (!CheckDupeSetSize(Emes)) return fail(Emes);
      labels = true;
    } else {
      // Without usable set details the header is written as its unlabelled counterpart. Only the
      // local copy changes, and the value width stays the same, since RE and RL both take 4 bytes
      // and DE and DL both take 8.
      t = t == "RE" ? "RL" : "DL";
    }
  }
  if (!WriteDesc(F, t, StoreMethod, Name, ints, 8, Fuji, Emes)) return fail(Emes);
  if (labels && !WriteOrgREData(F, Fuji, Emes)) return fail(Emes);
  return true;
}

// After a record with the extents, each slice of the matrix takes two records: its index limits,
// then its values. P[k] is the number of elements in dimensions 1..k.
bool TKXHeader::WriteV1RealFull(THarStream& F, bool Fuji, std::string& Emes) {
  auto fail = [&](const std::string& t) {
    Emes = t + " [WriteV1RealFull]";
    return false;
  };
  if (StoreMethod != "FULL") return fail("Unexpected Storage Method: \"" + StoreMethod + "\"");
  // Older files bring 8-byte headers; they are written in full with 8-byte
  // values, as the full reader takes them.
  const bool dbl = is_dbl(FHeadTypeCode);
  const std::int64_t esize = dbl ? 8 : 4;
  const auto d = file_dims(OrigDims);
  std::array<std::int64_t, 8> P{};
  P[0] = 1;
  for (int k = 1; k <= 7; ++k) P[static_cast<std::size_t>(k)] = P[static_cast<std::size_t>(k - 1)] * d[static_cast<std::size_t>(k)];
  const std::int64_t N = P[7];
  // L is the dimension that gets cut into slices: the highest one for which a single step, P[L-1]
  // values, still fits the buffer. For 100 x 200 x 5, P[1] = 100 fits and P[2] = 20000 does not,
  // so L = 2.
  int L = 1;
  for (int k = 1; k <= 7; ++k)
    if (P[static_cast<std::size_t>(k - 1)] <= kFullBuf) L = k;
  IntRec dimrec;
  // An empty matrix still gets the full set of three records, numbered 3, 2 and 1, the last
  // without values.
  if (N < 1) {
    dimrec.add(3);
    dimrec.add(7);
    for (int k = 1; k <= 7; ++k) dimrec.add(d[static_cast<std::size_t>(k)]);
    IntRec lim;
    lim.add(2);
    for (int k = 1; k <= 7; ++k) {
      lim.add(1);
      lim.add(d[static_cast<std::size_t>(k)]);
    }
    IntRec v;
    v.add(1);
    if (!write_ints(F, dimrec, nullptr, 0, 1, Fuji, Emes) || !write_ints(F, lim, nullptr, 0, 1, Fuji, Emes) ||
        !write_ints(F, v, nullptr, 0, esize, Fuji, Emes))
      return fail(Emes);
    return true;
  }
  const std::int64_t dL = d[static_cast<std::size_t>(L)];
  // In the 100 x 200 x 5 case, 7000 / 100 gives 70 steps per slice, so dimension 2 needs three
  // slices: 1..70, 71..140 and 141..200.
  const std::int64_t NLoop = std::min(kFullBuf / P[static_cast<std::size_t>(L - 1)], dL);
  std::int64_t NIter = dL / NLoop;
  if (NLoop * NIter < dL) ++NIter;
  std::int64_t Outer = 1;
  for (int k = L + 1; k <= 7; ++k) Outer *= d[static_cast<std::size_t>(k)];
  // Two records per slice plus the one with the extents: 2 * 5 * 3 + 1 = 31 in that case. Each
  // record starts with the number counted down from here.
  std::int64_t krec = 2 * Outer * NIter + 1;
  if (krec > 2147483647) return fail("KREC>MaxInt");
  dimrec.add(krec);
  dimrec.add(7);
  for (int k = 1; k <= 7; ++k) dimrec.add(d[static_cast<std::size_t>(k)]);
  if (!write_ints(F, dimrec, nullptr, 0, 1, Fuji, Emes)) return fail(Emes);
  --krec;
  // One buffer serves every slice, because NLoop * P[L-1] is at most kFullBuf.
  std::vector<std::uint8_t> buf(static_cast<std::size_t>(kFullBuf * esize));
  // Outer indices (file dimensions L+1..7) walk like an odometer, dimension
  // L+1 fastest; each slice covers first..last of dimension L.
  std::array<std::int64_t, 8> idx{};
  for (int k = 1; k <= 7; ++k) idx[static_cast<std::size_t>(k)] = 1;
  TDims ix;
  kxdyndim::ResetDimIx(ix, 1);
  for (std::int64_t o = 0; o < Outer; ++o) {
    for (std::int64_t first = 1; first <= dL; first += NLoop) {
      const std::int64_t last = std::min(first + NLoop - 1, dL);
      IntRec lim;
      lim.add(krec);
      for (int k = 1; k <= 7; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        // Dimensions below L are covered in full, L by the slice, and those above stand at a
        // single index. The second slice of the 100 x 200 x 5 case starts with the pairs 1 100, 71
        // 140, 1 1.
        if (k < L) lim.add(1), lim.add(d[kk]);
        else if (k == L) lim.add(first), lim.add(last);
        else lim.add(idx[kk]), lim.add(idx[kk]);
      }
      // Gather the slice in file order.
      std::uint8_t* p = buf.data();
      for (int k = L + 1; k <= 7; ++k) ix[8 - k] = idx[static_cast<std::size_t>(k)];
      // L is 1 when dimension 1 alone exceeds the buffer; then a slice is a part of one row.
      // Otherwise whole rows are copied.
      if (L == 1) {
        const double* row = RealMat.GetD1Nx(ix).Data();
        for (std::int64_t i = first; i <= last; ++i) put_value(p, row[i], dbl);
      } else {
        // Dimensions 2..L: odometer with dimension L running first..last.
        std::array<std::int64_t, 8> lo{}, hi{};
        for (int k = 2; k <= L; ++k) {
          lo[static_cast<std::size_t>(k)] = k == L ? first : 1;
          hi[static_cast<std::size_t>(k)] = k == L ? last : d[static_cast<std::size_t>(k)];
          ix[8 - k] = lo[static_cast<std::size_t>(k)];
        }
        for (;;) {
          const double* row = RealMat.GetD1Nx(ix).Data();
          for (std::int64_t i = 1; i <= d[1]; ++i) put_value(p, row[i], dbl);
          // Carries from dimension 2 upwards. When dimension L wraps too, k ends at L + 1 and the
          // slice is complete.
          int k = 2;
          for (; k <= L; ++k) {
            if (++ix[8 - k] <= hi[static_cast<std::size_t>(k)]) break;
            ix[8 - k] = lo[static_cast<std::size_t>(k)];
          }
          if (k > L) break;
        }
      }
      const std::int64_t nvals = (p - buf.data()) / esize;
      IntRec vr;
      if (!write_ints(F, lim, nullptr, 0, 1, Fuji, Emes)) return fail(Emes + " [WriteIt]");
      // The values record takes the number right after its limits record, so the count drops
      // between the two writes.
      --krec;
      vr.add(krec);
      if (!write_ints(F, vr, buf.data(), nvals, esize, Fuji, Emes)) return fail(Emes + " [WriteIt]");
      --krec;
    }
    for (int k = L + 1; k <= 7; ++k) {
      const auto kk = static_cast<std::size_t>(k);
      if (++idx[kk] <= d[kk]) break;
      idx[kk] = 1;
    }
  }
  // The number of records was promised in the first one; a remainder means the slices did not add
  // up to it.
  if (krec != 0) return fail("KREC <> 0");
  return true;
}

// NNZ is written ahead of the entries, so it must come from the same test against 0 that picks
// them below; WantSparse counts that way, NaN included.
bool TKXHeader::WriteRealSparse(THarStream& F, bool Fuji, std::int64_t NNZ, std::string& Emes) {
  auto fail = [&](const std::string& t) {
    Emes = t + " [WriteRealSparse]";
    return false;
  };
  if (StoreMethod != "SPSE") return fail("Unexpected Storage Method: \"" + StoreMethod + "\"");
  const std::string& t = FHeadTypeCode;
  if (t != "RE" && t != "RL" && t != "DE" && t != "DL") return fail("Unexpected Header Type : \"" + t + "\"");
  const bool dbl = is_dbl(t);
  const std::int64_t R = dbl ? 8 : 4;
  const std::int64_t count = CalcElemCount(OrigDims);
  if (count > 2147483647)
    return fail("Number of real elements too big for sparse format (" + std::to_string(count) + ")");
  const std::int64_t nnz = NNZ;
  IntRec h;
  h.add(nnz);
  h.add(4);
  h.add(R);
  const std::string blanks(80, ' ');
  if (!write_ints(F, h, blanks.data(), 80, 1, Fuji, Emes)) return fail(Emes);
  // With nothing but zeros, one record holding 1, 0, 0 stands in for the entries.
  if (nnz < 1) {
    IntRec e;
    e.add(1);
    e.add(0);
    e.add(0);
    if (!write_ints(F, e, nullptr, 0, 1, Fuji, Emes)) return fail(Emes);
    return true;
  }
  // Rounds up: 5000 entries make two full records and one of 334, numbered 3, 2, 1.
  std::int64_t nrec = nnz / kSparsePerRec + (nnz % kSparsePerRec ? 1 : 0);
  std::vector<std::uint8_t> pos(static_cast<std::size_t>(4 * kSparsePerRec)), val(static_cast<std::size_t>(8 * kSparsePerRec));
  std::vector<std::uint8_t> out;
  std::int64_t inbuf = 0, position = 0, krec = nrec;
  bool ok = true;
  // Packs all positions of the record first and then all values, using only the filled part of
  // both buffers. The result goes into ok, which callers must test after each call.
  auto flush = [&]() {
    out.assign(pos.begin(), pos.begin() + 4 * inbuf);
    out.insert(out.end(), val.begin(), val.begin() + R * inbuf);
    IntRec e;
    e.add(krec);
    e.add(nnz);
    e.add(inbuf);
    ok = write_ints(F, e, out.data(), static_cast<std::int64_t>(out.size()), 1, Fuji, Emes);
    --krec;
    inbuf = 0;
  };
  RealMat.ForEachRow(RealMat.DimLen, [&](const TKXDim1<double>& row, const TDims&) {
    const double* v = row.Data();
    for (std::int64_t i = 1; i <= RealMat.DimLen[7]; ++i) {
      // Zeros are counted as well, from 1 across all rows: a start of 0, 5, 0, 7 stores positions
      // 2 and 4.
      ++position;
      if (v[i] == 0) continue;
      // All announced records are out and yet another non-zero turned up, so the count passed in
      // does not fit the data.
      if (krec == 0) {
        ok = false;
        Emes = "RealsToWrite>" + std::to_string(nnz);
        return false;
      }
      TBufCursor pc(pos.data() + 4 * inbuf, 4);
      pc.WrBufInt(static_cast<std::int32_t>(position));
      std::uint8_t* vp = val.data() + R * inbuf;
      put_value(vp, v[i], dbl);
      if (++inbuf == kSparsePerRec) {
        flush();
        if (!ok) return false;
      }
    }
    return true;
  });
  if (!ok) return fail(Emes);
  // When the count is an exact multiple of the record size, the last flush has happened in the
  // loop and no empty record may follow.
  if (inbuf > 0) {
    flush();
    if (!ok) return fail(Emes);
  }
  if (krec != 0) return fail("KREC:" + std::to_string(krec) + "<>0");
  return true;
}

bool TKXHeader::Write2IData(THarStream& F, bool Fuji, std::string& Emes) {
  auto fail = [&](const std::string& t) {
    Emes = t + " [Write2IData]";
    return false;
  };
  if (FHeadTypeCode != "2I") return fail("Not a 2I Header");
  const std::int64_t rows = OrigDims[6], cols = OrigDims[7];
  if (!WriteLaheyRec(F, NormalizeHead(Header).data(), 4, Fuji, Emes)) return fail(Emes);
  const std::int32_t ints[3] = {2, static_cast<std::int32_t>(rows), static_cast<std::int32_t>(cols)};
  if (!WriteDesc(F, "2I", "FULL", Name, ints, 3, Fuji, Emes)) return fail(Emes);
  // Leaves before the division by rows below; a single record with the extents and no values is
  // written.
  if (rows < 1 || cols < 1) {
    IntRec s;
    for (std::int64_t v : {std::int64_t{1}, rows, cols, std::int64_t{1}, rows, std::int64_t{1}, cols}) s.add(v);
    if (!write_ints(F, s, nullptr, 0, 4, Fuji, Emes)) return fail(Emes);
    return true;
  }
  // A record holds whole columns, at least one even if it exceeds kFullBuf. For 100 rows and 150
  // columns, 70 fit, giving three records for columns 1..70, 71..140 and 141..150.
  const std::int64_t per = std::max<std::int64_t>(1, kFullBuf / rows);
  const std::int64_t nrec = (cols + per - 1) / per;
  std::vector<std::uint8_t> buf(static_cast<std::size_t>(4 * per * rows));
  TDims ix;
  kxdyndim::ResetDimIx(ix, 1);
  for (std::int64_t r = 1; r <= nrec; ++r) {
    const std::int64_t c1 = (r - 1) * per + 1, c2 = std::min(c1 + per - 1, cols);
    TBufCursor c(buf.data(), buf.size());
    // Rows run fastest, so the values lie column by column and a range c1..c2 is one unbroken
    // block.
    for (ix[7] = c1; ix[7] <= c2; ++ix[7])
      for (ix[6] = 1; ix[6] <= rows; ++ix[6]) c.WrBufInt(IntMat.GetValueNx(ix));
    IntRec s;
    for (std::int64_t v : {nrec - r + 1, rows, cols, std::int64_t{1}, rows, c1, c2}) s.add(v);
    if (!write_ints(F, s, buf.data(), (c2 - c1 + 1) * rows, 4, Fuji, Emes)) return fail(Emes);
  }
  return true;
}

bool TKXHeader::Write1CData(THarStream& F, bool Fuji, std::string& Emes) {
  auto fail = [&](const std::string& t) {
    Emes = t + " [Write1CData]";
    return false;
  };
  if (FHeadTypeCode != "1C") return fail("Not a String Header");
  if (DataTypeLen <= 0) return fail("DataTypeLen<=0");
  const std::int64_t n = OrigDims[7];
  // All strings share one record, so their total size has to fit it. The test stands before the
  // name record, so a refusal writes nothing to the stream.
  if (n * DataTypeLen > MaxHarBuf - 16)
    return fail("Strings of " + std::to_string(n * DataTypeLen) + " bytes exceed the record size 88000000");
  if (!WriteLaheyRec(F, NormalizeHead(Header).data(), 4, Fuji, Emes)) return fail(Emes);
  const std::int32_t ints[3] = {2, static_cast<std::int32_t>(n), DataTypeLen};
  if (!WriteDesc(F, "1C", "FULL", Name, ints, 3, Fuji, Emes)) return fail(Emes);
  std::vector<std::uint8_t> block;
  block.reserve(static_cast<std::size_t>(n * DataTypeLen));
  TDims ix;
  kxdyndim::ResetDimIx(ix, 1);
  for (std::int64_t i = 1; i <= n; ++i) {
    ix[7] = i;
    // Strings that StringMat does not hold are written as empty ones, which keeps the block at n
    // entries as the description says.
    const bool have = !StringMat.Root.IsEmpty() && i <= StringMat.DimLen[7];
    WrBufStr(have ? StringMat.GetValueNx(ix) : std::string(), block, DataTypeLen);
  }
  IntRec s;
  s.add(1);
  s.add(n);
  s.add(n);
  if (!write_ints(F, s, block.data(), n, DataTypeLen, Fuji, Emes)) return fail(Emes);
  return true;
}

// A negative value means not read yet. The setting is looked up once and kept in harwrite_state,
// so a later change to it goes unnoticed while the kept value stands. The value 100 makes
// WantSparse choose full storage without scanning the matrix.
std::int32_t SparseZeroPercent() {
  if (harwrite_state.SparseZeroPercent < 0)
    harwrite_state.SparseZeroPercent = kxregkey::IsKXRegKeySet("UseSparse", true) ? 60 : 100;
  return harwrite_state.SparseZeroPercent;
}

}  // namespace kxhar
