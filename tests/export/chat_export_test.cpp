// The chat categories' export: CSV files per conversation and the browsable
// HTML set, with the web assets unpacked by the real 7z from the real
// skin/html/assets.7z of the build.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "export/export_run.h"
#include "export/export_line_text.h"
#include "export/web_assets.h"
#include "export_fixture.h"
#include "model/category_id.h"
#include "platform/path_util.h"

namespace {

constexpr const char* kDay = "2024-05-06";
constexpr int64_t kTime = 1700000000;  // 2023-11-14 22:13:20 UTC

ChatExportMessage Message(bool fromOwner, const std::wstring& sender, const std::wstring& content) {
    ChatExportMessage message;
    message.time = kTime;
    message.fromOwner = fromOwner;
    message.senderName = sender;
    message.content = content;
    return message;
}

ChatExportMessage Media(ChatMediaKind kind, const std::string& path) {
    ChatExportMessage message = Message(false, L"Alice", L"");
    message.mediaKind = kind;
    message.mediaPath = path;
    return message;
}

std::string MessageRow(const std::string& classes, const std::string& name, const std::string& bubble) {
    return "<div class=\"wx-row wx-msg-row wx-msg-row--" + classes +
           "\"><img class=\"wx-avatar\" src=\"../assets/images/contact_20.png\" alt=\"\"><div "
           "class=\"wx-msg-body\"><div class=\"wx-name\">" +
           name + "</div><div class=\"wx-bubble\">" + bubble + "</div></div></div>";
}

const std::string kDateRow = "<div class=\"wx-row wx-date-row\"><span class=\"wx-date\">2023-11-14 22:13:20 </span></div>";

// The lines inside the message container of a chat page.
std::vector<std::string> MessageLines(const std::string& page) {
    const std::vector<std::string> lines = Lines(page);
    std::vector<std::string> inside;
    bool in = false;
    for (const std::string& line : lines) {
        if (line == "<div class=\"wx-container\">") {
            in = true;
        } else if (in && line == "</div>") {
            break;
        } else if (in) {
            inside.push_back(line);
        }
    }
    return inside;
}

class ChatExport : public ExportTest {
protected:
    ChatExport() {
        env.Set("TZ", "UTC");
        std::ofstream(sources.Sub("a.jpg"), std::ios::binary) << "first picture";
        std::ofstream(sources.Sub("voice.amr"), std::ios::binary) << "voice";
        std::filesystem::create_directory(sources.Sub("other"));
        std::ofstream(sources.Sub("other/a.jpg"), std::ios::binary) << "second picture";
    }

    ChatExportAccount Account() const {
        ChatExportAccount account;
        account.name = L"wxid_owner";

        ChatExportConversation alice;
        alice.title = L"Alice";
        alice.deletedCount = 1;
        alice.messages.push_back(Message(false, L"Alice", L"Hello\nthere"));
        ChatExportMessage gone = Message(true, L"Me", L"deleted <b>one</b>");
        gone.deleted = true;
        alice.messages.push_back(gone);
        alice.messages.push_back(Media(ChatMediaKind::kPicture, sources.Sub("a.jpg")));
        alice.messages.push_back(Media(ChatMediaKind::kVoice, sources.Sub("voice.amr")));
        alice.messages.push_back(Media(ChatMediaKind::kVideo, "https://example.org/v.mp4"));
        alice.messages.push_back(Media(ChatMediaKind::kFile, "javascript:alert(1)"));
        alice.csvLines = {L"Alice," + QuoteExportField(L"Hi, \"you\"") + L"\r\n", L"Alice,second\r\n"};

        ChatExportConversation family;
        family.title = L"Family <Group>";
        family.isGroup = true;
        family.avatarUrl = "https://example.org/a.png\" onerror=\"alert(1)";
        family.messages.push_back(Message(false, L"Bob", L"<script>document.title='pwned'</script>"));
        family.messages.push_back(Media(ChatMediaKind::kPicture, sources.Sub("other/a.jpg")));
        family.messages.push_back(Media(ChatMediaKind::kPicture, sources.Sub("a.jpg")));
        family.csvLines = {L"Family,hi\r\n"};

        ChatExportConversation alice2;
        alice2.title = L"Alice";
        alice2.messages.push_back(Message(false, L"Alice", L"another Alice"));

        account.conversations = {alice, family, alice2};
        return account;
    }

    std::string Export(const ChatExportAccount& account, const std::string& appFolder) {
        ExportSource source = TestExportSource(kCategoryWxChat, "Phone");
        source.appFolder = appFolder;
        source.operation = [&account](ExportContext& context) { context.chat = account; };
        BaseItem entry;
        ExportProgress progress([this](int percent) { seen.push_back(percent); });
        RecordingExportUi ui;
        return RunExport(source, {&entry}, root, progress, ui, kDay).folder;
    }

    std::string CsvFolder(const std::string& folder) const {
        return platform::JoinPath(folder, Text(L"FormFormat") + "/wxid_owner");
    }
    std::string WebFolder(const std::string& folder) const { return platform::JoinPath(folder, Text(L"WebFormat")); }

    TempFolder sources;
    std::vector<int> seen;
};

TEST_F(ChatExport, WritesTheCsvFilesAndTheBrowsableSet) {
    ASSERT_FALSE(FindArchiver(BuiltAppFolder()).empty()) << "7z is missing: run scripts/install-deps.sh";
    ASSERT_TRUE(platform::FileExists(WebAssetsArchive(BuiltAppFolder())));

    const std::string folder = Export(Account(), BuiltAppFolder());
    ASSERT_FALSE(folder.empty());
    const std::string web = WebFolder(folder);
    const std::string app = Text(L"WxChatRecord");
    const std::string annex = Text(L"Annex");

    // One CSV per conversation; the one with deleted messages is marked.
    const std::string deletedPrefix = Text(L"De");
    const std::string header = Text(L"ExportWxHeader");
    EXPECT_EQ(FilesBelow(CsvFolder(folder)),
              (std::vector<std::string>{"Alice.csv", "FamilyGroup.csv", deletedPrefix + "Alice.csv"}));
    EXPECT_EQ(Lines(CsvText(CsvFolder(folder) + "/" + deletedPrefix + "Alice.csv")),
              (std::vector<std::string>{header, "Alice,\"Hi， \"\"you\"\"\"", "Alice,second"}));
    EXPECT_EQ(Lines(CsvText(CsvFolder(folder) + "/Alice.csv")), std::vector<std::string>{header});

    // The set: index, unpacked assets, navigation, pages, attachments.
    EXPECT_EQ(FilesBelow(web), (std::vector<std::string>{
                                   "assets/css/nav.css",
                                   "assets/css/weixin.css",
                                   "assets/images/acc_L.png",
                                   "assets/images/contact_20.png",
                                   "assets/images/group_20.png",
                                   "assets/images/sound_L.png",
                                   "assets/images/video_L.png",
                                   "assets/js/page.js",
                                   "assets/navigation.html",
                                   "wxid_owner/Alice (2).html",
                                   "wxid_owner/Alice.html",
                                   "wxid_owner/FamilyGroup.html",
                                   "wxid_owner/wxid_owner的" + app + ".html",
                                   "wxid_owner/" + annex + "/a (2).jpg",
                                   "wxid_owner/" + annex + "/a.jpg",
                                   "wxid_owner/" + annex + "/voice.amr",
                                   Text(L"All") + app + ".html",
                               }));
    EXPECT_EQ(ReadFile(web + "/wxid_owner/" + annex + "/a.jpg"), "first picture");
    EXPECT_EQ(ReadFile(web + "/wxid_owner/" + annex + "/a (2).jpg"), "second picture");
    EXPECT_EQ(ReadFile(web + "/assets/css/nav.css"),
              ReadFile(std::string(TARVENIX_SOURCE_DIR) + "/skin/html/assets/css/nav.css"));

    const std::string index = ReadFile(web + "/" + Text(L"All") + app + ".html");
    EXPECT_NE(index.find("<title>全部" + app + "</title>"), std::string::npos);
    EXPECT_NE(index.find("<frame src=\"assets/navigation.html\""), std::string::npos);
    EXPECT_NE(index.find("<frame src=\"wxid_owner/wxid_owner的" + app + ".html\" name=\"showframe\""),
              std::string::npos);

    const std::vector<std::string> navigation = Lines(ReadFile(web + "/assets/navigation.html"));
    const auto row = [](const std::string& classes, const std::string& href, const std::string& logo,
                        const std::string& title, const std::string& count) {
        return "<a class=\"nav-row nav-trow" + classes + "\" href=\"" + href +
               "\" target=\"showframe\"><div class=\"nav-col\"></div><div class=\"nav-col\"><div class=\"nav-layout "
               "inline-block-center\"><img class=\"nav-layout__item\" data-src=\"" +
               logo + "\" alt=\"\"><span class=\"nav-layout__item\">" + title +
               "</span></div></div><div class=\"nav-col\"><span><span>" + count + "</span></span></div></a>";
    };
    const std::vector<std::string> rows = {
        row(" nav--deleted", "../wxid_owner/Alice.html", "images/contact_20.png", "Alice", "[1/6]"),
        row(" nav-group", "../wxid_owner/FamilyGroup.html",
            "https://example.org/a.png&quot; onerror=&quot;alert(1)", "Family &lt;Group&gt;", "[3]"),
        row("", "../wxid_owner/Alice (2).html", "images/contact_20.png", "Alice", "[1]"),
    };
    const auto firstRow = std::find(navigation.begin(), navigation.end(), rows[0]);
    ASSERT_NE(firstRow, navigation.end()) << ReadFile(web + "/assets/navigation.html");
    EXPECT_EQ(std::vector<std::string>(firstRow, firstRow + 3), rows);

    EXPECT_EQ(MessageLines(ReadFile(web + "/wxid_owner/Alice.html")),
              (std::vector<std::string>{
                  kDateRow,
                  MessageRow("other", "Alice", "<span>Hello<br>there</span>"),
                  kDateRow,
                  MessageRow("me wx-msg-row--delete", "Me",
                             "<span class=\"wx-state wx-state--deleted\" title=\"deleted\"></span>"
                             "<span>deleted &lt;b&gt;one&lt;/b&gt;</span>"),
                  kDateRow,
                  MessageRow("other", "Alice",
                             "<a class=\"wx-media\" href=\"" + annex + "/a.jpg\" target=\"_blank\"><img "
                             "class=\"wx-picture\" src=\"" + annex + "/a.jpg\" alt=\"picture\"></a><span></span>"),
                  kDateRow,
                  MessageRow("other", "Alice",
                             "<a class=\"wx-media\" href=\"" + annex + "/voice.amr\" target=\"_blank\"><img "
                             "src=\"../assets/images/sound_L.png\" alt=\"voice\"></a><span></span>"),
                  kDateRow,
                  MessageRow("other", "Alice",
                             "<a class=\"wx-media\" href=\"https://example.org/v.mp4\" target=\"_blank\"><img "
                             "src=\"../assets/images/video_L.png\" alt=\"video\"></a><span></span>"),
                  // Not a web address and no file: no link at all.
                  kDateRow,
                  MessageRow("other", "Alice", "<span></span>"),
              }));

    const std::vector<std::string> family = MessageLines(ReadFile(web + "/wxid_owner/FamilyGroup.html"));
    ASSERT_EQ(family.size(), 6u);
    EXPECT_EQ(family[1], MessageRow("other", "Bob", "<span>&lt;script&gt;document.title=&#39;pwned&#39;&lt;/script&gt;</span>"));
    EXPECT_NE(family[3].find("src=\"" + annex + "/a (2).jpg\""), std::string::npos);
    EXPECT_NE(family[5].find("src=\"" + annex + "/a.jpg\""), std::string::npos);  // the same file, one copy

    EXPECT_EQ(seen.front(), 2);
    EXPECT_NE(std::find(seen.begin(), seen.end(), 70), seen.end());
    EXPECT_EQ(seen.back(), 100);
}

TEST_F(ChatExport, HostileAccountAndTitlesStayInsideTheExport) {
    ChatExportAccount account = Account();
    account.name = L"../../assets";
    account.conversations[0].title = L"..";
    account.conversations[1].title = L"../../../../tmp/x";
    account.conversations[2].title = L"navigation";
    const std::string folder = Export(account, BuiltAppFolder());
    const std::string web = WebFolder(folder);

    // "assets" is taken by the web assets, so the account folder is numbered.
    EXPECT_TRUE(platform::FileExists(web + "/assets (2)/chat.html"));
    EXPECT_TRUE(platform::FileExists(web + "/assets (2)/tmpx.html"));
    EXPECT_TRUE(platform::FileExists(web + "/assets (2)/navigation.html"));
    EXPECT_TRUE(platform::FileExists(web + "/assets/navigation.html"));
    for (const std::string& file : FilesBelow(place.path())) EXPECT_EQ(file.rfind("out/", 0), 0u) << file;
}

TEST_F(ChatExport, WithoutAnArchiverOnlyTheCsvFilesAreWritten) {
    TempFolder emptyPath;
    env.Set("PATH", emptyPath.path());

    const std::string folder = Export(Account(), BuiltAppFolder());

    EXPECT_EQ(FilesBelow(CsvFolder(folder)).size(), 3u);
    EXPECT_TRUE(FilesBelow(WebFolder(folder)).empty());
}

TEST_F(ChatExport, WithoutTheAssetsArchiveOnlyTheCsvFilesAreWritten) {
    TempFolder bareAppFolder;

    const std::string folder = Export(Account(), bareAppFolder.path());

    EXPECT_EQ(FilesBelow(CsvFolder(folder)).size(), 3u);
    EXPECT_TRUE(FilesBelow(WebFolder(folder)).empty());
}

}  // namespace
