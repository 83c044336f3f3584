// The JSON form of a Header Array file: one array holding, per header, the
// header's array (HeadInfo, SetNames for labelled reals, HeadData objects)
// and last the file-information array. Writing builds the text with the
// support library's JSON helpers, members in a fixed order, no blanks.
// Reading checks every count, length and index against the header before it
// sizes or stores anything; a bad element ends in code 23.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>

#include "gui/data/harfileman.h"
#include "gui/data/harrecords.h"
#include "gui/support/commonfunc_json.h"
#include "platform/rtl/sysutils.h"

namespace kxhar {

namespace {

using nlohmann::json;
using namespace commonfunc;

// A JSON file larger than this is refused before it is read.
constexpr std::uintmax_t kMaxJSONFile = 1ull << 31;
// Strings of a header times their width, as for a record of the file.
constexpr std::int64_t kMaxStrBytes = 88000000;

// None stands for a HeadType text other than the four letters; SetHeadFromJSON refuses it before
// anything else depends on the kind.
enum class Kind { S, I, R, M, None };

// Fills each %s or %d of F in turn with the next argument.
std::string subst(const std::string& F, std::initializer_list<std::string> A) {
  // Inserted text is not scanned again, so a %s inside a dumped JSON value stays as it is. With F
  // "%s at %d" and one argument "x" the result is "x at %d", since a placeholder left without an
  // argument is copied unchanged.
  std::string out;
  auto it = A.begin();
  for (std::size_t i = 0; i < F.size(); ++i) {
    if (F[i] == '%' && i + 1 < F.size() && (F[i + 1] == 's' || F[i + 1] == 'd') && it != A.end()) {
      out += *it++;
      ++i;
    } else {
      out += F[i];
    }
  }
  return out;
}
std::string num(std::int64_t v) { return std::to_string(v); }

std::string upper_ctype(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 can be where char is signed.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A read failure carrying the code and message for the last error.
struct JErr {
  std::int32_t code;
  std::string msg;
};
// Leaves SetHeadFromJSON from any depth; its handler turns the JErr into the manager's last error
// and returns false.
[[noreturn]] void fail(const std::string& m, std::int32_t code = 23) { throw JErr{code, m}; }

// Finds the first object of the given type, either among the elements of an array or as the
// document itself. The result points into arr, so arr must outlive it; nullptr means there is no
// such object.
const json* find_obj(const json& arr, const std::string& type) {
  if (arr.is_object()) return arr.value("ObjType", "") == type ? &arr : nullptr;
  if (!arr.is_array()) return nullptr;
  for (const auto& o : arr)
    if (o.is_object() && o.contains("ObjType") && o["ObjType"].is_string() && o["ObjType"] == type) return &o;
  return nullptr;
}

// Returns a reference into o, valid only while o is alive and unchanged. A missing member throws,
// so callers need no null check; optional members are tested with contains first.
const json& member(const json& o, const std::string& name) {
  auto it = o.find(name);
  if (it == o.end()) fail(subst("JSON property \"%s\" not found.", {name}));
  return *it;
}

std::string str_of(const json& o, const std::string& name) {
  const json& v = member(o, name);
  if (!v.is_string()) fail(subst("JSON object %s value \"%s\" is invalid.", {name, v.dump()}));
  return v.get<std::string>();
}

std::int64_t int_of(const json& v, const std::string& name) {
  // A number written with a fraction or exponent, such as 3.0, is held as a float and fails here
  // although its value is whole.
  if (!v.is_number_integer()) fail(subst("JSON object %s value %s is invalid.", {name, v.dump()}));
  return v.get<std::int64_t>();
}

// A real as JSON: NaN and the infinities have no number form and are
// written as the strings that JSON readers commonly take for them.
std::string real_text(double v) {
  if (std::isnan(v)) return "\"NaN\"";
  if (std::isinf(v)) return v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  return JSONValueFromFloat(v);
}

// A real read from JSON: a number, or one of the three strings above.
bool real_of(const json& v, double& out) {
  if (v.is_number()) {
    out = v.get<double>();
    return true;
  }
  // The spelling must match exactly, so "nan" or "inf" is refused. When the result is false, out
  // is left as it was.
  if (!v.is_string()) return false;
  const std::string& t = v.get_ref<const std::string&>();
  if (t == "NaN") out = std::numeric_limits<double>::quiet_NaN();
  else if (t == "Infinity") out = std::numeric_limits<double>::infinity();
  else if (t == "-Infinity") out = -std::numeric_limits<double>::infinity();
  else return false;
  return true;
}

// The elements of the file's enclosing array, as texts in order. Each is
// delimited by its brackets and strings alone, so one that is not valid
// JSON still leaves the others readable. False when the text ends inside
// an element or before the array closes (the elements before are given).
bool split_array(const std::string& t, std::vector<std::string>& out) {
  // Tracks nesting depth and string state only. For [[{"a":"x,]"}],[2]] the comma and bracket
  // inside the string are passed over, and the two texts given are [{"a":"x,]"}] and [2].
  std::size_t i = 0;
  auto ws = [&] {
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
  };
  ws();
  if (i >= t.size() || t[i] != '[') return false;
  ++i;
  ws();
  if (i < t.size() && t[i] == ']') return true;
  for (;;) {
    const std::size_t start = i;
    int depth = 0;
    bool in_str = false;
    for (; i < t.size(); ++i) {
      const char c = t[i];
      if (in_str) {
        // Steps over the escaped character so that \" does not end the string. If the text stops
        // right after the backslash, i goes past the end, and the check after the loop returns
        // false.
        if (c == '\\') ++i;
        else if (c == '"') in_str = false;
        continue;
      }
      if (c == '"') {
        in_str = true;
      } else if (c == '[' || c == '{') {
        ++depth;
      } else if (c == ']' || c == '}') {
        // At depth 0 this bracket belongs to the enclosing array, so it ends the last element
        // instead of being counted.
        if (depth == 0) break;
        --depth;
      } else if (c == ',' && depth == 0) {
        break;
      }
    }
    if (i >= t.size()) return false;
    out.push_back(rtl::Trim(t.substr(start, i - start)));
    // Only a closing square bracket completes the array; a stray brace gives false. Text after the
    // closing bracket is not looked at.
    if (t[i] != ',') return t[i] == ']';
    ++i;
    ws();
  }
}

// The object type of an element: the text after its first ObjType up to the
// next comma, without colons and double quotes.
std::string obj_type_of(const std::string& el) {
  const std::size_t at = el.find("ObjType");
  if (at == std::string::npos) return "";
  // 7 is the length of ObjType. From there, the text of {"ObjType":"FileInfo"} is :"FileInfo" once
  // the name's closing quote is skipped, and dropping colons and quotes leaves FileInfo.
  std::size_t from = at + 7;
  if (from < el.size() && el[from] == '"') ++from;
  // A closing brace also ends the type, for an object whose only or last member is ObjType. With
  // neither found, end is npos and the loop bound falls back to the end of the text.
  const std::size_t end = el.find_first_of(",}", from);
  std::string t;
  for (std::size_t i = from; i < std::min(end, el.size()); ++i)
    if (el[i] != ':' && el[i] != '"') t += el[i];
  return rtl::Trim(t);
}

// Combines the lookup of member with a check that the value is an array, so callers can use size
// and numeric indexes at once.
const json& array_of(const json& o, const std::string& name) {
  const json& v = member(o, name);
  if (!v.is_array()) fail(subst("JSON object %s value \"%s\" is invalid.", {name, v.dump()}));
  return v;
}

}  // namespace

// ---- writing ------------------------------------------------------------------------------

std::string TKXHARFileManagerV2::GetHeadAsJSON() {
  // Works on the selected header, not on an argument, so callers set FSelHeadNo first. An empty
  // result means that no JSON could be made.
  auto r = CheckHeadIndex(FSelHeadNo, false);
  if (!r.OK || !r.HeadRec) return "";
  TKXHeader* h = r.HeadRec;
  const char k = GetSelHeadType();
  if (k == '\0') return "";
  // Dimensions are stored from the back: dimension 1 is at position 7, dimension 2 at 6, and
  // dimension 7 at 1. The same 8 - d mapping serves set names, set elements and matrix indexes
  // below.
  auto rows = [&](int d) { return h->OrigDims[static_cast<std::size_t>(8 - d)]; };
  const std::string coef = rtl::Trim(h->GetCoeffName());
  // The set name of dimension 1 decides for the whole header: if it is blank, no SetNames object
  // is written, whatever the other dimensions hold.
  const bool hasSets = k == 'R' && !rtl::Trim(h->SetName(7)).empty();
  std::int32_t nd = 0;
  std::vector<std::int64_t> len;
  if (k == 'S') len = {h->OrigDims[7]};
  // An integer header keeps its rows at position 6 and its columns at 7.
  if (k == 'I')
    len = h->OrigDims[7] == 1 ? std::vector<std::int64_t>{h->OrigDims[6]}
                              : std::vector<std::int64_t>{h->OrigDims[6], h->OrigDims[7]};
  if (k == 'R')
    for (int d = 1; d <= h->OrigNDim; ++d) len.push_back(rows(d));
  // NumDim is taken from the lengths gathered above, so the two always agree, as the reader
  // demands. It is 0 for a macro, which writes neither.
  nd = static_cast<std::int32_t>(len.size());

  std::string t = "[{" + JSONStrPair("ObjType", "HeadInfo") + "," + JSONStrPair("HeadType", std::string(1, k)) + "," +
                  JSONStrPair("HeadName", h->Header) + "," + JSONStrPair("HeadDesc", h->Name);
  if (k != 'M') {
    if (!coef.empty()) t += "," + JSONStrPair("CoeffName", coef);
    if (k == 'R') t += "," + JSONPair("HasSets", JSONValueFromBool(hasSets));
    t += "," + JSONPair("NumDim", JSONValueFromInt(nd)) + "," + JSONName("DimLen") + ":[";
    for (std::size_t i = 0; i < len.size(); ++i) t += (i ? "," : "") + std::to_string(len[i]);
    t += "]";
  }
  // For strings this is the width of one string, which the reader uses when it has to add the
  // header; the other kinds write 4.
  t += "," + JSONPair("DataSize", JSONValueFromInt(k == 'S' ? h->DataTypeLen : 4));
  if (k == 'M') {
    TDims one;
    kxdyndim::ResetDimIx(one, 1);
    // A macro's number is the matrix element with all indexes 1; when the matrix is empty it comes
    // from MacroValue instead.
    const double v = h->RealMat.Root.IsEmpty() ? h->MacroValue() : h->RealMat.ElemNx(one);
    t += "," + JSONStrPair("MacroName", h->GetCoeffName()) + "," + JSONPair("MacroValue", real_text(v));
  }
  t += "}";
  if (hasSets) {
    t += ",{" + JSONStrPair("ObjType", "SetNames") + "," + JSONName("SetNames") + ":[";
    for (int d = 1; d <= nd; ++d) t += (d > 1 ? "," : "") + JSONValueFromStr(h->SetName(8 - d));
    t += "]";
    // The elements of each set go into a member named after the set itself, in the same object as
    // the name list. The reader looks them up by that name.
    for (int d = 1; d <= nd; ++d) {
      t += "," + JSONName(h->SetName(8 - d)) + ":[";
      // The list counts from 1 with slot 0 unused, so Length is one more than the number of
      // elements. Missing labels are written as empty strings to keep the count equal to the
      // dimension length, which the reader checks.
      const auto& l = h->SetElms(8 - d);
      for (std::int64_t i = 1; i <= len[static_cast<std::size_t>(d - 1)]; ++i)
        t += (i > 1 ? "," : "") + JSONValueFromStr(!l.IsEmpty() && i < l.Length() ? l[i] : std::string());
      t += "]";
    }
    t += "}";
  }
  // Appends one HeadData object. In index, -1 marks the dimension that runs through the values,
  // and the other entries are fixed positions counted from 1.
  auto data = [&](const std::string& index, const std::string& values) {
    t += ",{" + JSONStrPair("ObjType", "HeadData") + "," + JSONName("Index") + ":[" + index + "]," +
         JSONName("Values") + ":[" + values + "]}";
  };
  TDims ix;
  kxdyndim::ResetDimIx(ix, 1);
  if (k == 'S') {
    std::string v;
    for (std::int64_t i = 1; i <= len[0]; ++i) {
      ix[7] = i;
      v += (i > 1 ? "," : "") + JSONValueFromStr(h->StringMat.ElemNx(ix));
    }
    data("-1", v);
  } else if (k == 'I' && nd == 1) {
    // With a single dimension there is one object for the whole header, and the column stays 1.
    std::string v;
    for (std::int64_t i = 1; i <= len[0]; ++i) v += (i > 1 ? "," : "") + JSONValueFromInt(h->GetIntArrElm(i, 1));
    data("-1", v);
  } else if (k == 'I') {
    // One object is written per row, with the columns running. A header of 2 rows and 3 columns
    // gives indexes 1,-1 and 2,-1 with three values each.
    for (std::int64_t r1 = 1; r1 <= len[0]; ++r1) {
      std::string v;
      for (std::int64_t c = 1; c <= len[1]; ++c) v += (c > 1 ? "," : "") + JSONValueFromInt(h->GetIntArrElm(r1, c));
      data(std::to_string(r1) + ",-1", v);
    }
  } else if (k == 'R') {
    // Every combination of dimensions 2 to NumDim, dimension 2 fastest.
    std::vector<std::int64_t> at(static_cast<std::size_t>(nd), 1);
    // A dimension of length 0 has no positions to visit, and the loop below always reads at least
    // one combination, so it must not be entered.
    if (std::all_of(len.begin(), len.end(), [](std::int64_t n) { return n > 0; }))
      for (;;) {
        std::string index = "-1", v;
        for (int d = 2; d <= nd; ++d) index += "," + std::to_string(at[static_cast<std::size_t>(d - 1)]);
        // Copies the counters into the reversed matrix positions; dimension 1 is at position 7 and
        // is set by the loop that follows.
        for (int d = 2; d <= nd; ++d) ix[static_cast<std::size_t>(8 - d)] = at[static_cast<std::size_t>(d - 1)];
        for (std::int64_t i = 1; i <= len[0]; ++i) {
          ix[7] = i;
          v += (i > 1 ? "," : "") + real_text(h->RealMat.ElemNx(ix));
        }
        data(index, v);
        // Counts up like an odometer: a counter that passes its length goes back to 1 and the next
        // one advances. For lengths 4, 2, 3 the pairs for dimensions 2 and 3 are 1,1 then 2,1 then
        // 1,2 and so on, six objects in all. The loop ends when the carry passes the last
        // dimension, at once if there is only one.
        int d = 2;
        while (d <= nd && ++at[static_cast<std::size_t>(d - 1)] > len[static_cast<std::size_t>(d - 1)])
          at[static_cast<std::size_t>(d++ - 1)] = 1;
        if (d > nd) break;
      }
  }
  return t + "]";
}

std::string TKXHARFileManagerV2::GetHARFileInfoAsJSON(std::int32_t AHeadCount) {
  if (!CheckFileOpen()) return "";
  // A negative argument means the headers held in the file. Saving passes the number it actually
  // wrote, so that NumHead fits the JSON file even when headers were filtered out or failed.
  const std::int32_t n = AHeadCount < 0 ? FHARData->HeadCount() : AHeadCount;
  std::string t = "[{" + JSONStrPair("ObjType", "FileInfo") + "," + JSONPair("NumHead", JSONValueFromInt(n)) + "," +
                  JSONPair("CreationDate", JSONValueFromDateTime(HARFileDate));
  // Collects the strings of a header that may be null or have no matrix; both give an empty list.
  // The count is limited by the header's length and the matrix's own, so neither is overrun if
  // they differ.
  auto strings = [](const TKXHeader* h) {
    std::vector<std::string> v;
    TDims ix;
    kxdyndim::ResetDimIx(ix, 1);
    if (h && !h->StringMat.Root.IsEmpty())
      for (std::int64_t i = 1; i <= std::min(h->OrigDims[7], h->StringMat.DimLen[7]); ++i) {
        ix[7] = i;
        v.push_back(h->StringMat.ElemNx(ix));
      }
    return v;
  };
  auto arr = [](const std::vector<std::string>& v) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + JSONValueFromStr(v[i]);
    return s + "]";
  };
  const auto prog = strings(FHARData->CreatingProgHeader.get());
  if (!prog.empty()) t += "," + JSONPair("CreatingProg", arr(prog));
  if (FHARData->CreatingProgCompilerHeader) {
    // The member is written whenever the header exists, with an empty text if it holds no strings;
    // only the first string is used.
    const auto c = strings(FHARData->CreatingProgCompilerHeader.get());
    t += "," + JSONStrPair("Compiler", c.empty() ? "" : c[0]);
  }
  if (FHARData->HistoryHeader) t += "," + JSONPair("History", arr(strings(FHARData->HistoryHeader.get())));
  return t + "}]";
}

bool TKXHARFileManagerV2::SetHARFileInfoFromJSON(const std::string&) { return CheckFileOpen(); }

std::int32_t TKXHARFileManagerV2::SaveHARFileAsJSON(const std::string& AJSONFileName, const std::string& AHeadList) {
  return SaveHARFileAsJSON(AJSONFileName, SplitHeadList(AHeadList));
}

std::int32_t TKXHARFileManagerV2::SaveHARFileAsJSON(const std::string& AJSONFileName,
                                                    const std::vector<std::string>& AHeadList) {
  if (!CheckFileOpen()) return 0;
  // With no headers nothing is written, and an existing target file stays untouched.
  if (FHARData->HeadCount() == 0) return 0;
  // An empty list means no filter. Names are compared in normalized form, so both sides must pass
  // through the same normalization.
  const auto heads = PrepareHeadList(AHeadList);
  // GetHeadAsJSON reads the selected header, so the loop moves the selection; it is put back once
  // the text is complete.
  const std::int32_t sel = FSelHeadNo;
  std::vector<std::string> kept;
  std::int32_t n = 0;
  std::string text = "[";
  for (std::int32_t i = 1; i <= FHARData->HeadCount(); ++i) {
    FSelHeadNo = i;
    const TKXHeader* h = FHARData->GetHeadItem(i);
    if (!h || rtl::Trim(h->Header).empty()) continue;
    if (!heads.empty() && std::find(heads.begin(), heads.end(), NormalizeHead(rtl::Trim(h->Header))) == heads.end())
      continue;
    // Clears the previous header's message, so that one found after an empty result belongs to
    // this header and is not collected twice.
    ClearLastError();
    const std::string t = GetHeadAsJSON();
    if (t.empty()) {
      if (!FLastErrorMsg.empty()) kept.push_back(FLastErrorMsg);
      continue;
    }
    // n is also the test for the comma: it rises only when a header was added, so a skipped or
    // failed one leaves no gap in the array.
    text += (n ? "," : "") + t;
    ++n;
  }
  text += (n ? "," : "") + GetHARFileInfoAsJSON(n) + "]";
  FSelHeadNo = sel;
  std::string e;
  // A new file beside the target, renamed over it when complete.
  if (!WriteFileReplacing(AJSONFileName, text, e)) kept.push_back(e);
  ClearLastError();
  // Messages are set only now because the last error was cleared repeatedly on the way. The count
  // returned covers headers turned into text, so callers need the last error, code 16, to learn of
  // failed headers or a failed write.
  if (!kept.empty()) {
    std::string m;
    for (std::size_t i = 0; i < kept.size(); ++i) m += (i ? "," : "") + kept[i];
    SetLastErrorCM(16, m);
  }
  return n;
}

// ---- reading ------------------------------------------------------------------------------

bool TKXHARFileManagerV2::SetHeadFromJSON(const std::string& AJSON, bool AUseMatching,
                                          const std::vector<std::string>& AOnlyTheseHeaders) {
  if (!CheckFileOpen()) return false;
  try {
    json doc;
    try {
      doc = json::parse(AJSON);
    } catch (const json::exception& ex) {
      fail(subst("JSON parsing error:%s.", {ex.what()}));
    }
    // HeadInfo may stand anywhere in the array, or be the whole document; the rest of the reading
    // depends on its kind, name and lengths.
    const json* info = find_obj(doc, "HeadInfo");
    if (!info) fail(subst("JSON object with \"%s\":\"%s\" not found.", {"ObjType", "HeadInfo"}));
    const std::string ht = str_of(*info, "HeadType");
    const Kind kind = ht == "S" ? Kind::S : ht == "I" ? Kind::I : ht == "R" ? Kind::R : ht == "M" ? Kind::M : Kind::None;
    if (kind == Kind::None) fail(subst("Unknown %s: %s.", {"HeadType", ht}));
    const std::string name = str_of(*info, "HeadName");
    // A header that the filter leaves out counts as success and changes nothing. The caller cannot
    // tell this from the result, which is why LoadHARFileFromJSON repeats the test before it
    // counts.
    if (!AOnlyTheseHeaders.empty() && std::find(AOnlyTheseHeaders.begin(), AOnlyTheseHeaders.end(),
                                                NormalizeHead(rtl::Trim(name))) == AOnlyTheseHeaders.end())
      return true;
    const std::string desc = str_of(*info, "HeadDesc");
    std::int64_t nd = 0;
    // Dimensions the JSON does not have keep length 1, so a one-dimensional integer header is
    // added with one column.
    std::array<std::int64_t, 7> len{1, 1, 1, 1, 1, 1, 1};
    std::int64_t dataSize = 4;
    bool hasSets = false;
    std::string coef;
    if (kind != Kind::M) {
      const json& ndv = member(*info, "NumDim");
      // A value that is not an integer becomes 0 and so fails the range check, which reports it as
      // written.
      nd = ndv.is_number_integer() ? ndv.get<std::int64_t>() : 0;
      const std::int64_t maxd = kind == Kind::S ? 1 : kind == Kind::I ? 2 : 7;
      if (nd < 1 || nd > maxd) fail(subst("JSON object %s value %s is invalid.", {"NumDim", ndv.dump()}));
      const json& dl = array_of(*info, "DimLen");
      if (static_cast<std::int64_t>(dl.size()) != nd)
        fail(subst("JSON object %s count %d does not match value %d of %s.",
                   {"DimLen", num(static_cast<std::int64_t>(dl.size())), num(nd), "NumDim"}));
      // Bounded: every value must be in the text, so no header can be
      // larger than the text that describes it.
      std::int64_t prod = 1;
      for (std::size_t i = 0; i < dl.size(); ++i) {
        const std::int64_t v = int_of(dl[i], "DimLen");
        if (v < 0 || v > static_cast<std::int64_t>(AJSON.size()))
          fail(subst("JSON object %s value %s is invalid.", {"DimLen", dl[i].dump()}));
        len[i] = v;
        // Divides instead of multiplying first, so the product cannot overflow. For a text of 1000
        // bytes and lengths 40 and 30, 40 is greater than 1000 / 30 = 33, so prod becomes -1 and
        // the header is refused. Once a length is 0 the product stays 0.
        prod = v == 0 ? 0 : (prod > static_cast<std::int64_t>(AJSON.size()) / std::max<std::int64_t>(v, 1) ? -1 : prod * v);
        if (prod < 0) fail(subst("JSON object %s value \"%s\" is invalid.", {"DimLen", dl.dump()}));
      }
      if (info->contains("HasSets")) {
        const json& v = (*info)["HasSets"];
        if (!v.is_boolean()) fail(subst("JSON object %s value %s is invalid.", {"HasSets", v.dump()}));
        // The flag has to be a boolean for every kind that gets here but takes effect only for
        // reals, the one kind with sets.
        hasSets = kind == Kind::R && v.get<bool>();
      }
      if (kind == Kind::R && info->contains("CoeffName")) coef = str_of(*info, "CoeffName");
      if (info->contains("DataSize")) {
        const json& v = (*info)["DataSize"];
        dataSize = v.is_number_integer() ? v.get<std::int64_t>() : 0;
        // The width matters only for strings. 1000 strings of width 80 need 80000 bytes and pass;
        // an empty header is counted as one string, so its width is limited too.
        if (kind == Kind::S && (dataSize < 1 || dataSize * std::max<std::int64_t>(len[0], 1) > kMaxStrBytes))
          fail(subst("JSON object %s value %s is invalid.", {"DataSize", v.dump()}));
      }
    }

    // The target header.
    if (AUseMatching) {
      // A header is added only when none of that name is found. An existing one is kept with its
      // size, and its lengths are checked further down.
      if (FindHead(name, true) <= 0) {
        bool ok = false;
        switch (kind) {
          case Kind::I: ok = AddIntHead(name, static_cast<std::int32_t>(len[0]), static_cast<std::int32_t>(len[1])); break;
          case Kind::S: ok = AddStrHead(name, static_cast<std::int32_t>(len[0]), static_cast<std::int32_t>(dataSize)); break;
          case Kind::R: ok = AddRealHead(name, static_cast<std::int32_t>(nd), TDim12{len[0], len[1], len[2], len[3], len[4], len[5], len[6]}); break;
          case Kind::M: {
            // MacroName and MacroValue are required only on this path, where the header is created
            // from them.
            const std::string mn = str_of(*info, "MacroName");
            const json& mv = member(*info, "MacroValue");
            double x = 0;
            if (!real_of(mv, x)) fail(subst("JSON object %s value %s is invalid.", {"MacroValue", mv.dump()}));
            ok = AddMacroHead(name, mn, x);
            break;
          }
          case Kind::None: break;
        }
        if (!ok) fail(FLastErrorMsg, FLastErrorCode);
      }
    }
    // The target is whatever the selection points to now. Without matching that is the caller's
    // choice; with matching, the find or add above has to leave the selection on the header.
    const TCheckIxRes tr = CheckHeadIndex(FSelHeadNo, false);
    if (!tr.OK || !tr.HeadRec) fail(FLastErrorMsg.empty() ? "Header not specified." : FLastErrorMsg, FLastErrorCode ? FLastErrorCode : 23);
    const char tk = GetSelHeadType();
    // Types are never converted: an integer header cannot take values from JSON of a real one.
    // This comes before the first change to the target, the renaming below.
    if (std::string(1, tk) != ht)
      fail(subst("Current header type %s does not match JSON header type %s.", {tk ? std::string(1, tk) : "", ht}));
    if (!SetHeadName(name) || !SetLongHeadName(desc)) fail(FLastErrorMsg, FLastErrorCode);
    if (kind == Kind::M) return ClearLastError(), true;

    TKXHeader* h = tr.HeadRec;
    // Nothing is stored outside the target: its lengths must be the JSON's.
    for (std::int64_t d = 1; d <= nd; ++d) {
      // Follows the storage order of each kind: strings at position 7, integers with rows at 6 and
      // columns at 7, reals reversed. Dimension 2 is therefore at 7 for integers but at 6 for
      // reals.
      const std::int64_t have = kind == Kind::S   ? h->OrigDims[7]
                                : kind == Kind::I ? h->OrigDims[static_cast<std::size_t>(5 + d)]
                                                  : h->OrigDims[static_cast<std::size_t>(8 - d)];
      if (have != len[static_cast<std::size_t>(d - 1)])
        fail(subst("JSON object %s value %d at pos %d does not match header length %d.",
                   {"DimLen", num(len[static_cast<std::size_t>(d - 1)]), num(d - 1), num(have)}));
    }
    // The loop above compares only the dimensions the JSON names, so a target with more of them
    // has to be caught here.
    if (kind == Kind::R && nd != h->OrigNDim)
      fail(subst("JSON object %s value %d does not match header value %d.", {"NumDim", num(nd), num(h->OrigNDim)}));
    if (kind == Kind::R) {
      // Runs even when the JSON has no CoeffName, in which case an empty name is passed.
      SetCoefName(coef);
      if (hasSets) {
        const json* so = find_obj(doc, "SetNames");
        if (!so) fail(subst("JSON object with \"%s\":\"%s\" not found.", {"ObjType", "SetNames"}));
        const json& sn = array_of(*so, "SetNames");
        if (static_cast<std::int64_t>(sn.size()) != nd)
          fail(subst("JSON object %s length %d is different than expected %d.",
                     {"SetNames", num(static_cast<std::int64_t>(sn.size())), num(nd)}));
        // This pass stores the names with empty element lists; the second pass fills in the
        // elements. StoreSetDetails takes the dimension number itself, not the reversed position
        // that SetName and SetElms use.
        for (std::int64_t d = 1; d <= nd; ++d) {
          const json& s = sn[static_cast<std::size_t>(d - 1)];
          if (!s.is_string()) fail(subst("JSON object %s value \"%s\" is invalid.", {"SetNames", sn.dump()}));
          h->StoreSetDetails(static_cast<int>(d), s.get<std::string>(), TKXDim1<std::string>{});
        }
        h->HasSetLabels = true;
        for (std::int64_t d = 1; d <= nd; ++d) {
          const std::string set = sn[static_cast<std::size_t>(d - 1)].get<std::string>();
          const json& el = array_of(*so, set);
          if (static_cast<std::int64_t>(el.size()) != len[static_cast<std::size_t>(d - 1)])
            fail(subst("JSON object %s length %d is different than expected %d.",
                       {set, num(static_cast<std::int64_t>(el.size())), num(len[static_cast<std::size_t>(d - 1)])}));
          TKXDim1<std::string> l;
          // One slot more than the elements, because the list counts from 1 and slot 0 stays
          // unused.
          l.SetLength(static_cast<std::int64_t>(el.size()) + 1);
          for (std::size_t i = 0; i < el.size(); ++i) {
            if (!el[i].is_string()) fail(subst("JSON object %s value \"%s\" is invalid.", {set, el.dump()}));
            l[static_cast<std::int64_t>(i) + 1] = el[i].get<std::string>();
          }
          h->StoreSetDetails(static_cast<int>(d), set, l);
        }
      }
    }

    // The values, one HeadData object after another.
    bool any = false;
    // A document that is one bare object has no elements to go through. The loop then runs over
    // this empty array, and the check after it reports that HeadData is missing.
    const json none = json::array();
    for (const auto& o : doc.is_array() ? doc : none) {
      // Comparing the dumped text, quotes included, passes over objects whose ObjType is missing
      // or not a string, where fetching it as a string would throw.
      if (!o.is_object() || o.value("ObjType", json()).dump() != "\"HeadData\"") continue;
      any = true;
      const json& index = member(o, "Index");
      if (!index.is_array()) fail(subst("JSON object %s value \"%s\" is invalid.", {"Index", index.dump()}));
      if (static_cast<std::int64_t>(index.size()) != nd)
        fail(subst("JSON object %s count %d does not match expected value %d.",
                   {"Index", num(static_cast<std::int64_t>(index.size())), num(nd)}));
      std::array<std::int64_t, 7> at{1, 1, 1, 1, 1, 1, 1};
      std::int64_t run = 0;
      // The first negative entry names the running dimension, kept in run counting from 1. With
      // lengths 4, 2, 3 the index -1,2,3 gives run 1 and at 1,2,3, and Values must hold 4 entries.
      // A second negative entry or a 0 falls through to the range check and fails. Positions in
      // the message count from 0.
      for (std::int64_t p = 0; p < nd; ++p) {
        const std::int64_t v = int_of(index[static_cast<std::size_t>(p)], "Index");
        const std::int64_t dl = len[static_cast<std::size_t>(p)];
        if (v < 0 && run == 0) {
          run = p + 1;
          continue;
        }
        if (v < 1 || v > dl)
          fail(subst("JSON object %s value %d at pos %d is not in expected range between 1 and %d.",
                     {"Index", num(v), num(p), num(dl)}));
        at[static_cast<std::size_t>(p)] = v;
      }
      if (run == 0) fail(subst("JSON object %s has no running dimension.", {"Index"}));
      const json& vals = array_of(o, "Values");
      const std::int64_t want = len[static_cast<std::size_t>(run - 1)];
      if (static_cast<std::int64_t>(vals.size()) != want)
        fail(subst("JSON object %s length %d is different than expected value %d.",
                   {"Values", num(static_cast<std::int64_t>(vals.size())), num(want)}));
      // Values are stored as they are checked, so those before a bad one are already in the header
      // when the failure is reported.
      for (std::int64_t i = 1; i <= want; ++i) {
        const json& v = vals[static_cast<std::size_t>(i - 1)];
        at[static_cast<std::size_t>(run - 1)] = i;
        if (kind == Kind::I) {
          // The value has to survive narrowing to 32 bits: 3000000000 would come back as
          // -1294967296, differs, and is refused.
          if (!v.is_number_integer() || v.get<std::int64_t>() != static_cast<std::int32_t>(v.get<std::int64_t>()))
            fail(subst("JSON object %s value \"%s\" is invalid.", {"Values", v.dump()}));
          // at holds row and column; a one-dimensional header leaves the column at its starting
          // value 1.
          h->SetIntArrElm(at[0], at[1], static_cast<std::int32_t>(v.get<std::int64_t>()));
        } else if (kind == Kind::S) {
          if (!v.is_string()) fail(subst("JSON object %s value \"%s\" is invalid.", {"Values", v.dump()}));
          TDims ix;
          kxdyndim::ResetDimIx(ix, 1);
          ix[7] = i;
          h->StringMat.ElemNx(ix) = v.get<std::string>();
        } else {
          double x = 0;
          if (!real_of(v, x)) fail(subst("JSON object %s value \"%s\" is invalid.", {"Values", v.dump()}));
          TDims ix;
          kxdyndim::ResetDimIx(ix, 1);
          // Turns the JSON order of dimensions into the reversed matrix positions. Dimensions
          // beyond nd are still 1 in at.
          for (int d = 1; d <= 7; ++d) ix[static_cast<std::size_t>(8 - d)] = at[static_cast<std::size_t>(d - 1)];
          h->RealMat.ElemNx(ix) = x;
        }
      }
    }
    if (!any) fail(subst("JSON object with \"%s\":\"%s\" not found.", {"ObjType", "HeadData"}));
    ClearLastError();
    return true;
  } catch (const JErr& e) {
    // A failure passed on from another method may carry code 0, which would look like no error, so
    // it becomes 23.
    SetLastErrorCM(e.code ? e.code : 23, e.msg);
  } catch (const std::exception& ex) {
    // Catches what the checks above do not raise themselves, such as exceptions of the JSON
    // library or a failed allocation, so that they do not reach the caller.
    SetLastErrorCM(23, subst("JSON parsing error:%s.", {ex.what()}));
  }
  return false;
}

std::int32_t TKXHARFileManagerV2::LoadHARFileFromJSON(const std::string& AJSONFileName, const std::string& AHeadList) {
  auto l = SplitHeadList(AHeadList);
  // FileInfo is asked for by its own name, not a header name.
  if (upper_ctype(AHeadList).find("FILEINFO") != std::string::npos) l.push_back("FileInfo");
  return LoadHARFileFromJSON(AJSONFileName, l);
}

std::int32_t TKXHARFileManagerV2::LoadHARFileFromJSON(const std::string& AJSONFileName,
                                                      const std::vector<std::string>& AHeadList) {
  if (!CheckFileOpen()) return 0;
  if (AJSONFileName.empty()) return SetLastErrorCM(13, "JSON file not specified."), 0;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(AJSONFileName, ec))
    return SetLastErrorCM(13, "JSON file " + AJSONFileName + " not found."), 0;
  // FileInfo is taken out before the names are prepared as header names, and only the flag
  // remembers it. A list holding FileInfo alone leaves heads empty if nothing else is added, and
  // an empty list filters nothing.
  bool infoListed = false;
  std::vector<std::string> raw;
  for (const auto& s : AHeadList) {
    if (upper_ctype(rtl::Trim(s)) == "FILEINFO")
      infoListed = true;
    else raw.push_back(s);
  }
  const auto heads = PrepareHeadList(raw);
  // Every header applied moves the selection, so the caller's is kept here and restored at the
  // end, also after an exception.
  const std::int32_t sel = FSelHeadNo;
  std::vector<std::string> kept;
  std::int32_t n = 0;
  try {
    // On failure this form of file_size returns the largest value of its type, which is over the
    // limit, so a file whose size cannot be read is refused as well.
    if (std::filesystem::file_size(AJSONFileName, ec) > kMaxJSONFile) throw std::runtime_error("JSON file too large.");
    std::ifstream f(AJSONFileName, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    // A UTF-8 byte order mark would stand before the opening bracket, and split_array accepts only
    // blanks there.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    // Header by header: an element that fails is reported and the others
    // are still applied.
    std::vector<std::string> elements;
    // The elements found before a break in the text are still applied; whole only decides whether
    // the break is reported afterwards.
    const bool whole = split_array(text, elements);
    std::string info;
    bool have_info = false, stop = false;
    for (const std::string& el : elements) {
      const std::string type = obj_type_of(el);
      if (type.empty()) {
        kept.push_back("Object type not specified for JSON:" + el);
      } else if (type == "FileInfo") {
        if (have_info) {
          kept.push_back("Multiple FileInfo sections found in file.");
          // A second FileInfo ends the loading, but headers applied before it stay and are
          // counted. The flag keeps the message about a broken array from being added as well.
          stop = true;
          break;
        }
        info = el;
        have_info = true;
      } else {
        // Parsing here does not throw: bad text gives a value that is neither array nor object, so
        // first is null. SetHeadFromJSON then parses the text again and supplies the error
        // message.
        const json doc = json::parse(el, nullptr, false);
        const json* first = doc.is_array() && !doc.empty() ? &doc[0] : doc.is_object() ? &doc : nullptr;
        // Repeats the filter of SetHeadFromJSON, whose true result also covers headers left out.
        // It looks at the first object only, which is where the writer puts HeadInfo.
        const bool skipped =
            !heads.empty() && first && first->is_object() && first->contains("HeadName") &&
            (*first)["HeadName"].is_string() &&
            std::find(heads.begin(), heads.end(), NormalizeHead(rtl::Trim((*first)["HeadName"].get<std::string>()))) ==
                heads.end();
        if (!SetHeadFromJSON(el, true, heads)) kept.push_back(FLastErrorMsg);
        else if (!skipped) ++n;
      }
    }
    if (!whole && !stop) kept.push_back("Failed to locate array element in file.");
    // Comes after the headers, wherever FileInfo stood in the file, and only if the caller gave no
    // list or named FileInfo in it.
    if (have_info && (AHeadList.empty() || infoListed) && !SetHARFileInfoFromJSON(info)) kept.push_back(FLastErrorMsg);
  } catch (const std::exception& ex) {
    kept.push_back(ex.what());
  }
  FSelHeadNo = sel;
  ClearLastError();
  // The collected messages become one last error with code 13. The count can be above 0 at the
  // same time, when some headers were applied and others failed.
  if (!kept.empty()) {
    std::string m;
    for (std::size_t i = 0; i < kept.size(); ++i) m += (i ? "," : "") + kept[i];
    SetLastErrorCM(13, m);
  }
  return n;
}

}  // namespace kxhar
