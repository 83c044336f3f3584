/*
 * Resets, copies, measures, prints and converts the records that describe a header. The element
 * names lie in one string of equal-length pieces, so name k starts at offset (k - 1) * length, and
 * both the listing and the conversion walk it that way. Argument loops stop at the 15 slots a
 * record has, whatever count it states. The conversion to the older lists runs the two size checks
 * first, because those lists hold 4-byte integers, and then narrows the remaining 8-byte values
 * one by one. Failures go to termination::error_stop, followed by a return, so nothing after a
 * failed check is carried out.
 */
#include "solver/har/kxbas1_procedures.h"

#include <algorithm>
#include <new>
#include <string>

#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/named_settings.h"

using kxbas1_variables::kMaxHaArgs;
using kxbas1_variables::tphabasicinfo;
using kxbas1_variables::tphasetandeltinfo;

namespace {

// The largest 4-byte integer, as the named text setting "max int" gives it.
std::int64_t max_int_setting(std::string_view caller, rt::text_ref errmes) {
  rt::ftext<20> text;
  std::int32_t length = 0;
  kxbnfc("max int", text, length, errmes);
  bool ok = false;
  std::int32_t value = -1;
  // The reported length is held to 0..20, the size of `text`, so the cut stays inside the buffer
  // whatever length comes back.
  kxctip(text.view().substr(0, static_cast<std::size_t>(std::clamp(length, 0, 20))), ok, value, errmes);
  if (!ok) termination::error_stop(caller, "E-Expect integer from max int call", termination::prog_err_id);
  // Widened to 8 bytes on return, so callers compare their 8-byte sizes with the limit without
  // narrowing them first.
  return value;
}

// A coefficient's argument count, kept inside the 15 slots of the record.
std::int32_t used_args(std::int32_t coeffdim) { return std::clamp(coeffdim, 0, kMaxHaArgs); }

// The quotes make a blank value visible in a listing: it prints as "" instead of as nothing.
std::string quoted_trim(std::string_view s) { return "\"" + std::string(rt::trim(s)) + "\""; }

}  // namespace

namespace kxbas1_procedures {

void inithasetandeltinfo(tphasetandeltinfo& t, rt::text_ref /*errmes*/) {
  t.coeffdimknown = false;
  t.coeffdim = -1;
  t.csname.blank();
  t.setinfoknown = false;
  for (std::int32_t i = 1; i <= kMaxHaArgs; ++i) {
    t.setnames(i).blank();
    t.argstatus(i) = ' ';
    t.argelad(i) = 0;
    t.argelno(i) = 0;
    t.argeltnames(i).blank();
  }
  // -1 marks a count as not set. Loops that run from 1 to such a count do nothing, so a reset
  // record lists and converts no element names, even though its store is still there.
  t.numsetargwitheltshere = -1;
  t.numargwhichareelements = -1;
  t.totalsizestel = t.stel ? static_cast<std::int64_t>(t.stel->size()) : 0;
  t.numstringsinstel = -1;
  t.lenstringsinstel = -1;
  t.coeffplusargsasstring.blank();
}

void copyhasetandeltinfo(const tphasetandeltinfo& oldinfo, bool copystel, tphasetandeltinfo& newinfo,
                         rt::text_ref errmes) {
  // Without this return, a copy of a record onto itself would move its store away on the next line
  // and, with `copystel`, lose it.
  if (&oldinfo == &newinfo) return;
  // The store is set aside first. It is put back below when the caller wants to keep it, and
  // dropped when it is to be replaced.
  std::optional<std::string> kept = std::move(newinfo.stel);
  newinfo.coeffdimknown = oldinfo.coeffdimknown;
  newinfo.coeffdim = oldinfo.coeffdim;
  newinfo.csname = oldinfo.csname;
  newinfo.setinfoknown = oldinfo.setinfoknown;
  newinfo.setnames = oldinfo.setnames;
  newinfo.argstatus = oldinfo.argstatus;
  newinfo.argelad = oldinfo.argelad;
  newinfo.numsetargwitheltshere = oldinfo.numsetargwitheltshere;
  newinfo.argelno = oldinfo.argelno;
  newinfo.numargwhichareelements = oldinfo.numargwhichareelements;
  newinfo.argeltnames = oldinfo.argeltnames;
  newinfo.numstringsinstel = oldinfo.numstringsinstel;
  newinfo.lenstringsinstel = oldinfo.lenstringsinstel;
  newinfo.coeffplusargsasstring = oldinfo.coeffplusargsasstring;
  if (!copystel) {
    newinfo.stel = std::move(kept);
    newinfo.totalsizestel = newinfo.stel ? static_cast<std::int64_t>(newinfo.stel->size()) : 0;
    return;
  }
  // The old store is released before the new one is allocated, so the two need not fit in memory
  // together. The size is set to 0 at the same time, which leaves a consistent record if the old
  // one has no store or the allocation fails.
  kept.reset();
  newinfo.stel.reset();
  newinfo.totalsizestel = 0;
  if (!oldinfo.stel) return;
  // The old record's count says how much of its store is in use; a count
  // beyond the store (a record put together by hand) copies what is there
  // and leaves the rest blank rather than reading past the store.
  std::int64_t n = std::max<std::int64_t>(oldinfo.totalsizestel, 0);
  try {
    // With a count of 20 and a store of 18 characters, the 18 are copied and two blanks follow. A
    // count of 0 or less gives a store that exists but is empty. A count too large for a string
    // throws length_error, handled like a failed allocation.
    std::string s(static_cast<std::size_t>(n), ' ');
    std::size_t have = std::min(s.size(), oldinfo.stel->size());
    std::copy_n(oldinfo.stel->data(), have, s.data());
    newinfo.stel = std::move(s);
  } catch (const std::bad_alloc&) {
    termination::error_stop("CopyHASetAndEltInfo", errmes, termination::alloc_err_id, 5014);
    return;
  } catch (const std::length_error&) {
    termination::error_stop("CopyHASetAndEltInfo", errmes, termination::alloc_err_id, 5014);
    return;
  }
  newinfo.totalsizestel = n;
}

bool hasizebiggerthani4(const tphabasicinfo& b, rt::text_ref errmes) {
  std::int64_t limit = max_int_setting("HASizeBiggerThanI4", errmes);
  // Dimensions past `numdims` are skipped, so leftover sizes there have no effect. A size equal to
  // the limit still fits: 2147483647 passes and 2147483648 does not.
  for (std::int32_t i = 1; i <= used_args(b.numdims); ++i)
    if (b.sizearrayi8(i) > limit) return true;
  return b.totalarraysizei8 > limit;
}

bool haeltsizebiggerthani4(const tphasetandeltinfo& t, rt::text_ref errmes) {
  std::int64_t limit = max_int_setting("HAEltSizeBiggerThanI4", errmes);
  // Goes by the recorded size, not by the length of `stel`, so the record must have
  // `totalsizestel` up to date.
  return t.totalsizestel > limit;
}

void workoutcoeffplusargsasstring(const tphasetandeltinfo& t, rt::text_ref out, rt::text_ref errmes) {
  out.blank();
  if (!t.coeffdimknown || !t.setinfoknown) return;
  out = t.csname.view();
  // A coefficient without arguments is written as its bare name, with no brackets.
  if (t.coeffdim < 1) return;
  const std::size_t L = out.size();
  // `p` counts the characters written so far. len_trim1 gives at least 1, so a blank name keeps
  // one position before the bracket.
  std::size_t p = rt::len_trim1(t.csname.view());
  // Writes `s` from position p+1 on, dropping what does not fit.
  auto put = [&](std::string_view s) {
    // `p` advances by the full length even when the text is cut, so `p >= L` afterwards means the
    // output is full. With L = 10 and p = 8, a piece of 9 characters writes 2 and leaves p at 17.
    if (p < L) out.set_sub(p + 1, std::min(L, p + s.size()), s);
    p += s.size();
  };
  std::int32_t nelt = 0;
  const std::int32_t nargs = used_args(t.coeffdim);
  for (std::int32_t i = 1; i <= nargs; ++i) {
    if (i == 1) {
      put("(");
      if (p >= L) return;
    }
    rt::ftext<128> arg;
    char status = t.argstatus(i);
    if (status == 'e') {
      // Element names are stored in the order of the 'e' arguments, not by argument slot. In
      // VOM(COM,"usa":REG,IND) the element is argument 2, but its name is in `argeltnames(1)`.
      ++nelt;
      arg = "\"" + std::string(rt::trim(t.argeltnames(nelt).view())) + "\":" + t.setnames(i).str();
    } else if (status == 'k' || status == 'u') {
      arg = t.setnames(i).view();
    } else {
      // A blank status, the initial value, ends up here too, so each argument that `coeffdim`
      // covers needs its status set before the call. Arguments beyond the point where the output
      // is full are not checked.
      errmes = std::string("E-Unexpected ArgStatus: ") + status;
      termination::error_stop("WorkOutCoeffPlusArgsAsString", errmes, termination::prog_err_id);
      return;
    }
    put(arg.view().substr(0, rt::len_trim1(arg.view())));
    if (p >= L) return;
    put(i == nargs ? ")" : ",");
    if (p >= L) return;
  }
}

void dumphaseteltinfostel(std::int64_t numstrings, std::int32_t lenstrings, std::string_view stel,
                          rt::text_ref /*errmes*/) {
  // A negative length, as in a reset record, counts as 0, which makes each name empty.
  const std::size_t len = lenstrings < 0 ? 0 : static_cast<std::size_t>(lenstrings);
  for (std::int64_t k = 1; k <= numstrings; ++k) {
    std::size_t from = static_cast<std::size_t>(k - 1) * len;
    // A name that starts past the end of the store is listed as empty, and one that runs over the
    // end is cut, so a wrong count cannot read outside the store.
    std::string_view name = from < stel.size() ? stel.substr(from, len) : std::string_view{};
    kx_output::kx_to_out_1('t', 0, "STEL(" + std::to_string(k) + ")=" + quoted_trim(name));
  }
}

void dumphaseteltinfo(std::string_view startmessage, const tphasetandeltinfo& t, rt::text_ref errmes) {
  kx_output::kx_to_out_1('t', 0, "\\\\n " + std::string(rt::trim(startmessage)) + ":");
  kx_output::kx_to_out_1('t', 0,
                         std::string("ThisHASetAndEltInfo%CoeffDimKnown") + (t.coeffdimknown ? "True" : "False"));
  // With the dimension unknown, all 15 slots are listed, since nothing says which of them are in
  // use.
  std::int32_t nargs = t.coeffdimknown ? used_args(t.coeffdim) : kMaxHaArgs;
  for (std::int32_t i = 1; i <= nargs; ++i) {
    std::string n = std::to_string(i);
    std::int32_t elno = 0, elad = 0;
    kxi8toi4(t.argelno(i), elno, errmes);
    kxi8toi4(t.argelad(i), elad, errmes);
    kx_output::kx_to_out_1('t', 0, "SetNames(" + n + ")=" + quoted_trim(t.setnames(i).view()));
    kx_output::kx_to_out_1('t', 0, "ArgStatus(" + n + ")=" + quoted_trim(std::string(1, t.argstatus(i))));
    kx_output::kx_to_out_1('t', 0, "ArgElNo(" + n + ")=" + std::to_string(elno));
    kx_output::kx_to_out_1('t', 0, "ArgELAD(" + n + ")=" + std::to_string(elad) + " [I4]");
    kx_output::kx_to_out_1('t', 0, "ArgEltNames(" + n + ")=" + quoted_trim(t.argeltnames(i).view()));
  }
  dumphaseteltinfostel(t.numstringsinstel, t.lenstringsinstel, t.stel ? std::string_view(*t.stel) : std::string_view{},
                       errmes);
  kx_output::kx_to_out_1('t', 0, "End of: " + std::string(startmessage) + "\\\\n");
}

}  // namespace kxbas1_procedures

void convhaseteltinfotooldbits(const tphabasicinfo& b, const tphasetandeltinfo& t, std::int32_t mmargold,
                               bool& acdmkn, std::int32_t& acdim, rt::text_ref csname, bool& stknow,
                               rt::text_array_view rdstnm, rt::farray_view<std::int32_t, 1> stno,
                               rt::text_array_view rdelst, rt::farray_view<std::int32_t, 1> elno,
                               rt::farray_view<std::int32_t, 1> rdelad, bool convertstel, std::int32_t mmel,
                               std::string_view /*dname2*/, rt::text_array_view stel,
                               rt::text_array_view argeltnamearray, rt::text_ref errmes) {
  kx_callinfo::scope ci("ConvHASetEltInfoToOldBits");
  // Both size checks and the slot check come before the first assignment, so a call refused by
  // them leaves the caller's variables as they were.
  if (kxbas1_procedures::hasizebiggerthani4(b, errmes)) {
    termination::error_stop("ConvHASetEltInfoToOldBits", "E-HA size larger than MaxIntI4", termination::prog_err_id);
    return;
  }
  if (kxbas1_procedures::haeltsizebiggerthani4(t, errmes)) {
    termination::error_stop("ConvHASetEltInfoToOldBits", "E-HA STEL size larger than MaxIntI4",
                            termination::prog_err_id);
    return;
  }
  // The caller's arrays must hold the slots it announces.
  std::int64_t nslots = std::max(mmargold, 0);
  if (rdstnm.size() < nslots || stno.size() < nslots || rdelst.size() < nslots || elno.size() < nslots ||
      rdelad.size() < nslots || argeltnamearray.size() < nslots) {
    termination::error_stop("ConvHASetEltInfoToOldBits", "E-Argument arrays smaller than MMARGOLD",
                            termination::prog_err_id);
    return;
  }
  acdmkn = t.coeffdimknown;
  acdim = t.coeffdim;
  csname = t.csname.view();
  stknow = t.setinfoknown;
  // Slots past the record's 15 arguments have no set: blank, 0.
  for (std::int32_t i = 1; i <= mmargold; ++i) {
    bool in = i <= kMaxHaArgs;
    // An empty view blanks the caller's field, so nothing from an earlier conversion stays in the
    // extra slots.
    rdstnm(i) = in ? t.setnames(i).view() : std::string_view{};
    rdelst(i) = in ? std::string_view(&t.argstatus(i), 1) : std::string_view{};
    std::int32_t v = 0;
    if (in) kxi8toi4(t.argelno(i), v, errmes);
    elno(i) = v;
    stno(i) = i;
  }
  std::int32_t numnames = 0;
  // The count is narrowed even when `convertstel` is false, so one that does not fit 4 bytes stops
  // the run either way.
  kxi8toi4(t.numstringsinstel, numnames, errmes);
  std::int32_t namelen = t.lenstringsinstel;
  for (std::int32_t i = 1; i <= mmargold; ++i) {
    std::int32_t v = 0;
    if (i <= kMaxHaArgs) kxi8toi4(t.argelad(i), v, errmes);
    rdelad(i) = v;
  }
  if (convertstel) {
    const std::string_view store = t.stel ? std::string_view(*t.stel) : std::string_view{};
    const std::size_t len = namelen < 0 ? 0 : static_cast<std::size_t>(namelen);
    for (std::int32_t k = 1; k <= numnames; ++k) {
      std::size_t from = static_cast<std::size_t>(k - 1) * len;
      std::string_view name = from < store.size() ? store.substr(from, std::min(len, store.size() - from)) : "";
      // The older lists hold names of at most 40 characters: a longer name
      // would be cut and could then equal another, so it is refused.
      if (rt::len_trim(name) > 40) {
        termination::error_stop("ConvToOld", "E-Element name longer than 40 characters: " + std::string(rt::trim(name)),
                                termination::user_err_id);
        return;
      }
      // Both the announced capacity and the real size of the array limit `k`, so a caller that
      // overstates `mmel` cannot cause a write past its array. Names before the failing one have
      // already been stored.
      if (k > mmel || k > stel.size()) {
        termination::error_stop("ConvToOld", "BadSize", termination::prog_err_id);
        return;
      }
      rt::ftext<40> field(name);
      stel(k) = field.view();
    }
  }
  for (std::int32_t i = 1; i <= mmargold; ++i)
    argeltnamearray(i) = i <= kMaxHaArgs ? t.argeltnames(i).view() : std::string_view{};
}
