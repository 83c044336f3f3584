#include "solver/runctl/kxclose.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <string>
#include <system_error>

#include "solver/base/registered_calls.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/termination.h"
#include "solver/base/termination_types.h"
#include "solver/base/unit_io.h"
#include "solver/base/error_return.h"
#include "solver/runctl/ioerr.h"
#include "solver/runctl/kxjobs.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxpath.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/run_lock.h"
#include "solver/base/run_control.h"
#include "runtime/file_make.h"

namespace {

void kxclose_out_t(std::string_view line) { kx_output::kx_to_out_1('t', 0, line); }

// The full name of a folder with every link resolved; empty when unknown.
std::string own_folder_name(const std::string& dir) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::canonical(dir, ec);
  return ec ? std::string() : p.string();
}

// Whether the unit table handed this unit out. A file connected to a unit
// the table never handed out has no marks there to ask or clear; closing it
// must not turn into a second error (the stops close every file they find).
bool taken_from_table(std::int32_t unit) {
  if (unit < kxbas1_variables::kFirstUnit || unit >= kxbas1_variables::kFirstUnit + kxbas1_variables::kNumUnits)
    return false;
  return kxbas1_variables::units.slot(unit - 50).unitalloc;
}

bool stop_in_progress() {
  bool isstop = false;
  kxistp(isstop);
  return isstop;
}

}  // namespace

void clfile(std::int32_t unit, std::string_view status, rt::text_ref errmes) {
  static constexpr char kRname[] = "CLFILE";
  bool isfatl = errmes.starts_with('E');
  bool isstop = stop_in_progress();

  bool attached = false;
  kxflatun(unit, true, "internal", attached, errmes);
  if (!isfatl && errmes.starts_with('E')) {
    if (isstop) {
      isfatl = true;
    } else {
      peret(kRname);
      return;
    }
  }

  enum class how { keep, remove, none } action = how::keep;
  auto ask_temp_copy = [&]() -> bool {  // false: the caller returns
    if (!taken_from_table(unit)) {
      action = how::keep;
      return true;
    }
    rt::ftext<1> ans("x");
    rt::errmes_t qerr;
    std::int32_t un = unit;
    kxuni2("tempc?", un, ans.ref(), qerr);
    if (qerr.starts_with('E')) {
      if (isfatl) {
        action = how::keep;
        return true;
      }
      errmes = qerr.view();
      peret(kRname);
      return false;
    }
    action = ans[0] == 'y' ? how::remove : how::keep;
    return true;
  };
  if (rt::text_equal(status, "keep")) {
    if (!ask_temp_copy()) return;
  } else if (rt::text_equal(status, "delete")) {
    action = how::remove;
  } else if (isfatl) {
    kxclose_out_t(" (In subroutine CLFILE,");
    kxclose_out_t("  status set to 'keep' for file in fatal error situation.)");
    if (!ask_temp_copy()) return;
  } else {
    kxclose_out_t(" Status must be lowercase 'keep' or 'delete'");
    errmes = "E-Unexpected status";
    peretm(kRname, errmes);
    if (!isstop) {
      termination::error_stop(kRname, errmes, termination::prog_err_id);
      return;
    }
    isfatl = true;
    action = how::none;
  }

  std::int32_t tries = 0;
  // A file the run takes away is one it writes no more: its lock goes too.
  rt::unit_info closing;
  if (action == how::remove) (void)rt::inquire_unit(unit, closing);
  if (action != how::none) {
    rt::io_status st;
    bool lost = false;
    for (tries = 1; tries <= 4; ++tries) {
      st = rt::close_unit(unit, action == how::remove ? rt::close_status::remove : rt::close_status::keep);
      if (st.ok()) break;
      // A close that failed and ended the connection could not write the
      // file's last bytes (a full disk, a file size limit): the file is
      // gone, its name keeps what it held, and a try again would find
      // nothing to close and pass for a success.
      rt::unit_info left;
      if ((lost = !rt::inquire_unit(unit, left).ok() || !left.opened)) break;
      if (tries < 4) kxjobs::kxsleep(15);
    }
    if (!st.ok()) {
      if (isfatl) {
        if (lost) termination_types::delete_file_handle(unit);
        return;
      }
      kxclose_out_t("");
      kxclose_out_t("   ** ERROR closing file attached to unit number " + rt::fmt_i(unit, 6) + ".");
      if (!st.message.empty()) kxclose_out_t("      (" + st.message + ".)");
      kxclose_out_t("      (IOSTAT value is " + rt::fmt_i(st.code, 6) + ".)");
      // The system's reason, with the file's name.
      kxbas1_variables::state.iomsgstring = st.message;
      kxtios(st.code);
      errmes = "E-Error closing unit";
      peretm(kRname, errmes);
      if (lost) {
        // An output the run could not finish ends the run, with the reason.
        termination_types::delete_file_handle(unit);
        errmes = "E-" + st.message;
        termination::error_stop(kRname, errmes, termination::kError);
      }
      return;
    }
  }

  if (closing.opened) run_lock::let_output_go(closing.name);

  rt::errmes_t qerr;
  std::int32_t un = unit;
  if (taken_from_table(unit)) kxuni2("nottempc", un, std::string_view(), qerr);
  if (qerr.starts_with('E') && !isfatl) {
    errmes = qerr.view();
    peret(kRname);
    return;
  }
  if (tries > 1)
    kxclose_out_t(" [CLFILE. Success with ThisTry=" + std::to_string(tries) + ". UNIT=" + std::to_string(unit) + ".]");
  termination_types::delete_file_handle(unit);
}

void clseq(std::int32_t unit, std::string_view status, rt::text_ref errmes) {
  static constexpr char kRname[] = "CLSEQ";
  kx_callinfo::scope ci(kRname);
  bool carry_on = errmes.starts_with('E') || stop_in_progress();
  auto failed = [&] {
    if (carry_on || !errmes.starts_with('E')) return false;
    peret(kRname);
    return true;
  };
  bool attached = false;
  kxflatun(unit, true, "internal", attached, errmes);
  if (failed()) return;
  kxrew(unit, errmes);
  if (failed()) return;
  if (auto* forget = termination::registered().forget_header_array) forget(unit);
  clfile(unit, status, errmes);
  if (failed()) return;
  if (taken_from_table(unit)) kxbas1_procedures::setkxishafile(unit, false, errmes);
  if (failed()) return;
}

void endseq(std::int32_t unit, std::string_view ftype, bool& endok, rt::text_ref errmes) {
  static constexpr char kRname[] = "ENDSEQ";
  endok = false;
  auto is = [&](std::string_view word) {
    if (ftype.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(ftype[i])) != word[i]) return false;
    return true;
  };
  auto premature = [&] {
    kxclose_out_t("\\\\n Premature end-of-file on second pass");
    termination::error_stop(kRname, errmes, termination::end_in_read_err_id, std::nullopt, unit);
  };
  if (is("header")) {
    (void)rt::rewind_unit(unit);
    rt::unit_info info;
    (void)rt::inquire_unit(unit, info);
    if (info.size <= 1) {
      endok = true;
      return;
    }
    std::byte last[4];
    auto st = rt::stream_read(unit, last, info.size - 3);
    if (st.end_of_file()) return premature();
    if (!st.ok()) return termination::error_stop(kRname, errmes, termination::read_err_id, st.code, unit);
    endok = true;
    return;
  }
  bool unformatted = is("unformatted");
  if (!unformatted && !is("formatted")) {
    errmes = "E-UNEXPECTED FILE TYPE";
    termination::error_stop(kRname, errmes, termination::user_err_id);
    return;
  }
  std::string line;
  auto next = [&]() { return unformatted ? rt::skip_record(unit) : rt::read_line(unit, line); };
  (void)rt::rewind_unit(unit);
  std::int64_t n = 0;
  for (;;) {
    auto st = next();
    if (st.end_of_file()) break;
    if (!st.ok()) return termination::error_stop(kRname, errmes, termination::read_err_id, st.code, unit);
    ++n;
  }
  (void)rt::rewind_unit(unit);
  for (std::int64_t i = 0; i < n; ++i) {
    auto st = next();
    if (st.end_of_file()) return premature();
    if (!st.ok()) return termination::error_stop(kRname, errmes, termination::read_err_id, st.code, unit);
  }
  endok = true;
}

void kxrew(std::int32_t un, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXREW ";
  bool isfatl = errmes.starts_with('E');
  auto st = rt::rewind_unit(un);
  if (st.ok() || isfatl) return;
  kxclose_out_t("");
  kxclose_out_t("   ** ERROR rewinding file attached to unit number " + rt::fmt_i(un, 6) + ".");
  kxtun(un);
  kxclose_out_t("      (IOSTAT value is " + rt::fmt_i(st.code, 6) + ".)");
  kxtios(st.code);
  errmes = "E-ERROR REWINDING FILE";
  peretm(kRname, errmes);
}

void kxbsp(std::int32_t un, std::int32_t ntimes, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXBSP ";
  for (std::int32_t i = 0; i < ntimes; ++i) {
    auto st = rt::backspace_unit(un);
    if (st.ok()) continue;
    kxclose_out_t("\\\\n  ** ERROR backspacing file attached to unit number " + std::to_string(un) +
          ".\\\\n     (IOSTAT value is " + std::to_string(st.code) + ".)");
    kxtun(un);
    kxtios(st.code);
    errmes = "E-ERROR backspacing file";
    termination::error_stop(kRname, errmes, termination::user_err_id);
    return;
  }
}

void kxd1fl(std::string_view thisfilename, bool fataliffail, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXD1FL ";
  kx_callinfo::scope ci(kRname);
  for (int k = 1; k <= 6; ++k) {
    kxtd1fl(thisfilename, k % 2 == 1 ? std::string_view("opsys") : kRuntimeDeleteMethod, errmes);
    kxjobs::kxsleep(12);
    bool exists = false;
    rt::errmes_t qerr;
    kxflexst(thisfilename, exists, qerr);
    if (!exists) return;
    if (k < 6) kxjobs::kxsleep(28);
  }
  if (!fataliffail) return;
  kxclose_out_t("\\\\n Unable to delete file \"" + std::string(rt::trim(thisfilename)) + "\"");
  errmes = "E-Unable to delete file";
  termination::error_stop(kRname, errmes, termination::user_err_id);
}

void kxdflifex(std::string_view thisfilename, bool fataliffail, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXDFLIFEX";
  kx_callinfo::scope ci(kRname);
  bool exists = false;
  kxflexst(thisfilename, exists, errmes);
  if (exists) kxd1fl(thisfilename, fataliffail, errmes);
}

void kxtd1fl(std::string_view thisfilename, std::string_view methodtouse, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXTD1FL";
  kx_callinfo::scope ci(kRname);
  if (rt::text_equal(methodtouse, kRuntimeDeleteMethod)) {
    bool efo = false;
    rt::errmes_t qerr;
    kxefo(efo, qerr);
    kxsefo(false, qerr);
    std::int32_t un = 0;
    kxuni2("new", un, std::string_view("DELFIL"), errmes);
    bool openok = false;
    rt::errmes_t operr;
    opflpn(un, thisfilename, "old", "formatted", openok, operr);
    if (openok) clseq(un, "delete", errmes);
    kxunit("end", un, errmes);
    kxsefo(efo, qerr);
    return;
  }
  if (rt::text_equal(methodtouse, "opsys")) {
    // The file system's own delete; the existence test of the caller decides
    // whether it worked.
    std::error_code ec;
    if (!rt::remove_held_file(thisfilename)) std::filesystem::remove(std::string(rt::trim(thisfilename)), ec);
    return;
  }
  errmes = std::string("E-Unexpected MethodToUse ") + std::string(methodtouse);
  termination::error_stop(kRname, errmes, termination::prog_err_id);
}

void kxdfld(std::string_view thisdirectory, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXDFLD";
  kx_callinfo::scope ci(kRname);
  bool efo = false;
  rt::errmes_t qerr;
  kxefo(efo, qerr);
  kxsefo(false, qerr);
  (void)errmes;
  // Every regular file of the folder goes; sub-folders, links and what they
  // lead to stay. Only a folder this run made is touched, so that a name
  // from elsewhere can never empty a folder of the user's.
  std::string dir(rt::trim(thisdirectory));
  if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
  own_folders.empty(own_folder_slot(dir), false);
  kxsefo(efo, qerr);
}

void kxmkownfolder(std::string_view directoryname, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXMKDIR");
  const std::string dir(rt::trim(directoryname));
  auto fail = [&] {
    if (rt::trim(errmes).empty()) errmes = "E-Could not make folder";
  };
  if (dir.empty()) return fail();
  // The record's slot is found before the folder is made: a folder the
  // record cannot hold would be made and left behind, and refused for a
  // reason that is not its own. Only a folder it already holds needs none.
  own_folder* free = nullptr;
  for (auto& f : own_folders.made)
    if (!f.used.load()) {
      free = &f;
      break;
    }
  if (free == nullptr) {
    struct stat was {};
    const bool held = ::lstat(dir.c_str(), &was) == 0 && S_ISDIR(was.st_mode) &&
                      own_folders.slot_of(own_folder_name(dir)) >= 0;
    if (!held) {
      if (rt::trim(errmes).empty()) errmes = kOwnFoldersFull;
      return;
    }
  }
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return fail();
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return fail();
  if ((st.st_mode & 07777) != 0700 && ::chmod(dir.c_str(), 0700) != 0) return fail();
  const std::string full = own_folder_name(dir);
  if (full.empty() || full.size() >= sizeof(own_folder::name)) return fail();
  if (own_folders.slot_of(full) >= 0) return;
  if (free == nullptr) return fail();
  std::memcpy(free->name, full.c_str(), full.size() + 1);
  free->used.store(true);
  free->set.store(true);
}

void own_folders_t::empty(int k, bool remove, const char* const* keep) noexcept {
  if (k < 0 || k >= static_cast<int>(made.size())) return;
  const own_folder& f = made[static_cast<std::size_t>(k)];
  if (!f.set.load()) return;
  rt::empty_folder_of_files(f.name, keep);
  if (remove && (keep == nullptr || keep[0] == nullptr) && ::rmdir(f.name) == 0) forget(k);
}

int own_folders_t::slot_of(std::string_view full) const {
  if (full.empty()) return -1;
  for (std::size_t k = 0; k < made.size(); ++k)
    if (made[k].set.load() && full == made[k].name) return static_cast<int>(k);
  return -1;
}

int own_folder_slot(std::string_view dir) {
  const std::string name(dir);
  struct stat st {};
  if (name.empty() || ::lstat(name.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
  return own_folders.slot_of(own_folder_name(name));
}


namespace {
// The stops close the run's files through these, and delete the converted
// copies still open in the unit table.
const termination::call_registration kxclose_calls([](termination::registered_calls& c) {
  c.close_unit = &clseq;
  c.close_file = &clfile;
  c.delete_converted_copies = [] {
    for (std::int32_t i = 1; i <= kxbas1_variables::kNumUnits; ++i) {
      const auto& s = kxbas1_variables::units.slot(i);
      rt::unit_info info;
      if (s.istempcopyopen == 'y' && rt::inquire_unit(s.kxunitnumber, info).ok() && info.opened) {
        rt::errmes_t cerr;
        clseq(s.kxunitnumber, "delete", cerr);
      }
    }
  };
});
}  // namespace
