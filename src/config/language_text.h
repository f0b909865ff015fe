// The language text lookup every user-visible text goes through.
#pragma once

#include <initializer_list>
#include <string>

// The text of `key` in the current language table ("Scanning" and "Scanning:"
// find the same entry, the key's case is ignored); empty before the table is
// loaded, for an empty key and for a key the table lacks.
std::wstring LanguageText(const std::wstring& key);

// `text` with its "%d" fields filled by `numbers`, in order.
std::wstring WithNumbers(std::wstring text, std::initializer_list<long long> numbers);
