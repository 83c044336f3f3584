// Line-oriented free-format reads of text files written by the solver.
//
// A caller lists the addresses of its variables with TFput (a text of a
// width, a character, a 32-bit integer); TFReadLn fills them from one line of
// an open text file, continuing on the next lines while numbers are still
// wanted. The line parser under it (ReadNumberStr, Readint, ReadStr,
// ReadChar) works on one line in memory; positions count from 1.
//
// Errors are carried the run time's way: a routine leaves its code pending
// (rtl::IOResult fetches it): 106 a number that does not convert, 100 the end
// of the file reached while values are still wanted, and the reader's own
// 3338 for the end of a line reached before a value. IOResultLine gives the
// last line TFReadLn read on this thread, for the message of a failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/textfile.h"

namespace textfilefunc {

// The reader's code for the end of a line reached before a value.
inline constexpr int kEndOfLineCode = 3338;
inline constexpr int kBadNumberCode = 106;

enum TValDataType { tS, tC, tUI8, tI8, tUI16, tI16, tUI32, tI32, tUI64, tI64, tFs, tFd, tFe };

struct TFileDataType {
  TValDataType ValType = tS;
  std::uint8_t ValLen = 0;  // width of a text; 0 = the rest of the line
  void* Val = nullptr;      // the caller's variable
};
using TFileDataTypeArray = std::vector<TFileDataType>;

// Each puts one entry at Index (below 0: at the end; the list grows to hold
// it) and returns the index used.
int TFput(TFileDataTypeArray& List, std::string* Val, int Width, int Index = -1);
int TFput(TFileDataTypeArray& List, char* Val, int Index = -1);
int TFput(TFileDataTypeArray& List, std::int32_t* Val, int Index = -1);

// Reads the list's variables from the next line(s) of F (see above). After
// TFRead or TFReadStr the "next line" is the rest of the current one.
void TFReadLn(rtl::TextFile& F, const TFileDataTypeArray& List);
// Reads the list's variables in order and leaves the rest of the line, and
// its line end, for the next read: numbers are separated by blanks, tabs or
// line ends; texts take up to their width of the current line (all of it for
// width 0); a character is the next one of the line, the line end read as a
// character is '\n' and moves to the next line. Stops at the first variable
// that fails (106 a bad number, 100 the end of the file), its code pending.
void TFRead(rtl::TextFile& F, const TFileDataTypeArray& List);
// Up to N characters of the current line (all of the rest when N <= 0); the
// line end is not consumed. At the end of the file S is empty.
void TFReadStr(rtl::TextFile& F, std::string& S, int N);
// Up to N characters of the current line (all of it when N <= 0); the rest of
// the line is skipped.
void TFReadStrLn(rtl::TextFile& F, std::string& S, int N);
// TFReadStrLn, then padded on the right with Pad to N characters.
void TFReadStrLnPad(rtl::TextFile& F, std::string& S, int N, char Pad);
// The last line TFReadLn read on this thread; emptied by the call.
std::string IOResultLine();
// End of line and end of file as the readers above see them (a line that
// TFRead or TFReadStr left unfinished is still current). Codes 103/104 are
// left pending on a file not open for input, as the run time's Eof does.
bool TFEoln(rtl::TextFile& F);
bool TFEof(rtl::TextFile& F);
// Drops what the readers keep of F's current line. Whoever closes or reopens
// a file that TFRead or TFReadStr left in the middle of a line calls it.
void TFForget(rtl::TextFile& F);

// ---- The line parser (each returns the position after what it read) ----
int ReadStr(const std::string& S, std::string& Val, int Width, int Pos);
int ReadChar(const std::string& S, char& Val, int Pos);
// The next token separated by blanks or tabs (commas are not separators);
// code 3338 when only blanks remain.
int ReadNumberStr(const std::string& S, std::string& Token, int Pos, int MaxLen);
// A number of the given type into *Val; 106 when it does not convert (or is
// out of the type's range).
int Readint(const std::string& S, TValDataType Type, void* Val, int Pos);
// Parses one line into List from index From; returns the index where the
// next line must continue (3338 pending) or the index after the last one.
int ReadListFromLine(const std::string& S, const TFileDataTypeArray& List, int From);

}  // namespace textfilefunc
