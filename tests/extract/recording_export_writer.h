// An export writer that only records what an extractor's export routine
// hands it: the count, the header line and each row with its deleted mark.
#pragma once

#include <string>
#include <vector>

#include "export/export_writer.h"

struct RecordingExportWriter : ExportWriter {
    struct Line {
        int mode;
        std::wstring text;
        bool deleted;
    };

    void Begin(int selectedCount) override { begun = selectedCount; }
    void Header(const std::wstring& line) override { header = line; }
    void Row(int mode, const std::wstring& line, bool deleted) override { rows.push_back({mode, line, deleted}); }

    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> texts;
        for (const Line& row : rows) texts.push_back(row.text);
        return texts;
    }

    int begun = -1;
    std::wstring header;
    std::vector<Line> rows;
};
