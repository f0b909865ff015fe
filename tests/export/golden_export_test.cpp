// The export of the demo backup's calls, contacts and messages, every entry
// ticked, compared byte for byte with the files kept in
// tests/fixtures/golden/<language>/. Each language exports in a process of
// its own: the category names are translated once per process, in the
// language of its first export. TARVENIX_UPDATE_GOLDEN=1 rewrites the kept
// files from this tree's export instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/category_export.h"
#include "child_run.h"
#include "cli/command_analysis.h"
#include "demo/demo_backup.h"
#include "export/export_run.h"
#include "export_fixture.h"
#include "model/category_id.h"
#include "../extract/product_language.h"

namespace {

constexpr const char* kDay = "2024-05-06";
constexpr const char* kLanguages[] = {"CN", "EN"};

// What the child process reads: the language, the backup and the export root.
constexpr const char* kLanguageVariable = "TARVENIX_GOLDEN_LANGUAGE";
constexpr const char* kBackupVariable = "TARVENIX_GOLDEN_BACKUP";
constexpr const char* kRootVariable = "TARVENIX_GOLDEN_ROOT";

struct GoldenCategory {
    int category;
    const char* stem;  // the kept files' name
};

constexpr GoldenCategory kCategories[] = {
    {kCategoryCallHistory, "calls"},
    {kCategoryContacts, "contacts"},
    {kCategoryMessages, "messages"},
};

std::string GoldenFolder(const std::string& language) {
    return std::string(TARVENIX_SOURCE_DIR) + "/tests/fixtures/golden/" + language;
}

std::string CategoryRoot(const std::string& root, const GoldenCategory& each) {
    return platform::JoinPath(root, each.stem);
}

// The one file below `folder` whose name ends in `extension`; empty when
// there is none or more than one.
std::string OnlyFileEndingIn(const std::string& folder, const std::string& extension) {
    std::string found;
    for (const std::string& file : FilesBelow(folder)) {
        if (file.size() < extension.size() || file.compare(file.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        if (!found.empty()) return std::string();
        found = platform::JoinPath(folder, file);
    }
    return found;
}

// Where two texts first differ, as "line N: <a> | <b>"; empty when equal.
std::string FirstDifference(const std::string& a, const std::string& b) {
    if (a == b) return std::string();
    const std::vector<std::string> left = Lines(a), right = Lines(b);
    for (size_t i = 0; i < left.size() || i < right.size(); ++i) {
        const std::string l = i < left.size() ? left[i] : "<none>";
        const std::string r = i < right.size() ? right[i] : "<none>";
        if (l != r) return "line " + std::to_string(i + 1) + ":\n" + l + "\n" + r;
    }
    return "the line ends differ";
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

// The records of a CSV text, each a list of fields: quoted fields may hold
// commas, doubled quotes and line ends.
std::vector<std::vector<std::string>> CsvRecords(const std::string& text) {
    std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::string& field = records.back().back();
        if (quoted) {
            if (c != '"') field += c;
            else if (i + 1 < text.size() && text[i + 1] == '"') field += text[++i];
            else quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            records.back().emplace_back();
        } else if (c == '\n') {
            records.emplace_back(1);
        } else if (c != '\r') {
            field += c;
        }
    }
    if (records.back() == std::vector<std::string>(1)) records.pop_back();
    return records;
}

// The table rows of an exported page, one a line, and whether each is drawn
// as a deleted record.
std::vector<bool> PageRowsDeleted(const std::string& page) {
    std::vector<bool> deleted;
    for (const std::string& line : Lines(page))
        if (line.rfind("<tr align=", 0) == 0) deleted.push_back(line.find("#FF6100") != std::string::npos);
    return deleted;
}

// The CSV file ends every record with the deleted column: the mark for
// exactly the rows the page draws as deleted, nothing for the others.
void ExpectDeletedColumn(const std::string& csv, const std::string& page, const std::string& language) {
    UseProductLanguage(language);
    const std::vector<std::vector<std::string>> records = CsvRecords(csv);
    ASSERT_GT(records.size(), 1u);
    EXPECT_EQ(records.front().back(), Text(L"Deleted"));
    const std::vector<bool> deleted = PageRowsDeleted(page);
    ASSERT_EQ(deleted.size(), records.size() - 1);
    bool markedSeen = false, emptySeen = false;
    for (size_t row = 1; row < records.size(); ++row) {
        SCOPED_TRACE(row);
        const std::string& mark = records[row].back();
        EXPECT_EQ(records[row].size(), records.front().size());
        EXPECT_EQ(mark, deleted[row - 1] ? Text(L"DeletedMark") : std::string());
        (mark.empty() ? emptySeen : markedSeen) = true;
    }
    // The demo holds deleted and live records of each category.
    EXPECT_TRUE(markedSeen);
    EXPECT_TRUE(emptySeen);
}

class GoldenExport : public ExportTest {};

// Runs only as the child of DemoBackupExportsAsKept.
TEST_F(GoldenExport, DISABLED_ExportInChildProcess) {
    const char* language = std::getenv(kLanguageVariable);
    const char* backup = std::getenv(kBackupVariable);
    const char* exportRoot = std::getenv(kRootVariable);
    if (!language || !backup || !exportRoot) GTEST_SKIP() << "run by DemoBackupExportsAsKept";
    env.Set("TZ", "UTC");
    UseProductLanguage(language);
    for (const GoldenCategory& each : kCategories) {
        SCOPED_TRACE(each.stem);
        CommandAnalysis analysis(nullptr, nullptr);
        ASSERT_TRUE(analysis.Run(backup, each.category)) << Utf8(analysis.Message());
        std::vector<BaseItem*> entries(analysis.Records().begin(), analysis.Records().end());
        ASSERT_FALSE(entries.empty());
        for (BaseItem* entry : entries) entry->selected = 1;
        const ExportSource source =
            CategoryExportSource(each.category, analysis.Result(), backup, std::string(), BuiltAppFolder());
        ExportProgress progress(nullptr);
        RecordingExportUi ui;
        ASSERT_FALSE(RunExport(source, SelectedEntries(entries), CategoryRoot(exportRoot, each), progress, ui, kDay).folder.empty());
    }
}

TEST_F(GoldenExport, DemoBackupExportsAsKept) {
    const std::string backup = WriteDemoBackup(place.Sub("demo"));
    const bool update = std::getenv("TARVENIX_UPDATE_GOLDEN") != nullptr;
    for (const std::string language : kLanguages) {
        SCOPED_TRACE(language);
        const std::string exportRoot = place.Sub("export-" + language);
        env.Set(kLanguageVariable, language);
        env.Set(kBackupVariable, backup);
        env.Set(kRootVariable, exportRoot);
        const std::string log = place.Sub("child-" + language + ".log");
        const ChildEnd end = RunChild("/proc/self/exe",
                                      {"--gtest_filter=GoldenExport.DISABLED_ExportInChildProcess",
                                       "--gtest_also_run_disabled_tests"},
                                      log, log);
        ASSERT_TRUE(end.exited && end.exitCode == 0) << ReadFile(log);
        ASSERT_EQ(ReadFile(log).find("[  SKIPPED ]"), std::string::npos) << ReadFile(log);

        for (const GoldenCategory& each : kCategories) {
            SCOPED_TRACE(each.stem);
            const std::string exported = CategoryRoot(exportRoot, each);
            // The layout of the export, with the picture beside the page.
            std::string listing;
            for (const std::string& file : FilesBelow(exported)) listing += file + "\n";
            const std::pair<std::string, std::string> kept[] = {
                {std::string(each.stem) + ".files", listing},
                {std::string(each.stem) + ".csv", ReadFile(OnlyFileEndingIn(exported, ".csv"))},
                {std::string(each.stem) + ".html", ReadFile(OnlyFileEndingIn(exported, ".html"))},
            };
            for (const auto& [name, bytes] : kept) {
                ASSERT_FALSE(bytes.empty()) << name;
                const std::string golden = platform::JoinPath(GoldenFolder(language), name);
                if (update) {
                    std::filesystem::create_directories(GoldenFolder(language));
                    WriteBytes(golden, bytes);
                    continue;
                }
                ASSERT_TRUE(platform::FileExists(golden)) << golden;
                EXPECT_EQ(FirstDifference(bytes, ReadFile(golden)), "") << name << " against " << golden;
            }
            ExpectDeletedColumn(CsvText(OnlyFileEndingIn(exported, ".csv")), ReadFile(OnlyFileEndingIn(exported, ".html")),
                                language);
        }
    }
}

}  // namespace
