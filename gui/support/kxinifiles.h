// Settings files in memory and the settings-file cache (unit `kxinifiles`).
//
// A settings file of the ini kind is held in memory (`TMemIniFile`: sections
// and keys read and written by name, names compared without regard to case)
// and written to disk only by `UpdateFile`. `TMemIniFileEx` adds how loading
// went and a save that retries. The cache lets a burst of checks open the
// same files many times and load each once.
//
// The cache holds its own reference to every file it gave out; closing it
// drops those references. A caller that still holds a file keeps it alive
// (nothing it holds is freed under it), but the next open after the close
// reads the file again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/support/kxgenfunc.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/encoding.h"

namespace kxinifiles {

using kxgenfunc::TObjectResult;
using kxgenfunc::TResult;

// The settings file in memory. A written file has, for each section, the
// line "[name]", its "key=value" lines and one empty line.
class TMemIniFile : public rtl::TObject {
 public:
  TMemIniFile(const std::string& AFileName, rtl::TEncoding* AEncoding = nullptr, bool ACaseSensitive = false);
  ~TMemIniFile() override = default;
  std::string ClassName() const override { return "TMemIniFile"; }

  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& f) { FFileName = f; }
  rtl::TEncoding* Encoding() const { return FEncoding; }
  bool Modified() const { return FModified; }
  void SetModified(bool m) { FModified = m; }

  // Parses lines into sections (replacing the content) and gives them back.
  void SetStrings(const rtl::TStringList& lines);
  void GetStrings(rtl::TStringList& lines) const;
  void Clear();

  bool SectionExists(const std::string& Section) const;
  bool ValueExists(const std::string& Section, const std::string& Ident) const;
  void ReadSections(rtl::TStringList& Strings) const;
  void EraseSection(const std::string& Section);
  void DeleteKey(const std::string& Section, const std::string& Ident);
  void ReadSection(const std::string& Section, rtl::TStringList& Strings) const;
  void ReadSectionValues(const std::string& Section, rtl::TStringList& Strings) const;
  std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) const;
  std::int32_t ReadInteger(const std::string& Section, const std::string& Ident, std::int32_t Default) const;
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) const;
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  void WriteInteger(const std::string& Section, const std::string& Ident, std::int32_t Value);
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value);

  // Writes the file (through a new file and an atomic rename); raises
  // rtl::EFCreateError when it cannot.
  virtual void UpdateFile();

 protected:
  // The platform's own write, for derived classes.
  void WriteFile();

 private:
  // Each name keeps its hash (`name_hash`): a look-up compares names only
  // where the hashes agree.
  struct key {
    std::string name, value;
    std::uint64_t hash = 0;
  };
  // Where names are, by the hash of each name (open addressing): the caller
  // tells whether the name at a position whose hash matches is the one
  // looked for.
  class name_index {
   public:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    template <class Same>
    std::size_t find(std::uint64_t hash, Same same) const {
      if (slots_.empty()) return none;
      const std::size_t mask = slots_.size() - 1;
      for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const slot& s = slots_[i];
        if (s.at == 0) return none;
        if (s.hash == hash && same(s.at - 1)) return s.at - 1;
      }
    }
    // Adds the position of a name; the first position of a name stays the
    // one found.
    template <class Same>
    void add(std::uint64_t hash, std::size_t at, Same same) {
      if (find(hash, same) != none) return;
      if (2 * (count_ + 1) > slots_.size()) grow();
      place(hash, at);
      ++count_;
    }
    void clear() {
      slots_.clear();
      count_ = 0;
    }

   private:
    struct slot {
      std::uint64_t hash = 0;
      std::size_t at = 0;  // the position + 1; 0 when the slot is free
    };
    void place(std::uint64_t hash, std::size_t at);
    void grow();
    std::vector<slot> slots_;
    std::size_t count_ = 0;
  };
  // The keys of a section; a long section also indexes them (by the hash
  // of each first key of a name).
  struct section {
    std::string name;
    std::uint64_t hash = 0;
    std::vector<key> keys;
    name_index index;
  };
  // Sections with more keys than this index them.
  static constexpr std::size_t kIndexedKeys = 16;
  section* find(const std::string& name);
  const section* find(const std::string& name) const;
  // The position of the first key of the name (the count of keys when none).
  std::size_t key_pos(const section& s, const std::string& name) const;
  // The value of the key, or null when there is none.
  const std::string* value_of(const std::string& Section, const std::string& Ident) const;
  void add_key(section& s, const std::string& name, const std::string& value);
  void reindex_keys(section& s) const;
  section& add_section(const std::string& name);
  void reindex();
  std::uint64_t name_hash(std::string_view name) const;
  bool same(const std::string& a, const std::string& b) const;

  // A number no other content has had: a copy gets a new one, and so does
  // a content whose sections move.
  struct serial_no {
    std::uint64_t value = next();
    serial_no() = default;
    serial_no(const serial_no&) : value(next()) {}
    serial_no& operator=(const serial_no&) {
      value = next();
      return *this;
    }
    static std::uint64_t next();
  };
  // The sections and where each is, by the hash of its name: names are
  // compared as `same` compares them, without a walk over every section.
  struct content {
    std::vector<section> sections;
    name_index index;
    serial_no serial;
  };
  // The section found last, by its name as asked: reads go to one section
  // many times in a row.
  struct last_found {
    std::uint64_t serial = 0;
    std::string name;
    std::size_t at = 0;
  };
  // Where the section of the name is (the count of sections when none).
  std::size_t position(const content& c, const std::string& name) const;
  // The position of the name among the sections or a section's keys by
  // their index (`none` when absent); adding item `at` to the index.
  template <class Item>
  std::size_t indexed(const name_index& index, const std::vector<Item>& items, const std::string& name,
                      std::uint64_t hash) const;
  template <class Item>
  void add_indexed(name_index& index, const std::vector<Item>& items, std::size_t at) const;
  // The content is shared between files loaded from the same bytes and
  // copied before the first change of a shared one.
  const content& cur() const { return *FContent; }
  content& own();

  std::string FFileName;
  rtl::TEncoding* FEncoding = nullptr;
  bool FCaseSensitive = false;
  bool FModified = false;
  std::shared_ptr<content> FContent = std::make_shared<content>();
  mutable last_found FLast;

  friend class TMemIniFileEx;
};

class TMemIniFileEx : public TMemIniFile {
 public:
  // Loads the file (when named) with the string-list loader: the given
  // encoding, or detection. A file that cannot be read gives an empty object
  // whose LoadResult is failed.
  explicit TMemIniFileEx(const std::string& AFileName, rtl::TEncoding* AEncoding = nullptr,
                         bool ACaseSensitive = false);
  std::string ClassName() const override { return "TMemIniFileEx"; }
  const TResult<>& LoadResult() const { return FLoadResult; }
  // Saves with retries, raising the last failure.
  void UpdateFile() override;
  // Saves with retries and returns the outcome.
  TResult<> UpdateFileRes();
  // Creates the file's folders and writes the file.
  void BaseUpdateFile();

  // Forgets the parsed files kept for loading the same bytes again.
  static void ForgetParsedFiles();

 private:
  struct parsed;
  static std::vector<parsed>& parsed_files();
  TResult<> FLoadResult;
};

class IMemIniFile {
 public:
  virtual ~IMemIniFile() = default;
  virtual TMemIniFileEx* Ini() = 0;
  virtual TResult<> LoadResult() = 0;
  virtual TResult<> UpdateFile(bool ARaise) = 0;
  virtual void EraseSection(const std::string& Section) = 0;
  virtual void DeleteKey(const std::string& Section, const std::string& Ident) = 0;
  virtual void ReadSection(const std::string& Section, rtl::TStringList& Strings) = 0;
  virtual void ReadSectionValues(const std::string& Section, rtl::TStringList& Strings) = 0;
  virtual std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) = 0;
  virtual std::int32_t ReadInteger(const std::string& Section, const std::string& Ident, std::int32_t Default) = 0;
  virtual bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) = 0;
  virtual void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) = 0;
  virtual void WriteInteger(const std::string& Section, const std::string& Ident, std::int32_t Value) = 0;
  virtual void WriteBool(const std::string& Section, const std::string& Ident, bool Value) = 0;
};
using IMemIniFilePtr = std::shared_ptr<IMemIniFile>;

class TMemIniFileImp : public IMemIniFile {
 public:
  // Loads through GetMemIniFile; raises when the object cannot be made.
  explicit TMemIniFileImp(const std::string& AFileName);
  explicit TMemIniFileImp(std::unique_ptr<TMemIniFileEx> AIni) : FIni(std::move(AIni)) {}
  TMemIniFileEx* Ini() override { return FIni.get(); }
  TResult<> LoadResult() override { return FIni->LoadResult(); }
  TResult<> UpdateFile(bool ARaise) override;
  void EraseSection(const std::string& S) override { FIni->EraseSection(S); }
  void DeleteKey(const std::string& S, const std::string& I) override { FIni->DeleteKey(S, I); }
  void ReadSection(const std::string& S, rtl::TStringList& L) override { FIni->ReadSection(S, L); }
  void ReadSectionValues(const std::string& S, rtl::TStringList& L) override { FIni->ReadSectionValues(S, L); }
  std::string ReadString(const std::string& S, const std::string& I, const std::string& D) override {
    return FIni->ReadString(S, I, D);
  }
  std::int32_t ReadInteger(const std::string& S, const std::string& I, std::int32_t D) override {
    return FIni->ReadInteger(S, I, D);
  }
  bool ReadBool(const std::string& S, const std::string& I, bool D) override { return FIni->ReadBool(S, I, D); }
  void WriteString(const std::string& S, const std::string& I, const std::string& V) override {
    FIni->WriteString(S, I, V);
  }
  void WriteInteger(const std::string& S, const std::string& I, std::int32_t V) override { FIni->WriteInteger(S, I, V); }
  void WriteBool(const std::string& S, const std::string& I, bool V) override { FIni->WriteBool(S, I, V); }

 private:
  std::unique_ptr<TMemIniFileEx> FIni;
};

// The cached object while the cache is on and holds the file; else a new one
// (added to the cache while it is on). Raises when the object cannot be made.
IMemIniFilePtr GetNewMemIniFile(const std::string& AFileName);
// OK with a new object that the record does not own (the caller frees it),
// or failed with "Unable to open <file> file. Error:<reason>".
TObjectResult<TMemIniFileEx> GetMemIniFile(const std::string& AFileName);
// Saves with up to six attempts (waits of 200, 400, 600, 800, 1000 ms).
// Nil: code 1 "Ini file not assigned."; failure: code 2 "Unable to save to
// <file> file. Error:<reason>" (ARaise: the last failure is raised instead).
TResult<> UpdateMemIniFile(TMemIniFile* AIni, bool ARaise);
TResult<> UpdateMemIniFileWith(TMemIniFile* AIni, const std::function<void()>& ASave, bool ARaise);

void StartMemIniCache();
void CloseMemIniCache();
bool MemIniCacheActive();
// The cached file of that name (compared without regard to ASCII case, no
// path normalisation), or nullptr.
IMemIniFilePtr MemIniFromCache(const std::string& AFileName);

}  // namespace kxinifiles
