// Decoder of the XML property list form: a "plist" element whose first child
// element is the root value, written with the elements dict, array, key,
// string, integer, real, true, false, data (Base64) and date
// (YYYY-MM-DDTHH:MM:SSZ, UTC).
#pragma once

#include <cstddef>

#include "backup/plist_value.h"

// Raises Plist::Error on any malformed input.
PlistValue ReadXmlPlist(const void* data, size_t size);
