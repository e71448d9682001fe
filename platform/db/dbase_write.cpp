// Writing dBASE tables: the layout of new fields (real fields laid out from their values), the
// header and the records a bounded buffer at a time, and the write-through of posted records.
#include "platform/db/dbase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/core/errors.h"
#include "platform/db/atomic_file.h"
#include "platform/db/byte_reader.h"
#include "platform/db/dbase_codec.h"
#include "platform/db/dbase_layout.h"
#include "platform/db/encoding.h"

namespace vantelo::db {

using namespace dbase_detail;

namespace {

bool double_byte_code_page(int cp) { return cp == 936 || cp == 950 || cp == 949 || cp == 932; }

// The code page a new file is written in: the table's own when a language id names it,
// otherwise GBK.
int output_code_page(int cp) { return ldid_codepage(codepage_ldid(cp)) == cp ? cp : 936; }

std::string fold_ascii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

// The decimals of a real field laid out from its values where they leave room, and of one with
// no values yet: 10, so that a later edit keeps as many.
constexpr int kRealDecimals = 10;

// The decimals of each real field laid out from its values (width 20): kRealDecimals, or more
// where the values' shortest exact texts need more (at most 18), but at most what 20 characters
// leave beside the widest whole part and the sign among the values below 10^15 (0 when every
// value is larger). A value that the fixed layout would cut is then written with an exponent
// (put_real).
void choose_decimals(std::vector<OutField>& fields, const RecordFeed& records)
{
    struct Seen {
        std::size_t col;
        bool small = false, big = false, negative = false;
        int whole = 1, need = 0;
    };
    std::vector<Seen> seen;
    for (std::size_t c = 0; c < fields.size(); ++c)
        if (fields[c].choose_decimals) seen.push_back(Seen{c});
    if (seen.empty()) return;
    Record scratch;
    for (std::size_t r = 0; r < records.count; ++r) {
        const Record& rec = records.read(r, scratch);
        for (Seen& s : seen) {
            if (s.col >= rec.size()) continue;
            double v;
            if (auto d = std::get_if<double>(&rec[s.col])) v = *d;
            else if (auto i = std::get_if<std::int64_t>(&rec[s.col])) v = static_cast<double>(*i);
            else continue;   // nulls, and what the writer refuses
            if (!std::isfinite(v)) continue;
            const double a = std::fabs(v);
            if (a >= 1e15) {
                s.big = true;
                continue;
            }
            s.small = true;
            if (v < 0) s.negative = true;
            if (a >= kPow10Real[static_cast<std::size_t>(s.whole)]) s.whole = digit_count(static_cast<std::uint64_t>(a));
            // Once the values need more decimals than the room left, no later value changes the
            // layout (the room only shrinks): the decimals are the room's, and values may take
            // an exponent. Within the room v * 10^need is below 10^19, so scaled_whole holds it.
            const int room = fields[s.col].width - (s.negative ? 1 : 0) - s.whole - 1;
            std::uint64_t scaled;
            bool reads_back = false;
            // A double's shortest text has at most 17 digits, so from 10^(16 - need) on a value
            // needs no more than need decimals.
            if (s.need < 18 && s.need <= room && (s.need > 16 || a < kPow10Real[static_cast<std::size_t>(16 - s.need)]) &&
                a != std::floor(a) && !has_at_most_decimals(v, s.need) &&
                !(scaled_whole(v, s.need, scaled, &reads_back) && reads_back))
                s.need = std::max(s.need, decimals_needed(v));
        }
    }
    for (const Seen& s : seen) {
        OutField& f = fields[s.col];
        if (!s.small) {
            f.decimals = s.big ? 0 : kRealDecimals;
            continue;
        }
        const int room = f.width - (s.negative ? 1 : 0) - s.whole - 1;
        f.decimals = std::max(0, std::min({std::max(s.need, kRealDecimals), room, 18}));
        // Every value then has its whole text in fixed notation (no more decimals than chosen,
        // the widest whole part and the sign within the width): none needs the test for an
        // exponent as it is written.
        if (!s.big && s.need < 18 && s.need <= f.decimals) f.any_real = false;
    }
}

// The layout of a new file: fields mapped to dBASE kinds, with their offsets.
std::vector<OutField> layout_for(const std::vector<FieldDef>& fields, int code_page, bool foxpro)
{
    std::vector<FieldDef> mapped = dbase_fields_from(fields, code_page);
    std::vector<OutField> out;
    std::size_t offset = 0;
    for (const FieldDef& d : mapped) {
        OutField f;
        f.name = d.name;
        f.name_bytes = encode(d.name, code_page);
        f.code = d.native;
        if (foxpro && f.code == 'N' && d.type == FieldType::Float) f.code = 'F';
        f.kind = kind_of(f.code, d.native_size, 0x03);
        f.width = d.native_size;
        f.decimals = d.decimals;
        f.type = d.type;
        f.any_real = d.exponent_texts;
        if (f.kind == Kind::Number && f.width == 0) {
            // A real field laid out from its values: see choose_decimals.
            f.width = 20;
            f.decimals = kRealDecimals;
            f.any_real = f.choose_decimals = true;
        }
        f.offset = offset;
        offset += static_cast<std::size_t>(f.width);
        out.push_back(std::move(f));
    }
    if (out.size() > 255) throw EngineError("Too many fields for a dBASE table: " + std::to_string(out.size()));
    if (offset + 1 > 65535) throw EngineError("The record is too long for a dBASE table");
    return out;
}

void put_today(unsigned char* p)
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    p[0] = static_cast<unsigned char>(std::min(tm.tm_year, 255));
    p[1] = static_cast<unsigned char>(tm.tm_mon + 1);
    p[2] = static_cast<unsigned char>(tm.tm_mday);
}

void check_writable(const TableData& t)
{
    if (t.read_only)
        throw EngineError(t.read_only_reason.empty() ? std::string("The table is read-only") : t.read_only_reason);
}

}  // namespace

std::string dbase_stored_name(const std::string& name, int code_page)
{
    std::string bytes = encode(name, code_page);
    if (bytes.size() <= 10) return name;
    std::string cut = double_byte_code_page(code_page) ? cut_gbk(bytes, 10) : bytes.substr(0, 10);
    return decode(cut, code_page);
}

std::vector<FieldDef> dbase_fields_from(const std::vector<FieldDef>& fields, int code_page)
{
    std::vector<FieldDef> out;
    std::vector<std::string> seen;
    for (const FieldDef& in : fields) {
        if (in.name.empty()) throw EngineError("Invalid field name ''");
        FieldDef d;
        d.name = dbase_stored_name(in.name, code_page);
        d.type = in.type;
        d.required = in.required;
        std::string key = fold_ascii(d.name);
        for (const std::string& s : seen)
            if (s == key) throw EngineError("Duplicate field name '" + d.name + "'");
        seen.push_back(key);
        // A numeric layout read from a dBASE file (only those carry decimals or widths over
        // 11 with N/F) is kept as it is: the reader opens any other read-only.
        bool dbase_numeric = (in.native == 'N' || in.native == 'F') && in.native_size >= 1 && in.native_size <= 255 &&
                             (in.decimals > 0 || in.native_size > 11 || in.type == FieldType::Integer) &&
                             (in.decimals == 0 || in.decimals + 2 <= in.native_size);
        switch (in.type) {
        case FieldType::String:
            if (in.size < 1 || in.size > 254)
                throw EngineError("Invalid field size " + std::to_string(in.size) + " for field '" + in.name + "'");
            d.native = 'C';
            d.size = d.native_size = in.size;
            break;
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::LargeInt:
            d.type = in.type == FieldType::LargeInt ? FieldType::Float : FieldType::Integer;
            d.native = 'N';
            d.size = d.native_size = in.type == FieldType::LargeInt ? 20 : 11;
            if (dbase_numeric && in.type == FieldType::Integer && in.decimals == 0 && in.native_size <= 11)
                d.size = d.native_size = in.native_size;
            break;
        case FieldType::Float:
        case FieldType::Currency:
            d.type = FieldType::Float;
            d.native = 'N';
            d.size = d.native_size = 20;
            d.decimals = 4;
            if (in.type == FieldType::Float) {
                if (dbase_numeric) {
                    d.size = d.native_size = in.native_size;
                    d.decimals = in.decimals;
                    d.exponent_texts = in.exponent_texts;
                } else {
                    d.native_size = 0;   // laid out from the values when written
                    d.decimals = 0;
                }
            }
            break;
        case FieldType::Boolean:
            d.native = 'L';
            d.size = d.native_size = 1;
            break;
        case FieldType::Date:
            d.native = 'D';
            d.size = d.native_size = 8;
            break;
        case FieldType::Other:
            throw EngineError("Field '" + in.name + "': field type not supported by the target format");
        }
        out.push_back(std::move(d));
    }
    if (out.empty()) throw EngineError("A table needs at least one field");
    return out;
}

namespace {

// The version byte of a rewritten table: the one it was read with when it names a table without
// memo in the layout written here (dBASE III/IV, FoxPro 2.x), otherwise 0x03. Memo versions and
// Visual FoxPro's longer header are not what this writer produces.
unsigned char written_version(unsigned char read)
{
    return (read & 0x87) == 0x03 ? read : 0x03;
}

// Produces the bytes of a new table in pieces: the header, then the records a bounded buffer
// at a time, then the end mark. t gives the fields and the file's settings, records the records.
void produce_dbase(const TableData& t, const RecordFeed& records, bool foxpro, const ByteSink& put)
{
    foxpro = foxpro || t.foxpro_marks;
    const int cp = output_code_page(t.code_page);
    std::vector<OutField> fields = layout_for(t.fields, cp, foxpro);
    choose_decimals(fields, records);
    std::size_t record_length = 1;
    for (const OutField& f : fields) record_length += static_cast<std::size_t>(f.width);
    std::size_t header_length = 32 + 32 * fields.size() + 1;
    if (records.count > 0xFFFFFFFFu) throw EngineError("Too many records for a dBASE table");
    std::vector<unsigned char> header(header_length, 0);
    unsigned char* h = header.data();
    h[0] = written_version(t.dbase_version);
    put_today(h + 1);
    put_u32le(h + 4, static_cast<std::uint32_t>(records.count));
    put_u16le(h + 8, static_cast<std::uint16_t>(header_length));
    put_u16le(h + 10, static_cast<std::uint16_t>(record_length));
    h[29] = codepage_ldid(cp);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const OutField& f = fields[i];
        unsigned char* d = h + 32 + 32 * i;
        std::memcpy(d, f.name_bytes.data(), std::min<std::size_t>(f.name_bytes.size(), 10));
        d[11] = static_cast<unsigned char>(f.code);
        if (foxpro) put_u32le(d + 12, static_cast<std::uint32_t>(f.offset + 1));
        d[16] = static_cast<unsigned char>(f.width);
        d[17] = static_cast<unsigned char>(f.decimals);
    }
    h[header_length - 1] = 0x0D;
    put(header.data(), header.size());

    const std::size_t per_block = std::max<std::size_t>(1, (1 << 20) / record_length);
    std::vector<unsigned char> block(std::min(per_block, std::max<std::size_t>(records.count, 1)) * record_length);
    std::size_t filled = 0;
    Record scratch;
    for (std::size_t r = 0; r < records.count; ++r) {
        encode_record(fields, records.read(r, scratch), cp, block.data() + filled * record_length);
        if (++filled == per_block) {
            put(block.data(), filled * record_length);
            filled = 0;
        }
    }
    if (filled > 0) put(block.data(), filled * record_length);
    const unsigned char end = 0x1A;
    put(&end, 1);
}

}  // namespace

std::vector<unsigned char> build_dbase(const TableData& t, bool foxpro)
{
    std::vector<unsigned char> out;
    produce_dbase(t, records_of(t), foxpro, [&](const unsigned char* p, std::size_t n) { out.insert(out.end(), p, p + n); });
    return out;
}

void write_dbase(const std::string& path, const TableData& t, bool foxpro, const CurrentCheck& check)
{
    write_dbase(path, t, records_of(t), foxpro, check);
}

void write_dbase(const std::string& path, const TableData& shape, const RecordFeed& records, bool foxpro,
                 const CurrentCheck& check)
{
    write_file_atomically_streamed(path, [&](const ByteSink& put) { produce_dbase(shape, records, foxpro, put); }, check);
}

namespace {

// The layout of an existing file for a write-through, checked against the fields the table
// was read with.
struct OpenFile {
    Header header;
    std::vector<unsigned char> head;       // the header's bytes
    std::vector<OutField> fields;
    std::unique_ptr<FileReader> reader;    // the file, read a piece at a time
};

// The place in the file of the index-th live record (deleted ones skipped), h.count when there
// is none; the flags are read a megabyte at a time.
std::size_t physical_record(FileReader& file, const Header& h, std::size_t index)
{
    const std::size_t length = h.record_length;
    std::size_t live = 0, found = h.count;
    read_record_pieces(file, h, [&](const unsigned char* piece, std::size_t first, std::size_t n, std::size_t got) {
        if (got < n * length) return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (piece[i * length] == '*') continue;
            if (live == index) {
                found = first + i;
                return false;
            }
            ++live;
        }
        return true;
    });
    return found;
}

// The file, locked for the change, must hold exactly the table as it was read (every field and
// every live record), so that another program's change to the record being posted, or a record
// that moved into its place after a deletion, is never overwritten.
OpenFile open_for_write(const std::string& path, FileChange& file, const TableData& image)
{
    check_writable(image);
    OpenFile f;
    std::string label = file_label(path);
    // The header and the declared records, never more of the file (which may be padded far past them).
    f.reader = std::make_unique<FileReader>(file.path());
    std::uint64_t size = 0;
    f.head = header_bytes(*f.reader, size);
    ByteReader r(label, f.head);
    f.header = parse_header(r, size);
    std::size_t visible_count = 0;
    for (const RawField& raw : f.header.fields) {
        if (!visible(raw)) throw EngineError(label + ": tables with null flags cannot be written");
        if (visible_count >= image.fields.size()) break;
        const FieldDef& d = image.fields[visible_count];
        // A real field the image has not laid out yet (native_size 0) took its width when written.
        const bool laid_out_when_written = d.native_size == 0 && d.type == FieldType::Float && raw.kind == Kind::Number;
        if (decode(raw.name_bytes, f.header.code_page) != d.name || (raw.code != d.native && !laid_out_when_written) ||
            (raw.width != d.native_size && !laid_out_when_written))
            throw EngineError(label + ": the table's fields have changed since it was opened");
        OutField o;
        o.name = d.name;
        o.code = raw.code;
        o.kind = raw.kind;
        o.width = raw.width;
        o.decimals = raw.decimals;
        o.offset = raw.offset;
        o.type = d.type;
        f.fields.push_back(std::move(o));
        ++visible_count;
    }
    if (visible_count != image.fields.size() || f.header.fields.size() != image.fields.size())
        throw EngineError(label + ": the table's fields have changed since it was opened");
    // Compared as a compact image, so that a large table is not held as values for one record.
    const TableData now = read_dbase_from(*f.reader, label, {}, true);
    if (!same_table(now, image)) throw EngineError(label + ": " + changed_file_message);
    if (now.read_only) throw EngineError(now.read_only_reason);
    return f;
}

// The bytes of rec for the file's layout: a changed record keeps any bytes past the fields.
std::vector<unsigned char> record_bytes(const std::string& label, const OpenFile& f, const Record& rec,
                                        std::size_t physical, bool append)
{
    const Header& h = f.header;
    std::vector<unsigned char> buf(h.record_length, ' ');
    if (!append && f.reader->read(h.header_length + physical * h.record_length, buf.data(), buf.size()) < buf.size())
        throw EngineError(label + ": " + changed_file_message);
    try {
        encode_record(f.fields, rec, h.code_page, buf.data());
    } catch (const EngineError& e) {
        throw EngineError(label + ": record " + std::to_string(physical + 1) + ": " + e.what());
    }
    return buf;
}

// rec as it reads back from the file: a table of the file's header and this one record.
Record stored_form(const std::string& label, const OpenFile& f, const std::vector<unsigned char>& rec)
{
    std::vector<unsigned char> one(f.head.begin(), f.head.begin() + static_cast<std::ptrdiff_t>(f.header.header_length));
    put_u32le(one.data() + 4, 1);
    one.insert(one.end(), rec.begin(), rec.end());
    one[f.header.header_length] = ' ';
    one.push_back(0x1A);
    return read_dbase_bytes(label, one.data(), one.size()).records.front();
}

}  // namespace

Record dbase_update_record(const std::string& path, const TableData& image, std::size_t index, const Record& rec)
{
    const std::string label = file_label(path);
    if (index >= image.record_count()) throw EngineError("Record " + std::to_string(index + 1) + " does not exist");
    check_writable(image);
    FileChange file(path);
    OpenFile f = open_for_write(path, file, image);
    const Header& h = f.header;
    // The index counts live records; deleted ones still take their place in the file.
    const std::size_t phys = physical_record(*f.reader, h, index);
    if (phys >= h.count) throw EngineError(label + ": record " + std::to_string(index + 1) + " is not in the file");
    std::vector<unsigned char> buf = record_bytes(label, f, rec, phys, false);
    Record stored = stored_form(label, f, buf);
    unsigned char date[3];
    put_today(date);
    // The record in one write, then the date of the last change.
    file.write_at(h.header_length + phys * h.record_length, buf.data(), buf.size());
    file.write_at(1, date, 3);
    file.commit();
    return stored;
}

Record dbase_append_record(const std::string& path, const TableData& image, const Record& rec)
{
    const std::string label = file_label(path);
    check_writable(image);
    FileChange file(path);
    OpenFile f = open_for_write(path, file, image);
    const Header& h = f.header;
    if (h.count == 0xFFFFFFFFu) throw EngineError(label + ": too many records");
    std::vector<unsigned char> buf = record_bytes(label, f, rec, h.count, true);
    Record stored = stored_form(label, f, buf);
    buf.push_back(0x1A);
    // The record past the counted ones first and flushed: until the count in the header says
    // so, readers do not see it. Then the count, in one write with the date.
    file.write_at(h.header_length + static_cast<std::size_t>(h.count) * h.record_length, buf.data(), buf.size());
    file.flush();
    unsigned char head[7];
    put_today(head);
    put_u32le(head + 3, h.count + 1);
    file.write_at(1, head, 7);
    file.commit();
    return stored;
}

std::function<void(const Record&, std::size_t)> dbase_record_check(const TableData& t)
{
    check_writable(t);
    const int cp = output_code_page(t.code_page);
    std::vector<OutField> fields = layout_for(t.fields, cp, t.foxpro_marks);
    std::size_t length = 1;
    for (const auto& f : fields) length += static_cast<std::size_t>(f.width);
    return [fields = std::move(fields), cp, buf = std::vector<unsigned char>(length)](const Record& rec,
                                                                                     std::size_t) mutable {
        encode_record(fields, rec, cp, buf.data());
    };
}

}  // namespace vantelo::db