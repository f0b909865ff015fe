#include "backup/like_pattern.h"

#include <cstddef>

namespace {

// Length of the UTF-8 sequence starting at text[i] (1 for stray bytes).
size_t CharLength(std::string_view text, size_t i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    size_t n = 1;
    while (n < length && i + n < text.size() &&
           (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// Whether the pattern's last character is an escape with nothing left to escape.
bool EndsInLoneEscape(std::string_view pattern, char escape) {
    size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == escape) {
            if (i + 1 == pattern.size()) return true;
            i += 2;
        } else {
            ++i;
        }
    }
    return false;
}

}  // namespace

// Iterative matcher with one back-track point for the last "%": linear in
// practice and never recursive, whatever the pattern holds.
bool LikeMatch(std::string_view pattern, std::string_view text, char escape) {
    if (escape != '\0' && EndsInLoneEscape(pattern, escape)) return false;
    size_t p = 0, t = 0;
    size_t starPattern = std::string_view::npos, starText = 0;
    while (t < text.size()) {
        const bool escaped = escape != '\0' && p + 1 < pattern.size() && pattern[p] == escape;
        if (!escaped && p < pattern.size() && pattern[p] == '%') {
            while (p < pattern.size() && pattern[p] == '%') ++p;
            if (p == pattern.size()) return true;
            starPattern = p;
            starText = t;
        } else if (!escaped && p < pattern.size() && pattern[p] == '_') {
            ++p;
            t += CharLength(text, t);
        } else if (p < pattern.size() && FoldAscii(pattern[p + (escaped ? 1 : 0)]) == FoldAscii(text[t])) {
            p += escaped ? 2 : 1;
            ++t;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern;
            starText += CharLength(text, starText);
            t = starText;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '%') ++p;
    return p == pattern.size();
}

std::string EscapeLike(std::string_view literal) {
    std::string pattern;
    pattern.reserve(literal.size());
    for (char c : literal) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern;
}
