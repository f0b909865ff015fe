// What the data view's search looks for: a piece of text, found in names
// (wide) and in item texts (UTF-8) alike, ASCII letters matching without
// regard to case ("call me" finds "Call me"); every other character, Chinese
// included, matches only itself.
#pragma once

#include <string>

class TextNeedle {
public:
    explicit TextNeedle(const std::wstring& text);

    bool Empty() const { return wide_.empty(); }
    bool FoundIn(const std::wstring& text) const;
    bool FoundIn(const std::string& utf8) const;
    bool FoundIn(const std::string* utf8) const { return utf8 && FoundIn(*utf8); }

private:
    std::wstring wide_;   // ASCII letters in lower case
    std::string utf8_;    // the same as UTF-8
    bool caseless_ = false;  // holds an ASCII letter: compare folded
};
