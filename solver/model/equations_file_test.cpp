// The Equations file written and read back in both forms, and files whose
// matrix contradicts itself.
#include "solver/model/equations_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/cmf/ngondf_headers.h"
#include "solver/har/file_identification.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/records_4b.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"
#include "solver/output/output_model_fixture.h"
#include "solver/print/rmodel.h"
#include "solver/model/set_headers.h"
#include "solver/model/subset_headers.h"
#include "solver/output/two_forms_test_support.h"
#include "solver/print/variable_headers.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

using kx_testing::first;
using kx_testing::ints_of;
using kx_testing::names_of;
using kx_testing::trimmed;

// Copies `n` elements from the 1-based position `from`, so that a stretch of an array filled from
// a later start can be compared with a plain vector. `ints` does the same for row numbers and
// pointers.
std::vector<float> reals(const rt::farray<float, 1>& a, std::int32_t from, std::int32_t n) {
  std::vector<float> v;
  for (std::int32_t i = from; i < from + n; ++i) v.push_back(a(i));
  return v;
}
std::vector<std::int32_t> ints(const rt::farray<std::int32_t, 1>& a, std::int32_t from, std::int32_t n) {
  std::vector<std::int32_t> v;
  for (std::int32_t i = from; i < from + n; ++i) v.push_back(a(i));
  return v;
}

// A system of 4 equations in the variables p (2 components), del (1) and
// q (2): five columns, the third (del) and the last empty.
struct eq_run : kx_testing::two_forms_run {
  std::vector<std::string> names = {"p", "del", "q"};
  // These add up to five, the length of `colptr`. A test that changes one without the other gets a
  // file that `rdeq4` refuses at CPTR.
  std::vector<std::int32_t> counts = {2, 1, 2};
  std::int32_t nrow = 4;
  // Read with `irn` and `colptr` below: column 1 holds 1.5 in row 1 and -2.0 in row 3, column 2
  // holds 0.5 in row 2, and column 4 holds 3.0 in row 1 and 1.0 in row 4. Column 3 is empty
  // because pointers 3 and 4 are both 4, and column 5 because its pointer 6 is already past the
  // five entries.
  std::vector<float> a = {1.5f, -2.0f, 0.5f, 3.0f, 1.0f};
  std::vector<std::int32_t> irn = {1, 3, 2, 1, 4};
  std::vector<std::int32_t> colptr = {1, 3, 4, 4, 6};

  // Takes the members as they are at the time of the call, so a test can alter them first. `wreq4`
  // does not check row numbers or pointers, which lets the same function produce files that
  // contradict themselves.
  void write(std::string_view form) {
    open(form, "new", "m.eq4");
    auto n = names_of(names);
    auto c = ints_of(counts);
    auto va = rt::farray<float, 1>(static_cast<std::int32_t>(a.size()));
    for (std::size_t k = 0; k < a.size(); ++k) va(static_cast<std::int32_t>(k + 1)) = a[k];
    auto vi = ints_of(irn);
    // The pointer array has one slot more than the five pointers, as a pointer array should, but
    // the count handed to `wreq4` is five and the spare slot is not written.
    auto vp = ints_of(colptr, static_cast<std::int32_t>(colptr.size()) + 1);
    // The reader's identity fields are as long as the writer's.
    wreq4(un, form, rt::ftext<60>("SIMPLE").view(), 3, rt::ftext<60>("id-123").view(), n.size(), static_cast<std::int32_t>(names.size()), n, c, nrow,
          static_cast<std::int32_t>(a.size()), static_cast<std::int32_t>(a.size()), va, vi,
          static_cast<std::int32_t>(colptr.size()), static_cast<std::int32_t>(colptr.size()), vp, e);
    close();
  }

  // What rdeq4 gives back, with arrays of `room` entries.
  struct result {
    rt::ftext<60> model, modeli;
    std::int32_t versio = 0, nvar = 0, nequat = 0, totnz = 0, totnum = 0;
    std::vector<std::string> names;
    std::vector<std::int32_t> counts;
    // These lengths go with the capacities of 20 passed in `read`. `colptr` needs the 21st slot,
    // or `rdeq4` would stop at its size test before reading anything.
    rt::farray<float, 1> a{20};
    rt::farray<std::int32_t, 1> irn{20}, colptr{21};
  };
  // The defaults give a read that succeeds. The later arguments let a test move the start
  // positions or lower one limit, while the remaining capacities stay large enough not to cause
  // the stop themselves.
  result read(std::string_view form, std::int32_t entst = 1, std::int32_t ptrst = 1, std::int32_t mmtote = 10,
              std::int32_t llicn = 20) {
    open(form, "old", "m.eq4");
    result r;
    auto n = names_of({}, 10);
    rt::farray<std::int32_t, 1> c(10);
    rdeq4(un, 10, "NUMCVC", mmtote, "", llicn, "MMNZ1", 20, "MMNZ", 20, "MMNCOL", entst, ptrst, r.model.ref(),
          r.versio, r.modeli.ref(), r.nvar, n, c, r.nequat, r.totnz, r.a, r.irn, r.totnum, r.colptr, e);
    close();
    r.names = trimmed(n, r.nvar);
    r.counts = first(c, r.nvar);
    return r;
  }
};

TEST(EquationsFileTest, MatrixRoundTripsInBothForms) {
  for (const char* form : {"ha", "4b"}) {
    SCOPED_TRACE(form);
    eq_run run;
    run.write(form);
    // `form` is used here to open the file. `rdeq4` is not told it and has to recognise the form
    // from the file.
    const auto r = run.read(form);
    EXPECT_EQ(r.model.trimmed(), "SIMPLE");
    EXPECT_EQ(r.versio, 3);
    EXPECT_EQ(r.modeli.trimmed(), "id-123");
    EXPECT_EQ(r.names, run.names);
    EXPECT_EQ(r.counts, run.counts);
    EXPECT_EQ(r.nequat, 4);
    EXPECT_EQ(r.totnz, 5);
    EXPECT_EQ(r.totnum, 5);
    EXPECT_EQ(reals(r.a, 1, 5), run.a);
    EXPECT_EQ(ints(r.irn, 1, 5), run.irn);
    // The empty columns keep equal pointers; the closing pointer is entries + 1.
    EXPECT_THAT(ints(r.colptr, 1, 6), ElementsAre(1, 3, 4, 4, 6, 6));
    // The message is built with one leading blank, and the output lines carry one more in front,
    // hence the two blanks expected here.
    EXPECT_THAT(run.out_lines(), Contains("  The model has 5 variables and 4 equations."));
  }
}

TEST(EquationsFileTest, LaterStartPositionsShiftThePointers) {
  for (const char* form : {"ha", "4b"}) {
    SCOPED_TRACE(form);
    eq_run run;
    run.write(form);
    // Entries start at position 3 and pointers at position 2, two different values, so that a
    // mix-up of the two starts would show. Only the pointer values depend on the entry start; the
    // pointer start decides where they are stored.
    const auto r = run.read(form, 3, 2);
    EXPECT_EQ(reals(r.a, 3, 5), run.a);
    EXPECT_EQ(ints(r.irn, 3, 5), run.irn);
    // Pointers 2..7 index a and irn directly, from their third element.
    EXPECT_THAT(ints(r.colptr, 2, 6), ElementsAre(3, 5, 6, 6, 8, 8));
  }
}

TEST(EquationsFileTest, HeaderFormLongNames) {
  eq_run run;
  run.write("ha");
  run.open("ha", "old", "m.eq4");
  rt::ftext<70> lname;
  std::vector<std::int32_t> v(10);
  std::vector<float> f(10);
  std::int32_t nr = 0, nc = 0;
  // The plain header readers are used instead of `rdeq4`, because that function does not hand the
  // long names back. These texts are part of the file, so changing one in `wreq4` changes what is
  // stored.
  getivn(run.un, "NROW", v, 10, 1, nr, nc, lname.ref(), run.e);
  EXPECT_EQ(lname.trimmed(), "Number of rows in the condensed system of equations");
  EXPECT_EQ(v[0], 4);
  getrvn(run.un, "NONZ", f, 10, 1, nr, nc, lname.ref(), run.e);
  EXPECT_EQ(lname.trimmed(), "Nonzero entries in the condensed system of equations");
  getivn(run.un, "RPOS", v, 10, 1, nr, nc, lname.ref(), run.e);
  EXPECT_EQ(lname.trimmed(), "Row numbers for nonzero entries in the condensed system of equations");
  getivn(run.un, "CPTR", v, 10, 1, nr, nc, lname.ref(), run.e);
  // This text is exactly 70 characters, the full length of `lname`, so it is compared without
  // trimming.
  EXPECT_EQ(lname.str(), "Column pointers to arrays of nonzeros and rows atheaders NONZ and RPOS");
  // The count left by the last read is that of CPTR: five columns and no closing pointer on the
  // file.
  EXPECT_EQ(nr, 5);
  run.close();
}

// The equation blocks: E_p over sets 1 and 2, E_q over set 2, E_s without
// quantifiers.
struct equations_file_blocks {
  rt::farray<rt::ftext<20>, 1> eqnam{3};
  rt::farray<rt::ftext<80>, 1> eqlb{3};
  rt::farray<std::int32_t, 1> eqsz = ints_of({6, 3, 1});
  rt::farray<std::int32_t, 1> eqnind = ints_of({2, 1, 0});
  // Blocks own consecutive pieces of `eqstn`: the first two numbers belong to E_p, the third to
  // E_q and none to E_s. The counts add up to three, the smallest `deqstn` that `wreqi` accepts
  // for them.
  rt::farray<std::int32_t, 1> eqstn = ints_of({1, 2, 2});
  equations_file_blocks() {
    eqnam(1) = "E_p", eqnam(2) = "E_q", eqnam(3) = "E_s";
    eqlb(1) = "prices", eqlb(2) = "quantities", eqlb(3) = "scalar";
  }
};

TEST(EquationsFileTest, EquationBlocksInBothForms) {
  for (const char* form : {"ha", "4b"}) {
    SCOPED_TRACE(form);
    kx_testing::two_forms_run run;
    equations_file_blocks b;
    run.open(form, "new");
    // The declared length 3 equals the number of set numbers, so this is also the limit case that
    // must still pass.
    wreqi(run.un, form, 3, b.eqnam, b.eqsz, b.eqnind, 3, b.eqstn, b.eqlb, run.e);
    run.close();
    run.open(form, "old");
    // The arrays have five slots for three blocks. The counts `n1` to `n5` must therefore come
    // from the file, and the comparisons at the end cover just that many elements.
    rt::farray<rt::ftext<20>, 1> names(5);
    rt::farray<rt::ftext<80>, 1> labels(5);
    rt::farray<std::int32_t, 1> sz(5), na(5), ar(5);
    std::int32_t n1 = 0, n2 = 0, n3 = 0, n4 = 0, n5 = 0;
    if (std::string_view(form) == "ha") {
      rt::ftext<70> lname;
      std::int32_t chl = 0, nc = 0;
      getcvn(run.un, "EQNM", names, 5, 1, n1, chl, lname.ref(), run.e);
      EXPECT_EQ(lname.trimmed(), "Equation block names");
      // The stored length of the strings is checked as well as their text: 20 for names here and
      // 80 for labels below. Trimmed comparisons alone would not notice a change of width.
      EXPECT_EQ(chl, 20);
      getivn(run.un, "EQSZ", {sz.data(), 5}, 5, 1, n2, nc, lname.ref(), run.e);
      EXPECT_EQ(lname.trimmed(), "Number of equations in each block");
      getivn(run.un, "EQNA", {na.data(), 5}, 5, 1, n3, nc, lname.ref(), run.e);
      EXPECT_EQ(lname.trimmed(), "Number of all quantifiers in each equation block");
      getivn(run.un, "EQAR", {ar.data(), 5}, 5, 1, n4, nc, lname.ref(), run.e);
      EXPECT_EQ(lname.trimmed(), "Set numbers equation block quantifiers range over");
      getcvn(run.un, "EQLB", labels, 5, 1, n5, chl, lname.ref(), run.e);
      EXPECT_EQ(lname.trimmed(), "Equation block labelling information");
      EXPECT_EQ(chl, 80);
    } else {
      rt::ftext<4> tfilpb;
      // Takes the next record and requires it to be exactly the name, with no search. The
      // sequential branch thus pins down the order of the items and that nothing lies between
      // them. A failed ASSERT leaves only the lambda, so the reads after it still run.
      const auto name = [&](const char* expected) {
        std::vector<std::byte> rec;
        ASSERT_TRUE(rt::read_record(run.un, rec).ok());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.data()), rec.size()), expected);
      };
      name("EQNM");
      // The last data record of an item has to be consumed before the next name is read, so these
      // calls must stay in the order in which `wreqi` writes.
      r1c1bd(run.un, 5, "D", names, 1, n1, "    ", tfilpb.ref(), run.e);
      name("EQSZ");
      r1i1bd(run.un, 5, "D", {sz.data(), 5}, 1, n2, "    ", tfilpb.ref(), run.e);
      name("EQNA");
      r1i1bd(run.un, 5, "D", {na.data(), 5}, 1, n3, "    ", tfilpb.ref(), run.e);
      name("EQAR");
      r1i1bd(run.un, 5, "D", {ar.data(), 5}, 1, n4, "    ", tfilpb.ref(), run.e);
      name("EQLB");
      r1c1bd(run.un, 5, "D", labels, 1, n5, "    ", tfilpb.ref(), run.e);
    }
    run.close();
    EXPECT_THAT(trimmed(names, n1), ElementsAre("E_p", "E_q", "E_s"));
    EXPECT_THAT(first(sz, n2), ElementsAre(6, 3, 1));
    EXPECT_THAT(first(na, n3), ElementsAre(2, 1, 0));
    EXPECT_THAT(first(ar, n4), ElementsAre(1, 2, 2));
    EXPECT_THAT(trimmed(labels, n5), ElementsAre("prices", "quantities", "scalar"));
  }
}

TEST(EquationsFileTest, TooFewQuantifierSlotsStopBeforeWriting) {
  kx_testing::two_forms_run run;
  equations_file_blocks b;
  run.open("ha", "new");
  // The blocks need three slots and 2 are declared. The exit code is 1, that of an ordinary error,
  // unlike the 4 expected when a capacity of `rdeq4` is too small. The printed text gains an "E-"
  // in front of the words `wreqi` passes.
  EXPECT_EQ(kx_testing::exit_code_of([&] { wreqi(run.un, "ha", 3, b.eqnam, b.eqsz, b.eqnind, 2, b.eqstn, b.eqlb, run.e); }),
            1);
  EXPECT_THAT(run.out(), HasSubstr("E-DEQSTN < NEQSTN"));
  run.close();
}

// A damaged matrix stops the read with the lines that say where, and a
// message naming the file.
TEST(EquationsFileTest, RowsOutOfRangeAndPointersSteppingBackStop) {
  // One way to spoil the matrix: the arrays that replace the good ones, and the output lines that
  // must follow each other without a gap.
  struct damage {
    const char* what;
    std::vector<std::int32_t> irn, colptr;
    std::vector<std::string> lines;
  };
  // Each case breaks one rule and leaves the counts right, so the read gets as far as the value
  // checks. With pointers 1, 4, 3 the first step is in order, and the stop comes at I = 2 because
  // 4 is above 3. Pointer 0 is not above its neighbour 3 and is caught by the lower bound of 1
  // instead. Row 5 is one more than the four equations.
  const std::vector<damage> cases = {
      {"row 0", {1, 0, 2, 1, 4}, {1, 3, 4, 4, 6},
       {" ", "  **STOP because a row is out of range.", "  When I = 2 IRN(I) = 0", "  but number of equations is 4."}},
      {"row above the rows", {1, 3, 2, 1, 5}, {1, 3, 4, 4, 6},
       {" ", "  **STOP because a row is out of range.", "  When I = 5 IRN(I) = 5", "  but number of equations is 4."}},
      {"pointers stepping back", {1, 3, 2, 1, 4}, {1, 4, 3, 4, 6},
       {"  **STOP because inconsistent column pointer (COLPTR) input.", "  When I = 2 COLPTR(I) = 4",
        "  but COLPTR(I+1) = 3."}},
      {"pointer 0", {1, 3, 2, 1, 4}, {0, 3, 4, 4, 6},
       {"  **STOP because inconsistent column pointer (COLPTR) input.", "  When I = 1 COLPTR(I) = 0",
        "  but COLPTR(I+1) = 3."}},
  };
  for (const char* form : {"ha", "4b"}) {
    for (const damage& d : cases) {
      SCOPED_TRACE(std::string(form) + ": " + d.what);
      eq_run run;
      run.irn = d.irn;
      run.colptr = d.colptr;
      run.write(form);
      EXPECT_EQ(kx_testing::exit_code_of([&] { run.read(form); }), 1);
      const auto lines = run.out_lines();
      // `std::search` looks for the expected lines as one unbroken run, so their order and
      // adjacency are tested, not just their presence.
      EXPECT_NE(std::search(lines.begin(), lines.end(), d.lines.begin(), d.lines.end()), lines.end());
      EXPECT_THAT(run.out(), HasSubstr("E-Damaged Header Array file"));
      EXPECT_THAT(run.out(), HasSubstr("m.eq4"));
    }
  }
}

// Writes the matrix headers with counts of the caller's choosing, as only a
// damaged file holds them.
void write_uneven(eq_run& run, std::string_view form, std::int32_t nnonz, std::int32_t nrpos, std::int32_t ncptr,
                  std::string_view fill = "    ") {
  // Uses the item writers directly, since `wreq4` takes a single count for values and row numbers
  // and could not make them differ.
  run.open(form, "new", "m.eq4");
  auto n = names_of(run.names);
  auto c = ints_of(run.counts);
  wmodel(run.un, form, rt::ftext<60>("SIMPLE").view(), 3, rt::ftext<60>("id").view(), run.e);
  wrvars(run.un, form, "c", 3, 3, n, c, run.e);
  // Ten slots cover the counts used by the tests. Row number 1 is in range and the pointers rise
  // steadily, so the contents give no cause for a stop and the counts alone decide.
  std::vector<float> a(10, 1.0f);
  std::vector<std::int32_t> rows(10, 1), ptr = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<std::int32_t> nrow = {run.nrow};
  if (form == "ha") {
    putiv(run.un, "NROW", nrow, 1, 1, 1, 1, "rows", run.e);
    putrv(run.un, "NONZ", a, 10, 1, nnonz, 1, "values", run.e);
    putiv(run.un, "RPOS", rows, 10, 1, nrpos, 1, "rows", run.e);
    putiv(run.un, "CPTR", ptr, 10, 1, ncptr, 1, "pointers", run.e);
  } else {
    const auto name = [&](std::string_view s) { ASSERT_TRUE(rt::write_record(run.un, rt::as_record_bytes(s)).ok()); };
    name("NROW");
    // The row count record is written by hand so that `fill` can take the place of the blanks. The
    // data records further down keep the normal fill.
    ASSERT_TRUE(rt::write_record(run.un, {rt::as_record_bytes(fill), rt::as_record_bytes(run.nrow)})
                    .ok());
    name("NONZ");
    wr1r1b(run.un, 10, a, 1, nnonz, 8000, "    ", run.e);
    name("RPOS");
    wr1i1b(run.un, 10, rows, 1, nrpos, 8000, "    ", run.e);
    name("CPTR");
    wr1i1b(run.un, 10, ptr, 1, ncptr, 8000, "    ", run.e);
  }
  run.close();
}

TEST(EquationsFileTest, CountsThatDisagreeStopNamingTheFile) {
  struct uneven {
    const char* what;
    std::int32_t nnonz, nrpos, ncptr;
    const char* header;
  };
  // The variables have five components, so five pointers are right and 4 or 6 are wrong. The
  // number of values is the measure for the row numbers, so RPOS is named whichever of the two
  // lists is longer.
  const std::vector<uneven> cases = {
      {"fewer row numbers than values", 5, 4, 5, "RPOS"},
      {"more row numbers than values", 4, 5, 5, "RPOS"},
      {"a pointer short of the columns", 5, 5, 4, "CPTR"},
      {"a pointer more than the columns", 5, 5, 6, "CPTR"},
  };
  for (const char* form : {"ha", "4b"}) {
    for (const uneven& u : cases) {
      SCOPED_TRACE(std::string(form) + ": " + u.what);
      eq_run run;
      write_uneven(run, form, u.nnonz, u.nrpos, u.ncptr);
      EXPECT_EQ(kx_testing::exit_code_of([&] { run.read(form); }), 1);
      EXPECT_THAT(run.out(), HasSubstr("E-Damaged Header Array file"));
      // The item is looked for in the damage message itself, because the stop must say where the
      // counts part and not merely that the file is bad.
      EXPECT_THAT(run.out(), HasSubstr(std::string("at header \"") + u.header + "\""));
    }
  }
}

TEST(EquationsFileTest, RowCountRecordWithoutItsFillIsDamaged) {
  eq_run run;
  // The counts agree at five, which leaves the fill as the one thing wrong. Just the sequential
  // form is used, as the header form stores the row count without such a record.
  write_uneven(run, "4b", 5, 5, 5, "NROW");
  EXPECT_EQ(kx_testing::exit_code_of([&] { run.read("4b"); }), 1);
  EXPECT_THAT(run.out(), HasSubstr(R"(at header "NROW": record begins with "NROW", not blanks)"));
}

TEST(EquationsFileTest, CapacitiesTooSmallStopBeforeReading) {
  for (const char* form : {"ha", "4b"}) {
    SCOPED_TRACE(form);
    {
      eq_run run;
      run.write(form);
      // Three rows are allowed and the file has four. The exit code is 4, for a capacity set by
      // the caller, where a damaged file ends with 1.
      EXPECT_EQ(kx_testing::exit_code_of([&] { run.read(form, 1, 1, 3); }), 4);
      EXPECT_THAT(run.out(), HasSubstr("E-MMTOTE too small"));
    }
    {
      eq_run run;
      run.write(form);
      // Five values do not fit a capacity of 4. The message must carry "MMNZ1", the name passed
      // along with that capacity, so the user learns which limit to raise.
      EXPECT_EQ(kx_testing::exit_code_of([&] { run.read(form, 1, 1, 10, 4); }), 4);
      EXPECT_THAT(run.out(), HasSubstr("MMNZ1"));
    }
    {
      // The pointers from position 17 need 21 slots of the 20.
      eq_run run;
      run.write(form);
      EXPECT_EQ(kx_testing::exit_code_of([&] { run.read(form, 1, 17); }), 4);
      EXPECT_THAT(run.out(), HasSubstr("E-MMTCOL too small"));
    }
  }
}

// The number of element names: STEL's count, else the sizes of the sets
// whose names are known, else none.
TEST(EquationsFileTest, ElementNamesCountedFromStelOrTheStatuses) {
  // The four sizes go with the statuses k, k, u, k set below: 3 + 0 + 2 = 5, and the third set's 5
  // elements are left out. The zero shows that a known but empty set adds nothing.
  rt::farray<std::int32_t, 1> ssz = ints_of({3, 0, 5, 2});
  for (const char* form : {"ha", "4b"}) {
    // Variant 0 writes neither item, variant 1 the statuses alone, and variant 2 both statuses and
    // STEL.
    for (int variant = 0; variant < 3; ++variant) {
      SCOPED_TRACE(std::string(form) + " variant " + std::to_string(variant));
      kx_testing::two_forms_run run;
      run.open(form, "new");
      rt::farray<rt::ftext<1>, 1> st(4);
      st(1) = "k", st(2) = "k", st(3) = "u", st(4) = "k";
      // Seven strings, chosen apart from the 5 that the statuses give, so the result shows which
      // source was used. Their text is not set, because `kxhmel` looks at the number of strings.
      rt::farray<rt::ftext<12>, 1> stel(7);
      if (variant >= 1) {
        if (std::string_view(form) == "ha") {
          putcv(run.un, "ELST", st, 4, 1, 4, 1, "statuses", run.e);
        } else {
          ASSERT_TRUE(rt::write_record(run.un, rt::as_record_bytes(std::string_view("ELST"))).ok());
          wr1c1b(run.un, 4, st, 1, 4, 30000, "    ", run.e);
        }
      }
      if (variant == 2) {
        if (std::string_view(form) == "ha") {
          putcv(run.un, "STEL", stel, 7, 1, 7, 12, "STEL array", run.e);
        } else {
          ASSERT_TRUE(rt::write_record(run.un, rt::as_record_bytes(std::string_view("STEL"))).ok());
          wr1c1b(run.un, 7, stel, 1, 7, 30000, "    ", run.e);
        }
      }
      run.close();
      run.open(form, "old");
      // Both results start with values that differ from what some variants expect. With neither
      // item on the file, `kxhmel` itself has to turn the -1 into 0.
      bool stelav = false;
      std::int32_t sizestel = -1;
      rt::farray<char, 1> stelst(4);
      kxhmel(run.un, form, 4, 4, ssz, stelav, stelst, sizestel, run.e);
      run.close();
      EXPECT_EQ(stelav, variant > 0);
      const std::int32_t expected[] = {0, 5, 7};
      EXPECT_EQ(sizestel, expected[variant]);
    }
  }
}

// A whole Equations file of the small model, written as the run writes it
// (post-simulation sets and subsets left out), with or without the
// equation blocks.
void write_whole(kx_testing::two_forms_run& run, std::string_view form, bool blocks_too) {
  namespace t = nbngcom1;
  // The installed model fills the shared tables that the calls below take their sets, element
  // names and subsets from, so this must come first.
  output_model_fixture::small_model().install(run.e);
  run.open(form, "new", "m.eq4");
  wrsts(run.un, form, t::mmnst, t::numst, t::stnam, t::ssz, t::stlb, true, true, t::mmnst, t::stpostsim, run.e);
  wrstel(run.un, form, t::mmnst, t::numst, t::ssz, t::stelst, fvinc3::mmel, fvinc3::stel, true, true, t::mmnst,
         t::stpostsim, true, t::stadd, run.e);
  // The condensed variables: p_x(COM,REG) and f_t.
  auto names = names_of({"p_x", "f_t"});
  // The component counts 6 and 1 add up to the seven columns of the matrix written at the end. The
  // argument counts 2 and 0 add up to the two set numbers in `args`.
  auto counts = ints_of({6, 1}), nind = ints_of({2, 0}), args = ints_of({1, 2});
  rt::farray<rt::ftext<80>, 1> labels(2);
  wrvcal(run.un, form, "c", 2, nind, 2, args, labels, run.e);
  if (blocks_too) {
    equations_file_blocks b;  // E_p over sets 1 and 2 (6 rows), then E_q and E_s taken as 1 row each
    auto sz = ints_of({6, 1});
    // Two blocks are written from arrays that hold three, so E_s stays off the file. Sizes 6 and 1
    // make the seven rows, and the two quantifiers of the first block use the first two numbers of
    // `eqstn`.
    wreqi(run.un, form, 2, b.eqnam, sz, ints_of({2, 0}), 2, b.eqstn, b.eqlb, run.e);
  }
  wrssmpi8(run.un, form,
           {t::mmnss, t::numss, t::ssltsn, t::ssbgsn, t::ssios, t::ssmpst, t::mmnst, t::numst, t::sttp, t::ssz,
            fvinc6::dssmp, fvinc6::nssmp, fvinc6::ssmp},
           {true, true, t::mmnst, t::stpostsim, t::mmnss, t::sspostsim}, run.e);
  rt::farray<float, 1> a(7);
  rt::farray<std::int32_t, 1> irn(7), colptr(8);
  // A diagonal matrix with the value k in row k of column k. Each column has one entry, so pointer
  // k is k and none of the seven columns is empty.
  for (std::int32_t k = 1; k <= 7; ++k) a(k) = static_cast<float>(k), irn(k) = k, colptr(k) = k;
  wreq4(run.un, form, rt::ftext<60>("SMALL").view(), 1, rt::ftext<60>("id").view(), 2, 2, names, counts, 7, 7, 7, a,
        irn, 7, 7, colptr, run.e);
  run.close();
}

TEST(EquationsFileTest, SizesOfAWholeFileReadBack) {
  for (const char* form : {"ha", "4b"}) {
    SCOPED_TRACE(form);
    kx_testing::two_forms_run run;
    write_whole(run, form, true);
    run.open(form, "old", "m.eq4");
    std::int32_t nvar = 0, nvarstn = 0, maxncp = 0, numeq = 0, neqstn = 0, nequat = 0, eqnz = 0, numcol = 0,
                 numst = 0, numstel = 0, numss = 0, nssmp = 0;
    bool stav = false, stelav = false, vcalav = false, eqalav = false, ssinav = false;
    // The read type is given as blanks and marked as not known, so `rdneq` has to find the form
    // from the file. The test on optional blocks passes it as known and so covers the other way.
    rdneq(run.un, false, "  ", nvar, nvarstn, maxncp, numeq, neqstn, nequat, eqnz, numcol, stav, numst, numstel,
          stelav, vcalav, eqalav, ssinav, numss, nssmp, run.e);
    run.close();
    EXPECT_EQ(nvar, 2);
    // The two argument set numbers of p_x; f_t has none. The 6 that follows is the larger of the
    // component counts 6 and 1, not their sum.
    EXPECT_EQ(nvarstn, 2);
    EXPECT_EQ(maxncp, 6);
    EXPECT_EQ(numeq, 2);
    EXPECT_EQ(neqstn, 2);
    EXPECT_EQ(nequat, 7);
    // Values and columns are both seven in this diagonal matrix, and so are the rows.
    EXPECT_EQ(eqnz, 7);
    EXPECT_EQ(numcol, 7);
    EXPECT_TRUE(stav && stelav && vcalav && eqalav && ssinav);
    // COM, REG, TIME and SUB; the names of COM, REG and SUB; the subset SUB
    // of COM with its map of two.
    EXPECT_EQ(numst, 4);
    EXPECT_EQ(numstel, 7);
    EXPECT_EQ(numss, 1);
    EXPECT_EQ(nssmp, 2);

    // The matrix reads back from among the other headers.
    run.open(form, "old", "m.eq4");
    eq_run::result r;
    auto n = names_of({}, 10);
    rt::farray<std::int32_t, 1> c(10);
    rdeq4(run.un, 10, "NUMCVC", 10, "", 20, "MMNZ1", 20, "MMNZ", 20, "MMNCOL", 1, 1, r.model.ref(), r.versio,
          r.modeli.ref(), r.nvar, n, c, r.nequat, r.totnz, r.a, r.irn, r.totnum, r.colptr, run.e);
    run.close();
    EXPECT_EQ(r.model.trimmed(), "SMALL");
    EXPECT_THAT(trimmed(n, r.nvar), ElementsAre("p_x", "f_t"));
    // Seven entries give the closing pointer 8, which is not on the file.
    EXPECT_THAT(ints(r.colptr, 1, 8), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
  }
}

TEST(EquationsFileTest, EquationBlocksAreOptionalOnlyInTheSequentialForm) {
  for (const char* form : {"4b", "ha"}) {
    SCOPED_TRACE(form);
    kx_testing::two_forms_run run;
    write_whole(run, form, false);
    run.open(form, "old", "m.eq4");
    // `neqstn` starts at 5 and `eqalav` at true, the opposite of what a file without blocks must
    // give. The checks would fail if `rdneq` left them as they were.
    std::int32_t nvar = 0, nvarstn = 0, maxncp = 0, numeq = 0, neqstn = 5, nequat = 0, eqnz = 0, numcol = 0,
                 numst = 0, numstel = 0, numss = 0, nssmp = 0;
    bool stav = false, stelav = false, vcalav = false, eqalav = true, ssinav = false;
    const int code = kx_testing::exit_code_of([&] {
      rdneq(run.un, true, form, nvar, nvarstn, maxncp, numeq, neqstn, nequat, eqnz, numcol, stav, numst, numstel,
            stelav, vcalav, eqalav, ssinav, numss, nssmp, run.e);
    });
    if (std::string_view(form) == "4b") {
      // -1 is what `exit_code_of` returns when the call ends without a stop. The sizes checked
      // next show that the matrix rows are still counted when the blocks are missing.
      EXPECT_EQ(code, -1);
      EXPECT_EQ(numeq, -1);
      EXPECT_EQ(neqstn, 0);
      EXPECT_FALSE(eqalav);
      EXPECT_EQ(nequat, 7);
    } else {
      // In the header form EQNM is required, so the run stops there. It is asked for after the
      // matrix items, which are present, so the stop names the blocks.
      EXPECT_EQ(code, 1);
      EXPECT_THAT(run.out(), HasSubstr(R"(at header "EQNM": E-Header not found)"));
    }
  }
}


// A new Equations file as the run set-up starts it (opened in the form of
// the program's write type, identity items first), then the matrix: the
// reader finds its form from the file and takes the matrix back.
TEST(EquationsFileTest, SetUpIdentityThenMatrixInBothForms) {
  for (const char* form : {"ha", "4b"}) {
    SCOPED_TRACE(form);
    eq_run run;
    // This setting is shared by the whole program and decides the form in which the file is opened
    // below. It has to be set before `equations_file_form` is asked, and is cleared after the
    // loop.
    kxbas1_variables::state.programeqfilewritetype = form;
    EXPECT_EQ(ngondf_headers::equations_file_form(), std::string(form) == "4b" ? "unformatted" : "header");
    rt::farray<std::int32_t, 1> mstsl(3);
    ngondf_headers::context = {rt::ftext<70>("tariff"), 1, mstsl, rt::ftext<6>("euler")};
    bool ok = false;
    opflpn(run.un, run.path("m.eq4"), "new", ngondf_headers::equations_file_form(), ok, run.e);
    ASSERT_TRUE(ok);
    // Writes the identity items before the matrix. `wreq4` continues on the same open unit, so the
    // order of the two calls is the order on the file.
    ngondf_headers::equations_file(run.un, "tariff", run.e);
    auto n = names_of(run.names);
    auto c = ints_of(run.counts);
    rt::farray<float, 1> va(5);
    for (std::int32_t k = 1; k <= 5; ++k) va(k) = run.a[static_cast<std::size_t>(k - 1)];
    auto vi = ints_of(run.irn);
    auto vp = ints_of(run.colptr, 6);
    wreq4(run.un, form, rt::ftext<60>("SIMPLE").view(), 3, rt::ftext<60>("id-123").view(), 3, 3, n, c, 4, 5, 5, va,
          vi, 5, 5, vp, run.e);
    run.close();

    run.open(form, "old", "m.eq4");
    rt::ftext<2> wt;
    kxflwt("rd", run.un, wt.ref(), run.e);
    EXPECT_EQ(wt.view(), form);
    rt::ftext<60> model, modeli;
    std::int32_t versio = 0;
    // The type is passed as unknown, so `rmodel` must recognise the form and find the model name
    // behind the identity items that now come first.
    rmodel(run.un, false, "  ", model.ref(), versio, modeli.ref(), run.e);
    EXPECT_EQ(model.trimmed(), "SIMPLE");
    run.close();
    // Opens the file anew and reads the matrix with the usual capacities, to show that the items
    // in front do not disturb `rdeq4`.
    const auto r = run.read(form);
    EXPECT_EQ(r.names, run.names);
    EXPECT_EQ(reals(r.a, 1, 5), run.a);
    EXPECT_THAT(ints(r.colptr, 1, 6), ElementsAre(1, 3, 4, 4, 6, 6));
    if (std::string(form) == "4b") {
      // Creation records, then the identity items as name records.
      std::vector<std::string> names;
      bool opened = false;
      std::int32_t un = kx_testing::file_run::new_unit("RDUN  ");
      // The file is opened again on a new unit as plain unformatted records, so that its raw
      // sequence can be seen without the positioning routines.
      opflpn(un, run.path("m.eq4"), "old", "unformatted", opened, run.e);
      ASSERT_TRUE(rt::rewind_unit(un).ok());
      std::vector<std::byte> rec;
      // Reads to the end of the file and keeps the records of exactly four bytes, the length of a
      // name record. The comparison is limited to the first six, which are the five items in front
      // of the matrix part and then MODL, the first item `wreq4` writes.
      while (rt::read_record(un, rec).ok())
        if (rec.size() == 4) names.emplace_back(reinterpret_cast<const char*>(rec.data()), 4);
      EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 6),
                (std::vector<std::string>{"CREI", "XXNB", "XXPG", "XXPR", "XXVN", "MODL"}));
    }
  }
  // Both settings outlive the test, so they are put back to empty for tests that run later in the
  // same process.
  kxbas1_variables::state.programeqfilewritetype = "";
  ngondf_headers::context = {};
}

}  // namespace
