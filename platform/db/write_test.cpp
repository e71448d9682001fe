#include "platform/db/write_test.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace vantelo::db {

std::string write_refusal(const std::string& path)
{
    char real[PATH_MAX];
    if (!::realpath(path.c_str(), real)) return "the file cannot be written (" + std::string(std::strerror(errno)) + ")";
    const int fd = ::open(real, O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return "the file cannot be written (" + std::string(std::strerror(errno)) + ")";
    struct stat st {};
    const bool stat_ok = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (stat_ok && ::geteuid() == 0 && (st.st_mode & 0222) == 0)
        return "the file cannot be written (" + std::string(std::strerror(EACCES)) + ")";
    std::string folder(real);
    const std::size_t slash = folder.rfind('/');
    folder = slash == 0 ? std::string("/") : folder.substr(0, slash);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0)
        return "the folder cannot be written (" + std::string(std::strerror(errno)) + ")";
    return {};
}

}  // namespace vantelo::db
