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
// cannot be read or the file cannot be written.
bool WriteMergedPeriodFile(const std::string& Target, const std::vector<TMergePiece>& Pieces, std::string& Err);

// "Make Policy the Base": the finished Policy becomes the Base of a new
// simulation. The new closures and shocks (merged period files where a
// common file was used, the BOT files of the Policy periods), a CMF start
// file switching automatic shocks off, a Base run record that counts every
// period as run, the new sim details and their description. The loaded
// record changes only when every file was written. In batch mode the batch
// run ends with its outcome; otherwise it reports through dialogs.
void PolicyToBaseProcedure();

}  // namespace simdet
