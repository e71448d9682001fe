/*
 * Maps between the bytes of file names on the disk and the text windows show. Decoding tries UTF-8
 * first and falls back to GBK through iconv. shown_path decodes a path part by part. native_path
 * rebuilds a shown path from its first part onward: each prefix is checked with lstat, and when
 * the UTF-8 bytes name nothing, the folder built so far is listed to find the entry whose decoded
 * name matches.
 */
#include "platform/ui/file_names.h"

#include <dirent.h>
#include <errno.h>
#include <iconv.h>
#include <sys/stat.h>

#include <QStringDecoder>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <system_error>

namespace vantelo::ui {

namespace {

bool valid_utf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return !utf8.hasError();
}

// GBK bytes as text; a byte sequence GBK does not hold becomes U+FFFD and decoding goes on.
QString from_gbk(const QByteArray& bytes)
{
    // When no GBK converter can be opened, the bytes are read as UTF-8 instead, and Qt replaces
    // what is not valid.
    iconv_t cd = ::iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return QString::fromUtf8(bytes);
    std::unique_ptr<void, int (*)(iconv_t)> closer(cd, ::iconv_close);
    QByteArray out;
    char buf[256];
    char* in = const_cast<char*>(bytes.constData());
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        char* o = buf;
        std::size_t room = sizeof buf;
        // iconv moves in and left past the bytes it converted. E2BIG only means buf is full, so
        // the loop appends buf and goes on from where it stopped.
        const std::size_t r = ::iconv(cd, &in, &left, &o, &room);
        out.append(buf, static_cast<qsizetype>(o - buf));
        // Any other failure (a sequence GBK lacks, or one cut off at the end) puts in one U+FFFD
        // and skips one byte. A lone lead byte at the end thus gives one U+FFFD.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            out.append("\xEF\xBF\xBD");  // U+FFFD for the byte that is not GBK
            ++in;
            --left;
        }
    }
    return QString::fromUtf8(out);
}

bool exists(const std::string& path)
{
    struct stat st;
    // lstat counts a symbolic link as existing even when its target is missing.
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of folder dir whose decoded name is name, or "".
std::string entry_named(const std::string& dir, const QString& name)
{
    // An empty dir means the current folder. If two entries decode to the same text, the first one
    // readdir gives wins.
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
    if (!d) return {};
    while (const dirent* e = ::readdir(d.get())) {
        const QByteArray bytes(e->d_name);
        if (decoded_file_name(bytes) == name) return bytes.toStdString();
    }
    return {};
}

}  // namespace

QString decoded_file_name(const QByteArray& bytes)
{
    // Valid UTF-8 always wins, so GBK bytes that happen to form valid UTF-8 are shown as UTF-8.
    return valid_utf8(bytes) ? QString::fromUtf8(bytes) : from_gbk(bytes);
}

QString shown_path(const std::string& bytes)
{
    // split keeps empty parts, so "/a//b" gives "", "a", "", "b", and join puts every slash back
    // where it was.
    const QList<QByteArray> parts = QByteArray::fromStdString(bytes).split('/');
    QStringList shown;
    for (const QByteArray& p : parts) shown << decoded_file_name(p);
    return shown.join(QLatin1Char('/'));
}

std::string native_path(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    std::string out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (i > 0) out += '/';
        const std::string utf8 = part.toStdString();
        // Empty, "." and ".." parts are kept as typed. out already ends in '/', so after "/a" the
        // part "b" tests "/a/b", and entry_named lists "/a/".
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") || exists(out + utf8)) {
            out += utf8;
            continue;
        }
        const std::string found = entry_named(out, part);
        out += found.empty() ? utf8 : found;
    }
    return out;
}

QString current_folder()
{
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    // A current folder that cannot be read gives an empty string.
    return ec ? QString() : shown_path(cwd.native());
}

}  // namespace vantelo::ui
