#include "runtime/file_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "runtime/file_make.h"
#include "runtime/name_place.h"
#include "runtime/regular_file.h"

namespace rt {

namespace {

// The journal: its phase on the first line, then per file its temporary,
// its name and (once being put in place) the temporary's inode, each ended
// by a NUL, which no name holds.
constexpr const char* kWriting = "files being written\n";
constexpr const char* kPlacing = "files being put in place\n";
// After the phase: the folders the set was made for, the journal's own
// first, each ended by a NUL, the list ended by an empty field.
constexpr const char* kFolders = "made for\n";

std::string absolute_folder(const std::string& f) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(f, ec);
  return ec ? f : p.lexically_normal().string();
}

// A and B are one folder (the same folder reached by two names counts).
bool same_folder(const std::string& a, const std::string& b) {
  struct stat x {}, y {};
  return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && S_ISDIR(x.st_mode) && x.st_dev == y.st_dev &&
         x.st_ino == y.st_ino;
}

std::string folder_of(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string(".") : name.substr(0, slash == 0 ? 1 : slash);
}

// Makes the renames and removals in FOLDER durable.
void sync_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

bool write_all(int fd, const std::string& text) {
  for (std::size_t off = 0; off < text.size();) {
    const ssize_t w = ::write(fd, text.data() + off, text.size() - off);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    off += static_cast<std::size_t>(w);
  }
  return true;
}

// A regular file of this user: the only kind of entry a journal's temporary
// may be.
bool own_regular(const std::string& name, struct stat& sb) {
  return ::lstat(name.c_str(), &sb) == 0 && S_ISREG(sb.st_mode) && sb.st_uid == ::geteuid();
}

// Removes what a writer of the file NAME made beside it under a name of
// its own, "." + NAME's own name + "." + anything (the temporary a save
// writes before it renames it over its name): NAME is a temporary with a
// name drawn at random, so no other program makes such a name.
void remove_beside(const std::string& name) {
  const std::string folder = folder_of(name);
  const std::string lead = "." + name.substr(name.rfind('/') + 1) + ".";
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return;
  const int dfd = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    struct stat sb {};
    if (n.rfind(lead, 0) == 0 && ::fstatat(dfd, n.c_str(), &sb, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(sb.st_mode) &&
        sb.st_uid == ::geteuid())
      (void)::unlinkat(dfd, n.c_str(), 0);
  }
  ::closedir(d);
}

// Writes TEXT whole under NAME, by a temporary beside it renamed over it;
// DURABLE: on the disk, with the folder's entry, before it returns. 0 or
// the system's reason.
int write_whole(const std::string& name, const std::string& text, bool durable) {
  std::string tmp;
  const int fd = make_temp_beside(name, tmp);
  if (fd < 0) return errno;
  bool ok = write_all(fd, text);
  int e = ok ? 0 : errno;
  if (ok && durable && ::fsync(fd) != 0) ok = false, e = errno;
  if (::close(fd) != 0 && ok) ok = false, e = errno;
  if (ok && (e = commit_temp(tmp, name)) == 0) {
    if (durable) sync_folder(folder_of(name));
    return 0;
  }
  discard_temp(tmp);
  return e == 0 ? EIO : e;
}

// The journal's text: its phase, the folders it is made for (its own
// first), then its files.
struct journal_file {
  std::string tmp, target;
  unsigned long long ino = 0;
};
std::string journal_text(bool placing, const std::vector<std::string>& folders,
                         const std::vector<journal_file>& files) {
  std::string text = placing ? kPlacing : kWriting;
  text += kFolders;
  for (const std::string& f : folders) text += f + '\0';
  text += '\0';
  for (const journal_file& e : files) {
    text += e.tmp + '\0' + e.target + '\0';
    if (placing) text += std::to_string(e.ino) + '\0';
  }
  return text;
}

// Where a file system exchanges no names, the earlier file under each name
// is kept aside until the set is whole: entries of their own after the
// files, each an empty temporary's field, the aside's name and its name's.
std::string aside_entries_text(const std::vector<journal_file>& files) {
  std::string text;
  for (const journal_file& e : files) text += std::string(1, '\0') + aside_name(e.tmp) + '\0' + e.target + '\0';
  return text;
}

}  // namespace

void finish_asides(const std::vector<std::pair<std::string, std::string>>& asides) {
  for (const auto& [aside, target] : asides)
    // Only an earlier file kept beside its own name.
    if (!aside.empty() && !target.empty() && folder_of(aside) == folder_of(target) && aside != target)
      (void)finish_aside(aside, target);
}

file_set::file_set(std::string journal, std::vector<std::string> also_for) : journal_(std::move(journal)) {
  folders_.push_back(absolute_folder(folder_of(journal_)));
  for (const std::string& f : also_for)
    if (!f.empty()) folders_.push_back(absolute_folder(f));
}

file_set::~file_set() { discard(); }

std::string file_set::stage(const std::string& target, mode_t mode) {
  for (const entry& e : entries_)
    if (e.target == target) return e.tmp;
  struct stat sb {};
  if (::lstat(target.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode)) {
    errno = EISDIR;
    return {};
  }
  std::string tmp;
  const int fd = make_temp_beside(target, tmp);
  if (fd < 0) return {};
  const bool ok = ::fchmod(fd, mode & 07777) == 0;
  int e = errno;
  if (::close(fd) != 0 && ok) e = errno;
  if (!ok) {
    discard_temp(tmp);
    errno = e;
    return {};
  }
  entries_.push_back({tmp, target});
  if ((e = write_journal(false)) != 0) {
    discard_temp(tmp);
    entries_.pop_back();
    errno = e;
    return {};
  }
  return tmp;
}

std::string file_set::where(const std::string& target) const {
  for (const entry& e : entries_)
    if (e.target == target) return e.tmp;
  return target;
}

std::vector<std::string> file_set::targets() const {
  std::vector<std::string> t;
  for (const entry& e : entries_) t.push_back(e.target);
  return t;
}

int file_set::write_journal(bool placing) {
  std::vector<journal_file> files;
  for (const entry& e : entries_) files.push_back({e.tmp, e.target, e.ino});
  // While the files are written a stop removes the journal with them, from
  // the moment it takes its name; being put in place it must outlive a stop
  // (the signals are held then). What a killed maker left of the journal's
  // own temporary goes before the first is made.
  const bool first = !placing && !journal_made_;
  if (first) {
    (void)remove_left_temporaries(folder_of(journal_), journal_.substr(journal_.rfind('/') + 1));
    note_in_flight(journal_);
  }
  // Once the files are whole the journal is all that finishes them after
  // a kill: on the disk before the first rename.
  const int e = write_whole(journal_, journal_text(placing, folders_, files), placing);
  if (e != 0) {
    if (first) done_in_flight(journal_);
    return e;
  }
  if (placing) done_in_flight(journal_);
  journal_made_ = true;
  return 0;
}

int file_set::commit(std::string& why, bool& partly) {
  why.clear();
  partly = false;
  if (entries_.empty()) return 0;
  const stops_held held;
  for (entry& e : entries_) {
    const int fd = ::open(e.tmp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat sb {};
    const bool ok = fd >= 0 && ::fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode) && ::fsync(fd) == 0;
    const int err = errno;
    if (fd >= 0) ::close(fd);
    if (!ok) {
      why = "Cannot write " + e.target + ": " + std::strerror(err);
      discard();
      return err;
    }
    e.ino = static_cast<unsigned long long>(sb.st_ino);
  }
  if (const int err = write_journal(true); err != 0) {
    why = "Cannot write " + journal_ + ": " + std::strerror(err);
    discard();
    return err;
  }
  std::vector<std::string> folders{folder_of(journal_)};
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const entry& e = entries_[i];
    if (const int err = commit_temp(e.tmp, e.target); err != 0) {
      why = "Cannot put " + e.target + " in place: " + std::strerror(err);
      if (i == 0) {  // nothing moved: nothing of the set stays
        discard();
        return err;
      }
      // The rest waits for the next run, which finishes the renames.
      for (std::size_t j = i; j < entries_.size(); ++j) done_in_flight(entries_[j].tmp);
      entries_.clear();
      journal_made_ = false;
      partly = true;
      return err;
    }
    folders.push_back(folder_of(e.target));
  }
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  for (const std::string& f : folders) sync_folder(f);
  ::unlink(journal_.c_str());
  sync_folder(folder_of(journal_));
  entries_.clear();
  journal_made_ = false;
  return 0;
}

void file_set::discard() {
  for (const entry& e : entries_) discard_temp(e.tmp);
  entries_.clear();
  if (journal_made_) {
    ::unlink(journal_.c_str());
    done_in_flight(journal_);
    journal_made_ = false;
  }
}

finished_file_set finish_file_set(const std::string& journal, const std::string& run_folder) {
  finished_file_set r;
  struct stat sb {};
  if (journal.empty() || ::lstat(journal.c_str(), &sb) != 0) return r;
  r.found = true;
  if (!S_ISREG(sb.st_mode) || sb.st_uid != ::geteuid()) {
    r.why = journal + " is not a journal of this user's files: left as it is";
    return r;
  }
  std::string text;
  const int fd = open_regular(journal, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  const int e = fd < 0 ? errno : read_bounded(fd, kJobInputBytes, text);
  if (fd >= 0) ::close(fd);
  if (e != 0) {
    r.why = "Cannot read " + journal + ": " + std::strerror(e);
    return r;
  }
  r.placed = text.rfind(kPlacing, 0) == 0;
  if (!r.placed && text.rfind(kWriting, 0) != 0) {
    r.why = journal + " is not a journal of files: left as it is";
    return r;
  }
  std::vector<std::string> fields;
  std::size_t p = std::strlen(r.placed ? kPlacing : kWriting);
  const bool named = text.compare(p, std::strlen(kFolders), kFolders) == 0;
  if (named) p += std::strlen(kFolders);
  for (bool in_folders = named; p < text.size();) {
    const std::size_t end = text.find('\0', p);
    if (end == std::string::npos) break;  // a field a kill cut: the journal is rewritten whole, so none
    std::string field = text.substr(p, end - p);
    p = end + 1;
    if (in_folders) {
      if (field.empty()) in_folders = false;
      else r.made_for.push_back(std::move(field));
      continue;
    }
    fields.push_back(std::move(field));
  }
  // Its names are those of the place it was made for: anywhere else they
  // name the old place's files, which are not this place's to finish.
  if (named) {
    bool here = !r.made_for.empty() && same_folder(r.made_for.front(), folder_of(journal));
    struct stat f {};
    for (const std::string& folder : r.made_for) here = here && ::stat(folder.c_str(), &f) == 0 && S_ISDIR(f.st_mode);
    if (here && !run_folder.empty()) {
      bool ours = false;
      for (std::size_t i = r.made_for.size() > 1 ? 1 : 0; i < r.made_for.size(); ++i)
        ours = ours || same_folder(r.made_for[i], run_folder);
      here = ours;
    }
    if (!here) {
      r.elsewhere = true;
      return r;
    }
  }
  const std::size_t width = r.placed ? 3 : 2;
  std::vector<std::string> folders{folder_of(journal)};
  std::vector<std::pair<std::string, std::string>> asides;
  for (std::size_t i = 0; i + width <= fields.size(); i += width) {
    const std::string& tmp = fields[i];
    const std::string& target = fields[i + 1];
    if (r.placed && tmp.empty()) {
      asides.emplace_back(fields[i + 1], fields[i + 2]);
      continue;
    }
    // Only a temporary beside its name: a journal names nothing elsewhere.
    if (tmp.empty() || target.empty() || folder_of(tmp) != folder_of(target) || tmp == target) continue;
    folders.push_back(folder_of(target));
    struct stat t {};
    if (!r.placed) {
      if (own_regular(tmp, t) && ::unlink(tmp.c_str()) == 0) r.names.push_back(tmp);
      remove_beside(tmp);
      continue;
    }
    const unsigned long long ino = std::strtoull(fields[i + 2].c_str(), nullptr, 10);
    struct stat n {};
    if (::lstat(target.c_str(), &n) == 0 && static_cast<unsigned long long>(n.st_ino) == ino) {
      // Renamed; a set that exchanged the names left the old file under
      // the temporary's, one that linked the name the new file's second
      // name: either goes now.
      if (own_regular(tmp, t)) (void)::unlink(tmp.c_str());
      continue;
    }
    if (own_regular(tmp, t) && static_cast<unsigned long long>(t.st_ino) == ino &&
        ::rename(tmp.c_str(), target.c_str()) == 0) {
      r.names.push_back(target);
      continue;
    }
    r.why += (r.why.empty() ? "" : "; ") + target + " could not be put in place (" + tmp + " is gone)";
  }
  finish_asides(asides);
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  for (const std::string& f : folders) sync_folder(f);
  ::unlink(journal.c_str());
  remove_beside(journal);
  sync_folder(folder_of(journal));
  return r;
}

namespace {

constexpr char kSetJournalLead[] = ".dvset-";
constexpr char kSetJournalEnd[] = ".journal";

// Holds the stop signals back in the calling thread from now to its end.
void hold_stops_to_the_end() {
  sigset_t stops;
  sigemptyset(&stops);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stops, sig);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
}

}  // namespace

std::string set_journal_name(pid_t pid, unsigned long long start) {
  return kSetJournalLead + std::to_string(pid) + "-" + std::to_string(start) + kSetJournalEnd;
}

bool parse_set_journal_name(const std::string& leaf, pid_t& pid, unsigned long long& start) {
  const std::size_t lead = sizeof kSetJournalLead - 1, end = sizeof kSetJournalEnd - 1;
  if (leaf.size() <= lead + end || leaf.compare(0, lead, kSetJournalLead) != 0 ||
      leaf.compare(leaf.size() - end, end, kSetJournalEnd) != 0)
    return false;
  const std::string mid = leaf.substr(lead, leaf.size() - lead - end);
  const std::size_t dash = mid.find('-');
  if (dash == 0 || dash == std::string::npos || dash + 1 == mid.size()) return false;
  for (std::size_t i = 0; i < mid.size(); ++i)
    if (i != dash && (mid[i] < '0' || mid[i] > '9')) return false;
  if (dash > 10 || mid.size() - dash - 1 > 19) return false;
  const unsigned long long p = std::strtoull(mid.c_str(), nullptr, 10);
  if (p == 0 || p > 0x7fffffffULL) return false;
  pid = static_cast<pid_t>(p);
  start = std::strtoull(mid.c_str() + dash + 1, nullptr, 10);
  return true;
}

int put_set_in_place(const std::vector<made_file>& files, std::string& failed) {
  failed.clear();
  if (files.empty()) return 0;
  hold_stops_to_the_end();
  auto discard_all = [&files] {
    for (const made_file& f : files) discard_temp(f.tmp);
  };
  // Each file whole on the disk, and each name one a file can take.
  // The record names each file by its whole path, so that a program in
  // another current folder finishes the same files.
  auto whole = [](const std::string& name) {
    std::string d = absolute_folder(folder_of(name));
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return (d == "/" ? d : d + "/") + name.substr(name.rfind('/') + 1);
  };
  std::vector<journal_file> done;
  for (const made_file& f : files) {
    const int fd = ::open(f.tmp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat sb {};
    int e = fd < 0 || ::fstat(fd, &sb) != 0 || ::fsync(fd) != 0 ? errno : 0;
    if (fd >= 0) ::close(fd);
    struct stat there {};
    if (e == 0 && ::lstat(f.target.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) e = EISDIR;
    if (e != 0) {
      failed = f.target;
      discard_all();
      return e;
    }
    done.push_back({whole(f.tmp), whole(f.target), static_cast<unsigned long long>(sb.st_ino)});
  }
  // One record in each folder of the set, each naming the others' folders;
  // a set of one file needs none, its one rename is whole or not done.
  std::vector<std::string> folders;
  for (const journal_file& j : done) {
    const std::string d = folder_of(j.target);
    if (std::find(folders.begin(), folders.end(), d) == folders.end()) folders.push_back(d);
  }
  const std::string leaf = set_journal_name(::getpid(), process_start_ticks());
  std::vector<std::string> records;
  auto remove_records = [&records] {
    for (const std::string& r : records) {
      ::unlink(r.c_str());
      sync_folder(folder_of(r));
    }
  };
  for (const std::string& d : folders) {
    if (files.size() == 1) break;
    std::vector<std::string> made_for{d};
    for (const std::string& o : folders)
      if (o != d) made_for.push_back(o);
    std::vector<journal_file> here;
    for (const journal_file& j : done)
      if (folder_of(j.target) == d) here.push_back(j);
    const std::string record = (d == "/" ? d : d + "/") + leaf;
    if (const int e = write_whole(record, journal_text(true, made_for, here) + aside_entries_text(here), true);
        e != 0) {
      failed = record;
      remove_records();
      discard_all();
      return e;
    }
    records.push_back(record);
  }
  std::vector<name_taken> how(files.size(), name_taken::nothing_there);
  std::vector<std::string> aside(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files.size() > 1) aside[i] = aside_name(files[i].tmp);
    if (const int e = take_name(files[i].tmp, files[i].target, aside[i], how[i]); e != 0) {
      // Undone, the last first: every name holds what it held before.
      for (std::size_t k = i; k-- > 0;) give_name_back(files[k].tmp, files[k].target, aside[k], how[k]);
      for (const std::string& d : folders) sync_folder(d);
      failed = files[i].target;
      remove_records();
      discard_all();
      return e;
    }
  }
  for (const std::string& d : folders) sync_folder(d);
  // The old files, under the temporaries' names since the exchanges or
  // kept aside, go.
  for (std::size_t i = 0; i < files.size(); ++i) {
    drop_earlier(files[i].tmp, aside[i], how[i]);
    done_in_flight(files[i].tmp);
  }
  remove_records();
  return 0;
}

std::vector<finished_file_set> finish_interrupted_sets(const std::string& folder) {
  std::vector<finished_file_set> finished;
  const std::string dir = folder.empty() ? std::string(".") : folder;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return finished;
  std::vector<std::string> left;
  while (const dirent* e = ::readdir(d)) {
    pid_t pid = 0;
    unsigned long long start = 0;
    if (parse_set_journal_name(e->d_name, pid, start) && process_has_ended(pid, start)) left.push_back(e->d_name);
  }
  ::closedir(d);
  std::sort(left.begin(), left.end());
  for (const std::string& n : left) finished.push_back(finish_file_set(dir + "/" + n));
  return finished;
}

}  // namespace rt
