// Accuracy summaries of a solver log. When the solver extrapolates from
// several multi-step solutions it prints, per subinterval and for the whole
// simulation, how many results are accurate to 0..6 significant figures, for
// the variables' levels and for the updated data. These routines read them
// back from a finished log and turn each summary into a score (0 to 60) and a
// face number (0 to 10).
//
// Slots: each subinterval's summary is kept in the slot of its number, and
// an overall summary in its own slot after the last subinterval read
// (OverAllSummarySubInt), so every subinterval stays visible beside it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dvaccsum {

enum TSumType { tstVars, tstData };
inline constexpr int kMaxSlot = 300;

struct TAccSummary {
  std::int32_t NSubInt = 0;
  bool IsOverallSummary = false;
  bool OverAllSummaryHasDataSummary = false;
  std::int32_t OverAllSummarySubInt = -1;
  std::array<std::int32_t, 2> OverAllSubInt{-1, -1};
  std::array<std::int32_t, 2> WorstSubInt{1, 1};
  std::array<std::array<float, 2>, kMaxSlot + 1> TheScore{};
  std::array<std::array<std::int32_t, 2>, kMaxSlot + 1> TheFaceNo{};
  std::array<std::array<std::array<std::int32_t, 7>, 2>, kMaxSlot + 1> DecPlaces{};
  std::array<bool, kMaxSlot + 1> IsSomeDataHere{};
  std::array<bool, kMaxSlot + 1> IsDataSummaryHere{};
};
using PAccSummary = TAccSummary*;

// Lines of a log with a cursor (0-based index of the next line to read).
struct TLineCursor {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  bool EOF_() const { return pos >= lines.size(); }
  std::string ReadLn() { return EOF_() ? std::string() : lines[pos++]; }
  void GotoPos(std::int64_t p) {
    pos = p <= 0 ? 0 : static_cast<std::size_t>(std::min<std::int64_t>(p, static_cast<std::int64_t>(lines.size())));
  }
};

void GetFaceNo(const std::array<std::int32_t, 7>& Places, std::int32_t& FaceNo, float& Score);
bool GetPlacesSumry(TLineCursor& List, std::array<std::int32_t, 7>& Places, std::int32_t& FaceNo, float& Score,
                    std::string& Emes);
void GetWorst(TAccSummary& AccSum, bool ExcludeOverall);
bool GetAccSummary2(const std::string& LogFileName, std::int32_t NumUpdatedDataFiles, bool NewDataSummaries,
                    bool ExpectOneSubInt, bool OverallOnly, std::int32_t Slot, PAccSummary AccSum, std::string& Emes);
bool GetAccSummary(const std::string& LogFileName, std::int32_t NumUpdatedDataFiles, bool NewDataSummaries,
                   PAccSummary AccSum, std::string& Emes);

}  // namespace dvaccsum
