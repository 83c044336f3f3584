// The solution method, step counts, subintervals, automatic accuracy and
// range tests of a run (the method share of the run set-up), the checks
// automatic accuracy needs (ngcaa) and the Newton decision for one step
// (ngnewt).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// The main program's command-line options that take precedence over the
// matching Command-file statements.
struct ngondf_cmdline {
  bool numsubintsetcommandline = false;
  std::int32_t numsubintcommandline = 0;
  bool solutionmethodsetcommandline = false;
  rt::ftext<6> solutionmethodcommandline;
  bool automaticaccuracysetcommandline = false;
  bool autaccpercentsetcommandline = false;
  float autaccpercentcommandline = 0.0F;
  bool autaccfiguressetcommandline = false;
  std::int32_t autaccfigurescommandline = 0;
  bool autacccriterionsetcommandline = false;
  rt::ftext<10> autacccriterioncommandline;
  bool stepssetcommandline = false;
  rt::ftext<40> stepscommandline;
  bool multistepcalcssetcommandline = false;
  rt::ftext<6> multistepcalcscommandline;
};

// The settings the method share of the run set-up decides.
struct ngondf_settings {
  rt::ftext<6> method;        // "gragg", "euler", "midpt" or "path"
  std::int32_t nmstsl = 1;    // multi-step solutions in force
  bool extrap = false;        // extrapolating (nmstsl is not 1)
  std::int32_t nsint = 1;     // subintervals (in: the start-up choice)
  bool usenwt = false;        // Newton's method (in: the NWT start-up option)
  bool autacc = false;        // automatic accuracy
  std::int32_t accfig = 4;
  float accpc = 80.0F;
  char acctst = 'd';          // accuracy criterion: data, solution, both
  float minsil = 1.0e-6F;     // minimum subinterval length
  char minsfl = 's';          // when it fails: stop or continue
  char udrtst = 'b';          // range test of updated values
  char inrtst = 'y';          // range test of initial values
  bool scaleq = false;
};

// Reads the method, accuracy, step, subinterval and range-test statements
// from the statement store (kxcm) and the command-line overrides. `mstsl`
// holds `dmstsl` step counts.
void ngondf_method(bool iscmdf, bool isrec, bool pgdsim, std::int32_t dmstsl, const ngondf_cmdline& cl,
                   ngondf_settings& s, rt::farray_view<std::int32_t, 1> mstsl, rt::text_ref errmes);

// Refuses what automatic accuracy cannot work with; returns otherwise.
void ngcaa(bool usenwt, bool lowmem, bool scshm, bool ndewk, bool ucshm, bool usoebc, bool extuf, bool doud,
           std::string_view sup, std::string_view ssl, rt::text_ref errmes);

// Decides for one step whether Newton corrections follow it and how many.
void ngnewt(bool isextp, bool doeq, bool& dostep, bool usenwt, char& newtan, std::int32_t& newtca,
            std::int32_t kstepa, std::int32_t& npassa, std::string_view method, std::int32_t kmstsl,
            std::int32_t nmstsl, std::int32_t ksint, std::int32_t nsint, bool prelim, bool pgdsim,
            rt::text_ref errmes);
