// The writer of the table categories: collects the CSV text and the rows of
// the HTML table page while the extractor writes, and writes both files at
// Finish. Deleted records are coloured and flagged in the page.
#pragma once

#include <string>

#include "export/export_layout.h"
#include "export/export_progress.h"
#include "export/export_writer.h"

struct TableExportTarget {
    ExportLayout layout;
    std::wstring title;        // "<device folder> <category name>"
    std::string markerSource;  // the marker picture shipped with the program
    bool advancePerRow = true; // rows move the progress (not in the chat categories)
};

class TableExportWriter : public ExportWriter {
public:
    static constexpr const char* kLiveColour = "484848";
    static constexpr const char* kDeletedColour = "FF6100";

    TableExportWriter(TableExportTarget target, ExportProgress& progress);

    // Progress 4; each row then advances by 56 / selectedCount.
    void Begin(int selectedCount) override;
    // Progress 6.
    void Header(const std::wstring& line) override;
    void Row(int mode, const std::wstring& line, bool deleted) override;

    // Writes the CSV file (in the ANSI code page; progress 60) and the page
    // (UTF-8; progress 80), each replacing an earlier file of the same name;
    // copies the marker picture beside the page when a deleted row was
    // written. Without Begin no page is written.
    void Finish();

    bool DeletedSeen() const { return deletedSeen_; }

private:
    std::string RowHtml(const std::wstring& line, bool deleted) const;

    TableExportTarget target_;
    ExportProgress& progress_;
    bool begun_ = false;
    bool deletedSeen_ = false;
    double step_ = 0;
    std::string csv_;  // in the ANSI code page, as written
    std::string headerCells_;
    std::string rows_;
};
