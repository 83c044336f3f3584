// Sparse LU kernels of the solver: analyse, factorise and solve a sparse
// unsymmetric matrix in single precision with 4-byte indices.
//
// Conventions shared by every routine here:
// - Every array argument is a pointer to the caller's element 1; the routines
//   index it from 1 exactly as the contracts below say (A(K) is A[K-1]).
//   Lengths are the caller's business and are given by the contracts.
// - Reals are `float`, integers `std::int32_t`.
// - Status: negative an error, 0 success, positive a warning (INFO(1), IFAIL).
// - Nothing is kept between calls except where a contract says so
//   (`mc41a`'s estimation state, the statistics blocks below).
//
// Phases, one file each: controls (lu_controls.cpp), graph routines
// (lu_graph.cpp), scaling and sorting (lu_scaling.cpp), one-block analysis
// (ma50_analyse.cpp), one-block factorisation (ma50_factorise.cpp), dense
// kernels (ma50_dense.cpp), one-block solve (ma50_solve.cpp), the by-blocks
// analyse / factorise / solve (ma48_analyse.cpp, ma48_factorise.cpp,
// ma48_solve.cpp), norm estimate and machine constants (lu_norm.cpp).
#pragma once

#include <cstdint>

#include "solver/runstate/ng48or.h"

// ---------------------------------------------------------------------------
// Statistics and switches shared with the step solver (the choice of the
// original pair, ng48or, is run state: the option statements set it).

// Block statistics of the last analysis by `ma48a`.
struct ngma48a1_t {
  std::int32_t maxnzbeforediag = 0;
  std::int32_t maxnzbeforediagblocknumber = -1;
  std::int32_t maxnzbeforediagblocksize = -1;
};
inline ngma48a1_t ngma48a1;
struct ngma48a2_t {
  std::int32_t totnztriangblocks = 0;
  std::int32_t totnzoffdiagonal = 0;
};
inline ngma48a2_t ngma48a2;

// The work of the last analysis by blocks: NE plus, for every pivot of the
// packed phase, the entries its elimination updates or creates,
// (LENC(JPIV) - 1) * (LENR(IPIV) - 1) at the time of the pivot. The speed
// of an analysis is judged against it (the benchmark prints it). Also the
// most storage the block analyses held at once for their own indexes beside
// the files, in bytes (the benchmark adds it to the memory), and the pivot
// steps taken with the reduced matrix's values in the dense store, and the
// compressions of the block analyses' files.
struct lu_analysis_work_t {
  std::int64_t work = 0;
  std::int64_t index_bytes = 0;
  std::int64_t dense_steps = 0;
  std::int64_t compressions = 0;
};
inline lu_analysis_work_t lu_analysis_work;

// When the one-block analysis looks up the pivot column's rows in an
// updated column through a row table instead of scanning it: the column
// has at least min_length entries and more than `ratio` times the pivot
// column's other entries (a lookup misses the cache where a scan streams;
// tests lower both to take every update through a table). A column's table
// is given up at an update whose pivot column has at least a
// `keep_ratio`-th of the column's other entries: the column is scanned
// then, and every fill-in would still be put into the table (the model's
// dense rows fill such columns by thousands of entries in a few steps).
// Tests set keep_ratio to 0 to keep every table.
struct lu_column_tables_t {
  std::int32_t min_length = 64;
  std::int32_t ratio = 64;
  std::int32_t keep_ratio = 16;
};
inline lu_column_tables_t lu_column_tables;

// When the one-block analysis keeps the values of its late reduced matrix
// in a dense store (a column of the store per active column, a row per
// active row): once the active part holds at least `density` of its cells,
// has at least `min_rows` rows and at most `max_cells` cells. Tests lower
// the first two to take every analysis through the store. The store's
// updates wait until a column's values are read, so a column is brought
// from memory once for up to 64 steps and a store of 64 million cells (256
// MB; large 2's late part is 38 million) still gains; taken at a twentieth
// full the store costs more than the scans it saves (measured on the
// presets and the model's matrices, docs/measurements/lu-analysis.md). Below that
// density the store is also taken once the files' column updates have cost
// more than the store would, in all, by `scan_excess` times its cells
// since the active part fits (the entries the scans and the rows' way
// read against the store's pattern words and multiply-adds, step by step):
// where a dense row fills the active part at a twentieth full, the scans
// of the long columns it leaves would otherwise run until a tenth. Tests
// set it above any count to leave the entry to the density alone.
//
// The store's size limit grows with the block: at most the larger of
// `max_cells` and `cells_per_entry` times the block's entries (NE). A fixed
// limit let a block of the model's at 40/50/50 (5.6 million entries) reach
// the point where the scans had cost more than the store at 10,000 active
// rows, yet kept it in the files until 8,174, and those steps' column scans
// read 2.1 billion entries against 70 million at 30/40/40. Tests set
// cells_per_entry to 0 to leave the limit to max_cells alone.
struct lu_dense_store_t {
  float density = 0.1f;
  std::int32_t min_rows = 256;
  std::int64_t max_cells = std::int64_t{1} << 26;
  std::int32_t cells_per_entry = 32;
  double scan_excess = 1.0;
  // Tests: every cell of the store's room set to a NaN when the store is
  // taken, so that a cell read before the analysis has set it (from the
  // files, or from -0.0 for a fill-in) shows in the outputs instead of
  // reading the zero of a fresh page or what an earlier store left there;
  // and every place of the files that the store's taking gives back to the
  // kernel (their free places and those past their ends, in runs of any
  // length) set to index 0 and a NaN value, so that a read of one shows.
  bool poison_cells = false;
};
inline lu_dense_store_t lu_dense_store;

// Statistics of the last factorisation by blocks.
struct ngma48b1_t {
  std::int32_t totnzludiag = 0;
  std::int32_t maxnzludiag = 0;
  std::int32_t maxnzludiagblocknumber = -1;
  std::int32_t nzbeforelargestnzlu = 0;
};
inline ngma48b1_t ngma48b1;

// Processor seconds spent in the trailing updates of the blocked dense kernel.
struct tsgemmcpu_t {
  float totalsgemmcpu = 0.0f;
};
inline tsgemmcpu_t tsgemmcpu;

// Defaults of the square scaling routine.
struct mc19b_t {
  std::int32_t lp = 6;
  std::int32_t ifail = 0;
};
inline mc19b_t mc19b;

// The run's debug switches (ngdebg::debg, 1..400, 0 = off) as the kernels
// read them.
bool lu_debug_on(int k);

// Where messages for a control unit (ICNTL(1), ICNTL(2)) go. Units <= 0 are
// silent; the default sink writes unit 6 to standard output and every other
// unit to standard error. Tests replace it to capture the lines.
using lu_unit_sink = void (*)(std::int32_t unit, const char* line);
void lu_set_unit_sink(lu_unit_sink sink);
void lu_unit_line(std::int32_t unit, const char* line);

// ---------------------------------------------------------------------------
// Controls of the by-blocks routines: CNTL(1:5), ICNTL(1:9) defaults.
void ma48i(float* CNTL, std::int32_t* ICNTL);

// ---------------------------------------------------------------------------
// Maximum transversal: IPERM(I) = the row placed at position I; NUMNZ the
// number of diagonal entries achieved. IW has N*4 elements.
void mc21a(std::int32_t N, const std::int32_t* ICN, std::int32_t LICN, const std::int32_t* IP,
           const std::int32_t* LENR, std::int32_t* IPERM, std::int32_t& NUMNZ, std::int32_t* IW);
void mc21b(std::int32_t N, const std::int32_t* ICN, std::int32_t LICN, const std::int32_t* IP,
           const std::int32_t* LENR, std::int32_t* IPERM, std::int32_t& NUMNZ, std::int32_t* PR,
           std::int32_t* ARP, std::int32_t* CV, std::int32_t* OUT);

// Strong components (Tarjan): IOR(K) = index placed at K, IB(B) = first
// position of block B, NUM blocks. IW has N*3 elements; on return its second
// column holds the inverse of IOR and its first column N+1.
void mc13d(std::int32_t N, const std::int32_t* ICN, std::int32_t LICN, const std::int32_t* IP,
           const std::int32_t* LENR, std::int32_t* IOR, std::int32_t* IB, std::int32_t& NUM,
           std::int32_t* IW);
void mc13e(std::int32_t N, const std::int32_t* ICN, std::int32_t LICN, const std::int32_t* IP,
           const std::int32_t* LENR, std::int32_t* ARP, std::int32_t* IB, std::int32_t& NUM,
           std::int32_t* LOWL, std::int32_t* NUMB, std::int32_t* PREV);

// ---------------------------------------------------------------------------
// Scaling (Curtis-Reid, natural logarithms) and sorting by columns.
void mc29a(std::int32_t M, std::int32_t N, std::int32_t NE, const float* A, const std::int32_t* IRN,
           const std::int32_t* ICN, float* R, float* C, float* W, std::int32_t LP,
           std::int32_t& IFAIL);
void mc19ax(std::int32_t N, std::int32_t NA, const float* A, const std::int32_t* IRN,
            const std::int32_t* ICN, float* R, float* C, float* W);
void bdmc19();
// SPARE_A/SPARE_I, when given, are room of MAXA elements each (not
// overlapping A, INUM or JNUM) for the copies the sort moves from; otherwise
// it maps room of its own for them.
void mc20a(std::int32_t NC, std::int32_t MAXA, float* A, std::int32_t* INUM, std::int32_t* JPTR,
           const std::int32_t* JNUM, std::int32_t JDISP, float* SPARE_A = nullptr, std::int32_t* SPARE_I = nullptr);

// ---------------------------------------------------------------------------
// Norm estimate (Hager/Higham, reverse communication) and machine constants.
void mc41a(std::int32_t N, std::int32_t& KASE, float* X, float& EST, float* W, std::int32_t* IW);
float fd05a(std::int32_t INUM);
double fd05ad(std::int32_t INUM);

// ---------------------------------------------------------------------------
// One block: analysis, compression of its files, factorisation, dense
// kernels and solve.
void ma50a(std::int32_t M, std::int32_t N, std::int32_t NE, std::int32_t LA, float* A,
           std::int32_t* IRN, std::int32_t* JCN, std::int32_t* IQ, const float* CNTL,
           const std::int32_t* ICNTL, std::int32_t* IP, std::int32_t& NP, std::int32_t* JFIRST,
           std::int32_t* LENR, std::int32_t* LASTR, std::int32_t* NEXTR, std::int32_t* IW,
           std::int32_t* IFIRST, std::int32_t* LENC, std::int32_t* LASTC, std::int32_t* NEXTC,
           std::int32_t* INFO, float& RINFO);
void ma50d(std::int32_t LA, float* A, std::int32_t* IND, std::int32_t* IPTR, std::int32_t N,
           std::int32_t& DISP, bool REALS);

void ma50b(std::int32_t M, std::int32_t N, std::int32_t NE, std::int32_t JOB, const float* AA,
           const std::int32_t* IRNA, const std::int32_t* IPTRA, const float* CNTL,
           const std::int32_t* ICNTL, std::int32_t* IP, const std::int32_t* IQ, std::int32_t NP,
           std::int32_t LFACT, float* FACT, std::int32_t* IRNF, std::int32_t* IPTRL,
           std::int32_t* IPTRU, float* W, std::int32_t* IW, std::int32_t* INFO, float& RINFO);

void ma50e(std::int32_t M, std::int32_t N, float* A, std::int32_t LDA, float PIVTOL,
           std::int32_t* IPIV, std::int32_t& RANK);
void ma50f(std::int32_t M, std::int32_t N, float* A, std::int32_t LDA, float PIVTOL,
           std::int32_t* IPIV, std::int32_t& RANK);
void ma50g(std::int32_t M, std::int32_t N, float* A, std::int32_t LDA, std::int32_t NB,
           float PIVTOL, std::int32_t* IPIV, std::int32_t& RANK);

void ma50c(std::int32_t M, std::int32_t N, const std::int32_t* ICNTL, const std::int32_t* IQ,
           std::int32_t NP, bool TRANS, std::int32_t LFACT, const float* FACT,
           const std::int32_t* IRNF, const std::int32_t* IPTRL, const std::int32_t* IPTRU,
           const float* B, float* X, float* W, std::int32_t* INFO);
void ma50h(bool TRANS, std::int32_t M, std::int32_t N, const float* A, std::int32_t LDA,
           const std::int32_t* IPIV, float* B, std::int32_t ICNTL5);

// ---------------------------------------------------------------------------
// By blocks: analysis (KEEP layout owned here), factorisation, solve.
//
// KEEP offsets for an M by N matrix with NB blocks.
struct ma48_keep_offsets {
  std::int32_t iptrl, iptru, iptrd, iptro, nblock, mblock, kblock;
  ma48_keep_offsets(std::int32_t M, std::int32_t N)
      : iptrl(M + N), iptru(M + 2 * N), iptrd(M + 3 * N), iptro(M + 4 * N + 1),
        nblock(M + 5 * N), mblock(M + 5 * N + 1), kblock(M + 5 * N + 2) {}
};

void ma48a(std::int32_t M, std::int32_t N, std::int32_t NE, std::int32_t JOB, std::int32_t LA,
           float* A, std::int32_t* IRN, std::int32_t* JCN, std::int32_t* KEEP, const float* CNTL,
           const std::int32_t* ICNTL, std::int32_t* IW, std::int32_t* INFO, float& RINFO);
void ma48b(std::int32_t M, std::int32_t N, std::int32_t NE, std::int32_t JOB, std::int32_t LA,
           float* A, std::int32_t* IRN, const std::int32_t* JCN, std::int32_t* KEEP,
           const float* CNTL, const std::int32_t* ICNTL, float* W, std::int32_t* IW,
           std::int32_t* INFO, float& RINFO);
void ma48c(std::int32_t M, std::int32_t N, bool TRANS, std::int32_t JOB, std::int32_t LA,
           const float* A, const std::int32_t* IRN, const std::int32_t* KEEP, const float* CNTL,
           const std::int32_t* ICNTL, float* RHS, float* X, float* ERROR, float* W,
           std::int32_t* IW, std::int32_t* INFO);
void ma48d(std::int32_t N, std::int32_t NE, std::int32_t LA, const float* A, const float* AA,
           const std::int32_t* IRN, const std::int32_t* IRNA, const std::int32_t* IPTRD,
           const std::int32_t* IPTRO, std::int32_t NB, const std::int32_t* IBLOCK,
           const std::int32_t* IPTRL, const std::int32_t* IPTRU, float* RHS, float* X, bool TRANS,
           const std::int32_t* ICNTL5, float* W);

// Shared items of the column trace of the solve (debug switch 24).
struct x0impd_t {
  std::int32_t X0ImpDwellPermColNo = 0;
};
inline x0impd_t x0impd;
struct x0impdr_t {
  std::int32_t X0ImpDRelColNo = 0;
};
inline x0impdr_t x0impdr;
