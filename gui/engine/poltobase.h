// Pieces of making a finished Policy the new Base: the stem of the new period
// files and the merged period files with their comment lines.
#pragma once

#include <string>
#include <vector>

#include "gui/state/simrec.h"

namespace simdet {

// The stem for new period files with Suffix (".CLS" or ".BSH") over periods
// First to Last: the policy name + "ZZZZ" cut to 4 characters + "B", then its
// first 3 characters + 1..9 + "B", then its first 2 + 10..99 + "B"; the first
// for which no stem + DataYear(k) + Suffix exists in SimDir. When all are
// taken, the first candidate with AllTaken set.
std::string ChoosePolToBaseStem(const TSimRecord& R, const std::string& PolicyName, const std::string& Suffix,
                                int First, int Last, bool& AllTaken);

enum class TMergePieceKind {
  CommonBaseClosure,
  PeriodBaseClosure,
  CommonPolicyClosure,
  PeriodPolicyClosure,
  CommonBaseShocks,
  PeriodBaseShocks,
  BotFile,
  CommonPolicyShocks,
  PeriodPolicyShocks
};

struct TMergePiece {
  TMergePieceKind Kind;
  std::string Name;  // the name the comment lines show
  std::string File;  // the file read
  int DataYear = 0;  // period pieces and BOT files
};

// The begin and end comment lines of a piece.
std::string MergePieceBegin(const TMergePiece& P);
std::string MergePieceEnd(const TMergePiece& P);
// Writes the merged period file Target (replacing it): the heading line, then
// per piece a line of one blank, its begin line, its lines (control
// characters as blanks) and its end line. False with a message when a piece
// cannot be read (a piece that is not a regular file, or longer than a part
// of a Command file may be, is not read) or the file cannot be written.
bool WriteMergedPeriodFile(const std::string& Target, const std::vector<TMergePiece>& Pieces, std::string& Err);

// "Make Policy the Base": the finished Policy becomes the Base of a new
// simulation. The new closures and shocks (merged period files where a
// common file was used, the BOT files of the Policy periods), a CMF start
// file switching automatic shocks off, a Base run record that counts every
// period as run, the new sim details and their description. Refused before
// anything is written when BatchRefusal is not empty (the batch run's own
// reason: the job is another folder's), when the Policy reads data the Base
// or the Rerun updates, when a period of the new Base (the Base's before
// the Policy starts, the Policy's from then on) has not finished in
// sequence with the Solution file its run record holds or would be run
// again by the check of where to start (the check's reason), or a file the
// new shocks are made of is missing, not a regular file or longer than a
// part of a Command file may be (none such is read). Every file is written
// under a temporary name and all are put in place together once whole,
// with the keep folder's options and current state (a journal lets the
// next run finish or undo what a kill left): a failure or a stop before
// then leaves every file and the loaded record as they were. True when the
// Policy was made the Base; Outcome then holds the new sim details file,
// else the reason. Outside batch mode it also reports through dialogs; in
// batch mode the caller ends the run.
bool PolicyToBaseProcedure(const std::string& BatchRefusal, std::string& Outcome);
// The window's command: no batch refusal, the outcome shown in dialogs.
bool PolicyToBaseProcedure();

// The journal of a conversion's files in the keep folder KeepFolder.
std::string PolicyToBaseJournal(const std::string& KeepFolder);
// What a conversion killed while it wrote its files left is undone (its
// temporaries removed), and one killed while it put them in place is
// finished; said in the audit log and, in batch mode, on standard output.
// Called at every start once the keep folder's lock is taken, before the
// options and the current state are read; nothing when this copy does not
// hold the lock. A journal made in another place (the keep folder copied
// or moved with it, or a folder it names gone) is left, nothing is
// touched, and the reason, naming both places, is returned: the run does
// not go on over a half-made conversion. "" otherwise.
std::string FinishStoppedPolicyToBase();

}  // namespace simdet
