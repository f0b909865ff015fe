#include "export/chat_page_html.h"

#include <cstdio>

#include "export/html_templates.h"
#include "export/html_text.h"
#include "model/time_text.h"

namespace {

constexpr const char* kDeletedMark = "<span class=\"wx-state wx-state--deleted\" title=\"deleted\"></span>";
constexpr const char* kErrorMark = "<span class=\"wx-state wx-state--error\" title=\"error\"></span>";

std::string_view MediaTemplate(ChatMediaKind kind) {
    switch (kind) {
        case ChatMediaKind::kVoice: return kChatVoiceTemplate;
        case ChatMediaKind::kVideo: return kChatVideoTemplate;
        case ChatMediaKind::kFile: return kChatFileTemplate;
        case ChatMediaKind::kPicture: return kChatPictureTemplate;
        case ChatMediaKind::kNone: break;
    }
    return std::string_view();
}

std::string AvatarAddress(const std::string& address, const char* fallback) {
    return IsWebAddress(address) ? HtmlTextUtf8(address) : std::string(fallback);
}

}  // namespace

std::string NavigationItemCount(const ChatExportConversation& conversation) {
    const int total = static_cast<int>(conversation.messages.size());
    char text[48];
    if (conversation.deletedCount > 0)
        std::snprintf(text, sizeof text, "[%d/%d]", conversation.deletedCount, total);
    else
        std::snprintf(text, sizeof text, "[%d]", total);
    return text;
}

std::string NavigationRowHtml(const ChatExportConversation& conversation, const std::string& pageHref) {
    std::string classes;
    if (conversation.isGroup) classes += " nav-group";
    if (conversation.deletedCount > 0) classes += " nav--deleted";
    const char* fallback = conversation.isGroup ? "images/group_20.png" : "images/contact_20.png";
    return FillTemplate(kNavigationRowTemplate, {
                                                    {"$RowClasses", classes},
                                                    {"$PageHref", HtmlTextUtf8(pageHref)},
                                                    {"$UserlogoUrl", AvatarAddress(conversation.avatarUrl, fallback)},
                                                    {"$Title", HtmlText(conversation.title)},
                                                    {"$ItemCount", NavigationItemCount(conversation)},
                                                });
}

std::string ChatMessageHtml(const ChatExportMessage& message, const std::string& mediaHref) {
    std::string marks;
    if (message.deleted) marks += kDeletedMark;
    if (message.failed) marks += kErrorMark;
    std::string media;
    const std::string_view mediaTemplate = MediaTemplate(message.mediaKind);
    if (!mediaTemplate.empty() && !mediaHref.empty())
        media = FillTemplate(mediaTemplate, {{"$ImgPath", HtmlTextUtf8(mediaHref)}});

    std::string html = FillTemplate(kChatDateRowTemplate, {{"$Date", HtmlTextUtf8(TimeText(message.time))}});
    html += FillTemplate(kChatMessageRowTemplate,
                         {
                             {"$SenderTag", message.fromOwner ? "me" : "other"},
                             {"$DeleteMsgTag", message.deleted ? " wx-msg-row--delete" : ""},
                             {"$UserlogoUrl", AvatarAddress(message.avatarUrl, "../assets/images/contact_20.png")},
                             {"$UserName", HtmlText(message.senderName)},
                             {"$StateMarks", marks},
                             {"$Media", media},
                             {"$Content", HtmlTextWithBreaks(message.content)},
                         });
    return html;
}
