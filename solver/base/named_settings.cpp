/*
 * Answers requests for fixed settings by key, and fills in the system name and the release line.
 * Integer and text keys are looked up in constant tables, compared with rt::text_equal. Keys that
 * depend on the system are worked out from the name kxwopsys gives. A key found nowhere puts a
 * message into errmes and goes to the error stop. Each routine first opens a kx_callinfo::scope
 * under its own name.
 */
#include "solver/base/named_settings.h"

#include <array>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/run_control.h"

namespace {

struct named_int {
  std::string_view key;
  std::int32_t value;
};

// The size is part of the type, so a new row needs the count raised as well.
constexpr std::array<named_int, 14> kFixedInts = {{{"ff", 12},
                                                   {"mmrli", 8000},
                                                   {"mmrlr", 8000},
                                                   {"mmrlch", 30000},
                                                   {"mmrdr", 200},
                                                   {"tab", 9},
                                                   {"page width", 132},
                                                   {"page length", 58},
                                                   {"chprl", 4},
                                                   {"chpi", 4},
                                                   {"machf", 6},
                                                   {"mxrecl", 32000},
                                                   {"max read length", 512},
                                                   {"ctrlz", 26}}};

struct named_text {
  std::string_view key;
  std::string_view text;
};

// The smallest integer offered is -2147483647, one above the lowest 32-bit value, so the range is
// symmetric.
constexpr std::array<named_text, 5> kFixedTexts = {{{"npch", "\x01"},
                                                    {"max real", "3.39E38"},
                                                    {"min real", "-3.39E38"},
                                                    {"max int", "2147483647"},
                                                    {"min int", "-2147483647"}}};

}  // namespace

void kxwopsys(rt::text_ref opsystem, rt::text_ref) {
  static constexpr char kRn[] = "KXWOPS";
  kx_callinfo::scope ci(kRn);
  opsystem = "unix";
}

// The table is tried before the keys that depend on the system; value is written only when a key
// matches.
void kxbnf1(std::string_view key, std::int32_t& value, rt::text_ref errmes) {
  static constexpr char kRn[] = "KXBNF1";
  kx_callinfo::scope ci(kRn);
  for (const named_int& n : kFixedInts) {
    if (rt::text_equal(key, n.key)) {
      value = n.value;
      return;
    }
  }
  const bool case_key = rt::text_equal(key, "case-sensitive file names");
  if (case_key || rt::text_equal(key, "dirsep")) {
    // Seven characters just hold "windows"; a shorter field would cut the name before the
    // comparison.
    rt::ftext<7> os;
    kxwopsys(os, errmes);
    // The separator is returned as a character code: 92 is the backslash, 47 the slash.
    if (os == "windows") value = case_key ? 0 : 92;
    else if (os == "unix") value = case_key ? 1 : 47;
    else {
      // The view points into a temporary string that lives only until the end of this statement.
      errmes = std::string_view(std::string("E-Unexpected OpSystem:").append(os.view()));
      termination::error_stop(kRn, errmes.view(), termination::kInternalError);
    }
    return;
  }
  errmes = "E-Unexpected key";
  termination::error_stop(kRn, errmes.view(), termination::kInternalError);
}

void kxbnfc(std::string_view key, rt::text_ref chst, std::int32_t& length, rt::text_ref errmes) {
  static constexpr char kRn[] = "KXBNFC";
  kx_callinfo::scope ci(kRn);
  for (const named_text& n : kFixedTexts) {
    if (rt::text_equal(key, n.key)) {
      chst = n.text;
      // This is the length of the table's text, 7 for "3.39E38", whatever the size of chst.
      length = static_cast<std::int32_t>(n.text.size());
      return;
    }
  }
  // Unlike kxbnf1, this also writes the key to the output, and it stops with kError.
  kx_output::kx_to_out_1('t', 0, std::string("\\\\n Unexpected KEY '").append(rt::trim(key)).append("'."));
  errmes = "E-Unexpected key";
  termination::error_stop(kRn, errmes.view(), termination::kError);
}

void relinf(rt::text_ref releas, rt::text_ref) {
  static constexpr char kRn[] = "RELINF";
  kx_callinfo::scope ci(kRn);
  kxruni.kxrcni(14) = kLibraryRelease;
  const std::string digits = std::to_string(kLibraryRelease);
  // Digits are split two, one and three: 123456 would read "12.3.456". A number of fewer than
  // three digits would make substr throw, and digits after the sixth are dropped.
  const std::string number = digits.substr(0, 2) + "." + digits.substr(2, 1) + "." + digits.substr(3, 3);
  releas = "<Kestran Release " + number + "  " + " January 2020" + ">";
}
