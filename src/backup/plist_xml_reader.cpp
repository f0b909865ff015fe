#include "backup/plist_xml_reader.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/base64.h"

namespace {

// Same limit as the binary form; keeps recursion well inside the stack.
constexpr int kMaxDepth = 512;

// Entities are never expanded beyond the predefined ones and character
// references; a DOCTYPE is skipped. Whitespace-only text is kept so that
// <string> </string> reads as a blank.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata;

std::string_view Trim(std::string_view text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

template <typename T>
T ParseNumber(const char* text, const char* kindName) {
    std::string_view digits = Trim(text);
    // from_chars takes no plus sign.
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
    T value{};
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty())
        throw Plist::Error(std::string("Plist: XML ") + kindName + " invalid: " + text);
    return value;
}

PlistValue::Data DecodeBase64(const char* text) {
    std::optional<PlistValue::Data> bytes = platform::Base64Decode(text);
    if (!bytes) throw Plist::Error("Plist: XML data is not valid Base64");
    return std::move(*bytes);
}

Plist::Date ParseDate(const char* text) {
    std::tm fields{};
    int consumed = 0;
    const int matched =
        std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &fields.tm_year, &fields.tm_mon,
                    &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &fields.tm_sec, &consumed);
    if (matched != 6 || consumed == 0 || !Trim(text + consumed).empty())
        throw Plist::Error("Plist::Date::set() date invalid");
    const std::tm wanted = fields;
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    const time_t seconds = timegm(&fields);
    // timegm quietly carries out-of-range fields (February 30, hour 24); a
    // date that does not come back unchanged did not convert.
    std::tm back{};
    if (!gmtime_r(&seconds, &back) || back.tm_year + 1900 != wanted.tm_year ||
        back.tm_mon + 1 != wanted.tm_mon || back.tm_mday != wanted.tm_mday ||
        back.tm_hour != wanted.tm_hour || back.tm_min != wanted.tm_min ||
        back.tm_sec != wanted.tm_sec)
        throw Plist::Error("Plist::Date::set() date invalid");
    return Plist::Date{static_cast<int64_t>(seconds)};
}

// All text and CDATA children joined: a comment splits text into pieces.
std::string TextOf(const pugi::xml_node& node) {
    std::string text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    }
    return text;
}

bool IsElement(const pugi::xml_node& node) { return node.type() == pugi::node_element; }

pugi::xml_node NextElement(pugi::xml_node node) {
    do node = node.next_sibling();
    while (node && !IsElement(node));
    return node;
}

pugi::xml_node FirstElement(const pugi::xml_node& parent) {
    pugi::xml_node node = parent.first_child();
    return node && !IsElement(node) ? NextElement(node) : node;
}

PlistValue ReadNode(const pugi::xml_node& node, int depth);

PlistValue ReadDictionary(const pugi::xml_node& node, int depth) {
    PlistValue::Dictionary entries;
    for (pugi::xml_node keyNode = FirstElement(node); keyNode;) {
        if (std::strcmp(keyNode.name(), "key") != 0)
            throw Plist::Error("Plist: XML dictionary key expected but not found");
        std::string key = TextOf(keyNode);
        const pugi::xml_node valueNode = NextElement(keyNode);
        // The key runs straight into "but": that is the message callers know.
        if (!valueNode)
            throw Plist::Error("Plist: XML dictionary value expected for key " + key +
                               "but not found");
        if (std::strcmp(valueNode.name(), "key") == 0)
            throw Plist::Error("Plist: XML dictionary value expected for key " + key +
                               "but found another key node");
        // A repeated key keeps the later value.
        entries[std::move(key)] = ReadNode(valueNode, depth + 1);
        keyNode = NextElement(valueNode);
    }
    return PlistValue(std::move(entries));
}

PlistValue ReadArray(const pugi::xml_node& node, int depth) {
    PlistValue::Array items;
    for (pugi::xml_node item = FirstElement(node); item; item = NextElement(item))
        items.push_back(ReadNode(item, depth + 1));
    return PlistValue(std::move(items));
}

PlistValue ReadNode(const pugi::xml_node& node, int depth) {
    if (depth > kMaxDepth) throw Plist::Error("Plist: nesting too deep");
    const std::string_view name = node.name();
    if (name == "dict") return ReadDictionary(node, depth);
    if (name == "array") return ReadArray(node, depth);
    if (name == "true") return PlistValue(true);
    if (name == "false") return PlistValue(false);
    const std::string textValue = TextOf(node);
    const char* text = textValue.c_str();
    if (name == "string") return PlistValue(textValue);
    if (name == "integer") return PlistValue(ParseNumber<int64_t>(text, "integer"));
    if (name == "real") return PlistValue(ParseNumber<double>(text, "real"));
    if (name == "data") return PlistValue(DecodeBase64(text));
    if (name == "date") return PlistValue(ParseDate(text));
    throw Plist::Error("Plist: XML unknown node type " + std::string(name));
}

}  // namespace

PlistValue ReadXmlPlist(const void* data, size_t size) {
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(data, size, kParseOptions);
    if (!result) {
        const char* description = result.description();
        throw Plist::Error(std::string("Plist: XML parsed with error ") +
                           (description && *description ? description : "Unknown error"));
    }
    const pugi::xml_node plist = document.child("plist");
    if (!plist) throw Plist::Error("Plist: XML has no plist element");
    const pugi::xml_node root = FirstElement(plist);
    if (!root) throw Plist::Error("Plist: XML plist element is empty");
    return ReadNode(root, 0);
}
