#pragma once
// The record that lets a change of files be told for this program's own, and be put right when
// its writer was killed.
//
// Every change (FileSetChange, and the replacement of one file) has an id of 12 letters and
// digits. Before it makes any file in a folder it puts there its journal ".vantelo-<id>.change":
// a text that begins "VANTELO CHANGE 1" and names its writer (process, start time, host), made
// whole at once where the file system allows (written unnamed, then linked under its name) and
// locked (flock) by the writer for as long as it lives. The change's own files in the folder
// are ".vantelo-<id>-<n>.new" (the new bytes of step n) and ".vantelo-<id>-<n>.old" (the old
// file of step n while the change may still be undone). A change of several files adds to its
// journals, flushed before its first rename, every step: what it does, its files and the inode
// of its new file, then "end".
//
// tidy_folder looks at the journals of a folder. A journal is the program's own when its name
// has that exact pattern, its owner is this user and it begins with that first line (or is
// empty: a writer killed between making it and writing it, which had made nothing else yet);
// its writer is gone when nobody holds its lock (or, where the file system has no locks, when
// the process it names no longer runs on this host). Only then are the change's own files and
// the journal removed, and a change that had begun its renames is first put right: finished
// when every step can be (each new file in place or still there to be put in place), else
// undone (each old file put back), so that its files are all old or all new. No other file is
// ever removed: a user's ".vantelo-config" stays.
//
// A folder locked by another program (flock on the folder, as scripts do) is waited for as a
// locked table file is: kWaitSeconds, then the write is refused with busy_message.
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vantelo::db {

inline constexpr int kWaitSeconds = 5;

// A file descriptor, closed with the object.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release()
    {
        int f = fd_;
        fd_ = -1;
        return f;
    }

private:
    int fd_;
};

// For the engine's writers: whether the test hook (set_write_fault_hook) makes the writing call
// named `call` fail; errno is then set to its error.
bool fault_injected(const char* call);

// "<name> is being written by another program; nothing was written, try again later".
std::string busy_message(const std::string& path);

// The folder part of a path ("." for a bare name).
std::string folder_of(const std::string& path);

// One step of a change of several files, as its journal records it.
struct JournalStep {
    enum Kind : char { Replace = 'W', Create = 'N', Remove = 'R' };
    Kind kind = Replace;
    std::string target;   // the file the step changes
    std::string temp;     // Replace, Create: the new bytes until they are renamed over target
    std::string backup;   // Replace, Remove: where the old file is kept
    ino_t new_inode = 0;  // Replace, Create: the new file's inode
};

// The journals of one change, one in each folder it makes files in; removed with the object.
class ChangeJournal {
public:
    ChangeJournal();
    ~ChangeJournal();
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    // Puts the journal into folder when it has none yet, first waiting for another program's
    // lock on the folder (busy_message for target). A failure raises `what` with target and the
    // reason ("the folder ... does not exist" when it does not).
    void enter(const std::string& folder, const char* what, const std::string& target);
    // The name of step n's file in folder: ".vantelo-<id>-<n>.<ext>", ext "new" or "old".
    std::string step_file(const std::string& folder, std::size_t n, const char* ext) const;
    // Adds the steps to every journal and flushes them and their folders; false with err set
    // when that fails (nothing is then renamed).
    bool record(const std::vector<JournalStep>& steps, int& err);
    // Removes the journals (once the change's other files are gone).
    void remove() noexcept;
    // Leaves the journals, unlocked, for the next look at their folders to finish with: a file
    // of the change could not be removed.
    void release() noexcept;

private:
    struct Entry {
        std::string folder;
        int fd = -1;
    };
    std::string id_;
    std::vector<Entry> entries_;
};

// Looks at the journals in folder as described above. With a target, a write to it: another
// program's lock on the folder is waited for, then busy_message(target) raised. Without one (a
// read), a locked folder is left alone.
void tidy_folder(const std::string& folder, const std::string* target);

}  // namespace vantelo::db
