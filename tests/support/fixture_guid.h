// GUID-shaped texts for fixture rows: the stores keep 36-character GUIDs,
// and the carver anchors on that length in some tables.
#pragma once

#include <cstdio>
#include <string>

// A 36-character text in the form of a GUID, unique per tag and index.
inline std::string FixtureGuid(char tag, int index) {
    char text[40];
    std::snprintf(text, sizeof text, "%c%07d-0000-4000-8000-%012d", tag, index % 10000000, index);
    return std::string(text, 36);
}
