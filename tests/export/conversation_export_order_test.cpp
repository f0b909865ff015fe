// A text-message conversation's CSV lines and HTML rows come in the order the
// data view shows its bubbles: time order, deleted messages in their place.
#include <string>
#include <vector>

#include "categories/category_registry.h"
#include "conversation_records.h"
#include "export/export_context.h"
#include "export/export_run.h"
#include "export_fixture.h"
#include "model/category_id.h"

namespace {

class ConversationExportOrder : public ExportTest {};

TEST_F(ConversationExportOrder, CsvAndPageFollowTheTimeOrderOfTheView) {
    Conversations chats;
    // Listed deleted-first, as the extractor lists them.
    chats.Add(L"Anna", {{L"late reply", 300}, {L"gone first", 100, true}, {L"gone later", 400, true},
                        {L"middle", 200, false, true}});
    chats.list.front()->selected = 1;

    ExportSource source = TestExportSource(kCategoryMessages, "Phone");
    source.operation = [](ExportContext& context) {
        Category(kCategoryMessages).extraction->exportRows(context.table, context.selected);
    };
    std::vector<BaseItem*> entries(chats.list.begin(), chats.list.end());
    ExportProgress progress(nullptr);
    RecordingExportUi ui;
    const std::string folder = RunExport(source, entries, root, progress, ui, "2024-05-06").folder;
    ASSERT_FALSE(folder.empty());

    const std::vector<std::string> csv =
        Lines(CsvText(platform::JoinPath(folder, Text(L"FormFormat") + "/" + Text(L"ShortMessage") + ".csv")));
    std::vector<std::string> texts;
    for (size_t i = 1; i < csv.size(); ++i) {
        // The text is the quoted field before the last one, the deleted mark.
        const std::string line = csv[i].substr(0, csv[i].rfind(','));
        const size_t quote = line.rfind(",\"");
        ASSERT_NE(quote, std::string::npos) << csv[i];
        texts.push_back(line.substr(quote + 2, line.size() - quote - 3));
    }
    const std::vector<std::string> inTime = {"gone first", "middle", "late reply", "gone later"};
    EXPECT_EQ(texts, inTime);

    // The page lists the same rows in the same order, the deleted ones flagged.
    const std::string page =
        ReadFile(platform::JoinPath(folder, Text(L"WebFormat") + "/" + Text(L"ShortMessage") + ".html"));
    size_t at = 0;
    for (const std::string& text : inTime) {
        const size_t found = page.find(text, at);
        ASSERT_NE(found, std::string::npos) << text;
        const size_t rowStart = page.rfind("<tr", found);
        const bool flagged = page.find("DeleteFlag.png", rowStart) < found;
        EXPECT_EQ(flagged, text.rfind("gone", 0) == 0) << text;
        at = found;
    }
}

}  // namespace
