// The label shown beside a contact's number or e-mail address. The phone
// stores its own labels as "_$!<Mobile>!$_" and the like, and the user's
// labels as typed.
#pragma once

#include <string>

// The language text of a label the phone knows (mobile, home, work, main,
// other); another label of the phone's form without its markers; "iPhone"
// and the user's own labels as stored.
std::wstring ContactLabelText(const std::wstring& stored);
