#include "solver/lu/thread_use.h"

#include <omp.h>

#include <algorithm>
#include <string>

#include "solver/base/kx_output.h"

// OpenBLAS's threaded builds start their workers when the library is
// loaded, and a worker waits for work by spinning for a while before it
// sleeps; lowering the thread count does not stop the spinning. Shutting
// the workers down does, and the library starts them again by itself for
// the next call that runs on several threads. Weak: a BLAS without workers
// has no such call.
extern "C" int blas_thread_shutdown_(void) __attribute__((weak));

namespace thread_use {

namespace {

void set_threads_to(std::int32_t n) {
  omp_set_num_threads(n);
  state.current = n;
}

void let_blas_workers_go() {
  if (blas_thread_shutdown_ != nullptr) (void)blas_thread_shutdown_();
}

}  // namespace

std::int32_t available() {
  // Read once, before the run changes the count: OMP_NUM_THREADS when the
  // user set it, else the processors.
  if (state.available == 0) state.available = std::max(omp_get_max_threads(), 1);
  return state.available;
}

std::int32_t for_system(std::int64_t rows, std::int64_t nonzeros) {
  if (rows < kRowsForThreads && nonzeros < kNonzerosForThreads) return 1;
  return available();
}

void start() {
  (void)available();
  set_threads_to(1);
  let_blas_workers_go();
}

void settle(std::int64_t rows, std::int64_t nonzeros, rt::text_ref /*errmes*/) {
  const std::int32_t n = for_system(rows, nonzeros);
  if (n != state.current) set_threads_to(n);
  // A run without the start-up report (a test of one routine) says nothing.
  if (state.reported != 0 && n != state.reported) {
    kx_output::kx_to_out_1('t', 0, " OPENMP number of threads: " + std::to_string(n));
    state.reported = n;
  }
}

void rest() {
  if (state.current > 1) (void)omp_pause_resource_all(omp_pause_soft);
  let_blas_workers_go();
}

void release(std::int32_t threads) {
  if (threads > 1) (void)omp_pause_resource_all(omp_pause_soft);
}

void reported(std::int32_t threads) { state.reported = threads; }

}  // namespace thread_use
