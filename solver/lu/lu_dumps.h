// Entry and exit dumps of the kernels at print levels 3 and 4 (ICNTL(3)),
// written to the diagnostics unit MP in the layouts of formatted records.
// Level 3 cuts arrays to their first entries; level 4 prints everything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A line built as a formatted record is: text at a cursor, tabs to columns.
class lu_record {
 public:
  lu_record& put(std::string_view s);
  lu_record& tab(int column);  // the next character goes to `column` (1-based)
  lu_record& i(long long v, int w);
  lu_record& e(double v, int w, int d);  // 1PEw.d
  lu_record& f(double v, int w, int d);
  const std::string& str() const { return line_; }

 private:
  std::string line_;
  std::size_t cursor_ = 0;
};

// Writes `count` integers `per_line` to a line, each `w` wide: the first
// line after `head`, every line's values from column `col` on.
void lu_dump_ints(std::int32_t unit, std::string_view head, int col, const std::int32_t* v, std::int32_t count,
                  int per_line, int w);
// One column as (value, index) pairs, three to a line from column `col`.
void lu_dump_pairs(std::int32_t unit, const std::string& head, int col, const float* a, const std::int32_t* ind,
                   std::int32_t count);

void ma50a_entry_dump(std::int32_t mp, std::int32_t level, std::int32_t M, std::int32_t N, std::int32_t NE,
                      std::int32_t LA, const float* CNTL, const std::int32_t* ICNTL, const float* A,
                      const std::int32_t* IRN, const std::int32_t* IQ, const std::int32_t* IP,
                      const std::int32_t* IFIRST);
void ma50a_exit_dump(std::int32_t mp, std::int32_t level, std::int32_t M, std::int32_t N, std::int32_t NP,
                     float RINFO, const std::int32_t* INFO, const std::int32_t* IP, const std::int32_t* IQ);
void ma50b_entry_dump(std::int32_t mp, std::int32_t level, std::int32_t M, std::int32_t N, std::int32_t NE,
                      std::int32_t JOB, std::int32_t LFACT, std::int32_t NP, const float* CNTL,
                      const std::int32_t* ICNTL, const std::int32_t* IP, const std::int32_t* IQ, const float* AA,
                      const std::int32_t* IRNA, const std::int32_t* IPTRA);
void ma50b_exit_dump(std::int32_t mp, std::int32_t level, std::int32_t M, std::int32_t N, std::int32_t JOB,
                     std::int32_t NP, float RINFO, const std::int32_t* INFO, const std::int32_t* IP,
                     const float* FACT, const std::int32_t* IRNF, const std::int32_t* IPTRL,
                     const std::int32_t* IPTRU);

// The by-blocks routines. `A`, `IRN`, `JCN`, `KEEP`, `IW` point at element 1.
void ma48a_entry_dump(std::int32_t mp, std::int32_t level, bool changed, std::int32_t M, std::int32_t N,
                      std::int32_t NE, std::int32_t JOB, std::int32_t LA, const float* CNTL,
                      const std::int32_t* ICNTL, const float* A, const std::int32_t* IRN, const std::int32_t* JCN,
                      const std::int32_t* KEEP, const std::int32_t* IW);
void ma48a_exit_dump(std::int32_t mp, std::int32_t level, std::int32_t M, std::int32_t N, std::int32_t NE,
                     const std::int32_t* ICNTL, const std::int32_t* INFO, float RINFO, const std::int32_t* IRN,
                     const std::int32_t* JCN, const std::int32_t* KEEP);
void ma48b_entry_dump(std::int32_t mp, std::int32_t level, std::int32_t M, std::int32_t N, std::int32_t NE,
                      std::int32_t JOB, std::int32_t LA, const float* CNTL, const std::int32_t* ICNTL,
                      const float* A, const std::int32_t* IRN, const std::int32_t* JCN, const std::int32_t* KEEP);
void ma48b_exit_dump(std::int32_t mp, std::int32_t level, std::int32_t M, std::int32_t N, std::int32_t JOB,
                     const std::int32_t* ICNTL, const std::int32_t* INFO, float RINFO, const float* A,
                     const std::int32_t* IRN, const std::int32_t* KEEP);

// The solve by blocks: on entry the controls, the permuted matrix and its
// factors by blocks, KEEP and the right-hand side; on exit INFO(1), the
// error estimates (JOB > 1) and the solution (`NVAR` values).
void ma48c_entry_dump(std::int32_t mp, std::int32_t level, std::int32_t M, std::int32_t N, bool TRANS,
                      std::int32_t JOB, std::int32_t LA, const float* CNTL, const std::int32_t* ICNTL,
                      const float* A, const std::int32_t* IRN, const std::int32_t* KEEP, const float* RHS);
void ma48c_exit_dump(std::int32_t mp, std::int32_t level, std::int32_t JOB, const std::int32_t* INFO,
                     const float* ERROR, const float* X, std::int32_t NVAR);
