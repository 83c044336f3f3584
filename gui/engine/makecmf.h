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

#include <string>
#include <vector>

#include "gui/state/simrec.h"
#include "gui/support/kestypes.h"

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
// Adds the lines of a file (control characters made blanks when asked).
bool AppendFileLines(TTextOut& T, const std::string& FileName, bool ControlToBlank, std::string& ErrMsg);
// A file name as a Command file takes it: quoted when it holds a blank, a
// shell character or one of ";", "=", "#" (which would end a statement or
// begin a comment). A name with a double quote, a "!" (a comment even inside
// quotes, for the solver) or a control character cannot be written: false
// with a message naming it.
bool CmfFileName(const std::string& Name, std::string& Out, std::string& ErrMsg);

// The three starting files of a rational-expectations run.
struct TREStartFileNames {
  std::string ROREXT, ITER, EXTRA;
};

// What the data-file lines need besides the record, period and sim type.
struct TDataFileArgs {
  int SSASimNo = 0;
  bool UseFirstPeriodList = true;
  std::vector<std::string> FirstPeriodFilesList;
  int PolStartYearNo = 1;
  bool NoBaseRerun = false;
  bool SlotAboveOne = false;
  bool DoTolmekRE = false;
  bool FirstREIteration = false;
  TREStartFileNames REStartFileNames;
};

// The Command file of the sim of YearNo and SimType: ".cmf" for Base, the
// top part ".TOP" for Rerun and Policy. False with ErrMsg (ending
// "[MakeCMF]") when it cannot be written; no file of that name is left then.
bool MakeCMF(const simdet::TSimRecord& R, const std::string& ModelFile, int YearNo, int SimType,
             bool WithPolicyShocks, const TDataFileArgs& A, int ReleaseNumber, const kestypes::TSLMethod& SLMethod,
             const kestypes::TAutoAccMethod& AutoAccMethod, bool WriteUDC, std::string& ErrMsg);
// The name MakeCMF writes.
std::string CMFNameOfSim(const simdet::TSimRecord& R, int YearNo, int SimType, bool NoBaseRerun);

bool AddInputOutputDataFilesToCMFFile(TTextOut& F, const simdet::TSimRecord& R, int YearNo, int SimType,
                                      const TDataFileArgs& A, std::string& ErrMsg);
bool ConvertStartWith(TTextOut& F, const std::string& SourceName, bool ControlToBlank, bool ManagedMMNZ,
                      std::string& ErrMsg);
bool AddClosureShocksToCMF(const simdet::TSimRecord& R, int YearNo, int SimType, bool WithShocks,
                           bool WithPolicyShocks, TTextOut& F, std::string& ErrMsg);
bool AppendShocks(TTextOut& F, const std::string& SourceName, const simdet::TSimRecord& R, int YearNo,
                  bool ControlToBlank, std::string& ErrMsg);

}  // namespace runeng
