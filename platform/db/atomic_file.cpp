#include "platform/db/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/core/errors.h"
#include "platform/db/byte_reader.h"
#include "platform/db/change_journal.h"
#include "platform/db/encoding.h"

namespace vantelo::db {
namespace {

WriteFaultHook& fault_hook()
{
    static WriteFaultHook hook;
    return hook;
}

bool faulted(const char* call) { return fault_injected(call); }

ssize_t sys_write(int fd, const void* p, std::size_t n) { return faulted("write") ? -1 : ::write(fd, p, n); }
ssize_t sys_pwrite(int fd, const void* p, std::size_t n, off_t at)
{
    return faulted("pwrite") ? -1 : ::pwrite(fd, p, n, at);
}
int sys_ftruncate(int fd, off_t n) { return faulted("ftruncate") ? -1 : ::ftruncate(fd, n); }
int sys_fsync(int fd) { return faulted("fsync") ? -1 : ::fsync(fd); }
int sys_fdatasync(int fd) { return faulted("fdatasync") ? -1 : ::fdatasync(fd); }
int sys_fchmod(int fd, mode_t m) { return faulted("fchmod") ? -1 : ::fchmod(fd, m); }
int sys_fchown(int fd, uid_t u, gid_t g) { return faulted("fchown") ? -1 : ::fchown(fd, u, g); }
int sys_rename(const char* a, const char* b) { return faulted("rename") ? -1 : ::rename(a, b); }
// A rename onto a name that must still be free: a file another program made there since the
// change began is never replaced (EEXIST). Where the file system cannot tell, a plain rename.
int sys_rename_new(const char* a, const char* b)
{
    if (faulted("rename")) return -1;
    int r = ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_NOREPLACE);
    if (r != 0 && (errno == EINVAL || errno == ENOSYS)) r = ::rename(a, b);
    return r;
}
int sys_link(const char* a, const char* b) { return faulted("link") ? -1 : ::link(a, b); }
int sys_unlink(const char* a) { return faulted("unlink") ? -1 : ::unlink(a); }

[[noreturn]] void fail(const std::string& what, const std::string& path, int err)
{
    throw EngineError(what + " " + shown_name(path) + ": " + std::strerror(err));
}

bool write_all(int fd, const unsigned char* p, std::size_t n)
{
    while (n > 0) {
        ssize_t w = sys_write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool pwrite_all(int fd, const unsigned char* p, std::size_t n, std::size_t at)
{
    while (n > 0) {
        ssize_t w = sys_pwrite(fd, p, n, static_cast<off_t>(at));
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        at += static_cast<std::size_t>(w);
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// A new file of a change for step n (journal.step_file: "new" for the new bytes, "old" for a
// copy of the old ones), in folder: the journal is put there first. A failure raises `what`
// and the target's name with the reason (a missing folder named as such).
int create_step_file(ChangeJournal& journal, std::size_t n, const std::string& folder, std::string& name,
                     const char* what, const std::string& target, const char* ext = "new")
{
    journal.enter(folder, what, target);
    name = journal.step_file(folder, n, ext);
    const int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const int err = errno;
        name.clear();
        fail(what, target, err);
    }
    return fd;
}

int open_folder(const std::string& folder) { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// Writes what produce makes to the temporary file fd and flushes it; false, with err set, when
// a call fails. An exception from produce is passed on.
bool fill_temporary(int fd, const std::function<void(const ByteSink&)>& produce, int& err)
{
    bool ok = true;
    // A large file is handed to the disk while the rest is still being made, so that the
    // flush at the end waits only for its last part (a hint: its failure is not an error, the
    // flush reports any).
    constexpr off_t kStartWriteback = 8 << 20;
    off_t written = 0, handed = 0;
    produce([&](const unsigned char* p, std::size_t n) {
        if (ok && !write_all(fd, p, n)) {
            ok = false;
            err = errno;
        }
        written += static_cast<off_t>(n);
        if (ok && written - handed >= kStartWriteback) {
            ::sync_file_range(fd, handed, written - handed, SYNC_FILE_RANGE_WRITE);
            handed = written;
        }
    });
    if (ok && sys_fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    return ok;
}

// fill_temporary, where a failure (or an exception from produce) closes and removes the
// temporary file tmp and raises, naming target.
void fill_or_discard(int fd, const std::string& tmp, const std::string& target,
                     const std::function<void(const ByteSink&)>& produce)
{
    int err = 0;
    bool ok = false;
    try {
        ok = fill_temporary(fd, produce, err);
    } catch (...) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    if (!ok) {
        ::close(fd);
        ::unlink(tmp.c_str());
        fail("Cannot write file", target, err);
    }
}

// Writes a new file's bytes to the temporary file fd, flushes and closes it, then renames it to
// target and flushes the folder. Any failure removes the temporary file and raises.
void finish_temporary(int fd, const std::string& tmp, const std::string& target, int dirfd,
                      const std::function<void(const ByteSink&)>& produce)
{
    fill_or_discard(fd, tmp, target, produce);
    int err = 0;
    bool ok = true;
    if (::close(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (ok && sys_rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        fail("Cannot write file", target, err);
    }
    // The new file is in place; flushing the folder makes the rename survive a power cut. Its
    // failure is not reported as a failed write, since the file has changed.
    if (dirfd >= 0) sys_fsync(dirfd);
}

// A file of several hard links is not replaced: a new file renamed over one of its names would
// separate them.
void refuse_several_links(const struct stat& st, const std::string& given)
{
    if (st.st_nlink > 1)
        throw EngineError(shown_name(given) + " has " + std::to_string(st.st_nlink) +
                          " hard links; replacing it would separate them, so it was left as it is");
}

// Whether a failed chmod or chown (errno err) says that the file system keeps no permissions or
// owners (FAT, or a share or phone through FUSE): nothing is then lost by writing without them.
// A refusal (EPERM, EACCES) means they exist and would be lost.
bool keeps_no_permissions(int err) { return err == ENOSYS || err == EOPNOTSUPP; }

// A file of the change for the new bytes (step n) of the existing file st (named given in
// messages), with its owner and permissions.
int temporary_like(ChangeJournal& journal, std::size_t n, const struct stat& st, const std::string& given,
                   const std::string& folder, std::string& tmp, const char* ext = "new")
{
    int fd = create_step_file(journal, n, folder, tmp, "Cannot write file", given, ext);
    auto give_up = [&](const char* what) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        throw EngineError(shown_name(given) + ": " + what + " (" + std::strerror(err) + "); it was left as it is");
    };
    struct stat tst;
    if (::fstat(fd, &tst) != 0) give_up("cannot create the new file");
    if ((tst.st_uid != st.st_uid || tst.st_gid != st.st_gid) && sys_fchown(fd, st.st_uid, st.st_gid) != 0 &&
        !keeps_no_permissions(errno))
        give_up("the new file cannot keep the owner of the old one");
    if (sys_fchmod(fd, st.st_mode & 07777) != 0 && !keeps_no_permissions(errno))
        give_up("the new file cannot keep the permissions of the old one");
    return fd;
}

// A file of the change for the bytes of a new file at path (step n).
int temporary_for_new(ChangeJournal& journal, std::size_t n, const std::string& path, const std::string& folder,
                      std::string& tmp)
{
    int fd = create_step_file(journal, n, folder, tmp, "Cannot create file", path);
    if (sys_fchmod(fd, 0644) != 0 && !keeps_no_permissions(errno)) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        fail("Cannot set the permissions of", path, err);
    }
    return fd;
}

thread_local FileSetChange* joined_change = nullptr;

}  // namespace

void set_write_fault_hook(WriteFaultHook hook) { fault_hook() = std::move(hook); }

bool fault_injected(const char* call)
{
    if (!fault_hook()) return false;
    int e = fault_hook()(call);
    if (e == 0) return false;
    errno = e;
    return true;
}

void check_file_name(const std::string& name, const std::string& noun)
{
    const auto slash = name.find_last_of('/');
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    if (file.empty() || file == "." || file == "..")
        throw EngineError("Invalid " + noun + " name (no file name): " + shown_name(name));
    // A name that is not UTF-8 is read as the GBK bytes it then most likely is.
    const std::string text = valid_utf8(name) ? name : decode(name, 936);
    if (has_hidden_character(text))
        throw EngineError("Invalid " + noun + " name (control character): " + shown_name(name));
    if (has_invisible_character(text))
        throw EngineError("Invalid " + noun + " name (invisible character): " + shown_name(name));
}

bool file_exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

void remove_stale_temporaries(const std::string& path) { tidy_folder(folder_of(path), &path); }

void write_file_atomically(const std::string& path, const std::vector<unsigned char>& data, const char* kind)
{
    write_file_atomically_streamed(path, [&](const ByteSink& put) { put(data.data(), data.size()); }, {}, kind);
}

void write_file_atomically_streamed(const std::string& path, const std::function<void(const ByteSink&)>& produce,
                                    const CurrentCheck& check, const char* kind)
{
    if (joined_change) {
        joined_change->write(path, produce, check, kind);
        return;
    }
    FileSetChange change;
    change.write(path, produce, check, kind);
    change.commit();
}

FileChange::FileChange(const std::string& path, const char* kind) : given_(path)
{
    check_file_name(path);
    using namespace std::chrono;
    // A killed writer's change is put right and its files removed before the file is locked:
    // one may be a second link to this very file (an old file kept while a change of several
    // files was made), which would look held by our own lock and then count as a hard link of
    // the file.
    {
        char buf[PATH_MAX];
        if (::realpath(path.c_str(), buf)) tidy_folder(folder_of(buf), &path);
    }
    const auto deadline = steady_clock::now() + seconds(kWaitSeconds);
    for (;;) {
        char buf[PATH_MAX];
        if (!::realpath(path.c_str(), buf)) fail("Cannot open file for writing", path, errno);
        real_ = buf;
        struct stat st;
        if (::stat(real_.c_str(), &st) != 0) fail("Cannot open file for writing", path, errno);
        if (!S_ISREG(st.st_mode))
            throw EngineError(shown_name(path) + " is not a regular file, so it cannot be written as a " + kind);
        Fd fd(::open(real_.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        if (fd.get() < 0) fail("Cannot open file for writing", path, errno);
        if (::fstat(fd.get(), &st_) != 0) fail("Cannot open file for writing", path, errno);
        if (!S_ISREG(st_.st_mode))
            throw EngineError(shown_name(path) + " is not a regular file, so it cannot be written as a " + kind);
        // The superuser may write anything; a file without write permission still means "keep".
        if (::geteuid() == 0 && (st_.st_mode & 0222) == 0) fail("Cannot open file for writing", path, EACCES);
        bool locked = false;
        while (!locked) {
            if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
                locked = true;
            } else if (errno == EWOULDBLOCK || errno == EINTR) {
                if (steady_clock::now() > deadline) throw EngineError(busy_message(path));
                std::this_thread::sleep_for(milliseconds(20));
            } else {
                break;   // a file system without locks: write as before
            }
        }
        // Another writer may have replaced the file while we waited: lock the new one.
        struct stat now;
        if (locked && (::stat(real_.c_str(), &now) != 0 || now.st_ino != st_.st_ino || now.st_dev != st_.st_dev)) {
            if (steady_clock::now() > deadline) throw EngineError(busy_message(path));
            continue;
        }
        fd_ = fd.release();
        break;
    }
    original_size_ = st_.st_size;
}

FileChange::~FileChange()
{
    if (!saved_.empty()) undo();
    if (fd_ >= 0) ::close(fd_);
}

const std::vector<unsigned char>& FileChange::bytes(DeclaredSize declared)
{
    if (read_) return bytes_;
    bytes_.resize(declared_part(fd_, static_cast<std::size_t>(original_size_), declared, given_));
    std::size_t used = 0;
    while (used < bytes_.size()) {
        ssize_t n = ::pread(fd_, bytes_.data() + used, bytes_.size() - used, static_cast<off_t>(used));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("Cannot read file", given_, errno);
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    bytes_.resize(used);
    read_ = true;
    return bytes_;
}

void FileChange::write_at(std::size_t offset, const unsigned char* data, std::size_t size)
{
    Saved s{offset, {}};
    const std::size_t have = static_cast<std::size_t>(original_size_);
    if (offset < have) {
        s.bytes.resize(std::min(size, have - offset));
        std::size_t used = 0;
        while (used < s.bytes.size()) {
            ssize_t n = ::pread(fd_, s.bytes.data() + used, s.bytes.size() - used, static_cast<off_t>(offset + used));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                int err = n < 0 ? errno : EIO;
                undo();
                fail("Cannot read file", given_, err);
            }
            used += static_cast<std::size_t>(n);
        }
    }
    saved_.push_back(std::move(s));
    if (!pwrite_all(fd_, data, size, offset)) {
        int err = errno;
        undo();
        fail("Cannot write file", given_, err);
    }
}

void FileChange::flush()
{
    if (sys_fdatasync(fd_) != 0) {
        int err = errno;
        undo();
        fail("Cannot write file", given_, err);
    }
}

void FileChange::commit()
{
    flush();
    saved_.clear();
}

void FileChange::undo() noexcept
{
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        pwrite_all(fd_, it->bytes.data(), it->bytes.size(), it->offset);
    struct stat st;
    if (::fstat(fd_, &st) == 0 && st.st_size > original_size_) sys_ftruncate(fd_, original_size_);
    sys_fdatasync(fd_);
    saved_.clear();
}

void FileChange::replace(const std::function<void(const ByteSink&)>& produce)
{
    refuse_several_links(st_, given_);
    const std::string folder = folder_of(real_);
    ChangeJournal journal;
    std::string tmp;
    int fd = temporary_like(journal, 0, st_, given_, folder, tmp);
    Fd dir(open_folder(folder));
    finish_temporary(fd, tmp, real_, dir.get(), produce);
}

struct FileSetChange::Step {
    bool removal = false;
    std::string target;                 // the name the step changes (a write: the real file)
    std::string folder;
    std::unique_ptr<FileChange> lock;   // the existing file, locked; none for a new file
    std::string temp;                   // a write: the new bytes, until renamed over target
    int temp_fd = -1;
    ino_t new_inode = 0;                // a write: the inode of the new file
    std::string backup;                 // the old file, once the step is done (or about to be)
    int backup_fd = -1;                 // a copy of it, where the folder takes no hard link
    bool done = false;
};

FileSetChange::FileSetChange() : journal_(std::make_unique<ChangeJournal>()) {}

FileSetChange::~FileSetChange()
{
    if (!committed_) discard();
}

namespace {

// The name a file is known by in one change: its device and inode when it exists (a symbolic
// link followed), else its absolute path.
std::string identity_of(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    std::error_code ec;
    return std::filesystem::absolute(path, ec).lexically_normal().string();
}

}  // namespace

void FileSetChange::write(const std::string& path, const std::vector<unsigned char>& data, const char* kind)
{
    write(path, [&](const ByteSink& put) { put(data.data(), data.size()); }, {}, kind);
}

void FileSetChange::write(const std::string& path, const std::function<void(const ByteSink&)>& produce,
                          const CurrentCheck& check, const char* kind)
{
    check_file_name(path);
    check_not_named(path);
    // First what a killed writer left is put right: that may make or remove this very file.
    remove_stale_temporaries(path);
    Step s;
    struct stat lst;
    if (::lstat(path.c_str(), &lst) == 0) {
        s.lock = std::make_unique<FileChange>(path, kind);
        refuse_several_links(s.lock->st_, path);
        s.target = s.lock->path();
    } else {
        if (errno != ENOENT) fail("Cannot write file", path, errno);
        s.target = path;
    }
    s.folder = folder_of(s.target);
    if (check) check();
    const std::size_t n = steps_.size();
    s.temp_fd = s.lock ? temporary_like(*journal_, n, s.lock->st_, path, s.folder, s.temp)
                       : temporary_for_new(*journal_, n, path, s.folder, s.temp);
    fill_or_discard(s.temp_fd, s.temp, s.target, produce);
    struct stat tst;
    if (::fstat(s.temp_fd, &tst) == 0) s.new_inode = tst.st_ino;
    steps_.push_back(std::move(s));
}

void FileSetChange::remove(const std::string& path)
{
    struct stat lst;
    if (::lstat(path.c_str(), &lst) != 0) {
        if (errno == ENOENT) return;
        fail("Cannot remove file", path, errno);
    }
    check_not_named(path);
    Step s;
    s.removal = true;
    s.lock = std::make_unique<FileChange>(path);
    s.target = path;
    s.folder = folder_of(path);
    journal_->enter(s.folder, "Cannot remove file", path);
    s.backup = journal_->step_file(s.folder, steps_.size(), "old");
    steps_.push_back(std::move(s));
}

void FileSetChange::check_not_named(const std::string& path) const
{
    const std::string id = identity_of(path);
    for (const Step& o : steps_)
        if (identity_of(o.target) == id)
            throw EngineError(shown_name(path) + " would be changed twice in one change; nothing was written");
}

namespace {

// Keeps the old file of a write step at backup (a name of the change) beside it: a second hard
// link, or where the folder takes none a flushed copy (its descriptor in copy_fd). False with
// err set when neither can be made.
bool keep_old_file(ChangeJournal& journal, std::size_t n, const std::string& target, const std::string& folder,
                   const FileChange& lock, int lock_fd, const struct stat& st, const std::string& backup, int& copy_fd,
                   int& err)
{
    if (sys_link(target.c_str(), backup.c_str()) == 0) return true;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK && errno != EXDEV) {
        err = errno;
        return false;
    }
    std::string copy;
    int fd = -1;
    try {
        fd = temporary_like(journal, n, st, lock.path(), folder, copy, "old");
    } catch (const EngineError&) {
        err = errno ? errno : EIO;
        return false;
    }
    bool ok = false;
    try {
        ok = fill_temporary(fd, [&](const ByteSink& put) {
            std::vector<unsigned char> buf(1 << 20);
            for (off_t at = 0;;) {
                ssize_t got = ::pread(lock_fd, buf.data(), buf.size(), at);
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) throw std::system_error(errno, std::generic_category());
                if (got == 0) break;
                put(buf.data(), static_cast<std::size_t>(got));
                at += got;
            }
        }, err);
    } catch (const std::system_error& e) {
        err = e.code().value();
    }
    if (!ok) {
        ::close(fd);
        ::unlink(copy.c_str());
        return false;
    }
    copy_fd = fd;
    return true;
}

}  // namespace

void FileSetChange::commit()
{
    // A change of several files is recorded, with the names its old files will be kept under,
    // before its first rename: a kill between two renames is then put right by the next read
    // or write in the folder. One rename needs no record.
    const bool several = steps_.size() > 1;
    if (several) {
        std::vector<JournalStep> record;
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            Step& s = steps_[i];
            if (s.removal || s.lock) s.backup = journal_->step_file(s.folder, i, "old");
            JournalStep j;
            j.kind = s.removal ? JournalStep::Remove : s.lock ? JournalStep::Replace : JournalStep::Create;
            j.target = s.target;
            j.temp = s.temp;
            j.backup = s.backup;
            j.new_inode = s.new_inode;
            record.push_back(std::move(j));
        }
        int err = 0;
        if (!journal_->record(record, err)) {
            const std::string target = steps_.front().target;
            discard();
            committed_ = true;
            fail("Cannot write file", target, err);
        }
    }
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        Step& s = steps_[i];
        int err = 0;
        bool ok = true;
        if (s.removal) {
            if (sys_rename(s.target.c_str(), s.backup.c_str()) != 0) {
                ok = false;
                err = errno;
            }
        } else {
            // The old file is kept while the change may still be undone.
            if (s.lock && several)
                ok = keep_old_file(*journal_, i, s.target, s.folder, *s.lock, s.lock->fd_, s.lock->st_, s.backup,
                                   s.backup_fd, err);
            if (ok && (s.lock ? sys_rename(s.temp.c_str(), s.target.c_str())
                              : sys_rename_new(s.temp.c_str(), s.target.c_str())) != 0) {
                ok = false;
                err = errno;
            }
        }
        if (!ok) {
            const std::string what = s.removal ? "Cannot remove file" : "Cannot write file";
            const std::string target = s.target;
            undo(i);
            discard();
            committed_ = true;
            fail(what, target, err);
        }
        s.done = true;
        s.temp.clear();
    }
    committed_ = true;
    // Every step is in place. Flushing the folders makes the renames survive a power cut; the
    // old files go, then the record. Neither failure is reported, since the files have changed.
    flush_folders(true);
    bool removed = true;
    for (Step& s : steps_) {
        if (!s.backup.empty() && sys_unlink(s.backup.c_str()) != 0) removed = false;
        if (s.backup_fd >= 0) ::close(s.backup_fd);
        if (s.temp_fd >= 0) ::close(s.temp_fd);
        s.backup_fd = s.temp_fd = -1;
    }
    steps_.clear();
    // An old file that could not be removed is left, with the record, to the next read or write
    // in its folder.
    if (removed) journal_->remove();
    else journal_->release();
}

void FileSetChange::undo(std::size_t done) noexcept
{
    while (done > 0) {
        Step& d = steps_[--done];
        if (!d.done) continue;
        if (!d.backup.empty()) {
            ::rename(d.backup.c_str(), d.target.c_str());
            d.backup.clear();
        } else {
            ::unlink(d.target.c_str());   // a file that was new
        }
        d.done = false;
    }
    flush_folders(false);
}

void FileSetChange::flush_folders(bool hooked) noexcept
{
    std::vector<std::string> folders;
    for (const Step& s : steps_)
        if (std::find(folders.begin(), folders.end(), s.folder) == folders.end()) folders.push_back(s.folder);
    for (const std::string& f : folders) {
        Fd dir(open_folder(f));
        if (dir.get() >= 0) hooked ? sys_fsync(dir.get()) : ::fsync(dir.get());
    }
}

void FileSetChange::discard() noexcept
{
    for (Step& s : steps_) {
        if (s.temp_fd >= 0) ::close(s.temp_fd);
        if (!s.temp.empty()) ::unlink(s.temp.c_str());
        if (s.backup_fd >= 0) ::close(s.backup_fd);
        if (!s.done && !s.backup.empty()) ::unlink(s.backup.c_str());
        s.temp_fd = s.backup_fd = -1;
    }
    steps_.clear();
    journal_->remove();
}

void write_files_atomically(const std::vector<FileBytesToWrite>& files, const char* kind)
{
    FileSetChange own;
    FileSetChange& change = joined_change ? *joined_change : own;
    for (const FileBytesToWrite& f : files) change.write(f.path, f.bytes, kind);
    if (&change == &own) own.commit();
}

JoinedWrites::JoinedWrites(FileSetChange& change) : previous_(joined_change) { joined_change = &change; }
JoinedWrites::~JoinedWrites() { joined_change = previous_; }

}  // namespace vantelo::db
