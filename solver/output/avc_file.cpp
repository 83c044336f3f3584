/*
 * Averages each coefficient's values from two Header Array files and appends the results to a
 * third that the caller has already opened. For each coefficient, `read_half` places the SLC
 * values in the first half of one buffer and the UDC values in the second; the average is formed
 * in place and the first half is written. Headers are named after the coefficient's number, which
 * ties the three files together. An arithmetic problem is remembered through the loop and stops
 * the run only after the files are closed.
 */
#include "solver/output/avc_file.h"

#include <array>
#include <algorithm>
#include <string>
#include <type_traits>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/termination.h"
#include "solver/har/close_new_files.h"
#include "solver/har/kxbas1_procedures.h"
#include "solver/har/v3_setel_calls.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc5.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngcvsiz.h"
#include "solver/model/value_writers.h"
#include "solver/runctl/arith_problems.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/run_control.h"

namespace {

constexpr std::string_view kAvcFileRoutine = "NGWAVC";
namespace t = nbngcom1;

// Returns only when the file is open. Otherwise the run stops with `refusal` as the message, so
// callers need no check of their own.
void reopen(std::int32_t un, std::string_view file, std::string_view refusal, rt::text_ref errmes) {
  bool ok = false;
  opflpn(un, file, "old", "header", ok, errmes);
  if (!ok) model_stops::stop(kAvcFileRoutine, errmes, refusal, termination::kError);
}

// Reads header `header` of the file on `un` into `buffer` from position
// `from` on, the array laid out with the extents `dims`.
template <class T>
void read_half(std::int32_t un, std::string_view header, const std::array<std::int64_t, 15>& dims,
               rt::farray<T, 1>& buffer, std::int64_t from, rt::text_ref errmes) {
  // Starts of 1 and amounts equal to the extents ask for the whole array.
  std::array<std::int64_t, 15> ones{};
  ones.fill(1);
  getv3_args a;
  a.readunit = un;
  a.header = header;
  a.dimarray = dims;
  a.stposarray = ones;
  a.hmtoreadarray = dims;
  if constexpr (std::is_same_v<T, float>) {
    // The size given is that of the whole buffer, both halves, and `from` is the one-based place
    // of the first value. With 6 values per file, `from` is 1 for the first half and 7 for the
    // second.
    a.readintosingle = true, a.sizesinglearray = buffer.size();
    a.singlearr = {buffer.data(), static_cast<std::size_t>(buffer.size())}, a.singlearrstpos = from;
  } else {
    a.readintoint = true, a.sizeintarray = buffer.size();
    a.intarr = {buffer.data(), static_cast<std::size_t>(buffer.size())}, a.intarrstpos = from;
  }
  // The long name, set information and basic information are required by the call but dropped
  // here; ngwavc builds its own for the output.
  rt::ftext<70> lname;
  std::int32_t numdimonfile = 0;
  kxbas1_variables::tphasetandeltinfo setel;
  kxbas1_variables::tphabasicinfo basic;
  getv3hace(a, lname.ref(), numdimonfile, setel, basic, errmes);
}

}  // namespace

void ngwavc(std::string_view udcfil, std::int32_t avcun, std::string_view slcfil, std::int32_t numucs,
            rt::text_ref errmes) {
  kx_callinfo::scope ci(kAvcFileRoutine);
  // Saves the echo setting so that it can be put back at the end, and turns it off for the work in
  // between.
  rt::ftext<5> echo;
  kxeha(echo.ref(), errmes);
  kxseha("off", errmes);
  kxaprw("before calling subroutine NGWAVC", "", errmes);

  std::int32_t slcun = 0, udcun = 0;
  kxuni2("new", slcun, "SLCUN ", errmes);
  kxuni2("new", udcun, "UDCUN ", errmes);
  kx_output::kx_to_out_1('t', 0, R"(\\n (Writing Average values of all Coefficients to AVC file.)\\n)");
  reopen(slcun, slcfil, "E-Unable to reopen SLC file", errmes);
  reopen(udcun, udcfil, "E-Unable to reopen UDC file", errmes);

  bool problem = false;
  for (std::int32_t c = 1; c <= numucs; ++c) {
    // A coefficient passed over leaves a gap in the headers, because they follow `c` and not a
    // count of those written. If coefficient 1 is left out, the first header is "0002".
    if (t::csow(c) || t::cspostsim(c) == 'y') continue;
    const std::string header = rt::fmt_i(c, 4, 4);
    std::int64_t size = 0;
    ngcvsizi8("cs", c, size, errmes);
    rt::farray<std::int32_t, 1> sizes(15);
    fvinc5::getsizesarray("cs", c, sizes, errmes);
    std::array<std::int64_t, 15> dims{};
    // `sizes` counts from 1 and `dims` from 0.
    for (std::size_t k = 0; k < 15; ++k) dims[k] = sizes(static_cast<std::int64_t>(k + 1));

    const char type = t::cstp(c);
    rt::farray<float, 1> reals;
    rt::farray<std::int32_t, 1> ints;
    if (type == 'r') {
      // Room for both files' values: 1 to `size` from before the simulation, `size` + 1 to 2
      // `size` from after it.
      alloc_protocol::allocate_or_stop(kAvcFileRoutine, reals, 2 * size, errmes);
      read_half(slcun, header, dims, reals, 1, errmes);
      read_half(udcun, header, dims, reals, size + 1, errmes);
      for (std::int64_t k = 1; k <= size; ++k) {
        // The sum is taken in double precision because it can exceed the single range when the
        // average does not: 3e38 + 3e38 is 6e38, the average 3e38 again. Overwriting reals(k) is
        // harmless to later steps, which read only higher positions in each half.
        reals(k) = static_cast<float>((static_cast<double>(reals(k)) + static_cast<double>(reals(size + k))) / 2.0);
      }
    } else if (type == 'i') {
      // An integer coefficient keeps its values before the simulation.
      alloc_protocol::allocate_or_stop(kAvcFileRoutine, ints, 2 * size, errmes);
      read_half(slcun, header, dims, ints, 1, errmes);
      read_half(udcun, header, dims, ints, size + 1, errmes);
    } else {
      model_stops::stop(kAvcFileRoutine, errmes, std::string("E-Unexpected CSTP: ") + type, termination::prog_err_id);
    }

    rt::ftext<12> name;
    name = t::csnam(c).view();
    rt::ftext<30> suffix;
    suffix = "  (Average values)";
    // `view` keeps the padding to 12 characters, so the text "(Average values)" starts at the same
    // column for each name: "V" is followed by 11 blanks of padding and the 2 of the suffix.
    const std::string lname = std::string(name.view()) + std::string(suffix.view());

    kxbas1_variables::tphasetandeltinfo hsei;
    nghasecv("cs", c, false, {}, {}, hsei, errmes);
    std::array<std::int64_t, 15> ones{};
    ones.fill(1);
    putheaders::putv3haess_args a;
    a.unit = avcun;
    a.header = header;
    // A coefficient without indices is written as an array of one dimension with extent 1.
    a.numdims = std::max(t::csnind(c), 1);
    a.dimarray = dims;
    if (type == 'r') {
      a.writefromsingle = true, a.sizesinglearray = size;
      a.singlearr = {reals.data(), static_cast<std::size_t>(size)};
    } else {
      // The span covers the first `size` values, which for an integer coefficient are the ones
      // read from the SLC file.
      a.writefromint = true, a.sizeintarray = size;
      a.intarr = {ints.data(), static_cast<std::size_t>(size)};
    }
    a.stposarray = ones;
    a.hmtowritearray = dims;
    a.writse = true;
    // Only the address is handed over, so `hsei` has to live until the write below has returned.
    a.hsei = &hsei;
    a.lname = lname;
    putv3haenossnc(a, errmes);

    bool here = false;
    // Asked once per coefficient, so that the message names the one just handled. When arithmetic
    // problems are not fatal, `here` does not lead to a stop.
    kxapw2(" The problem occurred while extrapolating",
           "\\n  to find updated values of coefficient \"" + std::string(t::csnam(c).trimmed()) + "\".", false, here,
           errmes);
    problem = problem || here;
  }

  // Closing comes before the test of `problem`, so the AVC file is complete even if the run then
  // stops. The two units obtained in this routine are given back; `avcun` came from the caller.
  kxfnrp("AVC file", avcun, errmes);
  clnwhf(avcun, "keep", errmes);
  clseq(slcun, "keep", errmes);
  clseq(udcun, "keep", errmes);
  kxunit("end", slcun, errmes);
  kxunit("end", udcun, errmes);
  kxseha(echo.trimmed(), errmes);

  if (problem) {
    model_stops::stop(kAvcFileRoutine, errmes, "E-Arithmetic problem encountered during routine NGWAVC",
                      termination::prog_err_id);
  }
  kxaprw("while updating coefficients in subroutine NGWAVC", "", errmes);
}
