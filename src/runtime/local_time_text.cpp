/*
 * Formats a time_t as local "YYYY-MM-DD hh:mm:ss" text through localtime_r, which fills a tm owned
 * by the caller, so several threads can call it at once.
 */
#include "runtime/local_time_text.h"

#include <cstdio>

std::string LocalTimeText(std::time_t when) {
    std::tm local{};
    if (!localtime_r(&when, &local)) return std::string();
    char text[64];
    // tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 2 print as "2024-03".
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", static_cast<unsigned>(local.tm_year + 1900),
                  static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday),
                  static_cast<unsigned>(local.tm_hour), static_cast<unsigned>(local.tm_min),
                  static_cast<unsigned>(local.tm_sec));
    return text;
}

std::string LocalTimeTextNow() { return LocalTimeText(std::time(nullptr)); }
