// The single-instance check. The first copy of the program holds an
// exclusive lock on a file named after the program (in XDG_RUNTIME_DIR, else
// the keep folder) and answers on a local socket beside it; a later copy
// finds the lock taken and can ask the first copy to raise its window.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace appinstance {

struct TAppInstanceRec {
  bool IsFirst = false;
  int MutexHandle = -1;  // the lock file's descriptor; -1 for none
  // Why the lock that is there cannot be taken ("the single-instance lock
  // ... cannot be taken: it is a folder"): the program must not run. Empty
  // otherwise.
  std::string Unusable;
};

inline TAppInstanceRec CurrentAppInstance;

// The folder of the lock and socket files.
std::string InstanceFolder();
// The lock's name: the given name (or the program file's name in lower
// case) with every character other than letters, digits, "_" and "." as "_".
std::string InstanceName(const std::string& Name);
// Only a plain file of the user's that the user may write is taken as the
// lock: any other entry under its name (a folder, a link, a pipe, another
// user's file, one the user may not open) makes the copy neither first nor
// second, with why in Unusable. A folder that takes no new file at all has
// no lock, and the copy goes on as the first (a warning in the audit log).
TAppInstanceRec CheckInstance(const std::string& Name);
// Why the program's own single-instance lock could not be taken ("" when
// it was, or when another copy holds it).
std::string InstanceLockProblem();
// Who holds the program's single-instance lock when this copy is not the
// first: "process 123 (dravolin ...), which holds the lock /run/user/1000/dravolin.lock"
// ("" when no process of the user's has it open).
std::string InstanceLockHolder(const std::string& Name = "");
void CloseInstance(TAppInstanceRec& Rec);
// Fills CurrentAppInstance for the program (name: the program file's name);
// the first copy starts answering on its socket.
void AppInstanceCheck(const std::string& Name = "");
TAppInstanceRec AppInstance();
bool IsFirstAppInstance();
// Handles waiting requests of later copies (the window layer's timer calls
// it); true when a window was raised for one.
bool PollInstanceRequests();
// What a raise request does (default: the program's windows to the front);
// false when there was no visible window to raise.
inline std::function<bool()> OnRaiseRequest;
// Asks the first copy to raise its window; ends this process (throws
// rt::ProcessExit(0)) when it raised one, returns when none answered or the
// first copy has no visible window (a hidden copy must not keep the user
// from starting one that can be seen).
void ShowOtherAppInstance();
// The lock of a keep folder's run records and logs, held beside the
// single-instance lock whatever the runtime folder: copies of one user with
// runtime folders apart (or none) share a keep folder when they share a
// home. Takes "<Folder>/<instance name>-keep.lock" for as long as the
// program runs (a lock held already in Folder stays; one in another folder
// is released first). False when another running copy holds it; false
// too, with why in Unusable, when the lock there is not a plain file of the
// user's that can be locked (as CheckInstance takes it).
// The parts the program starts hold the lock with it, so that it stays
// held while a part runs after the program was killed. A lock held only by
// such parts is waited for (about ten seconds, the system ends them with
// their program); when they still run, false with what they are ("process
// 123 (minicge -cmf ...)") in PartsRunning.
// Held by another copy that runs, User (when given) names it and the parts
// of its job that run ("process 123 (minicge -cmf ...)", "" for none).
struct TKeepFolderUser {
  std::string Copy;
  std::string Parts;
};
bool TakeKeepFolderLock(const std::string& Folder, const std::string& Name = "",
                        std::string* PartsRunning = nullptr,
                        std::chrono::milliseconds Grace = std::chrono::seconds(10),
                        std::string* Unusable = nullptr, TKeepFolderUser* User = nullptr);
// This process holds Folder's keep lock.
bool KeepFolderLockHeld(const std::string& Folder);
// The lock of a working folder while a job runs in it: a hidden file in
// the folder itself, "." + the instance name + "-work.lock", where every
// user who may write the folder sees it (its rights those of a file made
// there, kept for whom the folder lets write), whatever their keep folder.
// Its holder writes into it who it is (process, user, keep folder,
// command line) for the users who cannot see another's processes. Held
// by the job's parts with the program; taken again for the same folder it
// stays. Taken, or waited for (at most GRACE) while another process holds
// it, as the parts of a killed job do until they end; false with the job
// that holds it ("user stu1's process 123 (dravolin ...), of the keep
// folder ...") in Holding when it is still held after the wait, or with why
// in Unusable when the name holds what is no lock (a link, a folder, a
// pipe). True when the working folder is not there or takes no new file
// (its job's own check refuses it). "" releases it; its file goes once
// nobody holds it.
bool TakeWorkingFolderLock(const std::string& Folder, const std::string& KeepFolder, std::string& Holding,
                           std::string& Unusable, std::chrono::milliseconds Grace = std::chrono::seconds(10));
// The name of FOLDER's lock file (in FOLDER); "" when FOLDER is not there.
std::string WorkingFolderLockName(const std::string& Folder);
// Stops answering and releases the locks (the unit's end).
void FinishAppInstance();

}  // namespace appinstance
