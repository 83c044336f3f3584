/*
 * Checks the code predicates against a truth table and the descriptions against fields of several
 * widths. The table also holds codes that belong to no class, so a predicate that accepts too much
 * fails as well.
 */
#include "solver/har/data_type_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DataTypeCodes, EveryCodeAgainstEveryPredicate) {
  // char, int, double, single, real, set-element info, 7 dims, 2 dims, V3
  struct Case { const char* code; const char* truth; } cases[] = {
      {"1C", "c........"}, {"cl", "c.......3"}, {"ce", "c....s..3"}, {"2I", ".i.....2."},
      {"il", ".i......3"}, {"ie", ".i...s..3"}, {"DL", "..d.r.7.."}, {"DE", "..d.rs7.."},
      {"dl", "..d.r...3"}, {"de", "..d.rs..3"}, {"RL", "...1r.7.."}, {"RE", "...1rs7.."},
      {"rl", "...1r...3"}, {"re", "...1rs..3"}, {"2R", "...1r..2."}, {"RE    ", "...1rs7.."},
      {"Re", "........."}, {"ql", "........."}, {"ll", "........."}, {"sl", "........."},
      {"V4", "........."}, {"", "........."}, {" RE", "........."},
  };
  // The order must match the columns of the truth strings, since one index selects both.
  bool (*preds[])(std::string_view) = {datatpischar, datatpisint,         datatpisdouble,
                                       datatpisrealsingle, datatpisreal, datatphasseteltinfo,
                                       datatpis7dim, datatpis2dim, datatpisv3};
  for (const auto& c : cases) {
    for (int p = 0; p < 9; ++p) {
      // Any character but a dot means true; the letters only help the reader.
      EXPECT_EQ(preds[p](c.code), c.truth[p] != '.') << '"' << c.code << "\" predicate " << p;
    }
  }
}

TEST(DataTypeCodes, DescriptionInWords) {
  struct Case { const char* code; std::size_t width; const char* text; std::int32_t len; } cases[] = {
      {"2R", 20, "real (single)       ", 13}, {"de", 13, "real (double)", 13}, {"il", 10, "integer   ", 7},
      {"1C", 13, "string-valued", 13},        {"RE", 10, "real (sing", 13},    {"XX", 6, "######", -1},
  };
  for (const auto& c : cases) {
    // The '#' filling and the length -1 are marks: for "XX" both must survive, which proves that
    // nothing was written.
    std::string desc(c.width, '#');
    std::int32_t len = -1;
    descdatatype(c.code, rt::text_ref(desc), len);
    EXPECT_EQ(desc, c.text) << c.code;
    EXPECT_EQ(len, c.len) << c.code;
  }
}

}  // namespace
