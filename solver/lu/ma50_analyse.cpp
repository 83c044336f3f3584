// Analysis of one sparse block: Markowitz pivoting with a threshold test on
// the actual values of the reduced matrix, an optional limit on the columns
// searched, dropping of small entries, columns without an acceptable pivot,
// and a switch to full (dense) processing once the reduced matrix is dense
// enough. The elimination runs only to test the real values; no factor is
// left behind. The result is the row order IP, the column order IQ and the
// number NP of columns to treat in packed form.
#include <cblas.h>
#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "solver/base/dates.h"
#include "solver/base/fixed_text.h"
#include "solver/base/m_str.h"
#include "solver/base/one_based.h"
#include "solver/base/termination.h"
#include "solver/lu/lu_dumps.h"
#include "solver/lu/lu_internal.h"
#include "solver/lu/ma48_internal.h"
#include "solver/lu/sparse_lu.h"
#include "solver/lu/sparse_lu_changed.h"
#include "solver/manref/kxmanref.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/run_control.h"
#include "solver/base/scratch_pages.h"

using i32 = std::int32_t;

namespace {


// Gives back to the kernel the pages of a file that hold nothing the
// analysis reads again: its free places (index 0) below its end `disp` and
// its places from `disp` to LA, in `ind` and in `vals` (the values beside
// the column file), where they fill whole huge pages (2 MB: the arrays are
// offered huge pages, and giving back part of one would split it). A free
// place is written before it is read again (its index marks it free, and a
// value is set with its index), and a page given back reads as zeros, free
// places as before. With `poison` (tests) every such place, in runs of any
// length, is set instead to index 0 and a NaN value, so that a read of one
// shows in the outputs.
void give_back_free_places(rt::one_based<i32> ind, rt::one_based<float> vals, i32 disp, i32 la, bool poison) {
  constexpr auto kPage = static_cast<std::uintptr_t>(scratch::kHugePage);
  constexpr i32 kRun = static_cast<i32>(scratch::kHugePage / sizeof(i32));
  const auto give_back = [&](i32 from, i32 to) {
    if (poison) {
      std::fill(ind.ptr(from), ind.ptr(to), 0);
      if (vals) std::fill(vals.ptr(from), vals.ptr(to), std::numeric_limits<float>::quiet_NaN());
      return;
    }
    if (to - from < kRun) return;
    const auto pages = [](const void* b, const void* e) {
      const std::uintptr_t a = (reinterpret_cast<std::uintptr_t>(b) + kPage - 1) & ~(kPage - 1);
      const std::uintptr_t z = reinterpret_cast<std::uintptr_t>(e) & ~(kPage - 1);
      if (z > a) (void)madvise(reinterpret_cast<void*>(a), z - a, MADV_DONTNEED);
    };
    pages(ind.ptr(from), ind.ptr(to));
    if (vals) pages(vals.ptr(from), vals.ptr(to));
  };
  i32 k = 1;
  while (k < disp) {
    if (ind[k] != 0) {
      ++k;
      continue;
    }
    const i32 first = k;
    while (k < disp && ind[k] == 0) ++k;
    give_back(first, k);
  }
  if (disp <= la) give_back(disp, la + 1);
}

// Compresses a file of N lists (ma50d). With `lens` given, lists of length 0
// are kept out of the compression and restart at the new end of the file: an
// emptied list may still point into space that another list has since taken,
// and marking it would lose that list's first index. With `pos` given, each
// entry's position index moves along with it and each list's origin `org`
// moves with its start (a list keeps its order, so an index relative to its
// origin stays right): no other list's index is written.
void compress_lists(rt::one_based<float> a, rt::one_based<i32> ind, rt::one_based<i32> iptr,
                    rt::one_based<const i32> lens, i32 n, i32& disp, bool reals, i32* pos = nullptr,
                    i32* org = nullptr) {
  for (i32 j = 1; j <= n; ++j) {
    if (lens && lens[j] == 0) continue;
    const i32 k = iptr[j];
    if (k <= 0) continue;
    iptr[j] = ind[k];
    ind[k] = -j;
  }
  i32 kn = 0;
  for (i32 k = 1; k <= disp - 1; ++k) {
    if (ind[k] == 0) continue;
    ++kn;
    if (reals) a[kn] = a[k];
    if (pos != nullptr) pos[kn] = pos[k];
    if (ind[k] < 0) {
      const i32 j = -ind[k];
      ind[k] = iptr[j];
      iptr[j] = kn;
      if (org != nullptr) org[j] += kn - k;
    }
    ind[kn] = ind[k];
  }
  disp = kn + 1;
  if (lens) {
    for (i32 j = 1; j <= n; ++j) {
      if (lens[j] == 0 && iptr[j] > 0) iptr[j] = disp;
    }
  }
}

// What the changed entry adds: its debug switches, the saved state of a
// storage request, the compression setting and the compressions' CPU time.
struct Ma50agExt {
  i32 mmdebg;
  rt::one_based<const i32> debg;
  rt::one_based<i32> hold;     // HoldInt50A
  rt::one_based<float> holdr;  // HoldReal50A
  std::string_view compress;
  bool reallocnotdone;
  float& cpuforcompressions;
  rt::text_ref errmes;
  static constexpr i32 kMaxNumberCompresses = 5;

  bool on(i32 k) const { return k >= 1 && k <= mmdebg && debg[k] != 0; }
  bool setting(std::string_view v) const { return rt::text_equal(compress, v); }
  [[noreturn]] void stop(const std::string& text, i32 code) {
    errmes = text;
    lu_error_stop("MA50AG", std::string(errmes.view()), code);
  }
  // Whether a full file is compressed before storage is requested.
  bool compress_now(i32 shortages) const {
    if (on(121) && reallocnotdone) {
      lu_terminal("  [Suppressing next compression - DEBG(121) is set.]");
      return false;
    }
    if (setting("yes")) return true;
    return setting("few") && shortages <= kMaxNumberCompresses;
  }
};

// The first t from `from` to `last` whose mark is not `stamp`, last + 1
// when every one is.
i32 first_unmet(const i32* met, i32 from, i32 last, i32 stamp) {
  i32 t = from;
#ifdef __SSE2__
  const __m128i key = _mm_set1_epi32(stamp);
  for (; t + 3 <= last; t += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(met + t));
    const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi32(v, key)));
    if (same != 0xFFFFu) return t + (std::countr_one(same) >> 2);
  }
#endif
  for (; t <= last; ++t) {
    if (met[t] != stamp) return t;
  }
  return last + 1;
}

struct Ma50a {
  Ma50a(i32 m, i32 n, i32 ne, i32 la, float* a, i32* irn, i32* jcn, i32* iq, i32* ip, i32* jfirst, i32* lenr,
        i32* lastr, i32* nextr, i32* iw, i32* ifirst, i32* lenc, i32* lastc, i32* nextc, i32* info, const float* cntl,
        const i32* icntl, float& rinfo, i32& np)
      : M(m),
        N(n),
        NE(ne),
        LA(la),
        A(a),
        IRN(irn),
        JCN(jcn),
        IQ(iq),
        IP(ip),
        JFIRST(jfirst),
        LENR(lenr),
        LASTR(lastr),
        NEXTR(nextr),
        IW(iw),
        IFIRST(ifirst),
        LENC(lenc),
        LASTC(lastc),
        NEXTC(nextc),
        INFO(info),
        CNTL(cntl),
        ICNTL(icntl),
        RINFO(rinfo),
        NP(np) {}

  // The arguments, numbered from 1.
  i32 M, N, NE, LA;
  rt::one_based<float> A;
  rt::one_based<i32> IRN, JCN, IQ, IP, JFIRST, LENR, LASTR, NEXTR, IW, IFIRST, LENC, LASTC, NEXTC, INFO;
  rt::one_based<const float> CNTL;
  rt::one_based<const i32> ICNTL;
  float& RINFO;
  i32& NP;

  // Working scalars.
  float U = 0;
  i32 LP = 0, MP = 0;
  i32 MSRCH = 0, JLAST = 0, NERED = 0, NORD = 0, MORD = 0, NULLI = 0, NULLJ = 0, MINC = 1;
  i32 NEFACT = 0, NDROP = 0, DISPC = 0, DISPR = 0;
  // Pivot of the step.
  i32 JPIV = 0, IPIV = 0, IJPOS = 0;
  float CPIV = 0;
  i32 PIVBEG = 0, PIVEND = 0, LENPIV = 0;
  // Where the analysis stands: pivot step, the pivot column's position, the
  // pivot row's other columns and the one being updated, and the fill-ins
  // of that column (kept across a storage request of the changed entry).
  i32 PIVOT = 1, POS = 0, NEPR = 0, JJ = 0, UJ = 0, IFILL = 0, KOFS = 0, NEXTOFS = 0, IDROP = 0, RI = 0;
  i32 SIZELIMIT = 0;
  float AMULT = 0, C1 = 0;

  Ma50agExt* ext = nullptr;

  // Position indexes, kept through every move, swap and compression of the
  // two files (rebuilt when a storage request is resumed without the
  // caller's copy): for an entry of the column file at
  // k in row I, ORG(I) + RPOS(k) is its place in the row file, and for an
  // entry of the row file at p in column J, CORG(J) + CPOS(p) its place in
  // the column file; kNone where the entry has left the other file (the
  // pivot column's entries once out of their rows, the pivot row's once out
  // of their columns). Kept relative to a per-list origin so that a list
  // moved whole, or shifted by a compression, moves its origin only and
  // carries its own index along (no write into the other file's). They replace the searches of a row
  // for the pivot column and of a column for the pivot row; the files
  // themselves are untouched.
  static constexpr i32 kNone = std::numeric_limits<i32>::min();
  Ma50aIndexRoom rpos_store, cpos_store;
  std::vector<i32> met_store, org_store, corg_store;
  i32* ORG = nullptr;   // 0 to M
  i32* CORG = nullptr;  // 0 to N
  // MET(T) = STAMP marks the pivot column's entry T (its row at PIVBEG + T)
  // as met in the column being updated (so nothing is set back after each
  // column, and the marks of a column lie together).
  i32* MET = nullptr;
  // In the store a column update finds its fill-ins from the pattern words:
  // FILLT(0 to NFILLT - 1), their places in the pivot column in order, stand
  // for the marks (MET_LAZY: every other row of the pivot column is met),
  // and the fill-in loop goes through them. The marks are made whole
  // (`met_whole`) wherever they are read or left behind: the room's INFO(3)
  // taken before a compression of the row file, a storage request.
  std::vector<i32> fillt;
  i32 NFILLT = 0;
  bool MET_LAZY = false;
  void met_whole() {
    if (!MET_LAZY) return;
    std::fill(MET + 1, MET + LENPIV + 1, STAMP);
    for (i32 q = 0; q < NFILLT; ++q) MET[fillt[static_cast<std::size_t>(q)]] = 0;
    MET_LAZY = false;
  }
  // AT(I) = IW(I) in two bytes (the pivot column's place of row I, 0 for a
  // row outside it): the column update's one scattered load, half as large
  // so that more of it stays in the nearest cache. Set and cleared with IW
  // (rebuilt from the pivot column when a step is resumed); a pivot column
  // longer than it can hold is scanned through IW.
  static constexpr i32 kAtMax = 0xFFFF;
  // Pivot columns of at most this many other rows have each row looked for
  // in the updated column (`lu_find_index`) instead of a scan or a row
  // table: a column of a few hundred entries is compared eight indices at
  // a time, and a table built for so few lookups costs more in its upkeep
  // (every later fill-in of the column) than the scans it saves.
  static constexpr i32 kKeySearch = 2;
  // The most entries of the next updated column fetched ahead of its update.
  static constexpr i32 kPrefetchMax = 1024;
  std::vector<std::uint16_t> at_store;
  std::uint16_t* AT = nullptr;
  void allocate_at();
  void note_index_bytes() const;
  i32 STAMP = 0;
  Ma50aIndexes* kept = nullptr;  // the caller's, kept across requests
  Ma50aIndexRoom* rp_vec = nullptr;
  Ma50aIndexRoom* cp_vec = nullptr;
  i32* RPOS = nullptr;
  i32* CPOS = nullptr;
  i32 LASTP = 0;  // where the last row room step put its index
  // The largest row count of the pivot column's rows (LMAXOK once taken in
  // the step), and the pivot column's place of the row whose room the
  // fill-in loop is making while it leaves INFO(3) to its end (else 0).
  i32 LMAX = 0, FASTK = 0;
  bool LMAXOK = false;
  void settle_info3();
  // A step whose pivot column's rows hold far fewer entries than the
  // pivot row's columns (`plan_rows`) finds the entries to update from the
  // rows: HITT(H) the pivot column's place T of the row and HITOFF(H) the
  // entry's place in its column relative to CORG (its row entry's CPOS as
  // the plan is made), for H from HITSTART(JJ) to HITSTART(JJ + 1) - 1 the
  // entries of the pivot row's JJ-th column. Valid within one call while the
  // indexes are kept: until column JJ's update only that column's own
  // entries move within it (its last entry into the pivot row's place, which
  // the update puts right), and compressions and moves keep the places
  // relative to CORG.
  bool ROWMODE = false;
  std::vector<i32> colmark_store, hitstart_store, hitt_store, hitoff_store;
  const i32* HITSTART = nullptr;
  const i32* HITT = nullptr;
  const i32* HITOFF = nullptr;
  void plan_rows();

  // Row tables of the long columns: for a column much longer than the
  // pivot columns that update it (`use_table`), an open-addressed table
  // from row to the entry's place in the column relative to IQ(J), so the
  // update looks up the pivot column's rows instead of scanning the whole
  // column. The place relative to the column's start stays right when the
  // column moves or is compressed (a column keeps its order); the table
  // follows the entry taken out of the column (and the last one moved into
  // its place) and each fill-in. Built when first used, kept while the
  // object lives (a resumed analysis builds them again), given up when the
  // column leaves the reduced matrix; not used with drops (CNTL(3) > 0),
  // which move entries within a column.
  struct ColTable {
    std::vector<std::uint64_t> slots;  // row in the low half (0: empty), place in the high half
    i32 shift = 0, size = 0;
  };
  std::vector<ColTable> ctab;
  std::int64_t table_bytes = 0;
  static std::uint32_t slot_of(i32 r, i32 shift) { return (static_cast<std::uint32_t>(r) * 0x9E3779B1u) >> shift; }
  bool has_table(i32 j) const { return !ctab.empty() && !ctab[j].slots.empty(); }
  bool use_table(i32 j) const {
    return !(CNTL[3] > 0.0f) && LENC[j] >= lu_column_tables.min_length &&
           static_cast<std::int64_t>(LENC[j]) > static_cast<std::int64_t>(lu_column_tables.ratio) * LENPIV;
  }
  void build_table(i32 j, std::size_t cap);
  void table_put(i32 j, i32 r, i32 off);
  void table_erase(i32 j, i32 r);
  i32 table_find(i32 j, i32 r) const {
    const ColTable& t = ctab[j];
    const std::uint32_t mask = static_cast<std::uint32_t>(t.slots.size()) - 1;
    for (std::uint32_t h = slot_of(r, t.shift);; h = (h + 1) & mask) {
      const std::uint64_t v = t.slots[h];
      if (v == 0) return -1;
      if (static_cast<i32>(static_cast<std::uint32_t>(v)) == r) return static_cast<i32>(v >> 32);
    }
  }
  void drop_table(i32 j) {
    if (!has_table(j)) return;
    table_bytes -= static_cast<std::int64_t>(8 * ctab[j].slots.capacity());
    ctab[j] = ColTable{};
  }

  // The dense store of the late reduced matrix (`lu_dense_store`): once
  // taken, the values of the active part live in DVAL (column DCOL(J) of
  // DLD cells, the cell of row I at DROW(I), set only where the files hold
  // an entry: a fill-in's cell starts from -0.0, so that its first sum is
  // the product itself, bit for bit) with the files' pattern in DBITS, and a column update is a few
  // word operations on its pattern bits with no scan of the column, its
  // multiply-adds delayed (below). The files keep their pattern as before;
  // their values, work space of the analysis, are taken from the store
  // (`sync_column`) only where they are read: the columns the pivot search
  // reads, the pivot column, and every column when the pivot steps stop
  // for an error, or for a storage request without the caller's indexes
  // (resumed in the files; with them the store is kept and the analysis
  // resumes in it, `keep_store`). At the switch to full processing or the
  // end of the block nothing reads them.
  // Not taken with drops (CNTL(3) > 0), which look at every updated value.
  bool DENSE = false;
  i32 DLD = 0, DWORDS = 0;
  // The cells are mapped with plain pages: only those of the files'
  // pattern are ever set, and a huge page is resident whole once one of
  // its cells is (at 40/50/50 the store of 256 MB took 266 MB so, about
  // 200 MB in plain pages, the analysis no slower; the pattern bits keep
  // huge pages). Its room is the caller's where the caller keeps the
  // indexes (so that a storage request keeps it for the resumed
  // analysis), else the object's own.
  scratch::pages<float> own_values;
  scratch::pages<std::uint64_t> own_bits;
  scratch::pages<float>& values_room() { return kept ? kept->store_values : own_values; }
  scratch::pages<std::uint64_t>& bits_room() { return kept ? kept->store_bits : own_bits; }
  float* dval = nullptr;
  std::uint64_t* dbits = nullptr;
  std::vector<i32> drow, dcol, dplr;
  std::vector<float> dpv;
  std::vector<std::uint8_t> dirty;
  bool dense_due() const;
  // The most cells the store may hold (`lu_dense_store`).
  double store_limit() const {
    return std::max(static_cast<double>(lu_dense_store.max_cells),
                    static_cast<double>(lu_dense_store.cells_per_entry) * static_cast<double>(NE));
  }
  // What the files' column updates have cost beyond the store's estimate,
  // summed over the steps since the active part fits the store (never
  // below 0): the store is taken once it reaches lu_dense_store.scan_excess
  // times the part's cells (`weigh_store`).
  double EXCESS = 0;
  void weigh_store(std::int64_t scanned, std::int64_t row_entries);
  void enter_dense();
  void leave_dense(bool bring_up_to_date);
  void release_store(bool keep_room = false);
  // The store handed to the caller's copy over a storage request, and
  // taken back by the resumed analysis.
  void keep_store();
  void resume_store();
  template <class Op>
  void store_parts(Ma50aIndexes::Store& s, Op op);
  // Delayed updates in the store: a column's multiply-adds wait, with their
  // multipliers, until its values are read, and are then applied together
  // (`apply_pending`), each cell's in step order, so that every value read
  // is the one the step-by-step elimination gives, bit for bit. The pivot
  // columns of the last kRing steps are kept in a ring (slot S & (kRing -
  // 1) of step S: RING_ROW, RING_VAL, RING_LEN, with RING_COLS the store
  // columns the step updated). A column's delayed steps are the bits of
  // PEND_MASK by slot, PEND_MULT(slot) their multipliers; a store row's
  // places in the ring's pivot columns are the bits of ROW_MASK by slot,
  // ROW_VAL(slot) its values there, so that the pivot row's entry of a
  // column, the multiplier's numerator, is brought up to date alone from
  // the slots both hold (`current_cell`). The ring's order starts at the
  // slot after the newest step's. A column whose oldest delayed step is
  // about to leave the ring is brought up to date first.
  static constexpr i32 kRing = 64;
  i32 DSTEP = 0;
  // The step's pivot column as store-row bits, words PWLO to PWHI (FBITS
  // the fill-ins of the column being updated); CUR_POS(R) the place of
  // store row R in it (valid for its rows only).
  i32 PWLO = 0, PWHI = -1;
  std::vector<std::uint64_t> pbits, fbits, pend_mask, row_mask;
  std::vector<i32> ring_row, ring_len, cur_pos;
  std::vector<float> ring_val, pend_mult, row_val;
  std::vector<std::vector<i32>> ring_cols;
  // The slot of the ring's oldest step (the ring's slots in step order are
  // this one on, cyclically): bit b of a mask turned right by it is the
  // b-th oldest step.
  i32 oldest_slot() const { return (DSTEP + 1) & (kRing - 1); }
  // One delayed step's multiply-adds (its multiplier M, its pivot column's
  // LEN store rows RR and values RV from 1) into the cells DC of a column.
  // A pivot column's rows are distinct: four cells are read before any of
  // them is written, so that their loads need not wait on the stores
  // before them. Each cell gets its one multiply-add of the step.
  static void step_into(float* const dc, float m, const i32* rr, const float* rv, i32 len) {
    i32 t = 1;
    for (; t + 3 <= len; t += 4) {
      const i32 r0 = rr[t], r1 = rr[t + 1], r2 = rr[t + 2], r3 = rr[t + 3];
      const float x0 = dc[r0] + m * rv[t], x1 = dc[r1] + m * rv[t + 1];
      const float x2 = dc[r2] + m * rv[t + 2], x3 = dc[r3] + m * rv[t + 3];
      dc[r0] = x0;
      dc[r1] = x1;
      dc[r2] = x2;
      dc[r3] = x3;
    }
    for (; t <= len; ++t) dc[rr[t]] += m * rv[t];
  }
  // The same step into the cells of two columns (multipliers MA and MB),
  // each row and value of the pivot column read once for both.
  static void step_into2(float* const d1, float* const d2, float ma, float mb, const i32* rr, const float* rv,
                         i32 len) {
    i32 t = 1;
    for (; t + 1 <= len; t += 2) {
      const i32 r0 = rr[t], r1 = rr[t + 1];
      const float p0 = rv[t], p1 = rv[t + 1];
      const float x0 = d1[r0] + ma * p0, x1 = d1[r1] + ma * p1;
      const float y0 = d2[r0] + mb * p0, y1 = d2[r1] + mb * p1;
      d1[r0] = x0;
      d1[r1] = x1;
      d2[r0] = y0;
      d2[r1] = y1;
    }
    for (; t <= len; ++t) {
      d1[rr[t]] += ma * rv[t];
      d2[rr[t]] += mb * rv[t];
    }
  }
  void apply_pending(i32 c) {
    const std::uint64_t mask = pend_mask[static_cast<std::size_t>(c)];
    if (mask == 0) return;
    float* const dc = &dval[static_cast<std::size_t>(c) * DLD];
    const float* const mult = &pend_mult[static_cast<std::size_t>(c) * kRing];
    const std::size_t stride = static_cast<std::size_t>(DLD) + 1;
    const i32 o = oldest_slot();
    for (std::uint64_t b = std::rotr(mask, o); b != 0; b &= b - 1) {
      const i32 slot = (std::countr_zero(b) + o) & (kRing - 1);
      step_into(dc, mult[slot], &ring_row[slot * stride], &ring_val[slot * stride],
                ring_len[static_cast<std::size_t>(slot)]);
    }
    pend_mask[static_cast<std::size_t>(c)] = 0;
  }
  // Two columns brought up to date together: the ring's slots either waits
  // on are taken in the ring's order, and a slot both wait on has its pivot
  // column read once for both, so each column's cells still take their
  // steps in step order.
  void apply_pending2(i32 c1, i32 c2) {
    const std::uint64_t m1 = pend_mask[static_cast<std::size_t>(c1)], m2 = pend_mask[static_cast<std::size_t>(c2)];
    float* const d1 = &dval[static_cast<std::size_t>(c1) * DLD];
    float* const d2 = &dval[static_cast<std::size_t>(c2) * DLD];
    const float* const mult1 = &pend_mult[static_cast<std::size_t>(c1) * kRing];
    const float* const mult2 = &pend_mult[static_cast<std::size_t>(c2) * kRing];
    const std::size_t stride = static_cast<std::size_t>(DLD) + 1;
    const i32 o = oldest_slot();
    for (std::uint64_t b = std::rotr(m1 | m2, o); b != 0; b &= b - 1) {
      const i32 slot = (std::countr_zero(b) + o) & (kRing - 1);
      const std::uint64_t bit = std::uint64_t{1} << slot;
      const i32* const rr = &ring_row[slot * stride];
      const float* const rv = &ring_val[slot * stride];
      const i32 len = ring_len[static_cast<std::size_t>(slot)];
      if ((m1 & m2 & bit) != 0) {
        step_into2(d1, d2, mult1[slot], mult2[slot], rr, rv, len);
      } else if ((m1 & bit) != 0) {
        step_into(d1, mult1[slot], rr, rv, len);
      } else {
        step_into(d2, mult2[slot], rr, rv, len);
      }
    }
    pend_mask[static_cast<std::size_t>(c1)] = 0;
    pend_mask[static_cast<std::size_t>(c2)] = 0;
  }
  // The value of store row R in store column C as the step-by-step
  // elimination has it now (the column's delayed steps whose pivot column
  // holds the row added in order).
  float current_cell(i32 c, i32 r) const {
    float v = dval[static_cast<std::size_t>(c) * DLD + r];
    const std::uint64_t both = pend_mask[static_cast<std::size_t>(c)] & row_mask[static_cast<std::size_t>(r)];
    if (both == 0) return v;
    const float* const mult = &pend_mult[static_cast<std::size_t>(c) * kRing];
    const float* const val = &row_val[static_cast<std::size_t>(r) * kRing];
    const i32 o = oldest_slot();
    for (std::uint64_t b = std::rotr(both, o); b != 0; b &= b - 1) {
      const i32 slot = (std::countr_zero(b) + o) & (kRing - 1);
      v += mult[slot] * val[slot];
    }
    return v;
  }
  void sync_column(i32 j) {
    if (!DENSE || !dirty[j]) return;
    apply_pending(dcol[j]);
    const float* const dc = &dval[static_cast<std::size_t>(dcol[j]) * DLD];
    const i32* const dr = drow.data();
    for (i32 k = IQ[j]; k < IQ[j] + LENC[j]; ++k) A[k] = dc[dr[IRN[k]]];
    dirty[j] = 0;
  }
  void sync_all() {
    if (!DENSE) return;
    for (i32 j = 1; j <= N; ++j) {
      if (dirty[j] && IQ[j] > 0) sync_column(j);
    }
  }
  void ring_step();
  bool pivot_steps_sparse_or_dense();

  void allocate_indexes(bool resumed = false);
  void grow_indexes(i32 upto);
  [[noreturn]] static void index_storage_stop();
  void rebuild_indexes(i32 state);
  // Entry k of the column file and entry p of the row file are one entry
  // (IRN(k) and JCN(p) already hold its row and column).
  void link(i32 k, i32 p) {
    RPOS[k] = p - ORG[IRN[k]];
    CPOS[p] = k - CORG[JCN[p]];
  }
  void unlink_col(i32 k) {
    RPOS[k] = kNone;
  }
  void unlink_row(i32 p) {
    CPOS[p] = kNone;
  }
  // The column-file place of the row entry at p, 0 when not known.
  i32 col_place(i32 p) const { return CPOS[p] != kNone ? CORG[JCN[p]] + CPOS[p] : 0; }
  // Fetches ahead, for the column of the row entry at p, the column-file
  // places of that entry (its value too where asked) and of the column's
  // last entry, which takes the entry's place when it leaves.
  void fetch_column_places(i32 p, bool with_value) const {
    const i32 j = JCN[p];
    if (const i32 known = col_place(p); known != 0) {
      if (with_value) __builtin_prefetch(&A[known]);
      __builtin_prefetch(&IRN[known]);
      __builtin_prefetch(&RPOS[known]);
    }
    if (IQ[j] > 0 && LENC[j] > 0) {
      const i32 last = IQ[j] + LENC[j] - 1;
      __builtin_prefetch(&IRN[last]);
      __builtin_prefetch(&RPOS[last]);
    }
  }
  // An entry of column j moved from `from` to `to` within the column (IRN(to)
  // already holds its row); row_moved the same for row i.
  void col_moved(i32 from, i32 to, i32 j) {
    const i32 off = RPOS[from];
    RPOS[to] = off;
    if (off != kNone) CPOS[ORG[IRN[to]] + off] = to - CORG[j];
  }
  void row_moved(i32 from, i32 to, i32 i) {
    const i32 off = CPOS[from];
    CPOS[to] = off;
    if (off != kNone) RPOS[CORG[JCN[to]] + off] = to - ORG[i];
  }
  // The row-file place of the column entry at k in row i, column j (found
  // by search only where the index has none).
  i32 row_place(i32 k, i32 i, i32 j, i32 len) const {
    if (RPOS[k] != kNone) return ORG[i] + RPOS[k];
    return IP[i] + lu_find_index(&JCN[IP[i]], len, j);
  }

  void error(const std::string& line2) {
    if (LP <= 0) return;
    lu_unit_line(LP, "");
    lu_unit_line(LP, " **** Error return from MA50A ****");
    if (!line2.empty()) lu_unit_line(LP, line2.c_str());
  }
  void storage_error() {
    INFO[1] = -3;
    error(" LA  must be increased from" + lu_fmt_int(LA, 9) + " to at least" + lu_fmt_int(INFO[3], 9));
  }

  // Column-ordering rule: the position a column takes when it is ordered.
  i32 order_column(i32 j, bool empty) {
    if (empty && j > JLAST) {
      ++NULLJ;
      return JLAST + NULLJ;
    }
    ++NORD;
    const i32 pos = NORD;
    if (NORD == JLAST) {
      NORD += NULLJ;
      NULLJ = 0;
      JLAST = N;
    }
    return pos;
  }

  void col_chain_remove(i32 j) {
    if (LENC[j] <= 0) return;
    const i32 nxt = NEXTC[j], lst = LASTC[j];
    if (lst == 0) {
      JFIRST[LENC[j]] = nxt;
    } else {
      NEXTC[lst] = nxt;
    }
    if (nxt != 0) LASTC[nxt] = lst;
  }
  void col_chain_add(i32 j) {
    const i32 head = JFIRST[LENC[j]];
    NEXTC[j] = head;
    LASTC[j] = 0;
    if (head != 0) LASTC[head] = j;
    JFIRST[LENC[j]] = j;
  }
  void row_chain_remove(i32 i) {
    if (LENR[i] <= 0) return;
    const i32 nxt = NEXTR[i], lst = LASTR[i];
    if (lst == 0) {
      IFIRST[LENR[i]] = nxt;
    } else {
      NEXTR[lst] = nxt;
    }
    if (nxt != 0) LASTR[nxt] = lst;
  }
  void row_chain_add(i32 i) {
    const i32 head = IFIRST[LENR[i]];
    NEXTR[i] = head;
    LASTR[i] = 0;
    if (head != 0) LASTR[head] = i;
    IFIRST[LENR[i]] = i;
  }

  float column_max(i32 j) const {
    const i32 len = LENC[j];
    if (len <= 0) return 0.0f;
    const i32 k = IQ[j] + static_cast<i32>(cblas_isamax(len, &A[IQ[j]], 1));
    return std::fabs(A[k]);
  }

  float acceptance(float maxent) const {
    const float p = U * maxent;
    if (std::isnan(p)) return CNTL[4];
    return std::max(p, CNTL[4]);
  }

  // Outcome of the pivot choice.
  enum class Choice { pivot, no_pivot, error };

  Choice search();
  Choice given_sequence(i32 pivot);
  void begin_step();
  bool continue_step(i32 from);
  void end_step();
  bool update_column(i32 j, i32 prow);
  bool update_dense(i32 j);
  bool fill_rest(i32 j, i32 iop);
  enum class Fill { room, after_row, none };
  bool fill_column(Fill from);
  bool column_room(i32 j, i32 ifill);
  bool row_room(i32 i, i32 j);
  bool compress_file(bool columns);
  bool freed_little(i32 before, i32 after) const;
  bool request(i32 file, long long minlanew, i32 a, i32 b, i32 c,
               lu_request_kind kind = lu_request_kind::short_of_room);
  bool pivot_steps();
  void finish();
  void setup();
  void run();
  void run_changed();
  void save() const;
  void restore();
};

// The working scalars kept in HoldInt50A(2:32) and HoldReal50A(1:4) while a
// storage request is outstanding.
constexpr i32 Ma50a::* kSavedInts[] = {
    &Ma50a::LP,     &Ma50a::MP,     &Ma50a::MSRCH,  &Ma50a::JLAST,  &Ma50a::NERED,  &Ma50a::NORD,
    &Ma50a::MORD,   &Ma50a::NULLI,  &Ma50a::NULLJ,  &Ma50a::MINC,   &Ma50a::NEFACT, &Ma50a::NDROP,
    &Ma50a::DISPC,  &Ma50a::DISPR,  &Ma50a::JPIV,   &Ma50a::IPIV,   &Ma50a::IJPOS,  &Ma50a::PIVBEG,
    &Ma50a::PIVEND, &Ma50a::LENPIV, &Ma50a::PIVOT,  &Ma50a::POS,    &Ma50a::NEPR,   &Ma50a::JJ,
    &Ma50a::UJ,     &Ma50a::IFILL,  &Ma50a::KOFS,   &Ma50a::NEXTOFS, &Ma50a::IDROP, &Ma50a::RI,
    &Ma50a::SIZELIMIT};
constexpr float Ma50a::* kSavedReals[] = {&Ma50a::U, &Ma50a::CPIV, &Ma50a::AMULT, &Ma50a::C1};
static_assert(std::size(kSavedInts) <= 55);
static_assert(std::size(kSavedReals) <= 11);

void Ma50a::save() const {
  for (std::size_t k = 0; k < std::size(kSavedInts); ++k) ext->hold[2 + static_cast<i32>(k)] = this->*kSavedInts[k];
  for (std::size_t k = 0; k < std::size(kSavedReals); ++k) ext->holdr[1 + static_cast<i32>(k)] = this->*kSavedReals[k];
}
void Ma50a::restore() {
  for (std::size_t k = 0; k < std::size(kSavedInts); ++k) this->*kSavedInts[k] = ext->hold[2 + static_cast<i32>(k)];
  for (std::size_t k = 0; k < std::size(kSavedReals); ++k) this->*kSavedReals[k] = ext->holdr[1 + static_cast<i32>(k)];
}

Ma50a::Choice Ma50a::search() {
  const i32 mleft = M - MORD;
  while (MINC <= mleft) {
    if (JFIRST[MINC] != 0) break;
    if (ICNTL[4] <= 0 && MINC <= N && IFIRST[MINC] != 0) break;
    ++MINC;
  }
  if (MINC > mleft) return Choice::no_pivot;
  CPIV = static_cast<float>(M) * static_cast<float>(N);
  float PIVRAT = 0.0f;
  i32 ISRCH = 0;
  const bool full_search = ICNTL[4] <= 0;
  for (i32 len = MINC; len <= mleft; ++len) {
    const float alen = static_cast<float>(len - 1);
    if (CPIV <= alen * alen && full_search) break;
    // Columns of count len.
    i32 j = JFIRST[len];
    for (i32 guard = 1; j > 0 && guard <= N; ++guard, j = NEXTC[j]) {
      if (ext && IQ[j] < 0) ext->stop("E-Expect IQ(J) positive here", 15300);
      if (j > JLAST) continue;
      sync_column(j);
      const float maxent = column_max(j);
      if (maxent <= CNTL[4]) {
        JPIV = j;
        IPIV = 0;
        return Choice::pivot;
      }
      const float au = acceptance(maxent);
      const i32 k1 = IQ[j], k2 = IQ[j] + len - 1;
      if (ICNTL[7] == 1) {
        bool has_diag = false;
        for (i32 k = k1; k <= k2; ++k) {
          if (IRN[k] == j) has_diag = true;
        }
        if (!has_diag) continue;
      }
      for (i32 k = k1; k <= k2; ++k) {
        const i32 i = IRN[k];
        if (ICNTL[7] == 1 && i != j) continue;
        const float mag = std::fabs(A[k]);
        if (!(mag >= au)) continue;
        const float cost = alen * static_cast<float>(LENR[i] - 1);
        if (cost > CPIV) continue;
        const float pivr = mag / maxent;
        if (cost == CPIV && !(pivr > PIVRAT)) continue;
        CPIV = cost;
        PIVRAT = pivr;
        JPIV = j;
        IPIV = i;
        IJPOS = k;
        if (cost <= alen * alen && full_search) return Choice::pivot;
      }
      ++ISRCH;
      if (ISRCH >= MSRCH && PIVRAT > 0.0f) return Choice::pivot;
    }
    if (!full_search) continue;
    // Rows of count len.
    if (CPIV <= alen * (alen + 1.0f)) break;
    if (N - NORD < len) continue;
    i32 i = (len <= N) ? IFIRST[len] : 0;
    for (i32 guard = 1; i > 0 && guard <= M; ++guard, i = NEXTR[i]) {
      const i32 p1 = IP[i], p2 = IP[i] + LENR[i] - 1;
      for (i32 p = p1; p <= p2; ++p) {
        const i32 jj = JCN[p];
        if (ICNTL[7] == 1 && jj != i) continue;
        if (jj > JLAST) continue;
        const float cost = alen * static_cast<float>(LENC[jj] - 1);
        if (cost >= CPIV) continue;
        sync_column(jj);
        const float maxent = column_max(jj);
        const i32 known = col_place(p);
        const i32 kpos = known != 0 ? known : IQ[jj] + lu_find_index(&IRN[IQ[jj]], LENC[jj] - 1, i);
        if (maxent <= CNTL[4]) {
          JPIV = jj;
          IPIV = 0;
          return Choice::pivot;
        }
        const float mag = std::fabs(A[kpos]);
        if (mag < U * maxent) continue;
        CPIV = cost;
        PIVRAT = mag / maxent;
        JPIV = jj;
        IPIV = i;
        IJPOS = kpos;
        if (cost <= alen * (alen + 1.0f)) return Choice::pivot;
      }
    }
  }
  return PIVRAT > 0.0f ? Choice::pivot : Choice::no_pivot;
}

Ma50a::Choice Ma50a::given_sequence(i32 pivot) {
  const i32 j = IFIRST[pivot];
  if (j < 1 || j > N || IQ[j] < 0) {
    INFO[1] = -5;
    error(" Fault in component " + lu_fmt_int(pivot, 9) + " of column permutation given in IFIRST");
    return Choice::error;
  }
  JPIV = j;
  IPIV = 0;
  if (LENC[j] == 0) return Choice::pivot;
  sync_column(j);
  const float maxent = column_max(j);
  if (maxent <= CNTL[4]) return Choice::pivot;
  const float au = acceptance(maxent);
  i32 best = std::numeric_limits<i32>::max();
  for (i32 k = IQ[j]; k <= IQ[j] + LENC[j] - 1; ++k) {
    if (!(std::fabs(A[k]) >= au)) continue;
    const i32 i = IRN[k];
    if (NEXTR[i] < best) {
      best = NEXTR[i];
      IPIV = i;
      IJPOS = k;
    }
  }
  if (IPIV != 0) {
    CPIV = static_cast<float>(LENC[j] - 1) * static_cast<float>(LENR[IPIV] - 1);
  }
  return Choice::pivot;
}

// The position indexes for the files' used part, cleared (a resumed
// analysis with the caller's kept indexes keeps them as they are); they
// grow with the files (`grow_indexes`). Storage for them that cannot be had
// ends the run as the solve's work space does.
void Ma50a::allocate_indexes(bool resumed) {
  rp_vec = kept ? &kept->rpos : &rpos_store;
  cp_vec = kept ? &kept->cpos : &cpos_store;
  std::vector<i32>& met = kept ? kept->met : met_store;
  std::vector<i32>& org = kept ? kept->org : org_store;
  std::vector<i32>& corg = kept ? kept->corg : corg_store;
  if (!resumed) {
    try {
      const auto len = static_cast<std::size_t>(std::max(DISPC, DISPR)) + 2;
      rp_vec->assign(len, kNone);
      cp_vec->assign(len, kNone);
      met.assign(static_cast<std::size_t>(M) + 1, 0);
      org.assign(static_cast<std::size_t>(M) + 1, 0);
      corg.assign(static_cast<std::size_t>(N) + 1, 0);
    } catch (const std::bad_alloc&) {
      index_storage_stop();
    }
    STAMP = 0;
  } else {
    STAMP = kept->stamp;
  }
  RPOS = rp_vec->data();
  CPOS = cp_vec->data();
  MET = met.data();
  ORG = org.data();
  CORG = corg.data();
  if (kept) kept->valid = true;
}

void Ma50a::allocate_at() {
  try {
    at_store.assign(static_cast<std::size_t>(M) + 1, 0);
  } catch (const std::bad_alloc&) {
    index_storage_stop();
  }
  AT = at_store.data();
  note_index_bytes();
}

// The storage of the indexes, for the benchmark's memory figure.
void Ma50a::note_index_bytes() const {
  std::size_t ints = rp_vec->capacity() + cp_vec->capacity();
  if (kept) {
    ints += kept->met.capacity() + kept->org.capacity() + kept->corg.capacity();
  } else {
    ints += met_store.capacity() + org_store.capacity() + corg_store.capacity();
  }
  const auto bytes = static_cast<std::int64_t>(4 * ints + 2 * at_store.capacity()) + table_bytes;
  lu_analysis_work.index_bytes = std::max(lu_analysis_work.index_bytes, bytes);
}

void Ma50a::index_storage_stop() {
  lu_terminal(" %% Problem allocating position indexes in MA50A. Must stop");
  lu_error_stop("MA50A", "E-Allocation of position indexes failed", 24200);
}

// Room in the indexes for positions up to `upto` of either file: the room
// taken doubles (up to the files' length), the part set to kNone runs an
// eighth past `upto`, so that the last doubling sets no entry the files
// never reach.
void Ma50a::grow_indexes(i32 upto) {
  const auto need = static_cast<std::size_t>(upto) + 2;
  if (need <= rp_vec->size()) return;
  const auto most = std::max(need, static_cast<std::size_t>(LA) + 2);
  const auto room = std::min(std::max(need, 2 * rp_vec->capacity()), most);
  const auto len = std::min(need + need / 8, most);
  try {
    rp_vec->resize(len, kNone, room);
    cp_vec->resize(len, kNone, room);
  } catch (const std::bad_alloc&) {
    index_storage_stop();
  }
  RPOS = rp_vec->data();
  CPOS = cp_vec->data();
  note_index_bytes();
}

// The position indexes of a step that stopped for storage, from the files:
// every entry of a column still in the reduced matrix (the pivot column's
// have left their rows; the column being filled counts the fill-ins placed
// so far when its row room ran short) is matched with its row's index.
void Ma50a::rebuild_indexes(i32 state) {
  std::vector<i32> start(static_cast<std::size_t>(M) + 2, 0);
  auto col_len = [&](i32 j) { return (state == 2 && j == UJ) ? NEXTOFS : LENC[j]; };
  for (i32 j = 1; j <= N; ++j) {
    if (IQ[j] <= 0 || j == JPIV) continue;
    for (i32 k = IQ[j]; k < IQ[j] + col_len(j); ++k) ++start[IRN[k] + 1];
  }
  for (i32 i = 1; i <= M; ++i) start[i + 1] += start[i];
  std::vector<i32> cols(static_cast<std::size_t>(start[M + 1]) + 1), places(cols.size());
  std::vector<i32> fill(start.begin(), start.end());
  for (i32 j = 1; j <= N; ++j) {
    if (IQ[j] <= 0 || j == JPIV) continue;
    for (i32 k = IQ[j]; k < IQ[j] + col_len(j); ++k) {
      const i32 at = fill[IRN[k]]++;
      cols[at] = j;
      places[at] = k;
    }
  }
  // The rows of the pivot column met in column UJ before its fill-ins.
  STAMP = 1;
  for (i32 k = IQ[UJ]; k < IQ[UJ] + LENC[UJ]; ++k) {
    if (IW[IRN[k]] > 0) MET[IW[IRN[k]]] = STAMP;
  }
  std::vector<i32> owner(static_cast<std::size_t>(N) + 1, 0), place(static_cast<std::size_t>(N) + 1, 0);
  for (i32 i = 1; i <= M; ++i) {
    if (IP[i] <= 0) continue;
    for (i32 at = start[i]; at < start[i + 1]; ++at) {
      owner[cols[at]] = i;
      place[cols[at]] = places[at];
    }
    for (i32 p = IP[i]; p < IP[i] + LENR[i]; ++p) {
      const i32 j = JCN[p];
      if (j >= 1 && j <= N && owner[j] == i) link(place[j], p);
    }
  }
}

// Compresses the column file (with its values) or the row file; the
// changed entry adds the CPU time to its total.
bool Ma50a::compress_file(bool columns) {
  float t0 = 0.0f;
  if (ext) kxcpu(t0, ext->errmes);
  ++lu_analysis_work.compressions;
  if (columns) {
    // The store's columns move with the values the files hold (work space);
    // they are taken from the store when next read.
    compress_lists(A, IRN, IQ, LENC, N, DISPC, true, RPOS, CORG);
  } else {
    compress_lists({}, JCN, IP, LENR, M, DISPR, false, CPOS, ORG);
  }
  if (ext) {
    float t1 = 0.0f;
    kxcpu(t1, ext->errmes);
    ext->cpuforcompressions += t1 - t0;
  }
  return true;
}

// A file still short of room after a compression that freed little, or
// after none.
lu_request_kind short_kind(bool little) {
  return little ? lu_request_kind::short_after_freeing_little : lu_request_kind::short_of_room;
}

// Whether a compression of the by-blocks analysis, which moved a file's end
// from `before` to `after`, freed less than a fair share of the file (the
// rule in docs/layers/sparse-lu.md): more room is then asked for although the
// step can go on. The caller (ma48ag) says whether the rule applies;
// ma50ag called on its own never meets it.
bool Ma50a::freed_little(i32 before, i32 after) const {
  const int share = lu_compression_rule.fair_share;
  if (share <= 0 || !ext || !kept || !kept->grow_after_compression || ext->on(109) ||
      LA >= std::numeric_limits<i32>::max()) {
    return false;
  }
  return static_cast<long long>(before - after) * share < static_cast<long long>(LA);
}

// A file is full: the changed entry saves its state and asks for storage
// (file 1 the column file, 2 the row file); the sum that gave `minlanew`
// is a, b (and c) for the report of an overflow. `kind` (HoldInt50A(58)):
// whether the compression before the request freed little, with the step
// short of room or not; where it has room at least one more position is
// asked for.
bool Ma50a::request(i32 file, long long minlanew, i32 a, i32 b, i32 c, lu_request_kind kind) {
  if (kind == lu_request_kind::freed_little) {
    minlanew = std::max<long long>(minlanew, static_cast<long long>(LA) + 1);
  }
  if (minlanew < 1 || minlanew > std::numeric_limits<i32>::max()) {
    lu_terminal("\\\\n It seems that there has been integer overflow when \\\\n  calculating minimum size of MMNZ for LU decomposition.");
    lu_terminal(" Sorry, that means that you cannot access enough memory\\\\n  to complete the LU decomposition.");
    kxmanref::manreftt("kxd9.4.1.1", "[See section 4.1.1 of KXD-9.]", ext->errmes);
    if (file == 1) {
      lu_terminal(" [The three integers summed were DISPC=" + std::to_string(a) + ", LENC(J)=" + std::to_string(b) +
                  " and IFILL=" + m_str::s2c(m_str::str_from_re(static_cast<float>(c))) + ".]");
    } else {
      lu_terminal(" [The two integers added were DISPR=" + std::to_string(a) + " and LENR(I)=" + std::to_string(b) + ".]");
    }
    ext->stop("E-MinMMNZ too large", 15500);
  }
  ext->hold[1] = file;
  if (kept) kept->stamp = STAMP;
  INFO[1] = 11;
  ext->hold[57] = static_cast<i32>(minlanew);
  ext->hold[58] = static_cast<i32>(kind);
  save();
  return false;
}

// Makes room for one more index j at the end of row i of the row file.
bool Ma50a::row_room(i32 i, i32 j) {
  i32 end = IP[i] + LENR[i];
  if (end < DISPR && JCN[end] == 0) {
    JCN[end] = j;
    LASTP = end;
    return true;
  }
  if (end >= DISPR && DISPR <= LA) {
    grow_indexes(DISPR);
    JCN[DISPR] = j;
    LASTP = DISPR;
    ++DISPR;
    return true;
  }
  if (IP[i] >= 2 && JCN[IP[i] - 1] == 0) {
    --IP[i];
    JCN[IP[i]] = j;
    LASTP = IP[i];
    return true;
  }
  // The row moves to the end of the file.
  long long minlanew = static_cast<long long>(DISPR) + LENR[i];
  if (ext && ext->setting("no")) INFO[3] = std::max<long long>(INFO[3], std::min<long long>(minlanew, INT32_MAX));
  if (minlanew > LA) {
    settle_info3();
    ++INFO[2];
    bool little = false;
    if (!ext || ext->compress_now(INFO[2])) {
      const i32 before = DISPR;
      compress_file(false);
      little = freed_little(before, DISPR);
      minlanew = static_cast<long long>(DISPR) + LENR[i];
    }
    if (minlanew > LA) {
      INFO[3] = static_cast<i32>(std::max<long long>(INFO[3], std::min<long long>(minlanew, INT32_MAX)));
      if (!ext || ext->on(109)) {
        storage_error();
        return false;
      }
      return request(2, minlanew, DISPR, LENR[i], 0, short_kind(little));
    }
    if (little) return request(2, minlanew, DISPR, LENR[i], 0, lu_request_kind::freed_little);
  }
  const i32 beg = IP[i];
  grow_indexes(DISPR + LENR[i]);
  // The row's new place (the file's end) never overlaps its old one.
  if (LENR[i] > 0) {
    const auto bytes = static_cast<std::size_t>(LENR[i]) * sizeof(i32);
    std::memcpy(JCN.ptr(DISPR), JCN.ptr(beg), bytes);
    std::memcpy(CPOS + DISPR, CPOS + beg, bytes);
    std::fill(JCN.ptr(beg), JCN.ptr(beg + LENR[i]), 0);
  }
  ORG[i] += DISPR - beg;
  IP[i] = DISPR;
  DISPR += LENR[i];
  JCN[DISPR] = j;
  LASTP = DISPR;
  ++DISPR;
  return true;
}

// Makes room for ifill more entries after the end of column j.
bool Ma50a::column_room(i32 j, i32 ifill) {
  i32 jbeg = IQ[j];
  i32 jend = jbeg + LENC[j] - 1;
  bool all_free = true;
  i32 P = 0;
  const i32 last = std::min(jend + ifill, DISPC - 1);
  for (i32 k = jend + 1; k <= last; ++k) {
    if (IRN[k] != 0) {
      all_free = false;
      P = k;
      break;
    }
  }
  if (all_free) {
    if (jend + ifill <= DISPC - 1) return true;
    if (jend + ifill <= LA) {
      DISPC = jend + ifill + 1;
      grow_indexes(DISPC);
      return true;
    }
    DISPC = LA + 1;
    grow_indexes(DISPC);
    P = LA;
  }
  // Move down into free space before the column?
  i32 jnew = jbeg - (jend + ifill - P + 1);
  bool down = jnew >= 1;
  if (down) {
    for (i32 k = jnew; k <= jbeg - 1; ++k) {
      if (IRN[k] != 0) {
        down = false;
        break;
      }
    }
  }
  if (!down) {
    // The column moves to the end of the file.
    long long minlanew = static_cast<long long>(DISPC) + LENC[j] + ifill;
    if (ext && ext->setting("no") && jnew < 1) {
      INFO[3] = static_cast<i32>(std::max<long long>(INFO[3], std::min<long long>(minlanew, INT32_MAX)));
    }
    if (minlanew > static_cast<long long>(LA) + 1) {
      ++INFO[2];
      bool little = false;
      if (!ext || ext->compress_now(INFO[2])) {
        const i32 before = DISPC;
        compress_file(true);
        little = freed_little(before, DISPC);
        jbeg = IQ[j];
        jend = jbeg + LENC[j] - 1;
        PIVBEG = IQ[JPIV];
        PIVEND = PIVBEG + LENC[JPIV] - 1;
        minlanew = static_cast<long long>(DISPC) + LENC[j] + ifill;
      }
      if (minlanew > static_cast<long long>(LA) + 1) {
        INFO[3] = static_cast<i32>(std::max<long long>(INFO[3], std::min<long long>(minlanew, INT32_MAX)));
        if (!ext || ext->on(109)) {
          storage_error();
          return false;
        }
        return request(1, minlanew, DISPC, LENC[j], ifill, short_kind(little));
      }
      if (little) return request(1, minlanew, DISPC, LENC[j], ifill, lu_request_kind::freed_little);
    }
    jnew = DISPC;
    DISPC += LENC[j] + ifill;
    grow_indexes(DISPC);
  }
  // A column in the store (every column moved there is one the step
  // updated) moves without its values: they are taken from the store when
  // next read.
  // The new place lies after the old one or before it (moved down), where
  // the two may overlap: moved as a block, and the old places the column
  // does not take again freed.
  const bool values = !(DENSE && dcol[j] >= 0);
  const i32 len = LENC[j];
  if (len > 0) {
    const auto bytes = static_cast<std::size_t>(len) * sizeof(i32);
    if (values) std::memmove(A.ptr(jnew), A.ptr(jbeg), static_cast<std::size_t>(len) * sizeof(float));
    std::memmove(IRN.ptr(jnew), IRN.ptr(jbeg), bytes);
    std::memmove(RPOS + jnew, RPOS + jbeg, bytes);
    const i32 from = jnew > jbeg ? jbeg : std::max(jbeg, jnew + len);
    const i32 to = jnew > jbeg ? std::min(jbeg + len, jnew) : jbeg + len;
    if (from < to) std::fill(IRN.ptr(from), IRN.ptr(to), 0);
  }
  CORG[j] += jnew - jbeg;
  IQ[j] = jnew;
  return true;
}

// Column j's row table, for its entries as they stand, with cap slots
// (a power of 2 at least twice the entries).
void Ma50a::build_table(i32 j, std::size_t cap) {
  try {
    if (ctab.empty()) ctab.resize(static_cast<std::size_t>(N) + 1);
    ColTable fresh;
    fresh.slots.assign(cap, 0);
    fresh.shift = 32 - std::countr_zero(cap);
    drop_table(j);
    ctab[j] = std::move(fresh);
  } catch (const std::bad_alloc&) {
    index_storage_stop();
  }
  table_bytes += static_cast<std::int64_t>(8 * cap);
  const i32 beg = IQ[j];
  for (i32 k = beg; k < beg + LENC[j]; ++k) table_put(j, IRN[k], k - beg);
  note_index_bytes();
}

// Row r of column j at place off (its place changed, or a new entry).
void Ma50a::table_put(i32 j, i32 r, i32 off) {
  ColTable* t = &ctab[j];
  if (2 * static_cast<std::size_t>(t->size + 1) > t->slots.size()) {
    // Grown from the entries of the table itself: the column may hold an
    // entry not yet in it (the fill-in being placed).
    std::vector<std::uint64_t> old;
    old.swap(t->slots);
    table_bytes -= static_cast<std::int64_t>(8 * old.capacity());
    try {
      t->slots.assign(2 * old.size(), 0);
    } catch (const std::bad_alloc&) {
      index_storage_stop();
    }
    table_bytes += static_cast<std::int64_t>(8 * t->slots.size());
    t->shift = 32 - std::countr_zero(t->slots.size());
    t->size = 0;
    for (const std::uint64_t v : old) {
      if (v != 0) table_put(j, static_cast<i32>(static_cast<std::uint32_t>(v)), static_cast<i32>(v >> 32));
    }
    note_index_bytes();
  }
  const std::uint32_t mask = static_cast<std::uint32_t>(t->slots.size()) - 1;
  const std::uint64_t v = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(off)) << 32) | static_cast<std::uint32_t>(r);
  for (std::uint32_t h = slot_of(r, t->shift);; h = (h + 1) & mask) {
    const std::uint64_t s = t->slots[h];
    if (s == 0) {
      t->slots[h] = v;
      ++t->size;
      return;
    }
    if (static_cast<i32>(static_cast<std::uint32_t>(s)) == r) {
      t->slots[h] = v;
      return;
    }
  }
}

// Row r out of column j's table (later entries of its probe run shift back).
void Ma50a::table_erase(i32 j, i32 r) {
  ColTable& t = ctab[j];
  const std::uint32_t mask = static_cast<std::uint32_t>(t.slots.size()) - 1;
  std::uint32_t i = slot_of(r, t.shift);
  while (true) {
    const std::uint64_t s = t.slots[i];
    if (s == 0) return;
    if (static_cast<i32>(static_cast<std::uint32_t>(s)) == r) break;
    i = (i + 1) & mask;
  }
  std::uint32_t k = i;
  while (true) {
    k = (k + 1) & mask;
    const std::uint64_t s = t.slots[k];
    if (s == 0) break;
    const std::uint32_t home = slot_of(static_cast<i32>(static_cast<std::uint32_t>(s)), t.shift);
    // The entry at k may fill the hole at i unless its home lies
    // cyclically in (i, k].
    const bool stays = (i <= k) ? (home > i && home <= k) : (home > i || home <= k);
    if (stays) continue;
    t.slots[i] = s;
    i = k;
  }
  t.slots[i] = 0;
  --t.size;
}

// Column j updated by the pivot column (eliminates row IPIV from it).
bool Ma50a::update_column(i32 j, i32 prow) {
  if (STAMP == std::numeric_limits<i32>::max()) {
    std::fill(MET, MET + M + 1, 0);
    STAMP = 0;
  }
  ++STAMP;
  MET_LAZY = false;
  i32 jbeg = IQ[j];
  i32 jend = jbeg + LENC[j] - 1;
  const i32 known = col_place(prow);
  // A column no longer much longer than the pivot column is scanned: its
  // table is given up rather than kept up to date through the fill-ins.
  if (has_table(j) && static_cast<std::int64_t>(LENC[j]) - 1 <=
                          static_cast<std::int64_t>(lu_column_tables.keep_ratio) * LENPIV) {
    drop_table(j);
  }
  const bool tabled = has_table(j);
  const i32 kpos = known != 0 ? known
                   : tabled   ? jbeg + table_find(j, IPIV)
                              : jbeg + lu_find_index(&IRN[jbeg], jend - jbeg, IPIV);
  if (DENSE) {
    // The store holds the values: the pivot row's entry is brought up to
    // date alone; the files' values of the column (work space) are taken
    // from the store when next read.
    const i32 rp = drow[IPIV];
    const i32 c = dcol[j];
    AMULT = -current_cell(c, rp) / A[PIVBEG];
    dbits[static_cast<std::size_t>(c) * DWORDS + (rp >> 6)] &= ~(std::uint64_t{1} << (rp & 63));
    dirty[j] = 1;
  } else {
    AMULT = -A[kpos] / A[PIVBEG];
    A[kpos] = A[jend];
  }
  IRN[kpos] = IRN[jend];
  IRN[jend] = 0;
  if (tabled) {
    table_erase(j, IPIV);
    if (kpos != jend) table_put(j, IRN[kpos], kpos - jbeg);
  }
  if (kpos != jend) col_moved(jend, kpos, j);
  unlink_col(jend);
  unlink_row(prow);
  --LENC[j];
  const i32 last_before = jend;
  if (LENPIV == 0) return true;
  if (DENSE) return update_dense(j);
  i32 iop = 0;
  if (LENC[j] > 0) {
    jbeg = IQ[j];
    jend = jbeg + LENC[j] - 1;
    // Locals, so that the stores leave the multiplier and the pointers in
    // registers.
    const rt::one_based<float> a = A;
    const rt::one_based<const i32> irn = IRN;
    const std::uint16_t* const at16 = AT;
    const rt::one_based<const i32> iw = IW;
    const float* const piv = A.ptr(PIVBEG);
    const float amult = AMULT;
    i32* const met = MET;
    const i32 stamp = STAMP;
    if (ROWMODE) {
      // The entries the pivot column's rows found for this column, by their
      // column places as planned; the column's last entry, which has just
      // taken the pivot row's place, is found there.
      const i32 corg = CORG[j];
      const i32 moved_from = last_before - corg;
      const i32 moved_to = kpos - corg;
      for (i32 h = HITSTART[JJ]; h < HITSTART[JJ + 1]; ++h) {
        const i32 at = HITT[h];
        const i32 off = HITOFF[h];
        const i32 k = corg + (off == moved_from ? moved_to : off);
        a[k] += amult * piv[at];
        met[at] = stamp;
        ++iop;
      }
    } else if (use_table(j) && (has_table(j) || LENPIV > kKeySearch)) {
      // The pivot column's rows looked up in the long column.
      if (!has_table(j)) build_table(j, std::bit_ceil(static_cast<std::size_t>(2 * LENC[j]) + 2));
      const i32* const prow_of = IRN.ptr(PIVBEG);
      for (i32 at = 1; at <= LENPIV; ++at) {
        const i32 off = table_find(j, prow_of[at]);
        if (off < 0) continue;
        a[jbeg + off] += amult * piv[at];
        met[at] = stamp;
        ++iop;
      }
    } else if (LENPIV <= kKeySearch) {
      // A pivot column of one or two other rows: each looked for in the
      // column by a vector compare of its indices, the column read in order
      // with no lookup per entry.
      const i32 len = jend - jbeg + 1;
      const i32* const prow_of = IRN.ptr(PIVBEG);
      for (i32 at = 1; at <= LENPIV; ++at) {
        const i32 off = lu_find_index(irn.ptr(jbeg), len, prow_of[at]);
        if (off == len) continue;
        a[jbeg + off] += amult * piv[at];
        met[at] = stamp;
        ++iop;
      }
    } else if (LENPIV <= kAtMax) {
      i32 k = jbeg;
#ifdef __SSE2__
      // Where at least a quarter of the column may be the pivot column's
      // rows, four entries at a time with no branch on whether a row is in
      // it (a third to a half of the rows are not, in no order a branch
      // could learn): every sum is formed, the rows outside take their old
      // value back bit for bit, and their marks go to MET(0), which no
      // fill-in loop reads. Each lane's product and sum are the scalar
      // loop's, so the values are the same. A column mostly outside the
      // pivot column keeps the branch, which then mostly skips without
      // writing the entry back.
      if (4 * LENPIV >= jend - jbeg + 1) {
        // The column from its start, numbered from 0.
        float* const ak = a.ptr(jbeg);
        const i32* const rk = irn.ptr(jbeg);
        const i32 len = jend - jbeg + 1;
        const __m128 vm = _mm_set1_ps(amult);
        const __m128i zero = _mm_setzero_si128();
        __m128i hits = zero;  // less one per lane and row met
        i32 o = 0;
        for (; o + 4 <= len; o += 4) {
          const i32 t0 = at16[rk[o]], t1 = at16[rk[o + 1]], t2 = at16[rk[o + 2]], t3 = at16[rk[o + 3]];
          const __m128 p = _mm_setr_ps(piv[t0], piv[t1], piv[t2], piv[t3]);
          const __m128 old = _mm_loadu_ps(ak + o);
          const __m128 sum = _mm_add_ps(old, _mm_mul_ps(vm, p));
          const __m128i hiti = _mm_cmpgt_epi32(_mm_setr_epi32(t0, t1, t2, t3), zero);
          const __m128 hit = _mm_castsi128_ps(hiti);
          _mm_storeu_ps(ak + o, _mm_or_ps(_mm_and_ps(hit, sum), _mm_andnot_ps(hit, old)));
          hits = _mm_add_epi32(hits, hiti);
          met[t0] = stamp;
          met[t1] = stamp;
          met[t2] = stamp;
          met[t3] = stamp;
        }
        alignas(16) i32 lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), hits);
        iop -= lanes[0] + lanes[1] + lanes[2] + lanes[3];
        k = jbeg + o;
      }
#endif
      for (; k <= jend; ++k) {
        const i32 at = at16[irn[k]];
        if (at == 0) continue;
        a[k] += amult * piv[at];
        met[at] = stamp;
        ++iop;
      }
    } else {
      for (i32 k = jbeg; k <= jend; ++k) {
        const i32 at = iw[irn[k]];
        if (at <= 0) continue;
        a[k] += amult * piv[at];
        met[at] = stamp;
        ++iop;
      }
    }
    if (CNTL[3] > 0.0f) {
      i32 kk = jbeg;
      i32 removed = 0;
      for (i32 k = jbeg; k <= jend; ++k) {
        if (std::fabs(A[k]) >= CNTL[3]) {
          A[kk] = A[k];
          IRN[kk] = IRN[k];
          if (kk != k) col_moved(k, kk, j);
          ++kk;
          continue;
        }
        const i32 i = IRN[k];
        // Remove j from row i's list.
        const i32 rend = IP[i] + LENR[i] - 1;
        const i32 p = row_place(k, i, j, LENR[i]);
        if (p <= rend) {
          JCN[p] = JCN[rend];
          JCN[rend] = 0;
          if (p != rend) row_moved(rend, p, i);
          unlink_row(rend);
        }
        --LENR[i];
        ++removed;
      }
      for (i32 k = kk; k <= jend; ++k) IRN[k] = 0;
      INFO[6] += removed;
      NERED -= removed;
      LENC[j] -= removed;
    }
  }
  return fill_rest(j, iop);
}

// The fill-ins of column j after its update met `iop` rows of the pivot
// column.
bool Ma50a::fill_rest(i32 j, i32 iop) {
  IFILL = LENPIV - iop;
  NERED += IFILL;
  INFO[3] = std::max(INFO[3], NERED + LENC[j]);
  if (IFILL == 0) return true;
  UJ = j;
  return fill_column(Fill::room);
}

// The rest of update_column on the dense store, the pivot row's entry
// taken out: the step joins the column's delayed updates; the pivot
// column's rows the column lacks (its pattern bits against the pivot
// column's, a word at a time) are its fill-ins, placed in the files as
// before in the pivot column's order from the list of their places (FILLT),
// every other row of the pivot column met.
bool Ma50a::update_dense(i32 j) {
  const i32 c = dcol[j];
  std::uint64_t* const bits = &dbits[static_cast<std::size_t>(c) * DWORDS];
  // The multiply-adds wait with the multiplier (the ring holds this step's
  // pivot column): a column delayed over the whole ring has been brought up
  // to date when its oldest step left it.
  const i32 slot = DSTEP & (kRing - 1);
  pend_mult[static_cast<std::size_t>(c) * kRing + static_cast<std::size_t>(slot)] = AMULT;
  pend_mask[static_cast<std::size_t>(c)] |= std::uint64_t{1} << slot;
  ring_cols[static_cast<std::size_t>(slot)].push_back(c);
  // The pattern by words: the pivot column's rows the column lacks are its
  // fill-ins; every other row of the pivot column is met.
  const std::uint64_t* const pw = pbits.data();
  std::uint64_t* const fw = fbits.data();
  std::uint64_t any = 0;
  i32 w = PWLO;
#ifdef __SSE2__
  // Two words at a time.
  __m128i anyv = _mm_setzero_si128();
  for (; w + 1 <= PWHI; w += 2) {
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bits + w));
    const __m128i piv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pw + w));
    const __m128i f = _mm_andnot_si128(old, piv);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(fw + w), f);
    anyv = _mm_or_si128(anyv, f);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bits + w), _mm_or_si128(old, piv));
  }
  {
    alignas(16) std::uint64_t lanes[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), anyv);
    any = lanes[0] | lanes[1];
  }
#endif
  for (; w <= PWHI; ++w) {
    const std::uint64_t old = bits[w];
    const std::uint64_t f = pw[w] & ~old;
    fw[w] = f;
    any |= f;
    bits[w] = old | pw[w];
  }
  if (any == 0) return fill_rest(j, LENPIV);
  // The fill-ins' places in the pivot column, in its order, instead of a
  // mark per row of the pivot column.
  const i32* const pos = cur_pos.data();
  float* const dc = &dval[static_cast<std::size_t>(c) * DLD];
  i32* const ft = fillt.data();
  i32 nfill = 0;
  for (i32 w = PWLO; w <= PWHI; ++w) {
    for (std::uint64_t f = fw[w]; f != 0; f &= f - 1) {
      const i32 r = 64 * w + std::countr_zero(f);
      ft[nfill++] = pos[r];
      // No delayed step before this one reaches the row in this column:
      // the cell starts from -0.0, so that its first sum is the product
      // itself, bit for bit, as the files' fill-in value is.
      dc[r] = -0.0f;
    }
  }
  if (nfill <= 16) {
    for (i32 q = 1; q < nfill; ++q) {
      const i32 t = ft[q];
      i32 e = q;
      for (; e > 0 && ft[e - 1] > t; --e) ft[e] = ft[e - 1];
      ft[e] = t;
    }
  } else {
    std::sort(ft, ft + nfill);
  }
  NFILLT = nfill;
  MET_LAZY = true;
  return fill_rest(j, LENPIV - nfill);
}

// A new step in the store's ring: the columns still waiting on the step
// whose slot it takes are brought up to date, that step's places cleared,
// and this step's pivot column (DPLR, DPV) kept with its places.
void Ma50a::ring_step() {
  // The slot the new step takes is the ring's oldest: the columns still
  // waiting on its step are brought up to date in the ring's order as it
  // stands, two at a time (`apply_pending2`).
  const i32 slot = oldest_slot();
  const std::uint64_t bit = std::uint64_t{1} << slot;
  const std::size_t stride = static_cast<std::size_t>(DLD) + 1;
  std::vector<i32>& cols = ring_cols[static_cast<std::size_t>(slot)];
  i32 held = -1;
  for (const i32 c : cols) {
    if (!(pend_mask[static_cast<std::size_t>(c)] & bit) || c == held) continue;
    if (held < 0) {
      held = c;
    } else {
      apply_pending2(held, c);
      held = -1;
    }
  }
  if (held >= 0) apply_pending(held);
  cols.clear();
  ++DSTEP;
  i32* const rr = &ring_row[slot * stride];
  float* const rv = &ring_val[slot * stride];
  for (i32 t = 1; t <= ring_len[static_cast<std::size_t>(slot)]; ++t) row_mask[static_cast<std::size_t>(rr[t])] &= ~bit;
  ring_len[static_cast<std::size_t>(slot)] = LENPIV;
  for (i32 w = PWLO; w <= PWHI; ++w) pbits[static_cast<std::size_t>(w)] = 0;
  PWLO = DWORDS;
  PWHI = -1;
  for (i32 t = 1; t <= LENPIV; ++t) {
    const i32 r = dplr[t];
    rr[t] = r;
    rv[t] = dpv[t];
    row_val[static_cast<std::size_t>(r) * kRing + static_cast<std::size_t>(slot)] = dpv[t];
    row_mask[static_cast<std::size_t>(r)] |= bit;
    cur_pos[static_cast<std::size_t>(r)] = t;
    pbits[static_cast<std::size_t>(r >> 6)] |= std::uint64_t{1} << (r & 63);
    PWLO = std::min(PWLO, r >> 6);
    PWHI = std::max(PWHI, r >> 6);
  }
  if (PWHI < 0) PWLO = 0;
}

// Whether the active part is large enough and small enough for the store,
// and dense enough or costly enough in the files (`weigh_store`).
bool Ma50a::dense_due() const {
  if (DENSE || CNTL[3] > 0.0f) return false;
  const i32 rows = M - MORD, cols = N - NORD;
  if (rows < lu_dense_store.min_rows || cols < 1) return false;
  const double cells = static_cast<double>(rows) * static_cast<double>(cols);
  if (cells > store_limit()) return false;
  if (EXCESS >= lu_dense_store.scan_excess * cells) return true;
  return static_cast<double>(NERED) >= static_cast<double>(lu_dense_store.density) * cells;
}

// A step in the files weighed against the store: the entries its column
// updates read (`scanned`: each column's length, or four lookups per row of
// the pivot column where it takes the column's table) or, where the rows'
// way costs less, eight times the entries of the pivot column's rows
// (`row_entries`), against the store's work for the same updates: per
// column its multiply-adds, one per row of the pivot column, and its
// pattern words, two passes over a word per 64 active rows. The excess is
// summed while the active part fits the store, never below 0 (steps the
// files do cheaply do not hold back a later entry), and set back to 0
// while it does not fit.
void Ma50a::weigh_store(std::int64_t scanned, std::int64_t row_entries) {
  if (DENSE || CNTL[3] > 0.0f) return;
  const i32 rows = M - MORD, cols = N - NORD;
  if (rows < lu_dense_store.min_rows ||
      static_cast<double>(rows) * static_cast<double>(cols) > store_limit()) {
    EXCESS = 0;
    return;
  }
  const double files = static_cast<double>(std::min(scanned, 8 * row_entries));
  const double store = static_cast<double>(NEPR) * (static_cast<double>(LENPIV) + static_cast<double>(rows) / 32.0);
  EXCESS = std::max(0.0, EXCESS + files - store);
}

// The store taken from the files as they stand.
void Ma50a::enter_dense() {
  // The files' room the analysis has left (at 40/50/50 some 200 MB
  // resident behind the files' ends, left by earlier blocks and the sorts'
  // copies) is given back before the store is mapped, whose taking makes
  // the analysis's peak.
  give_back_free_places(IRN, A, DISPC, LA, lu_dense_store.poison_cells);
  give_back_free_places(JCN, {}, DISPR, LA, lu_dense_store.poison_cells);
  try {
    drow.assign(static_cast<std::size_t>(M) + 1, 0);
    dcol.assign(static_cast<std::size_t>(N) + 1, -1);
    i32 rows = 0, cols = 0;
    for (i32 i = 1; i <= M; ++i) {
      if (IP[i] > 0) drow[i] = rows++;
    }
    for (i32 j = 1; j <= N; ++j) {
      if (IQ[j] > 0) dcol[j] = cols++;
    }
    DLD = rows;
    DWORDS = (rows + 63) / 64;
    // Only the cells of the files' pattern are ever read or updated: the
    // others are set when their row joins the column (a fill-in).
    const std::size_t nvalues = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    const std::size_t nbits = static_cast<std::size_t>(DWORDS) * static_cast<std::size_t>(cols);
    scratch::pages<float>& vroom = values_room();
    scratch::pages<std::uint64_t>& broom = bits_room();
    if (vroom.size() < nvalues) vroom.reset(nvalues, scratch::page_advice::plain);
    if (broom.size() < nbits) {
      broom.reset(nbits);
    } else {
      std::fill(broom.data(), broom.data() + nbits, std::uint64_t{0});
    }
    dval = vroom.data();
    if (lu_dense_store.poison_cells) std::fill(dval, dval + nvalues, std::numeric_limits<float>::quiet_NaN());
    dbits = broom.data();
    dirty.assign(static_cast<std::size_t>(N) + 1, 0);
    dplr.assign(static_cast<std::size_t>(rows) + 1, 0);
    dpv.assign(static_cast<std::size_t>(rows) + 1, 0.0f);
    const std::size_t stride = static_cast<std::size_t>(rows) + 1;
    ring_row.assign(kRing * stride, 0);
    ring_val.assign(kRing * stride, 0.0f);
    ring_len.assign(kRing, 0);
    row_mask.assign(static_cast<std::size_t>(rows), 0);
    fillt.assign(static_cast<std::size_t>(rows) + 1, 0);
    row_val.assign(static_cast<std::size_t>(rows) * kRing, 0.0f);
    cur_pos.assign(static_cast<std::size_t>(rows), 0);
    ring_cols.assign(kRing, {});
    pend_mult.assign(static_cast<std::size_t>(cols) * kRing, 0.0f);
    pend_mask.assign(static_cast<std::size_t>(cols), 0);
    DSTEP = kRing;
    pbits.assign(static_cast<std::size_t>(DWORDS) + 1, 0);
    fbits.assign(static_cast<std::size_t>(DWORDS) + 1, 0);
    PWLO = 0;
    PWHI = -1;
  } catch (const std::bad_alloc&) {
    // Without the store's room the analysis goes on in the files alone.
    release_store();
    return;
  }
  for (i32 j = 1; j <= N; ++j) {
    if (dcol[j] < 0) continue;
    float* const dc = &dval[static_cast<std::size_t>(dcol[j]) * DLD];
    std::uint64_t* const bits = &dbits[static_cast<std::size_t>(dcol[j]) * DWORDS];
    for (i32 k = IQ[j]; k < IQ[j] + LENC[j]; ++k) {
      const i32 r = drow[IRN[k]];
      dc[r] = A[k];
      bits[r >> 6] |= std::uint64_t{1} << (r & 63);
    }
  }
  DENSE = true;
  // The store finds every entry by its cell: the row tables would only be
  // kept up to date through the fill-ins. A column that leaves the store
  // (a storage request resumed in the files) builds its table again.
  for (i32 j = 1; j <= N && !ctab.empty(); ++j) drop_table(j);
}

// The store given up, the files' values brought up to date first where
// the analysis goes on in them, or kept over a storage request where the
// caller keeps the indexes; release_store gives its room back.
void Ma50a::leave_dense(bool bring_up_to_date) {
  if (!DENSE) return;
  if (bring_up_to_date && INFO[1] == 11 && kept && kept->valid) {
    keep_store();
    return;
  }
  if (bring_up_to_date) sync_all();
  DENSE = false;
  release_store(bring_up_to_date && INFO[1] == 11);
}

// The store's arrays given back, its room too unless kept for the
// analysis resumed after a storage request.
void Ma50a::release_store(bool keep_room) {
  if (!keep_room) {
    values_room().reset(0);
    bits_room().reset(0);
  }
  dval = nullptr;
  dbits = nullptr;
  drow = {};
  dcol = {};
  dirty = {};
  dplr = {};
  dpv = {};
  ring_row = {};
  ring_val = {};
  ring_len = {};
  row_mask = {};
  row_val = {};
  cur_pos = {};
  fillt = {};
  MET_LAZY = false;
  ring_cols = {};
  pend_mult = {};
  pend_mask = {};
  pbits = {};
  fbits = {};
}

// Each part of the store paired with its place in the caller's copy, one
// list for both ways.
template <class Op>
void Ma50a::store_parts(Ma50aIndexes::Store& s, Op op) {
  op(s.met_lazy, MET_LAZY);
  op(s.ld, DLD);
  op(s.words, DWORDS);
  op(s.step, DSTEP);
  op(s.pwlo, PWLO);
  op(s.pwhi, PWHI);
  op(s.nfill, NFILLT);
  op(s.drow, drow);
  op(s.dcol, dcol);
  op(s.dplr, dplr);
  op(s.ring_row, ring_row);
  op(s.ring_len, ring_len);
  op(s.cur_pos, cur_pos);
  op(s.fillt, fillt);
  op(s.dirty, dirty);
  op(s.dpv, dpv);
  op(s.ring_val, ring_val);
  op(s.pend_mult, pend_mult);
  op(s.row_val, row_val);
  op(s.pbits, pbits);
  op(s.fbits, fbits);
  op(s.pend_mask, pend_mask);
  op(s.row_mask, row_mask);
  op(s.ring_cols, ring_cols);
}

// The store as it stands moved into the caller's copy (with the position
// indexes, kept over the storage request): the files keep the values they
// hold (work space), the store's delayed updates stay delayed.
void Ma50a::keep_store() {
  Ma50aIndexes::Store& s = kept->store;
  s.held = true;
  store_parts(s, [](auto& held, auto& own) { held = std::move(own); });
  DENSE = false;
  release_store(true);
}

// The store kept over a storage request taken back: the analysis resumes
// in it where it stopped.
void Ma50a::resume_store() {
  Ma50aIndexes::Store& s = kept->store;
  s.held = false;
  store_parts(s, [](auto& held, auto& own) { own = std::move(held); });
  dval = values_room().data();
  dbits = bits_room().data();
  DENSE = true;
}

// The fill-ins of column UJ: room for IFILL entries after its end, then
// each row of the pivot column that column UJ did not have. A storage
// request of the changed entry returns false in the room step or in a row's
// room; the call after it enters again at that point (`from`).
bool Ma50a::fill_column(Fill from) {
  const i32 j = UJ;
  if (from == Fill::room) {
    if (!column_room(j, IFILL)) {
      met_whole();
      return false;
    }
    NEXTOFS = LENC[j];
    IDROP = 0;
  } else if (from == Fill::after_row) {
    if (!row_room(RI, j)) return false;
    link(IQ[j] + NEXTOFS - 1, LASTP);
    ++LENR[RI];
  }
  // The room step may have compressed the file: the pivot column is taken
  // from its present place.
  const i32 kfrom = from == Fill::after_row ? PIVBEG + KOFS + 1 : PIVBEG + 1;
  // INFO(3) takes NERED + LENR(I) + 1 for every row I of the pivot column
  // as the loop reaches it. Without drops a row's count only grows during
  // the step, and only by its own fill-in after that, so a whole loop gives
  // NERED + LMAX + 1 with LMAX the largest count of the pivot column's rows
  // at its start: taken once after the loop instead of a count read per
  // row. Should the row room run short (where INFO(3) is read), the rows
  // reached so far are taken first (`settle_info3`).
  const bool fast = from == Fill::room && !(CNTL[3] > 0.0f);
  if (!fast) met_whole();
  if (fast && !LMAXOK) {
    LMAX = 0;
    for (i32 k = PIVBEG + 1; k <= PIVEND; ++k) LMAX = std::max(LMAX, LENR[IRN[k]]);
    LMAXOK = true;
  }
  const i32 lmax = LMAX;
  // The fill-in of the pivot column's entry k (a row column UJ did not
  // have); false when the row's room asked for storage.
  auto place = [&](i32 k) {
    const i32 i = IRN[k];
    const float value = AMULT * A[k];
    if (std::fabs(value) < CNTL[3]) {
      ++IDROP;
      return true;
    }
    const i32 next = IQ[j] + NEXTOFS;
    A[next] = value;
    IRN[next] = i;
    if (!ctab.empty() && !ctab[j].slots.empty()) table_put(j, i, NEXTOFS);
    ++NEXTOFS;
    KOFS = k - PIVBEG;
    RI = i;
    if (fast) FASTK = k;
    if (!row_room(i, j)) return false;
    FASTK = 0;
    link(next, LASTP);
    ++LENR[i];
    LMAX = std::max(LMAX, LENR[i]);
    return true;
  };
  if (fast && MET_LAZY) {
    // The store's list of the fill-ins, in the pivot column's order.
    const i32* const ft = fillt.data();
    for (i32 q = 0; q < NFILLT; ++q) {
      if (q + 1 < NFILLT) {
        const i32 r = IRN[PIVBEG + ft[q + 1]];
        const i32 e = IP[r] + LENR[r];
        __builtin_prefetch(&JCN[e]);
        __builtin_prefetch(&CPOS[e]);
      }
      if (!place(PIVBEG + ft[q])) {
        met_whole();
        return false;
      }
    }
  } else if (fast) {
    // Without drops each of the IFILL rows the column did not meet is a
    // fill-in: the loop goes from one to the next (four marks compared at
    // a time) and stops after the last instead of walking the whole pivot
    // column.
    i32 left = IFILL;
    i32 t = left > 0 ? first_unmet(MET, kfrom - PIVBEG, LENPIV, STAMP) : LENPIV + 1;
    while (t <= LENPIV) {
      --left;
      const i32 tn = left > 0 ? first_unmet(MET, t + 1, LENPIV, STAMP) : LENPIV + 1;
      // The next fill-in's row: the places after its end that its room
      // reads and its index writes, fetched while this one is placed.
      if (tn <= LENPIV) {
        const i32 r = IRN[PIVBEG + tn];
        const i32 e = IP[r] + LENR[r];
        __builtin_prefetch(&JCN[e]);
        __builtin_prefetch(&CPOS[e]);
      }
      if (!place(PIVBEG + t)) return false;
      t = tn;
    }
  } else {
    for (i32 k = kfrom; k <= PIVEND; ++k) {
      INFO[3] = std::max(INFO[3], NERED + LENR[IRN[k]] + 1);
      if (MET[k - PIVBEG] == STAMP) continue;
      if (!place(k)) return false;
    }
  }
  if (fast && kfrom <= PIVEND) INFO[3] = std::max(INFO[3], NERED + lmax + 1);
  INFO[6] += IDROP;
  NERED -= IDROP;
  const i32 next = IQ[j] + NEXTOFS;
  for (i32 k = next; k < next + IDROP; ++k) IRN[k] = 0;
  LENC[j] += IFILL - IDROP;
  return true;
}

// Chooses how the step finds the entries to update: each updated column
// scanned whole (its length summed over the pivot row) or each row of the
// pivot column scanned once for the pivot row's columns, when that is less
// than an eighth of the columns' length (each entry the rows find is
// reached through three scattered loads, the scan's through one). Either finds the same entries and
// gives each the same operation; the rows' way needs the position indexes
// (the column place of a row entry) and no drops (entries only join rows
// and columns during the step, at their ends or, in a row, just before its
// start, so a place relative to ORG stays right).
void Ma50a::plan_rows() {
  if (LENPIV == 0 || NEPR == 0 || CNTL[3] > 0.0f) return;
  std::int64_t cols = 0, rows = 0, scanned = 0;
  const i32 pr = IP[IPIV];
  for (i32 jj = 0; jj < NEPR; ++jj) {
    const i32 j = JCN[pr + jj];
    cols += LENC[j];
    scanned += use_table(j) && (has_table(j) || LENPIV > kKeySearch) ? 4 * LENPIV : LENC[j];
  }
  for (i32 t = 1; t <= LENPIV; ++t) rows += LENR[IRN[PIVBEG + t]];
  weigh_store(scanned, rows);
  if (8 * rows >= cols) return;
  try {
    if (colmark_store.size() != static_cast<std::size_t>(N) + 1) colmark_store.assign(static_cast<std::size_t>(N) + 1, 0);
    hitstart_store.assign(static_cast<std::size_t>(NEPR) + 2, 0);
  } catch (const std::bad_alloc&) {
    index_storage_stop();
  }
  i32* const mark = colmark_store.data();
  i32* const start = hitstart_store.data();
  for (i32 jj = 0; jj < NEPR; ++jj) mark[JCN[pr + jj]] = jj + 1;
  for (i32 t = 1; t <= LENPIV; ++t) {
    const i32 i = IRN[PIVBEG + t];
    for (i32 p = IP[i]; p < IP[i] + LENR[i]; ++p) {
      const i32 m = mark[JCN[p]];
      if (m != 0) ++start[m + 1];
    }
  }
  for (i32 jj = 1; jj <= NEPR + 1; ++jj) start[jj] += start[jj - 1];
  try {
    hitt_store.resize(static_cast<std::size_t>(start[NEPR + 1]) + 1);
    hitoff_store.resize(hitt_store.size());
  } catch (const std::bad_alloc&) {
    index_storage_stop();
  }
  for (i32 t = 1; t <= LENPIV; ++t) {
    const i32 i = IRN[PIVBEG + t];
    for (i32 p = IP[i]; p < IP[i] + LENR[i]; ++p) {
      const i32 m = mark[JCN[p]];
      if (m == 0) continue;
      const i32 h = start[m]++;
      hitt_store[static_cast<std::size_t>(h)] = t;
      hitoff_store[static_cast<std::size_t>(h)] = CPOS[p];
    }
  }
  // Column jj's entries now lie from start[jj] to start[jj + 1] - 1.
  for (i32 jj = 0; jj < NEPR; ++jj) mark[JCN[pr + jj]] = 0;
  HITSTART = start;
  HITT = hitt_store.data();
  HITOFF = hitoff_store.data();
  ROWMODE = true;
}

// INFO(3) as the fill-in loop of column UJ would have left it on reaching
// place FASTK: every row before it counts as it was before its fill-in.
void Ma50a::settle_info3() {
  met_whole();
  for (i32 k = PIVBEG + 1; k <= FASTK; ++k) {
    const i32 filled = k < FASTK && MET[k - PIVBEG] != STAMP ? 1 : 0;
    INFO[3] = std::max(INFO[3], NERED + LENR[IRN[k]] - filled + 1);
  }
  FASTK = 0;
}

// Steps 1 to 5 of a pivot step: order the pivot column, take the pivot's
// rows and columns out of their chains, mark the pivot column's rows.
void Ma50a::begin_step() {
  LMAXOK = false;
  drop_table(JPIV);
  sync_column(JPIV);
  PIVBEG = IQ[JPIV];
  PIVEND = PIVBEG + LENC[JPIV] - 1;
  NEFACT += LENC[JPIV];
  POS = order_column(JPIV, false);
  const bool full_search = ICNTL[4] <= 0;
  if (full_search) {
    for (i32 k = PIVBEG; k <= PIVEND; ++k) row_chain_remove(IRN[k]);
  }
  NEPR = 0;
  if (IPIV == 0) {
    if (CNTL[3] > 0.0f) NDROP += LENC[JPIV];
    col_chain_remove(JPIV);
  } else {
    NEPR = LENR[IPIV] - 1;
    NEFACT += NEPR;
    lu_analysis_work.work += static_cast<std::int64_t>(PIVEND - PIVBEG) * NEPR;
    RINFO = RINFO + static_cast<float>(LENR[IPIV]) + 2.0f * CPIV;
    for (i32 p = IP[IPIV]; p <= IP[IPIV] + LENR[IPIV] - 1; ++p) col_chain_remove(JCN[p]);
    std::swap(A[IJPOS], A[PIVBEG]);
    std::swap(IRN[IJPOS], IRN[PIVBEG]);
    std::swap(RPOS[IJPOS], RPOS[PIVBEG]);
    for (const i32 k : {IJPOS, PIVBEG}) {
      if (RPOS[k] != kNone) CPOS[ORG[IRN[k]] + RPOS[k]] = k - CORG[JPIV];
    }
  }
  for (i32 k = PIVBEG + 1; k <= PIVEND; ++k) IW[IRN[k]] = k - PIVBEG;
  LENPIV = PIVEND - PIVBEG;
  if (DENSE) {
    ++lu_analysis_work.dense_steps;
    for (i32 t = 1; t <= LENPIV; ++t) {
      dplr[t] = drow[IRN[PIVBEG + t]];
      dpv[t] = A[PIVBEG + t];
    }
    ring_step();
  }
  if (LENPIV <= kAtMax) {
    for (i32 k = PIVBEG + 1; k <= PIVEND; ++k) AT[IRN[k]] = static_cast<std::uint16_t>(k - PIVBEG);
  }
  for (i32 k = PIVBEG; k <= PIVEND; ++k) {
    // The rows lie anywhere in the row file: their counts, starts and
    // origins are fetched 16 rows ahead, and from them the places each
    // row's removal reads and writes (its last entry and the pivot
    // column's entry, with their column places) 8 rows ahead.
    if (k + 16 <= PIVEND) {
      const i32 r = IRN[k + 16];
      __builtin_prefetch(&LENR[r]);
      __builtin_prefetch(&IP[r]);
      __builtin_prefetch(&ORG[r]);
    }
    if (k + 8 <= PIVEND) {
      const i32 r = IRN[k + 8];
      const i32 e = IP[r] + LENR[r] - 1;
      __builtin_prefetch(&JCN[e]);
      __builtin_prefetch(&CPOS[e]);
      if (RPOS[k + 8] != kNone) {
        const i32 q = ORG[r] + RPOS[k + 8];
        __builtin_prefetch(&JCN[q]);
        __builtin_prefetch(&CPOS[q]);
      }
    }
    // The row's last entry takes the pivot column's place: its column's
    // origin 4 rows ahead, and from it the entry's place in the column
    // file, whose index is moved, 2 rows ahead.
    if (k + 4 <= PIVEND) {
      const i32 r = IRN[k + 4];
      __builtin_prefetch(&CORG[JCN[IP[r] + LENR[r] - 1]]);
    }
    if (k + 2 <= PIVEND) {
      const i32 r = IRN[k + 2];
      const i32 e = IP[r] + LENR[r] - 1;
      if (CPOS[e] != kNone) __builtin_prefetch(&RPOS[CORG[JCN[e]] + CPOS[e]]);
    }
    const i32 i = IRN[k];
    --LENR[i];
    const i32 rend = IP[i] + LENR[i];
    const i32 p = row_place(k, i, JPIV, LENR[i] + 1);
    if (p <= rend) {
      JCN[p] = JCN[rend];
      JCN[rend] = 0;
      if (p != rend) row_moved(rend, p, i);
      unlink_row(rend);
    }
    unlink_col(k);
  }
}

// Updates the pivot row's columns from the `from`-th on, then ends the step.
bool Ma50a::continue_step(i32 from) {
  ROWMODE = false;
  if (IPIV != 0 && from == 0 && !DENSE) plan_rows();
  if (IPIV != 0) {
    for (JJ = from; JJ < NEPR; ++JJ) {
      const i32 p = IP[IPIV] + JJ;
      // The next column's pivot-row entry (the multiplier) and its entries
      // come from anywhere in the file: fetch them while this column is
      // updated. Where the column is scanned its indices and values are
      // fetched whole (up to kPrefetchMax entries): a column of a few
      // hundred entries is read in a few hundred nanoseconds, too short for
      // the processor's own prefetch to get ahead of it. The rows' way
      // reaches only the entries it found, so there only the column's last
      // entry (which takes the pivot row's place) is fetched.
      if (JJ + 1 < NEPR && DENSE) {
        // In the store each column's update reads and writes a few places
        // anywhere in the store and the files, each found from the one
        // before: fetched in stages, so that each stage's own loads find
        // what the stage before fetched. Four columns ahead: the column's
        // counts, start, origin and store column. Three: the places its
        // pivot-row entry and last entry take in the column file. Two: its
        // pivot-row cell, delayed steps and pattern words, and the origin
        // of its last entry's row. One: that entry's place in the row file
        // (its position index is moved when it takes the pivot row's place).
        if (JJ + 4 < NEPR) {
          const i32 j4 = JCN[p + 4];
          __builtin_prefetch(&IQ[j4]);
          __builtin_prefetch(&LENC[j4]);
          __builtin_prefetch(&CORG[j4]);
          __builtin_prefetch(&dcol[j4]);
        }
        if (JJ + 3 < NEPR) {
          fetch_column_places(p + 3, false);
        }
        if (JJ + 2 < NEPR) {
          const i32 j2 = JCN[p + 2];
          const std::size_t cs = static_cast<std::size_t>(dcol[j2]);
          __builtin_prefetch(&dval[cs * DLD + drow[IPIV]]);
          __builtin_prefetch(&pend_mask[cs]);
          for (i32 q = 0; q < kRing; q += 16) __builtin_prefetch(&pend_mult[cs * kRing + static_cast<std::size_t>(q)]);
          __builtin_prefetch(&dbits[cs * DWORDS + PWLO]);
          if (IQ[j2] > 0 && LENC[j2] > 0) __builtin_prefetch(&ORG[IRN[IQ[j2] + LENC[j2] - 1]]);
        }
        const i32 jn = JCN[p + 1];
        if (IQ[jn] > 0 && LENC[jn] > 0) {
          const i32 last = IQ[jn] + LENC[jn] - 1;
          const i32 off = RPOS[last];
          if (off != kNone) {
            const i32 q = ORG[IRN[last]] + off;
            __builtin_prefetch(&CPOS[q]);
          }
        }
      } else if (JJ + 1 < NEPR) {
        // In stages as in the store: three columns ahead the column's
        // count, start and origin; two ahead the places its pivot-row
        // entry and its last entry take in the column file; one ahead the
        // last entry's row origin and row-file place (it takes the pivot
        // row's place, and its position index is moved with it).
        if (JJ + 3 < NEPR) {
          const i32 j3 = JCN[p + 3];
          __builtin_prefetch(&IQ[j3]);
          __builtin_prefetch(&LENC[j3]);
          __builtin_prefetch(&CORG[j3]);
        }
        if (JJ + 2 < NEPR) {
          fetch_column_places(p + 2, true);
        }
        const i32 jn = JCN[p + 1];
        const i32 known = col_place(p + 1);
        if (known != 0) __builtin_prefetch(&A[known]);
        const i32 beg = IQ[jn];
        if (beg > 0 && LENC[jn] > 0) {
          const i32 last = beg + LENC[jn] - 1;
          __builtin_prefetch(&ORG[IRN[last]]);
          const i32 off = RPOS[last];
          if (off != kNone) __builtin_prefetch(&CPOS[ORG[IRN[last]] + off]);
        }
        if (ROWMODE) {
          if (beg > 0 && LENC[jn] > 0) {
            __builtin_prefetch(&IRN[beg + LENC[jn] - 1]);
            __builtin_prefetch(&A[beg + LENC[jn] - 1]);
          }
        } else if (beg > 0) {
          const i32 len = std::max(1, std::min(LENC[jn], kPrefetchMax));
          for (i32 o = 0; o < len; o += 16) {
            __builtin_prefetch(&IRN[beg + o]);
            __builtin_prefetch(&A[beg + o]);
          }
        }
      }
      if (!update_column(JCN[p], p)) return false;
    }
  }
  end_step();
  return true;
}

// Steps 7 to 11: chains of the updated columns, the pivot row ordered, the
// pivot column's rows back in their chains.
void Ma50a::end_step() {
  const bool full_search = ICNTL[4] <= 0;
  if (IPIV != 0) {
    for (i32 jj = 0; jj < NEPR; ++jj) {
      const i32 p = IP[IPIV] + jj;
      const i32 j = JCN[p];
      JCN[p] = 0;
      LASTC[j] = 0;
      if (LENC[j] > 0) {
        col_chain_add(j);
        MINC = std::min(MINC, LENC[j]);
      } else {
        drop_table(j);
        if (ICNTL[7] != 2) IQ[j] = -order_column(j, true);
      }
    }
    LENR[IPIV] = 0;
    IRN[PIVBEG] = 0;
    IW[IPIV] = 0;
    AT[IPIV] = 0;
    ++MORD;
    IP[IPIV] = -MORD;
  }
  NERED = NERED - NEPR - LENPIV - 1;
  for (i32 k = (IPIV != 0 ? PIVBEG + 1 : PIVBEG); k <= PIVEND; ++k) {
    const i32 i = IRN[k];
    IRN[k] = 0;
    IW[i] = 0;
    AT[i] = 0;
    if (LENR[i] == 0) {
      IP[i] = NULLI - M;
      ++NULLI;
    } else if (full_search) {
      row_chain_add(i);
      MINC = std::min(MINC, LENR[i]);
    }
  }
  IQ[JPIV] = -POS;
}

void Ma50a::finish() {
  const i32 MR = M - MORD, NC = N - NORD;
  INFO[5] = MORD + std::min(NC - NULLJ, MR - NULLI);
  for (i32 k = 1; k <= std::min(MR, NC); ++k) {
    RINFO = RINFO + static_cast<float>(MR - k + 1) +
            2.0f * static_cast<float>(MR - k) * static_cast<float>(NC - k);
  }
  NP = NORD;
  INFO[7] = MR;
  const std::int64_t dense = std::max<std::int64_t>(static_cast<std::int64_t>(MR) * NC, MR + NC);
  const std::int64_t need = dense + NEFACT + 2 + 2 * static_cast<std::int64_t>(M);
  INFO[4] = static_cast<i32>(std::min<std::int64_t>(need, std::numeric_limits<i32>::max()));
  if (ext && MR >= 46340) {
    lu_terminal("\\\\n %%WARNING. May have integer overflow calculating INFO(4)\\\\n     since M-MORD=" +
                std::to_string(MR) + " in routine MA50AG.");
    termination::kxwrn("in", 1);
    ext->errmes = "W-May have integer overflow calculating INFO(4) in MA50AG";
  }
  INFO[6] += NDROP;
  i32 next = MORD;
  for (i32 i = 1; i <= M; ++i) {
    if (IP[i] < 0) {
      IP[i] = -IP[i];
    } else {
      IP[i] = ++next;
    }
  }
  for (i32 j = 1; j <= N; ++j) {
    if (IQ[j] < 0) {
      LASTC[j] = -IQ[j];
    } else {
      LASTC[j] = order_column(j, false);
    }
  }
  for (i32 j = 1; j <= N; ++j) IQ[LASTC[j]] = j;
  if (INFO[5] < std::min(M, N)) INFO[1] += 1;
  if (MP > 0 && ICNTL[3] >= 3) ma50a_exit_dump(MP, ICNTL[3], M, N, NP, RINFO, INFO.data(), IP.data(), IQ.data());
}

// Set-up: threshold, search limit, column counts, dropped input entries.
void Ma50a::setup() {
  U = CNTL[2];
  if (std::isnan(U) || U > 1.0f) U = 1.0f;
  if (U < 0.0f) U = 0.0f;
  MSRCH = ICNTL[4] == 0 ? N : ICNTL[4];
  JLAST = N;
  if (N - ICNTL[6] >= 1 && N - ICNTL[6] <= N) JLAST = N - ICNTL[6];
  for (i32 j = 1; j < N; ++j) LENC[j] = IQ[j + 1] - IQ[j];
  LENC[N] = NE - IQ[N] + 1;
  NERED = NE;
  if (CNTL[3] > 0.0f) {
    i32 kk = 1;
    for (i32 j = 1; j <= N; ++j) {
      const i32 beg = IQ[j], len = LENC[j];
      IQ[j] = kk;
      for (i32 k = beg; k < beg + len; ++k) {
        if (std::fabs(A[k]) >= CNTL[3]) {
          A[kk] = A[k];
          IRN[kk] = IRN[k];
          ++kk;
        } else {
          ++INFO[6];
        }
      }
      LENC[j] = kk - IQ[j];
    }
    NERED = kk - 1;
  }
}

// The pivot steps from PIVOT on; false when a step ended the call. Where
// the call goes on in the files (a storage request without the caller's
// indexes, resumed without the store) or ends with an error the files get
// every value as it stands (with the caller's indexes a storage request
// keeps the store for the resumed call); at
// the switch to full processing or the end of the block nothing reads the
// reduced matrix's values again (the factorisation starts from the
// matrix), so the store's delayed updates are dropped with it.
bool Ma50a::pivot_steps() {
  const bool done = pivot_steps_sparse_or_dense();
  leave_dense(!done);
  return done;
}

bool Ma50a::pivot_steps_sparse_or_dense() {
  for (; PIVOT <= N; ++PIVOT) {
    if (ext && ext->on(122)) {
      std::string line(PIVOT == 1 ? " " : "+");
      line += " [MA50AG. Finding pivot number ";
      line += lu_fmt_int(PIVOT, 9);
      line += " in block of size ";
      line += lu_fmt_int(N, 9);
      line += ".]";
      lu_unit_line(6, line.c_str());
    }
    if (static_cast<float>(NERED) >= C1 * static_cast<float>(N - NORD) * static_cast<float>(M - MORD)) {
      // The changed entry keeps the full part within the size limit.
      if (!ext || M - MORD <= SIZELIMIT) break;
    }
    if (dense_due()) enter_dense();
    const Choice c = ICNTL[7] == 2 ? given_sequence(PIVOT) : search();
    if (c == Choice::error) return false;
    if (c == Choice::no_pivot) {
      INFO[1] += 2;
      if (MP > 0) {
        lu_unit_line(MP, " Warning message from MA50A: no suitable diagonal pivot");
        lu_unit_line(MP, " found, so switched to full matrix processing.");
      }
      if (ext) {
        lu_terminal(" [Information from MA50AG: no suitable diagonal pivot found,\\\\n   so switched to full matrix "
                    "processing. INFO(1)=" + std::to_string(INFO[1]) + ".");
        lu_terminal("  Full submatrix has " + std::to_string(M - MORD) + " rows in a diagonal block with " +
                    std::to_string(M) + " rows.]");
      }
      break;
    }
    begin_step();
    if (!continue_step(0)) return false;
  }
  return true;
}

void Ma50a::run() {
  for (i32 k : {1, 2, 5, 6, 7}) INFO[k] = 0;
  INFO[3] = NE;
  INFO[4] = NE;
  RINFO = 0.0f;
  LP = ICNTL[3] >= 1 ? ICNTL[1] : 0;
  MP = ICNTL[3] >= 2 ? ICNTL[2] : 0;
  if (M < 1 || N < 1) {
    INFO[1] = -1;
    error(" M =" + lu_fmt_int(M, 8) + " N =" + lu_fmt_int(N, 8));
    return;
  }
  if (NE < 1) {
    INFO[1] = -2;
    error(" NE =" + lu_fmt_int(NE, 10));
    return;
  }
  if (LA < NE) {
    INFO[3] = NE;
    storage_error();
    return;
  }
  if (MP > 0 && ICNTL[3] >= 3) {
    ma50a_entry_dump(MP, ICNTL[3], M, N, NE, LA, CNTL.data(), ICNTL.data(), A.data(), IRN.data(), IQ.data(), IP.data(),
                     IFIRST.data());
  }
  setup();
  if (ICNTL[7] == 2) {
    for (i32 i = 1; i <= M; ++i) NEXTR[i] = IP[i];
    if (ICNTL[4] != 1) {
      INFO[1] = -6;
      error("");
      return;
    }
  }
  DISPC = DISPR = NERED + 1;
  allocate_indexes();
  allocate_at();
  for (i32 i = 1; i <= M; ++i) {
    IW[i] = 0;
    LENR[i] = 0;
    JFIRST[i] = 0;
  }
  for (i32 j = 1; j <= N; ++j) {
    for (i32 k = IQ[j]; k < IQ[j] + LENC[j]; ++k) ++LENR[IRN[k]];
  }
  i32 run_end = 1;
  for (i32 i = 1; i <= M; ++i) {
    run_end += LENR[i];
    IP[i] = run_end;
  }
  for (i32 j = 1; j <= N; ++j) {
    for (i32 k = IQ[j]; k < IQ[j] + LENC[j]; ++k) {
      const i32 i = IRN[k];
      if (IW[i] == j) {
        INFO[1] = -4;
        error(" Entry in row" + lu_fmt_int(i, 9) + " and column" + lu_fmt_int(j, 9) + " duplicated");
        return;
      }
      IW[i] = j;
      --IP[i];
      JCN[IP[i]] = j;
      link(k, IP[i]);
    }
  }
  for (i32 i = 1; i <= M; ++i) IW[i] = 0;
  const bool full_search = ICNTL[4] <= 0;
  if (full_search) {
    for (i32 j = 1; j <= N; ++j) IFIRST[j] = 0;
  }
  for (i32 i = M; i >= 1; --i) {
    if (LENR[i] == 0) {
      IP[i] = NULLI - M;
      ++NULLI;
    } else if (full_search) {
      row_chain_add(i);
    }
  }
  for (i32 j = N; j >= 1; --j) {
    if (LENC[j] > 0) {
      col_chain_add(j);
    } else if (ICNTL[7] != 2) {
      IQ[j] = -order_column(j, true);
      LASTC[j] = 0;
      NEXTC[j] = 0;
    }
  }
  MORD = NEFACT = NDROP = 0;
  MINC = 1;
  C1 = CNTL[1];
  if (!(C1 <= 1.0f)) C1 = 1.0f;
  PIVOT = 1;
  if (!pivot_steps()) return;
  finish();
}

// The changed entry: a fresh analysis as run(), or the continuation of one
// that stopped for storage.
void Ma50a::run_changed() {
  if (ext->on(136)) {
    lu_terminal("Called MA50AG. C/R to continue");
    rt::ftext<8> answer;
    kxincs(answer, ext->errmes);
  }
  const i32 state = ext->hold[1];
  if (state == 0) {
    if (kept) kept->store = {};
    rt::ftext<6> cmpile;
    kxccmp(cmpile, ext->errmes);
    const std::string_view c = cmpile.view();
    SIZELIMIT = (c == "IF64  " || c == "GF64  " || c == "GFUnix") ? 45000 : 10000;
    run();
    return;
  }
  if (state != 1 && state != 2) ext->stop("E-Unexpected value of HoldInt50A(1)", 15300);
  INFO[1] = 0;
  restore();
  ext->hold[1] = 0;
  if (!ext->reallocnotdone) {
    if (state == 1 && static_cast<long long>(LA) + 1 < static_cast<long long>(DISPC) + LENC[UJ] + IFILL) {
      ext->stop("E-Reallocation does not solve col problem", 15300);
    }
    if (state == 2 && static_cast<long long>(LA) < static_cast<long long>(LENR[RI]) + DISPR) {
      ext->stop("E-Reallocation does not solve row problem", 15300);
    }
  }
  if (kept && kept->valid) {
    allocate_indexes(true);
  } else {
    allocate_indexes();
    rebuild_indexes(state);
  }
  allocate_at();
  if (LENPIV <= kAtMax) {
    for (i32 k = PIVBEG + 1; k <= PIVEND; ++k) AT[IRN[k]] = static_cast<std::uint16_t>(IW[IRN[k]]);
  }
  if (kept && kept->store.held) resume_store();
  if (!fill_column(state == 1 ? Fill::room : Fill::after_row)) return;
  if (!continue_step(JJ + 1)) return;
  ++PIVOT;
  if (!pivot_steps()) return;
  finish();
}

}  // namespace

// ma50a: analysis of one M by N block held by columns in A/IRN (column J
// from IQ(J)); see the file comment. Work arrays as the caller provides them.
void ma50a(i32 M, i32 N, i32 NE, i32 LA, float* A, i32* IRN, i32* JCN, i32* IQ, const float* CNTL,
           const i32* ICNTL, i32* IP, i32& NP, i32* JFIRST, i32* LENR, i32* LASTR, i32* NEXTR,
           i32* IW, i32* IFIRST, i32* LENC, i32* LASTC, i32* NEXTC, i32* INFO, float& RINFO) {
  Ma50a w(M, N, NE, LA, A, IRN, JCN, IQ, IP, JFIRST, LENR, LASTR, NEXTR, IW, IFIRST, LENC, LASTC, NEXTC, INFO, CNTL,
          ICNTL, RINFO, NP);
  w.run();
}

// ma50ag: ma50a with storage requests and resumption (see
// sparse_lu_changed.h).
void ma50ag(i32 M, i32 N, i32 NE, i32 LA, float* A, i32* IRN, i32* JCN, i32* IQ, const float* CNTL, const i32* ICNTL,
            i32* IP, i32& NP, i32* JFIRST, i32* LENR, i32* LASTR, i32* NEXTR, i32* IW, i32* IFIRST, i32* LENC,
            i32* LASTC, i32* NEXTC, i32* INFO, float& RINFO, i32 MMDEBG, const i32* DEBG, i32* HoldInt50A,
            float* HoldReal50A, std::string_view COMPRESSMA48A, bool REALLOCREQUESTEDBUTNOTDONE,
            float& CPUFORCOMPRESSIONS, rt::text_ref ERRMES) {
  ma50ag_indexed(nullptr, M, N, NE, LA, A, IRN, JCN, IQ, CNTL, ICNTL, IP, NP, JFIRST, LENR, LASTR, NEXTR, IW, IFIRST,
                 LENC, LASTC, NEXTC, INFO, RINFO, MMDEBG, DEBG, HoldInt50A, HoldReal50A, COMPRESSMA48A,
                 REALLOCREQUESTEDBUTNOTDONE, CPUFORCOMPRESSIONS, ERRMES);
}

void ma50ag_indexed(Ma50aIndexes* kept, i32 M, i32 N, i32 NE, i32 LA, float* A, i32* IRN, i32* JCN, i32* IQ,
                    const float* CNTL, const i32* ICNTL, i32* IP, i32& NP, i32* JFIRST, i32* LENR, i32* LASTR,
                    i32* NEXTR, i32* IW, i32* IFIRST, i32* LENC, i32* LASTC, i32* NEXTC, i32* INFO, float& RINFO,
                    i32 MMDEBG, const i32* DEBG, i32* HoldInt50A, float* HoldReal50A,
                    std::string_view COMPRESSMA48A, bool REALLOCREQUESTEDBUTNOTDONE, float& CPUFORCOMPRESSIONS,
                    rt::text_ref ERRMES) {
  Ma50agExt ext{MMDEBG,
                rt::one_based<const i32>(DEBG),
                rt::one_based<i32>(HoldInt50A),
                rt::one_based<float>(HoldReal50A),
                COMPRESSMA48A,
                REALLOCREQUESTEDBUTNOTDONE,
                CPUFORCOMPRESSIONS,
                ERRMES};
  Ma50a w(M, N, NE, LA, A, IRN, JCN, IQ, IP, JFIRST, LENR, LASTR, NEXTR, IW, IFIRST, LENC, LASTC, NEXTC, INFO, CNTL,
          ICNTL, RINFO, NP);
  w.ext = &ext;
  w.kept = kept;
  w.run_changed();
  if (kept && INFO[0] != 11) {
    kept->store = {};
    kept->store_values.reset(0);
    kept->store_bits.reset(0);
  }
}

// ma50d: compresses N lists held in IND(1:DISP-1) (and A with them when
// REALS), list J starting at IPTR(J); finished lists (IPTR <= 0) are left.
void ma50d(i32 /*LA*/, float* A, i32* IND, i32* IPTR, i32 N, i32& DISP, bool REALS) {
  compress_lists(rt::one_based<float>(A), rt::one_based<i32>(IND), rt::one_based<i32>(IPTR), {}, N, DISP, REALS);
}
