// What an export did: where it wrote, how many records and files it put in
// place, and the first file it could not write. An export that met a write
// error is a failure, whatever it wrote before.
#pragma once

#include <cstddef>
#include <string>

struct ExportReport {
    bool ran = false;         // false: nothing selected, the chooser cancelled, or refused
    std::string folder;       // the category's export folder
    size_t records = 0;       // rows written into the files put in place
    size_t files = 0;         // files put in place
    // Files the records name that could not be had (not in the backup, or
    // not decryptable): left out, the export goes on.
    size_t skipped = 0;
    std::string failedFile;   // the first file (or folder) that could not be written
    std::string failure;      // why, as the system said

    bool Succeeded() const { return ran && failedFile.empty(); }
    // Keeps the first failure only: it is the cause, later ones follow from it.
    void Fail(const std::string& file, const std::string& why) {
        if (!failedFile.empty()) return;
        failedFile = file;
        failure = why;
    }
};
