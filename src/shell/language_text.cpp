#include "shell/language_text.h"

#include "shell/app_config.h"

std::wstring LanguageText(const std::wstring& key) { return ProcessConfig().Text(key); }
