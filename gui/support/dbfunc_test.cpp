/*
 * Checks the SQL helpers against real in-memory tables: queries and updates, value and filter
 * texts, edit states and cloned cursors. `fill` gives the dataset tests the same three records, of
 * which two are selected, with 3, 1 and 7 runs; the expected counts and values below follow from
 * them. The text tests need no dataset and compare exact strings. Within a test the steps build on
 * each other, since filter, sort order, position and edit state carry over from one check to the
 * next.
 */
#include "gui/support/dbfunc.h"

#include <gtest/gtest.h>

#include "platform/rtl/sysutils.h"

using namespace dbfunc;

namespace {

// The chooser's list of simulation-detail files.
void fill(TDataSet& ds) {
  ds.AddField("filename", ftString);
  ds.AddField("filedesc", ftString);
  ds.AddField("descfilename", ftString);
  ds.AddField("sel", ftBoolean);
  ds.AddField("runs", ftInteger);
  ds.Open();
  struct Row {
    const char* f;
    const char* d;
    bool sel;
    int runs;
  } rows[] = {{"big red.ds1", "O'Brien's sim", true, 3},
              {"small.ds1", "blue", false, 1},
              {"Big_Red_2.ds1", "", true, 7}};
  // The rows differ on purpose: a quote inside a description, an empty description, and names that
  // mix case, spaces and underscores.
  for (const Row& r : rows) {
    ds.Append();
    ds.FieldByName("filename")->SetValue(rtl::Variant(std::string(r.f)));
    ds.FieldByName("filedesc")->SetValue(rtl::Variant(std::string(r.d)));
    ds.FieldByName("descfilename")->SetValue(rtl::Variant(std::string(r.f) + ".ds0"));
    ds.FieldByName("sel")->SetValue(rtl::Variant(r.sel));
    ds.FieldByName("runs")->SetValue(rtl::Variant(static_cast<std::int64_t>(r.runs)));
    ds.Post();
  }
}

TEST(DbFunc, ChooserQueriesCountAndClearTheSelection) {
  TJvMemoryData ds;
  fill(ds);
  // The blank table name makes the dataset known as MemDS, the name used in the statement.
  auto r = OpenQuery(
      "select count(*) as cnt, min(filename) as filename, min(filedesc) as filedesc, min(descfilename) as "
      "descfilename from MemDS where Sel = true",
      &ds, "");
  ASSERT_TRUE(r.OK) << r.Msg;
  ASSERT_NE(r.Data, nullptr);
  EXPECT_EQ(r.Data->RecordCount(), 1);
  EXPECT_EQ(r.Data->FieldValue("cnt").AsInt64(), 2);
  // The minimum is taken with regard to case: "B" sorts before "b". Ignoring case, "big red.ds1"
  // would win, because a space sorts before "_".
  EXPECT_EQ(r.Data->FieldValue("filename").AsString(), "Big_Red_2.ds1");
  // An empty text counts as a value and sorts first, so it beats "O'Brien's sim". The field is
  // found although its name is written in another case.
  EXPECT_EQ(r.Data->FieldValue("FileDesc").AsString(), "");

  // The update runs on a clone, yet must show in `ds`, because both share the records.
  kxgenfunc::TResult<> e = ExecQuery("update MemDS set sel = false where sel = true", &ds, "");
  ASSERT_TRUE(e.OK) << e.Msg;
  EXPECT_EQ(e.Code, 2);  // rows affected
  ds.First();
  int selected = 0;
  // The loop ends with the cursor still on the last record, which the next check reads.
  for (; !ds.Eof(); ds.Next()) selected += ds.FieldValue("sel").AsBoolean();
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(ds.FieldValue("filedesc").AsString(), "");  // last record, values kept
  ds.First();
  EXPECT_EQ(ds.FieldValue("filedesc").AsString(), "O'Brien's sim");
  EXPECT_EQ(ds.FieldValue("runs").AsInt64(), 3);
}

TEST(DbFunc, TableNamesAndErrors) {
  TJvMemoryData a, b;
  fill(a);
  fill(b);
  // The name " " is trimmed to blank, so both datasets get numbered names. Joined without a
  // condition, 3 by 3 records give 9.
  auto r = OpenQuery("select count(*) as n from MemDS0, MemDS1", {TxQueryParam::Create(&a, ""), TxQueryParam::Create(&b, " ")});
  ASSERT_TRUE(r.OK) << r.Msg;
  EXPECT_EQ(r.Data->FieldValue("n").AsInt64(), 9);
  r = OpenQuery("select count(*) from MemDS0", &a, "");  // one dataset: MemDS
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Code, 0);
  EXPECT_NE(r.Msg.find("MemDS0"), std::string::npos);
  EXPECT_NE(r.Data, nullptr);  // the query stays in the record
  // The dataset is registered as Sims, so the statement names a table the engine does not know.
  kxgenfunc::TResult<> e = ExecQuery("update nowhere set x = 1", &a, "Sims");
  EXPECT_FALSE(e.OK);
  EXPECT_EQ(e.Code, 0);
  EXPECT_FALSE(e.Msg.empty());
  // A text a user typed reaches the engine as a value, never as SQL.
  TxQuery q;
  AddxQueryParams(q, {TxQueryParam::Create(&a, "")});
  q.SQL = "select filename from MemDS where filedesc = ?";
  // The value fills the "?" and needs no doubled quote, unlike a text written into the statement.
  q.Params = {rtl::Variant(std::string("O'Brien's sim"))};
  q.OpenQuery();
  EXPECT_EQ(q.RecordCount(), 1);
}

TEST(DbFunc, SqlValueTexts) {
  EXPECT_EQ(GetSQLValue(rtl::Variant(), 0), "NULL");
  EXPECT_EQ(GetSQLValue(rtl::Variant::Null(), 0), "NULL");
  // Read with the next two lines: the first option turns NULL into nothing, the second adds the
  // quotes, the third takes them away again.
  EXPECT_EQ(GetSQLValue(rtl::Variant(), voEmptyIsNotNull), "");
  EXPECT_EQ(GetSQLValue(rtl::Variant(), voEmptyIsNotNull | voEmptyAsQuotes), "''");
  EXPECT_EQ(GetSQLValue(rtl::Variant(), voEmptyIsNotNull | voEmptyAsQuotes | voNoQuotes), "");
  EXPECT_EQ(GetSQLValue(rtl::Variant(std::string("O'Brien")), 0), "'O''Brien'");
  EXPECT_EQ(GetSQLValue(rtl::Variant(std::string("O'Brien")), voNoQuotes), "O'Brien");
  // The format settings are shared by the whole program, so they are put back below. The check in
  // between is an EXPECT, which lets the test run on to that line even when it fails.
  rtl::TFormatSettings keep = rtl::FormatSettings();
  rtl::FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(GetSQLValue(rtl::Variant(2.5), 0), "2.5");
  rtl::FormatSettings() = keep;
  EXPECT_EQ(GetSQLValue(rtl::Variant(static_cast<std::int64_t>(-42)), 0), "-42");
  EXPECT_EQ(GetSQLValue(rtl::Variant(true), 0), "1");
  // Dates count days from 1899-12-30: 45354 is 2024-03-03, and the half day is noon.
  EXPECT_EQ(GetSQLValue(rtl::Variant::FromDate(45354.5), 0), "'2024-03-03 12:00:00'");
  EXPECT_FALSE(SQLTypeNeedsQuotes(rtl::Variant(1.5), 0));
  EXPECT_TRUE(SQLTypeNeedsQuotes(rtl::Variant(std::string("x")), 0));
  EXPECT_FALSE(SQLTypeNeedsQuotes(rtl::Variant(), 0));
  // The same clear value needs quotes once it stands for an empty text.
  EXPECT_TRUE(SQLTypeNeedsQuotes(rtl::Variant(), voEmptyIsNotNull));
  EXPECT_EQ(GetSQLValueEq(rtl::Variant(), 0, true), " is ");
  EXPECT_EQ(GetSQLValueEq(rtl::Variant(), voEmptyIsNotNull, true), " like ");
  EXPECT_EQ(GetSQLValueEq(rtl::Variant(3.0), 0, false), "=");
}

TEST(DbFunc, FilterTexts) {
  // The empty text fails but still yields a pattern, while the clear value succeeds as NULL. The
  // number keeps "=" despite `fmContains`, and the exact match loses its outer spaces before its
  // quote is doubled.
  struct Case {
    const char* field;
    rtl::Variant value;
    int kind;
    bool ok;
    const char* data;
  } cases[] = {
      {"filename", rtl::Variant(std::string("big   red")), fmContainsAllWords, true, "(filename like '*big*red*')"},
      {"filename", rtl::Variant(std::string("")), fmContainsAllWords, false, "(filename like '**')"},
      {"filename", rtl::Variant(), fmContains, true, "(filename is NULL)"},
      {"runs", rtl::Variant(static_cast<std::int64_t>(3)), fmContains, true, "(runs=3)"},
      {"filename", rtl::Variant(std::string("big")), fmStartsWith, true, "(filename like 'big*')"},
      {"filename", rtl::Variant(std::string("ds1")), fmEndsWith, true, "(filename like '*ds1')"},
      {"filename", rtl::Variant(std::string(" O'B ")), fmExact, true, "(filename='O''B')"},
      {"", rtl::Variant(std::string("a b")), fmContains, true, "*a b*"},
  };
  for (const Case& c : cases) {
    // Names the failing case by its expected text.
    SCOPED_TRACE(c.data);
    kxgenfunc::TResult<> r = GetFilterText(c.field, c.value, c.kind, '*');
    EXPECT_EQ(r.OK, c.ok);
    EXPECT_EQ(rtl::VarToStr(r.Data), c.data);
  }
}

TEST(DbFunc, FiltersSortsAndEdits) {
  TJvMemoryData ds;
  fill(ds);
  // The pattern "*big*red*" fits both "big red.ds1" and "Big_Red_2.ds1", but not "small.ds1".
  EXPECT_TRUE(SetDSFilter(&ds, GetFilterText("filename", rtl::Variant(std::string("big red")), fmContainsAllWords, '*')));
  EXPECT_EQ(ds.RecordCount(), 2);  // letters compared without regard to case
  // Two records are selected; the one with 7 runs drops out, which leaves the one with 3.
  EXPECT_TRUE(SetDSFilter(&ds, "(sel=1) and not (runs > 5)"));
  EXPECT_EQ(ds.RecordCount(), 1);
  EXPECT_FALSE(SetDSFilter(&ds, "(filename like 'x"));  // refused: filtering off
  EXPECT_FALSE(ds.Filtered());
  EXPECT_EQ(ds.RecordCount(), 3);
  kxgenfunc::TResult<> failed = GetFilterText("filename", rtl::Variant(std::string("")), fmContainsAllWords, '*');
  // A working filter is set first, so that the failed result has something to remove.
  EXPECT_TRUE(SetDSFilter(&ds, "(runs=1)"));
  EXPECT_FALSE(SetDSFilter(&ds, failed));  // a failed result removes the filter
  EXPECT_EQ(ds.RecordCount(), 3);

  SetDSSort(&ds, "filename", false);
  ds.First();
  // The sort ignores case, so the space in "big red.ds1" places it before the "_" of
  // "Big_Red_2.ds1", the reverse of the query's minimum above.
  EXPECT_EQ(ds.FieldValue("filename").AsString(), "big red.ds1");
  SetDSSort(&ds, "runs", true);
  ds.First();
  EXPECT_EQ(ds.FieldValue("runs").AsInt64(), 7);

  // Post mode 0 posts only what this call started.
  ds.Edit();
  EXPECT_TRUE(SetFieldValue(&ds, "runs", rtl::Variant(static_cast<std::int64_t>(9)), pmPostIfStarted));
  EXPECT_EQ(ds.State(), dsEdit);  // already editing: left pending
  ds.Cancel();
  // Cancelling brings back 7, which proves that the 9 was never posted.
  EXPECT_EQ(ds.FieldValue("runs").AsInt64(), 7);
  // Now the call starts the edit itself, so the same post mode writes the value.
  EXPECT_TRUE(SetFieldValue(&ds, "runs", rtl::Variant(static_cast<std::int64_t>(9)), pmPostIfStarted));
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(ds.FieldValue("runs").AsInt64(), 9);
  EXPECT_TRUE(SetFieldValue(&ds, "runs", rtl::Variant(static_cast<std::int64_t>(8)), pmNeverPost));
  EXPECT_EQ(ds.State(), dsEdit);
  // Posts the 8 and opens the record again; the second call then ends the edit for good.
  CommitChanges(&ds, true);
  EXPECT_EQ(ds.State(), dsEdit);
  CommitChanges(&ds, false);
  EXPECT_EQ(ds.FieldValue("runs").AsInt64(), 8);
  // Even `pmAlwaysPost` does nothing when the field or the dataset is missing.
  EXPECT_FALSE(SetFieldValue(&ds, "nosuch", rtl::Variant(1.0), pmAlwaysPost));
  EXPECT_FALSE(SetFieldValue(nullptr, "runs", rtl::Variant(1.0), pmAlwaysPost));
  EXPECT_EQ(StartChanges(nullptr), 0);
  ds.Append();
  // The appended record is in insert state, which must not be reported as an edit started here;
  // cancelling drops it again.
  EXPECT_EQ(StartChanges(&ds), 2);
  ds.Cancel();
  EXPECT_EQ(ds.RecordCount(), 3);
}

TEST(DbFunc, ClonesAreSecondCursors) {
  TFDMemTable src;
  fill(src);
  // Index, read-only flag and filter are set after the filling, so the clones have settings to
  // drop or to keep.
  src.IndexFieldNames = "filename";
  src.ReadOnly = true;
  SetDSFilter(&src, "(runs=3)");
  // With no owner given, `src` owns the clone, so the test frees nothing itself.
  TFDMemTable* c = GetFDMemDataClone(&src, false, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->RecordCount(), 3);  // settings reset: no filter
  EXPECT_FALSE(c->ReadOnly);
  EXPECT_EQ(c->IndexFieldNames, "");
  // The reset touched the clone alone; the source still shows only its record with 3 runs.
  EXPECT_EQ(src.RecordCount(), 1);
  EXPECT_EQ(GetFDMemDataClone(nullptr, false, nullptr), nullptr);
  TFDMemTable* k = GetFDMemDataClone(&src, true, &src);
  // Kept settings include the active filter, so this clone shows one record too.
  EXPECT_EQ(k->RecordCount(), 1);
  // The records are shared.
  c->Last();
  EXPECT_TRUE(SetFieldValue(c, "filedesc", rtl::Variant(std::string("changed")), pmAlwaysPost));
  // The filter on 3 runs would hide the changed record, so it goes before the source is read.
  src.SetFiltered(false);
  src.Last();
  EXPECT_EQ(src.FieldValue("filedesc").AsString(), "changed");
}

}  // namespace
