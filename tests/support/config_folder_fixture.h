// An application folder written by a test: "Base.dat", a "Recovery.dat" made
// from chosen entries, and UTF-16 language files, all real files in a
// temporary folder.
#pragma once

#include <fstream>
#include <string>

#include "platform/path_util.h"
#include "config/recovery_archive_writer.h"
#include "config/utf16_text.h"
#include "temp_folder.h"

// The file bytes of a UTF-16 configuration text (byte-order mark first).
inline std::string Utf16File(const std::wstring& text) { return EncodeUtf16LeWithBom(text); }

class ConfigFolder {
public:
    static constexpr const char* kBase = "[Setting]\r\nBrand=Acme\r\nVersion=V1\r\nlanguage=CN\r\n";

    const std::string& path() const { return temp_.path(); }
    std::string Sub(const std::string& name) const { return temp_.Sub(name); }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(temp_.Sub(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    void WriteText(const std::string& name, const std::wstring& text) const { Write(name, Utf16File(text)); }
    void WriteArchive(const ArchiveEntries& entries) const { Write("Recovery.dat", BuildRecoveryFile(entries)); }

    // Brand "Acme", version "V1", language CN; the archive carries the
    // software configuration and the entries of CN and EN.
    void WriteComplete() const {
        Write("Base.dat", kBase);
        WriteArchive(CompleteEntries());
        WriteText("CN.txt", L"Hello: 你好\r\nOnlyCn: 只有中文\r\n");
        WriteText("EN.txt", L"Hello: Hello\r\nOnlyEn: English only\r\n");
    }

    static ArchiveEntries CompleteEntries() {
        return {
            {"Acme/VerCfg.txt", Utf16File(L"Default-Web: https://acme.example/\r\nV1-QQ: 12345\r\n")},
            {"Lang/CN.txt", Utf16File(L"Hello: 你好\r\n")},
            {"Lang/EN.txt", Utf16File(L"Hello: Hello\r\n")},
        };
    }

private:
    TempFolder temp_;
};
