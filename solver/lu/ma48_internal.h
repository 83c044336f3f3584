// Working state of the factorisation by blocks, shared by the original
// routine and its changed copy (which works on the nonzero arrays of the
// step, enlarges them when a block runs short and reports by debug switch).
#pragma once

#include <cstdint>
#include <string>

struct Ma48bWork;

struct Ma48bHooks {
  virtual ~Ma48bHooks() = default;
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

  Ma48bWork(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job, std::int32_t la,
            const std::int32_t* jcn, std::int32_t* keep, const float* cntl,
            const std::int32_t* icntl, float* w, std::int32_t* iw, std::int32_t* info, float& rinfo)
      : M(m), N(n), NE(ne), JOB(job), LA(la), JCN(jcn - 1), KEEP(keep - 1), CNTL(cntl - 1),
        ICNTL(icntl - 1), W(w - 1), IW(iw - 1), INFO(info - 1), RINFO(rinfo) {}

  std::int32_t M, N, NE, JOB, LA;
  const std::int32_t* JCN;
  std::int32_t* KEEP;
  const float* CNTL;
  const std::int32_t* ICNTL;
  float* W;
  std::int32_t *IW, *INFO;
  float& RINFO;

  // The value and index arrays, shifted for 1-based use. The changed copy
  // re-reads them after every enlargement, so positions are kept as indices.
  float* a_base = nullptr;
  std::int32_t* irn_base = nullptr;
  float* A() const { return a_base; }
  std::int32_t* IRN() const { return irn_base; }

  Ma48bHooks* hooks = nullptr;
  float cntl5[4] = {};
  std::int32_t icntl5[7] = {};

  bool check_arguments();
  Result run();
  void error(const std::string& line1, const std::string& line2 = "");
  void storage_error();
};
