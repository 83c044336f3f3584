#include "gui/sim/cmfread.h"

#include <sys/stat.h>

#include <filesystem>

#include "gui/main/app_test_support.h"

namespace {

using namespace runeng;

class CmfReadTest : public app_test::AppTest {};

std::vector<std::string> Keywords(const std::vector<std::string>& lines) {
  TOpenCMFFile c;
  InitialiseCMFLines(lines, c);
  std::vector<std::string> r;
  while (GetNextKeyWordCMFFile(c)) r.push_back(c.KeyWord);
  return r;
}

TEST_F(CmfReadTest, WordsAsATable) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
  };
  const std::vector<Case> cases = {
      {"file(old)base=\"my data.har\";", {"file", "(", "old", ")", "base", "=", "\"my data.har\"", ";"}},
      {"shock v = file a.shk;", {"shock", "v", "=", "file", "a.shk", ";"}},
      {"x=1,y", {"x", "=", "1", ",", "y"}},
      {"\"open quote to end", {"\"open quote to end"}},
      {"  \t tab\tsep  ", {"tab", "sep"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    int pos = 1;
    while (true) {
      std::string w;
      int next = 0;
      GetNextWord2(c.line, pos, w, next);
      if (w.empty()) break;
      got.push_back(w);
      pos = next;
    }
    EXPECT_EQ(got, c.words) << c.line;
  }
}

// The cursor reads a line as the model does: "!" begins a comment, "!!" is
// one "!", and a "#" is an ordinary character.
TEST_F(CmfReadTest, CursorSkipsCommentsAndKeepsHashes) {
  const std::vector<std::string> lines = {"shock v = file a.shk; ! a comment", "swap a!!b = c; #hidden; text# rest;",
                                          "endo x #unclosed swap y;"};
  TOpenCMFFile c;
  InitialiseCMFLines(lines, c);
  ASSERT_TRUE(GetNextLineCMFFile(c));
  EXPECT_EQ(c.CurrentLine, "shock v = file a.shk; ");
  EXPECT_EQ(c.LineNo, 0);
  ASSERT_TRUE(GetNextLineCMFFile(c));
  EXPECT_EQ(c.CurrentLine, "swap a!b = c; #hidden; text# rest;");
  ASSERT_TRUE(GetNextLineCMFFile(c));
  EXPECT_EQ(c.CurrentLine, "endo x #unclosed swap y;");
  EXPECT_FALSE(GetNextLineCMFFile(c));
  EXPECT_EQ(Keywords(lines), (std::vector<std::string>{"shock", "swap", "#hidden", "text#", "endo"}));
}

TEST_F(CmfReadTest, KeywordExpansion) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Sho", "shock"},       {"SHOCK", "shock"},    {"shocks", "shock"},   {"env", "environment"},
      {"environment", "environment"}, {"endo", "endogenous"}, {"xfile", "xfile"}, {"swap", "swap"},
      {"resting", "rest"},   {"Exo", "exogenous"},  {"tfin", "tfinal_level"}, {"take", "take"},
      {"modify", "modify"},  {"mod", "mod"},        {"AP", "apercent_change"}, {"fil", "file"}};
  for (const auto& [in, want] : cases) {
    std::string w = in;
    CMFExpandWord(w);
    EXPECT_EQ(w, want) << in;
  }
  EXPECT_EQ(KXSuffix("env"), ".en4");
  EXPECT_EQ(KXSuffix("lu"), ".lu4");
  EXPECT_EQ(KXSuffix("x"), "");
}

// A part read from its file gives its lines without their ends, whichever
// ends they have; a missing file cannot be opened.
TEST_F(CmfReadTest, PartsFromFilesGiveTheirLines) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a;\r\nb;\r\n", {"a;", "b;"}},
      {"a;\nb;", {"a;", "b;"}},
      {"\n\r\n\n", {"", "", ""}},
      {"a\r\r\nb\rc\n", {"a\r", "b\rc"}},
  };
  for (const auto& c : cases) {
    const std::string f = path("work/p.cls");
    std::filesystem::remove(f);
    app_test::WriteFile(f, c.text);
    TOpenCMFFile o;
    std::string e;
    ASSERT_TRUE(InitialiseCMFFile(f, o, e)) << e;
    EXPECT_EQ(o.FileLines, c.lines) << c.text;
  }
  TOpenCMFFile o;
  std::string e;
  EXPECT_FALSE(InitialiseCMFFile(path("work/none.cls"), o, e));
  EXPECT_EQ(e, "Unable to open file " + path("work/none.cls"));
}

TEST_F(CmfReadTest, FileTablesAndNamedFiles) {
  app_test::WriteFile(path("work/part.cls"),
                      "file base = base.har;\n"
                      "xfile (new) out;\nfile out = out.har;\n"
                      "xfile (old, write) in \"in put.har\";\n"
                      "take environment file env1;\n"
                      "use lu file lu1;\n"
                      "shock v = file a.shk; ! comment\n"
                      "exogenous x;\n");
  TOpenCMFFile c;
  std::string e;
  ASSERT_TRUE(InitialiseCMFFile(path("work/part.cls"), c, e)) << e;
  ASSERT_EQ(c.FileXFileDetails.Number, 3);
  EXPECT_EQ(c.FileXFileDetails.Groups[0].Found, 'f');
  EXPECT_EQ(c.FileXFileDetails.Groups[1].Found, 'b');
  EXPECT_EQ(c.FileXFileDetails.Groups[1].OldNew, "new");
  EXPECT_EQ(c.FileXFileDetails.Groups[1].ActualFileName, "out.har");
  EXPECT_EQ(c.FileXFileDetails.Groups[2].ActualFileName, "in put.har");
  EXPECT_EQ(c.FileXFileDetails.Groups[2].OldNew, "old");
  std::vector<std::string> list;
  ASSERT_TRUE(AddFilesNamedCMFFileToList(path("work"), "part.cls", list));
  EXPECT_EQ(list, (std::vector<std::string>{"part.cls", "in put.har", "env1.en4", "lu1.lu4", "a.shk"}));
  EXPECT_FALSE(AddFilesNamedCMFFileToList(path("work"), "none.cls", list));

  // Existence: every missing file is reported, short names refuse folders.
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(FilesNamedCMFFileExist(path("work/part.cls"), false, false));
  ASSERT_EQ(seam->Shown().size(), 4u);
  EXPECT_EQ(Dialog(0).Text, "The Command file\r\n   " + path("work/part.cls") +
                                "\r\n includes a \"file\" statement which refers to file\r\n   " +
                                path("work/in put.har") + "\r\nThis latter file does not exist.\r\n" +
                                "The statement is line 4 of " + path("work/part.cls") + ".");
  for (const char* f : {"in put.har", "env1.en4", "lu1.lu4", "a.shk"}) app_test::WriteFile(path("work/") + f, "x");
  EXPECT_TRUE(FilesNamedCMFFileExist(path("work/part.cls"), false, true));
  EXPECT_TRUE(FilesNamedCMFFileExist(path("work/none.cls"), false, true));
  for (const char* bad : {"../up.har", "sub/x.har", "c:x.har", "a\\b.har", ".hidden"})
    EXPECT_FALSE(OneFileExists(bad, path("work"), "p.cls", "shock", true, true)) << bad;
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(OneFileExists("sub/x.har", path("work"), "p.cls", "shock", false, true));
  EXPECT_NE(seam->Shown().back().Text.find("[Technically, these names must not contain \"\\\", \".\" or \":\".]"),
            std::string::npos);
}

// The files a part names are looked for as the model program opens them:
// quotes and trailing blanks off, from the folder it runs in (the sim
// folder), not from the part's own; a refusal names the part's line; a
// pipe or a device named is refused, and a part that is one is not read.
TEST_F(CmfReadTest, NamedFilesAreTakenAsTheModelTakesThem) {
  std::filesystem::create_directories(path("work/sub"));
  const std::string part = path("work/sub/p.psh");
  app_test::WriteFile(part,
                      "! quoted names\n"
                      "shock v = file \"a b.har\" header \"XPOL\" ;\n"
                      "shock w = select from file \"c.txt\"\n   ;\n"
                      "file D = \"d.har\" ;\nxfile (old) D ;\n"
                      "take environment file \"env1\" ;\n"
                      "shock u = file <cmf>.txt ;\n");
  for (const char* f : {"a b.har", "c.txt", "d.har", "env1.en4"}) app_test::WriteFile(path("work/") + f, "x");
  EXPECT_TRUE(FilesNamedCMFFileExist(part, true, false, path("work")));
  std::string problems;
  EXPECT_FALSE(FilesNamedCMFFileExist(part, true, false, "", &problems));  // from the part's folder
  EXPECT_EQ(problems.find("work/sub/a b.har\r\nThis latter file does not exist.\r\nThe statement is line 2 of " +
                          part + ".\r\n"),
            problems.find("work/sub/a b.har"))
      << problems;
  for (const char* line : {"line 2 ", "line 3 ", "line 5 ", "line 7 "})
    EXPECT_NE(problems.find(line), std::string::npos) << line << problems;
  EXPECT_EQ(problems.find("line 8 "), std::string::npos) << problems;  // "<cmf>": known only for one job

  // A pipe and a device named; a part that is a pipe is not read (nor waited on).
  ASSERT_EQ(::mkfifo(path("work/c.txt.fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", path("work/zero.har"));
  app_test::WriteFile(part, "shock w = file c.txt.fifo ;\nshock v = file zero.har ;\n");
  problems.clear();
  EXPECT_FALSE(FilesNamedCMFFileExist(part, true, false, path("work"), &problems));
  EXPECT_EQ(problems, "The Command file\r\n   " + part + "\r\n includes a \"shock\" statement which refers to file\r\n   " +
                          path("work/c.txt.fifo") + "\r\nThis latter file is a pipe, not a regular file.\r\n" +
                          "The statement is line 1 of " + part + ".\r\nThe Command file\r\n   " + part +
                          "\r\n includes a \"shock\" statement which refers to file\r\n   " + path("work/zero.har") +
                          "\r\nThis latter file is a device, not a regular file.\r\nThe statement is line 2 of " + part +
                          ".");
  TOpenCMFFile c;
  std::string e;
  EXPECT_FALSE(InitialiseCMFFile(path("work/c.txt.fifo"), c, e));
  EXPECT_EQ(e, "Unable to open file " + path("work/c.txt.fifo") + ": it is not a regular file");
}

// A "servants" value the model does not take (it reads the first letter:
// n, 1 or 2) is refused with its line; those it takes pass.
TEST_F(CmfReadTest, AServantsValueTheModelDoesNotTakeIsRefusedWithItsLine) {
  const std::string f = path("work/cmfstart.txt");
  const struct {
    std::string statement;
    bool ok;
  } cases[] = {{"servants = 3 ;", false},   {"servants = yes ;", false}, {"servants = ;", false},
               {"Servants = 0 ;", false},   {"servants = no ;", true},   {"servants = NO ;", true},
               {"servants = 1 ;", true},    {"servants = 2 ;", true},    {"! servants = 3 ;", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    app_test::WriteFile(f, "threshold parameter = 0.1 ;\n" + c.statement + "\n");
    std::string msg;
    EXPECT_EQ(CheckKeyWordsCMFSTARTFile2(f, 7080, true, msg), c.ok) << msg;
    if (c.ok) continue;
    EXPECT_EQ(msg, "The statement \"" + c.statement + "\" of CMFSTART file\r\n  " + f +
                       "\r\ngives servants a value the model does not take: \"servants = no ;\" (no servants), "
                       "\"servants = 1 ;\" or\r\n\"servants = 2 ;\" (each multi-step sim runs as a master with one or "
                       "two servants).\r\nThe statement is line 2 of " + f + ".");
  }
}

// Which pairs of shock statements give a component twice, judged by their
// text: the whole variable against any of its components, the same
// arguments, one kind of statement; not components by number or chosen
// from a file, nor another kind or variable.
TEST_F(CmfReadTest, AComponentShockedTwiceAcrossTheShocksFilesIsFoundByTheStatementsText) {
  const std::string one = path("work/one.shk"), two = path("work/two.shk");
  const struct {
    std::string first, second;
    bool twice;
  } cases[] = {
      {"ashock x(\"lab\") = 1 ;", "ashock x(\"lab\") = 2 ;", true},
      {"ashock x(\"lab\") = 1 ;", "ashock X ( \"LAB\" ) = 2 ;", true},
      {"ashock a(\"man\") = 1 ;", "ashock <year>\n a = file \"a.har\" header \"APOL\" ;", true},
      {"shock y = 1 ;", "change y = 2 ;", true},
      {"tshock x(\"lab\") = 1 ;", "tpercent_change x(\"lab\") = 2 ;", true},
      {"ashock x(\"lab\") = 1 ;", "ashock x(\"cap\") = 2 ;", false},
      {"ashock x(\"lab\") = 1 ;", "shock x(\"lab\") = 2 ;", false},
      {"ashock x(\"lab\") = 1 ;", "ashock xx(\"lab\") = 2 ;", false},
      {"shock x 1 = 1 ;", "shock x 2 = 2 ;", false},
      {"shock x = select from file \"x.txt\" ;", "shock x(\"lab\") = 2 ;", false},
      {"! shock y = 1 ;", "shock y = 2 ;", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first + " / " + c.second);
    app_test::WriteFile(one, c.first + "\n");
    app_test::WriteFile(two, "subtotal q = outputs ;\n" + c.second + "\n");
    const std::string said = RepeatedShockComponent({{one, "Common Policy Shocks"}, {two, "Period-specific Policy Shocks"}});
    EXPECT_EQ(!said.empty(), c.twice) << said;
    if (c.twice) {
      EXPECT_THAT(said, ::testing::HasSubstr("\r\n  line 2 of " + two + " (the Period-specific Policy Shocks file): "));
    }
  }
  // Within one file too.
  app_test::WriteFile(one, "ashock x(\"lab\") = 1 ;\nashock x = 1 2 ;\n");
  EXPECT_EQ(RepeatedShockComponent({{one, "Common Policy Shocks"}}),
            "Some components of the variable x are given more than once in Additional-type shock [ashock etc] "
            "statements:\r\n  line 1 of " + one + " (the Common Policy Shocks file): ashock x(\"lab\") = 1 ;\r\n  line 2 of " +
                one + " (the Common Policy Shocks file): ashock x = 1 2 ;\r\nThe model refuses a component given twice "
                      "in such statements.");
}

TEST_F(CmfReadTest, KeywordChecksOfClosureShocksAndStartFiles) {
  struct Case {
    std::string text;
    int kind;  // 1 closure, 2 shocks (typed allowed), 3 shocks (no typed), 4 CMFSTART
    bool ok;
    std::string bad;
  };
  const std::vector<Case> cases = {
      {"exogenous a b;\nendogenous c;\nswap a = c;\nrest endogenous;\n", 1, true, ""},
      {"Exo a;\nendo b;\nsave env file x;\n", 1, true, ""},
      {"exogenous a;\nshock a = 1;\n", 1, false, "shock"},
      {"shock a = 1;\nfinal_level b = 2;\nashock c = 3;\n", 2, true, ""},
      {"ashock c = 3;\n", 3, false, "ashock"},
      {"file x = y;\nxfile z;\nverbal description = hi;\n", 4, true, ""},
      {"file x = y;\nswap a = b;\n", 4, false, "swap"},
      {"exogenous a;\n\x1a\n", 1, true, ""},
      {"! shock in a comment \x1a text\nexogenous a;\n", 1, true, ""},
  };
  for (const Case& c : cases) {
    const std::string f = path("work/k.txt");
    app_test::WriteFile(f, c.text);
    std::string msg;
    bool ok = false;
    switch (c.kind) {
      case 1: ok = CheckKeyWordsClosureFile2(f, 7017, true, true, msg); break;
      case 2: ok = CheckKeyWordsShocksFile2(f, true, 7018, true, msg); break;
      case 3: ok = CheckKeyWordsShocksFile2(f, false, 7018, true, msg); break;
      default: ok = CheckKeyWordsCMFSTARTFile2(f, 7080, true, msg); break;
    }
    EXPECT_EQ(ok, c.ok) << c.text;
    if (!c.ok) {
      EXPECT_EQ(msg.substr(0, 11 + c.bad.size()), "Key word \"" + c.bad + "\"") << c.text;
    }
  }
  // The messages as shown.
  const std::string f = path("work/c.cls");
  app_test::WriteFile(f, "exogenous a;\nshock a = 1;\n");
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(CheckKeyWordsClosureFile(f, 7017));
  EXPECT_EQ(Dialog(0).Text, "Key word \"shock\" must not be in closure file\r\n" + f +
                                "\r\nPlease change this file.\r\nThe statement is line 2 of " + f + ".");
  app_test::WriteFile(f, "swap a = b;\n");
  std::string msg;
  EXPECT_FALSE(CheckKeyWordsCMFSTARTFile2(f, 7080, true, msg));
  EXPECT_EQ(msg, "Key word \"swap\" must not be in CMFSTART file\r\n  " + f +
                     "\r\nPlease change this file.\r\nThe statement is line 1 of " + f + ".");
  // A missing file passes; a control-Z with text after it is reported once.
  EXPECT_TRUE(CheckKeyWordsClosureFile2(path("work/none.cls"), 7017, true, true, msg));
  app_test::WriteFile(f, "exogenous a;\nendo \x1a b;\n");
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(CheckKeyWordsClosureFile(f, 7017));
  EXPECT_EQ(seam->Shown().back().Text, "ControlZ found in text in closure file \r\n" + f +
                                           "\r\nin position 6 in line number 2\r\n\"endo \x1a b;\"\r\n"
                                           " Please remove ControlZ to fix this.\r\n"
                                           "[Having such a character before the end of the file will\r\n"
                                           "  confuse some compilers and editors.]");
  EXPECT_EQ(seam->Shown().size(), 2u);
  // A list with an empty entry is an internal error.
  std::string bad;
  bool cz = false;
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(CheckKeyWordsCMFFile(f, "a@@b@", bad, cz, "x"));
  EXPECT_EQ(seam->Shown().back().Text, "Interntal error - AllowedKeyWords not ok");
}

// A name is taken as the model takes it: a "#" inside quotes is part of
// the name (text from a "#" to the next is left out only outside quotes,
// and quotes inside such text do not count); a byte-order mark at the
// start of a part is not part of its first keyword.
TEST_F(CmfReadTest, HashesInQuotesAndAMarkAtTheStart) {
  const std::vector<std::pair<std::string, std::string>> hashes = {
      {"ashock x(\"lab\") = file \"la#b.txt\" ;", "ashock x(\"lab\") = file \"la#b.txt\" ;"},
      {"a \"q#\" #c# d", "a \"q#\"  d"},
      {"x # y \"#\" z", "x \" z"},
      {"exogenous x ; # note ;", "exogenous x ; "},
  };
  for (const auto& [in, want] : hashes) EXPECT_EQ(RemoveHashing(in), want) << in;

  app_test::WriteFile(path("work/la#b.txt"), "1 real ;\n2\n");
  const std::string part = path("work/p.psh");
  app_test::WriteFile(part, "\xEF\xBB\xBF" "ashock x(\"lab\") = file \"la#b.txt\" ;\n");
  std::string problems, msg;
  EXPECT_TRUE(FilesNamedCMFFileExist(part, true, false, path("work"), &problems)) << problems;
  EXPECT_TRUE(CheckKeyWordsShocksFile2(part, true, 7018, true, msg)) << msg;
  TOpenCMFFile c;
  std::string e;
  ASSERT_TRUE(InitialiseCMFFile(part, c, e)) << e;
  ASSERT_TRUE(GetNextKeyWordCMFFile(c));
  EXPECT_EQ(c.KeyWord, "ashock");
  const std::string cls = path("work/c.cls");
  app_test::WriteFile(cls, "\xEF\xBB\xBF" "exogenous x a p(\"agr\") ;\r\nrest endogenous ;\r\n");
  EXPECT_TRUE(CheckKeyWordsClosureFile2(cls, 7017, true, true, msg)) << msg;
  // Only a mark at the very start goes.
  app_test::WriteFile(cls, "exogenous x ;\n\xEF\xBB\xBF" "rest endogenous ;\n");
  EXPECT_FALSE(CheckKeyWordsClosureFile2(cls, 7017, true, true, msg));
  // UTF-16 is read as UTF-16, as the Command file gets it, in either byte
  // order; a UTF-16 mark before 8-bit text is refused, never read as a line
  // of foreign characters.
  const std::string statement = "exogenous x a p(\"agr\") ;\r\nrest endogenous ;\r\n";
  for (const bool big : {false, true}) {
    std::string utf16 = big ? "\xFE\xFF" : "\xFF\xFE";
    for (const char ch : statement) utf16 += big ? std::string{'\0', ch} : std::string{ch, '\0'};
    app_test::WriteFile(cls, utf16);
    EXPECT_TRUE(CheckKeyWordsClosureFile2(cls, 7017, true, true, msg)) << msg;
    ASSERT_TRUE(InitialiseCMFFile(cls, c, e)) << e;
    ASSERT_TRUE(GetNextKeyWordCMFFile(c));
    EXPECT_EQ(c.KeyWord, "exogenous");
  }
  app_test::WriteFile(cls, "\xFF\xFE" + statement);
  EXPECT_FALSE(CheckKeyWordsClosureFile2(cls, 7017, true, true, msg));
  EXPECT_EQ(msg, "The closure file\r\n" + cls +
                     "\r\nbegins with the bytes FF FE, the mark of UTF-16 text, but what follows them is 8-bit text,"
                     "\r\nwhich would be read as UTF-16 and its statements lost.\r\nPlease save this file again as "
                     "plain text (or wholly as UTF-16).\r\nThe statement is line 1 of " + cls + ".");
}

// The suffix a statement implies, by its keyword and the word before
// "file", in place of one the name has in any case; a beginning of the word
// that fits one kind alone counts as that kind.
TEST_F(CmfReadTest, SuffixesTheStatementsImply) {
  struct Case {
    std::string keyword, before, name, want;
  };
  const std::vector<Case> cases = {
      {"take", "solution", "closure", "closure.sl4"},
      {"take", "sol", "c.SL4", "c.sl4"},
      {"take", "solution", ".sl4", ".sl4"},  // the suffix alone is a name as it stands
      {"take", "solution", ".SL4", ".SL4"},
      {"take", "solution", "sl4", "sl4.sl4"},
      {"modify", "lu", "x.lu4", "x.lu4"},
      {"take", "e", "x", "x.en4"},  // environment alone begins with "e" here
      {"use", "e", "x", "x"},       // environment or equations: the model refuses it
      {"use", "slc", "closure", "closure.slc"},
      {"use", "equations", "m", "m.eq4"},
      {"use", "environment", "x.en4.en4", "x.en4.en4"},
      {"use", "solution", "x", "x"},  // not a kind "use" names
      {"shock", "=", "a.sl4", "a.sl4"},
      {"", "env", "x", "x.en4"},
  };
  for (const Case& c : cases) {
    std::string name = c.name, before = c.before;
    CMFAddSuffix(name, before, c.keyword);
    EXPECT_EQ(name, c.want) << c.keyword << " " << c.before << " file " << c.name;
  }
  const std::string part = path("work/s.cls");
  app_test::WriteFile(part, "use slc file closure ;\ntake closure from solution file \"c2\" ;\n");
  for (const char* f : {"closure.slc", "c2.sl4"}) app_test::WriteFile(path("work/") + f, "x");
  std::string problems;
  EXPECT_TRUE(FilesNamedCMFFileExist(part, true, false, path("work"), &problems)) << problems;
  std::filesystem::remove(path("work/closure.slc"));
  EXPECT_FALSE(FilesNamedCMFFileExist(part, true, false, path("work"), &problems));
  EXPECT_EQ(problems, "The Command file\r\n   " + part + "\r\n includes a \"use\" statement which refers to file\r\n   " +
                          path("work/closure.slc") + "\r\nThis latter file does not exist.\r\nThe statement is line 1 of " +
                          part + ".");
}

// A first word that begins none of the model's statements is said to be no
// statement; one of the model's that does not belong in the file keeps the
// keyword message.
// What the model refuses after a statement's keyword is refused before the
// run: a ";" that ends no statement, a shock value that is no number (read
// as the model reads the line: "!!" is one "!", "#" is text) or that holds
// more than one (a decimal comma). Every form of
// the values the model reads passes, and so does a verbal description's
// text, which the model takes line by line.
TEST_F(CmfReadTest, StatementsTheModelWouldRefuseForWhatFollowsTheirKeyword) {
  const std::string f = path("work/b.bsh");
  const auto where = [&](int Line) { return "The statement is line " + std::to_string(Line) + " of " + f + "."; };
  const auto value = [&](const std::string& Word) {
    return "The shock value \"" + Word + "\" in shocks file\r\n" + f + "\r\nis not a number";
  };
  const auto comma = [&](const std::string& Word) {
    return "The shock value \"" + Word + "\" in shocks file\r\n" + f + "\r\nholds more than one number";
  };
  const std::string empty = "The shocks file\r\n" + f + "\r\nhas a \";\" with no statement before it";
  struct Case {
    std::string text;
    std::vector<std::string> want;  // empty: accepted
  };
  const std::vector<Case> cases = {
      {"shock x = 1 2\n  3*0.5 -1.5e2 +4 .5 1d2 ;\nashock y(\"lab\") = 2.3 ;\nshock x 1,2 = 1 2 ;\n", {}},
      // A decimal comma: the model reads the value up to the comma and
      // refuses the rest.
      {"ashock y(\"lab\") = 2,3 ;\n", {comma("2,3"), where(1)}},
      {"shock x = 1\n 2*1,5e1 ;\n", {comma("2*1,5e1"), where(1) + " The value is on line 2."}},
      {"shock x = uniform 2,5 ;\n", {comma("2,5"), where(1)}},
      {"shock x = uniform 2 ;\nshock x 1-3 = select from file \"a!!b.txt\" ;\nshock y = file f.har header \"AB\" ;\n", {}},
      {"shock x = coefficient c ;\nfinal_level z = 3 ; ! a comment ; ;\n", {}},
      {"ashock x(\"lab\") = 2 !! ;\n", {value("!"), where(1)}},
      {"shock y = 1 ;\nshock x = uniform # ;\n", {value("#"), where(2)}},
      {"tshock x =\n  1 2\n  @ ;\n", {value("@"), where(1) + " The value is on line 3."}},
      {"ashock x(\"lab\") = 2 ;\n;\n", {empty, where(2)}},
      {"shock x = 1 ;;\n", {empty, where(1)}},
      // A period placeholder's "=" is its own; the statement's values follow
      // the statement's "=".
      {"ashock <year=B> x = file \"b-yb.har\" header \"0004\" ;\nshock <year+1=Q> y = 2 ;\n", {}},
      {"shock <year=B> x = abc ;\n", {value("abc"), where(1)}},
      {"shock <year=B ;\nshock x = # ;\n", {value("#"), where(2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    app_test::WriteFile(f, c.text);
    std::string msg;
    EXPECT_EQ(CheckKeyWordsShocksFile2(f, true, 7018, true, msg), c.want.empty()) << msg;
    for (const std::string& w : c.want) EXPECT_NE(msg.find(w), std::string::npos) << msg;
  }
  const std::string start = path("work/start.txt");
  app_test::WriteFile(start, "verbal description =\nA check; ;\nthreshold parameter = 0.1 ;\n");
  std::string msg;
  EXPECT_TRUE(CheckKeyWordsCMFSTARTFile2(start, 7080, true, msg)) << msg;
}

TEST_F(CmfReadTest, AWordThatIsNoStatement) {
  const std::string f = path("work/b.bsh");
  struct Case {
    std::string text, want;
  };
  const std::vector<Case> cases = {
      {"shock y = 5 ;\nFrobnicate x = 1 ;\n",
       "\"Frobnicate\" in shocks file\r\n" + f +
           "\r\nis not a statement: no statement of the model begins with this word.\r\nPlease change this file."
           "\r\nThe statement is line 2 of " + f + "."},
      {"solution method = euler ;\n", "Key word \"solution\" must not be in shocks file\r\n" + f +
                                          "\r\nPlease change this file.\r\nThe statement is line 1 of " + f + "."},
      {"exogenous x ;\n", "Key word \"exogenous\" must not be in shocks file\r\n" + f +
                              "\r\nPlease change this file.\r\nThe statement is line 1 of " + f + "."},
      {"sho y = 5 ;\n", ""},
  };
  for (const Case& c : cases) {
    app_test::WriteFile(f, c.text);
    std::string msg;
    EXPECT_EQ(CheckKeyWordsShocksFile2(f, true, 7018, true, msg), c.want.empty()) << c.text;
    EXPECT_EQ(msg, c.want) << c.text;
  }
}

}  // namespace
