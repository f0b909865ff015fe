#include "view/file_size_caption.h"

#include <charconv>

namespace {

// "%.2f" without the locale.
std::wstring TwoDecimals(double value) {
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
    return std::wstring(digits, result.ptr);
}

}  // namespace

std::wstring FileSizeCaption(const std::wstring& fileName, uint64_t bytes) {
    constexpr uint64_t kKiB = 1024;
    constexpr uint64_t kMiB = kKiB * 1024;
    const double value = static_cast<double>(bytes);
    if (bytes >= kMiB) return fileName + L"(" + TwoDecimals(value / static_cast<double>(kMiB)) + L" MB)";
    if (bytes >= kKiB) return fileName + L"(" + TwoDecimals(value / static_cast<double>(kKiB)) + L" KB)";
    return fileName + L"(" + std::to_wstring(bytes) + L" B)";
}

std::wstring PictureSizeSuffix(int width, int height) {
    return L" " + std::to_wstring(width) + L"x" + std::to_wstring(height);
}

std::wstring FileNameForOpening(const std::wstring& shownName) {
    const size_t open = shownName.rfind(L'(');
    return open == std::wstring::npos ? shownName : shownName.substr(0, open);
}
