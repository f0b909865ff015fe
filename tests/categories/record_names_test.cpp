// Records keep what the stores say; the names of nameless parties are the
// language's texts, looked up where they are shown or written, so that a
// language switch changes them everywhere.
#include "categories/record_names.h"

#include <gtest/gtest.h>

#include "export/export_field_text.h"
#include "../extract/product_language.h"
#include "extract/system/address_book_person.h"
#include "extract/system/call_history_record.h"
#include "extract/system/message_records.h"
#include "platform/text_codec.h"

namespace {

std::string Written(const ExportField& field) {
    ExportFieldTexts texts;
    std::string out;
    texts.Append(out, field);
    return out;
}

TEST(RecordNames, PlaceholdersFollowTheLanguage) {
    DBITEM_AdrBFriend nameless;
    DBITEM_CallHistory named;
    named.ZNAME = L"Alice";
    DBITEM_MsgFriend withoutAddress;
    withoutAddress.HandleId = 7;
    DBITEM_MsgFriend nonameContact;
    nonameContact.Partner = L"+15550100";
    BaseItem plain;

    const struct {
        const char* language;
        const BaseItem* record;
        std::wstring shown;
    } cases[] = {
        {"CN", &nameless, L"未知联系人"},       {"EN", &nameless, L"Unknown contact"},
        {"CN", &withoutAddress, L"未知号码_7"}, {"EN", &withoutAddress, L"Unknown number 7"},
        {"CN", &ThisPhoneFriend(), L"本机号码"}, {"EN", &ThisPhoneFriend(), L"This phone"},
        {"EN", &nonameContact, L"Unknown contact"},
        {"EN", &named, L"Alice"},              {"EN", &plain, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.shown.size()));
        UseProductLanguage(c.language);
        EXPECT_EQ(RecordName(*c.record), c.shown);
        ExportRowTexts texts;
        EXPECT_EQ(Written(RecordNameField(*c.record, texts, 0)), platform::WideToUtf8(c.shown));
    }
    UseProductLanguage("CN");
}

}  // namespace
