/*
 * Takes the accuracy summaries out of a solver's log and keeps a score and a face number for each
 * slot, for variables and for updated data. GetAccSummary2 loads the log, scans forward to a
 * subinterval's verdict or an overall heading, goes back to the levels heading and lets
 * GetPlacesSumry read the counts there, which GetFaceNo turns into the score. GetWorst runs last,
 * over the slots up to NSubInt. One line cursor carries the position between these steps, so the
 * order of reads and jumps decides which summary is found.
 */
#include "gui/data/dvaccsum.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "gui/support/txtfile.h"

namespace dvaccsum {

namespace {

const std::string kPhrase = "results are judged accurate to";
const std::string kLevels1 = "Below are for levels values";
const std::string kLevels2 = "Below are for overall levels values";
const std::string kVerdict = "Accuracy for subinterval ";
const std::string kNotSufficient = "not sufficient - accuracy was ";
// kOverall is the beginning of kOverallData, so a line with the data heading matches both.
const std::string kOverall = "ACCURACY SUMMARY FOR OVERALL";
const std::string kOverallData = "ACCURACY SUMMARY FOR OVERALL DATA";
const std::string kAllData = "NEXT SUMMARY IS FOR ALL UPDATED DATA";
const std::string kOneData = "NEXT SUMMARY IS FOR UPDATED DATA FROM LOGICAL FILE ";

bool has(const std::string& line, const std::string& t) { return line.find(t) != std::string::npos; }

std::string no_blanks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

// Accepts an optional sign and digits, at most 12 characters in all, which keeps std::stoll within
// range; v is set only on success.
bool whole(const std::string& s, std::int64_t& v) {
  if (s.empty()) return false;
  std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size() || s.size() > 12) return false;
  for (std::size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  v = std::stoll(s);
  return true;
}

// The number after "Accuracy for subinterval ": up to the next blank, 0 when
// it is not a whole number.
std::int64_t verdict_number(const std::string& line) {
  // The line must contain kVerdict; both callers test that first.
  std::size_t p = line.find(kVerdict) + kVerdict.size();
  std::size_t b = line.find(' ', p);
  std::string t = line.substr(p, b == std::string::npos ? std::string::npos : b - p);
  std::int64_t v = 0;
  return whole(no_blanks(t), v) ? v : 0;
}

bool load_lines(const std::string& name, std::vector<std::string>& out, std::string& Emes) {
  const int e = kxutil::ReadTextFileLines(name, out);
  if (e == EISDIR) return Emes = "Cannot open file " + name + ": it is a folder", false;
  if (e != 0) return Emes = "Cannot open file " + name, false;
  return true;
}

}  // namespace

// Score is ten times the mean number of figures, and FaceNo is the first band whose upper bound is
// not below the rounded score. Two results at 4 figures and two at 6 give 20 / 4 = 5, Score 50 and
// FaceNo 6; no results at all give 0 and 0.
void GetFaceNo(const std::array<std::int32_t, 7>& Places, std::int32_t& FaceNo, float& Score) {
  float sum = 0, count = 0;
  for (int k = 0; k <= 6; ++k) {
    // Each step is computed in double but stored as float; a sum kept in double could change a
    // score near a band's edge.
    sum = static_cast<float>(static_cast<double>(sum) + static_cast<double>(k) * Places[static_cast<std::size_t>(k)]);
    count = static_cast<float>(static_cast<double>(count) + Places[static_cast<std::size_t>(k)]);
  }
  const double mean = count > 0 ? static_cast<double>(sum) / static_cast<double>(count) : 0.0;
  Score = static_cast<float>(mean * 10);
  const double r = std::nearbyint(static_cast<double>(Score));
  static const int upper[] = {8, 16, 24, 32, 39, 45, 50, 54, 57, 59};
  FaceNo = 10;
  for (int f = 0; f < 10; ++f)
    if (r <= upper[f]) {
      FaceNo = f;
      break;
    }
}

// Reads the next run of adjoining lines such as "12 results are judged accurate to 4 figures",
// which sets Places[4] = 12, and consumes the line that ends the run. A line that does not parse
// adds only the function's tag to the text the caller left in Emes.
bool GetPlacesSumry(TLineCursor& List, std::array<std::int32_t, 7>& Places, std::int32_t& FaceNo, float& Score,
                    std::string& Emes) {
  auto fail = [&]() {
    Emes += "[GetPlacesSumry]";
    return false;
  };
  std::string line;
  bool found = false;
  while (!List.EOF_()) {
    line = List.ReadLn();
    if (has(line, kPhrase)) {
      found = true;
      break;
    }
  }
  // The run must be followed by at least one more line, since the loop below fetches it without a
  // check of its own.
  if (!found || List.EOF_()) return Emes = "Unexpected end-of-file", fail();
  Places.fill(0);
  for (;;) {
    const std::size_t p = line.find(kPhrase);
    const std::string rest = line.substr(p + kPhrase.size());
    const std::size_t f = rest.find("figures");
    if (f == std::string::npos || f + 1 < 3) return fail();
    std::int64_t count = 0, figs = 0;
    if (!whole(no_blanks(line.substr(0, p)), count) || !whole(no_blanks(rest.substr(0, f)), figs) || count < 0 ||
        count > 2147483647 || figs < 0 || figs > 6)
      return fail();
    Places[static_cast<std::size_t>(figs)] = static_cast<std::int32_t>(count);
    line = List.ReadLn();
    if (!has(line, kPhrase)) break;
    if (List.EOF_()) return Emes = "Unexpected end-of-file", fail();
  }
  GetFaceNo(Places, FaceNo, Score);
  return true;
}

void GetWorst(TAccSummary& A, bool ExcludeOverall) {
  // Higher than the scores GetFaceNo gives, so the first slot compared takes over; the strict
  // comparison lets the earlier slot win a tie.
  std::array<float, 2> worst{1000.0f, 1000.0f};
  A.WorstSubInt = {1, 1};
  for (std::int32_t r = 1; r <= std::min(A.NSubInt, kMaxSlot); ++r) {
    if (ExcludeOverall && A.IsOverallSummary && A.OverAllSummarySubInt == r) continue;
    for (int k = 0; k < 2; ++k)
      if (worst[static_cast<std::size_t>(k)] > A.TheScore[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)]) {
        worst[static_cast<std::size_t>(k)] = A.TheScore[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)];
        A.WorstSubInt[static_cast<std::size_t>(k)] = r;
      }
  }
}

bool GetAccSummary2(const std::string& LogFileName, std::int32_t NumUpdatedDataFiles, bool NewDataSummaries,
                    bool ExpectOneSubInt, bool OverallOnly, std::int32_t Slot, PAccSummary AccSum, std::string& Emes) {
  Emes.clear();
  auto fail = [&]() {
    Emes += "[GetAccSummary2]";
    return false;
  };
  if (!AccSum) return Emes = "Unexpected Nil Pointer", fail();
  TAccSummary& A = *AccSum;
  A.IsOverallSummary = A.OverAllSummaryHasDataSummary = false;
  A.OverAllSummarySubInt = -1;
  if (!std::filesystem::exists(LogFileName)) return Emes = "File \"" + LogFileName + "\" not found", fail();
  TLineCursor L;
  if (!load_lines(LogFileName, L.lines, Emes)) return fail();
  // OverallOnly is dropped for a log with neither an overall summary nor a verdict numbered above
  // 1; the log is then read in the ordinary way.
  if (OverallOnly) {
    bool keep = false;
    for (const std::string& line : L.lines)
      if (has(line, kOverall) || (has(line, kVerdict) && verdict_number(line) > 1)) {
        keep = true;
        break;
      }
    OverallOnly = keep;
  }
  L.GotoPos(0);
  // Set in advance as the reason for failures that give none of their own; cleared on success at
  // the end.
  Emes = "Premature end of file: " + LogFileName;
  if (L.lines.empty()) return fail();
  bool data_search = false;
  // The highest subinterval slot read; an overall summary goes after it.
  std::int32_t last_sub_slot = 0;
  for (;;) {
    bool overall = false, not_sufficient = false;
    std::int64_t sub = 0;
    std::int64_t levels = 0;
    while (!L.EOF_()) {
      const std::string line = L.ReadLn();
      // A later heading replaces an earlier one, so levels belongs to the last heading before the
      // scan stops.
      if (has(line, kLevels1) || has(line, kLevels2)) levels = static_cast<std::int64_t>(L.pos) + 1;
      if (!OverallOnly && has(line, kVerdict)) {
        sub = verdict_number(line);
        // A "not sufficient" verdict does not stop the scan, so the next verdict takes its place.
        not_sufficient = has(line, kNotSufficient);
        if (!not_sufficient && ExpectOneSubInt && sub != 1)
          return Emes = "Expected just one subinterval, but found more (" + std::to_string(sub) + ")", fail();
      }
      if (has(line, kOverall)) overall = true;
      if ((sub != 0 && !not_sufficient) || (OverallOnly && overall)) break;
    }
    if (L.EOF_() && (levels == 0 || not_sufficient || (OverallOnly && !overall))) break;
    const std::size_t save = L.pos;
    L.GotoPos(levels);
    if (L.EOF_()) {
      if (data_search) Emes = "Cannot find data accuracy summary";
      return fail();
    }
    bool do_read = true;
    // Without a verdict, or with Slot above 1, the summary goes to the caller's slot: Slot 3 takes
    // it even when the verdict says subinterval 1.
    if (OverallOnly) do_read = overall;
    else if (!not_sufficient && (sub == 0 || Slot > 1)) sub = Slot;
    if (do_read) {
      std::int64_t slot = (overall || OverallOnly) ? Slot : sub;
      // After subintervals in slots 1 to 3, an overall summary meant for slot 1 goes to 4 and
      // overwrites none of them.
      if (overall && !OverallOnly && last_sub_slot >= slot) slot = last_sub_slot + 1;
      if (slot > kMaxSlot) return Emes = "Too many subintervals for accuracy summary", fail();
      if (slot < 1) return Emes = "Bad subinterval number for accuracy summary (" + std::to_string(slot) + ")", fail();
      A.NSubInt = static_cast<std::int32_t>(slot);
      const auto s = static_cast<std::size_t>(slot);
      std::string e2 = Emes;
      if (!GetPlacesSumry(L, A.DecPlaces[s][tstVars], A.TheFaceNo[s][tstVars], A.TheScore[s][tstVars], e2))
        return Emes = e2, fail();
      A.IsSomeDataHere[s] = true;
      A.IsDataSummaryHere[s] = false;
      if (!overall) last_sub_slot = std::max(last_sub_slot, A.NSubInt);
      if (overall) {
        A.IsOverallSummary = true;
        A.OverAllSummarySubInt = A.NSubInt;
        if (!NewDataSummaries) break;
      }
      if (NumUpdatedDataFiles >= 1) {
        Emes = "Cannot find data accuracy summary";
        data_search = true;
        const std::string& marker = NewDataSummaries ? (overall ? kOverallData : kAllData)
                                                     : (NumUpdatedDataFiles > 1 ? kAllData : kOneData);
        bool found = false;
        while (!L.EOF_())
          if (has(L.ReadLn(), marker)) {
            found = true;
            break;
          }
        if (!found) {
          // An overall summary may lack its data part; a subinterval may not.
          if (overall) break;
          return fail();
        }
        if (overall) A.OverAllSummaryHasDataSummary = true;
        e2 = Emes;
        if (!GetPlacesSumry(L, A.DecPlaces[s][tstData], A.TheFaceNo[s][tstData], A.TheScore[s][tstData], e2))
          return Emes = e2, fail();
        A.IsDataSummaryHere[s] = true;
      }
    }
    // Reading went back to the levels heading, so the cursor must return at least to the place
    // after the verdict, or the same verdict would be found again.
    if (save > L.pos) L.pos = save;
    if (L.EOF_()) break;
  }
  A.OverAllSubInt = {-1, -1};
  if (A.IsOverallSummary) {
    if (A.OverAllSummarySubInt != A.NSubInt) return Emes = "prog error A", fail();
    A.OverAllSubInt[tstVars] = A.NSubInt;
    if (A.OverAllSummaryHasDataSummary) A.OverAllSubInt[tstData] = A.NSubInt;
  }
  GetWorst(A, true);
  Emes.clear();
  return true;
}

// With Slot 1 the subintervals keep the numbers given in their verdicts.
bool GetAccSummary(const std::string& LogFileName, std::int32_t NumUpdatedDataFiles, bool NewDataSummaries,
                   PAccSummary AccSum, std::string& Emes) {
  return GetAccSummary2(LogFileName, NumUpdatedDataFiles, NewDataSummaries, false, false, 1, AccSum, Emes);
}

}  // namespace dvaccsum
