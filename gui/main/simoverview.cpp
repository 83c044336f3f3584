/*
 * Turns what is typed, pasted or clicked for the sim overview into values of the shared sim
 * record, and builds the texts that go with them. The functions on names and years are plain text
 * conversions that leave the record alone. The change functions use them, store the result,
 * recalculate the period years where these depend on it, and have the form refresh itself. The
 * rest checks the page, words the notice about saved details and works out layout sizes.
 */
#include "gui/main/simoverview.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "gui/forms/workarea.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simhelpers.h"
#include "gui/state/dravol.h"
#include "gui/support/kxsysutils_paths.h"

namespace dravol {

namespace {

// Accepts only a string that is a number to its last character: "12a", a leading blank, an empty
// text and an overflow all fail. A failed call may still have changed v ("12a" leaves 12), so
// callers must set their own value on false, as both here do.
bool ParseInt(const std::string& s, int& v) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// Always gives exactly three characters: "a-" becomes "AZZ" and an empty text "ZZZ". The sim name
// functions below rely on that length.
std::string SimNameFromEdit(const std::string& Text) {
  std::string n;
  for (char c : Text) {
    const unsigned char u = static_cast<unsigned char>(c);
    // The unsigned value keeps isalnum within its defined range, and the 0x80 test shuts out
    // letters that a locale might add. Each byte of a longer UTF-8 character becomes its own Z.
    n += (std::isalnum(u) && u < 0x80) || c == '_' ? static_cast<char>(std::toupper(u)) : 'Z';
    if (n.size() == 3) break;
  }
  while (n.size() < 3) n += 'Z';
  return n;
}

const char* const kSimNameEditCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_ ";

// Empty when every character may be typed, otherwise a sentence naming each refused character
// once, in order of first appearance. A blank passes here, though SimNameFromEdit later makes it a
// Z.
std::string SimNameTypedRefusal(const std::string& Typed) {
  const std::string allowed = kSimNameEditCharacters;
  std::vector<std::string> refused;
  for (std::size_t i = 0; i < Typed.size();) {
    // One character: a byte below 128, or a UTF-8 lead byte with the
    // bytes that continue it.
    std::size_t n = 1;
    while (i + n < Typed.size() && (static_cast<unsigned char>(Typed[i + n]) & 0xC0) == 0x80) ++n;
    // Kept whole, so that the message can quote an accented letter instead of half of one.
    const std::string c = Typed.substr(i, n);
    i += n;
    if (c.size() == 1 && allowed.find(c[0]) != std::string::npos) continue;
    if (std::find(refused.begin(), refused.end(), c) == refused.end()) refused.push_back(c);
  }
  if (refused.empty()) return {};
  // Shown in quotes a newline or a tab reads as a blank, which a name
  // takes: they are named.
  auto name = [](const std::string& c) -> std::string {
    if (c == "\n") return "a newline";
    if (c == "\r") return "a carriage return";
    if (c == "\t") return "a tab";
    if (c.size() == 1 && (static_cast<unsigned char>(c[0]) < 0x20 || c[0] == 0x7f)) {
      static const char* const hex = "0123456789ABCDEF";
      const unsigned char u = static_cast<unsigned char>(c[0]);
      // The two hex digits are the high and low four bits: 0x1B reads U+001B.
      return std::string("the control character U+00") + hex[u >> 4] + hex[u & 15];
    }
    return "\"" + c + "\"";
  };
  std::string named;
  for (std::size_t k = 0; k < refused.size(); ++k)
    named += (k == 0 ? "" : k + 1 == refused.size() ? " and " : ", ") + name(refused[k]);
  // Makes "a newline" start the sentence as "A newline"; a leading quote mark is left as it is.
  // There is a first character to change, since at least one was refused.
  named[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(named[0])));
  return named +
         " cannot be part of a sim name: a sim name holds only the letters A to Z, digits and \"_\" (it makes "
         "the names of the files each period writes).";
}

// Characters are checked before length. Past that check each one is a single byte, so size()
// counts characters.
std::string SimNamePasteRefusal(const std::string& Pasted) {
  if (std::string why = SimNameTypedRefusal(Pasted); !why.empty()) return why;
  if (Pasted.size() <= 3) return {};
  return "\"" + Pasted + "\" cannot be pasted into a sim name: a sim name has 3 characters.";
}

// The name after a paste. With "ABC" and "B" selected, pasting "X" gives "AXC"; with the cursor at
// 2 and no selection, pasting "XY" gives "AXY". More than three bytes give an empty string, which
// also keeps 3 - n from going below 0.
std::string SimNameAfterPaste(const std::string& Name, int SelStart, int SelLength, const std::string& Pasted) {
  if (Pasted.size() > 3) return {};
  const int n = static_cast<int>(Pasted.size());
  // Brought to three characters first, so the positions cut and replaced below lie inside it.
  std::string name = SimNameFromEdit(Name);
  const int at = std::clamp(SelStart, 0, 3);
  // Over the selection, the rest moving up behind the text; without one,
  // over the characters after the cursor. Either way the text whole.
  std::string rest = SelLength > 0 ? name.substr(0, static_cast<std::size_t>(at)) +
                                         name.substr(static_cast<std::size_t>(std::min(3, at + SelLength)))
                                   : name;
  // Moves the start left when the text would run past the third place: two characters at cursor 2
  // start at 1.
  const int from = std::min(at, 3 - n);
  if (SelLength > 0)
    rest.insert(static_cast<std::size_t>(std::min(from, static_cast<int>(rest.size()))), Pasted);
  else
    rest.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(n), Pasted);
  // Cuts or fills to three again: "XY" over the "A" of "ABC" makes "XYBC" and so "XYB".
  return SimNameFromEdit(rest);
}

// Blanks count as zeros and the text is made four long, so "20 4" gives 2004 and "19" gives 1900.
// If that is no number, Year takes the current start year, while the returned text stays as typed
// and filled.
std::string StartYearText(const std::string& Text, int CurrentStartYear, int& Year) {
  std::string t = Text;
  for (char& c : t)
    if (c == ' ') c = '0';
  t.resize(4, '0');
  if (!ParseInt(t, Year)) Year = CurrentStartYear;
  return t;
}

// Here blanks are dropped, not turned into zeros, so "1 " is 1 and not 10. Text that is no number
// gives 10.
int NumYearFromEdit(const std::string& Text) {
  std::string t;
  for (char c : Text)
    if (c != ' ') t += c;
  int n = 0;
  if (!ParseInt(t, n)) n = 10;
  return n;
}

// False when nothing was changed: for a Tag outside 1 to 3, which would index past the names, or
// for text equal to the stored name. What is stored is the three-character form, not the text as
// typed.
bool SimnameMaskEditChange(int Tag, const std::string& Text) {
  auto& R = SimRec();
  if (Tag < 1 || Tag > 3 || Text == R.SimName[Tag]) return false;
  R.SimName[Tag] = SimNameFromEdit(Text);
  Form().SetUpCMFtableChangeYears();
  return true;
}

bool StartYearMaskEditChange(const std::string& Text) {
  auto& R = SimRec();
  // The text stands for the data year, one below StartYear, so it is compared with that.
  if (Text == std::to_string(R.StartYear - 1)) return false;
  int year = 0;
  StartYearText(Text, R.StartYear, year);
  R.StartDataYear = year;
  simdet::CalcDataYearForPeriod(R);
  return true;
}

void NumYearMaskEditChange(const std::string& Text) {
  auto& R = SimRec();
  // The upper limit keeps period loops within the per-period arrays. 0 is let through and becomes
  // 1 in SimOverviewPageOk.
  R.NumYear = std::clamp(NumYearFromEdit(Text), 0, simdet::kMaxYear);
  simdet::CalcDataYearForPeriod(R);
  Form().UpdateLengthPeriodsStuff();
}

// The box just clicked decides. Checking it sets its unit; clearing it goes back to years only if
// the other box is clear too, and otherwise the unit stays.
void TimeUnitBoxesClicked(bool Quarters, bool QuartersChecked, bool MonthsChecked) {
  auto& R = SimRec();
  const bool nowChecked = Quarters ? QuartersChecked : MonthsChecked;
  const bool otherChecked = Quarters ? MonthsChecked : QuartersChecked;
  if (nowChecked)
    R.TimeUnit = Quarters ? "quarter" : "month";
  else if (!otherChecked)
    R.TimeUnit = "year";
  // Month 11 has no counterpart among four quarters, so a change to quarters makes it 4. With
  // years the number is left alone.
  const int top = R.TimeUnit == "quarter" ? 4 : R.TimeUnit == "month" ? 12 : 0;
  if (top > 0) R.StartDataQuarterOrMonth = std::clamp(R.StartDataQuarterOrMonth, 1, top);
  simdet::CalcDataYearForPeriod(R);
  Form().SetupSimOverviewPage();
}

std::vector<std::string> LengthPeriodsItems() {
  const auto& R = SimRec();
  std::vector<std::string> items;
  for (int i = 1; i <= R.NumYear && i <= simdet::kMaxYear; ++i) {
    const int len = R.LengthPeriods[i];
    items.push_back("Period " + std::to_string(i) + " is " + std::to_string(len) + " " + R.TimeUnit +
                    (len >= 2 ? "s" : ""));
  }
  return items;
}

std::string LengthPeriodsLabelCaption() { return "Lengths of Periods in " + SimRec().TimeUnit + "s :"; }

// Puts 0 periods up to 1 before the end year is worked out. Start year 9990 with 11 periods ends
// in 10000 and is refused, with the page brought up for the user to change.
bool SimOverviewPageOk() {
  auto& R = SimRec();
  if (R.NumYear == 0) {
    R.NumYear = 1;
    Form().SetupSimOverviewPage();
  }
  if (R.StartYear + R.NumYear - 1 > 9999) {
    workarea::KXMsgDlg(
        "Please adjust Starting Year and/or Number of Years on Sim Overview page so that ending year is at most "
        "9999.",
        wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
    Form().ShowPage(2);
    return false;
  }
  return true;
}

// Empty when no saved details exist under the present names, so a caller has nothing to show.
// Rerun is left out of the list when the base is not rerun.
std::string CheckSimNameChangeMessage() {
  const auto& R = SimRec();
  const std::string ds1 = simdet::GetOfferDS1Name(simdet::model.ModelName, R.SimName, R.DravolinFileNames, R.SimDir,
                                                  state.DoNotRerunBaseWithPolClosures);
  if (!kxsysutils::FileExists(ds1)) return {};
  static const char* words[] = {"Base", "Rerun", "Policy"};
  std::string list;
  for (int t = 1; t <= 3; ++t) {
    if (t == 2 && state.DoNotRerunBaseWithPolClosures) continue;
    if (!R.SimName[t].empty()) list += std::string("   ") + words[t - 1] + ": " + R.SimName[t];
  }
  return "You have changed the Sim Names to:\r\n" + list +
         "\r\nYou have previously saved Simulation Details relating to these names.\r\n"
         "Maybe you really intended to load these Simulation Details.\r\n"
         "[Loading these Simulation Details will load the information you saved earlier\r\n"
         "  to the Model/Data, Sim Overview and Closure/Shock pages.\r\n"
         " It will also load information about when you have run parts of the Base etc.]\r\n"
         "You can load these Simulation Details via the menu item\r\n"
         " \"Load Simulation Details...\" under the File menu.";
}

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int NearestEven(double X) { return static_cast<int>(std::nearbyint(X)); }

// Sizes as multiples of U. With U = 10, H is 15, D 2 (from 1.8), L 168 and BottomPanel 25. H uses
// whole-number division, so U = 5 gives 7. The minimum sizes are capped by the given maximum, so
// the form is never required to be larger than that.
TLayoutUnits LayoutUnits(int U, bool REShown, int MaxWidth, int MaxHeight) {
  TLayoutUnits l;
  l.U = U;
  l.H = 3 * U / 2;
  l.B = 8 * U;
  l.S = 4 * U;
  l.D = NearestEven(0.18 * U);
  l.L = NearestEven(2.1 * 8 * U);
  l.BottomPanel = NearestEven(2.5 * U);
  l.MinWidth = std::min(53 * U, MaxWidth);
  l.MinHeight = std::min(MaxHeight, (REShown ? 43 : 38) * U);
  return l;
}

}  // namespace dravol
