// The name a record is shown and exported under. Records keep only what the
// stores say: a person or call without a name has an empty one, a partner
// without an address has none, the phone's own side is one shared record.
// Their shown names are language texts, looked up when text is shown or
// written, so that a language switch changes them everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "export/export_row.h"
#include "model/base_item.h"

struct ShownName {
    const std::wstring* own = nullptr;  // the record's own name, when it has one
    const wchar_t* key = nullptr;       // else the language text of this key
    bool numbered = false;              // whose "%d" takes `number`
    int32_t number = 0;
};

// The partner's name for a partner (FriendItem), else the record's title;
// for a nameless person, call or conversation "UnknownContacts", for a
// partner without an address "UnknownNumber" with its handle, for the
// phone's own side "ThisPhone"; nothing for any other nameless record.
ShownName ShownNameOf(const BaseItem& record);

// The shown name as text.
std::wstring RecordName(const BaseItem& record);

// The shown name as an export field of `column`, the language texts left
// to the writers.
ExportField RecordNameField(const BaseItem& record, ExportRowTexts& texts, size_t column);
