// The table categories' export: the CSV file and the HTML table page that
// one export run writes, compared line by line with what a reader expects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_run.h"
#include "export/export_writer.h"
#include "export_fixture.h"
#include "model/category_id.h"
#include "platform/path_util.h"

namespace {

constexpr const char* kDay = "2024-05-06";

struct Line {
    int mode;
    std::wstring text;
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
    return row + "</tr>";
}

class TableExport : public ExportTest {
protected:
    // Exports the contacts category of "Ann's iPhone" with these lines.
    std::string Export(const std::vector<Line>& lines, int selected) {
        ExportSource source;
        source.category = kCategoryContacts;
        source.deviceName = "Ann's iPhone";
        source.appFolder = BuiltAppFolder();
        source.operation = [&](ExportContext& context) {
            ExportWriter& writer = context.table;
            writer.Begin(selected);
            writer.Header(L"Name,Note\r\n");
            for (const Line& line : lines) writer.Row(line.mode, line.text + L"\r\n", line.deleted);
        };
        std::vector<BaseItem*> entries(static_cast<size_t>(selected), nullptr);
        ExportProgress progress(nullptr);
        RecordingExportUi ui;
        return RunExport(source, entries, root, progress, ui, kDay);
    }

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

    std::vector<std::string> ExpectedBody(const std::vector<std::string>& rows) const {
        std::vector<std::string> body = {"<h1>AnnsiPhone " + Text(L"AddrBook") + "</h1>", "<table>",
                                         "<tr>" + HeaderCell("Name") + HeaderCell("Note") + "</tr>"};
        body.insert(body.end(), rows.begin(), rows.end());
        body.insert(body.end(), {"</table>", "</body>", "</html>"});
        return body;
    }
};

TEST_F(TableExport, QuotedFieldsStayOneFieldInCsvAndOneCellInThePage) {
    const std::string folder = Export(
        {
            {kExportRowBoth, QuoteExportField(L"Smith, John") + L"," + QuoteExportField(L"says \"hi\""), false},
            {kExportRowBoth, L"Ann," + QuoteExportField(L"\""), false},
        },
        2);

    EXPECT_EQ(folder, root + "/AnnsiPhone/" + kDay + "/" + Text(L"AddrBook"));
    EXPECT_EQ(Lines(CsvText(CsvFile(folder))), (std::vector<std::string>{
                                                    "Name,Note",
                                                    "\"Smith， John\",\"says \"\"hi\"\"\"",
                                                    "Ann,\"\"\"\"",
                                                }));
    EXPECT_EQ(PageBody(ReadFile(HtmlFile(folder))),
              ExpectedBody({
                  RowHtml({"Smith， John", "says &quot;hi&quot;"}, false),
                  RowHtml({"Ann", "&quot;"}, false),
              }));
    EXPECT_NE(ReadFile(HtmlFile(folder)).find("<title>AnnsiPhone " + Text(L"AddrBook") + "</title>"),
              std::string::npos);
    // No deleted row: no marker folder.
    EXPECT_FALSE(platform::PathExists(platform::JoinPath(WebFolder(folder), "image")));
}

TEST_F(TableExport, ADeletedRowIsColouredAndFlaggedAndBringsTheMarkerPicture) {
    const std::string folder = Export(
        {
            {kExportRowBoth, L"Bob,live", false},
            {kExportRowBoth, L"Carol,gone", true},
        },
        2);

    EXPECT_EQ(PageBody(ReadFile(HtmlFile(folder))), ExpectedBody({
                                                        RowHtml({"Bob", "live"}, false),
                                                        RowHtml({"Carol", "gone"}, true),
                                                    }));
    const std::string marker = platform::JoinPath(WebFolder(folder), "image/DeleteFlag.png");
    ASSERT_TRUE(platform::FileExists(marker));
    EXPECT_EQ(ReadFile(marker), ReadFile(BuiltAppFolder() + "/skin/html/DeleteFlag.png"));
    EXPECT_EQ(Lines(CsvText(CsvFile(folder))), (std::vector<std::string>{"Name,Note", "Bob,live", "Carol,gone"}));
}

TEST_F(TableExport, RowModesChooseTheFile) {
    const std::string folder = Export(
        {
            {kExportRowCsvOnly, L"csv,only", false},
            {kExportRowHtmlOnly, L"page,only", false},
            {kExportRowBoth, L"in,both", false},
        },
        3);

    EXPECT_EQ(Lines(CsvText(CsvFile(folder))), (std::vector<std::string>{"Name,Note", "csv,only", "in,both"}));
    EXPECT_EQ(PageBody(ReadFile(HtmlFile(folder))), ExpectedBody({
                                                        RowHtml({"page", "only"}, false),
                                                        RowHtml({"in", "both"}, false),
                                                    }));
}

TEST_F(TableExport, RecordTextCannotAddMarkupToThePage) {
    const std::string folder = Export(
        {
            {kExportRowBoth, L"<script>alert(1)</script>,a & b 'c' \"d\" <img src=x onerror=alert(2)>", true},
        },
        1);

    EXPECT_EQ(PageBody(ReadFile(HtmlFile(folder))),
              ExpectedBody({RowHtml({"&lt;script&gt;alert(1)&lt;/script&gt;",
                                     "a &amp; b &#39;c&#39; &quot;d&quot; &lt;img src=x onerror=alert(2)&gt;"},
                                    true)}));
    // The CSV keeps the text as it is: it is data there.
    EXPECT_EQ(Lines(CsvText(CsvFile(folder)))[1],
              "<script>alert(1)</script>,a & b 'c' \"d\" <img src=x onerror=alert(2)>");
}

TEST_F(TableExport, ASecondExportTheSameDayReplacesTheFiles) {
    const std::string first = Export({{kExportRowBoth, L"old,one", true}, {kExportRowBoth, L"old,two", false}}, 2);
    const std::string second = Export({{kExportRowBoth, L"new,row", false}}, 1);

    ASSERT_EQ(first, second);
    EXPECT_EQ(Lines(CsvText(CsvFile(second))), (std::vector<std::string>{"Name,Note", "new,row"}));
    EXPECT_EQ(PageBody(ReadFile(HtmlFile(second))), ExpectedBody({RowHtml({"new", "row"}, false)}));
    // The same two files, not a numbered second pair.
    const std::vector<std::string> expected = {
        "AnnsiPhone/" + std::string(kDay) + "/" + Text(L"AddrBook") + "/" + Text(L"FormFormat") + "/" +
            Text(L"Contacts") + ".csv",
        "AnnsiPhone/" + std::string(kDay) + "/" + Text(L"AddrBook") + "/" + Text(L"WebFormat") + "/" +
            Text(L"Contacts") + ".html",
        "AnnsiPhone/" + std::string(kDay) + "/" + Text(L"AddrBook") + "/" + Text(L"WebFormat") +
            "/image/DeleteFlag.png",
    };
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(FilesBelow(root), sorted);
}

}  // namespace
