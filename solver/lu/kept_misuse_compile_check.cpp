// Misuses of the kept analysis's loans and hand-over that must not compile,
// one a case (KX_CASE, a test each in CMakeLists.txt, which expects the
// compiler to refuse it with the diagnostic named there); case 0 is the
// use that must compile, so that a case fails for its misuse and not for a
// fault of this file. Never built into a program. A reference to a loan
// kept past its call (a lambda's `[&loan]`, `std::addressof(loan)`)
// compiles whatever the loan's type: that misuse is refused where the
// reference is used (KeptStateRead.ALoanKeptPastItsCallIsRefusedWhenUsed).
#include <cstdint>
#include <optional>
#include <utility>

#include "solver/lu/kept_analysis.h"

namespace {

[[maybe_unused]] void uses(ma48mod::kept_pattern& pattern, std::optional<ma48mod::trial_takeover>& handed) {
  std::int32_t rows[4] = {1, 2, 3, 4};
#if KX_CASE == 0
  // The rows lent for the call, a block shifted within it; a hand-over moved.
  pattern.lend_final_rows([](const ma48mod::rows_loan& loan) {
    loan.shifted(0, 1, 0, [](const std::int32_t* block) { (void)block; });
  });
  ma48mod::rows_loan::lend(rows, [](const ma48mod::rows_loan& loan) { (void)loan.rows(); });
  std::optional<ma48mod::trial_takeover> taken = std::move(handed);
  (void)taken;
#elif KX_CASE == 1
  // A loan made outside its lender, kept on the heap.
  const ma48mod::rows_loan* kept = new ma48mod::rows_loan(rows);
  (void)kept;
#elif KX_CASE == 2
  // A loan kept as an aggregate's member.
  struct holder {
    ma48mod::rows_loan loan;
  };
  holder h{pattern.lend_final_rows()};
  (void)h;
#elif KX_CASE == 3
  // A loan copied out of its call.
  std::optional<ma48mod::rows_loan> out;
  pattern.lend_final_rows([&](const ma48mod::rows_loan& loan) { out.emplace(loan); });
#elif KX_CASE == 4
  // A loan's address kept past its call.
  const ma48mod::rows_loan* out = nullptr;
  pattern.lend_final_rows([&](const ma48mod::rows_loan& loan) { out = &loan; });
#elif KX_CASE == 5
  // The loan handed back out of its call.
  const ma48mod::rows_loan& out =
      pattern.lend_final_rows([](const ma48mod::rows_loan& loan) -> const ma48mod::rows_loan& { return loan; });
  (void)out;
#elif KX_CASE == 6
  // The lent rows written other than by a shift.
  pattern.lend_final_rows([](const ma48mod::rows_loan& loan) { loan.rows()[0] = 1; });
#elif KX_CASE == 7
  // A shift kept on the heap past its call.
  pattern.lend_final_rows([](const ma48mod::rows_loan& loan) { new ma48mod::rows_loan::shift(loan, 0, 1, 1); });
#elif KX_CASE == 8
  // A hand-over copied, to be taken twice.
  std::optional<ma48mod::trial_takeover> twice = handed;
  (void)twice;
#elif KX_CASE == 9
  // A hand-over made other than by the analysis.
  ma48mod::trial_takeover forged;
  (void)forged;
#endif
  (void)rows;
  (void)pattern;
  (void)handed;
}

}  // namespace
