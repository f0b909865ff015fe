// The older binary backup manifest, "Manifest.mbdb" (backups of iOS 9 and
// earlier). All numbers are big-endian.
//
//   offset 0  size 6   magic "mbdb" 0x05 0x00
//   offset 6  ...      records back to back up to the end of the file
//
// Record:
//   string domain, relative path, link target, data hash, encryption key
//          (uint16 length n, then n bytes; n == 0 or 0xFFFF: absent, no bytes)
//   uint16 mode            file type and permission bits
//   uint64 inode
//   uint32 user id, group id
//   uint32 last modified, last accessed, created   (seconds since 1970)
//   uint64 size
//   uint8  protection class
//   uint8  property count p
//   p x (uint16 n, n bytes name, uint16 m, m bytes value)   no absent rule here
//
// Every length is checked against the end of the file: a record that runs
// past it ends the parse with the records read so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct MbdbRecord {
    std::string domain;          // empty when absent
    std::string relativePath;
    std::string linkTarget;
    std::string dataHash;        // raw bytes
    std::string encryptionKey;   // raw bytes
    uint16_t mode = 0;
    uint64_t inode = 0;
    uint32_t userId = 0;
    uint32_t groupId = 0;
    uint32_t lastModified = 0;
    uint32_t lastAccessed = 0;
    uint32_t created = 0;
    uint64_t size = 0;
    uint8_t protectionClass = 0;
    std::vector<std::pair<std::string, std::string>> properties;
};

enum class MbdbStatus {
    kParsed,       // all records, or those before the first bad one
    kEmpty,        // no data
    kWrongMagic,   // not an mbdb file
    kNoMemory,
};

struct MbdbParseResult {
    MbdbStatus status = MbdbStatus::kEmpty;
    std::vector<MbdbRecord> records;
    bool truncated = false;     // a record failed to parse and ended the parse
    size_t badRecordOffset = 0; // where that record started
};

constexpr char kMbdbMagic[6] = {'m', 'b', 'd', 'b', 5, 0};

// Diagnostics ("Unable to parse record at offset 0x%x!\n", ...) go to `messages`
// when it is not null.
MbdbParseResult ParseMbdb(const uint8_t* data, size_t size, std::ostream* messages);
// Reads the whole file first; an unreadable file is kEmpty.
MbdbParseResult ParseMbdbFile(const std::string& path, std::ostream* messages);

// Encodes records in the same layout (fixtures, benchmarks, fuzz seeds).
std::string EncodeMbdb(const std::vector<MbdbRecord>& records);
