#include "extract/system/row_columns.h"

#include "platform/text_codec.h"

std::string RowColumns::Utf8At(int column) const { return query_.getStringField(column, ""); }

// Texts are converted straight from SQLite's buffer, without a copy first.
std::wstring RowColumns::WideAt(int column) const {
    return platform::Utf8ToWide(query_.getStringField(column, ""));
}

int64_t RowColumns::Int64At(int column) const { return query_.getInt64Field(column, 0); }

std::wstring RowColumns::Wide(const char* name) const {
    const int column = Index(name);
    return column < 0 ? std::wstring() : WideAt(column);
}

std::string RowColumns::Ansi(const char* name) const {
    const int column = Index(name);
    return column < 0 ? std::string() : platform::Utf8ToAnsi(query_.getStringField(column, ""));
}

int64_t RowColumns::Int64(const char* name) const {
    const int column = Index(name);
    return column < 0 ? 0 : Int64At(column);
}

int32_t RowColumns::Int32(const char* name) const {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Int64(name))));
}

double RowColumns::Real(const char* name) const {
    const int column = Index(name);
    return column < 0 ? 0.0 : query_.getFloatField(column, 0.0);
}

std::string_view RowColumns::Blob(const char* name) const {
    const int column = Index(name);
    if (column < 0) return std::string_view();
    int length = 0;
    const unsigned char* bytes = query_.getBlobField(column, length);
    if (!bytes || length <= 0) return std::string_view();
    return std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}
