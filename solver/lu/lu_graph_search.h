#pragma once
// The transversal search on the caller's four vectors, as mc21b has always
// kept them: mc21b runs it where the matrix is structurally singular (the
// caller keeps what it leaves in PR, ARP, CV and OUT); the tests compare
// mc21b's faster search on its own storage against it. N at least 1.
#include <cstdint>

void transversal_in_place(std::int32_t N, const std::int32_t* ICN, const std::int32_t* IP, const std::int32_t* LENR,
                          std::int32_t* IPERM, std::int32_t& NUMNZ, std::int32_t* PR, std::int32_t* ARP,
                          std::int32_t* CV, std::int32_t* OUT);

// The faster search's rows: each row one block [next cheap position, end,
// row number, its columns...], the blocks one after another in row order
// from position 1 (position 0 unused), the end of one the start of the
// next. `transversal_rows` gives the thread's storage for SIZE words (kept
// for the next call and not cleared; nullptr when it cannot be had);
// `transversal_search` runs the search on rows laid out so (holding
// ENTRIES columns in all, which chooses the search's way below) and
// returns false, leaving IPERM and NUMNZ as they were, when a pass leaves
// its row unmatched. It changes the rows: their first two words, and the columns
// it finds dead are dropped (the others keep their order, a row's end
// moves back and a place inside it may hold 0), so a caller that reads
// the pattern afterwards lays it out again.
constexpr std::int32_t kTransversalHead = 3;
std::int32_t* transversal_rows(std::int64_t size);
// Gives the thread's storage back: the analysis by blocks does once its
// strong components are found, as the block analyses that follow make the
// analysis's peak and the next analysis afresh may be passes away (a
// system's entries and more, kept idle).
void release_transversal_rows();
bool transversal_search(std::int32_t N, std::int32_t* W, std::int64_t entries, std::int32_t* IPERM,
                        std::int32_t& NUMNZ);

// The search drops the rows it finds dead (no alternating path from them
// to a free column) where the rows hold at least this many entries on
// average. That pays where the rows are long, as on a model's matrices
// (about 100 entries a row): later passes scan them again, most of their
// columns leading to dead rows. Where they are short, as on the
// generator's presets (7 to 17 a row), few rows turn dead and the low links
// cost more than the scans they save. Both ways give the same transversal;
// tests set it to 0 (always) and to the largest value (never).
inline std::int32_t transversal_drop_row_length = 32;
