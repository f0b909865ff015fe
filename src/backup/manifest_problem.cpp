#include "backup/manifest_problem.h"

const wchar_t* ManifestProblemKey(ManifestProblem problem) {
    switch (problem) {
    case ManifestProblem::kNone: return L"";
    case ManifestProblem::kNoBackup: return L"NoBackupFound";
    case ManifestProblem::kUnreadable: return L"ManifestUnreadable";
    case ManifestProblem::kEncrypted: return L"BackupEncrypted";
    }
    return L"NoBackupFound";
}
