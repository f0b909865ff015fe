// Numbers given on the command line: one, or a comma-separated list of them.
#pragma once

#include <charconv>
#include <string>
#include <system_error>
#include <vector>

// The whole of `text` as one decimal number (digits only, in range).
template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty();
}

// "N,M,...": every part a number, none empty (a stray comma is refused).
template <typename Number>
bool ParseNumberList(const std::string& list, std::vector<Number>& numbers) {
    size_t from = 0;
    while (true) {
        const size_t comma = list.find(',', from);
        Number number{};
        if (!ParseNumber(list.substr(from, comma - from), number)) return false;
        numbers.push_back(number);
        if (comma == std::string::npos) return true;
        from = comma + 1;
    }
}
