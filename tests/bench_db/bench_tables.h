#pragma once
// What the table benchmarks share: the population layout (an integer age and five floats) and
// the peer libraries' scans of a file of it.
extern "C" {
#include <paradox.h>
}
#include <shapefil.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/db/table_data.h"

namespace bench {

constexpr int kFloats = 5;

inline double value_of(long rec, int k) { return static_cast<double>(rec % 100000) * 1.25 + k * 0.001; }

// Full-precision values (every one of a double's digits matters), the same in every run: in
// columns 0 and 1 populations below 5,000,000 with a fraction, in columns 2 and 3 rates from
// 10^-4 to about 0.3 (so that some lie near 10^-3).
constexpr int kFullFloats = 4;
inline double full_value_of(long rec, int k)
{
    std::uint64_t x = static_cast<std::uint64_t>(rec) * 4 + static_cast<std::uint64_t>(k) + 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    x ^= x >> 31;
    const double u = static_cast<double>(x >> 11) * 0x1p-53;   // in [0, 1), 53 random bits
    return k < 2 ? u * 5e6 : std::pow(10.0, -4.0 + 3.5 * u);
}

// compact: the records by column, made cell by cell (what a program that creates a table and
// appends its records holds), rather than one value vector per record.
// floats: the float fields, named prefix and their number, their values value(record, k).
inline vantelo::db::TableData population_table(long n, bool compact = false, int floats = kFloats,
                                               const char* prefix = "f", double (*value)(long, int) = value_of)
{
    using namespace vantelo::db;
    TableData t;
    t.fields.push_back(FieldDef{"年龄", FieldType::Integer});
    for (int k = 0; k < floats; ++k) t.fields.push_back(FieldDef{prefix + std::to_string(k), FieldType::Float});
    if (compact) {
        t.compact = true;
        t.columns = ColumnStore(t.fields.size());
        t.columns.reserve(static_cast<std::size_t>(n));
        for (long i = 0; i < n; ++i) {
            t.columns.append_int(0, std::int64_t(i % 81));
            for (int k = 0; k < floats; ++k) t.columns.append_real(static_cast<std::size_t>(k + 1), value(i, k));
            t.columns.end_row();
        }
        return t;
    }
    t.records.reserve(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
        Record r;
        r.reserve(static_cast<std::size_t>(1 + floats));
        r.emplace_back(std::int64_t(i % 81));
        for (int k = 0; k < floats; ++k) r.emplace_back(value(i, k));
        t.records.push_back(std::move(r));
    }
    return t;
}

// An integer age and kFullFloats full-precision floats.
inline vantelo::db::TableData full_precision_table(long n)
{
    return population_table(n, false, kFullFloats, "g", full_value_of);
}

// The record count and the sum of every value; count -1 when the library cannot open the file.
struct Scan {
    long count = -1;
    double sum = 0;
};

inline Scan pxlib_scan(const std::string& path)
{
    Scan s;
    pxdoc_t* px = PX_new();
    if (PX_open_file(px, path.c_str()) < 0) {
        PX_delete(px);
        return s;
    }
    const int n = PX_get_num_records(px);
    const int nf = PX_get_num_fields(px);
    pxfield_t* fields = PX_get_fields(px);
    std::string data(static_cast<std::size_t>(PX_get_recordsize(px)), '\0');
    for (int r = 0; r < n; ++r) {
        if (!PX_get_record(px, r, data.data())) continue;
        int offset = 0;
        for (int f = 0; f < nf; ++f) {
            if (fields[f].px_ftype == pxfLong) {
                long v = 0;
                if (PX_get_data_long(px, data.data() + offset, fields[f].px_flen, &v) > 0) s.sum += static_cast<double>(v);
            } else {
                double v = 0;
                if (PX_get_data_double(px, data.data() + offset, fields[f].px_flen, &v) > 0) s.sum += v;
            }
            offset += fields[f].px_flen;
        }
    }
    PX_close(px);
    PX_delete(px);
    s.count = n;
    return s;
}

inline Scan shapelib_scan(const std::string& path)
{
    Scan s;
    DBFHandle h = DBFOpen(path.c_str(), "rb");
    if (!h) return s;
    const int n = DBFGetRecordCount(h);
    for (int r = 0; r < n; ++r) {
        s.sum += DBFReadIntegerAttribute(h, r, 0);
        for (int k = 0; k < kFloats; ++k) s.sum += DBFReadDoubleAttribute(h, r, 1 + k);
    }
    DBFClose(h);
    s.count = n;
    return s;
}

}  // namespace bench
