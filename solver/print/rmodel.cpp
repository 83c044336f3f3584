/*
 * Writes, reads back and displays the identity of a model, branching on a two-character form code.
 * The header form passes three fixed-length strings through the header routines, while the
 * sequential form lays raw bytes into one record, so there the reader's buffer lengths decide
 * where each field is found. Failures end in termination::error_stop, and the version reaches the
 * caller only after a successful read.
 */
#include "solver/print/rmodel.h"

#include <cstring>
#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/text_array.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/file_identification.h"
#include "solver/har/header_positioning.h"

namespace {

constexpr std::string_view kLongName = "Model name, version number and model identifier";

// The first two characters of a write or read type, blank-padded.
rt::ftext<2> form_of(std::string_view type) { return rt::ftext<2>(type.substr(0, std::min<std::size_t>(2, type.size()))); }

}  // namespace

void wmodel(std::int32_t thisunit, std::string_view writetype, std::string_view model, std::int32_t modelversion,
            std::string_view modelidentifier, rt::text_ref errmes) {
  static constexpr char kRname[] = "WMODEL";
  kx_callinfo::scope ci(kRname);
  const rt::ftext<2> form = form_of(writetype);
  if (form.view() == "ha") {
    rt::farray<rt::ftext<60>, 1> s(3);
    s(1) = model;
    rt::ftext<60> digits;
    std::int32_t length = 0;
    // The conversion comes before putcv, so a negative version stops the run with no header
    // written.
    kxpitc(modelversion, digits.ref(), length, errmes);
    s(2) = digits.view();
    s(3) = modelidentifier;
    putcv(thisunit, "MODL", s, 3, 1, 3, 60, kLongName, errmes);
  } else if (form.view() == "4b") {
    auto st = rt::write_record(thisunit, rt::as_record_bytes(std::string_view("MODL")));
    if (st.ok()) {
      // The record is as long as the views passed in: a name of 8 and an identifier of 60 give 4 +
      // 8 + 4 + 60 = 76 bytes. A caller who wants fixed lengths must pass blank-padded text.
      st = rt::write_record(thisunit, {rt::as_record_bytes(std::string_view("    ")), rt::as_record_bytes(model),
                                       rt::as_record_bytes(modelversion), rt::as_record_bytes(modelidentifier)});
    }
    // One check serves both writes, because the data record is tried only after the name record
    // succeeded.
    if (!st.ok()) termination::error_stop(kRname, errmes.view(), termination::write_err_id, st.code, thisunit);
  }
}

void rmodel(std::int32_t unit, bool knowreadtype, std::string_view readtype, rt::text_ref model,
            std::int32_t& versio, rt::text_ref modeli, rt::text_ref errmes) {
  static constexpr char kRname[] = "RMODEL";
  kx_callinfo::scope ci(kRname);
  rt::ftext<2> form;
  if (knowreadtype) {
    form = form_of(readtype);
  } else {
    kxflwt("rd", unit, form.ref(), errmes);
  }

  if (form.view() == "4b") {
    std::string temp(4, ' ');
    rt::text_ref tempch(temp.data(), temp.size());
    // The file must stand just behind the name record before the data record can be read.
    posfil(unit, "MODL", tempch, errmes);
    // The buffer length comes from the caller's fields. A record shorter than this is a read
    // error, not a partial result.
    std::vector<std::byte> rec(4 + model.size() + 4 + modeli.size());
    auto st = rt::read_record(unit, std::span<std::byte>(rec));
    // End of file is tested first to get its own message; the general test below would report it
    // as a read error.
    if (st.end_of_file()) {
      termination::error_stop(kRname, errmes.view(), termination::end_in_read_err_id, std::nullopt, unit);
      return;
    }
    if (!st.ok()) {
      termination::error_stop(kRname, errmes.view(), termination::read_err_id, st.code, unit);
      return;
    }
    const char* p = reinterpret_cast<const char*>(rec.data()) + 4;
    if (model.size() > 0) std::memcpy(model.data(), p, model.size());
    p += model.size();
    // The version sits at 4 + model.size(), which need not be a multiple of 4, so it is copied
    // bytewise rather than read through an integer pointer.
    std::memcpy(&versio, p, 4);
    p += 4;
    if (modeli.size() > 0) std::memcpy(modeli.data(), p, modeli.size());
    return;
  }
  if (form.view() != "ha") return;

  rt::farray<rt::ftext<60>, 1> s(3);
  rt::ftext<70> lname;
  getcvc(unit, "MODL", s, 3, 1, 3, 60, lname.ref(), errmes);
  if (errmes.starts_with('E')) {
    termination::error_stop(kRname, errmes, termination::kError);
    return;
  }
  // A buffer of no length is skipped; the other fields are still delivered.
  if (model.size() > 0) model = s(1).view();
  if (modeli.size() > 0) modeli = s(3).view();
  bool isint = false;
  std::int32_t v = 0;
  // The version is stored as text in this form, so something like "1x" is found only here, after
  // model and modeli have been filled.
  kxctip(s(2).trimmed(), isint, v, errmes);
  if (!isint) {
    errmes = "E-Problem getting model version number";
    termination::error_stop(kRname, errmes, termination::kInternalError);
    return;
  }
  versio = v;
}

void tmodel(std::int32_t unit, std::string_view model, std::int32_t versio, std::string_view modeli,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("TMODEL");
  tstlei(0, unit, "E 1 110", errmes);
  // The blanks that pad the name and identifier are trimmed, so the quotes close directly after
  // the text.
  kx_output::kx_to_out_3('u', unit,
                         std::string(R"(\\n THE UNDERLYING MODEL IS ')") + std::string(rt::trim(model)) +
                             R"('.\\n )" + " VERSION NUMBER IS ",
                         std::to_string(versio),
                         std::string(R"(\\n   IDENTIFIER IS \\b')") + std::string(rt::trim(modeli)) + "'");
}
