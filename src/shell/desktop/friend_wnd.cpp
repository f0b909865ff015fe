#include "shell/desktop/friend_wnd.h"

#include "config/language_text.h"
#include "shell/ui/ui_list.h"

CFriendWnd::CFriendWnd(const FriendDetails& details) : ui::Window("FriendWnd") {
    Create(details.group ? "friendinfo.xml" : "userinfo.xml");
    setWindowTitle(ui::ToQString(LanguageText(L"DetailInfo")));
    ApplyLabels(details.group);
    ApplyValues(details);
    if (details.group) {
        ui::List list(Ctl().FindAs<QListWidget>("contactlist"));
        for (const FriendDetails::Member& member : details.members) list.AddText(MemberRowText(member));
    }
}

void CFriendWnd::ApplyLabels(bool group) {
    const ui::Controls& controls = Ctl();
    controls.SetToolTip("closebtn", LanguageText(L"Close"));
    if (group) {
        controls.SetText("title", LanguageText(L"DetailInfo"));
        controls.SetText("info", LanguageText(L"ContackMsg6"));
        controls.SetText("lusername", LanguageText(L"WxNumber"));
        controls.SetText("lphone", LanguageText(L"PhoneNumber"));
        controls.SetText("laddr", LanguageText(L"Address"));
        controls.SetText("lsign", LanguageText(L"Sign"));
    } else {
        controls.SetText("nick", LanguageText(L"Nick"));
        controls.SetText("wxnumber", LanguageText(L"WxNumber"));
        controls.SetText("otherinfo", LanguageText(L"OtherInfo"));
    }
}

void CFriendWnd::ApplyValues(const FriendDetails& details) {
    const ui::Controls& controls = Ctl();
    // An unknown value leaves the layout's own text in place.
    const auto show = [&controls](const char* name, const std::wstring& value) {
        if (!value.empty()) controls.SetText(name, value);
    };
    // A layout that keeps the "Nick" label apart shows the name beside it.
    show(controls.Find("nickvalue") ? "nickvalue" : "nick", details.nick);
    if (!details.remark.empty()) controls.SetText("info", LanguageText(L"ContackMsg6") + details.remark);
    show("username", details.username);
    show("wxid", details.wxid);
    show("phone", details.phone);
    show("addr", details.address);
    show("sign", details.sign);
    if (!details.avatarPath.empty()) controls.SetImage("userimage", details.avatarPath);
}

std::wstring CFriendWnd::MemberRowText(const FriendDetails::Member& member) {
    if (member.name.empty()) return member.id;
    if (member.id.empty() || member.id == member.name) return member.name;
    return member.name + L" (" + member.id + L")";
}

void CFriendWnd::OnNotify(const ui::Notify& notify) {
    if (notify.type == ui::kClick && (notify.name == "closebtn" || notify.name == "btn_close")) EndModal(2);
}
