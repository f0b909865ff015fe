// The product's own language table for tests whose texts come from it: the
// configuration packed beside the built program, in the language asked for.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/path_util.h"
#include "config/app_config.h"

inline void UseProductLanguage(const std::string& code = "CN") {
    AppConfig& config = ProcessConfig();
    // Another test may have loaded a configuration from a folder it has
    // removed since: then the product's own is loaded again.
    if (config.IsLoaded() && config.SwitchLanguage(code)) return;
    ASSERT_EQ(config.Load(platform::FolderOf(TARVENIX_BINARY), nullptr), "");
    ASSERT_TRUE(config.SwitchLanguage(code));
}
