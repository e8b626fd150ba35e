// The list of the game folder's level files, without the window: which files it offers, in
// which order, and by which names.
#include "game/level_file_list.h"

#include "core/file_names.h"

#include "tests/common/hostile_files.h"
#include "tests/support/scratch_folder.h"

#include <QFile>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nestwright {
namespace {

using test_support::ScratchFolder;

class LevelFileList : public ::testing::Test {
  protected:
    // A file of `name` (the program's form of a name) holding `bytes`.
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_folder.path() / path_from_name(name), std::ios::binary) << bytes;
    }
    void write_level_file(const std::string& name) const {
        write(name, "[levels]\r\nVersion=102\r\n");
    }

    std::vector<QString> shown() const {
        std::vector<QString> names;
        for (const ListedFile& file : level_files_in(m_folder.path())) {
            names.push_back(file.shown);
        }
        return names;
    }

    ScratchFolder m_folder{"level-file-list"};
};

std::vector<QString> texts(std::initializer_list<const char*> names) {
    std::vector<QString> result;
    for (const char* name : names) {
        result.push_back(QString::fromUtf8(name));
    }
    return result;
}

TEST_F(LevelFileList, OffersTheLevelFilesAloneAndLeavesOutTheTestFile) {
    write("a.txt", "[LEVELS]\r\n");
    write("B.txt", "[Levels]");        // the 8 bytes alone
    write("c.TXT", "[levels] and on"); // the suffix in any case
    write(".hidden.txt", "[levels]\r\n");
    write("notes.txt", "some notes\r\n");
    write("short.txt", "[lev");
    write("blanks.txt", " [levels]\r\n");
    write("bom.txt", "\xef\xbb\xbf[levels]\r\n");
    write("levels.txt.bak", "[levels]\r\n");
    write("levels", "[levels]\r\n");
    write_level_file("temp.txt");
    write_level_file("TEMP.TXT");
    std::filesystem::create_directory(m_folder / "folder.txt");

    EXPECT_EQ(shown(), texts({".hidden.txt", "a.txt", "B.txt", "c.TXT"}));
}

// The order of the shown names without regard to case, then with it; ASCII names take a
// shortcut of their own to it, so they are mixed here with names that do not.
// On Windows names alike but for case are one name, so only one of each pair is made there.
TEST_F(LevelFileList, ListsInTheOrderOfTheNamesWhateverTheirCase) {
#ifdef _WIN32
    constexpr bool kCaseMakesTwoNames = false;
#else
    constexpr bool kCaseMakesTwoNames = true;
#endif
    const char* const upper_a = kCaseMakesTwoNames ? "A.txt" : nullptr;
    const char* const lower_ete = kCaseMakesTwoNames ? "\xc3\xa9t\xc3\xa9.txt" : nullptr;
    std::vector<const char*> made = {
        "b.txt", "a.txt",  upper_a, "_x.txt", lower_ete, "Z.txt", "\xc3\x89T\xc3\x89.txt",
        "f.txt", "10.txt", "9.txt"};
    std::vector<const char*> listed = {"10.txt", "9.txt", "_x.txt",
                                       upper_a,  "a.txt", "b.txt",
                                       "f.txt",  "Z.txt", "\xc3\x89T\xc3\x89.txt",
                                       lower_ete};
    std::erase(made, nullptr);
    std::erase(listed, nullptr);
    for (const char* name : made) {
        write_level_file(name);
    }
    std::vector<QString> expected;
    for (const char* name : listed) {
        expected.push_back(QString::fromUtf8(name));
    }
    EXPECT_EQ(shown(), expected);
}

TEST_F(LevelFileList, AnEmptyOrMissingFolderListsNothing) {
    EXPECT_TRUE(level_files_in(m_folder.path()).empty());
    EXPECT_TRUE(level_files_in(m_folder / "missing").empty());
}

#ifndef _WIN32
// Names are the system's bytes: one that is no UTF-8 shows with a replacement character and
// is still read by its own bytes; two that show alike keep their own files, in byte order.
TEST_F(LevelFileList, NamesThatAreNoUtf8KeepTheirBytes) {
    write_level_file("lat\xe9.txt");
    write_level_file("lat\xe8.txt");
    write_level_file("lat.txt");

    const std::vector<ListedFile> listed = level_files_in(m_folder.path());
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].name, "lat.txt");
    EXPECT_EQ(listed[1].name, "lat\xe8.txt");
    EXPECT_EQ(listed[2].name, "lat\xe9.txt");
    EXPECT_EQ(listed[1].shown, QFile::decodeName("lat\xe8.txt"));
    EXPECT_EQ(listed[1].shown, listed[2].shown);
    EXPECT_NE(listed[1].shown.toUtf8(), QByteArray("lat\xe8.txt")) << "no text spells it";
}

// What is no regular file at a level file's name: a link is looked through, a named pipe is
// neither waited for nor listed.
TEST_F(LevelFileList, FollowsLinksToFilesAndNeverWaitsForAPipe) {
    write_level_file("real.txt");
    std::filesystem::create_symlink("real.txt", m_folder / "link.txt");
    std::filesystem::create_symlink("missing.txt", m_folder / "dangling.txt");
    std::filesystem::create_directory_symlink(".", m_folder / "self.txt");
    hostile::UnwrittenFifo fifo(m_folder / "pipe.txt");
    ASSERT_TRUE(fifo.made());

    EXPECT_EQ(shown(), texts({"link.txt", "real.txt"}));
    fifo.release();
    EXPECT_FALSE(fifo.rescued()) << "the list waited for a writer of the pipe";
}
#endif

} // namespace
} // namespace nestwright
