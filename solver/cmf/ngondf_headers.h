// The headers the run set-up writes into the files it creates, and the model
// identity it reads from an existing Equations file. Kept apart from the file
// logic of ngondf_files.cpp because they are the run set-up's whole contact
// with the Header Array layer.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace ngondf_headers {

// What the history texts need of the run: set by ngondf once the method is
// known, before the first header is written.
struct context_t {
  rt::ftext<70> prognv;
  std::int32_t nmstsl = 1;
  rt::farray_view<std::int32_t, 1> mstsl;
  rt::ftext<6> method;
};
inline context_t context;

// How a new Equations file is opened: "header", or "unformatted" when it is
// written in the "4b" form.
std::string_view equations_file_form();

// The identity headers of a new Equations file: creation information and
// history, XXWT, XXNB, XXPG, XXPR, XXVN (in the "4b" form as the Solution
// file's below).
void equations_file(std::int32_t eqsun, std::string_view prognv, rt::text_ref errmes);

// How the Solution file is opened: "header" for a Header Array file,
// "unformatted" (a sequential file) when it is written in the "4b" form.
std::string_view solution_file_form();

// The first headers of the Solution file: creation information and history,
// XXTD, XXWT, XXNB, XXPG, XXPR, XXVN, PGNM, WDIR, CMDL. In the "4b" form the
// creation records led by "CREI", then each item as a name record and data
// records; no history text and no XXWT (a file without it reads as "4b").
void solution_file(std::int32_t slnun, std::string_view prognv, rt::text_ref errmes);

// Creation information and history (kind "slc", "udc", "avc", "cvl").
void creation(std::int32_t unit, std::string_view kind, rt::text_ref errmes);

// XXTD (now) with `lname`, XXWT and XXNB.
void stamp(std::int32_t unit, std::string_view lname, rt::text_ref errmes);

// Creation information as comment lines of a text file.
void creation_print(std::int32_t unit, rt::text_ref errmes);

// The headers taken from the model's Auxiliary Table file and the Command
// file (TBFL, STFL, XXTT, TSFN, CMDF, CMFN) into the target files; a unit of
// 0 is no file.
void model_headers(std::int32_t axtun, std::int32_t target, bool pgdsim, std::int32_t slnun, std::int32_t slcun,
                   std::int32_t udcun, std::int32_t avcun, bool iscmdf, rt::text_ref errmes);

// The model's name, version and identifier from an existing Equations file.
void read_model(std::int32_t eqsun, rt::text_ref model, std::int32_t& vers, rt::text_ref modid, rt::text_ref errmes);

// Replacements of the routines above, for tests that look only at the
// files the set-up opens: a routine whose hook is set calls the hook.
struct hooks_t {
  std::function<void(std::int32_t, std::string_view, rt::text_ref)> equations_file, solution_file, creation, stamp;
  std::function<void(std::int32_t, rt::text_ref)> creation_print;
  std::function<void(std::int32_t, std::int32_t, bool, std::int32_t, std::int32_t, std::int32_t, std::int32_t, bool,
                     rt::text_ref)>
      model_headers;
  std::function<void(std::int32_t, rt::text_ref, std::int32_t&, rt::text_ref, rt::text_ref)> read_model;
};
inline hooks_t hooks;

}  // namespace ngondf_headers
