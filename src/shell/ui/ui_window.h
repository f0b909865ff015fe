// A top-level window built from one layout: frameless, with the caption,
// border, round corners and shadow the skin draws; controls addressed by
// name; notifications, posted messages and timers by id delivered to virtual
// handlers on the UI thread; modal use with an integer result.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <QWidget>

#include "shell/ui/ui_controls.h"
#include "shell/ui/ui_notify.h"
#include "shell/ui/ui_skin.h"

class QEventLoop;

namespace ui {

class Window : public QWidget, public NotifyHandler {
public:
    // `className` names the window kind ("BugReportMainFrame", "UINewdownWnd");
    // it becomes the object name of the top-level widget, so tests and the
    // single-instance wake-up find the window by it.
    explicit Window(const std::string& className);
    ~Window() override;

    // Builds `layoutName` inside the window's frame. False when the layout
    // does not load. The layout's root may carry the attributes "caption"
    // (height of the draggable caption band, default 32), "sizebox" (width of
    // the resize border; 0 = fixed size), "roundcorner" (radius, default 6).
    bool Create(const std::string& layoutName, const ControlFactory* factory = nullptr);
    bool IsCreated() const { return content_ != nullptr; }

    const Controls& Ctl() const { return controls_; }
    QWidget* Find(const std::string& name) const { return controls_.Find(name); }

    // Any thread: queues the message for HandleMessage on the UI thread.
    void Post(int message, intptr_t wParam, intptr_t lParam);
    // UI thread: timers by id. A timer repeats until killed, so a one-shot
    // handler kills its own timer first.
    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    bool HasTimer(int id) const { return timers_.count(id) != 0; }

    // Shows the window modal over `owner` (disabled meanwhile), centred on it,
    // and returns the value given to EndModal. Null owner: application modal,
    // centred on the screen. A window whose layout did not load answers 2
    // without showing anything.
    int DoModal(QWidget* owner);
    void EndModal(int result);
    // Closes the window for good (a modal loop ends with its current result).
    void CloseNow();
    bool InModalLoop() const { return modalLoop_ != nullptr; }

    void CenterOn(QWidget* owner);
    void SetTopmost(bool topmost);
    // Restores the window when minimised or hidden and raises it above the
    // others (the single-instance wake-up).
    void BringToFront();

    void OnNotify(const Notify&) override {}

protected:
    virtual void HandleMessage(int /*message*/, intptr_t /*wParam*/, intptr_t /*lParam*/) {}
    virtual void OnTimer(int /*id*/) {}
    // The window's close button or the system asked the window to close:
    // default ends a modal loop with 2 and closes.
    virtual void OnCloseRequest();

    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Where a point of the window lies: on a resize border, in the caption band.
    Qt::Edges EdgesAt(const QPoint& position) const;
    bool InCaption(const QPoint& position) const;

private:
    void UpdateFrameForState();
    // A window of fixed size grows to what its texts need, never shrinks.
    void FitFixedSize();

    QWidget* frame_ = nullptr;    // rounded, shadowed body inside the transparent margin
    QWidget* content_ = nullptr;  // the built layout
    Controls controls_;
    std::map<int, int> timers_;  // our id -> Qt's timer id
    int captionHeight_ = 32;
    int sizeBox_ = 0;
    int roundCorner_ = 6;
    QSize layoutSize_;  // the size the layout gives the window
    QPoint dragOffset_;
    bool dragging_ = false;
    QEventLoop* modalLoop_ = nullptr;
    int modalResult_ = 0;
    bool allowClose_ = false;
};

// The shadow margin around every window's frame.
constexpr int kShadowMargin = 3;

}  // namespace ui
