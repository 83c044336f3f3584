// The older sparse LU path: block lower triangular form, Markowitz pivoting
// on a row file with a column file of the pattern, refactorisation with the
// same pivots and solve. Same conventions as sparse_lu.h (pointers to
// element 1, single precision, 4-byte integers).
#pragma once

#include <cstdint>

// Settings the drivers read: LBLOCK chooses the block form and GROW the growth estimate. Like the
// structs below, it has one instance for the whole program, so only one factorisation can be in
// progress at a time.
struct ma28e_t {
  std::int32_t LP = 6, MP = 6;
  bool LBLOCK = true, GROW = true;
};
inline ma28e_t ma28e;
// EPS and the ABORT flags are settings; the other fields are results copied up from the ma30
// structs.
struct ma28f_t {
  float EPS = 1.0e-4f, RMIN = 0, RESID = 0;
  std::int32_t IRNCP = 0, ICNCP = 0, MINIRN = 0, MINICN = 0, IRANK = 0;
  bool ABORT1 = true, ABORT2 = true;
};
inline ma28f_t ma28f;
// Ties the calls together: ma28ax sets these limits, and ma28bx and ma28c read them. A second
// analysis replaces them, so factors of an earlier matrix can no longer be used unless the caller
// saves and restores them.
struct ma28g_t {
  std::int32_t IDISP[2] = {0, 0};
};
inline ma28g_t ma28g;
// TOL, LBIG and NSRCH go down to ma30i; THEMAX, BIG and NDROP come back. A nonzero NDROP makes
// ma28bx refuse to run.
struct ma28h_t {
  float TOL = 0, THEMAX = 0, BIG = 0, DXMAX = 0, ERRMAX = 0, DRES = 0, CGCE = 0.5f;
  std::int32_t NDROP = 0, MAXIT = 16, NOITER = 0, NSRCH = 32768, ISTART = 0;
  bool LBIG = true;
};
inline ma28h_t ma28h;

// ma28ax overwrites LP, ABORT1 and ABORT2 on every call, so change them through ma28e and ma28f.
struct ma30e_t {
  std::int32_t LP = 6;
  bool ABORT1 = true, ABORT2 = true, ABORT3 = true;
};
inline ma30e_t ma30e;
struct ma30f_t {
  std::int32_t IRNCP = 0, ICNCP = 0, IRANK = 0, MINIRN = 0, MINICN = 0;
};
inline ma30f_t ma30f;
struct ma30g_t {
  float EPS = 1.0e-4f, RMIN = 0;
};
inline ma30g_t ma30g;
struct ma30h_t {
  float RESID = 0;
};
inline ma30h_t ma30h;
// BIG goes both ways: with LBIG set, ma28ax puts in the largest input value and reads the field
// back after ma30ax.
struct ma30i_t {
  float TOL = 0, BIG = 0;
  std::int32_t NDROP = 0, NSRCH = 32768;
  bool LBIG = true;
};
inline ma30i_t ma30i;
struct ngma28a_t {
  std::int32_t maxdiagnumrows = 0, maxdiagnumnz = -1, totdiagnumnz = 0, maxdiagblocknumber = -1;
};
inline ngma28a_t ngma28a;
// NUMNZ is the length of the transversal, NUM the number of blocks and LARGE the size of the
// biggest. A stop for singularity sets NUMNZ only; the other two keep their former values.
struct mc23b_t {
  std::int32_t LP = 6, NUMNZ = 0, NUM = 0, LARGE = 0;
  bool ABORT = false;
};
inline mc23b_t mc23b;

void bdma28();
void bdma30();
void bdmc23();

// A and ICN have LICN elements, IRN has LIRN, IKEEP 5N and IW 8N. IRN and ICN are overwritten, so
// a caller who wants ma28bx later must keep copies of the indices.
void ma28ax(std::int32_t N, std::int32_t NZ, float* A, std::int32_t LICN, std::int32_t* IRN,
            std::int32_t LIRN, std::int32_t* ICN, float U, std::int32_t* IKEEP, std::int32_t* IW,
            float* W, std::int32_t& IFLAG);
// IVECT and JVECT are the original row and column numbers, in the order of the values in A. IW
// needs 5N places: two columns of row starts, then three of inverse orders and block numbers.
void ma28bx(std::int32_t N, std::int32_t NZ, float* A, std::int32_t LICN, const std::int32_t* IVECT,
            const std::int32_t* JVECT, std::int32_t* ICN, const std::int32_t* IKEEP, std::int32_t* IW,
            float* W, std::int32_t& IFLAG);
void ma28c(std::int32_t N, float* A, std::int32_t LICN, const std::int32_t* ICN,
           std::int32_t* IKEEP, float* RHS, float* W, std::int32_t MTYPE);
void ma28dx(std::int32_t N, float* A, std::int32_t LICN, const std::int32_t* IVECT,
            const std::int32_t* JVECT, std::int32_t NZ, std::int32_t* ICN, const std::int32_t* LENR,
            const std::int32_t* LENRL, const std::int32_t* LENOFF, const std::int32_t* IP,
            const std::int32_t* IQ, std::int32_t* IW1, std::int32_t* IW, float& W1,
            std::int32_t& IFLAG);

void ma30ax(std::int32_t NN, std::int32_t* ICN, float* A, std::int32_t LICN, std::int32_t* LENR,
            std::int32_t* LENRL, std::int32_t* IDISP, std::int32_t* IP, std::int32_t* IQ,
            std::int32_t* IRN, std::int32_t LIRN, std::int32_t* LENC, std::int32_t* IFIRST,
            std::int32_t* LASTR, std::int32_t* NEXTR, std::int32_t* LASTC, std::int32_t* NEXTC,
            std::int32_t* IPTR, std::int32_t* IPC, float& U, std::int32_t& IFLAG);
void ma30d(float* A, std::int32_t* ICN, std::int32_t* IPTR, std::int32_t N, std::int32_t& IACTIV,
           std::int32_t ITOP, bool REALS);
void ma30bx(std::int32_t N, const std::int32_t* ICN, float* A, std::int32_t LICN,
            const std::int32_t* LENR, const std::int32_t* LENRL, const std::int32_t* IDISP,
            const std::int32_t* IP, const std::int32_t* IQ, float* W, std::int32_t* IW,
            std::int32_t& IFLAG);
void ma30c(std::int32_t N, const std::int32_t* ICN, const float* A, std::int32_t LICN,
           const std::int32_t* LENR, const std::int32_t* LENRL, const std::int32_t* LENOFF,
           const std::int32_t* IDISP, std::int32_t* IP, const std::int32_t* IQ, float* X, float* W,
           std::int32_t MTYPE);

// LENR comes in by old row and leaves by new row, counting only entries inside the blocks; LENOFF
// counts the rest by old row, except that a single block sets its first element to -1.
void mc23ax(std::int32_t N, std::int32_t* ICN, float* A, std::int32_t LICN, std::int32_t* LENR,
            std::int32_t* IDISP, std::int32_t* IP, std::int32_t* IQ, std::int32_t* LENOFF,
            std::int32_t* IW, std::int32_t* IW1);
void mc22a(std::int32_t N, std::int32_t* ICN, float* A, std::int32_t NZ, std::int32_t* LENROW,
           const std::int32_t* IP, const std::int32_t* IQ, std::int32_t* IW, std::int32_t* IW1);
void mc24a(std::int32_t N, const std::int32_t* ICN, const float* A, std::int32_t LICN,
           const std::int32_t* LENR, const std::int32_t* LENRL, float* W);
