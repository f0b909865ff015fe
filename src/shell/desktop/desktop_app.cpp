#include "shell/desktop/desktop_app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include <QApplication>
#include <QMessageBox>

#include "backup/backup_keys.h"
#include "platform/ini_file.h"
#include "platform/known_folders.h"
#include "platform/run_scratch.h"
#include "platform/text_codec.h"
#include "config/app_config.h"
#include "runtime/checked_allocator.h"
#include "config/config_failure.h"
#include "runtime/crash_report.h"
#include "shell/desktop/main_frame.h"
#include "shell/desktop/message_dialog.h"
#include "config/language_text.h"
#include "runtime/memory_watch.h"
#include "config/program_version.h"
#include "runtime/run_bookkeeping.h"
#include "runtime/run_identity.h"
#include "runtime/single_instance.h"
#include "shell/ui/ui_skin.h"
#include "runtime/usage_event.h"
#include "runtime/usage_start_line.h"


namespace {

bool EnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] != '\0';
}

void ShowConfigFailure(const std::string& error) {
    const ConfigFailureMessage message = ConfigFailureMessageFor(UserInterfaceIsChinese());
    QMessageBox box(QMessageBox::Warning, QString::fromStdWString(message.caption),
                    QString::fromStdWString(message.text));
    box.exec();
    LogConfigFailure(RunIdentifier(), error);
}

}  // namespace

InstanceClaim ClaimInstanceOrNotify(SingleInstance& instance, const std::string& commandLine) {
    return instance.Claim(commandLine, [] {
        CMessageDialog notice(nullptr, true);
        notice.SetTexts(LanguageText(L"Prompt"), LanguageText(L"AlreadyRunning"));
        notice.DoModal();
    });
}

bool DesktopDisplayAvailable() {
    return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY") || EnvironmentSet("QT_QPA_PLATFORM");
}

int RunDesktopApplication(int argc, char** argv, const DesktopOptions& options) {
    InstallCrashHandlers();
    QApplication application(argc, argv);
    ui::SetSkinFolder(platform::ApplicationFolder() + "/skin");

    // The configuration comes first: a second start tells the user so in the
    // interface language and the skin.
    const std::string error = ProcessConfig().Load(options.appFolder);
    if (!error.empty()) {
        ShowConfigFailure(error);
        return 3;
    }
    ui::ApplySkin(ProcessConfig().LanguageCode());

    SingleInstance instance;
    if (ClaimInstanceOrNotify(instance, JoinCommandLine(argc, argv)) == InstanceClaim::kHandedOver)
        return kSecondInstanceExitCode;
    // Decrypted copies a crashed run left in its private scratch folder go now.
    platform::SweepStaleRunScratch();

    std::srand(static_cast<unsigned>(std::time(nullptr)));
    MemoryWatch memoryWatch(ProcessAllocator());
    memoryWatch.Start();

    RunStartFacts facts;
    facts.installationTag = InstallationTag(platform::WideToUtf8(ProcessConfig().Setting(L"Owner")),
                                            platform::WideToUtf8(ProcessConfig().Setting(L"Version")),
                                            platform::WideToUtf8(ProcessConfig().Setting(L"Detail")));
    facts.fileVersion = ProgramFileVersion();
    facts.buildNumber = ProgramBuildNumber();
    RecordRunStart(facts);

    int exitCode = 0;
    {
        CMainFrame frame({options.appFolder, options.backupFolder});
        if (!frame.Init()) {
            std::fprintf(stderr, "tarvenix: the window layouts are missing from %s\n", ui::SkinFolder().c_str());
            return 4;
        }
        // A later start hands over its command line: this window comes forward.
        instance.SetMessageHook([&frame](const std::string&) {
            QMetaObject::invokeMethod(
                &frame, [&frame] { frame.BringToFront(); }, Qt::QueuedConnection);
        });
        frame.CenterOn(nullptr);
        frame.show();
        exitCode = application.exec();
        instance.SetMessageHook(nullptr);
    }
    // The keys of unlocked backups are wiped before anything else of the exit.
    ForgetAllBackupKeys();
    instance.Stop();

    RecordRunEnd();
    // Gives the usage event of the end its chance to leave.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return exitCode;
}
