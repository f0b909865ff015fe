#include "export/table_export_writer.h"

#include <algorithm>

#include "export/export_files.h"
#include "export/export_line_text.h"
#include "export/html_templates.h"
#include "export/html_text.h"
#include "config/language_text.h"
#include "platform/text_codec.h"

namespace {

constexpr double kRowsProgressSpan = 56;
// Rows never carry the progress past the point Finish reports next.
constexpr double kRowsProgressCeiling = 60;

constexpr std::string_view kRowsPlace = "$ListContent";

constexpr const char* kHeaderCellOpen =
    "<th bgcolor=\"#D9EAF7\" height=\"40\" style=\"border-top:0px groove rgb(255,255,255); "
    "border-bottom:1px groove rgb(255,255,255); border-right:1px groove rgb(255,255,255); "
    "color:#484848; font-size:16px;\"><font color=\"#474747\">";
constexpr const char* kHeaderCellClose = "</font></th>";

constexpr std::string_view kFirstCellOpen =
    "<tr align=\"left\"><td bgcolor=\"#EEF5FA\" width=\"180\" style=\"border-left:0px groove rgb(255,255,255); "
    "border-bottom:1px groove rgb(255,255,255); border-right:1px groove rgb(255,255,255);\">";
constexpr std::string_view kNextCellOpen =
    "<td bgcolor=\"#EEF5FA\" width=\"150\" style=\"border-bottom:1px groove rgb(255,255,255); "
    "border-right:1px groove rgb(255,255,255);\">";
constexpr std::string_view kLiveFont = "<font color=\"#484848\">";
constexpr std::string_view kDeletedFont = "<font color=\"#FF6100\">";
constexpr std::string_view kCellClose = "</font>&nbsp;</td>";
constexpr std::string_view kDeletedMarker = "<img src=\"image/DeleteFlag.png\" alt=\"deleted\">";

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The page shows a row without the blanks at its two ends: the leading ones
// of an unquoted first field and the trailing ones of an unquoted last one.
std::string_view CellText(std::string_view text, bool quoted, bool first, bool last) {
    if (quoted) return text;
    if (first)
        while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
    if (last)
        while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
    return text;
}

TemplateValues PageValues(const std::wstring& title, const std::string& headerCells) {
    return {{"$titleValue", HtmlText(title)}, {"$ListHeader", headerCells}};
}

}  // namespace

TableExportWriter::TableExportWriter(TableExportTarget target, ExportProgress& progress)
    : target_(std::move(target)), progress_(progress) {}

void TableExportWriter::Begin(int selectedCount) {
    begun_ = true;
    progress_.Set(4);
    step_ = kRowsProgressSpan / (selectedCount > 0 ? selectedCount : 1);
}

void TableExportWriter::Header(const ExportTable& table) {
    table_ = &table;
    // Every table ends with the deleted column, so that the mark survives
    // where colour does not (a spreadsheet, a print, a reader without colour).
    const std::wstring line =
        std::wstring(TrimmedLine(LanguageText(table.headerKey ? table.headerKey : L""))) + L"," +
        LanguageText(L"Deleted");
    deletedMark_ = platform::WideToUtf8(LanguageText(L"DeletedMark"));
    headerCells_.clear();
    for (const std::wstring_view title : LineFields(line))
        headerCells_ += kHeaderCellOpen + HtmlText(FieldText(title)) + kHeaderCellClose;
    if (CsvReady()) {
        std::string& csv = csv_.Buffer();
        csv += platform::WideToUtf8(line);
        csv += "\r\n";
        csv_.MayFlush();
    }
    if (begun_) PageReady();
    progress_.Set(6);
}

bool TableExportWriter::CsvReady() {
    if (!csvTried_) {
        csvTried_ = true;
        if (!csv_.Open(target_.layout.csvFolder, target_.layout.csvFile, ExportFileStream::Encoding::kAnsi) &&
            target_.report)
            target_.report->Fail(target_.layout.csvFile, csv_.error());
    }
    return csv_.IsOpen();
}

bool TableExportWriter::PageReady() {
    if (!pageTried_) {
        pageTried_ = true;
        const std::string_view page = HtmlTemplate(kTableTemplate);
        const bool opened =
            !page.empty() && page_.Open(target_.layout.webFolder, target_.layout.htmlFile, ExportFileStream::Encoding::kUtf8);
        if (!page.empty() && !opened && target_.report) target_.report->Fail(target_.layout.htmlFile, page_.error());
        if (opened) {
            // The page up to its rows at once; the rows follow as they come.
            page_.Buffer() += FillTemplate(page.substr(0, std::min(page.find(kRowsPlace), page.size())),
                                           PageValues(target_.title, headerCells_));
            page_.MayFlush();
        }
    }
    return page_.IsOpen();
}

void TableExportWriter::Row(const ExportRow& row) {
    const bool toCsv = row.mode != kExportRowHtmlOnly && CsvReady();
    const bool toPage = row.mode != kExportRowCsvOnly && begun_ && PageReady();
    if (row.mode != kExportRowCsvOnly && row.deleted) deletedSeen_ = true;

    // A row has at least one cell, as a line without fields had.
    const size_t count = std::max<size_t>(1, std::min(row.count, ExportRow::kMaxFields));
    for (size_t i = 0; i < count; ++i) {
        std::string& text = fields_[i];
        text.clear();
        if (i < row.count) fieldTexts_.Append(text, row.fields[i]);
        const bool known = table_ && i < table_->columnCount;
        const ExportQuoting quoting = known ? table_->columns[i].quoting : ExportQuoting::kWhenNeeded;
        quoted_[i] = CsvFieldQuoted(text, quoting);
        exact_[i] = quoting == ExportQuoting::kExact;
    }
    if (toCsv) {
        std::string& csv = csv_.Buffer();
        for (size_t i = 0; i < count; ++i) {
            if (i > 0) csv += ',';
            AppendCsvField(csv, fields_[i], quoted_[i], exact_[i]);
        }
        csv += ',';
        if (row.deleted) AppendCsvField(csv, deletedMark_, CsvFieldQuoted(deletedMark_, ExportQuoting::kWhenNeeded));
        csv += "\r\n";
        csv_.MayFlush();
        ++csvRows_;
    }
    if (toPage) {
        std::string& html = page_.Buffer();
        html += kFirstCellOpen;
        if (row.deleted) html += kDeletedMarker;
        for (size_t i = 0; i < count; ++i) {
            if (i > 0) html += kNextCellOpen;
            html += row.deleted ? kDeletedFont : kLiveFont;
            AppendHtmlCellText(html, CellText(fields_[i], quoted_[i], i == 0, i + 1 == count), exact_[i]);
            html += kCellClose;
        }
        html += kNextCellOpen;
        html += row.deleted ? kDeletedFont : kLiveFont;
        if (row.deleted) AppendHtmlCellText(html, deletedMark_);
        html += kCellClose;
        html += "</tr>\n";
        page_.MayFlush();
        ++pageRows_;
    }
    if (target_.advancePerRow) progress_.Advance(step_, kRowsProgressCeiling);
}

void TableExportWriter::Committed(bool done, const ExportFileStream& stream, const std::string& file, size_t rows) {
    if (!target_.report) return;
    if (!done) {
        target_.report->Fail(file, stream.error());
        return;
    }
    ++target_.report->files;
    // The CSV file and the page hold the same records: counted once.
    if (rows > recordsCounted_) {
        target_.report->records += rows - recordsCounted_;
        recordsCounted_ = rows;
    }
}

void TableExportWriter::Finish() {
    if (csv_.IsOpen()) Committed(csv_.Commit(), csv_, target_.layout.csvFile, csvRows_);
    progress_.Set(60);

    if (begun_ && PageReady()) {
        const std::string_view page = HtmlTemplate(kTableTemplate);
        const size_t place = page.find(kRowsPlace);
        if (place != std::string_view::npos)
            page_.Buffer() += FillTemplate(page.substr(place + kRowsPlace.size()), PageValues(target_.title, headerCells_));
        const bool placed = page_.Commit();
        Committed(placed, page_, target_.layout.htmlFile, pageRows_);
        if (placed && deletedSeen_ && MakeExportFolder(target_.layout.imageFolder))
            CopyExportFileOnce(target_.markerSource, target_.layout.markerFile);
    }
    progress_.Set(80);
}
