// The field codecs of dBASE tables: numbers read on a fast path for what dBASE writes and by a
// general parser otherwise, numbers written straight into their field, dates, logicals and
// FoxPro's binary fields.
#include "platform/db/dbase_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/errors.h"
#include "platform/core/numtext.h"
#include "platform/db/encoding.h"

namespace vantelo::db::dbase_detail {
namespace {

// Digits with at most one point and an optional exponent ("1.23456789012346E-04"), the way
// nearly every number field is written, read without a general parser when the digits (at most
// 19 of them) form a whole number m and the value is m * 10^-s with s from 0 to 19 (the nearest
// double by decimal_to_double) or, for m of at most 2^53, with s from -22 to -1 (m and 10^-s
// exact doubles, their product one correctly rounded multiplication). exponent: whether the
// text has one. False for anything else (more digits, a larger exponent), which the general
// parser reads.
bool short_decimal(std::string_view t, double& out, bool& exponent)
{
    static constexpr double kLargePow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = t.data();
    const char* const end = p + t.size();
    std::uint64_t m = 0;  // wraps when there are too many digits, which are then refused
    // The run of digits at p, eight bytes at a time while eight are left.
    auto digits = [&] {
        const char* from = p;
        while (end - p >= 8) {
            const std::uint64_t x = word_at(reinterpret_cast<const unsigned char*>(p)) ^ 0x3030303030303030u;
            const std::uint64_t other = not_digits(x);
            const int n = other == 0 ? 8 : std::countr_zero(other) / 8;
            m = m * kPow10[static_cast<std::size_t>(n)] + digits_value(x, n);
            p += n;
            if (n < 8) return p - from;
        }
        while (p < end && *p >= '0' && *p <= '9') m = m * 10 + static_cast<std::uint64_t>(*p++ - '0');
        return p - from;
    };
    const std::ptrdiff_t whole = digits();
    std::ptrdiff_t k = 0;
    if (p < end && *p == '.') {
        ++p;
        k = digits();
    }
    if (whole + k == 0 || whole + k > 19) return false;
    int e = 0;
    exponent = p < end && (*p == 'E' || *p == 'e');
    if (exponent) {
        ++p;
        const bool minus = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+')) ++p;
        const char* from = p;
        for (; p < end && *p >= '0' && *p <= '9' && p - from < 4; ++p) e = e * 10 + (*p - '0');
        if (p == from) return false;
        if (minus) e = -e;
    }
    if (p != end) return false;
    const std::ptrdiff_t scale = k - e;
    if (scale >= 0 && scale <= 19) {
        out = decimal_to_double(m, static_cast<int>(scale));
    } else if (scale < 0 && scale >= -22 && m <= (std::uint64_t{1} << 53)) {
        out = static_cast<double>(m) * kLargePow10[static_cast<std::size_t>(-scale)];
    } else {
        return false;
    }
    return true;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int days_in_month(int y, int m)
{
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : d[m - 1];
}

[[noreturn]] void out_of_range(const std::string& field)
{
    throw EngineError("Value out of range for field '" + field + "'");
}

[[noreturn]] void type_mismatch(const std::string& field)
{
    throw EngineError("Type mismatch for field '" + field + "'");
}

// Writes digits right-aligned into the field, or raises when they do not fit.
void put_right(const OutField& f, const char* s, std::size_t n, unsigned char* dst)
{
    if (n > static_cast<std::size_t>(f.width)) out_of_range(f.name);
    std::size_t pad = static_cast<std::size_t>(f.width) - n;
    std::memset(dst, ' ', pad);
    std::memcpy(dst + pad, s, n);
}

void put_integer(const OutField& f, std::int64_t v, unsigned char* dst)
{
    char buf[48];
    auto res = std::to_chars(buf, buf + 24, v);
    std::size_t n = static_cast<std::size_t>(res.ptr - buf);
    if (f.decimals > 0) {
        if (n + 1 + static_cast<std::size_t>(f.decimals) > static_cast<std::size_t>(f.width)) out_of_range(f.name);
        buf[n++] = '.';
        for (int i = 0; i < f.decimals; ++i) buf[n++] = '0';
    }
    put_right(f, buf, n, dst);
}

// Writes the 8 digits of v (below 10^8, leading zeros included) so that they end at end, all in
// one 64-bit word: v split into two halves of four digits (one per 32 bits), each into two
// pairs (one per 16 bits), each pair into its two digits (one per byte), the quotients by 100
// and by 10 taken by multiplying (y * 10486 >> 20 is y / 100 below 43,699, w * 103 >> 10 is w / 10
// below 179) without carries between the parts; the first digit in the lowest byte.
void put_8_digits(std::uint32_t v, char* end)
{
    static_assert(std::endian::native == std::endian::little);
    const std::uint64_t y = v / 10000 | std::uint64_t{v % 10000} << 32;
    const std::uint64_t hundreds = (y * 10486) >> 20 & 0x0000007F0000007Fu;
    const std::uint64_t w = hundreds | (y - hundreds * 100) << 16;
    const std::uint64_t tens = (w * 103) >> 10 & 0x000F000F000F000Fu;
    const std::uint64_t digits = (tens | (w - tens * 10) << 8) + 0x3030303030303030u;
    std::memcpy(end - 8, &digits, 8);
}

// Writes n blanks in a few moves of fixed size.
void put_blanks(unsigned char* dst, std::size_t n)
{
    static constexpr char blanks[17] = "                ";
    if (n >= 16) {
        std::memset(dst, ' ', n);
    } else if (n >= 8) {
        std::memcpy(dst, blanks, 8);
        std::memcpy(dst + n - 8, blanks, 8);
    } else {
        for (std::size_t i = 0; i < n; ++i) dst[i] = ' ';
    }
}

// Whether v written with `decimals` decimals (more than 18) keeps its digits: all of them, or at
// least 15.
bool fixed_keeps_digits(double v, int decimals)
{
    const double a = std::fabs(v);
    if (a == 0 || a >= kPow10Real[static_cast<std::size_t>(std::max(0, 14 - decimals))]) return true;
    if (decimals <= 19 && has_at_most_decimals(v, decimals)) return true;
    return decimals_needed(v) <= decimals;
}

// The characters of v in fixed notation with d decimals, rounded to whole / 10^d.
std::size_t fixed_length(std::uint64_t whole, int d, bool minus)
{
    return static_cast<std::size_t>(std::max(digit_count(whole) - d, 1) + (d > 0 ? d + 1 : 0)) + (minus ? 1 : 0);
}

// Writes whole / 10^d in fixed notation, n characters (fixed_length) right-aligned in w: every
// digit of whole (at most 20) worked out at once, eight at a time, zeros before them. Up to a
// width of 32 the text is made right-aligned in a buffer by moves of fixed size (the digits,
// then those of the whole part again, moved one place left of the point, blanks before the
// text, the sign) and copied whole.
void put_fixed(std::uint64_t whole, int d, bool minus, std::size_t n, std::size_t w, unsigned char* dst)
{
    char padded[48] = {};   // the digits in the last 24, room before them for the move below
    char* const digits = padded + 24;
    const std::uint64_t high = whole / 100000000;
    put_8_digits(static_cast<std::uint32_t>(whole % 100000000), digits + 24);
    put_8_digits(static_cast<std::uint32_t>(high % 100000000), digits + 16);
    put_8_digits(static_cast<std::uint32_t>(high / 100000000), digits + 8);
    if (w > 32) {
        put_blanks(dst, w - n);
        char text[48];
        char* at = text;
        if (minus) *at++ = '-';
        const std::size_t decimals = static_cast<std::size_t>(d);
        const std::size_t whole_digits = n - (minus ? 1 : 0) - (d > 0 ? decimals + 1 : 0);
        std::memcpy(at, digits + 24 - decimals - whole_digits, whole_digits);
        at += whole_digits;
        if (d > 0) {
            *at++ = '.';
            std::memcpy(at, digits + 24 - decimals, decimals);
        }
        std::memcpy(dst + (w - n), text, n);
        return;
    }
    static constexpr char blanks[33] = "                                ";
    char text[96];
    char* const end = text + 96;
    std::memcpy(end - 24, digits, 24);   // the decimals in their place
    if (d > 0) {
        // Digit j of the whole part (j < 24 - d) to end - 25 + j, before the point.
        std::memcpy(end - 25 - d, digits - d, 24);
        end[-d - 1] = '.';
    }
    std::memcpy(end - n - 32, blanks, 32);
    if (minus) *(end - n) = '-';
    if (w == 20) std::memcpy(dst, end - 20, 20);
    else std::memcpy(dst, end - w, w);
}

// The significant digits put_exponent below writes of v at least: as many as the width leaves
// after the sign, the point and "E-03" (more when its shortest text fits).
int exponent_digits_at_least(const OutField& f, double v)
{
    const int room = f.width - (std::signbit(v) ? 1 : 0) - 1;   // after the sign and the first digit
    if (room >= 6) return 1 + std::min(16, room - 5);
    return room >= 4 ? 1 : 0;
}

// The significant digits put_exponent below writes of v (a finite value below 10^21 whose
// decimal exponent has two digits) in f: every digit of its shortest text when that fits (then
// no fixed form keeps more: INT_MAX), else as many as the width leaves after the sign, the
// point and "E-03".
int exponent_digits(const OutField& f, double v)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    if (res.ptr - buf <= f.width) return std::numeric_limits<int>::max();
    return exponent_digits_at_least(f, v);
}

// v with an exponent ("1.5E+25"), as many digits as the field's width holds; a text that
// would read back as no finite number (rounded past the largest double) takes a digit less.
void put_exponent(const OutField& f, double v, unsigned char* dst)
{
    char buf[64];
    // Only texts near the ends of the doubles' range (rounded past the largest, or subnormal)
    // can fail to read back.
    const double a = std::fabs(v);
    const bool near_the_ends = a >= 1e308 || a < 2.3e-308;
    const auto put_if_it_fits = [&](std::to_chars_result res) {
        if (res.ec != std::errc()) return false;
        const std::size_t n = static_cast<std::size_t>(res.ptr - buf);
        if (n > static_cast<std::size_t>(f.width)) return false;
        if (near_the_ends) {
            double back = 0;
            const auto parsed = std::from_chars(buf, res.ptr, back);
            if (parsed.ec != std::errc() || !std::isfinite(back)) return false;
        }
        std::replace(buf, buf + n, 'e', 'E');
        put_right(f, buf, n, dst);
        return true;
    };
    // The shortest exact text first, then from 16 digits after the point down; with p of them
    // the text takes at least the sign, p + 2 characters and "e+00", so the first that may fit
    // has the width less 6 (and the sign).
    if (put_if_it_fits(std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific))) return;
    for (int p = std::min(16, std::max(0, f.width - (std::signbit(v) ? 1 : 0) - 6)); p >= 0; --p)
        if (put_if_it_fits(std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, p))) return;
    out_of_range(f.name);
}

// A real in fixed notation rounded to the field's decimals; in a field whose values may be
// written with an exponent (any_real), with an exponent instead ("1.5E+25") when the fixed form
// does not fit, or cuts the value's digits to fewer than 15 while the exponent form keeps as
// many or more.
void put_real(const OutField& f, double v, unsigned char* dst)
{
    if (!std::isfinite(v)) out_of_range(f.name);
    const std::size_t w = static_cast<std::size_t>(f.width);
    if (f.any_real && f.kind == Kind::Number && f.type != FieldType::Integer) {
        const double a = std::fabs(v);
        const int d = f.decimals;
        // At least 15 digits kept from 10^(14 - d) on; below, all of them when the text reads back.
        const bool fifteen = a == 0 || a >= kPow10Real[static_cast<std::size_t>(std::max(0, 14 - d))];
        std::uint64_t whole;
        if (a >= 1e21 || (d <= 18 && !scaled_whole(v, d, whole))) {
            put_exponent(f, v, dst);
            return;
        }
        if (d <= 18) {
            const bool minus = std::signbit(v) && whole != 0;
            const std::size_t n = fixed_length(whole, d, minus);
            // 17 significant digits always read back as the double they were rounded from.
            const int digits = digit_count(whole);
            bool reads_back = false;
            const bool keeps = fifteen || digits >= 17 || (scaled_whole(v, d, whole, &reads_back) && reads_back);
            // Else fixed only when it keeps more digits than the exponent form (its shortest text
            // worked out only when the fixed form keeps more than the width's least).
            if (n <= w && (keeps || (digits > exponent_digits_at_least(f, v) && digits > exponent_digits(f, v))))
                put_fixed(whole, d, minus, n, w, dst);
            else put_exponent(f, v, dst);
            return;
        }
        if (!fixed_keeps_digits(v, d)) {
            put_exponent(f, v, dst);
            return;
        }
    }
    if (f.kind == Kind::Number && f.type == FieldType::Integer) {
        // A whole-number field stores the whole number, ties to even.
        std::int64_t i;
        try {
            i = round_to_int64(v);
        } catch (const IntOverflowError&) {
            out_of_range(f.name);
        }
        put_integer(f, i, dst);
        return;
    }
    // A number of more digits than the field can never fit; this also bounds the text.
    if (std::fabs(v) >= 1e21) out_of_range(f.name);
    std::uint64_t whole;
    if (scaled_whole(v, f.decimals, whole)) {
        // The text straight into the field: [-]digits[.decimals], no sign when it rounds to 0.
        const bool minus = std::signbit(v) && whole != 0;
        const std::size_t n = fixed_length(whole, f.decimals, minus);
        if (n > w) out_of_range(f.name);
        put_fixed(whole, f.decimals, minus, n, w, dst);
        return;
    }
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, f.decimals);
    if (res.ec != std::errc()) out_of_range(f.name);
    std::size_t n = static_cast<std::size_t>(res.ptr - buf);
    const char* s = buf;
    if (buf[0] == '-') {
        bool zero = true;
        for (std::size_t i = 1; i < n; ++i)
            if (buf[i] >= '1' && buf[i] <= '9') zero = false;
        if (zero) ++s, --n;  // no "-0.000"
    }
    put_right(f, s, n, dst);
}

// Writes one value into its field's bytes; a null is written as the field's blank.
void put_value(const OutField& f, const Value& v, int code_page, unsigned char* dst)
{
    const std::size_t w = static_cast<std::size_t>(f.width);
    switch (f.kind) {
    case Kind::Char: {
        std::memset(dst, ' ', w);
        if (is_null(v)) return;
        const std::string* s = std::get_if<std::string>(&v);
        if (!s) type_mismatch(f.name);
        std::string bytes;
        try {
            bytes = encode(*s, code_page);
        } catch (const EngineError& e) {
            throw EngineError("Field '" + f.name + "': " + e.what());
        }
        if (bytes.size() > w) throw EngineError("Value too long for field '" + f.name + "'");
        std::memcpy(dst, bytes.data(), bytes.size());
        return;
    }
    case Kind::Number:
        if (is_null(v)) {
            std::memset(dst, ' ', w);
        } else if (auto i = std::get_if<std::int64_t>(&v)) {
            if (f.any_real) put_real(f, static_cast<double>(*i), dst);
            else put_integer(f, *i, dst);
        } else if (auto d = std::get_if<double>(&v)) {
            put_real(f, *d, dst);
        } else if (auto b = std::get_if<bool>(&v)) {
            put_integer(f, *b ? 1 : 0, dst);
        } else {
            type_mismatch(f.name);
        }
        return;
    case Kind::Logical:
        if (is_null(v)) {
            dst[0] = ' ';
        } else if (auto b = std::get_if<bool>(&v)) {
            dst[0] = *b ? 'T' : 'F';
        } else {
            type_mismatch(f.name);
        }
        return;
    case Kind::DateText: {
        std::memset(dst, ' ', w);
        if (is_null(v)) return;
        const Date* d = std::get_if<Date>(&v);
        if (!d) type_mismatch(f.name);
        if (!valid_date(*d)) out_of_range(f.name);
        int parts[3] = {d->year, d->month, d->day};
        char buf[8] = {static_cast<char>('0' + parts[0] / 1000), static_cast<char>('0' + parts[0] / 100 % 10),
                       static_cast<char>('0' + parts[0] / 10 % 10), static_cast<char>('0' + parts[0] % 10),
                       static_cast<char>('0' + parts[1] / 10), static_cast<char>('0' + parts[1] % 10),
                       static_cast<char>('0' + parts[2] / 10), static_cast<char>('0' + parts[2] % 10)};
        std::memcpy(dst, buf, std::min<std::size_t>(8, w));
        return;
    }
    case Kind::Int32: {
        std::int64_t i = 0;
        if (auto p = std::get_if<std::int64_t>(&v)) i = *p;
        else if (auto d = std::get_if<double>(&v)) {
            if (!std::isfinite(*d)) out_of_range(f.name);
            try {
                i = round_to_int64(*d);
            } catch (const IntOverflowError&) {
                out_of_range(f.name);
            }
        } else if (!is_null(v)) type_mismatch(f.name);
        if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
            out_of_range(f.name);
        put_u32le(dst, static_cast<std::uint32_t>(static_cast<std::int32_t>(i)));
        return;
    }
    case Kind::Double:
    case Kind::Currency: {
        double d = 0;
        if (auto p = std::get_if<double>(&v)) d = *p;
        else if (auto i = std::get_if<std::int64_t>(&v)) d = static_cast<double>(*i);
        else if (!is_null(v)) type_mismatch(f.name);
        if (!std::isfinite(d)) out_of_range(f.name);
        std::uint64_t bits;
        if (f.kind == Kind::Double) {
            std::memcpy(&bits, &d, sizeof d);
        } else {
            long double scaled = std::nearbyint(static_cast<long double>(d) * 10000.0L);
            if (std::fabs(scaled) >= 9.2e18L) out_of_range(f.name);
            bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled));
        }
        put_u32le(dst, static_cast<std::uint32_t>(bits));
        put_u32le(dst + 4, static_cast<std::uint32_t>(bits >> 32));
        return;
    }
    default: throw EngineError("Field '" + f.name + "': field type not supported by the target format");
    }
}

}  // namespace

Parse parse_number(std::string_view t, double& out, bool* exponent)
{
    if (t.empty() || only_stars(t)) return Parse::Null;
    bool neg = false;
    std::size_t i = 0;
    if (t[0] == '-' || t[0] == '+') {
        neg = t[0] == '-';
        i = 1;
    }
    if (i >= t.size() || !((t[i] >= '0' && t[i] <= '9') || t[i] == '.')) return Parse::Invalid;
    double v = 0;
    bool has_exponent = false;
    if (short_decimal(t.substr(i), v, has_exponent)) {
        if (exponent) *exponent = has_exponent;
        out = neg ? -v : v;
        return Parse::Ok;
    }
    auto res = std::from_chars(t.data() + i, t.data() + t.size(), v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != t.data() + t.size() || !std::isfinite(v)) return Parse::Invalid;
    if (exponent) *exponent = t.find_first_of("eE") != std::string_view::npos;
    out = neg ? -v : v;
    return Parse::Ok;
}

Parse parse_integer(std::string_view t, std::int64_t& out)
{
    if (t.empty() || only_stars(t)) return Parse::Null;
    // from_chars takes a '-' but no '+'; "+-5" is no number.
    std::size_t i = t[0] == '+' ? 1 : 0;
    if (i == 0 || (i < t.size() && t[i] != '-')) {
        auto res = std::from_chars(t.data() + i, t.data() + t.size(), out);
        if (res.ec == std::errc() && res.ptr == t.data() + t.size()) return Parse::Ok;
    }
    // "12." or "1.0E3" in a field of no decimals: accept whole numbers only.
    double v = 0;
    if (parse_number(t, v) != Parse::Ok) return Parse::Invalid;
    if (v != std::floor(v) || std::fabs(v) >= 9.2e18) return Parse::Invalid;
    out = static_cast<std::int64_t>(v);
    return Parse::Ok;
}

bool valid_date(const Date& d)
{
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= days_in_month(d.year, d.month);
}

Parse parse_date(const unsigned char* p, int width, Date& out)
{
    std::string_view t = trimmed(p, width);
    if (t.empty()) return Parse::Null;
    if (t.size() != 8) return Parse::Invalid;
    int v[8];
    bool zeros = true;
    for (int i = 0; i < 8; ++i) {
        if (t[static_cast<std::size_t>(i)] < '0' || t[static_cast<std::size_t>(i)] > '9') return Parse::Invalid;
        v[i] = t[static_cast<std::size_t>(i)] - '0';
        if (v[i] != 0) zeros = false;
    }
    if (zeros) return Parse::Null;
    out.year = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
    out.month = v[4] * 10 + v[5];
    out.day = v[6] * 10 + v[7];
    return valid_date(out) ? Parse::Ok : Parse::Invalid;
}

Date from_julian(std::int64_t jd)
{
    std::int64_t a = jd + 32044;
    std::int64_t b = (4 * a + 3) / 146097;
    std::int64_t c = a - 146097 * b / 4;
    std::int64_t d = (4 * c + 3) / 1461;
    std::int64_t e = c - 1461 * d / 4;
    std::int64_t m = (5 * e + 2) / 153;
    Date out;
    out.day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    out.month = static_cast<int>(m + 3 - 12 * (m / 10));
    out.year = static_cast<int>(100 * b + d - 4800 + m / 10);
    return out;
}

std::string two(int v) { return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10); }

std::string iso_date(const Date& d)
{
    std::string y = std::to_string(d.year);
    while (y.size() < 4) y.insert(y.begin(), '0');
    return y + "-" + two(d.month) + "-" + two(d.day);
}

int digit_count(std::uint64_t v)
{
    const int bits = 64 - __builtin_clzll(v | 1);
    const int guess = bits * 1233 >> 12;   // bits * log10(2), at most one short
    return guess + (guess < 20 && v >= kPow10[static_cast<std::size_t>(guess)] ? 1 : 0);
}

int decimals_needed(double v)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const char* e = std::find(buf, res.ptr, 'e');
    int digits = 0;
    for (const char* p = buf; p < e; ++p) digits += *p >= '0' && *p <= '9';
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), res.ptr, exponent);
    return std::max(0, digits - 1 - exponent);
}

// |v| * 10^decimals rounded to a whole number exactly as printf's "%.*f" rounds (the exact
// binary value to the nearest, ties to even), for decimals up to 18; false where the result
// does not fit 64 bits (the caller then formats through std::to_chars). v is finite. With
// reads_back: whether that text (out / 10^decimals) reads back as v, as a correctly rounding
// reader takes it: v = m * 2^e lies within half its spacing of the text, |out * 2^-e - m *
// 10^decimals| against 10^decimals / 2 (a quarter below a power of two, where the spacing below
// is half; a tie reads back as the double of even m).
bool scaled_whole(double v, int decimals, std::uint64_t& out, bool* reads_back)
{
    if (decimals < 0 || decimals > 18) return false;
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t m = bits & ((std::uint64_t(1) << 52) - 1);
    int e = -1074;
    if (biased != 0) {
        m |= std::uint64_t(1) << 52;
        e = biased - 1075;
    }
    // |v| * 10^decimals = m * 10^decimals * 2^e, where m * 10^decimals is below 2^113.
    using u128 = unsigned __int128;
    const std::uint64_t scale = kPow10[static_cast<std::size_t>(decimals)];
    const u128 p = static_cast<u128>(m) * scale;
    u128 whole;
    bool back = true;
    if (e >= 0) {
        if (e >= 64 || (p >> (64 - e)) != 0) return false;
        whole = p << e;
    } else if (-e >= 127) {
        whole = 0;   // below 2^-14 after scaling: rounds to zero
        back = m == 0;
    } else {
        const int s = -e;
        whole = p >> s;
        const u128 rest = p & ((u128(1) << s) - 1);
        const u128 half = u128(1) << (s - 1);
        const bool up = rest > half || (rest == half && (whole & 1));
        if (up) ++whole;
        if (reads_back) {
            // The distance of the text from v, in units of 2^e / 10^decimals.
            const u128 distance = up ? (u128(1) << s) - rest : rest;
            const bool narrow_below = !up && m == (std::uint64_t(1) << 52) && biased > 1;
            const u128 twice = distance * (narrow_below ? 4 : 2);
            back = twice < scale || (twice == scale && (m & 1) == 0);
        }
    }
    if (whole >> 64) return false;
    out = static_cast<std::uint64_t>(whole);
    if (reads_back) *reads_back = back;
    return true;
}

bool has_at_most_decimals(double v, int decimals)
{
    const double p = kPow10Real[static_cast<std::size_t>(decimals)];
    const double t = v * p;
    if (!(std::fabs(t) < 9007199254740992.0) || t != std::floor(t)) return false;
    return t / p == v;
}

void encode_record(const std::vector<OutField>& fields, const Record& rec, int code_page, unsigned char* p)
{
    if (rec.size() != fields.size()) throw EngineError("The record does not match the table's fields");
    p[0] = ' ';
    for (std::size_t c = 0; c < fields.size(); ++c) put_value(fields[c], rec[c], code_page, p + 1 + fields[c].offset);
}

}  // namespace vantelo::db::dbase_detail
