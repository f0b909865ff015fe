// What every category's export rows share: the table is started once, then
// each selected record of the category's kind is handed over with a row and
// its texts to fill (the writer takes each row as it is filled).
#pragma once

#include <algorithm>
#include <vector>

#include "export/export_writer.h"
#include "model/base_item.h"

template <class Record, class AddRows>
void ExportSelected(ExportWriter& writer, const ExportTable& table, const std::vector<BaseItem*>& selected,
                    AddRows&& addRows) {
    writer.Begin(std::max<int>(1, static_cast<int>(selected.size())));
    writer.Header(table);
    ExportRowTexts texts;
    ExportRow row;
    for (const BaseItem* item : selected)
        if (const auto* record = dynamic_cast<const Record*>(item)) addRows(*record, texts, row);
}

// The same for categories whose records are one row each: `fillRow` fills
// the row of one record, which then goes to the writer.
template <class Record, class FillRow>
void ExportSelectedRows(ExportWriter& writer, const ExportTable& table, const std::vector<BaseItem*>& selected,
                        FillRow&& fillRow) {
    ExportSelected<Record>(writer, table, selected, [&](const Record& record, ExportRowTexts& texts, ExportRow& row) {
        fillRow(record, texts, row);
        writer.Row(row);
    });
}
