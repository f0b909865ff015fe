#include "shell/desktop/desktop_open.h"

#include <cstdlib>

#include <QProcess>
#include <QString>
#include <QStringList>

bool OpenWithDesktop(const std::string& target) {
    if (target.empty()) return false;
    const char* chosen = std::getenv("TARVENIX_FILE_MANAGER");
    const QString program = QString::fromLocal8Bit(chosen && chosen[0] != '\0' ? chosen : "xdg-open");
    // Detached: the file manager outlives the export and is never waited for.
    return QProcess::startDetached(program, QStringList{QString::fromStdString(target)});
}
