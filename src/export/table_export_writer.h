// The writer of the table categories: streams the CSV file and the HTML
// table page of the category while the extractor hands it rows, each into a
// temporary file that replaces the earlier file of the same name at Finish.
// Deleted records are coloured and flagged in the page, and every row ends
// with the deleted column: the mark text for a deleted record, else empty.
#pragma once

#include <string>

#include "export/export_field_text.h"
#include "export/export_file_stream.h"
#include "export/export_layout.h"
#include "export/export_progress.h"
#include "export/export_report.h"
#include "export/export_writer.h"

struct TableExportTarget {
    ExportLayout layout;
    std::wstring title;        // "<device folder> <category name>"
    std::string markerSource;  // the marker picture shipped with the program
    bool advancePerRow = true; // rows move the progress (not in the chat categories)
    ExportReport* report = nullptr;  // counts what was written and keeps the first failure; may be null
};

class TableExportWriter : public ExportWriter {
public:
    static constexpr const char* kLiveColour = "484848";
    static constexpr const char* kDeletedColour = "FF6100";

    TableExportWriter(TableExportTarget target, ExportProgress& progress);

    // Progress 4; each row then advances by 56 / selectedCount.
    void Begin(int selectedCount) override;
    // Starts the CSV file (in the ANSI code page) with the header line and,
    // after Begin, the page (UTF-8) up to its rows. Progress 6.
    void Header(const ExportTable& table) override;
    void Row(const ExportRow& row) override;

    // Puts the CSV file (progress 60) and the page (progress 80) in place,
    // each replacing an earlier file of the same name; copies the marker
    // picture beside the page when a deleted row was written. Without Begin
    // no page is written, without a header or row no CSV file. A file that
    // cannot be written is skipped with a run log line, and the report keeps
    // the first such file.
    void Finish();

    bool DeletedSeen() const { return deletedSeen_; }

private:
    // Open the file on first use; false when it cannot be created.
    bool CsvReady();
    bool PageReady();
    // Counts a file put in place, or keeps why it was not.
    void Committed(bool done, const ExportFileStream& stream, const std::string& file, size_t rows);
    void AppendRowHtml(std::string& html, const ExportRow& row);

    TableExportTarget target_;
    ExportProgress& progress_;
    bool begun_ = false;
    bool deletedSeen_ = false;
    double step_ = 0;
    const ExportTable* table_ = nullptr;
    std::string headerCells_;
    std::string deletedMark_;  // the last cell of a deleted row
    ExportFieldTexts fieldTexts_;
    ExportFileStream csv_;
    ExportFileStream page_;
    bool csvTried_ = false;
    bool pageTried_ = false;
    size_t csvRows_ = 0;
    size_t pageRows_ = 0;
    size_t recordsCounted_ = 0;  // rows already counted in the report
    // A row's field texts and quoting, reused from row to row.
    std::array<std::string, ExportRow::kMaxFields> fields_;
    std::array<bool, ExportRow::kMaxFields> quoted_{};
    std::array<bool, ExportRow::kMaxFields> exact_{};  // commas kept (ExportQuoting::kExact)
};
