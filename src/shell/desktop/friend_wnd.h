// The details window of a chat partner: a person's names, numbers, avatar and
// signature, or a group's with its member list.
#pragma once

#include <string>
#include <vector>

#include "shell/ui/ui_window.h"

struct FriendDetails {
    struct Member {
        std::wstring name;
        std::wstring id;
    };

    std::wstring nick;  // display name
    std::wstring remark;
    std::wstring username;
    std::wstring wxid;
    std::string avatarPath;  // a picture file (UTF-8); empty: none
    std::wstring phone;
    std::wstring address;
    std::wstring sign;
    bool group = false;
    std::vector<Member> members;  // a group's, in list order
};

class CFriendWnd : public ui::Window {
public:
    // A group uses "friendinfo.xml", a person "userinfo.xml".
    explicit CFriendWnd(const FriendDetails& details);

    // Modal over `owner` until closed; 2 (also when the layout does not load).
    using ui::Window::DoModal;

    // A member's row in "contactlist": the name, and the id in brackets when
    // both are known.
    static std::wstring MemberRowText(const FriendDetails::Member& member);

    void OnNotify(const ui::Notify& notify) override;

private:
    void ApplyLabels(bool group);
    void ApplyValues(const FriendDetails& details);
};
