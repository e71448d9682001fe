// The bytes written for real fields laid out from their values, compared with tables the
// writer wrote before its real encoder was made faster (tests/data/dbase/reals_*.dbf, the date
// of the last change zeroed): every byte the same, except a value the earlier writer put in
// exponent form where its fixed form keeps more significant digits, which is now written fixed.
// The values come from a generator of plain IEEE arithmetic, the same on every machine.
// VANTELO_WRITE_REAL_TABLES=<folder> writes the tables there instead of comparing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/db/dbase.h"
#include "tests/db_common/temp_table_dir.h"

using namespace vantelo::db;
using vantelo::db::test_common::field;

namespace {

// Uniform in [0, 1) from the record and the column, 53 bits of a splitmix64 step.
double uniform(std::uint64_t rec, std::uint64_t col, std::uint64_t table)
{
    std::uint64_t x = rec * 8 + col + table * 0x100000000u + 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    x ^= x >> 31;
    return static_cast<double>(x >> 11) * 0x1p-53;
}

// A full-precision value of column col: populations below 5,000,000, rates from 10^-4 to 1
// (a mantissa of [1, 10) times 10^-1 .. 10^-4), signed values below 100.
double full_value(std::uint64_t rec, std::uint64_t col, std::uint64_t table)
{
    const double u = uniform(rec, col, table);
    static const double scales[] = {1e-1, 1e-2, 1e-3, 1e-4};
    switch (col) {
    case 0: return u * 5e6;
    case 1: return (1 + 9 * u) * scales[rec % 4];
    default: return (u - 0.5) * 200;
    }
}

// A short value of column col: a few decimals each.
double short_value(std::uint64_t rec, std::uint64_t col, std::uint64_t table)
{
    const double u = uniform(rec, col, table);
    switch (col) {
    case 0: return static_cast<double>(static_cast<std::int64_t>(u * 5e8)) / 100;
    case 1: return static_cast<double>(static_cast<std::int64_t>(u * 1e5)) / 1e7;
    default: return static_cast<double>(static_cast<std::int64_t>((u - 0.5) * 2e4)) / 100;
    }
}

struct RealTable {
    const char* name;
    TableData (*make)();
};

TableData three_reals(const char* a, const char* b, const char* c)
{
    TableData t;
    t.fields = dbase_fields_from({field(a, FieldType::Float), field(b, FieldType::Float), field(c, FieldType::Float)});
    return t;
}

constexpr std::uint64_t kRecords = 400;

TableData full_table()
{
    TableData t = three_reals("人口", "死亡率", "差");
    for (std::uint64_t r = 0; r < kRecords; ++r)
        t.records.push_back({full_value(r, 0, 1), full_value(r, 1, 1), full_value(r, 2, 1)});
    return t;
}

TableData short_table()
{
    TableData t = three_reals("人口", "死亡率", "差");
    for (std::uint64_t r = 0; r < kRecords; ++r)
        t.records.push_back({short_value(r, 0, 2), short_value(r, 1, 2), short_value(r, 2, 2)});
    return t;
}

// Full and short values in turn, with nulls, zeros, whole numbers, a huge and a tiny value.
TableData mixed_table()
{
    TableData t = three_reals("人口", "死亡率", "差");
    for (std::uint64_t r = 0; r < kRecords; ++r) {
        Record rec(3);
        for (std::uint64_t c = 0; c < 3; ++c) {
            switch ((r + c) % 7) {
            case 0: rec[c] = short_value(r, c, 3); break;
            case 1: rec[c] = Value{}; break;
            case 2: rec[c] = 0.0; break;
            case 3: rec[c] = std::int64_t(r * 37); break;
            default: rec[c] = full_value(r, c, 3); break;
            }
        }
        if (r == 17) rec[0] = 1.5e25;
        if (r == 18) rec[1] = 2.5e-30;
        t.records.push_back(std::move(rec));
    }
    return t;
}

const RealTable kTables[] = {
    {"full", full_table},
    {"short", short_table},
    {"mixed", mixed_table},
};

std::vector<unsigned char> written(const TableData& t)
{
    std::vector<unsigned char> bytes = build_dbase(t, false);
    bytes[1] = bytes[2] = bytes[3] = 0;   // the date of the last change
    return bytes;
}

std::string stored_path(const std::string& folder, const char* name)
{
    return folder + "/reals_" + name + ".dbf";
}

std::vector<unsigned char> file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::string trimmed(const unsigned char* p, std::size_t n)
{
    std::string s(reinterpret_cast<const char*>(p), n);
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

// The significant digits of a number's text: from its first nonzero digit to its last digit
// (before an exponent).
int significant_digits(const std::string& text)
{
    const std::size_t e = text.find('E');
    const std::string mantissa = text.substr(0, e);
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string::npos) return 0;
    int n = 0;
    for (std::size_t i = first; i < mantissa.size(); ++i) n += mantissa[i] >= '0' && mantissa[i] <= '9';
    return n;
}

}  // namespace

TEST(DbaseRealBytes, SameAsBeforeExceptFixedFormsThatKeepMoreDigits)
{
    if (const char* out = std::getenv("VANTELO_WRITE_REAL_TABLES")) {
        for (const RealTable& t : kTables) {
            const std::vector<unsigned char> bytes = written(t.make());
            std::ofstream(stored_path(out, t.name), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        GTEST_SKIP() << "tables written to " << out;
    }
    for (const RealTable& table : kTables) {
        SCOPED_TRACE(table.name);
        const TableData t = table.make();
        const std::vector<unsigned char> before = file_bytes(stored_path(VANTELO_TEST_DATA_DIR "/dbase", table.name));
        const std::vector<unsigned char> now = written(t);
        ASSERT_EQ(now.size(), before.size());
        // Header and descriptors: 32 + 3 * 32 + 1 bytes; records of 61 bytes (the deletion flag
        // and three N(20, d) fields).
        const std::size_t header = 32 + 3 * 32 + 1, length = 61;
        ASSERT_EQ(before.size(), header + kRecords * length + 1);
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + header, now.begin())) << "header";
        EXPECT_EQ(now.back(), before.back());
        int changed = 0;
        for (std::size_t r = 0; r < kRecords; ++r) {
            const std::size_t at = header + r * length;
            EXPECT_EQ(now[at], before[at]) << r;
            for (std::size_t c = 0; c < 3; ++c) {
                const unsigned char* b = &before[at + 1 + 20 * c];
                const unsigned char* n = &now[at + 1 + 20 * c];
                if (std::equal(b, b + 20, n)) continue;
                ++changed;
                // Only an exponent form whose fixed form, rounded as printf rounds it to the
                // field's decimals, keeps more significant digits; and then exactly that form.
                const std::string old_text = trimmed(b, 20), new_text = trimmed(n, 20);
                const int decimals = before[32 + 32 * c + 17];
                const double v = std::get<double>(t.records[r][c]);
                char fixed[64];
                std::snprintf(fixed, sizeof fixed, "%.*f", decimals, v);
                EXPECT_NE(old_text.find('E'), std::string::npos) << r << ' ' << c << ": " << old_text;
                EXPECT_EQ(new_text, fixed) << r << ' ' << c;
                EXPECT_GT(significant_digits(new_text), significant_digits(old_text)) << old_text << " -> " << new_text;
            }
        }
        // Where an exponent form is kept, its fixed form keeps no more digits.
        for (std::size_t r = 0; r < kRecords; ++r)
            for (std::size_t c = 0; c < 3; ++c) {
                const std::string text = trimmed(&now[header + r * length + 1 + 20 * c], 20);
                if (text.find('E') == std::string::npos) continue;
                char fixed[512];
                std::snprintf(fixed, sizeof fixed, "%.*f", static_cast<int>(now[32 + 32 * c + 17]),
                              std::get<double>(t.records[r][c]));
                EXPECT_TRUE(std::string(fixed).size() > 20 || significant_digits(fixed) <= significant_digits(text))
                    << r << ' ' << c << ": " << text << " beside " << fixed;
            }
        if (std::string(table.name) == "short") {
            EXPECT_EQ(changed, 0);
        } else if (std::string(table.name) == "full") {
            EXPECT_GT(changed, 0);
        }
    }
}

// Number fields of many layouts, each text as dBASE writes it (blanks, a '-', the whole digits,
// the point, every decimal), read as the nearest double: as strtod reads the same text. Random
// digits (so most need more than the 53 bits a double holds), ties between two doubles, and
// whole parts of no digit, of many, of nines.
TEST(DbaseRealBytes, FixedTextsReadAsTheNearestDouble)
{
    struct Layout {
        int width, decimals;
    };
    const Layout layouts[] = {{20, 10}, {20, 12}, {20, 18}, {20, 19}, {20, 16}, {20, 1}, {12, 4}, {8, 3}, {6, 2}, {30, 15}};
    TableData t;
    for (const Layout& l : layouts) {
        FieldDef f = field("F" + std::to_string(t.fields.size()), FieldType::Float);
        f.native = 'N';
        f.native_size = l.width;
        f.decimals = l.decimals;
        t.fields.push_back(f);
    }
    t.fields = dbase_fields_from(t.fields);
    constexpr int kRows = 3000;
    for (int r = 0; r < kRows; ++r) t.records.push_back(Record(t.fields.size()));
    std::vector<unsigned char> bytes = build_dbase(t, false);
    const std::size_t header = 32 + 32 * t.fields.size() + 1;
    std::size_t length = 1;
    for (const Layout& l : layouts) length += static_cast<std::size_t>(l.width);
    ASSERT_EQ(bytes.size(), header + kRows * length + 1);

    std::vector<std::vector<std::string>> texts(kRows);
    for (int r = 0; r < kRows; ++r) {
        std::size_t at = header + static_cast<std::size_t>(r) * length + 1;
        for (std::size_t c = 0; c < std::size(layouts); ++c) {
            const Layout& l = layouts[c];
            const double u = uniform(static_cast<std::uint64_t>(r), c, 4);
            const int room = l.width - l.decimals - 1;   // for the sign and the whole digits
            std::string text;
            if (r == 0 && l.width == 20 && l.decimals == 1) {
                text = "4503599627370496.5";   // halfway between 2^52 and 2^52 + 1: the even one
            } else if (r == 1 && l.width == 20 && l.decimals == 1) {
                text = "4503599627370497.5";   // halfway again: up to the even one
            } else if (r == 2) {
                text = std::string(static_cast<std::size_t>(room), '9') + "." + std::string(static_cast<std::size_t>(l.decimals), '9');
            } else {
                const bool minus = u < 0.3 && room > 1;
                const int whole_digits = static_cast<int>(uniform(static_cast<std::uint64_t>(r), c, 5) * (room - (minus ? 1 : 0) + 1));
                std::string whole;
                for (int i = 0; i < whole_digits; ++i)
                    whole += static_cast<char>('0' + static_cast<int>(uniform(static_cast<std::uint64_t>(r), c * 100 + static_cast<std::size_t>(i), 6) * 10));
                if (whole.empty() && u > 0.5 && room > (minus ? 1 : 0)) whole = "0";
                std::string fraction;
                for (int i = 0; i < l.decimals; ++i)
                    fraction += static_cast<char>('0' + static_cast<int>(uniform(static_cast<std::uint64_t>(r), c * 100 + static_cast<std::size_t>(i), 7) * 10));
                text = (minus ? "-" : "") + whole + "." + fraction;
            }
            ASSERT_LE(text.size(), static_cast<std::size_t>(l.width)) << text;
            std::memset(&bytes[at], ' ', static_cast<std::size_t>(l.width));
            std::memcpy(&bytes[at + static_cast<std::size_t>(l.width) - text.size()], text.data(), text.size());
            texts[static_cast<std::size_t>(r)].push_back(text);
            at += static_cast<std::size_t>(l.width);
        }
    }
    for (bool compact : {false, true}) {
        const TableData read = read_dbase_bytes("t.dbf", bytes.data(), bytes.size(), {}, compact);
        ASSERT_EQ(read.record_count(), static_cast<std::size_t>(kRows));
        EXPECT_FALSE(read.read_only) << read.read_only_reason;
        for (int r = 0; r < kRows; ++r)
            for (std::size_t c = 0; c < std::size(layouts); ++c) {
                const std::string& text = texts[static_cast<std::size_t>(r)][c];
                const double want = std::strtod(text.c_str(), nullptr);
                const Value got = read.value(static_cast<std::size_t>(r), c);
                ASSERT_TRUE(std::holds_alternative<double>(got)) << text;
                const double v = std::get<double>(got);
                EXPECT_EQ(std::memcmp(&v, &want, sizeof v), 0) << text << ": " << v << " beside " << want;
            }
    }
    EXPECT_EQ(std::strtod("4503599627370496.5", nullptr), 4503599627370496.0);
    EXPECT_EQ(std::strtod("4503599627370497.5", nullptr), 4503599627370498.0);
}

// Number texts with an exponent, as this writer and others leave them, read as strtod reads
// them, and the field marked as holding such texts (a rewrite may then write them again).
TEST(DbaseRealBytes, ExponentTextsReadAsTheNearestDouble)
{
    std::vector<std::string> texts = {"1.23456789012346E-04", "-9.99999999999999E-05", "1E5", "1.5E+25", "5E-324",
                                      "-5E-324", "1.7976931348623E+308", "2.5e-30", "12345678901234567E-20",
                                      "123456789012345678E-19", "4503599627370497.5E0", "0.1E+1", "7e-0"};
    for (std::uint64_t r = 0; r < 2000; ++r) {
        std::string mantissa;
        for (int i = 0; i < 15; ++i)
            mantissa += static_cast<char>('0' + static_cast<int>(uniform(r, static_cast<std::uint64_t>(i), 8) * 10));
        const int exponent = static_cast<int>(uniform(r, 99, 8) * 53) - 30;   // -30 .. 22
        char text[32];
        std::snprintf(text, sizeof text, "%s%c.%sE%+03d", uniform(r, 98, 8) < 0.3 ? "-" : "", mantissa[0] == '0' ? '1' : mantissa[0],
                      mantissa.c_str() + 1, exponent);
        texts.push_back(text);
    }
    TableData t;
    FieldDef f = field("V", FieldType::Float);
    f.native = 'N';
    f.native_size = 22;
    f.decimals = 18;
    FieldDef g = f;
    g.name = "W";
    t.fields = dbase_fields_from({f, g});
    for (std::size_t r = 0; r < texts.size(); ++r) t.records.push_back(Record{Value{}, 0.25});
    std::vector<unsigned char> bytes = build_dbase(t, false);
    const std::size_t header = 32 + 2 * 32 + 1, length = 1 + 22 + 22;
    ASSERT_EQ(bytes.size(), header + texts.size() * length + 1);
    for (std::size_t r = 0; r < texts.size(); ++r) {
        ASSERT_LE(texts[r].size(), 22u);
        unsigned char* at = &bytes[header + r * length + 1];
        std::memset(at, ' ', 22);
        std::memcpy(at + 22 - texts[r].size(), texts[r].data(), texts[r].size());
    }
    const TableData read = read_dbase_bytes("t.dbf", bytes.data(), bytes.size());
    ASSERT_EQ(read.records.size(), texts.size());
    EXPECT_TRUE(read.fields[0].exponent_texts);
    EXPECT_FALSE(read.fields[1].exponent_texts);
    for (std::size_t r = 0; r < texts.size(); ++r) {
        const double want = std::strtod(texts[r].c_str(), nullptr);
        ASSERT_TRUE(std::holds_alternative<double>(read.records[r][0])) << texts[r];
        const double v = std::get<double>(read.records[r][0]);
        EXPECT_EQ(std::memcmp(&v, &want, sizeof v), 0) << texts[r] << ": " << v << " beside " << want;
    }
}
