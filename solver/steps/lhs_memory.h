// The left-hand-side nonzeros in memory: before a step's matrix is checked
// and factorised, every triplet (some may have gone to the E2K work file
// because the arrays were full) is brought back into arrays large enough
// for the sparse LU's fill-in.
//
//   ngtzz1("ngeqb", ngmnz::mmnz1, ngmnz::mmnz, false, errmes);      // at the start of a step
//   ngcmnz(pgdsim, autacc, svef, nsint, use48, rcpu, totrow, e2kun, 400, debg, errmes);
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/unit_io.h"

// The largest capacities used so far (ngnzbg) are the run state's.
#include "solver/steps/lu_step_state.h"

// The starting capacities of the Command file's "start with MMNZ"
// statement; 0 when it was not given.
struct ngstmnz_t {
  std::int32_t stmnz = 0, stmnz1 = 0, stmnz2 = 0;
};
inline ngstmnz_t ngstmnz;

// Brings triplets 1 to ngmnz::eqnz into ngmnz's arrays, growing them (room
// for 2*eqnz+totrow when the run solves) and reloading through unit `e2kun`.
// Debug switches of `debg_loc`: 95 memory reports, 106 exact sizes of
// 2*eqnz, 125 temporary arrays instead of the file.
void ngcmnz(bool pgdsim, bool autacc, bool svef, std::int32_t nsint, bool use48, bool rcpu, std::int32_t totrow,
            std::int32_t e2kun, std::int32_t mmdebg_loc, rt::farray_view<std::int32_t, 1> debg_loc,
            rt::text_ref errmes);

// Stops the run ("E-MMNZ1 less than MMNZ") when `mmnz1` < `mmnz`. `ecshm`
// is not used.
void ngtzz1(std::string_view caller, std::int32_t mmnz1, std::int32_t mmnz, bool ecshm, rt::text_ref errmes);

// Without the E2K work file: when the `actnz` nonzeros do not fit in `mmnz`,
// tells the user which parameter (`dname`, declared where `psect` says) to
// raise and stops ("E-Must increase MMNZ"). `mainun`, `iswkun`, `wkun` and
// `smwrok` are not used.
void nbinz(std::string_view type, std::int32_t mainun, bool iswkun, std::int32_t wkun, std::string_view psect,
           std::int32_t mmnz, std::string_view dname, std::int32_t actnz, bool smwrok, rt::text_ref errmes);

// One entry of the LHS as a record of the E2K work file: the value (4-byte
// real), the row and the column (4-byte integers). A record of another
// length reads as a damaged record.
rt::io_status e2k_put(std::int32_t unit, float x, std::int32_t r, std::int32_t c);
rt::io_status e2k_get(std::int32_t unit, float& x, std::int32_t& r, std::int32_t& c);

// Entries bound for the E2K work file (or the shock-side entries file),
// gathered as records and written a block at a time: a file of millions of
// records is not written one system call per record.
class e2k_records {
 public:
  void add(float x, std::int32_t r, std::int32_t c) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + kSize);
    std::memcpy(bytes_.data() + at, &x, 4);
    std::memcpy(bytes_.data() + at + 4, &r, 4);
    std::memcpy(bytes_.data() + at + 8, &c, 4);
  }
  bool empty() const { return bytes_.empty(); }
  void clear() { bytes_.clear(); }
  // Writes the gathered records to `unit` and forgets them.
  rt::io_status flush(std::int32_t unit) {
    const rt::io_status st = rt::write_records(unit, bytes_, kSize);
    bytes_.clear();
    return st;
  }
  static constexpr std::size_t kSize = 12;

 private:
  std::vector<std::byte> bytes_;
};
