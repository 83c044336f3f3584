#include "runtime/file_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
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

std::string leaf_of(const std::string& name) { return name.substr(name.rfind('/') + 1); }
std::string in_folder(const std::string& folder, const std::string& leaf) {
  return (folder == "/" ? folder : folder + "/") + leaf;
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

}  // namespace

// put_set_in_place, with the stop signals held back only while it works
// when TO_THE_END is false (an orchestrator goes on after its set).
int put_in_place(const std::vector<made_file>& files, std::string& failed, bool to_the_end);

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
  // The programs' commit: every name new, or, a rename refused, every name
  // as it was (the undo recorded). Its records finish it after a kill; the
  // journal goes once they do.
  std::vector<made_file> files;
  for (const entry& e : entries_) files.push_back({e.tmp, e.target});
  std::string failed;
  const int err = put_in_place(files, failed, false);
  entries_.clear();
  if (err != 0) why = "Cannot put " + failed + " in place: " + std::strerror(err);
  ::unlink(journal_.c_str());
  done_in_flight(journal_);
  sync_folder(folder_of(journal_));
  journal_made_ = false;
  return err;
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
    r.kept = r.foreign = true;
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
    r.kept = r.foreign = true;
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
  // Only what its own maker made beside the names of its folders: each
  // temporary named as make_temp_beside names one for its name, all with
  // one maker's marks, in a folder the journal was made for. Anything else
  // is no journal of this system's, and touches nothing.
  std::string bad = named ? std::string() : "it names no folder it was made for";
  std::string marks;
  for (std::size_t i = 0; bad.empty() && i + width <= fields.size(); i += width) {
    const std::string& tmp = fields[i];
    const std::string& target = fields[i + 1];
    const std::string tleaf = leaf_of(target), leaf = leaf_of(tmp);
    const std::size_t at = leaf.rfind(".dvtmp-");
    bool in_its_folders = false;
    for (const std::string& f : r.made_for) in_its_folders = in_its_folders || same_folder(f, folder_of(target));
    if (tmp.empty() || target[0] != '/' || tleaf.empty() || tleaf == "." || tleaf == ".." ||
        folder_of(tmp) != folder_of(target) || target.find("/../") != std::string::npos ||
        target.find("/./") != std::string::npos || !in_its_folders)
      bad = "it names " + target + ", no file of the folders it was made for";
    else if (leaf[0] != '.' || at == std::string::npos || at < 2 || tleaf.compare(0, at - 1, leaf, 1, at - 1) != 0 ||
             (!marks.empty() && leaf.substr(at, leaf.size() - at - 6) != marks))
      bad = tmp + " is not a temporary its maker made for " + target;
    else if (marks.empty())
      marks = leaf.substr(at, leaf.size() - at - 6);
  }
  if (!bad.empty()) {
    r.why = journal + " is not a journal this system wrote (" + bad + "): left as it is, nothing done";
    r.kept = r.foreign = true;
    return r;
  }
  // The records of the programs' commit in its folders first: a kill among
  // the renames left the set to them, and the temporaries hold its files.
  for (const std::string& f : r.made_for)
    for (const finished_file_set& s : finish_interrupted_sets(f))
      if (s.kept) {
        r.why = sets_left_unfinished({s});
        r.kept = true;
        return r;
      }
  std::vector<std::string> folders{folder_of(journal)};
  for (std::size_t i = 0; i + width <= fields.size(); i += width) {
    const std::string& tmp = fields[i];
    const std::string& target = fields[i + 1];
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

// The record of a set being put in place. Its first line names the form,
// its second what the maker was doing ("placing": the renames; "undoing":
// giving every name back what it held, after a refused rename). Then one
// line per entry: its kind, a space, the kind's fields each ended by a NUL
// (no name holds one), a newline; the last line "end" with no fields, so
// a record cut short is no record. A kind this build does not know makes
// the record one of another form, left as it is. Every name is a leaf name
// in the record's own folder; the set's other folders are named by their
// whole path (each holds a record of the same leaf name).
constexpr char kRecordForm[] = "file set record 2\n";
constexpr char kPlacingState[] = "placing\n";
constexpr char kUndoingState[] = "undoing\n";
struct record_kind {
  const char* word;
  std::size_t fields;
};
// "file": the temporary, the name it takes, and what the new file is known
// by whatever mount shows it: its size and its modification time (seconds,
// nanoseconds). "other": another folder of the set. "aside": where a file
// system that exchanges no names keeps the earlier file under a name of a
// "file" entry until the set is whole (runtime/name_place.h), and that
// name; it is written before the first rename, whether or not a rename
// needs it.
constexpr record_kind kRecordKinds[] = {{"file", 5}, {"other", 1}, {"aside", 2}, {"end", 0}};

// Holds the stop signals back in the calling thread from now to its end.
void hold_stops_to_the_end() {
  sigset_t stops;
  sigemptyset(&stops);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stops, sig);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
}


// What a file of a set is known by on any mount of its folder.
struct file_identity {
  unsigned long long size = 0, sec = 0, nsec = 0;
};
file_identity identity_of(const struct stat& sb) {
  return {static_cast<unsigned long long>(sb.st_size), static_cast<unsigned long long>(sb.st_mtim.tv_sec),
          static_cast<unsigned long long>(sb.st_mtim.tv_nsec)};
}

struct record_file {
  std::string tmp, target;  // leaf names
  file_identity id;
};
struct record_aside {
  std::string aside, target;  // leaf names
};
struct set_record {
  bool undoing = false;
  std::vector<record_file> files;
  std::vector<std::string> others;
  std::vector<record_aside> asides;
};

std::string record_text(const set_record& r) {
  std::string t = kRecordForm;
  t += r.undoing ? kUndoingState : kPlacingState;
  for (const std::string& o : r.others) t += std::string("other ") + o + '\0' + '\n';
  for (const record_file& f : r.files)
    t += "file " + f.tmp + '\0' + f.target + '\0' + std::to_string(f.id.size) + '\0' + std::to_string(f.id.sec) +
         '\0' + std::to_string(f.id.nsec) + '\0' + '\n';
  for (const record_aside& a : r.asides) t += "aside " + a.aside + '\0' + a.target + '\0' + '\n';
  return t + "end \n";
}

bool number_field(const std::string& f, unsigned long long& v) {
  if (f.empty() || f.size() > 20 || !std::all_of(f.begin(), f.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  v = std::strtoull(f.c_str(), nullptr, 10);
  return true;
}

// A leaf name of the folder: no slash, neither "." nor "..".
bool plain_leaf(const std::string& n) { return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos; }

// Reads TEXT as a record of the process PID, START: "" or why it is none.
std::string parse_record(const std::string& text, pid_t pid, unsigned long long start, set_record& r) {
  if (text.rfind(kRecordForm, 0) != 0) return "it is not in the form this system writes its records in";
  std::size_t p = sizeof kRecordForm - 1;
  if (text.compare(p, sizeof kPlacingState - 1, kPlacingState) == 0) r.undoing = false;
  else if (text.compare(p, sizeof kUndoingState - 1, kUndoingState) == 0) r.undoing = true;
  else return "it says neither that its files were being put in place nor that they were being given back";
  p += sizeof kPlacingState - 1;
  const std::string marks = ".dvtmp-" + std::to_string(pid) + "-" + std::to_string(start) + "-";
  const std::string aside_marks = ".dvwas-" + std::to_string(pid) + "-" + std::to_string(start) + "-";
  for (;;) {
    const std::size_t space = text.find(' ', p);
    if (space == std::string::npos) return "it was cut short";
    const std::string word = text.substr(p, space - p);
    const record_kind* kind = nullptr;
    for (const record_kind& k : kRecordKinds)
      if (word == k.word) kind = &k;
    if (kind == nullptr) return "it holds an entry of a kind this system does not know (\"" + word + "\")";
    p = space + 1;
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < kind->fields; ++i) {
      const std::size_t nul = text.find('\0', p);
      if (nul == std::string::npos) return "it was cut short";
      fields.push_back(text.substr(p, nul - p));
      p = nul + 1;
    }
    if (p >= text.size() || text[p] != '\n') return "an entry \"" + word + "\" of it is not whole";
    ++p;
    if (word == "end") return p == text.size() ? std::string() : "it goes on after its end";
    if (word == "other") {
      if (fields[0].empty() || fields[0][0] != '/') return "a folder it names is not a whole path";
      r.others.push_back(fields[0]);
      continue;
    }
    if (word == "aside") {
      // Beside a name the record puts in place, with the maker's marks.
      record_aside a{fields[0], fields[1]};
      const std::size_t at = a.aside.find(aside_marks);
      bool named = false;
      for (const record_file& f : r.files) named = named || f.target == a.target;
      if (!plain_leaf(a.aside) || !plain_leaf(a.target) || !named)
        return "it names a file outside its own folder (\"" + a.aside + "\")";
      if (!is_aside_of(a.aside, a.target) || at == std::string::npos || a.aside.size() != at + aside_marks.size() + 6)
        return "\"" + a.aside + "\" is not a name its maker keeps an earlier \"" + a.target + "\" under";
      r.asides.push_back(std::move(a));
      continue;
    }
    record_file f{fields[0], fields[1], {}};
    if (!plain_leaf(f.tmp) || !plain_leaf(f.target) || f.tmp == f.target)
      return "it names a file outside its own folder (\"" + f.target + "\")";
    // A temporary of this maker's, made beside its name: "." + the name
    // (cut when long) + the maker's marks + six letters or digits.
    const std::size_t at = f.tmp.find(marks);
    if (f.tmp[0] != '.' || at == std::string::npos || at < 2 ||
        f.target.compare(0, at - 1, f.tmp, 1, at - 1) != 0 || f.tmp.size() != at + marks.size() + 6)
      return "\"" + f.tmp + "\" is not a temporary its maker made for \"" + f.target + "\"";
    if (!number_field(fields[2], f.id.size) || !number_field(fields[3], f.id.sec) ||
        !number_field(fields[4], f.id.nsec))
      return "it does not say what its file \"" + f.target + "\" is";
    r.files.push_back(std::move(f));
  }
}

// Writes the record R whole under NAME, on the disk, with its folder's
// entry, before it returns; its maker's lock held on it from before it
// takes the name (FD, which replaces an earlier record's). The mode the
// folder's other new files get, so that whoever may run there reads it.
int write_record(const std::string& name, const set_record& r, int& fd) {
  std::string tmp;
  const int nfd = make_temp_beside(name, tmp);
  if (nfd < 0) return errno;
  int e = ::flock(nfd, LOCK_EX) == 0 && ::fchmod(nfd, new_file_mode()) == 0 && write_all(nfd, record_text(r)) &&
                  ::fsync(nfd) == 0
              ? 0
              : errno;
  if (e == 0) e = commit_temp(tmp, name);
  if (e != 0) {
    ::close(nfd);
    discard_temp(tmp);
    return e == 0 ? EIO : e;
  }
  sync_folder(folder_of(name));
  if (fd >= 0) ::close(fd);
  fd = nfd;
  return 0;
}

// Takes the maker's lock of the record or of a record's temporary FD: free
// only once its maker has ended, however it ended, whichever process
// namespace it ran in.
bool maker_lock_free(int fd) {
  int got;
  do got = ::flock(fd, LOCK_EX | LOCK_NB);
  while (got != 0 && errno == EINTR);
  return got == 0;
}

int open_for_lock(int dfd, const std::string& leaf) {
  int fd = ::openat(dfd, leaf.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd = ::openat(dfd, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  return fd;
}

// A record's own temporary: "." + a record's name + the temporary mark.
bool record_temp_name(const std::string& n) {
  const std::string lead = std::string(".") + kSetJournalLead;
  return n.rfind(lead, 0) == 0 && n.find(std::string(kSetJournalEnd) + ".dvtmp-") != std::string::npos;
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
  return put_in_place(files, failed, true);
}

int put_in_place(const std::vector<made_file>& files, std::string& failed, bool to_the_end) {
  failed.clear();
  if (files.empty()) return 0;
  if (to_the_end) hold_stops_to_the_end();
  const stops_held held;
  auto discard_all = [&files] {
    for (const made_file& f : files) discard_temp(f.tmp);
  };
  // Each file whole on the disk, and each name one a file can take. The
  // set's folders are named by their whole paths, so that a program in
  // another current folder finds the same ones.
  std::vector<file_identity> ids;
  for (const made_file& f : files) {
    const int fd = ::open(f.tmp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat sb {};
    int e = fd < 0 || ::fstat(fd, &sb) != 0 || ::fsync(fd) != 0 ? errno : 0;
    if (fd >= 0) ::close(fd);
    struct stat there {};
    if (e == 0 && ::lstat(f.target.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) e = EISDIR;
    if (e == 0 && folder_of(f.tmp) != folder_of(f.target)) e = EXDEV;
    if (e != 0) {
      failed = f.target;
      discard_all();
      return e;
    }
    ids.push_back(identity_of(sb));
  }
  // One record in each folder of the set, each naming the others' folders;
  // a set of one file needs none, its one rename is whole or not done.
  // One folder under two names ("." and its whole path, or a link to it)
  // is one folder: its files share one record.
  std::vector<std::string> folders, whole, keys;
  std::vector<std::size_t> folder_at;
  for (const made_file& f : files) {
    const std::string d = folder_of(f.target);
    std::string w = absolute_folder(d);
    while (w.size() > 1 && w.back() == '/') w.pop_back();
    struct stat sb {};
    const std::string key = ::stat(d.c_str(), &sb) == 0
                                ? std::to_string(sb.st_dev) + ":" + std::to_string(sb.st_ino)
                                : w;
    const auto at = std::find(keys.begin(), keys.end(), key);
    folder_at.push_back(static_cast<std::size_t>(at - keys.begin()));
    if (at == keys.end()) {
      keys.push_back(key);
      folders.push_back(d);
      whole.push_back(w);
    }
  }
  const std::string leaf = set_journal_name(::getpid(), process_start_ticks());
  std::vector<set_record> kept(folders.size());
  std::vector<std::string> records;
  std::vector<int> locks;
  auto remove_records = [&records, &locks] {
    for (std::size_t i = 0; i < records.size(); ++i) {
      ::unlink(records[i].c_str());
      sync_folder(folder_of(records[i]));
      ::close(locks[i]);
    }
    records.clear();
    locks.clear();
  };
  for (std::size_t d = 0; d < folders.size() && files.size() > 1; ++d) {
    set_record& r = kept[d];
    for (std::size_t o = 0; o < folders.size(); ++o)
      if (o != d) r.others.push_back(whole[o]);
    for (std::size_t i = 0; i < files.size(); ++i)
      if (folder_at[i] == d) {
        r.files.push_back({leaf_of(files[i].tmp), leaf_of(files[i].target), ids[i]});
        r.asides.push_back({leaf_of(aside_name(files[i].tmp)), leaf_of(files[i].target)});
      }
    const std::string record = in_folder(folders[d], leaf);
    int fd = -1;
    if (const int e = write_record(record, r, fd); e != 0) {
      failed = record;
      remove_records();
      discard_all();
      return e;
    }
    records.push_back(record);
    locks.push_back(fd);
  }
  std::vector<name_taken> how(files.size(), name_taken::nothing_there);
  std::vector<std::string> aside(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files.size() > 1) aside[i] = aside_name(files[i].tmp);
    if (const int e = take_name(files[i].tmp, files[i].target, aside[i], how[i]); e != 0) {
      // The undo is recorded first: a kill inside it ends undone, never
      // completed by the next program.
      for (std::size_t d = 0; d < records.size(); ++d) {
        kept[d].undoing = true;
        (void)write_record(records[d], kept[d], locks[d]);
      }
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

namespace {

// Does what the record LEAF in the folder DFD (named FOLDER) of a stopped
// maker asks, its maker's lock held in LOCK: the set completed, or, for a
// record of an undo, given back. Only the files it names beside it are
// touched, and of those only the files of the record's owner OWNER that
// are the ones recorded. The record goes once all is done; else it stays,
// and WHY says what is left.
void finish_record(const std::string& folder, int dfd, const std::string& leaf, uid_t owner, const set_record& r,
                   finished_file_set& out) {
  auto look = [dfd](const std::string& n, struct stat& sb) {
    return ::fstatat(dfd, n.c_str(), &sb, AT_SYMLINK_NOFOLLOW) == 0;
  };
  auto is_new = [&](const struct stat& sb, const record_file& f) {
    const file_identity id = identity_of(sb);
    return S_ISREG(sb.st_mode) && sb.st_uid == owner && id.size == f.id.size && id.sec == f.id.sec &&
           id.nsec == f.id.nsec;
  };
  // A name whose entry is the owner's regular file, or nothing.
  auto owners = [&](const struct stat& sb) { return S_ISREG(sb.st_mode) && sb.st_uid == owner; };
  std::string left;
  auto cannot = [&](const std::string& what) { left += (left.empty() ? "" : "; ") + what; };
  for (const record_file& f : r.files) {
    struct stat t {}, n {};
    const bool has_tmp = look(f.tmp, t), has_target = look(f.target, n);
    const std::string target = in_folder(folder, f.target), tmp = in_folder(folder, f.tmp);
    if (r.undoing) {
      if (has_target && is_new(n, f)) {
        // The new file goes; the earlier one, under the temporary's name
        // since the exchange (or aside, given back below), comes back. A
        // temporary that is a second name of the new file (a link took the
        // name, which held nothing) goes with it.
        const bool second_name = has_tmp && t.st_dev == n.st_dev && t.st_ino == n.st_ino;
        const int e = has_tmp && !second_name
                          ? (owners(t) ? (::renameat(dfd, f.tmp.c_str(), dfd, f.target.c_str()) == 0 ? 0 : errno)
                                       : EPERM)
                          : (::unlinkat(dfd, f.target.c_str(), 0) == 0 ? 0 : errno);
        if (e == 0 && second_name) (void)::unlinkat(dfd, f.tmp.c_str(), 0);
        if (e != 0) cannot(target + " could not be given back its earlier file: " + std::strerror(e));
        else out.names.push_back(target);
      } else if (has_tmp && is_new(t, f) && ::unlinkat(dfd, f.tmp.c_str(), 0) != 0) {
        cannot(tmp + " could not be removed: " + std::strerror(errno));
      }
      continue;
    }
    if (has_target && is_new(n, f)) {
      // Renamed; the exchange left the earlier file under the temporary's
      // name, a link that took the name a second name of the new file:
      // either goes now.
      if (has_tmp && owners(t) && (!is_new(t, f) || (t.st_dev == n.st_dev && t.st_ino == n.st_ino)))
        (void)::unlinkat(dfd, f.tmp.c_str(), 0);
      continue;
    }
    if (!has_tmp || !is_new(t, f)) {
      cannot(target + " cannot be put in place: its new file " + tmp +
             (has_tmp ? " is no longer the one the run made" : " is gone"));
      continue;
    }
    if (has_target && !owners(n)) {
      cannot(target + " is not a file of the record's maker: it stays as it is");
      continue;
    }
    if (::renameat(dfd, f.tmp.c_str(), dfd, f.target.c_str()) != 0) {
      cannot(target + " could not be put in place: " + std::strerror(errno));
      continue;
    }
    out.names.push_back(target);
  }
  // The earlier files kept aside: given back where the set is undone, or
  // where its name holds nothing (the new file was lost); dropped where
  // the name holds the new file. One whose name holds another file stays,
  // with the record, which says why.
  for (const record_aside& a : r.asides) {
    struct stat n {};
    const bool has_target = look(a.target, n);
    bool now_new = false;
    for (const record_file& f : r.files) now_new = now_new || (f.target == a.target && has_target && is_new(n, f));
    if (r.undoing ? now_new : has_target && !now_new) continue;
    const bool back = r.undoing || !has_target;
    if (const int e = finish_aside_at(dfd, a.aside, a.target, owner, back); e != 0)
      cannot(back ? in_folder(folder, a.target) + " could not be given back its earlier file, kept as " +
                        in_folder(folder, a.aside) + ": " + std::strerror(e)
                  : in_folder(folder, a.aside) + ", the earlier file of " + in_folder(folder, a.target) +
                        ", could not be removed: " + std::strerror(e));
  }
  sync_folder(folder);
  if (!left.empty()) {
    out.why = left;
    out.kept = true;
    return;
  }
  (void)::unlinkat(dfd, leaf.c_str(), 0);
  sync_folder(folder);
}

// The records in FOLDER whose makers' locks are free, finished; their
// other folders' records of the same name with them; the records' own
// temporaries a stopped maker left, removed. DONE: the folders finished
// (each once).
void finish_folder(const std::string& folder, std::vector<std::string>& done,
                   std::vector<finished_file_set>& finished) {
  struct stat fsb {};
  if (::stat(folder.c_str(), &fsb) != 0) return;
  const std::string key = std::to_string(fsb.st_dev) + ":" + std::to_string(fsb.st_ino);
  if (std::find(done.begin(), done.end(), key) != done.end()) return;
  done.push_back(key);
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  DIR* d = ::fdopendir(::dup(dfd));
  std::vector<std::string> records, temps;
  if (d != nullptr) {
    while (const dirent* e = ::readdir(d)) {
      pid_t pid = 0;
      unsigned long long start = 0;
      if (parse_set_journal_name(e->d_name, pid, start)) records.push_back(e->d_name);
      else if (record_temp_name(e->d_name)) temps.push_back(e->d_name);
    }
    ::closedir(d);
  }
  std::sort(records.begin(), records.end());
  std::vector<std::string> next;
  std::size_t again = 0;  // records looked at once more (each replaced while waited for)
  for (std::size_t at = 0; at < records.size(); ++at) {
    const std::string n = records[at];
    pid_t pid = 0;
    unsigned long long start = 0;
    (void)parse_set_journal_name(n, pid, start);
    const int fd = open_for_lock(dfd, n);
    finished_file_set f;
    f.found = true;
    f.placed = true;
    f.record = in_folder(folder, n);
    if (fd < 0) {
      // One this user may not read (an earlier build's private mode) is
      // named; a folder or a link under such a name is no record.
      if (errno == EACCES) {
        f.why = std::string("it cannot be read: ") + std::strerror(EACCES);
        f.kept = true;
        finished.push_back(std::move(f));
      }
      continue;
    }
    struct stat sb {};
    if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
      ::close(fd);
      f.why = "it is not a file";
      f.kept = f.foreign = true;
      finished.push_back(std::move(f));
      continue;
    }
    // A maker that still puts its set in place (in this process namespace
    // or another's) is waited for: its renames are short, and what it
    // leaves is its set whole, or given back.
    if (!maker_lock_free(fd)) {
      int got;
      do got = ::flock(fd, LOCK_EX);
      while (got != 0 && errno == EINTR);
      if (got != 0 || ::fstat(fd, &sb) != 0 || sb.st_nlink == 0) {
        // Gone with its set, or replaced by its maker's record of an undo,
        // which is waited for in turn.
        ::close(fd);
        if (got == 0 && again++ < 8) records.push_back(n);
        continue;
      }
    }
    std::string text;
    const int e = read_bounded(fd, kJobInputBytes, text);
    set_record r;
    const std::string bad = e != 0 ? std::string("it cannot be read: ") + std::strerror(e) : parse_record(text, pid, start, r);
    if (!bad.empty()) {
      f.why = bad;
      f.kept = f.foreign = true;
    } else {
      finish_record(folder, dfd, n, sb.st_uid, r, f);
      for (const std::string& o : r.others) next.push_back(o);
    }
    ::close(fd);
    finished.push_back(std::move(f));
  }
  for (const std::string& n : temps) {
    const int fd = open_for_lock(dfd, n);
    struct stat sb {};
    if (fd >= 0 && ::fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode) && sb.st_size > 0 && maker_lock_free(fd))
      (void)::unlinkat(dfd, n.c_str(), 0);
    if (fd >= 0) ::close(fd);
  }
  ::close(dfd);
  for (const std::string& o : next) finish_folder(o, done, finished);
}

}  // namespace

std::vector<finished_file_set> finish_interrupted_sets(const std::string& folder) {
  std::vector<finished_file_set> finished;
  std::vector<std::string> done;
  finish_folder(folder.empty() ? std::string(".") : folder, done, finished);
  return finished;
}

int make_output_beside(const std::string& target, std::string& tmp) {
  // What a stopped run (SIGKILL, a crash) left of this output goes before
  // the new one is made: the model run again alone after such a stop takes
  // back what it left, as the next job's sweep does in a job's folder.
  (void)remove_left_temporaries(folder_of(target), leaf_of(target));
  const int fd = make_temp_beside(target, tmp);
  if (fd < 0) return -1;
  if (::fchmod(fd, new_file_mode()) != 0) {
    const int e = errno;
    ::close(fd);
    discard_temp(tmp);
    tmp.clear();
    errno = e;
    return -1;
  }
  return fd;
}

namespace {

// Whether the entry N of the folder DFD is a temporary as make_temp_beside
// makes one (SB its status, PID and START its maker's marks): a regular
// file with no other name, since a link, or a file that shares its bytes
// with a name elsewhere, is not what a save made.
bool temporary_entry(int dfd, const std::string& n, struct stat& sb, pid_t& pid, unsigned long long& start) {
  return parse_temp_beside_name(n, pid, start) && ::fstatat(dfd, n.c_str(), &sb, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(sb.st_mode) && sb.st_nlink == 1;
}

}  // namespace

std::vector<std::pair<std::string, uid_t>> others_left_temporaries_of(const std::string& target) {
  std::vector<std::pair<std::string, uid_t>> others;
  const std::string leaf = leaf_of(target);
  if (leaf.empty() || !temp_name_fits(leaf)) return others;
  DIR* d = ::opendir(folder_of(target).c_str());
  if (d == nullptr) return others;
  const std::string prefix = "." + leaf + ".dvtmp-";
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    pid_t pid = 0;
    unsigned long long start = 0;
    struct stat sb {};
    if (n.compare(0, prefix.size(), prefix) == 0 && temporary_entry(::dirfd(d), n, sb, pid, start) &&
        sb.st_uid != ::geteuid() && process_has_ended(pid, start))
      others.emplace_back(n, sb.st_uid);
  }
  ::closedir(d);
  std::sort(others.begin(), others.end());
  return others;
}

std::string user_name(uid_t uid) {
  const passwd* pw = ::getpwuid(uid);
  return pw != nullptr && pw->pw_name != nullptr ? std::string(pw->pw_name) : "user id " + std::to_string(uid);
}

std::vector<std::string> others_leftovers_passed_over(const std::string& lock, int fd, const std::string& leaf,
                                                      const std::string& shown) {
  static std::mutex guard;
  static std::vector<std::string> named;
  std::vector<std::pair<std::string, uid_t>> left;  // (leaf, user), temporaries first
  std::vector<bool> temporary;
  if (!leaf.empty())
    for (const auto& l : others_left_temporaries_of(in_folder(folder_of(lock), leaf))) {
      left.push_back(l);
      temporary.push_back(true);
    }
  struct stat sb {};
  if (fd >= 0 && ::fstat(fd, &sb) == 0 && sb.st_uid != ::geteuid()) {
    left.emplace_back(leaf_of(lock), sb.st_uid);
    temporary.push_back(false);
  }
  std::vector<std::string> said;
  const std::lock_guard<std::mutex> hold(guard);
  for (std::size_t i = 0; i < left.size(); ++i) {
    const std::string path = in_folder(shown, left[i].first);
    if (std::find(named.begin(), named.end(), path) != named.end()) continue;
    named.push_back(path);
    const std::string user = user_name(left[i].second);
    said.push_back("Left '" + path + "', " + (temporary[i] ? "a temporary file" : "the lock file") +
                   " that a stopped run of " + user + "'s left: only a run of " + user + "'s, or " + user +
                   ", removes it.");
  }
  return said;
}

std::vector<std::string> remove_left_temporaries(const std::string& folder, const std::string& of_target,
                                                 std::vector<std::pair<std::string, uid_t>>* others) {
  std::vector<std::string> removed;
  // The temporaries of one name: those under its whole name (a name long
  // enough to be cut for some maker's number is left to the folder's sweep).
  const std::string prefix = of_target.empty() ? std::string() : "." + of_target + ".dvtmp-";
  if (!of_target.empty() && !temp_name_fits(of_target)) return removed;
  DIR* d = folder.empty() ? nullptr : ::opendir(folder.c_str());
  if (d == nullptr) return removed;
  const int dfd = ::dirfd(d);
  struct left_file {
    std::string name;
    dev_t dev;
    ino_t ino;
  };
  std::vector<left_file> left;
  bool journals = false;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    pid_t pid = 0;
    unsigned long long start = 0;
    if (parse_set_journal_name(n, pid, start)) {
      journals = true;
      continue;
    }
    if (!prefix.empty() && n.compare(0, prefix.size(), prefix) != 0) continue;
    struct stat sb {};
    if (!temporary_entry(dfd, n, sb, pid, start)) continue;
    // Another user's is that user's to remove: only named.
    if (sb.st_uid != ::geteuid()) {
      if (others != nullptr && process_has_ended(pid, start)) others->emplace_back(n, sb.st_uid);
      continue;
    }
    if (process_has_ended(pid, start)) left.push_back({n, sb.st_dev, sb.st_ino});
  }
  // A set a stopped program was putting in place is finished first: the
  // temporaries its record names are its new files, not what a stop left.
  // A record that stays (it could not be finished) keeps its files.
  if (journals)
    for (const finished_file_set& f : finish_interrupted_sets(folder)) {
      if (!f.kept) continue;
      pid_t pid = 0;
      unsigned long long start = 0;
      if (!parse_set_journal_name(leaf_of(f.record), pid, start)) continue;
      const std::string marks = ".dvtmp-" + std::to_string(pid) + "-" + std::to_string(start) + "-";
      left.erase(std::remove_if(left.begin(), left.end(),
                                [&marks](const left_file& l) { return l.name.find(marks) != std::string::npos; }),
                 left.end());
    }
  std::vector<std::pair<dev_t, ino_t>> ids;
  for (const left_file& f : left) ids.emplace_back(f.dev, f.ino);
  const std::vector<bool> held = held_open(ids);
  for (std::size_t i = 0; i < left.size(); ++i) {
    const left_file& f = left[i];
    struct stat sb {};
    // Still the file looked at.
    if (held[i] || ::fstatat(dfd, f.name.c_str(), &sb, AT_SYMLINK_NOFOLLOW) != 0 || sb.st_dev != f.dev ||
        sb.st_ino != f.ino)
      continue;
    if (::unlinkat(dfd, f.name.c_str(), 0) == 0) removed.push_back(f.name);
  }
  ::closedir(d);
  std::sort(removed.begin(), removed.end());
  if (others != nullptr) std::sort(others->begin(), others->end());
  return removed;
}

std::string finish_sets_before_opening(const std::string& file) {
  static std::mutex lock;
  static std::vector<std::pair<std::string, std::string>> seen;  // a folder's device:inode, what stays there
  const std::string folder = folder_of(file);
  struct stat sb {};
  if (::stat(folder.c_str(), &sb) != 0) return {};
  const std::string key = std::to_string(sb.st_dev) + ":" + std::to_string(sb.st_ino);
  const std::lock_guard<std::mutex> hold(lock);
  for (const auto& [k, left] : seen)
    if (k == key) return left;
  seen.emplace_back(key, sets_left_unfinished(finish_interrupted_sets(folder)));
  return seen.back().second;
}

std::string sets_left_unfinished(const std::vector<finished_file_set>& sets) {
  std::string text;
  for (const finished_file_set& f : sets)
    if (f.kept && f.foreign)
      text += (text.empty() ? "" : "\n") + f.record + " is no record of a set of outputs this system made (" +
              f.why + "): it is left as it is, and nothing in its folder is read while it is there. Look at it, "
              "and remove it if no run of yours was stopped there.";
    else if (f.kept)
      text += (text.empty() ? "" : "\n") + std::string("A run stopped while it put its outputs in place left ") +
              f.record + ", which cannot be finished: " + f.why +
              ". Its folder holds outputs of two runs, and nothing there is read until the record is finished: "
              "make the names it names writable (or put back the file it misses) and run again, which "
              "finishes it; or remove it and run the model again.";
  return text;
}

}  // namespace rt
