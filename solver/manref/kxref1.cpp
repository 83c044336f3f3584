#include "solver/manref/kxref1.h"

#include <cstring>

namespace {

// The date of this list (YYYYMMDD). It is the list's own edition date and
// deliberately differs from any published manual's: a locally installed
// manual of another edition is then compared row by row by identifier and
// never taken position for position.
constexpr std::int32_t kListDate = 20261216;

// The manual reference list. One row per reference identifier that a message
// of the solver names; every identifier a caller passes to kxmanref::manreftt
// or kxmanref::manrefr2l must have its row here (a test scans the sources).
//
// Rows stand in outline order of their section numbers. The manual holds the
// documents of the KXD series as its chapters 1 to 9: section s of document
// KXD-d is section d.s here, and the title names the old document and section
// so that a reader who has the old documents finds the same place. Words that
// are not of the series (the command-line topics) have chapter 10.
//
// To add a reference: insert {identifier, section number, title} at its place
// in outline order. Identifier: small letters, digits, ".", "-", "_", at most
// 20; section number: one to four dotted numbers, at most 12; title: at most
// 70 characters.
constexpr manref_row kRows[] = {
    {"kxd1.2.8.1", "1.2.8.1", "KXD-1 section 2.8.1: running from a Command file"},
    {"kxd1.2.13.2", "1.2.13.2", "KXD-1 section 2.13.2: singular LHS matrix"},
    {"kxd1.5.3", "1.5.3", "KXD-1 section 5.3: stored-input files and batch runs"},
    {"kxd1.5.3.3", "1.5.3.3", "KXD-1 section 5.3.3: log files"},
    {"kxd1.5.4", "1.5.4", "KXD-1 section 5.4: brief prompts"},
    {"kxd2.3.1", "2.3.1", "KXD-2 section 3.1: intertemporal sets"},
    {"kxd2.4.2.1", "2.4.2.1", "KXD-2 section 4.2.1: reserved words and operators"},
    {"kxd2.4.2.4", "2.4.2.4", "KXD-2 section 4.2.4: intertemporal elements as arguments"},
    {"kxd2.4.6.9", "2.4.6.9", "KXD-2 section 4.6.9: element names"},
    {"kxd2.4.6.10", "2.4.6.10", "KXD-2 section 4.6.10: elements of set products"},
    {"kxd2.7.2.1", "2.7.2.1", "KXD-2 section 7.2.1: intertemporal subsets"},
    {"kxd2.7.4", "2.7.4", "KXD-2 section 7.4: intertemporal element stems"},
    {"kxd3.2", "3.2", "KXD-3 chapter 2: the Command file"},
    {"kxd3.2.7", "3.2.7", "KXD-3 section 2.7: length of Command-file lines"},
    {"kxd3.4.4", "3.4.4", "KXD-3 section 4.4: checks on reading data"},
    {"kxd3.5.2.4", "3.5.2.4", "KXD-3 section 5.2.4: order of closure statements"},
    {"kxd3.5.2.6", "3.5.2.6", "KXD-3 section 5.2.6: argument types in the closure"},
    {"kxd3.5.5.4b", "3.5.5", "KXD-3 sections 5.5 and 5.5.1: shock statements"},
    {"kxd3.5.5.3", "3.5.5.3", "KXD-3 section 5.5.3: shocks to some components"},
    {"kxd3.5.8", "3.5.8", "KXD-3 section 5.8: sizes of shock data"},
    {"kxd3.6.1", "3.6.1", "KXD-3 section 6.1: options NUD and NEQ"},
    {"kxd3.7.2.3", "3.7.2.3", "KXD-3 section 7.2.3: solution accuracy figures"},
    {"kxd3.7.2.4", "3.7.2.4", "KXD-3 section 7.2.4.2: variables on the XAC file"},
    {"kxd3.7.3", "3.7.3", "KXD-3 section 7.3: subintervals and extrapolation"},
    {"kxd3.7.5", "3.7.5", "KXD-3 section 7.5: Newton's method"},
    {"kxd3.7.6", "3.7.6", "KXD-3 section 7.6: the Newton variable"},
    {"kxd3.7.7.1", "3.7.7.1", "KXD-3 section 7.7.1: options SSL and SUP"},
    {"kxd3.12.1", "3.12.1", "KXD-3 section 12.1: iterative refinement"},
    {"kxd3.12.3", "3.12.3", "KXD-3 section 12.3: reusing pivots"},
    {"kxd3.12.5", "3.12.5", "KXD-3 section 12.5: zero coefficients (definitions)"},
    {"kxd3.12.6.1", "3.12.6.1", "KXD-3 section 12.6.1: how well equations are solved"},
    {"kxd3.12.6.2", "3.12.6.2", "KXD-3 section 12.6.2: variation between passes"},
    {"kxd3.13.3", "3.13.3", "KXD-3 section 13.3: memory for the LU decomposition"},
    {"kxd3.14", "3.14", "KXD-3 chapter 14: options of the program"},
    {"kxd3.14.2", "3.14.2", "KXD-3 section 14.2: options for the XAC file"},
    {"kxd3.14.4", "3.14.4", "KXD-3 section 14.4: options NSC and NSE"},
    {"kxd3.15.1", "3.15.1", "KXD-3 section 15.1: structurally singular matrices"},
    {"kxd3.15.2", "3.15.2", "KXD-3 section 15.2: singular LHS matrix"},
    {"kxd3.16.5.6", "3.16.5.6", "KXD-3 section 16.5.6: runs without accuracy checks"},
    {"kxd3.18", "3.18", "KXD-3 chapter 18: allowed options of statements"},
    {"kxd4.6", "4.6", "KXD-4 chapter 6: terminal input and output"},
    {"kxd5.5.2.1", "5.5.2.1", "KXD-5 section 5.2.1: compressions in the LU analysis"},
    {"kxd5.5.2.2", "5.5.2.2", "KXD-5 section 5.2.2: largest value of MMNZ"},
    {"kxd9.4.1.1", "9.4.1.1", "KXD-9 section 4.1.1: sizes of arrays"},
    {"kxd9.5.2", "9.5.2", "KXD-9 section 5.2: new entries in diagonal blocks"},
    {"kxd9.5.4", "9.5.4", "KXD-9 section 5.4: triangular diagonal blocks"},
    {"kxd9.7.4", "9.7.4", "KXD-9 section 7.4: arithmetic problems"},
    {"cmfparm", "10.1", "Command-line parameters in Command files"},
    {"newcmf", "10.2", "Command-line option -newcmf"},
};

constexpr std::int32_t kRowCount = static_cast<std::int32_t>(sizeof(kRows) / sizeof(kRows[0]));

template <std::size_t N>
void put(std::array<char, N>& field, std::string_view text) {
  std::size_t k = text.size() < N ? text.size() : N;
  std::memcpy(field.data(), text.data(), k);
  std::memset(field.data() + k, ' ', N - k);
}

}  // namespace

void getnhelpid(std::int32_t& count) { count = kRowCount; }

void gethelpdate(std::int32_t& date) { date = kListDate; }

void setmanref_id(rt::farray_view<manref_id_field, 1> ids, std::int32_t /*extent*/) {
  for (std::int32_t k = 1; k <= kRowCount; ++k) put(ids(k), kRows[k - 1].id);
}

void setmanref_sectionno(rt::farray_view<manref_sectionno_field, 1> secnos, std::int32_t /*extent*/) {
  for (std::int32_t k = 1; k <= kRowCount; ++k) put(secnos(k), kRows[k - 1].sectionno);
}

void setmanref_text(rt::farray_view<manref_text_field, 1> titles, std::int32_t /*extent*/) {
  for (std::int32_t k = 1; k <= kRowCount; ++k) put(titles(k), kRows[k - 1].title);
}

namespace kxref1 {
std::span<const manref_row> rows() { return kRows; }
}  // namespace kxref1
