// The text of usage event 0, sent once per start:
// "%u %u %s ver: %s   Svn: %u   OS: %s   ID: %s", and, when the memory status
// is known, "   AllMem: %u FreeMem: %u" in MiB.
#pragma once

#include <optional>
#include <string>

struct MemoryStatus {
    unsigned totalMiB = 0;      // physical memory (MemTotal)
    unsigned availableMiB = 0;  // memory available to new work (MemAvailable)
};

// From /proc/meminfo, else sysinfo(2); nothing when neither answers.
std::optional<MemoryStatus> ReadMemoryStatus();

struct UsageStartFacts {
    unsigned runNumber = 0;           // the run counter's number
    std::string installationTag;      // InstallationTag()
    std::string fileVersion;          // the program's version text
    unsigned buildNumber = 0;         // the build part of the version
    std::string osDescription;        // OsDescription()
    std::string runIdentifier;        // RunIdentifier()
    std::optional<MemoryStatus> memory;
};

// Owner, Version and Detail of the base settings joined by "-", upper case.
std::string InstallationTag(const std::string& owner, const std::string& version, const std::string& detail);

std::string UsageStartLine(const UsageStartFacts& facts);
