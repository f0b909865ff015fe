#include "db/evidence_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "db/sqlite_exception.h"
#include "platform/known_folders.h"
#include "platform/path_util.h"
#include "platform/run_scratch.h"

namespace {

// Side files SQLite would replay into the database. The "-shm" index is not
// among them: SQLite rebuilds it from the log.
constexpr const char* kWalSuffix = "-wal";
constexpr const char* kJournalSuffix = "-journal";

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ExistingSideFile(const std::string& listed, const std::string& beside) {
    const std::string& path = listed.empty() ? beside : listed;
    return IsRegularFile(path) ? path : std::string();
}

[[noreturn]] void RaiseCopyFailure(const std::string& what, int error) {
    throw CppSQLite3Exception(SQLITE_CANTOPEN, "unable to copy " + what + " to a private folder: " +
                                                   std::generic_category().message(error));
}

int OpenSource(const std::string& path) {
    // O_NOATIME keeps even the access time of the evidence; it is refused for
    // files we do not own, and then a plain read-only open has to do.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return fd;
}

// Returns 0, or the errno of the failure. A missing source gives ENOENT.
int CopyFile(const std::string& from, const std::string& to) {
    const int in = OpenSource(from);
    if (in < 0)
        return errno;
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        close(in);
        return error;
    }
    std::vector<char> buffer(1 << 16);
    int error = 0;
    for (;;) {
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        const char* p = buffer.data();
        size_t left = static_cast<size_t>(got);
        while (left > 0) {
            const ssize_t put = write(out, p, left);
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                error = errno;
                break;
            }
            p += put;
            left -= static_cast<size_t>(put);
        }
        if (error)
            break;
    }
    close(in);
    if (close(out) != 0 && !error)
        error = errno;
    return error;
}

}  // namespace

namespace db {

SideFiles ExistingSideFiles(const std::string& path, const SideFiles& listed) {
    SideFiles found;
    found.wal = ExistingSideFile(listed.wal, path + kWalSuffix);
    found.journal = ExistingSideFile(listed.journal, path + kJournalSuffix);
    return found;
}

bool NeedsPrivateCopy(const std::string& path, const SideFiles& listed) {
    const SideFiles found = ExistingSideFiles(path, listed);
    return !found.wal.empty() || !found.journal.empty();
}

std::string ImmutableUri(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    // An absolute path gets an empty authority, so "//x" cannot be read as a host.
    std::string uri = (!path.empty() && path[0] == '/') ? "file://" : "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '?' || byte == '#' || byte == '%' || byte < 0x20 || byte >= 0x7f) {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0x0f];
        } else {
            uri += c;
        }
    }
    uri += "?mode=ro&immutable=1";
    return uri;
}

}  // namespace db

ScratchCopy::ScratchCopy(const std::string& databasePath, const db::SideFiles& listed) {
    std::string pattern = platform::JoinPath(platform::RunScratchFolder(), "db-XXXXXX");
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp gives a fresh folder only we can enter.
    if (!mkdtemp(name.data()))
        RaiseCopyFailure(databasePath, errno);
    folder_ = name.data();
    // A fixed name: the side files must carry the database's name plus their
    // suffix, and the original name may be anything.
    databasePath_ = platform::JoinPath(folder_, "evidence.db");

    int error = CopyFile(databasePath, databasePath_);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        RaiseCopyFailure(databasePath, error);
    }
    // The copies take SQLite's names beside the copied database, wherever
    // the originals lie.
    const db::SideFiles sides = db::ExistingSideFiles(databasePath, listed);
    const std::pair<const std::string*, const char*> copies[] = {{&sides.wal, kWalSuffix},
                                                                 {&sides.journal, kJournalSuffix}};
    for (const auto& [from, suffix] : copies) {
        if (from->empty())
            continue;
        error = CopyFile(*from, databasePath_ + suffix);
        if (error && error != ENOENT) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
            RaiseCopyFailure(*from, error);
        }
    }
}

ScratchCopy::~ScratchCopy() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}
