// Reading dBASE and FoxPro tables: header and field descriptors, the records a piece at a time,
// memo text.
#include "platform/db/dbase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unordered_map>

#include "platform/core/errors.h"
#include "platform/db/atomic_file.h"
#include "platform/db/byte_reader.h"
#include "platform/db/dbase_codec.h"
#include "platform/db/dbase_layout.h"
#include "platform/db/encoding.h"

namespace vantelo::db {

using namespace dbase_detail;

namespace {

bool known_version(unsigned char v) { return (v & 0x07) == 0x03 || is_foxpro(v); }

std::string hex2(unsigned v)
{
    const char* d = "0123456789ABCDEF";
    return std::string("0x") + d[(v >> 4) & 15] + d[v & 15];
}

bool ascii_ieq(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

Kind dbase_detail::kind_of(char code, int width, unsigned char version)
{
    switch (code) {
    case 'C': return Kind::Char;
    case 'N':
    case 'F': return Kind::Number;
    case 'L': return Kind::Logical;
    case 'D': return Kind::DateText;
    case 'M':
    case 'G':
    case 'P': return width == 4 || width == 10 ? Kind::Memo : Kind::Unknown;
    case 'I': return width == 4 ? Kind::Int32 : Kind::Unknown;
    case 'B':
        if (is_visual_foxpro(version)) return width == 8 ? Kind::Double : Kind::Unknown;
        return width == 10 ? Kind::Memo : Kind::Unknown;
    case 'Y': return width == 8 ? Kind::Currency : Kind::Unknown;
    case 'T': return width == 8 ? Kind::DateTime : Kind::Unknown;
    case '0': return Kind::NullFlags;
    default: return Kind::Unknown;
    }
}

// Raises when a file of size bytes cannot hold the records the header counts, naming the
// header field that cannot be right where the file shows it: a record length beyond the
// fields' total when records of that total would fit, or a record count when the file ends at
// a record boundary (with or without its end mark); otherwise the file is truncated.
void dbase_detail::check_records_fit(const std::string& label, const Header& h, std::uint64_t size)
{
    const std::uint64_t need = static_cast<std::uint64_t>(h.header_length) +
                               static_cast<std::uint64_t>(h.count) * static_cast<std::uint64_t>(h.record_length);
    if (need <= size) return;
    const std::uint64_t total = h.fields_total;
    const std::uint64_t body = size - h.header_length;
    if (h.record_length > total && h.header_length + h.count * total <= size)
        throw EngineError(label + ": the header gives records of " + std::to_string(h.record_length) +
                          " bytes but its fields total " + std::to_string(total));
    if (body % h.record_length <= 1)
        throw EngineError(label + ": the header counts " + std::to_string(h.count) + " records, but the file holds " +
                          std::to_string(body / h.record_length) + " (wrong record count)");
    throw EngineError(label + ": truncated file: the header gives " + std::to_string(h.count) + " records of " +
                      std::to_string(h.record_length) + " bytes, which need " + std::to_string(need) +
                      " bytes, but the file has " + std::to_string(size));
}

// Reads and checks the header: version, counts and lengths against the size of the file
// (file_size bytes, of which r holds at least the header), and the field descriptors up to
// the 0x0D terminator.
Header dbase_detail::parse_header(ByteReader& r, std::uint64_t file_size)
{
    Header h;
    if (file_size < 32) r.fail_eof("header", static_cast<std::size_t>(file_size));
    h.version = r.u8("version");
    if (!known_version(h.version))
        throw EngineError(r.label() + ": not a dBASE or FoxPro table (version byte " + hex2(h.version) + ")");
    r.skip(3, "last update date");
    h.count = r.u32le("record count");
    h.header_length = r.u16le("header length");
    h.record_length = r.u16le("record length");
    r.seek(15, "header");
    if (r.u8("encryption flag") != 0) throw EngineError(r.label() + ": the table is encrypted and cannot be opened");
    r.seek(29, "header");
    h.ldid = r.u8("language id");
    h.code_page = ldid_codepage(h.ldid);
    if (h.header_length < 33) r.fail("invalid header length " + std::to_string(h.header_length), 8);
    if (h.header_length > file_size)
        throw EngineError(r.label() + ": the header gives a header length of " + std::to_string(h.header_length) +
                          " bytes, but the file has only " + std::to_string(file_size));

    r.seek(32, "field descriptors");
    std::size_t offset = 0;
    int null_bits = 0;
    auto damaged = [&](const std::string& what) {
        if (h.damage.empty()) h.damage = what;
    };
    std::vector<std::uint32_t> stored_offsets;
    std::size_t end_mark = 0;  // where the 0x0D after the descriptors is, 0 when there is none
    while (true) {
        if (r.offset() >= h.header_length) break;  // no terminator: the header ends here
        std::size_t at = r.offset();
        unsigned char first = r.bytes(1, "field descriptors")[0];
        if (first == 0x0D) {
            end_mark = at;
            break;
        }
        if (at + 32 > h.header_length) r.fail("field descriptor beyond the header length", at);
        r.seek(at, "field descriptor");
        const unsigned char* d = r.bytes(32, "field descriptor");
        RawField f;
        std::size_t n = 0;
        while (n < 11 && d[n] != 0) ++n;
        f.name_bytes.assign(reinterpret_cast<const char*>(d), n);
        f.code = static_cast<char>(d[11]);
        f.width = d[16];
        f.decimals = d[17];
        f.flags = d[18];
        // FoxPro keeps each field's place in the record (counting the deletion flag) here.
        stored_offsets.push_back(get_u32le(d + 12));
        if (get_u32le(d + 12) == offset + 1) h.foxpro_marks = true;
        // Clipper and FoxPro keep character widths above 255 in the decimals byte.
        if (f.code == 'C' && f.decimals != 0) {
            f.width += f.decimals * 256;
            f.decimals = 0;
        }
        if (f.name_bytes.empty()) r.fail("field " + std::to_string(h.fields.size() + 1) + " has no name", at);
        // Field types are letters (and FoxPro's hidden '0' column); any other byte is damage.
        const auto type = static_cast<unsigned char>(f.code);
        if (!((type >= 'A' && type <= 'Z') || (type >= 'a' && type <= 'z') || type == '0'))
            r.fail("field " + std::to_string(h.fields.size() + 1) + " has the type byte " + hex2(type) +
                       ", which is no field type (damaged header)",
                   at + 11);
        if (f.width == 0) r.fail("field '" + shown_name(decode(f.name_bytes, h.code_page)) + "' has width 0", at + 16);
        f.kind = kind_of(f.code, f.width, h.version);
        f.offset = offset;
        offset += static_cast<std::size_t>(f.width);
        if (is_visual_foxpro(h.version) && (f.flags & 0x02) && f.kind != Kind::NullFlags) f.null_bit = null_bits++;
        if (f.kind == Kind::NullFlags) h.null_flags = static_cast<int>(h.fields.size());
        h.fields.push_back(std::move(f));
    }
    if (h.fields.empty()) r.fail("the table has no fields", 32);
    if (is_foxpro(h.version)) h.foxpro_marks = true;
    h.fields_total = 1 + offset;
    if (h.fields_total > h.record_length)
        r.fail("record length " + std::to_string(h.record_length) + " is less than the fields' total width " +
                   std::to_string(h.fields_total),
               10);
    if (h.null_flags >= 0 && h.fields[static_cast<std::size_t>(h.null_flags)].width * 8 < null_bits)
        r.fail("the null flags column is too narrow", 32);
    check_records_fit(r.label(), h, file_size);

    // What the header says twice must agree, in either direction.
    if (h.record_length != h.fields_total)
        damaged("the header gives records of " + std::to_string(h.record_length) + " bytes but its fields total " +
                std::to_string(h.fields_total));
    if (end_mark == 0) {
        damaged("the field descriptors have no end mark (0x0D) within the header length of " +
                std::to_string(h.header_length) + " bytes");
    } else if (!is_visual_foxpro(h.version)) {
        // Only Visual FoxPro keeps more in the header; elsewhere the records follow the end mark,
        // and anything but zeros between them means the header length is wrong.
        for (std::size_t i = end_mark + 1; i < h.header_length; ++i)
            if (r.bytes(1, "header")[0] != 0) {
                damaged("the header length of " + std::to_string(h.header_length) +
                        " bytes leaves data between the field descriptors (which end at byte " +
                        std::to_string(end_mark + 1) + ") and the records");
                break;
            }
    }
    for (std::size_t i = 0; i < h.fields.size(); ++i) {
        const RawField& f = h.fields[i];
        const std::string name = "field '" + shown_name(decode(f.name_bytes, h.code_page)) + "'";
        if (is_foxpro(h.version) && stored_offsets[i] != 0 && stored_offsets[i] != f.offset + 1)
            damaged(name + " starts at byte " + std::to_string(stored_offsets[i]) +
                    " of the record by its descriptor, but at byte " + std::to_string(f.offset + 1) +
                    " by the widths of the fields before it");
        if (f.kind == Kind::Number && f.decimals > 0 && f.decimals + 2 > f.width)
            damaged(name + " has " + std::to_string(f.decimals) + " decimals in a width of " + std::to_string(f.width));
        if ((f.kind == Kind::Logical && f.width != 1) || (f.kind == Kind::DateText && f.width != 8))
            damaged(name + " of type '" + std::string(1, f.code) + "' has width " + std::to_string(f.width));
    }
    return h;
}

namespace {

// What follows the counted records (p, n bytes: at most two records and an end mark).
enum class After {
    Nothing,     // nothing, an end mark, or bytes that are no whole record
    OneRecord,   // one whole record, then no other: what an append stopped before it counted
                 // its record leaves (the record is written first, the count after it)
    More,        // more records than the count (or one after the end mark): the count is wrong
};

After after_records(const Header& h, const unsigned char* p, std::size_t n)
{
    const std::size_t length = h.record_length;
    const auto record_at = [&](std::size_t at) { return n >= at + length && (p[at] == ' ' || p[at] == '*'); };
    if (n > 0 && p[0] == 0x1A) return record_at(1) ? After::More : After::Nothing;
    if (!record_at(0)) return After::Nothing;
    return record_at(length) ? After::More : After::OneRecord;
}

std::string more_records(const Header& h)
{
    return "the file holds more records than the " + std::to_string(h.count) + " its header counts";
}

FieldDef def_of(const RawField& f, int code_page)
{
    FieldDef d;
    d.name = decode(f.name_bytes, code_page);
    d.native = f.code;
    d.native_size = f.width;
    d.size = f.width;
    d.decimals = f.decimals;
    switch (f.kind) {
    case Kind::Char: d.type = FieldType::String; break;
    case Kind::Number: d.type = f.decimals == 0 && f.width <= 11 ? FieldType::Integer : FieldType::Float; break;
    case Kind::Logical: d.type = FieldType::Boolean; break;
    case Kind::DateText: d.type = FieldType::Date; break;
    case Kind::Int32: d.type = FieldType::Integer; break;
    case Kind::Double: d.type = FieldType::Float; break;
    case Kind::Currency: d.type = FieldType::Currency; break;
    default:
        d.type = FieldType::Other;
        d.read_only = true;
        break;
    }
    return d;
}

// One memo as read: its text, or why it is not read.
struct MemoText {
    enum class State { Ok, Unreadable, NoEndMark, TooLong } state = State::Unreadable;
    std::string text;
};

std::uint32_t be32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The size of the memo file's blocks: FoxPro keeps it in its header, dBASE IV (version 0x8B)
// may, dBASE III's are 512 bytes. 0 when the header cannot be read.
std::uint64_t memo_block_size(const MemoFile& m, unsigned char version)
{
    unsigned char b[2];
    if (m.foxpro) return m.size >= 8 && m.read(6, b, 2) == 2 ? static_cast<std::uint64_t>(b[0] << 8 | b[1]) : 0;
    if (version == 0x8B && m.size >= 22 && m.read(20, b, 2) == 2 && get_u16le(b) >= 64) return get_u16le(b);
    return 512;
}

// Reads n bytes from at, or nothing when the file ends sooner.
bool read_exactly(const MemoFile& m, std::uint64_t at, std::string& out, std::size_t n)
{
    out.resize(n);
    if (m.read(at, reinterpret_cast<unsigned char*>(out.data()), n) == n) return true;
    out.clear();
    return false;
}

// The memo in `block`, read only as far as its format allows: a FoxPro or dBASE IV block's
// stored length (at most dbase_memo_limit), a dBASE III memo up to its end mark within
// dbase_memo_limit bytes (or the end of the file).
MemoText memo_text(const MemoFile& m, std::uint64_t block, std::uint64_t block_size, int code_page)
{
    MemoText out;
    if (block_size == 0 || m.size == 0 || block > (m.size - 1) / block_size) return out;
    const std::uint64_t at = block * block_size;
    const std::uint64_t left = m.size - at;
    std::string head;
    if (!read_exactly(m, at, head, static_cast<std::size_t>(std::min<std::uint64_t>(left, 8)))) return out;
    const auto* h = reinterpret_cast<const unsigned char*>(head.data());
    std::string bytes;
    if (m.foxpro || (head.size() == 8 && h[0] == 0xFF && h[1] == 0xFF && h[2] == 0x08 && h[3] == 0x00)) {
        // FoxPro: the type and the length of the text, big-endian; dBASE IV: a signature and
        // the length counting these 8 bytes.
        if (head.size() < 8) return out;
        std::uint64_t length = m.foxpro ? be32(h + 4) : get_u32le(h + 4);
        if (!m.foxpro) length = length >= 8 ? length - 8 : 0;
        if (length > left - 8) return out;
        if (m.foxpro && be32(h) != 1) {
            out.state = MemoText::State::Ok;
            out.text = "(binary data, " + std::to_string(length) + " bytes)";
            return out;
        }
        if (length > dbase_memo_limit) {
            out.state = MemoText::State::TooLong;
            return out;
        }
        if (!read_exactly(m, at + 8, bytes, static_cast<std::size_t>(length))) return out;
        if (!m.foxpro) {
            const std::size_t end = bytes.find_first_of(std::string_view("\x1A\x1F", 2));
            if (end != std::string::npos) bytes.resize(end);
        }
    } else {
        // dBASE III: the text runs to the end mark, read a piece at a time.
        constexpr std::size_t piece = 64 * 1024;
        while (bytes.size() < left && bytes.size() <= dbase_memo_limit) {
            const std::size_t from = bytes.size();
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(piece, left - from));
            bytes.resize(from + n);
            const std::size_t got = m.read(at + from, reinterpret_cast<unsigned char*>(bytes.data() + from), n);
            bytes.resize(from + got);
            const std::size_t end = bytes.find('\x1A', from);
            if (end != std::string::npos) {
                bytes.resize(end);
                break;
            }
            if (got < n) break;  // the file is shorter than it was
        }
        if (bytes.size() > dbase_memo_limit) {
            out.state = MemoText::State::NoEndMark;
            return out;
        }
    }
    out.state = MemoText::State::Ok;
    out.text = decode(bytes, code_page);
    return out;
}

void note(TableData& t, const std::string& reason)
{
    t.read_only = true;
    if (t.read_only_reason.empty()) t.read_only_reason = reason;
}

// The reason a table whose header disagrees with itself or with its file opens read-only.
void note_damage(TableData& t, const std::string& label, const std::string& what)
{
    note(t, label + ": " + what + "; the table can be read but not changed");
}

}  // namespace

namespace {

// Where one visible column's cells are in a record and how they are read.
struct ColumnPlan {
    Kind kind = Kind::Unknown;
    bool integer = false;       // a number field read as a whole number
    std::size_t offset = 0;     // within the record, after the deletion flag
    int width = 0;
    int decimals = 0;
    int null_bit = -1;          // bit in _NullFlags, -1 when the field cannot be null
    bool exponent_seen = false; // a real of the field is stored with an exponent
};

// One table being read: its header, the plan of its visible columns, its memo file and the
// image its records go into.
struct Reading {
    std::string label;
    Header h;
    TableData t;
    std::vector<ColumnPlan> plan;
    std::size_t null_offset = 0;   // the _NullFlags column within the record
    // The memo file, asked for when the first record points into it.
    bool has_memo = false;
    const MemoLoader* memo_loader = nullptr;
    bool memo_asked = false;
    std::optional<MemoFile> memo_file;
    std::uint64_t memo_block_size = 0;
    std::unordered_map<std::uint64_t, MemoText> memos;   // by block number, each read once
    MemoBudget memo_budget;        // the memo text in the image so far
    std::size_t live = 0;          // records read so far, deleted ones skipped
    Record out;                    // a plain image's record being decoded
};

// The cells of a record as they are decoded: into a plain image's record (which starts with
// every cell empty) or appended to a compact image's columns, one call per column.
struct RecordCells {
    Record& out;
    void empty(std::size_t) {}
    void integer(std::size_t c, std::int64_t v) { out[c] = v; }
    void real(std::size_t c, double v) { out[c] = v; }
    void value(std::size_t c, Value&& v) { out[c] = std::move(v); }
};

struct ColumnCells {
    ColumnStore& columns;
    void empty(std::size_t c) { columns.append_empty(c); }
    void integer(std::size_t c, std::int64_t v) { columns.append_int(c, v); }
    void real(std::size_t c, double v) { columns.append_real(c, v); }
    void value(std::size_t c, Value&& v) { columns.append_value(c, std::move(v)); }
};

// The header and field descriptors read, the fields defined, the memo file loaded, and the
// reasons the table cannot be written noted; the records come next.
Reading begin_reading(const std::string& label, ByteReader& r, std::uint64_t file_size, const MemoLoader& memo,
                      bool compact)
{
    Reading s;
    s.label = label;
    s.h = parse_header(r, file_size);
    const Header& h = s.h;
    TableData& t = s.t;
    t.code_page = h.code_page;
    t.dbase_version = h.version;
    t.foxpro_marks = h.foxpro_marks;
    if (!h.damage.empty()) note_damage(t, label, h.damage);

    bool has_memo = false;
    for (const RawField& f : h.fields) {
        if (!visible(f)) continue;
        t.fields.push_back(def_of(f, h.code_page));
        s.plan.push_back(ColumnPlan{f.kind, t.fields.back().type == FieldType::Integer, f.offset, f.width, f.decimals,
                                    f.null_bit});
        if (f.kind == Kind::Memo) has_memo = true;
    }
    if (s.plan.empty()) r.fail("the table has no fields", 32);
    if (h.null_flags >= 0) {
        s.null_offset = h.fields[static_cast<std::size_t>(h.null_flags)].offset;
    } else {
        for (ColumnPlan& c : s.plan) c.null_bit = -1;
    }

    // Read-only: memo text is not written. The memo file is opened when a record needs it.
    s.has_memo = has_memo;
    s.memo_loader = &memo;
    if (has_memo) t.read_only = true;
    for (std::size_t c = 0; c < s.plan.size(); ++c) {
        if (s.plan[c].kind == Kind::Unknown || s.plan[c].kind == Kind::DateTime)
            note(t, label + ": field '" + shown_name(t.fields[c].name) + "' of type '" + std::string(1, t.fields[c].native) +
                        "' cannot be written");
    }
    if (h.null_flags >= 0) note(t, label + ": tables with null flags cannot be written");

    t.compact = compact;
    if (compact) t.columns = ColumnStore(s.plan.size());
    t.reserve(h.count);
    return s;
}

// Asks for the memo file, noting why its memos cannot be read when it cannot be had.
void open_memo(Reading& s)
{
    s.memo_asked = true;
    std::string failure;
    try {
        if (*s.memo_loader) s.memo_file = (*s.memo_loader)(is_foxpro(s.h.version));
    } catch (const Error& e) {
        failure = e.what();  // an unreadable memo file never stops the table from opening
    }
    if (!failure.empty())
        note(s.t, s.label + ": the memo file of this table cannot be read (" + failure + "); its memo fields cannot be read");
    else if (!s.memo_file)
        note(s.t, s.label + ": the memo file of this table is missing; its memo fields cannot be read");
    else
        s.memo_block_size = memo_block_size(*s.memo_file, s.h.version);
}

// The text of column c's memo in `block` for the record being read (s.live): each block read
// once, the text the image holds kept within memo_total_limit.
Value memo_cell(Reading& s, std::size_t c, std::uint64_t block)
{
    if (!s.memo_asked) open_memo(s);
    if (!s.memo_file) return Value{std::string(dbase_memo_missing_text)};
    const auto where = [&] { return "record " + std::to_string(s.live) + ", field '" + shown_name(s.t.fields[c].name) + "'"; };
    if (s.memo_budget.full()) return Value{memo_not_read_text(block)};
    auto it = s.memos.find(block);
    if (it == s.memos.end()) {
        MemoText read;
        try {
            read = memo_text(*s.memo_file, block, s.memo_block_size, s.h.code_page);
        } catch (const Error&) {
            read.state = MemoText::State::Unreadable;   // a read error: this memo cannot be read
        }
        it = s.memos.emplace(block, std::move(read)).first;
    }
    const MemoText& m = it->second;
    const std::string& file = s.memo_file->label;
    switch (m.state) {
    case MemoText::State::Ok:
        if (!s.memo_budget.take(m.text.size())) {
            s.memos.clear();
            note(s.t, memo_limit_reason(file, where()));
            return Value{memo_not_read_text(block)};
        }
        return Value{m.text};
    case MemoText::State::NoEndMark:
        note(s.t, file + ": the memo of " + where() + ", has no end mark within " + std::to_string(dbase_memo_limit) +
                      " bytes; it is not read");
        break;
    case MemoText::State::TooLong:
        note(s.t, memo_too_long_reason(file, where(), dbase_memo_limit));
        break;
    case MemoText::State::Unreadable:
        note(s.t, file + ": memo block " + std::to_string(block) + " of " + where() + " cannot be read");
        break;
    }
    return Value{"(memo block " + std::to_string(block) + " unreadable)"};
}

// The cells of one live record (body: its bytes after the deletion flag), each handed to cells
// once: numbers parsed straight from the field's text, a value that does not fit its field read
// as empty and noted.
template <class Cells>
void decode_record(Reading& s, const unsigned char* body, Cells& cells)
{
    for (std::size_t c = 0; c < s.plan.size(); ++c) {
        const ColumnPlan& f = s.plan[c];
        const unsigned char* q = body + f.offset;
        if (f.null_bit >= 0) {
            unsigned char b = body[s.null_offset + static_cast<std::size_t>(f.null_bit / 8)];
            if (b & (1u << (f.null_bit % 8))) {
                cells.empty(c);
                continue;
            }
        }
        Parse res = Parse::Null;
        switch (f.kind) {
        case Kind::Char: {
            std::size_t e = static_cast<std::size_t>(f.width);
            while (e > 0 && is_blank_byte(q[e - 1])) --e;
            if (e > 0) {
                cells.value(c, decode(std::string_view(reinterpret_cast<const char*>(q), e), s.h.code_page));
                res = Parse::Ok;
            }
            break;
        }
        case Kind::Number: {
            // Most fields hold what dBASE writes; anything else goes to the general reader.
            if (f.integer) {
                std::uint64_t whole;
                int count;
                bool negative;
                std::int64_t v;
                if (right_aligned_digits(q, f.width, whole, count, negative) && count > 0) {
                    v = negative ? -static_cast<std::int64_t>(whole) : static_cast<std::int64_t>(whole);
                    res = Parse::Ok;
                } else {
                    res = parse_integer(trimmed(q, f.width), v);
                }
                if (res == Parse::Ok) cells.integer(c, v);
            } else {
                double v;
                if (fixed_decimal(q, f.width, f.decimals, v)) {
                    res = Parse::Ok;
                } else {
                    bool exponent = false;
                    res = parse_number(trimmed(q, f.width), v, &exponent);
                    if (res == Parse::Ok && exponent) s.plan[c].exponent_seen = true;
                }
                if (res == Parse::Ok) cells.real(c, v);
            }
            break;
        }
        case Kind::Logical:
            switch (q[0]) {
            case 'T': case 't': case 'Y': case 'y': cells.value(c, Value{true}); res = Parse::Ok; break;
            case 'F': case 'f': case 'N': case 'n': cells.value(c, Value{false}); res = Parse::Ok; break;
            case '?': case ' ': case 0: break;
            default: res = Parse::Invalid;
            }
            break;
        case Kind::DateText: {
            Date d;
            res = parse_date(q, f.width, d);
            if (res == Parse::Ok) cells.value(c, Value{d});
            break;
        }
        case Kind::Int32:
            cells.integer(c, static_cast<std::int64_t>(static_cast<std::int32_t>(get_u32le(q))));
            res = Parse::Ok;
            break;
        case Kind::Double: {
            std::uint64_t bits = static_cast<std::uint64_t>(get_u32le(q)) | (static_cast<std::uint64_t>(get_u32le(q + 4)) << 32);
            double v;
            std::memcpy(&v, &bits, sizeof v);
            res = std::isfinite(v) ? Parse::Ok : Parse::Invalid;
            if (res == Parse::Ok) cells.real(c, v);
            break;
        }
        case Kind::Currency: {
            std::uint64_t bits = static_cast<std::uint64_t>(get_u32le(q)) | (static_cast<std::uint64_t>(get_u32le(q + 4)) << 32);
            cells.real(c, static_cast<double>(static_cast<long double>(static_cast<std::int64_t>(bits)) / 10000.0L));
            res = Parse::Ok;
            break;
        }
        case Kind::DateTime: {
            std::int32_t day = static_cast<std::int32_t>(get_u32le(q));
            std::uint32_t ms = get_u32le(q + 4);
            if (day == 0 && ms == 0) break;
            if (day < 1721426 || day > 5373484 || ms >= 86400000u) {  // years 1..9999
                res = Parse::Invalid;
                break;
            }
            Date d = from_julian(day);
            std::uint32_t sec = ms / 1000;
            cells.value(c, Value{iso_date(d) + " " + two(static_cast<int>(sec / 3600)) + ":" +
                                 two(static_cast<int>(sec / 60 % 60)) + ":" + two(static_cast<int>(sec % 60))});
            res = Parse::Ok;
            break;
        }
        case Kind::Memo: {
            std::uint64_t block = 0;
            if (f.width == 4) {
                block = get_u32le(q);
            } else {
                std::string_view text = trimmed(q, f.width);
                if (text.empty()) break;
                auto rr = std::from_chars(text.data(), text.data() + text.size(), block);
                if (rr.ec != std::errc() || rr.ptr != text.data() + text.size()) {
                    res = Parse::Invalid;
                    break;
                }
            }
            if (block == 0) break;
            res = Parse::Ok;
            cells.value(c, memo_cell(s, c, block));
            break;
        }
        case Kind::Unknown: {
            std::string_view text = trimmed(q, f.width);
            if (!text.empty()) {
                cells.value(c, decode(text, s.h.code_page));
                res = Parse::Ok;
            }
            break;
        }
        case Kind::NullFlags: break;
        }
        if (res == Parse::Ok) continue;
        cells.empty(c);
        if (res != Parse::Invalid) continue;
        if (s.t.read_only_reason.empty())
            note(s.t, s.label + ": field '" + s.t.fields[c].name + "' of record " + std::to_string(s.live) +
                          " holds an invalid value '" + decode(trimmed(q, f.width), s.h.code_page) +
                          "'; the table can be read but not changed");
        s.t.read_only = true;
    }
}

// n records in a row (each record_length bytes from p) into the image.
void read_records(Reading& s, const unsigned char* p, std::size_t n)
{
    const std::size_t length = s.h.record_length;
    const std::size_t ncols = s.plan.size();
    if (s.t.compact) {
        ColumnCells cells{s.t.columns};
        for (std::size_t i = 0; i < n; ++i, p += length) {
            if (p[0] == '*') continue;
            ++s.live;
            decode_record(s, p + 1, cells);
            s.t.columns.end_row();
        }
        return;
    }
    RecordCells cells{s.out};
    for (std::size_t i = 0; i < n; ++i, p += length) {
        if (p[0] == '*') continue;
        ++s.live;
        s.out.assign(ncols, Value{});
        decode_record(s, p + 1, cells);
        s.t.add_record(std::move(s.out));
    }
}

// The image once every record is read: after (n bytes, at most after_length(s) of them) is what
// follows the counted records.
TableData finish_reading(Reading& s, const unsigned char* after, std::size_t n)
{
    for (std::size_t c = 0; c < s.plan.size(); ++c) s.t.fields[c].exponent_texts = s.plan[c].exponent_seen;
    switch (after_records(s.h, after, n)) {
    case After::Nothing: break;
    case After::OneRecord:
        // Read as the header counts, as other dBASE programs do: the next append writes over the
        // record and the next rewrite leaves it out.
        s.t.open_note = s.label + ": the file holds one record past the " + std::to_string(s.h.count) +
                        " its header counts, left by a change that did not finish; it is not shown, and the next "
                        "change of the table replaces it";
        break;
    case After::More: note_damage(s.t, s.label, more_records(s.h)); break;
    }
    if (s.has_memo) note(s.t, s.label + ": memo fields cannot be written");
    return std::move(s.t);
}

// The bytes after the counted records that finish_reading looks at.
std::size_t after_length(const Reading& s) { return 2 * s.h.record_length + 1; }

}  // namespace

TableData read_dbase_bytes(const std::string& label, const unsigned char* data, std::size_t size, const MemoLoader& memo,
                           bool compact)
{
    ByteReader r(label, data, size);
    Reading s = begin_reading(label, r, size, memo, compact);
    r.seek(s.h.header_length, "records");
    read_records(s, r.bytes(static_cast<std::size_t>(s.h.count) * s.h.record_length, "record"), s.h.count);
    const std::size_t after = std::min(r.remaining(), after_length(s));
    return finish_reading(s, r.bytes(after), after);
}

MemoFile memo_in_memory(std::string label, std::vector<unsigned char> data, bool foxpro)
{
    auto bytes = std::make_shared<const std::vector<unsigned char>>(std::move(data));
    MemoFile m;
    m.label = std::move(label);
    m.foxpro = foxpro;
    m.size = bytes->size();
    m.read = [bytes](std::uint64_t offset, unsigned char* p, std::size_t n) -> std::size_t {
        if (offset >= bytes->size()) return 0;
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, bytes->size() - offset));
        std::memcpy(p, bytes->data() + offset, n);
        return n;
    };
    return m;
}

std::string find_memo_file(const std::string& table_path, bool prefer_foxpro)
{
    namespace fs = std::filesystem;
    fs::path p(table_path);
    fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    std::string stem = p.stem().string();
    const char* order[2] = {prefer_foxpro ? ".fpt" : ".dbt", prefer_foxpro ? ".dbt" : ".fpt"};
    for (const char* ext : order) {
        std::string want = stem + ext;
        fs::path exact = dir / want;
        std::error_code ec;
        if (fs::is_regular_file(exact, ec)) return exact.string();
        // Same name in another case (MEMOTEST.FPT beside memotest.dbf).
        std::string fold = stem + ext;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            if (ascii_ieq(name, fold) && it->is_regular_file(ec)) return it->path().string();
        }
    }
    return {};
}

// The fixed header of the file, then the whole header its length gives (when the file holds
// it); size: the file's size, or less when it was cut short meanwhile.
std::vector<unsigned char> dbase_detail::header_bytes(FileReader& file, std::uint64_t& size)
{
    size = file.size();
    std::vector<unsigned char> head(static_cast<std::size_t>(std::min<std::uint64_t>(size, 32)));
    head.resize(file.read(0, head.data(), head.size()));
    if (head.size() < 32) {
        size = head.size();  // cut short meanwhile
    } else {
        const std::size_t length = get_u16le(head.data() + 8);
        if (length > head.size() && length <= size) {
            head.resize(length);
            const std::size_t got = file.read(32, head.data() + 32, length - 32);
            if (got < length - 32) {
                size = 32 + got;
                head.resize(static_cast<std::size_t>(size));
            }
        }
    }
    return head;
}

TableData dbase_detail::read_dbase_from(FileReader& file, const std::string& label, const MemoLoader& loader, bool compact)
{
    std::uint64_t size = 0;
    const std::vector<unsigned char> head = header_bytes(file, size);
    ByteReader r(label, head);
    Reading s = begin_reading(label, r, size, loader, compact);

    const std::size_t length = s.h.record_length;
    read_record_pieces(file, s.h, [&](const unsigned char* piece, std::size_t first, std::size_t n, std::size_t got) {
        // Cut short meanwhile: raises.
        if (got < n * length) check_records_fit(label, s.h, s.h.header_length + first * length + got);
        read_records(s, piece, n);
        return true;
    });
    const std::size_t at = s.h.header_length + s.h.count * length;
    std::vector<unsigned char> after(after_length(s));
    after.resize(file.read(at, after.data(), after.size()));
    return finish_reading(s, after.data(), after.size());
}

// The file is read a piece at a time into one buffer, each piece's records decoded before the
// next is read, so that the image is all the memory a large table takes: the file is never held
// whole. A file cut short while it is read raises what a file of that size raises.
TableData read_dbase(const std::string& path, bool compact)
{
    FileReader file(path);
    MemoLoader loader = [&](bool prefer_foxpro) -> std::optional<MemoFile> {
        std::string memo_path = find_memo_file(path, prefer_foxpro);
        if (memo_path.empty()) return std::nullopt;
        auto reader = std::make_shared<FileReader>(memo_path);
        MemoFile m;
        m.label = file_label(memo_path);
        m.foxpro = ascii_ieq(std::filesystem::path(memo_path).extension().string(), ".fpt");
        m.size = reader->size();
        m.read = [reader](std::uint64_t offset, unsigned char* p, std::size_t n) {
            return offset >= reader->size() ? 0 : reader->read(static_cast<std::size_t>(offset), p, n);
        };
        return m;
    };
    return read_dbase_from(file, file_label(path), loader, compact);
}

}  // namespace vantelo::db
