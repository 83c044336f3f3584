// In-memory datasets and the SQL engine over them (the data layer behind
// unit `dbfunc`).
//
// A dataset is a table held in memory: a fixed list of typed fields and the
// records, with a cursor, an edit buffer (browse, edit and insert states), a
// text filter, sorting on named fields and clones (second cursors on the same
// records). `TJvMemoryData` and `TFDMemTable` are the two kinds the
// orchestrator's forms use; they differ only in how they are cloned.
//
// `TxQuery` runs SQL statements over datasets registered under table names.
// Each run copies the registered datasets into an in-memory SQLite database
// (a table per dataset with the dataset's own fixed column list; every value
// goes in as a bound parameter), runs the statement there and, for a
// statement that changes data, copies the changed tables back. A select
// stays open as the query's own records.
//
// Filter texts are conditions such as (filename like '*big*red*'),
// (sel=1), (name is NULL) and (a='x') and (b<>2): comparisons (=, <>, <,
// >, <=, >=, like with "*" and "?" as wildcards, is [not] NULL) joined with
// and, or, not and parentheses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/variant.h"

namespace dbfunc {

enum TFieldType { ftString, ftInteger, ftFloat, ftBoolean, ftDateTime };
enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

struct TFieldDef {
  std::string Name;
  TFieldType DataType = ftString;
};

class TDataSet;

// One field of the current record.
class TField {
 public:
  TField(TDataSet* ds, std::size_t index) : ds_(ds), index_(index) {}
  const std::string& FieldName() const;
  TFieldType DataType() const;
  TDataSet* DataSet() const { return ds_; }
  rtl::Variant Value() const;
  // Sets the value; the dataset must be in edit or insert state.
  void SetValue(const rtl::Variant& v);
  std::string AsString() const { return rtl::VarToStr(Value()); }

 private:
  TDataSet* ds_;
  std::size_t index_;
};

class TDataSet : public rtl::TObject {
 public:
  TDataSet();
  ~TDataSet() override;
  std::string ClassName() const override { return "TDataSet"; }

  // Definition (before Open, or on a dataset without records).
  void AddField(const std::string& name, TFieldType type);
  const std::vector<TFieldDef>& FieldDefs() const;
  void Open();
  void Close();
  bool Active() const { return state_ != dsInactive; }

  // Cursor over the visible records (those the filter lets through).
  void First();
  void Next();
  void Last();
  bool Eof() const;
  std::int64_t RecordCount() const;
  std::int64_t RecNo() const { return cursor_ + 1; }  // 1-based; 0 when empty

  TDataSetState State() const { return state_; }
  void Edit();
  void Append();
  void Post();
  void Cancel();
  void Delete();

  TField* FindField(const std::string& name);
  TField* FieldByName(const std::string& name);  // raises when missing
  rtl::Variant FieldValue(const std::string& name);

  // Filtering.
  std::string Filter() const { return filter_; }
  void SetFilter(const std::string& text);  // raises for a text it cannot parse
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool on);  // raises when the filter text cannot be parsed
  std::function<bool(TDataSet&)> OnFilterRecord;

  // Settings that cursors carry.
  std::string IndexName;
  std::string IndexFieldNames;
  TDataSet* MasterSource = nullptr;
  std::string MasterFields;
  bool ReadOnly = false;

  // Sorts the records on the fields (";"-separated), without regard to case.
  void SortOnFields(const std::string& fields, bool case_insensitive, bool descending);

  // Takes ownership of an object that lives as long as this dataset (clones).
  template <class T>
  T* Own(std::unique_ptr<T> obj) {
    T* p = obj.get();
    owned_.push_back(std::unique_ptr<rtl::TObject>(obj.release()));
    return p;
  }

  // The records, shared by all cursors on them. For the SQL engine.
  struct table_data {
    std::vector<TFieldDef> fields;
    std::vector<std::vector<rtl::Variant>> rows;
  };
  std::shared_ptr<table_data> Data() const { return data_; }
  // Points this cursor at another dataset's records (a second cursor).
  void ShareData(const TDataSet& source);
  // Re-reads the visible records after the records changed underneath.
  void Refresh();

 protected:
  friend class TField;
  rtl::Variant& Cell(std::size_t field);
  void Rebuild();
  bool Accept(std::size_t row);

  std::shared_ptr<table_data> data_;
  std::vector<std::size_t> visible_;  // rows the cursor walks
  std::int64_t cursor_ = -1;
  bool eof_past_ = false;
  TDataSetState state_ = dsInactive;
  std::vector<rtl::Variant> buffer_;  // the record being edited or inserted
  std::string filter_;
  bool filtered_ = false;
  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<std::unique_ptr<rtl::TObject>> owned_;

 public:
  struct filter_node;

 protected:
  std::shared_ptr<filter_node> parsed_;
};

class TJvMemoryData : public TDataSet {
 public:
  std::string ClassName() const override { return "TJvMemoryData"; }
};

class TFDMemTable : public TDataSet {
 public:
  std::string ClassName() const override { return "TFDMemTable"; }
  // A second cursor on the source's records. Without AReset and without
  // AKeepSettings it takes the source's filter, index and read-only settings.
  void CloneCursor(TDataSet& source, bool AReset, bool AKeepSettings);
};

// The SQL engine.
class TxQuery : public TDataSet {
 public:
  std::string ClassName() const override { return "TxQuery"; }
  void AddDataSet(TDataSet* ds, const std::string& table_name);
  std::string SQL;
  std::vector<rtl::Variant> Params;  // bound to "?" in order
  // Runs a statement that changes data; raises rtl::Exception on an SQL error.
  void ExecSQL();
  // Runs a select and keeps its rows as this dataset's records.
  void OpenQuery();
  std::int64_t RowsAffected() const { return rows_affected_; }

 private:
  void Run(bool select);
  std::vector<std::pair<std::string, TDataSet*>> tables_;
  std::int64_t rows_affected_ = 0;
};

}  // namespace dbfunc
