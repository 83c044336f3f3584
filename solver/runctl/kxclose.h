// Closing, deleting and positioning files.
//
//   clseq(un, "keep", errmes);        // close a sequential file, keep it
//   kxunit("end", un, errmes);        // the caller gives the unit back
//
// Most routines carry on past failures when `errmes` already begins with "E"
// on entry (cleaning up after an error) or while a stop is in progress.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/base/run_control.h"

// Closes `unit` with status "keep" or "delete" (lower case); a temporary
// converted copy is deleted even with "keep". Takes the unit off the
// registered-file list. The unit stays taken in the unit table.
void clfile(std::int32_t unit, std::string_view status, rt::text_ref errmes);
// Rewinds, drops the Header Array index, closes through clfile and clears the
// unit's Header Array flag.
void clseq(std::int32_t unit, std::string_view status, rt::text_ref errmes);
// Places a file ("header", "formatted" or "unformatted") after its last record.
void endseq(std::int32_t unit, std::string_view ftype, bool& endok, rt::text_ref errmes);
void kxrew(std::int32_t un, rt::text_ref errmes);
void kxbsp(std::int32_t un, std::int32_t ntimes, rt::text_ref errmes);
// Deletes one file, trying up to six times (one-second waits between).
void kxd1fl(std::string_view thisfilename, bool fataliffail, rt::text_ref errmes);
// kxd1fl when the file exists.
void kxdflifex(std::string_view thisfilename, bool fataliffail, rt::text_ref errmes);
// One deletion attempt: "opsys" (the file system's delete) or "rtdel" (open
// the file and close it with delete).
void kxtd1fl(std::string_view thisfilename, std::string_view methodtouse, rt::text_ref errmes);
inline constexpr std::string_view kRuntimeDeleteMethod = "rtdel";
// Deletes every regular file (not the folders, not links) in a folder that
// this run made for itself (kxmkownfolder); any other folder is left alone.
void kxdfld(std::string_view thisdirectory, rt::text_ref errmes);
// Makes a folder of this run's own (mode 0700, its parent must exist), or
// takes an existing one that is a real folder (not a link) owned by this
// user and not open to others, and records it as made by this run. On
// failure `errmes` gets "E-Could not make folder" (blank `errmes` only) and
// nothing is recorded. When the record has no slot left (each is given
// once in a run) `errmes` gets kOwnFoldersFull and no folder is made.
void kxmkownfolder(std::string_view directoryname, rt::text_ref errmes);
inline constexpr std::string_view kOwnFoldersFull = "E-Record of the run's own folders full";
// The folders this run made for itself: their full names, the one record
// of them, in fixed slots a stop signal's handler may read (a servant's
// owner empties and removes its folder from it, kxdfld empties only what
// it holds).
struct own_folder {
  std::atomic<bool> set{false};   // the folder is the run's and there
  std::atomic<bool> used{false};  // the slot was given out: never again in this run
  char name[4096] = {};
};
struct own_folders_t {
  std::array<own_folder, 8> made;
  // The slot holding the folder of that full name, or -1.
  int slot_of(std::string_view full) const;
  // Forgets the folder in slot `k` (it is gone); the slot is not given
  // out again, so whoever holds its number never finds another folder
  // there. Safe in a signal handler.
  void forget(int k) noexcept {
    if (k >= 0 && k < static_cast<int>(made.size())) made[static_cast<std::size_t>(k)].set.store(false);
  }
  // Empties the folder in slot `k` of its regular files but the leaf names
  // in KEEP (ended by nullptr) and, with `remove` and nothing kept, removes
  // it and forgets it: the one way a folder of the run's is emptied or
  // removed (kxdfld, a servant's stop, masterdeleteslaveworkfiles). A slot
  // not holding a folder is left alone. Safe in a signal handler.
  void empty(int k, bool remove, const char* const* keep = nullptr) noexcept;
  void clear() noexcept {
    for (auto& f : made) f.set.store(false), f.used.store(false);
  }
};
inline own_folders_t own_folders;
// The slot of the run's own folder DIR (any name of it), or -1 when the run
// did not make it.
int own_folder_slot(std::string_view dir);
