/*
 * Fills the model's shared tables from an open Header Array file in two halves, which the main
 * program runs one after the other. Both halves build a table_file from the routine name, the unit
 * and the error text, and hand it to one reader per kind of table. Before data is fetched into a
 * column, table_file compares the header's shape with the count the reader expects. The readers
 * share state through nbngcom1 and its sister modules, so order matters: list lengths are checked
 * against their pool before starts are summed from them, and the reads need the statement columns
 * loaded earlier.
 */
#include "solver/model/auxiliary_tables.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/har/classic_reads.h"
#include "solver/har/har_files.h"
#include "solver/har/har_records.h"
#include "solver/har/kx_header_interface.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/axs_splitting.h"
#include "solver/model/fvcomp.h"
#include "solver/print/header_echo_off.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"

namespace auxiliary_tables {

// Reports through har_records::damaged_in and then ends the process itself, so the noreturn
// promise holds whatever the report does. Callers rely on that: the checks below have no return
// after a failure.
void table_file::damaged(std::string_view header, const std::string& what) const {
  har_records::damaged_in(unit, header, routine, what);
  rt::end_process(rt::kExitError);
}

// Looks at the header's description, not its data. A clen above 0 asks for strings, where the
// total number and the length must match; a clen of 0 asks for integers, where rows and columns
// must each match.
void table_file::expect(std::string_view header, std::int64_t rows, std::int64_t cols, std::int32_t clen) const {
  // An absent header passes here, because the read that follows makes the stop. A caller that
  // allocates between this check and the read needs require_header as well, which is what
  // holds_entries adds.
  if (!har_files::file_has_header(unit, header)) return;
  std::optional<std::vector<std::int32_t>> dims;
  std::int32_t onfile_clen = 0;
  kx_header_interface::header_info_query query;
  query.dims = &dims;
  query.c_len = &onfile_clen;
  kx_header_interface::get_header_info(unit, header, std::nullopt, query);
  std::vector<std::int32_t> d = dims ? *dims : std::vector<std::int32_t>{};
  // A header without dimensions counts as a single value, so it can satisfy the 1 by 1 request
  // made by one().
  if (d.empty()) d.push_back(1);
  // count takes all dimensions, rest those from the third on. A 6 by 1 by 1 header gives rest 1
  // and passes as 6 by 1; a 6 by 7 by 2 header gives rest 2 and is refused, reported as 6 by 14.
  std::int64_t count = 1, rest = 1;
  for (std::size_t k = 0; k < d.size(); ++k) {
    count *= d[k];
    if (k >= 2) rest *= d[k];
  }
  if (clen > 0) {
    if (count != rows || onfile_clen != clen) {
      damaged(header, "expected " + std::to_string(rows) + " strings of " + std::to_string(clen) +
                          " characters, found " + std::to_string(count) + " of " + std::to_string(onfile_clen));
    }
    return;
  }
  const std::int64_t r = d[0], c = d.size() > 1 ? d[1] : 1;
  // A length above 0 means the header holds text, which is refused here even when its dimensions
  // fit.
  if (onfile_clen > 0 || r != rows || c != cols || rest != 1) {
    damaged(header, "expected an integer matrix of " + std::to_string(rows) + " by " + std::to_string(cols) +
                        ", found " + std::to_string(r) + " by " + std::to_string(c * rest));
  }
}

std::int64_t table_file::entries_on_file(std::string_view header) const {
  if (!har_files::file_has_header(unit, header)) return -1;
  std::optional<std::vector<std::int32_t>> dims;
  kx_header_interface::header_info_query query;
  query.dims = &dims;
  kx_header_interface::get_header_info(unit, header, std::nullopt, query);
  std::int64_t count = 1;
  // Clamping at 0 makes the whole count 0 for a dimension of 0 or below. Without it two negative
  // dimensions would look like data: -2 by -3 would multiply to 6. A header without dimensions
  // keeps the starting value of 1.
  for (const std::int32_t d : dims ? *dims : std::vector<std::int32_t>{}) count *= std::max(d, 0);
  return count;
}

void table_file::holds_entries(std::string_view header, std::int64_t n, std::int32_t clen) const {
  if (n <= 0) return;
  // This comes first because expect lets an absent header pass, and the caller may size an array
  // from n next. With FSLM entries adding up to 2000000001 and an FMLM of 3 integers, the stop
  // comes here, before any array of that size is asked for.
  require_header(header);
  expect(header, n, 1, clen);
}

void table_file::require_header(std::string_view header) const {
  if (har_files::file_has_header(unit, header)) return;
  // The reader's own stop for a header that is not there.
  rt::ftext<70> lname;
  std::int32_t none = 0;
  getimc(unit, header, std::span<std::int32_t>(&none, 1), 1, 1, 1, 1, lname, errmes);
  // Reached only if getimc comes back; it keeps the rule that this function returns only when the
  // header exists.
  damaged(header, "the file has no such header");
}

// The column's full size goes to the reader as its capacity and n as the count wanted, so a column
// allocated larger than its count is filled from the front and the rest is not asked for.
void table_file::strings_into(std::string_view header, rt::text_array_view col, std::int64_t n,
                              std::int32_t clen) const {
  expect(header, n, 1, clen);
  rt::ftext<70> lname;
  getcvc(unit, header, col, static_cast<std::int32_t>(col.size()), 1, static_cast<std::int32_t>(n), clen, lname,
         errmes);
}

// rdim by cdim describes the storage, rows by cols the part to fill. For a table with room for 5
// entries of which 2 are in use, a read of 2 by 7 passes rdim 5, so that each column begins 5
// values after the one before; passing 2 would misplace everything after the first column.
void table_file::ints(std::string_view header, std::int32_t* data, std::int64_t size, std::int64_t rdim,
                      std::int64_t cdim, std::int64_t rows, std::int64_t cols) const {
  expect(header, rows, cols, 0);
  rt::ftext<70> lname;
  getimc(unit, header, std::span<std::int32_t>(data, static_cast<std::size_t>(size)), static_cast<std::int32_t>(rdim),
         static_cast<std::int32_t>(cdim), static_cast<std::int32_t>(rows), static_cast<std::int32_t>(cols), lname,
         errmes);
}

std::int32_t table_file::one(std::string_view header) const {
  std::int32_t v = 0;
  ints(header, &v, 1, 1, 1, 1, 1);
  return v;
}

// Both ends are allowed: with 0 to 600, 600 passes and 601 stops. The value is 64-bit so that a
// sum of many 32-bit entries can be tested before it is narrowed.
void table_file::check_count(std::string_view header, std::string_view what, std::int64_t value, std::int64_t lo,
                             std::int64_t hi) const {
  if (value < lo || value > hi) {
    damaged(header, std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(lo) + " to " +
                        std::to_string(hi));
  }
}

void table_file::check_pool(std::string_view header, const rt::farray_view<std::int32_t, 1>& lengths,
                            std::int32_t n, std::int64_t pool_count) const {
  // Summed in 64 bits, so large lengths cannot wrap round to a total that happens to fit.
  std::int64_t total = 0;
  for (std::int32_t k = 1; k <= n; ++k) {
    // Negative lengths are stopped one by one because the total can hide them: 3, -1, 3 adds up to
    // 5 just as 2, 1, 2 does, but would give the starts 1, 4, 3.
    if (lengths(k) < 0) damaged(header, "entry " + std::to_string(k) + " is negative");
    total += lengths(k);
  }
  if (total != pool_count) {
    damaged(header,
            "the lengths add up to " + std::to_string(total) + " but the list holds " + std::to_string(pool_count));
  }
}

}  // namespace auxiliary_tables

namespace {

using auxiliary_tables::table_file;

// Start of each object's list in its pool: 1, then the running sum of the
// lengths.
void starts(const rt::farray_view<std::int32_t, 1>& stnp, const rt::farray_view<std::int32_t, 1>& lengths,
            std::int32_t n) {
  if (n < 1) return;
  stnp(1) = 1;
  // The last length is not used, as no object follows it. Lengths 2, 0, 1 give starts 1, 3, 3: an
  // empty list has the same start as the next object's list, so only its length shows that it is
  // empty.
  for (std::int32_t k = 1; k <= n - 1; ++k) stnp(k + 1) = stnp(k) + lengths(k);
}

// A logical column read as "y"/"n" through a scratch column; any other
// character stops with the message made for it.
template <class Message>
void yes_no(const table_file& f, const rt::farray_view<char, 1>& scratch,
            const rt::farray_view<bool, 1>& dest, std::int32_t n, Message message) {
  // Lower-case letters only. The message is built when a wrong letter turns up, from that letter,
  // and the stop carries prog_err_id instead of going through the damaged-file report.
  for (std::int32_t k = 1; k <= n; ++k) {
    if (scratch(k) != 'y' && scratch(k) != 'n') {
      model_stops::stop(f.routine, f.errmes, message(scratch(k)), termination::prog_err_id);
    }
    dest(k) = scratch(k) == 'y';
  }
}

void read_loops(const table_file& f) {
  using namespace nbngcom1;
  const std::int32_t n = f.one("NMLP");
  // Has to come before any field is read, since n is the number of entries asked from every loop
  // header below and an index limit for the records.
  f.check_count("NMLP", "the number of loop records", n, 0, mmloopigarray);
  numloopig = n;
  // Each field goes through a work array that holds the field of all 600
  // records, so records past the count keep what they held.
  rt::farray<std::int32_t, 1> work(mmloopigarray);
  // Each call refills work from its own field first; otherwise the records past n would receive
  // what the previous field left in the array. The pointer to member lets one body serve all the
  // integer fields.
  const auto int_field = [&](std::string_view header, std::int32_t tploopig::*field) {
    for (std::int32_t k = 1; k <= mmloopigarray; ++k) work(k) = loopigarray(k).*field;
    f.ints(header, work, n);
    for (std::int32_t k = 1; k <= mmloopigarray; ++k) loopigarray(k).*field = work(k);
  };
  int_field("LPIG", &tploopig::igno);
  int_field("LPIN", &tploopig::indexnumber);
  int_field("LPSN", &tploopig::setnumber);
  int_field("LPMI", &tploopig::matchingigno);
  rt::farray<char, 1> be(mmloopigarray);
  // The begin/end letters and the names are not integers, so they make the same round trip through
  // arrays of their own type.
  for (std::int32_t k = 1; k <= mmloopigarray; ++k) be(k) = loopigarray(k).beginendtype;
  f.strings("LPBE", be, n, 1);
  for (std::int32_t k = 1; k <= mmloopigarray; ++k) loopigarray(k).beginendtype = be(k);
  rt::farray<rt::ftext<lenloopname>, 1> names(mmloopigarray);
  for (std::int32_t k = 1; k <= mmloopigarray; ++k) names(k) = loopigarray(k).loopname;
  f.strings("LPNM", names, n, lenloopname);
  for (std::int32_t k = 1; k <= mmloopigarray; ++k) loopigarray(k).loopname = names(k);
  int_field("LPLV", &tploopig::looplevel);
  for (std::int32_t k = 1; k <= n; ++k) loopigarray(k).loopvalue = -1;
  // Receives only the count and works on the shared records, so it runs after they have been
  // filled.
  axs_splitting::assign_loop_axs_files(n);
}

void read_statements_and_formulas(const table_file& f) {
  using namespace nbngcom1;
  f.strings("IGTP", igtp, numig, 2);
  f.ints("IGLN", iglno, numig);
  f.ints("IGCN", igcno, numig);
  f.ints("NCSR", ncsrig, numig);
  // Must pass before the list itself is read: read_reads later walks csrig by adding up these
  // lengths, and a wrong sum would lead it outside the list.
  f.check_pool("NCSR", ncsrig, numig, tcsrig);
  f.ints("CSRI", csrig, tcsrig);
  f.strings("IGPS", igpostsim, numig, 1);
  f.ints("IGTN", igtbn, numig);

  f.strings("FMHR", fmhasras, numfm, 1);
  f.ints("FSLM", fmsizelhsmapinfo, numfm);
  // Kept in 64 bits until check_count has confirmed that it fits the 32-bit topfmlhsmapinfo.
  std::int64_t top = 0;
  for (std::int32_t k = 1; k <= numfm; ++k) {
    if (fmsizelhsmapinfo(k) < 0) f.damaged("FSLM", "entry " + std::to_string(k) + " is negative");
    top += fmsizelhsmapinfo(k);
  }
  f.check_count("FSLM", "the total of the entries", top, 0, std::numeric_limits<std::int32_t>::max());
  f.holds_entries("FMLM", top, 0);
  topfmlhsmapinfo = static_cast<std::int32_t>(top);
  // At least one element is allocated even when there is nothing to map. topfmlhsmapinfo keeps the
  // true count, so 0 entries give an array of 1 and a read of 0.
  dimfmlhsmapinfo = std::max(topfmlhsmapinfo, 1);
  alloc_protocol::allocate_or_stop("NGRXT1", fmlhsmapinfo, dimfmlhsmapinfo, f.errmes);
  f.ints("FMLM", fmlhsmapinfo, topfmlhsmapinfo);
  f.strings("FMIN", fminit, numfm, 1);
  f.ints("FMLC", fmlscn, numfm);
  f.strings("FMTP", fmtp, numfm, 1);
  f.strings("FMRA", fmhasrandom, numfm, 1);
}

void read_initial_value_writes(const table_file& f) {
  using namespace nbngcom1;
  // The arrays are sized by the capacity mmnfm, with a floor of 1, while the reads below fill the
  // first numfm entries.
  const std::int32_t n = std::max(mmnfm, 1);
  alloc_protocol::allocate_or_stop("NGRXT1", fminitwrudv, n, f.errmes);
  alloc_protocol::allocate_or_stop("NGRXT1", fminitwrudvfileno, n, f.errmes);
  alloc_protocol::allocate_or_stop("NGRXT1", fminitwrudvheader, n, f.errmes);
  alloc_protocol::allocate_or_stop("NGRXT1", fminitwrudvlongname, n, f.errmes);
  f.strings("FMIU", fminitwrudv, numfm, 1);
  f.ints("FMIF", fminitwrudvfileno, numfm);
  f.strings("FMIH", fminitwrudvheader, numfm, 4);
  f.strings("FMIL", fminitwrudvlongname, numfm, 70);
}

void read_coefficients(const table_file& f, std::int32_t& numucs) {
  using namespace nbngcom1;
  if (numcs <= 0) return;
  f.strings("CSNM", csnam, numcs, 12);
  f.ints("CNIN", csnind, numcs);
  // Checked before starts runs, so the starts it sums stay within the pool and cannot overflow.
  f.check_pool("CNIN", csnind, numcs, ncsstn);
  starts(csstnp, csnind, numcs);
  f.ints("CSTN", csstn, ncsstn);
  // CSOW arrives in cstp, which CSTP then fills with its own values.
  f.strings("CSOW", cstp, numcs, 1);
  yes_no(f, cstp, csow, numcs, [](char) { return std::string("E-Unexpected CSOW"); });
  f.strings("CSSM", cssmch, numcs, 1);
  f.strings("CSTP", cstp, numcs, 1);
  f.strings("CSAS", csas, numcs, 1);
  f.strings("CSVT", csvpqtype, numcs, 1);
  f.ints("CSCL", cschlen, numcs);
  f.strings("CSNU", csnud, numcs, 1);
  f.ints("CSMD", csmpdm, numcs);
  f.ints("CSMC", csmpcd, numcs);
  f.strings("CSIU", csiufm, numcs, 1);
  f.ints("CSDI", csdif, numcs);
  f.strings("CSLB", cslb, numcs, 80);
  f.ints("CSRP", csvrp, numcs);
  const std::int32_t tp = f.one("TPCR");
  // The text is stored one character per entry, so this length counts characters and CSRT is read
  // as that many strings of length 1.
  f.check_count("TPCR", "the length of the restriction text", tp, 0, dcsvrs);
  tpcsvr = tp;
  f.strings("CSRT", csvrst, tpcsvr, 1);
  const std::int32_t nucs = f.one("NUCS");
  // The user's coefficients are among the model's coefficients.
  f.check_count("NUCS", "the number of the user's coefficients", nucs, 0, numcs);
  numucs = nucs;
  f.strings("CSPI", cspostsim, numcs, 1);
  f.strings("CSMT", csmptp, numcs, 2);
}

void read_sets_and_subsets(const table_file& f) {
  using namespace nbngcom1;
  if (numst > 0) {
    f.strings("STNM", stnam, numst, 12);
    f.ints("SZUB", stszub, numst);
    f.ints("ELAD", stadd, numst);
    f.strings("STLB", stlb, numst, 80);
    f.strings("STEH", stelhd, numst, 4);
    f.ints("STEF", stelfn, numst);
    f.strings("ELST", stelst, numst, 1);
    f.strings("STTP", sttp, numst, 1);
    f.ints("STIS", stiscn, numst);
    f.ints("STIE", stiecn, numst);
    f.ints("STSI", stisin, numst);
    f.ints("STEI", stiein, numst);
    f.strings("STTM", stistm, numst, 6);
    f.ints("STZC", stszcn, numst);
    f.strings("STZS", stszst, numst, 1);
    f.strings("STPS", stpostsim, numst, 1);
  }
  // Stands outside the test of numst so that a model without sets gets the flags too: with room
  // for 3 sets and none in use, entries 1 to 3 become '?'.
  for (std::int32_t k = numst + 1; k <= mmnst; ++k) stpostsim(k) = '?';
  ngbas1::ngrdsetexpinfo(numst, f.unit, f.errmes);
  ngbas1::ngasetexpstack(ngdebg::debg(211) != 0, f.errmes);

  // The subset columns are read without a test of numss, so their headers must be on the file even
  // when there are no subsets.
  f.ints("SSLS", ssltsn, numss);
  f.ints("SSBS", ssbgsn, numss);
  f.ints("SSEF", ssenfn, numss);
  f.strings("SSEH", ssenhd, numss, 4);
  f.strings("SSPS", sspostsim, numss, 1);
  f.strings("SSTP", sstp, numss, 1);
  for (std::int32_t k = numss + 1; k <= mmnss; ++k) {
    sspostsim(k) = '?';
    ssenhd(k) = "    ";
    ssenfn(k) = 0;
  }
}

void read_files(const table_file& f) {
  using namespace nbngcom1;
  if (numfl > 0) {
    // FLSM arrives in flstat, which FLST then fills with its own values.
    f.strings("FLSM", flstat, numfl, 1);
    // Any letter other than 'y' becomes false here, without the stop that yes_no makes.
    for (std::int32_t k = 1; k <= numfl; ++k) flsm(k) = flstat(k) == 'y';
    f.strings("FLTP", fltyp, numfl, 3);
    f.strings("FLST", flstat, numfl, 1);
    f.strings("FLFM", flfm, numfl, 1);
    f.strings("FLLN", fllnam, numfl, 20);
    f.strings("FLAN", flanam, numfl, 40);
    f.strings("FLTO", fltoo, numfl, 3);
    f.strings("FLSP", flspsp, numfl, 1);
  }
  // Holds one entry more than there are files, so it is read even for a model with none: numfl 0
  // still fills fludst(1).
  f.strings("FLUS", fludst, static_cast<std::int64_t>(numfl) + 1, 1);
}

void read_reads(const table_file& f) {
  using namespace nbngcom1;
  if (numrd <= 0) return;
  f.ints("RDFN", rdfln, numrd);
  f.ints7("RDAG", rdarg, numrd);
  f.ints7("RDEI", rdseteltisin, numrd);
  f.strings("RDIN", rdinit, numrd, 1);
  f.strings("RDHD", rdhd, numrd, 4);
  f.strings("RDTP", rdtp, numrd, 1);
  f.strings("RDLN", rdlnm, numrd, 70);
  f.strings("RDIH", rdifheaderexists, numrd, 1);
  // The coefficient of the i-th read is the first one its statement refers to.
  std::int64_t skip = 0;
  // nread numbers the read statements in the order they appear, while skip counts the references
  // of all statements before ig. With 2, 0 and 1 references and a read as third statement, skip is
  // 2 there and the read takes csrig(3).
  std::int32_t nread = 0;
  for (std::int32_t ig = 1; ig <= numig; ++ig) {
    if (igtp(ig) == "rd") {
      ++nread;
      // Both tests guard an index: one read too many would write past the counted entries of
      // rdcsn, and a read without references would pick up one belonging to a later statement.
      if (nread > numrd || ncsrig(ig) < 1) {
        f.damaged("IGTP", "read statement " + std::to_string(ig) + " has no coefficient or is one read too many");
      }
      rdcsn(nread) = csrig(skip + 1);
    }
    // Added for statements of every kind, since csrig holds the references of them all.
    skip += ncsrig(ig);
  }
}

void read_transfers(const table_file& f) {
  using namespace nbngcom1;
  if (numtr <= 0) return;
  f.ints("TRF1", trfln1, numtr);
  f.ints("TRF2", trfln2, numtr);
  f.strings("TRHD", trhd, numtr, 4);
  f.strings("TRIH", trifheaderexists, numtr, 1);
}

void read_writes(const table_file& f) {
  using namespace nbngcom1;
  if (numwr <= 0) return;
  f.ints("WRFN", wrfln, numwr);
  f.strings("WRHD", wrhd, numwr, 4);
  f.strings("WRVL", wrvltp, numwr, 1);
  f.strings("WRLN", wrln, numwr, 70);
  f.strings("WRLB", wrlb, numwr, 80);
  f.ints7("WRAG", wrarg, numwr);
  f.ints7("WREI", wrseteltisin, numwr);
  f.ints("WRCN", wrcsn, numwr);
  f.strings("WRTB", wrtabletype, numwr, 1);
  f.ints("WRTN", numcvwritetable, numwr);
  // Only the writes of a table own entries of the list.
  std::int64_t total = 0;
  for (std::int32_t k = 1; k <= numwr; ++k) {
    // A write marked 'n' is passed over before its count is looked at, so neither the sign nor the
    // size of that count matters. WRTB therefore has to be read before this loop.
    if (wrtabletype(k) == 'n') continue;
    if (numcvwritetable(k) < 0) f.damaged("WRTN", "entry " + std::to_string(k) + " is negative");
    total += numcvwritetable(k);
  }
  // The limit is the smaller of the fixed maximum and the array's real size, so the total can
  // exceed neither.
  f.check_count("WRTN", "the number of table entries", total, 0,
                std::min<std::int64_t>(auxiliary_tables::max_write_table_entries, cvwritetable.size()));
  totcvwritetable = static_cast<std::int32_t>(total);
  f.ints("WRCV", cvwritetable, totcvwritetable);
  // WRVR arrives in wrtp, which WRTP then fills with its own values.
  f.strings("WRVR", wrtp, numwr, 1);
  yes_no(f, wrtp, wrvar, numwr, [](char c) { return "E-Unexpected WRTP value: " + std::string(1, c); });
  f.strings("WRTP", wrtp, numwr, 1);
  f.strings("WRMT", wrmaptp, numwr, 1);
}

void read_displays(const table_file& f) {
  using namespace nbngcom1;
  if (numds <= 0) return;
  f.strings("DSLB", dslb, numds, 80);
  f.ints7("DSAG", dsarg, numds);
  f.ints7("DSEI", dsseteltisin, numds);
  // A positive number refers to a coefficient, a negative one to a variable: -2 stands for
  // variable 2.
  f.ints("DSCN", dscsn, numds);
}

void read_variables(const table_file& f) {
  using namespace nbngcom1;
  f.strings("VCNM", vcnam, numvc, 15);
  f.strings("VCST", vcstat, numvc, 1);
  f.ints("VNIN", vcnind, numvc);
  f.check_pool("VNIN", vcnind, numvc, nvcstn);
  starts(vcstnp, vcnind, numvc);
  f.ints("VSTN", vcstn, nvcstn);
  f.strings("VCPG", vcpgch, numvc, 1);
  f.strings("VCLB", vclb, numvc, 80);
  f.ints("NCSV", ncsmvc, numvc);
  f.check_pool("NCSV", ncsmvc, numvc, tcsmvc);
  f.ints("CSMV", csmvc, tcsmvc);
  f.ints("VCLV", vclev, numvc);
  f.strings("VCLC", vclevc, numvc, 16);
  f.strings("VCVT", vcvpqtype, numvc, 1);
  f.ints("VCBE", vcbseq, numvc);
  // The condensed variables in order carry their type codes into the
  // condensed table, which has room for exactly numcvc of them.
  std::int32_t kcvc = 0;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    if (vcstat(v) != 'c') continue;
    // Leaves before the write when there is one condensed variable too many, so the index stays in
    // range. With numcvc 2, a third 'c' makes kcvc 3 and breaks; the comparison after the loop
    // then sees 3 against 2 and stops. Too few are caught by the same comparison.
    if (++kcvc > fvinc1::numcvc) break;
    fvinc1::cvcvpqtype(kcvc) = vcvpqtype(v);
  }
  if (kcvc != fvinc1::numcvc) {
    model_stops::stop(f.routine, f.errmes, "E-KCVC/NUMCVC problem", termination::prog_err_id);
  }
  f.strings("VCTP", vctp, numvc, 1);
  f.strings("VCHO", vchasios, numvc, 1);
  f.strings("CVTP", fvinc1::cvctp, fvinc1::numcvc, 1);
  f.strings("BVTP", fvinc1::bvctp, fvinc1::numbvc, 1);
}

void read_equations(const table_file& f) {
  using namespace nbngcom1;
  f.strings("EQNM", eqnam, numeq, 20);
  f.strings("EQLB", eqlb, numeq, 80);
  f.strings("EQST", eqstat, numeq, 1);
  f.ints("ENIN", eqnind, numeq);
  f.check_pool("ENIN", eqnind, numeq, neqstn);
  starts(eqstnp, eqnind, numeq);
  f.ints("ESTN", eqstn, neqstn);
  f.strings("EQPG", eqpgch, numeq, 1);
  f.ints("ENSB", eqnsubmat, numeq);
  f.ints("EOIN", eqoccinfo, topeqoccinfo);
  f.ints("VOIN", vcoccinfo, topvcoccinfo);
  f.ints("VOSI", vcoccsinfo, topvcoccinfo);
  // The condensed equations by name, and their row information, unknown yet.
  numceq = 0;
  // Counted first because ceqnam is allocated at exactly this size; the second loop uses the same
  // test, so k ends at numceq.
  for (std::int32_t e = 1; e <= numeq; ++e) numceq += eqstat(e) == 'c';
  alloc_protocol::allocate_or_stop("NGRXT2", ceqnam, numceq, f.errmes);
  std::int32_t k = 0;
  for (std::int32_t e = 1; e <= numeq; ++e) {
    if (eqstat(e) == 'c') ceqnam(++k) = eqnam(e).view();
  }
  // An array that is already allocated is treated as a failed allocation, so this half cannot run
  // twice unless ceqrinfo is released in between. The size is worked out in 64 bits: 2 equations
  // by 2 variables ask for 16 bytes.
  if (ceqrinfo.allocated() ||
      alloc_protocol::refused(static_cast<std::int64_t>(numceq) * fvinc1::numcvc * std::int64_t{sizeof(float)})) {
    alloc_protocol::allocation_failed("NGRXT2", f.errmes);
  }
  // Both exceptions end in the same stop as a refusal: one is thrown when memory runs short, the
  // other when the size itself is too large.
  try {
    ceqrinfo.allocate(numceq, fvinc1::numcvc);
  } catch (const std::bad_alloc&) {
    alloc_protocol::allocation_failed("NGRXT2", f.errmes);
  } catch (const std::length_error&) {
    alloc_protocol::allocation_failed("NGRXT2", f.errmes);
  }
  for (auto& x : ceqrinfo) x = -1.0F;
}

}  // namespace

void ngrxt1(std::int32_t axtun, std::string_view /*caller*/, rt::text_ref datext, bool /*pgdoeq*/,
            std::int32_t& numucs, rt::text_ref errmes) {
  // ci and quiet are scope objects: they stay in force for every read below and end when the
  // routine returns.
  kx_callinfo::scope ci("NGRXT1");
  model_reads::echo_off quiet(errmes);
  const table_file f{"NGRXT1", axtun, errmes};
  // The string reads fill arrays, so the single date text goes through an array of one entry.
  rt::farray<rt::ftext<40>, 1> dtxt(1);
  f.strings("DTXT", dtxt, 1, 40);
  datext = dtxt(1).view();
  read_statements_and_formulas(f);
  read_loops(f);
  f.strings("INNM", fvinc5::innam, fvinc5::numin, 12);
  read_initial_value_writes(f);
  read_coefficients(f, numucs);
  read_sets_and_subsets(f);
  read_files(f);
  read_reads(f);
  read_transfers(f);
  read_writes(f);
  read_displays(f);
}

// The counts of variables and equations are tested here because their readers have no test of
// their own. CPIN is laid out the other way round from the ints7 tables: 11 rows and one column
// per complementarity, so a header of 10 rows is refused whatever the number of columns.
void ngrxt2(std::int32_t axtun, std::string_view /*caller*/, bool pgdoeq, bool /*pgdsim*/, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGRXT2");
  model_reads::echo_off quiet(errmes);
  const table_file f{"NGRXT2", axtun, errmes};
  if (pgdoeq) {
    if (nbngcom1::numvc > 0) read_variables(f);
    if (nbngcom1::numeq > 0) read_equations(f);
  }
  // Complementarities: 11 integers and a text each, also when there are none.
  f.ints("CPIN", fvcomp::cpint.data(), fvcomp::cpint.size(), fvcomp::cpint.extent(1), fvcomp::cpint.extent(2), 11,
         fvcomp::numcp);
  f.strings("CPCH", fvcomp::cpchar, fvcomp::numcp, 63);
}
