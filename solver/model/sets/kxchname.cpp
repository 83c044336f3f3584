// Names of model objects: the naming rules by kind and the element texts.
#include "solver/model/sets/kxchname.h"

#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/base/model_stops.h"

namespace {

// The longest kind text the rules know ("complementarity" and friends fit).
constexpr std::size_t kMaxLenTypeString = 20;

// One row of the kind table. The length must be positive, because table_length answers -1 for an
// unknown kind and 0 for a kind without a limit.
struct KindRule {
  std::string_view kind;  // lower case
  std::int32_t maxlength;
};

// Only the kind being looked up is turned to lower case, so a row with a capital letter would
// never match. The set-element kinds are missing here because their limit depends on the case of
// the first letter.
constexpr KindRule kRules[] = {
    {"coefficient", 12}, {"variable", 15}, {"linear variable", 15}, {"levels variable", 12},
    {"equation", 20},    {"complementarity", 10}, {"set", 12},      {"logical file", 20},
};

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The two spellings of the set-element kind differ in their limit only.
struct ElementKind {
  bool is_element = false;
  bool limited = false;  // "Set element": at most 12 characters
};

// The match is exact, case included, since case is all that separates the limited spelling from
// the unlimited one.
ElementKind element_kind(std::string_view kind) {
  if (kind == "Set element") return {true, true};
  if (kind == "set element") return {true, false};
  return {};
}

// The maximum length of a kind of the table, or -1 when it is not there.
std::int32_t table_length(std::string_view kind) {
  const std::string low = lower(kind);
  if (low == "set element") return !kind.empty() && kind[0] == 'S' ? 12 : 0;
  for (const auto& r : kRules) {
    if (r.kind == low) return r.maxlength;
  }
  return -1;
}

// Runs before the table look-up, so a kind over 20 characters is reported as too long and not as
// unexpected.
void check_kind_length(std::string_view routine, std::string_view kind, rt::text_ref errmes) {
  if (kind.size() > kMaxLenTypeString) {
    model_stops::stop(routine, errmes, "E-MaxLenTypeString is too small", termination::prog_err_id);
  }
}

[[noreturn]] void unexpected_kind(std::string_view routine, std::string_view typestring, rt::text_ref errmes) {
  model_stops::stop(routine, errmes, "E-Unexpected TypeString: " + std::string(typestring),
                    termination::prog_err_id);
}

}  // namespace

void kxchname(std::string_view typestring, std::string_view nametocheck, bool checkallcharasexpected, bool& isok,
              rt::text_ref message, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXCHNAME");
  const std::string_view kind = rt::trim(typestring);
  // Set before the checks that can stop the run, so isok is already false if one of them does.
  isok = false;
  check_kind_length("KXCHNAME", kind, errmes);
  const std::int32_t maxlength = table_length(kind);
  if (maxlength < 0) unexpected_kind("KXCHNAME", typestring, errmes);
  kxchname2(typestring, nametocheck, checkallcharasexpected, maxlength, isok, message, errmes);
}

void kxchname2(std::string_view typestring, std::string_view nametocheck, bool checkallcharasexpected,
               std::int32_t allowedmaxlength, bool& isok, rt::text_ref message, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXCHNAME2");
  const std::string_view kind = rt::trim(typestring);
  const ElementKind element = element_kind(kind);
  isok = false;
  check_kind_length("KXCHNAME2", kind, errmes);
  // Repeats the test of kxchname for callers that come here directly. The table is asked only
  // whether the kind exists; the limit is the caller's.
  if (!element.is_element && table_length(kind) < 0) unexpected_kind("KXCHNAME2", typestring, errmes);
  // Zero switches the length test off, so "set element" ignores the limit passed in.
  if (element.is_element && !element.limited) allowedmaxlength = 0;

  // The kind as messages name it: "set" gives "Set".
  std::string shown(kind);
  if (!shown.empty() && shown[0] >= 'a' && shown[0] <= 'z') shown[0] = static_cast<char>(shown[0] - 'a' + 'A');

  const std::string_view name = rt::trim(nametocheck);
  // An empty name counts as one blank. It fails the letter test below, and the loops that start at
  // index 1 have nothing to read.
  const std::size_t len = name.empty() ? 1 : name.size();
  auto at = [&](std::size_t i) { return i < name.size() ? name[i] : ' '; };  // 0-based, blank past the end

  std::string reason;
  // The tests run in a fixed order and the first failure gives the reason: a set name that starts
  // with a digit and is also too long is reported for its first character.
  if (!is_letter(at(0))) {
    reason = shown + " names must begin with a letter.";
  } else if (allowedmaxlength > 0 && static_cast<std::size_t>(allowedmaxlength) < len) {
    reason = shown + " names are restricted to " + std::to_string(allowedmaxlength) + " characters.";
  } else if (element.is_element) {
    for (std::size_t i = 1; i < len; ++i) {
      // Where plain char is signed, bytes above 127 would be negative; as unsigned they fall under
      // the test for more than 126. A blank, 32, is allowed, while a tab, 9, is refused.
      const auto c = static_cast<unsigned char>(at(i));
      if (c < 32 || c > 126 || c == '"' || c == '!' || c == '[' || c == ']') {
        reason = shown + " names must contain only printable characters" + " and must not contain quote " + "\"" +
                 " or exclamation mark !" + " or square brackets [ or ].";
        break;
      }
    }
  } else if (checkallcharasexpected) {
    // Index 0 is already known to be a letter, so the scan starts at the second character.
    for (std::size_t i = 1; i < len; ++i) {
      const char c = at(i);
      if (!is_letter(c) && !is_digit(c) && c != '_' && c != '@') {
        reason = shown + " names can contain only " + "letters, digits, " + "\"_\"" + " or " + "\"@\"" + ".";
        break;
      }
    }
  }
  if (reason.empty()) {
    isok = true;
    return;
  }
  // Reached only for a refused name, which keeps the caller's message unchanged for a legal one.
  message = reason;
}

void fvhlngelt(std::string_view stringtoparse, rt::text_ref shorteltname, rt::text_ref longeltname,
               rt::text_ref errmes) {
  (void)errmes;
  kx_callinfo::scope ci("FVHLNGELT");
  shorteltname = "";
  longeltname = "";
  const std::string_view s = stringtoparse;
  // The triple separator must be looked for first. A search for "::" would also match inside
  // ":::", and "food:::Food" would then give the long name "food::Food".
  if (const auto p3 = s.find(":::"); p3 != std::string_view::npos) {
    shorteltname = s.substr(0, p3);
    longeltname = s.substr(p3 + 3);
  } else if (const auto p2 = s.find("::"); p2 != std::string_view::npos) {
    shorteltname = s.substr(0, p2);
    // The long name keeps both halves, joined by a single colon.
    longeltname = std::string(s.substr(0, p2)) + ":" + std::string(s.substr(p2 + 2));
  } else {
    shorteltname = s;
    longeltname = s;
  }
}
