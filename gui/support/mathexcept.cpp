// Floating-point exception masks. On x86-64 all real arithmetic runs in the
// SSE unit, whose control register holds the six mask bits in the same order
// as our bit layout (from bit 7 on); elsewhere the standard environment calls
// cover the five exceptions the language knows.
#include "gui/support/mathexcept.h"

#include <cfenv>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#define KX_MXCSR 1
#endif

namespace mathexcept {

namespace {

#ifdef KX_MXCSR
constexpr unsigned kMaskShift = 7;
constexpr unsigned kMaskBits = 0x3Fu << kMaskShift;
constexpr unsigned kFlagBits = 0x3Fu;

std::uint32_t get_mask() { return (_mm_getcsr() & kMaskBits) >> kMaskShift; }
void set_mask(std::uint32_t mask) {
  _mm_setcsr((_mm_getcsr() & ~kMaskBits) | ((mask & 0x3Fu) << kMaskShift));
}
void clear_flags() { _mm_setcsr(_mm_getcsr() & ~kFlagBits); }
#else
std::uint32_t get_mask() { return 63; }
void set_mask(std::uint32_t) {}
void clear_flags() { std::feclearexcept(FE_ALL_EXCEPT); }
#endif

class Guard final : public IMathExcept {
 public:
  explicit Guard(std::uint32_t mask) : saved_(get_mask()) { set_mask(mask); }
  ~Guard() override {
    clear_flags();
    set_mask(saved_);
  }

 private:
  std::uint32_t saved_;
};

}  // namespace

std::shared_ptr<IMathExcept> SetMathExceptMask(std::uint32_t mask) { return std::make_shared<Guard>(mask); }

std::uint32_t CurrentMathExceptMask() { return get_mask(); }

}  // namespace mathexcept
