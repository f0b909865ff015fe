// Names taken from records become file and folder names of an export: they
// stay single names inside the export folder, and names that meet are
// numbered rather than overwritten.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_run.h"
#include "export/safe_file_name.h"
#include "export/unique_file_names.h"
#include "export_fixture.h"
#include "model/category_id.h"
#include "platform/path_util.h"

namespace {

// Each case pairs a wide name taken from a record with the UTF-8 name SafeFileName must return;
// "fallback" as the expected value marks inputs where nothing usable is left, so the second
// argument comes back.
struct NameCase {
    std::wstring name;
    std::string expected;
};

// The cases show the rules: separators, drive colons, control characters, quotes, apostrophes,
// blanks and the characters ?*|#%<> are dropped, dot runs and leading dots go ("a..b" gives "ab",
// ".hidden" gives "hidden"), non-ASCII letters and a single extension dot stay, and a name left
// empty or made only of dots and blanks falls back.
TEST(SafeFileName, KeepsOnlyASingleHarmlessName) {
    const NameCase cases[] = {
        {L"..", "fallback"},
        {L"a/b", "ab"},
        {L"\\", "fallback"},
        {L"<script>", "script"},
        {L"", "fallback"},
        {L"../../etc/passwd", "etcpasswd"},
        {L"..\\..\\Windows", "Windows"},
        {L"...", "fallback"},
        {L"a..b", "ab"},
        {L".hidden", "hidden"},
        {L"C:\\x", "Cx"},
        {L"line\r\nbreak\ttab", "linebreaktab"},
        {L"Ann's iPhone", "AnnsiPhone"},
        {L"what?*|\"", "what"},
        {L"a#b%c", "abc"},
        {L"  .  ", "fallback"},
        {L"张三的 iPhone", "张三的iPhone"},
        {L"photo.jpg", "photo.jpg"},
    };
    // The input is printed as UTF-8 so a failing row names its own case.
    for (const NameCase& each : cases)
        EXPECT_EQ(SafeFileName(each.name, "fallback"), each.expected) << Utf8(each.name);
}

// 300 of these characters take 900 bytes in UTF-8, so the name must be cut to at most 150 bytes
// while ".jpg" survives at the end.
TEST(SafeFileName, LongNamesAreCutKeepingTheirExtension) {
    const std::string name = SafeFileName(std::wstring(300, L'字') + L".jpg", "x");
    EXPECT_LE(name.size(), 150u);
    EXPECT_EQ(name.substr(name.size() - 4), ".jpg");
    // Decoding the result yields U+FFFD only where a multi-byte character was split, so its
    // absence shows the cut fell between characters.
    EXPECT_EQ(platform::Utf8ToWide(name).find(L'\xFFFD'), std::wstring::npos);  // cut between characters
    // A title of megabytes (a record can hold one) is cut as quickly.
    const std::string huge = SafeFileName(std::wstring(4000000, L'a') + L".txt", "x");
    // With one-byte characters the limit is met exactly: 146 letters plus ".jpg" make 150 bytes.
    EXPECT_EQ(huge, std::string(146, 'a') + ".txt");
}

// The readable variant keeps blanks but still drops the separator, colon and dots, so "a/b:..c"
// becomes "abc".
TEST(SafeReadableFileName, KeepsTheBlanksOfOurOwnTexts) {
    EXPECT_EQ(SafeReadableFileName(L"Call history", "x"), "Call history");
    EXPECT_EQ(SafeReadableFileName(L"a/b:..c", "x"), "abc");
}

// Claims are remembered per folder and compared case-blind; numbering starts at (2) and counts on
// per base name, so "CHAT.html" gets (3), while a name already numbered gets a suffix of its own
// and Reserve blocks a name without claiming it.
TEST(UniqueFileNames, NumbersNamesThatMeetInOneFolder) {
    UniqueFileNames names;
    EXPECT_EQ(names.Claim("/f", "chat.html"), "chat.html");
    EXPECT_EQ(names.Claim("/f", "chat.html"), "chat (2).html");
    EXPECT_EQ(names.Claim("/f", "CHAT.html"), "CHAT (3).html");  // same file on a case-blind drive
    EXPECT_EQ(names.Claim("/g", "chat.html"), "chat.html");      // another folder
    EXPECT_EQ(names.Claim("/f", "chat (2).html"), "chat (2) (2).html");
    names.Reserve("/f", "assets");
    EXPECT_EQ(names.Claim("/f", "assets"), "assets (2)");
}

class HostileDeviceNames : public ExportTest {};

// Each hostile name, also used as the backup folder's last part, must still yield exactly one
// device level directly under the root.
TEST_F(HostileDeviceNames, NeverPlaceAFileOutsideTheExportFolder) {
    const std::string hostile[] = {"..", "a/b", "\\", "<script>", "", "../../escape", "/abs/path", "..\\up"};
    for (const std::string& name : hostile) {
        // An empty name falls back to the backup's.
        ExportSource source = TestExportSource(kCategoryNotes, name, "/backups/" + name);
        source.operation = [](ExportContext& context) {
            context.table.Begin(1);
            context.table.Header(kTestTable);
            context.table.Row(TextRow({"x"}, true));
        };
        BaseItem entry;
        ExportProgress progress(nullptr);
        RecordingExportUi ui;
        const std::string folder = RunExport(source, {&entry}, root, progress, ui, "2024-01-02").folder;

        // R / one device level / day / category
        ASSERT_FALSE(folder.empty()) << name;
        // The folder is root/device/day/category, so two FolderOf steps up and FileNameOf give the
        // device level; FolderOf keeps the trailing slash, hence root + "/" three steps up.
        const std::string device = platform::FileNameOf(platform::FolderOf(platform::FolderOf(folder)));
        EXPECT_EQ(platform::FolderOf(platform::FolderOf(platform::FolderOf(folder))), root + "/") << name;
        EXPECT_FALSE(device.empty()) << name;
        EXPECT_EQ(device.find_first_of("/\\<>"), std::string::npos) << name;
        EXPECT_NE(device, "..");
        EXPECT_TRUE(platform::FileExists(
            platform::JoinPath(folder, Text(L"WebFormat") + "/" + Text(L"Memo") + ".html")))
            << name;
    }
    // Nothing beside the export root.
    for (const std::string& file : FilesBelow(place.path())) EXPECT_EQ(file.rfind("out/", 0), 0u) << file;
}

// With no device name, the level is the safe form of the DesigDir text followed directly by the
// backup folder's last name, with no separator between them.
TEST_F(HostileDeviceNames, WithoutADeviceNameTheBackupFolderNamesTheLevel) {
    ExportSource source = TestExportSource(kCategoryNotes, std::string(), "/backups/00008030-001A");
    BaseItem entry;
    ExportProgress progress(nullptr);
    RecordingExportUi ui;
    const std::string folder = RunExport(source, {&entry}, root, progress, ui, "2024-01-02").folder;

    EXPECT_EQ(folder, root + "/" + SafeFileName(LanguageText(L"DesigDir"), "") + "00008030-001A/2024-01-02/" +
                          Text(L"Memo"));
}

}  // namespace
