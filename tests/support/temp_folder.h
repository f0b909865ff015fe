// A fresh folder under the system temporary folder, removed with everything
// in it when the object dies.
#pragma once

#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string Sub(const std::string& name) const;

private:
    std::string path_;
};
