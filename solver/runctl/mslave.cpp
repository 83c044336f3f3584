#include "solver/runctl/mslave.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "solver/base/registered_calls.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/words.h"
#include "solver/base/ngdebg.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxjobs.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxpath.h"
#include "solver/runctl/kxsuf.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/named_settings.h"

namespace mslave_methods {
namespace {

std::string suffix_of(std::string_view code, rt::text_ref errmes) {
  rt::ftext<10> suf;
  std::int32_t lsuf = 0;
  kxsuf(code, suf.ref(), lsuf, errmes);
  return std::string(suf.trimmed());
}

std::string in_folder(std::string_view folder, std::string_view name, rt::text_ref errmes) {
  rt::ftext<512> full;
  kxflfn(folder, name, full.ref(), errmes);
  return std::string(full.trimmed());
}

}  // namespace

void slaveshortnames(rt::text_ref errmes) {
  auto& s = mslave::state;
  s.slaveswkshortname = "servant-output" + suffix_of("swk", errmes);
  s.slavepwkshortname = "servant-output" + suffix_of("pwk", errmes);
  s.slavesbtshortname = "servant-output" + suffix_of("sbt", errmes);
  s.slavebcvshortname = "servant-output" + suffix_of("bcv", errmes);
  s.slaveiwkshortname = "servant-output" + suffix_of("iwk", errmes);
  s.slaveensshortname = "servant-output.en0";
  s.slavepnsshortname = "servant-output.pn0";
}

void masterslavefilenames(std::string_view /*caller*/, std::string_view solutionfilename, rt::text_ref errmes) {
  auto& s = mslave::state;
  rt::ftext<20> os;
  kxwopsys(os.ref(), errmes);
  if (os == "unix" || ngdebg::debg(204) != 0) s.masteruseskxisjobdone = false;
  slaveshortnames(errmes);

  rt::ftext<512> shortname;
  kxshfn(solutionfilename, shortname.ref(), errmes);
  std::string stem(shortname.trimmed());
  const std::size_t cut = suffix_of("sln", errmes).size();
  stem = stem.size() > cut ? stem.substr(0, stem.size() - cut) : std::string();

  for (int k = 1; k <= 3; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    rt::ftext<512> folder(stem + "-ms" + std::to_string(k));
    kxrcst(folder.ref(), " ", "@", errmes);
    s.slaveworkdir[i] = folder.view();
    const std::string dir(folder.trimmed());
    // The files a master writes for its servants are read while it runs.
    rt::hand_over_folder(dir);
    auto set = [&](mslave::per_servant& a, std::string_view name) { a[i] = in_folder(dir, name, errmes); };
    set(s.slavecmffile, "servant-cmf.cmf");
    set(s.slavesetinfofile, "servant-set.ms0");
    set(s.slaveslcinfofile, "servant-slc.ms0");
    set(s.slavetopsolfile, "servant-topsol.ms0");
    set(s.slavejobinfofile, "servant-job.ms0");
    set(s.slavelogfile, "servant-log.ms0");
    set(s.slaveoutputfile, "servant-output");
    set(s.slavexsfile, "servant-xs");
    set(s.slavextfile, "servant-xt");
    set(s.slaveswkfile, s.slaveswkshortname.trimmed());
    set(s.slavepwkfile, s.slavepwkshortname.trimmed());
    set(s.slavesbtfile, s.slavesbtshortname.trimmed());
    set(s.slavebcvfile, s.slavebcvshortname.trimmed());
    set(s.slaveiwkfile, s.slaveiwkshortname.trimmed());
    set(s.slavepnsfile, s.slavepnsshortname.trimmed());
    set(s.slaveensfile, s.slaveensshortname.trimmed());
    set(s.slavestopfile, "servant-stop");
    set(s.masterstopfile, "master-stop");
    set(s.slavefinishedfile, "servant-finished.ms0");
    set(s.slaverunningfile, "servant-running.ms0");
    set(s.slavestandarderrorfile, "servant-stderror.ms0");
  }
}

void slavefilenames(std::int32_t thiskmstsl) {
  auto& s = mslave::state;
  if (thiskmstsl < 1 || thiskmstsl > 3) return;
  const std::size_t i = static_cast<std::size_t>(thiskmstsl - 1);
  s.thisslaveworkdir = s.slaveworkdir[i].view();
  s.thisslavelogfile = s.slavelogfile[i].view();
  s.thisslavesetinfofile = s.slavesetinfofile[i].view();
  s.thisslaveslcinfofile = s.slaveslcinfofile[i].view();
  s.thisslavetopsolfile = s.slavetopsolfile[i].view();
  s.thisslavejobinfofile = s.slavejobinfofile[i].view();
  s.thisslaveoutputfile = s.slaveoutputfile[i].view();
  s.thisslaveswkfile = s.slaveswkfile[i].view();
  s.thisslavepwkfile = s.slavepwkfile[i].view();
  s.thisslavesbtfile = s.slavesbtfile[i].view();
  s.thisslavebcvfile = s.slavebcvfile[i].view();
  s.thisslaveiwkfile = s.slaveiwkfile[i].view();
  s.thisslaveensfile = s.slaveensfile[i].view();
  s.thisslavepnsfile = s.slavepnsfile[i].view();
  s.thisslave_masterstopfile = s.masterstopfile[i].view();
  s.thisslave_slavestopfile = s.slavestopfile[i].view();
}

void writeslaverunningfile(rt::text_ref errmes) {
  std::int32_t unit = 0;
  kxuni2("new", unit, "SLFIN ", errmes);
  bool ok = false;
  opflpn(unit, mslave::state.thisslaverunningfile.trimmed(), "new", "formatted", ok, errmes);
  if (!ok) {
    errmes = "E-Could not open Servant Running file";
    termination::error_stop("WriteSlaveRunningFile", errmes.view(), termination::kError);
    return;
  }
  if (rt::io_status st = rt::write_line(unit, "Running"); !st.ok()) {
    termination::error_stop("WriteSlaveRunningFile", errmes.view(), termination::kWriteError, st.code, unit);
    return;
  }
  clseq(unit, "keep", errmes);
  kxunit("end", unit, errmes);
}

void isslavejobrunning(std::int32_t thiskmstsl, bool& jobisrunning, rt::text_ref errmes) {
  jobisrunning = false;
  if (thiskmstsl < 1 || thiskmstsl > 3) return;
  kxflexst(mslave::state.slaverunningfile[static_cast<std::size_t>(thiskmstsl - 1)].trimmed(), jobisrunning, errmes);
}

void kxisslavejobfinished(std::int32_t thiskmstsl, bool& jobisfinished, rt::text_ref errmes) {
  jobisfinished = false;
  if (thiskmstsl < 1 || thiskmstsl > 3) return;
  const std::size_t i = static_cast<std::size_t>(thiskmstsl - 1);
  if (ngdebg::debg(143) != 0) {
    std::int32_t exitcode = 0;
    jobisfinished = kxjobs::kxisjobdone(state.slavethreadhandle[i], state.slaveprocesshandle[i].load(), 300,
                                        exitcode, errmes) == 1;
    return;
  }
  kxflexst(mslave::state.slavefinishedfile[i].trimmed(), jobisfinished, errmes);
}

void masterdeleteslaveworkfiles(std::int32_t thiskmstsl, rt::text_ref /*errmes*/) {
  if (thiskmstsl < 1 || thiskmstsl > 3) return;
  // Failures are ignored: the folder then remains.
  const std::string dir(mslave::state.slaveworkdir[static_cast<std::size_t>(thiskmstsl - 1)].trimmed());
  if (dir.empty()) return;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return;
  // Only a folder of the run's own goes, and once gone it is forgotten: a
  // folder made later under its name is not the run's.
  own_folders.empty(own_folder_slot(dir), true);
}

void getservantucxfilename(std::int32_t kmstsl, std::int32_t ksint, rt::text_ref filename, rt::text_ref errmes) {
  const std::string root = "servant-cmf";
  std::string suffix;
  switch (kmstsl) {
    case 1: suffix = ".uc5"; break;
    case 2: suffix = ".uc6"; break;
    case 3: suffix = ".uc7"; break;
    case 4: suffix = ".uc8"; break;
    default:
      errmes = "E-Unexpected KMSTSL";
      termination::error_stop("GetServantUCXFileName", errmes.view(), termination::kInternalError);
      return;
  }
  // The whole subinterval number: subintervals 1 and 12 must not share a file.
  std::string name = root + "-" + std::to_string(ksint);
  if (kmstsl != 4) name += "-" + std::to_string(kmstsl);
  name += suffix;
  // Only servants 1 to 3 have folders; solution 4 is taken in servant 3's.
  const std::size_t i = static_cast<std::size_t>(std::min(kmstsl, 3) - 1);
  rt::ftext<512> full;
  kxflpn(mslave::state.slaveworkdir[i].trimmed(), name, full.ref(), errmes);
  filename = full.view();
}

}  // namespace mslave_methods

namespace {

// A servant tells its master that it has finished, also after an error.
// A failure while already stopping after such a failure is not raised again.
void write_servant_finished_file(std::string_view msg) {
  static bool writing = false;
  if (writing) return;
  writing = true;
  rt::errmes_t uerr;
  std::int32_t un = 0;
  kxuni2("new", un, std::string_view("SLFIN "), uerr);
  bool ok = false;
  rt::errmes_t oerr;
  opflpn(un, mslave::state.thisslavefinishedfile.trimmed(), "new", "formatted", ok, oerr);
  if (!ok) {
    if (msg.empty() || msg[0] != 'E') termination::error_stop("WriteSlaveFinishFile", "E-Could not open Servant Finished file", termination::kError);
    writing = false;
    return;
  }
  if (auto st = rt::write_line(un, "Finished"); !st.ok()) termination::error_stop("WriteSlaveFinishFile", msg, termination::kWriteError, st.code, un);
  rt::errmes_t cerr;
  clseq(un, "keep", cerr);
  kxunit("end", un, cerr);
  writing = false;
}

// The stops of a servant write its finished file through this.
const termination::call_registration mslave_calls([](termination::registered_calls& c) {
  c.servant_finished = [](std::string_view end_message) {
    if (mslave::state.isslave) write_servant_finished_file(end_message);
  };
});

}  // namespace
