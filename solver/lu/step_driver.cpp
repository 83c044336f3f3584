#include "solver/lu/step_driver.h"

#include <string>

#include "solver/base/termination.h"

namespace {
void not_built_yet(std::string_view name, rt::text_ref errmes) {
  errmes = "E-" + std::string(name) + " not built yet";
  termination::error_stop(name, errmes.view(), termination::prog_err_id);
}
}  // namespace

void ngobsz(std::int32_t /*mmnob*/, std::int32_t /*numob*/, rt::farray_view<std::int32_t, 1> /*obnind*/,
            std::int32_t /*dobstn*/, rt::farray_view<std::int32_t, 1> /*obstn*/, rt::farray_view<char, 1> /*obinch*/,
            std::int32_t /*mmnst*/, rt::farray_view<std::int32_t, 1> /*stsz*/,
            rt::farray_view<std::int32_t, 1> /*obsz*/, rt::text_ref errmes) {
  not_built_yet("NGOBSZ", errmes);
}

void ngrcbf(std::int32_t /*numvc*/, rt::farray_view<std::int32_t, 1> /*ncp*/, rt::farray_view<char, 1> /*vcstat*/,
            std::int32_t /*numeq*/, rt::farray_view<std::int32_t, 1> /*neq*/, rt::farray_view<char, 1> /*eqstat*/,
            rt::farray_view<std::int32_t, 1> /*colbf*/, rt::farray_view<std::int32_t, 1> /*rowbf*/,
            std::int32_t& /*totcol*/, std::int32_t& /*totrow*/, rt::text_ref errmes) {
  not_built_yet("NGRCBF", errmes);
}

void ngpreq(std::int32_t /*numvc*/, rt::farray_view<std::int32_t, 1> /*vcnind*/, rt::farray_view<char, 1> /*vcpgch*/,
            rt::farray_view<std::int32_t, 1> /*ncp*/, rt::farray_view<char, 1> /*vcstat*/, std::int32_t /*dvcstn*/,
            rt::farray_view<std::int32_t, 1> /*vcstn*/, std::int32_t /*numeq*/,
            rt::farray_view<std::int32_t, 1> /*eqnind*/, rt::farray_view<char, 1> /*eqpgch*/,
            rt::farray_view<std::int32_t, 1> /*neq*/, rt::farray_view<char, 1> /*eqstat*/, std::int32_t /*deqstn*/,
            rt::farray_view<std::int32_t, 1> /*eqstn*/, std::int32_t /*mmnst*/,
            rt::farray_view<std::int32_t, 1> /*ssz*/, std::int32_t /*mmncol*/, std::int32_t /*mmnrow*/,
            rt::farray_view<std::int32_t, 1> /*colbf*/, std::int32_t& /*totcol*/,
            rt::farray_view<std::int32_t, 1> /*rowbf*/, std::int32_t& /*totrow*/, rt::text_ref errmes) {
  not_built_yet("NGPREQ", errmes);
}

void ngoreq(std::int32_t /*eqsun*/, std::int32_t /*numvc*/, rt::text_array_view /*vcnam*/,
            rt::farray_view<std::int32_t, 1> /*ncp*/, std::int32_t /*numcvc*/, rt::text_array_view /*cvcnam*/,
            rt::farray_view<std::int32_t, 1> /*cvcncp*/, std::int32_t /*mmnst*/, std::int32_t /*numst*/,
            rt::farray_view<std::int32_t, 1> /*ssz*/, rt::farray_view<char, 1> /*stelst*/,
            rt::farray_view<std::int32_t, 1> /*elad*/, std::int32_t /*mmel*/, rt::text_array_view /*stel*/,
            std::int32_t /*mmneq*/, std::int32_t /*numeq*/, rt::text_array_view /*eqnam*/,
            rt::farray_view<std::int32_t, 1> /*eqnind*/, rt::farray_view<char, 1> /*eqstat*/, std::int32_t /*deqstn*/,
            rt::farray_view<std::int32_t, 1> /*eqstn*/, std::int32_t /*totrow*/, std::int32_t /*totcol*/,
            std::int32_t /*eqnz*/, std::int32_t /*mmnz*/, rt::farray_view<float, 1> /*eqcoef*/,
            rt::farray_view<std::int32_t, 1> /*eqrow*/, rt::farray_view<std::int32_t, 1> /*eqcol*/, bool /*svef*/,
            std::string_view /*prognv*/, std::int32_t /*dim1*/, rt::farray_view<std::int32_t, 1> /*rowptr*/,
            std::int32_t /*dim2*/, rt::farray_view<std::int32_t, 1> /*colptr*/, std::string_view /*model*/,
            std::int32_t /*vers*/, std::string_view /*modid*/, std::int32_t /*mmi*/, std::int32_t /*mmr*/,
            std::int32_t /*mmc*/, bool& /*keepeqsfile*/, rt::text_ref errmes) {
  not_built_yet("NGOREQ", errmes);
}

void ngeqb(std::string_view /*caller*/, char /*newtan*/, std::int32_t& /*newtcn*/, bool /*use48*/,
           std::string_view /*ssl*/, std::int32_t /*kstepa*/, std::int32_t /*npassa*/, std::int32_t /*ksinta*/,
           bool /*autacc*/, double /*sidone*/, double /*silen*/, bool& /*scaleq*/, bool /*rustp1*/, bool /*rhonew*/,
           std::int32_t& /*strhnz*/, bool /*svef*/, bool /*usenwt*/, bool /*pgdocp*/, bool /*cpdoac*/, bool /*cpalsc*/,
           bool /*ludecomposetranspose*/, bool /*extras*/, std::int32_t& /*lhsnz1*/, float& /*prevas*/,
           std::string_view /*keepaddingrupivcmffile*/, std::string_view /*modifypivotinfocmffile*/, bool /*likeserv1*/,
           bool /*likeserv2*/, std::string_view /*prognv*/, rt::text_ref errmes) {
  not_built_yet("NGEQB", errmes);
}
