// Drives real windows from a test: waits for a top-level window by its class
// name (its object name) while the event loop runs, clicks named controls and
// answers modal windows as a user would.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace testing_ui {

// The visible top-level widget whose object name is `className`, else null.
QWidget* FindTopLevel(const std::string& className);

// Runs the event loop until `ready` is true or `timeoutMs` passes; returns ready().
bool WaitUntil(const std::function<bool()>& ready, int timeoutMs = 20000);

// Once a window named `className` is visible, runs `act` on it (from inside
// whatever modal loop is running then). Call before the code that opens it.
void WhenWindowShows(const std::string& className, std::function<void(QWidget* window)> act, int timeoutMs = 20000);

// Clicks the button `name` below `root` (a real click through the button).
bool Click(QWidget* root, const std::string& name);

// Runs the event loop for `ms` milliseconds.
void Pump(int ms);

}  // namespace testing_ui
