// Component numbers, array positions and the texts of components.
#include "solver/base/kxcnta.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/model_stops.h"

namespace {

// Longest element name the argument texts take.
constexpr std::size_t kMaxEltnam = 40;

// A name as the texts write it: trimmed of trailing blanks, a blank name
// as one blank.
std::string_view shown_name(std::string_view name) {
  // The single blank is a literal with storage for the whole run, so the view handed back does not
  // dangle.
  std::string_view t = rt::trim(name);
  return t.empty() ? std::string_view(" ") : t;
}

// Appends pieces to the front of a caller's text; a piece that does not fit
// stops the run with "E-CHAR too short" under the routine's name.
class TextBuilder {
 public:
  // The builder keeps views of the routine name, the text and the message rather than copies, so
  // all three must outlive it. It does not clear the text: characters past the written length keep
  // what they held, which is why callers hand out a length as well.
  TextBuilder(std::string_view rname, rt::text_ref chr, rt::text_ref errmes)
      : rname_(rname), chr_(chr), errmes_(errmes) {}

  void put(std::string_view piece) {
    // The room left is found by subtraction, which cannot wrap because n_ stays at or below the
    // size of the text. A piece goes in whole or not at all: with 11 characters, "(food,north"
    // fills the text and the closing ")" finds no room.
    if (piece.size() > chr_.size() - n_) {
      model_stops::stop(rname_, errmes_, "E-CHAR too short", termination::user_err_id);
      return;
    }
    std::memcpy(chr_.data() + n_, piece.data(), piece.size());
    n_ += piece.size();
  }
  void put_number(std::int64_t value) {
    // A 64-bit number needs at most 19 digits and a sign, so 24 characters hold it. The first nd
    // characters go out, not the rest of the fixed text.
    rt::ftext<24> digits;
    std::int32_t nd = 0;
    kxpi8tc(value, false, digits, nd, errmes_);
    put(digits.view().substr(0, static_cast<std::size_t>(nd)));
  }
  void put_name(std::string_view name, bool addquo) {
    // Each quote is a piece of its own with its own check for room, so a quoted name needs two
    // characters more than its trimmed length.
    if (addquo) put("\"");
    put(shown_name(name));
    if (addquo) put("\"");
  }
  std::int32_t length() const { return static_cast<std::int32_t>(n_); }

 private:
  std::string_view rname_;
  rt::text_ref chr_;
  rt::text_ref errmes_;
  // Characters written so far, which is also the offset where the next piece goes.
  std::size_t n_ = 0;
};

// The common walk of the argument texts: "(" when there are two or more
// arguments, each argument as `write_arg` makes it, `sep` between them,
// ")" at the end; "1" without arguments.
template <class WriteArg>
std::int32_t argument_text(std::int32_t narg, std::string_view sep, TextBuilder& out, WriteArg write_arg) {
  // Tested for exactly 0: a negative narg passes all the branches and the loop, writes nothing and
  // gives length 0.
  if (narg == 0) {
    out.put("1");
    return out.length();
  }
  // One argument gets no parentheses here; kxcta2 adds them itself when it joins the text to a
  // variable's name.
  if (narg >= 2) out.put("(");
  for (std::int32_t i = 1; i <= narg; ++i) {
    // The callback appends to the same builder and is called in argument order, 1 to narg. The
    // counter of named arguments in kxatc3 relies on that order.
    write_arg(i);
    if (i < narg) out.put(sep);
  }
  if (narg >= 2) out.put(")");
  return out.length();
}

// The shared body of kxatc3i4 and kxatc3i8. Pos is the integer type of both the positions and the
// set starts, so the two views must agree in it; rname is the public routine's name, under which a
// stop is reported.
template <class Pos>
void kxatc3(std::string_view rname, std::int32_t narg, rt::farray_view<Pos, 1> argpos, bool usesetandeltinfo,
            rt::farray_view<std::int32_t, 1> argset, rt::farray_view<char, 1> stelst,
            rt::farray_view<Pos, 1> elad, std::int32_t lenstringsinstel, rt::text_array_view stel,
            std::string_view sep, bool addquo, bool useargeltnam, rt::text_array_view argeltnamarray,
            rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes) {
  if (lenstringsinstel > static_cast<std::int32_t>(kMaxEltnam)) {
    model_stops::stop(rname, errmes, "E-ELTNAM is too short", termination::prog_err_id);
    return;
  }
  // A negative length is raised to 0 before the cast, which would otherwise make it huge; each
  // name then shows as one blank. The entry's own width is the upper bound.
  const auto entry_len = std::min(static_cast<std::size_t>(std::max(lenstringsinstel, 0)), stel.elem_len());
  TextBuilder out(rname, chr, errmes);
  // Counts the arguments with status "e" met so far. It lives outside the callback so that it
  // lasts over the whole walk: with statuses k, e, u, e, argument 2 takes entry 1 and argument 4
  // takes entry 2.
  std::int64_t named_args = 0;
  lchar = argument_text(narg, sep, out, [&](std::int32_t i) {
    // Without set information none of the set and element tables is read, and control falls
    // through to the number.
    if (usesetandeltinfo) {
      const std::int32_t setno = argset(i);
      if (stelst(setno) == 'k') {
        // elad holds the 1-based place of a set's first element, hence the -1: a set starting at 4
        // has its element 2 at 4 + 2 - 1 = 5.
        out.put_name(stel(elad(setno) + argpos(i) - 1).view().substr(0, entry_len), addquo);
        return;
      }
      if (stelst(setno) == 'e') {
        if (!useargeltnam) {
          model_stops::stop(rname, errmes, "E-STELST=\"e\" not allowed here", termination::prog_err_id);
          return;
        }
        out.put_name(argeltnamarray(++named_args).view(), addquo);
        return;
      }
    }
    // Reached for positions without set information and for sets whose status is neither "k" nor
    // "e". The number is written in 64 bits, so a position such as 3000000000 comes out whole.
    out.put_number(argpos(i));
  });
}

// Position of indices `arg` in extents `dim`, built up one dimension at a
// time; unsigned arithmetic so that a product too large wraps instead of
// being undefined.
template <class T>
T array_position(std::int32_t acdim, rt::farray_view<T, 1> arg, rt::farray_view<T, 1> dim) {
  // Answered before arg(1) is read, so both views may be empty here.
  if (acdim <= 0) return 1;
  // The first index is already 1-based and carries the 1 of the result; the later ones add (index
  // - 1) times their multiplier. Indices 2, 3 in extents 3, 4 give 2 + 2 * 3 = 8. The step through
  // a signed 64-bit type extends the sign of a negative index.
  std::uint64_t pos = static_cast<std::uint64_t>(static_cast<std::int64_t>(arg(1)));
  std::uint64_t mult = 1;
  for (std::int32_t i = 2; i <= acdim; ++i) {
    // Multiplies by the extent of the dimension before, so the last extent is not read. An index
    // past its extent is not noticed: (4, 1) in 3 x 4 gives 4, the place of (1, 2).
    mult *= static_cast<std::uint64_t>(static_cast<std::int64_t>(dim(i - 1)));
    pos += static_cast<std::uint64_t>(static_cast<std::int64_t>(arg(i)) - 1) * mult;
  }
  return static_cast<T>(static_cast<std::int64_t>(pos));
}

}  // namespace

// Takes the component number apart from the slowest argument to the fastest. For 12 with sizes 3,
// 4 the 0-based rest is 11: 11 / 3 = 3 gives argument 2 = 4, the remainder 2 gives argument 1 = 3.
void kxcnta(std::int32_t cmpno, std::int32_t narg, std::int32_t /*dim*/, rt::farray_view<std::int32_t, 1> setsz,
            rt::farray_view<std::int32_t, 1> arg, rt::text_ref errmes) {
  constexpr std::string_view kRname = "KXCNTA";
  // This limit also keeps the indices of sizeprod, which run from 0 to narg, inside its 8 entries.
  if (narg > 7) {
    model_stops::stop(kRname, errmes, "E-NARG too big", termination::prog_err_id);
    return;
  }
  if (narg <= 0) return;
  std::array<std::int64_t, 8> sizeprod{};
  sizeprod[0] = 1;
  // sizeprod[i] is the product of the first i sizes, in 64 bits: 1, 3, 12 for sizes 3, 4. Entry j
  // - 1 is the stride of argument j.
  for (std::int32_t i = 1; i <= narg; ++i) sizeprod[static_cast<std::size_t>(i)] = sizeprod[i - 1] * setsz(i);
  std::int64_t r = static_cast<std::int64_t>(cmpno) - 1;
  for (std::int32_t j = narg; j >= 1; --j) {
    const std::int64_t div = sizeprod[static_cast<std::size_t>(j - 1)];
    // Catches a size of 0 in an argument before this one, which would make the division undefined.
    // A last size of 0 is not part of any divisor and is met by the test on n1 instead.
    if (div <= 0) {
      model_stops::stop(kRname, errmes, "E-Cannot divide by DIV here", termination::prog_err_id);
      return;
    }
    const std::int64_t n1 = r / div;
    // Needed for the slowest argument alone: each later quotient comes from a remainder below the
    // next stride, so it is below its own size. Component 13 with sizes 3, 4 gives 12 / 3 = 4,
    // which is not below 4.
    if (j == narg && n1 >= setsz(narg)) {
      kx_output::kx_to_out_8('t', 0, "CMPNO=", m_str::str_from_int(cmpno), ", NARG=", m_str::str_from_int(narg),
                             ", N1=", m_str::str_from_re(static_cast<float>(n1)), ", SETSZ(NARG)=",
                             m_str::str_from_re(static_cast<float>(setsz(narg))));
      model_stops::stop(kRname, errmes, "E-CMPNO too big", termination::prog_err_id);
      return;
    }
    const std::int64_t a = n1 + 1;
    // Stops numbers below 1. Division truncates towards zero, so component 0 with sizes 3, 4 first
    // gives -1 / 3 = 0 and argument 2 = 1, and fails at argument 1 with -1 + 1 = 0. By then arg(2)
    // has been written.
    if (a < 1 || a > setsz(j)) {
      model_stops::stop(kRname, errmes, "E-Argument out of range", termination::prog_err_id);
      return;
    }
    arg(j) = static_cast<std::int32_t>(a);
    r %= div;
  }
}

void kxarrposi4(std::int32_t acdim, std::int32_t /*sizearrays*/, rt::farray_view<std::int32_t, 1> argarray,
                rt::farray_view<std::int32_t, 1> dimarray, std::int32_t& arrposition, rt::text_ref /*errmes*/) {
  arrposition = array_position(acdim, argarray, dimarray);
}

void kxarrposi8(std::int32_t acdim, std::int32_t /*sizearrays*/, rt::farray_view<std::int64_t, 1> argarray,
                rt::farray_view<std::int64_t, 1> dimarray, std::int64_t& arrposition, rt::text_ref /*errmes*/) {
  arrposition = array_position(acdim, argarray, dimarray);
}

void kxcmultarr(std::int32_t acdim, rt::farray_view<std::int64_t, 1> dimarray,
                rt::farray_view<std::int64_t, 1> multarray, rt::text_ref /*errmes*/) {
  kx_callinfo::scope ci("KXCMULTARR");
  // All 15 entries are written whatever acdim is, so multarray must have that many.
  for (std::int32_t i = 1; i <= 15; ++i) multarray(i) = 1;
  // Extents 3, 4, 5 give 1, 3, 12; the last extent in use is not read.
  for (std::int32_t i = 2; i <= std::min(acdim, 15); ++i) multarray(i) = multarray(i - 1) * dimarray(i - 1);
}

void kxcbpbase(std::int32_t thisdim, std::int32_t acdim, rt::farray_view<std::int64_t, 1> aposarray,
               rt::farray_view<std::int64_t, 1> multarray, rt::farray_view<std::int64_t, 1> bigposbase,
               rt::text_ref /*errmes*/) {
  if (thisdim > acdim) return;
  // Needs the next outer level to be up to date, and at the outermost level reads entry acdim + 1,
  // which must be 0. For (2, 3, 1) in 3 x 4 x 5 the bases from level 3 inwards are 0, 2 * 3 = 6
  // and 1 + 6 = 7, so the position is 8.
  bigposbase(thisdim) = (aposarray(thisdim) - 1) * multarray(thisdim) + bigposbase(thisdim + 1);
}

void kxatc2(std::int32_t narg, std::int32_t darg, rt::farray_view<std::int32_t, 1> arg,
            rt::farray_view<std::int32_t, 1> argset, std::int32_t /*mmnst*/, rt::farray_view<char, 1> stelst,
            rt::farray_view<std::int32_t, 1> elad, std::int32_t /*mmel*/, rt::text_array_view stel, std::string_view sep,
            bool addquo, rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes) {
  constexpr std::string_view kRname = "KXATC2";
  if (darg < narg) {
    model_stops::stop(kRname, errmes, "DARG < NARG", termination::user_err_id);
    return;
  }
  // Tests the declared width of the entries, not the names in them: a store of 41-character
  // entries is refused even if its names are short.
  if (stel.elem_len() > kMaxEltnam) {
    model_stops::stop(kRname, errmes, "LEN(ELTNAM) < LEN(STEL(1))", termination::user_err_id);
    return;
  }
  TextBuilder out(kRname, chr, errmes);
  lchar = argument_text(narg, sep, out, [&](std::int32_t i) {
    const std::int32_t setno = argset(i);
    // Any status but "k" gives the number here, "e" included; kxatc3 treats "e" separately.
    if (stelst(setno) == 'k')
      out.put_name(stel(elad(setno) + arg(i) - 1).view(), addquo);
    else
      out.put_number(arg(i));
  });
}

void kxatc3i4(std::int32_t narg, rt::farray_view<std::int32_t, 1> argposi4, bool usesetandeltinfo,
              rt::farray_view<std::int32_t, 1> argset, std::int32_t /*mmnst*/, rt::farray_view<char, 1> stelst,
              rt::farray_view<std::int32_t, 1> eladi4, std::int32_t /*mmeli4*/, std::int32_t lenstringsinstel,
              rt::text_array_view stel, std::string_view sep, bool addquo, bool useargeltnam,
              rt::text_array_view argeltnamarray, rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes) {
  kxatc3("KXATC3I4", narg, argposi4, usesetandeltinfo, argset, stelst, eladi4, lenstringsinstel, stel, sep, addquo,
         useargeltnam, argeltnamarray, chr, lchar, errmes);
}

void kxatc3i8(std::int32_t narg, rt::farray_view<std::int64_t, 1> argposi8, bool usesetandeltinfo,
              rt::farray_view<std::int32_t, 1> argset, std::int32_t /*mmnst*/, rt::farray_view<char, 1> stelst,
              rt::farray_view<std::int64_t, 1> eladi8, std::int64_t /*mmeli8*/, std::int32_t lenstringsinstel,
              rt::text_array_view stel, std::string_view sep, bool addquo, bool useargeltnam,
              rt::text_array_view argeltnamarray, rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes) {
  kxatc3("KXATC3I8", narg, argposi8, usesetandeltinfo, argset, stelst, eladi8, lenstringsinstel, stel, sep, addquo,
         useargeltnam, argeltnamarray, chr, lchar, errmes);
}

void kxcta2(std::int32_t vcno, std::int32_t cmpno, std::int32_t /*mmnvc*/, std::int32_t numvc,
            rt::text_array_view vcnam, rt::farray_view<std::int32_t, 1> vcnind, std::int32_t /*dvcstn*/,
            rt::farray_view<std::int32_t, 1> vcstn, std::int32_t mmnst, rt::farray_view<char, 1> stelst,
            rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel,
            rt::text_array_view stel, std::string_view sep, bool addquo, rt::text_ref chr, std::int32_t& lchar,
            rt::text_ref errmes) {
  constexpr std::string_view kRname = "KXCTA2";
  kx_callinfo::scope ci(kRname);
  if (vcno < 1 || vcno > numvc) {
    model_stops::stop(kRname, errmes, "E-VCNO out of range", termination::prog_err_id);
    return;
  }
  const std::int32_t narg = vcnind(vcno);
  std::int64_t offset = 0;
  // vcstn has no index of starts, so the sets of a variable are found by adding up the argument
  // counts of all variables before it. With counts 0, 1, 2, 2 variable 4 starts after entry 3.
  for (std::int32_t v = 1; v < vcno; ++v) offset += vcnind(v);
  std::array<std::int32_t, 7> argset{}, setsz{}, arg{};
  // The bound protects the three local arrays. A variable with more than 7 arguments still reaches
  // kxcnta with its real count and is stopped there.
  for (std::int32_t i = 1; i <= std::min(narg, 7); ++i) {
    argset[static_cast<std::size_t>(i - 1)] = vcstn(offset + i);
    setsz[static_cast<std::size_t>(i - 1)] = ssz(argset[static_cast<std::size_t>(i - 1)]);
  }
  rt::farray_view<std::int32_t, 1> argset_v(argset.data(), 7), setsz_v(setsz.data(), 7), arg_v(arg.data(), 7);
  // Must come before kxatc2, which reads the arguments it fills. For a variable without arguments
  // it returns at once, so cmpno is not looked at.
  kxcnta(cmpno, narg, 7, setsz_v, arg_v, errmes);
  // Caps the argument text at 100 characters whatever the caller's text holds; a longer one stops
  // inside kxatc2, under that routine's name. Seven 12-character names with a one-character
  // separator take 84 + 6 + 2 = 92.
  rt::ftext<100> args;
  std::int32_t largs = 0;
  kxatc2(narg, 7, arg_v, argset_v, mmnst, stelst, elad, mmel, stel, sep, addquo, args, largs, errmes);

  std::string_view full = vcnam(vcno).view();
  // At most the first 20 characters of the variable's name count, and they are trimmed after the
  // cut.
  std::string text(shown_name(full.substr(0, std::min<std::size_t>(full.size(), 20))));
  // Without arguments this is "1", which neither branch below appends, so the bare name is the
  // result. With two or more the parentheses are already in it.
  const std::string_view argtext = args.view().substr(0, static_cast<std::size_t>(largs));
  if (narg == 1)
    text.append("(").append(argtext).append(")");
  else if (narg >= 2)
    text.append(argtext);
  // A caller's text too short for the whole name would cut the component's
  // name without a word: refuse it as the argument texts do.
  if (text.size() > chr.size()) {
    model_stops::stop(kRname, errmes, "E-CHAR too short", termination::user_err_id);
    return;
  }
  chr = text;
  lchar = static_cast<std::int32_t>(text.size());
}

void get1vria(bool usesinglearray, std::int32_t sizesinglearray, rt::farray_view<float, 1> singlearray,
              bool usedoublearray, std::int32_t sizedoublearray, rt::farray_view<double, 1> doublearray,
              bool useintarray, std::int32_t sizeintarray, rt::farray_view<std::int32_t, 1> intarray,
              std::int32_t sizearrays, rt::farray_view<std::int32_t, 1> dimarray,
              rt::farray_view<std::int32_t, 1> argposarray, float& singlevalue, double& doublevalue,
              std::int32_t& intvalue, rt::text_ref errmes) {
  kx_callinfo::scope ci("GET1VRIA");
  std::int32_t arrposition = 0;
  kxarrposi4(sizearrays, sizearrays, argposarray, dimarray, arrposition, errmes);
  // Keeps the copy below inside the 15 entries of dim8.
  if (sizearrays > 15) {
    model_stops::stop("GET1VRIA", errmes, "E-SizeArrays problem", termination::prog_err_id);
    return;
  }
  std::array<std::int64_t, 15> dim8{};
  // Dimensions past sizearrays count as extent 1.
  dim8.fill(1);
  for (std::int32_t i = 1; i <= sizearrays; ++i) dim8[static_cast<std::size_t>(i - 1)] = dimarray(i);
  get1vriap(usesinglearray, sizesinglearray, singlearray, usedoublearray, sizedoublearray, doublearray, useintarray,
            sizeintarray, intarray, sizearrays, rt::farray_view<std::int64_t, 1>(dim8.data(), 15),
            kxinti8(arrposition), singlevalue, doublevalue, intvalue, errmes);
}

void get1vriap(bool usesinglearray, std::int64_t sizesinglearray, rt::farray_view<float, 1> singlearray,
               bool usedoublearray, std::int64_t sizedoublearray, rt::farray_view<double, 1> doublearray,
               bool useintarray, std::int64_t sizeintarray, rt::farray_view<std::int32_t, 1> intarray,
               std::int64_t /*sizearrays*/, rt::farray_view<std::int64_t, 1> /*dimarray*/, std::int64_t arrposition,
               float& singlevalue, double& doublevalue, std::int32_t& intvalue, rt::text_ref errmes) {
  constexpr std::string_view kRname = "GET1VRIAP";
  kx_callinfo::scope ci(kRname);
  // Cleared before any check, so the two values not in use are 0 whichever array is read.
  singlevalue = 0.0f;
  doublevalue = 0.0;
  intvalue = 0;
  const std::int32_t nhere = (usesinglearray ? 1 : 0) + (usedoublearray ? 1 : 0) + (useintarray ? 1 : 0);
  if (nhere != 1) {
    kx_output::kx_to_out_2('t', 0, "NHERE=", m_str::str_from_int(nhere));
    model_stops::stop(kRname, errmes, "E-Problem with logicals", termination::prog_err_id);
    return;
  }
  // Exactly one flag is set here, so the order of the tests does not matter.
  const std::int64_t size = usesinglearray ? sizesinglearray : usedoublearray ? sizedoublearray : sizeintarray;
  // The range check for get1vria as well, which does not test single indices: (1, 5) in 3 x 4
  // becomes 13 and is refused against 12 elements.
  if (arrposition < 1 || arrposition > size) {
    model_stops::stop(kRname, errmes, "E-ArrPosition error", termination::prog_err_id);
    return;
  }
  if (usesinglearray)
    singlevalue = singlearray(arrposition);
  else if (usedoublearray)
    doublevalue = doublearray(arrposition);
  else
    intvalue = intarray(arrposition);
}
