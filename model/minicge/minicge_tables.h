// The bundled example model's tables as its translator would write them,
// given as the fixture writer's model description, and its base data.
//
// The model (minicge.nro beside this file, whose line numbers the tables
// carry): three sectors, two primary factors, constant value shares in
// technology and household demand, a closed economy whose price of the first
// sector is the numeraire. Objects by number:
//
//   sets          1 SECT, 2 FAC (names from the data), 3 LABINT (by a
//                 condition on the cost shares); subset 1 LABINT in SECT
//   files         1 BASEDATA (old), 2 SHARES (new), 3 SUMMARY (new,
//                 written after the simulation), 4 PARAMS (old, never
//                 updated: the parameters)
//   coefficients  1 VFAC(FAC,SECT), 2 VOUT(SECT), 3 Y, 4 S(FAC,SECT),
//                 5 FACINC(FAC) (stored with the fixed extent 2),
//                 6 SF(FAC,SECT), 7 SH(FAC), 8 B(SECT), 9 SFSUM(FAC) (made
//                 by the condensation), 10 PSTOT (post-simulation),
//                 11 XEFF(FAC) (read from PARAMS)
//   variables     1 p, 2 q, 3 w, 4 x, 5 y, 6 a, 7 c (backsolved), 8 f
//                 (backsolved), 9 d_slack
//   equations     1 E_c (backsolve of c), 2 E_p, 3 E_q, 4 E_y, 5 E_x,
//                 6 E_f (backsolve of f)
//
// Statements (number, kind, NRO line); an assertion is a formula statement
// whose first coefficient reference is -100, the formula that gives a set by
// condition its flags one whose first reference is -1:
//    1 st  8  SECT             15 fm 29  SH
//    2 st  9  FAC              16 fm 31  B
//    3 rd 12  VFAC             17 wr 32  S to SHARES
//    4 fm 14  VOUT             18 eq 44  E_c
//    5 fm 16  Y                19 eq 45  E_p
//    6 fm 17  VOUT > 0         20 eq 46  E_q
//    7 fm 19  S                21 eq 47  E_y
//    8 st 20  LABINT           22 eq 48  E_x
//    9 fm 20  LABINT's flags   23 eq 49  E_f
//   10 ss 21  LABINT in SECT   24 ud 50  VFAC
//   11 ds 22  S over LABINT    25 fm 57  PSTOT (post-simulation)
//   12 fm 24  FACINC(1)        26 wr 58  PSTOT to SUMMARY (post-simulation)
//   13 fm 25  FACINC(2)        27 fm 48  SFSUM (condensation)
//   14 fm 27  SF               28 rd 43  XEFF
// The coefficients each variable's submatrices use are listed with the
// variable (they are needed whenever equations are solved).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/minicge/minicge_numbers.h"
#include "solver/model/testsupport/aux_fixture.h"
#include "solver/model/testsupport/aux_model.h"

namespace minicge {

// The model's tables.
kx_testing::aux_model tables();

// The writer of both auxiliary files, set up for the model: time stamps
// kCreationTime, the statement file positioned by its "BCBC" record.
kx_testing::aux_fixture aux_files();

// Base data: element names and factor payments, VFAC(f,j) with the first
// index fastest.
struct base_data {
  std::vector<std::string> sectors{"agr", "man", "ser"};
  std::vector<std::string> factors{"lab", "cap"};
  std::vector<float> vfac{48, 16, 64, 64, 40, 24};
  // Reals under a header the model does not read ("OTHR"), written only
  // when there are some.
  std::vector<float> other;

  float& at(std::size_t f, std::size_t j) { return vfac[j * factors.size() + f]; }
  float at(std::size_t f, std::size_t j) const { return vfac[j * factors.size() + f]; }
};

// Writes the base data as a Header Array file: "SECT" and "FAC" (names of
// 12 characters), "VFAC" (reals, factors by sectors) and, when given,
// "OTHR" (a vector of reals).
void write_base_data(const std::string& name, const base_data& d = {});

// Writes the parameters as a Header Array file: "XEFF" (reals, one per
// factor), the efficiency elasticities of the factor supplies. The bundled
// parameters are 1 for both factors, which makes effective supplies grow as
// the supplies do.
void write_parameters(const std::string& name, const std::vector<float>& xeff = {1.0f, 1.0f});

// Writes minicge.axs, minicge.axt, basedata.har and params.har into `folder`.
void write_all(const std::string& folder);

}  // namespace minicge
