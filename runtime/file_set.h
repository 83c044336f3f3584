// Files replaced as one: a command that writes many files (new results, their
// records, the state the next run reads) must leave either all of them new
// or all of them as they were, whatever stops it and whichever write fails.
//
// Each file is written under a temporary name beside its own (`stage`, made
// by make_temp_beside, so that a stop by SIGTERM, SIGINT or SIGHUP removes
// it as it removes every file in flight), and only once every one is whole
// are they renamed over their names (`commit`): a rename replaces a link or
// another user's hard link, never writes through it.
//
// A kill (SIGKILL, a crash, the power) cannot be caught, so while the files
// are written the set keeps a journal, a small file of its own beside the
// records it belongs with, naming each temporary and its name, and the
// next run removes the temporaries it names (the old files stay). The
// renames are the programs' commit (put_set_in_place below), whose records
// finish or undo them after a kill. The journal goes when the set is put in
// place or discarded. `finish_file_set`, called by every run before it
// reads the files the set replaces, does what a killed set left.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace rt {

class file_set {
 public:
  // A set whose journal is JOURNAL (made with the set's first file). The
  // journal names the folders the set is made for: its own and ALSO_FOR
  // (those of the set's other files), so that a copy of it in another place
  // is not taken for the set of that place (finish_file_set).
  explicit file_set(std::string journal, std::vector<std::string> also_for = {});
  // What was not put in place is discarded.
  ~file_set();
  file_set(const file_set&) = delete;
  file_set& operator=(const file_set&) = delete;

  // The temporary that stands for TARGET until the set is put in place: an
  // empty file of mode MODE beside it, for the file's writer to fill (it may
  // replace it by a rename of its own). The same temporary for the same
  // TARGET. "" with errno on failure: EISDIR when TARGET is a folder (no
  // rename could replace it), or the reason the temporary or the journal
  // could not be made.
  std::string stage(const std::string& target, mode_t mode);
  // The temporary standing for TARGET, or TARGET itself when the set holds
  // no file of that name: where a file of the set is read before it is put
  // in place.
  std::string where(const std::string& target) const;
  // The names of the set, in the order they were staged.
  std::vector<std::string> targets() const;

  // Puts every file in place by put_set_in_place, with the stop signals
  // held while it works; the journal removed. 0 when all are in place.
  // Else the errno of what failed, and WHY says what: every name holds what
  // it held before and the set is discarded. PARTLY is never set now: no
  // commit leaves a part of its set in place.
  int commit(std::string& why, bool& partly);
  // Removes every temporary and the journal.
  void discard();

 private:
  struct entry {
    std::string tmp, target;
    unsigned long long ino = 0;
  };
  int write_journal(bool placing);

  std::string journal_;
  std::vector<std::string> folders_;  // the journal's own, then ALSO_FOR
  std::vector<entry> entries_;
  bool journal_made_ = false;
};

// What finish_file_set did with a journal left by a killed set.
struct finished_file_set {
  bool found = false;   // there was a journal
  bool placed = false;  // it was being put in place (else the files were still being written)
  // The temporaries removed (files still being written) or the names a
  // temporary was renamed over (being put in place).
  std::vector<std::string> names;
  // What could not be done: a journal that is not a regular file of this
  // user, or a temporary that was to be put in place and is gone.
  std::string why;
  // A journal that is not in the place it was made for (it was copied or
  // moved with its folder, or a folder it names is gone): nothing is done
  // and it stays. MADE_FOR: the folders it names, its own first.
  bool elsewhere = false;
  std::vector<std::string> made_for;
  // A record of put_set_in_place: its name; KEPT when it stays because it
  // could not be finished (WHY), FOREIGN too when it is in no form a
  // commit writes (nothing it names was touched).
  std::string record;
  bool kept = false;
  bool foreign = false;
};
// A program's outputs put in place at its end as one set: the files its
// writers made beside their names (make_output_beside) and closed, whole.
// Every temporary is made durable; then, in the folder of each file, a
// record of the set's files of that folder (naming the set's other
// folders too), whole and on the disk before the first rename; the
// renames, each one exchanging the new file with the old (so that it can
// be undone; where the file system exchanges no names, the old file kept
// under a name of its own beside it that the record names before the
// first rename: runtime/name_place.h); the folders synced; the old
// files and the records removed (a set of one file needs no record: its
// rename is done whole or not at all). A failure before the first rename leaves
// every name as it was; a rename that fails after others is undone, the
// earlier ones with it, so that every name holds what it held before. 0,
// or the errno of what failed, FAILED the name of its file (an output, or
// a record). Either way no temporary of FILES is left. From its start on,
// the calling thread holds SIGTERM, SIGINT and SIGHUP back for the rest of
// the program: a stop that comes during the renames waits for the set and
// then for the program's end, so that a program that put its outputs in
// place ends as it says it did, and one that did not ends with its error.
// After a kill (SIGKILL, a crash, the power) the next program of the
// system that runs in a folder finishes what a record there says
// (finish_interrupted_sets).
struct made_file {
  std::string tmp, target;
};
int put_set_in_place(const std::vector<made_file>& files, std::string& failed);

// The record's name in a folder, for the process of number PID and start
// START: ".dvset-" + PID + "-" + START + ".journal"; and the reverse, true
// for such a leaf name.
std::string set_journal_name(pid_t pid, unsigned long long start);
bool parse_set_journal_name(const std::string& leaf, pid_t& pid, unsigned long long& start);

// Finishes in FOLDER the sets whose programs were stopped while they put
// them in place: every record of put_set_in_place in FOLDER whose maker's
// lock is free (waited for while its maker puts its set in place) is done
// (its renames completed, or its undo ended, only of the files it names
// beside it that its run made) and removed, with the records of the same
// name in the set's other folders; one that cannot be done, or is in no
// form a commit writes, stays (`kept`). A program of the system calls it
// before it reads or writes files of a folder. What was done, one entry
// per record.
std::vector<finished_file_set> finish_interrupted_sets(const std::string& folder);

// Finishes, once per process and folder, the sets of the folder of FILE
// before a program opens FILE (to read or to write): "" or, for a record
// there that stays, what the open fails with (the same at every open of
// that folder).
std::string finish_sets_before_opening(const std::string& file);

// make_temp_beside for a file that will stand under TARGET's name: the
// temporary is given new_file_mode(), so that the renamed file has the
// rights a file made under the name would have had. What a stopped maker
// left of TARGET (remove_left_temporaries, that name only) goes first.
// -1 with errno (the temporary removed) on failure.
int make_output_beside(const std::string& target, std::string& tmp);

// The temporaries make_temp_beside made in FOLDER that a program stopped
// (SIGKILL, a crash) while it wrote them, and so had no way to remove:
// regular files of this user with no other name, named as above, whose
// maker runs no more (no process of that number and start, or one that
// has ended) and that no process of this user's has open. A file of the
// user's that only looks like a temporary (".notes.Backup", a `mktemp`
// save in flight) is never one. For a caller that holds the lock of the
// folder's runs; with OF_TARGET (a leaf name), only the temporaries of that
// one name, which `make_output_beside` takes before it makes its own. A
// record of a set of outputs seen in FOLDER is finished first
// (finish_interrupted_sets): the temporaries it names are its new files,
// not leftovers, and those of a record that stays are kept with it. The
// names removed, in order. Another user's such leftovers stay, theirs to
// remove; OTHERS, when given, gets them, in order, with their user. The
// sweep stands above the making of temporaries (runtime/file_make.h), as
// the records it finishes do.
std::vector<std::string> remove_left_temporaries(const std::string& folder, const std::string& of_target = "",
                                                 std::vector<std::pair<std::string, uid_t>>* others = nullptr);

// What remove_left_temporaries gives OTHERS for the one name TARGET (a
// file's path), with nothing removed: another user's stopped run's
// temporaries of it, which a run that writes TARGET passes over.
std::vector<std::pair<std::string, uid_t>> others_left_temporaries_of(const std::string& target);

// The name of the user UID, or "user id UID" for one the system does not know.
std::string user_name(uid_t uid);

// What a run says, once per process for each file, of another user's
// leftovers under a name it writes, which it passes over (theirs to
// remove): the temporaries a stopped run of theirs left of LEAF (a leaf
// name; none when empty) in the folder of LOCK, and LOCK, the lock file it
// has just taken as FD (or none, -1), when that file is theirs (a sticky
// folder keeps it). Each file is named in SHOWN, its folder's one name:
// "Left '<file>', a temporary file that a stopped run of stu2's left: only
// a run of stu2's, or stu2, removes it." One sentence a file, in order.
std::vector<std::string> others_leftovers_passed_over(const std::string& lock, int fd, const std::string& leaf,
                                                      const std::string& shown);

// What a program says of the records of SETS that stay (kept), one line
// each: the record, why, what to do; "" when none stays. A program that
// would read a folder where one stays stops with it, non-zero.
std::string sets_left_unfinished(const std::vector<finished_file_set>& sets);

// Does what the journal JOURNAL of a killed file set asks, then removes it.
// The records of put_set_in_place in its folders are finished first. Only
// a journal whose every temporary is named as make_temp_beside names one
// for its name, with one maker's marks, beside a name in a folder it was
// made for, is acted on (any other is left, `kept` and `foreign`); only the
// temporaries it names that are regular files of this user in the
// folder of their names are touched (with, while the files were written,
// the temporaries their writers made beside them: "." + a temporary's name
// + "." + anything), and only one whose file is the one the journal
// recorded is renamed. Run it while holding the lock of the
// folders' runs, so that no set being written is taken for a killed one.
// A journal that lies in another folder than the one it was made in (a
// copy of it, or the folder moved), or one of whose folders is gone, is
// left as it is, and nothing in any folder is touched (`elsewhere`): its
// names are those of the old place, and its temporaries' copies here are
// not the files it recorded. A journal of an older build names no folders: it is left.
// RUN_FOLDER, when given, is the folder the calling run works in: a journal
// made for the files of another (the set's folders besides the journal's
// own, or that one alone) is left in the same way, so that a run in a copy
// of a job never finishes the set of the folder it was copied from.
finished_file_set finish_file_set(const std::string& journal, const std::string& run_folder = {});

}  // namespace rt
