#include "platform/path_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "temp_folder.h"

namespace {

TEST(PathUtil, NameOperations) {
    struct Join {
        const char* folder;
        const char* name;
        const char* joined;
    } const joins[] = {
        {"a", "b", "a/b"},   {"a/", "b", "a/b"}, {"a/", "/b", "a/b"}, {"/", "etc", "/etc"},
        {"", "b", "b"},      {"a", "", "a/"},    {"a", "b/c", "a/b/c"},
    };
    for (const Join& j : joins) EXPECT_EQ(platform::JoinPath(j.folder, j.name), j.joined) << j.folder << '+' << j.name;

    struct Split {
        const char* path;
        const char* folder;
        const char* name;
    } const splits[] = {
        {"/home/u/Info.plist", "/home/u/", "Info.plist"},
        {"/home/u/backup/", "/home/u/", "backup"},
        {"/top", "/", "top"},
        {"plain", "", "plain"},
        {"/", "", ""},
        {"", "", ""},
    };
    for (const Split& s : splits) {
        EXPECT_EQ(platform::FolderOf(s.path), s.folder) << s.path;
        EXPECT_EQ(platform::FileNameOf(s.path), s.name) << s.path;
    }

    EXPECT_EQ(platform::WithTrailingSeparator("a"), "a/");
    EXPECT_EQ(platform::WithTrailingSeparator("a/"), "a/");
    EXPECT_EQ(platform::FromWindowsPath("Library\\SMS\\sms.db"), "Library/SMS/sms.db");

    EXPECT_TRUE(platform::EqualsIgnoreCase("/App/Backup", "/app/BACKUP"));
    EXPECT_FALSE(platform::EqualsIgnoreCase("/app/backup", "/app/backup/"));
    EXPECT_FALSE(platform::EqualsIgnoreCase("abc", "abd"));
}

TEST(PathUtil, FileSystemQueries) {
    TempFolder temp;
    const std::string file = temp.Sub("data.bin");
    const std::string contents("x\0y\xFF", 4);
    std::ofstream(file, std::ios::binary) << contents;
    const std::string link = temp.Sub("link");
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);

    EXPECT_TRUE(platform::FileExists(file));
    EXPECT_TRUE(platform::FileExists(link));
    EXPECT_FALSE(platform::FileExists(temp.path()));
    EXPECT_TRUE(platform::DirectoryExists(temp.path()));
    EXPECT_FALSE(platform::DirectoryExists(file));
    EXPECT_TRUE(platform::PathExists(temp.path()));
    EXPECT_FALSE(platform::PathExists(temp.Sub("missing")));
    EXPECT_FALSE(platform::PathExists(""));

    EXPECT_EQ(platform::FileSize(file), 4);
    EXPECT_EQ(platform::FileSize(temp.path()), -1);
    EXPECT_EQ(platform::FileSize(temp.Sub("missing")), -1);

    std::string read = "old";
    EXPECT_TRUE(platform::ReadWholeFile(file, read));
    EXPECT_EQ(read, contents);
    EXPECT_FALSE(platform::ReadWholeFile(temp.path(), read));
    EXPECT_FALSE(platform::ReadWholeFile(temp.Sub("missing"), read));
    EXPECT_TRUE(read.empty());
    // A pipe without a writer would block a plain read forever.
    ASSERT_EQ(mkfifo(temp.Sub("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(platform::ReadWholeFile(temp.Sub("pipe"), read));
    EXPECT_FALSE(platform::ReadWholeFile("/dev/zero", read));
}

// Links and ".." are resolved before comparing; a sibling sharing the
// folder's name as a prefix is outside.
TEST(PathUtil, IsInsideFolder) {
    TempFolder temp;
    const std::string app = temp.Sub("app");
    ASSERT_EQ(mkdir(app.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(temp.Sub("app2").c_str(), 0700), 0);
    ASSERT_EQ(symlink(app.c_str(), temp.Sub("alias").c_str()), 0);
    const struct {
        std::string path;
        bool inside;
    } cases[] = {
        {app, true},
        {app + "/", true},
        {app + "/backup/new", true},
        {temp.Sub("app2/x/../../app/y"), true},
        {temp.Sub("alias/backup"), true},
        {temp.Sub("app2"), false},
        {temp.Sub("app2/backup"), false},
        {app + "/../app2", false},
        {temp.path(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::IsInsideFolder(c.path, app), c.inside) << c.path;
    EXPECT_FALSE(platform::IsInsideFolder(app, ""));
}

}  // namespace
