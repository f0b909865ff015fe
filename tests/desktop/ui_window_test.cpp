// The window toolkit on its own: notifications by event type and control
// name, named access that tolerates missing controls, posted messages from
// other threads, timers by id, and the self-drawn caption that moves the
// window.
#include <fstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include "desktop/support/window_driver.h"
#include "shell/ui/ui_window.h"
#include "temp_folder.h"

using namespace testing_ui;

namespace {

// A layout with one control of each kind that notifies.
const char kProbeLayout[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Probe</class>
 <widget class="QWidget" name="Probe">
  <property name="geometry"><rect><x>0</x><y>0</y><width>400</width><height>300</height></rect></property>
  <property name="caption" stdset="0"><number>40</number></property>
  <property name="sizebox" stdset="0"><number>4</number></property>
  <layout class="QVBoxLayout" name="rows">
   <item><widget class="QLabel" name="captionlabel"><property name="text"><string>Caption</string></property></widget></item>
   <item><widget class="QPushButton" name="btn_go"><property name="text"><string>Go</string></property></widget></item>
   <item><widget class="QRadioButton" name="opt_a"><property name="checked"><bool>true</bool></property></widget></item>
   <item><widget class="QRadioButton" name="opt_b"/></item>
   <item><widget class="QCheckBox" name="selectall"/></item>
   <item><widget class="QComboBox" name="sorter"/></item>
   <item><widget class="QListWidget" name="rowlist"/></item>
   <item><widget class="QLineEdit" name="edit_search"/></item>
   <item><widget class="QLineEdit" name="secret">
    <property name="echoMode"><enum>QLineEdit::Password</enum></property>
   </widget></item>
   <item><widget class="QLabel" name="linklabel">
    <property name="textFormat"><enum>Qt::RichText</enum></property>
    <property name="text"><string>&lt;a href="file-7"&gt;open&lt;/a&gt;</string></property>
   </widget></item>
  </layout>
 </widget>
</ui>
)";

class ProbeWindow : public ui::Window {
public:
    ProbeWindow() : ui::Window("ProbeWnd") {}
    void OnNotify(const ui::Notify& notify) override {
        notes.push_back(notify.type + " " + notify.name + " " + std::to_string(notify.index) + " " + notify.text);
    }
    std::vector<std::string> notes;
    std::vector<std::pair<int, intptr_t>> messages;
    std::vector<int> ticks;
    int killAfter = 0;

protected:
    void HandleMessage(int message, intptr_t wParam, intptr_t) override { messages.push_back({message, wParam}); }
    void OnTimer(int id) override {
        ticks.push_back(id);
        if (static_cast<int>(ticks.size()) >= killAfter) KillTimer(id);
    }
};

class UiWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedSkin_ = ui::SkinFolder();
        std::ofstream(skin_.Sub("Probe.ui")) << kProbeLayout;
        ui::SetSkinFolder(skin_.path());
        ASSERT_TRUE(window_.Create("Probe.xml"));
        window_.show();
    }
    void TearDown() override { ui::SetSkinFolder(savedSkin_); }

    TempFolder skin_;
    std::string savedSkin_;
    ProbeWindow window_;
};

TEST_F(UiWindowTest, ControlsNotifyByTypeAndName) {
    const ui::Controls& ctl = window_.Ctl();
    auto* combo = ctl.FindAs<QComboBox>("sorter");
    combo->addItems({"one", "two"});
    auto* rows = ctl.FindAs<QListWidget>("rowlist");
    rows->addItems({"r0", "r1", "r2"});

    ctl.FindAs<QPushButton>("btn_go")->click();
    ctl.FindAs<QRadioButton>("opt_b")->click();  // opt_a unchecks quietly
    Click(&window_, "selectall");
    Click(&window_, "selectall");
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, 1));
    rows->setCurrentRow(2);
    ctl.FindAs<QLineEdit>("edit_search")->setText(QString::fromUtf8("张"));
    ctl.FindAs<QLineEdit>("secret")->setText("hunter2");
    QMetaObject::invokeMethod(ctl.FindAs<QLabel>("linklabel"), "linkActivated", Q_ARG(QString, "file-7"));

    const std::vector<std::string> expected = {
        "click btn_go -1 ",
        "selectchanged opt_b 1 ",
        "selectchanged selectall 1 ",
        "selectchanged selectall 0 ",
        "itemselect sorter 1 ",
        "itemselect rowlist 2 ",
        "textchanged edit_search -1 \xE5\xBC\xA0",
        "textchanged secret -1 ",  // a masked edit never hands its text out
        "link linklabel -1 file-7",
    };
    EXPECT_EQ(window_.notes, expected);

    // Connecting again (rows added later) does not double the notifications.
    ui::ConnectControls(&window_, &window_);
    window_.notes.clear();
    ctl.FindAs<QPushButton>("btn_go")->click();
    EXPECT_EQ(window_.notes.size(), 1u);
    // Setting a check state from the code is not the user's doing.
    ctl.SetChecked("selectall", true);
    EXPECT_EQ(window_.notes.size(), 1u);
}

TEST_F(UiWindowTest, MissingControlsAreSkippedQuietly) {
    const ui::Controls& ctl = window_.Ctl();
    ctl.SetText("no_such_control", L"x");
    ctl.SetVisible("no_such_control", false);
    ctl.SelectTab("no_such_control", 3);
    EXPECT_EQ(ctl.Text("no_such_control"), L"");
    EXPECT_FALSE(ctl.IsChecked("no_such_control"));
    EXPECT_EQ(ctl.CurrentTab("no_such_control"), -1);
    ctl.SetText("btn_go", L"Los");
    EXPECT_EQ(ctl.Text("btn_go"), L"Los");
}

TEST_F(UiWindowTest, MessagesFromOtherThreadsArriveInOrder) {
    std::thread worker([this] {
        for (int i = 0; i < 100; ++i) window_.Post(0x816D, i, 0);
    });
    worker.join();
    ASSERT_TRUE(WaitUntil([&] { return window_.messages.size() == 100; }));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(window_.messages[static_cast<size_t>(i)].second, i);
}

TEST_F(UiWindowTest, TimersRepeatUntilTheirHandlerKillsThem) {
    window_.killAfter = 3;
    window_.SetTimer(1010, 5);
    ASSERT_TRUE(WaitUntil([&] { return !window_.HasTimer(1010); }));
    Pump(50);
    EXPECT_EQ(window_.ticks, (std::vector<int>{1010, 1010, 1010}));
}

TEST_F(UiWindowTest, DraggingTheCaptionMovesTheWindowAndTheRestDoesNot) {
    window_.move(100, 100);
    Pump(20);
    const QPoint start = window_.pos();
    auto drag = [&](QPoint from, QPoint by) {
        const QPoint global = window_.mapToGlobal(from);
        QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window_, &press);
        QMouseEvent move(QEvent::MouseMove, from + by, global + by, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window_, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, from + by, global + by, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(&window_, &release);
    };
    drag(QPoint(200, 20), QPoint(40, 25));  // inside the 40-pixel caption band
    EXPECT_EQ(window_.pos(), start + QPoint(40, 25));
    drag(QPoint(200, 150), QPoint(40, 25));  // below it
    EXPECT_EQ(window_.pos(), start + QPoint(40, 25));
    EXPECT_TRUE(window_.windowFlags() & Qt::FramelessWindowHint);
}

}  // namespace
