// The error the SQLite wrapper raises: a code and "<code name>[<code>]: <detail>".
#pragma once

#include <exception>
#include <string>

// The wrapper's own code, for failures that are not SQLite's.
constexpr int CPPSQLITE_ERROR = 1000;

class CppSQLite3Exception : public std::exception {
public:
    CppSQLite3Exception(int errorCode, const std::string& detail);

    int errorCode() const { return errorCode_; }
    const char* errorMessage() const { return message_.c_str(); }
    const char* what() const noexcept override { return message_.c_str(); }

    // "SQLITE_OK" ... "SQLITE_DONE", "CPPSQLITE_ERROR", else "UNKNOWN_ERROR".
    static const char* errorCodeAsString(int errorCode);

private:
    int errorCode_;
    std::string message_;
};
