#include "backup/decrypted_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/path_util.h"
#include "platform/run_scratch.h"

std::shared_ptr<DecryptedFiles> DecryptedFiles::Make(std::shared_ptr<const BackupKeys> keys, std::string& problem) {
    const std::string scratch = platform::RunScratchFolder();
    if (scratch.empty()) {
        problem = "the private scratch folder cannot be made";
        return nullptr;
    }
    std::string folder = platform::JoinPath(scratch, "decrypted-XXXXXX");
    if (!mkdtemp(folder.data())) {
        problem = "cannot make a folder in " + scratch + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::shared_ptr<DecryptedFiles>(new DecryptedFiles(std::move(keys), std::move(folder)));
}

DecryptedFiles::~DecryptedFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

bool DecryptedFiles::UsableName(const std::string& name, std::string& problem) const {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        problem = "no usable name for a decrypted copy: " + name;
        return false;
    }
    return true;
}

std::string DecryptedFiles::Decrypt(const std::string& storedPath, const std::string& name, const SecretBytes& key,
                                    PlainSize size, std::string& problem) {
    if (!UsableName(name, problem)) return {};
    std::lock_guard<std::mutex> lock(mutex_);
    const auto done = copies_.find(name);
    if (done != copies_.end()) return done->second;
    const std::string path = platform::JoinPath(folder_, name);
    if (!DecryptFile(storedPath, path, key, size, problem)) return {};
    copies_[name] = path;
    return path;
}

std::string DecryptedFiles::Empty(const std::string& name, std::string& problem) {
    if (!UsableName(name, problem)) return {};
    std::lock_guard<std::mutex> lock(mutex_);
    const auto done = copies_.find(name);
    if (done != copies_.end()) return done->second;
    const std::string path = platform::JoinPath(folder_, name);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        problem = "cannot create " + path + ": " + std::strerror(errno);
        return {};
    }
    close(fd);
    copies_[name] = path;
    return path;
}
