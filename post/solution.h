// A Solution file as the post-processing programs see it: its sets, the
// variables of its results (the condensed and backsolved ones, in the order
// of "VARS") with their argument sets, labels, change types and closure, and
// the result of every component.
//
// The result of a component: an exogenous one has its shock ("SHOC" over the
// shocked list "SHCK"/"SHCL"), or 0 when it is not shocked; an endogenous one
// has its cumulative result ("CUMS" over the retained list "CMND"/"CMNL");
// an endogenous one that is not retained has none.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kxhar {
class THarData;
}

namespace post {

struct set_info {
  std::string name, label;
  std::int32_t size = 0;
  char status = 'k';  // 'k' the element names are known
  std::vector<std::string> elements;
};

struct variable {
  std::string name, label;
  char type = 'p';    // 'p' percentage change, 'c' change
  char status = 'c';  // 'c' condensed, 'b' backsolved
  std::int32_t ncomp = 0;
  std::vector<std::int32_t> sets;  // argument sets, indices into solution::sets
  std::vector<char> closure;       // per component: 'x' exogenous, 'n' endogenous
  std::vector<char> has_value;     // per component
  std::vector<double> value;       // per component
  std::int32_t nexog() const;
};

// A variable of the model that has no results (omitted or substituted out):
// the information form lists it too.
struct other_variable {
  std::int32_t number = 0;  // in the model's variable table
  std::string name, label;
  char status = 'o';
  std::int32_t ncomp = 0;
  std::vector<std::int32_t> sets;
};

struct solution {
  std::string file;
  std::vector<other_variable> others;
  std::vector<set_info> sets;
  std::vector<variable> vars;
  std::vector<std::pair<std::int32_t, std::int32_t>> subsets;  // (small, big), set numbers from 1
  std::vector<std::string> verbal;                              // the verbal description
  // The variable of a name (compared ignoring case), or -1.
  std::int32_t find(const std::string& name) const;
  // "f(lab,agr)": component k (from 1) by the elements of its sets, the
  // first argument running fastest; a set without element names gives
  // the element's number.
  std::string component_name(std::int32_t v, std::int32_t k) const;
  // The result of a component, or the run fails naming it.
  double result(std::int32_t v, std::int32_t k) const;
};

// Reads a Header Array Solution file (".sl4" added when the name has no
// extension); a damaged or sequential ("4b") file ends the run naming the
// file and the header.
solution read_solution(const std::string& file);

// Before a job makes what it writes from a solution: the file as read, what
// reading keeps per component and `bytes` for each of the `components` the
// job takes must fit in the free memory, else the run fails with the
// reader's message naming the file and `job`. (A file of a few hundred bytes
// may give a set of 2^31-1 elements without names.)
void job_fits(const solution& s, std::int64_t components, std::int64_t bytes, const std::string& job);
// The same against `free_mb` MiB of free memory (the seam the tests use).
void job_fits_in(const solution& s, std::int64_t components, std::int64_t bytes, const std::string& job,
                 std::uint64_t free_mb);
// The components of all its variables, and the longest name of one
// ("f(lab,agr)").
std::int64_t component_count(const solution& s);
std::int64_t longest_component_name(const solution& s);

// The change type of every variable of a Solution file, by name: what
// accumulation and deviations need.
struct change_types {
  std::vector<std::pair<std::string, char>> types;
  // 'p' or 'c' of a variable, or '\0' when the file has none of that name.
  char of(const std::string& name) const;
};
change_types read_change_types(const std::string& file);

// Reads a whole Header Array file, refusing a damaged one with its message.
std::unique_ptr<kxhar::THarData> read_har(const std::string& file, const std::string& what);

}  // namespace post

namespace post {

// The closure of an Environment file (".en4" added to a name without
// extension): its variables in order with their exogenous components.
struct closure_variable {
  std::string name;
  std::int32_t ncomp = 0;
  std::vector<char> exogenous;  // per component
};
std::vector<closure_variable> read_environment(const std::string& file);

}  // namespace post
