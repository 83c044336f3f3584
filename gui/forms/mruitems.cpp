/*
 * Keeps a fixed row of slots, each pairing one menu item with a text, in step with a section of an
 * ini file. SetUp makes the slots and has to run first; LoadFromFile refills them from the file;
 * Add reloads, shifts the slots down, writes the new name into slot 0 and saves. The full name
 * lives in the item's Hint, because the Caption is shortened and numbered. Filled slots are packed
 * at the front, which the numbering depends on.
 */
#include "gui/forms/mruitems.h"

#include <algorithm>

#include "gui/support/kxinifiles.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

namespace mruitems {

// ---- Entries --------------------------------------------------------------------------

void TItemRec::Clear() {
  FData.clear();
  FMenuItem = nullptr;
}
void TItemRec::Delete() {
  SetData("");
  SetMenuItem(nullptr);
}
void TItemRec::SetData(const std::string& ANewData) {
  if (ANewData != FData) {
    DeleteData();
    FData = ANewData;
  }
}
// Takes ownership of the new item and deletes the one held before.
void TItemRec::SetMenuItem(wnd::TMenuItem* ANewMenuItem) {
  // Without this test the same item would be deleted and then stored again.
  if (ANewMenuItem == FMenuItem) return;
  wnd::TMenuItem* old = FMenuItem;
  // Cleared before the delete, so the entry holds no dangling pointer while the item is destroyed.
  FMenuItem = nullptr;
  try {
    delete old;
  } catch (...) {
  }
  FMenuItem = ANewMenuItem;
}
// Copies the contents, not the pointer: each entry keeps its own item and so its place in the
// menu.
void TItemRec::CopyFrom(const TItemRec& ASource) {
  if (&ASource == this) return;
  FData = ASource.FData;
  if (FMenuItem && ASource.FMenuItem) {
    FMenuItem->Caption = ASource.FMenuItem->Caption;
    FMenuItem->Hint = ASource.FMenuItem->Hint;
    FMenuItem->Visible = ASource.FMenuItem->Visible;
    FMenuItem->OnClick = ASource.FMenuItem->OnClick;
  }
}
void TItemRec::ClearMenuItem() {
  if (!FMenuItem) return;
  FMenuItem->Caption.clear();
  FMenuItem->Hint.clear();
  FMenuItem->Visible = false;
}
void TItemRec::DeleteData() { FData.clear(); }

// ---- The list -------------------------------------------------------------------------

namespace {

// Lines of a text (CR LF, LF or CR breaks) as comma text, and back.
std::string LinesToCommaText(const std::string& text) {
  rtl::TStringList l;
  // An ini value is a single line, so a text of several lines is folded into one: "line one" and
  // "line, two" become "line one","line, two" with the quotes.
  l.SetText(text);
  return l.CommaText();
}
std::string CommaTextToLines(const std::string& comma) {
  rtl::TStringList l;
  l.SetCommaText(comma);
  std::string r;
  for (int i = 0; i < l.Count(); ++i) r += (i ? "\r\n" : "") + l[i];
  return r;
}

}  // namespace

TMRUItems::~TMRUItems() { Finish(); }

bool TMRUItems::FileOk(const std::string& name) const {
  return !ItemMustExistAsFile || kxutil::CheckFileExists(name);
}

void TMRUItems::SetUp(wnd::TMenuItem* AMainItem, wnd::TMenuItem* ASubItem, int AMaxItems,
                      std::function<void(wnd::TMenuItem&)> AMRUClick, const std::string& AIniName,
                      const std::string& AOldIniName, const std::string& AMRUSection) {
  // Set on every call, so a caller whose names are not files must clear it after SetUp.
  ItemMustExistAsFile = true;
  FMRUSection = rtl::Trim(AMRUSection);
  if (FMRUSection.empty()) FMRUSection = "MRUFiles";
  FMaxMRUItems = AMaxItems;
  FMRUIniName = AIniName;
  FMRUOldIniName = AOldIniName;
  OnClick = std::move(AMRUClick);
  // The caption width is the longest caption in the menu plus 20: "Open sim" has 8 characters and
  // gives 28. Without a menu it is 20.
  FMaxMRUCharCnt = 0;
  for (int i = 0; AMainItem && i < AMainItem->Count(); ++i)
    FMaxMRUCharCnt = std::max<std::int64_t>(FMaxMRUCharCnt,
                                            static_cast<std::int64_t>(AMainItem->Item(i)->Caption.size()) + 20);
  if (FMaxMRUCharCnt <= 0) FMaxMRUCharCnt = 20;
  int pos = AMainItem ? std::max(0, AMainItem->IndexOf(ASubItem)) : 0;
  Finish();
  FMRUList.resize(static_cast<std::size_t>(std::max(0, AMaxItems)));
  // Every insertion uses the same position and pushes the earlier ones down, so going from last to
  // first leaves entry 0 on top.
  for (auto it = FMRUList.rbegin(); it != FMRUList.rend(); ++it) {
    auto* item = new wnd::TMenuItem;
    item->Visible = false;
    // OnClick is looked up at the click, so a handler assigned later is used too. The captured
    // this ties the items to this object.
    item->OnClick = [this](wnd::TMenuItem& m) {
      if (OnClick) OnClick(m);
    };
    if (AMainItem) AMainItem->Insert(pos, item);
    it->SetMenuItem(item);
  }
}

// Emptied entries have an empty name, so an empty AStr finds the first of them.
int TMRUItems::IndexOf(const std::string& AStr) const {
  // File names compare exactly on this system.
  for (std::size_t i = 0; i < FMRUList.size(); ++i)
    if (FMRUList[i].FMenuItem && GetFullName(FMRUList[i].FMenuItem) == AStr) return static_cast<int>(i);
  return -1;
}

std::string TMRUItems::GetFullName(const wnd::TMenuItem* ASender) {
  if (!ASender) return "";
  return ASender->Hint.empty() ? ASender->Caption : ASender->Hint;
}

std::string TMRUItems::GetFullName(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return "";
  return GetFullName(FMRUList[static_cast<std::size_t>(AIndex)].FMenuItem);
}

// The range test also takes the -1 that IndexOf gives for an unknown name.
std::string TMRUItems::GetData(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return "";
  return FMRUList[static_cast<std::size_t>(AIndex)].FData;
}

// Changes memory only; a LoadFromFile before the next SaveToFile, such as the one in Add, discards
// the text.
void TMRUItems::SetData(int AIndex, const std::string& AData) {
  if (AIndex < 0 || AIndex >= Count()) return;
  FMRUList[static_cast<std::size_t>(AIndex)].SetData(AData);
}

void TMRUItems::ClearMenuItems() {
  for (TItemRec& e : FMRUList) {
    e.ClearMenuItem();
    e.DeleteData();
  }
}

void TMRUItems::LoadFromFile() {
  try {
    // The old file is chosen only when it exists and the new one does not.
    std::string name =
        kxsysutils::FileExists(FMRUIniName, true) || !kxsysutils::FileExists(FMRUOldIniName, true) ? FMRUIniName
                                                                                                  : FMRUOldIniName;
    // Must come before filling: names left from the last load would be taken for duplicates and
    // skipped.
    ClearMenuItems();
    auto fill = [&](const std::string& file) {
      kxinifiles::IMemIniFilePtr ini = kxinifiles::GetNewMemIniFile(file);
      int n = 0;
      for (std::int64_t k = 1; k <= FMaxMRUItems; ++k) {
        std::string key = "MRU" + std::to_string(k);
        std::string v = ini->ReadString(FMRUSection, key, "");
        // k counts keys and n filled entries, so skipped keys leave no gap: with MRU1 empty and
        // MRU3 missing on disk, MRU2 and MRU4 land in entries 0 and 1.
        if (v.empty() || IndexOf(v) >= 0 || !FileOk(v)) continue;
        if (n >= Count()) break;
        TItemRec& e = FMRUList[static_cast<std::size_t>(n)];
        if (e.FMenuItem) {
          e.FMenuItem->Hint = v;
          e.FMenuItem->Caption = kxsysutils::MinimizeFileName(v, static_cast<std::int32_t>(FMaxMRUCharCnt));
          e.FMenuItem->Visible = true;
        }
        std::string data = ini->ReadString(FMRUSection, key + "_Data", "");
        if (!data.empty()) e.SetData(CommaTextToLines(data));
        ++n;
      }
      return n;
    };
    int n = fill(name);
    // Second chance for a new file that exists but gave no usable name.
    if (n == 0 && kxsysutils::FileExists(FMRUOldIniName, true) && name != FMRUOldIniName) fill(FMRUOldIniName);
    RenumberCaptions();
  } catch (...) {
  }
}

void TMRUItems::RenumberCaptions() {
  for (std::size_t i = 0; i < FMRUList.size(); ++i) {
    wnd::TMenuItem* m = FMRUList[i].FMenuItem;
    if (!m || m->Caption.empty()) break;
    std::string c = m->Caption;
    bool changed = false;
    // Removes the old number up to the first space, so an entry moved from 0 to 1 goes from "&0
    // name" to "&1 name".
    if (c[0] == '&') {
      std::size_t b = c.find(' ');
      c = b == std::string::npos ? std::string() : c.substr(b + 1);
      changed = true;
    }
    // Only one-digit numbers are given; an entry pushed from 9 to 10 loses its number.
    if (i <= 9) {
      c = "&" + std::to_string(i) + " " + c;
      changed = true;
    }
    if (changed) m->Caption = c;
  }
}

void TMRUItems::Add(const std::string& AStr, const std::string& AData) {
  if (AStr.empty() || !FileOk(AStr)) return;
  // Starts from what the file holds now, so names saved there by another list are kept.
  LoadFromFile();
  int k = IndexOf(AStr);
  if (k == 0) return;
  // A new name takes over the last entry, whose old name drops out.
  if (k == -1) k = Count() - 1;
  if (k < 0) return;
  // Runs from the bottom up, so each entry is copied before it is overwritten: adding b to c, b, a
  // moves c into entry 1 and leaves a alone.
  for (int a = k; a >= 1; --a)
    FMRUList[static_cast<std::size_t>(a)].CopyFrom(FMRUList[static_cast<std::size_t>(a - 1)]);
  TItemRec& first = FMRUList[0];
  if (first.FMenuItem) {
    first.FMenuItem->Hint = AStr;
    first.FMenuItem->Caption = kxsysutils::MinimizeFileName(AStr, static_cast<std::int32_t>(FMaxMRUCharCnt));
  }
  first.SetData(AData);
  RenumberCaptions();
  SaveToFile();
}

void TMRUItems::SaveToFile() {
  try {
    kxinifiles::IMemIniFilePtr ini = kxinifiles::GetNewMemIniFile(FMRUIniName);
    // Removes keys that would otherwise linger, such as the _Data of a name that no longer has a
    // text.
    ini->EraseSection(FMRUSection);
    int w = 0;
    for (int i = 0; i < Count(); ++i) {
      if (!FMRUList[static_cast<std::size_t>(i)].FMenuItem) continue;
      std::string name = GetFullName(i);
      if (name.empty() || !FileOk(name)) continue;
      // Counted apart from i, so the saved keys run from MRU1 without gaps even when entries are
      // skipped.
      ++w;
      ini->WriteString(FMRUSection, "MRU" + std::to_string(w), name);
      std::string data = GetData(i);
      if (!data.empty()) {
        std::string comma = LinesToCommaText(data);
        if (!comma.empty()) ini->WriteString(FMRUSection, "MRU" + std::to_string(w) + "_Data", comma);
      }
    }
    (void)ini->UpdateFile(false);
  } catch (...) {
  }
}

// Frees the menu items and the entries but leaves the ini file as it is.
void TMRUItems::Finish() {
  ClearMenuItems();
  for (TItemRec& e : FMRUList) e.Delete();
  FMRUList.clear();
}

}  // namespace mruitems
