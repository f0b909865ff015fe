// Where the program's own registry key is kept on this platform: the ini file
// "registry.ini" in the user's configuration folder, one section per key.
#pragma once

#include <string>

constexpr const char* kRegistryFileName = "registry.ini";

std::string RegistryFilePath();

// "SOFTWARE\<company>\<localName>". A part the software configuration leaves
// empty becomes the product's own name, so the values never land in a shared
// or nameless section; characters an ini section name cannot hold become "_".
std::string RegistrySectionName(const std::wstring& company, const std::wstring& localName);

// The section for the loaded process configuration ("Company", "LocalName").
std::string ProcessRegistrySection();
