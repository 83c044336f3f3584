/*
 * Closes a new file after looking for header names that occur twice, unless the status is delete
 * or the policy ignores duplicates. clnwhf adds the Header Array flag around clnw4bh4, which does
 * the check and the close. The names are listed in two passes, first the count and then the names,
 * and a duplicate hands the decision to kxdphs before the normal close is reached.
 */
#include "solver/har/close_new_files.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <string>
#include <vector>

#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/har/how_much_data.h"
#include "solver/har/duplicate_headers.h"
#include "solver/har/kxdphs.h"
#include "solver/runctl/ioerr.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxunit.h"

namespace {

// Matches exactly six characters in any case. The cast to unsigned char is needed because
// std::tolower is undefined for negative values.
bool is_delete(std::string_view status) {
  if (status.size() != 6) return false;
  for (std::size_t i = 0; i < 6; ++i)
    if (std::tolower(static_cast<unsigned char>(status[i])) != "delete"[i]) return false;
  return true;
}

}  // namespace

void clnw4bh4(std::int32_t unit, std::string_view status, bool ishafile, rt::text_ref errmes) {
  kx_callinfo::scope ci("CLNW4BH4");
  if (is_delete(status)) {
    clseq(unit, "delete", errmes);
    return;
  }
  // The policy is asked for with a message text of its own, so the query leaves the caller's
  // `errmes` alone.
  rt::ftext<1> policy, occurred;
  {
    rt::errmes_t qerr;
    kxdphs("?", policy, occurred, unit, qerr);
  }
  // Under "i" duplicates are ignored without a word: nothing to look for.
  if (policy != "i") {
    std::int32_t nhead = 0;
    // The first pass gets a view of no strings and serves only to set `nhead`, from which the
    // storage for the second pass is sized.
    lsthd2(unit, true, ishafile, 0, "MMHEAD", rt::text_array_view(nullptr, 40, 0), nhead, errmes);
    if (errmes.starts_with('E')) {
      peret("CLNW4BH4");
      return;
    }
    std::string names;
    try {
      // Room for at least one name of 40 characters, also when the file has no headers; three
      // headers take 120. `head` only points into `names`, so `names` must outlive it.
      names.assign(static_cast<std::size_t>(std::max(nhead, 1)) * 40, ' ');
    } catch (const std::bad_alloc&) {
      termination::error_stop("CLNW4BH4", errmes, termination::alloc_err_id, 5014);
      return;
    }
    rt::text_array_view head(names.data(), 40, std::max(nhead, 1));
    const std::int32_t mmhead = std::max(nhead, 1);
    lsthd2(unit, false, ishafile, mmhead, "MMHEAD", head, nhead, errmes);
    if (errmes.starts_with('E')) {
      peret("CLNW4BH4");
      return;
    }
    bool disthd = true;
    duphd(mmhead, nhead, head, disthd, errmes);
    if (!disthd) {
      rt::errmes_t ferr;
      kxiefn(0, unit, "Headers above are on file", ferr);
      rt::errmes_t derr;
      rt::ftext<1> fat, occ("y");
      // Comes after the listing and the file name line, because the policy may stop the run here.
      // Without an error, control goes on to the close below.
      kxdphs("o", fat, occ, unit, derr);
      if (derr.starts_with('E')) {
        // The policy has closed the file already; the error goes back.
        errmes = derr.view();
        peret("CLNW4BH4");
        return;
      }
    }
  }
  // The file layer takes the status in lower case.
  std::string lower(rt::trim(status));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  clseq(unit, lower, errmes);
}

void clnwhf(std::int32_t unit, std::string_view status, rt::text_ref errmes) {
  kx_callinfo::scope ci("CLNWHF");
  bool ishafile = false;
  kxbas1_procedures::getkxishafile(unit, ishafile, errmes);
  if (!ishafile) {
    errmes = "E-Expect IsHAFile to be true";
    termination::error_stop("CLNWHF", errmes, termination::prog_err_id);
    return;
  }
  clnw4bh4(unit, status, true, errmes);
  // Cleared only after a close without error; a warning in `errmes` still clears it. After an "E"
  // message the unit stays marked.
  if (!errmes.starts_with('E')) kxbas1_procedures::setkxishafile(unit, false, errmes);
}
