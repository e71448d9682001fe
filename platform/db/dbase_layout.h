#pragma once
// The layout of a dBASE table file, shared by the reader, the writer and the write-through of
// posted records. Not part of the engine's interface.
//
// A file is a 32-byte header, field descriptors of 32 bytes each ended by 0x0D, then the records
// (a deletion flag, ' ' or '*', and each field's bytes in turn), then an end mark 0x1A. Header
// offsets used here (little-endian): 0x00 version, 0x01 date of the last change (year - 1900,
// month, day), 0x04 record count, 0x08 header length, 0x0A record length, 0x0F encryption flag,
// 0x1D language id. A descriptor holds the name (11 bytes, NUL-padded), the type letter at 11,
// FoxPro's offset of the field in the record at 12, the width at 16 and the decimals at 17
// (Clipper and FoxPro keep character widths above 255 there), Visual FoxPro's flags at 18.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/atomic_file.h"
#include "platform/db/byte_reader.h"
#include "platform/db/dbase.h"
#include "platform/db/table_data.h"

namespace vantelo::db::dbase_detail {

// How the bytes of one field are read and written.
enum class Kind {
    Char,        // C: text padded with blanks
    Number,      // N, F: right-aligned decimal text
    Logical,     // L: T/F/Y/N, '?' or blank for none (we write a blank)
    DateText,    // D: YYYYMMDD
    Memo,        // M (and G, P, dBASE B): block number into the memo file
    Int32,       // FoxPro I: 4 bytes little-endian
    Double,      // FoxPro B: 8-byte IEEE little-endian
    Currency,    // FoxPro Y: 8-byte integer, ten-thousandths
    DateTime,    // FoxPro T: Julian day and milliseconds
    NullFlags,   // FoxPro's hidden _NullFlags column
    Unknown,     // any other code: shown as text, never written
};

struct RawField {
    std::string name_bytes;   // as stored, up to the NUL
    char code = 0;
    int width = 0;
    int decimals = 0;
    unsigned flags = 0;       // Visual FoxPro: 0x01 system column, 0x02 may be null
    std::size_t offset = 0;   // within the record, after the deletion flag
    Kind kind = Kind::Unknown;
    int null_bit = -1;        // bit in _NullFlags, -1 when the field cannot be null
};

struct Header {
    unsigned char version = 0;
    std::uint32_t count = 0;
    std::size_t header_length = 0;
    std::size_t record_length = 0;
    unsigned char ldid = 0;
    int code_page = 936;
    std::vector<RawField> fields;      // every column, system ones included
    int null_flags = -1;               // index of the _NullFlags column
    bool foxpro_marks = false;         // a FoxPro version byte or field offsets in the descriptors
    std::size_t fields_total = 0;      // the deletion flag and every field's width
    // The first way the header disagrees with itself that a rewrite could not keep as it is
    // (its records could then be misread): the table opens read-only with it. "" when none.
    std::string damage;
};

inline bool is_visual_foxpro(unsigned char v) { return v == 0x30 || v == 0x31 || v == 0x32; }
inline bool is_foxpro(unsigned char v) { return is_visual_foxpro(v) || v == 0xF5 || v == 0xFB; }

// The kind of a field of this type letter and width in a table of this version byte.
Kind kind_of(char code, int width, unsigned char version);

// Whether a column is one the user sees (not FoxPro's null flags or another system column).
inline bool visible(const RawField& f) { return f.kind != Kind::NullFlags && !(f.flags & 0x01); }

// Raises when a file of size bytes cannot hold the records the header counts, naming the
// header field that cannot be right where the file shows it: a record length beyond the
// fields' total when records of that total would fit, or a record count when the file ends at
// a record boundary (with or without its end mark); otherwise the file is truncated.
void check_records_fit(const std::string& label, const Header& h, std::uint64_t size);

// Reads and checks the header: version, counts and lengths against the size of the file
// (file_size bytes, of which r holds at least the header), and the field descriptors up to
// the 0x0D terminator.
Header parse_header(ByteReader& r, std::uint64_t file_size);

// The fixed header of the file, then the whole header its length gives (when the file holds
// it); size: the file's size, or less when it was cut short meanwhile.
std::vector<unsigned char> header_bytes(FileReader& file, std::uint64_t& size);

// The table in an open file, read as read_dbase reads it (loader: the memo file, or none).
TableData read_dbase_from(FileReader& file, const std::string& label, const MemoLoader& loader, bool compact);

// Reads the records h declares about a megabyte at a time into one buffer, and hands each piece
// to use(bytes, first, n, got): the index of its first record, the records asked for and the
// bytes the file held of them (fewer where it ends early). use returns false to stop.
template <class Use>
void read_record_pieces(FileReader& file, const Header& h, Use&& use)
{
    const std::size_t length = h.record_length;
    const std::size_t per_piece = std::max<std::size_t>(1, (std::size_t{1} << 20) / length);
    std::vector<unsigned char> piece(std::min<std::size_t>(per_piece, h.count) * length);
    for (std::size_t first = 0; first < h.count; first += per_piece) {
        const std::size_t n = std::min<std::size_t>(per_piece, h.count - first);
        const std::size_t got = file.read(h.header_length + first * length, piece.data(), n * length);
        if (!use(piece.data(), first, n, got)) return;
    }
}

}  // namespace vantelo::db::dbase_detail
