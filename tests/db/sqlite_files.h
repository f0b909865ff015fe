// Real SQLite files for the database layer's tests, made with the C API.
#pragma once

#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace dbtest {

// A read-write connection that creates its file: the writer the tests play.
class Writer {
public:
    explicit Writer(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error("cannot create " + path);
    }
    ~Writer() { sqlite3_close_v2(db_); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error(message + " in: " + sql);
        }
    }

private:
    sqlite3* db_ = nullptr;
};

inline void MakeDatabase(const std::string& path, const std::string& sql) {
    Writer writer(path);
    writer.Exec(sql);
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline void CopyBytes(const std::string& from, const std::string& to) { WriteBytes(to, ReadBytes(from)); }

}  // namespace dbtest
