// Runs of one-dimensional records on unformatted sequential files.
#include "solver/model/one_dim_records.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"

namespace {

using i32 = std::int32_t;

// The message has to be in errmes before the call; this adds the stop code, the I/O status and the
// unit.
[[noreturn]] void one_dim_records_stop(std::string_view routine, rt::text_ref errmes, i32 code, std::int32_t iostat,
                                       i32 unit) {
  termination::fatal_stop(routine, errmes.view(), code, iostat, unit);
}

// The checks of these routines: the values compared are reported as the
// shared check routines report them, and the run stops as an error in the
// data handed over (code 15500), in the name of the routine.
void check_le(i32 n1, i32 n2, std::string_view code, std::string_view routine, rt::text_ref errmes) {
  if (n1 <= n2) return;
  kx_output::kx_to_out_5('t', 0, R"(\\n %% One integer with value \\b)", rt::fmt_i(n1, 0),
                         R"(\\b  should not have been greater than )", rt::fmt_i(n2, 0), R"(.\\n)");
  // dcdev turns the short code into the message text, "E 1 110" into "E--TYPE: 1  POSITION: 110".
  // It has to run before the stop, which reports errmes.
  dcdev(code, errmes);
  termination::fatal_stop(routine, errmes.view(), termination::kError);
}
void check_eq(i32 n1, i32 n2, std::string_view code, std::string_view routine, rt::text_ref errmes) {
  if (n1 == n2) return;
  kx_output::kx_to_out_5('t', 0, R"(\\n %% Two unequal integers should have been equal.\\n  Their values are )",
                         rt::fmt_i(n1, 0), " and ", rt::fmt_i(n2, 0), R"(.\\n)");
  dcdev(code, errmes);
  termination::fatal_stop(routine, errmes.view(), termination::kError);
}

// The element bytes of one record: `elem` bytes per element starting at
// element `first` (1-based) of `base`.
void write_run(std::string_view routine, i32 unit, i32 dimarr, const std::byte* base, std::size_t elem, i32 arrst,
               i32 total, i32 maxwrt, rt::text_ref errmes) {
  // The start index matters just when there is something to write, so an empty run skips both of
  // these checks.
  if (total > 0) {
    check_le(1, arrst, "E 1 110", routine, errmes);
    check_le(arrst, dimarr, "E 1 120", routine, errmes);
  }
  check_le(0, total, "E 1 130", routine, errmes);
  // The last index is formed in 64 bits and capped, so a large start plus a large total cannot
  // wrap to a small number and pass. With start 2, total 3 and an array of 3, the last index is 4
  // and the run stops.
  if (total > 0) check_le(static_cast<i32>(std::min<std::int64_t>(std::int64_t{arrst} + total - 1, INT32_MAX)),
                          dimarr, "E 1 140", routine, errmes);
  // This must come before the division by maxwrt in the next step.
  check_le(1, maxwrt, "E 1 150", routine, errmes);
  // The record count is rounded up: 20000 elements at 7997 each give 19999 / 7997 + 1 = 3. For
  // total 0 at the same size, -1 / 7997 truncates to 0 and krec is 1.
  i32 krec = (total - 1) / maxwrt + 1;
  i32 left = total;
  i32 next = arrst;
  i32 nhere = std::min(maxwrt, total);
  // The loop tests for the end after writing, which is how an empty run still gets its one header
  // record.
  while (true) {
    const i32 head[3] = {krec, total, nhere};
    const auto h = std::as_bytes(std::span<const i32>(head, 3));
    const std::span<const std::byte> data(base + static_cast<std::size_t>(next - 1) * elem,
                                          static_cast<std::size_t>(nhere) * elem);
    // Header and elements go out as two pieces of a single record, so the elements need not be
    // copied together with the header first.
    const rt::io_status st = rt::write_record(unit, {h, data});
    if (!st.ok()) {
      errmes = "E-Error writing one-dimensional record";
      one_dim_records_stop(routine, errmes, termination::kWriteError, st.code, unit);
    }
    --krec;
    left -= nhere;
    next += nhere;
    nhere = std::min(maxwrt, left);
    if (left <= 0) break;
  }
  // krec has dropped by one per record and must end at 0, or the numbers in the headers did not
  // match the records written.
  check_eq(krec, 0, "E 4 210", routine, errmes);
}

void read_run(std::string_view routine, i32 unit, i32 dimarr, std::byte* base, std::size_t elem, i32 arrst,
              i32& total, rt::text_ref errmes) {
  // Unlike in write_run, the start index is checked before the length is known, so it must lie
  // within the array for an empty run too.
  check_le(1, arrst, "E 1 110", routine, errmes);
  check_le(arrst, dimarr, "E 1 120", routine, errmes);
  std::vector<std::byte> rec;
  i32 next = arrst;
  i32 nread = 0;
  i32 prevkrec = 0;
  bool first = true;
  while (true) {
    const rt::io_status st = rt::read_record(unit, rec);
    // End of file is tested ahead of the general failure so that it keeps its own stop code.
    if (st.end_of_file()) {
      errmes = "E-End of file reading one-dimensional record";
      one_dim_records_stop(routine, errmes, termination::kEndOfFile, st.code, unit);
    }
    // A record under 12 bytes cannot hold the three header integers. The read itself succeeded in
    // that case, so the corrupt-record status is supplied in place of st.code.
    if (!st.ok() || rec.size() < 3 * sizeof(i32)) {
      errmes = "E-Error reading one-dimensional record";
      one_dim_records_stop(routine, errmes, termination::kReadError, st.ok() ? rt::iostat::corrupt_record : st.code,
                           unit);
    }
    i32 head[3];
    // The buffer is plain bytes, so the integers are copied out and not read through a cast
    // pointer.
    std::memcpy(head, rec.data(), sizeof head);
    const i32 krec = head[0], rtotal = head[1], nhere = head[2];
    check_le(0, nhere, "E 1 210", routine, errmes);
    check_le(nhere, rtotal, "E 1 220", routine, errmes);
    if (first) {
      total = rtotal;
      // One test of the whole run's length is enough, because the later records must repeat the
      // same total.
      check_le(static_cast<i32>(std::min<std::int64_t>(std::int64_t{arrst} + rtotal - 1, INT32_MAX)), dimarr,
               "E 3 240", routine, errmes);
      first = false;
    } else {
      // The numbers must fall by one, as in 3, 2, 1. A missing or repeated record, or one from
      // another run, breaks the sequence and stops the read.
      check_eq(krec, prevkrec - 1, "E 2 230", routine, errmes);
    }
    check_eq(rtotal, total, "E 4 250", routine, errmes);
    // The record must hold what its header says.
    if (rec.size() < 3 * sizeof(i32) + static_cast<std::size_t>(nhere) * elem) {
      errmes = "E-Error reading one-dimensional record";
      one_dim_records_stop(routine, errmes, termination::kReadError, rt::iostat::corrupt_record, unit);
    }
    // The sum of the nhere values is compared with the total after the loop, so until then a
    // record could claim more than still fits. The copy is therefore cut to the space left: with
    // next 4 in an array of 5, room is 2.
    const i32 room = std::max(0, dimarr - next + 1);
    const i32 take = std::min(nhere, room);
    if (take > 0) {
      std::memcpy(base + static_cast<std::size_t>(next - 1) * elem, rec.data() + 3 * sizeof(i32),
                  static_cast<std::size_t>(take) * elem);
    }
    // The counters advance by nhere and not by take, so elements that were cut off still count and
    // the final comparison notices them.
    next += nhere;
    nread += nhere;
    prevkrec = krec;
    // Record number 1 is the last of its run. Stopping here leaves the file positioned at the next
    // run.
    if (krec <= 1) break;
  }
  check_eq(nread, total, "E 4 260", routine, errmes);
}

// With a record length of 30000 and texts of 12, this is 29997 / 12 = 2499. A length of 0 gives 0
// without dividing, which write_run then refuses as a record size below 1.
i32 text_maxwrt(i32 mrecl, std::size_t len) { return len == 0 ? 0 : static_cast<i32>((mrecl - 3) / static_cast<i32>(len)); }

}  // namespace

void wr1c1(i32 unit, i32 dimarr, rt::text_array_view arr, i32 arrst, i32 total, i32 mrecl, rt::text_ref errmes) {
  const std::size_t len = arr.elem_len();
  // An empty array has no element 1 whose address could be taken, so the base is null.
  const std::byte* base = arr.size() > 0 ? reinterpret_cast<const std::byte*>(arr(1).view().data()) : nullptr;
  write_run("WR1C1 ", unit, dimarr, base, len, arrst, total, text_maxwrt(mrecl, len), errmes);
}

void wr1i1(i32 unit, i32 dimarr, const i32* arr, i32 arrst, i32 total, i32 mrecl, rt::text_ref errmes) {
  // A record length of 3 or less leaves no room for elements and is stopped by the maxwrt check.
  write_run("WR1I1 ", unit, dimarr, reinterpret_cast<const std::byte*>(arr), sizeof(i32), arrst, total, mrecl - 3,
            errmes);
}

void wr1r1(i32 unit, i32 dimarr, const float* arr, i32 arrst, i32 total, i32 mrecl, rt::text_ref errmes) {
  write_run("WR1R1 ", unit, dimarr, reinterpret_cast<const std::byte*>(arr), sizeof(float), arrst, total, mrecl - 3,
            errmes);
}

void rd1c1(i32 unit, i32 dimarr, rt::text_array_view arr, i32 arrst, i32& total, rt::text_ref errmes) {
  std::byte* base = arr.size() > 0 ? reinterpret_cast<std::byte*>(&arr(1)[0]) : nullptr;
  // The records do not store the element length, so a run must be read with the same text length
  // it was written with.
  read_run("RD1C1 ", unit, dimarr, base, arr.elem_len(), arrst, total, errmes);
}

void rd1i1(i32 unit, i32 dimarr, i32* arr, i32 arrst, i32& total, rt::text_ref errmes) {
  read_run("RD1I1 ", unit, dimarr, reinterpret_cast<std::byte*>(arr), sizeof(i32), arrst, total, errmes);
}

void rd1r1(i32 unit, i32 dimarr, float* arr, i32 arrst, i32& total, rt::text_ref errmes) {
  read_run("RD1R1 ", unit, dimarr, reinterpret_cast<std::byte*>(arr), sizeof(float), arrst, total, errmes);
}
