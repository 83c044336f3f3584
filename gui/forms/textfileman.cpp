#include "gui/forms/textfileman.h"

#include "gui/support/kxsysutils_callbacks.h"
#include "gui/support/kxsysutils_fileio.h"

namespace textfilefunc {

namespace {
class TTextFileManImp : public ITextFile {
 public:
  TTextFileMan& TF() override { return FTF; }

 private:
  TTextFileMan FTF;
};
}  // namespace

TTextFileMan::~TTextFileMan() {
  if (CloseOnDestroy) CloseFile();
  TFForget(T);
}

void TTextFileMan::LoadResult(kxgenfunc::TResult<>& R, int Code) {
  R.Clear(Code == 0, Code);
  if (Code != 0) R.Msg = kxsysutils::IOErrorMsg(Code, true);
}

kxgenfunc::TResult<> TTextFileMan::OpenFile(const std::string& FileName, TTextFileMode Mode, bool ShowError) {
  ShowIOError = ShowError;
  CloseFile();
  rtl::AssignFile(T, FileName);
  int code = 0;
  kxgenfunc::TResult<> r;
  switch (Mode) {
    case tmRead: code = kxsysutils::ResetText(T, true); break;
    case tmWrite: code = kxsysutils::RewriteText(T, true); break;
    case tmAppend: code = kxsysutils::AppendText(T, true); break;
    default: code = -1;
  }
  (void)rtl::IOResult();
  if (code == -1) {
    r.Clear(false, -1);
    r.Msg = "Unknown file open mode specified";
  } else {
    LoadResult(r, code);
  }
  LastResult = r;
  if (!r.OK) {
    CloseFile();
    LastResult = r;
    static const char* words[] = {"unknown operation", "reading", "writing", "appending"};
    if (ShowIOError)
      kxsysutils::KXShowMsg("Error while opening file " + FileName + " for " +
                                words[Mode >= tmNone && Mode <= tmAppend ? Mode : 0] + ": " + r.Msg,
                            2, false, 0);
  }
  return r;
}

void TTextFileMan::CloseFile() {
  TFForget(T);
  if (T.Mode() != rtl::TTextMode::fmClosed) {
    rtl::CloseFile(T);
    (void)rtl::IOResult();
  }
  LastResult.Clear(false, 0);
}

bool TTextFileMan::IsOpen() const { return T.Mode() != rtl::TTextMode::fmClosed; }

TTextFileMode TTextFileMan::OpenMode() const {
  switch (T.Mode()) {
    case rtl::TTextMode::fmInput: return tmRead;
    case rtl::TTextMode::fmOutput: return tmWrite;
    default: return tmNone;
  }
}

bool TTextFileMan::Eof() {
  bool e = TFEof(T);
  rtl::CheckIO();
  return e;
}

bool TTextFileMan::Eoln() {
  bool e = TFEoln(T);
  rtl::CheckIO();
  return e;
}

kxgenfunc::TResult<> TTextFileMan::Read(std::string& S, int MaxLen) {
  TFReadStr(T, S, MaxLen);
  return CheckIOResult();
}

kxgenfunc::TResult<> TTextFileMan::Read(const TFileDataTypeArray& List) {
  TFRead(T, List);
  return CheckIOResult();
}

kxgenfunc::TResult<> TTextFileMan::ReadLn(std::string& S, int MaxLen) {
  TFReadStrLn(T, S, MaxLen);
  return CheckIOResult();
}

kxgenfunc::TResult<> TTextFileMan::ReadLnPad(std::string& S, int MaxChars, char Pad) {
  TFReadStrLnPad(T, S, MaxChars, Pad);
  return CheckIOResult();
}

kxgenfunc::TResult<> TTextFileMan::ReadLn(const TFileDataTypeArray& List) {
  TFReadLn(T, List);
  return CheckIOResult();
}

kxgenfunc::TResult<> TTextFileMan::Write(const std::string& S, int MaxLen) {
  rtl::Write(T, MaxLen >= 0 && static_cast<std::size_t>(MaxLen) < S.size() ? S.substr(0, static_cast<std::size_t>(MaxLen)) : S);
  return CheckIOResult();
}

kxgenfunc::TResult<> TTextFileMan::WriteLn(const std::string& S, int MaxLen) {
  rtl::WriteLn(T, MaxLen >= 0 && static_cast<std::size_t>(MaxLen) < S.size() ? S.substr(0, static_cast<std::size_t>(MaxLen)) : S);
  return CheckIOResult();
}

kxgenfunc::TResult<> TTextFileMan::WriteLnPad(const std::string& S, int Chars, char Pad) {
  std::string p = S.substr(0, static_cast<std::size_t>(std::max(0, Chars)));
  if (static_cast<int>(p.size()) < Chars) p.append(static_cast<std::size_t>(Chars) - p.size(), Pad);
  rtl::WriteLn(T, p);
  return CheckIOResult();
}

kxgenfunc::TResult<> TTextFileMan::CheckIOResult(const std::string& Operation) {
  return CheckIOCode(rtl::IOResult(), Operation);
}

kxgenfunc::TResult<> TTextFileMan::CheckIOCode(int Code, const std::string& Operation) {
  kxgenfunc::TResult<> r;
  LoadResult(r, Code);
  LastResult = r;
  if (!r.OK && ShowIOError) {
    const char* state = "processing";
    switch (T.Mode()) {
      case rtl::TTextMode::fmClosed: state = "opening"; break;
      case rtl::TTextMode::fmInput: state = "reading"; break;
      case rtl::TTextMode::fmOutput: state = "writing"; break;
    }
    std::string op = Operation.empty() ? "" : Operation[0] == '(' ? " " + Operation : " (" + Operation + ")";
    kxsysutils::KXShowMsg(std::string("Error while ") + state + " file " + T.Name() + op + ": " + r.Msg, 2, false, 0);
  }
  return r;
}

ITextFilePtr GetNewTextFile() { return std::make_shared<TTextFileManImp>(); }

ITextFilePtr GetNewTextFile(const std::string& FileName, TTextFileMode Mode, bool ShowError) {
  ITextFilePtr f = GetNewTextFile();
  f->TF().OpenFile(FileName, Mode, ShowError);
  return f;
}

void CloseFile(ITextFilePtr& F) {
  if (!F) return;
  F->TF().CloseFile();
  F.reset();
}

}  // namespace textfilefunc
