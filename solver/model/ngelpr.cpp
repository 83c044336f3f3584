// Names of the elements of a product set.
#include "solver/model/ngelpr.h"

#include <algorithm>
#include <array>
#include <string>

#include "solver/base/conversions.h"
#include "solver/base/words.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc3.h"
#include "solver/model/sets/kxcda.h"
#include "solver/model/token_records.h"

namespace {

using names12 = rt::farray<rt::ftext<12>, 1>;

// Longest trimmed name; a blank name counts as one character.
std::int32_t longest(const names12& names) {
  // Starting from 0 gives an empty factor a longest name of 0, so it claims no width and leaves
  // the room to the other factor.
  std::int32_t m = 0;
  for (std::int64_t i = 1; i <= names.size(); ++i) {
    m = std::max(m, static_cast<std::int32_t>(rt::len_trim1(names(i).view())));
  }
  return m;
}

// Fills `coded`, which must already have the size of `full`. Element numbers count from 1 within
// the factor, not from its position in the store. A result longer than 12 characters is cut by the
// fixed text, which does no harm as at most 11 are used.
void code_names(std::string_view setname, const names12& full, names12& coded, rt::text_ref errmes) {
  rt::ftext<1> letter;
  letter = setname.substr(0, 1);
  nbtrcs(letter, "UPPER", errmes);
  for (std::int64_t i = 1; i <= full.size(); ++i) {
    rt::ftext<20> digits;
    std::int32_t length = 0;
    kxpi8tc(i, false, digits, length, errmes);
    // `digits` is wider than the number, so just its first `length` characters may enter the
    // prefix; padding would split the name.
    const std::string prefix = std::string(letter.view()) + std::string(digits.view().substr(0, length));
    const std::string_view name = full(i).view();
    bool starts = false;
    // The comparison ignores case, so a name that already carries its prefix does not get it
    // twice: element 1 of com, "c1xyzabcdef", becomes "C1xyzabcdef" and not "C1c1xyzabcde".
    iccheq(name.substr(0, prefix.size()), prefix, starts, errmes);
    coded(i) = starts ? prefix + std::string(name.substr(prefix.size())) : prefix + std::string(name);
  }
}

// The part a factor's name contributes to a product name.
std::string_view part(std::string_view name, std::int32_t width) {
  // The length is at least 1 even for a blank name, so "" and "y" join to " _y".
  const auto n = std::min<std::size_t>(rt::len_trim1(name), static_cast<std::size_t>(width));
  return name.substr(0, n);
}

}  // namespace

// Works in three passes: copy both factors, fix the widths and code the names that need it, then
// write the product. The clash check comes before the first write, so a clash leaves the store or
// file as it was.
void ngelpr(std::int32_t eltun, std::int64_t, rt::farray_view<rt::ftext<12>, 1> stel, std::string_view stnam1,
            std::string_view stnam2, std::string_view, std::int64_t stelt1, std::int64_t stelt2, std::int64_t stelt3,
            std::int64_t size1, std::int64_t size2, bool& doneok, std::int32_t& probsetno, std::int64_t& prben1,
            std::int64_t& prben2, rt::text_ref prbel1, rt::text_ref prbel2, rt::text_ref origprobelt1,
            rt::text_ref origprobelt2, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGELPR";
  doneok = false;
  probsetno = 0;
  prben1 = prben2 = 0;
  prbel1 = "";
  prbel2 = "";
  origprobelt1 = "";
  origprobelt2 = "";
  std::array<std::int32_t, 2> size{};
  kxi8toi4(size1, size[0], errmes);
  kxi8toi4(size2, size[1], errmes);
  // A negative size is treated as an empty factor: the loops do not run and the call still ends
  // with `doneok` true.
  size[0] = std::max(size[0], 0);
  size[1] = std::max(size[1], 0);

  const std::array<std::int64_t, 2> start{stelt1, stelt2};
  const std::array<std::string_view, 2> setname{stnam1, stnam2};
  std::array<names12, 2> full;
  std::array<names12, 2> coded;
  for (int k = 0; k < 2; ++k) {
    alloc_protocol::allocate_or_stop(routine, full[k], size[k], errmes);
    for (std::int32_t i = 1; i <= size[k]; ++i) {
      if (eltun != 0) {
        nbgtrc(eltun, start[k] + i - 1, full[k](i), errmes);
      } else {
        full[k](i) = stel(start[k] + i - 1).view();
      }
    }
  }

  const std::int32_t mxlen1 = longest(full[0]);
  const std::int32_t mxlen2 = longest(full[1]);
  std::array<bool, 2> is_coded{};
  std::array<std::int32_t, 2> mxch{};
  // Twelve characters less the underscore leave 11 for the two parts. Names that fit are used
  // whole, without coding.
  if (mxlen1 + mxlen2 <= 11) {
    mxch = {mxlen1, mxlen2};
  } else if (mxlen1 <= 5) {
    // The short factor keeps its full names and the other gets what is left, at least 6: "north"
    // (5) with "vehicles" (8) gives "north_G1vehi".
    is_coded = {false, true};
    mxch = {mxlen1, 11 - mxlen1};
  } else if (mxlen2 <= 5) {
    is_coded = {true, false};
    mxch = {11 - mxlen2, mxlen2};
  } else {
    is_coded = {true, true};
    // Both are longer than 5, so the 11 characters are split 6 and 5, as in "C1Vege_R1Hig".
    mxch = {6, 5};
  }

  for (int k = 0; k < 2; ++k) {
    // An uncoded factor needs no check, since its width is its longest name and nothing is cut
    // off.
    if (!is_coded[k]) continue;
    alloc_protocol::allocate_or_stop(routine, coded[k], size[k], errmes);
    code_names(setname[k], full[k], coded[k], errmes);
    std::int32_t isdup = 0, dup1 = 0, dup2 = 0;
    // Compares the names over the width they will keep, because coded names that differ only
    // further on would give equal product names.
    kxcda("first", size[k], coded[k], mxch[k], true, isdup, dup1, dup2, errmes);
    if (isdup == 1) {
      // The first factor is checked first, so when both clash only its pair is described. `dup1`
      // and `dup2` are element numbers within the factor.
      probsetno = k + 1;
      prben1 = dup1;
      prben2 = dup2;
      prbel1 = coded[k](dup1).view().substr(0, static_cast<std::size_t>(mxch[k]));
      prbel2 = coded[k](dup2).view().substr(0, static_cast<std::size_t>(mxch[k]));
      origprobelt1 = full[k](dup1).view();
      origprobelt2 = full[k](dup2).view();
      return;
    }
  }

  // Eight bytes, as the product of two 4-byte sizes can pass the 4-byte range.
  std::int64_t n = 0;
  for (std::int32_t j2 = 1; j2 <= size[1]; ++j2) {
    for (std::int32_t j1 = 1; j1 <= size[0]; ++j1) {
      ++n;
      const std::string_view used1 = is_coded[0] ? coded[0](j1).view() : full[0](j1).view();
      const std::string_view used2 = is_coded[1] ? coded[1](j2).view() : full[1](j2).view();
      rt::ftext<12> name;
      name = std::string(part(used1, mxch[0])) + "_" + std::string(part(used2, mxch[1]));
      // With 2 x 2 elements and `stelt3` 5, the pair (2,1) is number 2 and goes to position 6, and
      // (1,2) to position 7.
      const std::int64_t at = stelt3 + n - 1;
      if (eltun != 0) {
        nbptrc(eltun, at, name.view(), errmes);
      } else {
        stel(at) = name.view();
        const std::string_view a = full[0](j1).view();
        const std::string_view b = full[1](j2).view();
        // The long name joins the names as read, not the coded ones. `longstel` must already reach
        // this position, as it is not allocated here.
        fvinc3::longstel(at) = std::string(a.substr(0, rt::len_trim1(a))) + "." + std::string(b.substr(0, rt::len_trim1(b)));
      }
    }
  }
  doneok = true;
}
