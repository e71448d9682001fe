#include "platform/db/change_journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string_view>
#include <thread>

#include "platform/core/errors.h"
#include "platform/db/atomic_file.h"
#include "platform/db/byte_reader.h"

namespace vantelo::db {
namespace {

constexpr std::string_view kPrefix = ".vantelo-";
constexpr std::size_t kIdLength = 12;
constexpr std::string_view kJournalExt = ".change";
constexpr std::string_view kMagic = "VANTELO CHANGE 1\n";
constexpr std::size_t kJournalLimit = std::size_t{1} << 20;

bool alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The id in a name ".vantelo-<id>..." (12 letters or digits), or "" when the name has no such start.
std::string id_in(std::string_view name)
{
    if (name.size() <= kPrefix.size() + kIdLength || name.substr(0, kPrefix.size()) != kPrefix) return {};
    const std::string_view id = name.substr(kPrefix.size(), kIdLength);
    if (!std::all_of(id.begin(), id.end(), alnum)) return {};
    return std::string(id);
}

// The id of a journal's name ".vantelo-<id>.change", else "".
std::string journal_id(std::string_view name)
{
    const std::string id = id_in(name);
    return !id.empty() && name.substr(kPrefix.size() + kIdLength) == kJournalExt ? id : std::string();
}

// The id of a step file's name ".vantelo-<id>-<n>.new" or ".old", else "".
std::string step_file_id(std::string_view name)
{
    const std::string id = id_in(name);
    if (id.empty()) return {};
    std::string_view rest = name.substr(kPrefix.size() + kIdLength);
    if (rest.size() < 6 || rest[0] != '-') return {};
    const std::string_view ext = rest.substr(rest.size() - 4);
    if (ext != ".new" && ext != ".old") return {};
    const std::string_view n = rest.substr(1, rest.size() - 5);
    if (n.empty() || !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; })) return {};
    return id;
}

std::string joined(const std::string& folder, std::string_view name)
{
    return (folder == "/" ? std::string("/") : folder + "/") + std::string(name);
}

std::string absolute_path(const std::string& p)
{
    std::error_code ec;
    const std::filesystem::path a = std::filesystem::absolute(p, ec);
    return ec ? p : a.lexically_normal().string();
}

std::string hex(const std::string& s)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out.empty() ? "-" : out;
}

std::string unhex(const std::string& s)
{
    if (s == "-") return {};
    auto value = [](char c) { return c >= 'a' ? c - 'a' + 10 : c - '0'; };
    std::string out;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) out += static_cast<char>(value(s[i]) * 16 + value(s[i + 1]));
    return out;
}

// When the process pid started (field 22 of /proc/<pid>/stat), or "" when it does not run.
std::string start_time(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 > stat.size()) return {};
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    for (int i = 3; i <= 22 && (fields >> f); ++i) {
    }
    return f;
}

std::string host_name()
{
    char buf[256] = {};
    ::gethostname(buf, sizeof buf - 1);
    return buf;
}

// "writer <pid> <start> <host>": who writes a journal.
std::string writer_line()
{
    const pid_t pid = ::getpid();
    return "writer " + std::to_string(pid) + " " + hex(start_time(pid)) + " " + hex(host_name()) + "\n";
}

// Whether the writer a journal names may still run: on another host it cannot be told.
bool writer_runs(const std::string& pid_text, const std::string& start, const std::string& host)
{
    if (unhex(host) != host_name()) return true;
    const pid_t pid = static_cast<pid_t>(std::atol(pid_text.c_str()));
    if (pid <= 0) return true;
    if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
    return start_time(pid) == unhex(start);
}

enum class FolderLock { Held, Busy, None };

// Takes the lock `how` (LOCK_SH or LOCK_EX) on the folder dirfd: with wait, retrying for
// kWaitSeconds while another program holds it; without, once. None where the file system has
// no locks.
FolderLock lock_folder(int dirfd, int how, bool wait)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(kWaitSeconds);
    for (;;) {
        if (::flock(dirfd, how | LOCK_NB) == 0) return FolderLock::Held;
        if (errno != EWOULDBLOCK && errno != EINTR) return FolderLock::None;
        if (!wait || steady_clock::now() > deadline) return FolderLock::Busy;
        std::this_thread::sleep_for(milliseconds(20));
    }
}

bool write_all(int fd, const std::string& text, int& err)
{
    const char* p = text.data();
    std::size_t n = text.size();
    while (n > 0) {
        if (fault_injected("write")) {
            err = errno;
            return false;
        }
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

int sync_fd(int fd) { return fault_injected("fsync") ? -1 : ::fsync(fd); }

[[noreturn]] void refuse(const char* what, const std::string& target, const std::string& folder, int err)
{
    if (err == ENOENT || err == ENOTDIR)
        throw EngineError(std::string(what) + " " + shown_name(target) + ": the folder " + shown_name(folder) +
                          " does not exist");
    throw EngineError(std::string(what) + " " + shown_name(target) + ": " + std::strerror(err));
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool has_inode(const std::string& path, ino_t ino)
{
    struct stat st;
    return ino != 0 && ::lstat(path.c_str(), &st) == 0 && st.st_ino == ino;
}

// A change that had begun its renames made all old or all new (see the header).
void put_right(const std::vector<JournalStep>& steps)
{
    bool forward = true;
    std::vector<bool> in_place;
    for (const JournalStep& s : steps) {
        bool done = false, ready = false;
        switch (s.kind) {
        case JournalStep::Replace:
            done = has_inode(s.target, s.new_inode);
            ready = exists(s.temp);
            break;
        case JournalStep::Create:
            done = has_inode(s.target, s.new_inode);
            ready = exists(s.temp) && !exists(s.target);
            break;
        case JournalStep::Remove:
            done = !exists(s.target);
            ready = true;
            break;
        }
        in_place.push_back(done);
        forward = forward && (done || ready);
    }
    // Finished in the order of the steps, undone in the reverse order, as the writer would have:
    // every state on the way is one the change itself passes through.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::size_t k = forward ? i : steps.size() - 1 - i;
        const JournalStep& s = steps[k];
        if (forward && !in_place[k]) {
            if (s.kind == JournalStep::Remove) ::unlink(s.target.c_str());
            else if (s.kind == JournalStep::Create)
                ::renameat2(AT_FDCWD, s.temp.c_str(), AT_FDCWD, s.target.c_str(), RENAME_NOREPLACE);
            else ::rename(s.temp.c_str(), s.target.c_str());
        } else if (!forward && in_place[k]) {
            if (s.kind == JournalStep::Create) ::unlink(s.target.c_str());
            else if (exists(s.backup)) ::rename(s.backup.c_str(), s.target.c_str());
        }
    }
    std::vector<std::string> folders;
    for (const JournalStep& s : steps) {
        for (const std::string* f : {&s.temp, &s.backup})
            if (!f->empty()) ::unlink(f->c_str());
        const std::string folder = folder_of(s.target);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    for (const std::string& f : folders) {
        Fd dir(::open(f.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() >= 0) ::fsync(dir.get());
    }
}

// What a journal holds.
struct JournalText {
    std::string pid, start, host;   // its writer
    std::string folder;             // the folder it was written in, as the paths name it
    std::vector<JournalStep> steps;
    bool ended = false;             // the steps are all there: the renames may have begun
};

JournalText parse_journal(const std::string& text)
{
    JournalText j;
    std::istringstream in(text.substr(kMagic.size()));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "writer") {
            words >> j.pid >> j.start >> j.host;
        } else if (word == "folder") {
            words >> word;
            j.folder = unhex(word);
        } else if (word == "step") {
            std::string kind, ino, target, temp, backup;
            if (!(words >> kind >> ino >> target >> temp >> backup) || kind.size() != 1) continue;
            JournalStep s;
            s.kind = static_cast<JournalStep::Kind>(kind[0]);
            s.new_inode = static_cast<ino_t>(std::strtoull(ino.c_str(), nullptr, 10));
            s.target = unhex(target);
            s.temp = unhex(temp);
            s.backup = unhex(backup);
            j.steps.push_back(std::move(s));
        } else if (word == "end") {
            j.ended = true;
        }
    }
    return j;
}

// A path the journal names, moved to where its folder is now (the folder may have been renamed
// or reached by another path since).
std::string rebased(const std::string& path, const std::string& recorded, const std::string& now)
{
    if (path.empty() || recorded.empty()) return path;
    const std::string prefix = recorded == "/" ? "/" : recorded + "/";
    if (path.compare(0, prefix.size(), prefix) != 0) return path;
    return joined(now, path.substr(prefix.size()));
}

// Whether a step of change id names a target beside a journal of that change, and new and old
// files of that change's pattern in the target's folder.
bool names_its_own_files(const JournalStep& s, const std::string& id)
{
    const std::string folder = folder_of(s.target);
    if (s.target.empty() || !exists(joined(folder, std::string(kPrefix) + id + std::string(kJournalExt)))) return false;
    for (const std::string* f : {&s.temp, &s.backup}) {
        if (f->empty()) continue;
        const auto slash = f->find_last_of('/');
        if (folder_of(*f) != folder || step_file_id(std::string_view(*f).substr(slash + 1)) != id) return false;
    }
    return true;
}

// Looks at one journal of the folder (see the header); step_files are the names of its change's
// files in the folder.
void tidy_change(const std::string& folder, int dirfd, const std::string& id, const std::vector<std::string>& step_files)
{
    const std::string name = std::string(kPrefix) + id + std::string(kJournalExt);
    Fd j(::openat(dirfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (j.get() < 0) return;
    struct stat st;
    if (::fstat(j.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
    bool lockable = ::flock(j.get(), LOCK_EX | LOCK_NB) == 0;
    if (!lockable && (errno == EWOULDBLOCK || errno == EINTR)) return;   // its writer is at work
    std::string text(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kJournalLimit), '\0');
    const ssize_t got = ::pread(j.get(), text.data(), text.size(), 0);
    if (got < 0) return;
    text.resize(static_cast<std::size_t>(got));
    if (text.empty()) {
        // Killed between making its journal and writing it: the change had made nothing else.
        if (lockable) ::unlinkat(dirfd, name.c_str(), 0);
        return;
    }
    if (text.compare(0, kMagic.size(), kMagic) != 0) return;
    JournalText journal = parse_journal(text);
    if (!lockable && writer_runs(journal.pid, journal.start, journal.host)) return;
    const std::string here = absolute_path(folder);
    for (JournalStep& s : journal.steps)
        for (std::string* p : {&s.target, &s.temp, &s.backup}) *p = rebased(*p, journal.folder, here);
    // A journal acts only on files beside a journal of its change, through files named for it:
    // the steps of one that names others (copied here from elsewhere, or made up) are not
    // taken, only its own files here removed.
    const bool own = std::all_of(journal.steps.begin(), journal.steps.end(),
                                 [&](const JournalStep& s) { return names_its_own_files(s, id); });
    if (own && journal.ended) put_right(journal.steps);
    for (const std::string& f : step_files) ::unlinkat(dirfd, f.c_str(), 0);
    // The journals of the same change in the other folders it wrote in.
    for (const JournalStep& s : journal.steps) {
        const std::string other = folder_of(s.target);
        if (own && absolute_path(other) != here) ::unlink(joined(other, name).c_str());
    }
    ::unlinkat(dirfd, name.c_str(), 0);
}

}  // namespace

std::string busy_message(const std::string& path)
{
    return shown_name(path) + " is being written by another program; nothing was written, try again later";
}

std::string folder_of(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

ChangeJournal::ChangeJournal()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (std::size_t i = 0; i < kIdLength; ++i) id_ += letters[random() % (sizeof letters - 1)];
}

ChangeJournal::~ChangeJournal() { remove(); }

void ChangeJournal::enter(const std::string& folder, const char* what, const std::string& target)
{
    for (const Entry& e : entries_)
        if (e.folder == folder) return;
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) refuse(what, target, folder, errno);
    // Held while the journal is made, so that a script that locks the folder keeps us out.
    if (lock_folder(dir.get(), LOCK_SH, true) == FolderLock::Busy) throw EngineError(busy_message(target));
    const std::string name = joined(folder, std::string(kPrefix) + id_ + std::string(kJournalExt));
    const std::string text = std::string(kMagic) + writer_line() + "folder " + hex(absolute_path(folder)) + "\n";
    int err = 0;
    // Written unnamed and then linked, the journal never shows without its first line.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::flock(fd, LOCK_EX | LOCK_NB);
        if (!write_all(fd, text, err)) {
            ::close(fd);
            refuse(what, target, folder, err);
        }
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (fault_injected("link") || ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        // Where the file system has no unnamed files (or no links): made by its name, then written.
        fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) refuse(what, target, folder, errno);
        ::flock(fd, LOCK_EX | LOCK_NB);
        if (!write_all(fd, text, err)) {
            ::close(fd);
            ::unlink(name.c_str());
            refuse(what, target, folder, err);
        }
    }
    entries_.push_back(Entry{folder, fd});
}

std::string ChangeJournal::step_file(const std::string& folder, std::size_t n, const char* ext) const
{
    return joined(folder, std::string(kPrefix) + id_ + "-" + std::to_string(n) + "." + ext);
}

bool ChangeJournal::record(const std::vector<JournalStep>& steps, int& err)
{
    std::string text;
    for (const JournalStep& s : steps)
        text += "step " + std::string(1, static_cast<char>(s.kind)) + " " + std::to_string(s.new_inode) + " " +
                hex(absolute_path(s.target)) + " " + hex(s.temp.empty() ? s.temp : absolute_path(s.temp)) + " " +
                hex(s.backup.empty() ? s.backup : absolute_path(s.backup)) + "\n";
    text += "end\n";
    for (const Entry& e : entries_) {
        if (!write_all(e.fd, text, err)) return false;
        if (sync_fd(e.fd) != 0) {
            err = errno;
            return false;
        }
        Fd dir(::open(e.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() < 0 || sync_fd(dir.get()) != 0) {
            err = errno;
            return false;
        }
    }
    return true;
}

void ChangeJournal::remove() noexcept
{
    for (const Entry& e : entries_) {
        ::unlink(joined(e.folder, std::string(kPrefix) + id_ + std::string(kJournalExt)).c_str());
        ::close(e.fd);
    }
    entries_.clear();
}

void ChangeJournal::release() noexcept
{
    for (const Entry& e : entries_) ::close(e.fd);
    entries_.clear();
}

void tidy_folder(const std::string& folder, const std::string* target)
{
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return;
    const FolderLock lock = lock_folder(dir.get(), LOCK_EX, target != nullptr);
    if (lock == FolderLock::Busy) {
        if (target) throw EngineError(busy_message(*target));
        return;
    }
    const int listing = ::dup(dir.get());
    if (listing < 0) return;
    DIR* d = ::fdopendir(listing);
    if (!d) {
        ::close(listing);
        return;
    }
    std::vector<std::string> journals;
    std::map<std::string, std::vector<std::string>> step_files;
    while (dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name.substr(0, kPrefix.size()) != kPrefix) continue;
        if (std::string id = journal_id(name); !id.empty()) journals.push_back(id);
        else if (std::string sid = step_file_id(name); !sid.empty()) step_files[sid].emplace_back(name);
    }
    ::closedir(d);
    for (const std::string& id : journals) tidy_change(folder, dir.get(), id, step_files[id]);
}

}  // namespace vantelo::db
