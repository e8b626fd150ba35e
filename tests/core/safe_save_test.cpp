// The safe save against what a careless or hostile user puts in its way: files of other
// users, folders that take no new file, extended attributes and access lists, files of
// several names, temporary files left by saves that no longer run, and paths near the
// system's limit.
#include "core/level_file.h"
#include "core/level_file_reader.h"
#include "core/native_write.h"
#include "tests/core/test_support.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#endif

using namespace nestwright;
using namespace nestwright::test_support;
namespace fs = std::filesystem;

namespace {

class SafeSave : public InTempFolder {
  protected:
    static LevelSet sample_set(int count, unsigned seed = 11) {
        std::mt19937 rng(seed);
        return random_set(rng, count);
    }
};

// The temporary files of saves in the working folder: ".nestwright-", twelve letters and
// digits, ".tmp".
std::set<std::string> temporaries() {
    std::set<std::string> found;
    for (const std::string& name : folder_listing()) {
        if (native::is_temporary_name(name)) {
            found.insert(name);
        }
    }
    return found;
}

#ifndef _WIN32
std::string errno_text() {
    return std::generic_category().message(errno);
}
#endif

// --- Other users: a save is refused where writing the file in place would be --------------

#ifndef _WIN32
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// Why this process cannot act as another user; empty when it can.
std::string why_not_another_user() {
    return ::geteuid() == 0 ? std::string()
                            : "only root can act as another user here (this is uid " +
                                  std::to_string(::geteuid()) + ")";
}

// Runs `act` in a child process as the user nobody, with no group but its own, and gives
// back what it returned.
std::string as_nobody(const std::function<std::string()>& act) {
    int channel[2];
    if (::pipe(channel) != 0) {
        ADD_FAILURE() << "pipe: " << errno_text();
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string result = "\1cannot become nobody";
        if (::setgroups(0, nullptr) == 0 && ::setgid(kNogroup) == 0 && ::setuid(kNobody) == 0) {
            result = act();
        }
        (void)!::write(channel[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char piece[4096];
    for (ssize_t got; (got = ::read(channel[0], piece, sizeof piece)) > 0;) {
        result.append(piece, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save as nobody crashed";
    EXPECT_NE(result.rfind('\1', 0), 0u) << result.substr(1);
    return result;
}

struct FileFacts {
    std::string bytes;
    uid_t owner = 0;
    ino_t file_number = 0;
};

FileFacts facts_of(const std::string& name) {
    struct stat facts {};
    EXPECT_EQ(::stat(name.c_str(), &facts), 0) << name;
    return {read_file_bytes(name), facts.st_uid, facts.st_ino};
}

void make_file(const std::string& name, uid_t owner, gid_t group, mode_t mode) {
    write_file_bytes(name, "[levels]\r\nthe earlier file\r\n");
    ASSERT_EQ(::chown(name.c_str(), owner, group), 0) << errno_text();
    ASSERT_EQ(::chmod(name.c_str(), mode), 0) << errno_text();
}
#endif

#ifdef __linux__
// The bytes of a POSIX access list as the system.posix_acl_access attribute holds them:
// the owner's, the named users', the owning group's, the mask's and the others' entries.
std::string access_list(unsigned owner, const std::vector<std::pair<uid_t, unsigned>>& users,
                        unsigned group, unsigned mask, unsigned others) {
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF); // little-endian, always
        }
    };
    const auto entry = [&put](unsigned tag, unsigned permissions, std::uint32_t id) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    };
    constexpr std::uint32_t kNoId = 0xFFFFFFFFu;
    put(2, 4); // the format's version
    entry(0x01, owner, kNoId);
    for (const auto& [user, permissions] : users) {
        entry(0x02, permissions, user);
    }
    entry(0x04, group, kNoId);
    entry(0x10, mask, kNoId);
    entry(0x20, others, kNoId);
    return bytes;
}

std::string set_attribute(const std::string& file, const std::string& name,
                          const std::string& value) {
    return ::setxattr(file.c_str(), name.c_str(), value.data(), value.size(), 0) == 0
               ? std::string()
               : "this file system keeps no attribute " + name + ": " + errno_text();
}

// Every extended attribute of `file` and its value.
std::map<std::string, std::string> attributes_of(const std::string& file) {
    std::map<std::string, std::string> found;
    std::vector<char> names(65536);
    const ssize_t size = ::listxattr(file.c_str(), names.data(), names.size());
    for (ssize_t at = 0; at < size;
         at += static_cast<ssize_t>(std::strlen(names.data() + at)) + 1) {
        const std::string name(names.data() + at);
        std::string value(65536, '\0');
        const ssize_t got = ::getxattr(file.c_str(), name.c_str(), value.data(), value.size());
        value.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        found[name] = value;
    }
    return found;
}
#endif

#ifndef _WIN32
// Saves made as nobody in "shared", a folder that nobody's group may write into (rename
// needs no more), and in "locked", nobody's own folder without write permission.
struct OtherUserCase {
    const char* name;
    std::function<void()> make; // makes what `saved_as` names, as root
    std::string saved_as;
    // The failed save's reason; empty for a save that works. "{folder}" stands for the
    // saved file's folder, whole.
    std::string reason;
    bool refused_beforehand = true; // replace_refusal gives the reason too
};

void PrintTo(const OtherUserCase& c, std::ostream* out) {
    *out << c.name;
}

class SavesOfAnotherUser : public SafeSave, public ::testing::WithParamInterface<OtherUserCase> {};

TEST_P(SavesOfAnotherUser, AreRefusedWhereWritingTheFileWouldBe) {
    const OtherUserCase& c = GetParam();
    if (const std::string why = why_not_another_user(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    ASSERT_TRUE(fs::create_directory("shared"));
    ASSERT_EQ(::chown("shared", 0, kNogroup), 0);
    ASSERT_EQ(::chmod("shared", 0775), 0);
    ASSERT_TRUE(fs::create_directory("locked"));
    ASSERT_EQ(::chown("locked", kNobody, kNogroup), 0);
    c.make();
    ASSERT_EQ(::chmod("locked", 0555), 0);
    const bool existed = fs::exists(c.saved_as);
    const FileFacts before = existed ? facts_of(c.saved_as) : FileFacts{};
    const std::string folder = fs::absolute(c.saved_as).parent_path().string();
    const std::set<std::string> shared_before = folder_listing("shared");
    const std::set<std::string> locked_before = folder_listing("locked");
    const LevelSet set = sample_set(3);

    const std::string outcome = as_nobody([&] {
        const std::string asked = replace_refusal(c.saved_as);
        const WriteResult written = write_level_file(c.saved_as, set);
        return asked + '\n' + (written.ok ? "saved" : written.error);
    });

    ASSERT_EQ(::chmod("locked", 0755), 0);
    const std::string asked = outcome.substr(0, outcome.find('\n'));
    const std::string result = outcome.substr(outcome.find('\n') + 1);
    const std::string reason = replace_all(c.reason, "{folder}", folder);
    if (reason.empty()) {
        EXPECT_EQ(asked, "");
        EXPECT_EQ(result, "saved");
        EXPECT_EQ(read_file_bytes(c.saved_as), level_file_text(set));
        return;
    }
    EXPECT_EQ(result, reason);
    EXPECT_EQ(asked, c.refused_beforehand ? reason : "") << "asked before the overwrite question";
    if (existed) {
        const FileFacts after = facts_of(c.saved_as);
        EXPECT_EQ(after.bytes, before.bytes);
        EXPECT_EQ(after.owner, before.owner) << "the file changed hands";
        EXPECT_EQ(after.file_number, before.file_number) << "the file was replaced";
    }
    EXPECT_EQ(folder_listing("shared"), shared_before) << "no temporary file stays";
    EXPECT_EQ(folder_listing("locked"), locked_before) << "no temporary file stays";
}

const std::string kPermissionDenied = std::make_error_code(std::errc::permission_denied).message();
const std::string kFolderRefusal = "The folder {folder} does not let a new file be made in it, so "
                                   "the file cannot be replaced safely";

std::vector<OtherUserCase> other_user_cases() {
    std::vector<OtherUserCase> cases{
        {"another_users_file_in_a_folder_the_user_may_write",
         [] { make_file("shared/levels.txt", 0, 0, 0644); }, "shared/levels.txt",
         kPermissionDenied},
        {"another_users_file_the_users_group_may_write",
         [] { make_file("shared/levels.txt", 0, kNogroup, 0664); }, "shared/levels.txt", ""},
        {"own_file", [] { make_file("shared/levels.txt", kNobody, kNogroup, 0644); },
         "shared/levels.txt", ""},
        {"own_file_in_a_folder_that_takes_no_new_file",
         [] { make_file("locked/levels.txt", kNobody, kNogroup, 0644); }, "locked/levels.txt",
         kFolderRefusal},
        {"own_file_of_two_names_in_a_folder_that_takes_no_new_file",
         [] {
             make_file("locked/levels.txt", kNobody, kNogroup, 0644);
             fs::create_hard_link("locked/levels.txt", "shared/also.txt");
         },
         "locked/levels.txt", kFolderRefusal},
        {"new_file_in_a_folder_that_takes_no_new_file", [] {}, "locked/levels.txt",
         kPermissionDenied, false},
    };
#ifdef __linux__
    // The access list decides, not the permission bits alone.
    cases.push_back({"group_may_write_but_the_access_list_lets_the_user_read_only",
                     [] {
                         make_file("shared/levels.txt", 0, kNogroup, 0664);
                         const std::string skip =
                             set_attribute("shared/levels.txt", "system.posix_acl_access",
                                           access_list(6, {{kNobody, 4}}, 6, 6, 4));
                         ASSERT_TRUE(skip.empty()) << skip;
                     },
                     "shared/levels.txt", kPermissionDenied});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, SavesOfAnotherUser, ::testing::ValuesIn(other_user_cases()),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

// --- What the old file carried --------------------------------------------------------------

#ifdef __linux__
struct AttributeCase {
    const char* name;
    mode_t mode;
    std::vector<std::pair<std::string, std::string>> attributes;
};

void PrintTo(const AttributeCase& c, std::ostream* out) {
    *out << c.name;
}

class SavedAttributes : public SafeSave, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(SavedAttributes, StayWithTheFile) {
    const AttributeCase& c = GetParam();
    write_file_bytes("levels.txt", "the old file");
    ASSERT_EQ(::chmod("levels.txt", c.mode), 0);
    for (const auto& [name, value] : c.attributes) {
        if (const std::string why = set_attribute("levels.txt", name, value); !why.empty()) {
            GTEST_SKIP() << why;
        }
    }
    const std::map<std::string, std::string> before = attributes_of("levels.txt");
    ASSERT_EQ(before.size(), c.attributes.size());
    struct stat old_facts {};
    ASSERT_EQ(::stat("levels.txt", &old_facts), 0);
    const LevelSet set = sample_set(3);

    const WriteResult result = write_level_file("levels.txt", set);

    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(read_file_bytes("levels.txt"), level_file_text(set));
    EXPECT_EQ(attributes_of("levels.txt"), before);
    struct stat facts {};
    ASSERT_EQ(::stat("levels.txt", &facts), 0);
    EXPECT_EQ(facts.st_mode, old_facts.st_mode) << "the access list's mask is the group's bits";
    EXPECT_EQ(folder_listing(), std::set<std::string>{"levels.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SavedAttributes,
    ::testing::Values(
        AttributeCase{"a_user_attribute", 0644, {{"user.origin", "henhouse"}}},
        AttributeCase{"user_attributes_of_any_bytes",
                      0600,
                      {{"user.empty", ""},
                       {"user.binary", std::string("\0\1\xff\r\n", 5)},
                       {"user.long", std::string(3000, 'a')}}},
        AttributeCase{"an_access_list_naming_a_user",
                      0640,
                      {{"system.posix_acl_access", access_list(6, {{65534, 6}}, 4, 6, 0)}}},
        AttributeCase{"an_access_list_and_a_user_attribute",
                      0660,
                      {{"system.posix_acl_access", access_list(6, {{65534, 4}, {1, 6}}, 6, 6, 0)},
                       {"user.origin", "henhouse"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SafeSave, AFileWithoutAnAccessListGetsNoneFromItsFolder) {
    // A new file takes the access list its folder hands down, as any program's new file
    // does; a file that had none keeps having none.
    fs::create_directory("shared");
    write_file_bytes("shared/old.txt", "the old file");
    ::chmod("shared/old.txt", 0644);
    if (const std::string why = set_attribute("shared", "system.posix_acl_default",
                                              access_list(7, {{65534, 7}}, 5, 7, 5));
        !why.empty()) {
        GTEST_SKIP() << why;
    }
    ASSERT_TRUE(write_level_file("shared/old.txt", sample_set(1)).ok);
    ASSERT_TRUE(write_level_file("shared/new.txt", sample_set(1)).ok);

    EXPECT_TRUE(attributes_of("shared/old.txt").empty());
    struct stat facts {};
    ASSERT_EQ(::stat("shared/old.txt", &facts), 0);
    EXPECT_EQ(facts.st_mode & 07777, 0644u);
    EXPECT_TRUE(attributes_of("shared/new.txt").contains("system.posix_acl_access"));
}
#endif

// A file of several names keeps them all: it is rewritten in place from the new file, which
// waits beside it until the file itself is on the disk.
struct SeveralNamesCase {
    const char* name;
    std::vector<std::string> names; // hard links of one file, the first made first
    std::string link;               // a symbolic link to the first name, or nothing
    std::string saved_as;
    int old_levels;
    int new_levels;
};

void PrintTo(const SeveralNamesCase& c, std::ostream* out) {
    *out << c.name;
}

class FileOfSeveralNames : public SafeSave,
                           public ::testing::WithParamInterface<SeveralNamesCase> {};

TEST_P(FileOfSeveralNames, KeepsEveryName) {
    const SeveralNamesCase& c = GetParam();
    fs::create_directory("sub");
    write_file_bytes(c.names.front(), level_file_text(sample_set(c.old_levels, 3)));
    for (std::size_t i = 1; i < c.names.size(); ++i) {
        std::error_code error;
        fs::create_hard_link(c.names.front(), c.names[i], error);
        if (error) {
            GTEST_SKIP() << "hard links cannot be made here: " << error.message();
        }
    }
    if (!c.link.empty()) {
        std::error_code error;
        fs::create_symlink(c.names.front(), c.link, error);
        if (error) {
            GTEST_SKIP() << "links cannot be made here: " << error.message();
        }
    }
    const std::set<std::string> listing = folder_listing();
    const std::set<std::string> sub_listing = folder_listing("sub");
    const LevelSet set = sample_set(c.new_levels, 5);

    const WriteResult result = write_level_file(c.saved_as, set);

    ASSERT_TRUE(result.ok) << result.error;
    for (const std::string& name : c.names) {
        EXPECT_EQ(read_file_bytes(name), level_file_text(set)) << name;
        EXPECT_TRUE(fs::equivalent(name, c.names.front())) << name << " was parted from the file";
    }
#ifndef _WIN32 // the C runtime of Windows counts one name for every file
    EXPECT_EQ(fs::hard_link_count(c.names.front()), c.names.size());
#endif
    if (!c.link.empty()) {
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(c.link)));
    }
    EXPECT_EQ(folder_listing(), listing) << "nothing stays beside the file";
    EXPECT_EQ(folder_listing("sub"), sub_listing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileOfSeveralNames,
    ::testing::Values(
        SeveralNamesCase{
            "saved_under_its_first_name", {"levels.txt", "other.txt"}, "", "levels.txt", 2, 40},
        SeveralNamesCase{"saved_under_its_second_name_and_shorter",
                         {"levels.txt", "other.txt"},
                         "",
                         "other.txt",
                         40,
                         2},
        SeveralNamesCase{"three_names_in_two_folders",
                         {"levels.txt", "sub/copy.txt", "backup.txt"},
                         "",
                         "sub/copy.txt",
                         5,
                         6},
        SeveralNamesCase{
            "saved_through_a_link", {"levels.txt", "other.txt"}, "link.txt", "link.txt", 3, 300}),
    [](const auto& info) { return std::string(info.param.name); });

#ifdef __linux__
// A small file system of its own on `folder` for as long as the object lives.
class SmallDisk {
  public:
    SmallDisk(const std::string& folder, const std::string& size) : m_folder(folder) {
        fs::create_directory(folder);
        m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
        m_error = m_mounted ? "" : "a small file system cannot be mounted here: " + errno_text();
    }
    ~SmallDisk() {
        if (m_mounted) {
            ::umount2(m_folder.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    const std::string& error() const { return m_error; }
    std::uint64_t free_bytes() const {
        struct statvfs facts {};
        ::statvfs(m_folder.c_str(), &facts);
        return static_cast<std::uint64_t>(facts.f_bavail) * facts.f_frsize;
    }

  private:
    std::string m_folder;
    bool m_mounted = false;
    std::string m_error;
};

TEST_F(SafeSave, AFileOfSeveralNamesIsLeftWholeWhenTheDiskHasNoRoomToRewriteIt) {
    // Room for the new file beside the old one, but not for both: the old file's own room is
    // set aside before its first byte is written over, so nothing of it is lost.
    SmallDisk disk("small", "1m");
    if (!disk.error().empty()) {
        GTEST_SKIP() << disk.error();
    }
    const std::string old_bytes = level_file_text(sample_set(1, 3));
    write_file_bytes("small/levels.txt", old_bytes);
    fs::create_hard_link("small/levels.txt", "small/other.txt");
    const LevelSet set = sample_set(200); // about 150 KB
    const std::uint64_t page = 4096;
    const std::uint64_t new_pages = (level_file_text(set).size() + page - 1) / page;
    const std::uint64_t old_pages = (old_bytes.size() + page - 1) / page;
    const std::uint64_t left = (new_pages + (new_pages - old_pages) / 2) * page;
    write_file_bytes("small/filler", std::string(disk.free_bytes() - left, 'f'));
    ASSERT_EQ(disk.free_bytes(), left);

    const WriteResult result = write_level_file("small/other.txt", set);

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, std::make_error_code(std::errc::no_space_on_device).message());
    EXPECT_EQ(read_file_bytes("small/levels.txt"), old_bytes);
    EXPECT_TRUE(fs::equivalent("small/levels.txt", "small/other.txt"));
    EXPECT_EQ(folder_listing("small"),
              (std::set<std::string>{"filler", "levels.txt", "other.txt"}));
}
#endif

// --- Temporary files of saves that no longer run --------------------------------------------

// What a save finds beside its target: removed only when it is a temporary file whose save
// provably no longer runs.
struct LeftoverCase {
    const char* name;
    std::function<void()> make;
    std::string entry;
    bool removed;
};

void PrintTo(const LeftoverCase& c, std::ostream* out) {
    *out << c.name;
}

class LeftoversOfSaves : public SafeSave, public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(LeftoversOfSaves, AreRemovedOnlyWhenTheirSaveHasEnded) {
    const LeftoverCase& c = GetParam();
    write_file_bytes("levels.txt", "the old file");
    write_file_bytes("elsewhere.txt", "not a save's");
    c.make();
    const LevelSet set = sample_set(2);

    const WriteResult result = write_level_file("levels.txt", set);

    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(read_file_bytes("levels.txt"), level_file_text(set));
    std::set<std::string> expected = {"levels.txt", "elsewhere.txt"};
    if (!c.removed) {
        expected.insert(c.entry);
    }
    EXPECT_EQ(folder_listing(), expected);
    EXPECT_EQ(read_file_bytes("elsewhere.txt"), "not a save's");
}

const std::string kLeftover = ".nestwright-0123456789az.tmp";

INSTANTIATE_TEST_SUITE_P(
    Cases, LeftoversOfSaves,
    ::testing::Values(
        // Written and then left: its save was killed, or its machine stopped.
        LeftoverCase{"a_killed_saves_file",
                     [] { write_file_bytes(kLeftover, std::string(70000, 'x')); }, kLeftover, true},
        // Its save may have made it an instant ago and not yet taken hold of it.
        LeftoverCase{"an_empty_one", [] { write_file_bytes(kLeftover, ""); }, kLeftover, false},
        // The whole new bytes of a file of several names, kept while they are copied in.
        LeftoverCase{"a_kept_new_file",
                     [] { write_file_bytes(".nestwright-0123456789az.new", "new bytes"); },
                     ".nestwright-0123456789az.new", false},
        LeftoverCase{"a_name_of_another_form",
                     [] { write_file_bytes(".nestwright-0123.tmp", "someone's"); },
                     ".nestwright-0123.tmp", false},
        LeftoverCase{"a_folder_of_that_name",
                     [] {
                         fs::create_directory(kLeftover);
                         write_file_bytes(kLeftover + "/inside.txt", "inside");
                     },
                     kLeftover, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SafeSave, ALinkNamedLikeATemporaryFileIsLeftAlone) {
    std::error_code error;
    write_file_bytes("elsewhere.txt", "not a save's");
    fs::create_symlink("elsewhere.txt", kLeftover, error);
    if (error) {
        GTEST_SKIP() << "links cannot be made here: " << error.message();
    }
    ASSERT_TRUE(write_level_file("levels.txt", sample_set(2)).ok);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(kLeftover)));
    EXPECT_EQ(read_file_bytes("elsewhere.txt"), "not a save's");
}

TEST_F(SafeSave, ASaveUnderWayKeepsItsTemporaryFileWhileAnotherOneSaves) {
    const LevelSet large = sample_set(2500); // several pieces written before the other save
    const LevelSet small = sample_set(2);
    std::set<std::string> during;
    std::uint64_t written_during = 0;
    WriteResult other;
    const WriteResult result = write_level_file_from("levels.txt", [&](LevelSink& sink) {
        sink.begin(large.version_x100, large.level_count());
        for (int k = 1; k <= large.level_count(); ++k) {
            sink.take(k, large.level(k));
        }
        other = write_level_file("other.txt", small);
        during = temporaries();
        written_during = during.empty() ? 0 : fs::file_size(*during.begin());
        return true;
    });

    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_TRUE(other.ok) << other.error;
    EXPECT_EQ(during.size(), 1u) << "the first save's file went while it wrote";
    EXPECT_GT(written_during, 0u);
    EXPECT_EQ(read_file_bytes("levels.txt"), level_file_text(large));
    EXPECT_EQ(read_file_bytes("other.txt"), level_file_text(small));
    EXPECT_EQ(folder_listing(), (std::set<std::string>{"levels.txt", "other.txt"}));
}

// --- Paths near the system's limit ----------------------------------------------------------

TEST_F(SafeSave, ATargetWhosePathIsNearlyAsLongAsAPathMayBeSaves) {
#ifdef _WIN32
    GTEST_SKIP() << "a Windows path is at most 260 characters unless it is given as \\\\?\\...";
#else
    // 4086 bytes from the root: the temporary file's name, 28 bytes, would not fit beside a
    // folder named whole, as it does in the folder opened once.
    const std::size_t whole = 4086;
    const std::string file_name = "levels.txt";
    const std::string start = fs::current_path().string();
    std::string folders; // "/ddd.../ddd...", between the working folder and the file's name
    for (std::size_t left = whole - start.size() - 1 - file_name.size(); left > 0;) {
        std::size_t length = std::min<std::size_t>(200, left - 1);
        if (left - length - 1 == 1) {
            --length; // no folder of an empty name after it
        }
        folders += "/" + std::string(length, 'd');
        left -= length + 1;
    }
    fs::create_directories(folders.substr(1));
    const std::string target = start + folders + "/" + file_name;
    ASSERT_EQ(target.size(), whole);
    write_file_bytes(folders.substr(1) + "/" + file_name, "the old file");
    const LevelSet set = sample_set(2);

    const WriteResult result = write_level_file(target, set);

    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(read_file_bytes(folders.substr(1) + "/" + file_name), level_file_text(set));
    EXPECT_EQ(folder_listing(folders.substr(1)), std::set<std::string>{file_name});
#endif
}

// --- Windows: what ReplaceFileW keeps ----------------------------------------------------

#ifdef _WIN32
TEST_F(SafeSave, TheReplacedFileKeepsItsAttributes) {
    write_file_bytes("levels.txt", "the old file");
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(::SetFileAttributesW(L"levels.txt", kept));
    const LevelSet set = sample_set(2);

    const WriteResult result = write_level_file("levels.txt", set);

    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(read_file_bytes("levels.txt"), level_file_text(set));
    EXPECT_EQ(::GetFileAttributesW(L"levels.txt") & (kept | FILE_ATTRIBUTE_READONLY), kept);
    EXPECT_EQ(folder_listing(), std::set<std::string>{"levels.txt"});
}
#endif

} // namespace
