// The file rows of one manifest held in memory, built once when the manifest
// opens, so that every lookup of an analysis is answered from maps instead of
// a query or a scan of its own. A lookup gives exactly the rows the query
//   domain LIKE ?1 ESCAPE '\' AND relativePath LIKE '%' || ?2 ESCAPE '\'
// gives over the same rows, in the same order.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ManifestFileIndex {
public:
    struct Row {
        uint32_t domain = 0;  // index into the domain list
        uint32_t pathStart = 0, pathLength = 0;  // the id follows the path
        uint32_t idLength = 0;
        int64_t source = 0;   // the Files rowid, or the mbdb record's place
    };

    void Clear();
    // Room for about this many rows and bytes of path and id, made once.
    void Reserve(size_t rows, size_t textBytes);
    // Rows come in the order lookups give them back; only regular files.
    // False, and nothing added, once the texts would pass 4 GiB.
    bool Add(std::string_view domain, std::string_view relativePath, std::string_view fileId, int64_t source);
    // Builds the maps; call once after the last Add.
    void Finish();

    // Indexes of the matching rows, ascending. `pathPattern` is matched
    // against the end of the relative path.
    std::vector<uint32_t> Lookup(const std::string& domainPattern, const std::string& pathPattern);

    size_t size() const { return rows_.size(); }
    const Row& row(uint32_t index) const { return rows_[index]; }
    const std::string& domain(const Row& row) const { return domains_[row.domain]; }
    std::string_view relativePath(const Row& row) const { return {text_.data() + row.pathStart, row.pathLength}; }
    std::string_view fileId(const Row& row) const {
        return {text_.data() + row.pathStart + row.pathLength, row.idLength};
    }

private:
    // Each entry a name's hash in the high half, a row in the low half: sorted,
    // the rows of one name lie together, ascending.
    using HashedRows = std::vector<uint64_t>;

    uint32_t DomainId(std::string_view domain);
    // One flag a domain: whether `pattern` matches it (kept per pattern).
    const std::vector<char>& DomainsMatching(const std::string& pattern);
    // The rows under a folder of that name, built the first time one is asked for.
    std::pair<HashedRows::const_iterator, HashedRows::const_iterator> RowsInFolder(std::string_view name);

    std::vector<Row> rows_;
    std::string text_;  // every path and id back to back: one block, not one allocation a row
    std::deque<std::string> domains_;  // a deque: the keys below view its strings
    std::unordered_map<std::string_view, uint32_t> domainIds_;
    // A domain's rows with the last bytes of their paths folded to lower
    // case: a path's end is checked without reaching for the path itself.
    struct DomainRow {
        uint32_t row = 0;
        uint32_t endLength = 0;  // how many bytes `end` holds (up to 8)
        uint64_t end = 0;        // the last byte lowest
    };
    std::vector<std::vector<DomainRow>> rowsOfDomain_;
    // By the file name folded to lower case.
    HashedRows byName_;
    // The same for each folder name on a row's path; empty until asked for.
    HashedRows byFolder_;
    bool foldersIndexed_ = false;
    std::unordered_map<std::string, std::vector<char>> domainMatches_;
};
