// A text file held by an object that turns every input/output code into a
// result (kept as LastResult) and, when asked, reports failures through the
// support library's message callback.
#pragma once

#include <memory>
#include <string>

#include "gui/support/kxgenfunc.h"
#include "gui/support/textfilefunc.h"
#include "platform/rtl/textfile.h"

namespace textfilefunc {

enum TTextFileMode { tmNone, tmRead, tmWrite, tmAppend };

class TTextFileMan {
 public:
  TTextFileMan() = default;
  ~TTextFileMan();
  TTextFileMan(const TTextFileMan&) = delete;
  TTextFileMan& operator=(const TTextFileMan&) = delete;

  rtl::TextFile T;
  bool CloseOnDestroy = true;
  bool ShowIOError = false;
  kxgenfunc::TResult<> LastResult;

  kxgenfunc::TResult<> OpenFile(const std::string& FileName, TTextFileMode Mode, bool ShowError);
  void CloseFile();
  bool IsOpen() const;
  TTextFileMode OpenMode() const;
  // End of file ("EOF" is the C library's macro, so the method is Eof).
  bool Eof();
  // End of the current line (an unfinished line left by Read counts).
  bool Eoln();
  // Reads that leave the rest of the line, and its line end, for the next read.
  kxgenfunc::TResult<> Read(std::string& S, int MaxLen);
  kxgenfunc::TResult<> Read(const TFileDataTypeArray& List);
  kxgenfunc::TResult<> ReadLn(std::string& S, int MaxLen);
  kxgenfunc::TResult<> ReadLnPad(std::string& S, int MaxChars, char Pad);
  kxgenfunc::TResult<> ReadLn(const TFileDataTypeArray& List);
  kxgenfunc::TResult<> Write(const std::string& S, int MaxLen);
  kxgenfunc::TResult<> WriteLn(const std::string& S, int MaxLen);
  kxgenfunc::TResult<> WriteLnPad(const std::string& S, int Chars, char Pad);
  kxgenfunc::TResult<> CheckIOCode(int Code, const std::string& Operation = "");
  kxgenfunc::TResult<> CheckIOResult(const std::string& Operation = "");
  static void LoadResult(kxgenfunc::TResult<>& R, int Code);
};

class ITextFile {
 public:
  virtual ~ITextFile() = default;
  virtual TTextFileMan& TF() = 0;
};
using ITextFilePtr = std::shared_ptr<ITextFile>;

ITextFilePtr GetNewTextFile();
ITextFilePtr GetNewTextFile(const std::string& FileName, TTextFileMode Mode, bool ShowError);
void CloseFile(ITextFilePtr& F);

}  // namespace textfilefunc
