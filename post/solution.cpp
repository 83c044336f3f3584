/*
 * Turns Header Array files into plain structures and answers questions about them. read_solution
 * opens its file through read_har, builds the sets first, then the variable table whose argument
 * sets index them, then the result variables, and last the closure and values, because each stage
 * is checked against an earlier one. A reader ties the open data to the file's name, so a check
 * that does not hold ends the run with file and header named. Set, variable and component numbers
 * in the files count from 1 while the vectors here start at 0, hence the steps of 1 in the
 * lookups.
 */
#include "post/solution.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <system_error>

#include "gui/data/damaged_file.h"
#include "gui/data/hardata.h"
#include "gui/data/kxheader.h"
#include "gui/support/memstat.h"
#include "post/run.h"

namespace post {

namespace {

// Cuts blanks at the end only, so "ab  " gives "ab" and " ab" is left alone. A string of nothing
// but blanks comes back empty.
std::string trimmed(const std::string& s) {
  const auto e = s.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

// Equal lengths are required before any byte is compared, which keeps b[i] in range in the loop.
bool same_text(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // The casts are needed because std::tolower is undefined for negative values other than EOF, and
  // a byte above 127 is negative where char is signed.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Lines up the entries of a header's matrix in one vector, in the order in which ForEachRow visits
// the rows. Places within a row count from 1 to DimLen[7], not from 0.
template <class T>
std::vector<T> flat(const kxhar::TKXMatBase<T>& m) {
  std::vector<T> v;
  m.ForEachRow(m.DimLen, [&](const kxhar::TKXDim1<T>& row, const kxhar::TDims&) {
    for (std::int64_t i = 1; i <= m.DimLen[7]; ++i) v.push_back(row[i]);
    return true;
  });
  return v;
}

// The headers of one Solution file, each read with its type checked.
struct reader {
  // A reference, so a reader must not outlive the data it was made from; the functions below hold
  // that data in a local declared before the reader.
  const kxhar::THarData& hd;
  std::string file;
  std::string kind;  // "Solution file", as the messages name it
  // Being [[noreturn]], it lets callers go on after a check as if the condition held, with no
  // further branch.
  [[noreturn]] void damaged(const std::string& head, const std::string& why) const {
    fail(kxdamaged::AtHeader(kind, file, head, why));
  }
  // Gives null only for a header that is absent and not needed. One that is present but unreadable
  // or of another type ends the run even when it is optional.
  kxhar::TKXHeader* find(const std::string& head, const std::string& type, bool needed = true) const {
    const std::int32_t n = hd.FindHedNo(head);
    if (n <= 0) {
      if (needed) fail(kxdamaged::NoHeader(kind, file, head));
      return nullptr;
    }
    kxhar::TKXHeader* h = hd.GetHeadItem(n);
    if (!h) damaged(head, "it cannot be read");
    // For "RE" the decision is left to IsRealHeader; the other types must match the header's type
    // text exactly.
    const bool ok = type == "RE" ? h->IsRealHeader() : h->GetHeadType() == type;
    if (!ok) damaged(head, "it is of type " + h->GetHeadType() + ", not " + type);
    return h;
  }
  // An absent optional header and one without entries both give an empty vector, so callers test
  // sizes and not presence.
  std::vector<std::int32_t> ints(const std::string& head, bool needed = true) const {
    auto* h = find(head, "2I", needed);
    return h ? flat(h->IntMat) : std::vector<std::int32_t>{};
  }
  std::vector<double> reals(const std::string& head, bool needed = true) const {
    auto* h = find(head, "RE", needed);
    return h ? flat(h->RealMat) : std::vector<double>{};
  }
  // Each entry loses its trailing blanks, so names can be compared and joined without their
  // padding.
  std::vector<std::string> strings(const std::string& head, bool needed = true) const {
    auto* h = find(head, "1C", needed);
    std::vector<std::string> v;
    if (h)
      for (const auto& s : flat(h->StringMat)) v.push_back(trimmed(s));
    return v;
  }
  // Asks for exact equality. Callers run it before they index two lists by the same position.
  void size_is(const std::string& head, std::size_t found, std::size_t wanted) const {
    if (found != wanted)
      damaged(head, "it holds " + std::to_string(found) + " entries where " + std::to_string(wanted) +
                        " are expected");
  }
};

// A component pointer list: a count per variable and, for the variables
// whose count lies strictly between 0 and their size, the component numbers
// (increasing). Gives, per variable, a flag per component.
std::vector<std::vector<char>> pointer_list(const reader& r, const std::string& counts_head,
                                            const std::string& list_head, const std::vector<std::int32_t>& ncomp) {
  const auto counts = r.ints(counts_head);
  r.size_is(counts_head, counts.size(), ncomp.size());
  // Only partial counts take places in the list. With sizes 3, 2, 4 and counts 3, 0, 2 the list
  // has to hold just 2 numbers, both for the third variable.
  std::int64_t listed = 0;
  for (std::size_t v = 0; v < ncomp.size(); ++v) {
    if (counts[v] < 0 || counts[v] > ncomp[v])
      r.damaged(counts_head, "variable " + std::to_string(v + 1) + " has " + std::to_string(counts[v]) +
                                 " of its " + std::to_string(ncomp[v]) + " components listed");
    if (counts[v] > 0 && counts[v] < ncomp[v]) listed += counts[v];
  }
  // The list is asked for only when some count is partial, so a file that lists each variable
  // wholly or not at all may lack it. A list longer than needed is accepted and its surplus is not
  // looked at.
  const auto list = listed > 0 ? r.ints(list_head) : std::vector<std::int32_t>{};
  if (listed > 0 && static_cast<std::int64_t>(list.size()) < listed)
    r.damaged(list_head, "it holds " + std::to_string(list.size()) + " entries where " + std::to_string(listed) +
                             " are expected");
  std::vector<std::vector<char>> out(ncomp.size());
  // Runs on across the variables and is not reset. It stays in range because the loop takes
  // exactly the entries added up in `listed`, which the length test has covered.
  std::size_t p = 0;
  for (std::size_t v = 0; v < ncomp.size(); ++v) {
    out[v].assign(static_cast<std::size_t>(ncomp[v]), 0);
    // A variable of size 0 also comes here, its count 0 being equal to its size, and there is
    // nothing to fill.
    if (counts[v] == ncomp[v]) {
      std::fill(out[v].begin(), out[v].end(), 1);
    } else if (counts[v] > 0) {
      // Starting from 0 lets one test refuse zero, negative, repeated and falling numbers: for a
      // variable of 5 components 2, 4 passes, while 2, 2 and 4, 2 do not.
      std::int32_t last = 0;
      for (std::int32_t j = 0; j < counts[v]; ++j) {
        const std::int32_t k = list[p++];
        if (k <= last || k > ncomp[v])
          r.damaged(list_head, "component number " + std::to_string(k) + " of variable " + std::to_string(v + 1) +
                                   " is out of order or range");
        out[v][static_cast<std::size_t>(k - 1)] = 1;
        last = k;
      }
    }
  }
  return out;
}

// What the programs hold per component of a variable: its closure and
// result flags and value as read, and its row (its name and result) in the
// forms they write.
constexpr std::int64_t kBytesPerComponent = 64;

// The variables' components must fit in memory before a flag of each is
// made: a count from a damaged file (2^31-1 in a file of some hundred bytes)
// is refused here, with the reader's message for a file too large.
void components_fit(const reader& r, const std::string& head, const std::vector<std::int32_t>& ncomp) {
  // Summed in 64 bits, because a few 32-bit counts can add up to more than 32 bits hold.
  std::int64_t total = 0;
  for (const std::int32_t n : ncomp) total += std::max(n, 0);
  // The division rounds down, so a need under 1 MiB counts as 0 and passes whatever is free. 16383
  // components give 0 MB, 16384 give 1 MB, and 2^31-1 give 131071 MB.
  const std::uint64_t need_mb = static_cast<std::uint64_t>(total) * kBytesPerComponent / 1048576;
  const std::uint64_t free_mb = memstat::MemFreeMb();
  if (need_mb > free_mb)
    fail("Insufficient Memory to read HAR file " + r.file + "\r\n  required:" + std::to_string(need_mb) +
         "MB  available:" + std::to_string(free_mb) + "MB, for the " + std::to_string(total) +
         " components of the variables of header \"" + head + "\"");
}

}  // namespace

// Adds in 64 bits, as the total over the variables may pass the 32-bit range of a single count.
std::int64_t component_count(const solution& s) {
  std::int64_t n = 0;
  for (const auto& x : s.vars) n += std::max(x.ncomp, 0);
  return n;
}

// Works from lengths alone, without building a name, and gives an upper bound for what
// component_name returns. The digits of a set's size are counted even when its elements have
// names: 100 elements with names of 2 characters count as 3.
std::int64_t longest_component_name(const solution& s) {
  std::vector<std::int64_t> longest_element(s.sets.size(), 0);
  for (std::size_t k = 0; k < s.sets.size(); ++k) {
    const set_info& st = s.sets[k];
    // A set without element names gives the element's number.
    std::int64_t n = static_cast<std::int64_t>(std::to_string(std::max(st.size, 1)).size());
    for (const auto& e : st.elements) n = std::max(n, static_cast<std::int64_t>(e.size()));
    longest_element[k] = n;
  }
  std::int64_t longest = 0;
  for (const auto& x : s.vars) {
    // "f(a,b)": the name, the brackets, the elements and the commas between.
    std::int64_t n = static_cast<std::int64_t>(x.name.size());
    // The 1 and the number of sets stand for two brackets and the commas: "f(lab,agr)" is 1 for
    // the name, 1 + 2 here and 3 + 3 for the elements, 10 in all.
    if (!x.sets.empty()) n += 1 + static_cast<std::int64_t>(x.sets.size());
    for (const std::int32_t set : x.sets) n += longest_element[static_cast<std::size_t>(set)];
    longest = std::max(longest, n);
  }
  return longest;
}

// Measures the free memory at the moment of the call and leaves the decision to job_fits_in.
void job_fits(const solution& s, std::int64_t components, std::int64_t bytes, const std::string& job) {
  job_fits_in(s, components, bytes, job, memstat::MemFreeMb());
}

void job_fits_in(const solution& s, std::int64_t components, std::int64_t bytes, const std::string& job,
                 std::uint64_t free_mb) {
  // With the error code file_size does not throw when the file cannot be measured; its size then
  // counts as 0 and the other two parts still decide.
  std::error_code ec;
  const auto file_bytes = std::filesystem::file_size(s.file, ec);
  // Added up in floating point because the product of two 64-bit numbers may pass 2^63, which
  // would be undefined in integers.
  const long double need = static_cast<long double>(ec ? 0 : file_bytes) +
                           static_cast<long double>(component_count(s)) * kBytesPerComponent +
                           static_cast<long double>(components) * static_cast<long double>(bytes);
  const auto need_mb = static_cast<std::uint64_t>(need / 1048576);
  if (need_mb > free_mb)
    fail("Insufficient Memory for " + job + " from the Solution file " + s.file + "\r\n  required:" +
         std::to_string(need_mb) + "MB  available:" + std::to_string(free_mb) + "MB, for " +
         std::to_string(components) + " of the " + std::to_string(component_count(s)) +
         " components of its variables (header \"VNCP\")");
}

// Counts in `closure`, so it gives 0 until read_solution has filled that vector.
std::int32_t variable::nexog() const {
  return static_cast<std::int32_t>(std::count(closure.begin(), closure.end(), 'x'));
}

// The caller owns the data returned, which is not null: a read that reports success without giving
// an object is refused like a failed one.
std::unique_ptr<kxhar::THarData> read_har(const std::string& file, const std::string& what) {
  std::unique_ptr<kxhar::THarData> hd;
  bool bad = false;
  std::string emes;
  if (!kxhar::ReadHarFile(file, hd, false, kxhar::hfbhError, bad, emes) || !hd) {
    const std::string where = where_named(file);
    fail(kxdamaged::Unreadable(what, file, kxhar::HarReadProblemInWords(file, emes)) +
         (where.empty() ? "" : ". " + where));
  }
  // A read that got through but had to pass over headers is refused as well, naming the first of
  // them, so callers receive data with nothing passed over.
  if (!hd->PassedOver.empty())
    fail(kxdamaged::AtHeader(what, file, hd->PassedOver.front().first, hd->PassedOver.front().second));
  return hd;
}

// Ends the run at the first inconsistency, so a caller does not see a partly filled solution.
solution read_solution(const std::string& name) {
  solution s;
  s.file = with_extension(name, ".sl4");
  auto hd = read_har(s.file, "Solution file");
  const reader r{*hd, s.file, "Solution file"};
  // A sequential file holds no "XXWT" saying "ha"; its items are not headers.
  const auto wt = r.strings("XXWT", false);
  if (wt.empty() || wt.front() != "ha")
    fail("The Solution file " + s.file + " is not of the Header Array kind (\"ha\"): it cannot be read");

  // Sets.
  const auto stnm = r.strings("STNM");
  const auto ssz = r.ints("SSZ ");
  r.size_is("SSZ ", ssz.size(), stnm.size());
  auto stlb = r.strings("STLB", false);
  // Labels are optional: a missing or short "STLB" is padded with empty ones, which keeps stlb[i]
  // in range below.
  stlb.resize(stnm.size());
  auto elst = r.strings("ELST", false);
  const auto elad = r.ints("ELAD");
  r.size_is("ELAD", elad.size(), stnm.size());
  const auto stel = r.strings("STEL", false);
  for (std::size_t i = 0; i < stnm.size(); ++i) {
    set_info st;
    st.name = stnm[i];
    st.label = stlb[i];
    st.size = ssz[i];
    // A missing or empty status counts as 'k', which then obliges the file to give the set's
    // element names.
    st.status = i < elst.size() && !elst[i].empty() ? elst[i][0] : 'k';
    if (st.status == 'k' && st.size > 0) {
      // "ELAD" gives a start in "STEL" counted from 1: start 5 and size 3 take stel[4] to stel[6],
      // so "STEL" needs 4 + 3 = 7 entries. The test for a start below 1 comes first because the
      // cast would turn a negative one into a huge number.
      if (elad[i] < 1 || static_cast<std::size_t>(elad[i]) - 1 + static_cast<std::size_t>(st.size) > stel.size())
        r.damaged("ELAD", "the elements of set " + st.name + " lie outside \"STEL\"");
      for (std::int32_t e = 0; e < st.size; ++e) st.elements.push_back(stel[static_cast<std::size_t>(elad[i] - 1 + e)]);
    }
    s.sets.push_back(std::move(st));
  }
  const auto ssls = r.ints("SSLS", false), ssbs = r.ints("SSBS", false);
  // Stops at the shorter list. The numbers go in as read, without the step down to 0 that argument
  // sets get.
  for (std::size_t i = 0; i < std::min(ssls.size(), ssbs.size()); ++i) s.subsets.emplace_back(ssls[i], ssbs[i]);
  s.verbal = r.strings("VDSC", false);

  // The whole variable table, for labels, types and argument sets.
  const auto vcnm = r.strings("VCNM");
  const auto vcni = r.ints("VCNI");
  const auto vcsp = r.ints("VCSP");
  // Optional, since a table in which no variable has arguments needs no entry of it; a variable
  // that has some then fails the range test in argument_sets.
  const auto vcsn = r.ints("VCSN", false);
  const auto vct0 = r.strings("VCT0");
  const auto vcl0 = r.strings("VCL0", false);
  const auto vcs0 = r.strings("VCS0");
  // These four are indexed by the same position t as "VCNM" below, so each must be as long. "VCL0"
  // may be shorter and is tested where it is used.
  for (const auto* h : {"VCNI", "VCSP", "VCT0", "VCS0"}) {
    const std::size_t n = std::string(h) == "VCNI" ? vcni.size() : std::string(h) == "VCSP" ? vcsp.size()
                                                   : std::string(h) == "VCT0" ? vct0.size() : vcs0.size();
    r.size_is(h, n, vcnm.size());
  }

  // The argument sets of entry t of the variable table; its number of
  // components (the product saturates: sets of a damaged file may give more
  // than 2^63).
  auto argument_sets = [&](std::size_t t, const std::string& name, std::vector<std::int32_t>& sets) {
    // Starting from 1 gives a variable without arguments its one component.
    std::int64_t comps = 1;
    for (std::int32_t a = 0; a < vcni[t]; ++a) {
      // Widened before the subtraction, so that no 32-bit start can overflow. A start of 4 with 2
      // arguments takes vcsn[3] and vcsn[4].
      const std::int64_t pos = static_cast<std::int64_t>(vcsp[t]) - 1 + a;
      if (pos < 0 || pos >= static_cast<std::int64_t>(vcsn.size()))
        r.damaged("VCSP", "the argument sets of " + name + " lie outside \"VCSN\"");
      const std::int32_t set = vcsn[static_cast<std::size_t>(pos)];
      if (set < 1 || set > static_cast<std::int32_t>(s.sets.size()))
        r.damaged("VCSN", "set number " + std::to_string(set) + " of " + name + " is out of range");
      sets.push_back(set - 1);
      const std::int64_t size = std::max(s.sets[static_cast<std::size_t>(set - 1)].size, 0);
      // Tests by division before it multiplies: with comps 2^40 and size 2^30 the limit is 2^33 -
      // 1, so comps is set to the maximum. Size 0 skips the division and makes the product 0, even
      // after it was saturated.
      comps = size > 0 && comps > std::numeric_limits<std::int64_t>::max() / size ? std::numeric_limits<std::int64_t>::max()
                                                                                   : comps * size;
    }
    return comps;
  };
  for (std::size_t t = 0; t < vcnm.size(); ++t) {
    const char st = vcs0[t].empty() ? ' ' : vcs0[t][0];
    // Condensed and backsolved variables are left to the loop over "VARS"; an entry with an empty
    // status, held as a blank, is kept here.
    if (st == 'c' || st == 'b') continue;
    other_variable o;
    // The place in the whole table, so the numbers in `others` have gaps where entries were
    // skipped.
    o.number = static_cast<std::int32_t>(t + 1);
    o.name = vcnm[t];
    o.label = t < vcl0.size() ? vcl0[t] : "";
    o.status = st;
    const std::int64_t comps = argument_sets(t, o.name, o.sets);
    // Must come before the narrowing to 32 bits; a saturated product is caught here too.
    if (comps > std::numeric_limits<std::int32_t>::max())
      r.damaged("VCSN", "the sets of " + o.name + " give it " + std::to_string(comps) + " components");
    o.ncomp = static_cast<std::int32_t>(comps);
    s.others.push_back(std::move(o));
  }

  // The variables of the results.
  const auto vars = r.strings("VARS");
  const auto vncp = r.ints("VNCP");
  r.size_is("VNCP", vncp.size(), vars.size());
  for (std::size_t v = 0; v < vars.size(); ++v) {
    variable x;
    x.name = vars[v];
    x.ncomp = vncp[v];
    if (x.ncomp < 0) r.damaged("VNCP", "variable " + x.name + " has a negative size");
    // Finds the table row by name, ignoring case, and takes the first match. Label, type, status
    // and argument sets all come from that row.
    std::size_t t = 0;
    while (t < vcnm.size() && !same_text(vcnm[t], x.name)) ++t;
    if (t == vcnm.size()) r.damaged("VCNM", "variable " + x.name + " of \"VARS\" is not listed");
    x.label = t < vcl0.size() ? vcl0[t] : "";
    x.type = vct0[t].empty() ? 'p' : vct0[t][0];
    x.status = vcs0[t].empty() ? 'c' : vcs0[t][0];
    const std::int64_t comps = argument_sets(t, x.name, x.sets);
    // component_name relies on this equality when it splits a component number over the set sizes:
    // sets of 2 and 3 elements require a count of 6.
    if (comps != x.ncomp)
      r.damaged("VNCP", "variable " + x.name + " has " + std::to_string(x.ncomp) + " components but its sets give " +
                            std::to_string(comps));
    s.vars.push_back(std::move(x));
  }
  // Gathered once each count is known not to be negative. The memory test has to precede
  // pointer_list, which allocates a flag for each component.
  std::vector<std::int32_t> ncomp;
  for (const auto& x : s.vars) ncomp.push_back(x.ncomp);
  components_fit(r, "VNCP", ncomp);

  // Closure, shocks and cumulative results.
  const auto exog = pointer_list(r, "OREX", "OREL", ncomp);
  const auto shocked = pointer_list(r, "SHCK", "SHCL", ncomp);
  const auto kept = pointer_list(r, "CMND", "CMNL", ncomp);
  // Both are optional because a file with nothing shocked or nothing retained has no values to
  // give; a shortage is found in the loop when a value is wanted.
  const auto shoc = r.reals("SHOC", false);
  const auto cums = r.reals("CUMS", false);
  // These run on through "SHOC" and "CUMS" over all variables, so the loops must keep the order of
  // "VARS" and rising components. One step missed would shift every later value.
  std::size_t ps = 0, pc = 0;
  for (std::size_t v = 0; v < s.vars.size(); ++v) {
    auto& x = s.vars[v];
    const auto n = static_cast<std::size_t>(x.ncomp);
    x.closure.assign(n, 'n');
    x.has_value.assign(n, 0);
    x.value.assign(n, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
      if (exog[v][k]) {
        x.closure[k] = 'x';
        // An exogenous component has a result from the start: the 0.0 assigned above stands unless
        // a shock replaces it.
        x.has_value[k] = 1;
      }
      if (shocked[v][k]) {
        if (!exog[v][k]) r.damaged("SHCL", "component " + std::to_string(k + 1) + " of " + x.name +
                                               " is shocked but not exogenous");
        if (ps >= shoc.size()) r.damaged("SHOC", "it holds fewer values than the shocked components");
        x.value[k] = shoc[ps++];
      }
      // With three components all retained, the second exogenous with shock 5, and "CUMS" holding
      // 1.5, 0, 2.5, the values become 1.5, 5, 2.5: the middle entry is stepped over and the shock
      // stays.
      if (kept[v][k] && !exog[v][k]) {
        if (pc >= cums.size()) r.damaged("CUMS", "it holds fewer values than the retained components");
        x.value[k] = cums[pc++];
        x.has_value[k] = 1;
      } else if (kept[v][k]) {
        // An exogenous component listed as retained keeps its place in CUMS.
        if (pc >= cums.size()) r.damaged("CUMS", "it holds fewer values than the retained components");
        ++pc;
      }
    }
  }
  return s;
}

std::int32_t solution::find(const std::string& name) const {
  for (std::size_t v = 0; v < vars.size(); ++v)
    if (same_text(vars[v].name, name)) return static_cast<std::int32_t>(v);
  return -1;
}

// Here v counts from 0 and k from 1, and neither is checked against its range.
std::string solution::component_name(std::int32_t v, std::int32_t k) const {
  const variable& x = vars[static_cast<std::size_t>(v)];
  if (x.sets.empty()) return x.name;
  std::string out = x.name + "(";
  // Peels off one set at a time by remainder and quotient. For sets of 2 and 3 elements k = 4
  // gives rest 3: 3 % 2 picks the second element, the quotient 1 then picks the second of the
  // other set.
  std::int32_t rest = k - 1;
  for (std::size_t a = 0; a < x.sets.size(); ++a) {
    const set_info& st = sets[static_cast<std::size_t>(x.sets[a])];
    // At least 1, so that an empty set does not lead to a division by zero.
    const std::int32_t size = std::max(st.size, 1);
    const std::int32_t e = rest % size;
    rest /= size;
    out += (a ? "," : "");
    out += static_cast<std::size_t>(e) < st.elements.size() ? st.elements[static_cast<std::size_t>(e)]
                                                            : std::to_string(e + 1);
  }
  return out + ")";
}

// Tests has_value because `value` holds 0.0 for a component without a result, which could not be
// told from a true zero.
double solution::result(std::int32_t v, std::int32_t k) const {
  const variable& x = vars[static_cast<std::size_t>(v)];
  if (!x.has_value[static_cast<std::size_t>(k - 1)])
    fail("The Solution file " + file + " holds no result for " + component_name(v, k) +
         " (endogenous and not retained)");
  return x.value[static_cast<std::size_t>(k - 1)];
}

char change_types::of(const std::string& name) const {
  for (const auto& t : types)
    if (same_text(t.first, name)) return t.second;
  return '\0';
}

std::vector<closure_variable> read_environment(const std::string& name) {
  const std::string file = with_extension(name, ".en4");
  auto hd = read_har(file, "Environment file");
  const reader r{*hd, file, "Environment file"};
  const auto vars = r.strings("VARS");
  const auto vncp = r.ints("VNCP");
  r.size_is("VNCP", vncp.size(), vars.size());
  // Must come before the two calls that follow: pointer_list turns a size into an unsigned length,
  // and -1 would become a huge one.
  for (std::size_t v = 0; v < vars.size(); ++v)
    if (vncp[v] < 0) r.damaged("VNCP", "variable " + vars[v] + " has a negative size");
  components_fit(r, "VNCP", vncp);
  const auto exog = pointer_list(r, "OREX", "OREL", vncp);
  std::vector<closure_variable> out;
  for (std::size_t v = 0; v < vars.size(); ++v) out.push_back({vars[v], vncp[v], exog[v]});
  return out;
}

// Goes through the whole of read_solution, results included, so damage in a part that has nothing
// to do with types ends the run here too.
change_types read_change_types(const std::string& name) {
  const solution s = read_solution(name);
  change_types t;
  for (const auto& v : s.vars) t.types.emplace_back(v.name, v.type);
  return t;
}

}  // namespace post
