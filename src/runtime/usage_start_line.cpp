/*
 * Builds the text of usage event 0. ReadMemoryStatus reads total and available memory in MiB,
 * first from /proc/meminfo and then from sysinfo(). InstallationTag joins three parts and
 * upper-cases them, and UsageStartLine puts the run's facts together with the memory part when
 * there is one.
 */
#include "runtime/usage_start_line.h"

#include <sys/sysinfo.h>

#include <limits>
#include <sstream>

#include "platform/path_util.h"

namespace {

unsigned ClampedMiB(unsigned long long bytes) {
    const unsigned long long mib = bytes / (1024 * 1024);
    // The MiB count is capped at the largest unsigned rather than wrapped when it is too large.
    return mib > std::numeric_limits<unsigned>::max() ? std::numeric_limits<unsigned>::max()
                                                      : static_cast<unsigned>(mib);
}

std::optional<MemoryStatus> FromProcMeminfo() {
    std::string text;
    if (!platform::ReadWholeFile("/proc/meminfo", text)) return std::nullopt;
    unsigned long long totalKiB = 0, availableKiB = 0;
    bool haveTotal = false, haveAvailable = false;
    std::istringstream lines(text);
    std::string name;
    unsigned long long value = 0;
    std::string unit;
    // The text is read as name, value and unit triples; only MemTotal and MemAvailable are kept,
    // and both must be found.
    while (lines >> name >> value >> unit) {
        if (name == "MemTotal:") totalKiB = value, haveTotal = true;
        if (name == "MemAvailable:") availableKiB = value, haveAvailable = true;
    }
    if (!haveTotal || !haveAvailable) return std::nullopt;
    // The kB values are turned into bytes and then MiB, rounded down: MemTotal 16318460 kB gives
    // 15935 MiB.
    return MemoryStatus{ClampedMiB(totalKiB * 1024), ClampedMiB(availableKiB * 1024)};
}

}  // namespace

std::optional<MemoryStatus> ReadMemoryStatus() {
    if (std::optional<MemoryStatus> status = FromProcMeminfo()) return status;
    struct sysinfo info;
    if (sysinfo(&info) != 0) return std::nullopt;
    // A mem_unit of 0 is read as 1 byte; available memory is estimated here as free plus buffer
    // memory.
    const unsigned long long unit = info.mem_unit ? info.mem_unit : 1;
    return MemoryStatus{ClampedMiB(info.totalram * unit), ClampedMiB((info.freeram + info.bufferram) * unit)};
}

std::string InstallationTag(const std::string& owner, const std::string& version, const std::string& detail) {
    std::string tag = owner + "-" + version + "-" + detail;
    for (char& c : tag)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return tag;
}

std::string UsageStartLine(const UsageStartFacts& facts) {
    std::string line = std::to_string(facts.runNumber) + " 1 " + facts.installationTag + " ver: " +
                       facts.fileVersion + "   Svn: " + std::to_string(facts.buildNumber) +
                       "   OS: " + facts.osDescription + "   ID: " + facts.runIdentifier;
    // Without memory figures the line ends at the ID, e.g. "2 1 AB-3.0-BETA ver: 1.0   Svn: 5
    // OS: 6.1.64   ID: 123456".
    if (facts.memory)
        line += "   AllMem: " + std::to_string(facts.memory->totalMiB) +
                " FreeMem: " + std::to_string(facts.memory->availableMiB);
    return line;
}
