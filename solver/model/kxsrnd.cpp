/*
 * Fills the seed of the run-time uniform generator from 8-byte random integers when asked to, and
 * then copies the seed in force into nbngcom1::origseedvalues.
 */
#include "solver/model/kxsrnd.h"

#include <span>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/nd_random_number.h"
#include "solver/base/uniform_random.h"
#include "solver/model/nbngcom1.h"

void kxsrnd(std::int32_t /*axtun*/, bool randst, rt::text_ref /*errmes*/) {
  kx_callinfo::scope ci("KXSRND");
  auto& seed = rt::uniform_seed();
  const int n = seed.size();
  if (randst) {
    std::vector<std::int32_t> put(static_cast<std::size_t>(n > 0 ? n : 0), 0);
    auto low = [](std::int64_t d) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(d)); };
    auto high = [](std::int64_t d) { return static_cast<std::int32_t>(static_cast<std::uint64_t>(d) >> 32); };
    if (n == 1) {
      put[0] = low(nd_random_number::next_random_i8());
    } else if (n > 1) {
      // Each draw gives two seed words, low half first. With n = 5, two draws fill words 0 to 3
      // and a third gives its low half to word 4.
      for (int k = 1; k <= n / 2; ++k) {
        std::int64_t d = nd_random_number::next_random_i8();
        put[static_cast<std::size_t>(2 * k - 2)] = low(d);
        put[static_cast<std::size_t>(2 * k - 1)] = high(d);
      }
      if (n % 2 == 1) put[static_cast<std::size_t>(n - 1)] = low(nd_random_number::next_random_i8());
    }
    seed.put(put);
  }
  // An array that is already allocated keeps its size, which also sets the length of the span
  // below.
  if (!nbngcom1::origseedvalues.allocated()) nbngcom1::origseedvalues.allocate(n);
  seed.get(std::span<std::int32_t>(nbngcom1::origseedvalues.data(),
                                   static_cast<std::size_t>(nbngcom1::origseedvalues.size())));
}
