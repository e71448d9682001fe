#pragma once
// A folder whose name is GBK bytes, as copied from a Windows archive ("北京": B1 B1 BE A9), made
// at run time in a test's folder, with its path as the program's dialogs show it and as it is
// on the disk. Qt cannot see such a name, so the folder is removed with std::filesystem.
#include <QString>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vantelo::test_support {

// "人口" in GBK bytes, for a file of GBK name.
inline const std::string gbk_renkou = "\xC8\xCB\xBF\xDA";

class GbkFolder {
public:
    explicit GbkFolder(const std::string& parent)
        : native_(parent + "/\xB1\xB1\xBE\xA9"), shown_(QString::fromStdString(parent) + QStringLiteral("/北京"))
    {
        if (!std::filesystem::create_directory(native_)) throw std::runtime_error("cannot make " + native_);
    }
    ~GbkFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(native_, ec);
    }
    GbkFolder(const GbkFolder&) = delete;
    GbkFolder& operator=(const GbkFolder&) = delete;

    // A file of the folder: its path as shown (name in UTF-8) and on the disk (name as bytes).
    QString shown(const QString& name) const { return shown_ + QLatin1Char('/') + name; }
    std::string native(const std::string& name) const { return native_ + "/" + name; }
    const std::string& native_path() const { return native_; }

private:
    std::string native_;
    QString shown_;
};

}  // namespace vantelo::test_support
