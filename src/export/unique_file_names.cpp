#include "export/unique_file_names.h"

namespace {

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

std::string NumberedFileName(const std::string& name, int number) {
    const std::string suffix = " (" + std::to_string(number) + ")";
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

bool UniqueFileNames::IsTaken(const std::string& folder, const std::string& name) const {
    return taken_.count({folder, LowerAscii(name)}) != 0;
}

void UniqueFileNames::Reserve(const std::string& folder, const std::string& name) {
    taken_.insert({folder, LowerAscii(name)});
}

std::string UniqueFileNames::Claim(const std::string& folder, const std::string& name) {
    std::string candidate = name;
    for (int number = 2; IsTaken(folder, candidate); ++number) candidate = NumberedFileName(name, number);
    Reserve(folder, candidate);
    return candidate;
}
