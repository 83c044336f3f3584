// Pages mapped for a single array, so that it can be resized by remapping.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <new>

#include "solver/base/farray.h"
#include "solver/base/scratch_pages.h"

namespace rt::pages {

namespace {
std::size_t page_size() noexcept {
  static const std::size_t size = [] {
    const long s = sysconf(_SC_PAGESIZE);
    return s > 0 ? static_cast<std::size_t>(s) : std::size_t{4096};
  }();
  return size;
}
// Blocks of a huge page or more are offered huge pages: a block of many
// megabytes that the solver fills then costs a fault per 2 MB, not per page.
// Only advice: plain pages serve as well.
void advise_huge(void* p, std::size_t bytes) noexcept {
#ifdef MADV_HUGEPAGE
  if (bytes >= scratch::kHugePage) (void)madvise(p, bytes, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}
}  // namespace

std::size_t rounded(std::size_t bytes) {
  const std::size_t p = page_size();
  if (bytes > static_cast<std::size_t>(-1) - p) throw std::bad_alloc();
  return (bytes + p - 1) / p * p;
}

void* map_pages(std::size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  advise_huge(p, bytes);
  return p;
}

void* remap_pages(void* p, std::size_t old_bytes, std::size_t new_bytes) {
  void* q = mremap(p, old_bytes, new_bytes, MREMAP_MAYMOVE);
  if (q == MAP_FAILED) throw std::bad_alloc();
  advise_huge(q, new_bytes);
  return q;
}

void unmap_pages(void* p, std::size_t bytes) noexcept { munmap(p, bytes); }

}  // namespace rt::pages
