#include "export/html_templates.h"

namespace {

// The table page of a category: a centred title and one table.
constexpr std::string_view kTablePage = R"html(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>$titleValue</title>
<style>
body { font-family: Arial, Helvetica, sans-serif; color: #484848; margin: 24px; }
h1 { text-align: center; font-size: 40px; font-weight: normal; margin: 16px 0 24px; }
table { border-collapse: collapse; margin: 0 auto; font-size: 14px; }
th, td { padding: 6px 8px; overflow-wrap: anywhere; }
td { vertical-align: top; }
img { vertical-align: middle; margin-right: 4px; }
</style>
</head>
<body>
<h1>$titleValue</h1>
<table>
<tr>$ListHeader</tr>
$ListContent</table>
</body>
</html>
)html";

// The list of conversations on the left of a chat export.
constexpr std::string_view kNavigationPage = R"html(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>Navigation</title>
<link rel="stylesheet" href="css/nav.css">
<script src="js/page.js"></script>
</head>
<body>
<div class="nav">
<div class="nav-row nav-thead"><div class="nav-col"></div><div class="nav-col">$AppType好友</div><div class="nav-col">消息条目</div></div>
$ListContent</div>
<script>initNavigation();</script>
</body>
</html>
)html";

// The frameset that opens a chat export: the navigation on the left, the
// conversation on the right.
constexpr std::string_view kIndexPage = R"html(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>全部$AppName</title>
</head>
<frameset cols="350,*" frameborder="0" border="0" framespacing="0">
<frame src="assets/navigation.html" name="navigation" frameborder="0">
<frame src="$UserName/$UserName的$AppName.html" name="showframe" frameborder="0">
</frameset>
</html>
)html";

// One conversation.
constexpr std::string_view kChatPage = R"html(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>$Title</title>
<link rel="stylesheet" href="../assets/css/weixin.css?v=1458787378702">
<script src="../assets/js/page.js"></script>
</head>
<body>
<div class="wx-notice">为了获得更好的浏览体验，推荐您使用最新<a href="https://www.google.com/chrome/" target="_blank" rel="noopener"> Chrome浏览器 </a>或者<a href="https://ie.sogou.com/" target="_blank" rel="noopener"> 搜狗浏览器 </a>打开本聊天记录HTML文件</div>
<div class="wx-container">
$MessageList</div>
<script>initChatPage();</script>
</body>
</html>
)html";

}  // namespace

const std::string_view kNavigationRowTemplate =
    R"html(<a class="nav-row nav-trow$RowClasses" href="$PageHref" target="showframe"><div class="nav-col"></div><div class="nav-col"><div class="nav-layout inline-block-center"><img class="nav-layout__item" data-src="$UserlogoUrl" alt=""><span class="nav-layout__item">$Title</span></div></div><div class="nav-col"><span><span>$ItemCount</span></span></div></a>
)html";

const std::string_view kChatDateRowTemplate =
    R"html(<div class="wx-row wx-date-row"><span class="wx-date">$Date</span></div>
)html";

const std::string_view kChatMessageRowTemplate =
    R"html(<div class="wx-row wx-msg-row wx-msg-row--$SenderTag$DeleteMsgTag"><img class="wx-avatar" src="$UserlogoUrl" alt=""><div class="wx-msg-body"><div class="wx-name">$UserName</div><div class="wx-bubble">$StateMarks$Media<span>$Content</span></div></div></div>
)html";

const std::string_view kChatVoiceTemplate =
    R"html(<a class="wx-media" href="$ImgPath" target="_blank"><img src="../assets/images/sound_L.png" alt="voice"></a>)html";
const std::string_view kChatVideoTemplate =
    R"html(<a class="wx-media" href="$ImgPath" target="_blank"><img src="../assets/images/video_L.png" alt="video"></a>)html";
const std::string_view kChatFileTemplate =
    R"html(<a class="wx-media" href="$ImgPath" target="_blank"><img src="../assets/images/acc_L.png" alt="file"></a>)html";
const std::string_view kChatPictureTemplate =
    R"html(<a class="wx-media" href="$ImgPath" target="_blank"><img class="wx-picture" src="$ImgPath" alt="picture"></a>)html";

std::string_view HtmlTemplate(int number) {
    switch (number) {
        case kTableTemplate: return kTablePage;
        case kNavigationTemplate: return kNavigationPage;
        case kIndexTemplate: return kIndexPage;
        case kChatPageTemplate: return kChatPage;
        default: return std::string_view();
    }
}

std::string FillTemplate(std::string_view pattern, const TemplateValues& values) {
    std::string out;
    out.reserve(pattern.size());
    size_t pos = 0;
    while (pos < pattern.size()) {
        const size_t dollar = pattern.find('$', pos);
        if (dollar == std::string_view::npos) break;
        out.append(pattern.substr(pos, dollar - pos));
        const std::pair<std::string_view, std::string>* best = nullptr;
        for (const auto& value : values) {
            if (pattern.compare(dollar, value.first.size(), value.first) == 0 &&
                (!best || value.first.size() > best->first.size()))
                best = &value;
        }
        if (best) {
            out += best->second;
            pos = dollar + best->first.size();
        } else {
            out += '$';
            pos = dollar + 1;
        }
    }
    out.append(pattern.substr(pos));
    return out;
}
