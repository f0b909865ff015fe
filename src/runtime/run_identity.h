// What identifies this run in the run log and the usage events: a random run
// identifier and a short description of the operating system.
#pragma once

#include <cstdint>
#include <string>

// A number below 1,000,000 drawn from a generator seeded with `seed`.
unsigned DrawRunIdentifier(uint64_t seed);

// This run's identifier as "%u", drawn once from a generator seeded with the
// start time; texts show it as "ID: %s".
const std::string& RunIdentifier();

// "<kernel major>.<kernel minor>.<64|32>" from a uname release ("6.1.0-18-amd64")
// and machine ("x86_64"); 64 when the kernel is a 64-bit one.
std::string OsDescriptionFrom(const std::string& release, const std::string& machine);

// OsDescriptionFrom() for the running kernel, e.g. "6.1.64".
const std::string& OsDescription();

// True for a description of a 32-bit system. Only the last field counts: a
// kernel version number may itself contain "32".
bool IsOsDescription32Bit(const std::string& description);
