#include "export/table_export_writer.h"

#include "export/export_files.h"
#include "export/export_line_text.h"
#include "export/html_templates.h"
#include "export/html_text.h"
#include "platform/text_codec.h"

namespace {

constexpr double kRowsProgressSpan = 56;
// Rows never carry the progress past the point Finish reports next.
constexpr double kRowsProgressCeiling = 60;

constexpr const char* kHeaderCellOpen =
    "<th bgcolor=\"#D9EAF7\" height=\"40\" style=\"border-top:0px groove rgb(255,255,255); "
    "border-bottom:1px groove rgb(255,255,255); border-right:1px groove rgb(255,255,255); "
    "color:#484848; font-size:16px;\"><font color=\"#474747\">";
constexpr const char* kHeaderCellClose = "</font></th>";

constexpr const char* kFirstCellOpen =
    "<tr align=\"left\"><td bgcolor=\"#EEF5FA\" width=\"180\" style=\"border-left:0px groove rgb(255,255,255); "
    "border-bottom:1px groove rgb(255,255,255); border-right:1px groove rgb(255,255,255);\">";
constexpr const char* kNextCellOpen =
    "<td bgcolor=\"#EEF5FA\" width=\"150\" style=\"border-bottom:1px groove rgb(255,255,255); "
    "border-right:1px groove rgb(255,255,255);\">";
constexpr const char* kCellClose = "</font>&nbsp;</td>";
constexpr const char* kDeletedMarker = "<img src=\"image/DeleteFlag.png\" alt=\"deleted\">";

}  // namespace

TableExportWriter::TableExportWriter(TableExportTarget target, ExportProgress& progress)
    : target_(std::move(target)), progress_(progress) {}

void TableExportWriter::Begin(int selectedCount) {
    begun_ = true;
    progress_.Set(4);
    step_ = kRowsProgressSpan / (selectedCount > 0 ? selectedCount : 1);
}

void TableExportWriter::Header(const std::wstring& line) {
    csv_.insert(0, platform::WideToAnsi(line));
    headerCells_.clear();
    for (const std::wstring_view field : LineFields(TrimmedLine(line)))
        headerCells_ += kHeaderCellOpen + HtmlText(FieldText(field)) + kHeaderCellClose;
    progress_.Set(6);
}

void TableExportWriter::Row(int mode, const std::wstring& line, bool deleted) {
    // Kept in its file encoding at once: a wide copy of a million lines
    // would take four times the memory.
    if (mode != kExportRowHtmlOnly) csv_ += platform::WideToAnsi(CsvLineText(line));
    if (mode != kExportRowCsvOnly) {
        rows_ += RowHtml(line, deleted);
        if (deleted) deletedSeen_ = true;
    }
    if (target_.advancePerRow) progress_.Advance(step_, kRowsProgressCeiling);
}

std::string TableExportWriter::RowHtml(const std::wstring& line, bool deleted) const {
    const std::string fontOpen =
        std::string("<font color=\"#") + (deleted ? kDeletedColour : kLiveColour) + "\">";
    std::string row = kFirstCellOpen;
    if (deleted) row += kDeletedMarker;
    bool first = true;
    for (const std::wstring_view field : LineFields(TrimmedLine(line))) {
        if (!first) row += kNextCellOpen;
        first = false;
        row += fontOpen + HtmlText(FieldText(field)) + kCellClose;
    }
    row += "</tr>\n";
    return row;
}

void TableExportWriter::Finish() {
    const ExportLayout& layout = target_.layout;
    if (!csv_.empty() && MakeExportFolder(layout.csvFolder)) WriteExportFile(layout.csvFile, csv_);
    progress_.Set(60);

    const std::string_view page = HtmlTemplate(kTableTemplate);
    if (begun_ && !page.empty() && MakeExportFolder(layout.webFolder)) {
        if (deletedSeen_ && MakeExportFolder(layout.imageFolder))
            CopyExportFileOnce(target_.markerSource, layout.markerFile);
        const TemplateValues values = {
            {"$titleValue", HtmlText(target_.title)},
            {"$ListHeader", headerCells_},
        };
        // The rows go to the file between the filled head and tail of the
        // page, never copied into one string with them.
        static constexpr std::string_view kRowsPlace = "$ListContent";
        const size_t place = page.find(kRowsPlace);
        if (place == std::string_view::npos) {
            WriteExportFile(layout.htmlFile, FillTemplate(page, values));
        } else {
            const std::string head = FillTemplate(page.substr(0, place), values);
            const std::string tail = FillTemplate(page.substr(place + kRowsPlace.size()), values);
            WriteExportFile(layout.htmlFile, {head, rows_, tail});
        }
    }
    progress_.Set(80);
}
