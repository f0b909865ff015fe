#include "config/language_text.h"

#include "config/app_config.h"

std::wstring LanguageText(const std::wstring& key) { return ProcessConfig().Text(key); }
