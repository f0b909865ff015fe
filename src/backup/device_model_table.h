// Model names by product type from "devconf.xml" in the application folder.
// The file is searched as plain text: the first occurrence of the product
// type, then the first `value="` after it; the name runs to the next quote.
#pragma once

#include <string>
#include <utility>

class DeviceModelTable {
public:
    DeviceModelTable() = default;
    explicit DeviceModelTable(std::string text) : text_(std::move(text)) {}

    // An unreadable file gives an empty table.
    static DeviceModelTable Load(const std::string& path);

    // The model name, or the product type itself when the table has none.
    std::string ModelName(const std::string& productType) const;

private:
    std::string text_;
};

// The application's table, read from its folder on first use.
const DeviceModelTable& AppDeviceModelTable();
