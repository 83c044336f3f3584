// The recent-files list: the program's most recently used files as entries
// of a menu (just above a given item) and in an ini file section, newest
// first, each with an optional text stored beside its name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace mruitems {

struct TItemRec {
  wnd::TMenuItem* FMenuItem = nullptr;  // owned by the entry once set up
  std::string FData;
  void Clear();
  void Delete();
  void SetData(const std::string& ANewData);
  void SetMenuItem(wnd::TMenuItem* ANewMenuItem);
  void CopyFrom(const TItemRec& ASource);
  void ClearMenuItem();
  void DeleteData();
};

class TMRUItems {
 public:
  TMRUItems() = default;
  ~TMRUItems();
  TMRUItems(const TMRUItems&) = delete;
  TMRUItems& operator=(const TMRUItems&) = delete;

  void SetUp(wnd::TMenuItem* AMainItem, wnd::TMenuItem* ASubItem, int AMaxItems,
             std::function<void(wnd::TMenuItem&)> AMRUClick, const std::string& AIniName,
             const std::string& AOldIniName, const std::string& AMRUSection);
  void UpdateMenu() { LoadFromFile(); }
  void LoadFromFile();
  void SaveToFile();
  int IndexOf(const std::string& AStr) const;
  void Add(const std::string& AStr, const std::string& AData = "");
  static std::string GetFullName(const wnd::TMenuItem* ASender);
  std::string GetFullName(int AIndex) const;
  std::string GetData(const std::string& AStr) const { return GetData(IndexOf(AStr)); }
  std::string GetData(int AIndex) const;
  void SetData(int AIndex, const std::string& AData);
  void Finish();

  std::string DataGetTextFunc = "GetText";
  std::string DataSetTextFunc = "SetText";
  bool ItemMustExistAsFile = false;
  std::function<void(wnd::TMenuItem&)> OnClick;

  int Count() const { return static_cast<int>(FMRUList.size()); }
  const TItemRec& Entry(int i) const { return FMRUList.at(static_cast<std::size_t>(i)); }
  std::int64_t MaxMRUCharCnt() const { return FMaxMRUCharCnt; }
  const std::string& Section() const { return FMRUSection; }

 private:
  void ClearMenuItems();
  void RenumberCaptions();
  bool FileOk(const std::string& name) const;
  std::int64_t FMaxMRUItems = 0;
  std::int64_t FMaxMRUCharCnt = 0;
  std::string FMRUOldIniName, FMRUIniName, FMRUSection;
  std::vector<TItemRec> FMRUList;
};

}  // namespace mruitems
