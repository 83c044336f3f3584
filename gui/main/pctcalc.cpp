// The percentage-change calculator: the rules of its cells and its dialog.
#include "gui/main/pctcalc.h"

#include "gui/forms/kxhelp.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "gui/forms/kxhelp.h"
#include "gui/forms/workarea.h"

namespace dravol {

namespace {

// Text of blanks alone gives "" before the substr call, which would throw with a start of npos.
std::string TrimBlanks(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The language-neutral reading: a point as the decimal separator, the whole text a number.
bool ReadReal(const std::string& text, double& v) {
  std::string t = TrimBlanks(text);
  // from_chars accepts no leading plus sign, so one is removed first: "+2.5" is read as 2.5.
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty()) return false;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  // Parsing must reach the end of the text: "1,5" stops at the comma and is refused. from_chars
  // also accepts "inf" and "nan", which isfinite turns away.
  return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(v);
}

// Reads like ReadReal but for whole numbers: "2.5" stops at the point and fails. Values outside 32
// bits fail as well, so 3000000000 is reported as not an integer.
bool ReadInt(const std::string& text, long long& v) {
  std::string t = TrimBlanks(text);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty()) return false;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return r.ec == std::errc() && r.ptr == t.data() + t.size() && v >= INT32_MIN && v <= INT32_MAX;
}

int OthRow(int r) { return r == 1 ? 2 : 1; }

}  // namespace

double TChangeCalc::combine(double a, double b) { return ((1 + a / 100) * (1 + b / 100) - 1) * 100; }

// Divides the combined factor by the known one: 1.0302 / 1.01 = 1.02, so 2 percent. Since a
// product has no order, the same formula finds either change from the other.
double TChangeCalc::discombine(double a, double c) { return ((1 + c / 100) / (1 + a / 100) - 1) * 100; }

// Inverts the growth factor: 1 percent is undone by 1 / 1.01, about -0.99009901 percent. A change
// of exactly -100 has no inverse, so the result is false and r stays untouched.
bool TChangeCalc::reverse(double a, double& r) {
  if (1 + a / 100 == 0) return false;
  r = (1 / (1 + a / 100) - 1) * 100;
  return true;
}

// Raises the growth factor to the power n by logarithm, so a fractional n takes a root: 3.02 with
// n = 10 gives 34.65282071, and that with n = 1/10 gives 3.02 again.
bool TChangeCalc::compound(double a, double n, double& r) {
  const double e = n * std::log(1 + a / 100);
  // A double overflows in exp a little above 709; this limit stops earlier. 1000 percent over 1000
  // periods gives e of about 2398 and is refused.
  if (e > 500) {
    r = 0;
    return false;
  }
  r = (std::exp(e) - 1) * 100;
  return true;
}

std::string TChangeCalc::FormatValue(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.8f", v);
  return buf;
}

TChangeCalc::TChangeCalc() {
  // These two cells are the ones this_ and last_ start on, so their texts must be set before the
  // calculation reads them.
  Text(1, 1) = "1.0";
  Text(1, 2) = "2.0";
  NPeriodText = "10";
  CalculateAll();
}

bool TChangeCalc::Marked(int Row, int Col) const {
  const Cell c{Row, Col};
  return c == this_ || c == last_;
}

void TChangeCalc::Enter(int Row, int Col) {
  const Cell c{Row, Col};
  // Entering a current input again changes nothing, so typing several characters in one cell does
  // not push out the other input. Otherwise the older one drops out: with this_ at (1,1) and last_
  // at (1,2), entering (1,3) keeps (1,1).
  if (c == this_ || c == last_) return;
  last_ = this_;
  this_ = c;
}

bool TChangeCalc::ReadCellValue(Cell c) {
  const std::string& t = texts_[c.Row - 1][c.Col - 1];
  double v = 0;
  if (!ReadReal(t, v)) {
    Error = "\"" + t + "\" is not a number.\r\nPlease enter a real number.";
    FocusCell = c;
    return false;
  }
  // The bound keeps the growth factor of an input above 0.001, so the divisions and logarithms
  // that follow start from a positive number.
  if (v <= -99.9) {
    Error = "Percent change must be greater than -99.9.\r\nPlease enter number again.";
    FocusCell = c;
    return false;
  }
  values_[c.Row - 1][c.Col - 1] = v;
  known_[c.Row - 1][c.Col - 1] = true;
  return true;
}

// Used for computed cells only, so the text typed into an input stays as it was. Later steps work
// with the unrounded value, not with the eight decimals shown.
void TChangeCalc::SetCellValue(int Row, int Col, double v) {
  values_[Row - 1][Col - 1] = v;
  known_[Row - 1][Col - 1] = true;
  texts_[Row - 1][Col - 1] = FormatValue(v);
}

// Checks the period and the two inputs, then fills in the other six cells. Errors found before the
// question marks are written leave the earlier results on show.
bool TChangeCalc::CalculateAll() {
  Error.clear();
  FocusCell = {-1, -1};
  long long n = 0;
  if (!ReadInt(NPeriodText, n)) {
    Error = "\"" + NPeriodText + "\" is not an integer.\r\nPlease enter an integer.";
    return false;
  }
  if (n <= 0) {
    Error = "Number of periods must be 1 or greater.\r\nPlease enter an integer >=1.";
    FocusCell = {0, 0};
    return false;
  }
  // As a double, so that 1 / N below is a fraction and not an integer division.
  const double N = static_cast<double>(n);
  for (auto& row : known_) row.fill(false);
  // The newest input is read first, so when both are bad the error and the focus go to that one.
  if (!ReadCellValue(this_) || !ReadCellValue(last_)) return false;
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 4; ++c)
      if (!known_[r - 1][c - 1]) Text(r, c) = "?";
  auto K = [&](int r, int c) { return known_[r - 1][c - 1]; };
  auto V = [&](int r, int c) { return values_[r - 1][c - 1]; };
  // This has to come before the filling loop, which itself makes both cells of a column known.
  for (int c = 1; c <= 4; ++c)
    if (K(1, c) && K(2, c)) {
      Error = "You must not specify 2 numbers in the same column!";
      return false;
    }
  // Combined and Compounded follow from each other, in either row, so two inputs there would say
  // nothing about how the change splits into Change 1 and Change 2.
  int inLast2 = 0;
  for (int r = 1; r <= 2; ++r)
    for (int c = 3; c <= 4; ++c) inLast2 += K(r, c) ? 1 : 0;
  if (inLast2 >= 2) {
    Error = "You must not specify 2 numbers in the last 2 columns!";
    return false;
  }

  // Overflow is only noted here, so the cells that can still be computed get their values before
  // the error is returned.
  bool overflow = false;
  // Repeats until a pass adds nothing. Each set makes an unknown cell known, so the loop ends; an
  // overflow leaves its cell unknown and does not ask for another pass. Inputs 34.65282071 in
  // (1,4) and -0.99009901 in (2,1) give (1,3) and (1,1) in the first pass, then (1,2) in the
  // second.
  for (bool changed = true; changed;) {
    changed = false;
    auto set = [&](int r, int c, double v) {
      SetCellValue(r, c, v);
      changed = true;
    };
    for (int r = 1; r <= 2; ++r) {
      for (int c = 1; c <= 4; ++c) {
        if (K(r, c) && !K(OthRow(r), c)) {
          double x = 0;
          if (!reverse(V(r, c), x)) {
            Text(OthRow(r), c) = "infinity";
            overflow = true;
          } else {
            set(OthRow(r), c, x);
          }
        }
      }
      if (K(r, 1) && K(r, 2) && !K(r, 3)) set(r, 3, combine(V(r, 1), V(r, 2)));
      if (K(r, 1) && K(r, 3) && !K(r, 2)) set(r, 2, discombine(V(r, 1), V(r, 3)));
      if (K(r, 2) && K(r, 3) && !K(r, 1)) set(r, 1, discombine(V(r, 2), V(r, 3)));
      double x = 0;
      // The nth root: a compounded 34.65282071 over 10 periods goes back to 3.02 for one period.
      if (K(r, 4) && !K(r, 3)) {
        if (!compound(V(r, 4), 1 / N, x)) {
          Text(r, 3) = "infinity";
          overflow = true;
        } else {
          set(r, 3, x);
        }
      }
      // Inputs of -99.89 and 2 over 10 periods make Compounded round to exactly -100, which cannot
      // be reversed. It is still no overflow, because row 2 gets its own Compounded from its
      // Combined later in the same pass.
      if (K(r, 3) && !K(r, 4)) {
        if (!compound(V(r, 3), N, x)) {
          Text(r, 4) = "infinity";
          overflow = true;
        } else {
          set(r, 4, x);
        }
      }
    }
  }
  if (overflow) {
    Error = "OverFlow";
    return false;
  }
  return true;
}

}  // namespace dravol

namespace dravol {

// Calc is constructed before this body runs, so the worked example is already calculated when the
// controls are made.
TChangeCalcForm::TChangeCalcForm() {
  SetCaption(" Calculator for combining and compounding percentage changes");
  DialogKind = "calculator";
  HelpContext = 7185;
  SetClientSize(520, 260);
  SetColour(0xFFFBF0);  // cream
  Label1 = new wnd::TLabel(this);
  Label1->Name = "Label1";
  Label1->WordWrap = true;
  Label1->SetBounds(8, 8, 504, 60);
  Label1->SetCaption(
      "Use this calculator to see the results of combining, compounding and reversing percentage changes. You must "
      "specify 3 numbers (marked with bold font and blue background); one of these must be the number of periods. "
      "Enter percentage change values into TWO of the other edit boxes. Then click Calculate.\r\nClick Help to see "
      "examples of the different ways to use this calculator.");
  static const char* cols[4] = {"Change 1", "Change 2", "Combined", "Compounded"};
  static const char* rows[2] = {"Normal", "Reversed"};
  for (int c = 0; c < 4; ++c) {
    auto* l = new wnd::TLabel(this);
    l->Name = std::string("ColLabel") + std::to_string(c + 1);
    l->SetCaption(cols[c]);
    l->SetBounds(90 + c * 105, 80, 100, 18);
  }
  for (int r = 0; r < 2; ++r) {
    auto* l = new wnd::TLabel(this);
    l->Name = std::string("RowLabel") + std::to_string(r + 1);
    l->SetCaption(rows[r]);
    l->SetBounds(8, 102 + r * 30, 80, 18);
    // Rows and columns count from 0 here and from 1 in Calc and in the names: E[0][2] is "E13" and
    // shows Calc.Text(1, 3).
    for (int c = 0; c < 4; ++c) {
      auto* e = new wnd::TEdit(this);
      e->Name = "E" + std::to_string(r + 1) + std::to_string(c + 1);
      e->SetBounds(90 + c * 105, 100 + r * 30, 100, 22);
      // Entering a cell makes it an input, as typing into it does.
      e->OnEnter = [this, r, c](wnd::TEdit&) {
        Calc.Enter(r + 1, c + 1);
        ShowMarks();
      };
      e->OnChange = [this, r, c](wnd::TEdit& ed) {
        Calc.Enter(r + 1, c + 1);
        Calc.Text(r + 1, c + 1) = ed.Text();
        ShowMarks();
      };
      // Once a cell has been left, the first click back into it selects
      // its whole text; later clicks place the caret.
      e->OnExit = [](wnd::TEdit& ed) {
        ed.OnClick = [](wnd::TEdit& clicked) {
          clicked.SelectAll();
          clicked.OnClick = nullptr;
        };
      };
      E[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = e;
    }
  }
  auto* nl = new wnd::TLabel(this);
  nl->Name = "NPeriodLabel";
  nl->SetCaption("Number of periods");
  nl->SetBounds(8, 172, 120, 18);
  NPeriodEdit = new wnd::TEdit(this);
  NPeriodEdit->Name = "NPeriodEdit";
  NPeriodEdit->SetNumbersOnly(true);
  NPeriodEdit->SetBounds(130, 170, 60, 22);
  // No new marking is needed, as the period is an input at all times.
  NPeriodEdit->OnChange = [this](wnd::TEdit& ed) { Calc.NPeriodText = ed.Text(); };
  auto button = [&](const char* name, const char* caption, int left) {
    auto* b = new wnd::TButton(this);
    b->Name = name;
    b->SetCaption(caption);
    b->SetBounds(left, 220, 90, 28);
    return b;
  };
  CalcBtn = button("CalcBtn", "Calculate", 90);
  CalcBtn->Default = true;
  CalcBtn->OnClick = [this](wnd::TButton&) { CalcBtnClick(); };
  CloseBtn = button("CloseBtn", "Close", 200);
  CloseBtn->ModalResult = wnd::mrOk;
  HelpBtn = button("HelpBtn", "Help", 310);
  HelpBtn->OnClick = [this](wnd::TButton&) { kxhelp::ShowHelpContext(HelpContext); };
  DefaultResult = wnd::mrOk;
  ShowTexts();
}

// Depends on SetText not calling OnChange: if it did, E23 and E24, written last, would end up as
// the inputs.
void TChangeCalcForm::ShowTexts() {
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 4; ++c) E[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)]->SetText(Calc.Text(r, c));
  NPeriodEdit->SetText(Calc.NPeriodText);
  ShowMarks();
}

// The three inputs (the last two cells entered and the number of periods)
// in bold type on the marking colour; every other cell plain on white.
void TChangeCalcForm::ShowMarks() {
  auto style = [](wnd::TEdit* e, bool marked) {
    e->SetColour(marked ? kMarkColour : 0xFFFFFF);
    wnd::TFont f = e->Font();
    f.Bold = marked;
    e->SetFont(f);
  };
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 4; ++c)
      style(E[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)], Calc.Marked(r, c));
  style(NPeriodEdit, true);
}

void TChangeCalcForm::CalcBtnClick() {
  const bool ok = Calc.CalculateAll();
  // Shown after a failure too, so that question marks and "infinity" are visible behind the
  // message.
  ShowTexts();
  if (ok) return;
  workarea::KXMsgDlg(Calc.Error, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7185);
  // A cell named here is one of the two inputs, so focusing it does not change which cells are
  // marked. Row -1 leaves the focus alone.
  const auto f = Calc.FocusCell;
  if (f.Row == 0)
    NPeriodEdit->SetFocus();
  else if (f.Row >= 1)
    E[static_cast<std::size_t>(f.Row - 1)][static_cast<std::size_t>(f.Col - 1)]->SetFocus();
}

void ShowChangeCalcForm() {
  // A new form each time, so the dialog opens with the worked example and not with the values last
  // typed.
  TChangeCalcForm f;
  f.ShowModal();
}

}  // namespace dravol
