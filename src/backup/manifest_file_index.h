// The file rows of one manifest held in memory, built once when the manifest
// opens, so that every lookup of an analysis is answered from maps instead of
// a query or a scan of its own. A lookup gives exactly the rows the query
//   domain LIKE ?1 ESCAPE '\' AND relativePath LIKE '%' || ?2 ESCAPE '\'
// gives over the same rows, in the same order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ManifestFileIndex {
public:
    struct Row {
        uint32_t domain = 0;  // index into the domain list
        uint32_t pathStart = 0, pathLength = 0;
        uint32_t idStart = 0, idLength = 0;
        int64_t source = 0;   // the Files rowid, or the mbdb record's place
    };

    void Clear();
    // Rows come in the order lookups give them back; only regular files.
    void Add(std::string_view domain, std::string_view relativePath, std::string_view fileId, int64_t source);
    // Builds the maps; call once after the last Add.
    void Finish();

    // Indexes of the matching rows, ascending. `pathPattern` is matched
    // against the end of the relative path.
    std::vector<uint32_t> Lookup(const std::string& domainPattern, const std::string& pathPattern);

    size_t size() const { return rows_.size(); }
    const Row& row(uint32_t index) const { return rows_[index]; }
    const std::string& domain(const Row& row) const { return domains_[row.domain]; }
    std::string_view relativePath(const Row& row) const { return {text_.data() + row.pathStart, row.pathLength}; }
    std::string_view fileId(const Row& row) const { return {text_.data() + row.idStart, row.idLength}; }

private:
    uint32_t DomainId(std::string_view domain);
    // One flag a domain: whether `pattern` matches it (kept per pattern).
    const std::vector<char>& DomainsMatching(const std::string& pattern);

    std::vector<Row> rows_;
    std::string text_;  // every path and id back to back: one block, not one allocation a row
    std::string folded_;  // text_ with ASCII letters in lower case, as LIKE compares them
    std::vector<std::string> domains_;
    std::unordered_map<std::string, uint32_t> domainIds_;
    std::vector<std::vector<uint32_t>> rowsOfDomain_;
    // (hash of the file name folded to lower case, row), sorted: the rows of
    // one file name lie together, ascending.
    std::vector<std::pair<uint64_t, uint32_t>> byName_;
    std::unordered_map<std::string, std::vector<char>> domainMatches_;
};
