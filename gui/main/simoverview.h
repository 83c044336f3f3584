// The rules of the Sim Overview page, apart from its controls: what the
// edits make of the text typed into them, the lists the page shows, the
// check of the periods, and the layout arithmetic of the main window (one
// unit, the font height, drives every size).
#pragma once

#include <string>
#include <vector>

namespace dravol {

// A sim name from an edit's text: blanks, and anything but letters, digits
// and "_", become "Z"; padded or cut to three characters with "Z"; upper
// case. A name is part of every output file name.
std::string SimNameFromEdit(const std::string& Text);
// What a sim name's edit lets the user type: what a name holds (letters A
// to Z, digits, "_"), and the blank, which the name makes "Z".
extern const char* const kSimNameEditCharacters;
// Why a text typed or pasted into a sim name's edit is refused (it holds a
// character no name may hold, such as a letter beyond A to Z: a name is
// part of every file name a period writes): the characters named; "" when
// every character may be typed.
// A character that shows nothing is named in words ("a newline", "a tab").
std::string SimNameTypedRefusal(const std::string& Typed);
// The name after a paste into its edit of a text every character of which
// the edit takes: the text is taken whole, over the selection (else over
// the characters after the cursor, as typing into a full name does), from
// an earlier place where it would reach beyond the third character. ""
// when the text is longer than a name (refused: SimNamePasteRefusal).
std::string SimNameAfterPaste(const std::string& Name, int SelStart, int SelLength, const std::string& Pasted);
// Why a pasted text is refused: a character no name may hold (as typed),
// or more characters than a name has; "" when it is taken.
std::string SimNamePasteRefusal(const std::string& Pasted);
// The first-year edit: blanks become "0", padded or cut to four characters
// with "0". Year is that number, or CurrentStartYear when it is none.
std::string StartYearText(const std::string& Text, int CurrentStartYear, int& Year);
// The number-of-periods edit: blanks removed; 10 when empty or not a number.
int NumYearFromEdit(const std::string& Text);

// Edit handlers on SimRec(): true when the record changed.
bool SimnameMaskEditChange(int Tag, const std::string& Text);
bool StartYearMaskEditChange(const std::string& Text);
void NumYearMaskEditChange(const std::string& Text);
// "Use Quarters" / "Use Months" after a click (their new checked states).
void TimeUnitBoxesClicked(bool Quarters, bool QuartersChecked, bool MonthsChecked);

// "Period 1 is 1 year", ... for periods 1 to NumYear.
std::vector<std::string> LengthPeriodsItems();
std::string LengthPeriodsLabelCaption();
// At least one period, last year at most 9999 (with the message otherwise).
bool SimOverviewPageOk();
// The message shown when saved sim details exist for the new names; empty
// when they do not.
std::string CheckSimNameChangeMessage();

// Makes Folder the working folder: the model under the old folder moves
// with it, the model is loaded again and the first-period list checked.
void ChangeWorkingFolder(const std::string& Folder);

// The main window's layout quantities for the unit U (the font height in
// pixels). Halves round to the even integer.
int NearestEven(double X);
struct TLayoutUnits {
  int U = 0, H = 0, B = 0, S = 0, D = 0, L = 0, BottomPanel = 0;
  int MinWidth = 0, MinHeight = 0;
};
TLayoutUnits LayoutUnits(int U, bool REShown, int MaxWidth, int MaxHeight);

}  // namespace dravol
