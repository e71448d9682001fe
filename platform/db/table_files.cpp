/*
 * Turns table names into a path and format, reads and writes whole tables and single records by
 * dispatching to the Paradox and dBASE/FoxPro code, and refuses to open or change ASCII tables,
 * writing them only as whole-table text copies. read_table marks a table read-only when the system
 * says its file or folder cannot be written. write_table can take an expected image and re-read
 * the file inside the writer, refusing the write when it changed. create_table_with_records
 * validates fields through fields_for_format and checks every record before writing.
 * Companion-file lookups find memo and index files beside a table and sort them by whether its
 * header says it reads them.
 */
#include "platform/db/table_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/core/errors.h"
#include "platform/core/numtext.h"
#include "platform/db/atomic_file.h"
#include "platform/db/byte_reader.h"
#include "platform/db/dbase.h"
#include "platform/db/encoding.h"
#include "platform/db/paradox.h"

namespace vantelo::db {
namespace {

// Only ASCII letters are folded; bytes of UTF-8 sequences stay as they are, so non-ASCII names
// compare byte for byte.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Number of characters of a UTF-8 text.
std::size_t utf8_length(const std::string& s)
{
    // Counts every byte that is not a continuation byte (10xxxxxx); "é" as 0xC3 0xA9 counts as
    // one.
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool valid_name(const std::string& name)
{
    if (name.empty()) return false;
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        // Bytes at or above 0x80 pass, so UTF-8 names are allowed.
        if (c < 0x20 || c == 0x7F || ch == ' ' || ch == ',' || ch == '(' || ch == ')' || ch == '"') return false;
    }
    return true;
}

int max_text_width(TableFormat f)
{
    switch (f) {
    case TableFormat::Paradox: return 255;
    case TableFormat::DBase:
    case TableFormat::FoxPro: return 254;
    case TableFormat::Ascii: return 255;
    }
    return 255;
}

bool hex_digit(char c) { return (c >= '0' && c <= '9') || (lower(c) >= 'a' && lower(c) <= 'f'); }

// Whether ext (without its dot) names a companion file of a table in the given format.
bool companion_extension(const std::string& ext, TableFormat format)
{
    switch (format) {
    case TableFormat::Paradox:
        if (equal_names(ext, "px") || equal_names(ext, "mb")) return true;
        // Otherwise three characters: x or y, then a hex digit or g, then a hex digit; "x0a" and
        // "yg1" match, "xz1" does not.
        return ext.size() == 3 && (lower(ext[0]) == 'x' || lower(ext[0]) == 'y') &&
               (hex_digit(ext[1]) || lower(ext[1]) == 'g') && hex_digit(ext[2]);
    case TableFormat::DBase:
    // Both memo extensions count for either dBASE variant.
    case TableFormat::FoxPro: return equal_names(ext, "dbt") || equal_names(ext, "fpt");
    case TableFormat::Ascii: return false;
    }
    return false;
}

}  // namespace

bool equal_names(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::string file_extension(const std::string& path)
{
    auto slash = path.find_last_of('/');
    std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    auto dot = path.find_last_of('.');
    // No dot, a dot only in a folder part, or a dot starting the file name (".profile") gives no
    // extension; otherwise the dot is included, so "a/b.DBF" gives ".DBF". Only '/' separates
    // folders.
    if (dot == std::string::npos || dot < start || dot == start) return {};
    return path.substr(dot);
}

ResolvedTable resolve_table(const std::string& name, TableType type)
{
    if (name.empty()) throw EngineError("No table name given");
    check_file_name(name, "table");
    std::string ext = file_extension(name);
    ResolvedTable r;
    r.path = name;
    // An explicit type: its format, and its extension when the name has none.
    auto typed = [&](TableFormat format, const char* default_ext) {
        r.format = format;
        if (ext.empty()) r.path += default_ext;
        return r;
    };
    switch (type) {
    case TableType::Default:
        // Without a type, only .db and .dbf are recognised, compared case-insensitively; FoxPro is
        // never chosen here.
        if (ext.empty()) {
            r.path += ".db";
            r.format = TableFormat::Paradox;
        } else if (equal_names(ext, ".db")) {
            r.format = TableFormat::Paradox;
        } else if (equal_names(ext, ".dbf")) {
            r.format = TableFormat::DBase;
        } else {
            throw EngineError("Unknown table type: " + shown_name(ext));
        }
        break;
    case TableType::Paradox: return typed(TableFormat::Paradox, ".db");
    case TableType::DBase: return typed(TableFormat::DBase, ".dbf");
    case TableType::FoxPro: return typed(TableFormat::FoxPro, ".dbf");
    case TableType::Ascii: return typed(TableFormat::Ascii, ".txt");
    }
    return r;
}

namespace {

// A table whose file this user cannot write (on a read-only mount, without write permission)
// is read as read-only, with the reason first. Whether the file can be written is asked of the
// system, which knows the mounts and the permissions; the superuser, who may write anything,
// keeps a file without write permission as the writers do.
void note_unwritable(const std::string& path, TableData& t)
{
    int err = 0;
    const char* what = "the file";
    struct stat st;
    // AT_EACCESS asks with the effective ids; the stat check covers a superuser, for whom
    // faccessat succeeds even without write bits.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) err = errno;
    else if (::geteuid() == 0 && ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) err = EACCES;
    if (err == 0) {
        // Every change is written to a file beside the table and renamed over it, so a table in
        // a folder that cannot be written cannot be changed either.
        const std::size_t slash = path.rfind('/');
        // "t.dbf" gives ".", "/t.dbf" gives "/", "data/t.dbf" gives "data".
        const std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
        if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0) {
            err = errno;
            what = "the folder";
        }
    }
    // Only permission and read-only-mount errors make the table read-only; any other failure, such
    // as a missing file, leaves it as read.
    if (err != EACCES && err != EPERM && err != EROFS) return;
    const std::string why = file_label(path) + ": " + what + " cannot be written (" + std::strerror(err) +
                            "); the table can be read but not changed";
    t.read_only = true;
    // The new reason comes first, and a reason the reader already gave follows after "; ".
    t.read_only_reason = t.read_only_reason.empty() ? why : why + "; " + t.read_only_reason;
}

}  // namespace

TableData read_table(const ResolvedTable& t, bool compact)
{
    TableData data;
    switch (t.format) {
    case TableFormat::Paradox: data = read_paradox(t.path, compact); break;
    case TableFormat::DBase:
    case TableFormat::FoxPro: data = read_dbase(t.path, compact); break;
    case TableFormat::Ascii: throw EngineError("An ASCII table cannot be opened: " + shown_name(t.path));
    }
    note_unwritable(t.path, data);
    return data;
}

void write_table(const ResolvedTable& t, const TableData& data, const TableData* expected)
{
    // The feed borrows data, which lives until this call returns.
    write_table(t, data, records_of(data), expected);
}

void write_table(const ResolvedTable& t, const TableData& shape, const RecordFeed& records, const TableData* expected)
{
    CurrentCheck check;
    if (expected) {
        // The file as it is under the lock, read as a compact image (a plain one would take
        // several times the file's size for a large table).
        check = [&]() {
            // Read through read_table, so the comparison uses the same readers as the image that
            // was opened.
            const TableData now = read_table(t, true);
            const std::string label = file_label(t.path);
            if (!same_table(now, *expected)) throw EngineError(label + ": " + changed_file_message);
        };
    }
    switch (t.format) {
    case TableFormat::Paradox: write_paradox(t.path, shape, records, check); return;
    // The flag makes the dBASE writer add FoxPro marks: field offsets in the descriptors and code
    // F for floats.
    case TableFormat::DBase: write_dbase(t.path, shape, records, false, check); return;
    case TableFormat::FoxPro: write_dbase(t.path, shape, records, true, check); return;
    case TableFormat::Ascii: {
        // A text copy is written from a plain image.
        TableData plain = shape_of(shape);
        plain.records.reserve(records.count);
        Record scratch;
        // Each record is copied, since the feed may hand back the same scratch record for every
        // row.
        for (std::size_t r = 0; r < records.count; ++r) plain.records.push_back(records.read(r, scratch));
        write_ascii(t.path, plain);
        return;
    }
    }
}

// The index is passed on as the image counts records; the dBASE side maps it to the physical
// record past deleted ones.
Record write_record(const ResolvedTable& t, const TableData& image, std::size_t index, const Record& rec)
{
    switch (t.format) {
    case TableFormat::Paradox: return paradox_update_record(t.path, image, index, rec);
    case TableFormat::DBase:
    case TableFormat::FoxPro: return dbase_update_record(t.path, image, index, rec);
    case TableFormat::Ascii: break;
    }
    // ASCII leaves the switch to reach this refusal; the same holds in the next two functions.
    throw EngineError("An ASCII table cannot be changed: " + shown_name(t.path));
}

Record append_record(const ResolvedTable& t, const TableData& image, const Record& rec)
{
    switch (t.format) {
    case TableFormat::Paradox: return paradox_append_record(t.path, image, rec);
    case TableFormat::DBase:
    case TableFormat::FoxPro: return dbase_append_record(t.path, image, rec);
    case TableFormat::Ascii: break;
    }
    throw EngineError("An ASCII table cannot be changed: " + shown_name(t.path));
}

std::function<void(const Record&, std::size_t)> record_check(const ResolvedTable& t, const TableData& data)
{
    switch (t.format) {
    case TableFormat::Paradox: return paradox_record_check(t.path, data);
    case TableFormat::DBase:
    case TableFormat::FoxPro: return dbase_record_check(data);
    case TableFormat::Ascii: break;
    }
    throw EngineError("An ASCII table cannot be changed: " + t.path);
}

void create_table_with_records(const ResolvedTable& t, const std::vector<FieldDefinition>& defs,
                               const std::vector<Record>& records)
{
    // An existing file is refused before any field or record is examined.
    if (file_exists(t.path)) throw EngineError("Table already exists: " + shown_name(t.path));
    std::vector<FieldDef> fields;
    for (const auto& d : defs) {
        FieldDef f;
        f.name = d.name;
        f.type = d.type;
        // Sizes of non-text fields are left at 0, along with native width and code, so each format
        // derives them; a dBASE float is then laid out from its values.
        f.size = d.type == FieldType::String ? d.size : 0;
        f.required = d.required;
        fields.push_back(f);
    }
    TableData shape;
    shape.fields = fields_for_format(fields, t.format);
    // New tables use this code page, the one fields_for_format maps dBASE names with.
    shape.code_page = 936;
    const std::size_t width = shape.fields.size();
    // Each record must carry exactly one value per field; the row in the message counts from 0.
    for (std::size_t row = 0; row < records.size(); ++row)
        if (records[row].size() != width)
            throw EngineError("Record " + std::to_string(row) + " has " + std::to_string(records[row].size()) +
                              " values for " + std::to_string(width) + " fields");
    // Each read converts the values again through value_for_field, so the check pass and the write
    // pass both see the values in the field types.
    const RecordFeed feed{records.size(), [&](std::size_t row, Record& scratch) -> const Record& {
                              scratch.resize(width);
                              for (std::size_t c = 0; c < width; ++c)
                                  scratch[c] = value_for_field(records[row][c], shape.fields[c]);
                              return scratch;
                          }};
    if (!records.empty()) {
        // Every record is checked before the first byte is written.
        auto fits = record_check(t, shape);
        Record scratch;
        for (std::size_t row = 0; row < records.size(); ++row) {
            const Record& rec = feed.read(row, scratch);
            for (std::size_t c = 0; c < width; ++c)
                if (shape.fields[c].required && is_null(rec[c]))
                    throw EngineError("Field '" + shape.fields[c].name + "' must have a value");
            fits(rec, row);
        }
    }
    write_table(t, shape, feed);
}

void check_writable(const std::string& path, const TableData& data)
{
    // A table-level reason is shown in parentheses; then any single field marked read-only also
    // refuses the write.
    if (data.read_only) {
        std::string why = data.read_only_reason.empty() ? std::string() : " (" + data.read_only_reason + ")";
        throw EngineError("Table is read-only: " + shown_name(path) + why);
    }
    for (const auto& f : data.fields)
        if (f.read_only) throw EngineError("Table is read-only: " + shown_name(path) + " (field '" + f.name + "' cannot be written)");
}

std::vector<FieldDef> fields_for_format(const std::vector<FieldDef>& fields, TableFormat format)
{
    if (fields.empty()) throw EngineError("A table needs at least one field");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        // Paradox names may have at most 25 characters, counted as UTF-8 characters, not bytes.
        if (!valid_name(f.name) || (format == TableFormat::Paradox && utf8_length(f.name) > 25))
            throw EngineError("Invalid field name '" + f.name + "'");
        for (std::size_t j = 0; j < i; ++j)
            if (equal_names(fields[j].name, f.name)) throw EngineError("Duplicate field name '" + f.name + "'");
        // Text widths run from 1 to 254 for dBASE and FoxPro, and from 1 to 255 otherwise.
        if (f.type == FieldType::String && (f.size < 1 || f.size > max_text_width(format)))
            throw EngineError("Invalid field size " + std::to_string(f.size) + " for field '" + f.name + "'");
        if (f.type == FieldType::Other && format != TableFormat::Ascii)
            throw EngineError("Field '" + f.name + "': field type not supported by the target format");
    }
    switch (format) {
    case TableFormat::Paradox: {
        std::vector<FieldDef> out = paradox_fields_from(fields);
        check_paradox_fields(out);
        return out;
    }
    case TableFormat::DBase:
    case TableFormat::FoxPro: {
        // Names are stored cut to 10 bytes, so they are compared again as stored; the message
        // names the field as it was given.
        std::vector<FieldDef> out = dbase_fields_from(fields, 936);
        for (std::size_t i = 0; i < out.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (equal_names(out[j].name, out[i].name))
                    throw EngineError("Duplicate field name '" + fields[i].name + "'");
        return out;
    }
    // ASCII fields pass through unchanged after the shared checks.
    case TableFormat::Ascii: return fields;
    }
    return fields;
}

int find_field_in(const TableData& data, TableFormat format, const std::string& name)
{
    const auto& fs = data.fields;
    // Lookup order: an exact match, then a case-insensitive one, then for dBASE the name as it
    // would be stored; "customer_name" is found as the stored "customer_n".
    for (std::size_t i = 0; i < fs.size(); ++i)
        if (fs[i].name == name) return static_cast<int>(i);
    for (std::size_t i = 0; i < fs.size(); ++i)
        if (equal_names(fs[i].name, name)) return static_cast<int>(i);
    if (format == TableFormat::DBase || format == TableFormat::FoxPro) {
        std::string stored;
        try {
            stored = dbase_stored_name(name, data.code_page);
        } catch (const EngineError&) {
            // The stored-name pass is skipped, not the whole lookup, since both earlier passes
            // have already failed.
            return -1;  // a name the code page cannot hold is no field of this table
        }
        if (stored != name)
            for (std::size_t i = 0; i < fs.size(); ++i)
                if (equal_names(fs[i].name, stored)) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string> companion_files(const std::string& table_path, TableFormat format)
{
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    fs::path p(table_path);
    // Files whose name before the last dot equals this stem, ignoring case, are candidates;
    // "Orders.db" finds "orders.px".
    std::string stem = p.stem().string();
    fs::path dir = p.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    // Any error ends the scan quietly, so a missing folder gives an empty list.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        auto dot = name.find_last_of('.');
        if (dot == std::string::npos || !equal_names(name.substr(0, dot), stem)) continue;
        std::error_code ec2;
        // Entries that are not regular files are skipped; the table itself is never listed, since
        // .db and .dbf are not companion extensions.
        if (companion_extension(name.substr(dot + 1), format) && it->is_regular_file(ec2))
            out.push_back((dir / name).string());
    }
    return out;
}

namespace {

// What a table reads beside itself, from its header: a memo file, indexes. A header that cannot
// be read says both.
struct CompanionNeeds {
    // Both default to true, so when the header cannot be read every companion counts as read.
    bool memo = true;
    bool indexes = true;
};

CompanionNeeds needs_of(const std::string& path, TableFormat format)
{
    std::vector<unsigned char> h;
    try {
        FileReader f(path);
        // At most 64 KiB of the start of the file is read.
        h.resize(std::min<std::size_t>(f.size(), 0x10000));
        h.resize(f.read(0, h.data(), h.size()));
    } catch (const Error&) {
        return {};
    }
    CompanionNeeds n{false, false};
    if (format == TableFormat::Paradox) {
        // A header too short, of another file type, with no fields or with descriptions past the
        // bytes read, counts as unreadable.
        if (h.size() < 0x58) return {};
        const int file_type = h[0x04];
        const int fields = get_u16le(&h[0x21]);
        const int key_fields = get_u16le(&h[0x23]);
        const std::size_t descriptions = h[0x39] >= 5 ? 0x78 : 0x58;
        if ((file_type != 0 && file_type != 2) || fields < 1 || descriptions + 2 * static_cast<std::size_t>(fields) > h.size())
            return {};
        // File type 0 always needs its indexes, type 2 only when it has key fields.
        n.indexes = file_type == 0 || key_fields != 0;
        for (int i = 0; i < fields; ++i) {
            const unsigned char type = h[descriptions + 2 * static_cast<std::size_t>(i)];
            if (type >= 0x0C && type <= 0x10) n.memo = true;   // memo, blob, formatted memo, OLE, graphic
        }
        return n;
    }
    // dBASE and FoxPro: field descriptors of 32 bytes from byte 32 to the 0x0D mark.
    if (h.size() < 32) return {};
    // The scan is bounded both by the header length stored at bytes 8 and 9 and by the bytes read.
    const std::size_t end = std::min<std::size_t>(get_u16le(&h[8]), h.size());
    for (std::size_t at = 32;; at += 32) {
        // The 0x0D mark must fall on a descriptor boundary; running past the end without one makes
        // the header unreadable.
        if (at < end && h[at] == 0x0D) return n;
        if (at + 32 > end) return {};
        const char type = static_cast<char>(h[at + 11]);
        // Each descriptor's type is its byte 11; these four codes need a memo file.
        if (type == 'M' || type == 'G' || type == 'P' || type == 'B') n.memo = true;
    }
}

bool is_memo_file(const std::string& path)
{
    const std::string ext = file_extension(path);
    // Memo files are known by extension; any other companion counts as an index.
    return equal_names(ext, ".mb") || equal_names(ext, ".dbt") || equal_names(ext, ".fpt");
}

}  // namespace

ReplacedCompanions replaced_companions(const std::string& replaced, TableFormat format, const std::string& keep_path)
{
    namespace fs = std::filesystem;
    const std::string ext = file_extension(replaced);
    // The replaced file's own extension decides the format over the one passed.
    if (equal_names(ext, ".db")) format = TableFormat::Paradox;
    else if (equal_names(ext, ".dbf")) format = TableFormat::DBase;
    std::vector<std::string> keep;
    // Companions of keep_path under either format are gathered and compared with fs::equivalent,
    // so the same file under another name is kept out too.
    for (TableFormat f : {TableFormat::Paradox, TableFormat::DBase})
        for (std::string& k : companion_files(keep_path, f)) keep.push_back(std::move(k));
    ReplacedCompanions out;
    const std::vector<std::string> companions = companion_files(replaced, format);
    if (companions.empty()) return out;
    const CompanionNeeds needs = needs_of(replaced, format);
    for (const std::string& c : companions) {
        bool kept = false;
        std::error_code ec;
        for (const std::string& k : keep)
            if (fs::equivalent(c, k, ec)) kept = true;
        if (kept) continue;
        (is_memo_file(c) ? needs.memo : needs.indexes) ? out.read.push_back(c) : out.unread.push_back(c);
    }
    return out;
}

std::int64_t parse_int64(std::string_view text)
{
    // Spaces and tabs are trimmed, then an optional sign and an optional $ for hex; "-$1F" gives
    // -31, and a text with no digits throws.
    std::string_view t = text;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    std::size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    unsigned base = 10;
    if (i < t.size() && t[i] == '$') {
        base = 16;
        ++i;
    }
    if (i >= t.size()) throw ConvertError::not_integer(std::string(text));
    // A negative number may reach a magnitude of 2^63, a positive one 2^63 - 1.
    const std::uint64_t limit = neg ? std::uint64_t(1) << 63 : (std::uint64_t(1) << 63) - 1;
    std::uint64_t v = 0;
    for (; i < t.size(); ++i) {
        char c = t[i];
        unsigned d;
        if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else throw ConvertError::not_integer(std::string(text));
        // Tested before multiplying: for limit 9223372036854775807 and v = 922337203685477580,
        // digit 8 gives (limit - 8) / 10 = 922337203685477579, below v, so it throws; digit 7
        // gives exactly v and passes.
        if (v > (limit - d) / base) throw ConvertError::not_integer(std::string(text));
        v = v * base + d;
    }
    // A magnitude of 2^63 does not fit the signed type, so the minimum is returned directly.
    if (neg) return v == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(v);
    return static_cast<std::int64_t>(v);
}

Value value_for_field(const Value& v, const FieldDef& f)
{
    // Nulls stay null for every field type.
    if (is_null(v)) return v;
    switch (f.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        // Doubles are rounded by round_to_int64 and booleans become 0 or 1; other values, such as
        // text, pass unchanged for the encoder to accept or refuse.
        if (auto d = std::get_if<double>(&v)) return round_to_int64(*d);
        if (auto b = std::get_if<bool>(&v)) return std::int64_t(*b ? 1 : 0);
        return v;
    case FieldType::Float:
    case FieldType::Currency:
        // Integers and booleans become doubles for float and currency fields.
        if (auto n = std::get_if<std::int64_t>(&v)) return static_cast<double>(*n);
        if (auto b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
        return v;
    default: return v;
    }
}

}  // namespace vantelo::db
