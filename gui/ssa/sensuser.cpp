// Checking the SSA details lines against the model and expanding each into
// its components ("sensanal.dat") and varying quantities.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <limits>

#include "gui/forms/qmutil.h"
#include "gui/forms/workarea.h"
#include "gui/ssa/sens.h"
#include "gui/ssa/ssalocal.h"
#include "gui/support/commonfunc_strings.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/txtfile.h"
#include "runtime/file_make.h"

namespace ssa {

namespace {

using kxutil::FlexEqualStrings;

// Also the answer when the component count or the parameter's full size leaves the 32-bit range,
// not just when the quantities exceed the limit.
const char* kTooMany = "Too many varying quantities (at most 60000).";

// Searches the parameters by name and returns a 1-based index into SVarData, so 0 is free to mean
// "not found". It looks at parameters not offered to the user too, which the linked parameters in
// AddOneSSALine rely on.
std::int32_t FindParam(const TSensModel& M, const std::string& Name) {
  for (int i = 1; i <= M.SlInfo.NKesVar; ++i)
    if (FlexEqualStrings(M.SlInfo.SVarData[static_cast<std::size_t>(i)].SVarName, Name)) return i;
  return 0;
}

// Set numbers start at 1. A negative argument Value is a set number with its sign turned, so
// callers negate it before they come here.
const setrec::TSetRec& SetOf(const solinfo::TSolInfoRec& R, std::int32_t s) {
  return R.SetData[static_cast<std::size_t>(s)];
}

// A single line being added gets the bare message, as there is no memo position to quote. Other
// actions get the memo line, and the file line too when FileLine is above 0.
void ShowLineError(const std::string& ActionType, int MemoLine, const std::string& LineText, int FileLine,
                   const std::string& FileName, const std::string& Msg) {
  if (ActionType == "line")
    workarea::KXMsgDlg(Msg, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 9007);
  else
    ReportSSADetailsError(MemoLine, LineText, FileLine, FileName, Msg, 9033);
}

// Appends a whole number in decimal without a temporary string.
void AppendInt(std::string& S, std::int64_t V) {
  // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of room
  // and its error code needs no test.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, V);
  S.append(buf, r.ptr);
}

// Writes the components of one parameter for the arguments given into
// Lines and adds their report rows.
bool ListComponents(char KindLetter, const std::string& Name, const TSensModel& M, std::int32_t Var,
                    const std::array<TSSAArg, 8>& Args, const std::array<std::int64_t, 8>& Mult,
                    std::int32_t DimBefore, const TParRec* Par, std::string& Text, std::vector<std::uint32_t>& Comps,
                    std::string& Msg) {
  // Arguments are numbered from 1 to m in the arrays of 8, so slot 0 is unused and 7 is the most
  // they hold. That is why m is tested before anything is indexed.
  const solinfo::TVarRec& v = M.SlInfo.SVarData[static_cast<std::size_t>(Var)];
  const int m = v.NVSet;
  if (m > 7) {
    Msg = "Coefficient " + Name + " has more than 7 arguments. This is not allowed.";
    return false;
  }
  // count is how many elements are looped over per argument (1 for a single element), while sizes
  // is the length of the argument's own set. They differ when a subset or an element is given:
  // components are numbered within the whole parameter, not within the part chosen.
  std::array<std::int64_t, 8> count{}, sizes{};
  count.fill(1);
  sizes.fill(1);
  for (int d = 1; d <= m; ++d) {
    if (Args[static_cast<std::size_t>(d)].Value < 0) count[static_cast<std::size_t>(d)] = SetOf(M.SlInfo, -Args[static_cast<std::size_t>(d)].Value).SetLen;
    sizes[static_cast<std::size_t>(d)] = SetOf(M.SlInfo, v.VarSets[static_cast<std::size_t>(d)]).SetLen;
  }
  // The position in the argument's own set of each element looped over,
  // found once per argument rather than once per component.
  std::array<std::vector<std::int32_t>, 8> posOf;
  std::array<std::vector<std::string>, 8> nameOf;
  for (int d = 1; d <= m; ++d) {
    const TSSAArg& a = Args[static_cast<std::size_t>(d)];
    const std::int32_t own = v.VarSets[static_cast<std::size_t>(d)];
    for (std::int64_t i = 1; i <= count[static_cast<std::size_t>(d)]; ++i) {
      const std::string el = a.Value < 0 ? SetOf(M.SlInfo, -a.Value).SetElms[static_cast<std::int32_t>(i)] : a.Element;
      // When the argument is its own full set, the loop index is already the position and the
      // search through the set is saved.
      const bool same = a.Value == -own;
      posOf[static_cast<std::size_t>(d)].push_back(same ? static_cast<std::int32_t>(i) : PosInSet(el, own, M.SlInfo));
      nameOf[static_cast<std::size_t>(d)].push_back(el);
    }
  }
  // idx holds the current loop index of each argument and is stepped at the foot of the loop
  // below, with the first argument running fastest.
  std::array<std::int64_t, 8> idx{};
  idx.fill(1);
  for (int d = 1; d <= m; ++d)
    if (count[static_cast<std::size_t>(d)] < 1) return true;  // an empty set has no components
  const std::string fmt = Par && !Par->ReadFormat.empty() ? Par->ReadFormat.substr(0, 1) : std::string(" ");
  const std::string head = Par ? Pad4(Par->ReadHeader).substr(0, 4) : std::string("    ");
  const std::string file = Par ? Par->LogicalFileNameRead : std::string();
  const std::string prefix = " Vary " + Name + " " + std::to_string(m) + " \\ ";
  // What follows the quantity number is the same for every component.
  const std::string tail = " = " + fmt + " " + head + " " + file + std::string(20, ' ') + " ; ";
  std::int64_t total = 1;
  for (int d = 1; d <= m; ++d) total *= count[static_cast<std::size_t>(d)];
  // The product may be far above the number of quantities, since many components can share one
  // quantity. The reservation is therefore capped, and the vector grows by itself beyond that.
  Comps.reserve(Comps.size() + static_cast<std::size_t>(std::min<std::int64_t>(total, kMaxDimSensAnal)));
  std::string elems;
  for (;;) {
    std::array<std::int64_t, 8> pos{}, r{};
    pos.fill(1);
    // Positions left at 1 add nothing in CompNumber, so an argument that does not split the
    // quantities keeps r at 1.
    r.fill(1);
    elems.clear();
    std::string text = Name;
    for (int d = 1; d <= m; ++d) {
      const std::size_t at = static_cast<std::size_t>(idx[static_cast<std::size_t>(d)] - 1);
      const std::string& el = nameOf[static_cast<std::size_t>(d)][at];
      pos[static_cast<std::size_t>(d)] = posOf[static_cast<std::size_t>(d)][at];
      // The quantity is counted by the index within the set given, not by the position in the own
      // set. With a subset whose two elements stand at positions 3 and 5, pos takes 3 and 5 but r
      // takes 1 and 2, so the quantity numbers have no gaps.
      if (Mult[static_cast<std::size_t>(d)] >= 2) r[static_cast<std::size_t>(d)] = idx[static_cast<std::size_t>(d)];
      AppendInt(elems, pos[static_cast<std::size_t>(d)]);
      elems += ' ';
      text += d == 1 ? "(\"" : ",\"";
      text += el;
      text += '"';
    }
    // A parameter without arguments has one component, written as position 1.
    if (m == 0) elems = "1 ";
    if (m > 0) text += ")";
    std::string dummy;
    const std::int32_t c = CompNumber(m, sizes, pos, dummy);
    // Two arguments with counts 2 and 3, where only the first is split, give Mult 2 and 1. With
    // DimBefore 5, the three components with first index 2 get quantity 5 + 2 = 7, and the other
    // three get 6.
    const std::int32_t q = DimBefore + CompNumber(m, Mult, r, dummy);
    TSSAReport& R = SSAReport;
    // Rows are 1-based and must exist before they are written. Asking for 1000 more at a time
    // keeps the arrays from being enlarged for every component.
    if (R.NumVaryingQuantitiesAllocated < R.NumVaryingQuantities + 1 &&
        !AllocateSomeSSAReportArrays(R.NumVaryingQuantities + 1000, Msg))
      return false;
    ++R.NumVaryingQuantities;
    // This ties the report row, one per component, to the quantity it varies with. Several rows
    // may carry the same q.
    R.IndependentSSADegree[static_cast<std::size_t>(R.NumVaryingQuantities)] = q;
    // The component's line, joined to the others of the line with CR LF.
    Text += prefix;
    Text += elems;
    Text += "? ";
    AppendInt(Text, c);
    Text += " * ";
    Text += KindLetter;
    Text += ' ';
    AppendInt(Text, q);
    Text += tail;
    Text += text;
    Text += "\r\n";
    Comps.push_back(static_cast<std::uint32_t>(c));
    // The text is moved away here, so it has to be appended to Text before this line. Row and
    // Comps entry are added in the same pass, which lets NewComponents find the row of a component
    // from its index.
    R.VaryStrings[static_cast<std::size_t>(R.NumVaryingQuantities)] = std::move(text);
    // Steps the indexes like an odometer: full ones go back to 1 and the next one rises. Counts 2
    // and 3 give (1,1), (2,1), (1,2), (2,2), (1,3), (2,3); after that both wrap, d passes m and
    // the loop ends. With m = 0 it ends after one pass.
    int d = 1;
    while (d <= m && idx[static_cast<std::size_t>(d)] == count[static_cast<std::size_t>(d)]) idx[static_cast<std::size_t>(d++)] = 1;
    if (d > m) break;
    ++idx[static_cast<std::size_t>(d)];
  }
  return true;
}

// Returns a pointer into SSAState, or null when the name is unknown; ListComponents then writes
// blanks for the format and header and no file name. The index is also held within SParData, in
// case NKesPar is larger than the array.
const TParRec* ParRecOf(const std::string& Name) {
  const TParInfoRec& P = SSAState.SSAParInfo;
  for (int i = 1; i <= P.NKesPar && static_cast<std::size_t>(i) < P.SParData.size(); ++i)
    if (FlexEqualStrings(P.SParData[static_cast<std::size_t>(i)].SParName, Name)) return &P.SParData[static_cast<std::size_t>(i)];
  return nullptr;
}

// New components are appended to "sensanal.dat" (their own lines are kept
// in "sensa1.lis"). The list grows by appending: it is a work file rebuilt
// from the memo at every full check, and rewriting it whole for every line
// would make a long list slow to build.
// Both are scratch files of the work folder: written plainly (checked),
// not synced, as they are rebuilt from the memo at every full check.
bool WriteScratch(const std::string& File, const char* Mode, const std::vector<std::string>& Texts, std::string& Msg) {
  // A scratch file is made anew rather than cut to nothing: the file
  // system flushes a file cut short at its close. Neither is written
  // through a link left under its name.
  const int fd = Mode[0] == 'w' ? rt::make_file(File, O_WRONLY) : rt::append_file(File);
  // Once fdopen succeeds the stream owns the descriptor and fclose closes it. Only when fdopen
  // fails must the descriptor be closed by hand.
  std::FILE* f = fd >= 0 ? ::fdopen(fd, Mode[0] == 'w' ? "wb" : "ab") : nullptr;
  if (fd >= 0 && !f) ::close(fd);
  bool ok = f != nullptr;
  // The test of ok comes first, so fwrite is never reached with a null stream, nor after an
  // earlier text failed.
  for (const std::string& t : Texts) ok = ok && std::fwrite(t.data(), 1, t.size(), f) == t.size();
  // Buffered text may reach the file only at the close, so a full disk can show up here for the
  // first time.
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) Msg = "Cannot write file " + File;
  return ok;
}

// While a whole memo is checked, the joins are kept here and written once
// at the end of the check (FlushJoins): "sensanal.dat" then holds every
// component accepted, and "sensa1.lis" those of the last line joined, as
// when each line is written at once.
struct TPendingJoins {
  // Set by ProcessShockMemoLines for the length of one check. While it is false, JoinComponents
  // writes at once and the linked parameters are read afresh at each call.
  bool Defer = false;
  std::vector<std::string> Appended;  // for "sensanal.dat", a text per join
  // "parsai1.lis", which no line changes, read once per check.
  bool LinkedRead = false, LinkedOk = false;
  // Lines of "parsai1.lis" as first read; valid once LinkedRead is set. LinkedOk keeps the
  // outcome, so a failed read is not tried again within the same check.
  std::vector<std::string> Linked;
};
TPendingJoins Pending;

// Gives the caller its own copy of the lines. AddOneSSALine treats false as "no linked parameters"
// and carries on.
bool ReadLinkedParameters(std::vector<std::string>& Lines, std::string& Msg) {
  if (!Pending.Defer) return ReadTextLines(Work("parsai1.lis"), Lines, Msg);
  if (!Pending.LinkedRead) {
    Pending.LinkedRead = true;
    Pending.LinkedOk = ReadTextLines(Work("parsai1.lis"), Pending.Linked, Msg);
  }
  Lines = Pending.Linked;
  return Pending.LinkedOk;
}

// The pending state is moved out and reset before writing, so deferral is off again whether or not
// the files can be written. With nothing joined, neither file is touched.
bool FlushJoins(std::string& Msg) {
  TPendingJoins p = std::move(Pending);
  Pending = TPendingJoins{};
  if (p.Appended.empty()) return true;
  return WriteScratch(Work("sensa1.lis"), "wb", {p.Appended.back()}, Msg) &&
         WriteScratch(SensAnalFile(), "ab", p.Appended, Msg);
}

// Adds the lines of one details line (joined with CR LF) to the list;
// their components are already known.
bool JoinComponents(std::string Text, std::string& Msg) {
  // Nothing can fail on disk in this branch; a write error of a deferred join comes to light in
  // FlushJoins.
  if (Pending.Defer) {
    Pending.Appended.push_back(std::move(Text));
  } else if (!WriteScratch(Work("sensa1.lis"), "wb", {Text}, Msg) || !WriteScratch(SensAnalFile(), "ab", {Text}, Msg)) {
    SensKeys.File.clear();  // learnt again from the file
    return false;
  }
  return true;
}

// Whether every component of parameter Name (its numbers Comps, its texts
// the report rows after K0) is new; announces the first repeat. New
// components are known at once (one look-up each); after a repeat those of
// this call are forgotten again.
bool NewComponents(const std::string& Name, const std::vector<std::uint32_t>& Comps, std::int32_t K0,
                   bool FromAddToList, bool& AllNew, std::string& Msg) {
  AllNew = true;
  if (SensKeys.File != SensAnalFile()) {
    // The keys belong to another work folder: learn them from the file.
    std::vector<std::string> old;
    SensKeys.File = SensAnalFile();
    if (!ReadTextLines(SensAnalFile(), old, Msg)) return false;
    SensKeys.Keys.Clear(old.size());
    for (const std::string& l : old) SensKeys.Keys.Insert(l);
  }
  for (std::size_t i = 0; i < Comps.size(); ++i) {
    // Insert answers false when the key is already there, so one call both tests and records the
    // component.
    if (SensKeys.Keys.Insert(Name, Comps[i])) continue;
    // Only the keys before i were added by this call. Key i was refused, so it is not among those
    // taken out, and an earlier line keeps its claim on it.
    for (std::size_t j = 0; j < i; ++j) SensKeys.Keys.Erase(Name, Comps[j]);
    // ListComponents added one row per component in the order of Comps, starting at K0 + 1, so
    // component i has row K0 + 1 + i. The bare name serves if the row is out of range.
    const std::size_t row = static_cast<std::size_t>(K0) + 1 + i;
    const std::string T = row < SSAReport.VaryStrings.size() ? SSAReport.VaryStrings[row] : Name;
    if (FromAddToList)
      workarea::KXMsgDlg(T + " has already been declared to vary.\r\nNothing added to the list of those varying.",
                         wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
    else
      workarea::KXMsgDlg(T + " has already been declared to vary.\r\nThis not allowed.", wnd::mtError,
                         wnd::Btn(wnd::mbOK), 9033);
    AllNew = false;
    break;
  }
  return true;
}

}  // namespace

// ---- Keys of the listed components ------------------------------------------------

void TComponentKeys::Clear(std::size_t Expected) {
  names_.clear();
  whole_.clear();
  used_ = 0;
  std::size_t n = 16;
  while (n < 2 * Expected) n *= 2;
  slots_.assign(n, 0);
}

std::uint64_t TComponentKeys::Code(const std::string& Line, bool Add, std::string& Whole, bool& Short) {
  Short = false;
  const std::size_t star = Line.find('*');
  const std::size_t q = Line.find('?');
  const std::size_t v = Line.find_first_not_of(' ');
  // OR with 32 makes an ASCII letter lower case, so "VARY" is accepted as well. Requiring v + 4 <
  // q keeps the look-ahead inside the line.
  if (star != std::string::npos && q < star && v != std::string::npos && v + 4 < q && (Line[v] | 32) == 'v' &&
      (Line[v + 1] | 32) == 'a' && (Line[v + 2] | 32) == 'r' && (Line[v + 3] | 32) == 'y' && Line[v + 4] == ' ') {
    const std::size_t n0 = Line.find_first_not_of(' ', v + 4);
    const std::size_t n1 = Line.find(' ', n0);
    std::uint64_t c = 0;
    bool digits = false, ok = n1 != std::string::npos && n1 < q;
    // Reads the digits between "?" and "*", skipping blanks. The bound on c is tested before the
    // multiplication, so the value stays within 32 bits and cannot spill into the half that holds
    // the name.
    for (std::size_t i = q + 1; ok && i < star; ++i) {
      const char ch = Line[i];
      if (ch == ' ') continue;
      ok = ch >= '0' && ch <= '9' && c < 0xFFFFFFFFull / 10;
      c = c * 10 + static_cast<std::uint64_t>(ch - '0');
      digits = true;
    }
    if (ok && digits && c <= 0xFFFFFFFFull) {
      Short = true;
      // When Add is false and the name is unknown the result is 0 with Short still true. EraseCode
      // takes that 0 as nothing to do.
      const std::uint32_t id = NameNumber(Line.data() + n0, Line.data() + n1, Add);
      return id == 0 ? 0 : (static_cast<std::uint64_t>(id) << 32) | c;
    }
  }
  // The comparison stops at the "*", so two lines that differ only in their quantity or what
  // follows it count as the same component. Without a "*" the whole line counts.
  const std::size_t end = star == std::string::npos ? Line.size() : star + 1;
  // The position of the "*" is part of the comparison.
  Whole = std::to_string(star) + "|";
  for (std::size_t i = 0; i < end; ++i) {
    const char ch = Line[i];
    if (ch != ' ') Whole += ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
  }
  return 0;
}

// Returns the slot holding C, or the empty slot where C belongs; the caller has to look which. It
// ends only because the table keeps empty slots, and slots_ must not be empty.
std::size_t TComponentKeys::Find(std::uint64_t C) const {
  std::uint64_t h = C;
  // The mask uses just the low bits, while the name's number sits in the high half. Mixing brings
  // it down, so the same component number under different names does not pile up in one slot.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = static_cast<std::size_t>(h) & mask;
  while (slots_[i] != 0 && slots_[i] != C) i = (i + 1) & mask;
  return i;
}

// The slot of a key depends on the mask, so the keys are placed anew in the doubled table rather
// than copied across.
void TComponentKeys::Grow() {
  std::vector<std::uint64_t> old = std::move(slots_);
  slots_.assign(old.size() * 2, 0);
  for (std::uint64_t c : old)
    if (c != 0) slots_[Find(c)] = c;
}

// Gives a name its number without regard to ASCII case. Numbers start at 1: 0 can then mean
// "unknown", and no code made with a known name equals 0, the mark of an empty slot.
std::uint32_t TComponentKeys::NameNumber(const char* Begin, const char* End, bool Add) {
  // A member serves as the buffer, so its memory is used again from one look-up to the next.
  name_.clear();
  for (const char* p = Begin; p != End; ++p) name_ += *p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 'a' + 'A') : *p;
  auto it = names_.find(name_);
  if (it == names_.end()) {
    if (!Add) return 0;
    it = names_.emplace(name_, static_cast<std::uint32_t>(names_.size() + 1)).first;
  }
  return it->second;
}

bool TComponentKeys::InsertCode(std::uint64_t C) {
  if (slots_.empty()) Clear();
  const std::size_t i = Find(C);
  if (slots_[i] == C) return false;
  slots_[i] = C;
  // Growing as soon as more than half the slots are in use keeps the probe chains short and leaves
  // Find an empty slot to stop at.
  if (2 * ++used_ > slots_.size()) Grow();
  return true;
}

bool TComponentKeys::Insert(const std::string& Line) {
  std::string whole;
  bool isShort = false;
  const std::uint64_t c = Code(Line, true, whole, isShort);
  return isShort ? InsertCode(c) : whole_.insert(std::move(whole)).second;
}

// Builds the same key as Code does for a list line of this name and component, so components can
// be checked without composing and parsing a line.
bool TComponentKeys::Insert(const std::string& Name, std::uint32_t C) {
  return InsertCode((static_cast<std::uint64_t>(NameNumber(Name.data(), Name.data() + Name.size(), true)) << 32) | C);
}

void TComponentKeys::Erase(const std::string& Line) {
  std::string whole;
  bool isShort = false;
  const std::uint64_t c = Code(Line, false, whole, isShort);
  if (isShort)
    EraseCode(c);
  else
    whole_.erase(whole);
}

// Looks the name up without adding it: a name never seen has no components to forget.
void TComponentKeys::Erase(const std::string& Name, std::uint32_t C) {
  const std::uint32_t id = NameNumber(Name.data(), Name.data() + Name.size(), false);
  if (id != 0) EraseCode((static_cast<std::uint64_t>(id) << 32) | C);
}

void TComponentKeys::EraseCode(std::uint64_t c) {
  if (slots_.empty() || c == 0) return;
  std::size_t i = Find(c);
  if (slots_[i] != c) return;
  // Backward-shift deletion keeps every probe chain unbroken.
  const std::size_t mask = slots_.size() - 1;
  slots_[i] = 0;
  --used_;
  // Keys after the hole may have been pushed there by the one removed, and Find would now stop at
  // the hole before reaching them. Each key up to the next empty slot is therefore lifted and
  // placed again, which may bring it forward into the gap.
  for (std::size_t j = (i + 1) & mask; slots_[j] != 0; j = (j + 1) & mask) {
    const std::uint64_t k = slots_[j];
    slots_[j] = 0;
    slots_[Find(k)] = k;
  }
}

std::string SensAnalFile() { return Work("sensanal.dat"); }

// Folds signed numbers into non-negative ones: 3 becomes 6 and -3 becomes 5. Even codes stand for
// zero and above, odd ones for negatives.
std::int32_t KXIntToObj(std::int32_t V) { return V >= 0 ? 2 * V : -2 * V - 1; }

std::int32_t KXObjToInt(std::int32_t C) {
  if (C < 0) {
    workarea::KXMsgDlg("Internal error in KXObjToInt\r\n[int2 is " + std::to_string(C) +
                           "]\r\nPlease tell the suppliers of this code.",
                       wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return 0;
  }
  // Undoes KXIntToObj: 6 gives 3, and 5 gives -(5 + 1) / 2 = -3.
  return C % 2 == 0 ? C / 2 : -(C + 1) / 2;
}

std::int32_t CompNumber(int N, const std::array<std::int64_t, 8>& Sizes, const std::array<std::int64_t, 8>& Pos,
                        std::string& Msg) {
  // A scalar has the single component 1.
  if (N == 0) return 1;
  if (N > 7) {
    Msg = "Function CompNumber is not implemented for VDim larger than 7.";
    return 1;
  }
  // The first argument varies fastest. Sizes 3 and 4 with positions 2 and 3 give 1 + (2 - 1) * 1 +
  // (3 - 1) * 3 = 8. The caller sees to it that the product of the sizes fits 32 bits, as
  // AddOneSSALine does before listing.
  std::int64_t c = 1, stride = 1;
  for (int d = 1; d <= N; ++d) {
    c += (Pos[static_cast<std::size_t>(d)] - 1) * stride;
    stride *= Sizes[static_cast<std::size_t>(d)];
  }
  return static_cast<std::int32_t>(c);
}

namespace {

// FlexEqualStrings without building strings, for ASCII names (element
// names are searched once per argument of every line).
bool FlexEqualAscii(const std::string& A, const std::string& B) {
  std::size_t i = 0, j = 0;
  for (;;) {
    while (i < A.size() && A[i] == ' ') ++i;
    while (j < B.size() && B[j] == ' ') ++j;
    // Blanks were skipped on both sides first, so trailing ones do not matter: the names agree
    // only if both are used up together.
    if (i == A.size() || j == B.size()) return i == A.size() && j == B.size();
    const unsigned char a = static_cast<unsigned char>(A[i]), b = static_cast<unsigned char>(B[j]);
    // At the first character beyond ASCII the whole pair is handed over from the start, since the
    // case rule here covers only a to z.
    if (a >= 128 || b >= 128) return FlexEqualStrings(A, B);
    if ((a >= 'a' && a <= 'z' ? a - 32 : a) != (b >= 'a' && b <= 'z' ? b - 32 : b)) return false;
    ++i;
    ++j;
  }
}

}  // namespace

// Returns the 1-based position of the element, or 0 if the set number is out of range or the name
// is not in the set. The search is linear, which is why ListComponents keeps its results.
std::int32_t PosInSet(const std::string& Name, std::int32_t Set, const solinfo::TSolInfoRec& R) {
  if (Set < 1 || static_cast<std::size_t>(Set) >= R.SetData.size()) return 0;
  const setrec::TSetRec& s = SetOf(R, Set);
  for (std::int32_t j = 1; j <= s.SetLen; ++j)
    if (FlexEqualAscii(s.SetElms[j], Name)) return j;
  return 0;
}

void ReportSSADetailsError(int MemoLine, const std::string& Line, int FileLine, const std::string& FileName,
                           const std::string& Msg, int HelpCtx) {
  std::string t = "Error in line number " + std::to_string(MemoLine) + " of the SSA Details memo.\r\n  This line is:\r\n   " + Line;
  if (FileLine > 0)
    t += "\r\n[This is line number " + std::to_string(FileLine) + " of the file \r\n   " + FileName + "\r\nyou are loading.]";
  t += "\r\n" + Msg;
  workarea::KXMsgDlg(t, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), HelpCtx);
}

// Empties the list in its three places together: the file, the keys and the counters. They have to
// agree, because repeats are judged by the keys and new quantity numbers follow on from
// DimSensAnal.
void ClearVaryingList() {
  std::string msg;
  WriteTextLines(SensAnalFile(), {}, msg);
  // Room for a full list, so that the table is not rebuilt as it grows.
  SensKeys.Keys.Clear(kMaxDimSensAnal);
  SensKeys.File = SensAnalFile();
  SSAState.DimSensAnal = 0;
  SSAReport.NumVaryingQuantities = 0;
  SSAReport.NumSSASims = 0;
  SSAReport.DimSensAnal = 0;
}

// Presents the parameters as variables, so that the checks can work with one kind of record. Entry
// i of SVarData matches entry i of SParData, with slot 0 unused. Only parameters marked ShowUser
// are offered, but the others can still be found by FindParam.
void BuildSensModel(const solinfo::TSolInfoRec& SolInfo, const TParInfoRec& Par, TSensModel& M) {
  M = TSensModel{};
  M.SlInfo.NKesSet = SolInfo.NKesSet;
  M.SlInfo.SetData = SolInfo.SetData;
  M.SlInfo.IsSubSet = SolInfo.IsSubSet;
  M.SlInfo.NKesVar = Par.NKesPar;
  M.SlInfo.SVarData.assign(static_cast<std::size_t>(Par.NKesPar) + 1, solinfo::TVarRec{});
  for (int i = 1; i <= Par.NKesPar; ++i) {
    const TParRec& p = Par.SParData[static_cast<std::size_t>(i)];
    solinfo::TVarRec& v = M.SlInfo.SVarData[static_cast<std::size_t>(i)];
    v.SVarName = p.SParName;
    v.VarDesc = p.ParDesc;
    v.NVSet = p.NPSet;
    v.VarSets = p.ParSets;
    if (p.ShowUser) M.Offered.push_back(p.SParName);
  }
}

// Joins one details line that has been parsed already. The checks come before ListComponents,
// which starts to add report rows. Q is the number of quantities used; DimSensAnal is left as it
// is, and the caller adds Q to it after success.
bool AddOneSSALine(const std::string& Name, const TSensModel& M, const std::array<TSSAArg, 8>& Args,
                   const std::string& AmountText, const std::string& ActionType, int MemoLine,
                   const std::string& LineText, int FileLine, const std::string& FileName, char KindLetter,
                   const std::string& WorkDir, const std::string& DistType, std::int32_t& Q, std::string& Msg) {
  (void)WorkDir;
  auto fail = [&](const std::string& m) {
    Msg = m;
    ShowLineError(ActionType, MemoLine, LineText, FileLine, FileName, m);
    return false;
  };
  const std::int32_t var = FindParam(M, Name);
  if (var == 0) return fail(Name + " is not a parameter in the model");
  const solinfo::TVarRec& v = M.SlInfo.SVarData[static_cast<std::size_t>(var)];
  // Keeps the indexing below within the arrays; a parameter with more arguments is refused by
  // ListComponents.
  const int m = std::min(v.NVSet, 7);
  std::array<std::int64_t, 8> mult{};
  mult.fill(1);
  std::int64_t q = 1, comps = 1, full = 1;
  for (int d = 1; d <= m; ++d) {
    const TSSAArg& a = Args[static_cast<std::size_t>(d)];
    const std::int64_t len = a.Value < 0 ? SetOf(M.SlInfo, -a.Value).SetLen : 1;
    if (a.Letter == 'I' && a.Kind == 's') mult[static_cast<std::size_t>(d)] = len;
    q *= mult[static_cast<std::size_t>(d)];
    comps *= len;
    // Component numbers run over the whole parameter, so its full size must fit even when only a
    // few components vary.
    full *= SetOf(M.SlInfo, v.VarSets[static_cast<std::size_t>(d)]).SetLen;
    // The counts and component numbers are 32-bit; the per-quantity arrays hold 60000.
    if (q > kMaxDimSensAnal || comps > std::numeric_limits<std::int32_t>::max() ||
        full > std::numeric_limits<std::int32_t>::max())
      return fail(kTooMany);
  }
  double amount = 0;
  if (!qmutil::KXStringToKXreal(AmountText, amount)) return fail("Amount of variation must be a number.");
  if ((KindLetter == 'C' || KindLetter == 'P') && amount <= 0)
    return fail("Amount of variation must be a positive number.");
  if (KindLetter == 'F' && amount <= 1) return fail("Factor must be larger than 1.");
  if (SSAState.DimSensAnal + q > kMaxDimSensAnal) return fail(kTooMany);
  Q = static_cast<std::int32_t>(q);
  TSSAReport& R = SSAReport;
  // Remembers the last row before this line: it is what dropRows goes back to and where the new
  // rows are found further down.
  const std::int32_t k0 = R.NumVaryingQuantities;
  std::string text;
  std::vector<std::uint32_t> numbers;
  std::string msg;
  if (!ListComponents(KindLetter, Name, M, var, Args, mult, SSAState.DimSensAnal, ParRecOf(Name), text, numbers, msg))
    return fail(msg);
  bool allNew = true;
  // The report rows of a line not joined are dropped again, so that the
  // rows stay those of the lines of "sensanal.dat".
  auto dropRows = [&] { R.NumVaryingQuantities = k0; };
  if (!NewComponents(Name, numbers, k0, ActionType == "line", allNew, msg)) return dropRows(), fail(msg);
  if (!allNew) return dropRows(), fail("Some components not new");
  if (!JoinComponents(std::move(text), msg)) return dropRows(), fail(msg);
  // Parameters that must vary with this one take the same quantities.
  std::vector<std::string> sai;
  if (ReadLinkedParameters(sai, msg)) {
    for (const std::string& l : sai) {
      std::string A, HA, B, HB, file;
      char kind = ' ';
      // Only records of kind 's' whose second name is this parameter matter; A is then the
      // parameter that has to follow it.
      if (!ParseSSALisLine(l, A, HA, B, HB, kind, file) || kind != 's' || !FlexEqualStrings(B, Name)) continue;
      const std::int32_t av = FindParam(M, A);
      if (av == 0) continue;
      std::string more;
      std::vector<std::uint32_t> moreComps;
      // Given the same arguments, Mult and starting number, the components of A fall on the
      // quantities already counted in Q. No further quantities are used.
      if (!ListComponents(KindLetter, A, M, av, Args, mult, SSAState.DimSensAnal, ParRecOf(A), more, moreComps, msg)) {
        Msg = msg;
        return false;
      }
      // The followers' components are recorded too, so a later line that varies one of them itself
      // is refused as a repeat.
      for (std::uint32_t c : moreComps) SensKeys.Keys.Insert(A, c);
      if (!JoinComponents(std::move(more), msg)) {
        Msg = msg;
        return false;
      }
    }
  }
  // A factor is kept as its natural logarithm: 2 becomes about 0.693. The check above needs the
  // factor itself, and since it is larger than 1 the logarithm is positive.
  if (KindLetter == 'F') amount = std::log(amount);
  // Stored per quantity: with DimSensAnal 5 and Q 2, entries 6 and 7 are filled.
  for (std::int32_t i = SSAState.DimSensAnal + 1; i <= SSAState.DimSensAnal + Q; ++i) {
    SSAState.VaryAmounts[static_cast<std::size_t>(i)] = amount;
    SSAState.DistTypeChars[static_cast<std::size_t>(i)] = DistType == "TD" ? 't' : 'u';
    SSAState.VaryTypeChars[static_cast<std::size_t>(i)] = KindLetter;
  }
  // Stored per component row, starting after k0, so the rows of the linked parameters are filled
  // as well.
  for (std::int32_t k = k0 + 1; k <= R.NumVaryingQuantities; ++k) {
    R.SpecifiedDistTypes[static_cast<std::size_t>(k)] = DistType;
    R.SpecifiedMinVals[static_cast<std::size_t>(k)] = amount;
    R.VaryTypes[static_cast<std::size_t>(k)] = std::string(1, KindLetter);
  }
  return true;
}

namespace {

// Parses the memo lines after the first NumberLinesAlreadyChecked and joins them one by one,
// stopping at the first that is refused. Lines accepted before it stay in the list. Starting at 0
// means a full check, so the list is cleared first.
bool CheckMemoLines(const TSensModel& M, const std::vector<std::string>& Memo, const std::string& ActionType,
                    int NumberLinesAlreadyChecked, const std::string& FileNameBeingLoaded) {
  const int N = NumberLinesAlreadyChecked;
  if (N == 0) ClearVaryingList();
  for (int i = N + 1; i <= static_cast<int>(Memo.size()); ++i) {
    const std::string& line = Memo[static_cast<std::size_t>(i - 1)];
    // Text from "!" on is a remark. Without one, find gives npos and the whole line is taken.
    const std::string body = line.substr(0, line.find('!'));
    if (body.empty()) continue;
    const std::vector<std::string> w = SplitSSAWords(body);
    std::size_t k = 0;
    // Gives an empty word past the end, so a line that stops short runs into the ordinary refusals
    // below instead of an index out of range.
    auto word = [&](std::size_t j) { return j < w.size() ? w[j] : std::string(); };
    auto refuse = [&](const std::string& reason) {
      ReportSSADetailsError(i, line, ActionType == "file" ? i - N : 0, FileNameBeingLoaded, reason, 9033);
      return false;
    };
    // The leading "Vary" may be left out; k then stays on the name.
    if (FlexEqualStrings(word(0), "Vary")) k = 1;
    const std::string name = word(k++);
    bool offered = false;
    for (const std::string& o : M.Offered) offered = offered || FlexEqualStrings(o, name);
    const std::int32_t var = offered ? FindParam(M, name) : 0;
    if (var == 0) return refuse(name + " is not one of the parameters you can vary explicitly in the model");
    const solinfo::TVarRec& v = M.SlInfo.SVarData[static_cast<std::size_t>(var)];
    const int m = v.NVSet;
    if (m > 7)
      return refuse("Sorry, at present only allow Coefficients with at most 7 arguments. However " + name + " has " +
                    std::to_string(m) + " arguments.");
    for (int d = 1; d <= m; ++d) {
      const setrec::TSetRec& s = SetOf(M.SlInfo, v.VarSets[static_cast<std::size_t>(d)]);
      if (!s.ElmsKnown)
        return refuse("Sorry, the elements of argument set " + s.SetName + " of Coefficient " + name + " are not known");
    }
    // Without a bracketed list the parameter varies over its full sets, so the arguments start out
    // as those, with the set number negated to tell it from an element position.
    std::array<TSSAArg, 8> args{};
    for (int d = 1; d <= m; ++d) {
      args[static_cast<std::size_t>(d)].Value = -v.VarSets[static_cast<std::size_t>(d)];
      args[static_cast<std::size_t>(d)].Kind = 's';
      args[static_cast<std::size_t>(d)].Element = SetOf(M.SlInfo, v.VarSets[static_cast<std::size_t>(d)]).SetName;
    }
    if (m > 0 && word(k) == "(") {
      ++k;
      for (int d = 1; d <= m; ++d) {
        const std::int32_t own = v.VarSets[static_cast<std::size_t>(d)];
        const std::string& ownName = SetOf(M.SlInfo, own).SetName;
        const std::string a = word(k++);
        TSSAArg& arg = args[static_cast<std::size_t>(d)];
        // A quoted word names an element and is kept with its positive position in the set; an
        // unquoted one has to be the name of a set.
        if (a.size() >= 2 && a.front() == '"' && a.back() == '"') {
          const std::string el = a.substr(1, a.size() - 2);
          const std::int32_t p = PosInSet(el, own, M.SlInfo);
          if (p == 0) return refuse("Sorry, the element " + el + " is not in the expected set " + ownName);
          arg = TSSAArg{el, p, 'e', 'I'};
        } else {
          std::int32_t found = 0;
          for (std::int32_t s = 1; s <= M.SlInfo.NKesSet && found == 0; ++s)
            if (FlexEqualStrings(SetOf(M.SlInfo, s).SetName, a)) found = s;
          if (found == 0) return refuse("Sorry, " + a + " is not one of the sets here");
          // IsSubSet is indexed by the smaller set first. A set is accepted as its own subset
          // without the table, and the sizes are tested before indexing since the table may not
          // cover both sets.
          const bool sub = found == own ||
                           (static_cast<std::size_t>(found) < M.SlInfo.IsSubSet.size() &&
                            static_cast<std::size_t>(own) < M.SlInfo.IsSubSet[static_cast<std::size_t>(found)].size() &&
                            M.SlInfo.IsSubSet[static_cast<std::size_t>(found)][static_cast<std::size_t>(own)]);
          if (!sub) return refuse("Sorry, set " + a + " is not a subset of the expected set " + ownName);
          if (!SetOf(M.SlInfo, found).ElmsKnown)
            return refuse("Sorry, the elements of set " + a + " are not known");
          arg = TSSAArg{SetOf(M.SlInfo, found).SetName, -found, 's', 'I'};
        }
        const std::string sep = word(k++);
        if (d < m && sep != ",")
          return refuse("Expect \",\" after argument number " + std::to_string(d));
        if (d == m && sep != ")")
          return refuse("Expect " + name + " to have " + std::to_string(m) +
                        " argument(s), and expect \")\" after the last argument");
      }
    }
    if (word(k++) != "=") return refuse("Expect \"=\" after variable/parameter and its arguments");
    const std::string amount = word(k++);
    if (amount.empty()) return refuse("Expect number after \"=\"");
    if (word(k++) != ";") return refuse("Expect \";\" after real number telling how much to vary");
    const std::string letters = commonfunc::StrUpper(word(k++), true);
    // One letter for the kind of change, then one per argument. For two arguments "PTI" means kind
    // P, the first argument moving together and the second element by element.
    bool lettersOk = letters.size() == static_cast<std::size_t>(m + 1) && letters.find_first_of("PCF") == 0;
    for (int d = 1; lettersOk && d <= m; ++d)
      lettersOk = letters[static_cast<std::size_t>(d)] == 'T' || letters[static_cast<std::size_t>(d)] == 'I';
    if (!lettersOk)
      return refuse("Expect word with " + std::to_string(m + 1) +
                    " letters after \";\"\r\n First must be P/C/F and each of the next must be T or I");
    const std::string dist = commonfunc::StrUpper(word(k++), true);
    if (dist.size() != 2 || (dist[0] != 'T' && dist[0] != 'U') || dist[1] != 'D')
      return refuse("Expect last word to have 2 letters, first is T or U and second is D");
    // k stands just after the last word expected, so anything left over is refused and named.
    if (k < w.size()) return refuse(" Line longer than expected - expected line to end before " + w[k]);
    for (int d = 1; d <= m; ++d) args[static_cast<std::size_t>(d)].Letter = letters[static_cast<std::size_t>(d)];
    std::int32_t q = 0;
    std::string msg;
    if (!AddOneSSALine(name, M, args, amount, ActionType, i, line, ActionType == "file" ? i - N : 0,
                       FileNameBeingLoaded, letters[0], state.SSAWorkDir, dist, q, msg))
      return false;
    // Moved on only after the line is joined, because AddOneSSALine numbers its quantities from
    // the old value.
    SSAState.DimSensAnal += q;
  }
  return true;
}

}  // namespace

bool ProcessShockMemoLines(const TSensModel& M, const std::vector<std::string>& Memo, const std::string& ActionType,
                           int NumberLinesAlreadyChecked, const std::string& FileNameBeingLoaded) {
  // Starts from a clean state, so that no joins or linked lines of an earlier check are carried
  // over.
  Pending = TPendingJoins{};
  Pending.Defer = true;
  const bool ok = CheckMemoLines(M, Memo, ActionType, NumberLinesAlreadyChecked, FileNameBeingLoaded);
  std::string msg;
  // Written even when a line was refused, because the lines before it are accepted and already in
  // the keys and counters; the file has to hold them as well.
  if (!FlushJoins(msg)) {
    SensKeys.File.clear();  // learnt again from the file
    workarea::KXMsgDlg(msg, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return false;
  }
  return ok;
}

}  // namespace ssa
