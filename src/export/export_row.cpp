#include "export/export_row.h"

#include "platform/text_codec.h"

ExportField ExportRowTexts::Text(size_t column, std::wstring_view wide) {
    if (column >= buffers_.size()) return ExportField::Text(std::string_view());
    std::string& buffer = buffers_[column];
    buffer.clear();
    for (const wchar_t c : wide) platform::AppendUtf8(buffer, static_cast<char32_t>(c));
    return ExportField::Text(buffer);
}
