// An export writer that only records what an extractor's export routine
// hands it: the count, the table's header text and each row as the CSV line
// the table writer makes of it, with its mode and deleted mark.
#pragma once

#include <string>
#include <vector>

#include "config/language_text.h"
#include "export/export_field_text.h"
#include "export/export_writer.h"
#include "platform/text_codec.h"

struct RecordingExportWriter : ExportWriter {
    struct Line {
        int mode;
        std::wstring text;
        bool deleted;
    };

    void Begin(int selectedCount) override { begun = selectedCount; }
    void Header(const ExportTable& exported) override {
        table = &exported;
        header = LanguageText(exported.headerKey) + L"\r\n";
    }
    void Row(const ExportRow& row) override {
        std::string line, field;
        for (size_t i = 0; i < row.count; ++i) {
            field.clear();
            texts.Append(field, row.fields[i]);
            const bool known = table && i < table->columnCount;
            if (i > 0) line += ',';
            AppendCsvField(line, field, known ? table->columns[i].quoting : ExportQuoting::kWhenNeeded);
        }
        rows.push_back({row.mode, platform::Utf8ToWide(line) + L"\r\n", row.deleted});
    }

    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> lines;
        for (const Line& row : rows) lines.push_back(row.text);
        return lines;
    }

    int begun = -1;
    const ExportTable* table = nullptr;
    std::wstring header;
    std::vector<Line> rows;
    ExportFieldTexts texts;
};
