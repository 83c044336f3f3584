/*
 * Tests a routine's arguments and, on top of those tests, copies blocks, vectors and characters
 * between arrays. A failed test writes the values it compared, puts the decoded check code into
 * the caller's message where it has one, and calls error_stop. That call may return, so each copy
 * makes sure again that its bounds hold and leaves without writing if they do not. The public
 * copies are thin: they name themselves for the call record and hand over to one of two templates,
 * block_copy for seven-dimensional blocks and vector_copy for plain runs of elements.
 */
#include "solver/base/checks.h"

#include <array>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/termination.h"

namespace {

std::string num(std::int64_t v) { return rt::fmt_i(v, 0); }

bool code_is_error(std::string_view errval) { return !errval.empty() && errval[0] == 'E'; }

// Only the first character changes, so the rest of the message stays as it was; a message of no
// length has no first character to set.
void mark_error(rt::text_ref errmes) {
  if (errmes.size() > 0) errmes[0] = 'E';
}

// A malformed check code is reported and counted, and the caller's message then begins with "E",
// which is what callers such as kxcsca look at.
void warn_bad_code(std::string_view routine, std::string_view errval, rt::text_ref errmes) {
  kx_output::kx_to_out_5('t', 0, R"( %%WARNING in subroutine ')", routine, R"('\\n  ERRVAL is \\b')",
                         rt::trim(errval), "'.");
  termination::kxwrn("in", 1);
  mark_error(errmes);
}

// The block copy shared by both precisions.
template <class T>
void block_copy(std::string_view rname, const std::array<std::int32_t, 7>& d, std::span<const T> arr1,
                std::span<T> arr2, const std::array<std::int32_t, 7>& s, const std::array<std::int32_t, 7>& n,
                rt::text_ref errmes) {
  // The hundreds digit tells which test failed (1 start, 2 count, 3 end) and the tens digit the
  // dimension: "E 1 230" is the count of dimension 3.
  static constexpr std::array<std::string_view, 7> kStart = {"E 1 110", "E 1 120", "E 1 130", "E 1 140",
                                                             "E 1 150", "E 1 160", "E 1 170"};
  static constexpr std::array<std::string_view, 7> kCount = {"E 1 210", "E 1 220", "E 1 230", "E 1 240",
                                                             "E 1 250", "E 1 260", "E 1 270"};
  static constexpr std::array<std::string_view, 7> kEnd = {"E 1 310", "E 1 320", "E 1 330", "E 1 340",
                                                           "E 1 350", "E 1 360", "E 1 370"};
  // A failing check stops the run inside tstlei; should that stop come back
  // (an error-handling tag let it), the copy must still not go ahead.
  auto check = [&](std::int64_t a, std::int64_t b, std::string_view code) {
    tstlei(static_cast<std::int32_t>(a), static_cast<std::int32_t>(b), code, errmes);
    // tstlei returns nothing, so the comparison is repeated here, on the 64-bit values: an end
    // beyond the 32-bit range is still caught after the casts above.
    if (a <= b) return true;
    termination::error_stop(rname, errmes, 15500);
    return false;
  };
  for (int k = 0; k < 7; ++k)
    if (!check(1, s[k], kStart[k])) return;
  for (int k = 0; k < 7; ++k)
    if (!check(0, n[k], kCount[k])) return;
  std::array<std::int64_t, 7> e{};
  for (int k = 0; k < 7; ++k) {
    // A start of 3 with a count of 4 ends at 6. A count of 0 ends one before its start, so an
    // empty block may start at the extent plus 1.
    e[k] = static_cast<std::int64_t>(s[k]) + n[k] - 1;
    if (!check(e[k], d[k], kEnd[k])) return;
  }
  // An empty block leaves only after its bounds were tested. It must leave here, because the loop
  // below makes one pass over dimensions 2 to 7 before it looks at their ends.
  for (int k = 0; k < 7; ++k)
    if (n[k] == 0) return;

  std::array<std::int64_t, 7> stride{};
  std::int64_t total = 1;
  // Extents 4, 3, 2 and then ones give strides 1, 4, 12, 24 and a total of 24 elements. Each
  // extent is at least 1 by now, since start and count are and the end lies within it.
  for (int k = 0; k < 7; ++k) {
    stride[k] = total;
    total *= d[k];
  }
  // The extents are the caller's word; both spans must really hold that many elements before an
  // offset is used.
  if (static_cast<std::int64_t>(arr1.size()) < total || static_cast<std::int64_t>(arr2.size()) < total) {
    errmes = "E-Array smaller than its extents";
    termination::error_stop(rname, errmes, termination::kInternalError);
    return;
  }
  std::array<std::int64_t, 7> i{};
  for (int k = 0; k < 7; ++k) i[k] = s[k];
  for (;;) {
    std::int64_t base = 0;
    // Dimension 1 is left out of the base and added in the inner loop. With a first extent of 4,
    // element (2, 3) has base 2 * 4 = 8 and offset 8 + 2 - 1 = 9.
    for (int k = 1; k < 7; ++k) base += (i[k] - 1) * stride[k];
    for (std::int64_t i1 = s[0]; i1 <= e[0]; ++i1) {
      auto off = static_cast<std::size_t>(base + i1 - 1);
      arr2[off] = arr1[off];
    }
    int k = 1;
    // Counts like an odometer: an index past its end goes back to its start and the next one moves
    // on. When k reaches 7 every outer index has wrapped and the block is done. The test of k
    // comes first, so i[7] is never touched.
    while (k < 7 && ++i[k] > e[k]) {
      i[k] = s[k];
      ++k;
    }
    if (k == 7) break;
  }
}

template <class From, class To>
void vector_copy(std::string_view rname, std::int64_t totalsize, std::span<const From> from, std::span<To> to) {
  kx_callinfo::scope ci(rname);
  // A total of zero or less returns before the spans are looked at, so it is no error even with
  // empty ones.
  if (totalsize < 1) return;
  if (static_cast<std::int64_t>(from.size()) < totalsize || static_cast<std::int64_t>(to.size()) < totalsize) {
    rt::errmes_t e("E-Vector shorter than TOTALSIZE");
    termination::error_stop(rname, e, termination::kInternalError);
    return;
  }
  for (std::int64_t k = 0; k < totalsize; ++k)
    to[static_cast<std::size_t>(k)] = static_cast<To>(from[static_cast<std::size_t>(k)]);
}

}  // namespace

// "E 1 110" becomes "E--TYPE: 1  POSITION: 110", the blanks coming from the code itself. Codes of
// two or three characters give only a type, a single character stands alone, and an empty code
// leaves the message untouched.
void dcdev(std::string_view errval, rt::text_ref errmes) {
  const std::size_t n = errval.size();
  if (n == 0) return;
  std::string out(1, errval[0]);
  if (n >= 4) {
    out += "--TYPE:";
    out.append(errval.substr(1, 2));
    out += "  POSITION:";
    out.append(errval.substr(3));
  } else if (n >= 2) {
    out += "- TYPE:";
    out.append(errval.substr(1));
  }
  errmes = out;
}

void tsteqi(std::int32_t n1, std::int32_t n2, std::string_view errval, rt::text_ref errmes) {
  // The code is tested before the numbers, so a bad one stops the run even when they are equal.
  if (!code_is_error(errval)) {
    errmes = "E-invalid third argument in TSTEQI";
    termination::error_stop("TSTEQI", errmes, 15500);
    return;
  }
  if (n1 == n2) return;
  kx_output::kx_to_out_5('t', 0, R"(\\n %% Two unequal integers should have been equal.\\n  Their values are )",
                         num(n1), " and ", num(n2), R"(.\\n)");
  // Decoded before the stop, because error_stop is handed this message.
  dcdev(errval, errmes);
  termination::error_stop("TSTEQI", errmes, 15300);
}

// The result shows only in the message and the stop. A caller that must not go on after a stop
// that returned has to look at the message or compare again.
void tstlei(std::int32_t n1, std::int32_t n2, std::string_view errval, rt::text_ref errmes) {
  if (!code_is_error(errval)) {
    warn_bad_code("TSTLEI", errval, errmes);
    return;
  }
  if (n1 <= n2) return;
  kx_output::kx_to_out_5('t', 0, R"(\\n %% One integer with value \\b)", num(n1),
                         R"(\\b  should not have been greater than )", num(n2), R"(.\\n)");
  dcdev(errval, errmes);
  termination::error_stop("TSTLEI", errmes, 15300);
}

void tsteqc(std::string_view ch1, std::string_view ch2, std::string_view errval, rt::text_ref errmes) {
  // Unequal lengths alone do not fail the test: the warning is counted and the comparison still
  // follows.
  if (ch1.size() != ch2.size()) {
    kx_output::kx_to_out_5('t', 0, R"( %%WARNING in subroutine 'TSTEQC'\\n  Unequal lengths )", num(static_cast<std::int64_t>(ch1.size())),
                           " and ", num(static_cast<std::int64_t>(ch2.size())), ".");
    termination::kxwrn("in", 1);
    // An error already in the message outranks this warning and is kept.
    if (!errmes.starts_with('E')) errmes = "W-Warning in TSTEQC";
  }
  if (!code_is_error(errval)) {
    warn_bad_code("TSTEQC", errval, errmes);
    return;
  }
  if (rt::text_equal(ch1, ch2)) return;
  kx_output::kx_to_out_5('t', 0, R"(\\n %% Unequal character variables should have been equal.\\n  Their values are \\b')",
                         rt::trim(ch1), R"(' and \\b')", rt::trim(ch2), R"('.\\n)");
  dcdev(errval, errmes);
  termination::error_stop("TSTEQC", errmes, 15300);
}

// The caller's message is left as it was, since the stop gets a fixed text; a caller cannot learn
// of the failure from it.
void incpar(std::int32_t testva, std::int32_t parval, std::string_view parnam, rt::text_ref /*errmes*/) {
  if (parval >= testva) return;
  kx_output::kx_to_out_7('t', 0, R"(\\n (Parameter problem with ')", rt::trim(parnam), R"('.)\\n (Current value is )",
                         num(parval), " but should be at least ", num(testva), R"(.)\\n)");
  termination::error_stop("INCPAR", "E-Parameter value problem", 15300);
}

void kxeqar(std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t d4, std::int32_t d5, std::int32_t d6,
            std::int32_t d7, std::span<const float> arr1, std::span<float> arr2, std::int32_t s1, std::int32_t s2,
            std::int32_t s3, std::int32_t s4, std::int32_t s5, std::int32_t s6, std::int32_t s7, std::int32_t n1,
            std::int32_t n2, std::int32_t n3, std::int32_t n4, std::int32_t n5, std::int32_t n6, std::int32_t n7,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("KXEQAR");
  block_copy<float>("KXEQAR", {d1, d2, d3, d4, d5, d6, d7}, arr1, arr2, {s1, s2, s3, s4, s5, s6, s7},
                    {n1, n2, n3, n4, n5, n6, n7}, errmes);
}

void kxeqardbl(std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t d4, std::int32_t d5,
               std::int32_t d6, std::int32_t d7, std::span<const double> arr1, std::span<double> arr2,
               std::int32_t s1, std::int32_t s2, std::int32_t s3, std::int32_t s4, std::int32_t s5, std::int32_t s6,
               std::int32_t s7, std::int32_t n1, std::int32_t n2, std::int32_t n3, std::int32_t n4, std::int32_t n5,
               std::int32_t n6, std::int32_t n7, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXEQARDBL");
  block_copy<double>("KXEQARDBL", {d1, d2, d3, d4, d5, d6, d7}, arr1, arr2, {s1, s2, s3, s4, s5, s6, s7},
                     {n1, n2, n3, n4, n5, n6, n7}, errmes);
}

void kxeqr7(std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t d4, std::int32_t d5, std::int32_t d6,
            std::int32_t d7, std::span<const float> arr1, std::span<float> arr2, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXEQR7");
  // Starts of 1 with counts equal to the extents make each end equal its extent, so the whole
  // array is one block. An extent of 0 passes the tests and copies nothing.
  kxeqar(d1, d2, d3, d4, d5, d6, d7, arr1, arr2, 1, 1, 1, 1, 1, 1, 1, d1, d2, d3, d4, d5, d6, d7, errmes);
}

// The element types follow from the spans, and the message is unused because vector_copy builds
// its own.
void kxcrtr(std::int64_t totalsize, std::span<const float> from, std::span<float> to, rt::text_ref) {
  vector_copy("KXCRTR", totalsize, from, to);
}
void kxcrtd(std::int64_t totalsize, std::span<const float> from, std::span<double> to, rt::text_ref) {
  vector_copy("KXCRTD", totalsize, from, to);
}
void kxcdtr(std::int64_t totalsize, std::span<const double> from, std::span<float> to, rt::text_ref) {
  vector_copy("KXCDTR", totalsize, from, to);
}
void kxcdtd(std::int64_t totalsize, std::span<const double> from, std::span<double> to, rt::text_ref) {
  vector_copy("KXCDTD", totalsize, from, to);
}

void kxcsca(std::string_view string, std::int32_t dim, std::string_view dimnam, rt::text_array_view array,
            std::int32_t skip, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXCSCA");
  tstlei(0, skip, "E 1 110", errmes);
  // tstlei does not clear the message when its test passes, so one that already begins with "E" on
  // entry also stops here.
  if (errmes.starts_with('E')) {
    termination::error_stop("KXCSCA", errmes, 15300);
    return;
  }
  tsteqi(static_cast<std::int32_t>(array.elem_len()), 1, "E 1 130", errmes);
  const auto len = static_cast<std::int32_t>(string.size());
  // A string of 12 characters after a skip of 3 needs a dim of at least 15.
  incpar(len + skip, dim, dimnam, errmes);
  if (array.elem_len() != 1 || skip < 0 || len + skip > dim) return;  // a stop above was let through
  if (static_cast<std::int64_t>(len) + skip > array.size()) {
    // The caller's `dim` is larger than its array: never write past the array.
    errmes = "E-Array smaller than DIM";
    termination::error_stop("KXCSCA", errmes, termination::kInternalError);
    return;
  }
  // Elements count from 1 and characters from 0: with a skip of 3, "ABC" goes to elements 4, 5 and
  // 6, and the others keep what they held.
  for (std::int32_t i = 1; i <= len; ++i) array(skip + i)[0] = string[static_cast<std::size_t>(i - 1)];
}
