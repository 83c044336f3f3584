// How many threads the run's parallel loops use, and that no worker thread
// spins while the run has nothing for it: the one place that decides both.
//
// A system of a few thousand rows is solved faster on one thread than the
// threads cost to start and wake, and the orchestrator runs several solver
// processes on one machine at once. So a run starts on one thread, and the
// size of each system it solves decides the OpenMP threads of its parallel
// loops: below the size where more threads pay, one; above it, every thread
// the machine offers (OMP_NUM_THREADS, else its processors). The BLAS keeps
// its own count, as the library set it: it splits only a product large
// enough to pay (a small system has none), and a product split over another
// number of threads could add in another order. Its workers, which the
// library starts at load and which spin while they wait, are let go at the
// start and after each factorisation; the OpenMP workers after each
// parallel region that ran on several threads. So the results are the same
// bit for bit whatever the decision (every parallel loop computes each
// element on one thread, in one order).
//
//   thread_use::start();                          // before the first region
//   thread_use::settle(rows, nonzeros, errmes);   // before a system's LU
//   ... ma48b ... or #pragma omp parallel for ... ; thread_use::rest();
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

namespace thread_use {

// Systems smaller than both of these run on one thread.
inline constexpr std::int64_t kRowsForThreads = 20000;
inline constexpr std::int64_t kNonzerosForThreads = 200000;

struct state_t {
  std::int32_t available = 0;  // threads the machine offers (0: not read yet)
  std::int32_t current = 0;    // threads set now (0: none set yet)
  std::int32_t reported = 0;   // the count the log last gave (0: none)
};
inline state_t state;

// The threads the machine offers the run.
std::int32_t available();
// The threads for a system of `rows` rows and `nonzeros` nonzeros.
std::int32_t for_system(std::int64_t rows, std::int64_t nonzeros);
// The run starts on one thread; the BLAS workers are let go. Under an
// address-space or data limit the BLAS's working buffer is taken now
// (std::bad_alloc when there is no room for it).
void start();
// Sets the threads for the system about to be solved; the log says the
// count when it differs from the one it last gave.
void settle(std::int64_t rows, std::int64_t nonzeros, rt::text_ref errmes);
// After a factorisation or parallel region: the workers are let go, so
// none spins.
void rest();
// After a parallel region that ran on `threads` threads of its own
// choosing (within for_system's count): its workers are let go.
void release(std::int32_t threads);
// Notes the count the log gave (the start-up report).
void reported(std::int32_t threads);

}  // namespace thread_use
