/*
 * Runs SQL statements over in-memory datasets and builds the value texts, filters and edits that
 * go with them. Datasets pass through `AddxQueryParams`, which gives the query second cursors of
 * the two memory-table classes; `ExecQuery` then returns a row count, while `OpenQuery` returns
 * the query itself. `GetFilterText` builds on the value functions, and its result can go straight
 * into `SetDSFilter`. `SetFieldValue` brackets a change with `StartChanges` and `CommitChanges`.
 */
#include "gui/support/dbfunc.h"

#include "gui/support/commonfunc.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace dbfunc {

std::shared_ptr<IxQuery> GetNewxQuery() { return std::make_shared<TxQueryImp>(); }

void AddxQueryParams(TxQuery& AQuery, const std::vector<TxQueryParam>& AParams) {
  for (std::size_t i = 0; i < AParams.size(); ++i) {
    TDataSet* ds = AParams[i].DataSet;
    std::string name = rtl::Trim(AParams[i].TableName);
    if (auto* jv = dynamic_cast<TJvMemoryData*>(ds)) {
      auto clone = std::make_unique<TJvMemoryData>();
      clone->ShareData(*jv);  // a second cursor without the source's events
      // The query owns the clone, so the cursor lives as long as the query that reads it.
      ds = AQuery.Own(std::move(clone));
    } else if (auto* fd = dynamic_cast<TFDMemTable*>(ds)) {
      // `false` drops the copied filter, so the SQL sees all records even when the source shows
      // only some.
      ds = GetFDMemDataClone(fd, false, &AQuery);
    }
    // The number is the position in the list, counting named entries too: names "Sims" and "" give
    // Sims and MemDS1.
    if (name.empty()) name = AParams.size() > 1 ? "MemDS" + std::to_string(i) : "MemDS";
    AQuery.AddDataSet(ds, name);
  }
}

// The query is freed with `q` on return; only the count or the message outlives the call.
// Exceptions not derived from `rtl::Exception` pass through to the caller.
TResult<> ExecQuery(const std::string& ASQL, const std::vector<TxQueryParam>& AParams) {
  TResult<> r;
  commonfunc::ClearResult(r, false);
  std::shared_ptr<IxQuery> q = GetNewxQuery();
  try {
    AddxQueryParams(*q->xQ(), AParams);
    q->xQ()->SQL = ASQL;
    q->xQ()->ExecSQL();
    r.OK = true;
    r.Code = q->xQ()->RowsAffected();
  } catch (const rtl::Exception& e) {
    r.Msg = e.Message;
  }
  return r;
}

TResult<> ExecQuery(const std::string& ASQL, const TDynArray<TxQueryParam>& AParams) {
  return ExecQuery(ASQL, AParams.A);
}

TResult<> ExecQuery(const std::string& ASQL, TDataSet* ADataSet, const std::string& ATableName) {
  return ExecQuery(ASQL, std::vector<TxQueryParam>{TxQueryParam::Create(ADataSet, ATableName)});
}

TObjectResult<TxQuery> OpenQuery(const std::string& ASQL, const std::vector<TxQueryParam>& AParams) {
  TObjectResult<TxQuery> r;
  // The query enters the record before anything can fail, so `Data` is set even when `OK` stays
  // false.
  r.Clear(false, 0, "", new TxQuery, true);
  try {
    AddxQueryParams(*r.Data, AParams);
    r.Data->SQL = ASQL;
    r.Data->OpenQuery();
    r.OK = true;
  } catch (const rtl::Exception& e) {
    r.Msg = e.Message;
  }
  return r;
}

TObjectResult<TxQuery> OpenQuery(const std::string& ASQL, const TDynArray<TxQueryParam>& AParams) {
  return OpenQuery(ASQL, AParams.A);
}

TObjectResult<TxQuery> OpenQuery(const std::string& ASQL, TDataSet* ADataSet, const std::string& ATableName) {
  return OpenQuery(ASQL, std::vector<TxQueryParam>{TxQueryParam::Create(ADataSet, ATableName)});
}

// The clone shares the source's records but has its own position and settings. It belongs to
// `AOwner`, or to the source when that is null, so the caller must not delete it.
TFDMemTable* GetFDMemDataClone(TDataSet* ASource, bool AKeepSettings, TDataSet* AOwner) {
  if (!ASource) return nullptr;
  TDataSet* owner = AOwner ? AOwner : ASource;
  TFDMemTable* t = owner->Own(std::make_unique<TFDMemTable>());
  t->CloneCursor(*ASource, false, false);
  if (!AKeepSettings) ResetFDDataSet(t);
  return t;
}

void ResetFDDataSet(TDataSet* ADataSet) {
  if (!ADataSet) return;
  ADataSet->SetFiltered(false);
  ADataSet->SetFilter("");
  ADataSet->OnFilterRecord = nullptr;
  ADataSet->IndexName.clear();
  ADataSet->IndexFieldNames.clear();
  ADataSet->MasterSource = nullptr;
  ADataSet->MasterFields.clear();
  if (dynamic_cast<TFDMemTable*>(ADataSet)) ADataSet->ReadOnly = false;
}

// Only 3 tells the caller that this call opened the edit; `SetFieldValue` relies on it to decide
// whether to post.
int StartChanges(TDataSet* ADataSet) {
  if (!ADataSet) return 0;
  if (ADataSet->State() == dsEdit) return 1;
  if (ADataSet->State() == dsInsert) return 2;
  ADataSet->Edit();
  return 3;
}

// With `AReEdit` the dataset enters edit state even when there was nothing to post.
void CommitChanges(TDataSet* ADataSet, bool AReEdit) {
  if (!ADataSet) return;
  if (ADataSet->State() == dsEdit || ADataSet->State() == dsInsert) ADataSet->Post();
  if (AReEdit) ADataSet->Edit();
}

// True means the field exists and was set, not that the record was posted. Under `pmPostIfStarted`
// a record already being edited stays pending, so the caller can still cancel it.
bool SetFieldValue(TField* AField, const rtl::Variant& AValue, int APostMode) {
  if (!AField) return false;
  TDataSet* ds = AField->DataSet();
  int state = StartChanges(ds);
  AField->SetValue(AValue);
  if (APostMode == pmAlwaysPost || (APostMode == pmPostIfStarted && state == 3)) CommitChanges(ds, false);
  return true;
}

bool SetFieldValue(TDataSet* ADataSet, const std::string& AFieldName, const rtl::Variant& AValue, int APostMode) {
  if (!ADataSet || AFieldName.empty()) return false;
  return SetFieldValue(ADataSet->FindField(AFieldName), AValue, APostMode);
}

// The result says whether a filter is in force, so a blank text gives false without any error.
bool SetDSFilter(TDataSet* ADataSet, const std::string& AFilter) {
  if (!ADataSet) return false;
  try {
    ADataSet->SetFiltered(false);
    std::string f = rtl::Trim(AFilter);
    ADataSet->SetFilter(f);
    if (!f.empty()) ADataSet->SetFiltered(true);
    return ADataSet->Filtered();
  } catch (const std::exception&) {
    // A refused text leaves the dataset unfiltered, and a second error while switching off is
    // swallowed as well.
    try {
      ADataSet->SetFiltered(false);
    } catch (const std::exception&) {
    }
    return false;
  }
}

// `GetFilterText` fills `Data` even when it fails, so `OK` must decide; a failed result removes
// the current filter.
bool SetDSFilter(TDataSet* ADataSet, const TResult<>& AFilter) {
  return SetDSFilter(ADataSet, AFilter.OK ? rtl::VarToStr(AFilter.Data) : std::string());
}

void SetDSSort(TJvMemoryData* ADataSet, const std::string& AFieldNames, bool ADescending) {
  if (!ADataSet) return;
  // The `true` makes the sort ignore case.
  ADataSet->SortOnFields(AFieldNames, true, ADescending);
}

namespace {

// `clear` and `other` share the default paths below: both become NULL unless `voEmptyIsNotNull` is
// set.
enum class kind { clear, number, quoted, other };

kind kind_of(const rtl::Variant& v) {
  switch (v.VarType()) {
    case rtl::varEmpty:
    case rtl::varNull: return kind::clear;
    case rtl::varInteger:
    case rtl::varInt64:
    case rtl::varDouble:
    case rtl::varBoolean: return kind::number;
    case rtl::varDate:
    case rtl::varString: return kind::quoted;
    default: return kind::other;
  }
}

std::string quote_sql(const std::string& s) { return "'" + rtl::StringReplace(s, "'", "''", rtl::rfReplaceAll) + "'"; }

}  // namespace

bool SQLTypeNeedsQuotes(const rtl::Variant& AValue, unsigned AOptions) {
  switch (kind_of(AValue)) {
    case kind::number: return false;
    case kind::quoted: return true;
    default: return (AOptions & voEmptyIsNotNull) != 0;
  }
}

std::string GetSQLValue(const rtl::Variant& AValue, unsigned AOptions) {
  kind k = kind_of(AValue);
  if (k == kind::number || k == kind::quoted) {
    std::string t;
    switch (AValue.VarType()) {
      case rtl::varInteger:
      case rtl::varInt64: t = std::to_string(AValue.AsInt64()); break;
      // Invariant settings keep the point as decimal separator; under a comma locale 2.5 would
      // otherwise become "2,5" and split in SQL.
      case rtl::varDouble: t = rtl::FloatToStr(AValue.AsDouble(), rtl::TFormatSettings::Invariant()); break;
      // "nn" stands for minutes, since "mm" is the month.
      case rtl::varDate: t = rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss", AValue.AsDateTime()); break;
      case rtl::varBoolean: t = AValue.AsBoolean() ? "1" : "0"; break;
      default: t = AValue.AsString();
    }
    if (!(AOptions & voNoQuotes) && SQLTypeNeedsQuotes(AValue, AOptions)) t = quote_sql(t);
    return t;
  }
  if (!(AOptions & voEmptyIsNotNull)) return "NULL";
  // `voEmptyAsQuotes` counts only together with `voEmptyIsNotNull`, and `voNoQuotes` overrides it.
  if ((AOptions & voEmptyAsQuotes) && !(AOptions & voNoQuotes)) return "''";
  return "";
}

// Pass the same options as to `GetSQLValue`, so that " is " meets NULL; in SQL a comparison "=
// NULL" is never true.
std::string GetSQLValueEq(const rtl::Variant& AValue, unsigned AOptions, bool ALike) {
  if (AValue.IsClear() && !(AOptions & voEmptyIsNotNull)) return " is ";
  return ALike ? " like " : "=";
}

TResult<> GetFilterText(const std::string& AFieldName, const rtl::Variant& AValue, int AMatch, char AWildcard) {
  TResult<> r;
  commonfunc::ClearResult(r, false);
  // Numbers and clear values ignore `AMatch`: 3 with `fmContains` gives "(runs=3)", without
  // wildcards.
  if (!SQLTypeNeedsQuotes(AValue, 0)) {
    std::string t = GetSQLValue(AValue, voNoQuotes);
    r.OK = !t.empty();
    r.Data = rtl::Variant("(" + AFieldName + (AValue.IsClear() ? " is " : "=") + t + ")");
    return r;
  }
  std::string w(1, AWildcard), pre, suf;
  switch (AMatch) {
    case fmStartsWith: suf = w; break;
    case fmEndsWith: pre = w; break;
    case fmContains:
    case fmContainsAllWords: pre = suf = w; break;
    default: break;
  }
  // Relies on the order of `TFilterMatch`; a kind outside the range compares with "=" and gets no
  // wildcards.
  std::string op = AMatch >= fmStartsWith && AMatch <= fmContainsAllWords ? " like " : "=";
  std::string t = rtl::Trim(GetSQLValue(AValue, voNoQuotes));
  // Runs of spaces shrink to one before each becomes a wildcard: "big   red" turns into "big*red",
  // then "*big*red*". The words must therefore appear in the typed order.
  if (AMatch == fmContainsAllWords) {
    std::string reduced;
    for (char c : t) {
      if (c == ' ' && !reduced.empty() && reduced.back() == ' ') continue;
      reduced += c;
    }
    t = rtl::StringReplace(reduced, " ", w, rtl::rfReplaceAll);
  }
  // Tested before the wildcards go on, because "**" would no longer look empty.
  r.OK = !t.empty();
  t = pre + t + suf;
  // Without a field name the bare pattern is returned, neither quoted nor in brackets.
  r.Data = rtl::Variant(AFieldName.empty() ? t : "(" + AFieldName + op + quote_sql(t) + ")");
  return r;
}

}  // namespace dbfunc
