// Usage events: a numeric code and a short text that the program's steps
// report (0 start, 1 end, 2 device connected, ... 16/17 allocator damage,
// 19/20 allocator figures). Every event becomes a run log line
// "event <code>: <text>". Nothing leaves the machine: the receiver of the
// events is ours to choose, and by default there is none. A transport to one
// plugs in through SetUsageEventSink.
#pragma once

#include <functional>
#include <string>

// "IPHONE:" + text: the frame of the texts the UI steps report.
std::string FramedUsageText(const std::string& text);

// Safe from any thread.
void ReportUsageEvent(int code, const std::string& text);

// Called after the run log line for every event, on the reporting thread; it
// must not block (a sender queues and sends on a thread of its own). An empty
// function removes it.
using UsageEventSink = std::function<void(int code, const std::string& text)>;
void SetUsageEventSink(UsageEventSink sink);
