// The export driven through the desktop windows: the folder window answered
// as a user would, the progress window around a real worker, the finished
// folder handed to the file manager.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include "desktop/support/window_driver.h"
#include "export/export_fixture.h"
#include "export/export_run.h"
#include "extract/product_language.h"
#include "model/category_id.h"
#include "platform/path_util.h"
#include "shell/desktop/desktop_export_ui.h"
#include "shell/desktop/desktop_open.h"
#include "shell/desktop/progress_wnd.h"
#include "shell/ui/ui_controls.h"
#include "config/user_settings_file.h"

namespace {

using testing_ui::Click;
using testing_ui::FindTopLevel;
using testing_ui::WaitUntil;
using testing_ui::WhenWindowShows;

// A stand-in file manager: writes its argument count and arguments, one a
// line, to `record` (renamed into place, so a reader never sees half).
std::string WriteRecordingFileManager(const std::string& folder, const std::string& record) {
    const std::string script = folder + "/file-manager";
    const std::string text =
        "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record + ".tmp' && mv '" + record + ".tmp' '" + record + "'\n";
    std::ofstream(script, std::ios::binary) << text;
    EXPECT_EQ(chmod(script.c_str(), 0755), 0);
    return script;
}

// A flag one thread waits on until another raises it; the wait gives up
// after a generous limit so that a fault fails the test instead of hanging it.
class Gate {
public:
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// Runs `then` from the event loop once no window named `className` shows.
void WaitForWindowGone(const std::string& className, std::function<void()> then) {
    auto* poll = new QTimer();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, className, then] {
        if (FindTopLevel(className)) return;
        poll->stop();
        poll->deleteLater();
        then();
    });
    poll->start(20);
}

class DesktopExport : public ExportTest {
protected:
    DesktopExport() {
        env.Set("TARVENIX_FILE_MANAGER", WriteRecordingFileManager(place.path(), record));
        owner.setGeometry(100, 100, 800, 600);
        owner.show();
    }

    void TearDown() override { UseProductLanguage("CN"); }

    std::vector<std::string> RecordedArguments() {
        if (!WaitUntil([this] { return platform::PathExists(record); })) return {};
        return Lines(ReadFile(record));
    }

    ExportSource CallHistory() {
        ExportSource source = TestExportSource(kCategoryCallHistory, "Phone");
        source.operation = [this](ExportContext& context) {
            // Held until the test has seen the window show the run's start.
            operationWaited = gate.Wait();
            context.table.Begin(static_cast<int>(context.selected.size()));
            context.table.Header(kTestTable);
            for (size_t i = 0; i < context.selected.size(); ++i) {
                const std::string text = "row " + std::to_string(i);
                context.table.Row(TextRow({text}));
            }
        };
        return source;
    }

    TempFolder records;
    const std::string record = records.Sub("opened");
    QWidget owner;
    Gate gate;
    std::atomic<bool> operationWaited{false};
    TickedEntry ticked1{true}, unticked{false}, ticked2{true};
    std::vector<BaseItem*> entries = {&ticked1, &unticked, &ticked2};
};

TEST_F(DesktopExport, FolderWindowThenProgressThenTheFileManagerOnTheExportFolder) {
    UseProductLanguage("EN");
    WriteStorageSetting("SavePath", place.Sub("earlier"));
    std::wstring presetShown, titleShown, progressLabel;
    bool progressShown = false;
    WhenWindowShows("DirSelectWnd", [&](QWidget* window) {
        presetShown = ui::Controls(window).Text("SavePath");
        titleShown = window->windowTitle().toStdWString();
        window->findChild<QLineEdit*>("SavePath")->setText(QString::fromStdString(root));
        WhenWindowShows("CProgressWnd", [&](QWidget* progress) {
            progressShown = true;
            // The run reports 2 before the operation starts.
            WaitUntil([&] { return ui::Controls(progress).Text("prg_value") == L"2%"; });
            progressLabel = ui::Controls(progress).Text("prg_value");
            gate.Open();
        });
        Click(window, "btn_OK");
    });
    DesktopExportUi exportUi(&owner);

    const std::string folder = StartExport(CallHistory(), entries, exportUi).folder;

    EXPECT_EQ(presetShown, QString::fromStdString(place.Sub("earlier")).toStdWString());
    EXPECT_EQ(titleShown, L"Choose folder");
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(progressLabel, L"2%");
    EXPECT_TRUE(operationWaited);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(platform::FolderOf(platform::FolderOf(folder)), root + "/Phone/");
    EXPECT_FALSE(FilesBelow(folder).empty());
    EXPECT_EQ(ReadStorageSetting("SavePath"), root);
    // The progress window closed itself when the run was done.
    EXPECT_EQ(FindTopLevel("CProgressWnd"), nullptr);
    EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{"1", folder}));
}

TEST_F(DesktopExport, CancellingTheFolderWindowExportsNothing) {
    WhenWindowShows("DirSelectWnd", [](QWidget* window) { Click(window, "btn_Cancel"); });
    DesktopExportUi exportUi(&owner);

    EXPECT_EQ(StartExport(CallHistory(), entries, exportUi).folder, "");

    EXPECT_EQ(FilesBelow(place.path()), std::vector<std::string>{"file-manager"});
    EXPECT_EQ(ReadStorageSetting("SavePath"), "");
}

TEST_F(DesktopExport, NothingTickedIsANoticeWithOneButton) {
    UseProductLanguage("EN");
    TickedEntry none{false};
    std::wstring message, button;
    bool answered = false;
    WhenWindowShows("UINewdownWnd", [&](QWidget* window) {
        message = ui::Controls(window).Text("msessage");
        button = ui::Controls(window).Text("confirm");
        answered = Click(window, "confirm");
    });
    DesktopExportUi exportUi(&owner);

    EXPECT_EQ(StartExport(CallHistory(), {&none}, exportUi).folder, "");

    EXPECT_TRUE(answered);
    EXPECT_EQ(message, L"Please select at least one record to export.");
    EXPECT_EQ(button, L"OK");
    EXPECT_EQ(FindTopLevel("DirSelectWnd"), nullptr);
}

TEST_F(DesktopExport, ProgressWindowClosesWhenTheWorkEndsWithoutReportingHundred) {
    DesktopExportUi exportUi(&owner);
    std::thread::id workThread;
    std::atomic<bool> workReturned{false};
    bool shown = false, closedItself = false;
    WhenWindowShows("CProgressWnd", [&](QWidget* window) {
        shown = true;
        gate.Open();
        auto* progress = static_cast<CProgressWnd*>(window);
        // The poll stops when the window ends itself; should it not, the
        // test cancels rather than waits for ever.
        closedItself = WaitUntil([&] { return workReturned && !progress->HasTimer(CProgressWnd::kPollTimer); }, 10000);
        if (!closedItself) Click(window, "btn_Cancel");
    });

    exportUi.RunWithProgress(L"Packing", [&](const ExportProgressSink& sink) {
        workThread = std::this_thread::get_id();
        sink(30);
        gate.Wait();
        sink(90);  // and never 100
        workReturned = true;
    });

    EXPECT_TRUE(shown);
    EXPECT_TRUE(closedItself);
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_EQ(FindTopLevel("CProgressWnd"), nullptr);
}

TEST_F(DesktopExport, CancelledProgressReturnsOnlyOnceTheWorkHasEnded) {
    DesktopExportUi exportUi(&owner);
    std::atomic<bool> workEnded{false};
    bool releasedWhileWorking = false;
    bool released = false;
    WhenWindowShows("CProgressWnd", [&](QWidget* window) {
        Click(window, "btn_Cancel");
        // The work is released from the event loop once the cancelled window
        // is gone: a caller that blocked its thread in a plain join would
        // never get here, and the work would give up waiting.
        WaitForWindowGone("CProgressWnd", [&] {
            releasedWhileWorking = !workEnded;
            gate.Open();
        });
    });

    exportUi.RunWithProgress(L"Packing", [&](const ExportProgressSink& sink) {
        sink(10);
        released = gate.Wait();
        workEnded = true;
    });

    EXPECT_TRUE(released);
    EXPECT_TRUE(releasedWhileWorking);
    EXPECT_TRUE(workEnded);
}

TEST_F(DesktopExport, OpenFolderFromTheWorkerReachesTheFileManager) {
    DesktopExportUi exportUi(&owner);
    const std::string folder = place.Sub("a folder; with 'quotes' and $HOME");
    std::thread worker([&] { exportUi.OpenFolder(folder); });
    worker.join();

    EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{"1", folder}));
}

TEST(FolderOpener, DoesNothingWithoutAFolderOrAProgram) {
    EnvOverride env;
    env.Set("TARVENIX_FILE_MANAGER", "/nonexistent/file-manager");
    EXPECT_FALSE(OpenWithDesktop("/tmp"));
    env.Set("TARVENIX_FILE_MANAGER", "true");
    EXPECT_FALSE(OpenWithDesktop(""));
    EXPECT_TRUE(OpenWithDesktop("/tmp"));
}

}  // namespace
