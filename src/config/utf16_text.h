// The UTF-16 little-endian text files of the configuration (the software
// configuration and the language tables): a byte-order mark, then text with
// CR LF line ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The text after the first 16-bit unit, which is taken as the byte-order mark
// whatever it holds. Surrogate pairs are joined; a lone surrogate becomes
// U+FFFD; an odd last byte is dropped.
std::wstring DecodeUtf16LeSkippingBom(std::string_view bytes);

// The byte-order mark and the text as UTF-16 little-endian; characters past
// U+FFFF become surrogate pairs, values that are no character U+FFFD.
std::string EncodeUtf16LeWithBom(std::wstring_view text);

// Lines split at LF with one CR before it removed, so CR LF and bare LF files
// read the same; a last line without an ending still counts.
std::vector<std::wstring> SplitTextLines(std::wstring_view text);
