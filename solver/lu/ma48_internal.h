// Working state of the factorisation by blocks, shared by the original
// routine and its changed copy (which works on the nonzero arrays of the
// step, enlarges them when a block runs short and reports by debug switch).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/one_based.h"
#include "solver/base/scratch_pages.h"

#include "solver/lu/lu_internal.h"
#include "solver/lu/ngmnz.h"
#include "solver/lu/sparse_lu.h"

struct Ma48bWork;

// How far a factorised block's factors reach behind the previous block's:
// the packed columns (IPTRL of the block's last column) and the full part,
// sized from the rows it really has (a packed column without a pivot leaves
// more rows in it than NR - NP; MF_INFO is the block's INFO(7)).
inline std::int64_t ma48_block_reach(std::int32_t last_iptrl, std::int32_t mf_info, std::int32_t nr,
                                     std::int32_t nc, std::int32_t np) {
  const std::int32_t mf = std::max(mf_info, nr - np);
  const std::int64_t full =
      std::max<std::int64_t>(static_cast<std::int64_t>(nc - np) * mf, static_cast<std::int64_t>(mf) + nc - np);
  return last_iptrl + full;
}

struct Ma48bHooks {
  virtual ~Ma48bHooks() = default;
  // Instead of putting the values into the permuted structure: true when
  // the hook has put them there itself.
  virtual bool put_values(Ma48bWork&) { return false; }
  // Before the first block; true ends the call (debug hooks).
  virtual bool before_blocks(Ma48bWork&) { return false; }
  // Factorises one general block; false when the call gives up.
  virtual bool factorise_block(Ma48bWork&, std::int32_t JB, std::int32_t J1, std::int32_t J2,
                               std::int32_t NR, std::int32_t NC, std::int32_t NZB, std::int32_t P,
                               std::int32_t KK, std::int32_t* iqb, std::int32_t* info5,
                               float& rinfo5) = 0;
  virtual void block_statistics(Ma48bWork&, std::int32_t /*JB*/, std::int32_t /*NR*/,
                                std::int32_t /*NZB*/, std::int32_t /*MF*/,
                                std::int32_t /*numnzluhere*/) {}
};

struct Ma48bWork {
  enum class Result { done, block_failed, closed };

  Ma48bWork(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job, std::int32_t la, const std::int32_t* jcn,
            std::int32_t* keep, const float* cntl, const std::int32_t* icntl, float* w, std::int32_t* iw,
            std::int32_t* info, float& rinfo)
      : M(m),
        N(n),
        NE(ne),
        JOB(job),
        LA(la),
        JCN(jcn),
        KEEP(keep),
        CNTL(cntl),
        ICNTL(icntl),
        W(w),
        IW(iw),
        INFO(info),
        RINFO(rinfo) {}

  // The arguments, numbered from 1.
  std::int32_t M, N, NE, JOB, LA;
  rt::one_based<const std::int32_t> JCN;
  rt::one_based<std::int32_t> KEEP;
  rt::one_based<const float> CNTL;
  rt::one_based<const std::int32_t> ICNTL;
  rt::one_based<float> W;
  rt::one_based<std::int32_t> IW, INFO;
  float& RINFO;

  // The value and index arrays, numbered from 1. The changed copy re-reads
  // them after every enlargement, so positions are kept as indices.
  rt::one_based<float> a_base;
  rt::one_based<std::int32_t> irn_base;
  rt::one_based<float> A() const { return a_base; }
  rt::one_based<std::int32_t> IRN() const { return irn_base; }

  Ma48bHooks* hooks = nullptr;
  float cntl5[4] = {};
  std::int32_t icntl5[7] = {};

  bool check_arguments();
  Result run();
  void error(const std::string& line1, const std::string& line2 = "");
  void storage_error();
};

// Working state of the analysis by blocks, shared by the original routine
// and its changed copy (which works on the nonzero arrays of the step, stops
// on faults the solver never expects and grows the arrays when a block's
// analysis asks for more storage).
struct Ma48aWork;

struct Ma48aHooks {
  virtual ~Ma48aHooks() = default;
  // Before the argument checks (the changed copy stops on a fault).
  virtual void check_arguments(Ma48aWork&) {}
  // An entry with an index out of range (INFO(12) counted) and a duplicate
  // met while building the transversal's pattern (INFO(11) counted).
  virtual void out_of_range(Ma48aWork&, std::int32_t /*k*/, std::int32_t /*i*/, std::int32_t /*j*/) {}
  virtual void duplicate(Ma48aWork&, std::int32_t /*k*/, std::int32_t /*i*/, std::int32_t /*j*/) {}
  // Analyses block JB (its entries from position NE + first of A and IRN);
  // the arrays may move: the hook points the work state at them again.
  virtual void analyse_block(Ma48aWork&, std::int32_t JB, std::int32_t rows, std::int32_t nr, std::int32_t nzb,
                             std::int32_t first, std::int32_t* iq, const float* cntl5, const std::int32_t* icntl5,
                             std::int32_t* ip, std::int32_t& np, std::int32_t* lastc, std::int32_t* nextc,
                             std::int32_t* info5, float& rinfo5) = 0;
};

// Stands in front of the analysis of each non-triangular block: it may
// supply a block's result itself (a pivot choice kept from an earlier
// analysis of the same pattern) and sees the result of every block that was
// analysed. `iq` holds the block's column starts on entry to `replay` (its
// values and relative rows lie at A/IRN(NE + first ...)); both hand over the
// column sequence in `iq`, the row positions in `ip` (both relative to the
// block), the packed count and the seven INFO values of the block analysis.
struct Ma48aBlockFilter {
  virtual ~Ma48aBlockFilter() = default;
  virtual bool replay(Ma48aWork&, std::int32_t /*JB*/, std::int32_t /*rows*/, std::int32_t /*nr*/,
                      std::int32_t /*nzb*/, std::int32_t /*first*/, const float* /*cntl5*/,
                      const std::int32_t* /*icntl5*/, std::int32_t* /*iq*/, std::int32_t* /*ip*/,
                      std::int32_t& /*np*/, std::int32_t* /*info5*/, float& /*rinfo5*/) {
    return false;
  }
  virtual void record(Ma48aWork&, std::int32_t /*JB*/, std::int32_t /*rows*/, std::int32_t /*nr*/,
                      std::int32_t /*nzb*/, const std::int32_t* /*iq*/, const std::int32_t* /*ip*/,
                      std::int32_t /*np*/, const std::int32_t* /*info5*/, float /*rinfo5*/) {}
};

// Wall time of each phase of the last analysis by blocks (the analysis
// benchmark prints them, on the thread that ran it): a handful of clock
// reads per call.
struct lu_analysis_phases_t {
  enum Phase { link, pattern, transversal, components, sort, blocks, final_pattern, count };
  static constexpr const char* names[count] = {"link", "pattern", "mc21a", "mc13d", "sort", "blocks", "final"};
  double seconds[count] = {};
};
inline thread_local lu_analysis_phases_t lu_analysis_phases;

// Adds the time since the last mark to a phase.
class Ma48aPhaseClock {
 public:
  Ma48aPhaseClock() : last_(std::chrono::steady_clock::now()) {
    for (double& s : lu_analysis_phases.seconds) s = 0.0;
  }
  void mark(lu_analysis_phases_t::Phase p) {
    const auto t = std::chrono::steady_clock::now();
    lu_analysis_phases.seconds[p] += std::chrono::duration<double>(t - last_).count();
    last_ = t;
  }

 private:
  std::chrono::steady_clock::time_point last_;
};

struct Ma48aWork {
  std::int32_t M, N, NE, JOB, LA;
  rt::one_based<float> A;  // the changed copy re-points A, IRN and JCN after growth
  rt::one_based<std::int32_t> IRN, JCN, KEEP, IW, INFO;
  rt::one_based<const float> CNTL;
  rt::one_based<const std::int32_t> ICNTL;
  float& RINFO;
  ngma48a1_t& st1;
  ngma48a2_t& st2;
  Ma48aHooks* hooks = nullptr;
  Ma48aBlockFilter* filter = nullptr;

  std::int32_t LP = 0, MP = 0;

  void error(const std::string& line1, const std::string& line2 = "") {
    if (LP <= 0) return;
    lu_unit_line(LP, line1.c_str());
    if (!line2.empty()) lu_unit_line(LP, line2.c_str());
  }
  void warn(const std::string& line) {
    if (MP > 0 && ICNTL[3] >= 2) lu_unit_line(MP, line.c_str());
  }
  void duplicate_message(std::int32_t k, std::int32_t i, std::int32_t j) {
    if (INFO[11] <= 10) {
      warn(" Message from MA48A/AD .. duplicate in position " + lu_fmt_int(k, 7) + " with indices" +
           lu_fmt_int(i, 6) + lu_fmt_int(j, 6));
    }
  }

  void run();
};

// The block analysis's position indexes (see ma50_analyse.cpp), kept by its
// caller across the storage requests of one block: the arrays keep their
// contents when they grow, so the indexes stay valid and a resumed analysis
// only lengthens them (ma50ag called on its own rebuilds them from the files).
//
// RPOS and CPOS grow with the files they index, at each storage request and
// as the files' used part lengthens: their room is pages mapped for them,
// which a growth maps larger without copying (a vector's growth copied every
// entry and took a fault on every page of the copy: a tenth of the analysis
// on matrices whose files grow three times), offered huge pages so that
// filling tens of megabytes costs a fault per 2 MB, not per 4 KB (the
// analysis took 8-9 thousand faults there). Only the part in use is filled,
// so room taken ahead costs no page until the files reach it.
class Ma50aIndexRoom {
 public:
  Ma50aIndexRoom() = default;
  Ma50aIndexRoom(const Ma50aIndexRoom&) = delete;
  Ma50aIndexRoom& operator=(const Ma50aIndexRoom&) = delete;
  ~Ma50aIndexRoom() { release(); }
  // n entries of v, in the room held where it suffices; throws
  // std::bad_alloc when no room can be had.
  void assign(std::size_t n, std::int32_t v) {
    if (n > cap_) {
      release();
      take(n);
    }
    std::fill(data_, data_ + n, v);
    size_ = n;
  }
  // The first size() entries kept, those added set to v (never shorter);
  // room for `room` entries taken where n needs more than is held.
  void resize(std::size_t n, std::int32_t v, std::size_t room = 0) {
    if (n <= size_) return;
    if (n > cap_) take(std::max(n, room));
    std::fill(data_ + size_, data_ + n, v);
    size_ = n;
  }
  std::int32_t* data() { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return cap_; }

 private:
  // Room for n entries keeping the first size() (the pages remapped, not
  // copied); the room is left as it was when the memory is not there.
  void take(std::size_t n) {
    if (n > SIZE_MAX / sizeof(std::int32_t)) throw std::bad_alloc();
    const std::size_t bytes = rt::pages::rounded(n * sizeof(std::int32_t));
    void* p = bytes_ == 0 ? rt::pages::map_pages(bytes) : rt::pages::remap_pages(data_, bytes_, bytes);
    data_ = static_cast<std::int32_t*>(p);
    bytes_ = bytes;
    cap_ = n;
  }
  void release() noexcept {
    if (bytes_ != 0) rt::pages::unmap_pages(data_, bytes_);
    data_ = nullptr;
    bytes_ = size_ = cap_ = 0;
  }
  std::int32_t* data_ = nullptr;
  std::size_t bytes_ = 0, size_ = 0, cap_ = 0;
};

// A compression of the by-blocks analysis that frees less than
// 1 / fair_share of its file is followed by a request for more room (the
// rule in docs/layers/sparse-lu.md, "Compressions that cannot thrash"); 0 turns
// the rule off, as it was before (the benchmark and a test compare both).
struct lu_compression_rule_t {
  int fair_share = 4;
};
inline lu_compression_rule_t lu_compression_rule;
// What a storage request of the by-blocks analysis says in HoldInt50A(58):
// the file is short of room (0), or a compression freed less than the fair
// share and the step still has room (1) or is short of it all the same
// (2). After 1 and 2 the room grows by at least a share of the file
// (`ngmnz::ngsvramnz_after_compression`).
enum class lu_request_kind : std::int32_t { short_of_room = 0, freed_little = 1, short_after_freeing_little = 2 };
struct Ma50aIndexes {
  Ma50aIndexRoom rpos, cpos;
  std::vector<std::int32_t> met, org, corg;
  std::int32_t stamp = 0;
  bool valid = false;
  // The rule above applies (the caller's choice: while compression is on
  // because the storage policy turned it on, until memory for it is
  // refused once; then the analysis goes on compressing in its room).
  bool grow_after_compression = false;
  // The room of the dense store of the late reduced matrix, kept over a
  // storage request and given back when a call ends without one.
  scratch::pages<float> store_values;
  scratch::pages<std::uint64_t> store_bits;
  // The store itself, kept with its room over a storage request of the
  // analysis in it (`held`): the resumed analysis goes on in the store
  // with its delayed updates as they stood, instead of bringing every
  // column of the files up to date and taking the store again.
  struct Store {
    bool held = false, met_lazy = false;
    std::int32_t ld = 0, words = 0, step = 0, pwlo = 0, pwhi = -1, nfill = 0;
    std::vector<std::int32_t> drow, dcol, dplr, ring_row, ring_len, cur_pos, fillt;
    std::vector<std::uint8_t> dirty;
    std::vector<float> dpv, ring_val, pend_mult, row_val;
    std::vector<std::uint64_t> pbits, fbits, pend_mask, row_mask;
    std::vector<std::vector<std::int32_t>> ring_cols;
  } store;
};
void ma50ag_indexed(Ma50aIndexes* kept, std::int32_t M, std::int32_t N, std::int32_t NE, std::int32_t LA, float* A,
                    std::int32_t* IRN, std::int32_t* JCN, std::int32_t* IQ, const float* CNTL,
                    const std::int32_t* ICNTL, std::int32_t* IP, std::int32_t& NP, std::int32_t* JFIRST,
                    std::int32_t* LENR, std::int32_t* LASTR, std::int32_t* NEXTR, std::int32_t* IW,
                    std::int32_t* IFIRST, std::int32_t* LENC, std::int32_t* LASTC, std::int32_t* NEXTC,
                    std::int32_t* INFO, float& RINFO, std::int32_t MMDEBG, const std::int32_t* DEBG,
                    std::int32_t* HoldInt50A, float* HoldReal50A, std::string_view COMPRESSMA48A,
                    bool REALLOCREQUESTEDBUTNOTDONE, float& CPUFORCOMPRESSIONS, rt::text_ref ERRMES);

// The two analyses with a block filter in front of the block analyses
// (`ma48a` and `ma48ag` are these with none). `ma48ag_filtered` works on
// the step's arrays ARRAYS, reached through them alone (`ma48ag` hands it
// `ngmnz::step()`).
void ma48a_filtered(Ma48aBlockFilter* filter, std::int32_t M, std::int32_t N, std::int32_t NE, std::int32_t JOB,
                    std::int32_t LA, float* A, std::int32_t* IRN, std::int32_t* JCN, std::int32_t* KEEP,
                    const float* CNTL, const std::int32_t* ICNTL, std::int32_t* IW, std::int32_t* INFO,
                    float& RINFO);
void ma48ag_filtered(Ma48aBlockFilter* filter, ngmnz::step_arrays arrays, std::int32_t M, std::int32_t N,
                     std::int32_t NE, std::int32_t JOB, std::int32_t* KEEP, const float* CNTL,
                     const std::int32_t* ICNTL, std::int32_t* IW,
                     std::int32_t* INFO, float& RINFO, std::int32_t MMDEBG_LOC, const std::int32_t* DEBG_LOC,
                     std::int32_t& MAXNZBEFOREDIAG, std::int32_t& MAXNZBEFOREDIAGBLOCKNUMBER,
                     std::int32_t& MAXNZBEFOREDIAGBLOCKSIZE, std::int32_t& TOTNZTRIANGBLOCKS,
                     std::int32_t& TOTNZOFFDIAGONAL, rt::text_ref ERRMES);
