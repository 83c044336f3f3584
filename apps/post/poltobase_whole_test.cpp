// Making the Policy the Base through the real programs, after the example's
// whole job: every file it writes takes the place of what its name held
// (never written through a link), and a stop, a kill or a failed write at
// any moment leaves the old job whole or the new Base whole, never half; a
// Policy the check of where to start would run again, or an input that is
// not a file it can read, is refused before anything is read or written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cmake/test_scratch_folder.h"
#include "solver/runctl/process_test_support.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What a run writes besides the conversion: what it printed, the logs,
// the locks, the sim details a finished batch run saves.
bool incidental(const std::string& name) {
  return name == "terminal.out" || name == "BatchJobs.log" || name == "bigjobs.log" || name.find("batchjob") != std::string::npos ||
         name.find(".lock") != std::string::npos || name.find("audit") != std::string::npos;
}

// The entries of a folder (hidden ones too) and their bytes; a link is
// given as "-> target".
using listing = std::map<std::string, std::string>;
listing list_of(const fs::path& d) {
  listing l;
  for (const auto& e : fs::directory_iterator(d)) {
    const std::string n = e.path().filename().string();
    if (incidental(n) || e.is_directory()) continue;
    // A pipe is not read (it would wait), nor a file of gigabytes.
    l[n] = e.is_symlink()                                      ? "-> " + fs::read_symlink(e.path()).string()
           : !e.is_regular_file()                              ? std::string("not a file")
           : e.file_size() > (std::uintmax_t{1} << 24)         ? "bytes: " + std::to_string(e.file_size())
                                                                : slurp(e.path());
  }
  return l;
}
std::vector<std::string> names_of(const listing& l) {
  std::vector<std::string> n;
  for (const auto& [k, v] : l) n.push_back(k);
  return n;
}

class PolToBaseWhole : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = kx_test_paths::make_scratch_folder(fs::temp_directory_path() / "kx_p2b_");
    w = dir / "job";
    keep = dir / "keep" / "KXKEEP" / "Dravolinkeep";
    const fs::path root = (fs::path(KX_TESTDATA_DIR) / ".." / ".." / "..").lexically_normal();
    const fs::path bin = fs::path(KX_BINARY_DIR).lexically_normal() / "apps";
    fs::create_directories(w / "model");
    for (const char* d : {"keep", "temp", "run", "config"}) {
      fs::create_directories(dir / d);
      fs::permissions(dir / d, fs::perms::owner_all);
    }
    for (const auto& e : fs::directory_iterator(root / "model" / "minicge" / "dynamic"))
      fs::copy_file(e.path(), w / e.path().filename());
    for (const char* f : {"basedata.har", "params.har"}) fs::copy_file(bin / "minicge" / f, w / f);
    for (const char* f : {"minicge", "minicge.axs", "minicge.axt"}) fs::copy_file(bin / "minicge" / f, w / "model" / f);
    ASSERT_EQ(run({"all", "all", "minicge-dyn.ds1"}), 0) << out;
    save("job");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // The words that run dravolin ARGS in the working folder, with the keep,
  // temporary, runtime and configuration folders beside the job.
  std::vector<std::string> dravolin(const std::vector<std::string>& Args) const { return dravolin_at(dir, Args); }
  // The same with those folders in PLACE.
  static std::vector<std::string> dravolin_at(const fs::path& Place, const std::vector<std::string>& Args) {
    const fs::path bin = fs::path(KX_BINARY_DIR).lexically_normal() / "apps" / "dravolin" / "dravolin";
    std::vector<std::string> a{"KXKEEP=" + (Place / "keep").string(), "KXTEMP=" + (Place / "temp").string(),
                               "XDG_RUNTIME_DIR=" + (Place / "run").string(),
                               "XDG_CONFIG_HOME=" + (Place / "config").string(), "QT_QPA_PLATFORM=offscreen",
                               bin.string()};
    a.insert(a.end(), Args.begin(), Args.end());
    return a;
  }
  // Runs dravolin ARGS to its end (bounded: a run that waits for ever
  // fails its test), under a file size limit of BLOCKS 512-byte blocks
  // when given; its exit code, what it printed in `out`.
  int run(const std::vector<std::string>& Args, int Blocks = 0) {
    std::vector<std::string> a{"-k", "5", "120"};
    if (Blocks > 0)
      for (const std::string& s : {std::string("/bin/sh"), std::string("-c"),
                                   "ulimit -f " + std::to_string(Blocks) + "; exec \"$0\" \"$@\""})
        a.push_back(s);
    a.push_back("/usr/bin/env");
    for (std::string& s : dravolin(Args)) a.push_back(std::move(s));
    const int code = kx_testing::run_program("/usr/bin/timeout", a, w, true);
    out = slurp(w / "terminal.out");
    return code;
  }
  // The working and keep folders kept under NAME, and put back (times
  // kept: the run records identify files by them).
  void save(const std::string& Name) {
    const fs::path to = dir / ("saved-" + Name);
    fs::create_directories(to);
    ASSERT_EQ(std::system(("cp -a '" + w.string() + "' '" + keep.string() + "' '" + to.string() + "'").c_str()), 0);
  }
  void restore(const std::string& Name) {
    const fs::path from = dir / ("saved-" + Name);
    fs::remove_all(w);
    fs::remove_all(keep);
    ASSERT_EQ(std::system(("cp -a '" + (from / "job").string() + "' '" + w.string() + "' && cp -a '" +
                           (from / "Dravolinkeep").string() + "' '" + keep.string() + "'")
                              .c_str()),
              0);
    for (const char* log : {"BatchJobs.log", "bigjobs.log"}) fs::remove(keep / log);
  }
  listing saved_listing(const std::string& Name, const std::string& Folder) const {
    return list_of(dir / ("saved-" + Name) / Folder);
  }
  // The old job as it was: every file of both folders with its bytes, and
  // the check finds nothing to run. After a kill (KILLED) an empty hidden
  // temporary may stay, one the kill came between its making and the
  // journal's naming it, or the journal's own first temporary, killed
  // before it took the journal's name: the next job's start (and the next
  // conversion) removes it as every temporary a killed run left.
  void expect_old_job(const std::string& Case, bool Killed = false) {
    auto without = [&](listing l) {
      for (auto i = l.begin(); i != l.end();)
        i = Killed && i->first[0] == '.' && (i->second.empty() || i->first.rfind(".poltobase.journal.dvtmp-", 0) == 0)
                ? l.erase(i)
                : std::next(i);
      return l;
    };
    EXPECT_EQ(without(list_of(w)), saved_listing("job", "job")) << Case;
    const listing k = without(list_of(keep)), was = saved_listing("job", "Dravolinkeep");
    EXPECT_EQ(names_of(k), names_of(was)) << Case;
    for (const char* r : {"base.ini", "rbase.ini", "pol.ini"})
      EXPECT_TRUE(k.count(r) && k.at(r) == was.at(r)) << Case << ": " << r << " changed";
    EXPECT_EQ(run({"-checkwheretostart", "5", "5", "5"}), 0) << Case << "\n" << out;
  }
  // The new Base whole: the names a conversion makes, none left beside
  // them, and the check finds the Base done (the new Base's record holds
  // the files it names) and the Rerun and the Policy to run.
  void expect_new_base(const std::string& Case, bool Killed = false) {
    // A kill after the conversion was whole may come in the close-down's
    // own save of the options and the current state.
    auto names = [&](const listing& l) {
      std::vector<std::string> n;
      for (const auto& [k, v] : l)
        if (!(Killed && k[0] == '.' && (v.empty() || k.rfind(".DrvlSim.txt.", 0) == 0 ||
                                        k.rfind(".Dravolin.ini.", 0) == 0)))
          n.push_back(k);
      return n;
    };
    EXPECT_EQ(names(list_of(w)), names_of(saved_listing("made", "job"))) << Case;
    EXPECT_EQ(names(list_of(keep)), names_of(saved_listing("made", "Dravolinkeep"))) << Case;
    EXPECT_EQ(run({"-checkwheretostart", "5", "2", "2"}), 0) << Case << "\n" << out;
  }
  // The old job converted to its end under the tracer: its calls of
  // SYSCALL in order, each with its arguments (rename: the name each
  // file takes, the journal's among them); its exit code in CODE.
  std::vector<std::string> calls_of(const std::string& Syscall, int& Code);
  // The old job's conversion given SIG at its AT-th call of SYSCALL, by the
  // tracer's fault injection: the conversion stops there, however loaded
  // the machine (a kill comes before the call is made). True when it ended
  // before it made that many.
  bool stop_at(const std::string& Syscall, int At, int Sig);
  // A clean conversion, kept as "made".
  void convert() {
    ASSERT_EQ(run({"-poltobase"}), 0) << out;
    ASSERT_THAT(out, HasSubstr("Made the Policy the Base: the new sim details are "));
    save("made");
  }

  fs::path dir, w, keep;
  std::string out;
};

// A link under every name a conversion writes, in the working folder and
// the keep folder, each to a file outside (holding what the name held, so
// that the records still read): the conversion writes each as a file of
// its own in the link's place, and the outside files keep their bytes.
// (The new period files and the CMF start file take names not taken: a
// link there makes it choose the next name.)
TEST_F(PolToBaseWhole, EveryFileTakesTheLinksPlace) {
  convert();
  const listing before = saved_listing("job", "job"), after = list_of(w);
  std::vector<fs::path> names;
  for (const auto& [n, bytes] : after)
    if ((!before.count(n) || before.at(n) != bytes) && n.rfind("PL1ZB", 0) != 0 && n.rfind("CMF", 0) != 0)
      names.push_back(w / n);
  for (const char* n : {"base.ini", "Dravolin.ini", "DrvlSim.txt"}) names.push_back(keep / n);
  ASSERT_GE(names.size(), 20u);
  restore("job");
  const fs::path outside = dir / "outside";
  fs::create_directories(outside);
  std::map<fs::path, std::string> kept;
  int i = 0;
  for (const fs::path& n : names) {
    const fs::path o = outside / (std::to_string(++i) + "-" + n.filename().string());
    {
      std::ofstream f(o, std::ios::binary);
      f << (fs::exists(n) ? slurp(n) : "the user's own file\n");
    }
    kept[o] = slurp(o);
    fs::remove(n);
    fs::create_symlink(o, n);
  }
  ASSERT_EQ(run({"-poltobase"}), 0) << out;
  for (const auto& [o, bytes] : kept) EXPECT_TRUE(slurp(o) == bytes) << o << " was written through its link";
  for (const fs::path& n : names) EXPECT_FALSE(fs::is_symlink(n)) << n;
  EXPECT_EQ(run({"-checkwheretostart", "5", "2", "2"}), 0) << out;
}

std::vector<std::string> PolToBaseWhole::calls_of(const std::string& Syscall, int& Code) {
  restore("job");
  const kx_testing::traced_run r =
      kx_testing::run_traced("/usr/bin/env", dravolin({"-poltobase"}), w, Syscall, "", true);
  Code = r.code;
  return r.calls;
}

bool PolToBaseWhole::stop_at(const std::string& Syscall, int At, int Sig) {
  restore("job");
  const std::string sig = Sig == SIGKILL ? "SIGKILL" : Sig == SIGTERM ? "SIGTERM" : std::to_string(Sig);
  return !kx_testing::run_with_fault("/usr/bin/env", dravolin({"-poltobase"}), w, Syscall, "signal=" + sig, At, true)
              .injected;
}

// The indices (from 1) of the renames (rename calls) that put the
// journal in place: each new temporary rewrites it, the last says the
// files are whole and being put in place.
std::vector<int> journal_renames(const std::vector<std::string>& Renames) {
  std::vector<int> at;
  for (std::size_t i = 0; i < Renames.size(); ++i)
    if (Renames[i].find("/poltobase.journal\"") != std::string::npos) at.push_back(static_cast<int>(i) + 1);
  return at;
}

// Stopped (SIGTERM) or killed (SIGKILL) at drawn moments of its own, from
// the first to the last: as it opens or makes a file (openat) and as a file
// takes its name (rename), the first rename after the journal says the
// files are being put in place among them. After a stop the old job is
// whole or the new Base is; after a kill so once the next run (here the
// check of where to start) has started, which finishes or undoes what the
// kill left. A second conversion after a stopped one makes the names the
// first would have made, none beside them.
TEST_F(PolToBaseWhole, AStopOrAKillAtAnyMomentLeavesOneWholeJob) {
  if (kx_testing::fault_tracer().empty()) GTEST_SKIP() << "strace cannot trace a program here";
  convert();
  int olds = 0, news = 0;
  for (const std::string call : {"rename", "openat"}) {
    int code = -1;
    const std::vector<std::string> calls = calls_of(call, code);
    ASSERT_EQ(code, 0) << slurp(w / "terminal.out");
    const int total = static_cast<int>(calls.size());
    ASSERT_GT(total, 10) << call;
    std::vector<int> moments;
    for (int at = 1; at <= total; at += std::max(1, total / 6)) moments.push_back(at);
    if (call == "rename") {
      const std::vector<int> journal = journal_renames(calls);
      ASSERT_FALSE(journal.empty());
      ASSERT_LT(journal.back(), total);
      moments.push_back(journal.back() + 1);
    }
    for (const int sig : {SIGTERM, SIGKILL}) {
      for (const int at : moments) {
        const std::string c = std::string(sig == SIGTERM ? "SIGTERM" : "SIGKILL") + " at " + call + " " +
                              std::to_string(at) + " of " + std::to_string(total);
        SCOPED_TRACE(c);
        ASSERT_FALSE(stop_at(call, at, sig));
        const bool made = slurp(w / "terminal.out").find("Made the Policy the Base") != std::string::npos;
        const bool old = fs::exists(w / "minicge-BS1B-BR1R-PL1P.ds1") &&
                         !fs::exists(w / "minicge-PL1B-BR1R-PL1P.ds1") && !made;
        // A kill leaves what the next run's start finishes or undoes.
        if (sig == SIGKILL) (void)run({"-checkwheretostart", "5", "5", "5"});
        const bool nowNew = fs::exists(w / "minicge-PL1B-BR1R-PL1P.ds1");
        if (nowNew) {
          ++news;
          expect_new_base(c, sig == SIGKILL);
        } else {
          ++olds;
          EXPECT_TRUE(old || sig == SIGKILL) << c;
          expect_old_job(c, sig == SIGKILL);
          // Converted after the stop: the names of a clean conversion.
          ASSERT_EQ(run({"-poltobase"}), 0) << c << "\n" << out;
          expect_new_base(c + ", then converted again", sig == SIGKILL);
        }
      }
    }
  }
  EXPECT_GT(olds, 0);
  EXPECT_GT(news, 0);
}

// Killed while it writes its files and among its renames, then the job
// (its working folder and its keep folder) copied with "cp -a" to a new
// place, the old one left: the first run in the new place refuses, exit 1,
// naming the journal and both keep folders, and changes nothing in either
// place (the copied journal names the old place's files); the run in the
// old place then finishes or undoes its own conversion there.
TEST_F(PolToBaseWhole, AKilledConversionCopiedElsewhereLeavesTheOldPlaceUntouched) {
  if (kx_testing::fault_tracer().empty()) GTEST_SKIP() << "strace cannot trace a program here";
  convert();
  // Killed at the rename after one of the journal's: while its files are
  // written, and once it says they are being put in place.
  std::vector<int> journal;
  {
    int code = -1;
    journal = journal_renames(calls_of("rename", code));
    ASSERT_EQ(code, 0) << slurp(w / "terminal.out");
  }
  ASSERT_GE(journal.size(), 3u);
  const fs::path place = dir / "new";
  const fs::path w2 = place / "job", keep2 = place / "keep" / "KXKEEP" / "Dravolinkeep";
  for (const int after : {journal[journal.size() / 2], journal.back()}) {
    const std::string c = "killed at rename " + std::to_string(after + 1) + (after == journal.back() ? " (placing)" : "");
    SCOPED_TRACE(c);
    ASSERT_FALSE(stop_at("rename", after + 1, SIGKILL));
    ASSERT_TRUE(fs::exists(keep / "poltobase.journal"));
    fs::remove_all(place);
    fs::create_directories(keep2.parent_path());
    for (const char* d : {"temp", "run", "config"}) {
      fs::create_directories(place / d);
      fs::permissions(place / d, fs::perms::owner_all);
    }
    fs::permissions(place / "keep", fs::perms::owner_all);
    ASSERT_EQ(std::system(("cp -a '" + w.string() + "' '" + w2.string() + "' && cp -a '" + keep.string() + "' '" +
                           keep2.string() + "'")
                              .c_str()),
              0);
    const listing oldWork = list_of(w), oldKeep = list_of(keep), newWork = list_of(w2), newKeep = list_of(keep2);

    const int code = kx_testing::run_program("/usr/bin/env", dravolin_at(place, {"-checkwheretostart", "5", "5", "5"}),
                                             w2, true);
    const std::string said = slurp(w2 / "terminal.out");
    EXPECT_EQ(code, 1) << said;
    EXPECT_THAT(said, HasSubstr("Cannot run since a Make Policy the Base was stopped before it was whole in another "
                                "place: its journal\r\n   " + (keep2 / "poltobase.journal").string() +
                                "\r\nwas made in the keep folder\r\n   " + keep.string() +
                                "\r\nfor the working folder\r\n   " + w.string() +
                                "\r\nand this keep folder is\r\n   " + keep2.string() +
                                "\r\nNothing was changed in either place. "))
        << said;
    EXPECT_TRUE(list_of(w) == oldWork) << "the old working folder changed";
    EXPECT_TRUE(list_of(keep) == oldKeep) << "the old keep folder changed";
    EXPECT_EQ(names_of(list_of(w2)), names_of(newWork));
    EXPECT_EQ(names_of(list_of(keep2)), names_of(newKeep));

    // The old place's own run finishes or undoes it there.
    (void)run({"-checkwheretostart", "5", "5", "5"});
    if (fs::exists(w / "minicge-PL1B-BR1R-PL1P.ds1"))
      expect_new_base(c, true);
    else
      expect_old_job(c, true);
  }
}

// Killed among its renames, then only the working folder copied with
// "cp -a" beside it, as a user copies a job, the one keep folder shared: a
// run in the copy refuses, exit 1, before it writes anything, naming both
// working folders and how to finish the conversion; the old working folder
// and the keep folder keep every byte, and the copy every name. The run in
// the old folder then finishes or undoes the conversion there.
TEST_F(PolToBaseWhole, AKilledConversionActsOnlyInItsOwnWorkingFolder) {
  if (kx_testing::fault_tracer().empty()) GTEST_SKIP() << "strace cannot trace a program here";
  convert();
  int placing = 0;
  {
    int code = -1;
    const std::vector<int> journal = journal_renames(calls_of("rename", code));
    ASSERT_EQ(code, 0) << slurp(w / "terminal.out");
    ASSERT_FALSE(journal.empty());
    placing = journal.back();
  }
  // At the second rename after the journal says the files are being put
  // in place: among the renames, one file in place.
  ASSERT_FALSE(stop_at("rename", placing + 2, SIGKILL));
  ASSERT_TRUE(fs::exists(keep / "poltobase.journal"));
  const fs::path copy = dir / "copy";
  ASSERT_EQ(std::system(("cp -a '" + w.string() + "' '" + copy.string() + "'").c_str()), 0);
  const listing oldWork = list_of(w), oldKeep = list_of(keep), copied = list_of(copy);

  const int code =
      kx_testing::run_program("/usr/bin/env", dravolin_at(dir, {"-checkwheretostart", "5", "5", "5"}), copy, true);
  const std::string said = slurp(copy / "terminal.out");
  EXPECT_EQ(code, 1) << said;
  EXPECT_THAT(said, HasSubstr("Cannot run in the folder\r\n   " + copy.string() +
                              "\r\nsince a Make Policy the Base was stopped before it was whole in the working "
                              "folder\r\n   " + w.string() + "\r\n(its journal\r\n   " +
                              (keep / "poltobase.journal").string() +
                              "\r\nnames the files of that folder). Nothing was changed in either folder. Start "
                              "Dravolin once in the folder\r\n   " + w.string() + "\r\nwith this keep folder"))
      << said;
  EXPECT_THAT(said, Not(HasSubstr("Put in place the files of the new Base"))) << said;
  EXPECT_TRUE(list_of(w) == oldWork) << "the old working folder changed";
  EXPECT_TRUE(list_of(keep) == oldKeep) << "the keep folder changed";
  EXPECT_TRUE(list_of(copy) == copied) << "the copy changed";

  // The old folder's own run finishes it there.
  (void)run({"-checkwheretostart", "5", "5", "5"});
  if (fs::exists(w / "minicge-PL1B-BR1R-PL1P.ds1"))
    expect_new_base("the run in the old folder", true);
  else
    expect_old_job("the run in the old folder", true);
}

// Writes that fail at every size (a file size limit, as a folder that
// fills up stops them): the run ends with exit code 1 and the old job
// whole, or, when every write of the conversion was whole, with its line
// and the new Base whole; never the line without the new Base.
TEST_F(PolToBaseWhole, AWriteThatFailsLeavesTheOldJobOrTheNewBaseWhole) {
  convert();
  int failed = 0;
  for (const int blocks : {2, 8, 24, 48, 128}) {
    const std::string c = "a limit of " + std::to_string(blocks * 512) + " bytes";
    SCOPED_TRACE(c);
    restore("job");
    const int code = run({"-poltobase"}, blocks);
    if (out.find("Made the Policy the Base") != std::string::npos) {
      expect_new_base(c);
      continue;
    }
    ++failed;
    EXPECT_EQ(code, 1) << out;
    EXPECT_THAT(out, HasSubstr("Job finished with error: ")) << out;
    expect_old_job(c);
  }
  EXPECT_GT(failed, 0);
}

// Inputs that changed since the Policy ran, or that are not files: each is
// refused with exit code 1 and the reason naming the file, in bounded time
// and memory, and nothing is written.
TEST_F(PolToBaseWhole, InputsThatChangedOrAreNotFilesAreRefused) {
  struct input {
    std::string name, file;
    std::string what;  // "edit", "fifo", "zero" (a link to /dev/zero) or "sparse" (2 GB)
  };
  const std::vector<input> inputs = {
      {"the Policy's shocks edited", "policy.psh", "edit"},   {"the Policy's shocks a pipe", "policy.psh", "fifo"},
      {"the Policy's shocks /dev/zero", "policy.psh", "zero"}, {"the Policy's shocks 2 GB", "policy.psh", "sparse"},
      {"the BOT file a pipe", "bs1b-br1r-2023.bot", "fifo"},   {"the BOT file 2 GB", "bs1b-br1r-2023.bot", "sparse"},
      {"the Base's shocks a pipe", "base.bsh", "fifo"},         {"the Policy's closure a pipe", "policy.cls", "fifo"},
  };
  for (const input& in : inputs) {
    SCOPED_TRACE(in.name);
    restore("job");
    const fs::path f = w / in.file;
    ASSERT_TRUE(fs::exists(f));
    if (in.what == "edit") {
      std::ofstream(f, std::ios::app) << "! a line more\n";
    } else {
      fs::remove(f);
      if (in.what == "fifo") {
        ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
      }
      if (in.what == "zero") fs::create_symlink("/dev/zero", f);
      if (in.what == "sparse") {
        std::ofstream(f) << "shock x = 1;\n";
        fs::resize_file(f, std::uintmax_t{2} << 30);
      }
    }
    const listing was = list_of(w);
    const std::string base = slurp(keep / "base.ini");
    const int code = run({"-poltobase"});
    EXPECT_EQ(code, 1) << out;
    EXPECT_THAT(out, HasSubstr("Job finished with error: Cannot make the Policy the Base: ")) << out;
    EXPECT_THAT(out, HasSubstr(in.file)) << out;
    EXPECT_EQ(names_of(list_of(w)), names_of(was));
    EXPECT_TRUE(slurp(keep / "base.ini") == base) << "the Base's record changed";
    EXPECT_FALSE(fs::exists(w / "minicge-PL1B-BR1R-PL1P.ds1"));
  }
}

// A journal in the keep folder that no conversion wrote (planted, or sent
// with a colleague's folder) naming the user's notes.txt of the working
// folder as a half-made file: the next start changes nothing, names the
// journal, and stops.
TEST_F(PolToBaseWhole, APlantedJournalTouchesNoFileAndIsNamed) {
  std::ofstream(w / "notes.txt") << "the user's notes";
  const std::string text = std::string("files being written\nmade for\n") + keep.string() + '\0' + w.string() + '\0' +
                           '\0' + (w / "notes.txt").string() + '\0' + (w / "minicge-dyn.ds1").string() + '\0';
  std::ofstream(keep / "poltobase.journal", std::ios::binary) << text;
  EXPECT_NE(run({"-checkwheretostart", "5", "5", "5"}), 0) << out;
  EXPECT_THAT(out, HasSubstr((keep / "poltobase.journal").string()));
  EXPECT_EQ(slurp(w / "notes.txt"), "the user's notes");
  EXPECT_EQ(slurp(keep / "poltobase.journal"), text);
}

// A rename of the conversion refused (the keep folder's Dravolin.ini made
// immutable): the run ends with exit code 1 naming the file, and the old
// job is whole, for this run and the next.
TEST_F(PolToBaseWhole, ARefusedRenameLeavesTheOldJobWhole) {
  const fs::path ini = keep / "Dravolin.ini";
  ASSERT_TRUE(fs::exists(ini));
  if (kx_testing::run_program("/usr/bin/chattr", {"+i", ini.string()}, dir) != 0)
    GTEST_SKIP() << "no file can be made immutable here (chattr +i)";
  const int code = run({"-poltobase"});
  (void)kx_testing::run_program("/usr/bin/chattr", {"-i", ini.string()}, dir);
  EXPECT_EQ(code, 1) << out;
  EXPECT_THAT(out, HasSubstr("Dravolin.ini in place: Operation not permitted"));
  expect_old_job("Dravolin.ini immutable");
}

}  // namespace
