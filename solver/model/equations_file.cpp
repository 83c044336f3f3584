/*
 * Moves the column-wise matrix of the condensed system between caller arrays and a file in one of
 * two forms, and counts what such a file holds so that arrays can be sized first. The writers put
 * out one item after another and branch on the form. The matrix reader goes from identity and
 * variables to rows, entries and pointers, because the columns summed from the variables and the
 * row count are what the later items are checked against. The sizing readers build on one another:
 * `rdneq` calls `rdneqsl`, which calls `kxhmel`. Positioning and record reads in the sequential
 * form share the scratch text `tfilpb`, so its content lasts only until the next such call.
 */
#include "solver/model/equations_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/file_identification.h"
#include "solver/har/har_files.h"
#include "solver/har/har_records.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/print/rmodel.h"
#include "solver/print/sequential_items.h"
#include "solver/model/set_headers.h"
#include "solver/print/variable_headers.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/named_settings.h"

namespace {

using sequential_items::kFill;
using sequential_items::stop;
using sequential_items::type2;
using sequential_items::write_name_record;

// The file contradicts itself or the caller's capacities cannot describe
// it: the run stops naming the file and the item.
[[noreturn]] void damaged(std::int32_t unit, std::string_view item, std::string_view caller, std::string_view what) {
  // The reporting call is expected to end the run. The throw behind it keeps the `[[noreturn]]`
  // promise, since coming back from such a function would be undefined behaviour and callers go on
  // as if the bad value could not get past this point.
  har_records::damaged_in(unit, item, caller, what);
  throw std::logic_error("damaged file stop returned");
}

// Gives the readers and writers a plain span over the caller's own storage. Nothing is copied, so
// what a reader puts into the span is at once in the caller's array, and element 1 of the view is
// element 0 of the span.
template <class T>
std::span<T> span_of(rt::farray_view<T, 1> a) {
  return {a.data(), static_cast<std::size_t>(a.size())};
}

// Asks the file itself for its form and returns the two-character code, "ha" or "4b" for the forms
// handled here. Callers compare the result as text, so it has to go through `type2` just as a
// caller's own type does.
std::string type_of_file(std::int32_t unit, rt::text_ref errmes) {
  rt::ftext<2> found;
  kxflwt("rd", unit, found.ref(), errmes);
  return type2(found.view());
}

// An error a reader handed back in the message stops the run with it.
void equations_file_stop_on_error(std::string_view caller, rt::text_ref errmes) {
  // Only a message beginning with 'E' counts as an error; other text left in `errmes` lets the run
  // go on. `rdeq4` calls this after the identity and after the variables, before it uses what they
  // returned.
  if (errmes.starts_with('E')) termination::error_stop(caller, errmes.view(), termination::kError);
}

// The one record that follows the name record "NROW" of the sequential
// form: the fill and the number of rows. `check_fill` asks for the fill to
// be blanks.
std::int32_t read_row_count(std::string_view caller, std::int32_t unit, bool check_fill, rt::text_ref errmes) {
  // The record is four bytes of fill followed by a four-byte integer, the same eight bytes `wreq4`
  // writes after the name record. The unit must already stand just behind "NROW".
  std::byte rec[8];
  auto st = rt::read_record(unit, std::span<std::byte>(rec));
  if (st.end_of_file()) {
    // End of file and other read failures are reported with different identifiers, because an end
    // of file has no status code to pass on.
    termination::error_stop(caller, errmes.view(), termination::end_in_read_err_id, std::nullopt, unit);
    throw std::logic_error("error_stop returned");
  }
  if (!st.ok()) {
    termination::error_stop(caller, errmes.view(), termination::read_err_id, st.code, unit);
    throw std::logic_error("error_stop returned");
  }
  auto& tfilpb = kxbas1_variables::state.tfilpb;
  // The fill goes to the shared `tfilpb`, as with the other sequential reads. The number is copied
  // out byte by byte with `memcpy` because `rec` is a byte array with no promised alignment for an
  // integer.
  std::memcpy(tfilpb.data(), rec, 4);
  std::int32_t n = 0;
  std::memcpy(&n, rec + 4, 4);
  // A record that does not begin with the fill was not written as the
  // row count: the file is damaged.
  if (check_fill && tfilpb.view() != kFill)
    damaged(unit, "NROW", caller, "record begins with \"" + har_records::printable(tfilpb.view()) + "\", not blanks");
  return n;
}

// The header `header` of the header-form file on `unit`, read from
// position `start` on, must fit the capacity `cap` named `name`: asked
// before the read, so the message names the caller's capacity.
void fits(std::int32_t unit, std::string_view header, std::int32_t start, std::int32_t cap, std::string_view name,
          rt::text_ref errmes) {
  // The last position needed is start + n - 1: five values read from position 3 need a capacity of
  // 7. The sum is formed in 64 bits, since a large count on the file could overflow 32 bits, and
  // is cut to the largest 32-bit value before it goes to `incpar`.
  bool found = false;
  std::int32_t n = 0;
  rhmdv2(unit, "ha", header, true, found, n, errmes);
  const std::int64_t last = std::int64_t{start} + n - 1;
  incpar(static_cast<std::int32_t>(std::min<std::int64_t>(last, std::numeric_limits<std::int32_t>::max())), cap,
         name, errmes);
}

}  // namespace

void wreq4(std::int32_t eqsuni, std::string_view writetype, std::string_view model, std::int32_t versio,
           std::string_view modeli, std::int32_t mmnvar, std::int32_t nvar, rt::text_array_view var,
           rt::farray_view<std::int32_t, 1> ncp, std::int32_t tnumro, std::int32_t mmaxnz, std::int32_t totnz,
           rt::farray_view<float, 1> a, rt::farray_view<std::int32_t, 1> irn, std::int32_t mmtcol,
           std::int32_t tnumco, rt::farray_view<std::int32_t, 1> colptr, rt::text_ref errmes) {
  static constexpr char kRname[] = "WREQ4";
  kx_callinfo::scope ci(kRname);
  std::int32_t mmrli = 0, mmrlr = 0, mmrlch = 0;
  kxbnf1("mmrli", mmrli, errmes);
  kxbnf1("mmrlr", mmrlr, errmes);
  kxbnf1("mmrlch", mmrlch, errmes);

  // The identity and the variables come before the matrix in both forms. `rdeq4` depends on the
  // component counts written here: their sum must equal `tnumco`, or the file is refused at CPTR
  // when it is read.
  wmodel(eqsuni, writetype, model, versio, modeli, errmes);
  wrvars(eqsuni, writetype, "c", mmnvar, nvar, var, ncp, errmes);

  const std::string wt = type2(writetype);
  if (wt == "4b") {
    // In the sequential form a four-character name record goes before each item, and the reader
    // positions itself by it. Leaving one out or writing it after its data would make the item
    // impossible to find.
    write_name_record(kRname, eqsuni, "NROW", errmes);
    if (auto st = rt::write_record(eqsuni, {rt::as_record_bytes(kFill), rt::as_record_bytes(tnumro)}); !st.ok())
      termination::error_stop(kRname, errmes.view(), termination::write_err_id, st.code, eqsuni);
    write_name_record(kRname, eqsuni, "NONZ", errmes);
    // `mmaxnz` is the declared length of the arrays, while 1 and `totnz` bound the part written.
    // The record length `mmrlr` or `mmrli` comes from the program's settings, so a long array may
    // be spread over several data records.
    wr1r1b(eqsuni, mmaxnz, span_of(a), 1, totnz, mmrlr, kFill, errmes);
    write_name_record(kRname, eqsuni, "RPOS", errmes);
    wr1i1b(eqsuni, mmaxnz, span_of(irn), 1, totnz, mmrli, kFill, errmes);
    write_name_record(kRname, eqsuni, "CPTR", errmes);
    wr1i1b(eqsuni, mmtcol, span_of(colptr), 1, tnumco, mmrli, kFill, errmes);
  } else if (wt == "ha") {
    // `putiv` takes an array, so the single row count is wrapped in one of length 1. The arrays
    // below are stored as one column each, and `rdeq4` refuses a header that has more.
    std::int32_t nrow[1] = {tnumro};
    putiv(eqsuni, "NROW", nrow, 1, 1, 1, 1, "Number of rows in the condensed system of equations", errmes);
    putrv(eqsuni, "NONZ", span_of(a), mmaxnz, 1, totnz, 1, "Nonzero entries in the condensed system of equations",
          errmes);
    putiv(eqsuni, "RPOS", span_of(irn), mmaxnz, 1, totnz, 1,
          "Row numbers for nonzero entries in the condensed system of equations", errmes);
    // The `tnumco` starting pointers are written without the closing one. A reader can rebuild it
    // from the number of entries, which is why `rdeq4` sets it itself.
    putiv(eqsuni, "CPTR", span_of(colptr), mmtcol, 1, tnumco, 1,
          "Column pointers to arrays of nonzeros and rows atheaders NONZ and RPOS", errmes);
  }
}

void wreqi(std::int32_t lunit, std::string_view writetype, std::int32_t numeq, rt::text_array_view eqnam,
           rt::farray_view<std::int32_t, 1> eqsz, rt::farray_view<std::int32_t, 1> eqnind, std::int32_t deqstn,
           rt::farray_view<std::int32_t, 1> eqstn, rt::text_array_view eqlb, rt::text_ref errmes) {
  static constexpr char kRname[] = "WREQI";
  kx_callinfo::scope ci(kRname);
  // The set numbers of the blocks lie end to end in `eqstn`, so its used length is the sum of the
  // quantifier counts: counts 2, 1 and 0 use three slots. The sum is kept in 64 bits, and once it
  // is known not to exceed `deqstn` the narrowing below cannot lose anything. The test comes
  // before the first write, so a bad call adds nothing to the file.
  std::int64_t neqstn64 = 0;
  for (std::int32_t i = 1; i <= numeq; ++i) neqstn64 += eqnind(i);
  if (deqstn < neqstn64) stop(kRname, "DEQSTN < NEQSTN", termination::kError, errmes);
  const auto neqstn = static_cast<std::int32_t>(neqstn64);

  const std::string wt = type2(writetype);
  if (wt == "4b") {
    std::int32_t mmrli = 0, mmrlch = 0;
    kxbnf1("mmrli", mmrli, errmes);
    kxbnf1("mmrlch", mmrlch, errmes);
    // The order of these five items is the order of the records on the file. EQNA has to be kept
    // along with EQAR, because the counts are what divide the run of set numbers among the blocks.
    write_name_record(kRname, lunit, "EQNM", errmes);
    wr1c1b(lunit, numeq, eqnam, 1, numeq, mmrlch, kFill, errmes);
    write_name_record(kRname, lunit, "EQSZ", errmes);
    wr1i1b(lunit, numeq, span_of(eqsz), 1, numeq, mmrli, kFill, errmes);
    write_name_record(kRname, lunit, "EQNA", errmes);
    wr1i1b(lunit, numeq, span_of(eqnind), 1, numeq, mmrli, kFill, errmes);
    write_name_record(kRname, lunit, "EQAR", errmes);
    wr1i1b(lunit, deqstn, span_of(eqstn), 1, neqstn, mmrli, kFill, errmes);
    write_name_record(kRname, lunit, "EQLB", errmes);
    wr1c1b(lunit, numeq, eqlb, 1, numeq, mmrlch, kFill, errmes);
  } else if (wt == "ha") {
    putcv(lunit, "EQNM", eqnam, numeq, 1, numeq, 20, "Equation block names", errmes);
    putiv(lunit, "EQSZ", span_of(eqsz), numeq, 1, numeq, 1, "Number of equations in each block", errmes);
    putiv(lunit, "EQNA", span_of(eqnind), numeq, 1, numeq, 1, "Number of all quantifiers in each equation block",
          errmes);
    putiv(lunit, "EQAR", span_of(eqstn), deqstn, 1, neqstn, 1, "Set numbers equation block quantifiers range over",
          errmes);
    putcv(lunit, "EQLB", eqlb, numeq, 1, numeq, 80, "Equation block labelling information", errmes);
  }
}

// Each count is checked before the step that relies on it: columns before the pointers, rows
// before the row numbers, entries before the closing pointer. The start positions `entst` and
// `ptrst` are 1-based places in the caller's arrays, and slots before them are not touched by the
// checks or the shift.
void rdeq4(std::int32_t eqsuni, std::int32_t mmvnme, std::string_view name1, std::int32_t mmtote,
           std::string_view /*name3*/, std::int32_t llicn, std::string_view name4, std::int32_t llirn,
           std::string_view name5, std::int32_t mmtcol, std::string_view name6, std::int32_t entst,
           std::int32_t ptrst, rt::text_ref model, std::int32_t& versio, rt::text_ref modeli, std::int32_t& nvar,
           rt::text_array_view var, rt::farray_view<std::int32_t, 1> ncomp, std::int32_t& nequat,
           std::int32_t& totnz, rt::farray_view<float, 1> a, rt::farray_view<std::int32_t, 1> irn,
           std::int32_t& totnum, rt::farray_view<std::int32_t, 1> colptr, rt::text_ref errmes) {
  static constexpr char kRname[] = "RDEQ4";
  kx_callinfo::scope ci(kRname);
  // The form is found once here and handed on to `rmodel` and `rdvars` as known. In the steps
  // below whatever is not "4b" is read through headers.
  const std::string type = type_of_file(eqsuni, errmes);
  const bool seq = type == "4b";
  tstlei(1, entst, "E 1  80", errmes);
  tstlei(1, ptrst, "E 1  90", errmes);
  // The caller's arrays must hold what its capacities promise: the
  // capacities are all that guard the reads below.
  if (a.size() < llicn || irn.size() < llirn || colptr.size() < static_cast<std::int64_t>(mmtcol) + 1 ||
      ncomp.size() < mmvnme || var.size() < mmvnme)
    stop(kRname, "E-Arrays shorter than their capacities", termination::kInternalError, errmes);

  rmodel(eqsuni, true, type, model, versio, modeli, errmes);
  equations_file_stop_on_error(kRname, errmes);
  std::int32_t largest = 0;
  rdvars(eqsuni, true, type, mmvnme, name1, largest, nvar, var, ncomp, errmes);
  equations_file_stop_on_error(kRname, errmes);

  // The columns of the matrix are the components of the variables taken together: counts 2, 1 and
  // 2 give five. The sum runs in 64 bits and must stay one below the 32-bit limit, which leaves
  // room for the closing pointer. A negative count is refused first, since it could hide behind
  // larger ones in the sum.
  std::int64_t columns = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) {
    if (ncomp(i) < 0)
      damaged(eqsuni, "VNCP", kRname, "variable " + std::to_string(i) + " has a negative number of components");
    columns += ncomp(i);
  }
  if (columns > std::numeric_limits<std::int32_t>::max() - 1)
    damaged(eqsuni, "VNCP", kRname, "more components than one run can hold");
  totnum = static_cast<std::int32_t>(columns);
  // The last starting pointer lands at ptrst + totnum - 1, which may not pass `mmtcol`. The
  // closing pointer then goes at most into slot mmtcol + 1, which the size test above has made
  // sure of.
  if (static_cast<std::int64_t>(ptrst) + totnum - 1 > mmtcol)
    stop(kRname, "E-MMTCOL too small", termination::kInternalError, errmes);

  rt::ftext<70> lname;
  if (seq) {
    posfil(eqsuni, "NROW", kxbas1_variables::state.tfilpb.ref(), errmes);
    nequat = read_row_count(kRname, eqsuni, true, errmes);
  } else {
    std::int32_t n[1] = {0};
    getimc(eqsuni, "NROW", n, 1, 1, 1, 1, lname.ref(), errmes);
    nequat = n[0];
  }
  // A negative count is put down to the file and a count that is too large to the caller's
  // capacity, so the two stops differ in message and in exit code.
  if (nequat < 0) damaged(eqsuni, "NROW", kRname, "negative number of rows " + std::to_string(nequat));
  if (nequat > mmtote) stop(kRname, "E-MMTOTE too small", termination::kInternalError, errmes);

  kx_output::kx_to_out_1('t', 0,
                         " The model has " + std::to_string(totnum) + " variables and " + std::to_string(nequat) +
                             " equations.");

  // Entries: values and row numbers, counted apart and compared.
  std::int32_t nrows_read = 0;
  auto& tfilpb = kxbas1_variables::state.tfilpb;
  if (seq) {
    posfil(eqsuni, "NONZ", tfilpb.ref(), errmes);
    r1r1bd(eqsuni, llicn, name4, span_of(a), entst, totnz, kFill, tfilpb.ref(), errmes);
    posfil(eqsuni, "RPOS", tfilpb.ref(), errmes);
    r1i1bd(eqsuni, llirn, name5, span_of(irn), entst, nrows_read, kFill, tfilpb.ref(), errmes);
  } else {
    std::int32_t nc = 0;
    // In the header form the capacity is tested with the start position included, before a value
    // is stored. `a` and `irn` have separate capacities and names, so each gets its own test.
    fits(eqsuni, "NONZ", entst, llicn, name4, errmes);
    getrvn(eqsuni, "NONZ", span_of(a), llicn, entst, totnz, nc, lname.ref(), errmes);
    if (nc != 1) damaged(eqsuni, "NONZ", kRname, "entries stored in more than one column");
    fits(eqsuni, "RPOS", entst, llirn, name5, errmes);
    getivn(eqsuni, "RPOS", span_of(irn), llirn, entst, nrows_read, nc, lname.ref(), errmes);
    if (nc != 1) damaged(eqsuni, "RPOS", kRname, "row numbers stored in more than one column");
  }
  // Values and row numbers are matched by position, so a difference in length leaves some entry
  // without its partner. The loops below use `totnz` for both arrays and would otherwise read
  // slots of `irn` that were not filled.
  if (nrows_read != totnz)
    damaged(eqsuni, "RPOS", kRname,
            std::to_string(nrows_read) + " row numbers for " + std::to_string(totnz) + " entries at NONZ");

  // Column pointers.
  std::int32_t m = 0;
  if (seq) {
    posfil(eqsuni, "CPTR", tfilpb.ref(), errmes);
    r1i1bd(eqsuni, mmtcol, name6, span_of(colptr), ptrst, m, kFill, tfilpb.ref(), errmes);
  } else {
    std::int32_t nc = 0;
    fits(eqsuni, "CPTR", ptrst, mmtcol, name6, errmes);
    getivn(eqsuni, "CPTR", span_of(colptr), mmtcol, ptrst, m, nc, lname.ref(), errmes);
    if (nc != 1) damaged(eqsuni, "CPTR", kRname, "column pointers stored in more than one column");
  }
  // The file must hold one pointer for each component of the variables. With fewer, the order
  // check would run over slots that were not read.
  if (m != totnum)
    damaged(eqsuni, "CPTR", kRname,
            std::to_string(m) + " column pointers for " + std::to_string(totnum) + " columns of the variables");
  // This has to be set before the order check, which compares the last column with it. Pointers 1,
  // 3, 4, 4, 6 and five entries give a closing 6, so the last column is empty.
  colptr(ptrst + totnum) = totnz + 1;

  for (std::int32_t i = entst; i <= entst + totnz - 1; ++i) {
    if (irn(i) >= 1 && irn(i) <= nequat) continue;
    kx_output::kx_to_out_1('t', 0, R"(\\n **STOP because a row is out of range.)");
    kx_output::kx_to_out_1('t', 0, " When I = " + std::to_string(i) + " IRN(I) = " + std::to_string(irn(i)));
    kx_output::kx_to_out_1('t', 0, " but number of equations is " + std::to_string(nequat) + R"(.\\n)");
    errmes = "E--TYPE: 2";
    damaged(eqsuni, "RPOS", kRname, "row number " + std::to_string(irn(i)) + " out of range");
  }
  // Equal neighbours are allowed and mean an empty column. As each pointer is at least 1 and not
  // above the next, and the chain ends at totnz + 1, a list that passes cannot point outside the
  // entries.
  for (std::int32_t i = ptrst; i <= ptrst + totnum - 1; ++i) {
    if (colptr(i) >= 1 && colptr(i) <= colptr(i + 1)) continue;
    kx_output::kx_to_out_1('t', 0, " **STOP because inconsistent column pointer (COLPTR) input.");
    kx_output::kx_to_out_1('t', 0, " When I = " + std::to_string(i) + " COLPTR(I) = " + std::to_string(colptr(i)));
    kx_output::kx_to_out_1('t', 0, " but COLPTR(I+1) = " + std::to_string(colptr(i + 1)) + R"(.\\n)");
    errmes = "E--TYPE: 2";
    damaged(eqsuni, "CPTR", kRname, "column pointer " + std::to_string(i - ptrst + 1) + " out of order");
  }
  // The pointers on the file count from the first entry, whereas the caller's entries begin at
  // `entst`. With `entst` 3 each pointer, the closing one included, grows by 2, so 1, 3, 4, 4, 6,
  // 6 becomes 3, 5, 6, 6, 8, 8. This follows the checks because they compare with the unshifted
  // count.
  if (entst > 1) {
    for (std::int32_t i = ptrst; i <= ptrst + totnum; ++i) colptr(i) += entst - 1;
  }
}

void kxhmel(std::int32_t rduni, std::string_view thisreadtype, std::int32_t mmnst, std::int32_t numst,
            rt::farray_view<std::int32_t, 1> ssz, bool& stelav, rt::farray_view<char, 1> stelst,
            std::int32_t& sizestel, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXHMEL";
  kx_callinfo::scope ci(kRname);
  const std::string type = type2(thisreadtype);
  const bool seq = type == "4b";
  if (!seq && type != "ha") stop(kRname, "E-Unexpected ThisReadType:" + type, termination::kInternalError, errmes);

  bool found = false;
  std::int32_t n = 0;
  // The number of strings under STEL is taken as it stands, without looking at the statuses. In
  // that case `stelst` is not filled, so a caller cannot rely on it after the call.
  rhmdv2(rduni, type, "STEL", false, found, n, errmes);
  if (found) {
    stelav = true;
    sizestel = n;
    return;
  }

  // No names on the file: count them from the statuses of the sets.
  const rt::text_array_view statuses(stelst.data(), 1, stelst.size());
  std::int32_t nread = 0;
  if (seq) {
    psfils(rduni, "ELST", kxbas1_variables::state.tfilpb.ref(), found, errmes);
    if (found)
      r1c1bd(rduni, mmnst, "MMNST", statuses, 1, nread, kFill, kxbas1_variables::state.tfilpb.ref(), errmes);
  } else {
    rhmdv2(rduni, "ha", "ELST", false, found, n, errmes);
    if (found) {
      incpar(n, mmnst, "MMNST", errmes);
      std::int32_t chl = 0;
      rt::ftext<70> lname;
      getcvn(rduni, "ELST", statuses, mmnst, 1, nread, chl, lname.ref(), errmes);
    }
  }
  if (!found) {
    stelav = false;
    sizestel = 0;
    return;
  }
  stelav = true;
  // Status i belongs to size i, so the two lists must be equally long before they are walked
  // together.
  if (nread != numst) damaged(rduni, "ELST", kRname, "E-NUMST problem");
  std::int64_t total = 0;
  for (std::int32_t i = 1; i <= numst; ++i) {
    // Sizes 3, 0, 5, 2 with statuses k, k, u, k give 3 + 0 + 2 = 5. A set with a negative size is
    // passed over, so it cannot lower the total.
    if (ssz(i) >= 0 && stelst(i) == 'k') total += ssz(i);
  }
  if (total > std::numeric_limits<std::int32_t>::max())
    damaged(rduni, "ELST", kRname, "more element names than one run can hold");
  sizestel = static_cast<std::int32_t>(total);
}

namespace {

// Whether the file on `unit` holds the item `name`: its header in the
// header form, its name record in the sequential form.
bool has_item(std::int32_t unit, bool seq, std::string_view name, rt::text_ref errmes) {
  // The header form is answered by a lookup. In the sequential form the search moves the unit, so
  // a caller must position the file again before it reads another item.
  if (!seq) return har_files::file_has_header(unit, name);
  bool found = false;
  psfils(unit, name, kxbas1_variables::state.tfilpb.ref(), found, errmes);
  return found;
}

// The number of values of `name`, -1 when it is absent. A file that lacks
// an item it must hold is damaged: the stop names the file and the item.
std::int32_t count_of(std::string_view caller, std::int32_t unit, const std::string& type, std::string_view name,
                      bool mustexist, rt::text_ref errmes) {
  bool found = false;
  std::int32_t n = -1;
  // The lookup itself is told that the item may be missing, so that the stop is made here with the
  // file's name in it. With `mustexist` set, a returned count is therefore the file's own and not
  // the -1 for an absent item.
  rhmdv2(unit, type, name, false, found, n, errmes);
  if (!found && mustexist) damaged(unit, name, caller, "E-Header not found");
  return found ? n : -1;
}

// The read type of an Equations or Solution file: the caller's, or the
// file's own; only the two forms are read.
std::string read_type(std::string_view caller, std::int32_t unit, bool knowreadtype, std::string_view readtype,
                      rt::text_ref errmes) {
  const std::string type = knowreadtype ? type2(readtype) : type_of_file(unit, errmes);
  if (type != "4b" && type != "ha")
    stop(caller, "E-Unexpected ThisReadType:" + type, termination::kInternalError, errmes);
  return type;
}

}  // namespace

void rdneqsl(std::int32_t eqsun, bool knowreadtype, std::string_view readtype, std::int32_t& nvar,
             std::int32_t& nvarstn, std::int32_t& maxncp, bool& stav, std::int32_t& numst, std::int32_t& numstel,
             bool& stelav, bool& vcalav, bool& ssinav, std::int32_t& numss, std::int32_t& nssmp,
             rt::text_ref errmes) {
  static constexpr char kRname[] = "RDNEQSL";
  kx_callinfo::scope ci(kRname);
  const std::string type = read_type(kRname, eqsun, knowreadtype, readtype, errmes);
  const bool seq = type == "4b";

  // The count is taken first so that local arrays of just that length can be made; at least one
  // slot is kept for a file with no variables. Names and counts are dropped at the end of the
  // block, and what is kept from `rdvars` is the largest count in `maxncp` and `nvar`.
  nvar = count_of(kRname, eqsun, type, "VARS", true, errmes);
  {
    const std::int32_t room = std::max(nvar, 1);
    rt::farray<rt::ftext<15>, 1> names(room);
    rt::farray<std::int32_t, 1> counts(room);
    rdvars(eqsun, true, type, room, "MMNVC - local to this routine", maxncp, nvar, names, counts, errmes);
  }

  numst = count_of(kRname, eqsun, type, "STNM", true, errmes);
  stav = numst >= 0;
  // ELST decides whether element names are looked for at all. If it is there, `kxhmel` gets the
  // sizes just read by `rdsts` and settles both `stelav` and `numstel`; otherwise `numstel` stays
  // 0.
  stelav = has_item(eqsun, seq, "ELST", errmes);
  numstel = 0;
  if (stav && stelav) {
    const std::int32_t room = std::max(numst, 1);
    rt::farray<rt::ftext<12>, 1> names(room);
    rt::farray<rt::ftext<80>, 1> labels(room);
    rt::farray<std::int32_t, 1> sizes(room);
    rt::farray<char, 1> statuses(room);
    rdsts(eqsun, true, type, room, "MMNST - local to this routine", stav, numst, names, sizes, labels, errmes);
    kxhmel(eqsun, type, room, numst, sizes, stelav, statuses, numstel, errmes);
  }

  vcalav = false;
  // The arguments of the variables must be present in the header form but may be missing in the
  // sequential one, where `nvarstn` is then -1. The flag `vcalav` needs the labels as well as the
  // arguments.
  nvarstn = count_of(kRname, eqsun, type, "VCAR", !seq, errmes);
  if (nvarstn >= 0 && has_item(eqsun, seq, "VCLB", errmes)) vcalav = true;

  // The list of subsets goes by a different name in each form. Subset information counts as
  // available only if the map SSMP is there too; without a list `nssmp` is 0, and with a list but
  // no map it is -1.
  numss = count_of(kRname, eqsun, type, seq ? "SSI1" : "SSLS", false, errmes);
  ssinav = numss >= 0;
  nssmp = 0;
  if (ssinav) {
    nssmp = count_of(kRname, eqsun, type, "SSMP", false, errmes);
    ssinav = nssmp >= 0;
  }
}

void rdneq(std::int32_t eqsun, bool knowreadtype, std::string_view readtype, std::int32_t& nvar,
           std::int32_t& nvarstn, std::int32_t& maxncp, std::int32_t& numeq, std::int32_t& neqstn,
           std::int32_t& nequat, std::int32_t& eqnz, std::int32_t& numcol, bool& stav, std::int32_t& numst,
           std::int32_t& numstel, bool& stelav, bool& vcalav, bool& eqalav, bool& ssinav, std::int32_t& numss,
           std::int32_t& nssmp, rt::text_ref errmes) {
  static constexpr char kRname[] = "RDNEQ";
  kx_callinfo::scope ci(kRname);
  const std::string type = read_type(kRname, eqsun, knowreadtype, readtype, errmes);
  const bool seq = type == "4b";

  rdneqsl(eqsun, knowreadtype, readtype, nvar, nvarstn, maxncp, stav, numst, numstel, stelav, vcalav, ssinav, numss,
          nssmp, errmes);

  if (seq) {
    posfil(eqsun, "NROW", kxbas1_variables::state.tfilpb.ref(), errmes);
    // The fill is not compared with blanks here, so this call gives the count whatever the first
    // four bytes hold. `rdeq4` makes that comparison when the matrix itself is read.
    nequat = read_row_count(kRname, eqsun, false, errmes);
  } else {
    std::int32_t n[1] = {0};
    rt::ftext<70> lname;
    getimc(eqsun, "NROW", n, 1, 1, 1, 1, lname.ref(), errmes);
    nequat = n[0];
  }
  eqnz = count_of(kRname, eqsun, type, "NONZ", true, errmes);
  numcol = count_of(kRname, eqsun, type, "CPTR", true, errmes);

  eqalav = false;
  neqstn = 0;
  // A sequential file without blocks leaves `numeq` at -1, which tells it apart from a file with
  // zero blocks, while `neqstn` is brought up to 0 so that it can serve as a length. `eqalav`
  // becomes true only when names, set numbers and labels are all found.
  numeq = count_of(kRname, eqsun, type, "EQNM", !seq, errmes);
  if (numeq >= 0) {
    neqstn = count_of(kRname, eqsun, type, "EQAR", !seq, errmes);
    if (neqstn >= 0 && has_item(eqsun, seq, "EQLB", errmes)) eqalav = true;
    neqstn = std::max(neqstn, 0);
  }
}
