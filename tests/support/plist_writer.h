// Writes property lists for fixtures: XML and binary ("bplist00") forms, and
// the keyed-archive blob the SQLite manifest keeps for every stored file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backup/plist_value.h"

std::string WriteXmlPlist(const PlistValue& root);
// Smallest integer, offset and reference widths that fit.
std::string WriteBinaryPlist(const PlistValue& root);

struct MbFileFields {
    int64_t birth = 0;             // seconds since 1970
    int64_t lastModified = 0;
    int64_t lastStatusChange = 0;
    int64_t size = 0;
    int64_t mode = 0100644;
    int64_t protectionClass = 3;
    std::string relativePath;
    // An encrypted backup's file key (class, then wrapped key); empty: none.
    std::vector<uint8_t> encryptionKey;
};
// NSKeyedArchiver form: "$archiver", "$version", "$top" {root: UID 1} and
// "$objects" ["$null", the MBFile dictionary, the path string, the class,
// and with a key its NSMutableData object and that object's class];
// references are real UID objects (marker 0x8).
std::string WriteMbFileArchive(const MbFileFields& fields);
