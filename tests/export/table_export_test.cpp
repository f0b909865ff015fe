// The table categories' export: the CSV file and the HTML table page that
// one export run writes, compared line by line with what a reader expects.
#include <gtest/gtest.h>

#include <filesystem>

#include <stdexcept>
#include <string>
#include <vector>

#include "export/export_run.h"
#include "export/export_writer.h"
#include "export_fixture.h"
#include "model/category_id.h"
#include "platform/path_util.h"
#include "scoped_time_zone.h"

namespace {

constexpr const char* kDay = "2024-05-06";

struct Line {
    int mode;
    std::vector<std::string_view> fields;
    bool deleted;
};

// The header cell and row markup a page is expected to carry.
std::string HeaderCell(const std::string& text) {
    return "<th bgcolor=\"#D9EAF7\" height=\"40\" style=\"border-top:0px groove rgb(255,255,255); "
           "border-bottom:1px groove rgb(255,255,255); border-right:1px groove rgb(255,255,255); "
           "color:#484848; font-size:16px;\"><font color=\"#474747\">" +
           text + "</font></th>";
}

std::string RowHtml(const std::vector<std::string>& cells, bool deleted) {
    const std::string font = std::string("<font color=\"#") + (deleted ? "FF6100" : "484848") + "\">";
    std::string row =
        "<tr align=\"left\"><td bgcolor=\"#EEF5FA\" width=\"180\" style=\"border-left:0px groove rgb(255,255,255); "
        "border-bottom:1px groove rgb(255,255,255); border-right:1px groove rgb(255,255,255);\">";
    if (deleted) row += "<img src=\"image/DeleteFlag.png\" alt=\"deleted\">";
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            row += "<td bgcolor=\"#EEF5FA\" width=\"150\" style=\"border-bottom:1px groove rgb(255,255,255); "
                   "border-right:1px groove rgb(255,255,255);\">";
        row += font + cells[i] + "</font>&nbsp;</td>";
    }
    // The deleted column: the mark's text, readable without its colour.
    row += "<td bgcolor=\"#EEF5FA\" width=\"150\" style=\"border-bottom:1px groove rgb(255,255,255); "
           "border-right:1px groove rgb(255,255,255);\">";
    row += font + (deleted ? Text(L"DeletedMark") : std::string()) + "</font>&nbsp;</td>";
    return row + "</tr>";
}

class TableExport : public ExportTest {
protected:
    // Exports the contacts category of "Ann's iPhone" with these lines.
    std::string Export(const std::vector<Line>& lines, int selected) {
        ExportSource source = TestExportSource(kCategoryContacts, "Ann's iPhone");
        source.operation = [&](ExportContext& context) {
            ExportWriter& writer = context.table;
            writer.Begin(selected);
            writer.Header(kTestTable);
            for (const Line& line : lines) {
                ExportRow row;
                row.Start(line.deleted);
                row.mode = line.mode;
                for (const std::string_view field : line.fields) row.Add(ExportField::Text(field));
                writer.Row(row);
            }
        };
        std::vector<BaseItem*> entries(static_cast<size_t>(selected), nullptr);
        ExportProgress progress(nullptr);
        RecordingExportUi ui;
        report = RunExport(source, entries, root, progress, ui, kDay);
        opened = ui.opened;
        return report.folder;
    }

    ExportReport report;               // of the last Export
    std::vector<std::string> opened;   // what it opened in the file manager

    std::string CsvFile(const std::string& folder) const {
        return platform::JoinPath(folder, Text(L"FormFormat") + "/" + Text(L"Contacts") + ".csv");
    }
    std::string WebFolder(const std::string& folder) const { return platform::JoinPath(folder, Text(L"WebFormat")); }
    std::string HtmlFile(const std::string& folder) const {
        return platform::JoinPath(WebFolder(folder), Text(L"Contacts") + ".html");
    }

    // The page from <h1> to the end.
    static std::vector<std::string> PageBody(const std::string& page) {
        std::vector<std::string> lines = Lines(page);
        size_t start = 0;
        while (start < lines.size() && lines[start].rfind("<h1>", 0) != 0) ++start;
        return std::vector<std::string>(lines.begin() + static_cast<long>(start), lines.end());
    }

    // The header line: the text of the test table's key, then the deleted column.
    static std::string HeaderLine() { return Text(kTestTable.headerKey) + "," + Text(L"Deleted"); }

    std::vector<std::string> ExpectedBody(const std::vector<std::string>& rows) const {
        std::string cells;
        const std::string header = HeaderLine();
        for (size_t start = 0; start <= header.size();) {
            const size_t comma = std::min(header.find(',', start), header.size());
            cells += HeaderCell(header.substr(start, comma - start));
            start = comma + 1;
        }
        std::vector<std::string> body = {"<h1>Ann&#39;s iPhone " + Text(L"AddrBook") + "</h1>", "<table>",
                                         "<tr>" + cells + "</tr>"};
        body.insert(body.end(), rows.begin(), rows.end());
        body.insert(body.end(), {"</table>", "</body>", "</html>"});
        return body;
    }
};

// The report counts records once however many files hold them; a file that
// cannot be put in place (a folder stands at its name) fails the export,
// which then names it and opens nothing.
TEST_F(TableExport, TheReportCountsWhatWasWrittenOrNamesTheFirstFileThatFailed) {
    const std::vector<Line> lines = {
        {kExportRowBoth, {"Ann", "1"}, false},
        {kExportRowBoth, {"Bob", "2"}, true},
        {kExportRowCsvOnly, {"Cy", "3"}, false},
    };
    const std::string folder = Export(lines, 3);
    EXPECT_TRUE(report.Succeeded()) << report.failedFile << ": " << report.failure;
    EXPECT_EQ(report.records, 3u);
    EXPECT_EQ(report.files, 2u);
    EXPECT_EQ(opened, std::vector<std::string>{folder});

    std::filesystem::remove(CsvFile(folder));
    std::filesystem::create_directories(CsvFile(folder) + "/held");
    Export(lines, 3);
    EXPECT_FALSE(report.Succeeded());
    EXPECT_EQ(report.failedFile, CsvFile(folder));
    EXPECT_EQ(report.failure.rfind("replace: ", 0), 0u) << report.failure;
    EXPECT_EQ(report.files, 1u);    // the page
    EXPECT_EQ(report.records, 2u);  // the rows the page holds
    EXPECT_TRUE(opened.empty());
}

TEST_F(TableExport, QuotedFieldsStayOneFieldInCsvAndOneCellInThePage) {
    const std::string folder = Export(
        {
            {kExportRowBoth, {"Smith, John", "says \"hi\""}, false},
            {kExportRowBoth, {"Ann", "\""}, false},
        },
        2);

    EXPECT_EQ(folder, root + "/Ann's iPhone/" + kDay + "/" + Text(L"AddrBook"));
    EXPECT_EQ(Lines(CsvText(CsvFile(folder))), (std::vector<std::string>{
                                                    HeaderLine(),
                                                    "\"Smith， John\",\"says \"\"hi\"\"\",",
                                                    "Ann,\"\"\"\",",
                                                }));
    EXPECT_EQ(PageBody(ReadFile(HtmlFile(folder))),
              ExpectedBody({
                  RowHtml({"Smith， John", "says &quot;hi&quot;"}, false),
                  RowHtml({"Ann", "&quot;"}, false),
              }));
    EXPECT_NE(ReadFile(HtmlFile(folder)).find("<title>Ann&#39;s iPhone " + Text(L"AddrBook") + "</title>"),
              std::string::npos);
    // No deleted row: no marker folder.
    EXPECT_FALSE(platform::PathExists(platform::JoinPath(WebFolder(folder), "image")));
}

TEST_F(TableExport, ADeletedRowIsColouredAndFlaggedAndBringsTheMarkerPicture) {
    const std::string folder = Export(
        {
            {kExportRowBoth, {"Bob", "live"}, false},
            {kExportRowBoth, {"Carol", "gone"}, true},
        },
        2);

    EXPECT_EQ(PageBody(ReadFile(HtmlFile(folder))), ExpectedBody({
                                                        RowHtml({"Bob", "live"}, false),
                                                        RowHtml({"Carol", "gone"}, true),
                                                    }));
    const std::string marker = platform::JoinPath(WebFolder(folder), "image/DeleteFlag.png");
    ASSERT_TRUE(platform::FileExists(marker));
    EXPECT_EQ(ReadFile(marker), ReadFile(BuiltAppFolder() + "/skin/html/DeleteFlag.png"));
    EXPECT_EQ(Lines(CsvText(CsvFile(folder))), (std::vector<std::string>{HeaderLine(), "Bob,live,", "Carol,gone," + Text(L"DeletedMark")}));
}

TEST_F(TableExport, RowModesChooseTheFile) {
    const std::string folder = Export(
        {
            {kExportRowCsvOnly, {"csv", "only"}, false},
            {kExportRowHtmlOnly, {"page", "only"}, false},
            {kExportRowBoth, {"in", "both"}, false},
        },
        3);

    EXPECT_EQ(Lines(CsvText(CsvFile(folder))), (std::vector<std::string>{HeaderLine(), "csv,only,", "in,both,"}));
    EXPECT_EQ(PageBody(ReadFile(HtmlFile(folder))), ExpectedBody({
                                                        RowHtml({"page", "only"}, false),
                                                        RowHtml({"in", "both"}, false),
                                                    }));
}

TEST_F(TableExport, RecordTextCannotAddMarkupToThePage) {
    const std::string folder = Export(
        {
            {kExportRowBoth, {"<script>alert(1)</script>", "a & b 'c' \"d\" <img src=x onerror=alert(2)>"}, true},
        },
        1);

    EXPECT_EQ(PageBody(ReadFile(HtmlFile(folder))),
              ExpectedBody({RowHtml({"&lt;script&gt;alert(1)&lt;/script&gt;",
                                     "a &amp; b &#39;c&#39; &quot;d&quot; &lt;img src=x onerror=alert(2)&gt;"},
                                    true)}));
    // The CSV keeps the text as it is: it is data there (quoted for its quotes).
    EXPECT_EQ(Lines(CsvText(CsvFile(folder)))[1],
              "<script>alert(1)</script>,\"a & b 'c' \"\"d\"\" <img src=x onerror=alert(2)>\"," +
                  Text(L"DeletedMark"));
}

// Each kind of field as the CSV file and the page write it, in a column
// quoted when needed and in one always quoted.
TEST_F(TableExport, FieldsAreWrittenByTheirKind) {
    ScopedTimeZone utc("UTC");
    const struct Case {
        const char* label;
        ExportField field;
        std::string csvWhenNeeded;
        std::string cell;
    } cases[] = {
        {"empty", ExportField(), "", ""},
        {"text", ExportField::Text("a, \"b\""), "\"a， \"\"b\"\"\"", "a， &quot;b&quot;"},
        {"date and time", ExportField::DateTime(1478307200.75), "2016-11-05 00:53:20 ", "2016-11-05 00:53:20 "},
        {"date past any calendar", ExportField::DateTime(1e300), "", ""},
        {"language key", ExportField::LanguageKey(L"DialledCall"), Text(L"DialledCall"), Text(L"DialledCall")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        static constexpr ExportColumn kColumns[] = {{"needed", ExportQuoting::kWhenNeeded},
                                                    {"always", ExportQuoting::kAlways}};
        static constexpr ExportTable kTable = MakeExportTable(L"ExportHeadMessage", kColumns);
        ExportSource source = TestExportSource(kCategoryContacts, "Ann's iPhone");
        source.operation = [&c](ExportContext& context) {
            context.table.Begin(1);
            context.table.Header(kTable);
            ExportRow row;
            row.Start(false);
            row.Add(c.field);
            row.Add(c.field);
            context.table.Row(row);
        };
        TickedEntry entry(true);
        ExportProgress progress(nullptr);
        RecordingExportUi ui;
        const std::string folder = RunExport(source, {&entry}, root, progress, ui, kDay).folder;

        const std::string alwaysQuoted =
            c.csvWhenNeeded.size() > 1 && c.csvWhenNeeded.front() == '"' ? c.csvWhenNeeded : "\"" + c.csvWhenNeeded + "\"";
        const std::vector<std::string> csv = Lines(CsvText(CsvFile(folder)));
        ASSERT_EQ(csv.size(), 2u);
        EXPECT_EQ(csv[0], Text(L"ExportHeadMessage") + "," + Text(L"Deleted"));
        EXPECT_EQ(csv[1], c.csvWhenNeeded + "," + alwaysQuoted + ",");
        const std::vector<std::string> body = PageBody(ReadFile(HtmlFile(folder)));
        ASSERT_GE(body.size(), 4u);
        EXPECT_EQ(body[3], RowHtml({c.cell, c.cell}, false));
    }
}

// A field that must stay exact (an address) is quoted when it holds a comma
// or a quote, its commas kept as they are, in the file and on the page; the
// text beside it still gets the full-width comma.
TEST_F(TableExport, AnExactFieldKeepsItsCommas) {
    static constexpr ExportColumn kColumns[] = {{"title", ExportQuoting::kWhenNeeded},
                                                {"address", ExportQuoting::kExact}};
    static constexpr ExportTable kTable = MakeExportTable(L"ExportHeadSafari", kColumns);
    const struct Case {
        const char* address;
        std::string csv;
        std::string cell;
    } cases[] = {
        {"https://x.example/", "https://x.example/", "https://x.example/"},
        {"https://x.example/?q=1,2", "\"https://x.example/?q=1,2\"", "https://x.example/?q=1,2"},
        {"https://x.example/?r=\"s\",t", "\"https://x.example/?r=\"\"s\"\",t\"", "https://x.example/?r=&quot;s&quot;,t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        ExportSource source = TestExportSource(kCategoryContacts, "Ann's iPhone");
        source.operation = [&c](ExportContext& context) {
            context.table.Begin(1);
            context.table.Header(kTable);
            ExportRow row;
            row.Start(false);
            row.Add(ExportField::Text("Tea, biscuits"));
            row.Add(ExportField::Text(c.address));
            context.table.Row(row);
        };
        TickedEntry entry(true);
        ExportProgress progress(nullptr);
        RecordingExportUi ui;
        const std::string folder = RunExport(source, {&entry}, root, progress, ui, kDay).folder;
        const std::vector<std::string> csv = Lines(CsvText(CsvFile(folder)));
        ASSERT_EQ(csv.size(), 2u);
        EXPECT_EQ(csv[1], "\"Tea， biscuits\"," + c.csv + ",");
        const std::vector<std::string> body = PageBody(ReadFile(HtmlFile(folder)));
        ASSERT_GE(body.size(), 4u);
        EXPECT_EQ(body[3], RowHtml({"Tea， biscuits", c.cell}, false));
    }
}

TEST_F(TableExport, ASecondExportTheSameDayReplacesTheFiles) {
    const std::string first = Export({{kExportRowBoth, {"old", "one"}, true}, {kExportRowBoth, {"old", "two"}, false}}, 2);
    const std::string second = Export({{kExportRowBoth, {"new", "row"}, false}}, 1);

    ASSERT_EQ(first, second);
    EXPECT_EQ(Lines(CsvText(CsvFile(second))), (std::vector<std::string>{HeaderLine(), "new,row,"}));
    EXPECT_EQ(PageBody(ReadFile(HtmlFile(second))), ExpectedBody({RowHtml({"new", "row"}, false)}));
    // The same two files, not a numbered second pair.
    const std::vector<std::string> expected = {
        "Ann's iPhone/" + std::string(kDay) + "/" + Text(L"AddrBook") + "/" + Text(L"FormFormat") + "/" +
            Text(L"Contacts") + ".csv",
        "Ann's iPhone/" + std::string(kDay) + "/" + Text(L"AddrBook") + "/" + Text(L"WebFormat") + "/" +
            Text(L"Contacts") + ".html",
        "Ann's iPhone/" + std::string(kDay) + "/" + Text(L"AddrBook") + "/" + Text(L"WebFormat") +
            "/image/DeleteFlag.png",
    };
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(FilesBelow(root), sorted);
}

}  // namespace

namespace {

// Rows are written as they come: an export that stops halfway (here the
// operation throws after enough rows to reach the files) leaves the files of
// the earlier export whole and no partial file beside them.
TEST_F(TableExport, AnExportThatStopsHalfwayLeavesTheEarlierFilesWhole) {
    const std::string folder = Export({{kExportRowBoth, {"old", "one"}, true}}, 1);
    const std::string csv = ReadFile(CsvFile(folder));
    const std::string page = ReadFile(HtmlFile(folder));
    const std::vector<std::string> files = FilesBelow(root);

    ExportSource source = TestExportSource(kCategoryContacts, "Ann's iPhone");
    source.operation = [](ExportContext& context) {
        context.table.Begin(1);
        context.table.Header(kTestTable);
        const std::string text(200, 'x');
        for (int i = 0; i < 2000; ++i) context.table.Row(TextRow({"new", text}));
        throw std::runtime_error("the store went away");
    };
    TickedEntry entry(true);
    ExportProgress progress(nullptr);
    RecordingExportUi ui;
    EXPECT_THROW(RunExport(source, {&entry}, root, progress, ui, kDay), std::runtime_error);

    EXPECT_EQ(ReadFile(CsvFile(folder)), csv);
    EXPECT_EQ(ReadFile(HtmlFile(folder)), page);
    EXPECT_EQ(FilesBelow(root), files);
}

}  // namespace
