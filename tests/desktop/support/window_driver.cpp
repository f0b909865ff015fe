#include "desktop/support/window_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace testing_ui {

QWidget* FindTopLevel(const std::string& className) {
    const QString name = QString::fromStdString(className);
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible()) return widget;
    return nullptr;
}

bool WaitUntil(const std::function<bool()>& ready, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!ready()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void WhenWindowShows(const std::string& className, std::function<void(QWidget*)> act, int timeoutMs) {
    auto* poll = new QTimer();
    auto* clock = new QElapsedTimer();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, className, act, timeoutMs] {
        QWidget* window = FindTopLevel(className);
        if (!window && clock->elapsed() < timeoutMs) return;
        poll->stop();
        poll->deleteLater();
        delete clock;
        if (window) act(window);
    });
    poll->start(20);
}

bool Click(QWidget* root, const std::string& name) {
    if (!root) return false;
    auto* button = root->findChild<QAbstractButton*>(QString::fromStdString(name));
    if (!button || !button->isVisible() || !button->isEnabled()) return false;
    button->click();
    return true;
}

void Pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace testing_ui
