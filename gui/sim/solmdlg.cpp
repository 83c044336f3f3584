/*
 * Holds the solution method and the automatic accuracy options, turns them into Command file
 * lines, descriptions and settings file entries, and runs the dialog that edits them. The dialog
 * works directly on the shared state: FormCreate keeps copies, the click and change handlers alter
 * the state at once, and FormClose either checks and keeps the result or puts the copies back.
 * Step counts are the exception, staying as text in the edit boxes until SaveSteps or CheckSteps
 * reads them. MethodTheModelRefuses holds the rules on what may be run, and the dialog applies it
 * after its own checks.
 */
#include "gui/sim/solmdlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "gui/forms/qmutil.h"
#include "gui/forms/workarea.h"
#include "gui/support/kxauditlog.h"
#include "platform/rtl/sysutils.h"

namespace solmdlg {

void ResetState() {
  state = State{};
  SetJohansen(state.MainSLMethod);
  SetDefaultAutoAccMethod(state.MainAutoAccMethod);
}

// Only the first step count matters while nSol is 1.
void SetJohansen(TSLMethod& M) {
  M.soltype = 1;
  M.nSol = 1;
  M.steps = {1, 3, 5};
  M.NonAutoAccSubInt = 1;
  M.AutoAccDo = false;
}

// 2, 4, 6 is increasing and all even, so this default meets the rules in MethodTheModelRefuses,
// with or without automatic accuracy.
void SetGragg(TSLMethod& M) {
  M.soltype = 3;
  M.nSol = 3;
  M.steps = {2, 4, 6};
  M.NonAutoAccSubInt = 1;
  M.AutoAccDo = false;
}

void SetDefaultAutoAccMethod(TAutoAccMethod& A) {
  A.AutoAccPercent = 80;
  A.AutoAccSubint = 2;
  A.AutoAccFigures = 4;
  A.AutoAccMinInt = 0.001;
  A.AutoAccFailStop = true;
  A.AutoAccCriterion = kestypes::TAutoAccCriterion::Data;
}

void CopySLMethod(const TSLMethod& Source, TSLMethod& Target) { Target = Source; }
void CopyAutoAccMethod(const TAutoAccMethod& Source, TAutoAccMethod& Target) { Target = Source; }

// Compares what affects a run, not every field. Two methods of type 1 are equal whatever their
// steps, step counts beyond nSol are ignored, and the fixed subintervals count only while
// automatic accuracy is off.
bool SLMEqual(const TSLMethod& A, const TSLMethod& B) {
  if (A.soltype != B.soltype) return false;
  if (A.soltype != 1) {
    if (A.nSol != B.nSol) return false;
    for (int i = 0; i < A.nSol && i < 3; ++i)
      if (A.steps[i] != B.steps[i]) return false;
  }
  if (A.AutoAccDo != B.AutoAccDo) return false;
  if (!A.AutoAccDo && A.NonAutoAccSubInt != B.NonAutoAccSubInt) return false;
  return true;
}

bool AutoAccMethodEqual(const TAutoAccMethod& A, const TAutoAccMethod& B) {
  // Compares lengths to 8 decimals, so a value that went through text and back still matches:
  // 0.001 becomes 100000 on both sides. Lengths below 5e-9 all round to 0 and compare equal.
  auto r8 = [](double x) { return std::round(x * 1e8); };
  return A.AutoAccPercent == B.AutoAccPercent && A.AutoAccSubint == B.AutoAccSubint &&
         A.AutoAccFigures == B.AutoAccFigures && r8(A.AutoAccMinInt) == r8(B.AutoAccMinInt) &&
         A.AutoAccCriterion == B.AutoAccCriterion && A.AutoAccFailStop == B.AutoAccFailStop;
}

namespace {

// The names are stored from 0 and soltype counts from 1. The exception also reaches callers of
// SolCMFline1 and the descriptions, so those need a soltype of 1 to 4.
const char* MethodName(int soltype) {
  if (soltype < 1 || soltype > 4) throw std::out_of_range("Range check error: soltype " + std::to_string(soltype));
  return SLMethodNames[static_cast<std::size_t>(soltype - 1)];
}

// Steps 2, 4, 6 with nSol 3 give "2-4-6 steps extrapolation"; with nSol 1 they give "2 steps".
std::string StepsText(const TSLMethod& M) {
  if (M.soltype == 1) return "1 step";
  std::string s = std::to_string(M.steps[0]);
  if (M.nSol > 1) s += "-" + std::to_string(M.steps[1]);
  if (M.nSol > 2) s += "-" + std::to_string(M.steps[2]);
  s += " steps";
  if (M.nSol > 1) s += " extrapolation";
  return s;
}

}  // namespace

std::string SolCMFline1(const TSLMethod& M) { return std::string("Method = ") + MethodName(M.soltype) + ";"; }

// Writes the first nSol counts, such as "Steps = 2 4 6;". The limit of 3 keeps a larger nSol
// inside the array.
std::string SolCMFline2(const TSLMethod& M) {
  if (M.soltype == 1) return "Steps = 1;";
  std::string s = "Steps =";
  for (int i = 0; i < M.nSol && i < 3; ++i) s += " " + std::to_string(M.steps[i]);
  return s + ";";
}

std::string SciField10(double X) {
  const char sign = X < 0 ? '-' : ' ';
  double a = std::fabs(X);
  int e = 0;
  int digits = 0;  // mantissa times 10, 10..99
  if (a > 0 && std::isfinite(a)) {
    e = static_cast<int>(std::floor(std::log10(a)));
    digits = static_cast<int>(std::lround(a / std::pow(10.0, e) * 10.0));
    // Rounding can carry into a third digit: 9.96 gives 100, which becomes 10 with the exponent
    // raised, so 1.0E+0001. The other branch covers an exponent that log10 put one too high.
    if (digits >= 100) {
      digits /= 10;
      ++e;
    } else if (digits < 10) {
      digits *= 10;
      --e;
    }
  }
  char buf[32];
  // The exponent's sign is printed apart from its size, so that %04d always has four places for
  // digits.
  std::snprintf(buf, sizeof buf, "%c%d.%dE%c%04d", sign, digits / 10, digits % 10, e < 0 ? '-' : '+',
                e < 0 ? -e : e);
  return buf;
}

void WriteSubIntToCmf(int N, rtl::TextFile& F) { rtl::WriteLn(F, "subintervals = " + std::to_string(N) + ";"); }

std::vector<std::string> AutoAccOptionsCmfLines(const TAutoAccMethod& A) {
  // The cast can yield a number outside the enumeration; the lookup below then uses the first
  // name, as ReadAutoAccMethodFromIni does, and at() cannot throw for it.
  const int c = static_cast<int>(A.AutoAccCriterion);
  return {"automatic accuracy = yes;",
          "accuracy figures = " + std::to_string(A.AutoAccFigures) + ";",
          "accuracy percent = " + std::to_string(A.AutoAccPercent) + ";",
          "minimum subinterval length = " + SciField10(A.AutoAccMinInt) + ";",
          std::string("minimum subinterval fails = ") + (A.AutoAccFailStop ? "stop;" : "continue;"),
          std::string("accuracy criterion = ") + AutoAccCriterionNames.at(static_cast<std::size_t>(c >= 0 && c <= 2 ? c : 0)) +
              ";"};
}

void WriteAutoAccOptionsToCmf(const TAutoAccMethod& A, rtl::TextFile& F) {
  for (const std::string& l : AutoAccOptionsCmfLines(A)) rtl::WriteLn(F, l);
}

// The subinterval count comes from A under automatic accuracy and from M otherwise. A single
// solution without automatic accuracy gets no such line, so type 1 gives just the method, "Steps =
// 1;" and "automatic accuracy = no;".
std::vector<std::string> SolMethodCmfLines(const TSLMethod& M, const TAutoAccMethod& A) {
  std::vector<std::string> r = {SolCMFline1(M), SolCMFline2(M)};
  if (M.AutoAccDo) {
    r.push_back("subintervals = " + std::to_string(A.AutoAccSubint) + ";");
  } else if (M.nSol > 1) {
    r.push_back("subintervals = " + std::to_string(M.NonAutoAccSubInt) + ";");
  }
  if (M.AutoAccDo) {
    for (const std::string& l : AutoAccOptionsCmfLines(A)) r.push_back(l);
  } else {
    r.push_back("automatic accuracy = no;");
  }
  return r;
}

std::string SlDescription(const TSLMethod& M) {
  std::string s = std::string(MethodName(M.soltype)) + ": " + StepsText(M);
  if (M.AutoAccDo)
    s += " (Automatic Accuracy)";
  else if (M.NonAutoAccSubInt > 1 && M.nSol > 2)
    s += " (" + std::to_string(M.NonAutoAccSubInt) + " subintervals)";
  return s;
}

// Differs from SlDescription only under automatic accuracy, where it also gives the starting
// subintervals, as in "2-4-6 steps extrapolation (Auto Acc, 2 subint)".
std::string SlDescriptionV2(const TSLMethod& M, const TAutoAccMethod& A) {
  if (!M.AutoAccDo) return SlDescription(M);
  return std::string(MethodName(M.soltype)) + ": " + StepsText(M) + " (Auto Acc, " +
         std::to_string(A.AutoAccSubint) + " subint)";
}

namespace {
// Readers and writers both go through this, so an empty section name leads to the same section in
// either direction.
std::string Sec(const std::string& s) { return s.empty() ? "Solution Method" : s; }
}  // namespace

void WriteSLMethodToIni(const std::string& Section, const TSLMethod& M, kxinifiles::IMemIniFile& Ini) {
  const std::string s = Sec(Section);
  Ini.WriteInteger(s, "Method", M.soltype);
  Ini.WriteInteger(s, "NSOL", M.nSol);
  Ini.WriteInteger(s, "Steps1", M.steps[0]);
  Ini.WriteInteger(s, "Steps2", M.steps[1]);
  Ini.WriteInteger(s, "Steps3", M.steps[2]);
  Ini.WriteInteger(s, "Non Auto Acc Subint", M.NonAutoAccSubInt);
  Ini.WriteBool(s, "Automatic accuracy", M.AutoAccDo);
}

void WriteAutoAccMethodToIni(const std::string& Section, const TAutoAccMethod& A, kxinifiles::IMemIniFile& Ini) {
  const std::string s = Sec(Section);
  Ini.WriteInteger(s, "Auto Acc Percent", A.AutoAccPercent);
  Ini.WriteInteger(s, "Auto Acc Subint", A.AutoAccSubint);
  Ini.WriteInteger(s, "Auto Acc Figures", A.AutoAccFigures);
  std::string t;
  // A length that cannot be turned into text is stored as the default, so the entry stays
  // readable.
  if (!qmutil::KXKXrealToString(A.AutoAccMinInt, t)) t = "0.001";
  Ini.WriteString(s, "Auto Acc Min Int", t);
  Ini.WriteBool(s, "Auto Acc FailStop", A.AutoAccFailStop);
  Ini.WriteInteger(s, "Auto Acc Criterion", static_cast<int>(A.AutoAccCriterion));
}

// With GraggIfMissing an incomplete or unknown method is replaced by the SetGragg one, and
// FallbackKey receives the entry that caused it, or an empty string if none did. Without it M
// takes what the file has: a missing "Method" leaves soltype 0 and the solution count and steps as
// the caller passed them, so M should be initialised first.
void ReadSLMethodFromIni(kxinifiles::IMemIniFile& Ini, const std::string& Section, bool GraggIfMissing,
                         TSLMethod& M, std::string* FallbackKey) {
  const std::string s = Sec(Section);
  std::string fallback;
  M.soltype = Ini.ReadInteger(s, "Method", 0);
  // 0 is the value read for a missing entry, so a stored 0 counts as missing too.
  if (M.soltype == 0) {
    if (GraggIfMissing) {
      SetGragg(M);
      fallback = "Method";
    }
  } else {
    M.nSol = Ini.ReadInteger(s, "NSOL", 0);
    if (M.nSol == 0) {
      if (GraggIfMissing) {
        SetGragg(M);
        fallback = "NSOL";
      }
    } else {
      M.steps[0] = Ini.ReadInteger(s, "Steps1", 0);
      M.steps[1] = Ini.ReadInteger(s, "Steps2", 0);
      M.steps[2] = Ini.ReadInteger(s, "Steps3", 0);
      // Stops at the first zero count, so 2, 4, 0 reports "Steps3". All three must be present even
      // when nSol is smaller.
      for (int i = 0; i < 3 && GraggIfMissing && fallback.empty(); ++i)
        if (M.steps[static_cast<std::size_t>(i)] == 0) fallback = "Steps" + std::to_string(i + 1);
      if (!fallback.empty()) SetGragg(M);
    }
    // Read after any SetGragg above, so the file's subintervals survive when only the solution
    // count or a step was missing. A missing method does not get here.
    M.NonAutoAccSubInt = Ini.ReadInteger(s, "Non Auto Acc Subint", 1);
  }
  // Has to follow SetGragg, which switches automatic accuracy off; the file's own choice then
  // wins.
  M.AutoAccDo = Ini.ReadBool(s, "Automatic accuracy", false);
  if (M.NonAutoAccSubInt <= 0) M.NonAutoAccSubInt = 1;
  // A method the program does not know (a damaged or hand-edited file)
  // cannot be named or put in a Command file: like a missing one it gives
  // the default where the caller takes defaults, and is kept for the
  // callers that only compare it with another.
  const bool known = M.soltype >= 1 && M.soltype <= 4 && M.nSol >= 1 && M.nSol <= 3;
  if (!known && GraggIfMissing) {
    kxauditlog::WriteAuditLog("Solution method " + std::to_string(M.soltype) + " with " + std::to_string(M.nSol) +
                                  " solutions in section \"" + s + "\" of " +
                                  (Ini.Ini() ? Ini.Ini()->FileName() : std::string("a settings file")) +
                                  " is not known: the default method is used",
                              kxauditlog::atWarning);
    // Names the entry at fault: with a method of 1 to 4 it must be the number of solutions that is
    // out of range.
    fallback = M.soltype >= 1 && M.soltype <= 4 ? "NSOL" : "Method";
    // SetGragg clears this flag, so it is carried across. The default has the three solutions that
    // automatic accuracy needs.
    const bool autoAcc = M.AutoAccDo;
    SetGragg(M);
    M.AutoAccDo = autoAcc;
  }
  if (FallbackKey) *FallbackKey = fallback;
}

void ReadAutoAccMethodFromIni(kxinifiles::IMemIniFile& Ini, const std::string& Section, TAutoAccMethod& A) {
  const std::string s = Sec(Section);
  A.AutoAccPercent = Ini.ReadInteger(s, "Auto Acc Percent", 80);
  A.AutoAccSubint = Ini.ReadInteger(s, "Auto Acc Subint", 2);
  A.AutoAccFigures = Ini.ReadInteger(s, "Auto Acc Figures", 4);
  double x = 0.001;
  // Text that is no number gives 0.001, whatever the conversion left in x.
  if (!KXStringToKXreal(Ini.ReadString(s, "Auto Acc Min Int", "0.001"), x)) x = 0.001;
  A.AutoAccMinInt = x;
  A.AutoAccFailStop = Ini.ReadBool(s, "Auto Acc FailStop", true);
  const int c = Ini.ReadInteger(s, "Auto Acc Criterion", 0);
  // A criterion outside the three known ones is read as Data: the Command
  // file has names for these three only.
  A.AutoAccCriterion = static_cast<kestypes::TAutoAccCriterion>(c >= 0 && c <= 2 ? c : 0);
}

bool KXStringToKXreal(const std::string& Text, double& X) { return qmutil::KXStringToKXreal(Text, X); }

// Returns the first rule broken, with Key naming the settings entry at fault; an empty Reason
// means the method is accepted. The accuracy options come first and are skipped when automatic
// accuracy is off, so unused values there do not matter.
TMethodRefusal MethodTheModelRefuses(const TSLMethod& M, const TAutoAccMethod& A) {
  // The figures a result can be judged accurate to: those of the 4-byte
  // reals the model computes in.
  constexpr int kModelFigures = 6;
  auto steps = [](int i) { return "Steps" + std::to_string(i + 1); };
  if (M.AutoAccDo) {
    if (A.AutoAccFigures < 1 || A.AutoAccFigures > kModelFigures)
      return {"Accuracy figures must be between 1 and " + std::to_string(kModelFigures) + ".", "Auto Acc Figures"};
    if (A.AutoAccPercent < 0 || A.AutoAccPercent > 100)
      return {"Accuracy percent must be positive and not more than 100.", "Auto Acc Percent"};
    // Compared as the model compares the length it reads, a 4-byte real.
    if (static_cast<float>(A.AutoAccMinInt) < 0.0F)
      return {"Minimum subinterval length must be positive.", "Auto Acc Min Int"};
  }
  // Returns before the step checks, as the stored steps play no part in this method.
  if (M.soltype == kestypes::kSolJohansen) {
    if (M.AutoAccDo) return {"Automatic accuracy cannot be used with Johansen's method.", "Automatic accuracy"};
    return {};
  }
  if (M.nSol < 1) return {"No step numbers present.", "NSOL"};
  // Keeps at() inside the three stored counts if nSol is larger.
  const int n = std::min(M.nSol, 3);
  auto at = [&](int i) { return M.steps[static_cast<std::size_t>(i)]; };
  // The counts as the model reads them, one by one: a negative one is no
  // count for it.
  for (int i = 0; i < n; ++i) {
    if (at(i) < 0) return {"Number of steps must be integer and at least 1.", steps(i)};
    if (at(i) == 0) return {"Number of steps must be at least 1.", steps(i)};
  }
  if (M.AutoAccDo && n != 3)
    return {"Three different step numbers are required if you specify step numbers and automatic accuracy.", "NSOL"};
  // The later count of the pair is blamed: 2, 6, 4 fails at the second pair and reports Steps3.
  for (int i = 0; i + 1 < n; ++i)
    if (at(i) >= at(i + 1)) return {"Numbers of steps must be in increasing order.", steps(i + 1)};
  // Each count is compared with the first one. 2, 4, 5 is increasing but 5 is odd where 2 is even,
  // so Steps3 is reported.
  if (M.soltype == kestypes::kSolGragg || M.soltype == kestypes::kSolMidpoint)
    for (int i = 1; i < n; ++i)
      if (at(i) % 2 != at(0) % 2) return {"For this method, all step numbers must be even or all must be odd.", steps(i)};
  // The count tested is the one SolMethodCmfLines would write. A single solution has no such line,
  // so more than one subinterval is refused there.
  if (M.AutoAccDo || n > 1) {
    if ((M.AutoAccDo ? A.AutoAccSubint : M.NonAutoAccSubInt) < 1)
      return {"Number of subintervals must be at least 1.", M.AutoAccDo ? "Auto Acc Subint" : "Non Auto Acc Subint"};
  } else if (M.NonAutoAccSubInt > 1) {
    return {"You must extrapolate from 2 or 3 multi-step calculations when you specify more than one subinterval.",
            "Non Auto Acc Subint"};
  }
  return {};
}

// ---- The dialog ------------------------------------------------------------------------------------

void TSolveMethodDlg::SetSlMethodArray() {
  const bool acc = state.MainSLMethod.AutoAccDo;
  SLMethodArray[0] = TSLMethod{1, 1, {1, 1, 1}, 1, false};
  SLMethodArray[1] = TSLMethod{2, 3, {3, 4, 5}, 1, acc};
  SLMethodArray[2] = TSLMethod{3, 3, {2, 4, 6}, 1, acc};
  SLMethodArray[3] = TSLMethod{4, 3, {2, 4, 6}, 1, acc};
  const int t = state.MainSLMethod.soltype;
  if (t >= 1 && t <= 4) SLMethodArray[static_cast<std::size_t>(t - 1)] = state.MainSLMethod;
}

void TSolveMethodDlg::FormCreate() {
  state.SLMethodChanged = false;
  SetSlMethodArray();
  // The copies must be taken before GetStraight, which may already change the state; otherwise
  // Cancel would not bring back what the dialog was opened with.
  SavedSL = state.MainSLMethod;
  SavedAcc = state.MainAutoAccMethod;
  WarningLabel = "WARNING -- Inappropriate options for automatic accuracy may lead to excessive solution times.";
  FillBoxes();
  GetStraight();
  AutoAccCheckBox = state.MainSLMethod.AutoAccDo;
  AccGroupVisible = state.MainSLMethod.AutoAccDo;
  const TAutoAccMethod& a = state.MainAutoAccMethod;
  PercentSpinEdit = a.AutoAccPercent;
  SubIntSpinEdit = state.MainSLMethod.AutoAccDo ? a.AutoAccSubint : state.MainSLMethod.NonAutoAccSubInt;
  FiguresSpinEdit = a.AutoAccFigures;
  // The control holds a power of ten: 0.001 shows as -3, and 0.002 also rounds to -3 while the
  // state keeps 0.002 until the control is changed. A length of zero or less has no logarithm, so
  // -3 is shown.
  MinIntSpinEdit = a.AutoAccMinInt > 0 ? static_cast<int>(std::lround(std::log10(a.AutoAccMinInt))) : -3;
  FailActionComboBox = a.AutoAccFailStop ? "STOP" : "Continue";
  CriterionComboBox = static_cast<int>(a.AutoAccCriterion);
}

void TSolveMethodDlg::FillBoxes() {
  const TSLMethod& m = state.MainSLMethod;
  // The radio groups count from 0, the method and the number of solutions from 1.
  MethodRG = m.soltype - 1;
  NSolRG = m.nSol - 1;
  for (int i = 0; i < 3; ++i) Edit[static_cast<std::size_t>(i)] = std::to_string(m.steps[static_cast<std::size_t>(i)]);
}

// Brings the state and the controls into agreement after a change of method, number of solutions
// or check box. It corrects the state first and derives the controls from it.
void TSolveMethodDlg::GetStraight() {
  TSLMethod& m = state.MainSLMethod;
  if (m.soltype == 1) {
    m.nSol = 1;
    NSolRG = 0;
    Edit[0] = "1";
  }
  EditVisible = {true, m.nSol > 1, m.nSol == 3};
  NSolEnabled = Edit1Enabled = m.soltype != 1;
  // Automatic accuracy needs three solutions. This must come before the check box, its group and
  // the subinterval box are set, as they follow the flag.
  if (m.nSol < 3) m.AutoAccDo = false;
  AutoAccCheckBox = m.AutoAccDo;
  // The options group follows the check box, also when a change of the
  // number of solutions has just switched automatic accuracy off.
  AccGroupVisible = m.AutoAccDo;
  AutoAccCheckBoxEnabled = m.nSol == 3;
  // One box serves two values; SubIntChange uses the same check box to decide which of them an
  // edit goes to.
  SubIntSpinEdit = AutoAccCheckBox ? state.MainAutoAccMethod.AutoAccSubint : m.NonAutoAccSubInt;
  SubIntVisible = m.nSol > 1;
}

// Reads the edit boxes into the current method and files it in its slot. A box without a valid
// number leaves the earlier count as it was.
void TSolveMethodDlg::SaveSteps() {
  TSLMethod& m = state.MainSLMethod;
  for (int i = 0; i < 3; ++i) {
    std::int32_t v = 0;
    if (rtl::TryStrToInt(Edit[static_cast<std::size_t>(i)], v)) m.steps[static_cast<std::size_t>(i)] = v;
  }
  if (m.soltype >= 1 && m.soltype <= 4) SLMethodArray[static_cast<std::size_t>(m.soltype - 1)] = m;
}

void TSolveMethodDlg::MethodRGClick(int Item) {
  if (Item == state.MainSLMethod.soltype - 1 || Item < 0 || Item > 3) return;
  // Must run before the state is replaced, or the steps typed for the method being left would be
  // lost.
  SaveSteps();
  state.MainSLMethod = SLMethodArray[static_cast<std::size_t>(Item)];
  FillBoxes();
  GetStraight();
}

void TSolveMethodDlg::NSolRGClick(int Item) {
  if (Item == state.MainSLMethod.nSol - 1 || Item < 0 || Item > 2) return;
  // The steps stay in their boxes, hidden or not. Going down to two solutions also turns automatic
  // accuracy off through GetStraight, and going back to three does not turn it on again.
  state.MainSLMethod.nSol = Item + 1;
  NSolRG = Item;
  GetStraight();
}

void TSolveMethodDlg::AutoAccCheckBoxClick(bool Checked) {
  state.MainSLMethod.AutoAccDo = Checked;
  AccGroupVisible = Checked;
  // Takes the tick away again if there are fewer than three solutions, and switches the
  // subinterval box to the other value.
  GetStraight();
}

void TSolveMethodDlg::PercentChange(int V) { state.MainAutoAccMethod.AutoAccPercent = PercentSpinEdit = V; }
void TSolveMethodDlg::FiguresChange(int V) { state.MainAutoAccMethod.AutoAccFigures = FiguresSpinEdit = V; }
void TSolveMethodDlg::MinIntChange(int N) {
  MinIntSpinEdit = N;
  // N is the exponent, so -3 stores 0.001.
  state.MainAutoAccMethod.AutoAccMinInt = std::pow(10.0, N);
}
void TSolveMethodDlg::CriterionChange(int Item) {
  CriterionComboBox = Item;
  // Item is the enumeration's own number, which is also what the settings file stores.
  state.MainAutoAccMethod.AutoAccCriterion = static_cast<kestypes::TAutoAccCriterion>(Item);
}
void TSolveMethodDlg::FailActionChange(const std::string& Item) {
  FailActionComboBox = Item;
  // Only the exact text "STOP" selects stopping; any other item means continue.
  state.MainAutoAccMethod.AutoAccFailStop = Item == "STOP";
}
void TSolveMethodDlg::SubIntChange(int V) {
  SubIntSpinEdit = V;
  if (AutoAccCheckBox)
    state.MainAutoAccMethod.AutoAccSubint = V;
  else
    state.MainSLMethod.NonAutoAccSubInt = V;
}

// Checks the step texts and, if all is well, stores them in the state. The checks work on local
// values and a copy, so a refusal leaves the state as it was.
bool TSolveMethodDlg::CheckSteps() {
  TSLMethod& m = state.MainSLMethod;
  std::array<std::int32_t, 3> v{0, 0, 0};
  for (int i = 0; i < 3; ++i) (void)rtl::TryStrToInt(Edit[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(i)]);
  const int a = v[0], b = v[1], c = v[2];
  const bool gm = m.soltype == 3 || m.soltype == 4;
  // FocusedEdit counts the step boxes from 1, and 0 stands for none of them.
  auto fail = [&](const char* msg, int edit) {
    FocusedEdit = edit;
    workarea::KXMsgDlg(msg, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return false;
  };
  // Stricter than MethodTheModelRefuses, which would accept 1, 3, 5 for these methods.
  if (gm && a < 2) return fail("For Gragg or MidPoint,\r\nFirst solution must have 2 or more steps", 1);
  if (m.nSol >= 2 && a >= b) return fail("Sequence of steps must be increasing", 2);
  if (m.nSol == 3 && b >= c) return fail("Sequence of steps must be increasing", 3);
  if (gm && m.nSol >= 2 && ((a % 2) != (b % 2) || (m.nSol == 3 && (b % 2) != (c % 2))))
    return fail("For Gragg or MidPoint,\r\nSteps must be ALL odd or ALL even", 2);
  // The subintervals of one solution are not shown: it is solved in one.
  TSLMethod chosen = m;
  chosen.steps = {a, b, c};
  if (chosen.nSol == 1 && !chosen.AutoAccDo) chosen.NonAutoAccSubInt = 1;
  // What the model would refuse is refused here, as the checks before a
  // run refuse it.
  if (const TMethodRefusal r = MethodTheModelRefuses(chosen, state.MainAutoAccMethod); !r.Reason.empty()) {
    // Turns the key into a box number by its last character, so "Steps3" gives 3. Keys of other
    // options have no step box and give 0.
    const int edit = r.Key.rfind("Steps", 0) == 0 ? r.Key.back() - '0' : 0;
    return fail(r.Reason.c_str(), edit);
  }
  m = chosen;
  FocusedEdit = 0;
  return true;
}

// The result tells whether the dialog may close; a failed check keeps it open with the edits
// intact.
bool TSolveMethodDlg::FormClose(bool OK) {
  if (OK) {
    if (!CheckSteps()) return false;
    // Comes after CheckSteps, which has just put the typed steps into the state. As SLMEqual
    // ignores unused fields, altering only a hidden step does not count as a change.
    state.SLMethodChanged = !(AutoAccMethodEqual(state.MainAutoAccMethod, SavedAcc) &&
                              SLMEqual(state.MainSLMethod, SavedSL));
    return true;
  }
  // Handlers have already altered the state, so cancelling has to restore both parts.
  state.MainSLMethod = SavedSL;
  state.MainAutoAccMethod = SavedAcc;
  state.SLMethodChanged = false;
  return true;
}

}  // namespace solmdlg
