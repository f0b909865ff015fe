// tarvenix-pack-recovery SOURCE_DIR OUTPUT_DIR: turns the product data kept in
// the repository (SOURCE_DIR, UTF-8 text) into the files the program reads
// beside itself: "Recovery.dat" (the scrambled archive with
// "<Brand>/VerCfg.txt" and "Lang/<code>.txt"), "Base.dat" and the language
// files "<code>.txt", all text converted to UTF-16 LE with a byte-order mark
// and CR LF line ends. The result is loaded once more before the tool
// succeeds, so broken product data fails the build.
#include <algorithm>
#include <exception>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/path_util.h"
#include "platform/text_codec.h"
#include "config/app_config.h"
#include "config/base_config.h"
#include "config/recovery_archive_writer.h"
#include "config/utf16_text.h"

namespace {

struct PackError {
    std::string message;
};

// UTF-8 text with any line ends -> the UTF-16 file bytes.
std::string Utf16FileOf(const std::string& path) {
    std::string utf8;
    if (!platform::ReadWholeFile(path, utf8)) throw PackError{"cannot read " + path};
    if (utf8.compare(0, 3, "\xEF\xBB\xBF") == 0) utf8.erase(0, 3);
    if (!platform::IsValidUtf8(utf8)) throw PackError{path + " is not UTF-8"};
    std::wstring text;
    for (const std::wstring& line : SplitTextLines(platform::Utf8ToWide(utf8))) text += line + L"\r\n";
    return EncodeUtf16LeWithBom(text);
}

// Written whole or not at all: a build stopped halfway leaves no half file.
void WriteFileAtomically(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) throw PackError{"cannot write " + temporary};
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) throw PackError{"cannot write " + path + ": " + error.message()};
}

std::vector<std::string> LanguageSources(const std::string& languageFolder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(languageFolder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            names.push_back(entry.path().filename().string());
    }
    if (error) throw PackError{"cannot list " + languageFolder};
    std::sort(names.begin(), names.end());
    return names;
}

void Pack(const std::string& source, const std::string& output) {
    SettingsTable settings;
    const std::string baseError = ReadBaseConfig(source, settings, nullptr);
    if (!baseError.empty()) throw PackError{platform::JoinPath(source, kBaseConfigFileName) + ": " + baseError};
    const std::string brand = platform::WideToUtf8(settings.Get(L"Brand"));

    ArchiveEntries entries;
    const std::string verCfgEntry = brand + "/VerCfg.txt";
    entries.emplace_back(verCfgEntry, Utf16FileOf(platform::JoinPath(source, verCfgEntry)));
    std::vector<std::pair<std::string, std::string>> languageFiles;  // (file name, bytes)
    const std::string languageFolder = platform::JoinPath(source, "Lang");
    for (const std::string& name : LanguageSources(languageFolder)) {
        std::string bytes = Utf16FileOf(platform::JoinPath(languageFolder, name));
        entries.emplace_back("Lang/" + name, bytes);
        languageFiles.emplace_back(name, std::move(bytes));
    }
    if (languageFiles.empty()) throw PackError{"no language in " + languageFolder};

    const std::string recovery = BuildRecoveryFile(entries);
    if (recovery.empty()) throw PackError{"cannot build the archive"};

    std::error_code error;
    std::filesystem::create_directories(output, error);
    WriteFileAtomically(platform::JoinPath(output, kRecoveryFileName), recovery);
    std::string base;
    if (!platform::ReadWholeFile(platform::JoinPath(source, kBaseConfigFileName), base))
        throw PackError{"cannot read Base.dat"};
    WriteFileAtomically(platform::JoinPath(output, kBaseConfigFileName), base);
    for (const auto& [name, bytes] : languageFiles) WriteFileAtomically(platform::JoinPath(output, name), bytes);

    AppConfig check([](const std::string&) {});
    const std::string loadError = check.Load(output, nullptr);
    if (!loadError.empty()) throw PackError{"the packed configuration does not load: " + loadError};
    for (const auto& [name, bytes] : languageFiles) {
        const std::string code = name.substr(0, name.size() - 4);
        if (!check.SwitchLanguage(code)) throw PackError{"language " + code + " does not load"};
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarvenix-pack-recovery SOURCE_DIR OUTPUT_DIR\n");
        return 2;
    }
    try {
        Pack(argv[1], argv[2]);
    } catch (const PackError& failure) {
        std::fprintf(stderr, "tarvenix-pack-recovery: %s\n", failure.message.c_str());
        return 1;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "tarvenix-pack-recovery: %s\n", failure.what());
        return 1;
    }
    return 0;
}
