// Starting an export from the data view: what the user is asked, what is
// remembered, and what the run reports.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "export/export_run.h"
#include "export/printing_export_ui.h"
#include "export_fixture.h"
#include "model/category_id.h"
#include "platform/path_util.h"
#include "runtime/usage_event.h"
#include "config/user_settings_file.h"

namespace {

// The sink lives as long as the fixture and is cleared on destruction so later tests never call
// into a destroyed fixture; the mutex guards events because the export work runs on the worker
// thread RunWithProgress starts.
class ExportStart : public ExportTest {
protected:
    ExportStart() {
        SetUsageEventSink([this](int code, const std::string& text) {
            const std::lock_guard<std::mutex> lock(eventsMutex);
            events.emplace_back(code, text);
        });
    }
    ~ExportStart() override { SetUsageEventSink(nullptr); }

    // Call history of "Phone": each selected entry becomes one row.
    ExportSource CallHistory() {
        ExportSource source = TestExportSource(kCategoryCallHistory, "Phone");
        source.operation = [this](ExportContext& context) {
            operationSelected = context.selected;
            context.table.Begin(static_cast<int>(context.selected.size()));
            context.table.Header(kTestTable);
            for (size_t i = 0; i < context.selected.size(); ++i) {
                const std::string text = "row " + std::to_string(i);
                context.table.Row(TextRow({text}));
            }
        };
        return source;
    }

    // The middle entry is unticked, so a run must hand the operation only ticked1 and ticked2, in
    // that order.
    TickedEntry ticked1{true}, unticked{false}, ticked2{true};
    std::vector<BaseItem*> entries = {&ticked1, &unticked, &ticked2};
    std::vector<BaseItem*> operationSelected;
    std::mutex eventsMutex;
    std::vector<std::pair<int, std::string>> events;
    RecordingExportUi ui;
};

// With nothing ticked the user gets only the prompt: the chooser never opens, no progress window
// runs and the root folder is never created.
TEST_F(ExportStart, NothingSelectedShowsTheMessageAndCreatesNoFolder) {
    TickedEntry none1{false}, none2{false};
    ui.folderAnswer = root;

    EXPECT_EQ(StartExport(CallHistory(), {&none1, &none2}, ui).folder, "");

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, LanguageText(L"ExportAtLeastOne"));
    EXPECT_EQ(ui.messages[0].caption, LanguageText(L"Prompt"));
    EXPECT_EQ(ui.messages[0].button, LanguageText(L"OK"));
    EXPECT_FALSE(ui.messages[0].text.empty());
    EXPECT_TRUE(ui.chooserCalls.empty());
    EXPECT_TRUE(ui.progressTitles.empty());
    EXPECT_FALSE(platform::PathExists(root));
    EXPECT_TRUE(FilesBelow(place.path()).empty());
}

// An empty answer from the chooser counts as cancelling: no progress window, no SavePath stored
// and no file written.
TEST_F(ExportStart, CancellingTheChooserWritesNothing) {
    ui.folderAnswer = "";

    EXPECT_EQ(StartExport(CallHistory(), entries, ui).folder, "");

    EXPECT_EQ(ui.chooserCalls.size(), 1u);
    EXPECT_TRUE(ui.progressTitles.empty());
    EXPECT_EQ(ReadStorageSetting("SavePath"), "");
    EXPECT_TRUE(FilesBelow(place.path()).empty());
}

// The first chooser starts in the Documents folder the fixture set through XDG_DOCUMENTS_DIR; each
// accepted folder is stored as SavePath and offered as the next preset.
TEST_F(ExportStart, TheChooserStartsInDocumentsThenWhereTheLastExportWent) {
    ui.folderAnswer = root;
    StartExport(CallHistory(), entries, ui);
    ui.folderAnswer = place.Sub("second");
    StartExport(CallHistory(), entries, ui);

    ASSERT_EQ(ui.chooserCalls.size(), 2u);
    EXPECT_EQ(ui.chooserCalls[0].title, LanguageText(L"SelectDir"));
    EXPECT_EQ(ui.chooserCalls[0].preset, home.Sub("Documents"));
    EXPECT_EQ(ui.chooserCalls[1].preset, root);
    EXPECT_EQ(ReadStorageSetting("SavePath"), place.Sub("second"));
}

// Besides the folder layout, the run must show one progress window, do its work off the calling
// thread, open the export folder and report one usage event, code 15, read under the lock.
TEST_F(ExportStart, TheRunWorksUnderTheProgressWindowAndOpensTheExportFolder) {
    ui.folderAnswer = root;

    const std::string folder = StartExport(CallHistory(), entries, ui).folder;

    // R / device / today / category name
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(platform::FolderOf(platform::FolderOf(folder)), root + "/Phone/");
    EXPECT_EQ(platform::FileNameOf(folder), Text(L"CallRecord"));
    EXPECT_EQ(operationSelected, (std::vector<BaseItem*>{&ticked1, &ticked2}));
    EXPECT_EQ(ui.progressTitles, std::vector<std::wstring>{LanguageText(L"ExportProgress")});
    EXPECT_TRUE(ui.workRanOnOtherThread);
    EXPECT_EQ(ui.opened, std::vector<std::string>{folder});
    // Start, page begun, header, two rows of 28 each (never past 60), CSV
    // written, page written, done.
    EXPECT_EQ(ui.progress, (std::vector<int>{2, 4, 6, 34, 60, 80, 100}));
    const std::lock_guard<std::mutex> lock(eventsMutex);
    EXPECT_EQ(events, (std::vector<std::pair<int, std::string>>{{15, "IPHONE:recovery end:2"}}));
}

// This calls RunExport with its own progress sink; with 112 rows and no header, each whole percent
// from 4 to 60 is reported once, a value repeating the last one is not reported, and no value ever
// goes backwards.
TEST_F(ExportStart, ManyRowsMoveTheProgressInSmallSteps) {
    ExportSource source = CallHistory();
    source.operation = [](ExportContext& context) {
        context.table.Begin(112);
        for (int i = 0; i < 112; ++i) context.table.Row(TextRow({"x"}));
    };
    std::vector<int> seen;
    ExportProgress progress([&seen](int percent) { seen.push_back(percent); });
    RunExport(source, entries, root, progress, ui);

    // Every whole percent from 4 to 60 once, never backwards.
    ASSERT_GE(seen.size(), 3u);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << i;
    EXPECT_EQ(seen.size(), 1u + 57u + 2u);  // 2; 4..60; 80; 100 (the 6 of a header is absent)
}

// The printing UI answers every chooser with its fixed folder, ignoring the preset, and prints a
// message as "caption: text" without the button, progress as "progress N" and an opened folder as
// "exported: path".
TEST(PrintingExportUi, AnswersWithItsFolderAndPrintsWhatAWindowWouldShow) {
    std::ostringstream out;
    PrintingExportUi ui(out, "/chosen", true);

    EXPECT_EQ(ui.ChooseFolder(L"t", "/preset"), "/chosen");
    ui.ShowMessage(L"Nothing selected", L"Prompt", L"OK");
    ui.RunWithProgress(L"Export", [](const ExportProgressSink& sink) { sink(50); });
    ui.OpenFolder("/chosen/x");

    EXPECT_EQ(out.str(), "Prompt: Nothing selected\nprogress 50\nexported: /chosen/x\n");
}

}  // namespace
