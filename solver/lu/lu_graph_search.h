#pragma once
// The transversal search on the caller's four vectors, as mc21b has always
// kept them: mc21b runs it where the matrix is structurally singular (the
// caller keeps what it leaves in PR, ARP, CV and OUT); the tests compare
// mc21b's faster search on its own storage against it. N at least 1.
#include <cstdint>

void transversal_in_place(std::int32_t N, const std::int32_t* ICN, const std::int32_t* IP, const std::int32_t* LENR,
                          std::int32_t* IPERM, std::int32_t& NUMNZ, std::int32_t* PR, std::int32_t* ARP,
                          std::int32_t* CV, std::int32_t* OUT);
