// Declarations shared by the orchestrator's units (unit `kestypes`).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kestypes {

// The release and version of the solver library that a model program was
// built with, each with a known flag.
struct TKXVersionInfo {
  bool KXVerKnown = false;
  bool PRVerKnown = false;
  bool CompilerKnown = false;
  std::int32_t KXVer = -1;  // e.g. 60000 for release 6
  std::int32_t PRVer = -1;
  std::string CompilerName;
};

// Solution method kinds.
inline constexpr std::int32_t kSolJohansen = 1;
inline constexpr std::int32_t kSolEuler = 2;
inline constexpr std::int32_t kSolGragg = 3;
inline constexpr std::int32_t kSolMidpoint = 4;
// The one list of the methods' names, by kind (kSolJohansen first): the
// dialog's items, the Command file's "Method = <name>;", and a batch
// argument's letter for a multi-step method (its name's first letter).
inline constexpr std::array<const char*, 4> kSolMethodNames = {"Johansen", "Euler", "Gragg", "Midpoint"};
// The multi-step method (Euler, Gragg or Midpoint) whose name begins with
// `letter`, or 0.
constexpr std::int32_t MultiStepMethodOfLetter(char letter) {
  for (std::int32_t k = kSolEuler; k <= kSolMidpoint; ++k)
    if (kSolMethodNames[static_cast<std::size_t>(k - 1)][0] == letter) return k;
  return 0;
}

// The solution method: the fields the support library reads and changes.
struct TSLMethod {
  std::int32_t soltype = kSolGragg;
  std::int32_t nSol = 3;                      // number of solutions, 1 to 3
  std::array<std::int32_t, 3> steps{2, 4, 6};  // step counts of the solutions
  std::int32_t NonAutoAccSubInt = 1;          // subintervals without automatic accuracy
  bool AutoAccDo = false;                     // automatic accuracy on
};

enum class TAutoAccCriterion : std::uint8_t { Data = 0, Solution = 1, Both = 2 };

// The automatic-accuracy settings.
struct TAutoAccMethod {
  std::int32_t AutoAccPercent = 80;
  std::int32_t AutoAccSubint = 1;  // subintervals with automatic accuracy
  std::int32_t AutoAccFigures = 4;
  double AutoAccMinInt = 0.001;
  bool AutoAccFailStop = true;
  TAutoAccCriterion AutoAccCriterion = TAutoAccCriterion::Data;
};

}  // namespace kestypes
