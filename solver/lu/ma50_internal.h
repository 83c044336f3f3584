// Working state of the one-block factorisation, shared by the original
// routine and its changed copy (which adds storage requests with
// resumption, size checks, fatal stops and traces through the hooks).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "solver/base/one_based.h"

struct Ma50bWork;

enum class Ma50bOutcome { done, request, resume, counting };

// What the changed copy adds at fixed points of the factorisation.
struct Ma50bHooks {
  virtual ~Ma50bHooks() = default;
  // Before each column of the column loop (progress trace).
  virtual void column_trace(Ma50bWork&) {}
  // Before each column: true ends the call there, state kept, as after a
  // storage request (a caller that only tries the factorisation and gives up
  // when it grows too dear).
  virtual bool stop_before_column(Ma50bWork&) { return false; }
  // After the full part's size is known at check position 1, 2 or 3.
  virtual void check_full_size(Ma50bWork&, int /*position*/) {}
  // Before a full-part column is gathered (jobs 1 and 3, and job 2).
  virtual void check_full_column(Ma50bWork&) {}
  virtual void check_full_column_job2(Ma50bWork&) {}
  // A pivot was chosen in row `row` for column K.
  virtual void pivot_chosen(Ma50bWork&, std::int32_t /*row*/) {}
  // The gap for column K's lists is short: `request` (state kept, return to
  // the caller for more storage) or `counting` (the original behaviour).
  virtual Ma50bOutcome shortage(Ma50bWork&) { return Ma50bOutcome::counting; }
};

// The threshold of the pivot choice for a CNTL(2): within [0, 1], and 1
// where it is not a number.
inline float ma50_threshold(float cntl2) {
  if (std::isnan(cntl2) || cntl2 > 1.0f) return 1.0f;
  return cntl2 < 0.0f ? 0.0f : cntl2;
}

// The operations the dense factorisation of an MF by NF full part adds to
// RINFO (as the factorisation counts them, in its order).
float ma50_full_part_work(float rinfo, std::int32_t mf, std::int32_t nf);

struct Ma50bWork {
  using Outcome = Ma50bOutcome;

  Ma50bWork(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job, const float* aa,
            const std::int32_t* irna, const std::int32_t* iptra, const float* cntl, const std::int32_t* icntl,
            std::int32_t* ip, const std::int32_t* iq, std::int32_t np, std::int32_t lfact, float* fact,
            std::int32_t* irnf, std::int32_t* iptrl, std::int32_t* iptru, float* w, std::int32_t* iw,
            std::int32_t* info, float& rinfo)
      : M(m),
        N(n),
        NE(ne),
        JOB(job),
        AA(aa),
        IRNA(irna),
        IPTRA(iptra),
        CNTL(cntl),
        ICNTL(icntl),
        IP(ip),
        IQ(iq),
        NP(np),
        LFACT(lfact),
        FACT(fact),
        IRNF(irnf),
        IPTRL(iptrl),
        IPTRU(iptru),
        W(w),
        IW(iw),
        INFO(info),
        RINFO(rinfo) {}

  // The arguments, numbered from 1.
  std::int32_t M, N, NE, JOB;
  rt::one_based<const float> AA;
  rt::one_based<const std::int32_t> IRNA, IPTRA;
  rt::one_based<const float> CNTL;
  rt::one_based<const std::int32_t> ICNTL;
  rt::one_based<std::int32_t> IP;
  rt::one_based<const std::int32_t> IQ;
  std::int32_t NP, LFACT;
  rt::one_based<float> FACT;
  rt::one_based<std::int32_t> IRNF, IPTRL, IPTRU;
  rt::one_based<float> W;
  rt::one_based<std::int32_t> IW, INFO;
  float& RINFO;

  // Changed copy: hooks and its RINFO convention.
  Ma50bHooks* hooks = nullptr;
  bool changed = false;
  // JOB 2 on pivots kept from an earlier pass: each packed column's pivot
  // must be its own row K and pass the threshold test a JOB 1 call with
  // CNTL(2) applies (|pivot| >= U times the largest entry of its column
  // among the rows not yet pivoted, and above CNTL(4)), and no multiplier
  // may be NaN (where JOB 1 skips the update). The first column that fails
  // ends the call silently, INFO(1) = -7 and `kept_missed` = K: a JOB 1
  // call with the same row order would then have taken another pivot.
  bool kept_pivots = false;
  std::int32_t kept_missed = 0;

  // Working state of the column loop (saved across a storage request).
  std::int32_t LP = 0, MP = 0;
  float U = 0.0f;
  std::int32_t JLAST = 0, MORD = 0, IF1 = 0, IF2 = 0, NF = 0, MF = 0, NEU = 0, IL2 = 0;
  std::int32_t K = 0, J = 0, IA1 = 0, IA2 = 0, IU1 = 0, IL1 = 0;
  bool DROP = false;

  Outcome run();
  Outcome column_loop(bool resume_at_load);

  void error_lines(const std::string& head, const std::string& line2);
  void storage_error();
  void setup_full_part(int check_position);
  bool enter_counting();
  void give_up();
  bool column_bounds();
  bool load_column();
  void finish_column();
  void job2();
  void full_part();
  void after_loop();
};
