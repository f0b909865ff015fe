// Names handed out within one export: a second file that would get a name
// already given in the same folder gets "name (2).ext", "name (3).ext", ...,
// so no file of the export overwrites another and none is skipped. Files left
// by an earlier export are not counted: a new export replaces them.
#pragma once

#include <set>
#include <string>
#include <utility>

class UniqueFileNames {
public:
    // A name in `folder` not given before; `name` itself when free. Names
    // are compared ignoring ASCII case, since exports often go to drives
    // whose file system does.
    std::string Claim(const std::string& folder, const std::string& name);
    // Marks `name` in `folder` as taken without handing it out (fixed names
    // such as the "assets" folder).
    void Reserve(const std::string& folder, const std::string& name);

private:
    bool IsTaken(const std::string& folder, const std::string& name) const;

    std::set<std::pair<std::string, std::string>> taken_;  // (folder, lower-case name)
};

// "name.ext" -> "name (n).ext"; a name without extension gets the suffix at its end.
std::string NumberedFileName(const std::string& name, int number);
