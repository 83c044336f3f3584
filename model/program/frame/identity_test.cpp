// The compile-time texts of the routine identities, against the texts the
// services expect.
#include <gtest/gtest.h>

#include "model/program/frame/identity.h"

namespace {

// Formula identities take the quoted name and the NRO line. The check texts are a lead-in followed
// by the action text, so an edit to the action wording shifts them too.
TEST(RoutineIdentity, FormulaTexts) {
  // Being `constexpr`, the identity must be built by the compiler; a builder step that is not a
  // constant expression stops this file from compiling.
  static constexpr auto id = frame::formula_identity("VFP", 188, 4, 716);
  EXPECT_EQ(id.callinfo.view(), "Coef formula VFP");
  EXPECT_EQ(id.action.view(), R"(formula for coefficient "VFP")");
  EXPECT_EQ(id.place.view(), "at line 716 in the NRO file");
  EXPECT_EQ(id.before.view(), R"( before calculating formula for coefficient "VFP")");
  EXPECT_EQ(id.during.view(), R"( while calculating formula for coefficient "VFP")");
  EXPECT_EQ(id.igno, 188);
  EXPECT_EQ(id.actno1, 4);
  // Formulas leave the second action number at its default of 0; only the submatrix and backsolve
  // builders fill it.
  EXPECT_EQ(id.actno2, 0);
  // `igtp` holds two letters and a terminator, so the view is given length 2 to leave the
  // terminator out of the comparison.
  EXPECT_EQ(std::string_view(id.prof.igtp, 2), "fm");
  EXPECT_EQ(id.prof.counts_kind, frame::counts::none);
  static constexpr auto bvmfb = frame::formula_identity("BVMFB", 1137, 198, 4705, frame::divides::zero_divide_mode);
  // 20 characters of " before calculating " plus 31 of the quoted action text make 51, under the
  // cut at 61; " while calculating " is one shorter, giving 50.
  EXPECT_EQ(bvmfb.before.len, 51u);
  EXPECT_EQ(bvmfb.during.len, 50u);
  EXPECT_EQ(bvmfb.place.len, 28u);
  EXPECT_EQ(bvmfb.prof.counts_kind, frame::counts::zero_divides);
}

TEST(RoutineIdentity, CondensationSetFormulaAndAssertionTexts) {
  static constexpr auto c = frame::condensation_identity("C00514", 2106, 551);
  EXPECT_EQ(c.callinfo.view(), "Coef formula C00514");
  EXPECT_EQ(c.place.view(), "introduced during condensation");
  EXPECT_EQ(c.before.len, 52u);
  EXPECT_EQ(c.during.len, 51u);
  static constexpr auto s = frame::set_formula_identity("ENDWM", 23, 2, 272);
  EXPECT_EQ(s.callinfo.view(), "Set formula ENDWM");
  EXPECT_EQ(s.action.view(), R"(formula for set "ENDWM")");
  EXPECT_EQ(std::string_view(s.prof.igtp, 2), "st");
  // A long assertion text is cut in the call-info name and the check texts
  // but whole in the action text.
  static constexpr auto a = frame::assertion_identity("checking just 1 non-zero in each factor row", 21, 1, 270);
  // The 32 characters go to "assertion", a blank and the opening quote (11), then 21 of the text,
  // so the closing quote is lost.
  EXPECT_EQ(a.callinfo.view(), R"(assertion "checking just 1 non-z)");
  EXPECT_EQ(a.before.view(), R"( before calculating assertion "checking just 1 non-zero in ea)");
  // Both check texts stop at 61 characters; the shorter lead-in here leaves room for one more
  // character of the assertion than in `before`.
  EXPECT_EQ(a.during.view(), R"( while calculating assertion "checking just 1 non-zero in eac)");
  EXPECT_EQ(a.action.view(), R"(assertion "checking just 1 non-zero in each factor row")");
  EXPECT_EQ(a.object.view(), "checking just 1 non-zero in each factor row");
  // An empty text takes its own branch, which adds neither the blank nor a pair of empty quotes
  // after "assertion".
  static constexpr auto bare = frame::assertion_identity("", 525, 83, 1895);
  EXPECT_EQ(bare.callinfo.view(), "assertion");
  EXPECT_EQ(bare.before.view(), " before calculating assertion");
  EXPECT_EQ(std::string_view(bare.prof.igtp, 2), "as");
}

TEST(RoutineIdentity, SubmatrixBacksolveAndUpdateTexts) {
  static constexpr auto sm = frame::submatrix_identity("dpsave", 111, "E_CNTdpar", 188, 1020);
  EXPECT_EQ(sm.callinfo.view(), "submatrix dpsave");
  EXPECT_EQ(sm.action.view(), R"(submatrix for variable "dpsave")");
  // The leading blank belongs to the text: equation places start with one, while the "at line"
  // places do not.
  EXPECT_EQ(sm.place.view(), R"( in equation "E_CNTdpar")");
  EXPECT_EQ(sm.before.view(), R"( before calculating submatrix for variable "dpsave")");
  EXPECT_EQ(sm.igno, 1020);
  // The builder takes the VCNO before the equation number but stores them the other way round: 188
  // in `actno1`, 111 in `actno2` and again in `timing_no`.
  EXPECT_EQ(sm.actno1, 188);
  EXPECT_EQ(sm.actno2, 111);
  EXPECT_EQ(sm.timing_no, 111);
  static constexpr auto bs = frame::backsolve_identity("apm", 12, "E_apm", 30, 900);
  EXPECT_EQ(bs.callinfo.view(), "backsolve apm");
  EXPECT_EQ(bs.action.view(), R"(backsolve for variable "apm")");
  EXPECT_EQ(bs.place.view(), R"( using equation "E_apm")");
  EXPECT_EQ(bs.during.view(), R"( while calculating backsolve for variable "apm")");
  static constexpr auto ud = frame::update_identity("MAKEB", 11, 108, 10, 463, 'p');
  EXPECT_EQ(ud.callinfo.view(), "update MAKEB");
  EXPECT_EQ(ud.action.view(), R"(update of coefficient "MAKEB")");
  EXPECT_EQ(ud.place.view(), "at line 463 in the NRO file");
  EXPECT_EQ(ud.completing.view(), R"( while completing update of coefficient "MAKEB")");
  EXPECT_EQ(ud.actno1, 10);
  EXPECT_EQ(ud.actno2, 0);
  EXPECT_TRUE(ud.prof.poll_before_record);
  // A 32-character cut of the call-info name.
  static constexpr auto longname = frame::formula_identity("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1, 1, 1);
  // "Coef formula " uses 13 of the 32 characters, leaving 19 for the name, A to S.
  EXPECT_EQ(longname.callinfo.view(), "Coef formula ABCDEFGHIJKLMNOPQRS");
}

}  // namespace

namespace {

// The frame copies an identity's texts whole into fixed-length fields, so
// each text must be its characters followed by blanks to its full length,
// and a text longer than the field must be cut as the field would cut it.
TEST(RoutineIdentity, PaddedTextsAreTheFieldsContents) {
  static constexpr auto id = frame::formula_identity("VFP", 188, 4, 716);
  static constexpr auto long_name = frame::submatrix_identity("a_variable_with_a_rather_long_name", 3,
                                                              "E_an_equation", 80, 659);
  struct row {
    std::string_view text;
    std::string_view padded;
    std::size_t length;
  };
  // The lengths are written out as numbers, so changing a buffer's size in the identity fails
  // here.
  const row rows[] = {
      {id.callinfo.view(), id.callinfo.padded(), 32},
      {id.action.view(), id.action.padded(), 120},
      {id.place.view(), id.place.padded(), 120},
      {long_name.callinfo.view(), long_name.callinfo.padded(), 32},
  };
  for (const row& r : rows) {
    // The expected field is built separately, cut first and then blank-filled, so it does not rely
    // on the constructor that fills the buffer with blanks.
    std::string field(r.text.substr(0, r.length));
    field.resize(r.length, ' ');
    EXPECT_EQ(r.padded, field) << r.text;
  }
  // The loop compares texts that are already cut, so the cut itself is checked here: 10 characters
  // of "submatrix " and 22 of the name.
  EXPECT_EQ(long_name.callinfo.view(), "submatrix a_variable_with_a_rath");
}

}  // namespace
