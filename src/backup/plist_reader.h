// Decodes a property list, XML or binary ("bplist00"), into a PlistValue tree.
// Every failure raises Plist::Error; nothing partial is returned.
#pragma once

#include <cstddef>
#include <istream>

#include "backup/plist_value.h"

PlistValue ReadPlist(const void* bytes, size_t size);
PlistValue ReadPlist(std::istream& stream);
