/*
 * Builds JSON and XML text from strings, and scans a character stream for one JSON object or array
 * without building a tree. The pair and value builders rest on JSONEncode for escaping and
 * JSONQuoted for the quotes. Both scanners read through ReadCharFromStream, copy what they pass
 * into a UTF-16 buffer and cut the answer out of it by offset. They keep no state between calls,
 * so a search goes on from where the stream stands.
 */
#include "gui/support/commonfunc_json.h"

#include "gui/support/commonfunc_load.h"
#include "gui/support/commonfunc_strings.h"
#include "gui/support/commonfunc_wrappers.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/sysutils.h"

namespace commonfunc {

std::string JSONEncode(const std::string& S) {
  std::string out;
  out.reserve(S.size() + 8);
  static const char* hex = "0123456789ABCDEF";
  for (char ch : S) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative, pass the c < 32 test and
    // index hex out of range.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '/': out += "\\/"; break;
      case '\\': out += "\\\\"; break;
      case 8: out += "\\b"; break;
      case 9: out += "\\t"; break;
      case 10: out += "\\n"; break;
      case 12: out += "\\f"; break;
      case 13: out += "\\r"; break;
      default:
        if (c < 32) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  return out;
}

std::string JSONQuoted(const std::string& S) { return "\"" + S + "\""; }
std::string JSONName(const std::string& Name) { return JSONQuoted(JSONEncode(Name)); }
// Takes both parts as finished JSON: the name already encoded, the value with its own quotes if it
// is a string.
std::string JSONPairNE(const std::string& Name, const std::string& Value) { return JSONQuoted(Name) + ":" + Value; }
std::string JSONPair(const std::string& Name, const std::string& Value) { return JSONPairNE(JSONEncode(Name), Value); }
// For name n and value 1 this gives "n":"1", where JSONPair gives "n":1.
std::string JSONStrPair(const std::string& Name, const std::string& Value) {
  return JSONPairNE(JSONEncode(Name), JSONValueFromStr(Value));
}
std::string JSONValueFromStr(const std::string& S) { return JSONQuoted(JSONEncode(S)); }

std::string JSONValueFromDateTime(rtl::TDateTime D) {
  // The quoted pieces of the format are copied as they stand, so no locale's separators replace
  // them.
  return JSONQuoted(rtl::FormatDateTime("yyyy\"-\"mm\"-\"dd\"T\"hh\":\"nn\":\"ss\".\"zzz\"Z\"", D));
}

std::string JSONValueFromInt(std::int32_t V) { return std::to_string(V); }

std::string JSONValueFromFloat(double V) {
  static const rtl::TFormatSettings fixed = rtl::TFormatSettings::Invariant();
  return rtl::FloatToStr(V, fixed);
}

std::string JSONValueFromBool(bool V) { return V ? "true" : "false"; }

// Apostrophes stay as they are, so an attribute value encoded here belongs in double quotes. A
// zero byte becomes a blank, since XML has no way to write it.
std::string XMLEncode(const std::string& S) {
  std::string out;
  out.reserve(S.size());
  for (char c : S) {
    switch (c) {
      case '\0': out += ' '; break;
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

// Text gathered as UTF-16 code units, so that surrogate halves read one by
// one from a UTF-16 stream join up again.
struct Buf {
  std::u16string u;
  void add(char32_t c) {
    if (c >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten,
      // 0x200, give 0xDE00.
      c -= 0x10000;
      u.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      u.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      u.push_back(static_cast<char16_t>(c));
    }
  }
  std::string text(std::size_t from = 0) const { return rtl::Utf16ToUtf8(std::u16string_view(u).substr(from)); }
  void clear() { u.clear(); }
};

bool at_end(rtl::TStream* s) { return s->Position() >= s->Size(); }

}  // namespace

kxgenfunc::TResult<> GetJSONObject(rtl::TStream* Stream, rtl::TEncoding* Encoding, const std::string& Name,
                                   const std::string& Value) {
  kxgenfunc::TResult<> r;
  r.SetResult(false, 0, "", rtl::Variant());
  if (!Stream) return r;
  int depth = 0;
  bool in_string = false;
  int pending_escapes = 0;
  Buf obj, val;
  std::size_t object_start = 0, found_start = 0;
  int target_depth = 0;
  bool name_matched = false, key_seen = false, found = false;

  // Text is kept only inside an object; within quotes it also goes to val, quotes included. An
  // unquoted value such as 12 never reaches val, so it matches only an empty Value.
  auto append = [&](char32_t c) {
    if (depth > 0) {
      obj.add(c);
      if (in_string) val.add(c);
    }
  };
  auto clear_value = [&] {
    val.clear();
    key_seen = false;
  };
  // Escapes stay raw in val, so Name and Value are compared with the encoded form.
  auto unquoted_val = [&] { return TrimChars(val.text(), "\"", 0); };
  auto check_value = [&] {
    if (!(key_seen && name_matched) || found) return;
    found = Value.empty() || unquoted_val() == Value;
    if (found) {
      target_depth = depth - 1;
      found_start = object_start;
    }
  };

  while (!at_end(Stream)) {
    char32_t c = ReadCharFromStream(Stream, Encoding);
    if (pending_escapes > 0) {
      append(c);
      --pending_escapes;
      continue;
    }
    switch (c) {
      case '"':
        if (in_string) {
          append(c);
          in_string = false;
        } else {
          in_string = true;
          append(c);
        }
        break;
      case ',':
        if (depth > 0) {
          if (in_string) {
            append(c);
          } else {
            check_value();
            clear_value();
            append(c);
          }
        }
        break;
      case ':':
        if (in_string) {
          append(c);
        } else if (depth > 0) {
          append(c);
          // For {"a":"1"} with Name a and Value 1: val holds "a" here and matches, is emptied,
          // then holds "1" at the closing brace, where check_value sets found with target_depth 0;
          // depth falls to 0 and the object is returned.
          name_matched = Name.empty() || unquoted_val() == Name;
          clear_value();
          if (name_matched) key_seen = true;
        }
        break;
      case '[':
        if (depth > 0) append(c);
        break;
      case ']':
        if (depth > 0) {
          append(c);
          if (!in_string) {
            check_value();
            clear_value();
          }
        }
        break;
      case '{':
        if (!in_string) {
          clear_value();
          ++depth;
          object_start = obj.u.size();
        }
        append(c);
        break;
      case '}':
        if (depth > 0) {
          append(c);
          if (!in_string) {
            check_value();
            clear_value();
            if (depth > 0) --depth;
            if (depth <= target_depth) {
              if (found && depth == target_depth) {
                r.OK = true;
                r.Code = Stream->Position() + 1;
                r.Msg = obj.text(found_start);
                return r;
              }
              // An outermost object closed without a match: its text is dropped, so the buffer
              // never holds more than one outermost object.
              obj.clear();
              found = false;
              name_matched = false;
              target_depth = 0;
              found_start = 0;
              object_start = 0;
            }
          }
        }
        break;
      case '\\': {
        append(c);
        // Taking the next character here keeps an escaped quote from ending the string.
        char32_t n = ReadCharFromStream(Stream, Encoding);
        append(n);
        if (n == 'u') pending_escapes = 4;
        break;
      }
      default:
        append(c);
    }
  }
  return r;
}

kxgenfunc::TResult<> GetJSONObject(const std::string& Text, const std::string& Name, const std::string& Value,
                                   std::int64_t StartPos) {
  auto owner = kxgenfunc::TObjMgr::Manage(new TStringReaderStream(Text));
  // Two bytes per UTF-16 unit: StartPos 3 is byte 4.
  if (StartPos > 1) owner->O()->SetPosition((StartPos - 1) * 2);
  kxgenfunc::TResult<> r = GetJSONObject(owner->O(), rtl::TEncoding::Unicode(), Name, Value);
  // An object ending after 5 units leaves the stream at byte 10 and Code at 11; (11 + 1) / 2 = 6
  // is the unit after it.
  if (r.Code > 0) r.Code = (r.Code + 1) / 2;
  return r;
}

// Here depth counts braces only, so brackets inside an object neither start nor end the answer:
// from x [1,{"a":[2]}] comes [1,{"a":[2]}].
kxgenfunc::TResult<> GetNextJSONArrayElement(rtl::TStream* Stream, rtl::TEncoding* Encoding) {
  kxgenfunc::TResult<> r;
  r.SetResult(false, 0, "", rtl::Variant());
  if (!Stream) return r;
  bool in_string = false;
  int depth = 0, pending_escapes = 0;
  std::size_t array_start = 0;
  Buf buf;
  while (!at_end(Stream)) {
    char32_t c = ReadCharFromStream(Stream, Encoding);
    if (pending_escapes > 0) {
      buf.add(c);
      --pending_escapes;
      continue;
    }
    switch (c) {
      case '"':
        buf.add(c);
        in_string = !in_string;
        break;
      case '[':
        if (!in_string && depth == 0) array_start = buf.u.size();
        buf.add(c);
        break;
      case '\\': {
        buf.add(c);
        char32_t n = ReadCharFromStream(Stream, Encoding);
        buf.add(n);
        if (n == 'u') pending_escapes = 4;
        break;
      }
      case ']':
        buf.add(c);
        if (!in_string && depth == 0) {
          r.OK = true;
          r.Code = Stream->Position() + 1;
          r.Msg = buf.text(array_start);
          return r;
        }
        break;
      case '{':
        buf.add(c);
        if (!in_string) ++depth;
        break;
      case '}':
        buf.add(c);
        if (!in_string && depth > 0) --depth;
        break;
      default:
        buf.add(c);
    }
  }
  return r;
}

}  // namespace commonfunc
