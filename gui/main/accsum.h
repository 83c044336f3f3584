// The accuracy summary of one solution: for the variables and the updated
// data, how many values were judged accurate to 0..6 significant figures,
// drawn as seven bars, for the whole simulation or one subinterval, with a
// face score for every subinterval. TAccSummaryView holds the rules of the
// dialog; TAccSummaryDlg draws it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gui/data/dvaccsum.h"
#include "platform/window/window.h"

namespace dravol {

// x rounded to the nearest integer, ties to the even neighbour.
int RoundEven(double X);

// The bar colours by number of figures 0..6 (RGB).
inline constexpr std::array<std::uint32_t, 7> kBarColours = {0x800000, 0xFF0000, 0xFFFF00, 0x008000,
                                                             0x00FFFF, 0x0000FF, 0x000080};
inline constexpr int kBarMaxLength = 370;

class TAccSummaryView {
 public:
  // Opens on the overall entry, else the worst subinterval of the variables.
  TAccSummaryView(const dvaccsum::TAccSummary& Summary, const std::string& CaptionPrefix);
  const dvaccsum::TAccSummary& Summary;
  std::string CaptionString;
  int DispSubInt = 1;
  dvaccsum::TSumType ShowWhat = dvaccsum::tstVars;

  // The "Data" tab is offered unless the overall summary lacks data.
  bool DataTabShown() const;
  std::array<int, 7> Counts() const;
  std::array<int, 7> BarLengths() const;
  std::string Caption() const;

  // One item of the subinterval list (entry k = index + 1).
  struct Item {
    std::string Label;       // "Overall", " " or "Subinterval " + k
    int LeftFace = 0;        // the variables' face
    std::string LeftText;    // its number, + " worst"
    bool RightPicture = true;
    int RightFace = 0;
    std::string RightText;   // the data's number (+ " worst"), or "-"
  };
  int ItemCount() const { return Summary.NSubInt; }
  Item ItemOf(int k) const;

  void ChooseEntry(int ItemIndex) { DispSubInt = ItemIndex + 1; }
  void ChooseKind(dvaccsum::TSumType Kind) { ShowWhat = Kind; }
};

// The modal dialog (help context as given; the caller's summary is only read).
void ShowAccSummary2(const dvaccsum::TAccSummary& Summary, bool UseDefaultPosition, const std::string& CaptionPrefix,
                     int HelpContext);

// Reads the log of one sim and shows its summary (the accuracy view of the
// Results page and of a cell of the grid of all runs); a message when the
// log has none.
void ViewAccuracySummaryOfSim(int SimType, int Period, bool UseDefaultPosition);

}  // namespace dravol
