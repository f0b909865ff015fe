// What the chat categories (QQ and WeChat chat records) hand to the export:
// one account with the selected conversations, their messages and the CSV
// lines the extractor formatted for each conversation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ChatMediaKind { kNone, kVoice, kVideo, kFile, kPicture };

struct ChatExportMessage {
    int64_t time = 0;          // the record's time, truncated (see TimeText)
    bool fromOwner = false;    // sent by the account's owner
    std::wstring senderName;
    std::string avatarUrl;     // http(s) address; anything else shows the default picture
    bool deleted = false;
    bool failed = false;       // the message carries an error state
    std::wstring content;
    ChatMediaKind mediaKind = ChatMediaKind::kNone;
    // A local file (copied into the conversation's attachment folder) or an
    // http(s) address (linked as it is).
    std::string mediaPath;
};

struct ChatExportConversation {
    std::wstring title;
    std::string avatarUrl;     // http(s) address or empty
    bool isGroup = false;
    int deletedCount = 0;      // messages of the conversation found deleted
    std::vector<ChatExportMessage> messages;
    // The conversation's CSV lines in the category's line format, each
    // ending in "\r\n"; quoted fields as QuoteExportField makes them.
    std::vector<std::wstring> csvLines;
};

struct ChatExportAccount {
    std::wstring name;         // empty: the text of "LocalUnknownUser"
    std::vector<ChatExportConversation> conversations;
};
