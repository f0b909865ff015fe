// Exported pages opened in a real browser (headless Chromium, no network):
// the rows are there, deleted ones coloured, record text shown as text and
// never run, and the navigation script does its work.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include "export/export_run.h"
#include "export_fixture.h"
#include "model/category_id.h"
#include "platform/child_process.h"
#include "platform/path_util.h"

extern char** environ;

namespace {

constexpr const char* kInstallHint = "Chromium is missing: run scripts/install-deps.sh (installs Debian's chromium)";

std::string Chromium() { return platform::FindProgramInPath({"chromium"}); }

// How long Chromium may take before it is taken for hung (a page that
// opened a dialog waits for ever); it normally takes a few seconds.
constexpr int kChromiumPatienceTenths = 900;

// The DOM of `page` after its scripts ran, as Chromium prints it; empty when
// Chromium failed or hung.
std::string DumpDom(const std::string& page, const TempFolder& scratch) {
    std::vector<std::string> words = {Chromium(),
                                      "--headless",
                                      "--no-sandbox",
                                      "--disable-gpu",
                                      "--no-first-run",
                                      "--disable-extensions",
                                      "--disable-background-networking",
                                      "--user-data-dir=" + scratch.Sub("profile"),
                                      "--dump-dom",
                                      "file://" + page};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, scratch.Sub("dom").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // A group of its own, so that a hung browser goes with all its helpers.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = -1;
    const int failed = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) return std::string();

    int status = 0;
    for (int waited = 0;; ++waited) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0 && errno != EINTR) return std::string();
        if (waited >= kChromiumPatienceTenths) {
            kill(-child, SIGKILL);
            waitpid(child, &status, 0);
            return std::string();
        }
        usleep(100 * 1000);
    }
    kill(-child, SIGKILL);  // helpers that outlived the browser
    return ReadFile(scratch.Sub("dom"));
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// The <tr> element that holds `text`.
std::string RowHolding(const std::string& dom, const std::string& text) {
    const size_t at = dom.find(text);
    if (at == std::string::npos) return std::string();
    const size_t start = dom.rfind("<tr", at);
    const size_t end = dom.find("</tr>", at);
    if (start == std::string::npos || end == std::string::npos) return std::string();
    return dom.substr(start, end - start);
}

class BrowserPage : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        ASSERT_FALSE(Chromium().empty()) << kInstallHint;
    }

    TempFolder scratch;
};

TEST_F(BrowserPage, TableRowsShowDeletedOnesColouredAndRunNoRecordText) {
    ExportSource source = TestExportSource(kCategoryMessages, "Phone");
    source.operation = [](ExportContext& context) {
        context.table.Begin(3);
        context.table.Header(kTestTable);
        context.table.Row(TextRow({"Alice", "<script>document.title='pwned'</script>"}));
        context.table.Row(TextRow({"Bob", "<img src=x onerror=\"document.body.setAttribute('data-pwned','1')\">"}, true));
        context.table.Row(TextRow({"Carol", "\"'><svg onload=\"document.title='pwned'\">"}));
    };
    BaseItem entry;
    ExportProgress progress(nullptr);
    RecordingExportUi ui;
    const std::string folder = RunExport(source, {&entry}, root, progress, ui, "2024-05-06").folder;
    const std::string page =
        platform::JoinPath(folder, Text(L"WebFormat") + "/" + Text(L"ShortMessage") + ".html");
    ASSERT_TRUE(platform::FileExists(page));

    const std::string dom = DumpDom(page, scratch);
    ASSERT_FALSE(dom.empty()) << "Chromium printed no DOM (or hung on a dialog the page opened)";

    EXPECT_EQ(Count(dom, "<tr"), 4u);  // header and three rows
    EXPECT_NE(dom.find("<title>Phone " + Text(L"ShortMessage") + "</title>"), std::string::npos);
    EXPECT_EQ(dom.find("pwned</title>"), std::string::npos);
    EXPECT_EQ(Count(dom, "<script"), 0u);
    EXPECT_EQ(dom.find("<img src=\"x\""), std::string::npos);
    EXPECT_EQ(dom.find("<svg"), std::string::npos);
    EXPECT_EQ(dom.find("<body data-pwned"), std::string::npos);
    // The text is there to read.
    EXPECT_NE(dom.find("&lt;script&gt;document.title='pwned'&lt;/script&gt;"), std::string::npos);

    const std::string deleted = RowHolding(dom, "Bob");
    EXPECT_NE(deleted.find("#FF6100"), std::string::npos) << deleted;
    EXPECT_NE(deleted.find("image/DeleteFlag.png"), std::string::npos) << deleted;
    EXPECT_EQ(deleted.find("#484848"), std::string::npos) << deleted;
    const std::string live = RowHolding(dom, "Alice");
    EXPECT_NE(live.find("#484848"), std::string::npos) << live;
    EXPECT_EQ(live.find("#FF6100"), std::string::npos) << live;
}

TEST_F(BrowserPage, DeletedRowsCarryAMarkInWordsAndMessagesKeepTheirLines) {
    ExportSource source = TestExportSource(kCategoryMessages, "Emma's iPhone");
    source.operation = [](ExportContext& context) {
        context.table.Begin(2);
        context.table.Header(kTestTable);
        context.table.Row(TextRow({"Alice", "first line\nsecond line\r\nthird line"}));
        context.table.Row(TextRow({"Bob", "gone"}, true));
    };
    BaseItem entry;
    ExportProgress progress(nullptr);
    RecordingExportUi ui;
    const std::string folder = RunExport(source, {&entry}, root, progress, ui, "2024-05-06").folder;
    // The device's folder keeps its name as people read it.
    EXPECT_NE(folder.find("/Emma's iPhone/"), std::string::npos) << folder;
    const std::string page =
        platform::JoinPath(folder, Text(L"WebFormat") + "/" + Text(L"ShortMessage") + ".html");
    const std::string dom = DumpDom(page, scratch);
    ASSERT_FALSE(dom.empty()) << "Chromium printed no DOM";

    const std::string header = RowHolding(dom, "<th");
    EXPECT_NE(header.find(">" + Text(L"Deleted") + "<"), std::string::npos) << header;
    const std::string deleted = RowHolding(dom, "Bob");
    EXPECT_NE(deleted.find(">" + Text(L"DeletedMark") + "<"), std::string::npos) << deleted;
    EXPECT_NE(deleted.find("image/DeleteFlag.png"), std::string::npos) << deleted;
    const std::string live = RowHolding(dom, "Alice");
    EXPECT_EQ(live.find(Text(L"DeletedMark")), std::string::npos) << live;
    EXPECT_NE(live.find("first line<br>second line<br>third line"), std::string::npos) << live;
    // Long tokens may break anywhere; words and numbers are not cut at will.
    EXPECT_NE(dom.find("overflow-wrap: anywhere"), std::string::npos);
    EXPECT_EQ(dom.find("break-all"), std::string::npos);
}

TEST_F(BrowserPage, NavigationStripesAndSelectsAndChatPagesShowScriptAsText) {
    ChatExportAccount account;
    account.name = L"owner";
    for (const wchar_t* title : {L"First", L"Second", L"Third"}) {
        ChatExportConversation conversation;
        conversation.title = title;
        ChatExportMessage message;
        message.senderName = L"<img src=x onerror=\"document.title='pwned'\">";
        message.content = L"<script>document.title='pwned'</script>";
        conversation.messages.push_back(message);
        account.conversations.push_back(conversation);
    }
    ExportSource source = TestExportSource(kCategoryQqChat, "Phone");
    source.operation = [&account](ExportContext& context) { context.chat = account; };
    BaseItem entry;
    ExportProgress progress(nullptr);
    RecordingExportUi ui;
    const std::string folder = RunExport(source, {&entry}, root, progress, ui, "2024-05-06").folder;
    const std::string web = platform::JoinPath(folder, Text(L"WebFormat"));
    ASSERT_TRUE(platform::FileExists(web + "/assets/navigation.html")) << "7z missing? run scripts/install-deps.sh";

    const std::string navigation = DumpDom(web + "/assets/navigation.html", scratch);
    ASSERT_FALSE(navigation.empty());
    // The script ran: rows striped, the first selected, avatars loaded from data-src.
    const std::regex rowClasses(R"re(<a class="([^"]*)" href="../owner/(\w+)\.html")re");
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::sregex_iterator it(navigation.begin(), navigation.end(), rowClasses), end; it != end; ++it)
        rows.emplace_back((*it)[2], (*it)[1]);
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{
                        {"First", "nav-row nav-trow even selected"},
                        {"Second", "nav-row nav-trow odd"},
                        {"Third", "nav-row nav-trow even"},
                    }));
    EXPECT_NE(navigation.find("src=\"images/contact_20.png\""), std::string::npos);

    const std::string chat = DumpDom(web + "/owner/First.html", scratch);
    ASSERT_FALSE(chat.empty());
    EXPECT_NE(chat.find("<title>First</title>"), std::string::npos);
    EXPECT_NE(chat.find("&lt;script&gt;document.title='pwned'&lt;/script&gt;"), std::string::npos);
    EXPECT_EQ(chat.find("<img src=\"x\""), std::string::npos);
    // Only our own two scripts: page.js and the call that starts it.
    EXPECT_EQ(Count(chat, "<script"), 2u);
}

}  // namespace
