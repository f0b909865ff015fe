// The plain text of a message's "attributedBody": an archived attributed
// string in the typed-stream format. From iOS 16 on many messages keep their
// text only there, with the "text" column NULL.
#pragma once

#include <string>
#include <string_view>

// The string that follows the stream's "NSString" class entry, as UTF-8;
// empty when the blob does not hold one where the format puts it.
std::string AttributedBodyText(std::string_view blob);
