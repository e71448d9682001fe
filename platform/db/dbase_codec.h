#pragma once
// The field codecs of dBASE tables: number, date and logical texts as the records hold them,
// read and written. Not part of the engine's interface.
#include <array>
#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/dbase_layout.h"
#include "platform/db/table_data.h"

namespace vantelo::db::dbase_detail {

// ---- Reading ----

inline bool is_blank_byte(unsigned char c) { return c == ' ' || c == 0; }

// The field's bytes without surrounding blanks (and NULs).
[[gnu::always_inline]] inline std::string_view trimmed(const unsigned char* p, int width)
{
    std::size_t b = 0, e = static_cast<std::size_t>(width);
    // Numbers are right-aligned behind blanks: skip those eight at a time.
    for (std::uint64_t w; e - b >= 8 && (std::memcpy(&w, p + b, 8), w == 0x2020202020202020u);) b += 8;
    while (b < e && is_blank_byte(p[b])) ++b;
    while (e > b && is_blank_byte(p[e - 1])) --e;
    return std::string_view(reinterpret_cast<const char*>(p + b), e - b);
}

enum class Parse { Ok, Null, Invalid };

inline bool only_stars(std::string_view t)
{
    for (char c : t)
        if (c != '*') return false;
    return true;
}

// The powers of ten that fit 64 bits, as whole numbers and as (exact) doubles.
inline constexpr std::array<std::uint64_t, 20> kPow10 = [] {
    std::array<std::uint64_t, 20> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();
inline constexpr std::array<double, 20> kPow10Real = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                               1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

// Eight decimal digits at once: the bytes of x (little-endian, each less '0', the first the
// highest digit) read in pairs, then fours, then the eight.
inline std::uint64_t eight_digits_value(std::uint64_t x)
{
    x = (x * 10) + (x >> 8);
    return (((x & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
            (((x >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >> 32;
}

// The value of the low `count` bytes of x as digits (each less '0').
inline std::uint64_t digits_value(std::uint64_t x, int count)
{
    return count == 0 ? 0 : eight_digits_value(x << (8 * (8 - count)));
}

// The bytes of the 8 at p that are not decimal digits, as the high bit of each (x: the 8 bytes
// less '0' by exclusive or, so a digit byte is 0..9 and any other byte more).
inline std::uint64_t not_digits(std::uint64_t x)
{
    return (((x & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | x) & 0x8080808080808080u;
}

inline std::uint64_t word_at(const unsigned char* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// The whole number that ends at q + end written as dBASE writes numbers: right-aligned behind
// blanks, at most eight digits (none is allowed, for ".5"), a '-' before them when negative.
// Read eight bytes at once; false for any other text (which the general reader then takes).
[[gnu::always_inline]] inline bool right_aligned_digits(const unsigned char* q, int end, std::uint64_t& value, int& count, bool& negative)
{
    if (end < 8) return false;
    const std::uint64_t x = word_at(q + end - 8) ^ 0x3030303030303030u;
    const std::uint64_t other = not_digits(x);
    const int n = other == 0 ? 8 : std::countl_zero(other) / 8;  // the digits at the end
    const std::uint64_t digits = n == 0 ? 0 : ~std::uint64_t{0} << (8 * (8 - n));
    const std::uint64_t blanks = (0x2020202020202020u ^ 0x3030303030303030u) & ~digits;
    negative = false;
    if ((x & ~digits) != blanks) {
        const std::uint64_t minus = blanks ^ (std::uint64_t{' ' ^ '-'} << (8 * (7 - n)));
        if (n == 8 || (x & ~digits) != minus) return false;
        negative = true;
    }
    // The bytes before the word must be blanks: fewer than eight are compared at once.
    const int before = end - 8;
    if (before >= 8) {
        for (int i = 0; i < before; ++i)
            if (q[i] != ' ') return false;
    } else if (before > 0 && ((word_at(q) ^ 0x2020202020202020u) & (~std::uint64_t{0} >> (8 * (8 - before)))) != 0) {
        return false;
    }
    value = eight_digits_value(x & digits);
    count = n;
    return true;
}

// m / 10^k as the nearest double (ties to even), for any m and k up to 19. When m is at most
// 2^53, m and 10^k are exact doubles and their quotient is one correctly rounded division.
// Otherwise m / 10^k = m / 5^k * 2^-k: m shifted to the top of 64 bits (m') and then by t (the
// bits of 5^k less one) is divided by 5^k in whole numbers, a quotient q of 63 or 64 bits and a
// remainder; q is rounded to 53 bits with the remainder as the sticky bit, and scaled by
// 2^-(lz + t + k). The result lies between 10^-19 and 2^64, a normal double.
[[gnu::always_inline]] inline double decimal_to_double(std::uint64_t m, int k)
{
    if (m <= (std::uint64_t{1} << 53)) return static_cast<double>(m) / kPow10Real[static_cast<std::size_t>(k)];
#if defined(__x86_64__) && LDBL_MANT_DIG == 64
    // First in the x87's 64-bit mantissa: m and 10^k are exact there and the quotient is rounded
    // once; rounding that to 53 bits gives the nearest double unless it lies exactly halfway
    // between two doubles (its 11 low bits 10000000000), where the exact way below decides.
    static constexpr long double kPow10Long[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                                 1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                                 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};
    const long double x = static_cast<long double>(m) / kPow10Long[k];
    std::uint64_t mantissa_bits;
    std::memcpy(&mantissa_bits, &x, sizeof mantissa_bits);
    if ((mantissa_bits & 0x7FF) != 0x400) return static_cast<double>(x);
#endif
    using u128 = unsigned __int128;
    const std::uint64_t five = kPow10[static_cast<std::size_t>(k)] >> k;   // 5^k
    const int lz = std::countl_zero(m);
    const int t = std::bit_width(five) - 1;
    const u128 n = static_cast<u128>(m << lz) << t;
    std::uint64_t q, r;
#if defined(__x86_64__)
    // One 128-by-64-bit division: the quotient fits 64 bits.
    __asm__("divq %4"
            : "=a"(q), "=d"(r)
            : "a"(static_cast<std::uint64_t>(n)), "d"(static_cast<std::uint64_t>(n >> 64)), "rm"(five));
#else
    q = static_cast<std::uint64_t>(n / five);
    r = static_cast<std::uint64_t>(n % five);
#endif
    const bool sticky = r != 0;
    const int shift = std::bit_width(q) - 53;   // 10 or 11
    std::uint64_t mantissa = q >> shift;
    const std::uint64_t rest = q & ((std::uint64_t{1} << shift) - 1), half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (sticky || (mantissa & 1)))) ++mantissa;
    const int exponent = shift - lz - t - k;
    const std::uint64_t scale_bits = static_cast<std::uint64_t>(exponent + 1023) << 52;
    double scale;
    std::memcpy(&scale, &scale_bits, sizeof scale);
    return static_cast<double>(mantissa) * scale;
}

// The value of the n decimal digits at p (n up to 19) into v; false when one is not a digit.
// Whole words are read where they lie within [from, p + n), the rest a byte at a time.
[[gnu::always_inline]] inline bool exact_digits(const unsigned char* from, const unsigned char* p, int n, std::uint64_t& v)
{
    const int r = n % 8;
    v = 0;
    if (r != 0) {
        if ((p - from) + r >= 8) {
            const std::uint64_t x = word_at(p + r - 8) ^ 0x3030303030303030u;
            const std::uint64_t mine = ~std::uint64_t{0} << (8 * (8 - r));
            if (not_digits(x) & mine) return false;
            v = eight_digits_value(x & mine);
        } else {
            for (int i = 0; i < r; ++i) {
                const unsigned d = static_cast<unsigned>(p[i]) - '0';
                if (d > 9) return false;
                v = v * 10 + d;
            }
        }
        p += r;
    }
    for (int i = r; i < n; i += 8, p += 8) {
        const std::uint64_t x = word_at(p) ^ 0x3030303030303030u;
        if (not_digits(x)) return false;
        v = v * 100000000u + eight_digits_value(x);
    }
    return true;
}

// The whole number that ends at q + end, right-aligned behind blanks with a '-' before it when
// negative (no digit at all is allowed, for ".5"), read a byte at a time; false for any other
// text or more than 19 digits.
inline bool right_aligned_bytes(const unsigned char* q, int end, std::uint64_t& value, int& count, bool& negative)
{
    int i = end;
    value = 0;
    std::uint64_t scale = 1;
    while (i > 0 && q[i - 1] >= '0' && q[i - 1] <= '9' && end - i < 19) {
        --i;
        value += static_cast<std::uint64_t>(q[i] - '0') * scale;
        scale *= 10;
    }
    count = end - i;
    negative = i > 0 && q[i - 1] == '-';
    if (negative) --i;
    while (i > 0)
        if (q[--i] != ' ') return false;
    return true;
}

// A number field of `decimals` decimals (1 to 19) as dBASE writes it: the whole part as above
// (at most 19 digits in all), the point in its place and every decimal digit, read a word at a
// time where the field allows. decimal_to_double gives the nearest double, as a correctly
// rounding reader does; false for any other text.
[[gnu::always_inline]] inline bool fixed_decimal(const unsigned char* q, int width, int decimals, double& out)
{
    const int point = width - decimals - 1;
    if (decimals < 1 || decimals > 19 || point < 0 || q[point] != '.') return false;
    std::uint64_t whole;
    int count;
    bool negative;
    if (!(point >= 8 && right_aligned_digits(q, point, whole, count, negative)) &&
        !right_aligned_bytes(q, point, whole, count, negative))
        return false;
    std::uint64_t fraction;
    if (count + decimals > 19 || !exact_digits(q, q + point + 1, decimals, fraction)) return false;
    const double v = decimal_to_double(whole * kPow10[static_cast<std::size_t>(decimals)] + fraction, decimals);
    out = negative ? -v : v;
    return true;
}

// A decimal number as dBASE writes it: optional sign, digits with an optional point, an
// optional exponent; blanks or '*' fill mean no value. Never the locale. exponent, when given:
// whether the text has one.
Parse parse_number(std::string_view t, double& out, bool* exponent = nullptr);

// A whole number ("12." or "1.0E3" too, when whole).
Parse parse_integer(std::string_view t, std::int64_t& out);

// A date field's YYYYMMDD (all zeros or blanks: none).
bool valid_date(const Date& d);
Parse parse_date(const unsigned char* p, int width, Date& out);

// Civil date from a Julian day number (FoxPro datetime fields).
Date from_julian(std::int64_t jd);

// Two digits of 0..99; a date as YYYY-MM-DD.
std::string two(int v);
std::string iso_date(const Date& d);

// ---- Writing ----

// One field as it is written.
struct OutField {
    std::string name;        // UTF-8 for messages
    std::string name_bytes;  // in the file's code page, at most 10 bytes
    char code = 'C';
    Kind kind = Kind::Char;
    int width = 0;
    int decimals = 0;
    std::size_t offset = 0;  // within the record, after the deletion flag
    FieldType type = FieldType::String;
    // A real whose digits the fixed layout would cut is written with an exponent (fields laid
    // out from their values, and fields already holding such texts).
    bool any_real = false;
    bool choose_decimals = false;  // the decimals are chosen from the values written
};

// The number of decimal digits of v (none for 0).
int digit_count(std::uint64_t v);

// The decimals a real needs to be written exactly as its shortest text (which reads back as
// the same double).
int decimals_needed(double v);

// A quick test that v written with `decimals` decimals (at most 19) reads back as v, so that
// decimals_needed(v) <= decimals: v * 10^decimals is a whole number below 2^53 whose quotient
// by 10^decimals, rounded as a reader rounds the text, is v. False also when it cannot tell.
bool has_at_most_decimals(double v, int decimals);

// |v| * 10^decimals rounded to a whole number exactly as printf's "%.*f" rounds (the exact
// binary value to the nearest, ties to even), for decimals up to 18; false where the result
// does not fit 64 bits. v is finite. With reads_back: whether that text reads back as v (so
// that decimals_needed(v) <= decimals).
bool scaled_whole(double v, int decimals, std::uint64_t& out, bool* reads_back = nullptr);

// Encodes one record into p (the deletion flag ' ' and each field's bytes); raises "Value out
// of range for field '%s'", "Type mismatch for field '%s'" and the like when a value does not
// fit its field.
void encode_record(const std::vector<OutField>& fields, const Record& rec, int code_page, unsigned char* p);

}  // namespace vantelo::db::dbase_detail
