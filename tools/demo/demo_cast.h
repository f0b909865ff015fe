// The people of the demo device. Contacts, messages and calls share them, so
// a conversation or a call is named after the contact whose number it uses.
#pragma once

#include <vector>

struct DemoPerson {
    const char* first;
    const char* last;
    const char* sortKey;       // Latin sort key (pinyin for Chinese names)
    const char* phone;         // as typed into the address book
    const char* secondPhone;   // or nullptr
    const char* email;         // or nullptr
    const char* organization;  // or nullptr
    const char* jobTitle;      // or nullptr
    bool deleted;              // removed from the address book before the backup
};

struct DemoHandle {
    const char* address;  // canonical number or e-mail address
    const char* service;  // "SMS" or "iMessage"
    bool chinese;         // language of the conversation
    int messageCount;
};

// A number as the phone app records it, with its share of the calls.
struct DemoCaller {
    const char* address;
    const char* countryCode;
    int weight;
};

const std::vector<DemoPerson>& DemoPeople();
const std::vector<DemoHandle>& DemoHandles();
const std::vector<DemoCaller>& DemoCallers();
