// The page templates of the exports, compiled into the program and kept as
// UTF-8. Placeholders are "$Name" words; FillTemplate puts every value in
// one pass, so a value that happens to contain a placeholder word is never
// filled again.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum HtmlTemplateNumber : int {
    kTableTemplate = 130,       // $titleValue (twice), $ListHeader, $ListContent
    kNavigationTemplate = 131,  // $AppType, $ListContent
    kIndexTemplate = 132,       // $AppName, $UserName
    kChatPageTemplate = 133,    // $Title, $MessageList
};

// The template of that number; empty for a number we do not have.
std::string_view HtmlTemplate(int number);

// The pieces the chat pages are built from.
// One conversation in the navigation: $RowClasses, $PageHref, $UserlogoUrl,
// $Title, $ItemCount.
extern const std::string_view kNavigationRowTemplate;
// The time line above a message: $Date.
extern const std::string_view kChatDateRowTemplate;
// One message: $SenderTag, $DeleteMsgTag, $UserlogoUrl, $UserName,
// $StateMarks, $Media, $Content.
extern const std::string_view kChatMessageRowTemplate;
// What stands in $Media by media kind: $ImgPath.
extern const std::string_view kChatVoiceTemplate;
extern const std::string_view kChatVideoTemplate;
extern const std::string_view kChatFileTemplate;
extern const std::string_view kChatPictureTemplate;

using TemplateValues = std::vector<std::pair<std::string_view, std::string>>;

// `pattern` with each "$Name" of `values` replaced by its value (values are
// inserted as they are: callers escape them first). Where two names start at
// the same place the longer one wins. Unknown "$" words stay.
std::string FillTemplate(std::string_view pattern, const TemplateValues& values);
