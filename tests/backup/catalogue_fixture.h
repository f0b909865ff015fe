// Helpers for the catalogue tests: Info.plist files as a device backup writes
// them, and scoped changes of the time zone and the environment.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "backup/plist_value.h"
#include "plist_writer.h"

namespace catalogue_test {

struct Facts {
    std::string deviceName = "Test iPhone";
    std::string productType = "iPhone10,3";
    std::string productVersion = "11.2";
    int64_t lastBackup = 1514808000;  // 2018-01-01 12:00:00 UTC
};

// The XML text with the keys where backups put them, among others. `name` is
// written as XML text, so escapes in it stay escaped.
inline std::string InfoPlistXml(const Facts& facts, const std::string& nameXml) {
    char date[32];
    const std::time_t seconds = static_cast<std::time_t>(facts.lastBackup);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\">\n<dict>\n"
               "\t<key>Build Version</key>\n\t<string>15C114</string>\n"
               "\t<key>Device Name</key>\n\t<string>") +
           nameXml +
           "</string>\n"
           "\t<key>Display Name</key>\n\t<string>Display</string>\n"
           "\t<key>GUID</key>\n\t<string>0123456789ABCDEF</string>\n"
           "\t<key>Last Backup Date</key>\n\t<date>" +
           date +
           "</date>\n"
           "\t<key>Product Type</key>\n\t<string>" +
           facts.productType +
           "</string>\n"
           "\t<key>Product Version</key>\n\t<string>" +
           facts.productVersion +
           "</string>\n"
           "\t<key>Target Type</key>\n\t<string>Device</string>\n"
           "</dict>\n</plist>\n";
}

inline std::string InfoPlistXml(const Facts& facts) { return InfoPlistXml(facts, facts.deviceName); }

inline std::string InfoPlistBinary(const Facts& facts) {
    PlistValue::Dictionary root;
    root["Build Version"] = PlistValue("15C114");
    root["Device Name"] = PlistValue(facts.deviceName);
    root["Display Name"] = PlistValue("Display");
    root["Last Backup Date"] = PlistValue(Plist::Date{facts.lastBackup});
    root["Product Type"] = PlistValue(facts.productType);
    root["Product Version"] = PlistValue(facts.productVersion);
    root["Target Type"] = PlistValue("Device");
    return WriteBinaryPlist(PlistValue(root));
}

inline void WriteFile(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// A backup folder with the given Info.plist text and `padding` bytes of
// stored data.
inline void MakeBackup(const std::string& folder, const std::string& infoPlist, size_t padding = 0) {
    mkdir(folder.c_str(), 0755);
    WriteFile(folder + "/Info.plist", infoPlist);
    if (padding) WriteFile(folder + "/Manifest.db", std::string(padding, 'm'));
}

// Environment changes for one test, undone at the end.
class EnvOverride {
public:
    EnvOverride() = default;
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;
    void Set(const char* name, const std::string& value) {
        Remember(name);
        setenv(name, value.c_str(), 1);
        if (std::string(name) == "TZ") tzset();
    }
    ~EnvOverride() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        tzset();
    }

private:
    void Remember(const char* name) {
        if (saved_.count(name)) return;
        const char* old = std::getenv(name);
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace catalogue_test
