// Opening and scanning every field of a 1,000,000-record table of the population layout (an
// integer age and five floats), and writing one, in each format; pxlib and shapelib do the same
// work in the same run as baselines; then full-precision reals against a hand encoder and a
// streamed from_chars loop. Run: build/tests/bench_db/bench_db. These run inside one
// long-lived process, which reuses freed memory; whole_process.sh measures fresh processes.
#include <benchmark/benchmark.h>


#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/dbase.h"
#include "platform/db/paradox.h"
#include "tests/bench_db/bench_tables.h"

using namespace vantelo::db;

namespace {

constexpr int kRecords = 1000000;

using bench::kFloats;
using bench::value_of;

const std::string& bench_dir()
{
    static const std::string dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vantelo-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        std::atexit([] { std::filesystem::remove_all(bench_dir()); });
        return tmpl;
    }();
    return dir;
}

const TableData& table_image()
{
    static const TableData t = bench::population_table(kRecords);
    return t;
}

TableData in_format(bool paradox)
{
    TableData t = table_image();
    t.fields = paradox ? paradox_fields_from(t.fields) : dbase_fields_from(t.fields);
    return t;
}

const std::string& paradox_file()
{
    static const std::string path = [] {
        std::string p = bench_dir() + "/pop.db";
        write_paradox(p, in_format(true));
        return p;
    }();
    return path;
}

const std::string& dbase_file()
{
    static const std::string path = [] {
        std::string p = bench_dir() + "/pop.dbf";
        write_dbase(p, in_format(false));
        return p;
    }();
    return path;
}

void scan_ours(benchmark::State& state, const std::string& path)
{
    double file_mb = std::filesystem::file_size(path) / 1e6;
    for (auto _ : state) {
        Dataset ds;
        ds.set_table_name(path);
        ds.open();
        double sum = 0;
        int n = ds.field_count();
        for (ds.first(); !ds.eof(); ds.next())
            for (int i = 0; i < n; ++i) sum += ds.field(i).as_float();
        benchmark::DoNotOptimize(sum);
        if (ds.record_count() != kRecords) state.SkipWithError("wrong record count");
    }
    state.counters["file_MB"] = file_mb;
}

void BM_ScanParadoxOurs(benchmark::State& state) { scan_ours(state, paradox_file()); }
void BM_ScanDbaseOurs(benchmark::State& state) { scan_ours(state, dbase_file()); }

// The file read alone, without the walk through the dataset.
void BM_ReadParadoxOurs(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(read_paradox(paradox_file()).records.size());
}
void BM_ReadDbaseOurs(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(read_dbase(dbase_file()).records.size());
}

void BM_ScanParadoxPxlib(benchmark::State& state)
{
    for (auto _ : state) {
        bench::Scan s = bench::pxlib_scan(paradox_file());
        benchmark::DoNotOptimize(s.sum);
        if (s.count != kRecords) state.SkipWithError("pxlib: wrong record count");
    }
}

void BM_ScanDbaseShapelib(benchmark::State& state)
{
    for (auto _ : state) {
        bench::Scan s = bench::shapelib_scan(dbase_file());
        benchmark::DoNotOptimize(s.sum);
        if (s.count != kRecords) state.SkipWithError("shapelib: wrong record count");
    }
}

void BM_WriteParadoxOurs(benchmark::State& state)
{
    TableData t = in_format(true);
    std::string path = bench_dir() + "/w.db";
    for (auto _ : state) write_paradox(path, t);
}

void BM_WriteDbaseOurs(benchmark::State& state)
{
    TableData t = in_format(false);
    std::string path = bench_dir() + "/w.dbf";
    for (auto _ : state) write_dbase(path, t);
}

void BM_WriteParadoxPxlib(benchmark::State& state)
{
    std::string path = bench_dir() + "/px.db";
    for (auto _ : state) {
        std::filesystem::remove(path);
        pxdoc_t* px = PX_new();
        int nf = 1 + kFloats;
        auto* fields = static_cast<pxfield_t*>(px->malloc(px, nf * sizeof(pxfield_t), "fields"));
        fields[0].px_fname = PX_strdup(px, "age");
        fields[0].px_ftype = pxfLong;
        fields[0].px_flen = 4;
        fields[0].px_fdc = 0;
        for (int k = 0; k < kFloats; ++k) {
            fields[1 + k].px_fname = PX_strdup(px, ("f" + std::to_string(k)).c_str());
            fields[1 + k].px_ftype = pxfNumber;
            fields[1 + k].px_flen = 8;
            fields[1 + k].px_fdc = 0;
        }
        if (PX_create_file(px, fields, nf, path.c_str(), pxfFileTypNonIndexDB) < 0) {
            state.SkipWithError("pxlib cannot create the file");
            PX_delete(px);
            return;
        }
        std::string data(4 + 8 * kFloats, '\0');
        for (int r = 0; r < kRecords; ++r) {
            PX_put_data_long(px, data.data(), 4, r % 81);
            for (int k = 0; k < kFloats; ++k) PX_put_data_double(px, data.data() + 4 + 8 * k, 8, value_of(r, k));
            PX_put_recordn(px, data.data(), r);
        }
        PX_close(px);
        PX_delete(px);
    }
}

void BM_WriteDbaseShapelib(benchmark::State& state)
{
    std::string path = bench_dir() + "/shp.dbf";
    for (auto _ : state) {
        DBFHandle h = DBFCreateEx(path.c_str(), "LDID/122");
        DBFAddField(h, "age", FTInteger, 11, 0);
        for (int k = 0; k < kFloats; ++k) DBFAddField(h, ("f" + std::to_string(k)).c_str(), FTDouble, 20, 10);
        for (int r = 0; r < kRecords; ++r) {
            DBFWriteIntegerAttribute(h, r, 0, r % 81);
            for (int k = 0; k < kFloats; ++k) DBFWriteDoubleAttribute(h, r, 1 + k, value_of(r, k));
        }
        DBFClose(h);
    }
}

// ---- Full-precision reals ----
// Every digit of a double kept: the program's own table (its reals laid out from their values:
// N(20,12) for the populations, N(20,18) for the rates, a few rates with an exponent), the same
// values written by a hand encoder as N(20,10) (what another program may leave), and as peers a
// hand encoder writing the program's layout and a streamed from_chars loop reading each file.

const TableData& full_image()
{
    static const TableData t = [] {
        TableData f = bench::full_precision_table(kRecords);
        f.fields = dbase_fields_from(f.fields);
        return f;
    }();
    return t;
}

const std::string& full_own_file()
{
    static const std::string path = [] {
        std::string p = bench_dir() + "/full.dbf";
        write_dbase(p, full_image());
        return p;
    }();
    return path;
}

std::uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }

// The width and decimals of each field of a table file, from its descriptors.
struct FileField {
    int width;
    int decimals;
};
std::vector<FileField> file_fields(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    unsigned char head[32];
    std::vector<FileField> out;
    if (!f || std::fread(head, 1, 32, f) != 32) std::abort();
    const int n = (head[8] | head[9] << 8) / 32 - 1;
    for (int i = 0; i < n; ++i) {
        unsigned char d[32];
        if (std::fread(d, 1, 32, f) != 32) std::abort();
        out.push_back(FileField{d[16], d[17]});
    }
    std::fclose(f);
    return out;
}

// A hand encoder: the header of the given layout, then each record (the first field a whole
// number, the others reals) formatted by std::to_chars with its field's decimals, right-aligned,
// a megabyte at a time, then the end mark; flushed to the disk as the program's writer does.
void hand_write(const std::string& path, const TableData& t, const std::vector<FileField>& layout)
{
    std::size_t record_length = 1;
    for (const FileField& f : layout) record_length += static_cast<std::size_t>(f.width);
    const std::size_t header_length = 32 + 32 * layout.size() + 1;
    std::vector<unsigned char> buf(header_length, 0);
    buf[0] = 0x03;
    const std::uint32_t count = static_cast<std::uint32_t>(t.records.size());
    std::memcpy(&buf[4], &count, 4);
    buf[8] = static_cast<unsigned char>(header_length);
    buf[9] = static_cast<unsigned char>(header_length >> 8);
    buf[10] = static_cast<unsigned char>(record_length);
    buf[11] = static_cast<unsigned char>(record_length >> 8);
    buf[29] = 0x7A;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        unsigned char* d = &buf[32 + 32 * i];
        d[0] = static_cast<unsigned char>('a' + i);
        d[11] = 'N';
        d[16] = static_cast<unsigned char>(layout[i].width);
        d[17] = static_cast<unsigned char>(layout[i].decimals);
    }
    buf[header_length - 1] = 0x0D;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    auto flush = [&] {
        if (::write(fd, buf.data(), buf.size()) != static_cast<ssize_t>(buf.size())) std::abort();
        buf.clear();
    };
    flush();
    buf.reserve(1 << 20);
    for (const Record& r : t.records) {
        const std::size_t at = buf.size();
        buf.resize(at + record_length, ' ');
        char* p = reinterpret_cast<char*>(buf.data() + at + 1);
        for (std::size_t i = 0; i < layout.size(); ++i) {
            char text[64];
            const auto res = i == 0 ? std::to_chars(text, text + sizeof text, std::get<std::int64_t>(r[i]))
                                    : std::to_chars(text, text + sizeof text, std::get<double>(r[i]),
                                                    std::chars_format::fixed, layout[i].decimals);
            const std::size_t n = static_cast<std::size_t>(res.ptr - text);
            std::memcpy(p + layout[i].width - n, text, n);
            p += layout[i].width;
        }
        if (buf.size() + record_length > (1 << 20)) flush();
    }
    buf.push_back(0x1A);
    flush();
    if (::fdatasync(fd) != 0 || ::close(fd) != 0) std::abort();
}

const std::string& full_n2010_file()
{
    static const std::string path = [] {
        std::string p = bench_dir() + "/full2010.dbf";
        std::vector<FileField> layout{{11, 0}};
        for (int k = 0; k < bench::kFullFloats; ++k) layout.push_back({20, 10});
        hand_write(p, full_image(), layout);
        return p;
    }();
    return path;
}

// A streamed from_chars loop: the records read a megabyte at a time, each field's text after
// its blanks read by std::from_chars, the values summed. The floor of reading such a file.
double from_chars_scan(const std::string& path, long& count)
{
    const std::vector<FileField> layout = file_fields(path);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    unsigned char head[32];
    if (!f || std::fread(head, 1, 32, f) != 32) std::abort();
    count = le32(head + 4);
    const std::size_t header_length = head[8] | head[9] << 8, record_length = head[10] | head[11] << 8;
    std::fseek(f, static_cast<long>(header_length), SEEK_SET);
    std::vector<char> piece((std::size_t{1} << 20) / record_length * record_length);
    double sum = 0;
    for (long left = count; left > 0;) {
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(left), piece.size() / record_length);
        if (std::fread(piece.data(), record_length, n, f) != n) std::abort();
        for (std::size_t r = 0; r < n; ++r) {
            const char* p = piece.data() + r * record_length + 1;
            for (const FileField& field : layout) {
                const char* b = p;
                const char* e = p + field.width;
                while (b < e && *b == ' ') ++b;
                double v = 0;
                std::from_chars(b, e, v);
                sum += v;
                p = e;
            }
        }
        left -= static_cast<long>(n);
    }
    std::fclose(f);
    return sum;
}

void BM_WriteDbaseFullOurs(benchmark::State& state)
{
    const TableData& t = full_image();
    std::string path = bench_dir() + "/wfull.dbf";
    for (auto _ : state) write_dbase(path, t);
}

// The hand encoder writing the layout the program chose for these values.
void BM_WriteDbaseFullHand(benchmark::State& state)
{
    const TableData& t = full_image();
    const std::vector<FileField> layout = file_fields(full_own_file());
    std::string path = bench_dir() + "/wfull-hand.dbf";
    for (auto _ : state) hand_write(path, t, layout);
}

void read_full_ours(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        TableData t = read_dbase(path, true);
        if (t.record_count() != static_cast<std::size_t>(kRecords) || t.read_only) state.SkipWithError("not read");
        benchmark::DoNotOptimize(t.columns.size());
    }
}

void read_full_from_chars(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        long count = 0;
        benchmark::DoNotOptimize(from_chars_scan(path, count));
        if (count != kRecords) state.SkipWithError("wrong record count");
    }
}

void BM_ReadDbaseFullN2010Ours(benchmark::State& state) { read_full_ours(state, full_n2010_file()); }
void BM_ReadDbaseFullN2010FromChars(benchmark::State& state) { read_full_from_chars(state, full_n2010_file()); }
void BM_ReadDbaseFullOwnOurs(benchmark::State& state) { read_full_ours(state, full_own_file()); }
void BM_ReadDbaseFullOwnFromChars(benchmark::State& state) { read_full_from_chars(state, full_own_file()); }

}  // namespace

BENCHMARK(BM_ScanParadoxOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadParadoxOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScanParadoxPxlib)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScanDbaseOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadDbaseOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScanDbaseShapelib)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriteParadoxOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteParadoxPxlib)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriteDbaseOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteDbaseShapelib)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriteDbaseFullOurs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WriteDbaseFullHand)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadDbaseFullN2010Ours)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadDbaseFullN2010FromChars)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadDbaseFullOwnOurs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadDbaseFullOwnFromChars)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
