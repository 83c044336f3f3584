/*
 * Checks how the parameters of a model are found, from its text .MIN file or from a binary
 * auxiliary table, and which of them may be varied. The fixture writes a small model file and
 * loads it with GetReadInfo; its tests then pass the read records to ProcessSSAInfo, which checks
 * the sensitivity statements and leaves its result in "parsai1.lis", and to GetParInfo, which
 * builds the list offered to the user. That order matters, because the ties in the list file
 * decide what is shown. The SsaAuxReads tests write the table's headers themselves and fill the
 * coefficient records by hand.
 */
#include <gtest/gtest.h>

#include "gui/forms/kit_test_support.h"
#include "gui/ssa/harvec.h"
#include "gui/ssa/sens.h"

namespace {

// Pads on the right to n characters; a longer text is kept whole, so it would shift the columns
// after it.
std::string PadTo(const std::string& s, std::size_t n) { return s + std::string(n > s.size() ? n - s.size() : 0, ' '); }

// One entry of the coefficients section. A coefficient without sets gets no second line at all.
std::string Coeff(const std::string& name, const std::string& sets, const char* chars, const std::string& desc) {
  // The sets are one-digit numbers parted by single blanks, so the count follows from the length:
  // "1 3" has 3 characters and gives (3 + 1) / 2 = 2. A number of two digits would break this.
  const int n = sets.empty() ? 0 : static_cast<int>((sets.size() + 1) / 2);
  std::string l = "     1" + PadTo(name, 12) + " " + std::to_string(n) + " " + chars + " " + desc + "\n";
  return sets.empty() ? l : l + sets + "\n";
}

// One entry of the reads section, laid out in fixed columns: the name begins after 12 blanks, the
// logical file after 32 and the header after 53. PadTo keeps these places for short or empty
// texts.
std::string Read(const std::string& name, const std::string& file, const std::string& head, char kind, char fmt) {
  return std::string(12, ' ') + PadTo(name, 12) + std::string(8, ' ') + PadTo(file, 20) + " " + PadTo(head, 4) + " " +
         kind + " " + fmt + " 0\n";
}

// Coefficients: PARX, PARY, PTXT, TWICE (read twice), SOME (part read),
// TERM (from the terminal), NOTP (not read: no parameter), LINKB (with PARY).
std::string MinFile() {
  // Both counts of 9 must match the entries that follow. The order of the reads matters too: text
  // reads have no header of their own and are known by their place in the file, so TXTFL gives
  // PARY 0001, TWICE 0002, PTXT 0003 and LINKB 0004. The terminal read of TERM in between is not
  // counted.
  return "#COEFFICIENTS\n9\n" + Coeff("PARX", "1 3", "r y r", "Parameter X") + Coeff("PARY", "6", "r y r", "Y") +
         Coeff("PTXT", "6", "r y r", "text read") + Coeff("TWICE", "6", "r y r", "") + Coeff("SOME", "6", "r y r", "") +
         Coeff("TERM", "", "r y r", "") + Coeff("NOTP", "6", "r n r", "") + Coeff("LINKB", "6", "r y r", "") +
         Coeff("OTHER", "1", "r y r", "") + "#READS\n9\n" + Read("PARX", "DATAFL", "PARX", 'a', 'h') +
         Read("PARY", "TXTFL", "", 'a', 't') + Read("TWICE", "TXTFL", "", 'a', 't') + Read("PTXT", "TXTFL", "", 'a', 't') +
         Read("TWICE", "DATAFL", "TWIC", 'a', 'h') + Read("SOME", "DATAFL", "SOME", 's', 'h') +
         Read("TERM", "(terminal)", "", 'a', 't') + Read("LINKB", "TXTFL", "", 'a', 't') +
         Read("OTHER", "OTHERF", "OTHR", 'a', 'h');
}

// Holds one temporary directory per test, with the model file and the records loaded from it. The
// tests may overwrite the file or load the records again without touching one another.
class SsaParInfo : public kit_test::KitTest {
 protected:
  kit_test::TempDir tmp;
  solinfo::TSolInfoRec sol;
  ssa::TSSAReadInfo reads;
  std::string min, msg;
  void SetUp() override {
    KitTest::SetUp();
    min = tmp.str("m.min");
    kit_test::WriteFile(min, MinFile());
    // A fatal failure here keeps the test body from running, so each test can rely on sol and
    // reads being filled.
    ASSERT_TRUE(ssa::GetReadInfo(min, true, "", sol, reads, msg)) << msg;
  }
  // Replaces the information file with text and processes it against the loaded records. On
  // refusal it returns false; on success "parsai1.lis" in tmp holds the accepted statements.
  bool Info(const std::string& text) {
    kit_test::WriteFile(tmp.str("m.sin"), text);
    return ssa::ProcessSSAInfo(min, tmp.str("m.sin"), tmp.str(), true, "", sol, reads, msg);
  }
};

TEST_F(SsaParInfo, ReadsAndOfferedParameters) {
  ASSERT_EQ(reads.NRead, 9);
  // Each refused name has a reason of its own: TWICE has two reads, SOME is read only in part,
  // TERM comes from the terminal and NOPE has no read. The name "pary" shows that case is ignored.
  struct Case {
    std::string name;
    bool allowed;
    std::string header;
  } cases[] = {{"PARX", true, "PARX"}, {"pary", true, "0001"}, {"PTXT", true, "0003"}, {"TWICE", false, ""},
               {"SOME", false, ""},    {"TERM", false, ""},     {"NOPE", false, ""}};
  for (const Case& c : cases) {
    bool ok;
    std::string file, fmt, head;
    ssa::IsAllowedParameter(c.name, reads, ok, file, fmt, head);
    EXPECT_EQ(ok, c.allowed) << c.name;
    // The header is compared for allowed names only, as a refused one has none to offer.
    if (c.allowed) {
      EXPECT_EQ(head, c.header) << c.name;
    }
  }
  // No sensitivity information file: every allowed parameter is offered.
  ASSERT_TRUE(ssa::ProcessSSAInfo(min, tmp.str("none.sin"), tmp.str(), true, "", sol, reads, msg));
  EXPECT_EQ(kit_test::ReadFile(tmp.str("parsai1.lis")), "");
  ssa::TParInfoRec par;
  ASSERT_TRUE(ssa::GetParInfo(min, tmp.str(), true, sol, par, reads, msg)) << msg;
  // Nine coefficients less TWICE, SOME, TERM and NOTP leave PARX, PARY, PTXT, LINKB and OTHER,
  // numbered from 1 in the order of the model file.
  ASSERT_EQ(par.NKesPar, 5);
  EXPECT_EQ(par.SParData[1].SParName, "PARX");
  EXPECT_EQ(par.SParData[1].ParDesc, "Parameter X");
  EXPECT_EQ(par.SParData[1].NPSet, 2);
  EXPECT_EQ(par.SParData[1].ParSets[2], 3);
  EXPECT_EQ(par.SParData[3].ReadHeader, "0003");
  EXPECT_EQ(par.SParData[3].LogicalFileNameRead, "TXTFL");
  EXPECT_EQ(sol.NKesCoeff, 9);
  // A parameter tied to another is not offered.
  ASSERT_TRUE(Info("#parameters\nvary LINKB with PARY ;\n")) << msg;
  ASSERT_TRUE(ssa::GetParInfo(min, tmp.str(), true, sol, par, reads, msg)) << msg;
  // A tie works one way: LINKB, the fourth parameter, follows PARY and is hidden, while PARY, the
  // second, stays open to the user.
  EXPECT_FALSE(par.SParData[4].ShowUser);
  EXPECT_TRUE(par.SParData[2].ShowUser);
  // Names that differ only in case are one name.
  kit_test::WriteFile(min, MinFile() + "\n");
  std::string twice = MinFile();
  // Six characters replace six, so the columns stay in place. The first "OTHER " is the
  // coefficient entry; the read of OTHER further down keeps its name.
  twice.replace(twice.find("OTHER "), 6, "parx  ");
  kit_test::WriteFile(min, twice);
  // A new record keeps the coefficients of the earlier file out of this check.
  solinfo::TSolInfoRec fresh;
  ASSERT_TRUE(ssa::GetReadInfo(min, true, "", fresh, reads, msg));
  // The read information alone does not reveal the clash; it is found when the parameters are
  // gathered.
  EXPECT_FALSE(ssa::GetParInfo(min, tmp.str(), true, fresh, par, reads, msg));
  EXPECT_EQ(msg, "Duplicate name in ParInfo file[GetParInfo]");
}

TEST_F(SsaParInfo, SensitivityInformationStatements) {
  // Comments, an empty line, either case, words run together as in "PTXT=no;" and a missing final
  // ";" are all accepted.
  ASSERT_TRUE(Info("! notes\n#PARAMETERS\n! c\n\nvary PTXT=no;\nVARY LINKB WITH PARY CONSTANT RATIO\n")) << msg;
  EXPECT_EQ(kit_test::ReadFile(tmp.str("parsai1.lis")),
            "0003     PTXT *      = n TXTFL               \r\n0004     LINKB * 0001     PARY = R TXTFL               \r\n");
  std::string A, HA, B, HB, file;
  char kind;
  // The line comes without the trailing blanks and the CR LF that ProcessSSAInfo writes, and must
  // parse all the same. The names and headers come back in pairs, first A, then B.
  ASSERT_TRUE(ssa::ParseSSALisLine("0008     LINKB * 0001     PARY = R TXTFL", A, HA, B, HB, kind, file));
  EXPECT_EQ(A + "|" + HA + "|" + B + "|" + HB + "|" + kind + "|" + file, "LINKB|0008|PARY|0001|R|TXTFL");
  struct Case {
    std::string text, last;
  } cases[] = {
      {"vary A with B\n", "Expect fifth word in line to be \"constant\""},
      {"change A = no ;\n", "Expect first word in line to be \"vary\""},
      {"vary A = yes ;\n", "Expect word after \"=\" to be \"no\""},
      {"vary A from B ;\n", "Expect third word in line to be \"with\" or \"=\""},
      {"vary PARX with PARY constant sum\n", "Expect sixth word in line to be \"ratio\" or \"difference\""},
      {"vary TWICE = no ;\n", "at line 2\r\nCoefficient TWICE is not eligible for varying."},
      {"vary NOTP = no ;\n", "at line 2\r\nCoefficient NOTP is not a parameter."},
      {"vary PARX with PARY ;\n", "PARX and PARY do not range over the same sets."},
      {"vary LINKB with OTHER ;\n", "LINKB and OTHER do not range over the same sets."},
      {"vary PARY with PTXT ;\nvary LINKB with PARY ;\n", "at line 3\r\nPARY previously required to vary with another coefficient."},
  };
  for (const Case& c : cases) {
    // The reply is set before the call, because the box is shown while the call is running.
    seam->Answer(wnd::mrOk);
    EXPECT_FALSE(Info("#PARAMETERS\n" + c.text)) << c.text;
    const std::string box = seam->Shown().back().Text;
    // Only the end of the box is compared, as the text before it varies. The std::min keeps the
    // start from wrapping below zero when the box is shorter than expected, which would make
    // substr throw.
    EXPECT_EQ(box.substr(box.size() - std::min(box.size(), c.last.size())), c.last) << c.text;
  }
  // The opposite order is accepted.
  ASSERT_TRUE(Info("#PARAMETERS\nvary LINKB with PARY ;\nvary PARY with PTXT ;\n")) << msg;
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(Info("lines\nbut no section\n"));
  EXPECT_EQ(seam->Shown().back().Text, "Did not find \"#PARAMETERS\" line on Sensitivity Info File\r\n" + tmp.str("m.sin"));
  // Listed twice: "= no" after a tie is accepted, a tie after "= no" is not.
  bool listed;
  kit_test::WriteFile(tmp.str("parsai1.lis"), "0008     LINKB * 0001     PARY = s TXTFL\n0008     LINKB *     = n TXTFL\n");
  EXPECT_TRUE(ssa::MustVaryWith("LINKB", tmp.str(), listed, msg));
  EXPECT_TRUE(listed);
  kit_test::WriteFile(tmp.str("parsai1.lis"), "0008     LINKB *     = n TXTFL\n0008     LINKB * 0001     PARY = s TXTFL\n");
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(ssa::MustVaryWith("LINKB", tmp.str(), listed, msg));
  EXPECT_EQ(seam->Shown().back().Text,
            "Problem in Model SSA Info file.\r\nLINKB is listed to vary with another parameter on two different lines.");
}


// The count of read statements: 2000 are read, one more is refused with
// the box; a file without the reads section is one of an older translator.
// A coefficient entry too short to hold its count of sets (the fixture) is
// refused with the reader's message, which names the file and the entry.
TEST_F(SsaParInfo, ShortCoefficientEntryIsRefused) {
  const std::string f = std::string(KX_TESTDATA_DIR) + "/short-coefficient.MIN";
  // Starts as true, so that the false expected below must have been set by the call.
  bool isPar = true;
  EXPECT_FALSE(ssa::IsParameter(f, "ALPHA", true, sol, isPar, msg));
  EXPECT_EQ(msg, "Bad coefficient entry in " + f + ":      ALPHA");
  EXPECT_FALSE(isPar);
}

// The model files here hold a single section, which shows that GetReadInfo looks for "#READS"
// without needing the coefficients.
TEST_F(SsaParInfo, CountOfReadsAndOlderFiles) {
  struct Case {
    int reads;
    bool ok;
  } cases[] = {{2000, true}, {2001, false}};
  for (const Case& c : cases) {
    // The count line agrees with the entries written, so the second file is refused for its size
    // and not for a mismatch.
    std::string text = "#READS\n" + std::to_string(c.reads) + "\n";
    for (int k = 0; k < c.reads; ++k) text += Read("P" + std::to_string(k), "DATAFL", "H", 'a', 'h');
    kit_test::WriteFile(min, text);
    // A box is shown only when the count is refused.
    if (!c.ok) seam->Answer(wnd::mrOk);
    EXPECT_EQ(ssa::GetReadInfo(min, true, "", sol, reads, msg), c.ok) << c.reads;
    if (c.ok) {
      EXPECT_EQ(reads.NRead, 2000);
      continue;
    }
    EXPECT_EQ(msg,
              "The parameter MaxKESRead needs to be increased\r\nfrom 2000 to at least 2001.\r\n"
              "You will need a new version of Dravolin to accomplish this task.\r\n"
              "Please contact the Dravolin developers\r\nto discuss your options[GetReadInfo]");
    // With a start position of 0, rfind can match only at the beginning, so this tests how the
    // text starts.
    EXPECT_EQ(seam->Shown().back().Text.rfind("Problem\r\nThe parameter MaxKESRead", 0), 0u);
  }
  kit_test::WriteFile(min, "#COEFFICIENTS\n0\n");
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(ssa::GetReadInfo(min, true, "", sol, reads, msg));
  EXPECT_EQ(msg, "Could not find \"#READS\" line[GetReadInfo]");
  // The box and msg differ: msg names the line that was not found, while the box tells the user
  // how to get a usable file.
  EXPECT_EQ(seam->Shown().back().Text,
            "To do Parameter SSA, the .MIN file must be made\r\nwith Nimro version 3.9.1 (Feb 1999) or later.\r\n"
            "Yours was made by an earlier Nimro.\r\nContact the Kestran developers for more information.");
}

}  // namespace

namespace {

// The zero after the values is the row count; with no rows given the header is a plain vector.
ssa::THarOut AuxInts(const std::string& n, std::vector<std::int32_t> v) { return {n, n, true, {}, v, 0, {}, 0}; }
// A reads x 7 matrix, first index fastest.
ssa::THarOut AuxMatrix(const std::string& n, std::vector<std::int32_t> v, std::int64_t rows) {
  // The number of columns is not passed but follows from the number of values: 14 values in 2 rows
  // make 7 columns, 12 make 6.
  return {n, n, true, {}, v, rows, {}, 0};
}
// The last argument is the width of each string, which is why short headers are given with their
// blanks.
ssa::THarOut AuxStrs(const std::string& n, std::vector<std::string> v, int len) {
  return {n, n, false, {}, {}, 0, v, len};
}

}  // namespace

// The reads of a model with an auxiliary table: PAR(S3) read whole from
// PARAMS, Q(S3) read over another set from FID; a statement that is not a
// read lies between them.
TEST(SsaAuxReads, ReadsFromTheAuxiliaryTable) {
  kit_test::TempDir tmp;
  std::string msg;
  const std::string aux = tmp.str("m.axt");
  ASSERT_TRUE(ssa::WriteHarHeaders(
      aux,
      {AuxInts("RDFN", {2, 1}), AuxStrs("RDHD", {"PAR ", "QQ  "}, 4), AuxInts("NCSR", {1, 1, 1}),
       AuxStrs("IGTP", {"rd", "fm", "rd"}, 2), AuxInts("CSRI", {1, 2, 2}), AuxStrs("FLFM", {"h", "h"}, 1),
       AuxStrs("FLLN", {"FID", "PARAMS"}, 20), AuxStrs("RDIN", {"y", "y"}, 1),
       AuxMatrix("RDAG", {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2)},
      msg))
      << msg;
  solinfo::TSolInfoRec sol;
  sol.NKesCoeff = 2;
  // Coefficients count from 1, so two of them need three entries, with entry 0 unused.
  sol.SCoeffData.assign(3, solinfo::TCoeffRec{});
  for (int c = 1; c <= 2; ++c) {
    sol.SCoeffData[static_cast<std::size_t>(c)].CoeffName = c == 1 ? "PAR" : "Q";
    sol.SCoeffData[static_cast<std::size_t>(c)].NCoeffSet = 1;
    sol.SCoeffData[static_cast<std::size_t>(c)].CoeffSets[1] = 1;
  }
  ssa::TSSAReadInfo reads;
  // With no model file wanted, its name may be empty and the reads come from the table alone.
  ASSERT_TRUE(ssa::GetReadInfo("", false, aux, sol, reads, msg)) << msg;
  ASSERT_EQ(reads.NRead, 2);
  // RDFN holds 2 and 1, so the first read takes the second name in FLLN, PARAMS, and the second
  // takes FID. The matrix runs down its columns, which gives read 1 set 1 and read 2 set 2; both
  // coefficients range over set 1, so the first read is whole, "a", and the second partial, "s".
  struct Case {
    std::string logical, header, coeff, kind;
    std::int32_t no;
  } cases[] = {{"PARAMS", "PAR", "PAR", "a", 1}, {"FID", "QQ", "Q", "s", 2}};
  for (int k = 1; k <= 2; ++k) {
    const ssa::TSSAReadRec& r = reads.Reads[static_cast<std::size_t>(k)];
    const Case& c = cases[k - 1];
    EXPECT_EQ(r.LogicalFileName, c.logical) << k;
    EXPECT_EQ(r.FileFormat, "h") << k;
    EXPECT_EQ(r.Header.substr(0, c.header.size()), c.header) << k;
    EXPECT_EQ(r.CoeffNo, c.no) << k;
    EXPECT_EQ(r.CoeffName, c.coeff) << k;
    EXPECT_EQ(r.ReadKind, c.kind) << k;
    // GetReadInfo also marks the coefficient as read in sol. The index k serves here because read
    // k belongs to coefficient k.
    EXPECT_EQ(sol.SCoeffData[static_cast<std::size_t>(k)].IsRdCh, 'y') << k;
  }
}

// The argument sets of the reads ("RDAG") must be an integer matrix of one
// row per read and seven columns; each way it is not has its own message.
TEST(SsaAuxReads, ArgumentSetsOfTheReadsAreChecked) {
  kit_test::TempDir tmp;
  // The headers every case shares are valid, so the outcome depends on "RDAG" alone.
  const std::vector<ssa::THarOut> reads = {
      AuxInts("RDFN", {2, 1}),          AuxStrs("RDHD", {"PAR ", "QQ  "}, 4), AuxInts("NCSR", {1, 1}),
      AuxStrs("IGTP", {"rd", "rd"}, 2), AuxInts("CSRI", {1, 2}),              AuxStrs("FLFM", {"h", "h"}, 1),
      AuxStrs("FLLN", {"FID", "PARAMS"}, 20), AuxStrs("RDIN", {"y", "y"}, 1)};
  // A plain vector of 14 values is refused although the number of values is right, for it has no
  // seven columns. In "three rows" the 21 values do make seven columns, so only the row count is
  // wrong.
  struct Case {
    const char* what;
    std::vector<ssa::THarOut> rdag;
    std::string msg;
  } cases[] = {
      {"missing", {}, "Error reading RDARG data for AXT/FVT file: nil header[GetReadInfo]"},
      {"strings", {AuxStrs("RDAG", {"1", "1"}, 1)},
       "Error reading RDARG data for AXT/FVT file: expected integer header[GetReadInfo]"},
      {"six columns", {AuxMatrix("RDAG", std::vector<std::int32_t>(12, 1), 2)},
       "Error reading RDARG data for AXT/FVT file: NumCol<>7[GetReadInfo]"},
      {"a vector", {AuxInts("RDAG", std::vector<std::int32_t>(14, 1))},
       "Error reading RDARG data for AXT/FVT file: NumCol<>7[GetReadInfo]"},
      {"three rows", {AuxMatrix("RDAG", std::vector<std::int32_t>(21, 1), 3)},
       "Error reading RDARG data for AXT/FVT file: NumRow <> NumRd[GetReadInfo]"},
      {"two rows", {AuxMatrix("RDAG", std::vector<std::int32_t>(14, 1), 2)}, ""},
  };
  solinfo::TSolInfoRec sol;
  sol.NKesCoeff = 2;
  sol.SCoeffData.assign(3, solinfo::TCoeffRec{});
  for (const Case& c : cases) {
    // Each case starts from a new copy, so no "RDAG" of an earlier case remains in it.
    std::vector<ssa::THarOut> heads = reads;
    heads.insert(heads.end(), c.rdag.begin(), c.rdag.end());
    const std::string aux = tmp.str(std::string(c.what) + ".axt");
    std::string msg;
    ASSERT_TRUE(ssa::WriteHarHeaders(aux, heads, msg)) << msg;
    ssa::TSSAReadInfo info;
    // An empty expected message stands for success.
    EXPECT_EQ(ssa::GetReadInfo("", false, aux, sol, info, msg), c.msg.empty()) << c.what;
    EXPECT_EQ(msg, c.msg) << c.what;
  }
}

// From the auxiliary table a parameter read from the terminal is not
// offered, and the parameters offered carry no description.
TEST(SsaAuxReads, TerminalReadsAndDescriptions) {
  kit_test::TempDir tmp;
  std::string msg;
  const std::string aux = tmp.str("m.axt");
  ASSERT_TRUE(ssa::WriteHarHeaders(
      aux,
      {AuxInts("RDFN", {2, -1}), AuxStrs("RDHD", {"PAR ", "    "}, 4), AuxInts("NCSR", {1, 1}),
       AuxStrs("IGTP", {"rd", "rd"}, 2), AuxInts("CSRI", {1, 2}), AuxStrs("FLFM", {"h", "h"}, 1),
       AuxStrs("FLLN", {"FID", "PARAMS"}, 20), AuxStrs("RDIN", {"y", "y"}, 1),
       AuxMatrix("RDAG", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2)},
      msg))
      << msg;
  solinfo::TSolInfoRec sol;
  sol.NKesCoeff = 2;
  sol.SCoeffData.assign(3, solinfo::TCoeffRec{});
  for (int c = 1; c <= 2; ++c) {
    solinfo::TCoeffRec& r = sol.SCoeffData[static_cast<std::size_t>(c)];
    r.CoeffName = c == 1 ? "PAR" : "TERM";
    // Both coefficients have a description, so the empty one expected below shows that it is not
    // carried over.
    r.CoeffDesc = "described";
    r.NCoeffSet = c == 1 ? 1 : 0;
    r.CoeffSets[1] = c == 1 ? 1 : 0;
    r.CSTP = r.CSIUFM = 'r';
  }
  ssa::TSSAReadInfo reads;
  ASSERT_TRUE(ssa::GetReadInfo("", false, aux, sol, reads, msg)) << msg;
  // The file number -1 in RDFN stands for the terminal. The format becomes "t" even though FLFM
  // holds only "h".
  EXPECT_EQ(reads.Reads[2].LogicalFileName, "(terminal)");
  EXPECT_EQ(reads.Reads[2].FileFormat, "t");
  kit_test::WriteFile(tmp.str("parsai1.lis"), "");  // no parameter varies with another
  ssa::TParInfoRec par;
  ASSERT_TRUE(ssa::GetParInfo("", tmp.str(), false, sol, par, reads, msg)) << msg;
  // TERM is left out, so PAR is the only parameter, with PARAMS as its file from number 2 in RDFN.
  ASSERT_EQ(par.NKesPar, 1);
  EXPECT_EQ(par.SParData[1].SParName, "PAR");
  EXPECT_EQ(par.SParData[1].ParDesc, "");
  EXPECT_EQ(par.SParData[1].LogicalFileNameRead, "PARAMS");
  EXPECT_EQ(par.SParData[1].ReadHeader.substr(0, 3), "PAR");
}
