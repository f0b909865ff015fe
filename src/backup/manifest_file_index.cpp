#include "backup/manifest_file_index.h"

#include <algorithm>
#include <cstdint>

#include "backup/like_pattern.h"

namespace {

constexpr char kEscape = '\\';

// How many rows under a folder cost about as much to check as one row of a domain.
constexpr size_t kFolderRowsPerDomainRow = 16;

constexpr size_t kEndBytes = 8;

// The last bytes of `text` (up to 8), folded, the last byte lowest.
uint64_t PackedEnd(std::string_view text, size_t& length) {
    length = std::min(text.size(), kEndBytes);
    uint64_t end = 0;
    for (size_t i = 0; i < length; ++i)
        end |= static_cast<uint64_t>(static_cast<unsigned char>(FoldAscii(text[text.size() - 1 - i]))) << (8 * i);
    return end;
}

// `folded` is in lower case already; `text` is compared as LIKE does.
bool SameFolded(std::string_view text, std::string_view folded) {
    for (size_t i = 0; i < folded.size(); ++i)
        if (FoldAscii(text[i]) != folded[i]) return false;
    return true;
}

bool EndsWithFolded(std::string_view text, std::string_view folded) {
    return text.size() >= folded.size() && SameFolded(text.substr(text.size() - folded.size()), folded);
}

bool ContainsFolded(std::string_view text, std::string_view folded) {
    if (folded.empty()) return true;
    for (size_t at = 0; at + folded.size() <= text.size(); ++at)
        if (FoldAscii(text[at]) == folded[0] && SameFolded(text.substr(at, folded.size()), folded)) return true;
    return false;
}

// Names whose hashes meet only add rows the full match then drops.
uint32_t FoldedNameHash(std::string_view name) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(FoldAscii(c))) * 16777619u;
    return hash;
}

uint64_t HashedRow(uint32_t hash, uint32_t row) { return (uint64_t{hash} << 32) | row; }
uint32_t RowOf(uint64_t entry) { return static_cast<uint32_t>(entry); }

// The entries of one hash.
std::pair<std::vector<uint64_t>::const_iterator, std::vector<uint64_t>::const_iterator> RowsOfHash(
    const std::vector<uint64_t>& entries, uint32_t hash) {
    return {std::lower_bound(entries.cbegin(), entries.cend(), HashedRow(hash, 0)),
            std::upper_bound(entries.cbegin(), entries.cend(), HashedRow(hash, UINT32_MAX))};
}

std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// What every match must hold, found before the full match is tried: the
// pattern's literal characters after its last wildcard (the end of a match),
// its longest run of literal characters (somewhere in a match) and the
// folder names a literal run holds between two "/" (folders of a match).
// All folded to lower case.
struct LiteralParts {
    std::string tail;
    std::string longest;
    std::vector<std::string> folders;
};

void AddFolders(const std::string& run, std::vector<std::string>& folders) {
    size_t slash = run.find('/');
    while (slash != std::string::npos) {
        const size_t next = run.find('/', slash + 1);
        if (next == std::string::npos) break;
        if (next > slash + 1) folders.push_back(run.substr(slash + 1, next - slash - 1));
        slash = next;
    }
}

// False when the pattern ends in a lone escape (it matches nothing).
bool FindLiteralParts(std::string_view pattern, LiteralParts& parts) {
    std::string run;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' || c == '_') {
            AddFolders(run, parts.folders);
            run.clear();
            continue;
        }
        if (c == kEscape && ++i == pattern.size()) return false;
        run += FoldAscii(pattern[i]);
        if (run.size() > parts.longest.size()) parts.longest = run;
    }
    AddFolders(run, parts.folders);
    parts.tail = run;
    return true;
}

uint32_t Append(std::string& text, std::string_view part) {
    const auto start = static_cast<uint32_t>(text.size());
    text.append(part.data(), part.size());
    return start;
}

}  // namespace

void ManifestFileIndex::Clear() { *this = ManifestFileIndex(); }

void ManifestFileIndex::Reserve(size_t rows, size_t textBytes) {
    rows_.reserve(rows);
    text_.reserve(textBytes);
}

uint32_t ManifestFileIndex::DomainId(std::string_view domain) {
    // Rows of one domain mostly come together: the last one answers first.
    if (!rows_.empty() && domains_[rows_.back().domain] == domain) return rows_.back().domain;
    const auto known = domainIds_.find(domain);
    if (known != domainIds_.end()) return known->second;
    const auto id = static_cast<uint32_t>(domains_.size());
    domains_.emplace_back(domain);
    domainIds_.emplace(domains_.back(), id);
    return id;
}

bool ManifestFileIndex::Add(std::string_view domain, std::string_view relativePath, std::string_view fileId,
                            int64_t source) {
    // Places in the texts are 32 bits wide.
    if (text_.size() + relativePath.size() + fileId.size() > UINT32_MAX) return false;
    Row row;
    row.domain = DomainId(domain);
    row.pathStart = Append(text_, relativePath);
    row.pathLength = static_cast<uint32_t>(relativePath.size());
    Append(text_, fileId);
    row.idLength = static_cast<uint32_t>(fileId.size());
    row.source = source;
    rows_.push_back(row);
    return true;
}

void ManifestFileIndex::Finish() {
    // Each domain's rows in one piece of the right size, in row order.
    std::vector<size_t> counts(domains_.size());
    for (const Row& row : rows_) ++counts[row.domain];
    rowsOfDomain_.assign(domains_.size(), {});
    for (size_t d = 0; d < domains_.size(); ++d) rowsOfDomain_[d].reserve(counts[d]);
    byName_.clear();
    byName_.reserve(rows_.size());
    for (uint32_t i = 0; i < rows_.size(); ++i) {
        const std::string_view path = relativePath(rows_[i]);
        DomainRow entry;
        entry.row = i;
        size_t endLength = 0;
        entry.end = PackedEnd(path, endLength);
        entry.endLength = static_cast<uint32_t>(endLength);
        rowsOfDomain_[rows_[i].domain].push_back(entry);
        byName_.push_back(HashedRow(FoldedNameHash(FileNameOf(path)), i));
    }
    std::sort(byName_.begin(), byName_.end());
    byFolder_.clear();
    foldersIndexed_ = false;
    domainMatches_.clear();
}

std::pair<ManifestFileIndex::HashedRows::const_iterator, ManifestFileIndex::HashedRows::const_iterator>
ManifestFileIndex::RowsInFolder(std::string_view name) {
    if (!foldersIndexed_) {
        // Every name before the last "/" of a path: more than the folders
        // between two "/", which only costs candidates the match drops.
        for (uint32_t i = 0; i < rows_.size(); ++i) {
            const std::string_view path = relativePath(rows_[i]);
            size_t start = 0;
            for (size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', start)) {
                byFolder_.push_back(HashedRow(FoldedNameHash(path.substr(start, slash - start)), i));
                start = slash + 1;
            }
        }
        std::sort(byFolder_.begin(), byFolder_.end());
        foldersIndexed_ = true;
    }
    return RowsOfHash(byFolder_, FoldedNameHash(name));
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
    const std::vector<char>& domainMatches = DomainsMatching(domainPattern);
    auto keep = [&](uint32_t index) {
        const Row& row = rows_[index];
        if (!domainMatches[row.domain]) return;
        const std::string_view path = relativePath(row);
        if (!EndsWithFolded(path, parts.tail) || !ContainsFolded(path, parts.longest)) return;
        if (LikeMatch(pattern, path, kEscape)) found.push_back(index);
    };

    // A literal end holding a "/" fixes the file name: only rows of that name
    // can match.
    const size_t slash = parts.tail.rfind('/');
    if (slash != std::string::npos) {
        const auto rows = RowsOfHash(byName_, FoldedNameHash(std::string_view(parts.tail).substr(slash + 1)));
        for (auto at = rows.first; at != rows.second; ++at) keep(RowOf(*at));
        return found;
    }
    std::vector<uint32_t> domainsFound;
    size_t domainRows = 0;
    for (uint32_t d = 0; d < domainMatches.size(); ++d) {
        if (!domainMatches[d]) continue;
        domainsFound.push_back(d);
        domainRows += rowsOfDomain_[d].size();
    }
    // A folder the pattern names: the rows under the rarest such folder.
    // Most of them fail on the domain's flag alone, where a row of the
    // domain has its path searched: they are taken while not many times more.
    if (!parts.folders.empty()) {
        auto fewest = RowsInFolder(parts.folders.front());
        for (size_t i = 1; i < parts.folders.size(); ++i) {
            const auto rows = RowsInFolder(parts.folders[i]);
            if (rows.second - rows.first < fewest.second - fewest.first) fewest = rows;
        }
        if (static_cast<size_t>(fewest.second - fewest.first) < domainRows * kFolderRowsPerDomainRow) {
            uint32_t last = UINT32_MAX;  // a row with the folder twice on its path is taken once
            for (auto at = fewest.first; at != fewest.second; ++at) {
                if (RowOf(*at) != last) keep(RowOf(*at));
                last = RowOf(*at);
            }
            return found;
        }
    }
    // Otherwise the rows of the matching domains, those whose path ends
    // otherwise passed over at once; with one domain they are already in
    // order, with several they are gathered and sorted.
    size_t tailLength = 0;
    const uint64_t tailEnd = PackedEnd(parts.tail, tailLength);
    const uint64_t mask = tailLength == kEndBytes ? ~uint64_t{0} : (uint64_t{1} << (8 * tailLength)) - 1;
    for (uint32_t d : domainsFound)
        for (const DomainRow& entry : rowsOfDomain_[d])
            if (entry.endLength >= tailLength && (entry.end & mask) == tailEnd) keep(entry.row);
    if (domainsFound.size() > 1) std::sort(found.begin(), found.end());
    return found;
}
