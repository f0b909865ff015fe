// Text from records placed into exported pages. Record text is data, never
// markup: every character that could open a tag, an entity or end an
// attribute is written as an entity, so a message cannot add elements or
// scripts to a page.
#pragma once

#include <string>
#include <string_view>

// UTF-8 with & < > " ' written as entities; safe in element text and in
// quoted attribute values.
std::string HtmlText(std::wstring_view text);
// The same for text already in UTF-8 (file names, addresses); ill-formed
// bytes become U+FFFD.
std::string HtmlTextUtf8(std::string_view utf8);
// Like HtmlText, with line breaks shown as <br>.
std::string HtmlTextWithBreaks(std::wstring_view text);

// An address a page may load or link to as it is: "http://" or "https://"
// (any case). Anything else ("javascript:", "file:", "data:") is not.
bool IsWebAddress(std::string_view address);
