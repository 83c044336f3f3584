#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "solver/base/clock.h"
#include "solver/base/farray.h"
#include "solver/base/farray_ref.h"
#include "solver/base/fixed_text.h"
#include "solver/base/process_exit.h"
#include "runtime/child_start.h"
#include "runtime/file_make.h"
#include "runtime/file_set.h"
#include "runtime/regular_file.h"

namespace {

TEST(FixedText, AssignPadsAndCuts) {
  rt::ftext<5> t;
  EXPECT_EQ(t.view(), "     ");
  t = "ab";
  EXPECT_EQ(t.view(), "ab   ");
  t = "abcdefg";
  EXPECT_EQ(t.view(), "abcde");
  EXPECT_EQ(rt::len_trim(t), 5u);
  t = "";
  EXPECT_EQ(rt::len_trim(t), 0u);
  EXPECT_EQ(rt::len_trim1(t), 1u);
}

TEST(FixedText, ComparisonIgnoresTrailingBlanks) {
  rt::ftext<8> a("abc");
  rt::ftext<3> b("abc");
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == "abc ");
  EXPECT_FALSE(a == " abc");
  EXPECT_EQ(rt::text_compare("ab", "ab  "), 0);
  EXPECT_LT(rt::text_compare("ab", "abc"), 0);  // blank sorts before letters
  EXPECT_GT(rt::text_compare("ab!", "ab"), 0);
}

TEST(FixedText, RefWritesThroughWithCallerLength) {
  rt::errmes_t errmes;
  auto set_error = [](rt::text_ref e) { e = "E-Something went wrong"; };
  set_error(errmes);
  EXPECT_TRUE(errmes.starts_with('E'));
  EXPECT_EQ(errmes.trimmed(), "E-Something went wrong");
  EXPECT_EQ(errmes.size(), 70u);
  errmes.set_sub(1, 2, "W-");
  EXPECT_EQ(errmes.sub(1, 4), "W-So");
}

TEST(FArray, ColumnMajorWithLowerBounds) {
  rt::farray<int, 2> a(3, rt::bounds{0, 2});
  EXPECT_EQ(a.size(), 9);
  EXPECT_EQ(a.lbound(2), 0);
  EXPECT_EQ(a.ubound(2), 2);
  a(2, 0) = 7;
  a(1, 1) = 8;
  EXPECT_EQ(a.flat(1), 7);  // first index fastest
  EXPECT_EQ(a.flat(3), 8);
  rt::farray<int, 2> b = a;
  b(2, 0) = 9;
  EXPECT_EQ(a(2, 0), 7);  // copies are deep
  rt::farray_view<int, 1> v(a.data(), 9);
  EXPECT_EQ(v(4), 8);
}

TEST(FArray, SevenDimensionsAndDeallocate) {
  rt::farray<double, 7> a(2, 2, 2, 2, 2, 2, 3);
  EXPECT_EQ(a.size(), 192);
  a(2, 2, 2, 2, 2, 2, 3) = 1.5;
  EXPECT_EQ(a.flat(191), 1.5);
  EXPECT_TRUE(a.allocated());
  a.deallocate();
  EXPECT_FALSE(a.allocated());
  EXPECT_EQ(a.size(), 0);
}

// Remappable storage: resizing keeps the first elements across page
// boundaries and moves, zeroes what it adds (also the tail of a page left
// from a longer extent), and a refused request leaves the array as it was.
TEST(FArray, RemappableResizeKeepsContentsAndZeroesTheRest) {
  rt::farray<std::int32_t, 1> a{rt::remappable};
  EXPECT_FALSE(a.allocated());
  a.resize_keep(3);
  EXPECT_TRUE(a.allocated());
  EXPECT_EQ(a.lbound(1), 1);
  EXPECT_EQ(a(3), 0);
  const std::int64_t big = 3'000'000;  // several megabytes: many pages
  for (std::int64_t n : {std::int64_t{1000}, big, std::int64_t{1500}, big + 17}) {
    const std::int64_t before = a.size();
    for (std::int64_t k = 1; k <= before; ++k) a(k) = static_cast<std::int32_t>(k * 7);
    a.resize_keep(n);
    ASSERT_EQ(a.size(), n);
    const std::int64_t kept = std::min(before, n);
    for (std::int64_t k = 1; k <= kept; ++k) ASSERT_EQ(a(k), k * 7) << "kept element " << k;
    for (std::int64_t k = kept + 1; k <= n; ++k) ASSERT_EQ(a(k), 0) << "added element " << k;
  }
  a.resize_keep(10);
  a.resize_keep(5);
  a.resize_keep(8);  // within the same page: 6..8 held values before
  EXPECT_EQ(a(5), 35);
  EXPECT_EQ(a(6), 0);
  EXPECT_EQ(a(8), 0);
  EXPECT_THROW(a.resize_keep(std::int64_t{1} << 46), std::bad_alloc);
  EXPECT_EQ(a.size(), 8);
  EXPECT_EQ(a(5), 35);
  a.resize_keep(0);
  EXPECT_TRUE(a.allocated());
  EXPECT_EQ(a.size(), 0);
  rt::farray<std::int32_t, 1> plain(4);
  EXPECT_THROW(plain.resize_keep(8), std::logic_error);
}

// Allocation, fill, copies and moves between the two kinds of storage
// behave as with the ordinary one; the kind stays with the object.
TEST(FArray, RemappableBehavesAsOrdinaryOtherwise) {
  rt::farray<float, 1> m{rt::remappable};
  m.allocate(rt::bounds{0, 4});
  EXPECT_EQ(m(4), 0.0f);
  m.fill(2.5f);
  rt::farray<float, 1> copy = m;  // a copy has the ordinary storage
  EXPECT_FALSE(copy.remappable_storage());
  EXPECT_EQ(copy.lbound(1), 0);
  EXPECT_EQ(copy(4), 2.5f);
  copy(0) = -1.0f;
  EXPECT_EQ(m(0), 2.5f);
  m = copy;
  EXPECT_TRUE(m.remappable_storage());
  EXPECT_EQ(m(0), -1.0f);
  m.resize_keep(6);
  EXPECT_EQ(m.ubound(1), 5);
  EXPECT_EQ(m(4), 2.5f);
  EXPECT_EQ(m(5), 0.0f);
  rt::farray<float, 1> moved = std::move(m);
  EXPECT_TRUE(moved.remappable_storage());
  EXPECT_FALSE(m.allocated());
  EXPECT_EQ(moved(0), -1.0f);
  m = std::move(copy);  // ordinary into remappable: elements are copied
  EXPECT_TRUE(m.remappable_storage());
  EXPECT_FALSE(copy.allocated());
  EXPECT_EQ(m(0), -1.0f);
  m.resize_keep(2);
  EXPECT_EQ(m(1), 2.5f);
  m.deallocate();
  EXPECT_FALSE(m.allocated());
  m.allocate(3);
  EXPECT_TRUE(m.remappable_storage());
  EXPECT_EQ(m(3), 0.0f);
}

// A handle held across reallocations reads the array and the count as they
// stand at each use; a handle made from a value keeps its own.
TEST(FArrayRef, HandlesFollowReallocationsAndCounts) {
  rt::farray<float, 2> a(2, 3);
  const rt::farray_ref<float, 2> r = a;
  a(2, 3) = 1.0f;
  EXPECT_EQ(r(2, 3), 1.0f);
  a.deallocate();
  EXPECT_EQ(r.size(), 0);
  EXPECT_EQ(r.data(), nullptr);
  a.allocate(4, 5);
  a(4, 5) = 2.0f;
  EXPECT_EQ(r.extent(1), 4);
  EXPECT_EQ(r(4, 5), 2.0f);
  const rt::farray_view<float, 2> now = r;
  EXPECT_EQ(now.data(), a.data());
  const rt::farray_ref<float, 2> none;
  EXPECT_TRUE(none.empty());

  std::int32_t n = 2;
  const auto at = rt::value_ref<std::int32_t>::at(n);
  const rt::value_ref<std::int32_t> own = n;
  n = 4;
  EXPECT_EQ(at.get(), 4);
  EXPECT_EQ(static_cast<std::int32_t>(own), 2);
  EXPECT_EQ(at + 1, 5);
}

TEST(ProcessExit, RunMainReturnsTheCode) {
  EXPECT_EQ(rt::run_main([] {}), 0);
  EXPECT_EQ(rt::run_main([] { rt::end_process(4); }), 4);
}

TEST(Clock, HooksCanBeReplaced) {
  std::int64_t slept = 0;
  rt::clocks().sleep_ms = [&](std::int64_t ms) { slept += ms; };
  rt::clocks().sleep_ms(1000);
  EXPECT_EQ(slept, 1000);
  rt::reset_clocks();
  EXPECT_GT(rt::clocks().cpu_seconds(), 0.0);
}

// A file is read up to its bound and no further: one of the bound's size
// whole, one a byte longer not at all; a file whose size says nothing of
// what it holds (the system's status files say 0) is stopped by what was
// read, one byte past the bound.
TEST(RegularFile, AReadStopsOneBytePastItsBound) {
  char name[] = "/tmp/kx_bound_XXXXXX";
  const int made = ::mkstemp(name);
  ASSERT_GE(made, 0);
  ::close(made);
  struct Case {
    std::string file, bytes;  // bytes written to the file, when it is ours
    std::int64_t bound;
    int err;
  };
  const std::vector<Case> cases = {{name, std::string(100, 'x'), 100, 0},
                                   {name, std::string(101, 'x'), 100, EFBIG},
                                   {name, "", 0, 0},
                                   {"/proc/self/status", "", 100, EFBIG}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " of " + std::to_string(c.bytes.size()) + " bytes, bound " + std::to_string(c.bound));
    if (c.file == name) {
      std::FILE* f = std::fopen(name, "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
      std::fclose(f);
    }
    const int fd = rt::open_regular(c.file, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string text = "left over";
    EXPECT_EQ(rt::read_bounded(fd, c.bound, text), c.err);
    EXPECT_EQ(text, c.err == 0 ? c.bytes : "");
    if (c.err == EFBIG) {
      EXPECT_NE(rt::over_bound_read(fd, c.bound).find(" bytes a file of its kind may hold"), std::string::npos);
    }
    EXPECT_EQ(rt::too_large(fd, c.bound).empty(), c.file != name || c.err == 0);
    ::close(fd);
  }
  ::unlink(name);
}


// The names in FOLDER but "." and "..", in order.
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return names;
  while (const dirent* e = ::readdir(d))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// A program stopped by a signal while it writes files beside their names
// removes those it has not renamed yet, and keeps those it has: a stop
// leaves no half-made file and takes back none that was finished, however
// many are in flight (a run of many subintervals has some hundreds).
TEST(FilesInFlight, AStopRemovesTheTemporariesNotYetRenamed) {
  char folder[] = "/tmp/kx_in_flight_XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string dir = folder;
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      rt::remove_files_in_flight_on_stop_signals();
      std::string done, open, abandoned;
      const int a = rt::make_temp_beside(dir + "/done.sol", done);
      const int b = rt::make_temp_beside(dir + "/open.sol", open);
      const int c = rt::make_temp_beside(dir + "/abandoned.sol", abandoned);
      if (a < 0 || b < 0 || c < 0 || ::write(b, "half", 4) != 4) ::_exit(2);
      for (int i = 0; i < 300; ++i) {
        std::string work;
        const int w = rt::make_temp_beside(dir + "/work-" + std::to_string(i) + ".uc5", work);
        if (w < 0 || ::close(w) != 0) ::_exit(5);
      }
      if (rt::commit_temp(done, dir + "/done.sol") != 0) ::_exit(3);
      rt::discard_temp(abandoned);
      ::raise(sig);
      ::_exit(4);
    }
    int st = 0;
    ASSERT_EQ(::waitpid(child, &st, 0), child);
    ASSERT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << st;
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"done.sol"});
    ::unlink((dir + "/done.sol").c_str());
  }
  ::rmdir(folder);
}

// A stopped program's temporaries are all a sweep of its folder removes:
// a file of the user's that merely has the shape of one stays (the names
// below were all taken before for a stopped run's), as does one under the
// system's own naming whose maker still runs, that another process has
// open, that shares its bytes with a file of the user's or that is no
// regular file. A maker is known by its number and its start: the number
// of a gone maker taken by another process is no maker.
TEST(LeftTemporaries, OnlyWhatAStoppedMakerLeftIsRemoved) {
  char folder[] = "/tmp/kx_left_XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string dir = folder;
  // Makers of temporaries that stop while they write them, at the
  // parent's word: the names they made, one a line.
  auto maker = [&](const std::vector<std::string>& targets, pid_t& pid) {
    int names[2], go[2];
    EXPECT_EQ(::pipe(names), 0);
    EXPECT_EQ(::pipe(go), 0);
    pid = ::fork();
    if (pid == 0) {
      ::close(names[0]);
      ::close(go[1]);
      std::string made;
      for (const std::string& t : targets) {
        std::string tmp;
        const int fd = rt::make_temp_beside(dir + "/" + t, tmp);
        if (fd < 0 || ::write(fd, "half", 4) != 4) ::_exit(2);
        made += tmp.substr(dir.size() + 1) + "\n";
      }
      if (::write(names[1], made.data(), made.size()) != static_cast<ssize_t>(made.size())) ::_exit(3);
      ::close(names[1]);
      char c;
      (void)!::read(go[0], &c, 1);
      ::_exit(0);
    }
    ::close(names[1]);
    ::close(go[0]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(names[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(names[0]);
    std::vector<std::string> made;
    for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
      made.push_back(text.substr(at, nl - at));
    EXPECT_EQ(made.size(), targets.size()) << text;
    made.resize(targets.size());
    return std::make_pair(made, go[1]);
  };
  pid_t killed = 0, running = 0;
  const auto [left, unused] = maker({"a.sol", "held.sol", "linked.sol", "link.sol", "folder.sol"}, killed);
  ::kill(killed, SIGKILL);
  ASSERT_EQ(::waitpid(killed, nullptr, 0), killed);
  ::close(unused);
  const auto [live, go] = maker({"live.sol"}, running);
  const std::string user = dir + "/mydata.har";
  std::FILE* f = std::fopen(user.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("mine", f);
  std::fclose(f);
  // The killed maker's number, now this process's. This process forked
  // the maker and may have started in the same clock tick, so the maker's
  // start is set one tick before this process's own: a number taken again
  // is held by a process that started after its first holder.
  std::string reused = left[4];
  const std::string was = "-" + std::to_string(killed) + "-";
  EXPECT_NE(reused.find(was), std::string::npos) << reused;
  if (reused.find(was) != std::string::npos) {
    std::string stat;
    {
      std::FILE* s = std::fopen("/proc/self/stat", "rb");
      ASSERT_NE(s, nullptr);
      char b[1024];
      stat.assign(b, std::fread(b, 1, sizeof b, s));
      std::fclose(s);
    }
    // Field 22, counted after the command's closing parenthesis (field 2).
    std::size_t at = stat.rfind(')') + 2;
    for (int field = 3; field < 22; ++field) at = stat.find(' ', at) + 1;
    const unsigned long long own_start = std::stoull(stat.substr(at));
    ASSERT_GT(own_start, 0u);
    const std::size_t from = reused.find(was);
    const std::size_t start_end = reused.find('-', from + was.size());
    ASSERT_NE(start_end, std::string::npos) << reused;
    reused.replace(from, start_end - from,
                   "-" + std::to_string(::getpid()) + "-" + std::to_string(own_start - 1));
    ASSERT_EQ(::rename((dir + "/" + left[4]).c_str(), (dir + "/" + reused).c_str()), 0);
  } else {
    ::unlink((dir + "/" + left[4]).c_str());
  }
  const int held = ::open((dir + "/" + left[1]).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::unlink((dir + "/" + left[2]).c_str()), 0);
  ASSERT_EQ(::link(user.c_str(), (dir + "/" + left[2]).c_str()), 0);
  ASSERT_EQ(::unlink((dir + "/" + left[3]).c_str()), 0);
  ASSERT_EQ(::symlink(user.c_str(), (dir + "/" + left[3]).c_str()), 0);
  ASSERT_EQ(::mkdir((dir + "/" + left[4]).c_str(), 0700), 0);
  const std::vector<std::string> users = {".mydata.har.Q1w2E3", ".x.BACKUP", ".x.Backup", ".x.Draft1",
                                          ".x.v2copy",          ".x.ABC123", ".a.b.c.Xy12Z9"};
  for (const std::string& u : users) {
    std::FILE* o = std::fopen((dir + "/" + u).c_str(), "wb");
    ASSERT_NE(o, nullptr);
    std::fclose(o);
  }
  ASSERT_EQ(::link(user.c_str(), (dir + "/.hard.Ab12Cd").c_str()), 0);
  EXPECT_EQ(rt::remove_left_temporaries(dir), (std::vector<std::string>{left[0], reused}));
  std::vector<std::string> stay = users;
  stay.insert(stay.end(), {left[1], left[2], left[3], left[4], live[0], "mydata.har", ".hard.Ab12Cd"});
  std::sort(stay.begin(), stay.end());
  EXPECT_EQ(names_in(dir), stay);
  ::close(go);
  ::waitpid(running, nullptr, 0);
  // Their makers gone and nothing holding them, the held one and the
  // running maker's go with the next sweep; the rest stays.
  ::close(held);
  EXPECT_EQ(rt::remove_left_temporaries(dir), (std::vector<std::string>{left[1], live[0]}));
  for (const std::string& n : names_in(dir)) {
    if (::rmdir((dir + "/" + n).c_str()) != 0) ::unlink((dir + "/" + n).c_str());
  }
  ::rmdir(folder);
}

// A program run again alone after a stop it could not clean up after
// (SIGKILL, a crash) takes back what that stop left of each output it
// makes: a stopped maker's temporary of that name, no other name's and no
// live maker's.
TEST(LeftTemporaries, AnOutputMadeAgainTakesWhatAStoppedMakerLeftOfIt) {
  char folder[] = "/tmp/kx_again_XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string dir = folder;
  int names[2];
  ASSERT_EQ(::pipe(names), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string made;
    for (const char* t : {"out.sl4", "other.sl4"}) {
      std::string tmp;
      if (rt::make_temp_beside(dir + "/" + t, tmp) < 0) ::_exit(2);
      made += tmp.substr(dir.size() + 1) + "\n";
    }
    if (::write(names[1], made.data(), made.size()) != static_cast<ssize_t>(made.size())) ::_exit(3);
    ::raise(SIGKILL);
  }
  ::close(names[1]);
  std::string text;
  char buf[1024];
  for (ssize_t n; (n = ::read(names[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(names[0]);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string out_left = text.substr(0, text.find('\n'));
  const std::string other_left = text.substr(out_left.size() + 1, text.size() - out_left.size() - 2);
  std::string live;  // this process's own, still being written
  const int held = rt::make_temp_beside(dir + "/out.sl4", live);
  ASSERT_GE(held, 0);
  std::string tmp;
  const int fd = rt::make_output_beside(dir + "/out.sl4", tmp);
  ASSERT_GE(fd, 0);
  ::close(fd);
  const std::string live_leaf = live.substr(dir.size() + 1), tmp_leaf = tmp.substr(dir.size() + 1);
  std::vector<std::string> stay{other_left, live_leaf, tmp_leaf};
  std::sort(stay.begin(), stay.end());
  EXPECT_EQ(names_in(dir), stay) << out_left;
  ::close(held);
  rt::discard_temp(live);
  rt::discard_temp(tmp);
  ::unlink((dir + "/" + other_left).c_str());
  ::rmdir(folder);
}

// A target whose name leaves no room for the temporary's own marks in a
// folder's names still gets one beside it, and the rename gives it its
// whole name.
TEST(LeftTemporaries, ATargetOfALongNameGetsATemporaryBesideIt) {
  char folder[] = "/tmp/kx_long_XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string dir = folder;
  std::string accents;
  for (int i = 0; i < 75; ++i) accents += "\xC3\xA9";
  for (const std::string& name : {std::string(250, 'n'), std::string(100, 'n') + accents}) {
    SCOPED_TRACE(name.size());
    std::string tmp;
    const int fd = rt::make_temp_beside(dir + "/" + name, tmp);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ::close(fd);
    EXPECT_EQ(tmp.rfind(dir + "/.nnn", 0), 0u) << tmp;
    // Cut between characters, not inside one.
    EXPECT_EQ(std::count(tmp.begin(), tmp.end(), '\xC3'), std::count(tmp.begin(), tmp.end(), '\xA9')) << tmp;
    EXPECT_EQ(rt::commit_temp(tmp, dir + "/" + name), 0);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{name});
    ::unlink((dir + "/" + name).c_str());
  }
  ::rmdir(folder);
}

// A start holds the signals only until its child is in its owner's table,
// where a stop finds it: a child whose output file is a pipe nobody reads
// blocks before its exec, and its caller hears a stop (SIGTERM here) while
// it waits. A plan of more kept descriptors than a start holds is refused,
// nothing started, rather than cut.
std::atomic<pid_t> child_added{0};
std::atomic<bool> stop_heard{false};
TEST(ChildStart, TheSignalsAreHeldOnlyUntilTheChildIsInItsTable) {
  char folder[] = "/tmp/kx_start_XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string fifo = std::string(folder) + "/output";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct sigaction hear {}, was {};
  hear.sa_handler = [](int) { stop_heard.store(true); };
  sigemptyset(&hear.sa_mask);
  ASSERT_EQ(::sigaction(SIGTERM, &hear, &was), 0);
  child_added.store(0);
  stop_heard.store(false);
  rt::child_table table;
  table.add = [](pid_t pid, void*) { child_added.store(pid); };
  char exe[] = "/bin/true";
  char* argv[] = {exe, nullptr};
  rt::child_plan plan;
  plan.exe = exe;
  plan.argv = argv;
  plan.output = fifo.c_str();
  const pthread_t starter = ::pthread_self();
  bool heard_while_blocked = false;
  std::thread stopper([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (child_added.load() == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ::pthread_kill(starter, SIGTERM);
    const auto heard_by = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!stop_heard.load() && std::chrono::steady_clock::now() < heard_by)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    heard_while_blocked = stop_heard.load();
    // Now the pipe is read: the child's open goes through, it execs.
    const int fd = ::open(fifo.c_str(), O_RDONLY);
    if (fd >= 0) ::close(fd);
  });
  int error = 0;
  const pid_t pid = rt::start_child(plan, table, error);
  stopper.join();
  ::sigaction(SIGTERM, &was, nullptr);
  ASSERT_GT(pid, 0) << std::strerror(error);
  EXPECT_EQ(child_added.load(), pid);
  EXPECT_TRUE(heard_while_blocked) << "the stop was held until the child's exec";
  ::waitpid(pid, nullptr, 0);

  child_added.store(0);
  plan.output = nullptr;
  plan.kept_count = rt::kKeptDescriptors + 1;
  for (std::size_t k = 0; k < rt::kKeptDescriptors; ++k) plan.kept[k] = 2;
  EXPECT_EQ(rt::start_child(plan, table, error), -1);
  EXPECT_EQ(error, EINVAL);
  EXPECT_EQ(child_added.load(), 0) << "nothing started";
  ::unlink(fifo.c_str());
  ::rmdir(folder);
}

}  // namespace
