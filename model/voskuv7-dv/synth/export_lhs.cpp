/*
 * Turns an Equations file and an Environment file into a square sparse matrix of the endogenous
 * columns and writes it as text. `read_endogenous_lhs` first has `read_equations_matrix` load the
 * whole matrix column by column, then has `endogenous_columns` flag the columns to keep, then
 * gathers their entries under new column numbers. `har_file` does the header lookups for both
 * files and turns a missing header or a wrong type into an exception. Rows, columns and pointers
 * count from 1 as in the files, so array accesses subtract 1 or use arrays with an unused entry 0.
 * Counts and positions are checked while reading, and the gathering loop relies on that.
 */
#include "model/voskuv7-dv/synth/export_lhs.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "gui/data/damaged_file.h"
#include "gui/data/hardata.h"
#include "gui/data/kxdyndim.h"
#include "gui/data/kxheader.h"

namespace voskuv7_dv::synth {

namespace {

constexpr const char* kEquationsFile = "Equations file";
constexpr const char* kEnvironmentFile = "Environment file";

// The readers' one message for a file at fault (gui/data/damaged_file.h).
[[noreturn]] void damaged(const std::string& kind, const std::string& file, const std::string& header,
                          const std::string& what) {
  throw std::runtime_error(kxdamaged::AtHeader(kind, file, header, what));
}

// A Header Array file read whole, its headers looked up by name.
class har_file {
 public:
  // Loads the file at once, so a constructed object always has `data_` set and the lookups below
  // use it without a null check.
  har_file(const std::string& kind, const std::string& path) : kind_(kind), path_(path) {
    std::string emes;
    bool bad = false;
    if (!kxhar::ReadHarFile(path, data_, false, kxhar::hfbhError, bad, emes) || !data_) {
      throw std::runtime_error(kxdamaged::Unreadable(kind, path, "it is no Header Array file in the header form (" +
                                                                     emes + ")"));
    }
  }
  const std::string& kind() const { return kind_; }
  const std::string& path() const { return path_; }
  // Lets a caller treat a header as optional; `header` throws for the same absence.
  bool has(const std::string& name) const {
    kxhar::TKXHeader* h = nullptr;
    std::int32_t no = 0;
    std::string emes;
    return data_->SeekHeader(name, h, no, emes) && h != nullptr;
  }
  // The reference comes from `data_`, so it should not be kept longer than this object.
  const kxhar::TKXHeader& header(const std::string& name) const {
    kxhar::TKXHeader* h = nullptr;
    std::int32_t no = 0;
    std::string emes;
    if (!data_->SeekHeader(name, h, no, emes) || h == nullptr)
      throw std::runtime_error(kxdamaged::NoHeader(kind_, path_, name));
    return *h;
  }
  // The integers of a "2I" header, first dimension fastest.
  std::vector<std::int32_t> ints(const std::string& name) const {
    const kxhar::TKXHeader& h = header(name);
    if (!h.IsIntegerHeader()) damaged(kind_, path_, name, "not an integer header");
    // The last two dimension slots hold the row and column counts; both are checked for sign
    // before their product sizes the reserve.
    const std::int64_t nr = h.OrigDims[6], nc = h.OrigDims[7];
    if (nr < 0 || nc < 0) damaged(kind_, path_, name, "negative dimensions");
    std::vector<std::int32_t> v;
    v.reserve(static_cast<std::size_t>(nr * nc));
    for (std::int64_t c = 1; c <= nc; ++c) {
      for (std::int64_t r = 1; r <= nr; ++r) v.push_back(h.GetIntArrElm(r, c));
    }
    return v;
  }
  // The reals of a real header in file order.
  std::vector<float> reals(const std::string& name) const {
    const kxhar::TKXHeader& h = header(name);
    if (!h.IsRealHeader()) damaged(kind_, path_, name, "not a real header");
    std::vector<float> v;
    h.RealMat.ForEachRow(h.RealMat.DimLen, [&](const kxhar::TKXDim1<double>& row, const kxhar::TDims&) {
      // The matrix is held in double and narrowed here, since `equations_matrix` and the output
      // work in single precision.
      for (std::int64_t i = 1; i <= h.RealMat.DimLen[7]; ++i) v.push_back(static_cast<float>(row[i]));
      return true;
    });
    return v;
  }
  // The strings of a "1C" header, trailing blanks removed.
  std::vector<std::string> strings(const std::string& name) const {
    const kxhar::TKXHeader& h = header(name);
    if (!h.IsStringHeader()) damaged(kind_, path_, name, "not a character header");
    std::vector<std::string> v;
    kxhar::TDims ix;
    kxdyndim::ResetDimIx(ix, 1);
    // Bounded by both the header's own count and the extent of the string matrix, so the index
    // stays inside each.
    for (std::int64_t i = 1; i <= std::min(h.OrigDims[7], h.StringMat.DimLen[7]); ++i) {
      ix[7] = i;
      std::string s = h.StringMat.GetValueNx(ix);
      // For an all-blank string `find_last_not_of` gives npos, and npos + 1 wraps to 0, so the
      // whole string is erased.
      s.erase(s.find_last_not_of(' ') + 1);
      v.push_back(s);
    }
    return v;
  }

 private:
  std::string kind_;
  std::string path_;
  std::unique_ptr<kxhar::THarData> data_;
};

std::string lower(std::string s) {
  // `tolower` is undefined for negative values other than EOF, hence the cast through unsigned
  // char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The endogenous components of each variable from a pointer list: the
// counts of `counts_header` and, for the variables whose count lies
// strictly between 0 and their number of components, the component numbers
// of `list_header`, rising.
std::vector<std::vector<std::int32_t>> endogenous_components(const har_file& env,
                                                             const std::vector<std::int32_t>& ncomp) {
  // The result has one list per variable. With component numbers {3, 2, 4}, ORND {3, 0, 2} and
  // ORNL {1, 4}, it is {1, 2, 3}, {} and {1, 4}: only the third variable draws on ORNL.
  const auto counts = env.ints("ORND");
  if (counts.size() != ncomp.size()) damaged(env.kind(), env.path(), "ORND", "one count per variable expected");
  std::int64_t listed = 0;
  for (std::size_t v = 0; v < ncomp.size(); ++v) {
    if (counts[v] < 0 || counts[v] > ncomp[v]) damaged(env.kind(), env.path(), "ORND", "count out of range");
    if (counts[v] > 0 && counts[v] < ncomp[v]) listed += counts[v];
  }
  // An empty list may be written as a header of no entries or left out.
  const auto list = listed == 0 && !env.has("ORNL") ? std::vector<std::int32_t>{} : env.ints("ORNL");
  // This equality is what keeps `list[at]` in bounds below, where `at` advances once per listed
  // component.
  if (static_cast<std::int64_t>(list.size()) != listed) damaged(env.kind(), env.path(), "ORNL", "list length disagrees with ORND");
  std::vector<std::vector<std::int32_t>> out(ncomp.size());
  std::size_t at = 0;
  for (std::size_t v = 0; v < ncomp.size(); ++v) {
    // A variable of no components also lands here, with count 0 equal to 0, and gets an empty
    // list.
    if (counts[v] == ncomp[v]) {
      for (std::int32_t k = 1; k <= ncomp[v]; ++k) out[v].push_back(k);
    } else if (counts[v] > 0) {
      for (std::int32_t k = 0; k < counts[v]; ++k, ++at) {
        const std::int32_t c = list[at];
        // Requiring a strict rise also rules out duplicates, so a variable's list never holds more
        // distinct components than it has.
        if (c < 1 || c > ncomp[v] || (!out[v].empty() && c <= out[v].back())) {
          damaged(env.kind(), env.path(), "ORNL", "component number out of range or not rising");
        }
        out[v].push_back(c);
      }
    }
  }
  return out;
}

}  // namespace

// Walks the variables, with `first` counting the columns before the current one. For components
// {3, 3, 2}, column 5 passes the first variable (5 > 3) and gives {1, 2}: second variable, second
// component. Variables of no components are passed over. Expects a column of 1 or more.
std::pair<std::size_t, std::int32_t> equations_matrix::variable_of(std::int32_t column) const {
  std::int32_t first = 0;
  for (std::size_t v = 0; v < components.size(); ++v) {
    if (column <= first + components[v]) return {v, column - first};
    first += components[v];
  }
  throw std::out_of_range("column " + std::to_string(column) + " beyond the variables");
}

equations_matrix read_equations_matrix(const std::string& equations_file) {
  const har_file eq(kEquationsFile, equations_file);
  equations_matrix m;
  m.variables = eq.strings("VARS");
  m.components = eq.ints("VNCP");
  if (m.variables.empty() || m.components.size() != m.variables.size()) {
    damaged(kEquationsFile, equations_file, "VNCP", "one count per variable of VARS expected");
  }
  // Summed in 64 bits so that the limit is tested on the true total, before it is narrowed to 32
  // bits.
  std::int64_t columns = 0;
  for (std::int32_t n : m.components) {
    if (n < 0) damaged(kEquationsFile, equations_file, "VNCP", "negative number of components");
    columns += n;
  }
  if (columns > 100000000) damaged(kEquationsFile, equations_file, "VNCP", "too many columns");
  m.columns = static_cast<std::int32_t>(columns);
  const auto nrow = eq.ints("NROW");
  if (nrow.size() != 1 || nrow[0] < 1) damaged(kEquationsFile, equations_file, "NROW", "one positive number of rows expected");
  m.rows = nrow[0];
  m.a = eq.reals("NONZ");
  m.irn = eq.ints("RPOS");
  if (m.a.size() != m.irn.size()) damaged(kEquationsFile, equations_file, "RPOS", "not as many row numbers as NONZ holds entries");
  m.ptr = eq.ints("CPTR");
  if (static_cast<std::int64_t>(m.ptr.size()) != columns) damaged(kEquationsFile, equations_file, "CPTR", "one pointer per column expected");
  // A closing pointer one past the last entry gives the last column an end like the others. With 5
  // entries, pointers {1, 3, 3} become {1, 3, 3, 6}: columns of 2, 0 and 3 entries.
  m.ptr.push_back(static_cast<std::int32_t>(m.a.size()) + 1);
  // Each pointer is at least 1 and no greater than its successor, and the last is the entry count
  // plus 1, so no column's range can leave `irn` and `a`.
  for (std::size_t j = 0; j + 1 < m.ptr.size(); ++j) {
    if (m.ptr[j] < 1 || m.ptr[j] > m.ptr[j + 1]) {
      damaged(kEquationsFile, equations_file, "CPTR", "pointer " + std::to_string(j + 1) + " out of order");
    }
  }
  for (std::int32_t r : m.irn) {
    // Row numbers index the work arrays of `read_endogenous_lhs`, which have `rows` + 1 elements.
    if (r < 1 || r > m.rows) damaged(kEquationsFile, equations_file, "RPOS", "row number out of range");
  }
  return m;
}

std::vector<bool> endogenous_columns(const std::string& environment_file, const equations_matrix& m) {
  const har_file env(kEnvironmentFile, environment_file);
  const auto env_vars = env.strings("VARS");
  const auto env_ncomp = env.ints("VNCP");
  if (env_vars.size() != m.variables.size() || env_ncomp.size() != m.components.size()) {
    damaged(kEnvironmentFile, environment_file, "VARS", "not the variables of the Equations file");
  }
  for (std::size_t v = 0; v < env_vars.size(); ++v) {
    // Names are compared without regard to case, but order and component counts must match
    // exactly, because column numbers are derived from them below.
    if (lower(env_vars[v]) != lower(m.variables[v]) || env_ncomp[v] != m.components[v]) {
      damaged(kEnvironmentFile, environment_file, "VARS",
              "variable " + std::to_string(v + 1) + " (" + env_vars[v] + ") is not that of the Equations file");
    }
  }
  const auto endo = endogenous_components(env, m.components);
  std::vector<bool> flags(static_cast<std::size_t>(m.columns) + 1, false);
  std::int32_t first = 0;
  for (std::size_t v = 0; v < endo.size(); ++v) {
    for (std::int32_t k : endo[v]) flags[static_cast<std::size_t>(first + k)] = true;
    // Advances by all of the variable's components, endogenous or not, so that `first + k` is a
    // column of the whole matrix.
    first += m.components[v];
  }
  return flags;
}

endogenous_lhs read_endogenous_lhs(const std::string& equations_file, const std::string& environment_file) {
  const equations_matrix m = read_equations_matrix(equations_file);
  const std::vector<bool> endogenous = endogenous_columns(environment_file, m);
  endogenous_lhs out;
  out.variables = m.variables;
  out.components = m.components;
  out.rows = m.rows;
  out.columns = m.columns;
  out.file_entries = static_cast<std::int64_t>(m.a.size());
  for (std::int32_t j = 1; j <= m.columns; ++j) {
    if (endogenous[static_cast<std::size_t>(j)]) out.endogenous_columns.push_back(j);
  }
  const auto nendo = static_cast<std::int32_t>(out.endogenous_columns.size());
  // The LU needs a square matrix; past this point `nendo` serves as both the row and the column
  // count.
  if (nendo != out.rows) {
    damaged(kEnvironmentFile, environment_file, "ORND",
            std::to_string(nendo) + " endogenous columns for " + std::to_string(out.rows) + " rows: not square");
  }

  // Work arrays indexed by row and shared by all columns. `filled` must be all zero when a column
  // starts; `column[r]` means something only while `filled[r]` is set.
  std::vector<float> column(static_cast<std::size_t>(out.rows) + 1, 0.0f);
  std::vector<char> filled(static_cast<std::size_t>(out.rows) + 1, 0);
  std::vector<std::int32_t> rows_here;
  for (std::int32_t c = 1; c <= nendo; ++c) {
    const std::int32_t j = out.endogenous_columns[static_cast<std::size_t>(c) - 1];
    rows_here.clear();
    for (std::int32_t p = m.ptr[static_cast<std::size_t>(j) - 1]; p < m.ptr[static_cast<std::size_t>(j)]; ++p) {
      const std::int32_t r = m.irn[static_cast<std::size_t>(p) - 1];
      const float x = m.a[static_cast<std::size_t>(p) - 1];
      // Tested by flag rather than by value, so a stored zero, or a sum that cancels to zero,
      // still counts as an entry and `r` enters `rows_here` just once.
      if (filled[static_cast<std::size_t>(r)]) {
        column[static_cast<std::size_t>(r)] += x;
        ++out.summed;
      } else {
        filled[static_cast<std::size_t>(r)] = 1;
        column[static_cast<std::size_t>(r)] = x;
        rows_here.push_back(r);
      }
    }
    std::sort(rows_here.begin(), rows_here.end());
    for (std::int32_t r : rows_here) {
      out.row.push_back(r);
      out.col.push_back(c);
      out.value.push_back(column[static_cast<std::size_t>(r)]);
      // Clearing only the rows touched keeps the cost in step with the entries, not the rows.
      // `column[r]` can stay stale, since the next first entry there overwrites it.
      filled[static_cast<std::size_t>(r)] = 0;
    }
  }
  return out;
}

void write_matrix_market(const endogenous_lhs& lhs, const std::string& path) {
  // A new file beside the old one, made exclusively, renamed over it once
  // every byte is written and synced.
  std::string tmpl = path + ".partXXXXXX";
  // `mkstemp` replaces the Xs in place, so from here on `tmpl` is the real name used for the
  // removals and the rename.
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) throw std::runtime_error(path + ": cannot create a file beside it (" + std::strerror(errno) + ")");
  std::FILE* f = ::fdopen(fd, "w");
  // Until `fdopen` succeeds the descriptor must be closed by hand; afterwards `fclose` closes it.
  if (f == nullptr) {
    ::close(fd);
    std::filesystem::remove(tmpl);
    throw std::runtime_error(path + ": cannot open for writing");
  }
  bool ok = std::fprintf(f, "%%%%MatrixMarket matrix coordinate real general\n") > 0 &&
            std::fprintf(f, "%% endogenous columns of the left-hand side\n") > 0 &&
            std::fprintf(f, "%d %d %lld\n", lhs.rows, static_cast<int>(lhs.endogenous_columns.size()),
                         static_cast<long long>(lhs.nonzeros())) > 0;
  char number[32];
  for (std::size_t k = 0; ok && k < lhs.value.size(); ++k) {
    // `to_chars` without a precision gives the shortest text that reads back to the same float,
    // ignores the locale and writes no terminator, so one is added for `%s`.
    const auto res = std::to_chars(number, number + sizeof number, lhs.value[k]);
    *res.ptr = '\0';
    ok = std::fprintf(f, "%d %d %s\n", lhs.row[k], lhs.col[k], number) > 0;
  }
  // The call stands before `&& ok` here and in the next two lines so that it runs even after an
  // earlier failure; otherwise the stream could stay open. The flush comes before `fsync`, which
  // sees only what has left the stdio buffer.
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::filesystem::remove(tmpl);
    throw std::runtime_error(path + ": write failed");
  }
  std::error_code ec;
  // The form with an error code does not throw, which leaves a chance to remove the temporary file
  // first.
  std::filesystem::rename(tmpl, path, ec);
  if (ec) {
    std::filesystem::remove(tmpl);
    throw std::runtime_error(path + ": cannot rename the new file over it (" + ec.message() + ")");
  }
}

}  // namespace voskuv7_dv::synth
