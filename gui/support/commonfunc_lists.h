// Unit `commonfunc`: the orchestrator's string list and its reference-counted
// handle.
//
// `TStringListEx` adds to the base list: a line cursor for reading a list
// like a file, optional change tracking, look-ups with defaults, bounded
// case-insensitive searches, delimited text with explicit settings, an XML
// attribute form, and loading and saving that report through a TResult.
//
//   IStringList l = GetNewStrings(false);
//   TResult<> r = l->SL().LoadFromFileEx(name, nullptr);
//   for (l->SL().FirstPos(); !l->SL().EOF_(); ) use(l->SL().ReadLn(""));
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/support/kxgenfunc.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/streams.h"

namespace commonfunc {

using kxgenfunc::TResult;

class TStringListEx : public rtl::TStringList {
 public:
  TStringListEx() = default;
  explicit TStringListEx(bool owns_objects) : rtl::TStringList(owns_objects) {}
  ~TStringListEx() override;
  std::string ClassName() const override { return "TStringListEx"; }

  // Tracked overrides of the base.
  void Put(int Index, const std::string& S) override;
  void PutObject(int Index, rtl::TObject* AObject) override;
  void Clear() override;
  void Delete(int Index) override;

  bool TrackChanges() const { return FTrackChanges; }
  void SetTrackChanges(bool Value);
  bool HasChanges = false;
  std::int32_t SavedIndex = 0;
  std::int32_t CurrentPos() const { return FCurrentPos; }

  // The object of a line, which the list no longer owns.
  rtl::TObject* ExtractObject(int Index);
  // Case-insensitive searches; AMax <= 0 means no limit on lines examined.
  int IndexOfEx(const std::string& S, int AStart, int AMax) const;
  int IndexOfNameEx(std::string AName, int AStart, int AMax) const;
  int LastIndexOf(const std::string& S, int StopBelowIx) const;
  void SetDelimitedTextEx(const std::string& AValue, char ADelimChar, char AQuoteChar, bool AStrict);
  std::string GetDelimitedTextEx(char ADelimChar, char AQuoteChar, bool AStrict);
  int RemoveEmptyLines(bool ATrimFirst);
  // name="value" pairs (value XML-encoded) separated by blanks.
  std::string GetXMLAttr() const;
  std::string StringsDef(int Index, const std::string& DefVal) const;
  rtl::TObject* ObjectsDef(int Index, rtl::TObject* DefVal) const;

  TResult<> LoadFromFileEx(const std::string& AFileName, rtl::TEncoding* AEncoding);
  TResult<> LoadFromStreamEx(rtl::TStream* AStream, rtl::TEncoding* AEncoding);
  // nil encoding: UTF8ANSIEncoding (UTF-8 with its byte-order mark).
  TResult<> SaveToFileEx(const std::string& AFileName, rtl::TEncoding* AEncoding);
  TResult<> SaveToStreamEx(rtl::TStream* AStream, rtl::TEncoding* AEncoding);

  // The cursor: 0 .. Count (Count is the position after the last line).
  void FirstPos() { FCurrentPos = 0; }
  void NextPos() { GotoPos(FCurrentPos + 1); }
  void PrevPos() { GotoPos(FCurrentPos - 1); }
  void LastPos() { GotoPos(Count() - 1); }
  void GotoPos(int APos);
  bool BOF() const { return FCurrentPos <= 0; }
  bool EOF_() const { return FCurrentPos >= Count(); }
  std::string CurrentStrDef(const std::string& ADef) const { return StringsDef(FCurrentPos, ADef); }
  rtl::TObject* CurrentObjDef(rtl::TObject* ADef) const { return ObjectsDef(FCurrentPos, ADef); }
  std::string ReadLn(const std::string& ADef);
  rtl::TObject* FirstObject() const;
  rtl::TObject* LastObject() const;
  rtl::TObject* SavedObject() const;

 private:
  void discard(int Index);

  bool FTrackChanges = false;
  std::int32_t FCurrentPos = 0;
};

// A reference-counted handle on one TStringListEx.
class IStringListIntf {
 public:
  virtual ~IStringListIntf() = default;
  virtual TStringListEx& SL() = 0;
  virtual std::string Get(int Index) = 0;
  virtual void Put(int Index, const std::string& S) = 0;
  virtual rtl::TObject* GetObject(int Index) = 0;
  virtual void PutObject(int Index, rtl::TObject* O) = 0;
  virtual std::string GetValue(const std::string& Name) = 0;
  virtual void SetValue(const std::string& Name, const std::string& Value) = 0;
  virtual std::string GetTextStr() = 0;
  virtual void SetTextStr(const std::string& Text) = 0;
  virtual int Add(const std::string& S) = 0;
  virtual int AddObject(const std::string& S, rtl::TObject* O) = 0;
  virtual int Count() = 0;
  virtual void Clear() = 0;
};
using IStringList = std::shared_ptr<IStringListIntf>;

IStringList GetNewStrings(bool AOwnsObjects);
// Case-insensitive, duplicates ignored, sorted (in this order). Nothing for nil.
void SetNoDupeList(rtl::TStrings* List);
bool ValidIndex(const rtl::TStrings* List, int Index);
std::string StringsDef(const rtl::TStrings* List, int Index, const std::string& Default);
rtl::TObject* ObjectsDef(const rtl::TStrings* List, int Index, rtl::TObject* Default);
// Appends elements Start.. (Count < 0: all) to the list; the number added.
std::int64_t ArrayToStrings(const std::vector<std::string>& Values, rtl::TStrings* List, std::int64_t Start,
                            std::int64_t Count);
IStringList ArrayToIStrings(const std::vector<std::string>& Values, std::int64_t Start, std::int64_t Count);
// Copies lines into the array, growing it as needed; the number copied.
std::int64_t StringsToDynArray(const rtl::TStrings* List, std::vector<std::string>& Arr, std::int64_t ListStart,
                               std::int64_t ArrStart, std::int64_t Count);
std::int64_t StringsToOpenArray(const rtl::TStrings* List, std::vector<std::string>& Arr, std::int64_t ListStart,
                                std::int64_t ArrStart, std::int64_t Count);

}  // namespace commonfunc
