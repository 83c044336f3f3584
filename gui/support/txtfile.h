// Unit `txtfile`: opening, creating, closing and appending line-oriented text
// files, each failure coming back as a result with a message that ends with
// the routine's tag ("[TxtOpen]") instead of an exception; every file gets a
// buffer of 120002 bytes. The Boolean forms return OK and put Msg into the
// out string (emptied first).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/support/kxgenfunc.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/textfile.h"
#include "runtime/regular_file.h"

namespace txtfile {

using kxgenfunc::TResult;

inline constexpr std::size_t kTxtBufSize = 120002;

// Opens for reading in the detected encoding (a byte-order mark skipped).
// Code: the I/O code, -1 for a blank name.
TResult<> TxtOpen(rtl::TextFile& F, const std::string& FileName);
bool TxtOpen(rtl::TextFile& F, const std::string& FileName, std::string& Msg);
// Loads the file into a list; codes -1 (blank name), 102 (no list), 101.
TResult<> TxtOpen(rtl::TStrings* List, const std::string& FileName);
bool TxtOpen(rtl::TStrings* List, const std::string& FileName, std::string& Msg);
// Creates or empties a file for writing in the system's ANSI code page.
TResult<> TxtCreate(rtl::TextFile& F, const std::string& FileName);
bool TxtCreate(rtl::TextFile& F, const std::string& FileName, std::string& Msg);
TResult<> TxtCreateEmpty(const std::string& FileName);
// OK at once for a file that is not open.
TResult<> TxtClose(rtl::TextFile& F);
bool TxtClose(rtl::TextFile& F, std::string& Msg);
TResult<> TxtCloseSilent(rtl::TextFile& F);
std::string TxtFileName(const rtl::TextFile& F);
// Copies the lines of a file to F (open for output).
TResult<> TxtAppend(rtl::TextFile& F, const std::string& FileName);
bool TxtAppend(rtl::TextFile& F, const std::string& FileName, std::string& Msg);
// With ACtrlToSpace, each line passes through ControlCharsToSpace.
TResult<> TxtAppend2(rtl::TextFile& F, const std::string& FileName, bool ACtrlToSpace);
bool TxtAppend2(rtl::TextFile& F, const std::string& FileName, bool ACtrlToSpace, std::string& Msg);
bool AppendTextFiles(const std::string& First, const std::string& Second, const std::string& Target);
// OK (code -1, "Unexpected end of file <name>") when F is at its end: the
// file ended too soon; failed with code 0 otherwise. An I/O error of the test
// raises EInOutError.
TResult<> BadEOF(rtl::TextFile& F);
bool BadEOF(rtl::TextFile& F, std::string& Msg);
// Every character outside "!" .. "~" becomes a blank.
std::string ControlCharsToSpace(const std::string& S);

}  // namespace txtfile

namespace kxutil {

// False when the file exists; otherwise creates it empty.
bool CreateEmptyFile(const std::string& FileName);
// Reads the whole text file into lines without their line ends ("\n" or
// "\r\n"); a last line without one counts too. 0, or the system's error
// code of the open or the read: EISDIR when the name is a folder, which a
// plain open would take for an empty file; EINVAL, and in Kind what it is
// ("a pipe", "a device"), for a name that is no regular file, which would
// be waited on for ever or read without end; EFBIG, and in Kind how long
// it is, for a file over Bound bytes, of which nothing is kept (and for one
// of more than rt::kTextLines lines, which as a list would take gigabytes).
int ReadTextFileLines(const std::string& FileName, std::vector<std::string>& Lines, std::string* Kind = nullptr,
                      std::int64_t Bound = rt::kJobInputBytes);
// The same from a descriptor open for reading (left open).
int ReadTextLinesFrom(int Fd, std::vector<std::string>& Lines, std::int64_t Bound = rt::kJobInputBytes);
// The bytes of an open file to its end (0, or the errno of the failure;
// EISDIR for a folder, EFBIG for a file over Bound bytes).
int ReadBytesFrom(int Fd, std::string& Bytes, std::int64_t Bound = rt::kJobInputBytes);
// Text cut into lines at LF, a CR before it dropped.
void SplitTextLines(const std::string& Text, std::vector<std::string>& Lines);
// Copies a text file, replacing each line that FlexEqualStrings finds equal to
// OldLine by NewLine. True when the target closed well.
bool TextFileCopyAndEditLines(const std::string& Source, const std::string& Target, const std::string& OldLine,
                              const std::string& NewLine, std::string& Msg);
void TrimTrail(std::string& S);
void NoBlanks(std::string& S);
void ControlCharToSpace(std::string& S);
void ControlCharToSpace(rtl::TStrings* List);
// Equal after removing all blanks and ignoring case.
bool FlexEqualStrings(const std::string& A, const std::string& B);
// The word at or after Start (1-based) up to the next blank or tab; Next is
// the position of that blank or tab, or the length + 1.
void GetNextWord(const std::string& S, std::int64_t Start, std::string& Word, std::int64_t& Next);

}  // namespace kxutil
