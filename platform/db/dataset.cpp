/*
 * Gives an open table the operations of a cursor, editing, batching and notification, and converts
 * each field value by its field's type. A Field holds a dataset and a column, and it forwards each
 * read and write to current_value and set_current_value. Those two read from or write to buffer_
 * while a record is edited, and read the data_ image otherwise. Outside a batch, post writes a
 * record through to the file at once. Between begin_batch and end_batch, posts change only the
 * image, and end_batch_write then writes the whole table once. The three notify methods reach
 * observers directly, or hold back their notices while controls are disabled, and enable_controls
 * sends the held notices once. Query joins its SQL lines and hands the text to execute_statement.
 */
#include "platform/db/dataset.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/checked.h"
#include "platform/core/errors.h"
#include "platform/core/numtext.h"
#include "platform/db/atomic_file.h"
#include "platform/db/byte_reader.h"
#include "platform/db/encoding.h"
#include "platform/db/table_files.h"

namespace vantelo::db {
namespace {

const char* const open_error = "Cannot perform this operation on an open dataset";
const char* const closed_error = "Dataset is not open";
const char* const batch_error = "Cannot append or delete records during a batch update";
const char* const nested_batch_error = "A batch update is already in progress";

// All three kinds hold a std::int64_t in a Value, and integer_range gives each kind its own
// bounds.
bool is_integer_kind(FieldType t)
{
    return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::LargeInt;
}

bool is_float_kind(FieldType t) { return t == FieldType::Float || t == FieldType::Currency; }

bool is_text_kind(FieldType t) { return t == FieldType::String || t == FieldType::Other; }

// The whole-number range a kind of integer field holds.
void integer_range(FieldType t, std::int64_t& lo, std::int64_t& hi)
{
    // Integer falls through to default, so it and any other type passed here get the 32-bit range.
    switch (t) {
    case FieldType::SmallInt:
        lo = std::numeric_limits<std::int16_t>::min();
        hi = std::numeric_limits<std::int16_t>::max();
        return;
    case FieldType::LargeInt:
        lo = std::numeric_limits<std::int64_t>::min();
        hi = std::numeric_limits<std::int64_t>::max();
        return;
    default:
        lo = std::numeric_limits<std::int32_t>::min();
        hi = std::numeric_limits<std::int32_t>::max();
        return;
    }
}

// Because this is noreturn, checked_integer and set_as_float need no path after calling it.
[[noreturn]] void out_of_range(const FieldDef& f, const std::string& value)
{
    throw EngineError("Value " + value + " out of range for field '" + f.name + "'");
}

// For example, a SmallInt given 40000 throws "Value 40000 out of range for field ...", while 32767
// is returned unchanged.
std::int64_t checked_integer(const FieldDef& f, std::int64_t v)
{
    std::int64_t lo, hi;
    integer_range(f.type, lo, hi);
    if (v < lo || v > hi) out_of_range(f, std::to_string(v));
    return v;
}

std::string date_text(const Date& d)
{
    char buf[32];
    // Pads with zeros, so year 7, month 3, day 9 prints as "0007-03-09".
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Reads "yyyy-mm-dd" (one or two digits for month and day).
Date parse_date(const std::string& text)
{
    Date d;
    const char* p = text.data();
    const char* end = p + text.size();
    // from_chars accepts a leading '-', so the check on *start refuses signs; max_digits refuses a
    // wider field, such as a five-digit year. A number at end of input fails through ec before
    // *start is read.
    auto number = [&](int& out, int max_digits) {
        const char* start = p;
        auto r = std::from_chars(p, end, out);
        if (r.ec != std::errc() || r.ptr == start || r.ptr - start > max_digits || *start == '-' || *start == '+')
            throw EngineError("'" + text + "' is not a valid date");
        p = r.ptr;
    };
    auto dash = [&] {
        if (p == end || *p != '-') throw EngineError("'" + text + "' is not a valid date");
        ++p;
    };
    number(d.year, 4);
    dash();
    number(d.month, 2);
    dash();
    number(d.day, 2);
    // Days in each month of a common year; February gains one day in a leap year, so "2023-2-29"
    // is refused and "2024-02-29" accepted. The check p != end refuses trailing text such as
    // "2024-01-01x".
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (p != end || d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 ||
        d.day > days[d.month - 1] + (d.month == 2 && leap_year(d.year) ? 1 : 0))
        throw EngineError("'" + text + "' is not a valid date");
    return d;
}

std::string trimmed(const std::string& s)
{
    // Only spaces and tabs count as blank; a string made only of them trims to empty.
    std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    std::size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}


// The text of any value, as a grid shows it.
std::string text_of(const Value& v)
{
    // Booleans read "True" or "False"; a Date is the one alternative left and prints as
    // yyyy-mm-dd.
    if (is_null(v)) return {};
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
    if (auto d = std::get_if<double>(&v)) return format_general(*d);
    if (auto b = std::get_if<bool>(&v)) return *b ? "True" : "False";
    return date_text(std::get<Date>(v));
}

// A value read as a real number: null and empty text read 0.
real real_of(const Value& v, const FieldDef& f)
{
    // Text that is not blank goes to parse_float untrimmed; whatever parse_float raises passes
    // out.
    if (is_null(v)) return 0;
    if (auto n = std::get_if<std::int64_t>(&v)) return static_cast<real>(*n);
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    if (auto s = std::get_if<std::string>(&v)) {
        if (trimmed(*s).empty()) return 0;
        return parse_float(*s);
    }
    throw EngineError("Field '" + f.name + "' holds a date and cannot be read as a number");
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Field

const FieldDef& Field::def() const { return ds_->field_def(index_); }

// Qualified as db::is_null because the member is_null hides the free function inside Field.
bool Field::is_null() const { return db::is_null(ds_->current_value(index_)); }

// Unlike as_float, this takes the strict path, so null, blank text and dates raise here.
double Field::as_real_strict() const { return to_double(value_as_real_strict(ds_->current_value(index_))); }

void Field::set_as_float(double v)
{
    const FieldDef& f = def();
    // Runs before the type dispatch, for every field type.
    check_finite(v);
    if (is_integer_kind(f.type)) {
        // Whole numbers, ties to even; beyond the field's range is an error, not a wrap.
        real r = round_half_even(static_cast<real>(v));
        std::int64_t lo, hi;
        integer_range(f.type, lo, hi);
        if (r < static_cast<real>(lo) || r > static_cast<real>(hi)) out_of_range(f, format_general(v));
        ds_->set_current_value(index_, static_cast<std::int64_t>(r));
    } else if (is_float_kind(f.type)) {
        ds_->set_current_value(index_, v);
    } else if (f.type == FieldType::Boolean) {
        // Any nonzero value, negatives included, stores true.
        ds_->set_current_value(index_, v != 0);
    } else if (is_text_kind(f.type)) {
        // Going through set_as_string keeps the String width check in set_current_value in force.
        set_as_string(format_general(v));
    } else {
        throw EngineError("Field '" + f.name + "' holds a date and cannot be set from a number");
    }
}

std::string Field::as_string() const { return text_of(ds_->current_value(index_)); }

void Field::set_as_string(const std::string& text)
{
    const FieldDef& f = def();
    if (is_text_kind(f.type)) {
        // Text fields are not trimmed: only a wholly empty string becomes null, and "  " is stored
        // as given.
        ds_->set_current_value(index_, text.empty() ? Value{} : Value{text});
        return;
    }
    // For any other type, blank text clears the field instead of failing to parse.
    std::string t = trimmed(text);
    if (t.empty()) {
        ds_->set_current_value(index_, Value{});
        return;
    }
    if (is_integer_kind(f.type)) {
        // The number parsers get the untrimmed text; boolean and date branches get t. parse_int
        // feeds SmallInt and Integer, and checked_integer then enforces the narrower SmallInt
        // range.
        std::int64_t n = f.type == FieldType::LargeInt ? parse_int64(text) : parse_int(text);
        ds_->set_current_value(index_, checked_integer(f, n));
    } else if (is_float_kind(f.type)) {
        ds_->set_current_value(index_, to_double(parse_float(text)));
    } else if (f.type == FieldType::Boolean) {
        if (equal_names(t, "true") || equal_names(t, "t")) ds_->set_current_value(index_, true);
        else if (equal_names(t, "false") || equal_names(t, "f")) ds_->set_current_value(index_, false);
        else throw EngineError("'" + text + "' is not a valid boolean value");
    } else {
        ds_->set_current_value(index_, parse_date(t));
    }
}

std::int64_t Field::as_integer() const
{
    const Value& v = ds_->current_value(index_);
    if (auto n = std::get_if<std::int64_t>(&v)) return *n;
    // Blank text reads 0, and other text is parsed as an integer. Floats and booleans go through
    // real_of and round_to_int64; a date raises from real_of.
    if (auto s = std::get_if<std::string>(&v)) return trimmed(*s).empty() ? 0 : parse_int(*s);
    return round_to_int64(real_of(v, def()));
}

void Field::set_as_integer(std::int64_t v)
{
    const FieldDef& f = def();
    if (is_integer_kind(f.type)) ds_->set_current_value(index_, checked_integer(f, v));
    else if (is_float_kind(f.type)) ds_->set_current_value(index_, static_cast<double>(v));
    else if (f.type == FieldType::Boolean) ds_->set_current_value(index_, v != 0);
    else if (is_text_kind(f.type)) set_as_string(std::to_string(v));
    else throw EngineError("Field '" + f.name + "' holds a date and cannot be set from a number");
}

void Field::clear() { ds_->set_current_value(index_, Value{}); }

Value Field::value() const { return ds_->current_value(index_); }

void Field::set_value(const Value& v)
{
    const FieldDef& f = def();
    // Each alternative goes to the typed setter, so conversion and range checks match the typed
    // entry points.
    if (db::is_null(v)) return clear();
    if (auto s = std::get_if<std::string>(&v)) return set_as_string(*s);
    if (auto n = std::get_if<std::int64_t>(&v)) return set_as_integer(*n);
    if (auto d = std::get_if<double>(&v)) return set_as_float(*d);
    if (auto b = std::get_if<bool>(&v)) {
        if (f.type == FieldType::Boolean) return ds_->set_current_value(index_, *b);
        // A bool into a non-boolean field goes as 1 or 0, so an Integer field gets 1 and a String
        // field gets "1".
        return set_as_integer(*b ? 1 : 0);
    }
    const Date& d = std::get<Date>(v);
    if (f.type == FieldType::Date) return ds_->set_current_value(index_, d);
    if (is_text_kind(f.type)) return set_as_string(date_text(d));
    // Reached for numeric and boolean fields given a date.
    throw EngineError("Field '" + f.name + "' cannot hold a date");
}

// ---------------------------------------------------------------------------------------
// Dataset

Dataset::Dataset() = default;

Dataset::~Dataset()
{
    // Like close, without telling observers that may be gone already.
    observers_.clear();
    state_ = State::Inactive;
}

void Dataset::require_active() const
{
    if (state_ == State::Inactive) throw EngineError(closed_error);
}

void Dataset::require_closed() const
{
    if (state_ != State::Inactive) throw EngineError(open_error);
}

void Dataset::set_table_name(const std::string& path)
{
    require_closed();
    table_name_ = path;
}

void Dataset::set_table_type(TableType t)
{
    require_closed();
    table_type_ = t;
}

void Dataset::set_read_only(bool ro)
{
    // Setting the value a dataset already has is allowed even while it is open.
    if (ro == read_only_) return;
    require_closed();
    read_only_ = ro;
}

bool Dataset::read_only() const
{
    // data_.read_only is consulted only while open, because close replaces data_ with an empty
    // image.
    return read_only_ || (state_ != State::Inactive && data_.read_only);
}

std::string Dataset::resolved_path() const { return resolve_table(table_name_, table_type_).path; }

TableFormat Dataset::resolved_format() const { return resolve_table(table_name_, table_type_).format; }

void Dataset::open()
{
    // Opening an open dataset does nothing; the file is not read again.
    if (state_ != State::Inactive) return;
    ResolvedTable r = resolve_table(table_name_, table_type_);
    // The file is read before any member changes, so a failed read leaves the dataset closed as it
    // was.
    TableData data = read_table(r, true);
    data_ = std::move(data);
    open_path_ = r.path;
    open_format_ = r.format;
    buffer_.clear();
    modified_ = false;
    state_ = State::Browse;
    // An empty table gets cursor -1 with both bof and eof set; otherwise the cursor starts at
    // record 0 with bof set.
    cursor_ = (data_.record_count() == 0) ? -1 : 0;
    bof_ = true;
    eof_ = (data_.record_count() == 0);
    notify_changed();
}

void Dataset::close()
{
    // The batch state is reset even on a closed dataset. Unwritten batch changes go with the
    // image.
    batch_ = batch_dirty_ = false;
    batch_check_ = nullptr;
    batch_base_ = TableData{};
    if (state_ == State::Inactive) return;
    state_ = State::Inactive;
    data_ = TableData{};
    buffer_.clear();
    open_path_.clear();
    cursor_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    notify_changed();
}

int Dataset::record_count() const
{
    return state_ == State::Inactive ? 0 : static_cast<int>(data_.record_count());
}

void Dataset::post_if_editing()
{
    // modified_ stays false until a field is assigned, so an untouched edit or new record is
    // cancelled instead of written.
    if (state_ != State::Edit && state_ != State::Insert) return;
    if (modified_) post();
    else cancel();
}

void Dataset::first()
{
    require_active();
    post_if_editing();
    cursor_ = (data_.record_count() == 0) ? -1 : 0;
    bof_ = true;
    eof_ = (data_.record_count() == 0);
    notify_position();
}

void Dataset::next()
{
    require_active();
    post_if_editing();
    bof_ = false;
    // At the last record, eof is set and the cursor stays put.
    if (cursor_ + 1 < record_count()) {
        ++cursor_;
        eof_ = false;
    } else {
        eof_ = true;
    }
    notify_position();
}

void Dataset::prior()
{
    require_active();
    post_if_editing();
    eof_ = false;
    if (cursor_ > 0) {
        --cursor_;
        bof_ = false;
    } else {
        bof_ = true;
    }
    notify_position();
}

void Dataset::last()
{
    require_active();
    post_if_editing();
    // eof is set even when records exist, and an empty table leaves the cursor at -1.
    cursor_ = record_count() - 1;
    eof_ = true;
    bof_ = (data_.record_count() == 0);
    notify_position();
}

void Dataset::move_to(int row)
{
    require_active();
    // The row is checked before the pending edit is posted, so a bad row leaves that edit pending.
    if (row < 0 || row >= record_count()) throw EngineError("Record " + std::to_string(row) + " does not exist");
    post_if_editing();
    cursor_ = row;
    bof_ = eof_ = false;
    notify_position();
}

void Dataset::edit()
{
    require_active();
    if (state_ == State::Edit || state_ == State::Insert) return;
    if (read_only_) throw EngineError("Cannot modify a read-only dataset");
    check_writable(open_path_, data_);
    // An empty table has no record to copy into the buffer, so editing starts an insert instead.
    if ((data_.record_count() == 0)) {
        append();
        return;
    }
    // The buffer holds a copy of the record; set_current_value changes only the buffer until post.
    buffer_ = data_.record(static_cast<std::size_t>(cursor_));
    state_ = State::Edit;
    modified_ = false;
}

void Dataset::append()
{
    require_active();
    if (batch_) throw EngineError(batch_error);
    post_if_editing();
    if (read_only_) throw EngineError("Cannot modify a read-only dataset");
    check_writable(open_path_, data_);
    // One null per field. The cursor points one past the last record, so value_at and
    // current_value serve the buffer for that row.
    buffer_.assign(data_.fields.size(), Value{});
    state_ = State::Insert;
    modified_ = false;
    cursor_ = static_cast<int>(data_.record_count());
    bof_ = eof_ = false;
    notify_changed();
}

void Dataset::post()
{
    require_active();
    if (state_ != State::Edit && state_ != State::Insert) throw EngineError("Dataset not in edit or insert mode");
    // Required fields are checked before any write; a failure leaves the state and buffer as they
    // were.
    for (std::size_t i = 0; i < data_.fields.size(); ++i)
        if (data_.fields[i].required && is_null(buffer_[i]))
            throw EngineError("Field '" + data_.fields[i].name + "' must have a value");
    ResolvedTable r{open_path_, open_format_};
    if (state_ == State::Edit) {
        // Written through at once, in place; the image changes only when the file did, and
        // then holds the record as the file does.
        auto index = static_cast<std::size_t>(cursor_);
        if (batch_) {
            // Written by end_batch(); refused here, as a write-through would be, when a value
            // does not fit the file.
            batch_check_(buffer_, index);
            data_.set_record(index, std::move(buffer_));
            batch_dirty_ = true;
        } else {
            data_.set_record(index, write_record(r, data_, index, buffer_));
        }
        state_ = State::Browse;
        modified_ = false;
        buffer_.clear();
        notify_record(cursor_);
    } else {
        // A new record always goes to the physical end of the file.
        data_.add_record(append_record(r, data_, buffer_));
        state_ = State::Browse;
        modified_ = false;
        buffer_.clear();
        cursor_ = static_cast<int>(data_.record_count()) - 1;
        notify_changed();
    }
}

void Dataset::begin_batch()
{
    require_active();
    // Beginning again would lose the batch's changes so far (the table as read and whether
    // anything changed): refused before anything, a pending edit included, changes.
    if (batch_) throw EngineError(nested_batch_error);
    post_if_editing();
    if (read_only_) throw EngineError("Cannot modify a read-only dataset");
    check_writable(open_path_, data_);
    // Built from the table as it is before the copy below, and used by post during the batch.
    batch_check_ = record_check(ResolvedTable{open_path_, open_format_}, data_);
    // The table as read, which the file must still hold when the batch is written. An image
    // still read from the file's bytes shares them with this copy.
    batch_base_ = data_;
    batch_ = true;
    batch_dirty_ = false;
}

void Dataset::end_batch()
{
    if (!batch_) return;
    require_active();
    try {
        // When posting the pending edit fails, that edit is cancelled, the batch still ends, and
        // records posted earlier in it are written before the first error is rethrown.
        post_if_editing();
    } catch (...) {
        cancel();
        batch_ = false;
        end_batch_write();
        throw;
    }
    // Cleared before writing, because notify_record and notify_position stay silent while batch_
    // is set.
    batch_ = false;
    end_batch_write();
}

void Dataset::abandon_batch()
{
    if (!batch_) return;
    cancel();
    batch_ = false;
    batch_dirty_ = false;
    batch_check_ = nullptr;
    // Appending and deleting are refused during a batch, so the restored image has the same record
    // count and the cursor stays valid.
    data_ = std::move(batch_base_);
    batch_base_ = TableData{};
    notify_position();
}

void Dataset::end_batch_write()
{
    batch_check_ = nullptr;
    // Moved out first, so batch_base_ is empty however the write ends.
    TableData base = std::move(batch_base_);
    batch_base_ = TableData{};
    // Nothing was posted: no write, and observers, silent through the batch, hear just the
    // position.
    if (!batch_dirty_) {
        notify_position();
        return;
    }
    batch_dirty_ = false;
    const ResolvedTable r{open_path_, open_format_};
    try {
        // Under the file's lock, refused when the file no longer holds the table as read.
        write_table(r, data_, &base);
        // The image takes the values as the file holds them (a dBASE number to its decimals).
        data_ = read_table(r, true);
        notify_changed();
    } catch (...) {
        // The file was not changed: take the image back from it (with another program's
        // changes, when it made any), or, when it cannot be read now, the table as it was read.
        try {
            data_ = read_table(r, true);
        } catch (...) {
            data_ = std::move(base);
        }
        // The reread table may be shorter if another program removed records; the cursor is
        // clamped to the last record, or -1 when the table is empty.
        if (cursor_ >= static_cast<int>(data_.record_count())) cursor_ = static_cast<int>(data_.record_count()) - 1;
        if (data_.record_count() == 0) bof_ = eof_ = true;
        notify_changed();
        throw;
    }
}

void Dataset::cancel()
{
    if (state_ != State::Edit && state_ != State::Insert) return;
    // Cancelling an insert moves the cursor back to the last stored record (-1 when there is none)
    // and reports a whole-table change, since the shown row vanishes.
    bool inserting = state_ == State::Insert;
    state_ = State::Browse;
    modified_ = false;
    buffer_.clear();
    if (inserting) {
        cursor_ = static_cast<int>(data_.record_count()) - 1;
        notify_changed();
    } else {
        notify_record(cursor_);
    }
}

void Dataset::delete_record()
{
    require_active();
    // A new record is not in the file yet, so deleting it just drops it.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (batch_) throw EngineError(batch_error);
    if (data_.record_count() == 0) throw EngineError("Cannot delete from an empty table");
    if (read_only_) throw EngineError("Cannot modify a read-only dataset");
    check_writable(open_path_, data_);
    state_ = State::Browse;
    modified_ = false;
    buffer_.clear();
    // The table is written from the image without the record, which is not copied for it.
    const auto gone = static_cast<std::size_t>(cursor_);
    const RecordFeed all = records_of(data_);
    // Maps rows past the deleted one up by one. With 5 records and gone = 2, the 4 rows 0,1,2,3
    // read stored rows 0,1,3,4.
    const RecordFeed rest{data_.record_count() - 1, [&](std::size_t row, Record& scratch) -> const Record& {
                              return all.read(row < gone ? row : row + 1, scratch);
                          }};
    const ResolvedTable r{open_path_, open_format_};
    // Passing data_ as the expected content makes the rewrite refuse a file that no longer holds
    // the table as read.
    write_table(r, data_, rest, &data_);
    // The table as the file now holds it: a text that does not survive encoding exactly (bytes
    // that are not valid text) is shown as it was written.
    try {
        data_ = read_table(r, true);
    } catch (const Error&) {
        // If the rewritten file cannot be read back, the row is dropped from the image instead;
        // only Error is caught here.
        data_.erase_record(gone);
    }
    // Deleting the last record moves the cursor to the new last one; deleting the only record
    // leaves -1.
    if (cursor_ >= static_cast<int>(data_.record_count())) cursor_ = static_cast<int>(data_.record_count()) - 1;
    eof_ = data_.record_count() == 0;
    notify_changed();
}

int Dataset::field_count() const
{
    return state_ == State::Inactive ? 0 : static_cast<int>(data_.fields.size());
}

void Dataset::field_out_of_range(int i) const
{
    require_active();
    throw EngineError("Field index " + std::to_string(i) + " out of range");
}

int Dataset::find_field(const std::string& name) const
{
    if (state_ == State::Inactive) return -1;
    return find_field_in(data_, open_format_, name);
}

Field Dataset::field_by_name(const std::string& name)
{
    require_active();
    int i = find_field(name);
    // The name is shown as the table's code page renders it.
    if (i < 0) throw EngineError("Field '" + shown_in_code_page(name, data_.code_page) + "' not found");
    return Field(this, i);
}

std::vector<std::string> Dataset::field_names() const
{
    std::vector<std::string> out;
    if (state_ == State::Inactive) return out;
    for (const auto& f : data_.fields) out.push_back(f.name);
    return out;
}

Value Dataset::value_at(int row, int col) const
{
    require_active();
    if (col < 0 || col >= field_count()) throw EngineError("Field index " + std::to_string(col) + " out of range");
    // The buffered row is served before the range check, since an inserting cursor equals
    // record_count and would fail it.
    if ((state_ == State::Edit || state_ == State::Insert) && row == cursor_)
        return buffer_[static_cast<std::size_t>(col)];
    if (row < 0 || row >= record_count()) throw EngineError("Record " + std::to_string(row) + " does not exist");
    return data_.value(static_cast<std::size_t>(row), static_cast<std::size_t>(col));
}

void Dataset::create_table()
{
    require_closed();
    create_table_with_records(resolve_table(table_name_, table_type_), field_defs_, {});
}

void Dataset::add_observer(DatasetObserver* o)
{
    // Null and already registered observers are ignored.
    if (o && std::find(observers_.begin(), observers_.end(), o) == observers_.end()) observers_.push_back(o);
}

void Dataset::remove_observer(DatasetObserver* o)
{
    // Removal works mid-notification: the notify loops check membership before each call, so a
    // removed observer is not called afterward.
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

Value Dataset::current_value(int col) const
{
    require_active();
    if (col < 0 || col >= field_count()) throw EngineError("Field index " + std::to_string(col) + " out of range");
    auto c = static_cast<std::size_t>(col);
    if (state_ == State::Edit || state_ == State::Insert) return buffer_[c];
    if (cursor_ < 0) return Value{};  // an empty table: every field reads empty
    return data_.value(static_cast<std::size_t>(cursor_), c);
}

double Dataset::current_real_slow(int col) const
{
    return to_double(real_of(current_value(col), field_def(col)));
}

void Dataset::set_current_value(int col, const Value& v)
{
    require_active();
    if (col < 0 || col >= field_count()) throw EngineError("Field index " + std::to_string(col) + " out of range");
    if (state_ != State::Edit && state_ != State::Insert) throw EngineError("Dataset not in edit or insert mode");
    const FieldDef& f = data_.fields[static_cast<std::size_t>(col)];
    if (f.read_only) throw EngineError("Field '" + f.name + "' cannot be modified");
    // Conversion comes first, so the width check below sees the stored text.
    Value value = value_for_field(v, f);
    if (auto s = std::get_if<std::string>(&value); s && f.type == FieldType::String) {
        // The width counts bytes in the file's code page; a longer text is refused, not cut.
        std::string bytes = open_format_ == TableFormat::Ascii ? *s : encode(*s, data_.code_page);
        if (static_cast<int>(bytes.size()) > f.size)
            throw EngineError("Text too long for field '" + f.name + "' (at most " + std::to_string(f.size) + " bytes)");
    }
    buffer_[static_cast<std::size_t>(col)] = std::move(value);
    modified_ = true;
    // Sent in insert state too, with the row one past the last stored record.
    notify_record(cursor_);
}

const FieldDef& Dataset::field_def(int col) const
{
    require_active();
    if (col < 0 || col >= field_count()) throw EngineError("Field index " + std::to_string(col) + " out of range");
    return data_.fields[static_cast<std::size_t>(col)];
}

void Dataset::notify_changed()
{
    // While controls are disabled, a whole-table change is just flagged; at enable it replaces any
    // held record or position notices.
    if (controls_disabled_ > 0) {
        held_changed_ = true;
        return;
    }
    // Iterates a copy so observers may add or remove observers during the loop.
    auto list = observers_;
    for (auto* o : list)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) o->dataset_changed(*this);
}

void Dataset::notify_record(int row)
{
    // Record notices in a batch are dropped, not held; end_batch_write reports a whole-table
    // change, or the position when nothing was written.
    if (batch_) return;  // told once, by the end of the batch
    if (controls_disabled_ > 0) {
        // Each row is held once, in the order it first changed.
        if (std::find(held_records_.begin(), held_records_.end(), row) == held_records_.end())
            held_records_.push_back(row);
        return;
    }
    auto list = observers_;
    for (auto* o : list)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) o->record_changed(*this, row);
}

void Dataset::notify_position()
{
    // With no observers, position notices are neither sent nor held.
    if (batch_ || observers_.empty()) return;
    if (controls_disabled_ > 0) {
        held_position_ = true;
        return;
    }
    auto list = observers_;
    for (auto* o : list)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) o->position_changed(*this);
}

void Dataset::enable_controls()
{
    // An unmatched enable with the count at 0 is ignored; only the outermost enable sends the held
    // notices.
    if (controls_disabled_ == 0 || --controls_disabled_ > 0) return;
    const bool changed = held_changed_, position = held_position_;
    // The held state is taken and cleared before any observer runs, so holds made during the
    // replay start empty.
    const std::vector<int> records = std::move(held_records_);
    held_changed_ = held_position_ = false;
    held_records_.clear();
    // A whole-table notice covers records and position, so nothing else is sent.
    if (changed) {
        notify_changed();
        return;
    }
    for (int row : records) notify_record(row);
    // Changed records also bring a position notice, even when the cursor itself was not held as
    // moved.
    if (position || !records.empty()) notify_position();
}

ControlsDisabled::~ControlsDisabled()
{
    // Observers only repaint and move their views; nothing of theirs may leave a destructor.
    try {
        ds_.enable_controls();
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------------------
// Query

void Query::exec_sql()
{
    std::string text;
    // Lines are joined with single newlines and no trailing newline.
    for (std::size_t i = 0; i < sql_.size(); ++i) {
        if (i) text += '\n';
        text += sql_[i];
    }
    // The text reaches on_execute before it runs, so it is recorded even when execution throws.
    if (on_execute) on_execute(text);
    execute_statement(text);
}

// The same reading as the slow path behind Field::as_float.
real value_as_real(const Value& v, const FieldDef& f) { return real_of(v, f); }

real value_as_real_strict(const Value& v)
{
    if (auto s = std::get_if<std::string>(&v)) {
        // Blank and unparsable text both become VariantError; other exceptions from parse_float
        // pass unchanged.
        if (trimmed(*s).empty()) throw VariantError();
        try {
            return parse_float(*s);
        } catch (const ConvertError&) {
            throw VariantError();
        }
    }
    if (auto n = std::get_if<std::int64_t>(&v)) return static_cast<real>(*n);
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    throw VariantError();  // null or a date
}

}  // namespace vantelo::db
