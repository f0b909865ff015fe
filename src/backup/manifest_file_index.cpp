#include "backup/manifest_file_index.h"

#include <algorithm>

#include "backup/like_pattern.h"

namespace {

constexpr char kEscape = '\\';

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = FoldAscii(c);
    return folded;
}

uint64_t FoldedNameHash(std::string_view name) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(FoldAscii(c))) * 1099511628211ull;
    return hash;
}

std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// What every match must hold, found before the full match is tried: the
// pattern's literal characters after its last wildcard (the end of a match)
// and its longest run of literal characters (somewhere in a match).
struct LiteralParts {
    std::string tail;
    std::string longest;
};

// False when the pattern ends in a lone escape (it matches nothing).
bool FindLiteralParts(std::string_view pattern, LiteralParts& parts) {
    std::string run;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' || c == '_') {
            run.clear();
            continue;
        }
        if (c == kEscape && ++i == pattern.size()) return false;
        run += pattern[i];
        if (run.size() > parts.longest.size()) parts.longest = run;
    }
    parts.tail = run;
    return true;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

uint32_t Append(std::string& text, std::string_view part) {
    const auto start = static_cast<uint32_t>(text.size());
    text.append(part.data(), part.size());
    return start;
}

}  // namespace

void ManifestFileIndex::Clear() { *this = ManifestFileIndex(); }

uint32_t ManifestFileIndex::DomainId(std::string_view domain) {
    // Rows of one domain mostly come together: the last one answers first.
    if (!rows_.empty() && domains_[rows_.back().domain] == domain) return rows_.back().domain;
    const auto [at, added] = domainIds_.emplace(std::string(domain), static_cast<uint32_t>(domains_.size()));
    if (added) {
        domains_.emplace_back(domain);
        rowsOfDomain_.emplace_back();
    }
    return at->second;
}

void ManifestFileIndex::Add(std::string_view domain, std::string_view relativePath, std::string_view fileId,
                            int64_t source) {
    Row row;
    row.domain = DomainId(domain);
    row.pathStart = Append(text_, relativePath);
    row.pathLength = static_cast<uint32_t>(relativePath.size());
    row.idStart = Append(text_, fileId);
    row.idLength = static_cast<uint32_t>(fileId.size());
    row.source = source;
    rowsOfDomain_[row.domain].push_back(static_cast<uint32_t>(rows_.size()));
    rows_.push_back(row);
}

void ManifestFileIndex::Finish() {
    byName_.clear();
    byName_.reserve(rows_.size());
    for (uint32_t i = 0; i < rows_.size(); ++i)
        byName_.emplace_back(FoldedNameHash(FileNameOf(relativePath(rows_[i]))), i);
    std::sort(byName_.begin(), byName_.end());
    folded_ = Folded(text_);
    domainMatches_.clear();
}

const std::vector<char>& ManifestFileIndex::DomainsMatching(const std::string& pattern) {
    auto known = domainMatches_.find(pattern);
    if (known != domainMatches_.end()) return known->second;
    std::vector<char> matches(domains_.size());
    for (size_t i = 0; i < domains_.size(); ++i) matches[i] = LikeMatch(pattern, domains_[i], kEscape) ? 1 : 0;
    return domainMatches_.emplace(pattern, std::move(matches)).first->second;
}

std::vector<uint32_t> ManifestFileIndex::Lookup(const std::string& domainPattern, const std::string& pathPattern) {
    std::vector<uint32_t> found;
    const std::string pattern = "%" + pathPattern;
    LiteralParts parts;
    if (!FindLiteralParts(pattern, parts)) return found;
    const std::string tail = Folded(parts.tail);
    const std::string longest = Folded(parts.longest);
    const std::vector<char>& domainMatches = DomainsMatching(domainPattern);
    auto keep = [&](uint32_t index) {
        const Row& row = rows_[index];
        if (!domainMatches[row.domain]) return;
        const std::string_view folded(folded_.data() + row.pathStart, row.pathLength);
        if (!EndsWith(folded, tail) || folded.find(longest) == std::string_view::npos) return;
        if (LikeMatch(pattern, relativePath(row), kEscape)) found.push_back(index);
    };

    // A literal end holding a "/" fixes the file name: only rows of that name
    // can match.
    const size_t slash = tail.rfind('/');
    if (slash != std::string::npos) {
        const uint64_t hash = FoldedNameHash(std::string_view(tail).substr(slash + 1));
        auto at = std::lower_bound(byName_.begin(), byName_.end(), std::make_pair(hash, uint32_t{0}));
        for (; at != byName_.end() && at->first == hash; ++at) keep(at->second);
        return found;
    }
    // Otherwise the rows of the matching domains; with one domain they are
    // already in order, with several they are gathered and sorted.
    std::vector<uint32_t> domainsFound;
    for (uint32_t d = 0; d < domainMatches.size(); ++d)
        if (domainMatches[d]) domainsFound.push_back(d);
    for (uint32_t d : domainsFound)
        for (uint32_t index : rowsOfDomain_[d]) keep(index);
    if (domainsFound.size() > 1) std::sort(found.begin(), found.end());
    return found;
}
