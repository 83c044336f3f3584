#include "solver/runstate/thread_use.h"

#include <cblas.h>
#include <omp.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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

// Under an address-space or data limit (ulimit -v, ulimit -d) a failed
// allocation must end the run with its report, and OpenBLAS cannot fail:
// a thread that needs one of its working buffers (128 MiB of address space
// each, one per thread, taken at the first call that needs it) and cannot
// map one tries again for ever. Its workers take theirs when the library is
// loaded and again each time they are started afresh, so a run near the
// limit spun there: the main thread waiting for a worker at the start-up
// report, or for a restarted one in the middle of a factorisation. So under
// a limit the BLAS runs on one thread, the run's own, and that thread's
// buffer is taken at the start, while the address space is free (`start`):
// a run without room for it stops there, naming the memory shortage.
bool memory_limited() {
  for (const int which : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit r{};
    if (::getrlimit(which, &r) == 0 && r.rlim_cur != RLIM_INFINITY) return true;
  }
  return false;
}

// The library reads its count and starts its workers when it is loaded,
// before main(). The program's loader runs this first, while the process is
// one thread and no library has started: under a limit, without
// OPENBLAS_NUM_THREADS=1, the program starts itself again (the same program,
// arguments and process) with the count set. A variable set here alone
// would not do: the C library is not initialised yet, and sets up the
// environment it was started with when it is. So the environment is the one
// the loader hands over. When the new start fails the run goes on as it was.
void blas_on_one_thread_under_a_limit(int, char** argv, char** envp) {
  if (envp == nullptr || !memory_limited()) return;
  constexpr std::string_view kName = "OPENBLAS_NUM_THREADS=";
  constexpr const char* kOne = "OPENBLAS_NUM_THREADS=1";
  std::size_t n = 0;
  for (; envp[n] != nullptr; ++n)
    if (std::string_view(envp[n]) == kOne) return;
  std::vector<char*> env;
  env.reserve(n + 2);
  for (std::size_t i = 0; i < n; ++i)
    if (!std::string_view(envp[i]).starts_with(kName)) env.push_back(envp[i]);
  env.push_back(const_cast<char*>(kOne));
  env.push_back(nullptr);
  (void)::execve("/proc/self/exe", argv, env.data());
}

// Run by the program's loader before any library's initialiser.
[[gnu::used, gnu::section(".preinit_array")]] void (*const kBlasThreadsBeforeLoad)(int, char**,
                                                                                   char**) = &blas_on_one_thread_under_a_limit;

// The address space of one BLAS buffer, with room to spare: the library's
// mapping (or its allocation of the same size) must fit after the probe.
constexpr std::size_t kBlasBufferBytes = (std::size_t{128} << 20) + (std::size_t{1} << 20);
// A product of this order takes its work space from the buffer, not from the stack.
constexpr int kBufferedProductOrder = 512;

// Takes the main thread's BLAS buffer now, which the library keeps for its
// later calls; throws std::bad_alloc (the run's error stop for a failed
// allocation) when the address space left has no room for one, where the
// library would try for ever.
void take_blas_buffer() {
  void* probe = ::mmap(nullptr, kBlasBufferBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (probe == MAP_FAILED) throw std::bad_alloc();
  ::munmap(probe, kBlasBufferBytes);
  const int n = kBufferedProductOrder;
  std::vector<float> a(static_cast<std::size_t>(n) * n, 0.0f), x(n, 0.0f), y(n, 0.0f);
  cblas_sgemv(CblasColMajor, CblasNoTrans, n, n, 1.0f, a.data(), n, x.data(), 1, 0.0f, y.data(), 1);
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
  if (memory_limited()) take_blas_buffer();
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
