// The percentage-change calculator of the View menu: two percentage changes
// and a number of periods are typed in, every other cell that follows from
// them is computed (combined, compounded, and the changes that undo them).
// TChangeCalc holds the state of the dialog's cells and its rules;
// TChangeCalcForm draws it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/window/window.h"

namespace dravol {

class TChangeCalc {
 public:
  // Rows 1 "Normal", 2 "Reversed"; columns 1 "Change 1", 2 "Change 2",
  // 3 "Combined", 4 "Compounded".
  struct Cell {
    int Row = 1, Col = 1;
    bool operator==(const Cell&) const = default;
  };

  TChangeCalc();  // the opening worked example: 1.0, 2.0 and 10 periods, calculated

  // The texts of the cells as shown (and typed), by row and column 1-based.
  std::string& Text(int Row, int Col) { return texts_[Row - 1][Col - 1]; }
  std::string NPeriodText = "10";
  bool Marked(int Row, int Col) const;
  Cell ThisCell() const { return this_; }
  Cell LastCell() const { return last_; }

  // A value cell receives the focus: the inputs become the last two cells entered.
  void Enter(int Row, int Col);
  // "Calculate". False after an error (Error holds its text; FocusCell the
  // cell to focus, or {0, 0} for the period edit, or {-1, -1} for none).
  bool CalculateAll();
  std::string Error;
  Cell FocusCell{-1, -1};

  static double combine(double a, double b);
  static double discombine(double a, double c);
  static bool reverse(double a, double& r);
  static bool compound(double a, double n, double& r);
  static std::string FormatValue(double v);  // fixed, eight decimals, "."

 private:
  bool ReadCellValue(Cell c);
  void SetCellValue(int Row, int Col, double v);
  std::array<std::array<std::string, 4>, 2> texts_;
  std::array<std::array<double, 4>, 2> values_{};
  std::array<std::array<bool, 4>, 2> known_{};
  Cell this_{1, 1}, last_{1, 2};
};


}  // namespace dravol

namespace dravol {

// The dialog over TChangeCalc. A cell typed into becomes an input, as a
// cell entered does.
class TChangeCalcForm : public wnd::TForm {
 public:
  TChangeCalcForm();
  TChangeCalc Calc;
  std::array<std::array<wnd::TEdit*, 4>, 2> E{};  // E11 .. E24
  wnd::TEdit* NPeriodEdit;
  wnd::TLabel* Label1;
  wnd::TButton* CalcBtn;
  wnd::TButton* CloseBtn;
  wnd::TButton* HelpBtn;
  void CalcBtnClick();

  // The marking of the input cells: red 175, green 238, blue 238.
  static constexpr std::uint32_t kMarkColour = 0xAFEEEE;

 private:
  void ShowTexts();
  void ShowMarks();
};

// The View menu's "%Change Calculator" (help context 7185).
void ShowChangeCalcForm();

}  // namespace dravol
