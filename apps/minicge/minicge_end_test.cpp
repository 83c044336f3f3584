// The example model program run again in a folder an earlier run of it
// filled, and ended otherwise than well: by an error in the Command file,
// by a write the file system refused, by a stop signal or a kill. Whatever
// ends it, every output of the earlier run is left byte for byte as it was,
// no file is added under a name the run was to write (no work file, no
// empty file), and after the ends the program sees none of the files it
// was making beside them.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cmake/test_scratch_folder.h"
#include "runtime/file_set.h"
#include "runtime/lock_file.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/mount_test_support.h"
#include "solver/runctl/process_test_support.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const fs::path kProgram = fs::path(KX_BINARY_DIR) / "apps" / "minicge" / "minicge";
const fs::path kProgramDir = kProgram.parent_path();

std::string slurp(const fs::path& p) { return kx_testing::file_run::file_text(p.string()); }

// The example's Command file with each FROM replaced by its TO.
std::string command_file(const std::vector<std::pair<std::string, std::string>>& edits) {
  std::string cmf = slurp(kProgramDir / "minicge.cmf");
  for (const auto& [from, to] : edits) {
    const auto at = cmf.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) cmf.replace(at, from.size(), to);
  }
  return cmf;
}

// Many more steps and subintervals: a stop falls well inside the simulation,
// also when the test reading the growing log is slow on a loaded machine (a
// subinterval takes about a tenth of a second, the whole run three).
const std::vector<std::pair<std::string, std::string>> kLongRun{
    {"steps = 2 4 6 ;\n", "steps = 100 200 300 ;\n"},
    {"subintervals = 2 ;\n", "subintervals = 30 ;\n"},
    {"automatic accuracy = yes ;\n", ""}};

const std::vector<std::string> kArgs{"-sti", "minicge.sti", "-los", "%sti"};

// The files a run writes as it goes (its log, report and terminal output)
// and the inputs the tests change.
const std::set<std::string> kNotOutputs{"minicge.cmf", "minicge.sti", "minicge.log", "minicge.rpt", "terminal.out"};

std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> m;
  for (const auto& e : fs::directory_iterator(dir))
    m[e.path().filename().string()] = e.is_directory() ? "(a folder)" : slurp(e.path());
  return m;
}

// The outputs of DIR, with their bytes.
std::map<std::string, std::string> outputs(const fs::path& dir) {
  std::map<std::string, std::string> m = contents(dir);
  for (const std::string& n : kNotOutputs) m.erase(n);
  return m;
}

// What differs between the outputs BEFORE and NOW: names changed, added or
// gone, each with what became of it.
std::vector<std::string> changes(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& now) {
  std::vector<std::string> d;
  for (const auto& [name, bytes] : now) {
    const auto was = before.find(name);
    if (was == before.end()) d.push_back(name + " added (" + std::to_string(bytes.size()) + " bytes)");
    else if (was->second != bytes) d.push_back(name + " changed (" + std::to_string(was->second.size()) + " -> " + std::to_string(bytes.size()) + " bytes)");
  }
  for (const auto& [name, bytes] : before)
    if (now.count(name) == 0) d.push_back(name + " gone");
  return d;
}

class MinicgeEnd : public ::testing::Test {
 protected:
  void SetUp() override { top_ = kx_test_paths::make_scratch_folder(fs::temp_directory_path() / "minicge_end_"); }
  void TearDown() override {
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(top_, ec);
  }
  // A folder NAME an earlier run of the example filled; its outputs.
  std::map<std::string, std::string> earlier_run(const std::string& name) {
    dir_ = top_ / name;
    fs::create_directories(dir_);
    for (const char* f : {"basedata.har", "params.har"})
      fs::copy_file(kProgramDir / f, dir_ / f, fs::copy_options::overwrite_existing);
    std::ofstream(dir_ / "minicge.sti") << "bat\nrpt\nminicge.rpt\ncmf\nminicge.cmf\n";
    std::ofstream(dir_ / "minicge.cmf") << command_file({});
    EXPECT_EQ(kx_testing::run_program(kProgram.string(), kArgs, dir_), 0) << slurp(dir_ / "minicge.log");
    std::map<std::string, std::string> made = outputs(dir_);
    for (const char* f : {"minicge.sl4", "minicge.slc", "minicge-upd.har", "minicge-summary.har", "minicge.avc"})
      EXPECT_EQ(made.count(f), 1u) << f;
    return made;
  }
  // What the results lister prints of a run of CMF alone, in a folder
  // "reference" of its own: the results a finished set must list.
  std::string listed_results_of(const std::string& cmf) {
    earlier_run("reference");
    std::ofstream(dir_ / "minicge.cmf") << cmf;
    EXPECT_EQ(kx_testing::run_program(kProgram.string(), kArgs, dir_), 0);
    EXPECT_EQ(kx_testing::run_program((kProgramDir / "minicge-results").string(), {"minicge.sl4"}, dir_), 0);
    return slurp(dir_ / "terminal.out");
  }
  fs::path top_, dir_;
};

// A Command file the modeller got wrong after a good run, or a servant that
// fails: the run stops with its error after its outputs were opened, and
// the last whole results are all still there.
TEST_F(MinicgeEnd, AnErrorStopLeavesEveryOutputOfTheEarlierRunAsItWas) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> edits;
    const char* says;
  };
  // Debug option 142 makes master and servant ask for a line at each pass:
  // the master reads blank lines from its stored input, the servant from
  // the master's standard input, empty, and fails.
  const Case cases[] = {
      {"closure", {{"exogenous x a p(\"agr\") ;", "exogenous x a p y ;"}}, "Closure is not yet valid."},
      {"unknown element", {{"shock x(\"cap\") = 10 ;", "shock a(\"zzz\") = 5 ;"}}, "(E-Unexpected input in non-recovery mode)"},
      {"shock of -100", {{"shock x(\"cap\") = 10 ;", "shock x(\"cap\") = -100 ;"}}, "Percentage-change shock of -100 or less"},
      {"failing servant",
       {{"verbal description =", "servants = 1 ;\ndebug options = 142 ;\nverbal description ="}},
       "The servant doing multi-step calculation 3 stopped with an error:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = earlier_run(c.what);
    std::ofstream(dir_ / "minicge.cmf") << command_file(c.edits);
    std::ofstream(dir_ / "minicge.sti") << "bat\nrpt\nminicge.rpt\ncmf\nminicge.cmf\n" << std::string(400, '\n');
    EXPECT_EQ(kx_testing::run_program(kProgram.string(), kArgs, dir_), 1);
    EXPECT_THAT(slurp(dir_ / "minicge.log"), HasSubstr(c.says));
    std::map<std::string, std::string> now = outputs(dir_);
    // A failed servant's folder is kept for its logs, which the error names.
    if (now.erase("minicge-ms3") == 1) {
      std::set<std::string> kept;
      for (const auto& e : fs::directory_iterator(dir_ / "minicge-ms3")) kept.insert(e.path().filename().string());
      EXPECT_EQ(kept, (std::set<std::string>{"servant-log.ms0", "servant-stderror.ms0"}));
    }
    EXPECT_THAT(changes(before, now), ::testing::IsEmpty());
  }
}

// SIGTERM (an orchestrator's stop) and SIGKILL in the middle of a long
// simulation: every name holds the earlier run's file. After SIGTERM none of
// the files in the making is left; after SIGKILL the same run started again
// takes back what the killed one left.
TEST_F(MinicgeEnd, AStopOrAKillInTheMiddleLeavesEveryOutputOfTheEarlierRunAsItWas) {
  for (const int sig : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGKILL");
    const auto before = earlier_run(sig == SIGTERM ? "term" : "kill");
    std::ofstream(dir_ / "minicge.cmf") << command_file(kLongRun);
    fs::remove(dir_ / "minicge.log");  // the earlier run's says it all already
    const pid_t pid = kx_testing::start_program(kProgram.string(), kArgs, dir_);
    ASSERT_GT(pid, 0);
    // Well inside the simulation: its second subinterval has begun, the
    // SLC file and the updated data have been closed and opened again.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    bool ended = false;
    while (!ended && slurp(dir_ / "minicge.log").find("Beginning subinterval number 2.") == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
      ended = ::waitpid(pid, &status, WNOHANG) == pid;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(ended) << "the run ended before the stop: " << status;
    ::kill(pid, sig);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;

    std::map<std::string, std::string> now = outputs(dir_);
    std::vector<std::string> hidden;
    for (auto it = now.begin(); it != now.end();) {
      if (it->first[0] == '.') hidden.push_back(it->first), it = now.erase(it);
      else ++it;
    }
    EXPECT_THAT(changes(before, now), ::testing::IsEmpty());
    if (sig == SIGTERM) {
      EXPECT_THAT(hidden, ::testing::IsEmpty());
      continue;
    }
    EXPECT_THAT(hidden, ::testing::Not(::testing::IsEmpty()));
    // The same run again makes every name the killed one was making.
    EXPECT_EQ(kx_testing::run_program(kProgram.string(), kArgs, dir_), 0);
    for (const auto& [name, bytes] : contents(dir_)) EXPECT_NE(name[0], '.') << "left behind: " << name;
  }
}

// A limit on the size of files, as "ulimit -f N" sets it (SIGXFSZ at its
// default, which would end the program where it stands), from nothing to
// 20 KB, by hand after a good run: the write that passes it fails, and the
// run ends with exit code 1 and "File too large" naming the file (the log,
// the SLC file, the Solution file, as the limit grows), every output the
// earlier run's and no file added, hidden or not: no run lock, no
// temporary beside an output, no writer's lock, no log cut short (a log
// chosen on the command line included). At 0 and 1 KB the first file
// refused is the temporary log; at 8 KB the SLC file, at 16 KB the
// Solution file.
TEST_F(MinicgeEnd, AFileSizeLimitIsAWriteRefusedAndLeavesEveryOutputAsItWas) {
  const auto before = earlier_run("limited");
  struct Case {
    rlim_t kb;
    std::vector<std::string> log;  // more words of the command line
    std::string file;              // the file refused, "" for any of the run's
  };
  std::vector<Case> cases = {{0, {}, "kxxx1.log"}, {1, {}, "kxxx1.log"}, {8, {}, "minicge.slc"}, {16, {}, "minicge.sl4"},
                             {0, {"-log", "mine.log"}, "kxxx1.log"}, {4, {"-log", "mine.log"}, "mine.log"},
                             {20, {"-los", "mine.log"}, "mine.log"}};
  for (rlim_t kb = 2; kb <= 20; ++kb)
    if (kb != 8 && kb != 16) cases.push_back({kb, {}, ""});
  const std::set<std::string> refusable = {"kxxx1.log", "minicge.slc", "minicge.sl4", "minicge-upd.har",
                                           "minicge.avc", "minicge.udc"};
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-cmf", "minicge.cmf"};
    args.insert(args.end(), c.log.begin(), c.log.end());
    const std::string what = std::to_string(c.kb) + " KB" + (c.log.empty() ? "" : ", " + c.log[0] + " " + c.log[1]);
    SCOPED_TRACE(what);
    const kx_testing::limited_run r = kx_testing::run_with_files_limited_to(kProgram.string(), args, dir_, c.kb << 10);
    EXPECT_EQ(r.code, 1) << r.said;
    static const std::string kSays = "Write failed on '";
    const auto at = r.said.find(kSays);
    ASSERT_NE(at, std::string::npos) << r.said;
    const std::string file = r.said.substr(at + kSays.size(), r.said.find('\'', at + kSays.size()) - at - kSays.size());
    EXPECT_THAT(r.said, HasSubstr(kSays + file + "': File too large")) << r.said;
    if (!c.file.empty()) EXPECT_EQ(file, c.file) << r.said;
    else EXPECT_EQ(refusable.count(file), 1u) << file;
    EXPECT_THAT(r.said, HasSubstr(" (The program terminated with an error.)"));
    EXPECT_THAT(r.said, ::testing::Not(HasSubstr("Output has also been written to log file"))) << r.said;
    EXPECT_THAT(changes(before, outputs(dir_)), ::testing::IsEmpty());
    for (const auto& [name, bytes] : contents(dir_)) {
      EXPECT_NE(name[0], '.') << "left behind: " << name;
      EXPECT_NE(name.rfind("kxxx", 0), 0u) << "left behind: " << name;
      EXPECT_NE(name, "mine.log") << "a log cut short left behind";
    }
  }
}

// The inode of each output of DIR: a file put in place by a run is a new
// file, so a name that keeps its inode holds the earlier run's.
std::map<std::string, ino_t> inodes(const fs::path& dir) {
  std::map<std::string, ino_t> m;
  for (const auto& [name, bytes] : outputs(dir)) {
    struct stat sb {};
    if (name[0] != '.' && name != "basedata.har" && name != "params.har" && ::lstat((dir / name).c_str(), &sb) == 0)
      m[name] = sb.st_ino;
  }
  return m;
}

// Every output of DIR a new file: none keeps the inode it had BEFORE.
::testing::AssertionResult every_output_new(const fs::path& dir, const std::map<std::string, ino_t>& before) {
  const auto now = inodes(dir);
  if (now.size() != before.size())
    return ::testing::AssertionFailure() << now.size() << " outputs where there were " << before.size();
  for (const auto& [name, ino] : now)
    if (ino == before.at(name)) return ::testing::AssertionFailure() << name << " is the earlier file";
  return ::testing::AssertionSuccess();
}

// The end of a run over an earlier run's outputs, with one fault at each
// rename that puts its outputs in place: a refused rename, a kill, a stop
// (SIGTERM, SIGINT). The outputs are one set: after a refused rename every
// name holds the earlier file, the report says "Status = error" with the
// file and the system's reason, the log's last lines say the run ended
// with an error, exit 1; after a stop the run ends as finished (exit 0,
// "Status = ok") with every output new; after a kill the next program run
// in the folder (the results lister a user would run) first finishes the
// set, and lists the new run's results from the new files alone. Nothing
// is left beside the names.
TEST_F(MinicgeEnd, EachRenameOfTheEndRefusedStoppedOrKilledLeavesOneRunsOutputsAndSaysSo) {
  if (kx_testing::fault_tracer().empty()) GTEST_SKIP() << "no system-call tracer may run here";
  const fs::path lister = kProgramDir / "minicge-results";
  const std::string changed = command_file({{"shock a(\"man\") = 5 ;", "shock a(\"man\") = 7 ;"}});
  // The new run's results, from a run of its own.
  const std::string new_results = listed_results_of(changed);
  earlier_run("earlier");
  const fs::path earlier = dir_;

  struct Mode {
    const char* fault;
    int code;
  } const modes[] = {{"error=EACCES", 1}, {"signal=SIGKILL", 128 + SIGKILL}, {"signal=SIGTERM", 0},
                     {"signal=SIGINT", 0}};
  for (const Mode& m : modes) {
    int k = 1;
    for (;; ++k) {
      SCOPED_TRACE(std::string(m.fault) + " at rename " + std::to_string(k));
      dir_ = top_ / (std::string(m.fault).substr(m.fault[0] == 'e' ? 6 : 7) + "-" + std::to_string(k));
      fs::copy(earlier, dir_, fs::copy_options::recursive);
      std::ofstream(dir_ / "minicge.cmf") << changed;
      const auto before = outputs(dir_);
      const auto before_inodes = inodes(dir_);
      const kx_testing::fault_run r =
          kx_testing::run_with_fault(kProgram.string(), kArgs, dir_, "renameat2", m.fault, k);
      if (!r.injected) break;
      EXPECT_EQ(r.code, m.code);
      const std::string log = slurp(dir_ / "minicge.log"), report = slurp(dir_ / "minicge.rpt");
      if (m.code == 1) {
        EXPECT_THAT(report, HasSubstr("Status = error\nError = E-Unable to put the new file '"));
        EXPECT_THAT(report, HasSubstr("' in place: Permission denied\n"));
        EXPECT_THAT(log, HasSubstr("%% Unable to put the new file '"));
        EXPECT_THAT(log, HasSubstr("(The program terminated with an error.)"));
        EXPECT_THAT(changes(before, outputs(dir_)), ::testing::IsEmpty());
        EXPECT_EQ(inodes(dir_), before_inodes);
      } else {
        if (m.code != 0) {  // killed: the next program finishes the set first
          EXPECT_THAT(kx_testing::left_beside(dir_), ::testing::Not(::testing::IsEmpty()));
          EXPECT_EQ(kx_testing::run_program(lister.string(), {"minicge.sl4"}, dir_), 0);
          EXPECT_EQ(slurp(dir_ / "terminal.out"), new_results);
        } else {
          EXPECT_THAT(report, HasSubstr("Status = ok\n"));
          EXPECT_THAT(log, HasSubstr("(The program has completed without error.)"));
        }
        EXPECT_TRUE(every_output_new(dir_, before_inodes));
      }
      EXPECT_THAT(kx_testing::left_beside(dir_), ::testing::IsEmpty());
      if (!HasFailure()) fs::remove_all(dir_);
      // SIGINT is a SIGTERM to the program: its first and last renames do.
      if (m.fault == std::string("signal=SIGINT") && k == 1) k = static_cast<int>(before_inodes.size()) - 1;
    }
    EXPECT_GT(k, 8) << m.fault << ": the end renamed too few outputs";
  }
}

// A full disk at the end: each sync the run makes refused in turn (ENOSPC,
// as a disk that filled while the run was at work). Whichever sync it is,
// the outputs, the report and the exit code agree: either the run failed
// (exit 1, "Status = error" with the system's reason, every name the
// earlier file) or it finished (exit 0, "Status = ok", every name new);
// the first output's own sync refused is a failure.
TEST_F(MinicgeEnd, EachSyncOfTheEndRefusedLeavesOneRunsOutputsAndAVerdictThatAgrees) {
  if (kx_testing::fault_tracer().empty()) GTEST_SKIP() << "no system-call tracer may run here";
  const std::string changed = command_file({{"shock a(\"man\") = 5 ;", "shock a(\"man\") = 7 ;"}});
  earlier_run("earlier");
  const fs::path earlier = dir_;
  int failures = 0, k = 1;
  for (;; ++k) {
    SCOPED_TRACE("ENOSPC at sync " + std::to_string(k));
    dir_ = top_ / ("nospace-" + std::to_string(k));
    fs::copy(earlier, dir_, fs::copy_options::recursive);
    std::ofstream(dir_ / "minicge.cmf") << changed;
    const auto before = outputs(dir_);
    const auto before_inodes = inodes(dir_);
    const kx_testing::fault_run r =
        kx_testing::run_with_fault(kProgram.string(), kArgs, dir_, "fsync", "error=ENOSPC", k);
    if (!r.injected) break;
    const std::string report = slurp(dir_ / "minicge.rpt"), log = slurp(dir_ / "minicge.log");
    if (r.code == 1) {
      ++failures;
      EXPECT_THAT(report, HasSubstr("Status = error\n"));
      EXPECT_THAT(report, HasSubstr("No space left on device"));
      EXPECT_THAT(log, HasSubstr("(The program terminated with an error.)"));
      EXPECT_THAT(changes(before, outputs(dir_)), ::testing::IsEmpty());
      EXPECT_EQ(inodes(dir_), before_inodes);
    } else {
      EXPECT_EQ(r.code, 0);
      EXPECT_THAT(report, HasSubstr("Status = ok\n"));
      EXPECT_THAT(log, HasSubstr("(The program has completed without error.)"));
      EXPECT_TRUE(every_output_new(dir_, before_inodes));
    }
    EXPECT_THAT(kx_testing::left_beside(dir_), ::testing::IsEmpty());
    if (k == 1) {
      EXPECT_EQ(r.code, 1) << "the first output's sync refused did not fail the run";
    }
    if (!HasFailure()) fs::remove_all(dir_);
  }
  EXPECT_GT(k, 2) << "the end synced too few files";
  EXPECT_GT(failures, 0);
}

// Every entry of DIR, hidden ones too, with its bytes (a link as "-> " +
// where it leads).
std::map<std::string, std::string> everything(const fs::path& dir) {
  std::map<std::string, std::string> m;
  for (const auto& e : fs::directory_iterator(dir))
    m[e.path().filename().string()] = e.is_symlink()       ? "-> " + fs::read_symlink(e.path()).string()
                                      : e.is_directory() ? "(a folder)"
                                                         : slurp(e.path());
  return m;
}

// A record planted in a folder an earlier run filled (left by a colleague's
// folder, edited, or in a form no commit writes) names the user's files:
// no program of the system renames, removes or writes any of them; the
// results lister and the model stop, exit 1, naming the record; every
// file there, the record too, stays as it was.
TEST_F(MinicgeEnd, APlantedRecordTouchesNoFileAndStopsTheProgramsNamingIt) {
  const fs::path earlier = (earlier_run("earlier"), dir_);
  const std::string rec = ".dvset-4000000-1.journal";
  const std::string marks = ".dvtmp-4000000-1-";
  struct stat base {};
  ASSERT_EQ(::stat((earlier / "basedata.har").c_str(), &base), 0);
  const std::string id = std::to_string(base.st_size) + '\0' + std::to_string(base.st_mtim.tv_sec) + '\0' +
                         std::to_string(base.st_mtim.tv_nsec) + '\0';
  auto record = [](const std::string& entries) { return "file set record 2\nplacing\n" + entries + "end \n"; };
  struct Case {
    const char* what;
    std::string text;
  };
  const std::string params = ".basedata.har" + marks + "aB3dE6";
  const Case cases[] = {
      {"an earlier build's form, naming params.har as the temporary of basedata.har",
       std::string("files being put in place\nmade for\n") + earlier.string() + '\0' + '\0' +
           (earlier / "params.har").string() + '\0' + (earlier / "basedata.har").string() + '\0' +
           std::to_string(base.st_ino) + '\0'},
      {"files being written, naming notes.txt",
       std::string("files being written\nmade for\n") + earlier.string() + '\0' + '\0' +
           (earlier / "notes.txt").string() + '\0' + (earlier / "basedata.har").string() + '\0'},
      {"the commit's form, a temporary without its maker's marks",
       record(std::string("file params.har") + '\0' + "basedata.har" + '\0' + id + '\n')},
      {"the commit's form, a name through ..",
       record("file " + params + '\0' + "../outside.txt" + '\0' + id + '\n')},
      {"the commit's form, a whole path", record("file " + params + '\0' + (earlier / "notes.txt").string() + '\0' + id + '\n')},
      {"the commit's form, its temporary a link to notes.txt",
       record("file " + params + '\0' + "basedata.har" + '\0' + id + '\n')},
      {"an entry of an unknown kind", record(std::string("frobnicate x") + '\0' + '\n')},
      {"cut short", record("file " + params + '\0' + "basedata.har" + '\0' + id + '\n').substr(0, 60)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_ = top_ / ("planted-" + std::to_string(&c - cases));
    fs::copy(earlier, dir_, fs::copy_options::recursive);
    std::ofstream(dir_ / "notes.txt") << "the user's notes";
    std::ofstream(top_ / "outside.txt") << "the user's other notes";
    std::ofstream(dir_ / rec, std::ios::binary) << c.text;
    if (std::string(c.what).find("a link") != std::string::npos) fs::create_symlink("notes.txt", dir_ / params);
    auto before = everything(dir_);
    before.erase("terminal.out");
    for (const auto& [program, args] : std::vector<std::pair<fs::path, std::vector<std::string>>>{
             {kProgramDir / "minicge-results", {"minicge.sl4"}}, {kProgram, kArgs}}) {
      EXPECT_EQ(kx_testing::run_program(program.string(), args, dir_, true), 1) << program;
      EXPECT_THAT(slurp(dir_ / "terminal.out"), HasSubstr(rec)) << program;
      auto now = everything(dir_);
      now.erase("terminal.out");
      EXPECT_EQ(now, before) << program;
    }
    EXPECT_EQ(slurp(top_ / "outside.txt"), "the user's other notes");
  }
}

// A run killed at a rename of its end, then its folder moved or copied
// (cp -a: new inode numbers, as a file system that numbers them afresh at
// each mount): the record names the files beside it, so the results lister
// run there finishes the set and lists the new run's results. A run killed
// at the record's own rename leaves its temporary, which the next program
// takes away (and the next run of the model the outputs' temporaries).
TEST_F(MinicgeEnd, AKilledEndIsFinishedWhereverItsFolderWentAndItsRecordsTemporaryGoes) {
  if (kx_testing::fault_tracer().empty()) GTEST_SKIP() << "no system-call tracer may run here";
  const fs::path lister = kProgramDir / "minicge-results";
  const std::string changed = command_file({{"shock a(\"man\") = 5 ;", "shock a(\"man\") = 7 ;"}});
  // The new run's results, from a run of its own.
  const std::string new_results = listed_results_of(changed);
  earlier_run("earlier");
  ASSERT_EQ(kx_testing::run_program(lister.string(), {"minicge.sl4"}, dir_), 0);
  const fs::path earlier = dir_;
  const std::string earlier_results = slurp(dir_ / "terminal.out");
  for (const char* how : {"moved", "copied"}) {
    SCOPED_TRACE(how);
    dir_ = top_ / (std::string("killed-") + how);
    fs::copy(earlier, dir_, fs::copy_options::recursive);
    std::ofstream(dir_ / "minicge.cmf") << changed;
    ASSERT_EQ(kx_testing::run_with_fault(kProgram.string(), kArgs, dir_, "renameat2", "signal=SIGKILL", 9).code,
              128 + SIGKILL);
    ASSERT_THAT(kx_testing::left_beside(dir_), ::testing::Not(::testing::IsEmpty()));
    const fs::path there = top_ / (std::string("there-") + how);
    if (how == std::string("moved")) fs::rename(dir_, there);
    else ASSERT_EQ(kx_testing::run_program("/bin/cp", {"-a", dir_.string(), there.string()}, top_), 0);
    for (const fs::path& d : how == std::string("moved") ? std::vector<fs::path>{there} : std::vector<fs::path>{there, dir_}) {
      EXPECT_EQ(kx_testing::run_program(lister.string(), {"minicge.sl4"}, d), 0) << d;
      EXPECT_EQ(slurp(d / "terminal.out"), new_results) << d;
      EXPECT_THAT(kx_testing::left_beside(d), ::testing::IsEmpty()) << d;
    }
  }
  // The record's own rename (the first rename(2) of the end, after the
  // start's one look at whether the folder renames at all).
  dir_ = top_ / "killed-record";
  fs::copy(earlier, dir_, fs::copy_options::recursive);
  std::ofstream(dir_ / "minicge.cmf") << changed;
  ASSERT_EQ(kx_testing::run_with_fault(kProgram.string(), kArgs, dir_, "rename", "signal=SIGKILL", 2).code,
            128 + SIGKILL);
  ASSERT_THAT(kx_testing::left_beside(dir_), ::testing::Not(::testing::IsEmpty()));
  EXPECT_EQ(kx_testing::run_program(lister.string(), {"minicge.sl4"}, dir_), 0);
  EXPECT_EQ(slurp(dir_ / "terminal.out"), earlier_results);
  for (const std::string& n : kx_testing::left_beside(dir_)) EXPECT_EQ(n.find(".dvset-"), std::string::npos) << n;
  EXPECT_EQ(kx_testing::run_program(kProgram.string(), kArgs, dir_), 0);
  EXPECT_THAT(kx_testing::left_beside(dir_), ::testing::IsEmpty());
}

// A set across two folders (the updated data in B, the rest in A) killed
// at a rename of its end: the results lister run in A, or the next run of
// a chain in C reading B's updated data, finishes the set in both folders
// first, so the chain reads the new updated data.
TEST_F(MinicgeEnd, AKilledSetAcrossTwoFoldersIsFinishedInBoth) {
  if (kx_testing::fault_tracer().empty()) GTEST_SKIP() << "no system-call tracer may run here";
  const std::pair<std::string, std::string> to_b{"updated file BASEDATA = <cmf>-upd.har ;",
                                                 "updated file BASEDATA = ../B/upd.har ;"};
  for (const char* reader : {"the lister in A", "a chain's run in C"})
    for (int k : {2, 3, 5}) {
      SCOPED_TRACE(std::string(reader) + ", killed at rename " + std::to_string(k));
      const fs::path a = top_ / ("A" + std::to_string(k)), b = top_ / "B", c = top_ / "C";
      for (const fs::path& d : {a, b, c}) fs::remove_all(d);
      fs::create_directories(b);
      earlier_run(a.filename().string());
      std::ofstream(a / "minicge.cmf") << command_file({to_b});
      ASSERT_EQ(kx_testing::run_program(kProgram.string(), kArgs, a), 0);
      struct stat was {};
      ASSERT_EQ(::stat((b / "upd.har").c_str(), &was), 0);
      std::ofstream(a / "minicge.cmf") << command_file({to_b, {"shock a(\"man\") = 5 ;", "shock a(\"man\") = 7 ;"}});
      ASSERT_EQ(kx_testing::run_with_fault(kProgram.string(), kArgs, a, "renameat2", "signal=SIGKILL", k).code,
                128 + SIGKILL);
      if (reader[0] == 't') {
        EXPECT_EQ(kx_testing::run_program(kProgramDir.string() + "/minicge-results", {"minicge.sl4"}, a), 0);
        EXPECT_THAT(kx_testing::left_beside(a), ::testing::IsEmpty());
      } else {
        fs::create_directories(c);
        fs::copy_file(kProgramDir / "params.har", c / "params.har");
        std::ofstream(c / "minicge.sti") << "bat\nrpt\nminicge.rpt\ncmf\nminicge.cmf\n";
        std::ofstream(c / "minicge.cmf") << command_file({{"file BASEDATA = basedata.har ;", "file BASEDATA = ../B/upd.har ;"}});
        EXPECT_EQ(kx_testing::run_program(kProgram.string(), kArgs, c), 0) << slurp(c / "minicge.log");
      }
      EXPECT_THAT(kx_testing::left_beside(b), ::testing::IsEmpty());
      struct stat now {};
      ASSERT_EQ(::stat((b / "upd.har").c_str(), &now), 0);
      EXPECT_NE(now.st_ino, was.st_ino) << "B holds the earlier run's updated data";
    }
}

// A reader run in another folder finishes the set that a run killed at its
// end left in the folder it reads from, before it reads there: it reads
// the new run's files only. A record there that cannot be finished stops
// it, named, and stays.
TEST_F(MinicgeEnd, AReaderInAnotherFolderFinishesTheSetOfTheFolderItReads) {
  if (kx_testing::fault_tracer().empty()) GTEST_SKIP() << "no system-call tracer may run here";
  const std::string results = (kProgramDir / "minicge-results").string();
  const std::string morfexa = (kProgramDir.parent_path() / "dravolin" / "morfexa").string();
  const std::string changed = command_file({{"shock a(\"man\") = 5 ;", "shock a(\"man\") = 7 ;"}});
  const fs::path a = top_ / "A";
  fs::create_directories(a);
  // The listing without its first line, which names the file listed.
  const auto listing = [&a] {
    const std::string t = slurp(a / "terminal.out");
    return t.substr(std::min(t.size(), t.find('\n') + 1));
  };
  // The results form of SOLUTION (a Solution file's name without its
  // suffix), written in A.
  const auto convert = [&](const std::string& solution) {
    std::ofstream(a / "st7.st7") << "bat\nrpt\nst7.rpt\nwsi\nnlv\n \n" + solution + "\nc\nn\nst7.map\nst7.sli\nst7.sol\n";
    return kx_testing::run_program(morfexa, {"-sti", "st7.st7", "-lon", "%sti"}, a, true);
  };
  earlier_run("clean");
  std::ofstream(dir_ / "minicge.cmf") << changed;
  ASSERT_EQ(kx_testing::run_program(kProgram.string(), kArgs, dir_), 0) << slurp(dir_ / "minicge.log");
  ASSERT_EQ(kx_testing::run_program(results, {"../clean/minicge.sl4"}, a), 0);
  const std::string clean = listing();
  ASSERT_THAT(clean, HasSubstr("p(man)"));

  for (const std::string reader : {"minicge-results", "morfexa"}) {
    SCOPED_TRACE(reader);
    earlier_run("B-" + reader);
    const fs::path b = dir_;
    std::ofstream(b / "minicge.cmf") << changed;
    ASSERT_EQ(kx_testing::run_with_fault(kProgram.string(), kArgs, b, "renameat2", "signal=SIGKILL", 3).code,
              128 + SIGKILL);
    ASSERT_THAT(kx_testing::left_beside(b), ::testing::Not(::testing::IsEmpty()));
    const std::string from = "../" + b.filename().string() + "/minicge";
    if (reader == "minicge-results") {
      EXPECT_EQ(kx_testing::run_program(results, {from + ".sl4"}, a), 0);
      EXPECT_EQ(listing(), clean);
    } else {
      EXPECT_EQ(convert(from), 0) << slurp(a / "st7.log");
    }
    EXPECT_THAT(kx_testing::left_beside(b), ::testing::IsEmpty());
  }

  // A record in no form a commit writes, in the folder read.
  fs::copy(top_ / "clean", top_ / "kept", fs::copy_options::recursive);
  const fs::path record = top_ / "kept" / ".dvset-1-1.journal";
  std::ofstream(record) << "not a record\n";
  EXPECT_EQ(kx_testing::run_program(results, {"../kept/minicge.sl4"}, a, true), 1);
  EXPECT_THAT(slurp(a / "terminal.out"), HasSubstr(record.filename().string()));
  EXPECT_THAT(slurp(a / "terminal.out"), ::testing::Not(HasSubstr("p(man)")));
  EXPECT_EQ(convert("../kept/minicge"), 1);
  EXPECT_THAT(slurp(a / "terminal.out"), HasSubstr(record.filename().string()));
  EXPECT_THAT(slurp(a / "st7.rpt"), HasSubstr("Status = error"));
  EXPECT_TRUE(fs::exists(record));
}

// A rename of the end refused (the file made immutable) and the run killed
// inside its undo: the next program ends the undo, never completes it, so
// every name holds the earlier run's file.
TEST_F(MinicgeEnd, AKillInsideTheUndoOfARefusedEndEndsUndone) {
  if (kx_testing::fault_tracer().empty() || ::geteuid() != 0) GTEST_SKIP() << "needs the tracer and chattr";
  const std::string changed = command_file({{"shock a(\"man\") = 5 ;", "shock a(\"man\") = 7 ;"}});
  const fs::path earlier = (earlier_run("earlier"), dir_);
  // The 7th name the end takes, from a run whose 7th rename is refused.
  dir_ = top_ / "which";
  fs::copy(earlier, dir_, fs::copy_options::recursive);
  std::ofstream(dir_ / "minicge.cmf") << changed;
  ASSERT_EQ(kx_testing::run_with_fault(kProgram.string(), kArgs, dir_, "renameat2", "error=EACCES", 7).code, 1);
  const std::string report = slurp(dir_ / "minicge.rpt");
  const std::string lead = "Unable to put the new file '";
  const auto at = report.find(lead);
  ASSERT_NE(at, std::string::npos) << report;
  const std::string seventh = fs::path(report.substr(at + lead.size(), report.find('\'', at + lead.size()) - at - lead.size())).filename().string();
  dir_ = top_ / "undo";
  fs::copy(earlier, dir_, fs::copy_options::recursive);
  std::ofstream(dir_ / "minicge.cmf") << changed;
  const auto before = outputs(dir_);
  if (kx_testing::run_program("/usr/bin/chattr", {"+i", seventh}, dir_) != 0) GTEST_SKIP() << "no chattr +i here";
  // Six exchanges, the refused 7th, then the undo's first two.
  const int code = kx_testing::run_with_fault(kProgram.string(), kArgs, dir_, "renameat2", "signal=SIGKILL", 9).code;
  (void)kx_testing::run_program("/usr/bin/chattr", {"-i", seventh}, dir_);
  ASSERT_EQ(code, 128 + SIGKILL);
  EXPECT_EQ(kx_testing::run_program(kProgramDir.string() + "/minicge-results", {"minicge.sl4"}, dir_), 0);
  auto now = outputs(dir_);
  EXPECT_THAT(kx_testing::left_beside(dir_), ::testing::IsEmpty());
  for (auto it = now.begin(); it != now.end();) it = it->first[0] == '.' ? now.erase(it) : std::next(it);
  EXPECT_THAT(changes(before, now), ::testing::IsEmpty());
}

// A student's run killed at its end in a group's shared folder (2775,
// umask 002): the record has the mode the folder's other files get, and
// another member's results lister finishes it and lists the new results.
TEST_F(MinicgeEnd, AnotherMemberOfTheGroupFinishesAKilledEnd) {
  if (kx_testing::fault_tracer().empty() || ::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "needs the tracer, root and setpriv to act as two users";
  const std::string changed = command_file({{"shock a(\"man\") = 5 ;", "shock a(\"man\") = 7 ;"}});
  const mode_t old = ::umask(002);
  earlier_run("shared");
  const fs::path shared = dir_;
  const gid_t group = 65534;
  ASSERT_EQ(::chown(top_.c_str(), 0, group), 0);
  ::chmod(top_.c_str(), 0775);
  ASSERT_EQ(::chown(shared.c_str(), 0, group), 0);
  ::chmod(shared.c_str(), 02775);
  std::ofstream(shared / "minicge.cmf") << changed;
  const int code = kx_testing::run_with_fault(kProgram.string(), kArgs, shared, "renameat2", "signal=SIGKILL", 5).code;
  ::umask(old);
  ASSERT_EQ(code, 128 + SIGKILL);
  bool record = false;
  for (const std::string& n : kx_testing::left_beside(shared)) {
    if (n.rfind(".dvset-", 0) != 0) continue;
    record = true;
    struct stat sb {};
    ASSERT_EQ(::stat((shared / n).c_str(), &sb), 0);
    EXPECT_EQ(sb.st_mode & 0777, 0664u) << n;
  }
  EXPECT_TRUE(record);
  ::chmod((shared / "terminal.out").c_str(), 0666);
  EXPECT_EQ(kx_testing::run_program("/usr/bin/setpriv",
                                    {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                     (kProgramDir / "minicge-results").string(), "minicge.sl4"},
                                    shared),
            0)
      << slurp(shared / "terminal.out");
  EXPECT_THAT(kx_testing::left_beside(shared), ::testing::IsEmpty());
  // The new results, as the same run unkilled gives them.
  const std::string said = slurp(shared / "terminal.out");
  EXPECT_EQ(said, listed_results_of(changed));
}

// A killed run of one member of a group left its leftovers under the names
// another member's run by hand writes (root's here, the run nobody's): the
// run ends well, leaves each as it was, and names each once on the
// terminal and in the log with whose it is. Where the folder is sticky, the
// other's lock files cannot be removed either and are named too.
TEST_F(MinicgeEnd, AnotherUsersLeftoversUnderARunsNamesStayAndAreNamedOnce) {
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "needs root and setpriv to act as two users";
  const std::string temporary = ".minicge.sl4.dvtmp-3999999-12345-abcdef";
  struct Case {
    const char* folder;
    mode_t mode;
    std::vector<std::string> planted;
  };
  const Case cases[] = {
      {"group", 02775, {temporary}},
      {"sticky", 03775, {temporary, ".minicge.sl4.writing", ".minicge.lock"}},
  };
  // In /tmp, which every user reaches: the test's own temporary folder may
  // be closed to the run's user.
  const fs::path top = kx_test_paths::make_scratch_folder("/tmp/minicge_others_");
  ASSERT_EQ(::chown(top.c_str(), 0, 65534), 0);
  ::chmod(top.c_str(), 0775);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const fs::path dir = top / c.folder;
    fs::create_directories(dir);
    for (const char* f : {"basedata.har", "params.har"}) fs::copy_file(kProgramDir / f, dir / f);
    std::ofstream(dir / "minicge.sti") << "bat\nrpt\nminicge.rpt\ncmf\nminicge.cmf\n";
    std::ofstream(dir / "minicge.cmf") << command_file({});
    std::ofstream(dir / "terminal.out").flush();
    ::chmod((dir / "terminal.out").c_str(), 0666);
    for (const std::string& n : c.planted) std::ofstream(dir / n) << (n == temporary ? "half a file" : "");
    ASSERT_EQ(::chown(dir.c_str(), 0, 65534), 0);
    ::chmod(dir.c_str(), c.mode);
    // A temporary folder the run's user may write.
    const fs::path tmp = top / "tmp";
    fs::create_directories(tmp);
    ::chmod(tmp.c_str(), 01777);
    std::vector<std::string> args{"--reuid=65534", "--regid=65534", "--clear-groups", "--", "/usr/bin/env",
                                  "TMPDIR=" + tmp.string(), kProgram.string(), "-sti", "minicge.sti", "-log", "%sti"};
    ASSERT_EQ(kx_testing::run_program("/usr/bin/setpriv", args, dir), 0) << slurp(dir / "minicge.log");
    EXPECT_THAT(slurp(dir / "minicge.rpt"), HasSubstr("Status = ok\n"));
    const std::string said = slurp(dir / "terminal.out"), log = slurp(dir / "minicge.log");
    for (const std::string& n : c.planted) {
      EXPECT_EQ(slurp(dir / n), n == temporary ? "half a file" : "") << n;
      for (const std::string* text : {&said, &log}) {
        const std::string named = "(Left '" + (dir / n).string() + "',";
        const auto at = text->find(named);
        ASSERT_NE(at, std::string::npos) << n << "\n" << *text;
        EXPECT_EQ(text->find(named, at + 1), std::string::npos) << n << " named twice";
        EXPECT_THAT(text->substr(at, 300), HasSubstr("of root's left: only a run of root's, or root, removes it.)"));
      }
    }
  }
  std::error_code ec;
  if (!HasFailure()) fs::remove_all(top, ec);
}

// A long run in a process namespace of its own (a container sharing the
// folder, its number 1 there) while the folder's sweep of what stopped runs
// left runs from outside it (a job's start): the running model's
// temporaries are its own, so none goes, and the run ends well.
TEST_F(MinicgeEnd, ARunInAnotherProcessNamespaceKeepsItsTemporariesFromTheSweep) {
  if (::geteuid() != 0 || kx_testing::run_program("/usr/bin/unshare", {"-p", "--fork", "--mount-proc", "/bin/true"}, top_) != 0)
    GTEST_SKIP() << "no process namespace may be made here";
  earlier_run("container");
  std::ofstream(dir_ / "minicge.cmf") << command_file(kLongRun);
  fs::remove(dir_ / "minicge.log");
  std::vector<std::string> args{"-p", "--fork", "--mount-proc", kProgram.string()};
  args.insert(args.end(), kArgs.begin(), kArgs.end());
  const pid_t pid = kx_testing::start_program("/usr/bin/unshare", args, dir_);
  ASSERT_GT(pid, 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  int status = 0;
  bool ended = false;
  while (!ended && slurp(dir_ / "minicge.log").find("Beginning subinterval number 2.") == std::string::npos &&
         std::chrono::steady_clock::now() < until) {
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_FALSE(ended) << "the run ended before the sweep: " << status;
  std::vector<std::string> in_flight;
  for (const std::string& n : kx_testing::left_beside(dir_)) in_flight.push_back(n);
  ASSERT_THAT(in_flight, ::testing::Not(::testing::IsEmpty()));
  EXPECT_NE(in_flight.front().find(".dvtmp-1-"), std::string::npos) << in_flight.front();
  EXPECT_THAT(rt::remove_left_temporaries(dir_.string()), ::testing::IsEmpty());
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << slurp(dir_ / "minicge.log");
  EXPECT_THAT(slurp(dir_ / "minicge.rpt"), HasSubstr("Status = ok\n"));
}

// The processes whose command is COMM and whose folder is DIR.
// A file of /proc/PID, "" once the process is gone (it may end between the
// listing of /proc and the read).
std::string proc_text(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  char buf[512];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

std::vector<pid_t> processes(const std::string& comm, const fs::path& dir) {
  std::vector<pid_t> found;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string n = e.path().filename().string();
    if (n.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ec;
    if (proc_text(e.path() / "comm") == comm + "\n" && fs::equivalent(fs::read_symlink(e.path() / "cwd", ec), dir, ec))
      found.push_back(static_cast<pid_t>(std::stoi(n)));
  }
  return found;
}

// The results lister started in another process namespace while a run
// puts its outputs in place (held at its third rename): it waits for the
// run's set (its maker's lock), then lists the new results; the run ends
// well, every output new.
TEST_F(MinicgeEnd, AReaderInAnotherProcessNamespaceWaitsForARunsEnd) {
  if (kx_testing::fault_tracer().empty() || ::geteuid() != 0 ||
      kx_testing::run_program("/usr/bin/unshare", {"-p", "--fork", "--mount-proc", "/bin/true"}, top_) != 0)
    GTEST_SKIP() << "needs the tracer and process namespaces";
  const std::string changed = command_file({{"shock a(\"man\") = 5 ;", "shock a(\"man\") = 7 ;"}});
  // The new run's results, from a run of its own.
  const std::string new_results = listed_results_of(changed);
  earlier_run("live");
  std::ofstream(dir_ / "minicge.cmf") << changed;
  const auto before_inodes = inodes(dir_);
  std::vector<std::string> words{"-f", "-qq", "-o", "/dev/null", "-e", "trace=renameat2", "-e",
                                 "inject=renameat2:signal=SIGSTOP:when=3", kProgram.string()};
  words.insert(words.end(), kArgs.begin(), kArgs.end());
  const pid_t tracer = kx_testing::start_program(kx_testing::fault_tracer(), words, dir_);
  ASSERT_GT(tracer, 0);
  pid_t model = 0;
  // However the test leaves, no stopped run outlives it.
  struct held_run {
    const pid_t& tracer;
    const pid_t& model;
    bool ended = false;
    ~held_run() {
      if (ended) return;
      if (model > 0) ::kill(model, SIGKILL);
      ::kill(tracer, SIGKILL);
      ::waitpid(tracer, nullptr, 0);
    }
  } held{tracer, model};
  // Inside its end: its record made (it stops at its third rename and
  // holds its lock until it goes on).
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  auto recorded = [&] {
    for (const std::string& n : kx_testing::left_beside(dir_))
      if (n.rfind(".dvset-", 0) == 0) return true;
    return false;
  };
  while ((model == 0 || !recorded()) && std::chrono::steady_clock::now() < until) {
    const std::vector<pid_t> m = processes("minicge", dir_);
    if (!m.empty()) model = m.front();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(model != 0 && recorded()) << "the run did not reach its end";
  fs::path out = top_ / "reader";
  fs::create_directories(out);
  const pid_t reader = kx_testing::start_program(
      "/bin/sh", {"-c", "cd \"$0\" && exec /usr/bin/unshare -p --fork --mount-proc \"$1\" minicge.sl4 > \"$2\"",
                  dir_.string(), (kProgramDir / "minicge-results").string(), (out / "said").string()},
      out);
  ASSERT_GT(reader, 0);
  // The reader waits on the run's lock.
  bool waits = false;
  while (!waits && std::chrono::steady_clock::now() < until) {
    for (pid_t p : processes("minicge-results", dir_)) {
      const std::string sc = proc_text("/proc/" + std::to_string(p) + "/syscall");
      waits = waits || sc.rfind("73 ", 0) == 0;  // flock
    }
    int st = 0;
    ASSERT_NE(::waitpid(reader, &st, WNOHANG), reader) << "the reader ended while the run was held: " << slurp(out / "said");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(waits);
  // Let go (again, until it ends: the stop may come after a first SIGCONT).
  int status = 0;
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < until) {
    ::kill(model, SIGCONT);
    ended = ::waitpid(tracer, &status, WNOHANG) == tracer;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  held.ended = ended;
  ASSERT_TRUE(ended);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_EQ(::waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(slurp(out / "said"), new_results);
  EXPECT_THAT(slurp(dir_ / "minicge.rpt"), HasSubstr("Status = ok\n"));
  EXPECT_TRUE(every_output_new(dir_, before_inodes));
}

// A file system that exchanges no names (a FUSE mount; a local folder whose
// renameat2 takes no flag, as strace makes it): the example ends well over
// no outputs and over an earlier run's outputs but one (its AVC file
// gone), every output new; and with one plain rename of the end refused,
// or the run killed there, in turn: exit 1 leaves every output the earlier
// one (the one gone still gone), a kill leaves the set for the results
// lister, which finishes it and lists the new results. Nothing is left
// beside the names.
TEST_F(MinicgeEnd, WhereNoNameIsExchangedARunEndsWellAndARefusedRenameLeavesTheEarlierOutputs) {
  const fs::path lister = kProgramDir / "minicge-results";
  const std::string changed = command_file({{"shock a(\"man\") = 5 ;", "shock a(\"man\") = 7 ;"}});
  // The new run's results, from a run of its own.
  const std::string new_results = listed_results_of(changed);
  const fs::path shared = top_ / "shared", view_at = top_ / "view";
  fs::create_directories(shared);
  kx_testing::bind_view view(shared, view_at);
  struct Where {
    const char* what;
    fs::path folder;                // where the runs run
    std::vector<std::string> also;  // faults at every call of their own
  };
  std::vector<Where> wheres;
  if (view.why.empty()) wheres.push_back({"through FUSE", view_at, {}});
  else std::cout << "[  SKIPPED ] the runs through FUSE: " << view.why << '\n';
  if (!kx_testing::fault_tracer().empty()) {
    wheres.push_back({"renameat2 refused", top_ / "local", {"renameat2:error=EINVAL"}});
    wheres.push_back({"no hard links either", top_ / "nolinks", {"renameat2:error=EINVAL", "link:error=EPERM"}});
  }
  if (wheres.empty()) GTEST_SKIP() << "neither a FUSE mount nor a system-call tracer here";
  for (const Where& w : wheres) {
    SCOPED_TRACE(w.what);
    // The example's first run, then one over its outputs, the AVC gone.
    dir_ = w.folder / "earlier";
    fs::create_directories(dir_);
    for (const char* f : {"basedata.har", "params.har"}) fs::copy_file(kProgramDir / f, dir_ / f);
    std::ofstream(dir_ / "minicge.sti") << "bat\nrpt\nminicge.rpt\ncmf\nminicge.cmf\n";
    std::ofstream(dir_ / "minicge.cmf") << command_file({});
    // FAULT at the Kth plain rename ("": none).
    auto run = [&](const std::string& fault, int k) {
      if (w.also.empty() && fault.empty()) return kx_testing::fault_run{kx_testing::run_program(kProgram.string(), kArgs, dir_), true};
      return kx_testing::run_with_fault(kProgram.string(), kArgs, dir_, "rename", fault.empty() ? "error=EACCES" : fault,
                                        fault.empty() ? 65535 : k, w.also);
    };
    ASSERT_EQ(run("", 0).code, 0) << slurp(dir_ / "minicge.log");
    EXPECT_THAT(kx_testing::left_beside(dir_), ::testing::IsEmpty());
    fs::remove(dir_ / "minicge.avc");
    const fs::path earlier = dir_;
    for (const char* fault : {"", "error=EACCES", "signal=SIGKILL"}) {
      // A kill takes the same ways in each: once is enough.
      if (fault[0] == 's' && !w.also.empty() && wheres.front().also.empty()) continue;
      if (fault[0] == 's' && w.also.size() > 1) continue;
      // The first plain rename is the start's look at the folder: refused,
      // the run stops before its work. Kills from the third on, the first
      // after the record is whole (a kill before it is one before the end).
      int refused = 0, k = fault[0] == 's' ? 3 : 1;
      for (;; ++k) {
        SCOPED_TRACE(std::string(fault) + " at rename " + std::to_string(k));
        dir_ = w.folder / (std::string(fault).substr(0, 5) + "-" + std::to_string(k));
        fs::copy(earlier, dir_, fs::copy_options::recursive);
        std::ofstream(dir_ / "minicge.cmf") << changed;
        const auto before = outputs(dir_);
        const auto before_inodes = inodes(dir_);
        const kx_testing::fault_run r = run(fault, k);
        if (fault[0] != 0 && !r.injected) break;
        const std::string report = slurp(dir_ / "minicge.rpt");
        if (r.code == 1) {
          ++refused;
          if (k == 1) {  // before the log opens: on the terminal
            EXPECT_THAT(slurp(dir_ / "terminal.out"),
                        HasSubstr("%% The run's outputs cannot be put in place in the folder '" + dir_.string() +
                                  "': a file made there\n     cannot be given its name (Permission denied)."));
          } else {
            EXPECT_THAT(report, HasSubstr("Status = error\n"));
            EXPECT_THAT(report, HasSubstr("Permission denied"));
          }
          EXPECT_THAT(changes(before, outputs(dir_)), ::testing::IsEmpty());
          EXPECT_EQ(inodes(dir_), before_inodes);
        } else {
          if (r.code == 128 + SIGKILL) {
            EXPECT_EQ(kx_testing::run_program(lister.string(), {"minicge.sl4"}, dir_), 0);
            EXPECT_EQ(slurp(dir_ / "terminal.out"), new_results);
          } else {
            EXPECT_EQ(r.code, 0) << slurp(dir_ / "minicge.log");
            EXPECT_THAT(report, HasSubstr("Status = ok\n"));
          }
          auto with_avc = before_inodes;
          with_avc["minicge.avc"] = 0;
          EXPECT_TRUE(every_output_new(dir_, with_avc));
        }
        EXPECT_THAT(kx_testing::left_beside(dir_), ::testing::IsEmpty());
        for (const auto& e : fs::directory_iterator(dir_))
          EXPECT_EQ(e.path().filename().string().find(".dvwas-"), std::string::npos) << e.path();
        if (!HasFailure()) fs::remove_all(dir_);
        if (fault[0] == 0) break;
      }
      if (fault[0] != 0) {
        EXPECT_GT(k, 8) << fault << ": the end renamed too few outputs";
      }
      if (fault[0] == 'e') {
        EXPECT_GT(refused, 8);
      }
    }
  }
}

// One folder through two FUSE views of it (as two hosts mount one share),
// two Command files naming one updated data, SHARES and SUMMARY file: a run
// through one view while the files are held through the other (their lock
// taken there, as a run takes it) is refused naming the holder, and leaves
// every file as it was; once a run through the other view was killed at its
// end, its locks name a process that runs no more, and the run goes ahead.
TEST_F(MinicgeEnd, TwoRunsThroughTwoMountsOfOneFolderAreRefusedAsThroughOne) {
  const fs::path shared = top_ / "shared", one = top_ / "one", two = top_ / "two";
  fs::create_directories(shared);
  kx_testing::bind_view first(shared, one), second(shared, two);
  if (!first.why.empty() || !second.why.empty()) GTEST_SKIP() << first.why << second.why;
  for (const char* f : {"basedata.har", "params.har"}) fs::copy_file(kProgramDir / f, shared / f);
  for (const char* name : {"a", "b"}) {
    std::ofstream(shared / (std::string(name) + ".cmf"))
        << command_file({{"<cmf>-upd.har", "shared-upd.har"}, {"<cmf>-shares.har", "shared-shares.har"},
                         {"<cmf>-summary.har", "shared-summary.har"}});
    std::ofstream(shared / (std::string(name) + ".sti")) << "bat\nrpt\n" << name << ".rpt\ncmf\n" << name << ".cmf\n";
  }
  const std::vector<std::string> run_b{"-sti", "b.sti", "-los", "%sti"};
  {
    const rt::writer_lock_place l = rt::writer_lock_of((one / "shared-upd.har").string());
    const rt::lock_attempt a = rt::take_lock_file(l.lock);
    ASSERT_EQ(a.what, rt::lock_attempt::outcome::taken) << a.why;
    ASSERT_TRUE(rt::write_lock_holder(a.fd, "process 1, Command file " + (one / "a.cmf").string()));
    const auto before = contents(shared);
    EXPECT_EQ(kx_testing::run_program(kProgram.string(), run_b, two), 1);
    EXPECT_THAT(slurp(two / "b.log"), HasSubstr("%% Another run is writing the file '"));
    EXPECT_THAT(slurp(two / "b.log"), HasSubstr("process 1, Command file " + (one / "a.cmf").string()));
    auto now = contents(shared);
    for (const char* own : {"b.log", "b.rpt", "terminal.out"}) now.erase(own);
    EXPECT_EQ(now, before);
    rt::release_lock_file(a.fd, l.lock.c_str());
  }
  if (kx_testing::fault_tracer().empty()) GTEST_SKIP() << "no system-call tracer may run here";
  // Killed at its end's first sync: its locks stay, naming it.
  const kx_testing::fault_run killed =
      kx_testing::run_with_fault(kProgram.string(), {"-sti", "a.sti", "-los", "%sti"}, one, "fsync",
                                 "signal=SIGKILL", 1);
  ASSERT_TRUE(killed.injected);
  ASSERT_EQ(killed.code, 128 + SIGKILL);
  EXPECT_TRUE(fs::exists(shared / ".shared-upd.har.writing"));
  EXPECT_EQ(kx_testing::run_program(kProgram.string(), run_b, two), 0) << slurp(two / "b.log");
  EXPECT_TRUE(fs::exists(shared / "b.sl4"));
  EXPECT_FALSE(fs::exists(shared / ".shared-upd.har.writing"));
}

}  // namespace
