// The JSON Lines of `tarvenix carve --json`, written by hand into one large
// buffer that goes out in big chunks: a carve of a large store writes
// gigabytes of them. One line per row:
// {"page": P, "offset": O, "values": [{"class": C, "text": T, "number": N}, ...]}
// where texts that are not valid UTF-8, and all blobs, carry "base64" in
// place of "text"; a row rebuilt from a freed cell adds "partial": true and
// "inferred": [the columns whose values were inferred or lost], and a carve of
// several tables puts "table": NAME first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "carver/carved_row.h"

class CarveJsonWriter {
public:
    explicit CarveJsonWriter(std::ostream& out);
    ~CarveJsonWriter();
    CarveJsonWriter(const CarveJsonWriter&) = delete;
    CarveJsonWriter& operator=(const CarveJsonWriter&) = delete;

    void Write(const CarvedRow& row);
    // The table the next rows belong to, written on each of them; empty: none.
    void SetTable(const std::string& table);
    // Sends what the buffer holds to the stream.
    void Flush();

private:
    // Makes room for `bytes` more, flushing (or growing, for a value larger
    // than the whole buffer) as needed.
    void Reserve(size_t bytes) {
        if (static_cast<size_t>(end_ - at_) < bytes) MakeRoom(bytes);
    }
    void MakeRoom(size_t bytes);
    void WriteValue(const CarvedValue& value);
    void WriteBase64(std::string_view bytes);

    std::ostream& out_;
    std::string tableKey_;  // `"table": NAME, ` ready to copy, or empty
    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;
    char* at_ = nullptr;
    char* end_ = nullptr;  // what Reserve may hand out; a margin lies past it
};
