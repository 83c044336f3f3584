// TObject and the base string list of the orchestrator's run-time layer.
//
// `TStringList` is the ordered list of text lines, each with an optional
// object, that the orchestrator's string-list class (`TStringListEx`) and
// every temporary list of the program build on. What it offers:
//   - lines with objects; `OwnsObjects` frees the object of a deleted line;
//   - `Sorted` with `Duplicates` (ignore, accept, error) and `CaseSensitive`
//     (case-insensitive by default, locale-aware);
//   - name=value lines (`GetValue`, `SetValue`; the empty value removes the
//     line);
//   - the text form (`Text`: every line followed by CR LF; reading splits at
//     CR, LF, CR LF, and stops at NUL);
//   - delimited text (`DelimitedText`, with `Delimiter`, `QuoteChar` and
//     `StrictDelimiter`).
// Line indexes are 0-based; a bad index raises EStringListError "List index
// out of bounds (<i>)".
//
// `TStrings` names the same class: the orchestrator passes "any string list"
// as `TStrings*`.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace rtl {

class TEncoding;
class TStream;

// The root of the orchestrator's object classes: a virtual destructor, the
// class name and a text form (the class name unless a class says otherwise).
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
  virtual ~TObject() = default;
  virtual std::string ClassName() const { return "TObject"; }
  virtual std::string ToString() const { return ClassName(); }
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TObject {
 public:
  TStringList() = default;
  explicit TStringList(bool owns_objects) : OwnsObjects(owns_objects) {}
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;
  ~TStringList() override;
  std::string ClassName() const override { return "TStringList"; }

  int Count() const noexcept { return static_cast<int>(items_.size()); }
  int Capacity() const noexcept { return static_cast<int>(items_.capacity()); }
  void SetCapacity(int n);

  // Line and object access.
  const std::string& Get(int index) const;
  const std::string& operator[](int index) const { return Get(index); }
  virtual void Put(int index, const std::string& s);
  TObject* GetObject(int index) const;
  virtual void PutObject(int index, TObject* object);

  // Adding and removing. `Add` on a sorted list keeps the order (see the
  // duplicates rule); `Insert` and `Put` on a sorted list raise.
  int Add(const std::string& s) { return AddObject(s, nullptr); }
  virtual int AddObject(const std::string& s, TObject* object);
  void Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }
  virtual void InsertObject(int index, const std::string& s, TObject* object);
  virtual void Delete(int index);
  virtual void Clear();
  void Exchange(int index1, int index2);
  void Move(int cur_index, int new_index);
  // Appends all lines and objects of `other` (objects shared, not owned twice).
  void AddStrings(const TStringList& other);
  void AddStrings(const std::vector<std::string>& lines);
  // Replaces lines and objects by those of `other`.
  void Assign(const TStringList& other);

  // Searches (with `CompareStrings`).
  virtual int IndexOf(const std::string& s) const;
  int IndexOfName(const std::string& name) const;
  int IndexOfObject(const TObject* object) const;
  // Binary search of a sorted list: true when found; `index` is the position
  // of the (first) match or where `s` would be inserted.
  bool Find(const std::string& s, int& index) const;

  // name=value lines.
  std::string Names(int index) const;  // "" when the line has no separator
  std::string ValueFromIndex(int index) const;
  void SetValueFromIndex(int index, const std::string& value);
  std::string GetValue(const std::string& name) const;
  void SetValue(const std::string& name, const std::string& value);

  // Text forms.
  virtual std::string GetTextStr() const;
  virtual void SetTextStr(std::string_view text);
  std::string Text() const { return GetTextStr(); }
  void SetText(std::string_view text) { SetTextStr(text); }
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view text);
  // Comma, double quote, not strict.
  std::string CommaText() const;
  void SetCommaText(std::string_view text);
  std::vector<std::string> ToStringArray() const;

  // Sorting.
  bool Sorted() const noexcept { return sorted_; }
  void SetSorted(bool value);
  bool CaseSensitive() const noexcept { return case_sensitive_; }
  void SetCaseSensitive(bool value);
  virtual void Sort();
  void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);
  // Compares two lines as this list does: locale-aware, with or without case.
  virtual int CompareStrings(std::string_view a, std::string_view b) const;

  void BeginUpdate() { ++update_count_; }
  void EndUpdate() {
    if (update_count_ > 0) --update_count_;
  }
  int UpdateCount() const noexcept { return update_count_; }

  bool Equals(const TStringList& other) const;

  // Saving and loading in an encoding (nil: UTF-8 with its byte-order mark
  // for saving; detected for loading). Raise on failure.
  void SaveToFile(const std::string& file_name, TEncoding* encoding = nullptr) const;
  void SaveToStream(TStream& stream, TEncoding* encoding = nullptr) const;
  void LoadFromFile(const std::string& file_name, TEncoding* encoding = nullptr);
  void LoadFromStream(TStream& stream, TEncoding* encoding = nullptr);

  TDuplicates Duplicates = TDuplicates::dupIgnore;
  bool OwnsObjects = false;
  char Delimiter = ',';
  char QuoteChar = '"';
  char NameValueSeparator = '=';
  bool StrictDelimiter = false;
  std::string LineBreak = "\r\n";
  bool TrailingLineBreak = true;
  bool WriteBOM = DefaultWriteBOM;

 protected:
  // Direct writes without the checks and overrides (for derived classes).
  void PutObjectRaw(int index, TObject* object) { items_[static_cast<std::size_t>(index)].object = object; }
  void CheckIndex(int index) const;
  [[noreturn]] void IndexError(int index) const;

 private:
  struct Item {
    std::string s;
    TObject* object = nullptr;
  };
  std::vector<Item> items_;
  bool sorted_ = false;
  bool case_sensitive_ = false;
  int update_count_ = 0;
};

using TStrings = TStringList;

}  // namespace rtl
