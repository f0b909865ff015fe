// Helpers for the catalogue tests: Info.plist files as a device backup writes
// them.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "backup/plist_value.h"
#include "env_override.h"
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

using ::EnvOverride;

}  // namespace catalogue_test
