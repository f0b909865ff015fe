#include "backup/plist_value.h"

#include <utility>

namespace {

// Index of each kind in PlistValue's variant; must follow the declaration order.
constexpr PlistValue::Kind kKindByIndex[] = {
    PlistValue::Kind::Dictionary, PlistValue::Kind::Array, PlistValue::Kind::String,
    PlistValue::Kind::Integer,    PlistValue::Kind::Real,  PlistValue::Kind::Boolean,
    PlistValue::Kind::Data,       PlistValue::Kind::Date,
};

template <typename T, typename Variant>
auto& Get(Variant& value) {
    auto* held = std::get_if<T>(&value);
    if (!held) throw std::bad_cast();
    return *held;
}

}  // namespace

PlistValue::PlistValue() : value_(std::make_shared<Dictionary>()) {}
PlistValue::PlistValue(Dictionary value) : value_(std::make_shared<Dictionary>(std::move(value))) {}
PlistValue::PlistValue(Array value) : value_(std::make_shared<Array>(std::move(value))) {}
PlistValue::PlistValue(std::string value) : value_(std::move(value)) {}
PlistValue::PlistValue(const char* value) : value_(std::string(value)) {}
PlistValue::PlistValue(int64_t value) : value_(value) {}
PlistValue::PlistValue(double value) : value_(value) {}
PlistValue::PlistValue(bool value) : value_(value) {}
PlistValue::PlistValue(Data value) : value_(std::move(value)) {}
PlistValue::PlistValue(Plist::Date value) : value_(value) {}

PlistValue::Kind PlistValue::kind() const { return kKindByIndex[value_.index()]; }

const PlistValue::Dictionary& PlistValue::dictionary() const {
    return *Get<std::shared_ptr<Dictionary>>(value_);
}
PlistValue::Dictionary& PlistValue::dictionary() {
    return *Get<std::shared_ptr<Dictionary>>(value_);
}
const PlistValue::Array& PlistValue::array() const { return *Get<std::shared_ptr<Array>>(value_); }
PlistValue::Array& PlistValue::array() { return *Get<std::shared_ptr<Array>>(value_); }
const std::string& PlistValue::string() const { return Get<std::string>(value_); }
int64_t PlistValue::integer() const { return Get<int64_t>(value_); }
double PlistValue::real() const { return Get<double>(value_); }
bool PlistValue::boolean() const { return Get<bool>(value_); }
const PlistValue::Data& PlistValue::data() const { return Get<Data>(value_); }
Plist::Date PlistValue::date() const { return Get<Plist::Date>(value_); }

const PlistValue* PlistValue::find(const std::string& key) const {
    const auto* dict = std::get_if<std::shared_ptr<Dictionary>>(&value_);
    if (!dict) return nullptr;
    auto it = (*dict)->find(key);
    return it == (*dict)->end() ? nullptr : &it->second;
}

bool PlistValue::operator==(const PlistValue& other) const {
    if (value_.index() != other.value_.index()) return false;
    switch (kind()) {
        case Kind::Dictionary: return dictionary() == other.dictionary();
        case Kind::Array: return array() == other.array();
        case Kind::String: return string() == other.string();
        case Kind::Integer: return integer() == other.integer();
        case Kind::Real: return real() == other.real();
        case Kind::Boolean: return boolean() == other.boolean();
        case Kind::Data: return data() == other.data();
        case Kind::Date: return date() == other.date();
    }
    return false;
}
