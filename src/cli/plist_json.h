// PlistValue as JSON: dictionaries become objects, arrays arrays; strings,
// integers, reals and booleans map directly. Kinds JSON lacks are tagged
// objects: data {"$data": Base64}, date {"$date": seconds since 1970}.
// A string that is not valid UTF-8 (a UID byte of 0x80 or more, single-byte
// text with high bytes) is written as {"$data": Base64} of its bytes; a small
// UID stays a string of control characters. A dictionary key that is not
// valid UTF-8 has each bad byte replaced by U+FFFD.
#pragma once

#include <json/value.h>

#include "backup/plist_value.h"

Json::Value PlistToJson(const PlistValue& value);
