// A decoded property list value: exactly one of dictionary, array, string,
// integer, real, boolean, data or date.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

namespace Plist {

// Seconds since 1970-01-01 00:00:00 UTC.
struct Date {
    int64_t seconds = 0;
    bool operator==(const Date& other) const { return seconds == other.seconds; }
};

// The only error the reader raises.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Plist

class PlistValue {
public:
    enum class Kind { Dictionary, Array, String, Integer, Real, Boolean, Data, Date };
    using Dictionary = std::map<std::string, PlistValue>;  // keys compare byte-wise
    using Array = std::vector<PlistValue>;
    using Data = std::vector<uint8_t>;

    PlistValue();  // an empty dictionary
    PlistValue(Dictionary value);
    PlistValue(Array value);
    PlistValue(std::string value);
    PlistValue(const char* value);
    PlistValue(int64_t value);
    PlistValue(int value) : PlistValue(int64_t{value}) {}  // a bare literal would be ambiguous
    PlistValue(double value);
    PlistValue(bool value);
    PlistValue(Data value);
    PlistValue(Plist::Date value);

    Kind kind() const;
    bool is(Kind k) const { return kind() == k; }

    // Each accessor throws std::bad_cast when the value holds another kind.
    const Dictionary& dictionary() const;
    Dictionary& dictionary();
    const Array& array() const;
    Array& array();
    const std::string& string() const;
    int64_t integer() const;
    double real() const;
    bool boolean() const;
    const Data& data() const;
    Plist::Date date() const;

    // The entry of a dictionary, or null when this is no dictionary or has no such key.
    const PlistValue* find(const std::string& key) const;

    // Deep comparison of kind and content. Note that copies share their
    // dictionary or array: a change made through one copy shows in the other.
    bool operator==(const PlistValue& other) const;
    bool operator!=(const PlistValue& other) const { return !(*this == other); }

private:
    // Containers sit behind pointers so the type can hold itself.
    std::variant<std::shared_ptr<Dictionary>, std::shared_ptr<Array>, std::string, int64_t,
                 double, bool, Data, Plist::Date>
        value_;
};
