// An append stopped between its record and the header's count (a kill, a crash, a power cut
// after the record is flushed) leaves one whole record past the counted ones. Such a table is
// read as its header counts and stays writable: the next append writes over that record, an
// edit leaves it where it is, a rewrite leaves it out, and the open table carries a note for
// the user. What an append cannot leave (more than one record past the count, a record after
// the end mark, a count beyond the file) is still damage.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/errors.h"
#include "platform/db/atomic_file.h"
#include "platform/db/byte_reader.h"
#include "platform/db/dataset.h"
#include "platform/db/dbase.h"
#include "tests/db_common/fault_trials.h"
#include "tests/db_common/temp_table_dir.h"

using namespace vantelo;
using namespace vantelo::db;
using namespace vantelo::db::test_common;

namespace {

// NAME C(8), N N(11,0), R N(20,4): 32 + 3 * 32 + 1 = 129 header bytes, records of 1 + 8 + 11 + 20
// = 40 bytes.
constexpr std::size_t kHeader = 129, kLength = 40;

Record person(const char* name, std::int64_t n, double r) { return Record{std::string(name), n, r}; }

TableData people(int count)
{
    TableData t;
    FieldDef r = field("R", FieldType::Float);
    r.native = 'N';
    r.native_size = 20;
    r.decimals = 4;
    t.fields = dbase_fields_from({field("NAME", FieldType::String, 8), field("N", FieldType::Integer), r});
    const Record all[] = {person("ann", 1, 0.25), person("bob", 2, 1.5), person("cy", 3, -2.75), person("dee", 4, 8),
                          person("eve", 5, 0.125)};
    for (int i = 0; i < count; ++i) t.records.push_back(all[i]);
    return t;
}

void put_bytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

std::vector<Record> records_of_table(const TableData& t)
{
    std::vector<Record> out;
    for (std::size_t i = 0; i < t.record_count(); ++i) out.push_back(t.record(i));
    return out;
}

std::string note_for(std::uint32_t count)
{
    return "t.dbf: the file holds one record past the " + std::to_string(count) +
           " its header counts, left by a change that did not finish; it is not shown, and the next change of the "
           "table replaces it";
}

// After an interrupted append of "dee" to the three people: the table reads as the three,
// writable, with the note; then each change goes as on any table.
void expect_three_and_writable(const std::string& path)
{
    const std::vector<unsigned char> left = file_bytes(path);
    const TableData three = people(3);
    TableData t = read_dbase(path);
    EXPECT_EQ(records_of_table(t), three.records);
    EXPECT_FALSE(t.read_only) << t.read_only_reason;
    EXPECT_EQ(t.open_note, note_for(3));

    // An append writes over the record left past the count, and the end mark after its own.
    EXPECT_EQ(dbase_append_record(path, t, person("fay", 6, 0.5)), person("fay", 6, 0.5));
    TableData appended = read_dbase(path);
    std::vector<Record> want = three.records;
    want.push_back(person("fay", 6, 0.5));
    EXPECT_EQ(records_of_table(appended), want);
    EXPECT_EQ(appended.open_note, "");
    EXPECT_EQ(file_bytes(path).at(kHeader + 4 * kLength), 0x1A);

    // An edit changes its record in place; the record past the count stays, not read.
    put_bytes(path, left);
    dbase_update_record(path, t, 1, person("bo", 22, 2.5));
    TableData edited = read_dbase(path);
    want = three.records;
    want[1] = person("bo", 22, 2.5);
    EXPECT_EQ(records_of_table(edited), want);
    EXPECT_FALSE(edited.read_only);
    EXPECT_EQ(edited.open_note, note_for(3));

    // A rewrite (a field added) leaves it out.
    put_bytes(path, left);
    execute_statement("alter table \"" + path + "\" add EXTRA char(4)");
    TableData altered = read_dbase(path);
    ASSERT_EQ(altered.fields.size(), 4u);
    ASSERT_EQ(altered.record_count(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const Record r = altered.record(i);
        EXPECT_EQ(Record(r.begin(), r.begin() + 3), three.records[i]);
    }
    EXPECT_EQ(altered.open_note, "");
    EXPECT_EQ(file_bytes(path).size(), kHeader + 32 + 3 * (kLength + 4) + 1);

    // Opened as the main window opens it: writable, with the note, and a record posted.
    put_bytes(path, left);
    Dataset ds;
    ds.set_table_name(path);
    ds.open();
    EXPECT_FALSE(ds.read_only());
    EXPECT_EQ(ds.image().open_note, note_for(3));
    EXPECT_EQ(ds.record_count(), 3);
    ds.append();
    ds.field(0).set_as_string("gus");
    ds.post();
    ds.close();
    TableData posted = read_dbase(path);
    ASSERT_EQ(posted.record_count(), 4u);
    EXPECT_EQ(posted.record(3)[0], Value{std::string("gus")});
}

class InterruptedAppend : public testing::Test {
protected:
    TempTableDir dir;
    const std::string path = dir.path("t.dbf");
};

}  // namespace

// This program's append killed at each of its writing calls: before the record is flushed the
// table reads as before; killed at the header's count (the record flushed, not yet counted), it
// reads as before too, writable, and every change goes on from there.
TEST_F(InterruptedAppend, KilledBetweenTheRecordAndTheCount)
{
    write_dbase(path, people(3));
    const TableData three = read_dbase(path);
    const std::vector<unsigned char> before = file_bytes(path);
    const ReportingCommand append = raising_command([&] { dbase_append_record(path, three, person("dee", 4, 8)); });
    const FaultRun clean = run_here(append, 0, 0);
    ASSERT_EQ(clean.reported, "");
    // The record, its flush, then the count: the second pwrite is the count.
    int count_call = 0, pwrites = 0;
    for (std::size_t i = 0; i < clean.calls.size() && count_call == 0; ++i)
        if (clean.calls[i] == "pwrite" && ++pwrites == 2) count_call = static_cast<int>(i) + 1;
    ASSERT_GT(count_call, 0);
    bool flushed_before_count = false;
    for (int i = 0; i < count_call - 1; ++i)
        flushed_before_count = flushed_before_count || clean.calls[static_cast<std::size_t>(i)] == "fdatasync" ||
                               clean.calls[static_cast<std::size_t>(i)] == "fsync";
    EXPECT_TRUE(flushed_before_count);

    put_bytes(path, before);
    const FaultRun killed = run_in_child(append, count_call, 0, true, "kill at the count");
    ASSERT_TRUE(killed.killed);
    const std::vector<unsigned char> left = file_bytes(path);
    ASSERT_EQ(left.size(), kHeader + 4 * kLength + 1);
    EXPECT_EQ(get_u32le(left.data() + 4), 3u);
    expect_three_and_writable(path);
}

// A second copy of the program opening the table while the first appends (between its record
// and its count) reads the table as it was, writable; the first then finishes.
TEST_F(InterruptedAppend, SecondInstanceOpensWhileTheFirstAppends)
{
    write_dbase(path, people(3));
    const TableData three = read_dbase(path);
    int pwrites = 0;
    TableData seen;
    bool opened = false;
    set_write_fault_hook([&](const char* call) {
        if (std::strcmp(call, "pwrite") == 0 && ++pwrites == 2) {
            seen = read_dbase(path);
            opened = true;
        }
        return 0;
    });
    HookReset reset;
    dbase_append_record(path, three, person("dee", 4, 8));
    set_write_fault_hook({});
    ASSERT_TRUE(opened);
    EXPECT_EQ(records_of_table(seen), three.records);
    EXPECT_FALSE(seen.read_only) << seen.read_only_reason;
    EXPECT_EQ(seen.open_note, note_for(3));
    EXPECT_EQ(records_of_table(read_dbase(path)), people(4).records);
}

// Tables left so by another program, made here from a table of more records with a smaller
// count: one record past the count is read as counted and stays writable; what an append cannot
// leave is damage, and every change is refused with the file left as it is.
TEST_F(InterruptedAppend, LeftByAnotherProgram)
{
    const std::vector<unsigned char> four = build_dbase(people(4), false);
    const std::vector<unsigned char> five = build_dbase(people(5), false);
    ASSERT_EQ(four.size(), kHeader + 4 * kLength + 1);
    auto counted = [](std::vector<unsigned char> bytes, std::uint32_t count) {
        put_u32le(bytes.data() + 4, count);
        return bytes;
    };
    struct Writable {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    const Writable writable[] = {
        {"one record and the end mark", counted(four, 3)},
        {"one record without an end mark", counted(std::vector<unsigned char>(four.begin(), four.end() - 1), 3)},
        {"one record, then less than a record", [&] {
             std::vector<unsigned char> b = counted(four, 3);
             b.back() = ' ';
             b.insert(b.end(), {'x', 'y', 0x1A});
             return b;
         }()},
    };
    for (const Writable& c : writable) {
        SCOPED_TRACE(c.name);
        put_bytes(path, c.bytes);
        expect_three_and_writable(path);
    }

    struct Damaged {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* reason;   // "" when the table does not open at all
    };
    const Damaged damaged[] = {
        {"two records past the count", counted(five, 3),
         "t.dbf: the file holds more records than the 3 its header counts; the table can be read but not changed"},
        {"a record after the end mark", [&] {
             std::vector<unsigned char> b = counted(four, 3);
             b.insert(b.begin() + static_cast<std::ptrdiff_t>(kHeader + 3 * kLength), 0x1A);
             b.pop_back();
             return b;
         }(),
         "t.dbf: the file holds more records than the 3 its header counts; the table can be read but not changed"},
        {"a count beyond the file", counted(four, 6), ""},
    };
    for (const Damaged& c : damaged) {
        SCOPED_TRACE(c.name);
        put_bytes(path, c.bytes);
        if (*c.reason == 0) {
            EXPECT_THROW(read_dbase(path), EngineError);
            continue;
        }
        TableData t = read_dbase(path);
        EXPECT_EQ(t.record_count(), 3u);
        EXPECT_TRUE(t.read_only);
        EXPECT_EQ(t.read_only_reason, c.reason);
        EXPECT_EQ(t.open_note, "");
        EXPECT_THROW(dbase_append_record(path, t, person("fay", 6, 0.5)), EngineError);
        EXPECT_THROW(dbase_update_record(path, t, 0, person("al", 1, 0.25)), EngineError);
        EXPECT_THROW(execute_statement("alter table \"" + path + "\" add EXTRA char(4)"), EngineError);
        EXPECT_EQ(file_bytes(path), c.bytes);
    }
}
