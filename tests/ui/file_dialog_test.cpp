// The program's open and save dialog: folders and files whose names are GBK bytes are listed
// and chosen like any other, and the chosen path names the file on the disk.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ui/file_dialog.h"
#include "platform/ui/file_names.h"
#include "platform/ui/scripted_services.h"

using namespace vantelo::ui;

namespace {

// "人口" and "北京" in GBK bytes, as a Windows archive holds them.
const std::string gbk_file = "\xC8\xCB\xBF\xDA.db";
const std::string gbk_folder = "\xB1\xB1\xBE\xA9";

void touch(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0) << path;
    ::close(fd);
}

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        base = dir.path().toStdString();
        ASSERT_EQ(::mkdir((base + "/" + gbk_folder).c_str(), 0755), 0);
        touch(base + "/" + gbk_folder + "/" + gbk_file);
        touch(base + "/" + gbk_file);
        touch(base + "/utf8名.DB");
        touch(base + "/other.dbf");
        touch(base + "/notes.txt");
    }
    // Qt cannot see names that are not UTF-8, so the temporary folder cannot remove them.
    void TearDown() override
    {
        std::filesystem::remove_all(base + "/" + gbk_folder);
        std::filesystem::remove(base + "/" + gbk_file);
    }
    // The names listed: the folders first, then the files, each part sorted.
    static QStringList sorted_parts(const QStringList& names, int folders)
    {
        QStringList a = names.mid(0, folders), b = names.mid(folders);
        a.sort();
        b.sort();
        return a + b;
    }
    QTemporaryDir dir;
    std::string base;
    ScopedScriptedServices svc;
};

TEST_F(FileDialogTest, GbkNamesAreDecodedAndMappedBack)
{
    EXPECT_EQ(decoded_file_name(QByteArray::fromStdString(gbk_file)), QString("人口.db"));
    EXPECT_EQ(decoded_file_name("utf8名.DB"), QString("utf8名.DB"));
    const QString shown = dir.filePath("北京/人口.db");
    EXPECT_EQ(native_path(shown), base + "/" + gbk_folder + "/" + gbk_file);
    EXPECT_EQ(shown_path(base + "/" + gbk_folder + "/" + gbk_file), shown);
    // A name not made yet in a GBK folder keeps its UTF-8 bytes.
    EXPECT_EQ(native_path(dir.filePath("北京/新表.DB")), base + "/" + gbk_folder + "/新表.DB");
}

TEST_F(FileDialogTest, ListsGbkFoldersAndFilesOfTheChosenType)
{
    FileDialogState state;
    state.filter = "*.db|*.db|*.dbf|*.dbf";
    state.initial_dir = dir.path();
    FileDialog d(nullptr, state, FileDialog::Mode::Open);
    EXPECT_EQ(d.folder(), dir.path());
    EXPECT_EQ(sorted_parts(d.listed_names(), 1), sorted_parts({"北京", "人口.db", "utf8名.DB"}, 1));
    d.FilterBox->setCurrentIndex(1);
    EXPECT_EQ(d.listed_names(), (QStringList{"北京", "other.dbf"}));
    d.FilterBox->setCurrentIndex(0);
    // Into the GBK folder by its name, then its table chosen.
    d.FileNameEdit->setText("北京");
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Rejected);  // still open, now in the folder
    EXPECT_EQ(d.folder(), dir.filePath("北京"));
    EXPECT_EQ(d.listed_names(), QStringList{"人口.db"});
    d.FileNameEdit->setText("人口.db");
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    d.write_back(state);
    EXPECT_EQ(state.file_name, dir.filePath("北京/人口.db"));
    struct stat st;
    EXPECT_EQ(::stat(native_path(state.file_name).c_str(), &st), 0);
}

// Started in a folder of GBK name with nothing chosen yet, the dialog opens in that folder.
TEST_F(FileDialogTest, StartsInACurrentFolderOfGbkName)
{
    const std::filesystem::path before = std::filesystem::current_path();
    ASSERT_EQ(::chdir((base + "/" + gbk_folder).c_str()), 0);
    EXPECT_EQ(current_folder(), dir.filePath("北京"));
    FileDialogState state;
    state.filter = "*.db|*.db";
    FileDialog d(nullptr, state, FileDialog::Mode::Open);
    std::filesystem::current_path(before);
    EXPECT_EQ(d.folder(), dir.filePath("北京"));
    EXPECT_EQ(d.listed_names(), QStringList{"人口.db"});
}

TEST_F(FileDialogTest, SaveAddsTheChosenTypesExtensionAndOpenNeedsAFile)
{
    FileDialogState state;
    state.filter = "DB|*.DB|DBF|*.dbf";
    state.default_ext = "DB";
    state.initial_dir = dir.path();
    state.confirm_overwrite = false;
    const struct {
        const char* typed;
        int filter;
        const char* chosen;
    } cases[] = {{"a", 1, "a.DB"}, {"b", 2, "b.dbf"}, {"c.DB", 2, "c.DB"}, {"北京/新", 2, "北京/新.dbf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        FileDialog d(nullptr, state, FileDialog::Mode::Save);
        d.FilterBox->setCurrentIndex(c.filter - 1);
        d.FileNameEdit->setText(c.typed);
        d.accept();
        ASSERT_EQ(d.result(), QDialog::Accepted);
        FileDialogState out = state;
        d.write_back(out);
        EXPECT_EQ(out.file_name, dir.filePath(c.chosen));
        EXPECT_EQ(out.filter_index, c.filter);
    }
    FileDialog open(nullptr, state, FileDialog::Mode::Open);
    open.FileNameEdit->setText("missing.db");
    open.accept();
    EXPECT_EQ(open.result(), QDialog::Rejected);
    EXPECT_EQ(svc.message_texts(), QStringList{"找不到文件 " + dir.filePath("missing.db") + "."});
}

}  // namespace
