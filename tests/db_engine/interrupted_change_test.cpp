// A change of several files killed between its renames is put right by the next read or write
// in its folder: every file old, or every file new. What that next access removes is only what
// a killed writer of this program left; files of the user named alike stay. A folder locked by
// another program is waited for a few seconds, then the write is refused with a message.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/atomic_file.h"
#include "platform/db/dataset.h"
#include "platform/db/table_files.h"
#include "tests/db_common/fault_trials.h"
#include "tests/db_common/limited_child.h"
#include "tests/db_engine/engine_test_util.h"

namespace vantelo::db {
namespace {

using testing_util::put_file;
using testing_util::q;
using testing_util::ScratchDir;

// The files of a folder with their bytes ("name=bytes" in name order), the hidden ones and the
// table t.db (read by the next access, no part of any change here) left out.
std::string folder_state(const ScratchDir& dir)
{
    std::string out;
    for (const std::string& name : dir.files())
        if (name[0] != '.' && name != "t.db") out += name + "=" + testing_util::file_bytes(dir.path(name)) + ";";
    return out;
}

// The next access to the folder after a kill, each as the program makes it.
struct Access {
    const char* name;
    std::function<void(const ScratchDir& dir)> run;
};

const std::vector<Access>& accesses()
{
    static const std::vector<Access> list = {
        {"the next write", [](const ScratchDir& dir) { write_file_atomically(dir.path("other.txt"), {'o'}); }},
        {"the next read of a table", [](const ScratchDir& dir) { read_table(ResolvedTable{dir.path("t.db"), TableFormat::Paradox}); }},
    };
    return list;
}

// One change of several files, killed in a child process at each of its writing calls in turn
// (every rename among them), then the next access to the folder: the set is all old or all new,
// and nothing the killed writer made is left behind.
void kill_at_every_call(const std::function<void(const ScratchDir&)>& setup, const std::function<void(const ScratchDir&)>& change)
{
    test_common::HookReset reset;
    std::string before, after;
    std::vector<std::string> calls;
    {
        ScratchDir dir;
        setup(dir);
        before = folder_state(dir);
        calls = test_common::writing_calls([&] { change(dir); });
        after = folder_state(dir);
        ASSERT_NE(before, after);
    }
    int renames_killed = 0;
    for (const Access& next : accesses()) {
        for (int n = 1; n <= static_cast<int>(calls.size()); ++n) {
            const std::string where = std::string(next.name) + " after a kill at call " + std::to_string(n) + " (" +
                                      calls[static_cast<std::size_t>(n - 1)] + ")";
            SCOPED_TRACE(where);
            ScratchDir dir;
            setup(dir);
            const test_common::FaultRun run =
                test_common::run_in_child(test_common::raising_command([&] { change(dir); }), n, 0, true, where);
            ASSERT_TRUE(run.killed);
            renames_killed += calls[static_cast<std::size_t>(n - 1)] == "rename" ? 1 : 0;
            next.run(dir);
            std::string now = folder_state(dir);
            // The next access's own file is no part of the set.
            const auto other = now.find("other.txt=o;");
            if (other != std::string::npos) now.erase(other, std::string("other.txt=o;").size());
            EXPECT_TRUE(now == before || now == after) << now << "\nbefore: " << before << "\nafter: " << after;
            EXPECT_EQ(test_common::temporaries_in(dir.dir()), std::vector<std::string>{});
        }
    }
    EXPECT_GT(renames_killed, 0);
}

void put_table(const ScratchDir& dir) { testing_util::create_age_table(dir.path("t.db"), 2); }

// A change of four steps: a file replaced, one removed, one made new, one more replaced.
TEST(InterruptedChange, AKilledChangeOfSeveralFilesIsFinishedOrUndone)
{
    kill_at_every_call(
        [](const ScratchDir& dir) {
            put_table(dir);
            put_file(dir.path("a.txt"), "old a");
            put_file(dir.path("gone.txt"), "old gone");
            put_file(dir.path("z.txt"), "old z");
        },
        [](const ScratchDir& dir) {
            FileSetChange change;
            change.write(dir.path("a.txt"), {'n', 'e', 'w', ' ', 'a'});
            change.remove(dir.path("gone.txt"));
            change.write(dir.path("b.txt"), {'n', 'e', 'w', ' ', 'b'});
            change.write(dir.path("z.txt"), {'n', 'e', 'w', ' ', 'z'});
            change.commit();
        });
}

// The same where the folder takes no hard link (the old files are kept as copies).
TEST(InterruptedChange, AKilledChangeWithoutHardLinksIsFinishedOrUndone)
{
    const auto change = [](const ScratchDir& dir) {
        FileSetChange c;
        c.write(dir.path("a.txt"), {'n', 'e', 'w', ' ', 'a'});
        c.write(dir.path("z.txt"), {'n', 'e', 'w', ' ', 'z'});
        c.commit();
    };
    // The fault seam makes every link fail as on a file system without them; the kill still
    // falls at the nth writing call.
    test_common::HookReset reset;
    ScratchDir probe;
    put_file(probe.path("a.txt"), "old a");
    put_file(probe.path("z.txt"), "old z");
    std::vector<std::string> calls;
    set_write_fault_hook([&](const char* call) {
        calls.emplace_back(call);
        return std::string(call) == "link" ? EPERM : 0;
    });
    change(probe);
    set_write_fault_hook({});
    EXPECT_EQ(folder_state(probe), "a.txt=new a;z.txt=new z;");
    for (int n = 1; n <= static_cast<int>(calls.size()); ++n) {
        SCOPED_TRACE("killed at call " + std::to_string(n) + " (" + calls[static_cast<std::size_t>(n - 1)] + ")");
        ScratchDir dir;
        put_file(dir.path("a.txt"), "old a");
        put_file(dir.path("z.txt"), "old z");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int count = 0;
            set_write_fault_hook([&](const char* call) {
                if (++count == n) ::raise(SIGKILL);
                return std::string(call) == "link" ? EPERM : 0;
            });
            try {
                change(dir);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        write_file_atomically(dir.path("other.txt"), {'o'});
        const std::string now = folder_state(dir);
        EXPECT_TRUE(now == "a.txt=old a;other.txt=o;z.txt=old z;" || now == "a.txt=new a;other.txt=o;z.txt=new z;") << now;
        EXPECT_EQ(test_common::temporaries_in(dir.dir()), std::vector<std::string>{});
    }
}

// A text copy onto an earlier one: its data file and its schema are both old or both new.
TEST(InterruptedChange, AKilledTextCopyLeavesDataAndSchemaTogether)
{
    kill_at_every_call(
        [](const ScratchDir& dir) {
            put_table(dir);
            put_file(dir.path("out.txt"), "old data");
            put_file(dir.path("out.sch"), "old schema");
        },
        [](const ScratchDir& dir) {
            Dataset src, dst;
            src.set_table_name(dir.path("t.db"));
            dst.set_table_name(dir.path("out.txt"));
            dst.set_table_type(TableType::Ascii);
            BatchMove move;
            move.source = &src;
            move.destination = &dst;
            move.execute();
        });
}

// The journal's form, as a test writes one by hand: a path as lower-case hex digits.
std::string hex(const std::string& s)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) out += std::string(1, digits[c >> 4]) + digits[c & 15];
    return out;
}

// A journal whose steps name files outside its folder (one copied from elsewhere, or made up)
// never changes them: only its own files beside it go.
TEST(InterruptedChange, AJournalNamingFilesElsewhereTouchesNone)
{
    ScratchDir dir;
    std::filesystem::create_directory(dir.path("tables"));
    std::filesystem::create_directory(dir.path("elsewhere"));
    const std::string keep = dir.path("elsewhere/keep.txt");
    put_file(keep, "mine");
    const std::string id = "abcdefghijkl";
    const std::string journal = dir.path("tables/.vantelo-" + id + ".change");
    put_file(journal, "VANTELO CHANGE 1\nwriter 1 - -\nfolder " + hex(dir.path("tables")) + "\nstep R 0 " + hex(keep) +
                          " - " + hex(dir.path("elsewhere/.vantelo-" + id + "-0.old")) + "\nend\n");
    put_file(dir.path("tables/.vantelo-" + id + "-1.new"), "x");
    write_file_atomically(dir.path("tables/other.txt"), {'o'});
    EXPECT_EQ(testing_util::file_bytes(keep), "mine");
    EXPECT_FALSE(std::filesystem::exists(journal));
    EXPECT_EQ(test_common::temporaries_in(dir.path("tables")), std::vector<std::string>{});
}

// Files of the user named like the program's temporaries are never removed by a write beside
// them, whether or not anybody holds them, read-only or not.
TEST(TemporaryFiles, FilesOfTheUserNamedLikeTemporariesStay)
{
    ScratchDir dir;
    const std::string path = dir.path("t.db");
    testing_util::create_age_table(path, 3);
    const std::vector<std::string> theirs = {".vantelo-config", ".vantelo-backup", ".vantelo-dead01", ".vantelo-ab12CD",
                                             ".vantelo-x1.change", ".vantelo-abc.new"};
    for (const std::string& name : theirs) put_file(dir.path(name), "mine");
    ASSERT_EQ(::chmod(dir.path(".vantelo-backup").c_str(), 0444), 0);
    execute_statement("alter table " + q(path) + " add X integer");
    Dataset ds;
    ds.set_table_name(path);
    ds.open();
    ds.edit();
    ds.field(0).set_as_integer(9);
    ds.post();
    ds.close();
    write_file_atomically(dir.path("other.txt"), {'o'});
    for (const std::string& name : theirs) EXPECT_EQ(testing_util::file_bytes(dir.path(name)), "mine") << name;
}

// A folder locked by another program (flock on the folder, as a script does) holds a write for
// a few seconds at most, as a lock on the table file does; then the write is refused with the
// same message and nothing changes. The writes run in a child process under a time limit, so
// that a write that waits for ever ends the test instead of hanging it.
TEST(TemporaryFiles, AFolderLockedByAnotherProgramIsGivenUp)
{
    ScratchDir dir;
    const std::string path = dir.path("t.db");
    testing_util::create_age_table(path, 3);
    const std::string bytes = testing_util::file_bytes(path);
    struct Case {
        const char* name;
        std::string target;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"a rewrite", path, [&] { execute_statement("alter table " + q(path) + " add X integer"); }},
        {"a new table", dir.path("new.db"), [&] { testing_util::create_age_table(dir.path("new.db"), 1); }},
        {"a text file", dir.path("out.txt"), [&] { write_file_atomically(dir.path("out.txt"), {'x'}, "text file"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int folder = ::open(dir.dir().c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(folder, 0);
        ASSERT_EQ(::flock(folder, LOCK_EX), 0);
        test_common::ChildLimits limits;
        limits.seconds = 30;
        const test_common::ChildResult r = test_common::run_limited(
            [&] {
                c.run();
                return std::string("written");
            },
            limits);
        ::close(folder);
        EXPECT_TRUE(r.answered) << r.ending;
        EXPECT_EQ(r.text, c.target + " is being written by another program; nothing was written, try again later");
        EXPECT_EQ(testing_util::file_bytes(path), bytes);
        EXPECT_EQ(dir.files(), (std::vector<std::string>{"t.db"}));
    }
}

}  // namespace
}  // namespace vantelo::db
