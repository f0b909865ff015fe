// Fills the fields of a language text ("Scanning %s...") with values. The
// texts are product data, so the fields are replaced as plain text in order,
// never handed to a printf-style formatter.
#pragma once

#include <initializer_list>
#include <string>

// Each "%s", "%d", "%u" or "%c" takes the next value (missing values leave
// the field empty); "%%" becomes "%".
std::wstring FillTextFields(const std::wstring& pattern, std::initializer_list<std::wstring> values);
