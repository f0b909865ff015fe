// The main window's title: the product name without the layout markups its
// language text may carry ("<font=2>", "<width=300>"), which only the title
// label of the layout understands.
#pragma once

#include <string>

// Removes each "<font=" and "<width=" up to and including the next ">"; a
// markup that is never closed stays as it is.
std::wstring WithoutTitleMarkups(std::wstring text);

// The language text of "PRODUCTNAME" without its markups.
std::wstring WindowTitleText();

// The caption's "where am I": the device name, the backup's date and the
// open category, each left out when empty, joined by " · "
// ("Emma's iPhone · 2026-05-01 14:03:00 · Messages").
std::wstring BackupContextText(const std::wstring& device, const std::wstring& backupDate,
                               const std::wstring& category);
