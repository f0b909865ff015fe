// A call's type and duration, as the data view's row and the export show
// them: both come from one rule, so they never disagree.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../extract/product_language.h"
#include "../extract/recording_export_writer.h"
#include "categories/category_registry.h"
#include "config/language_text.h"
#include "extract/system/call_history_record.h"
#include "model/category_id.h"
#include "view/row_content.h"

namespace {

std::wstring T(const wchar_t* key) { return LanguageText(key); }

TEST(CallOutcome, TypeAndDurationAgreeInTheRowAndTheExport) {
    UseProductLanguage("EN");
    struct Case {
        int originated;
        int answered;  // the store's flag; the duration decides
        float seconds;
        const wchar_t* rowType;
        std::wstring rowDuration;
        const wchar_t* exportType;  // the export writes the row's duration text
    } const cases[] = {
        {1, 0, 65, L"DialOut", L"1" + T(L"Minute") + L"5" + T(L"Second"), L"DialledCall"},
        {1, 0, 0, L"DialOut", T(L"CancelledCall"), L"DialledCall"},
        {0, 1, 12, L"DialIn", L"12" + T(L"Second"), L"IncomingCall"},
        {0, 0, 0, L"MissedCall", T(L"NoAnswer"), L"MissedCall"},
        // Answered by the flag, yet no second long: not answered.
        {0, 1, 0, L"MissedCall", T(L"NoAnswer"), L"MissedCall"},
        {0, 1, 0.4f, L"MissedCall", T(L"NoAnswer"), L"MissedCall"},
        // Noise carved from free space is no duration.
        {0, 1, -7, L"MissedCall", T(L"NoAnswer"), L"MissedCall"},
        {1, 1, 3e12f, L"DialOut", T(L"CancelledCall"), L"DialledCall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.originated) + " " + std::to_string(c.answered) + " " +
                     std::to_string(c.seconds));
        DBITEM_CallHistory call;
        call.ZADDRESS = L"10086";
        call.ZORIGINATED = c.originated;
        call.ZANSWERED = c.answered;
        call.ZDURATION = c.seconds;
        const RowContent row = PartnerRowContent(kCategoryCallHistory, call);
        EXPECT_EQ(*row.Text("IText_type"), T(c.rowType));
        EXPECT_EQ(*row.Text("IText_count"), c.rowDuration);

        RecordingExportWriter writer;
        std::vector<BaseItem*> selected = {&call};
        Category(kCategoryCallHistory).extraction->exportRows(writer, selected);
        ASSERT_EQ(writer.rows.size(), 1u);
        const std::wstring& line = writer.rows[0].text;
        const std::wstring tail = L"," + T(c.exportType) + L"," + c.rowDuration + L"\r\n";
        EXPECT_EQ(line.substr(line.size() - std::min(line.size(), tail.size())), tail) << platform::WideToUtf8(line);
    }
}

}  // namespace
