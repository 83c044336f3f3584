/*
 * Keeps variant rows in a table block that several cursors can share, while each cursor holds its
 * own list of visible row numbers. SetFilter turns text into a condition tree, and Rebuild passes
 * each row through Accept, which applies that tree and the OnFilterRecord callback. Field access
 * ends in Cell, which picks the edit buffer or the stored row, so edits reach the shared rows only
 * at Post. Row numbers go stale when rows are removed or reordered, so such methods end with a
 * Rebuild, and other cursors on the same rows need Refresh. TxQuery::Run loads the registered
 * datasets into SQLite and takes the results back.
 */
#include "gui/support/memdataset.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace dbfunc {

// ---- Filter conditions -------------------------------------------------------------

struct TDataSet::filter_node {
  enum kind { k_and, k_or, k_not, k_cmp } k = k_cmp;
  // k_and and k_or use both children, k_not uses only a, and k_cmp uses field, op and value
  // instead.
  std::shared_ptr<filter_node> a, b;
  std::string field, op;  // op: = <> < > <= >= like isnull notnull
  rtl::Variant value;
};

namespace {

using node = TDataSet::filter_node;

// Recursive descent with one method per precedence level: expr handles or, term handles and,
// factor handles not and parentheses. It keeps a reference to the text, so the text must outlive
// the parser.
class filter_parser {
 public:
  explicit filter_parser(const std::string& s) : s_(s) {}
  std::shared_ptr<node> parse() {
    auto n = expr();
    skip();
    // Text left over after a complete condition is an error, so "a=1 b=2" is rejected rather than
    // cut short.
    if (i_ != s_.size()) fail();
    return n;
  }

 private:
  [[noreturn]] void fail() const { throw rtl::Exception("Filter expression incorrectly terminated: " + s_); }
  void skip() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  // Matches a whole word without regard to case; kw must be given in lower case. Leading blanks
  // are consumed even on a mismatch, but the word itself only on success, so callers can try one
  // keyword after another.
  bool keyword(const char* kw) {
    skip();
    std::size_t n = std::char_traits<char>::length(kw);
    if (i_ + n > s_.size()) return false;
    for (std::size_t k = 0; k < n; ++k)
      if (std::tolower(static_cast<unsigned char>(s_[i_ + k])) != kw[k]) return false;
    // The word must end here, otherwise a field called "order" would be read as "or" followed by
    // "der".
    if (i_ + n < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_ + n])) || s_[i_ + n] == '_'))
      return false;
    i_ += n;
    return true;
  }
  // Since term collects the ands first, "a=1 or b=2 and c=3" becomes or(a=1, and(b=2, c=3)).
  // Chains of or lean to the left.
  std::shared_ptr<node> expr() {
    auto l = term();
    while (keyword("or")) {
      auto n = std::make_shared<node>();
      n->k = node::k_or;
      n->a = l;
      n->b = term();
      l = n;
    }
    return l;
  }
  std::shared_ptr<node> term() {
    auto l = factor();
    while (keyword("and")) {
      auto n = std::make_shared<node>();
      n->k = node::k_and;
      n->a = l;
      n->b = factor();
      l = n;
    }
    return l;
  }
  std::shared_ptr<node> factor() {
    if (keyword("not")) {
      auto n = std::make_shared<node>();
      n->k = node::k_not;
      // Recursing into factor binds not to the next condition only: "not a=1 and b=2" means (not
      // a=1) and b=2.
      n->a = factor();
      return n;
    }
    skip();
    if (i_ < s_.size() && s_[i_] == '(') {
      ++i_;
      auto n = expr();
      skip();
      if (i_ >= s_.size() || s_[i_] != ')') fail();
      ++i_;
      return n;
    }
    return comparison();
  }
  std::shared_ptr<node> comparison() {
    auto n = std::make_shared<node>();
    skip();
    std::size_t b = i_;
    while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_')) ++i_;
    if (b == i_) fail();
    n->field = s_.substr(b, i_ - b);
    if (keyword("is")) {
      bool neg = keyword("not");
      if (!keyword("null")) fail();
      n->op = neg ? "notnull" : "isnull";
      return n;
    }
    if (keyword("like")) {
      n->op = "like";
    } else {
      skip();
      // Two-character operators come first; with "<" ahead of "<=", the text "<=5" would leave
      // "=5" behind, which is no literal.
      static const char* ops[] = {"<>", "<=", ">=", "=", "<", ">"};
      for (const char* o : ops) {
        if (s_.compare(i_, std::char_traits<char>::length(o), o) == 0) {
          n->op = o;
          i_ += n->op.size();
          break;
        }
      }
      if (n->op.empty()) fail();
    }
    n->value = literal();
    return n;
  }
  rtl::Variant literal() {
    skip();
    if (i_ < s_.size() && s_[i_] == '\'') {
      std::string v;
      ++i_;
      while (true) {
        if (i_ >= s_.size()) fail();
        // A doubled quote stands for one quote inside the text, so 'it''s' yields it's; a single
        // quote ends the literal.
        if (s_[i_] == '\'') {
          if (i_ + 1 < s_.size() && s_[i_ + 1] == '\'') {
            v += '\'';
            i_ += 2;
            continue;
          }
          ++i_;
          break;
        }
        v += s_[i_++];
      }
      return rtl::Variant(v);
    }
    if (keyword("true")) return rtl::Variant(true);
    if (keyword("false")) return rtl::Variant(false);
    if (keyword("null")) return rtl::Variant::Null();
    std::size_t b = i_;
    // Takes every character that could belong to a number and leaves the judgement to
    // TryStrToFloat, so "1-2" is read as one piece and then refused. Invariant settings keep the
    // filter syntax independent of the user's locale.
    while (i_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.' || s_[i_] == '-' ||
                              s_[i_] == '+' || s_[i_] == 'e' || s_[i_] == 'E'))
      ++i_;
    double d = 0;
    if (b == i_ || !rtl::TryStrToFloat(s_.substr(b, i_ - b), d, rtl::TFormatSettings::Invariant())) fail();
    return rtl::Variant(d);
  }
  const std::string& s_;
  std::size_t i_ = 0;
};

// "*" any run, "?" one character; letters compared without regard to case.
bool like(const std::string& text, const std::string& pat) {
  std::string t = rtl::AnsiLowerCase(text), p = rtl::AnsiLowerCase(pat);
  // star remembers the last "*" in the pattern and mark the text position where its run currently
  // ends. For "abab" against "*ab", the first "ab" matches but text remains, so the run grows one
  // character at a time until the second "ab" ends both strings.
  std::size_t ti = 0, pi = 0, star = std::string::npos, mark = 0;
  while (ti < t.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == t[ti])) {
      ++ti;
      ++pi;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ti;
    } else if (star != std::string::npos) {
      // On a mismatch the last "*" swallows one more character and matching resumes just after it.
      // Going back to earlier stars is unnecessary, because the latest one can absorb whatever
      // they could.
      pi = star + 1;
      ti = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // Text is used up; the pattern matches only if nothing but stars was left in it.
  return pi == p.size();
}

bool is_number(const rtl::Variant& v) {
  auto t = v.VarType();
  return t == rtl::varInteger || t == rtl::varInt64 || t == rtl::varDouble || t == rtl::varDate ||
         t == rtl::varBoolean;
}

double num(const rtl::Variant& v) { return v.VarType() == rtl::varBoolean ? (v.AsBoolean() ? 1.0 : 0.0) : v.AsDouble(); }

// Compares by value only when both sides are numeric, with booleans counting as 1 and 0. Otherwise
// both are compared as text without regard to case, so a text field holding 10 comes before the
// number 9.
int compare(const rtl::Variant& a, const rtl::Variant& b) {
  if (is_number(a) && is_number(b)) {
    double x = num(a), y = num(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return rtl::AnsiCompareText(rtl::VarToStr(a), rtl::VarToStr(b));
}

bool eval(const node& n, TDataSet& ds) {
  switch (n.k) {
    case node::k_and: return eval(*n.a, ds) && eval(*n.b, ds);
    case node::k_or: return eval(*n.a, ds) || eval(*n.b, ds);
    case node::k_not: return !eval(*n.a, ds);
    default: break;
  }
  // Field names are not checked while parsing; an unknown one raises here, when a row is tested.
  rtl::Variant v = ds.FieldValue(n.field);
  if (n.op == "isnull") return v.IsClear();
  if (n.op == "notnull") return !v.IsClear();
  // A comparison with an empty value on either side is false, even for "<>". The logic has two
  // values, not three: for a row with empty b, "b<>2" is false but "not b=2" is true.
  if (v.IsClear() || n.value.IsClear()) return false;
  if (n.op == "like") return like(rtl::VarToStr(v), rtl::VarToStr(n.value));
  int c = compare(v, n.value);
  if (n.op == "=") return c == 0;
  if (n.op == "<>") return c != 0;
  if (n.op == "<") return c < 0;
  if (n.op == ">") return c > 0;
  if (n.op == "<=") return c <= 0;
  return c >= 0;
}

}  // namespace

// ---- Fields ------------------------------------------------------------------------

const std::string& TField::FieldName() const { return ds_->FieldDefs()[index_].Name; }
TFieldType TField::DataType() const { return ds_->FieldDefs()[index_].DataType; }
rtl::Variant TField::Value() const { return ds_->Cell(index_); }
void TField::SetValue(const rtl::Variant& v) {
  // Outside these states Cell returns the stored row itself, so a write would bypass the buffer
  // and could not be cancelled.
  if (ds_->State() != dsEdit && ds_->State() != dsInsert) throw rtl::Exception("Dataset not in edit or insert mode");
  ds_->Cell(index_) = v;
}

// ---- Datasets ----------------------------------------------------------------------

TDataSet::TDataSet() : data_(std::make_shared<table_data>()) {}
TDataSet::~TDataSet() = default;

void TDataSet::AddField(const std::string& name, TFieldType type) {
  data_->fields.push_back({name, type});
  // Existing rows get an empty cell, keeping every row as wide as the field list; Cell and the SQL
  // copy index rows by field number.
  for (auto& row : data_->rows) row.emplace_back();
  fields_.push_back(std::make_unique<TField>(this, data_->fields.size() - 1));
}

const std::vector<TFieldDef>& TDataSet::FieldDefs() const { return data_->fields; }

void TDataSet::Open() {
  state_ = dsBrowse;
  // Destroys the old TField objects, so pointers obtained from FindField or FieldByName before
  // Open must be fetched again.
  fields_.clear();
  for (std::size_t i = 0; i < data_->fields.size(); ++i) fields_.push_back(std::make_unique<TField>(this, i));
  Rebuild();
  First();
}

// Only the state changes; records, filter and cursor position stay for the next Open.
void TDataSet::Close() { state_ = dsInactive; }

// Shares the block instead of copying it, so records posted through either cursor land in the same
// rows. Cursor, filter and edit buffer remain separate.
void TDataSet::ShareData(const TDataSet& source) {
  data_ = source.data_;
  Open();
}

// Makes the tested row the only visible one for a moment, so eval and the callback can read it
// through the ordinary field methods. The state must be dsBrowse, or Cell would give them the edit
// buffer; Rebuild sees to that.
bool TDataSet::Accept(std::size_t row) {
  std::int64_t keep = cursor_;
  std::vector<std::size_t> one{row};
  std::swap(visible_, one);
  cursor_ = 0;
  bool ok = true;
  // With filtering off every row passes and the callback is not called; with it on, both the text
  // condition and the callback must agree.
  if (filtered_ && parsed_) ok = eval(*parsed_, *this);
  if (ok && filtered_ && OnFilterRecord) ok = OnFilterRecord(*this);
  std::swap(visible_, one);
  cursor_ = keep;
  return ok;
}

void TDataSet::Rebuild() {
  std::vector<std::size_t> v;
  TDataSetState keep = state_;
  state_ = dsBrowse;
  for (std::size_t r = 0; r < data_->rows.size(); ++r)
    if (Accept(r)) v.push_back(r);
  state_ = keep;
  visible_ = std::move(v);
  // The cursor keeps its position in the list, not its record. Position 4 with three rows left
  // becomes 2, an empty list gives -1, and a list that was empty and now has rows starts at 0.
  if (cursor_ >= static_cast<std::int64_t>(visible_.size())) cursor_ = static_cast<std::int64_t>(visible_.size()) - 1;
  if (cursor_ < 0 && !visible_.empty()) cursor_ = 0;
}

void TDataSet::Refresh() { Rebuild(); }

void TDataSet::First() { cursor_ = visible_.empty() ? -1 : 0; eof_past_ = visible_.empty(); }
void TDataSet::Next() {
  // At the last record the cursor stays put and only the flag is set, so a loop on Eof still
  // handles that record before it stops.
  if (cursor_ + 1 < static_cast<std::int64_t>(visible_.size())) ++cursor_;
  else eof_past_ = true;
}
void TDataSet::Last() { cursor_ = static_cast<std::int64_t>(visible_.size()) - 1; eof_past_ = visible_.empty(); }
bool TDataSet::Eof() const { return eof_past_ || visible_.empty(); }
std::int64_t TDataSet::RecordCount() const { return static_cast<std::int64_t>(visible_.size()); }

rtl::Variant& TDataSet::Cell(std::size_t field) {
  if (state_ == dsEdit || state_ == dsInsert) return buffer_.at(field);
  if (cursor_ < 0 || cursor_ >= static_cast<std::int64_t>(visible_.size())) {
    static rtl::Variant none;
    // With no current record the caller still needs something to refer to; clearing it on each
    // call keeps an earlier write from showing up as a value.
    none = rtl::Variant();
    return none;
  }
  return data_->rows[visible_[static_cast<std::size_t>(cursor_)]].at(field);
}

void TDataSet::Edit() {
  if (state_ == dsEdit || state_ == dsInsert) return;
  if (ReadOnly) throw rtl::Exception("Cannot modify a read-only dataset");
  // With no record to change, editing starts a new one.
  if (cursor_ < 0) {
    Append();
    return;
  }
  buffer_ = data_->rows[visible_[static_cast<std::size_t>(cursor_)]];
  state_ = dsEdit;
}

void TDataSet::Append() {
  if (ReadOnly) throw rtl::Exception("Cannot modify a read-only dataset");
  // The cursor does not move, so Cancel falls back to the record that was current before.
  buffer_.assign(data_->fields.size(), rtl::Variant());
  state_ = dsInsert;
}

void TDataSet::Post() {
  if (state_ == dsEdit) {
    data_->rows[visible_[static_cast<std::size_t>(cursor_)]] = buffer_;
  } else if (state_ == dsInsert) {
    data_->rows.push_back(buffer_);
    // Must precede Rebuild, which restores the state it finds and would otherwise leave the
    // dataset inserting.
    state_ = dsBrowse;
    Rebuild();
    // The new record is the last stored row, but its place in the visible list depends on the
    // filter. If the filter hides it, the cursor stays where Rebuild left it.
    auto it = std::find(visible_.begin(), visible_.end(), data_->rows.size() - 1);
    if (it != visible_.end()) cursor_ = it - visible_.begin();
    eof_past_ = false;
    return;
  }
  state_ = dsBrowse;
}

void TDataSet::Cancel() {
  if (state_ == dsEdit || state_ == dsInsert) state_ = dsBrowse;
}

void TDataSet::Delete() {
  if (cursor_ < 0) return;
  data_->rows.erase(data_->rows.begin() + static_cast<std::ptrdiff_t>(visible_[static_cast<std::size_t>(cursor_)]));
  state_ = dsBrowse;
  // Later rows have moved down by one, so the stored row numbers must be made anew. The cursor
  // then rests on the record that followed the deleted one, or on the new last one.
  Rebuild();
}

TField* TDataSet::FindField(const std::string& name) {
  for (std::size_t i = 0; i < data_->fields.size(); ++i)
    if (rtl::SameText(data_->fields[i].Name, name)) {
      while (fields_.size() < data_->fields.size()) fields_.push_back(std::make_unique<TField>(this, fields_.size()));
      return fields_[i].get();
    }
  return nullptr;
}

TField* TDataSet::FieldByName(const std::string& name) {
  TField* f = FindField(name);
  if (!f) throw rtl::Exception("Field '" + name + "' not found");
  return f;
}

rtl::Variant TDataSet::FieldValue(const std::string& name) { return FieldByName(name)->Value(); }

void TDataSet::SetFilter(const std::string& text) {
  std::shared_ptr<filter_node> p;
  // Parsing comes before any assignment, so a faulty text raises and leaves the previous filter in
  // force. Blank text leaves no condition.
  if (!rtl::Trim(text).empty()) p = filter_parser(text).parse();
  filter_ = text;
  parsed_ = p;
  if (filtered_) Rebuild();
}

void TDataSet::SetFiltered(bool on) {
  filtered_ = on;
  Rebuild();
  First();
}

// Reorders the shared rows themselves rather than keeping an index, so every cursor on them is
// affected.
void TDataSet::SortOnFields(const std::string& fields, bool case_insensitive, bool descending) {
  std::vector<std::size_t> idx;
  std::string rest = fields;
  while (!rest.empty()) {
    std::size_t sc = rest.find(';');
    std::string f = rtl::Trim(rest.substr(0, sc));
    rest = sc == std::string::npos ? std::string() : rest.substr(sc + 1);
    if (f.empty()) continue;
    bool found = false;
    for (std::size_t i = 0; i < data_->fields.size(); ++i)
      if (rtl::SameText(data_->fields[i].Name, f)) idx.push_back(i), found = true;
    // Raised before sorting begins, so an unknown name leaves the order unchanged.
    if (!found) throw rtl::Exception("Field '" + f + "' not found");
  }
  auto cmp = [&](const std::vector<rtl::Variant>& a, const std::vector<rtl::Variant>& b) {
    for (std::size_t i : idx) {
      const rtl::Variant &x = a[i], &y = b[i];
      int c;
      // Empty values sort before all others, or after them when descending, and two empty values
      // tie so that the next field decides.
      if (x.IsClear() || y.IsClear()) c = x.IsClear() == y.IsClear() ? 0 : x.IsClear() ? -1 : 1;
      else if (is_number(x) && is_number(y)) c = compare(x, y);
      else c = case_insensitive ? rtl::AnsiCompareText(rtl::VarToStr(x), rtl::VarToStr(y))
                                : rtl::AnsiCompareStr(rtl::VarToStr(x), rtl::VarToStr(y));
      if (c != 0) return descending ? c > 0 : c < 0;
    }
    return false;
  };
  // A stable sort keeps records with equal keys in their former order, so successive sorts on
  // different fields build on each other.
  std::stable_sort(data_->rows.begin(), data_->rows.end(), cmp);
  Rebuild();
  First();
}

void TFDMemTable::CloneCursor(TDataSet& source, bool AReset, bool AKeepSettings) {
  ShareData(source);
  // Without a reset the clone takes the source's settings, unless it keeps its own.
  if (!AReset && !AKeepSettings) {
    ReadOnly = source.ReadOnly;
    MasterSource = source.MasterSource;
    MasterFields = source.MasterFields;
    IndexName = source.IndexName;
    IndexFieldNames = source.IndexFieldNames;
    SetFilter(source.Filter());
    SetFiltered(source.Filtered());
  }
}

// ---- The SQL engine ----------------------------------------------------------------

namespace {

// Doubles inner quotes so any table or field name stays one identifier: a"b becomes "a""b".
std::string quote_ident(const std::string& s) {
  std::string o = "\"";
  for (char c : s) {
    if (c == '"') o += '"';
    o += c;
  }
  return o + "\"";
}

// Must be declared before the statements that use it: locals are destroyed in reverse order, and
// sqlite3_close refuses a connection with unfinalized statements.
struct db_handle {
  sqlite3* db = nullptr;
  ~db_handle() {
    if (db) sqlite3_close(db);
  }
};
struct stmt_handle {
  sqlite3_stmt* st = nullptr;
  ~stmt_handle() {
    if (st) sqlite3_finalize(st);
  }
};

// SQLite owns the message text, so it is read here, before unwinding closes the connection.
[[noreturn]] void sql_fail(sqlite3* db) { throw rtl::Exception(sqlite3_errmsg(db)); }

void prepare(sqlite3* db, const std::string& sql, stmt_handle& h) {
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &h.st, nullptr) != SQLITE_OK) sql_fail(db);
}

void bind(sqlite3* db, sqlite3_stmt* st, int pos, const rtl::Variant& v) {
  int rc;
  switch (v.VarType()) {
    case rtl::varEmpty:
    case rtl::varNull: rc = sqlite3_bind_null(st, pos); break;
    case rtl::varBoolean: rc = sqlite3_bind_int(st, pos, v.AsBoolean() ? 1 : 0); break;
    case rtl::varInteger:
    case rtl::varInt64: rc = sqlite3_bind_int64(st, pos, v.AsInt64()); break;
    case rtl::varDouble:
    case rtl::varDate: rc = sqlite3_bind_double(st, pos, v.AsDouble()); break;
    default: {
      std::string s = v.AsString();
      // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because s is gone before the
      // statement runs.
      rc = sqlite3_bind_text(st, pos, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
  }
  if (rc != SQLITE_OK) sql_fail(db);
}

// type_hint is the TFieldType to restore, since SQLite has no boolean or date storage class. A
// hint of -1 matches no type and gives the value as SQLite holds it.
rtl::Variant column(sqlite3_stmt* st, int col, int type_hint) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL: return rtl::Variant::Null();
    case SQLITE_INTEGER: {
      std::int64_t x = sqlite3_column_int64(st, col);
      if (type_hint == ftBoolean) return rtl::Variant(x != 0);
      if (type_hint == ftFloat) return rtl::Variant(static_cast<double>(x));
      if (type_hint == ftDateTime) return rtl::Variant::FromDate(static_cast<double>(x));
      if (type_hint == ftString) return rtl::Variant(std::to_string(x));
      return rtl::Variant(x);
    }
    case SQLITE_FLOAT: {
      double d = sqlite3_column_double(st, col);
      if (type_hint == ftDateTime) return rtl::Variant::FromDate(d);
      return rtl::Variant(d);
    }
    default: {
      const unsigned char* t = sqlite3_column_text(st, col);
      // The length is asked for after the text, because fetching the text may convert the value
      // and change its size.
      return rtl::Variant(std::string(t ? reinterpret_cast<const char*>(t) : "",
                                      static_cast<std::size_t>(sqlite3_column_bytes(st, col))));
    }
  }
}

const char* sql_type(TFieldType t) {
  switch (t) {
    case ftInteger:
    case ftBoolean: return "INTEGER";
    case ftFloat:
    case ftDateTime: return "REAL";
    default: return "TEXT";
  }
}

TFieldType field_type_of(int sqlite_type) {
  switch (sqlite_type) {
    case SQLITE_INTEGER: return ftInteger;
    case SQLITE_FLOAT: return ftFloat;
    default: return ftString;
  }
}

}  // namespace

// Only the pointer is kept, so the dataset must live until the last run of this query.
void TxQuery::AddDataSet(TDataSet* ds, const std::string& table_name) { tables_.push_back({table_name, ds}); }

void TxQuery::ExecSQL() { Run(false); }
void TxQuery::OpenQuery() { Run(true); }

void TxQuery::Run(bool select) {
  db_handle h;
  if (sqlite3_open(":memory:", &h.db) != SQLITE_OK) throw rtl::Exception("Cannot open the SQL engine");
  sqlite3* db = h.db;
  // Every registered dataset becomes a table with its own fixed column list.
  for (auto& [name, ds] : tables_) {
    auto data = ds->Data();
    // For table t with integer a and text b this builds CREATE TABLE "t" ("a" INTEGER, "b" TEXT)
    // and INSERT INTO "t" (rowid, "a", "b") VALUES (?, ?, ?).
    std::string create = "CREATE TABLE " + quote_ident(name) + " (", insert = "INSERT INTO " + quote_ident(name) + " (rowid";
    std::string marks = "?";
    for (std::size_t i = 0; i < data->fields.size(); ++i) {
      create += (i ? ", " : "") + quote_ident(data->fields[i].Name) + " " + sql_type(data->fields[i].DataType);
      insert += ", " + quote_ident(data->fields[i].Name);
      marks += ", ?";
    }
    // SQLite rejects a table without columns.
    if (data->fields.empty()) create += "dummy";
    create += ")";
    insert += ") VALUES (" + marks + ")";
    if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) sql_fail(db);
    stmt_handle ins;
    prepare(db, insert, ins);
    for (std::size_t r = 0; r < data->rows.size(); ++r) {
      // A statement that has been stepped must be reset before its parameters can be bound again.
      sqlite3_reset(ins.st);
      // Rowids follow the row order from 1, which lets the copy back restore that order. They take
      // parameter 1, so field c goes to parameter c + 2.
      bind(db, ins.st, 1, rtl::Variant(static_cast<std::int64_t>(r + 1)));
      for (std::size_t c = 0; c < data->fields.size(); ++c) bind(db, ins.st, static_cast<int>(c + 2), data->rows[r][c]);
      if (sqlite3_step(ins.st) != SQLITE_DONE) sql_fail(db);
    }
  }
  stmt_handle st;
  prepare(db, SQL, st);
  // Parameters count from 1. Placeholders beyond the end of Params stay NULL, while surplus values
  // raise an error.
  for (std::size_t i = 0; i < Params.size(); ++i) bind(db, st.st, static_cast<int>(i + 1), Params[i]);
  if (select) {
    int n = sqlite3_column_count(st.st);
    auto result = std::make_shared<table_data>();
    std::vector<int> types(static_cast<std::size_t>(n), -1);
    int rc;
    while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
      std::vector<rtl::Variant> row;
      for (int c = 0; c < n; ++c) {
        // A column takes its type from its first value that is not NULL; one with no such value
        // becomes ftString.
        if (types[c] < 0 && sqlite3_column_type(st.st, c) != SQLITE_NULL)
          types[c] = field_type_of(sqlite3_column_type(st.st, c));
        row.push_back(column(st.st, c, -1));
      }
      result->rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) sql_fail(db);
    for (int c = 0; c < n; ++c)
      result->fields.push_back({sqlite3_column_name(st.st, c), types[c] < 0 ? ftString : static_cast<TFieldType>(types[c])});
    // Replaced only after all rows were read, so a failing select keeps the earlier records, and
    // cursors sharing the old result keep theirs.
    data_ = result;
    rows_affected_ = 0;
    Open();
    return;
  }
  int rc;
  // Steps to the end so the change completes; rows the statement returns are dropped.
  while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {}
  if (rc != SQLITE_DONE) sql_fail(db);
  rows_affected_ = sqlite3_changes(db);
  // Copy the tables back into their datasets.
  for (auto& [name, ds] : tables_) {
    auto data = ds->Data();
    std::string sel = "SELECT rowid";
    for (const auto& f : data->fields) sel += ", " + quote_ident(f.Name);
    sel += " FROM " + quote_ident(name) + " ORDER BY rowid";
    stmt_handle rd;
    prepare(db, sel, rd);
    std::vector<std::vector<rtl::Variant>> rows;
    while ((rc = sqlite3_step(rd.st)) == SQLITE_ROW) {
      std::vector<rtl::Variant> row;
      for (std::size_t c = 0; c < data->fields.size(); ++c) {
        rtl::Variant v = column(rd.st, static_cast<int>(c + 1), data->fields[c].DataType);
        // NULL comes back as an empty variant, the same value Append puts in unset fields.
        row.push_back(v.IsNull() ? rtl::Variant() : v);
      }
      rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) sql_fail(db);
    // Swapped in only once the whole table was read, so a read error leaves this dataset's rows
    // intact.
    data->rows = std::move(rows);
    ds->Refresh();
  }
}

}  // namespace dbfunc
