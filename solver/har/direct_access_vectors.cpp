/*
 * Stores a vector of single or double reals in consecutive direct-access records and reads it
 * back. The head record, at the given position, holds a countdown and the total number of values;
 * each record after it holds the countdown, its own number of values, the position of its first
 * value and the values. The countdown drops by one per record and must end at 1, which writer and
 * reader both check. The two entry points validate the choice of precision and the sizes, then
 * hand over to a template for the chosen type.
 */
#include "solver/har/direct_access_vectors.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/named_settings.h"

namespace {

// The fields are packed without padding, 20 bytes in all. The reader's offsets 0, 8 and 12 depend
// on the order in which the writer puts them.
constexpr std::size_t kPrefix = 8 + 4 + 8;  // records still to come, values here, first position

// Values per record: the "mmrdr" setting less 20.
std::int64_t values_per_record(rt::text_ref errmes) {
  std::int32_t mmrdr = 0;
  kxbnf1("mmrdr", mmrdr, errmes);
  // At least 1, because the result serves as divisor and as loop step. A setting of 1020 gives
  // 1000 values, a setting of 15 gives 1.
  return std::max<std::int64_t>(mmrdr - 20, 1);
}

// Leaves the message in the caller's errmes as well as passing it to the stop. Callers return
// directly afterwards, so nothing more is transferred should the stop come back.
void direct_access_vectors_stop(std::string_view caller, rt::text_ref errmes, std::string_view message) {
  errmes = message;
  termination::error_stop(caller, message, termination::prog_err_id);
}

// Checks the choice of vector and its size; false after a stop.
bool check_choice(std::string_view caller, bool single, std::int64_t single_size, std::size_t single_len, bool dbl,
                  std::int64_t double_size, std::size_t double_len, std::int64_t total, rt::text_ref errmes) {
  // Equal flags mean that both vectors were chosen or neither was.
  if (single == dbl) {
    direct_access_vectors_stop(caller, errmes, "E-Error specifying logicals");
    return false;
  }
  // The declared size must be the total, and the array must hold it.
  if (single && (single_size != total || total < 0 || static_cast<std::uint64_t>(total) > single_len)) {
    direct_access_vectors_stop(caller, errmes, "E-Size error, single case");
    return false;
  }
  if (dbl && (double_size != total || total < 0 || static_cast<std::uint64_t>(total) > double_len)) {
    direct_access_vectors_stop(caller, errmes, "E-Size error, double case");
    return false;
  }
  return true;
}

template <class T>
void put(std::vector<std::byte>& buf, const T& v) {
  const auto* b = reinterpret_cast<const std::byte*>(&v);
  buf.insert(buf.end(), b, b + sizeof(T));
}
template <class T>
T get(const std::byte* p) {
  T v;
  // The bytes are copied because a field may lie at an unaligned offset, such as the 8-byte
  // position at 12.
  std::memcpy(&v, p, sizeof(T));
  return v;
}

// Writes the head record and then the values in pieces of m. With 2500 values and m = 1000 the
// head carries 2499 / 1000 + 2 = 4; the records after it carry 3, 2 and 1, start at positions 1,
// 1001 and 2001, and hold 1000, 1000 and 500 values.
template <class T>
void write_vector(std::int32_t unit, std::int64_t dirst, std::span<const T> values, rt::text_ref errmes) {
  const std::int64_t m = values_per_record(errmes);
  const auto total = static_cast<std::int64_t>(values.size());
  // Records that follow plus 1; an empty vector has none that follow.
  std::int64_t n = total == 0 ? 1 : (total - 1) / m + 2;
  std::vector<std::byte> buf;
  put(buf, n);
  put(buf, total);
  std::int64_t rec = dirst;
  auto write = [&] {
    if (auto st = rt::direct_write(unit, rec, buf); !st.ok()) {
      termination::error_stop("WRVDA ", errmes, termination::write_err_id, st.code, unit);
      return false;
    }
    return true;
  };
  if (!write()) return;
  for (std::int64_t first = 1; first <= total; first += m) {
    // Countdown and record number move on before the write, so the first piece lands just behind
    // the head with a countdown one lower.
    --n;
    ++rec;
    const std::int64_t h = std::min(total - first + 1, m);
    buf.clear();
    put(buf, n);
    // Narrowed to 4 bytes, because the reader takes this field as a 32-bit number.
    put(buf, static_cast<std::int32_t>(h));
    put(buf, first);
    const auto* b = reinterpret_cast<const std::byte*>(values.data() + (first - 1));
    buf.insert(buf.end(), b, b + h * static_cast<std::int64_t>(sizeof(T)));
    if (!write()) return;
  }
  // Confirms that the count computed beforehand agrees with the records written. For an empty
  // vector the loop does not run and n is still 1.
  if (n != 1) direct_access_vectors_stop("WRVDA ", errmes, "E-Expect KREC=1");
}

template <class T>
void direct_access_vectors_read_vector(std::int32_t unit, std::int64_t dirst, std::span<T> dest, rt::text_ref errmes) {
  const std::int64_t m = values_per_record(errmes);
  const auto total = static_cast<std::int64_t>(dest.size());
  // Room for one full record. A record that claims more than m values must be refused before its
  // values are read, or the read would ask for more than the buffer holds.
  std::vector<std::byte> buf(kPrefix + static_cast<std::size_t>(m) * sizeof(T));
  std::int64_t rec = dirst;
  auto read = [&](std::size_t nbytes) {
    if (auto st = rt::direct_read(unit, rec, std::span<std::byte>(buf.data(), nbytes)); !st.ok()) {
      termination::error_stop("RDVDA ", errmes, termination::read_err_id, st.code, unit);
      return false;
    }
    return true;
  };
  // The head is two 8-byte numbers, the countdown and the total.
  if (!read(16)) return;
  std::int64_t krec = get<std::int64_t>(buf.data());
  const std::int64_t here = get<std::int64_t>(buf.data() + 8);
  if (here != total) {
    kx_output::kx_to_out_4('t', 0, "TotalNumHere=", m_str::str_from_int8(here), ", TotalSizeVectorToRead=",
                           m_str::str_from_int8(total));
    return direct_access_vectors_stop("RDVDA ", errmes, "E-Expect TotalNumHere=TotalSizeVectorToRead");
  }
  if (total == 0) {
    if (krec != 1) direct_access_vectors_stop("RDVDA ", errmes, "E-Expect KREC=1 at the end");
    return;
  }
  std::int64_t left = total;
  for (;;) {
    ++rec;
    // The length of the record is not known yet, so only its prefix is read first; once the count
    // has been checked, the same record is read again with its values.
    if (!read(kPrefix)) return;
    const std::int64_t k = get<std::int64_t>(buf.data());
    const std::int64_t h = get<std::int32_t>(buf.data() + 8);
    const std::int64_t p = get<std::int64_t>(buf.data() + 12);
    // A gap in the countdown means that this record does not follow the one before it.
    if (k != krec - 1) return direct_access_vectors_stop("RDVDA ", errmes, "E-Expect KREC to decrease by 1");
    krec = k;
    // Count and position index the caller's array: both are checked first.
    if (h < 0 || h > m || p < 1)
      return direct_access_vectors_stop("RDVDA ", errmes, "E-Unexpected count or position on the file");
    // Arranged so that p and h, which come from the file, are not added and cannot overflow. With
    // 2500 values in all and 500 here, the last position allowed is 2001.
    if (p > total - h + 1) return direct_access_vectors_stop("RDVDA ", errmes, "E-Too many numbers on the file");
    if (!read(kPrefix + static_cast<std::size_t>(h) * sizeof(T))) return;
    // The values go to the position named in the record, which counts from 1.
    std::memcpy(dest.data() + (p - 1), buf.data() + kPrefix, static_cast<std::size_t>(h) * sizeof(T));
    // Reading ends when the counts add up to the total, and the countdown must reach 1 in that
    // same record.
    if (left == h) {
      if (k != 1) direct_access_vectors_stop("RDVDA ", errmes, "E-Expect KREC=1 at the end");
      return;
    }
    if (left < h) return direct_access_vectors_stop("RDVDA ", errmes, "E-Expect NumLeft>=0");
    left -= h;
  }
}

}  // namespace

void wrvda(std::int32_t outunit, std::int64_t dirst, std::int64_t total, bool writesingle, std::int64_t singlesize,
           std::span<const float> single, bool writedouble, std::int64_t doublesize, std::span<const double> dbl,
           rt::text_ref errmes) {
  kx_callinfo::scope ci("WRVDA");
  if (!check_choice("WRVDA ", writesingle, singlesize, single.size(), writedouble, doublesize, dbl.size(), total,
                    errmes))
    return;
  // The check has made sure that the array holds total values, so taking the first total of them
  // is within bounds.
  if (writesingle) write_vector<float>(outunit, dirst, single.first(static_cast<std::size_t>(total)), errmes);
  else write_vector<double>(outunit, dirst, dbl.first(static_cast<std::size_t>(total)), errmes);
}

// The total has to be known beforehand: it sets the length of the destination and is compared with
// the one in the head record. The array that was not chosen is not looked at and may be empty.
void rdvda(std::int32_t readunit, std::int64_t dirst, std::int64_t total, bool readsingle, std::int64_t singlesize,
           std::span<float> single, bool readdouble, std::int64_t doublesize, std::span<double> dbl,
           rt::text_ref errmes) {
  kx_callinfo::scope ci("RDVDA");
  if (!check_choice("RDVDA ", readsingle, singlesize, single.size(), readdouble, doublesize, dbl.size(), total,
                    errmes))
    return;
  if (readsingle)
    direct_access_vectors_read_vector<float>(readunit, dirst, single.first(static_cast<std::size_t>(total)), errmes);
  else direct_access_vectors_read_vector<double>(readunit, dirst, dbl.first(static_cast<std::size_t>(total)), errmes);
}
