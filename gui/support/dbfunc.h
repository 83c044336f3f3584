// SQL over in-memory tables (unit `dbfunc`): the query wrapper, the way
// datasets are handed to the SQL engine, value and filter texts, and the edit
// helpers of the simulation-details chooser.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/support/kxgenfunc.h"
#include "gui/support/memdataset.h"

namespace dbfunc {

using kxgenfunc::TDynArray;
using kxgenfunc::TObjectResult;
using kxgenfunc::TResult;

struct TxQueryParam {
  TDataSet* DataSet = nullptr;
  std::string TableName;
  static TxQueryParam Create(TDataSet* ADataSet, const std::string& ATableName) { return {ADataSet, ATableName}; }
};

class IxQuery {
 public:
  virtual ~IxQuery() = default;
  virtual TxQuery* xQ() = 0;
};

class TxQueryImp : public IxQuery {
 public:
  explicit TxQueryImp(TxQuery* q = nullptr) : FxQ(q ? q : new TxQuery) {}
  ~TxQueryImp() override { delete FxQ; }
  TxQuery* xQ() override { return FxQ; }

 private:
  TxQuery* FxQ;
};

std::shared_ptr<IxQuery> GetNewxQuery();

// Value options.
inline constexpr unsigned voEmptyIsNotNull = 1u << 0;  // an empty value stands for an empty text
inline constexpr unsigned voEmptyAsQuotes = 1u << 1;   // an empty value is written as ''
inline constexpr unsigned voNoQuotes = 1u << 2;        // no quotes are added

// Match kinds of GetFilterText.
enum TFilterMatch { fmExact = 0, fmStartsWith = 1, fmEndsWith = 2, fmContains = 3, fmContainsAllWords = 4 };
// Post modes of SetFieldValue.
enum TPostMode { pmPostIfStarted = 0, pmAlwaysPost = 1, pmNeverPost = 2 };

TResult<> ExecQuery(const std::string& ASQL, const std::vector<TxQueryParam>& AParams);
TResult<> ExecQuery(const std::string& ASQL, const TDynArray<TxQueryParam>& AParams);
TResult<> ExecQuery(const std::string& ASQL, TDataSet* ADataSet, const std::string& ATableName);
TObjectResult<TxQuery> OpenQuery(const std::string& ASQL, const std::vector<TxQueryParam>& AParams);
TObjectResult<TxQuery> OpenQuery(const std::string& ASQL, const TDynArray<TxQueryParam>& AParams);
TObjectResult<TxQuery> OpenQuery(const std::string& ASQL, TDataSet* ADataSet, const std::string& ATableName);
void AddxQueryParams(TxQuery& AQuery, const std::vector<TxQueryParam>& AParams);

TFDMemTable* GetFDMemDataClone(TDataSet* ASource, bool AKeepSettings, TDataSet* AOwner);
void ResetFDDataSet(TDataSet* ADataSet);
bool SetFieldValue(TDataSet* ADataSet, const std::string& AFieldName, const rtl::Variant& AValue, int APostMode);
bool SetFieldValue(TField* AField, const rtl::Variant& AValue, int APostMode);
// 0 no dataset, 1 already editing, 2 inserting, 3 put into edit state now.
int StartChanges(TDataSet* ADataSet);
void CommitChanges(TDataSet* ADataSet, bool AReEdit);
bool SetDSFilter(TDataSet* ADataSet, const std::string& AFilter);
bool SetDSFilter(TDataSet* ADataSet, const TResult<>& AFilter);
void SetDSSort(TJvMemoryData* ADataSet, const std::string& AFieldNames, bool ADescending);

bool SQLTypeNeedsQuotes(const rtl::Variant& AValue, unsigned AOptions);
std::string GetSQLValue(const rtl::Variant& AValue, unsigned AOptions);
std::string GetSQLValueEq(const rtl::Variant& AValue, unsigned AOptions, bool ALike);
TResult<> GetFilterText(const std::string& AFieldName, const rtl::Variant& AValue, int AMatch, char AWildcard);

}  // namespace dbfunc
