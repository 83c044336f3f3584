// The Command file of a sim (and the top part of a Rerun or Policy sim),
// and the pieces other job files share with it: the data-file lines, the
// CMFSTART file with managed "start with" statements commented out, the
// closure and shock files with their period placeholders.
//
// Every job file is assembled in memory (`TTextOut`) and saved whole,
// replacing its target only when complete (new file, sync, rename); a failed
// save is reported, never taken as written. Names written into a Command file
// are quoted when they need it (`CmfFileName`); a name that cannot be written
// safely fails the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/state/datafiles.h"
#include "gui/state/simrec.h"
#include "gui/support/kestypes.h"
#include "runtime/regular_file.h"

namespace runeng {

// The text of a file being written: lines end with CR LF.
struct TTextOut {
  std::string Text;
  void Line(const std::string& s) {
    Text += s;
    Text += "\r\n";
  }
};
// Saves the text, replacing the file; false with "Cannot create file " +
// name + ": " + reason + "[TxtCreate]".
bool SaveTextOut(const TTextOut& T, const std::string& FileName, std::string& ErrMsg);
// Adds the lines of a file (control characters made blanks when asked); a
// file over Bound is refused naming it. A user's file copied into a Command
// file takes rt::kCommandPartBytes, so that the file it goes into stays
// within what the model takes.
bool AppendFileLines(TTextOut& T, const std::string& FileName, bool ControlToBlank, std::string& ErrMsg,
                     std::int64_t Bound = rt::kJobInputBytes);
// A file name as a Command file takes it: quoted when it holds a blank, a
// shell character or one of ";", "=", "#" (which would end a statement or
// begin a comment). A name with a double quote, a "!" (a comment even inside
// quotes, for the solver) or a control character cannot be written: false
// with a message naming it.
bool CmfFileName(const std::string& Name, std::string& Out, std::string& ErrMsg);

// What the model takes of a Command file: a line of at most 500 characters
// before its comment, and a name of at most 256 characters in a statement
// of one value ("Solution file =", "auxiliary files ="), quotes included.
inline constexpr std::size_t kCmfLineLimit = 500;
inline constexpr std::size_t kCmfValueLimit = 256;
// The number (from 1) of the first line of T beginning at or after the
// byte From and before To whose part before its comment ("!", "!!" being
// one "!" of the line) is longer than kCmfLineLimit, with that part's
// length; 0 when every such line fits.
int CmfLineTooLong(const TTextOut& T, std::size_t& Length, std::size_t From = 0,
                   std::size_t To = std::string::npos);

// The three starting files of a rational-expectations run.
struct TREStartFileNames {
  std::string ROREXT, ITER, EXTRA;
};

// What the data-file lines need besides the record, period and sim type.
struct TDataFileArgs {
  int SSASimNo = 0;
  bool UseFirstPeriodList = true;
  simdet::TFirstPeriodFiles FirstPeriodFilesList;
  int PolStartYearNo = 1;
  bool NoBaseRerun = false;
  // The sensitivity analysis the sim runs in, and its run folder.
  bool InSSA = false;
  std::string SSARunFolder;
  bool SlotAboveOne = false;
  bool DoTolmekRE = false;
  bool FirstREIteration = false;
  TREStartFileNames REStartFileNames;
};

// The Command file of the sim of YearNo and SimType: ".cmf" for Base, the
// top part ".TOP" for Rerun and Policy. False with ErrMsg (ending
// "[MakeCMF]") when it cannot be written; no file of that name is left then.
// A Command file composed and checked, not saved (the check of a whole job
// before any of its parts runs): OverLimit when it failed on a limit of the
// model, not on a file it reads.
struct TCmfComposed {
  TTextOut Text;
  bool OverLimit = false;
};
// A name longer than the model takes, or a line longer than it reads, fails
// the file too, naming the name or the line and the limit. With Composed
// the file is only composed there and checked.
bool MakeCMF(const simdet::TSimRecord& R, const std::string& ModelFile, int YearNo, int SimType,
             bool WithPolicyShocks, const TDataFileArgs& A, int ReleaseNumber, const kestypes::TSLMethod& SLMethod,
             const kestypes::TAutoAccMethod& AutoAccMethod, bool WriteUDC, std::string& ErrMsg,
             TCmfComposed* Composed = nullptr);
// The name MakeCMF writes (in a sensitivity analysis, in its run folder).
std::string CMFNameOfSim(const simdet::TSimRecord& R, int YearNo, int SimType, bool NoBaseRerun, bool InSSA = false,
                         const std::string& SSARunFolder = "");

bool AddInputOutputDataFilesToCMFFile(TTextOut& F, const simdet::TSimRecord& R, int YearNo, int SimType,
                                      const TDataFileArgs& A, std::string& ErrMsg);
bool ConvertStartWith(TTextOut& F, const std::string& SourceName, bool ControlToBlank, bool ManagedMMNZ,
                      std::string& ErrMsg);
bool AddClosureShocksToCMF(const simdet::TSimRecord& R, int YearNo, int SimType, bool WithShocks,
                           bool WithPolicyShocks, TTextOut& F, std::string& ErrMsg);
bool AppendShocks(TTextOut& F, const std::string& SourceName, const simdet::TSimRecord& R, int YearNo,
                  bool ControlToBlank, std::string& ErrMsg);

}  // namespace runeng
