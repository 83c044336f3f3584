// Handles of the reference-counted objects of the Header Array layer.
//
// A handle is empty or refers to one object. It does not count by itself:
// the `*_init`, `*_retain` and `*_release` routines of each type keep the
// object's `ref_count` equal to the number of handles that hold it, and
// release frees the object when the count reaches zero and always empties
// the handle. Copying a handle value (as when one is passed around) adds no
// holder.
#pragma once

namespace har_handles {

template <class T>
struct counted_handle {
  T* ptr = nullptr;
  T* operator->() const noexcept { return ptr; }
  T& operator*() const noexcept { return *ptr; }
  explicit operator bool() const noexcept { return ptr != nullptr; }
  bool associated() const noexcept { return ptr != nullptr; }
  friend bool operator==(const counted_handle&, const counted_handle&) = default;
};

// `source` becomes a holder of `target`'s object. The new holder is counted
// before the old one is dropped, so retaining an object into a handle that
// already holds it (possibly as its only holder) never frees it.
template <class T, class Release>
void retain(counted_handle<T>& source, const counted_handle<T>& target, Release release) {
  counted_handle<T> keep = target;
  if (keep) ++keep->ref_count;
  release(source);
  source = keep;
}

// Gives a handle back when a stop unwinds the routine that holds it (a
// handle already released is empty, so the guard then does nothing).
template <class H, void (*Release)(H&)>
struct release_at_exit {
  H& h;
  ~release_at_exit() { Release(h); }
};

// Drops one holder; at zero `destroy` frees the object. The handle is empty afterwards.
template <class T, class Destroy>
void release(counted_handle<T>& h, Destroy destroy) {
  if (!h) return;
  T* p = h.ptr;
  h.ptr = nullptr;
  if (--p->ref_count <= 0) destroy(p);
}

}  // namespace har_handles
