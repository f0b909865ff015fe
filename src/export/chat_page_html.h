// The HTML pieces of a chat export built from one conversation or message.
// Every text from the records is escaped here; addresses are used only when
// they are web addresses or paths this export made itself.
#pragma once

#include <string>

#include "export/chat_export_model.h"

// One entry of the navigation list, linking to `pageHref` (a relative
// address made from safe names) in the right-hand frame.
std::string NavigationRowHtml(const ChatExportConversation& conversation, const std::string& pageHref);

// "[total]", or "[deleted/total]" for a conversation with deleted messages.
std::string NavigationItemCount(const ChatExportConversation& conversation);

// The date line and the message row of one message. `mediaHref` is where the
// message's media is found from the chat page (a web address or a copy in
// the attachment folder); empty when it has none or the copy failed.
std::string ChatMessageHtml(const ChatExportMessage& message, const std::string& mediaHref);
