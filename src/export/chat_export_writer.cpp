#include "export/chat_export_writer.h"

#include "export/chat_page_html.h"
#include "export/export_files.h"
#include "export/export_line_text.h"
#include "export/html_templates.h"
#include "export/html_text.h"
#include "export/safe_file_name.h"
#include "export/web_assets.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"
#include "config/language_text.h"

using platform::JoinPath;

namespace {

constexpr const char* kAssetsFolderName = "assets";

std::string AccountFolderName(const ChatExportAccount& account) {
    return SafeFileName(account.name.empty() ? LanguageText(L"LocalUnknownUser") : account.name, "account");
}

std::wstring CsvHeader(const wchar_t* key) { return LanguageText(key) + L"\r\n"; }

int WriteConversationCsvFiles(const ChatExportAccount& account, const ChatExportTarget& target,
                              const std::string& accountFolder, UniqueFileNames& names) {
    const std::string folder = JoinPath(target.layout.csvFolder, accountFolder);
    if (!MakeExportFolder(folder)) return 0;
    const std::string deletedPrefix = SafeReadableFileName(LanguageText(L"De"), "");
    int written = 0;
    for (const ChatExportConversation& conversation : account.conversations) {
        const std::string prefix = conversation.deletedCount > 0 ? deletedPrefix : std::string();
        const std::string name = names.Claim(folder, prefix + SafeFileName(conversation.title, "chat") + ".csv");
        std::wstring text = CsvHeader(target.headerKey);
        for (const std::wstring& line : conversation.csvLines) text += CsvLineText(line);
        if (WriteExportFile(JoinPath(folder, name), platform::WideToAnsi(text))) ++written;
    }
    return written;
}

// Where the message's media is seen from its chat page: a web address as it
// is, a local file through its copy in the attachment folder.
std::string MediaHref(const ChatExportMessage& message, const std::string& annexFolder,
                      const std::string& annexName, ExportFileCopies& copies) {
    if (message.mediaKind == ChatMediaKind::kNone || message.mediaPath.empty()) return std::string();
    if (IsWebAddress(message.mediaPath)) return message.mediaPath;
    const std::string copy = copies.CopyInto(annexFolder, message.mediaPath);
    return copy.empty() ? std::string() : annexName + "/" + copy;
}

std::string ChatPage(const std::wstring& title, const std::string& messages) {
    return FillTemplate(HtmlTemplate(kChatPageTemplate), {{"$Title", HtmlText(title)}, {"$MessageList", messages}});
}

}  // namespace

ChatExportResult WriteChatExport(const ChatExportAccount& account, const ChatExportTarget& target,
                                 UniqueFileNames& names, ExportFileCopies& copies, ExportProgress& progress) {
    ChatExportResult result;
    const std::string accountName = AccountFolderName(account);
    result.csvFiles = WriteConversationCsvFiles(account, target, accountName, names);

    const std::string& web = target.layout.webFolder;
    const std::string assets = JoinPath(web, kAssetsFolderName);
    if (!UnpackWebAssets(target.appFolder, assets)) return result;
    progress.Set(70);

    const std::string appName = SafeReadableFileName(target.texts.name, "Export");
    const std::string indexName = SafeReadableFileName(LanguageText(L"All"), "") + appName + ".html";
    names.Reserve(web, kAssetsFolderName);
    names.Reserve(web, indexName);
    const std::string accountFolderName = names.Claim(web, accountName);
    const std::string accountFolder = JoinPath(web, accountFolderName);
    const std::string annexName = SafeReadableFileName(LanguageText(L"Annex"), "Annex");
    const std::string annexFolder = JoinPath(accountFolder, annexName);
    if (!MakeExportFolder(accountFolder)) return result;
    names.Reserve(accountFolder, annexName);

    // The page the index opens on the right before a conversation is picked.
    const std::wstring landingTitle = platform::Utf8ToWide(accountFolderName) + L"的" + platform::Utf8ToWide(appName);
    const std::string landingName = names.Claim(accountFolder, platform::WideToUtf8(landingTitle) + ".html");
    WriteExportFile(JoinPath(accountFolder, landingName), ChatPage(landingTitle, std::string()));

    std::string navigationRows;
    const size_t count = account.conversations.size();
    for (size_t i = 0; i < count; ++i) {
        const ChatExportConversation& conversation = account.conversations[i];
        std::string messages;
        for (const ChatExportMessage& message : conversation.messages)
            messages += ChatMessageHtml(message, MediaHref(message, annexFolder, annexName, copies));
        const std::string pageName = names.Claim(accountFolder, SafeFileName(conversation.title, "chat") + ".html");
        WriteExportFile(JoinPath(accountFolder, pageName), ChatPage(conversation.title, messages));
        navigationRows += NavigationRowHtml(conversation, "../" + accountFolderName + "/" + pageName);
        progress.Set(70 + 25.0 * static_cast<double>(i + 1) / static_cast<double>(count));
    }

    WriteExportFile(JoinPath(assets, "navigation.html"),
                    FillTemplate(HtmlTemplate(kNavigationTemplate),
                                 {{"$AppType", HtmlText(target.texts.appName)}, {"$ListContent", navigationRows}}));
    result.indexPage = JoinPath(web, indexName);
    WriteExportFile(result.indexPage,
                    FillTemplate(HtmlTemplate(kIndexTemplate),
                                 {{"$AppName", HtmlTextUtf8(appName)}, {"$UserName", HtmlTextUtf8(accountFolderName)}}));
    result.htmlSet = true;
    return result;
}
