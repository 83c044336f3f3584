// Classic writes by header name: an array owned by the caller becomes one
// header, with its long name, appended at once to a Header Array file open
// for writing: character strings (putcv, and putcsha for one long text cut
// into pieces), 4-byte integers (putis, putim, putiv) or 4-byte reals
// (putrs, putrm, putrv).
//
//   std::vector<float> v(12);
//   putrv(unit, "ABCD", v, 12, 1, 12, 1, "Some values", errmes);
//
// The header is built in the file's index (it must not be there with data
// already) and written as a classic or version-3 header as its data and
// names require. A part to write that does not lie inside the caller's
// array is refused (15500) before anything is written.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Strings `arrst` .. `arrst` + `nput` - 1 of the first `dimarr` strings of
// `arr`, `chl` characters of each.
void putcv(std::int32_t unitnr, std::string_view header, rt::text_array_view arr, std::int32_t dimarr,
           std::int32_t arrst, std::int32_t nput, std::int32_t chl, std::string_view lname, rt::text_ref errmes);

// Rows `rowst`.. and columns `colst`.. (`nrow` x `ncol` values) of the
// `rdim` x `cdim` matrix `arr`, stored column after column.
void putis(std::int32_t unitnr, std::string_view header, std::span<std::int32_t> arr, std::int32_t rdim,
           std::int32_t cdim, std::int32_t rowst, std::int32_t colst, std::int32_t nrow, std::int32_t ncol,
           std::string_view lname, rt::text_ref errmes);
void putim(std::int32_t unit, std::string_view header, std::span<std::int32_t> arr, std::int32_t rdim,
           std::int32_t cdim, std::int32_t nrow, std::int32_t ncol, std::string_view lname, rt::text_ref errmes);
// `nrow` x `ncol` values of the vector `arr` (`dimarr` values) from `arrst` on.
void putiv(std::int32_t unitnr, std::string_view header, std::span<std::int32_t> arr, std::int32_t dimarr,
           std::int32_t arrst, std::int32_t nrow, std::int32_t ncol, std::string_view lname, rt::text_ref errmes);

void putrs(std::int32_t unitnr, std::string_view header, std::span<float> arr, std::int32_t rdim, std::int32_t cdim,
           std::int32_t rowst, std::int32_t colst, std::int32_t nrow, std::int32_t ncol, std::string_view lname,
           rt::text_ref errmes);
void putrm(std::int32_t unit, std::string_view header, std::span<float> arr, std::int32_t rdim, std::int32_t cdim,
           std::int32_t nrow, std::int32_t ncol, std::string_view lname, rt::text_ref errmes);
void putrv(std::int32_t unitnr, std::string_view header, std::span<float> arr, std::int32_t dimarr, std::int32_t arrst,
           std::int32_t nrow, std::int32_t ncol, std::string_view lname, rt::text_ref errmes);

// One long text as a header of at most 10 strings of `maxlen` characters.
void putcsha(std::string_view thisstring, std::int32_t thisunit, std::string_view header, std::string_view longname,
             std::int32_t maxlen, rt::text_ref errmes);
