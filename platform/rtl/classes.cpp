/*
 * Keeps each line and its object together as one item in a vector, so an object follows its line
 * through inserts, moves and sorts. On a sorted list, AddObject places the line by Find, a binary
 * search in the order of CompareStrings, while Put and InsertObject raise. The name=value methods
 * cut the line text at its first separator on each call. The text and delimited readers clear the
 * list, stop at the first NUL and add line by line, so a sorted list applies its duplicates rule
 * to loaded text too.
 */
#include "platform/rtl/classes.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"

namespace rtl {

TStringList::~TStringList() {
  if (OwnsObjects) {
    for (Item& it : items_) delete it.object;
  }
}

void TStringList::SetCapacity(int n) {
  // Grows the reserved storage and leaves the lines alone; a smaller number is ignored.
  if (n > Count()) items_.reserve(static_cast<std::size_t>(n));
}

void TStringList::IndexError(int index) const {
  throw EStringListError(Format("List index out of bounds (%d)", {index}));
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
}

const std::string& TStringList::Get(int index) const {
  CheckIndex(index);
  return items_[static_cast<std::size_t>(index)].s;
}

void TStringList::Put(int index, const std::string& s) {
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(index);
  items_[static_cast<std::size_t>(index)].s = s;
}

TObject* TStringList::GetObject(int index) const {
  CheckIndex(index);
  return items_[static_cast<std::size_t>(index)].object;
}

void TStringList::PutObject(int index, TObject* object) {
  CheckIndex(index);
  items_[static_cast<std::size_t>(index)].object = object;
}

// Returns the index where the line now stands. With dupIgnore a match returns the present line's
// index and the passed object is not stored, so it stays with the caller. With dupAccept the new
// line goes in front of its equals, as Find gives the first match.
int TStringList::AddObject(const std::string& s, TObject* object) {
  int index = Count();
  if (sorted_) {
    if (Find(s, index)) {
      if (Duplicates == TDuplicates::dupIgnore) return index;
      if (Duplicates == TDuplicates::dupError)
        throw EStringListError("String list does not allow duplicates");
    }
  }
  items_.insert(items_.begin() + index, Item{s, object});
  return index;
}

void TStringList::InsertObject(int index, const std::string& s, TObject* object) {
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  if (index < 0 || index > Count()) IndexError(index);
  items_.insert(items_.begin() + index, Item{s, object});
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  TObject* obj = items_[static_cast<std::size_t>(index)].object;
  // The item leaves the list before its object is destroyed, so the object's destructor finds the
  // list already without it.
  items_.erase(items_.begin() + index);
  if (OwnsObjects) delete obj;
}

void TStringList::Clear() {
  std::vector<Item> old;
  // Swapping first means the list is empty while the owned objects are being destroyed.
  old.swap(items_);
  if (OwnsObjects) {
    for (Item& it : old) delete it.object;
  }
}

void TStringList::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  std::swap(items_[static_cast<std::size_t>(index1)], items_[static_cast<std::size_t>(index2)]);
}

void TStringList::Move(int cur_index, int new_index) {
  if (cur_index == new_index) return;
  CheckIndex(cur_index);
  CheckIndex(new_index);
  Item it = items_[static_cast<std::size_t>(cur_index)];
  items_.erase(items_.begin() + cur_index);
  // new_index counts in the list after the removal: moving 0 to 2 in a, b, c, d gives b, c, a, d.
  items_.insert(items_.begin() + new_index, it);
}

void TStringList::AddStrings(const TStringList& other) {
  BeginUpdate();
  for (const Item& it : other.items_) AddObject(it.s, it.object);
  EndUpdate();
}

void TStringList::AddStrings(const std::vector<std::string>& lines) {
  BeginUpdate();
  for (const std::string& s : lines) Add(s);
  EndUpdate();
}

void TStringList::Assign(const TStringList& other) {
  // Clearing first would empty the source if both were the same list.
  if (&other == this) return;
  BeginUpdate();
  Clear();
  AddStrings(other);
  EndUpdate();
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
  return case_sensitive_ ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

int TStringList::IndexOf(const std::string& s) const {
  if (sorted_) {
    int index;
    return Find(s, index) ? index : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(items_[static_cast<std::size_t>(i)].s, s) == 0) return i;
  return -1;
}

int TStringList::IndexOfName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& s = items_[static_cast<std::size_t>(i)].s;
    std::size_t p = s.find(NameValueSeparator);
    // Compares the part before the first separator, so "path=a=b" has the name "path"; lines
    // without a separator are skipped.
    if (p != std::string::npos && CompareStrings(std::string_view(s).substr(0, p), name) == 0) return i;
  }
  return -1;
}

int TStringList::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)].object == object) return i;
  return -1;
}

// Needs the lines to be in CompareStrings order. When nothing matches, lo ends at the first line
// greater than s, which is the insert position.
bool TStringList::Find(const std::string& s, int& index) const {
  int lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = CompareStrings(items_[static_cast<std::size_t>(mid)].s, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // Without accepted duplicates one match is enough: lo = mid with hi = mid - 1 ends the
        // loop at this index. With dupAccept the search goes on to the left: for "a" in a, a, b it
        // hits 1, then 0, and returns 0.
        if (Duplicates != TDuplicates::dupAccept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

std::string TStringList::Names(int index) const {
  const std::string& s = Get(index);
  std::size_t p = s.find(NameValueSeparator);
  return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStringList::ValueFromIndex(int index) const {
  const std::string& s = Get(index);
  std::size_t p = s.find(NameValueSeparator);
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

void TStringList::SetValueFromIndex(int index, const std::string& value) {
  if (value.empty()) {
    Delete(index);
    return;
  }
  std::string name = Names(index);
  Put(index, name + NameValueSeparator + value);
}

std::string TStringList::GetValue(const std::string& name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(const std::string& name, const std::string& value) {
  int i = IndexOfName(name);
  if (!value.empty()) {
    std::string line = name + NameValueSeparator + value;
    if (i < 0) {
      Add(line);
    } else if (sorted_) {
      // Put raises on a sorted list and the new text may belong elsewhere, so the line is removed
      // and added again. The new line has no object, and the old one is freed if owned; the
      // unsorted branch keeps the object.
      Delete(i);
      Add(line);
    } else {
      Put(i, line);
    }
  } else if (i >= 0) {
    Delete(i);
  }
}

std::string TStringList::GetTextStr() const {
  std::string r;
  for (int i = 0; i < Count(); ++i) {
    r += items_[static_cast<std::size_t>(i)].s;
    // Lines a and b give "a", break, "b", and a final break if TrailingLineBreak is set.
    if (TrailingLineBreak || i + 1 < Count()) r += LineBreak;
  }
  return r;
}

void TStringList::SetTextStr(std::string_view text) {
  BeginUpdate();
  Clear();
  std::size_t end = text.find('\0');
  if (end != std::string_view::npos) text = text.substr(0, end);
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = text.find_first_of("\r\n", i);
    if (j == std::string_view::npos) {
      Add(std::string(text.substr(i)));
      break;
    }
    Add(std::string(text.substr(i, j - i)));
    i = j + 1;
    // CR LF counts as one break. A break at the very end adds no empty line, since the loop stops
    // once i reaches the size; "a\n\nb" still gives a, "", b.
    if (text[j] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  EndUpdate();
}

std::string TStringList::DelimitedText() const {
  // A single empty line is written as a pair of quotes, because an empty result would read back as
  // no lines.
  if (Count() == 1 && items_[0].s.empty()) return std::string(2, QuoteChar);
  std::string r;
  for (int i = 0; i < Count(); ++i) {
    const std::string& s = items_[static_cast<std::size_t>(i)].s;
    bool quote = false;
    for (char c : s) {
      auto u = static_cast<unsigned char>(c);
      // Blanks and control characters need quotes when StrictDelimiter is off, as the reader then
      // ends an item at them.
      if (c == QuoteChar || c == Delimiter || c == '\0' || (!StrictDelimiter && u >= 1 && u <= 32)) {
        quote = true;
        break;
      }
    }
    if (i > 0) r += Delimiter;
    r += quote ? AnsiQuotedStr(s, QuoteChar) : s;
  }
  return r;
}

void TStringList::SetDelimitedText(std::string_view text) {
  auto is_space = [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
  };
  BeginUpdate();
  Clear();
  std::size_t end = text.find('\0');
  if (end != std::string_view::npos) text = text.substr(0, end);
  std::size_t p = 0;
  const std::size_t n = text.size();
  if (!StrictDelimiter)
    while (p < n && is_space(text[p])) ++p;
  while (p < n) {
    std::string item;
    // A quoted item may hold delimiters and blanks; the extraction moves p past it. An unquoted
    // item ends at the delimiter or, if not strict, at a blank, so "d e" gives two items.
    if (text[p] == QuoteChar) {
      item = AnsiExtractQuotedStr(text, p, QuoteChar);
    } else {
      std::size_t start = p;
      while (p < n && text[p] != Delimiter && (StrictDelimiter || !is_space(text[p]))) ++p;
      item = std::string(text.substr(start, p - start));
    }
    Add(item);
    if (!StrictDelimiter)
      while (p < n && is_space(text[p])) ++p;
    if (p < n && text[p] == Delimiter) {
      // A delimiter as the last character stands for one more empty item, which the loop would
      // miss because p then equals n: "x;y;" gives x, y and "".
      if (p + 1 == n) Add(std::string());
      ++p;
      if (!StrictDelimiter)
        while (p < n && is_space(text[p])) ++p;
    }
  }
  EndUpdate();
}

std::string TStringList::CommaText() const {
  // DelimitedText reads its settings from the object, so they are changed there for the call and
  // put back afterwards.
  TStringList& self = const_cast<TStringList&>(*this);
  char d = Delimiter, q = QuoteChar;
  bool strict = StrictDelimiter;
  self.Delimiter = ',';
  self.QuoteChar = '"';
  self.StrictDelimiter = false;
  std::string r = DelimitedText();
  self.Delimiter = d;
  self.QuoteChar = q;
  self.StrictDelimiter = strict;
  return r;
}

void TStringList::SetCommaText(std::string_view text) {
  char d = Delimiter, q = QuoteChar;
  bool strict = StrictDelimiter;
  Delimiter = ',';
  QuoteChar = '"';
  StrictDelimiter = false;
  SetDelimitedText(text);
  Delimiter = d;
  QuoteChar = q;
  StrictDelimiter = strict;
}

std::vector<std::string> TStringList::ToStringArray() const {
  std::vector<std::string> r;
  r.reserve(items_.size());
  for (const Item& it : items_) r.push_back(it.s);
  return r;
}

void TStringList::SetSorted(bool value) {
  if (value == sorted_) return;
  // Sorting comes before the flag is set, as Find relies on the order once sorted_ is true.
  // Turning the flag off leaves the lines as they are.
  if (value) Sort();
  sorted_ = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (value == case_sensitive_) return;
  case_sensitive_ = value;
  // The new case rule changes what CompareStrings returns, so a sorted list is put in the new
  // order before the next binary search.
  if (sorted_) Sort();
}

void TStringList::Sort() {
  // Stable, so lines that compare equal, such as "b" and "B" without case, keep their relative
  // order.
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const Item& a, const Item& b) { return CompareStrings(a.s, b.s) < 0; });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
  // Sort a permutation with the caller's index-based comparison, then apply it.
  std::vector<int> order(items_.size());
  // The items stay in place while indexes are sorted, so the positions handed to the caller's
  // comparison remain valid. For c, a, b in alphabetical order the permutation becomes 1, 2, 0.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (int i : order) sorted.push_back(items_[static_cast<std::size_t>(i)]);
  items_.swap(sorted);
}

bool TStringList::Equals(const TStringList& other) const {
  if (Count() != other.Count()) return false;
  // Compares the exact text, whatever the case setting, and leaves objects out.
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)].s != other.items_[static_cast<std::size_t>(i)].s) return false;
  return true;
}

}  // namespace rtl
