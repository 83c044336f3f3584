/*
 * Moves single options between an ini file and typed values, taking key, default, form and range
 * from the option's row. The short forms pass the row's own section to the "In" forms, which serve
 * files that keep the key elsewhere. Range checks happen on reading, through Kept.
 */
#include "gui/state/optiontable.h"

#include <algorithm>

namespace simdet {

namespace {

const char* YesNo(bool b) { return b ? "yes" : "no"; }

}  // namespace

// The match is case-sensitive: "Quarter" gives "year".
std::string KnownTimeUnit(const std::string& Word) {
  return Word == "quarter" || Word == "month" ? Word : std::string(opt::kTimeUnit.Words);
}

// With range 8..25 and Nearer, 40 becomes 25; with range 1..20 and Default, 25 becomes the
// caller's Default, which is returned unchecked.
std::int32_t Kept(const TOption& O, std::int32_t Value, std::int32_t Default) {
  if (O.Range.Holds(Value)) return Value;
  return O.OutOfRange == TOutOfRange::Nearer ? std::clamp(Value, O.Range.Lo, O.Range.Hi) : Default;
}

bool ReadFlagIn(kxinifiles::IMemIniFile& Ini, const std::string& Section, const TOption& O) {
  // "yes" exactly, case included, as the values are written.
  if (O.Form == TOptionForm::YesNo) return Ini.ReadString(Section, O.Key, YesNo(O.On)) == "yes";
  return Ini.ReadBool(Section, O.Key, O.On);
}

bool ReadFlag(kxinifiles::IMemIniFile& Ini, const TOption& O) { return ReadFlagIn(Ini, O.Section, O); }

std::int32_t ReadNumber(kxinifiles::IMemIniFile& Ini, const TOption& O, std::int32_t Default) {
  // Default also stands in for an absent key, so it passes through Kept too.
  return Kept(O, Ini.ReadInteger(O.Section, O.Key, Default), Default);
}

std::int32_t ReadNumber(kxinifiles::IMemIniFile& Ini, const TOption& O) { return ReadNumber(Ini, O, O.Number); }

// A yes/no option comes back as the word in the file, not reduced to "yes" or "no".
std::string ReadTextIn(kxinifiles::IMemIniFile& Ini, const std::string& Section, const TOption& O) {
  return Ini.ReadString(Section, O.Key, O.Form == TOptionForm::YesNo ? YesNo(O.On) : O.Words);
}

std::string ReadText(kxinifiles::IMemIniFile& Ini, const TOption& O) { return ReadTextIn(Ini, O.Section, O); }

std::string ReadText(kxinifiles::IMemIniFile& Ini, const TOption& O, const std::string& Default) {
  return Ini.ReadString(O.Section, O.Key, Default);
}

// The form chosen here must match ReadFlagIn, or the flag would not read back.
void WriteFlagIn(kxinifiles::IMemIniFile& Ini, const std::string& Section, const TOption& O, bool Value) {
  if (O.Form == TOptionForm::YesNo)
    Ini.WriteString(Section, O.Key, YesNo(Value));
  else
    Ini.WriteBool(Section, O.Key, Value);
}

void WriteFlag(kxinifiles::IMemIniFile& Ini, const TOption& O, bool Value) { WriteFlagIn(Ini, O.Section, O, Value); }

// Value is written as given; one outside the range comes back changed by Kept.
void WriteNumber(kxinifiles::IMemIniFile& Ini, const TOption& O, std::int32_t Value) {
  Ini.WriteInteger(O.Section, O.Key, Value);
}

void WriteTextIn(kxinifiles::IMemIniFile& Ini, const std::string& Section, const TOption& O,
                 const std::string& Value) {
  Ini.WriteString(Section, O.Key, Value);
}

void WriteText(kxinifiles::IMemIniFile& Ini, const TOption& O, const std::string& Value) {
  WriteTextIn(Ini, O.Section, O, Value);
}

}  // namespace simdet
