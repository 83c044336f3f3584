/*
 * Builds full path names from a folder and a relative name, takes temporary file names by creating
 * the files, and records the current folder and the program's path. kxflfn hands over to kxflpn,
 * which trims both names, lets resolve work on the text alone and then tests the length. kxtmpn
 * hands over to kxtmn2, which tries numbered names until it can both create and claim one. kxtmn2
 * resets last_tmn2_refusal on entry, so kxtmn2_refusal has to be read before the next call of
 * kxtmn2 or kxtmpn.
 */
#include "solver/runctl/kxpath.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>

#include "runtime/file_make.h"
#include "solver/base/kx_callinfo.h"
#include "solver/runctl/run_lock.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxjobs.h"
#include "solver/base/named_settings.h"

namespace {

constexpr std::size_t kMaxName = 512;

// Carries the message and stop code out of resolve, so that kxflpn can write both input names
// before it stops the run.
struct path_error {
  std::string errmes;
  std::int32_t code = 0;
};

// An empty folder gives `r` unchanged, and a folder that is just the separator gets no second one:
// "/" and "x" make "/x", not "//x".
std::string join(const std::string& d, std::string_view r, char sep) {
  if (d.empty()) return std::string(r);
  if (d.size() == 1 && d[0] == sep) return d + std::string(r);
  return d + sep + std::string(r);
}

// Resolves `r` against `d` step by step (each "./" or "../" and each leading
// folder of `r` is one step). Returns false with `err` set on an illegal
// combination or a name that grows too long.
bool resolve(std::string d, std::string r, char sep, std::size_t limit, std::string& out, path_error& err) {
  for (;;) {
    // Trailing separators go before each step, as the "../" step cuts at the last separator: with
    // "/work/sim/" it would otherwise remove only the final "/". A lone "/" is kept because it is
    // the root.
    if (d.size() > 1 && d.back() == sep) {
      d.pop_back();
      continue;
    }
    if (r.empty()) {
      out = d;
      return true;
    }
    if (r[0] == sep) {  // absolute
      out = r;
      return true;
    }
    if (r[0] == '.') {
      if (r.size() >= 2 && r[1] == sep) {
        r.erase(0, 2);
        continue;
      }
      if (r.size() >= 3 && r[1] == '.' && r[2] == sep) {
        std::size_t q = d.find_last_of(sep);
        if (q == std::string::npos) {
          err.errmes = std::string("E-Expect ") + sep + " in DirectoryName here";
          err.code = 15300;
          return false;
        }
        // The parent is found by cutting text, so symbolic links are not followed. "/work/sim"
        // with "../../x" goes to "/work", then q is 0 and the folder becomes "/", which gives
        // "/x". A "../" at the root stays at the root.
        d = q == 0 ? std::string(1, sep) : d.substr(0, q);
        r.erase(0, 3);
        continue;
      }
      // The test applies to what is left of `r` at any step, so "a/.x" is refused like ".x", and
      // so is a final ".." without a separator after it.
      err.errmes = "E-Unexpected RelativeName starting with .";
      err.code = 15300;
      return false;
    }
    std::size_t p = r.find(sep);
    if (p == std::string::npos) {
      out = join(d, r, sep);
      return true;
    }
    // The leading folder moves from `r` to `d`, where a later "../" can take it off again:
    // "a/../b" under "/work/sim" passes through "/work/sim/a" and ends as "/work/sim/b".
    d = join(d, std::string_view(r).substr(0, p), sep);
    if (d.size() > limit) {
      out = d;
      return true;  // the length test of the caller reports it
    }
    r.erase(0, p + 1);
  }
}

}  // namespace

void kxflpn(std::string_view directoryname, std::string_view relativename, rt::text_ref fullname,
            rt::text_ref errmes) {
  static constexpr char kRname[] = "KXFLPN";
  kx_callinfo::scope ci(kRname);
  // 47 is "/" in ASCII, the value `code` holds when it goes into kxbnf1.
  std::int32_t code = 47;
  kxbnf1("dirsep", code, errmes);
  char sep = static_cast<char>(code);
  // The limit never falls below 512: a `fullname` of 12 characters still gives 512, one of 600
  // gives 600.
  std::size_t limit = std::max(kMaxName, fullname.size());
  std::string d(rt::trim(directoryname));
  std::string r(rt::trim(relativename));
  std::string result;
  path_error err;
  if (!resolve(d, r, sep, limit, result, err)) {
    // Written before the stop because the message in `errmes` does not contain the two names.
    // `fullname` keeps its old content on this path, whereas the length error below blanks it.
    kx_output::kx_to_out_1('t', 0,
                           "\\\\n Making full path name. Illegal combination:\\\\n DirectoryName=\"" +
                               std::string(rt::trim(directoryname)) + "\", \\\\n RelativeName=\"" +
                               std::string(rt::trim(relativename)) + "\"\\\\n");
    errmes = err.errmes;
    termination::error_stop(kRname, errmes, err.code);
    return;
  }
  if (result.size() > limit) {
    fullname.blank();
    kx_output::kx_to_out_1('t', 0,
                           "Length " + std::to_string(result.size()) +
                               " of output name is larger than the allowed maximum of " + std::to_string(limit) + ".");
    errmes = "E-Output name too long";
    termination::error_stop(kRname, errmes, termination::user_err_id);
    return;
  }
  fullname = result;
}

void kxflfn(std::string_view directoryname, std::string_view shortfilename, rt::text_ref fullfilename,
            rt::text_ref errmes) {
  static constexpr char kRname[] = "KXFLFN";
  kx_callinfo::scope ci(kRname);
  // Errors found here are reported under KXFLPN, since kxflpn passes its own routine name to
  // error_stop.
  kxflpn(directoryname, shortfilename, fullfilename, errmes);
}

void kxflexst(std::string_view filename, bool& fileexists, rt::text_ref errmes) {
  bool knowresult = false;
  kxjobs::kxfileexists(filename, knowresult, fileexists, errmes);
}

namespace {
int last_tmn2_refusal = 0;
}  // namespace

int kxtmn2_refusal() { return last_tmn2_refusal; }

void kxtmn2(std::string_view suffix, std::string_view nothis, rt::text_ref fname, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXTMN2";
  kx_callinfo::scope ci(kRname);
  (void)errmes;
  last_tmn2_refusal = 0;
  std::string suf(suffix);
  for (int k = 1; k <= 99; ++k) {
    std::string stem = "kxxxx";
    std::string digits = std::to_string(k);
    // The number overwrites the end of the stem, which stays five characters long: 7 gives "kxxx7"
    // and 10 gives "kxx10".
    stem.replace(5 - digits.size(), digits.size(), digits);
    // The candidate goes through `fname` first, so that the comparison sees it at its declared
    // length and the file created bears the very name the caller gets back.
    fname = stem + suf;
    // Names of equal declared length compare without regard to case.
    if (fname.size() == nothis.size()) {
      bool same = true;
      for (std::size_t i = 0; i < nothis.size() && same; ++i)
        same = std::tolower(static_cast<unsigned char>(fname[i])) == std::tolower(static_cast<unsigned char>(nothis[i]));
      if (same) continue;
    }
    // Taking the name by creating the file exclusively: no other process or
    // earlier run can slip in between the test and the use.
    std::string name(rt::trim(fname.view()));
    // Made and claimed with the stop held back: a stop in between would
    // leave the empty file behind.
    const rt::stops_held stops;
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      // A name another run made and took away again while it still runs is
      // that run's until it ends.
      if (run_lock::claim_temporary_name(name)) return;
      (void)::unlink(name.c_str());
      // The file was created but the name could not be claimed, so the empty file just made is
      // removed and the next number is tried.
      continue;
    }
    // A name already taken only means trying the next number. Any other error ends the search, and
    // only the errors listed below are kept for kxtmn2_refusal; after others it still returns 0.
    if (errno != EEXIST) {
      if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOENT || errno == ENOTDIR)
        last_tmn2_refusal = errno;
      break;
    }
  }
  // Reached without a file having been created: the caller gets a name that nothing holds.
  fname = "kxxxx" + suf;
}

void kxtmpn(std::string_view suffix, rt::text_ref fname, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXTMPN";
  kx_callinfo::scope ci(kRname);
  // The single blank excludes nothing: it differs in length from a longer `fname`, and a
  // one-character `fname` would hold "k".
  kxtmn2(suffix, " ", fname, errmes);
}

void kxpncd(rt::text_ref errmes) {
  static constexpr char kRname[] = "KXPNCD";
  kx_callinfo::scope ci(kRname);
  (void)errmes;
  // Both records are blanked and marked unknown first, so a lookup that fails below leaves no
  // value from an earlier call.
  auto& v = kxbas1_variables::state;
  v.currentdirectory.blank();
  v.currentdirectoryknown = false;
  v.programfullpathname.blank();
  v.programfullpathnameknown = false;
  rt::ftext<512> name;
  bool found = false;
  kxjobs::kxgetcurrentdirectory(name, found);
  if (found) {
    v.currentdirectory = name.view();
    v.currentdirectoryknown = true;
    kx_output::kx_to_out_1('t', 0, "\\\\n Current directory is: " + std::string(name.trimmed()) + "\\\\n");
  } else {
    kx_output::kx_to_out_1('t', 0, "\\\\n Cannot find current directory.\\\\n");
  }
  bool fullok = false, relok = false;
  // `name` still holds the current folder here and is used again for the program's path.
  name.blank();
  kxjobs::kxgetprogrampathname(name, fullok, relok);
  if (fullok) {
    v.programfullpathname = name.view();
    v.programfullpathnameknown = true;
    kx_output::kx_to_out_1('t', 0, "\\\\n Full path name of running EXE is: " + std::string(name.trimmed()));
  } else {
    kx_output::kx_to_out_1('t', 0, "\\\\n Cannot find full pathname of running EXE.");
  }
}

std::int32_t nlfnam(std::string_view name, std::int32_t, rt::text_ref) {
  return static_cast<std::int32_t>(rt::len_trim1(name));
}
