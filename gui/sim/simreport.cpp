/*
 * Builds a plain-text listing in one string and hands it over in a single write at the end, so a
 * record that fails the purpose check never touches the output file. The fixed head comes first:
 * simulations, user files, then system files. After it comes one block per period, where small
 * lambdas lay out a row with a column for each of the three sims. The file names come from the
 * name builders in simnames, called with the period, the sim and, for user files, the file's
 * index. Sims, files and periods are counted from 1 throughout.
 */
#include "gui/sim/simreport.h"

#include "gui/data/harrecords.h"
#include "gui/sim/simlocal.h"
#include "gui/sim/simnames.h"

namespace simdet {

namespace {

// Right-aligned in a field of Width (a longer item is kept whole).
std::string R(const std::string& s, std::size_t Width) {
  // The size test must come first: Width - s.size() is unsigned and would wrap to a huge count for
  // a longer item.
  return s.size() >= Width ? s : std::string(Width - s.size(), ' ') + s;
}
// The quotes count towards Width: "bd" in a field of 7 gets three blanks before its four
// characters.
std::string Q(const std::string& s, std::size_t Width) { return R("\"" + s + "\"", Width); }
// Changes A to Z alone, whatever the locale, so other bytes in a file name pass through unaltered.
std::string AsciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

bool WriteSimReport(const TSimRecord& Rec, const std::string& FileName, bool ListFlag,
                    const TFirstPeriodFiles& FirstPeriodList, bool DoNotRerunBase, int FirstPolicyPeriod,
                    std::string& Err) {
  Err.clear();
  std::string t;
  auto line = [&t](const std::string& s) { t += s + kCrLf; };

  line("NumYear: " + std::to_string(Rec.NumYear) + "    StartYear:" + std::to_string(Rec.StartYear));
  line("");
  line(R("Simulation", 15) + R("Key", 15) + R("Perform", 15));
  for (int s = 1; s <= 3; ++s)
    line("Sim" + R(std::to_string(s), 2) + " (" + SimTypeLetter(s) + ")" + std::string(7, ' ') +
         Q(Rec.SimName[s], 15) + R(Rec.PerformSim[s] ? "TRUE" : "FALSE", 15));
  line("");

  line(std::to_string(Rec.NumUserFiles) + " User Files, as follows:");
  line(R("LogicalName", 25) + R("Type", 7) + R("Key", 7));
  for (int i = 1; i <= Rec.NumUserFiles; ++i) {
    const TUserFileRec& u = Rec.UserFileDetails[i];
    // The purpose indexes kFilePurposeNames below, so it is checked before use. Returning here
    // leaves an earlier report in place, as nothing has been written yet.
    if (u.KesFilePurpose < 0 || u.KesFilePurpose > 3) {
      Err = "Unexpected purpose " + std::to_string(u.KesFilePurpose) + " of user file " + u.LogicalName +
            " [WriteSimReport]";
      return false;
    }
    std::string l = Q(u.LogicalName, 25) + Q(u.FilTyp, 7) + Q(u.KeyName, 7) + R(u.IsInput ? "Input" : "Output", 8) +
                    R(u.IsUpdated ? "Updated" : "", 8) +
                    R(kFilePurposeNames[static_cast<std::size_t>(u.KesFilePurpose)], 18);
    // LagFile is the 1-based index of another user file and 0 means none. A value beyond kMaxFiles
    // just drops the "of ..." part instead of reading outside the array.
    if (u.LagFile != 0 && u.LagFile >= 1 && u.LagFile <= kMaxFiles)
      l += " of " + Rec.UserFileDetails[u.LagFile].LogicalName;
    line(l);
  }

  // Shared by the head and the period blocks so that both show the same files in the same order. A
  // slot may hold no record, hence the null test before IsSystem is read.
  auto system_files = [&Rec](auto&& each) {
    for (int i = 1; i <= Rec.NumKESfiles && i <= kMaxFiles; ++i)
      if (const TKESFileRec* k = Rec.KesFileDetails[i].get(); k && k->IsSystem) each(*k);
  };
  line("");
  line(" also the following system files:");
  line(R("LogicalName", 25) + R("Type", 7));
  system_files([&](const TKESFileRec& k) {
    line(Q(k.KESLogName, 25) + Q(k.KesFileType, 7) + R(k.IsInput ? "Input" : "Output", 8) +
         R(k.IsUpdated ? "Updated" : "", 8));
  });
  line("");
  line("NB, below, uppercase filenames signify user-supplied files;");
  line("           lowercase filenames signify generated files.");

  for (int j = 1; j <= Rec.NumYear; ++j) {
    line("");
    // The first period carries StartYear itself: with 2001, period 2 is headed 2002.
    line("Simulations for year " + std::to_string(j) + "   " + std::to_string(Rec.StartYear + j - 1));
    line(std::string(15, ' ') + R("Sim 1 (A)", 15) + R("Sim 2 (B)", 15) + R("Sim 3 (C)", 15));
    // Asks name for sims 1 to 3 in turn. A name longer than 15 characters is not cut, so it pushes
    // the later columns to the right.
    auto per_sim = [&](const std::string& label, auto&& name) {
      std::string l = R(label, 15);
      for (int s = 1; s <= 3; ++s) l += R(name(s), 15);
      line(l);
    };
    per_sim("closure file", [&](int s) { return ClosureFile(Rec, j, s); });
    per_sim("shock file", [&](int s) { return ShockFile(Rec, j, s); });
    // There is one extra shocks name per period, not one per sim; the 30 blanks skip two columns
    // and put it under Sim 3.
    line(R("extra shocks", 15) + std::string(30, ' ') + R(ExtraShockFile(Rec, j, true), 15));
    // Lowered as a whole, extension included, because the note in the head promises lowercase for
    // generated files.
    per_sim("CMF file", [&](int s) { return AsciiLower(FilePattern(Rec, j, s) + ".CMF"); });
    auto user_files = [&](bool Inputs) {
      for (int i = 1; i <= Rec.NumUserFiles; ++i) {
        if (Rec.UserFileDetails[i].IsInput != Inputs) continue;
        per_sim(Rec.UserFileDetails[i].LogicalName, [&](int s) {
          return GetUserFileName(Rec, j, s, i, ListFlag, FirstPeriodList, DoNotRerunBase, FirstPolicyPeriod);
        });
      }
    };
    line("Other Inputs:");
    user_files(true);
    line("Outputs:");
    user_files(false);
    system_files([&](const TKESFileRec& k) {
      per_sim(k.KESLogName, [&](int s) { return AsciiLower(FilePattern(Rec, j, s) + "." + k.KesFileType); });
    });
    line("Updated Outputs:");
    for (int i = 1; i <= Rec.NumUserFiles; ++i) {
      const TUserFileRec& u = Rec.UserFileDetails[i];
      // An input that is also updated has two rows in each period: its name as read under "Other
      // Inputs:" and its updated name here.
      if (u.IsInput && u.IsUpdated)
        per_sim(u.LogicalName, [&](int s) { return GetUpdatedFileName(Rec, j, s, i, DoNotRerunBase); });
    }
  }
  return kxhar::WriteFileReplacing(FileName, t, Err);
}

}  // namespace simdet
