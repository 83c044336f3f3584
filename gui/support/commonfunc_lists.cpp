/*
 * Extends the base string list with owned-object handling, change tracking, bounded searches and a
 * line cursor, and wraps it in a shared handle. Changes pass through the overrides, which free a
 * replaced or deleted object and set HasChanges before the base class acts. Loading goes to the
 * LoadStrings functions, and saving turns exceptions into a TResult. The free functions work on
 * plain TStrings; their index check is what the defaulted look-ups and the cursor rely on.
 */
#include "gui/support/commonfunc_lists.h"

#include "gui/support/commonfunc_json.h"
#include "gui/support/commonfunc_load.h"
#include "gui/support/commonfunc_strings.h"
#include "gui/support/kxsysutils_encoding.h"
#include "gui/support/kxsysutils_strings.h"
#include "platform/rtl/sysutils.h"

namespace commonfunc {

TStringListEx::~TStringListEx() { TStringListEx::Clear(); }

// The slot is emptied before the object is deleted, so neither its destructor nor the base class
// can find a dangling pointer in the list.
void TStringListEx::discard(int Index) {
  rtl::TObject* o = rtl::TStringList::GetObject(Index);
  PutObjectRaw(Index, nullptr);
  try {
    delete o;
  } catch (...) {
  }
}

// Storing a text equal to the present one is no change. Once HasChanges is set the comparison is
// skipped, as it could add nothing.
void TStringListEx::Put(int Index, const std::string& S) {
  if (FTrackChanges && !HasChanges) {
    CheckIndex(Index);
    if (Get(Index) != S) HasChanges = true;
  }
  rtl::TStringList::Put(Index, S);
}

void TStringListEx::PutObject(int Index, rtl::TObject* AObject) {
  // Putting the same object back must not free it, or the list would go on holding a deleted
  // pointer.
  if (AObject != GetObject(Index)) {
    if (FTrackChanges) HasChanges = true;
    if (OwnsObjects) discard(Index);
  }
  rtl::TStringList::PutObject(Index, AObject);
}

void TStringListEx::Delete(int Index) {
  CheckIndex(Index);
  if (OwnsObjects) discard(Index);
  if (FTrackChanges) HasChanges = true;
  rtl::TStringList::Delete(Index);
}

// Emptying the list also resets HasChanges, even while tracking is on: a cleared list counts as
// unchanged. The cursor is left where it was.
void TStringListEx::Clear() {
  HasChanges = false;
  if (OwnsObjects)
    for (int i = Count() - 1; i >= 0; --i) discard(i);
  rtl::TStringList::Clear();
}

void TStringListEx::SetTrackChanges(bool Value) {
  // Only the step from off to on starts a new record; switching off keeps the last HasChanges
  // readable.
  if (Value && !FTrackChanges) HasChanges = false;
  FTrackChanges = Value;
}

rtl::TObject* TStringListEx::ExtractObject(int Index) {
  rtl::TObject* o = GetObject(Index);
  if (FTrackChanges && o) HasChanges = true;
  // PutObject would free the object of an owning list; the raw setter only empties the slot, and
  // the caller now has to delete the object.
  PutObjectRaw(Index, nullptr);
  return o;
}

int TStringListEx::IndexOfEx(const std::string& S, int AStart, int AMax) const {
  if (AStart < 0) AStart = 0;
  for (int i = AStart; i < Count(); ++i) {
    if (TextSame(Get(i), S)) return i;
    if (AMax > 0 && --AMax == 0) break;
  }
  return -1;
}

int TStringListEx::IndexOfNameEx(std::string AName, int AStart, int AMax) const {
  // With the sign included in the prefix, the name Na does not match the line Name=1. A name that
  // already ends in = is used as it is.
  if (AName.empty() || AName.back() != '=') AName += '=';
  if (AStart < 0) AStart = 0;
  for (int i = AStart; i < Count(); ++i) {
    if (rtl::AnsiStartsText(AName, Get(i))) return i;
    if (AMax > 0 && --AMax == 0) break;
  }
  return -1;
}

int TStringListEx::LastIndexOf(const std::string& S, int StopBelowIx) const {
  if (StopBelowIx < 0) StopBelowIx = 0;
  for (int i = Count() - 1; i >= StopBelowIx; --i)
    if (TextSame(Get(i), S)) return i;
  return -1;
}

// The three settings must be in place before the text is parsed, and they stay on the list
// afterwards.
void TStringListEx::SetDelimitedTextEx(const std::string& AValue, char ADelimChar, char AQuoteChar, bool AStrict) {
  StrictDelimiter = AStrict;
  Delimiter = ADelimChar;
  QuoteChar = AQuoteChar;
  SetDelimitedText(AValue);
}

std::string TStringListEx::GetDelimitedTextEx(char ADelimChar, char AQuoteChar, bool AStrict) {
  StrictDelimiter = AStrict;
  Delimiter = ADelimChar;
  QuoteChar = AQuoteChar;
  return DelimitedText();
}

int TStringListEx::RemoveEmptyLines(bool ATrimFirst) {
  int removed = 0;
  BeginUpdate();
  try {
    // Running backwards, a deletion shifts only lines already visited. Delete also frees owned
    // objects and records the change.
    for (int i = Count() - 1; i >= 0; --i) {
      const std::string& s = Get(i);
      if (s.empty() || (ATrimFirst && rtl::Trim(s).empty())) {
        Delete(i);
        ++removed;
      }
    }
  } catch (...) {
    // The update must be closed on the failing path too, or the BeginUpdate above would stay
    // unmatched.
    EndUpdate();
    throw;
  }
  EndUpdate();
  return removed;
}

std::string TStringListEx::GetXMLAttr() const {
  std::string out;
  for (int i = 0; i < Count(); ++i) {
    general::TNameVal nv;
    SplitParam(nv, Get(i), '=', "", true, false);
    if (i > 0) out += ' ';
    // Only the value is encoded; the name goes out as it stands and must already be a valid
    // attribute name.
    out += nv.Name + "=" + QuotedString(XMLEncode(nv.Value), '"');
  }
  return out;
}

std::string TStringListEx::StringsDef(int Index, const std::string& DefVal) const {
  return commonfunc::StringsDef(this, Index, DefVal);
}

rtl::TObject* TStringListEx::ObjectsDef(int Index, rtl::TObject* DefVal) const {
  return commonfunc::ObjectsDef(this, Index, DefVal);
}

TResult<> TStringListEx::LoadFromFileEx(const std::string& AFileName, rtl::TEncoding* AEncoding) {
  return LoadStringsFromFile(this, AFileName, AEncoding, 0, INT32_MAX);
}

TResult<> TStringListEx::LoadFromStreamEx(rtl::TStream* AStream, rtl::TEncoding* AEncoding) {
  return LoadStringsFromStream(this, AStream, AEncoding, 0, INT32_MAX);
}

TResult<> TStringListEx::SaveToFileEx(const std::string& AFileName, rtl::TEncoding* AEncoding) {
  TResult<> r;
  r.SetResult(false, 0, "", rtl::Variant());
  if (!AEncoding) AEncoding = kxsysutils::UTF8ANSIEncoding();
  try {
    SaveToFile(AFileName, AEncoding);
    r.SetResult(true, 0, "", rtl::Variant());
  } catch (const rtl::Exception& e) {
    // The code is 0 after a failure as after a success, so callers have to test OK.
    r.SetResult(false, 0, e.Message);
  }
  return r;
}

TResult<> TStringListEx::SaveToStreamEx(rtl::TStream* AStream, rtl::TEncoding* AEncoding) {
  TResult<> r;
  r.SetResult(false, 0, "", rtl::Variant());
  if (!AEncoding) AEncoding = kxsysutils::UTF8ANSIEncoding();
  try {
    // Raised here so that a null stream ends in the same catch, and in a failed result, like a
    // write error.
    if (!AStream) throw rtl::EStreamError("Stream not specified");
    SaveToStream(*AStream, AEncoding);
    r.SetResult(true, 0, "", rtl::Variant());
  } catch (const rtl::Exception& e) {
    r.SetResult(false, 0, e.Message);
  }
  return r;
}

// Clamps to 0..Count: with three lines, 7 becomes 3 and -1 becomes 0. Landing on Count is what
// makes EOF_ true after the last line.
void TStringListEx::GotoPos(int APos) {
  if (Count() == 0 || APos <= 0) FCurrentPos = 0;
  else if (APos >= Count()) FCurrentPos = Count();
  else FCurrentPos = APos;
}

// At the end it returns ADef and the cursor stays at Count, so only EOF_ tells a default from a
// line with the same text.
std::string TStringListEx::ReadLn(const std::string& ADef) {
  std::string s = CurrentStrDef(ADef);
  NextPos();
  return s;
}

rtl::TObject* TStringListEx::FirstObject() const { return Count() > 0 ? GetObject(0) : nullptr; }
rtl::TObject* TStringListEx::LastObject() const { return Count() > 0 ? GetObject(Count() - 1) : nullptr; }
// SavedIndex is a public field that no method here adjusts, so it is checked at each use.
rtl::TObject* TStringListEx::SavedObject() const {
  return SavedIndex >= 0 && SavedIndex < Count() ? GetObject(SavedIndex) : nullptr;
}

namespace {

class TStringListImp final : public IStringListIntf {
 public:
  explicit TStringListImp(bool AOwnsObjects) : FSL(AOwnsObjects) {}
  TStringListEx& SL() override { return FSL; }
  std::string Get(int Index) override { return FSL.Get(Index); }
  void Put(int Index, const std::string& S) override { FSL.Put(Index, S); }
  rtl::TObject* GetObject(int Index) override { return FSL.GetObject(Index); }
  void PutObject(int Index, rtl::TObject* O) override { FSL.PutObject(Index, O); }
  std::string GetValue(const std::string& Name) override { return FSL.GetValue(Name); }
  void SetValue(const std::string& Name, const std::string& Value) override { FSL.SetValue(Name, Value); }
  std::string GetTextStr() override { return FSL.GetTextStr(); }
  void SetTextStr(const std::string& Text) override { FSL.SetTextStr(Text); }
  int Add(const std::string& S) override { return FSL.Add(S); }
  int AddObject(const std::string& S, rtl::TObject* O) override { return FSL.AddObject(S, O); }
  int Count() override { return FSL.Count(); }
  void Clear() override { FSL.Clear(); }

 private:
  // Held by value: a reference from SL() is good only while some IStringList handle is alive.
  TStringListEx FSL;
};

}  // namespace

IStringList GetNewStrings(bool AOwnsObjects) { return std::make_shared<TStringListImp>(AOwnsObjects); }

void SetNoDupeList(rtl::TStrings* List) {
  if (!List) return;
  // Case sensitivity is set before sorting, because the order of the sorted list depends on it.
  List->SetCaseSensitive(false);
  List->Duplicates = rtl::TDuplicates::dupIgnore;
  List->SetSorted(true);
}

// A null list has no valid index, so StringsDef and ObjectsDef answer it with the default.
bool ValidIndex(const rtl::TStrings* List, int Index) { return List && Index >= 0 && Index < List->Count(); }

std::string StringsDef(const rtl::TStrings* List, int Index, const std::string& Default) {
  return ValidIndex(List, Index) ? List->Get(Index) : Default;
}

rtl::TObject* ObjectsDef(const rtl::TStrings* List, int Index, rtl::TObject* Default) {
  return ValidIndex(List, Index) ? List->GetObject(Index) : Default;
}

std::int64_t ArrayToStrings(const std::vector<std::string>& Values, rtl::TStrings* List, std::int64_t Start,
                            std::int64_t Count) {
  if (!List) return 0;
  if (Start < 0) Start = 0;
  std::int64_t avail = static_cast<std::int64_t>(Values.size()) - Start;
  if (avail <= 0) return 0;
  // Five values with Start 3 leave 2, so a Count of 10 or of -1 becomes 2.
  if (Count < 0 || Count > avail) Count = std::min<std::int64_t>(avail, INT32_MAX);
  if (Count == 0) return 0;
  if (List->Capacity() < List->Count() + Count) List->SetCapacity(static_cast<int>(List->Count() + Count));
  std::int64_t added = 0;
  for (std::int64_t i = Start; added < Count && i < static_cast<std::int64_t>(Values.size()); ++i, ++added)
    List->Add(Values[static_cast<std::size_t>(i)]);
  return added;
}

IStringList ArrayToIStrings(const std::vector<std::string>& Values, std::int64_t Start, std::int64_t Count) {
  IStringList l = GetNewStrings(false);
  ArrayToStrings(Values, &l->SL(), Start, Count);
  return l;
}

std::int64_t StringsToDynArray(const rtl::TStrings* List, std::vector<std::string>& Arr, std::int64_t ListStart,
                               std::int64_t ArrStart, std::int64_t Count) {
  if (!List) return 0;
  if (ListStart < 0) ListStart = 0;
  if (ArrStart < 0) ArrStart = 0;
  std::int64_t avail = List->Count() - ListStart;
  if (avail < 0) avail = 0;
  if (Count < 0 || Count > avail) Count = avail;
  if (Count == 0) return 0;
  // The array grows but never shrinks: size 2 with ArrStart 4 and Count 3 becomes 7, with elements
  // 2 and 3 empty and 4 to 6 filled from the list.
  if (static_cast<std::int64_t>(Arr.size()) < ArrStart + Count) Arr.resize(static_cast<std::size_t>(ArrStart + Count));
  for (std::int64_t i = 0; i < Count; ++i)
    Arr[static_cast<std::size_t>(ArrStart + i)] = List->Get(static_cast<int>(ListStart + i));
  return Count;
}

std::int64_t StringsToOpenArray(const rtl::TStrings* List, std::vector<std::string>& Arr, std::int64_t ListStart,
                                std::int64_t ArrStart, std::int64_t Count) {
  return kxsysutils::StringsToOpenArray(List, Arr, ListStart, ArrStart, Count);
}

}  // namespace commonfunc
