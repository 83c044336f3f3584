// The Tasks-menu command "Write SEQ File for Brintel": the dialog choosing
// the periods and the kind of run (TChSEQF), then the SEQ files written and
// shown in the solution viewer.
#pragma once

#include <string>
#include <vector>

namespace dravol {

// The dialog's state and rules (indices 0-based into the period lists).
struct TChSEQ {
  std::vector<std::string> Periods;  // d(1) .. d(NumYear)
  std::vector<std::string> Types;    // "Base", ["Rerun",] "Policy", "Differences (Policy v ...)"
  int Start = 0, End = 0, Type = 0;
  bool LoadIntoBrintel = true;
  int PolStYearNo = 1;
  void StartYearListBoxClick();
  void EndYearListBoxClick();
  void WhichTypeRadioGroupClick();
  // The sim type of the chosen type (1, 2 or 3) and whether it is Differences.
  int SimType(bool& Differences) const;
};
TChSEQ NewChSEQ();

// Writes the SEQ files of the choice and says so (launching the viewer when asked).
void WriteSEQFileFromChoice(const TChSEQ& C);
// The whole command with its dialog.
void WriteSEQFileforBrintel1Click();

}  // namespace dravol
