// Reading the Command-file parts the user supplies (closure, shock and
// CMFSTART files): a cursor over their lines without comments, words and the
// keyword of each statement, the expansion of shortened keywords, the table
// of `file` and `xfile` statements, the files a part names; and the checks of
// a part's statements against its kind.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace runeng {

struct TFileXFileGroup {
  char Found = ' ';  // 'f' file statement only, 'x' xfile only, 'b' both
  std::string LogicalFileName;
  std::string ActualFileName;
  std::string OldNew;
  int LineNo = 0;  // the line of the statement that gave the actual name
};

inline constexpr int kMaxFileXFileGroups = 200;

struct TFileXFileCMFFile {
  int Number = 0;
  std::vector<TFileXFileGroup> Groups;  // 1..Number at [0..Number-1]
};

struct TOpenCMFFile {
  std::string FileName;                              // empty when reading lines in memory
  std::vector<std::string> FileLines;                // the file's lines, read when opened
  const std::vector<std::string>* CMFLines = nullptr;  // lines in memory (not owned)
  std::string KeyWord;
  std::string CurrentWord = ";";
  std::string PreviousWord;
  int CommandNo = 0;
  int LineNo = 0;
  int CurPos = 0;
  int NextPos = 1;
  std::string CurrentLine;
  TFileXFileCMFFile FileXFileDetails;
  // The folder the model program runs in, from which it takes the relative
  // names the part's statements give; empty: the part's own folder.
  std::string RunDir;
  // When set, every refusal of a named file is added to it (a line break
  // between two), shown or not.
  std::string* Problems = nullptr;
};

// The line of the file on which the statement the cursor is in begins (the
// line of its keyword), counted from 1.
int StatementLineCMFFile(const TOpenCMFFile& C);

bool InitialiseCMFFile(const std::string& FileName, TOpenCMFFile& C, std::string& ErrMsg);
bool InitialiseCMFLines(const std::vector<std::string>& Lines, TOpenCMFFile& C);
bool CloseCMFFile(TOpenCMFFile& C);
bool GetNextLineCMFFile(TOpenCMFFile& C);
bool GetNextWordCMFFile(TOpenCMFFile& C);
bool GetNextKeyWordCMFFile(TOpenCMFFile& C);
// Start is 1-based; Next is the column to look from next.
void GetNextWord2(const std::string& Line, int Start, std::string& Word, int& Next);
void CMFExpandWord(std::string& Word);
std::string KXSuffix(const std::string& Kind);
// The suffix the model adds to the name a statement gives after "file":
// for "use environment|lu|equations|slc file", "take closure from" and
// "modify closure from environment|lu|solution file" the word before "file"
// (or a beginning of it that fits one kind alone) says which; empty for
// other statements. Without KeyWord, only "environment" and "lu" count.
std::string ImpliedSuffix(const std::string& KeyWord, const std::string& WordBefore);
// Word, the word before "file", is expanded; FileName gets the suffix the
// statement implies, in place of one it already has in any case.
void CMFAddSuffix(std::string& FileName, std::string& Word, const std::string& KeyWord = "");
bool CMFGetFileCurrentCommand(TOpenCMFFile& C, std::string& WordBefore, std::string& FileName);
int IsFileNamedCMFFileKeyWord(const std::string& ExpandedKeyWord);
std::string RemoveHashing(const std::string& Line);
// A line of a part as the model reads it: the comment from a "!" cut off,
// each "!!" one "!".
std::string StripComment(const std::string& Line);
// The model reads this many characters of each line of its Command file
// and drops the rest.
inline constexpr std::size_t kModelReadWidth = 512;
// What the model reads of a line of its Command file as statements: its
// first characters, up to a "!" that starts a comment ("!!" is one "!",
// which stays in the text).
std::string StatementPart(const std::string& Line);
// Whether the model reads Word as one value of a shock statement's list
// (a real, or a count, "*" and a real). Words it would surely refuse give
// false; "(", ")" and "," (which the model reads inside a value) give true.
bool MayBeShockValue(const std::string& Word);
void GetFileXFileDetails(TOpenCMFFile& C);
// Name is taken as the model program takes it (SolverFileName) from BaseDir,
// the folder the program runs in; LineNo (when not 0) is the line of the
// part the statement is on, which the messages name.
bool OneFileExists(const std::string& Name, const std::string& BaseDir, const std::string& PartName,
                   const std::string& StatementWord, bool Silent, bool ShortNamesOnly, int LineNo = 0,
                   std::string* Problems = nullptr);
// Why the user may not read the existing file Name (the system's reason,
// "Permission denied"); empty when it can be read.
std::string CannotRead(const std::string& Name);
bool CMFSubFilesExistCurrentCommand(TOpenCMFFile& C, const std::string& KeyWord, bool Silent, bool ShortNamesOnly);
bool FileXFilesExist(TOpenCMFFile& C, bool Silent, bool ShortNamesOnly);
// RunDir: the folder the model program runs in (the sim folder); empty: the
// part's own folder. Problems, when set, gathers the refusals' texts.
bool FilesNamedCMFFileExist(const std::string& PartName, bool Silent, bool ShortNamesOnly,
                            const std::string& RunDir = "", std::string* Problems = nullptr);
void AddFilesNamedinFileXFiles(const TOpenCMFFile& C, std::vector<std::string>& List);
bool AddFilesNamedCMFFileToList(const std::string& Dir, const std::string& PartName, std::vector<std::string>& List);

// ---- Keyword checks -----------------------------------------------------------------------------
bool CheckControlZ(TOpenCMFFile& C, bool& Found, const std::string& Description);
bool CheckKeyWords(bool FromFile, const std::string& FileName, const std::vector<std::string>& Lines,
                   const std::string& AllowedKeyWords, std::string& BadKeyWord, bool& ControlZ,
                   const std::string& Description);
bool CheckKeyWordsNotAllowed(bool FromFile, const std::string& FileName, const std::vector<std::string>& Lines,
                             const std::string& NotAllowedKeyWords, std::string& BadKeyWord, bool& ControlZ,
                             const std::string& Description);
bool CheckKeyWordsCMFFile(const std::string& FileName, const std::string& AllowedKeyWords, std::string& BadKeyWord,
                          bool& ControlZ, const std::string& Description);
bool CheckKeyWordsNotAllowedCMFFile(const std::string& FileName, const std::string& NotAllowedKeyWords,
                                    std::string& BadKeyWord, bool& ControlZ, const std::string& Description);
bool CheckKeyWordsClosureFile2(const std::string& FileName, int HelpCtx, bool Silent, bool AllowSave,
                               std::string& Msg);
bool CheckKeyWordsClosureFile(const std::string& FileName, int HelpCtx);
bool CheckKeyWordsShocksFile2(const std::string& FileName, bool AllowTypedShocks, int HelpCtx, bool Silent,
                              std::string& Msg);
bool CheckKeyWordsShocksFile(const std::string& FileName, bool AllowTypedShocks, int HelpCtx);
bool CheckKeyWordsCMFSTARTFile2(const std::string& FileName, int HelpCtx, bool Silent, std::string& Msg);

// The shocks files that go together into one job's Command file ({full
// name, what the file is}, in the order the job copies them): the first
// two shock statements of one kind (plain, Additional "a", Target "t")
// that give a component of one variable twice, which the model refuses,
// said with both statements' lines; empty when none is found. Components
// are judged by the statements' text alone: the whole variable, or the
// same arguments; components by number or chosen from a file are left to
// the model.
std::string RepeatedShockComponent(const std::vector<std::pair<std::string, std::string>>& Files);

}  // namespace runeng
