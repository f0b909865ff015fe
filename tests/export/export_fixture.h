// What the export tests share: the product configuration (language texts)
// loaded from the built program's folder, a private home for settings and
// logs, a folder to export into, records to tick, and a user interface that
// records what it was asked.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "analysis/category_export.h"
#include "env_override.h"
#include "export/export_ui.h"
#include "export/export_writer.h"
#include "model/base_item.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"
#include "config/app_config.h"
#include "config/language_text.h"
#include "temp_folder.h"

// The built program's folder: the product data and skin/html are packed there.
inline std::string BuiltAppFolder() { return platform::FolderOf(TARVENIX_BINARY); }

inline std::string Utf8(const std::wstring& text) { return platform::WideToUtf8(text); }
inline std::string Text(const wchar_t* key) { return Utf8(LanguageText(key)); }

// What an export of `category` for `deviceName` writes, with the built
// program's skin/html; the test sets the operation.
inline ExportSource TestExportSource(int category, const std::string& deviceName,
                                     const std::string& backupFolder = std::string()) {
    return CategoryExportSource(category, nullptr, backupFolder, deviceName, BuiltAppFolder());
}

// One entry of a data view list.
struct TickedEntry : BaseItem {
    explicit TickedEntry(bool tick) { selected = tick ? 1 : 0; }
};

class RecordingExportUi : public ExportUi {
public:
    struct Message {
        std::wstring text, caption, button;
    };
    struct ChooserCall {
        std::wstring title;
        std::string preset;
    };

    std::string folderAnswer;  // what the chooser returns; empty: cancelled

    std::vector<Message> messages;
    std::vector<ChooserCall> chooserCalls;
    std::vector<std::wstring> progressTitles;
    std::vector<int> progress;
    std::vector<std::string> opened;
    bool workRanOnOtherThread = false;

    void ShowMessage(const std::wstring& text, const std::wstring& caption, const std::wstring& button) override {
        messages.push_back({text, caption, button});
    }
    std::string ChooseFolder(const std::wstring& title, const std::string& preset) override {
        chooserCalls.push_back({title, preset});
        return folderAnswer;
    }
    void RunWithProgress(const std::wstring& title, const ProgressWork& work) override {
        progressTitles.push_back(title);
        const std::thread::id caller = std::this_thread::get_id();
        std::thread worker([&] {
            workRanOnOtherThread = std::this_thread::get_id() != caller;
            work([this](int percent) { progress.push_back(percent); });
        });
        worker.join();
    }
    void OpenFolder(const std::string& folder) override { opened.push_back(folder); }
};

// A table of text columns for the writer tests, quoted when needed; its
// header is the text of "ExportHeadCallHistory".
constexpr ExportColumn kTestColumns[] = {{"first", ExportQuoting::kWhenNeeded},
                                         {"second", ExportQuoting::kWhenNeeded}};
constexpr ExportTable kTestTable = MakeExportTable(L"ExportHeadCallHistory", kTestColumns);

// A row of text fields; the texts must outlive the writer's Row call.
inline ExportRow TextRow(std::initializer_list<std::string_view> texts, bool deleted = false,
                         int mode = kExportRowBoth) {
    ExportRow row;
    row.Start(deleted);
    row.mode = mode;
    for (const std::string_view text : texts) row.Add(ExportField::Text(text));
    return row;
}

// Every regular file below `folder`, relative to it, sorted.
inline std::vector<std::string> FilesBelow(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file()) files.push_back(std::filesystem::relative(it->path(), folder).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

inline std::string ReadFile(const std::string& path) {
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

class ExportTest : public ::testing::Test {
protected:
    ExportTest() {
        env.Set("XDG_CONFIG_HOME", home.Sub("config"));
        env.Set("XDG_DATA_HOME", home.Sub("data"));
        env.Set("XDG_DOCUMENTS_DIR", home.Sub("Documents"));
        // CSV files are written in the ANSI code page; GBK holds every
        // character the tests use, the full-width comma included.
        platform::SetAnsiCharset("GBK");
    }
    ~ExportTest() override { platform::SetAnsiCharset(""); }

    void SetUp() override {
        AppConfig& config = ProcessConfig();
        if (!config.IsLoaded()) {
            ASSERT_EQ(config.Load(BuiltAppFolder(), nullptr), "");
        }
    }

    // The CSV file's text as UTF-8.
    static std::string CsvText(const std::string& path) {
        return platform::ConvertCharset(ReadFile(path), "GBK", "UTF-8");
    }

    TempFolder home;
    TempFolder place;  // holds only the export root, so any stray file shows
    const std::string root = place.Sub("out");
    EnvOverride env;
};
