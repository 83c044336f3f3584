// Scratch room for a large copy that lives for one call: a sort's copies of a
// whole system's entries, made again every step.
//
// A fresh block of many megabytes comes from the kernel page by page, and
// touching it costs a fault per 4 KB page: on a system of 13 million entries
// the faults of the sort's two copies cost more than the sort. This room is
// mapped afresh on each use with the kernel asked for huge pages, so the same
// copy costs a fault per 2 MB; where the kernel gives none it works as plain
// pages. It is given back when it goes out of scope, so nothing stays
// resident between calls. Room of less than a huge page is plain heap
// memory (a huge page would cost more to clear than it saves). The
// elements start as zero bits.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>

namespace scratch {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// What the room asks of the kernel: huge pages, or plain ones, for room of
// which only part is ever touched (a huge page is resident whole once any
// of its bytes is).
enum class page_advice { huge, plain };

template <class T>
class pages {
  static_assert(std::is_trivially_copyable_v<T>, "scratch pages hold plain values");

 public:
  pages() = default;
  // Room for n elements; throws std::bad_alloc when the kernel gives none.
  explicit pages(std::size_t n) { reset(n); }
  pages(const pages&) = delete;
  pages& operator=(const pages&) = delete;
  ~pages() { release(); }

  void reset(std::size_t n, page_advice advice = page_advice::huge) {
    release();
    if (n == 0) return;
    if (n > (SIZE_MAX - 2 * kHugePage) / sizeof(T)) throw std::bad_alloc();
    if (n * sizeof(T) < kHugePage) {
      heap_ = std::calloc(n, sizeof(T));
      if (heap_ == nullptr) throw std::bad_alloc();
      data_ = static_cast<T*>(heap_);
      size_ = n;
      return;
    }
    const std::size_t bytes = (n * sizeof(T) + kHugePage - 1) / kHugePage * kHugePage;
    // One huge page more than needed, so the room can start on a huge
    // page's boundary, where the kernel can back it with huge pages.
    map_bytes_ = bytes + kHugePage;
    void* m = mmap(nullptr, map_bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) {
      map_bytes_ = 0;
      throw std::bad_alloc();
    }
    map_ = static_cast<char*>(m);
    const auto at = reinterpret_cast<std::uintptr_t>(map_);
    char* start = map_ + ((kHugePage - at % kHugePage) % kHugePage);
#if defined(MADV_HUGEPAGE) && defined(MADV_NOHUGEPAGE)
    // Only advice: plain pages serve as well.
    (void)madvise(start, bytes, advice == page_advice::huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
#endif
    data_ = reinterpret_cast<T*>(start);
    size_ = n;
  }

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }

 private:
  void release() {
    if (map_ != nullptr) munmap(map_, map_bytes_);
    std::free(heap_);
    heap_ = nullptr;
    map_ = nullptr;
    map_bytes_ = 0;
    data_ = nullptr;
    size_ = 0;
  }

  void* heap_ = nullptr;
  char* map_ = nullptr;
  std::size_t map_bytes_ = 0;
  T* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace scratch
