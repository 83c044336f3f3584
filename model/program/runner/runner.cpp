// The routine runner: a case's state placed in the model tables and arrays,
// one routine or block run with an observer that records what it hands
// over, the result file written.
#include "model/program/runner/runner.h"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "model/program/frame/array_store.h"
#include "model/program/frame/model_tables.h"
#include "model/program/frame/observer.h"
#include "model/program/frame/routine.h"
#include "model/program/storage/storage_engine.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/process_exit.h"
#include "solver/model/aritherror.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc5b.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/arith_problems.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/run_control.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"

namespace runner {

namespace {

namespace t = nbngcom1;

// Capacity of the left-hand-side store the rows of a case go to.
constexpr std::int32_t kStoreCapacity = 1 << 16;
// Entries of the subset start table (more than any model has subsets).
constexpr std::int64_t kSubsetNumbers = 4096;

// Writes the bit pattern and not a decimal, so a result compares exactly: 0.5f gives 3f000000, and
// -0.0f stays distinct from 0.0f.
std::string hexf(float x) { return hex32(std::bit_cast<std::uint32_t>(x)); }
std::string array_name(char kind, std::int32_t n);

// The case's settings that are not module state of the library.
struct settings {
  bool doeq = true;
  bool strhs = false;
  bool fstpas = false;
  std::map<std::string, std::int64_t> ints;
  // Gives the fallback when the case has no `int` record of that name. The defaults therefore
  // stand at the calls, in apply_state and run_target.
  std::int64_t get(const std::string& name, std::int64_t fallback) const {
    auto it = ints.find(name);
    return it == ints.end() ? fallback : it->second;
  }
};

// The integer names a case may set; apply_state refuses others. nsubto, nmstsl and mco are used
// there, the rest in run_target. A name added here has no effect until some call of `get` asks for
// it.
const std::set<std::string> kIntNames = {"kstep", "kstepa", "nstep",  "nsubto", "nmstsl", "mco",
                                         "axtun", "axsun",  "ewkun",  "dwkun",  "cwkun",  "ksint",
                                         "nsint", "ksinta", "column", "kmstsl"};

// The records of the run, in the order they were produced.
class recorder : public frame::observer {
 public:
  // `single` is the name of a routine run alone. A block passes an empty string, and the name then
  // comes from `calling` before each of its steps. The model is held by reference and must outlive
  // the recorder.
  recorder(const frame::model_routines& m, std::string single) : model_(m), current_(std::move(single)) {}

  std::vector<std::string> lines;
  // Filled by note_target as routines start. run_case writes these arrays out even when their
  // contents did not change.
  std::set<std::pair<char, std::int32_t>> written;  // arrays the routines that ran compute
  // Keyed by csno. The values are copied when the routine hands them on, so later writes to the
  // array do not alter what is reported.
  std::map<std::int32_t, std::vector<float>> changes;  // update arrays as handed on
  std::string stopped_in;
  std::string stop_code;

  const std::string& current() const { return current_; }

  void calling(std::string_view name) override { current_ = std::string(name); }
  void step_skipped(std::string_view name, char why) override { skip(std::string(name), why); }
  // The routine line has to stand before the rows and counts the routine produces, but its figures
  // are known only at the end. A line with zeros is pushed now and its index kept, for fill_slot
  // to rewrite.
  void routine_started(const frame::identity&) override {
    slot_ = lines.size();
    lines.push_back("routine " + current_ + " ier 0 nzdz 0 nndz 0");
    if (const frame::routine_info* r = frame::find_routine(model_, current_)) note_target(*r);
  }
  // A routine may report its start and then be skipped. Its provisional line is taken out again,
  // so that the result shows a skip and not a run with zero counts.
  void routine_skipped(const frame::identity&, char why) override {
    if (slot_) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*slot_));
      slot_.reset();
    }
    skip(current_, why);
  }
  void routine_finished(const frame::identity&, const frame::eval& ev) override {
    fill_slot(ev.ier, ev.nzdz, ev.nndz);
  }
  // Entries are written as pairs of column and value, so `icn` must be at least as long as `ent`.
  // The number before the colon counts pairs, not words.
  void row(const frame::identity&, std::int32_t row, std::span<const float> ent,
           std::span<const std::int32_t> icn) override {
    std::string s = "row " + current_ + " " + std::to_string(row) + " " + std::to_string(ent.size()) + " :";
    for (std::size_t k = 0; k < ent.size(); ++k) s += " " + std::to_string(icn[k]) + " " + hexf(ent[k]);
    lines.push_back(s);
  }
  void count(const frame::identity&, std::int32_t ceqno, std::int32_t cvcno, float value) override {
    lines.push_back("count " + current_ + " " + std::to_string(ceqno) + " " + std::to_string(cvcno) + " " +
                    hexf(value));
  }
  // A second hand-over for the same csno replaces the first, so the last one is reported.
  void update_changes(const frame::identity& id, std::span<const float> ux) override {
    changes[id.csno].assign(ux.begin(), ux.end());
  }
  // Does not return: it records the error and ends the run through `stop`. The -1 counts tell
  // fill_slot that the routine did not finish; they are written as 0. Codes 31 to 35 report the
  // logarithm number, others the division number.
  bool arith_error(std::int32_t ier) override {
    fill_slot(ier, -1, -1);
    const auto& e = aritherror::state;
    const bool log = ier >= 31 && ier <= 35;
    std::string s = "error " + current_ + " code " + std::to_string(ier) + (log ? " logeno " : " divno ") +
                    std::to_string(log ? e.errorlogeno : e.errordivno) + " rval1 " + hexf(e.errorrval1) +
                    " rval2 " + hexf(e.errorrval2) + " ind";
    // The count of active indices is capped at the size of the name table, so a larger count
    // cannot read past it.
    for (std::int32_t k = 0; k < std::min(e.numactiveind, aritherror::maxactiveind); ++k) {
      const auto i = static_cast<std::size_t>(k);
      s += " " + std::string(e.errorindname[i].trimmed()) + " " + std::to_string(e.errorindval[i + 1]) + " " +
           std::to_string(e.errorindsetno[i]);
    }
    lines.push_back(s);
    stop(std::to_string(ier));
  }
  // Records one line per failing element and lets the run go on. Whether the failures end it is
  // decided in assertion_end.
  bool assertion_failure(const frame::identity&, std::span<const std::int32_t> values,
                         std::span<const std::int32_t>) override {
    std::string s = "assert " + current_;
    for (std::int32_t v : values) s += " " + std::to_string(v);
    lines.push_back(s);
    return true;
  }
  // With doasch 'w' the assertion is made to hold, so the run continues with the failures already
  // in the lines. Otherwise `stop` throws with the code "assert".
  bool assertion_end(const frame::identity&, bool& holds) override {
    if (ngbas1::doasch == 'w') {  // assertions only warn
      holds = true;
      return true;
    }
    stop("assert");
  }
  bool library_submatrix(std::int32_t number) override {
    lines.push_back("lib " + std::to_string(number));
    return true;
  }
  // The library's own statements and the memory control need the model's
  // files: a case gives their results as state.
  bool library_statement(frame::library_action, std::int32_t) override { return true; }
  bool memory_control(std::int32_t, bool) override { return true; }
  void zero_divide_defaults(float zdz, float ndz) override { lines.push_back("zdef " + hexf(zdz) + " " + hexf(ndz)); }
  // The arrays the routines look up, when the case asks for them.
  bool lookups = false;
  // An integer array shares the c names, so kind 'i' is written with a c and marked by the type
  // after it: ('i', 12, {3, 1}) ends in "c00012 i 3 1".
  void array_looked_up(char kind, std::int32_t number, std::span<const std::int32_t> sets) override {
    if (!lookups) return;
    std::string s = "look " + current_ + " " + array_name(kind == 'i' ? 'c' : kind, number) + (kind == 'i' ? " i" : " r");
    for (std::int32_t d : sets) s += " " + std::to_string(d);
    lines.push_back(s);
  }
  // State the routine reads and the case does not give: the run ends, and
  // the case is refused naming what it lacks.
  std::string missing;
  std::string missing_in;
  // The exception unwinds the routine and its callers. run_case sees that `missing` is set and
  // turns the exit into a case_error, so no result is written.
  void missing_state(std::string_view what) override {
    missing = std::string(what);
    missing_in = current_;
    throw rt::ProcessExit(rt::kExitError);
  }
  // The range checks of an update block need the model's ranges: a case
  // names the coefficients whose check fails (the subinterval is redone).
  std::set<std::int32_t> range_failures;
  // A failure clears both flags. A passing check sets `contsi` but leaves `rtsiok` alone, so a
  // failure found earlier in the block is not lost.
  bool range_check(std::int32_t csno, bool& rtsiok, bool& contsi) override {
    lines.push_back("check " + std::to_string(csno));
    const bool fails = range_failures.count(csno) != 0;
    contsi = !fails;
    if (fails) rtsiok = false;
    return true;
  }

 private:
  // Reason 'p' is written as pass and 'e' as doeq; other reasons are written as do.
  void skip(const std::string& name, char why) {
    lines.push_back("skip " + name + (why == 'p' ? " pass" : why == 'e' ? " doeq" : " do"));
  }
  // Rewrites the line reserved by routine_started. Without a reserved line it does nothing. A
  // negative nzdz marks an unfinished routine and leaves the slot open; a finished one closes it,
  // so a later call cannot overwrite its figures.
  void fill_slot(std::int32_t ier, std::int32_t nzdz, std::int32_t nndz) {
    if (!slot_) return;
    std::string& s = lines[*slot_];
    s = "routine " + current_ + " ier " + std::to_string(ier) + " nzdz " + std::to_string(std::max(nzdz, 0)) +
        " nndz " + std::to_string(std::max(nndz, 0));
    if (nzdz >= 0) slot_.reset();
  }
  // Uses the same exception as an exit of the library. The code is stored before the throw, since
  // a non-empty stop_code is how run_case tells this stop from the library's own.
  [[noreturn]] void stop(const std::string& code) {
    stopped_in = current_;
    stop_code = code;
    throw rt::ProcessExit(rt::kExitError);
  }
  // Notes which arrays the starting routine computes. An update routine counts for two, its update
  // array and the coefficient it is applied to; a submatrix routine for none, as its output is the
  // rows.
  void note_target(const frame::routine_info& r) {
    switch (r.fam()) {
      case frame::family::formula:
        if (r.csno > 0) written.insert({'c', r.csno});
        break;
      case frame::family::backsolve:
        if (r.vcno > 0) written.insert({'v', r.vcno});
        break;
      case frame::family::update:
        written.insert({'u', r.csno});
        written.insert({'c', r.csno});
        break;
      case frame::family::submatrix:
        break;
    }
  }

  const frame::model_routines& model_;
  std::string current_;
  // An index and not a pointer, because `lines` may reallocate as records are added.
  std::optional<std::size_t> slot_;
};

// A negative dimension is a fixed extent, so -7 gives 7. A positive one is a set number and gives
// that set's size. Zero, or a number beyond the set table, gives 0. The set sizes must be in the
// tables before this is called.
std::int64_t extent_of(std::int32_t dim) {
  if (dim < 0) return -static_cast<std::int64_t>(dim);
  if (dim == 0 || dim > t::ssz.size()) return 0;
  return std::max<std::int32_t>(t::ssz(dim), 0);
}

// The model array a case record names (cNNNNN, uNNNNN, vNNNNN), if any.
std::optional<std::pair<char, std::int32_t>> model_array(const std::string& name) {
  // Exactly one letter and five digits, so c00031 gives ('c', 31). Names such as cumcol also have
  // six characters and begin with c, but fail the digit test and go on to place_module_array. Five
  // digits keep the number below 100000, which the duplicate marks in apply_state rely on.
  if (name.size() != 6 || (name[0] != 'c' && name[0] != 'u' && name[0] != 'v')) return std::nullopt;
  std::int32_t n = 0;
  for (std::size_t k = 1; k < 6; ++k) {
    if (name[k] < '0' || name[k] > '9') return std::nullopt;
    n = n * 10 + (name[k] - '0');
  }
  return std::make_pair(name[0], n);
}

// The reverse of model_array for numbers of up to five digits. The leading zeros also make the
// sorted result lines follow the numbers.
std::string array_name(char kind, std::int32_t n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%c%05d", kind, n);
  return buf;
}

void check_extents(const at_line<case_array>& a, std::span<const std::int64_t> expected) {
  // The rank is compared first, so the loop does not index past the shorter list. A wrong rank and
  // a wrong extent get the same message, which prints the whole expected shape.
  bool same = a.value.extents.size() == expected.size();
  for (std::size_t d = 0; same && d < expected.size(); ++d) same = a.value.extents[d] == expected[d];
  if (!same) {
    std::string want;
    for (std::int64_t e : expected) want += " " + std::to_string(e);
    throw case_error(a.line, "array " + a.value.name + " does not have the model's shape (rank " +
                                 std::to_string(expected.size()) + ", extents" + want + ")");
  }
}

// An array of the model a case placed: where its elements are, for the
// result file.
struct placed {
  // One of `r` and `i` is set, according to `type`. Both point into memory owned by the storage
  // engine or the runner's store, so the array must not be resized or released while this record
  // is in use.
  char kind;  // 'c', 'u', 'v'
  std::int32_t number;
  char type;  // 'r', 'i'
  std::vector<std::int64_t> extents;
  float* r = nullptr;
  std::int32_t* i = nullptr;
  std::size_t count = 0;
  std::vector<std::uint32_t> before;  // the bits at the start
  // Copies the contents as raw 32-bit words, so that before and after compare by bits: an
  // unchanged NaN counts as equal, and a change from 0.0 to -0.0 counts as a change.
  std::vector<std::uint32_t> bits() const {
    std::vector<std::uint32_t> b(count);
    if (count != 0) std::memcpy(b.data(), r != nullptr ? static_cast<const void*>(r) : static_cast<const void*>(i), count * 4);
    return b;
  }
};

// The layout of array (kind, number): from the program's storage layout,
// else from the model's table of shapes. Extents are those of the case's
// set sizes.
struct expected_shape {
  char type;
  std::vector<std::int64_t> extents;
};
// Empty when the model has no such array. Extents come from the current set sizes, so
// frame::tables::sets must have run before.
std::optional<expected_shape> shape_for(const frame::model_routines& m, char kind, std::int32_t number) {
  expected_shape e;
  if (m.storage != nullptr) {
    namespace st = model_program::storage;
    const st::family f = kind == 'v' ? st::family::variable : kind == 'u' ? st::family::update : st::family::coefficient;
    const model_program::shape* s = st::shape_of(f, number);
    if (s == nullptr) return std::nullopt;
    e.type = s->type == model_program::element::int4 ? 'i' : 'r';
    // A dimension with a set number takes that set's size; one with set 0 has a fixed extent.
    for (const model_program::extent& x : s->dims) e.extents.push_back(x.set != 0 ? extent_of(x.set) : x.fixed);
    return e;
  }
  const frame::array_shape* shape = frame::find_shape(m, kind, number);
  // The table of shapes may have no entry of its own for an update array; it then takes the shape
  // of the coefficient with the same number.
  if (shape == nullptr && kind == 'u') shape = frame::find_shape(m, 'c', number);
  if (shape == nullptr) return std::nullopt;
  e.type = shape->type;
  for (std::int32_t d = 0; d < shape->rank; ++d) e.extents.push_back(extent_of(shape->dims[d]));
  return e;
}

// Existence, kind and extents are checked before any memory is taken, so a refused array allocates
// nothing. A null `store` selects the storage engine.
placed place_model_array(const at_line<case_array>& a, char kind, std::int32_t number, const frame::model_routines& m,
                         frame::array_store* store) {
  const auto shape = shape_for(m, kind, number);
  if (!shape) throw case_error(a.line, "the model has no array " + a.value.name);
  if (a.value.kind != shape->type) {
    throw case_error(a.line, "array " + a.value.name + " is of kind " + std::string(1, shape->type) +
                                 " in the model, not " + std::string(1, a.value.kind));
  }
  check_extents(a, shape->extents);
  placed p{kind, number, shape->type, shape->extents};
  p.count = a.value.words.size();
  if (store == nullptr) {
    // Through the program's storage engine, as the model runs.
    namespace st = model_program::storage;
    const st::family f = kind == 'v' ? st::family::variable : kind == 'u' ? st::family::update : st::family::coefficient;
    rt::errmes_t errmes;
    // Whatever an earlier case in the same process left under this number is dropped first. The
    // allocation then uses t::ssz, the same set sizes the expected extents were worked out from.
    st::release(f, number);
    if (st::allocate(f, number, t::ssz, "RUNNER", errmes) != 0) {
      throw case_error(a.line, "no storage for array " + a.value.name);
    }
    st::array* arr = st::find(f, number);
    if (shape->type == 'i') p.i = arr->i.data();
    else p.r = arr->r.data();
  } else if (shape->type == 'i') {
    auto& v = store->integer(number);
    // The pointer is taken after the assignment, since assign may move the elements.
    v.assign(p.count, 0);
    p.i = v.data();
  } else {
    auto& v = store->real(kind, number);
    v.assign(p.count, 0.0f);
    p.r = v.data();
  }
  for (std::size_t k = 0; k < p.count; ++k) {
    // Both element types are 4 bytes wide, so the low half of the word is the value: fffffffc
    // becomes -4 in an integer array and is taken as a bit pattern in a real one.
    const auto w = static_cast<std::uint32_t>(a.value.words[k]);
    if (p.i != nullptr) p.i[k] = static_cast<std::int32_t>(w);
    else p.r[k] = std::bit_cast<float>(w);
  }
  // Taken after the case's values are in, so a later difference is the work of the run and not of
  // the placing.
  p.before = p.bits();
  return p;
}

// Module arrays a family reads beside the model's own arrays.
void place_module_array(const at_line<case_array>& a) {
  const case_array& v = a.value;
  // Used before v.extents is indexed, so a record of the wrong rank is refused and not read out of
  // bounds.
  auto need = [&](char kind, std::size_t rank) {
    if (v.kind != kind || v.extents.size() != rank) {
      throw case_error(a.line, "array " + v.name + " must be of kind " + std::string(1, kind) + " and rank " +
                                   std::to_string(rank));
    }
  };
  auto ints = [&](rt::farray<std::int32_t, 1>& to) {
    need('i', 1);
    // An extent of 0 still allocates one element, which the loop leaves unset. Elements count from
    // 1 here, hence the shift from the word index.
    to.allocate(std::max<std::int64_t>(v.extents[0], 1));
    for (std::size_t k = 0; k < v.words.size(); ++k) {
      to(static_cast<std::int64_t>(k) + 1) = static_cast<std::int32_t>(static_cast<std::uint32_t>(v.words[k]));
    }
  };
  if (v.name == "colbf") {
    ints(t::colbf);
  } else if (v.name == "rowbf") {
    ints(t::rowbf);
  } else if (v.name == "ncp") {
    ints(t::ncp);
  } else if (v.name == "lhsmap") {
    ints(fvinc5::lhsmap);
  } else if (v.name == "shenv") {
    if (v.kind != 'c' || v.extents.empty() || v.extents.size() > 2) {
      throw case_error(a.line, "array shenv must be of kind c and rank 1 or 2");
    }
    // A rank 1 record is taken as a single mark per column, so its second extent is 1.
    const std::int64_t cols = v.extents[0], marks = v.extents.size() == 2 ? v.extents[1] : 1;
    fvinc5::shenv.allocate(std::max<std::int64_t>(cols, 1), std::max<std::int64_t>(marks, 1));
    // `flat` counts from 0 in storage order, unlike the indexed access used for the rank 1 arrays.
    for (std::size_t k = 0; k < v.words.size(); ++k) fvinc5::shenv.flat(static_cast<std::int64_t>(k)) = static_cast<char>(v.words[k]);
    // The extent as given, not the padded one: an empty array leaves mmncol at 0 although one
    // element is allocated.
    fvinc5::mmncol = static_cast<std::int32_t>(cols);
  } else if (v.name == "xshock") {
    need('r', 1);
    fvinc5::xshock.allocate(std::max<std::int64_t>(v.extents[0], 1));
    for (std::size_t k = 0; k < v.words.size(); ++k) {
      fvinc5::xshock(static_cast<std::int64_t>(k) + 1) = std::bit_cast<float>(static_cast<std::uint32_t>(v.words[k]));
    }
  } else if (v.name == "cumcol") {
    need('r', 2);
    fvinc5::cumcol.allocate(std::max<std::int64_t>(v.extents[0], 1), std::max<std::int64_t>(v.extents[1], 1));
    for (std::size_t k = 0; k < v.words.size(); ++k) {
      fvinc5::cumcol.flat(static_cast<std::int64_t>(k)) = std::bit_cast<float>(static_cast<std::uint32_t>(v.words[k]));
    }
    fvinc5::mmnrow = static_cast<std::int32_t>(v.extents[0]);
  } else {
    throw case_error(a.line, "unknown array: " + v.name);
  }
}

// The settings of the library are global, so each is put back before a case is applied; otherwise
// a second case in the same process would start from the first one's state. This has to come
// before apply_state, which overwrites the defaults with the case's values.
void reset_run_state(const frame::model_routines& m) {
  frame::tables::reset();
  fvinc1::reset_settings();
  fvinc1::method = "euler";
  fvinc1::prelim = false;
  psimmod1::postsimpass2 = psimmod1::postsimpass3 = false;
  ngrun1::rcpueachact = false;
  ngrun1::fstpas = false;
  aritherror::state = {};
  ngbas1::doasch = 'y';
  ngbas1::numassfailpos = 0;
  fvinc5::nsubto = 0;
  fvinc5::nmstsl = 1;
  // Arithmetic problems are counted warnings here: their report names the
  // routine from the current action without the model's table file.
  kxbas1_variables::state.arithmeticproblemfatal = false;
  // No log file: what a routine reports to the terminal (an arithmetic
  // problem, the echo of a block) goes to standard output and the run goes
  // on.
  {
    rt::errmes_t errmes;
    kxslog(false, 0, " ", errmes);
  }
  m_ieee::reset_ieee();
  // Needed before the arrays are placed, as place_model_array looks them up in the installed
  // layout.
  if (m.storage != nullptr) model_program::install_storage(*m.storage);
  ngmnz::reset();
  rt::errmes_t errmes;
  ngmnz::allmnz2("p", kStoreCapacity, kStoreCapacity, kStoreCapacity, errmes);
}

// The order matters. Set sizes come first, since map checks and array extents are worked out from
// them; arrays come before the entry list, which reads ncp, and before cssize, which takes their
// element counts. A case_error may leave the state half applied, which the next reset_run_state
// clears.
void apply_state(const case_data& c, const frame::model_routines& m, frame::array_store* store, settings& s,
                 std::vector<placed>& arrays) {
  // Becomes the highest set number named by the case or the model. If the case gives only set 2
  // with size 3 and the model uses set 5, the sizes are 0, 3, 0, 0, 0.
  std::int32_t nsets = 0;
  for (const auto& x : c.sets) nsets = std::max(nsets, x.value.setno);
  for (const auto& x : c.subsets) nsets = std::max({nsets, x.value.small, x.value.big});
  // Every set an array of the model is laid out over has a size (0 when the
  // case gives none).
  if (m.storage != nullptr) {
    for (const auto* rows : {&m.storage->coefficient_rows, &m.storage->variable_rows}) {
      for (const auto& row : *rows) {
        for (const auto& e : row.s.dims) nsets = std::max(nsets, e.set);
      }
    }
  }
  for (const auto& shape : m.shapes) {
    // Fixed extents are negative in this table, so the maximum passes over them.
    for (std::int32_t d = 0; d < shape.rank; ++d) nsets = std::max(nsets, shape.dims[d]);
  }
  std::vector<std::int32_t> sizes(static_cast<std::size_t>(nsets), 0);
  for (const auto& x : c.sets) sizes[static_cast<std::size_t>(x.value.setno - 1)] = x.value.size;
  frame::tables::sets(sizes);
  // Every map value is checked once, here, against its big set: no routine
  // can then index outside an array through a map.
  for (const auto& x : c.subsets) {
    // A set the case gives no size for counts as 0. A map whose small set is such a set must
    // therefore have no positions, and one into such a big set has no valid position.
    const std::int64_t small = extent_of(x.value.small), big = extent_of(x.value.big);
    if (static_cast<std::int64_t>(x.value.positions.size()) != small) {
      throw case_error(x.line, "subset " + std::to_string(x.value.ssno) + " needs " + std::to_string(small) +
                                   " positions, one per element of set " + std::to_string(x.value.small));
    }
    for (std::int64_t p : x.value.positions) {
      if (p < 1 || p > big) {
        throw case_error(x.line, "position " + std::to_string(p) + " is outside set " +
                                     std::to_string(x.value.big) + " (size " + std::to_string(big) + ")");
      }
    }
    frame::tables::subset(x.value.ssno, x.value.positions);
  }
  // Every subset number a routine may name has an entry: one the case gives
  // no map for has no start (0), which the routines refuse by name rather
  // than read outside the table.
  if (t::ssmpst.size() < kSubsetNumbers) {
    // The larger table starts with 0 everywhere and takes over the starts already set by the
    // subset calls, so this must follow them.
    rt::farray<std::int64_t, 1> starts(kSubsetNumbers);
    starts.fill(0);
    for (std::int64_t k = 1; k <= t::ssmpst.size(); ++k) starts(k) = t::ssmpst(k);
    t::ssmpst = std::move(starts);
  }
  for (const auto& x : c.statement_flags) frame::tables::statement_flag(x.value.number, x.value.flag);
  for (const auto& x : c.variable_flags) frame::tables::variable_flag(x.value.number, x.value.flag);
  for (const auto& x : c.flags) {
    // A name that matches none of these is passed over here. One is "lookups", which belongs to
    // the recorder and is read in run_case once that exists.
    const std::string& n = x.value.name;
    const bool v = x.value.value;
    if (n == "prelim") fvinc1::prelim = v;
    else if (n == "fstpas") s.fstpas = ngrun1::fstpas = v;
    else if (n == "postsimpass2") psimmod1::postsimpass2 = v;
    else if (n == "postsimpass3") psimmod1::postsimpass3 = v;
    else if (n == "echo1") fvinc1::echo1 = v;
    else if (n == "kzc") fvinc1::kzc = v;
    else if (n == "fmrhsc") fvinc1::fmrhsc = v;
    else if (n == "doeq") s.doeq = v;
    else if (n == "strhs") s.strhs = v;
    else if (n == "rcpueachact") ngrun1::rcpueachact = v;
  }
  for (const auto& x : c.reals) {
    // The bits are taken over unchanged, so the default used by the run is exactly the one written
    // in the case.
    const float v = std::bit_cast<float>(x.value.bits);
    (x.value.name == "zdzval" ? fvinc1::zdzval : fvinc1::ndzval) = v;
  }
  for (const auto& x : c.chars) ngbas1::doasch = x.value.value;
  for (const auto& x : c.ints) {
    if (kIntNames.count(x.value.name) == 0) throw case_error(x.line, "unknown integer: " + x.value.name);
    // The values are cast to 32 bits where they are used; refusing larger ones here means that no
    // cast changes a value.
    if (x.value.value < INT32_MIN || x.value.value > INT32_MAX) throw case_error(x.line, "out of range");
    s.ints[x.value.name] = x.value.value;
  }
  fvinc5::nsubto = static_cast<std::int32_t>(s.get("nsubto", 0));
  fvinc5::nmstsl = static_cast<std::int32_t>(s.get("nmstsl", 1));
  // The arrays already placed, one mark per kind and number (five digits):
  // a case may give every array of a model (thousands), so the check of a
  // second one is a look-up.
  std::vector<bool> given(3 * 100000, false);
  const auto mark = [&](char kind, std::int32_t number) {
    // Each kind has a stretch of 100000 marks: c00031 is at 31, u00011 at 100011 and v00013 at
    // 200013. Returns true the first time a pair is seen.
    const std::size_t at = static_cast<std::size_t>(kind == 'c' ? 0 : kind == 'u' ? 1 : 2) * 100000 +
                           static_cast<std::size_t>(number);
    const bool fresh = !given[at];
    given[at] = true;
    return fresh;
  };
  for (const placed& p : arrays) mark(p.kind, p.number);
  for (const auto& a : c.arrays) {
    if (auto id = model_array(a.value.name)) {
      if (!mark(id->first, id->second)) throw case_error(a.line, "a second array " + a.value.name);
      arrays.push_back(place_model_array(a, id->first, id->second, m, store));
    } else {
      place_module_array(a);
    }
  }
  // The entry list of submatrix rows: `int mco`, else the largest variable.
  std::int32_t mco = 1;
  // With ncp holding 2, 5 and 3 the list is made for 5 entries, unless the case says otherwise
  // with `int mco`. Starting from 1 keeps it from being empty when there is no ncp.
  for (std::int64_t k = 1; k <= t::ncp.size(); ++k) mco = std::max(mco, t::ncp(k));
  frame::tables::entry_list(static_cast<std::int32_t>(s.get("mco", mco)));
  // The count table of the condensed system and the tables of the updates.
  std::int32_t neq = 1, nvc = 1, ncs = 1;
  for (const auto& r : m.routines) {
    // The comma makes both maxima depend on the null check, while `ncs` below is raised for every
    // routine. All three start at 1, so the tables have at least one element.
    if (r.counts != nullptr) neq = std::max(neq, r.counts->ceqno), nvc = std::max(nvc, r.counts->cvcno);
    ncs = std::max(ncs, r.csno);
  }
  frame::tables::counts(neq, nvc);
  t::ceqrinfo.fill(-1.0f);
  t::dwkpos.allocate(ncs);
  t::cssize.allocate(ncs);
  for (const placed& p : arrays) {
    // The bound matters because the model may have a coefficient numbered above the highest csno
    // of its routines, for which cssize has no element.
    if (p.kind == 'c' && p.number <= ncs) t::cssize(p.number) = static_cast<std::int64_t>(p.count);
  }
}

// Fills a context for each of the four families, though one is used, because the family is known
// only after the target is looked up. Settings the case leaves out get the fallbacks given here.
void run_target(const case_data& c, const frame::model_routines& m, const settings& s, rt::errmes_t& errmes) {
  const auto i32 = [&](const char* name, std::int64_t fallback) { return static_cast<std::int32_t>(s.get(name, fallback)); };
  frame::formula_context fc(errmes);
  fc.axtun = i32("axtun", 0);
  fc.fstpas = s.fstpas;
  frame::submatrix_context sc(errmes);
  sc.ewkun = i32("ewkun", 0);
  sc.kstep = i32("kstep", 1);
  sc.kstepa = i32("kstepa", 1);
  sc.axsun = i32("axsun", 0);
  // One axtun value goes to all four contexts, so the families agree on it.
  sc.axtun = fc.axtun;
  sc.strhs = s.strhs;
  sc.doeq = s.doeq;
  frame::backsolve_context bc(errmes);
  bc.ksint = i32("ksint", 1);
  bc.nsint = i32("nsint", 1);
  bc.ksinta = i32("ksinta", 1);
  bc.column = i32("column", 1);
  bc.axtun = fc.axtun;
  bc.cwkun = i32("cwkun", 0);
  bc.fstpas = s.fstpas;
  frame::update_context uc(errmes);
  uc.ksinta = bc.ksinta;
  uc.kmstsl = i32("kmstsl", 1);
  uc.dwkun = i32("dwkun", 0);
  uc.kstep = i32("kstep", 1);
  uc.nstep = i32("nstep", 1);
  uc.kstepa = i32("kstepa", 1);
  uc.axtun = fc.axtun;

  if (c.is_block) {
    const frame::block_info* b = frame::find_block(m, c.target);
    // Thrown while the recorder is installed; the general handler in run_case removes it and
    // passes the error on with the line of the block record.
    if (b == nullptr) throw case_error(c.routine_line, "the model has no block " + c.target);
    // The first entry that is set is the one called, so a block runs with a single family's
    // context.
    if (b->run.formula) b->run.formula(fc);
    else if (b->run.submatrix) b->run.submatrix(sc);
    else if (b->run.backsolve) b->run.backsolve(bc);
    else if (b->run.update) b->run.update(uc);
    return;
  }
  const frame::routine_info* r = frame::find_routine(m, c.target);
  if (r == nullptr) throw case_error(c.routine_line, "the model has no routine " + c.target);
  if (r->run.formula) r->run.formula(fc);
  else if (r->run.submatrix) r->run.submatrix(sc);
  else if (r->run.backsolve) r->run.backsolve(bc);
  else if (r->run.update) r->run.update(uc);
}

}  // namespace

// Resets, applies the case, runs the target under a recorder, then puts the result together. A
// stop in the run is part of the result, while a case that does not fit the model throws
// case_error.
std::vector<std::string> run_case(const case_data& c, const frame::model_routines& m) {
  reset_run_state(m);
  // A model with a storage layout has its arrays placed in the storage
  // engine; one without, in a store of the runner's own.
  std::optional<frame::array_store> own;
  // Lives to the end of the function, as the placed arrays point into it and are read after the
  // run.
  if (m.storage == nullptr) own.emplace();
  settings s;
  std::vector<placed> arrays;
  apply_state(c, m, own ? &*own : nullptr, s, arrays);

  recorder rec(m, c.is_block ? std::string() : c.target);
  for (const auto& f : c.range_failures) rec.range_failures.insert(f.value);
  for (const auto& f : c.flags) {
    if (f.value.name == "lookups") rec.lookups = f.value.value;
  }
  rt::errmes_t errmes;
  // The seam holds a plain pointer to this local recorder, so every way out below clears it;
  // otherwise later library calls would reach a destroyed object.
  frame::seam::current = &rec;
  // An exception skips the pops of the names the routines pushed. The depth is kept so that the
  // stack can be put back on each way out.
  const std::int32_t depth = kx_callinfo::cinfo.stack_ptr;
  try {
    run_target(c, m, s, errmes);
  } catch (const rt::ProcessExit&) {
    // Tested before the stop code, because missing_state throws the same exception but means that
    // the case is refused, not that the run stopped.
    if (!rec.missing.empty()) {
      frame::seam::current = nullptr;
      kx_callinfo::cinfo.stack_ptr = depth;
      const std::string who = rec.missing_in.empty() ? c.target : rec.missing_in;
      throw case_error(c.routine_line, who + " needs " + rec.missing + ", which the case does not give");
    }
    // No code means that the library itself ended the run. The line then names the routine last
    // called, with "stop" in place of a code.
    if (rec.stop_code.empty()) {
      rec.stopped_in = rec.current();
      rec.stop_code = "stop";
    }
    rec.lines.push_back("stop " + rec.stopped_in + " " + rec.stop_code);
  } catch (...) {
    frame::seam::current = nullptr;
    kx_callinfo::cinfo.stack_ptr = depth;
    throw;
  }
  frame::seam::current = nullptr;
  kx_callinfo::cinfo.stack_ptr = depth;  // a stop leaves the routine's names pushed

  // Arrays the run wrote: those the routines that ran compute, and any
  // whose contents changed; an update array as it was handed on.
  std::vector<std::string> written;
  for (const placed& p : arrays) {
    const bool target = rec.written.count({p.kind, p.number}) != 0;
    const bool handed_on = p.kind == 'u' && rec.changes.count(p.number) != 0;
    // An array that was only read has the same bits as before and is left out.
    if (!target && !handed_on && p.bits() == p.before) continue;
    std::string l = "array " + array_name(p.kind, p.number) + " " + std::string(1, p.type) + " " +
                    std::to_string(p.extents.size());
    for (std::int64_t e : p.extents) l += " " + std::to_string(e);
    l += " :";
    if (handed_on) {
      // The copy made at the hand-over is written, not the present contents of the array.
      for (float x : rec.changes.at(p.number)) l += " " + hexf(x);
    } else if (p.i != nullptr) {
      for (std::size_t k = 0; k < p.count; ++k) l += " " + std::to_string(p.i[k]);
    } else {
      for (std::size_t k = 0; k < p.count; ++k) l += " " + hexf(p.r[k]);
    }
    written.push_back(l);
  }
  // Names have a fixed width, so sorting the text orders the arrays by letter and then by number,
  // whatever order the case gave them in. The run's own lines keep the order in which they
  // happened.
  std::sort(written.begin(), written.end());
  std::vector<std::string> out{"fxresult 1"};
  out.insert(out.end(), rec.lines.begin(), rec.lines.end());
  out.insert(out.end(), written.begin(), written.end());
  return out;
}

// Returns 0 when the result is written, 2 when the case is refused and 1 for other failures. The
// result file is opened only after the run, so a refused case leaves an existing one untouched.
int run_files(const std::string& case_path, const std::string& result_path, const frame::model_routines& m,
              std::ostream& err) {
  std::ifstream in(case_path);
  if (!in) {
    err << "cannot read the case file " << case_path << "\n";
    return 1;
  }
  std::vector<std::string> lines;
  try {
    const case_data c = read_case(in);
    lines = run_case(c, m);
  } catch (const case_error& e) {
    err << case_path << ": " << e.what() << "\n";
    return 2;
  } catch (const rt::ProcessExit& e) {
    err << "the run stopped outside a routine (exit code " << e.code() << ")\n";
    return 1;
  }
  // Binary mode keeps line ends as a single '\n' on every platform, so results can be compared
  // byte for byte.
  std::ofstream out(result_path, std::ios::binary | std::ios::trunc);
  for (const std::string& l : lines) out << l << '\n';
  // Writes are buffered, so a full disk may show only when they are flushed; the stream is tested
  // after that, and again after closing.
  out.flush();
  if (!out) {
    err << "cannot write the result file " << result_path << "\n";
    return 1;
  }
  out.close();
  if (!out) {
    err << "cannot write the result file " << result_path << "\n";
    return 1;
  }
  return 0;
}

// An ordinary function in this namespace, not the entry point of a program: the caller passes on
// its arguments together with the tables of its model.
int main(int argc, char** argv, const frame::model_routines& m) {
  if (argc != 3) {
    std::cerr << "usage: " << (argc > 0 ? argv[0] : "runner") << " CASE-FILE RESULT-FILE\n";
    return 1;
  }
  // Sets up the call stack record before run_case reads its depth.
  kx_callinfo::init_callinfo(0.05f, 55, {});
  return run_files(argv[1], argv[2], m, std::cerr);
}

}  // namespace runner
