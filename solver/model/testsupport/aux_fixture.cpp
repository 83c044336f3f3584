/*
 * Turns an in-memory aux_model into the files a test reads back: a table file made of named
 * headers, and a stream of statement records. aux_fixture::use_model comes first, because it
 * stores the model, derives the counts and flags in v from it, and builds the statement records.
 * axt_headers then flattens the model into an ordered list of axt_header values, which header_list
 * collects and an optional hook may alter before anything is written. write_har_headers pads that
 * list into fixed-size buffers and writes it inside write_new_har_file, which owns the opening,
 * indexing and closing of the unit. Integer matrices are column-major throughout, and lists of
 * varying length travel as one joined list beside a header of counts.
 */
#include "solver/model/testsupport/aux_fixture.h"

#include <algorithm>
#include <filesystem>
#include <numeric>

namespace kx_testing {

// Shortens a header by one row while keeping rows in step with the data, so the result is still a
// consistent header, just a smaller one. A positive clen marks a character header; otherwise the
// integers are the data. A header that is already empty stays empty.
void axt_header::drop_last() {
  if (clen > 0) {
    if (!strings.empty()) strings.pop_back();
    // Recomputed from the strings instead of decremented, so rows comes out as 0 when there was
    // nothing to drop.
    rows = static_cast<std::int32_t>(strings.size());
    return;
  }
  if (rows == 0) return;
  // Column-major: drop the last row of every column.
  std::vector<std::int32_t> kept;
  // The last row is not contiguous in column-major order, so cutting the tail of ints would damage
  // the last column only. With rows 3, cols 2 and ints 1 2 3 4 5 6, the kept values are 1 2 4 5.
  for (std::int32_t c = 0; c < cols; ++c)
    for (std::int32_t r = 0; r < rows - 1; ++r) kept.push_back(ints[static_cast<std::size_t>(c * rows + r)]);
  ints = std::move(kept);
  // Lowered only after the copy, because the index c * rows + r needs the old row count as its
  // stride.
  --rows;
}

// Returns the first match as a reference into hs, so a caller can edit the header in place. Adding
// or removing headers afterwards can invalidate that reference. An absent name throws, so a
// misspelt name stops the test instead of leaving the list unchanged.
axt_header& header_named(std::vector<axt_header>& hs, std::string_view name) {
  for (auto& h : hs)
    if (h.name == name) return h;
  throw std::runtime_error("no header " + std::string(name) + " in the fixture");
}

// Removes every header with this name and keeps the order of the rest. Unlike header_named, a name
// that is not there is silently accepted.
void omit_header(std::vector<axt_header>& hs, std::string_view name) {
  std::erase_if(hs, [&](const axt_header& h) { return h.name == name; });
}

namespace {

// Header dimensions and the counts in v are 32-bit signed, so sizes are narrowed here in one
// place.
template <class T>
std::int32_t n_of(const std::vector<T>& v) {
  return static_cast<std::int32_t>(v.size());
}

// Collects the headers of one table file in the order they are written.
struct header_list {
  // Insertion order is file order: each helper below appends one header, so moving a call in
  // axt_headers moves the header in the file.
  std::vector<axt_header> hs;

  // Values are stored at their own length; padding and cutting to clen happen later, in
  // write_har_headers.
  void strings(std::string name, std::int32_t clen, std::vector<std::string> values) {
    axt_header h{.name = std::move(name), .clen = clen};
    // Must be counted before the next line moves the values away.
    h.rows = n_of(values);
    h.strings = std::move(values);
    hs.push_back(std::move(h));
  }
  // Builds one string per row from whatever field returns; the text overloads let the same call
  // serve single-character fields and string fields.
  template <class Rows, class F>
  void chars(std::string name, std::int32_t clen, const Rows& rows, F field) {
    std::vector<std::string> v;
    for (const auto& r : rows) v.push_back(text(field(r)));
    strings(std::move(name), clen, std::move(v));
  }
  void ints(std::string name, std::vector<std::int32_t> values, std::int32_t cols = 1) {
    axt_header h{.name = std::move(name)};
    h.cols = cols;
    // Rows follow from the number of values: 14 values in 7 columns give 2 rows. The test on cols
    // avoids a division by zero, and an empty list gives 0 rows.
    h.rows = cols > 0 ? n_of(values) / cols : 0;
    h.ints = std::move(values);
    hs.push_back(std::move(h));
  }
  template <class Rows, class F>
  void column(std::string name, const Rows& rows, F field) {
    std::vector<std::int32_t> v;
    for (const auto& r : rows) v.push_back(field(r));
    ints(std::move(name), std::move(v));
  }
  // Seven integers per entry: an entries x 7 matrix.
  template <class Rows, class F>
  void seven(std::string name, const Rows& rows, F field) {
    std::vector<std::int32_t> v;
    // The column loop is outermost to get column-major order: two entries a and b come out as a0
    // b0 a1 b1 and so on up to a6 b6.
    for (int c = 0; c < 7; ++c)
      for (const auto& r : rows) v.push_back(field(r)[static_cast<std::size_t>(c)]);
    ints(std::move(name), std::move(v), 7);
  }
  void one(std::string name, std::int32_t value) { ints(std::move(name), {value}); }
  // Lists of the objects laid out one object after another.
  template <class Rows, class F>
  void pool(std::string name, const Rows& rows, F list) {
    std::vector<std::int32_t> v;
    for (const auto& r : rows) {
      // The lambdas passed in return the list by value; binding it to a const reference keeps that
      // copy alive for both iterators.
      const auto& l = list(r);
      v.insert(v.end(), l.begin(), l.end());
    }
    ints(std::move(name), std::move(v));
  }

  static std::string text(char c) { return std::string(1, c); }
  static std::string text(const std::string& s) { return s; }
};

}  // namespace

// Flattens the model into headers without changing the fixture. Some groups are left out when
// their list is empty, while others are always written and then have 0 rows, so the guards decide
// which headers exist in the file. Header names and widths must match what the reader asks for.
std::vector<axt_header> aux_fixture::axt_headers() const {
  const aux_model& m = model;
  header_list l;
  using S = aux_model;

  // Identity headers.
  l.strings("DTXT", 40, {datext.empty() ? datepg : datext});
  l.strings("90CD", 1, {ch90cd});
  std::int32_t rel = release;
  // A release of 0 means the fixture sets none, so the number is taken from kxruni after relinf
  // has run. Any other value is written as it stands, which lets a test choose its own release
  // number.
  if (rel == 0) {
    rt::errmes_t errmes;
    rt::ftext<80> text;
    relinf(text, errmes);
    rel = kxruni.kxrcni(14);
  }
  l.ints("XXPR", {1, rel});
  l.strings("XXCP", 6, {compiler});
  if (with_tsfn) l.strings("TSFN", 256, {nrofile, stifile});

  // Read by the main program at start-up.
  l.one("COPR", m.copr);
  l.one("TPCR", n_of(m.csvrst));
  // The orchestrator reads the 5th and 6th counts (logical files, reads) and
  // the program flags; the solver reads the 11th.
  std::vector<std::int32_t> pgcn(13, 0);
  // Positions in the comment above count from 1, so the 5th, 6th and 11th counts are elements 4, 5
  // and 10. The remaining ten stay 0.
  pgcn[4] = n_of(m.files);
  pgcn[5] = n_of(m.reads);
  pgcn[10] = n_of(m.updates);
  l.ints("PGCN", pgcn);
  // Of the five flags only the first depends on the model: it is y when there are updates, which
  // is also when the UD headers below are written.
  l.strings("PGAC", 1, {m.updates.empty() ? "n" : "y", "n", "n", "n", "n"});
  if (!m.updates.empty()) {
    l.chars("UDTP", 1, m.updates, [](const S::update& u) { return u.udtp; });
    l.column("UDLC", m.updates, [](const S::update& u) { return u.udlscn; });
    l.column("UDNC", m.updates, [](const S::update& u) { return n_of(u.cvi); });
    std::vector<std::int32_t> starts;
    std::int32_t at = 1;
    for (const auto& u : m.updates) {
      // Start positions count from 1 and point into the joined list UDCV. Updates with 2, 0 and 3
      // values start at 1, 3 and 3, so an empty update shares its start with the next one and UDNC
      // is needed to tell them apart.
      starts.push_back(at);
      at += n_of(u.cvi);
    }
    l.ints("UDCP", starts);
    l.pool("UDCV", m.updates, [](const S::update& u) { return u.cvi; });
  }
  // The count is written even when it is 0, while the three lists that depend on it appear only
  // when there are mappings.
  l.one("NOMF", n_of(m.mappings));
  if (!m.mappings.empty()) {
    l.column("MFDM", m.mappings, [](const S::mapping& x) { return x.mfdomain; });
    l.column("MFCD", m.mappings, [](const S::mapping& x) { return x.mfcodomain; });
    l.chars("MFGT", 1, m.mappings, [](const S::mapping& x) { return x.mfneededforngorfv; });
  }
  l.strings("CITS", 1, {std::string(1, m.cits)});
  l.strings("SVFM", 1, {std::string(1, m.svfm)});
  l.one("MXDP", m.mxdp);
  // Stands apart from the other coefficient headers further down, so it repeats their emptiness
  // test.
  if (!m.coefficients.empty()) l.chars("CSRC", 1, m.coefficients, [](const S::coefficient& c) { return c.csrc; });

  // Statements and formulas.
  l.chars("IGTP", 2, m.statements, [](const S::statement& s) { return s.igtp; });
  l.column("IGLN", m.statements, [](const S::statement& s) { return s.iglno; });
  l.column("IGCN", m.statements, [](const S::statement& s) { return s.igcno; });
  // NCSR holds the lengths that split CSRI per statement; FSLM and FMLM below are paired in the
  // same way for formulas.
  l.column("NCSR", m.statements, [](const S::statement& s) { return n_of(s.csr); });
  l.pool("CSRI", m.statements, [](const S::statement& s) { return s.csr; });
  l.chars("IGPS", 1, m.statements, [](const S::statement& s) { return s.igpostsim; });
  l.column("IGTN", m.statements, [](const S::statement& s) { return s.igtbn; });
  l.chars("FMHR", 1, m.formulas, [](const S::formula& f) { return f.fmhasras; });
  l.column("FSLM", m.formulas, [](const S::formula& f) { return n_of(f.lhsmap); });
  l.pool("FMLM", m.formulas, [](const S::formula& f) { return f.lhsmap; });
  l.chars("FMIN", 1, m.formulas, [](const S::formula& f) { return f.fminit; });
  l.column("FMLC", m.formulas, [](const S::formula& f) { return f.fmlscn; });
  l.chars("FMTP", 1, m.formulas, [](const S::formula& f) { return f.fmtp; });
  l.chars("FMRA", 1, m.formulas, [](const S::formula& f) { return f.fmhasrandom; });

  // Loops.
  l.one("NMLP", n_of(m.loops));
  // igno is a statement number counted from 1; statement_records uses the same number to find the
  // loop belonging to a loop statement.
  l.column("LPIG", m.loops, [](const S::loop& x) { return x.igno; });
  l.column("LPIN", m.loops, [](const S::loop& x) { return x.indexnumber; });
  l.column("LPSN", m.loops, [](const S::loop& x) { return x.setnumber; });
  l.column("LPMI", m.loops, [](const S::loop& x) { return x.matchingigno; });
  l.chars("LPBE", 1, m.loops, [](const S::loop& x) { return x.beginendtype; });
  l.chars("LPNM", 32, m.loops, [](const S::loop& x) { return x.loopname; });
  l.column("LPLV", m.loops, [](const S::loop& x) { return x.looplevel; });

  l.strings("INNM", 12, m.innam);
  l.chars("FMIU", 1, m.formulas, [](const S::formula& f) { return f.fminitwrudv; });
  l.column("FMIF", m.formulas, [](const S::formula& f) { return f.fminitwrudvfileno; });
  l.chars("FMIH", 4, m.formulas, [](const S::formula& f) { return f.fminitwrudvheader; });
  l.chars("FMIL", 70, m.formulas, [](const S::formula& f) { return f.fminitwrudvlongname; });

  // Coefficients.
  if (!m.coefficients.empty()) {
    const auto& c = m.coefficients;
    using C = S::coefficient;
    l.chars("CSNM", 12, c, [](const C& x) { return x.csnam; });
    // CNIN gives the number of sets of each coefficient, and CSTN holds their numbers joined
    // together.
    l.column("CNIN", c, [](const C& x) { return n_of(x.sets); });
    l.pool("CSTN", c, [](const C& x) { return x.sets; });
    l.chars("CSOW", 1, c, [](const C& x) { return x.csow; });
    l.chars("CSSM", 1, c, [](const C& x) { return x.cssmch; });
    l.chars("CSTP", 1, c, [](const C& x) { return x.cstp; });
    l.chars("CSAS", 1, c, [](const C& x) { return x.csas; });
    l.chars("CSVT", 1, c, [](const C& x) { return x.csvpqtype; });
    l.column("CSCL", c, [](const C& x) { return x.cschlen; });
    l.chars("CSNU", 1, c, [](const C& x) { return x.csnud; });
    l.column("CSMD", c, [](const C& x) { return x.csmpdm; });
    l.column("CSMC", c, [](const C& x) { return x.csmpcd; });
    l.chars("CSIU", 1, c, [](const C& x) { return x.csiufm; });
    l.column("CSDI", c, [](const C& x) { return x.csdif; });
    l.chars("CSLB", 80, c, [](const C& x) { return x.cslb; });
    l.column("CSRP", c, [](const C& x) { return x.csvrp; });
    // Runs over m.csvrst and not over the coefficients, so its length is the count written as TPCR
    // and may differ from that of its neighbours.
    l.chars("CSRT", 1, m.csvrst, [](char x) { return x; });
    l.one("NUCS", m.numucs);
    l.chars("CSPI", 1, c, [](const C& x) { return x.cspostsim; });
    l.chars("CSMT", 2, c, [](const C& x) { return x.csmptp; });
  }

  // Sets and their expressions.
  if (!m.sets.empty()) {
    const auto& s = m.sets;
    using T = S::set;
    l.chars("STNM", 12, s, [](const T& x) { return x.stnam; });
    l.column("SZUB", s, [](const T& x) { return x.stszub; });
    l.column("ELAD", s, [](const T& x) { return x.stadd; });
    l.chars("STLB", 80, s, [](const T& x) { return x.stlb; });
    l.chars("STEH", 4, s, [](const T& x) { return x.stelhd; });
    l.column("STEF", s, [](const T& x) { return x.stelfn; });
    l.chars("ELST", 1, s, [](const T& x) { return x.stelst; });
    l.chars("STTP", 1, s, [](const T& x) { return x.sttp; });
    l.column("STIS", s, [](const T& x) { return x.stiscn; });
    l.column("STIE", s, [](const T& x) { return x.stiecn; });
    l.column("STSI", s, [](const T& x) { return x.stisin; });
    l.column("STEI", s, [](const T& x) { return x.stiein; });
    l.chars("STTM", 6, s, [](const T& x) { return x.stistm; });
    l.column("STZC", s, [](const T& x) { return x.stszcn; });
    l.chars("STZS", 1, s, [](const T& x) { return x.stszst; });
    l.chars("STPS", 1, s, [](const T& x) { return x.stpostsim; });
  }
  // Depends on a switch in the model and not on whether sets exist, so with the switch on and no
  // sets the four headers are still written, with 0 rows.
  if (m.with_setexp) {
    using T = S::set;
    l.column("NTSE", m.sets, [](const T& x) { return n_of(x.setexp); });
    l.pool("SXPA", m.sets, [](const T& x) { return x.setexp; });
    l.column("NSSG", m.sets, [](const T& x) { return n_of(x.singletons); });
    std::vector<std::string> names;
    // Names are joined set by set in the order used for NSSG, whose counts are needed to divide
    // them again.
    for (const auto& x : m.sets) names.insert(names.end(), x.singletons.begin(), x.singletons.end());
    l.strings("SSGA", 12, names);
  }

  // Subsets.
  {
    using U = S::subset;
    const auto& s = m.subsets;
    // There is no emptiness test here: a model without subsets still gets these six headers, each
    // with 0 rows.
    l.column("SSLS", s, [](const U& x) { return x.ssltsn; });
    l.column("SSBS", s, [](const U& x) { return x.ssbgsn; });
    l.column("SSEF", s, [](const U& x) { return x.ssenfn; });
    l.chars("SSEH", 4, s, [](const U& x) { return x.ssenhd; });
    l.chars("SSPS", 1, s, [](const U& x) { return x.sspostsim; });
    l.chars("SSTP", 1, s, [](const U& x) { return x.sstp; });
  }

  // Logical files; FLUS always, one entry more than there are files.
  {
    using F = S::file;
    const auto& f = m.files;
    if (!f.empty()) {
      l.chars("FLSM", 1, f, [](const F& x) { return x.flsm; });
      l.chars("FLTP", 3, f, [](const F& x) { return x.fltyp; });
      l.chars("FLST", 1, f, [](const F& x) { return x.flstat; });
      l.chars("FLFM", 1, f, [](const F& x) { return x.flfm; });
      l.chars("FLLN", 20, f, [](const F& x) { return x.fllnam; });
      l.chars("FLAN", 40, f, [](const F& x) { return x.flanam; });
      l.chars("FLLB", 80, f, [](const F& x) { return x.fllb; });
      l.chars("FLTO", 3, f, [](const F& x) { return x.fltoo; });
      l.chars("FLSP", 1, f, [](const F& x) { return x.flspsp; });
    }
    std::vector<std::string> us;
    for (const auto& x : f) us.emplace_back(1, x.fludst);
    // The extra entry goes last, after those of the files. Two files give three entries, and a
    // model without files still gets one.
    us.emplace_back(1, m.fludst_last);
    l.strings("FLUS", 1, us);
  }

  // Reads, transfers, writes, displays.
  if (!m.reads.empty()) {
    using R = S::read;
    const auto& r = m.reads;
    l.column("RDFN", r, [](const R& x) { return x.rdfln; });
    l.seven("RDAG", r, [](const R& x) { return x.rdarg; });
    l.seven("RDEI", r, [](const R& x) { return x.rdseteltisin; });
    l.chars("RDIN", 1, r, [](const R& x) { return x.rdinit; });
    l.chars("RDHD", 4, r, [](const R& x) { return x.rdhd; });
    l.chars("RDTP", 1, r, [](const R& x) { return x.rdtp; });
    l.chars("RDLN", 70, r, [](const R& x) { return x.rdlnm; });
    l.chars("RDIH", 1, r, [](const R& x) { return x.rdifheaderexists; });
  }
  if (!m.transfers.empty()) {
    using R = S::transfer;
    const auto& r = m.transfers;
    l.column("TRF1", r, [](const R& x) { return x.trfln1; });
    l.column("TRF2", r, [](const R& x) { return x.trfln2; });
    l.chars("TRHD", 4, r, [](const R& x) { return x.trhd; });
    l.chars("TRIH", 1, r, [](const R& x) { return x.trifheaderexists; });
  }
  if (!m.writes.empty()) {
    using W = S::write;
    const auto& w = m.writes;
    l.column("WRFN", w, [](const W& x) { return x.wrfln; });
    l.chars("WRHD", 4, w, [](const W& x) { return x.wrhd; });
    l.chars("WRVL", 1, w, [](const W& x) { return x.wrvltp; });
    l.chars("WRLN", 70, w, [](const W& x) { return x.wrln; });
    l.chars("WRLB", 80, w, [](const W& x) { return x.wrlb; });
    l.seven("WRAG", w, [](const W& x) { return x.wrarg; });
    l.seven("WREI", w, [](const W& x) { return x.wrseteltisin; });
    l.column("WRCN", w, [](const W& x) { return x.wrcsn; });
    l.chars("WRTB", 1, w, [](const W& x) { return x.wrtabletype; });
    l.column("WRTN", w, [](const W& x) {
      // A count of 0 or more in numcvwritetable is written as given, even if it differs from the
      // length of the list; a negative one means the length is used. This lets a test set the
      // count independently of the data.
      return x.numcvwritetable >= 0 ? x.numcvwritetable : n_of(x.cvwritetable);
    });
    std::vector<std::int32_t> cv;
    for (const auto& x : w)
      if (x.wrtabletype != 'n') cv.insert(cv.end(), x.cvwritetable.begin(), x.cvwritetable.end());
    // Joined from the writes whose wrtabletype is not 'n'; a list held by an 'n' write stays out
    // of the file.
    l.ints("WRCV", cv);
    l.chars("WRVR", 1, w, [](const W& x) { return x.wrvar; });
    l.chars("WRTP", 1, w, [](const W& x) { return x.wrtp; });
    l.chars("WRMT", 1, w, [](const W& x) { return x.wrmaptp; });
  }
  if (!m.displays.empty()) {
    using D = S::display;
    const auto& d = m.displays;
    l.chars("DSLB", 80, d, [](const D& x) { return x.dslb; });
    l.seven("DSAG", d, [](const D& x) { return x.dsarg; });
    l.seven("DSEI", d, [](const D& x) { return x.dsseteltisin; });
    l.column("DSCN", d, [](const D& x) { return x.dscsn; });
  }

  // Variables, equations, complementarities.
  if (!m.variables.empty()) {
    using V = S::variable;
    const auto& v = m.variables;
    l.chars("VCNM", 15, v, [](const V& x) { return x.vcnam; });
    l.chars("VCST", 1, v, [](const V& x) { return x.vcstat; });
    l.column("VNIN", v, [](const V& x) { return n_of(x.sets); });
    // VSTN is split by VNIN, and CSMV further down by NCSV.
    l.pool("VSTN", v, [](const V& x) { return x.sets; });
    l.chars("VCPG", 1, v, [](const V& x) { return x.vcpgch; });
    l.chars("VCLB", 80, v, [](const V& x) { return x.vclb; });
    l.column("NCSV", v, [](const V& x) { return n_of(x.csm); });
    l.pool("CSMV", v, [](const V& x) { return x.csm; });
    l.column("VCLV", v, [](const V& x) { return x.vclev; });
    l.chars("VCLC", 16, v, [](const V& x) { return x.vclevc; });
    l.chars("VCVT", 1, v, [](const V& x) { return x.vcvpqtype; });
    l.column("VCBE", v, [](const V& x) { return x.vcbseq; });
    l.chars("VCTP", 1, v, [](const V& x) { return x.vctp; });
    l.chars("VCHO", 1, v, [](const V& x) { return x.vchasios; });
    // CVTP and BVTP take their lengths from m.cvctp and m.bvctp, not from the number of variables,
    // although they are written only when there are variables.
    l.chars("CVTP", 1, m.cvctp, [](char x) { return x; });
    l.chars("BVTP", 1, m.bvctp, [](char x) { return x; });
  }
  if (!m.equations.empty()) {
    using E = S::equation;
    const auto& e = m.equations;
    l.chars("EQNM", 20, e, [](const E& x) { return x.eqnam; });
    l.chars("EQLB", 80, e, [](const E& x) { return x.eqlb; });
    l.chars("EQST", 1, e, [](const E& x) { return x.eqstat; });
    l.column("ENIN", e, [](const E& x) { return n_of(x.sets); });
    l.pool("ESTN", e, [](const E& x) { return x.sets; });
    l.chars("EQPG", 1, e, [](const E& x) { return x.eqpgch; });
    l.column("ENSB", e, [](const E& x) { return x.eqnsubmat; });
    l.ints("EOIN", m.eqoccinfo);
    l.ints("VOIN", m.vcoccinfo);
    l.ints("VOSI", m.vcoccsinfo);
  }
  {
    // CPIN: 11 rows, one column per complementarity.
    std::vector<std::int32_t> cp;
    for (const auto& c : m.complementarities) cp.insert(cp.end(), c.cpint.begin(), c.cpint.end());
    axt_header h{.name = "CPIN"};
    // Set by hand because ints() would derive 0 rows from 0 columns, whereas this header keeps its
    // 11 rows even without complementarities. Each cpint forms one column, so appending them one
    // after another already gives column-major order; two of them make 22 values.
    h.rows = 11;
    h.cols = n_of(m.complementarities);
    h.ints = std::move(cp);
    l.hs.push_back(std::move(h));
    l.chars("CPCH", 63, m.complementarities, [](const S::complementarity& c) { return c.cpchar; });
  }

  l.hs.insert(l.hs.end(), extra_headers.begin(), extra_headers.end());
  // Runs last, on the finished list with the extra headers included, so the hook can change, drop
  // or reorder any header. It works on the local list, and the model itself is untouched.
  if (spoil_axt) spoil_axt(l.hs);
  return l.hs;
}

void aux_fixture::write_axt(const std::string& name, std::int32_t unit) const {
  write_har_headers(name, axt_headers(), unit);
}

// Wraps the caller's write in the steps a header file needs: the unit is opened, then gets its
// index, and the index is removed before the unit is closed. A failed open or close is reported by
// throwing.
void write_new_har_file(const std::string& name, std::int32_t unit,
                        const std::function<void(rt::errmes_t& errmes)>& write) {
  rt::errmes_t errmes;
  const rt::io_status opened = rt::open_unit(unit, {.name = name,
                                                     .status = rt::open_status::replace,
                                                     .access = rt::access_mode::stream,
                                                     .form = rt::form_kind::unformatted});
  if (!opened.ok()) {
    // The run-time's text ends with the system's reason ("...: Permission denied").
    const std::size_t at = opened.message.rfind(": ");
    throw std::runtime_error("cannot write " + name + ": " +
                             (at == std::string::npos ? opened.message : opened.message.substr(at + 2)));
  }
  har_files::ensure_har_file_index(unit);
  // The fixture's writes are not the test's output.
  rt::ftext<5> echo;
  // The current setting is read before it is switched off, so that the call after write can put
  // back exactly what the test had.
  kxeha(echo, errmes);
  kxseha("off", errmes);
  write(errmes);
  kxseha(echo.view(), errmes);
  har_files::remove_har_file_index(unit);
  if (!rt::close_unit(unit).ok()) throw std::runtime_error("cannot close " + name);
}

// Writes the headers in list order. A character header takes its row count from the strings
// themselves, while an integer header uses its rows and cols fields, so altering rows in a header
// affects only the integer kind.
void write_har_headers(const std::string& name, const std::vector<axt_header>& hs, std::int32_t unit) {
  write_new_har_file(name, unit, [&](rt::errmes_t& errmes) {
    for (const auto& h : hs) {
      if (h.clen > 0) {
        const std::int32_t n = n_of(h.strings);
        // One blank-filled block with a slot of clen characters per string. At least one slot is
        // allocated so that the buffer is never empty, while the real count n, possibly 0, is
        // passed separately to putcv.
        std::string buf(static_cast<std::size_t>(std::max(n, 1) * h.clen), ' ');
        for (std::int32_t k = 0; k < n; ++k) {
          const std::string& s = h.strings[static_cast<std::size_t>(k)];
          // Replaces as many characters as it inserts, so the slots stay aligned: with clen 4,
          // "ab" and "cdefg" become "ab  cdef".
          buf.replace(static_cast<std::size_t>(k * h.clen), std::min<std::size_t>(s.size(), h.clen),
                      s.substr(0, std::min<std::size_t>(s.size(), h.clen)));
        }
        putcv(unit, h.name, rt::text_array_view(buf.data(), static_cast<std::size_t>(h.clen), std::max(n, 1)),
              std::max(n, 1), 1, n, h.clen, "", errmes);
      } else {
        std::vector<std::int32_t> a = h.ints;
        // Works on a copy because the headers are const. The resize makes the data fit the
        // declared shape, filling with zeros or cutting the end, and leaves at least one element
        // for an empty matrix; the true rows and cols follow as separate arguments.
        a.resize(static_cast<std::size_t>(std::max(h.rows, 1) * std::max(h.cols, 1)), 0);
        putim(unit, h.name, a, std::max(h.rows, 1), std::max(h.cols, 1), h.rows, h.cols, "", errmes);
      }
    }
  });
}

// Makes one record per statement, in order, so the position of a record matches the statement
// number counted from 1. That number is also stored in each record.
axs_bytes aux_fixture::statement_records(const aux_model& m) {
  axs_bytes f;
  for (std::int32_t ig = 1; ig <= n_of(m.statements); ++ig) {
    const auto& s = m.statements[static_cast<std::size_t>(ig - 1)];
    if (s.igtp == "lp") {
      // Finds the first loop whose igno equals this statement's number and uses its begin or end
      // type. If the model lists no such loop, '?' is written in its place and the record is still
      // produced.
      const auto at = std::find_if(m.loops.begin(), m.loops.end(), [&](const auto& x) { return x.igno == ig; });
      f.loop(at == m.loops.end() ? '?' : at->beginendtype, ig);
    } else {
      f.statement("STMT" + axs_bytes::pad(s.igtp, 2) + axs_bytes::le32(ig) + " body of the statement");
    }
  }
  return f;
}

// Copies the model and derives from it the counts that must agree with the headers. Changing model
// directly afterwards leaves v and statements as they were, so call this again after an edit;
// fields of v not assigned here keep their values.
void aux_fixture::use_model(const aux_model& m) {
  model = m;
  // Adds up the lengths of one list per row, which is the length of the matching joined list:
  // lists of 2, 0 and 3 values give 5.
  const auto sum = [](const auto& rows, auto list) {
    std::int32_t n = 0;
    for (const auto& r : rows) n += n_of(list(r));
    return n;
  };
  v.numig = n_of(m.statements);
  v.tcsrig = sum(m.statements, [](const auto& s) { return s.csr; });
  v.numin = n_of(m.innam);
  v.numfm = n_of(m.formulas);
  v.topeqoccinfo = n_of(m.eqoccinfo);
  v.topvcoccinfo = n_of(m.vcoccinfo);
  v.numcvc = n_of(m.cvctp);
  v.numbvc = n_of(m.bvctp);
  // Reset first because the loop accumulates; otherwise a second call would add to the totals of
  // the previous model. Only variables with vcstat 'c' or 'b' are counted, each by its number of
  // sets.
  v.xcvcsn = v.xbvcsn = 0;
  for (const auto& x : m.variables) {
    if (x.vcstat == 'c') v.xcvcsn += n_of(x.sets);
    if (x.vcstat == 'b') v.xbvcsn += n_of(x.sets);
  }
  v.tcsmvc = sum(m.variables, [](const auto& x) { return x.csm; });
  v.numcs = n_of(m.coefficients);
  v.numvc = n_of(m.variables);
  v.numeq = n_of(m.equations);
  v.numfl = n_of(m.files);
  v.numst = n_of(m.sets);
  v.numss = n_of(m.subsets);
  v.numrd = n_of(m.reads);
  v.numwr = n_of(m.writes);
  v.numds = n_of(m.displays);
  v.nvcstn = sum(m.variables, [](const auto& x) { return x.sets; });
  v.neqstn = sum(m.equations, [](const auto& x) { return x.sets; });
  v.ncsstn = sum(m.coefficients, [](const auto& x) { return x.sets; });
  v.numas = m.count_of("as");
  v.numtr = n_of(m.transfers);
  v.numcp = n_of(m.complementarities);
  // Either variables or equations are enough to turn this on, and pgdsim, pcshm and skpsmd below
  // follow it.
  v.pgdoeq = v.numvc > 0 || v.numeq > 0;
  v.pgdsim = v.pgdoeq;
  v.pgdowr = v.numwr > 0;
  v.pgdods = v.numds > 0;
  v.pgdoas = v.numas > 0;
  // A model with equations runs the submatrix phase in memory.
  v.pcshm = v.skpsmd = v.pgdoeq;
  statements = statement_records(m);
}

void write_fixture_seeds(const std::string& folder, std::string_view suffix) {
  std::filesystem::create_directories(folder);
  for (const auto& [name, model] : {std::pair{"empty", empty_model()}, {"realistic", realistic_model()}}) {
    // A new fixture for each model, so no settings carry over from one file to the next.
    aux_fixture fx;
    fx.use_model(model);
    const std::string file = (std::filesystem::path(folder) / (std::string(name) + std::string(suffix))).string();
    // Exactly ".axt" selects the table file; any other suffix, whatever it is, produces the other
    // kind.
    if (suffix == ".axt") {
      fx.write_axt(file);
    } else {
      fx.write_axs(file);
    }
  }
}

}  // namespace kx_testing
