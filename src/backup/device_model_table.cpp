#include "backup/device_model_table.h"

#include "platform/known_folders.h"
#include "platform/path_util.h"

DeviceModelTable DeviceModelTable::Load(const std::string& path) {
    std::string text;
    if (!platform::ReadWholeFile(path, text)) text.clear();
    return DeviceModelTable(std::move(text));
}

std::string DeviceModelTable::ModelName(const std::string& productType) const {
    if (productType.empty()) return productType;  // would match at the very start
    const size_t type = text_.find(productType);
    if (type == std::string::npos) return productType;
    static const std::string kValue = "value=\"";
    const size_t value = text_.find(kValue, type + productType.size());
    if (value == std::string::npos) return productType;
    const size_t start = value + kValue.size();
    const size_t end = text_.find('"', start);
    if (end == std::string::npos) return productType;
    return text_.substr(start, end - start);
}

const DeviceModelTable& AppDeviceModelTable() {
    static const DeviceModelTable table =
        DeviceModelTable::Load(platform::JoinPath(platform::ApplicationFolder(), "devconf.xml"));
    return table;
}
