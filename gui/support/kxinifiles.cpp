/*
 * Keeps ini settings as a list of sections, each a list of keys, finds names through hash indexes,
 * and saves the whole text through a temporary file and a rename. A load compares the file's bytes
 * with recently parsed files, then either shares their content or parses the lines and keeps the
 * result. Edits to existing content go through own(), which copies it first if it is shared.
 * UpdateMemIniFileWith repeats failed saves. Above this sits an optional list of open files,
 * switched by StartMemIniCache and CloseMemIniCache; it is separate from the parsed files, so
 * closing it leaves those in place.
 */
#include "gui/support/kxinifiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <cstdio>
#include <optional>

#include "gui/support/commonfunc_lists.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/textfile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"
#include "runtime/clock.h"
#include "runtime/file_make.h"
#include "runtime/regular_file.h"

namespace kxinifiles {
namespace {

// Two different empty states: no value means the cache is off, an empty vector means it is on and
// holds nothing yet.
std::optional<std::vector<IMemIniFilePtr>>& cache() {
  static std::optional<std::vector<IMemIniFilePtr>> c;
  return c;
}

}  // namespace

// ---- TMemIniFile -----------------------------------------------------------------

TMemIniFile::TMemIniFile(const std::string& AFileName, rtl::TEncoding* AEncoding, bool ACaseSensitive)
    : FFileName(AFileName), FEncoding(AEncoding), FCaseSensitive(ACaseSensitive) {}

bool TMemIniFile::same(const std::string& a, const std::string& b) const {
  // Names are mostly asked for as they were written.
  return a == b || (!FCaseSensitive && rtl::AnsiSameText(a, b));
}

// Must agree with same(): names that same() takes as equal need equal hashes, since look-ups
// compare names only after the hashes match. A change to one of the two needs the matching change
// in the other.
std::uint64_t TMemIniFile::name_hash(std::string_view name) const {
  return FCaseSensitive ? rtl::TextHash(name) : rtl::AnsiTextHash(name);
}

// Needs a free slot, or the probe would not end; add() sees to that by keeping at least half the
// slots free. The mask works as a remainder because the slot count is a power of two: 16, then
// doubled.
void TMemIniFile::name_index::place(std::uint64_t hash, std::size_t at) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i].at != 0) i = (i + 1) & mask;
  slots_[i] = {hash, at + 1};
}

// Called before a name would fill more than half the table: with 16 slots, the ninth name gives 2
// * 9 = 18 > 16 and the table grows to 32. The stored hashes are enough to place the old entries
// again, so no names are compared.
void TMemIniFile::name_index::grow() {
  std::vector<slot> old = std::move(slots_);
  slots_.assign(std::max<std::size_t>(16, 2 * old.size()), slot{});
  for (const slot& s : old)
    if (s.at != 0) place(s.hash, s.at - 1);
}

// Each change to existing content starts here. The copied index stays valid because it holds
// positions, not pointers, and the copy takes a new serial, so a position remembered for the old
// content is not used for it.
TMemIniFile::content& TMemIniFile::own() {
  if (FContent.use_count() > 1) FContent = std::make_shared<content>(*FContent);
  return *FContent;
}

// Starts at 1, so the serial 0 of a fresh FLast matches no content.
std::uint64_t TMemIniFile::serial_no::next() {
  static std::uint64_t last = 0;
  return ++last;
}

template <class Item>
std::size_t TMemIniFile::indexed(const name_index& index, const std::vector<Item>& items, const std::string& name,
                                 std::uint64_t hash) const {
  return index.find(hash, [&](std::size_t i) { return same(items[i].name, name); });
}

template <class Item>
void TMemIniFile::add_indexed(name_index& index, const std::vector<Item>& items, std::size_t at) const {
  const Item& item = items[at];
  index.add(item.hash, at, [&](std::size_t i) { return same(items[i].name, item.name); });
}

// Remembers hits but not misses, so a section added later under a name that was missed is still
// found. Even const look-ups write FLast, so reads of one object from several threads need a lock.
std::size_t TMemIniFile::position(const content& c, const std::string& name) const {
  if (FLast.serial == c.serial.value && FLast.name == name) return FLast.at;
  const std::size_t at = indexed(c.index, c.sections, name, name_hash(name));
  if (at == name_index::none) return c.sections.size();
  FLast.serial = c.serial.value;
  FLast.name = name;
  FLast.at = at;
  return at;
}

TMemIniFile::section* TMemIniFile::find(const std::string& name) {
  // Copy before looking up: the pointer returned must lead into this object's own content, not
  // into the shared one. It holds until a section is added or erased.
  content& c = own();
  const std::size_t at = position(c, name);
  return at < c.sections.size() ? &c.sections[at] : nullptr;
}

const TMemIniFile::section* TMemIniFile::find(const std::string& name) const {
  const content& c = cur();
  const std::size_t at = position(c, name);
  return at < c.sections.size() ? &c.sections[at] : nullptr;
}

// Both callers look the name up first; a second section of the same name would never be found
// through the index. The push may move the sections in memory, so earlier section pointers are
// void, but positions stay the same and the serial need not change.
TMemIniFile::section& TMemIniFile::add_section(const std::string& name) {
  content& c = own();
  c.sections.push_back({name, name_hash(name), {}, {}});
  add_indexed(c.index, c.sections, c.sections.size() - 1);
  return c.sections.back();
}

// Needed after an erase: with four sections, removing position 1 turns 2 into 1 and 3 into 2, so
// both the index and the remembered position would point at the wrong sections.
void TMemIniFile::reindex() {
  content& c = own();
  c.serial = serial_no();  // the sections have moved
  c.index.clear();
  for (std::size_t i = 0; i < c.sections.size(); ++i) add_indexed(c.index, c.sections, i);
}

std::size_t TMemIniFile::key_pos(const section& s, const std::string& name) const {
  const std::uint64_t hash = name_hash(name);
  // Up to 16 keys the index is empty and has to be bypassed, as it would report each name as
  // absent. The walk below compares hashes first, so most other names cost no text comparison.
  if (s.keys.size() > kIndexedKeys) {
    const std::size_t at = indexed(s.index, s.keys, name, hash);
    return at == name_index::none ? s.keys.size() : at;
  }
  for (std::size_t i = 0; i < s.keys.size(); ++i)
    if (s.keys[i].hash == hash && same(s.keys[i].name, name)) return i;
  return s.keys.size();
}

// Keys 1 to 16 are just appended, the 17th builds the index over all of them, and later ones are
// added singly. The limit has to match the one in key_pos, which trusts the index from 17 keys on.
void TMemIniFile::add_key(section& s, const std::string& name, const std::string& value) {
  s.keys.push_back({name, value, name_hash(name)});
  // The first key of a name is the one found, as a walk would find it.
  if (s.keys.size() > kIndexedKeys + 1) add_indexed(s.index, s.keys, s.keys.size() - 1);
  else if (s.keys.size() == kIndexedKeys + 1) reindex_keys(s);
}

// Has to follow any removal of a key, since the keys behind it move down by one. When a section
// falls from 17 keys to 16 the index is left empty and key_pos walks again.
void TMemIniFile::reindex_keys(section& s) const {
  s.index.clear();
  if (s.keys.size() <= kIndexedKeys) return;
  for (std::size_t i = 0; i < s.keys.size(); ++i) add_indexed(s.index, s.keys, i);
}

// Puts new content in place instead of emptying the old, which other objects or the parsed files
// may still share.
void TMemIniFile::Clear() {
  FContent = std::make_shared<content>();
  FModified = true;
}

// Blank lines, lines starting with ';' and lines before the first section header are dropped, so a
// later save does not write them back. A repeated header continues the first section of that name.
void TMemIniFile::SetStrings(const rtl::TStringList& lines) {
  FContent = std::make_shared<content>();
  section* cur = nullptr;
  for (int i = 0; i < lines.Count(); ++i) {
    std::string s = rtl::Trim(lines[i]);
    if (s.empty() || s[0] == ';') continue;
    // A single character cannot be both '[' and ']', so the size is at least 2 here and the
    // subtraction cannot wrap.
    if (s.front() == '[' && s.back() == ']') {
      std::string name = rtl::Trim(s.substr(1, s.size() - 2));
      cur = find(name);
      if (!cur) cur = &add_section(name);
      continue;
    }
    if (!cur) continue;
    // Splits at the first '=': "a=b=c" gives key "a" with value "b=c", and a line "a" gives key
    // "a" with an empty value.
    std::size_t eq = s.find('=');
    std::string k = rtl::Trim(eq == std::string::npos ? s : s.substr(0, eq));
    std::string v = eq == std::string::npos ? std::string() : rtl::Trim(s.substr(eq + 1));
    add_key(*cur, k, v);
  }
  FModified = true;
}

void TMemIniFile::GetStrings(rtl::TStringList& lines) const {
  lines.Clear();
  for (const auto& s : cur().sections) {
    lines.Add("[" + s.name + "]");
    for (const auto& k : s.keys) lines.Add(k.name + "=" + k.value);
    lines.Add("");
  }
}

bool TMemIniFile::SectionExists(const std::string& Section) const { return find(Section) != nullptr; }

bool TMemIniFile::ValueExists(const std::string& Section, const std::string& Ident) const {
  const section* s = find(Section);
  return s && key_pos(*s, Ident) < s->keys.size();
}

void TMemIniFile::ReadSections(rtl::TStringList& Strings) const {
  Strings.Clear();
  for (const auto& s : cur().sections) Strings.Add(s.name);
}

// The index is asked directly, so the position about to vanish is not stored in FLast.
void TMemIniFile::EraseSection(const std::string& Section) {
  content& c = own();
  const std::size_t at = indexed(c.index, c.sections, Section, name_hash(Section));
  if (at == name_index::none) return;
  c.sections.erase(c.sections.begin() + static_cast<std::ptrdiff_t>(at));
  reindex();
  FModified = true;
}

void TMemIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  section* s = find(Section);
  if (!s) return;
  // Removes the first key of the name. If the section holds the name twice, the second one is what
  // later reads find.
  for (auto it = s->keys.begin(); it != s->keys.end(); ++it)
    if (same(it->name, Ident)) {
      s->keys.erase(it);
      reindex_keys(*s);
      FModified = true;
      return;
    }
}

void TMemIniFile::ReadSection(const std::string& Section, rtl::TStringList& Strings) const {
  Strings.Clear();
  if (const section* s = find(Section))
    for (const auto& k : s->keys) Strings.Add(k.name);
}

void TMemIniFile::ReadSectionValues(const std::string& Section, rtl::TStringList& Strings) const {
  Strings.Clear();
  if (const section* s = find(Section))
    for (const auto& k : s->keys) Strings.Add(k.name + "=" + k.value);
}

// Points into the content, which spares a copy of the text; the pointer must not be kept past the
// next change.
const std::string* TMemIniFile::value_of(const std::string& Section, const std::string& Ident) const {
  if (const section* s = find(Section)) {
    const std::size_t i = key_pos(*s, Ident);
    if (i < s->keys.size()) return &s->keys[i].value;
  }
  return nullptr;
}

// A key that exists with an empty value gives the empty string, not Default; ReadInteger does give
// Default for it.
std::string TMemIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                    const std::string& Default) const {
  const std::string* v = value_of(Section, Ident);
  return v ? *v : Default;
}

std::int32_t TMemIniFile::ReadInteger(const std::string& Section, const std::string& Ident,
                                      std::int32_t Default) const {
  const std::string* v = value_of(Section, Ident);
  if (!v || v->empty()) return Default;
  std::int32_t x = 0;
  // Hex in C style is turned into the '$' form that TryStrToInt reads: "0x1F" becomes "$1F" and
  // gives 31.
  const bool hex = v->size() >= 2 && (*v)[0] == '0' && ((*v)[1] == 'x' || (*v)[1] == 'X');
  const bool read = hex ? rtl::TryStrToInt("$" + v->substr(2), x) : rtl::TryStrToInt(*v, x);
  return read ? x : Default;
}

// Any number other than 0 is true; text that is no number, such as "yes", gives Default.
bool TMemIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const {
  std::int32_t x = ReadInteger(Section, Ident, Default ? 1 : 0);
  return x != 0;
}

// An existing key keeps its place and the spelling of its name, and just the value changes; a new
// key goes to the end of its section. The object counts as modified even when the value is the
// same as before.
void TMemIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  section* s = find(Section);
  if (!s) s = &add_section(Section);
  FModified = true;
  const std::size_t i = key_pos(*s, Ident);
  if (i < s->keys.size())
    s->keys[i].value = Value;
  else
    add_key(*s, Ident, Value);
}

void TMemIniFile::WriteInteger(const std::string& Section, const std::string& Ident, std::int32_t Value) {
  WriteString(Section, Ident, std::to_string(Value));
}

void TMemIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

void TMemIniFile::WriteFile() {
  // The lines GetStrings gives, each ended by CR LF.
  std::size_t size = 0;
  for (const auto& s : cur().sections) {
    // Six bytes besides the name: two brackets, the CR LF of the header and the CR LF of the empty
    // line. A key adds three: '=' and its CR LF.
    size += s.name.size() + 6;
    for (const auto& k : s.keys) size += k.name.size() + k.value.size() + 3;
  }
  std::string text;
  text.reserve(size);
  for (const auto& s : cur().sections) {
    text.append("[").append(s.name).append("]\r\n");
    for (const auto& k : s.keys) text.append(k.name).append("=").append(k.value).append("\r\n");
    text.append("\r\n");
  }
  std::string bytes;
  if (FEncoding) {
    auto b = FEncoding->GetBytes(text);
    auto pre = FEncoding->GetPreamble();
    bytes.assign(pre.begin(), pre.end());
    bytes.append(b.begin(), b.end());
  } else {
    bytes = std::move(text);
  }
  // A new file beside the old one, renamed over it: a failed write never
  // leaves a half-written settings file.
  std::string name;
  int fd = rt::make_temp_beside(FFileName, name);
  if (fd < 0) throw rtl::EFCreateError("Cannot create file \"" + FFileName + "\". " + rtl::InOutErrorText(errno));
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  fchmod(fd, plat::sys::plain_file_mode());  // as an ordinary new file, not the private mode of a temporary one
  // On the disk before it replaces the old file, and the rename after it.
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  int err = 0;
  // The rename is tried only when write, sync and close all succeeded; otherwise the old file
  // stays as it was. FModified is cleared after this point, so a failed save leaves it unchanged.
  if (!ok || (err = rt::commit_temp(name, FFileName)) != 0) {
    if (!ok) err = errno;
    rt::discard_temp(name);
    throw rtl::EFCreateError("Cannot create file \"" + FFileName + "\". " + rtl::InOutErrorText(err));
  }
  plat::sys::sync_folder_of(FFileName);
  FModified = false;
}

void TMemIniFile::UpdateFile() { WriteFile(); }

// ---- TMemIniFileEx -----------------------------------------------------------------

namespace {

// The bytes of a file, or false when it cannot be read as a whole; Large
// says how long a file is that is over the bound of its kind.
bool ReadBytes(const std::string& FileName, rtl::TBytes& Bytes, std::string& Large) {
  // An options file that is a pipe or a device does not load.
  const int fd = rt::open_regular(FileName, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string text;
  const int e = rt::read_bounded(fd, rt::kJobInputBytes, text);
  // Asked before the close because it still needs the open descriptor. A non-empty Large tells the
  // caller to give up, while a plain false lets it try the other loader.
  if (e == EFBIG) Large = rt::over_bound_read(fd, rt::kJobInputBytes);
  ::close(fd);
  if (e != 0) return false;
  // Its lines are held one by one while it is parsed.
  Large = rt::too_many_lines(text);
  if (!Large.empty()) return false;
  Bytes.assign(text.begin(), text.end());
  return true;
}

}  // namespace

// The parsed content of the files loaded last, by their bytes: a file loaded
// again (a check that restarts the cache reads the same run records several
// times) is read from the disk each time but parsed only when its bytes, or
// the way they are read, differ. The content is shared until it is changed.
struct TMemIniFileEx::parsed {
  rtl::TBytes bytes;
  rtl::TEncoding* encoding = nullptr;
  bool case_sensitive = false;
  std::shared_ptr<content> data;
};

std::vector<TMemIniFileEx::parsed>& TMemIniFileEx::parsed_files() {
  static std::vector<parsed> files;
  return files;
}

void TMemIniFileEx::ForgetParsedFiles() { parsed_files().clear(); }

TMemIniFileEx::TMemIniFileEx(const std::string& AFileName, rtl::TEncoding* AEncoding, bool ACaseSensitive)
    : TMemIniFile("", AEncoding, ACaseSensitive) {
  // An object made without a file name reports a successful load.
  FLoadResult.SetResult(true, 0, "", rtl::Variant());
  if (AFileName.empty()) return;
  SetFileName(AFileName);
  // The most recent first; a few files of some megabytes at most.
  constexpr std::size_t kKeptFiles = 8, kKeptBytes = std::size_t{64} << 20;
  std::vector<parsed>& kept = parsed_files();
  rtl::TBytes bytes;
  const std::string name = rtl::Trim(AFileName);
  std::string large;
  const bool read = !name.empty() && ReadBytes(name, bytes, large);
  if (!large.empty()) {
    // Not loaded, and never read whole by the fallback below.
    FLoadResult.SetResult(false, EFBIG, "File " + name + " is " + large + ": it is not read");
    return;
  }
  if (read)
    for (std::size_t i = 0; i < kept.size(); ++i) {
      // Encoding and case rule are part of the match: the same bytes can decode to other text, and
      // the kept indexes were built with hashes of one case rule.
      if (kept[i].encoding != AEncoding || kept[i].case_sensitive != ACaseSensitive || kept[i].bytes != bytes) continue;
      // Shared, not copied; the first change in this object goes through own() and leaves the kept
      // content as parsed.
      FContent = kept[i].data;
      // Moves the match to the front and keeps the order of the rest: A B C with a match on C
      // becomes C A B.
      std::rotate(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(i), kept.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      SetModified(false);
      return;
    }
  commonfunc::TStringListEx lines;
  if (read) {
    // Parsed from the bytes just read, so that what is kept is what they say.
    rtl::TBytesStream stream(bytes);
    FLoadResult = lines.LoadFromStreamEx(&stream, AEncoding);
  } else {
    FLoadResult = lines.LoadFromFileEx(AFileName, AEncoding);
  }
  if (FLoadResult.OK) {
    SetStrings(lines);
    SetModified(false);
    // The outcome only: the loader's result carries the file's text, which
    // every later look at the outcome would copy again.
    FLoadResult.Msg.clear();
    FLoadResult.Data = rtl::Variant();
    if (read) {
      kept.insert(kept.begin(), parsed{std::move(bytes), AEncoding, ACaseSensitive, FContent});
      // Keeps entries from the front until one does not fit. With 30, 30 and 10 MiB the first two
      // make 60, the third would make 70 and is dropped with all behind it.
      std::size_t total = 0, n = 0;
      while (n < kept.size() && n < kKeptFiles && total + kept[n].bytes.size() <= kKeptBytes) total += kept[n++].bytes.size();
      kept.resize(n);
    }
  }
}

void TMemIniFileEx::BaseUpdateFile() {
  kxsysutils::ForceFileDirectories(FileName());
  WriteFile();
}

void TMemIniFileEx::UpdateFile() { (void)UpdateMemIniFileWith(this, [this] { BaseUpdateFile(); }, true); }

TResult<> TMemIniFileEx::UpdateFileRes() { return UpdateMemIniFileWith(this, [this] { BaseUpdateFile(); }, false); }

// ---- Opening, saving and the cache --------------------------------------------------

TObjectResult<TMemIniFileEx> GetMemIniFile(const std::string& AFileName) {
  TObjectResult<TMemIniFileEx> r;
  r.Clear(false, 0, "", nullptr, false);
  std::string reason;
  try {
    r.Data = new TMemIniFileEx(AFileName);
    r.OK = true;
  } catch (const rtl::Exception& e) {
    reason = e.Message;
  }
  if (!r.OK) r.Msg = rtl::Format("Unable to open %s file.%s", {AFileName, reason.empty() ? std::string() : " Error:" + reason});
  return r;
}

TMemIniFileImp::TMemIniFileImp(const std::string& AFileName) {
  TObjectResult<TMemIniFileEx> r = GetMemIniFile(AFileName);
  if (!r.OK) {
    delete r.ExtractData();
    throw rtl::Exception(r.Msg.empty() ? "Unable to open ini file " + AFileName : r.Msg);
  }
  // ExtractData hands the object over to FIni, which frees it from here on.
  FIni.reset(r.ExtractData());
}

TResult<> TMemIniFileImp::UpdateFile(bool ARaise) { return UpdateMemIniFile(FIni.get(), ARaise); }

TResult<> UpdateMemIniFileWith(TMemIniFile* AIni, const std::function<void()>& ASave, bool ARaise) {
  TResult<> r;
  r.SetResult(false, 0, "", rtl::Variant());
  if (!AIni) return r.SetResult(false, 1, "Ini file not assigned.", rtl::Variant());
  std::function<void()> save = ASave;
  if (!save) {
    // Calls the plain write, not UpdateFile: that one comes back here with its own retries, so a
    // failing save could be tried 6 * 6 = 36 times.
    if (auto* ex = dynamic_cast<TMemIniFileEx*>(AIni)) save = [ex] { ex->BaseUpdateFile(); };
    else save = [AIni] { AIni->UpdateFile(); };
  }
  kxsysutils::ForceFileDirectories(AIni->FileName());
  // Only rtl::Exception leads to another try; anything else leaves at once. When all six attempts
  // fail, the waits add up to 3000 ms, during which the caller is blocked.
  for (int attempt = 0; attempt <= 5; ++attempt) {
    if (attempt > 0) rt::clocks().sleep_ms(200 * attempt);
    try {
      save();
      r.OK = true;
      break;
    } catch (const rtl::Exception& e) {
      r.Code = 2;
      r.Msg = e.Message;
      if (ARaise && attempt == 5) throw;
    }
  }
  if (!r.OK)
    r.Msg = rtl::Format("Unable to save to %s file.%s", {AIni->FileName(), r.Msg.empty() ? std::string() : " Error:" + r.Msg});
  return r;
}

TResult<> UpdateMemIniFile(TMemIniFile* AIni, bool ARaise) { return UpdateMemIniFileWith(AIni, nullptr, ARaise); }

void StartMemIniCache() {
  // Starting a cache that is already on keeps the files it holds.
  if (!cache()) cache().emplace();
}

void CloseMemIniCache() {
  try {
    cache().reset();
  } catch (...) {
  }
}

bool MemIniCacheActive() { return cache().has_value(); }

IMemIniFilePtr MemIniFromCache(const std::string& AFileName) {
  if (!cache()) return nullptr;
  for (const auto& f : *cache()) {
    // Names are mostly asked for as they were opened.
    const std::string& name = f->Ini()->FileName();
    if (name == AFileName || rtl::SameText(name, AFileName)) return f;
  }
  return nullptr;
}

IMemIniFilePtr GetNewMemIniFile(const std::string& AFileName) {
  if (IMemIniFilePtr f = MemIniFromCache(AFileName)) return f;
  // If this raises, nothing is cached. An object whose load failed does not raise and is cached
  // like the rest, so later calls get that same object until the cache is closed.
  IMemIniFilePtr f = std::make_shared<TMemIniFileImp>(AFileName);
  if (cache()) cache()->push_back(f);
  return f;
}

}  // namespace kxinifiles
