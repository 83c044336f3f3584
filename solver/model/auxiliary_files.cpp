// Finding, opening and checking the auxiliary files.
#include "solver/model/auxiliary_files.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/words.h"
#include "solver/cmtext/ngcmrt.h"
#include "solver/cmtext/cmquery.h"
#include "solver/cmtext/kxcm.h"
#include "solver/har/classic_reads.h"
#include "solver/har/header_positioning.h"
#include "solver/model/auxiliary_tables.h"
#include "solver/model/axs_splitting.h"
#include "solver/print/header_echo_off.h"
#include "solver/base/model_stops.h"
#include "solver/model/ngbas1.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxsuf.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/mslave.h"
#include "solver/base/named_settings.h"
#include "solver/base/run_control.h"

namespace {

using kx_output::say;

using model_stops::check_caller;
using model_stops::stop;

using model_reads::echo_off;

// One string of `N` characters from a header of the table file.
template <std::size_t N>
rt::ftext<N> read_string(std::int32_t unit, std::string_view header, rt::text_ref errmes) {
  // getcvc fills an array, so a single string is read through an array of one element, with N
  // passed as the string length.
  rt::farray<rt::ftext<N>, 1> one(1);
  rt::ftext<80> lname;
  getcvc(unit, header, one, 1, 1, 1, static_cast<std::int32_t>(N), lname, errmes);
  return one(1);
}

// Serves the error messages. The status of the inquiry is dropped, so a failed inquiry does not
// hide the error being reported.
std::string unit_file(std::int32_t unit) {
  rt::unit_info info;
  (void)rt::inquire_unit(unit, info);
  return info.name;
}

// The data records of the statement file: the 4-character field the readers
// skip, then the values. A record that ends before its values is a read
// error, as it is for the run-time of the translator's language.
class axs_record {
 public:
  // Constructing the object reads the next record of the unit whole, so the order in which these
  // objects are created is the order of the records on file. End of file and other read errors
  // stop with different error kinds.
  axs_record(std::int32_t unit, std::string_view group, int number, rt::text_ref errmes)
      : unit_(unit), group_(group), number_(number) {
    auto st = rt::read_record(unit, bytes_);
    if (st.end_of_file()) {
      termination::fatal_stop("NGRAXS", errmes.view(), termination::end_in_read_err_id, st.code, unit);
    }
    if (!st.ok()) fail(st.code, errmes);
    // Values begin after the 4 skipped bytes; a record shorter than that is refused at once.
    at_ = 4;
    if (bytes_.size() < 4) fail(rt::iostat::read_past_record, errmes);
  }
  // Copies the next 4 bytes as they stand and moves on. Nothing in the record names its values, so
  // the order of the calls must match the order on file.
  std::int32_t integer(rt::text_ref errmes) {
    std::int32_t v = 0;
    take(&v, 4, errmes);
    return v;
  }
  // A count: a negative one cannot size a table.
  std::int32_t count(std::string_view name, rt::text_ref errmes) {
    const std::int32_t v = integer(errmes);
    // The group and record number are kept in the object for this message, which tells the user
    // where the bad count stands.
    if (v < 0) {
      axs_splitting::report_damaged("NGRAXS", unit_file(unit_),
                                    "the count " + std::string(name) + " in record " + std::to_string(number_) +
                                        " of " + group_ + " is " + std::to_string(v));
    }
    return v;
  }
  // Uses up 4 bytes like an integer; any value but 0 counts as true.
  bool logical(rt::text_ref errmes) { return integer(errmes) != 0; }
  // The length of the destination decides how many bytes are taken, so changing the declared
  // length of a field changes how the record is read.
  void text(rt::text_ref out, rt::text_ref errmes) {
    std::string s(out.size(), ' ');
    take(s.data(), s.size(), errmes);
    out = s;
  }

 private:
  void take(void* dest, std::size_t n, rt::text_ref errmes) {
    // Tested before the copy, and fail does not return, so no byte past the record is read. A
    // 12-byte record holds two integers, at offsets 4 and 8; a third would need 16 bytes and stops
    // the run.
    if (at_ + n > bytes_.size()) fail(rt::iostat::read_past_record, errmes);
    std::memcpy(dest, bytes_.data() + at_, n);
    at_ += n;
  }
  [[noreturn]] void fail(std::int32_t status, rt::text_ref errmes) {
    termination::fatal_stop("NGRAXS", errmes.view(), termination::read_err_id, status, unit_);
  }
  std::int32_t unit_;
  std::string group_;
  int number_;
  std::vector<std::byte> bytes_;
  // Offset of the next unread byte; each take moves it forward and nothing moves it back.
  std::size_t at_ = 0;
};

// Positions the unit so that the next record read is record 1 of the named group. The name that
// posfil hands back is not needed.
void after_name(std::int32_t unit, std::string_view name, rt::text_ref errmes) {
  rt::ftext<4> seen;
  posfil(unit, name, seen, errmes);
}

// Shared by the two stops of ngcgrn that ask for a rebuild. The \\n marks are turned into line
// breaks when the text is printed.
const char* kRerun = R"(\\n Please run Nimro and then Compile and Link (VAZ) again,\\n  ensuring that you use the same release of Kestran for each of these steps.\\n)";

}  // namespace

// Settles the file names from the first source that applies: the slave's given names, the
// program's own path for "ng", the Command file, or a question to the user. The last opens both
// files itself and returns early; the others only set the two stems, which open_one then opens
// with the suffixes added.
void ngoaxf(std::string_view caller, rt::text_ref axsfil, rt::text_ref axtfil, std::int32_t& axsun,
            std::int32_t& axtun, bool& axsop, bool& axtop, bool iscmdf, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGOAXF";
  kx_callinfo::scope ci(routine);
  check_caller(routine, caller, errmes);
  const bool ng = caller == "ng";
  kxuni2("new", axsun, "AXSUN ", errmes);
  kxuni2("new", axtun, "AXTUN ", errmes);
  rt::ftext<8> sufs, suft;
  // The suffix lengths; ls is used below to cut the suffix off a name the user typed.
  std::int32_t ls = 0, lt = 0;
  kxsuf(ng ? "axs" : "fvs", sufs, ls, errmes);
  kxsuf(ng ? "axt" : "fvt", suft, lt, errmes);
  const std::string heading = ng ? "Auxiliary" : "Falvor";
  kxseci(false, errmes);

  const auto& kb = kxbas1_variables::state;
  // Tested first, so a slave uses the names handed to it even when the program path is known.
  if (mslave::state.isslave) {
    axsfil = mslave::state.thisslavexsfile.view();
    axtfil = mslave::state.thisslavextfile.view();
  } else if (ng && kb.programfullpathnameknown) {
    std::string stem(kb.programfullpathname.trimmed());
    // Removes a closing .exe, so that model.exe leads to files with the stem model. The length
    // test keeps substr in range and makes sure something is left after the cut.
    if (stem.size() > 4) {
      bool exe = false;
      iccheq(std::string_view(stem).substr(stem.size() - 4), ".exe", exe, errmes);
      if (exe) stem.resize(stem.size() - 4);
      axsfil = stem;
    }
    // One stem serves both files; only the suffix tells them apart.
    axtfil = axsfil.view();
  } else if (iscmdf) {
    bool found = false;
    rt::ftext<512> value;
    std::int32_t ival = 0;
    float rval = 0;
    cmpsc("Auxiliary files =", "c", 4, found, value, ival, rval, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst,
          kxcm::cmen, kxcm::ncm, errmes);
    // One Command file entry gives the stem of both files. Without it, "ng" goes on with the stems
    // the caller passed in, while any other caller stops.
    if (found) {
      ngecmf(value, errmes);
      axsfil = value.view();
      axtfil = value.view();
    } else if (!ng) {
      say(R"(\\n %% Auxiliary file names not specified\\n)");
      stop(routine, errmes, "E-Auxiliary file names not specified", termination::user_err_id);
    }
  } else if (!ng) {
    // The interpreting solver without a Command file asks for its files.
    say(R"(\\n Falvor STATEMENT FILE\\n ---------------------)");
    bool ok = false;
    std::int32_t acrecl = 0, lusnam = 0;
    rt::ftext<512> given;
    // This first open serves to get the name from the user; the unit is closed again below and the
    // file reopened by that name.
    opsfl(axsun, false, "", "old", "unformatted", true, sufs.trimmed(), false, "", 0, acrecl, given, lusnam, true, ok,
          errmes);
    if (!ok) stop(routine, errmes, "E-Falvor Statement file not opened", termination::user_err_id);
    // A name no longer than the suffix leaves no stem. With a suffix of 4 characters, a name of 5
    // leaves a stem of 1, while a name of 4 is refused.
    if (static_cast<std::int32_t>(given.trimmed().size()) <= ls) {
      stop(routine, errmes, "E-Auxiliary file name problem", termination::user_err_id);
    }
    // The unit must be free before split_axs_loops is given its number and the file name. The file
    // is opened again afterwards on the same unit.
    clseq(axsun, "keep", errmes);
    axs_splitting::split_axs_loops(axsun, given.trimmed());
    opsfpn(axsun, given.trimmed(), "old", "unformatted", 0, acrecl, ok, errmes);
    if (!ok) stop(routine, errmes, "E-Falvor Statement file not opened", termination::user_err_id);
    // The table file is looked for under the same stem, so the user is asked for one name only.
    const std::string stem(given.trimmed().substr(0, given.trimmed().size() - static_cast<std::size_t>(ls)));
    axsfil = stem;
    axtfil = stem;
    opsfl(axtun, true, stem, "old", "header", true, suft.trimmed(), false, "", 0, acrecl, given, lusnam, true, ok,
          errmes);
    if (!ok) stop(routine, errmes, "E-Falvor Table file not opened", termination::user_err_id);
    axsop = axtop = true;
    kxseci(true, errmes);
    echo_off quiet(errmes);
    const auto dtxt = read_string<40>(axtun, "DTXT", errmes);
    say(heading + " Table File was created by Nimro " + std::string(dtxt.trimmed()));
    return;
  }

  // Opens one file in two steps. The first open, by full name, shows whether the file is there, so
  // that a failure can name it and point to the Command file; the unit is then closed and opened
  // for use through opsfl.
  const auto open_one = [&](std::int32_t unit, std::string_view stem, std::string_view suffix, bool table) {
    const std::string kind = table ? "Table" : "Statement";
    const std::string name = std::string(rt::trim(stem)) + std::string(rt::trim(suffix));
    bool ok = false;
    std::int32_t acrecl = 0;
    opseq(unit, name, "old", "unformatted", 0, acrecl, ok, errmes);
    if (!ok) {
      say(R"(\\n %% Unable to open Auxiliary )" + kind + " file: " + name);
      say(R"(\\n Inputs have been taken from the Command file: )" + std::string(kb.cmdfil.trimmed()));
      stop(routine, errmes, "E-Unable to open Auxiliary " + kind + " file", termination::user_err_id);
    }
    // The close reports into its own message, where a leading E means failure. It must succeed,
    // since the same unit is opened again below.
    rt::ftext<70> closemes;
    clseq(unit, "keep", closemes);
    if (closemes.view().starts_with('E')) stop(routine, errmes, closemes.trimmed(), termination::prog_err_id);
    // Only the statement file goes through split_axs_loops, and this has to happen while the unit
    // is closed.
    if (table) {
      kxseci(true, errmes);
    } else {
      axs_splitting::split_axs_loops(unit, name);
    }
    rt::ftext<512> usnam;
    std::int32_t lusnam = 0;
    opsfl(unit, true, rt::trim(stem), "old", table ? "header" : "unformatted", true, rt::trim(suffix), false, "", 0,
          acrecl, usnam, lusnam, true, ok, errmes);
    if (!ok) {
      say(R"(\\n Unable to open Auxiliary )" + kind + " file.");
      stop(routine, errmes, "E-Unable to open Auxiliary " + kind + " file", termination::user_err_id);
    }
  };
  say(R"(\\n )" + heading + R"( Statement File\\n ---------------------)");
  open_one(axsun, axsfil.view(), sufs.view(), false);
  // Set after each successful open, not once at the end, so if the table file then fails the flags
  // still show that the statement file is open.
  axsop = true;
  say(R"(\\n )" + heading + R"( Table File\\n -----------------)");
  open_one(axtun, axtfil.view(), suft.view(), true);
  axtop = true;
  // Stays in force until the function returns, so it covers the read of DTXT that follows.
  echo_off quiet(errmes);
  const auto dtxt = read_string<40>(axtun, "DTXT", errmes);
  say(heading + " Table File was created by Nimro " + std::string(dtxt.trimmed()));
}

// Reads the groups XSVN, BENF, FVEN and BPNF in turn into v, then derives the working copies.
// Negative counts are refused during the read; whether the counts fit the table file is left to
// check_axs_counts_fit.
void ngraxs(std::int32_t axsun, std::int32_t rqvno, axs_values& v, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGRAXS";
  kx_callinfo::scope ci(routine);
  rt::ftext<4> seen;
  bool found = false;
  std::int32_t version = 0;  // shown when the file has no version record
  // Unlike the other groups, a missing XSVN comes back through found, because the message below
  // covers both a missing and a different version.
  psfils(axsun, "XSVN", seen, found, errmes);
  if (found) version = axs_record(axsun, "XSVN", 1, errmes).integer(errmes);
  // Only the exact version is accepted, as the records that follow carry no description of their
  // own layout; a later version is refused just like an earlier one.
  if (!found || version != rqvno) {
    say(" [RQVNO=" + std::to_string(rqvno) + " but version number on AXS/FVS file is " + std::to_string(version) +
        ".]");
    say(R"(\\n %% This AXS/FVS file must have been written by a different version of Nimro.\\n   It is not compatible with the program you are running.)");
    say(R"(\\n You need to rerun the current version of Nimro first.)");
    stop(routine, errmes, "E-Incompatible Auxiliary files", termination::user_err_id);
  }

  after_name(axsun, "BENF", errmes);
  {
    // Each block holds one record object, and creating it reads the next record. Moving or
    // dropping a block would shift all the later reads of the group by one record.
    axs_record r(axsun, "BENF", 1, errmes);
    v.numcvc = r.count("NUMCVC", errmes);
    v.xcvcsn = r.count("XCVCSN", errmes);
    v.numbvc = r.count("NUMBVC", errmes);
    v.xbvcsn = r.count("XBVCSN", errmes);
  }
  {
    axs_record r(axsun, "BENF", 2, errmes);
    v.numig = r.count("NUMIG", errmes);
    v.tcsrig = r.count("TCSRIG", errmes);
    v.tcsmvc = r.count("TCSMVC", errmes);
  }
  // A record with a single value of interest is read through a temporary; its remaining bytes, if
  // any, are ignored.
  v.numin = axs_record(axsun, "BENF", 3, errmes).count("NUMIN", errmes);
  v.numfm = axs_record(axsun, "BENF", 4, errmes).count("NUMFM", errmes);
  {
    axs_record r(axsun, "BENF", 5, errmes);
    v.topeqoccinfo = r.count("TOPEQOCCINFO", errmes);
    v.topvcoccinfo = r.count("TOPVCOCCINFO", errmes);
  }

  after_name(axsun, "FVEN", errmes);
  {
    axs_record r(axsun, "FVEN", 1, errmes);
    // The list order is the order of the values in the record. Swapping two entries would put
    // counts in the wrong fields, and nothing here would notice.
    for (auto [p, name] : {std::pair{&v.mxfvrs, "MXFVRS"}, {&v.mxfvis, "MXFVIS"}, {&v.mxfvlg, "MXFVLG"},
                           {&v.mxfvop, "MXFVOP"}, {&v.mxfvin, "MXFVIN"}, {&v.mxfvrc, "MXFVRC"},
                           {&v.mxfvic, "MXFVIC"}, {&v.mxfvns, "MXFVNS"}, {&v.mxfvstr, "MXFVSTR"}}) {
      *p = r.count(name, errmes);
    }
  }

  after_name(axsun, "BPNF", errmes);
  {
    axs_record r(axsun, "BPNF", 1, errmes);
    // Seventeen flags of 4 bytes after the 4 skipped bytes, so this record must have at least 4 +
    // 68 = 72 bytes.
    for (bool* p : {&v.pgdods, &v.pgdoeq, &v.pgdoud, &v.skpsmd, &v.pgdsim, &v.pgdost, &v.lowmem, &v.pgdowr, &v.ndewk,
                    &v.extuf, &v.extif, &v.anyinu, &v.ucshm, &v.pcshm, &v.oldtx, &v.pgdoas, &v.allexs}) {
      *p = r.logical(errmes);
    }
  }
  {
    axs_record r(axsun, "BPNF", 2, errmes);
    // Fifteen counts, so at least 64 bytes. The names go only into the message about a negative
    // count and must stay paired with their fields.
    for (auto [p, name] : {std::pair{&v.numcs, "NUMCS"}, {&v.numvc, "NUMVC"}, {&v.numeq, "NUMEQ"},
                           {&v.numfl, "NUMFL"}, {&v.numst, "NUMST"}, {&v.numss, "NUMSS"}, {&v.numrd, "NUMRD"},
                           {&v.numwr, "NUMWR"}, {&v.numds, "NUMDS"}, {&v.nvcstn, "NVCSTN"}, {&v.neqstn, "NEQSTN"},
                           {&v.ncsstn, "NCSSTN"}, {&v.numas, "NUMAS"}, {&v.numtr, "NUMTR"}, {&v.numcp, "NUMCP"}}) {
      *p = r.count(name, errmes);
    }
  }
  {
    axs_record r(axsun, "BPNF", 3, errmes);
    for (auto [p, name] : {std::pair{&v.neqpg, "NEQPG"}, {&v.ndspg, "NDSPG"}, {&v.nwrpg, "NWRPG"},
                           {&v.tnumce, "TNUMCE"}, {&v.neqstp, "NEQSTP"}}) {
      *p = r.count(name, errmes);
    }
  }
  // These two records hold text, read to the full length of the destination fields.
  axs_record(axsun, "BPNF", 4, errmes).text(v.inffil, errmes);
  axs_record(axsun, "BPNF", 5, errmes).text(v.datexs, errmes);

  // The fields ending in o start equal to what was read. numas is copied twice, to numaso and to
  // naspg.
  v.numigo = v.numig;
  v.numdso = v.numds;
  v.numwro = v.numwr;
  v.numtro = v.numtr;
  v.numaso = v.numas;
  v.naspg = v.numas;
  v.numflo = v.numfl;
  v.dodso = v.pgdods;
  v.dowro = v.pgdowr;
  v.doaso = v.pgdoas;
  // pgdocp is not read from the file. With no complementarities it is switched off here; otherwise
  // it keeps the value the caller gave it.
  if (v.numcp == 0) v.pgdocp = false;
}

// Refuses counts that the table file cannot back up, before they are used to size tables. The
// first pass compares every listed count with the size of the file in bytes; the second compares
// most of them with the entries in the header that holds their data. It needs v as filled by
// ngraxs and both units open.
void check_axs_counts_fit(const axs_values& v, std::int32_t axsun, std::int32_t axtun) {
  // A pointer to the field, with the name, group and record that the message reports.
  struct count {
    const std::int32_t axs_values::*value;
    const char* name;
    const char* group;
    int record;
  };
  // XCVCSN, XBVCSN and NUMAS appear only in this list, so the file size is the only bound they
  // meet in this function.
  static constexpr count counts[] = {
      {&axs_values::numcvc, "NUMCVC", "BENF", 1},       {&axs_values::xcvcsn, "XCVCSN", "BENF", 1},
      {&axs_values::numbvc, "NUMBVC", "BENF", 1},       {&axs_values::xbvcsn, "XBVCSN", "BENF", 1},
      {&axs_values::numig, "NUMIG", "BENF", 2},         {&axs_values::tcsrig, "TCSRIG", "BENF", 2},
      {&axs_values::tcsmvc, "TCSMVC", "BENF", 2},       {&axs_values::numin, "NUMIN", "BENF", 3},
      {&axs_values::numfm, "NUMFM", "BENF", 4},         {&axs_values::topeqoccinfo, "TOPEQOCCINFO", "BENF", 5},
      {&axs_values::topvcoccinfo, "TOPVCOCCINFO", "BENF", 5}, {&axs_values::numcs, "NUMCS", "BPNF", 2},
      {&axs_values::numvc, "NUMVC", "BPNF", 2},         {&axs_values::numeq, "NUMEQ", "BPNF", 2},
      {&axs_values::numfl, "NUMFL", "BPNF", 2},         {&axs_values::numst, "NUMST", "BPNF", 2},
      {&axs_values::numss, "NUMSS", "BPNF", 2},         {&axs_values::numrd, "NUMRD", "BPNF", 2},
      {&axs_values::numwr, "NUMWR", "BPNF", 2},         {&axs_values::numds, "NUMDS", "BPNF", 2},
      {&axs_values::nvcstn, "NVCSTN", "BPNF", 2},       {&axs_values::neqstn, "NEQSTN", "BPNF", 2},
      {&axs_values::ncsstn, "NCSSTN", "BPNF", 2},       {&axs_values::numas, "NUMAS", "BPNF", 2},
      {&axs_values::numtr, "NUMTR", "BPNF", 2},         {&axs_values::numcp, "NUMCP", "BPNF", 2},
  };
  const std::string table = unit_file(axtun);
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(table, ec);
  // If the size cannot be found the room is 0, so any positive count is reported while zero counts
  // still pass.
  const std::int64_t room = ec ? 0 : static_cast<std::int64_t>(bytes);
  for (const count& c : counts) {
    const std::int32_t n = v.*c.value;
    if (n <= room) continue;
    axs_splitting::report_damaged("NGRAXS", unit_file(axsun),
                                  "the count " + std::string(c.name) + " in record " + std::to_string(c.record) +
                                      " of " + c.group + " is " + std::to_string(n) + ", more than the " +
                                      std::to_string(room) + " bytes of the table file " + table + " can hold");
  }

  // Each table's entries, one per counted object, fill a header of the table
  // file that the table reader reads whenever the count is used: the count
  // must not need more entries than that header holds. (A table entry takes
  // far more than a byte in memory, so the bound above alone leaves room for
  // gigabytes.)
  enum class when { positive, with_coefficients, with_variables, with_equations, with_complementarities };
  // Ties a count to the header that holds its entries and to the condition under which that header
  // is needed.
  struct held {
    const std::int32_t axs_values::*value;
    const char* name;
    const char* group;
    int record;
    const char* header;
    int extra;  // entries of the header beyond the count
    when used;
  };
  // Only FLUS has an extra entry: with NUMFL equal to 3 the header must hold 4.
  static constexpr held helds[] = {
      {&axs_values::numig, "NUMIG", "BENF", 2, "IGTP", 0, when::positive},
      {&axs_values::tcsrig, "TCSRIG", "BENF", 2, "CSRI", 0, when::positive},
      {&axs_values::numin, "NUMIN", "BENF", 3, "INNM", 0, when::positive},
      {&axs_values::numfm, "NUMFM", "BENF", 4, "FSLM", 0, when::positive},
      {&axs_values::numcs, "NUMCS", "BPNF", 2, "CSNM", 0, when::positive},
      {&axs_values::ncsstn, "NCSSTN", "BPNF", 2, "CSTN", 0, when::with_coefficients},
      {&axs_values::numfl, "NUMFL", "BPNF", 2, "FLUS", 1, when::positive},
      {&axs_values::numst, "NUMST", "BPNF", 2, "STNM", 0, when::positive},
      {&axs_values::numss, "NUMSS", "BPNF", 2, "SSLS", 0, when::positive},
      {&axs_values::numrd, "NUMRD", "BPNF", 2, "RDFN", 0, when::positive},
      {&axs_values::numwr, "NUMWR", "BPNF", 2, "WRFN", 0, when::positive},
      {&axs_values::numds, "NUMDS", "BPNF", 2, "DSLB", 0, when::positive},
      {&axs_values::numtr, "NUMTR", "BPNF", 2, "TRF1", 0, when::positive},
      {&axs_values::numvc, "NUMVC", "BPNF", 2, "VCNM", 0, when::with_variables},
      {&axs_values::nvcstn, "NVCSTN", "BPNF", 2, "VSTN", 0, when::with_variables},
      {&axs_values::tcsmvc, "TCSMVC", "BENF", 2, "CSMV", 0, when::with_variables},
      {&axs_values::numcvc, "NUMCVC", "BENF", 1, "CVTP", 0, when::with_variables},
      {&axs_values::numbvc, "NUMBVC", "BENF", 1, "BVTP", 0, when::with_variables},
      {&axs_values::numeq, "NUMEQ", "BPNF", 2, "EQNM", 0, when::with_equations},
      {&axs_values::neqstn, "NEQSTN", "BPNF", 2, "ESTN", 0, when::with_equations},
      {&axs_values::topeqoccinfo, "TOPEQOCCINFO", "BENF", 5, "EOIN", 0, when::with_equations},
      {&axs_values::topvcoccinfo, "TOPVCOCCINFO", "BENF", 5, "VOIN", 0, when::with_equations},
      {&axs_values::numcp, "NUMCP", "BPNF", 2, "CPCH", 0, when::with_complementarities},
  };
  // Tells whether the header matters for this program. Without this test, a program that does not
  // compute equations would be refused for lacking headers it does not need.
  const auto used = [&v](when w) {
    switch (w) {
      case when::positive: return true;
      case when::with_coefficients: return v.numcs > 0;
      case when::with_variables: return v.pgdoeq && v.numvc > 0;
      case when::with_equations: return v.pgdoeq && v.numeq > 0;
      case when::with_complementarities: return v.pgdoeq || v.pgdost;
    }
    return false;
  };
  rt::errmes_t errmes;
  const auxiliary_tables::table_file f{"NGRAXS", axtun, errmes};
  for (const held& h : helds) {
    // Added in 64 bits, so the largest 32-bit count plus the extra entry cannot overflow.
    const std::int64_t n = static_cast<std::int64_t>(v.*h.value) + h.extra;
    // A zero count needs no header, even where an extra entry is listed, so it is skipped before
    // the header is asked for.
    if (v.*h.value <= 0 || !used(h.used)) continue;
    // Comes before the entry count, because entries_on_file alone would not stop on a missing
    // header.
    f.require_header(h.header);
    const std::int64_t on_file = f.entries_on_file(h.header);
    // More entries than needed are accepted; only a shortage is reported.
    if (on_file >= n) continue;
    axs_splitting::report_damaged(
        "NGRAXS", unit_file(axsun),
        "the count " + std::string(h.name) + " in record " + std::to_string(h.record) + " of " + h.group + " is " +
            std::to_string(v.*h.value) + ", but header \"" + h.header + "\" of the table file " + table +
            " holds " + std::to_string(on_file) + " entries where " +
            std::to_string(n) + " are needed");
  }
}

// Refuses flag values this program cannot run with. Some are fixed for every run, others only when
// equations are computed, and a PGDOEQ of false is checked against what the table file holds.
void check_axs_flags(const axs_values& v, std::int32_t axsun, std::int32_t axtun) {
  // The flags as read, each the 4 bytes of its own on file.
  struct flag {
    bool axs_values::*value;
    const char* name;
    // The one value the program accepts for this flag; the other is refused.
    bool holds;
  };
  const flag always[] = {{&axs_values::ucshm, "UCSHM", false}, {&axs_values::lowmem, "LOWMEM", false}};
  // Looked at only when PGDOEQ is true, so a program without equations may carry either value in
  // these four.
  const flag with_equations[] = {{&axs_values::ndewk, "NDEWK", false},
                                 {&axs_values::pgdost, "PGDOST", false},
                                 {&axs_values::pcshm, "PCSHM", true},
                                 {&axs_values::skpsmd, "SKPSMD", true}};
  // Builds the message from the value found and an ending that gives the condition, so each caller
  // supplies only the last part of the sentence.
  const auto refuse = [&](const char* name, bool is, const std::string& where) {
    axs_splitting::report_damaged("NGRAXS", unit_file(axsun),
                                  "the flag " + std::string(name) + " in record 1 of BPNF is " +
                                      (is ? "true" : "false") + ", which this program " + where);
  };
  for (const flag& f : always)
    if (v.*f.value != f.holds) refuse(f.name, v.*f.value, "never runs with");
  if (v.pgdoeq) {
    for (const flag& f : with_equations)
      if (v.*f.value != f.holds) refuse(f.name, v.*f.value, "never runs with when it computes equations (PGDOEQ)");
  } else if (v.numeq > 0) {
    // A program that does not compute its equations has a table file
    // without them.
    rt::errmes_t errmes;
    // entries_on_file gives a negative number when the header is absent. So a positive NUMEQ with
    // PGDOEQ false is accepted if EQNM is missing, and refused if it is there, even with no
    // entries.
    const auxiliary_tables::table_file f{"NGRAXS", axtun, errmes};
    if (f.entries_on_file("EQNM") >= 0)
      refuse("PGDOEQ", false,
             "never runs with when the count NUMEQ in record 2 of BPNF is " + std::to_string(v.numeq) +
                 " and the table file " + unit_file(axtun) + " holds the equations (header \"EQNM\")");
  }
}

// Limits the listed FVEN counts by the longest record the statement file may have. If that were
// 1000 bytes, a count of 1000 would pass and 1001 would be refused.
void check_fven_counts_fit(const axs_values& v, std::int32_t axsun) {
  const std::int32_t longest = axs_splitting::longest_record;
  for (auto [p, name] : {std::pair{&v.mxfvrs, "MXFVRS"}, {&v.mxfvis, "MXFVIS"}, {&v.mxfvlg, "MXFVLG"},
                         {&v.mxfvop, "MXFVOP"}, {&v.mxfvin, "MXFVIN"}, {&v.mxfvrc, "MXFVRC"}, {&v.mxfvic, "MXFVIC"}}) {
    if (*p <= longest) continue;
    axs_splitting::report_damaged("NGRAXS", unit_file(axsun),
                                  "the count " + std::string(name) + " in record 1 of FVEN is " + std::to_string(*p) +
                                      ", more than the " + std::to_string(longest) +
                                      " bytes of the file's longest record can hold");
  }
}

// Makes sure that the files, and for "ng" the program too, come from the same Nimro run by
// comparing creation dates. datext receives the date from the table file, also when the check then
// stops the run.
void ngcaxd(std::string_view caller, std::string_view datexs, rt::text_ref datext, std::int32_t axtun,
            std::string_view datepg, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGCAXD";
  kx_callinfo::scope ci(routine);
  const bool ng = caller == "ng";
  if (ng) say("[This NG-program was created by Nimro " + std::string(rt::trim(datepg)) + ".]");
  datext = read_string<40>(axtun, "DTXT", errmes).view();
  if (!rt::text_equal(datexs, datext.view())) {
    // Callers other than "ng" and "fv" get the stop without this explanation.
    if (ng || caller == "fv") {
      const std::string s = ng ? "AXS" : "FVS", t = ng ? "AXT" : "FVT";
      say(R"(\\n %% Auxiliary files were created at different times.\\n )" + s + " file was created " +
          std::string(rt::trim(datexs)) + R"( while\\n )" + t + " was created " + std::string(datext.trimmed()) +
          ".");
    }
    stop(routine, errmes, "E-AX date problem", termination::user_err_id);
  }
  // The program's own date and the 90CD mark concern generated programs only, so other callers are
  // done once the two files agree.
  if (!ng) return;
  // The files are known to agree by now, so a difference here means the program is the odd one
  // out.
  if (!rt::text_equal(datepg, datexs)) {
    say(R"(\\n %% Program and Auxiliary files were created at different times.\\n Program was created )" +
        std::string(rt::trim(datepg)) + R"( while\\n AXS,AXT files were created )" + std::string(rt::trim(datexs)) +
        ".");
    stop(routine, errmes, "E-PG date problem", termination::user_err_id);
  }
  echo_off quiet(errmes);
  const auto ch90cd = read_string<1>(axtun, "90CD", errmes);
  // "y" passes and "n" is a user error with advice; any other character is treated as a program
  // error.
  if (ch90cd == "y") return;
  if (ch90cd == "n") {
    say(R"(\\n %% This is a Fortran 77 Nimro-generated program\\n    but it has been linked to Fortran 90 Kestran libraries.\\n)");
    stop(routine, errmes, "E-Fortran 77/90 mix-up", termination::user_err_id);
  }
  stop(routine, errmes, "E-Unexpected CH90CD", termination::prog_err_id);
}

// Checks that the Nimro that wrote the files matches the libraries in use, first by release number
// and then by compiler. The compilers are compared only when the releases agree.
void ngcgrn(std::int32_t axtun, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGCGRN";
  kx_callinfo::scope ci(routine);
  // Tested before the unit is read from, so a program refused here never reaches the header reads.
  if (axtun > 98999) {
    say(R"(\\n %% Sorry, this NG-program (.FOR file) is too old.)");
    say(kRerun);
    stop(routine, errmes, "E-NGPROG and libraries from different Kestran releases", termination::user_err_id);
  }
  rt::ftext<80> release;
  relinf(release, errmes);
  // This number, not the release text fetched above, is what the file is compared with.
  const std::int32_t library = kxruni.kxrcni(14);
  // Both entries of XXPR are read, but only the second, xxpr[1], is the release number compared
  // and shown.
  std::array<std::int32_t, 2> xxpr{};
  rt::ftext<80> lname;
  getimc(axtun, "XXPR", xxpr, 2, 1, 2, 1, lname, errmes);
  if (xxpr[1] != library) {
    const std::string numbers = "[Nimro Release number=" + std::to_string(xxpr[1]);
    // The two branches differ only in advice. If neither flag is set, the stop below still
    // happens, with its own message alone.
    if (ngbas1::isngprog) {
      say(R"(\\n %% The Nimro which wrote this Nimro-generated program (the FOR file)\\n  was from a different Kestran release than)");
      say(R"(   the Kestran libraries used to make this executable\\n    version (.EXE file) of the NG-program.)");
      say("  " + numbers + ", NG-program Library Release number=" + std::to_string(library) + ".]");
      say(kRerun);
    } else if (ngbas1::isfalvor) {
      say(R"(\\n %% The Nimro which wrote the Falvor Auxiliary files\\n  you are using was from a different Kestran release than)");
      say(R"(  the Kestran libraries used to make EXE image of\\n  Falvor you are currently running.)");
      say("  " + numbers + ", Falvor Library Release number=" + std::to_string(library) + ".]");
      say(R"(\\n Please run Nimro and then Falvor again, ensuring that\\n  you use the same release of Kestran for each of these steps.\\n)");
    }
    stop(routine, errmes, "E-Nimro and libraries from different Kestran releases", termination::user_err_id);
  }
  // Declared outside the block so that it outlives the echo_off object, whose effect ends before
  // any of the messages below are printed.
  rt::ftext<6> theirs;
  {
    echo_off quiet(errmes);
    theirs = read_string<6>(axtun, "XXCP", errmes).view();
  }
  rt::ftext<6> ours;
  kxccmp(ours, errmes);
  // Both names are 6 characters long and must match exactly; as with the release, the flags choose
  // the advice and the stop follows in every case.
  if (theirs.view() != ours.view()) {
    if (ngbas1::isngprog) {
      say(R"(\\n %% The Nimro which wrote this Nimro-generated program (the FOR file)\\n  was built with Fortran compiler )" +
          std::string(theirs.trimmed()) + ",");
      say(R"(  but this Nimro-generated program EXE was built with\\n   Fortran compiler )" +
          std::string(ours.trimmed()) + ".");
      say(R"(\\n Please run Nimro and then Compile and Link (VAZ) again,\\n  ensuring that you use the same compiler for each of these steps.\\n)");
    } else if (ngbas1::isfalvor) {
      say(R"(\\n %% The Nimro which wrote the Falvor Auxiliary files\\n  you are using was built with Fortran compiler )" +
          std::string(theirs.trimmed()) + ",");
      say(R"(  but the EXE image of Falvor you are running was built\\n   with Fortran compiler )" +
          std::string(ours.trimmed()) + ".");
      say(R"(\\n Please run Nimro and then Falvor again, ensuring\\n  that you use the same compiler for each of these steps.\\n)");
    }
    stop(routine, errmes, "E-Nimro and EXE built with different compilers", termination::user_err_id);
  }
}
