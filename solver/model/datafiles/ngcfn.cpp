// Actual file names: the name check, the comparison rule and the Display-file check.
#include "solver/model/datafiles/ngcfn.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/base/model_stops.h"
#include "solver/base/named_settings.h"

namespace actual_file_names {

void reset_state() { state = State{}; }

bool case_sensitive_names(rt::text_ref errmes) {
  if (state.case_sensitive >= 0) return state.case_sensitive != 0;
  std::int32_t setting = 0;
  kxbnf1("case-sensitive file names", setting, errmes);
  return setting != 0;
}

namespace {

namespace fs = std::filesystem;

// A name's place: its folder (device and inode, however the folder is
// spelt) and its last part; where the folder is not there, the whole name
// made absolute and normal.
struct entry {
  bool in_folder = false;
  dev_t dev = 0;
  ino_t ino = 0;
  std::string leaf;
  fs::path whole;
  bool operator==(const entry& o) const {
    if (leaf != o.leaf || in_folder != o.in_folder) return false;
    return in_folder ? dev == o.dev && ino == o.ino : whole == o.whole;
  }
};

entry entry_of(const fs::path& p) {
  entry e;
  e.leaf = p.filename().string();
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  struct stat sb {};
  if (::stat(dir.c_str(), &sb) == 0) {
    e.in_folder = true;
    e.dev = sb.st_dev;
    e.ino = sb.st_ino;
  } else {
    std::error_code ec;
    e.whole = fs::absolute(p, ec).lexically_normal();
  }
  return e;
}

// The place the links under a name lead to: its own when it is no link.
entry resolved(const fs::path& p) {
  std::error_code ec;
  if (fs::is_symlink(p, ec)) {
    const fs::path to = fs::canonical(p, ec);
    if (!ec) return entry_of(to);
  }
  return entry_of(p);
}

// Whether two spellings name one file: one place ("./a.har", "/abs/a.har",
// "temp/../a.har"), or the one's place the file the other's link leads to.
// A file is written by replacing its place, never through a link there, so
// two outputs that are links to one file are two files; but a file read
// through a link is the file the link leads to.
bool names_one_file(std::string_view name1, std::string_view name2) {
  const fs::path a{std::string(rt::trim(name1))}, b{std::string(rt::trim(name2))};
  if (!a.has_filename() || !b.has_filename()) return false;
  const entry ea = entry_of(a), eb = entry_of(b);
  return ea == eb || ea == resolved(b) || resolved(a) == eb;
}

}  // namespace

bool same_file_name(std::string_view name1, std::string_view name2, rt::text_ref errmes) {
  bool equal = false;
  if (case_sensitive_names(errmes)) equal = rt::text_equal(name1, name2);
  else icceq2(name1, name2, equal, errmes);
  return equal || names_one_file(name1, name2);
}

}  // namespace actual_file_names

namespace {

[[noreturn]] void stop(std::string_view routine, std::string_view message, std::int32_t code, rt::text_ref errmes) {
  model_stops::stop(routine, errmes, message, code);
}

// What the Display-file clash calls the file at (slot, version).
std::string describe(std::int32_t numfl, std::int32_t lfno, std::int32_t fsno,
                     rt::farray_view<rt::ftext<3>, 1> fltyp) {
  if (lfno <= numfl) {
    if (fsno == 1) return fltyp(lfno) == "new" ? "output" : "original";
    return fsno == 2 ? "updated" : "intermediate";
  }
  return fsno == 2 ? "updated terminal or formula initial" : "intermediate extra";
}

}  // namespace

void ngcfn(std::int32_t mmnfl, afn_table afn, std::int32_t lfno, std::int32_t fsno, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGCFN";
  const auto args = [&] {
    kx_output::kx_to_out_1('t', 0,
                           "NGFCN. ARG1=" + std::to_string(lfno) + ", ARG2=" + std::to_string(fsno));
  };
  if (lfno < 1 || lfno > mmnfl) {
    args();
    stop(routine, "E-ARG1 problem", termination::kInternalError, errmes);
  }
  if (fsno < 1 || fsno > 9) {
    args();
    stop(routine, "E-ARG2 problem", termination::kInternalError, errmes);
  }
  if (rt::len_trim(afn(lfno, fsno).view()) == 0) {
    kx_output::kx_to_out_1('t', 0,
                           "\\\\n [AFN(" + std::to_string(lfno) + "," + std::to_string(fsno) + ") is blank.]");
    stop(routine, "E-AFN problem", termination::kInternalError, errmes);
  }
}

void ngntds(std::int32_t mmnfl, std::int32_t numfl, afn_table afn, rt::farray_view<rt::ftext<20>, 1> fllnam,
            rt::farray_view<rt::ftext<3>, 1> fltyp, bool dspop, std::string_view dspfil, std::int32_t ldspf,
            rt::text_ref errmes) {
  constexpr std::string_view routine = "NGNTDS";
  if (!dspop) return;
  for (std::int32_t lfno = 1; lfno <= mmnfl; ++lfno) {
    for (std::int32_t fsno = 1; fsno <= 9; ++fsno) {
      const std::string_view name = rt::trim(afn(lfno, fsno).view());
      if (name.empty()) continue;
      if (ldspf < 1) stop(routine, "E-FLEN/LDSPF problem", termination::kInternalError, errmes);
      const std::string_view display = dspfil.substr(0, std::min<std::size_t>(dspfil.size(), ldspf));
      if (!actual_file_names::same_file_name(name, display, errmes)) continue;
      if (lfno > numfl) {
        if (lfno > numfl + 2) stop(routine, "E-Unexpected LFNO", termination::kInternalError, errmes);
        if (fsno == 1) stop(routine, "E-Unexpected FSNO", termination::kInternalError, errmes);
      }
      std::string first = "\\\\n %% The name of the " + describe(numfl, lfno, fsno, fltyp) + " file";
      if (lfno <= numfl) first += " with logical name '" + std::string(rt::trim(fllnam(lfno).view())) + "'";
      kx_output::kx_to_out_1('t', 0, first);
      kx_output::kx_to_out_1('t', 0, "  must be different from the name \\\\b'" + std::string(rt::trim(display)) +
                                         "'\\\\b of the Display file.");
      kx_output::kx_to_out_1('t', 0, " You must change one of these names and rerun this.");
      stop(routine, "E-Display file is same as for another file", termination::kError, errmes);
    }
  }
}
