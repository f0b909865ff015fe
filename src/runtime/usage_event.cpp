/*
 * Reports usage events: each one becomes a run log line and is then passed to the sink, if one is
 * set. The sink and its mutex are function-local statics, so they exist on first use from any
 * thread.
 */
#include "runtime/usage_event.h"

#include <mutex>

#include "runtime/run_log_line.h"

namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

UsageEventSink& Sink() {
    static UsageEventSink sink;
    return sink;
}

}  // namespace

std::string FramedUsageText(const std::string& text) { return "IPHONE:" + text; }

void ReportUsageEvent(int code, const std::string& text) {
    // The log line is written before the sink runs, so a sink that fails or is missing loses no
    // event.
    AppendRunLogLine("event " + std::to_string(code) + ": " + text);
    UsageEventSink sink;
    {
        const std::lock_guard<std::mutex> lock(SinkMutex());
        // The sink is copied under the lock and called outside it, so a slow sink does not hold up
        // other threads' events or SetUsageEventSink.
        sink = Sink();
    }
    if (sink) sink(code, text);
}

void SetUsageEventSink(UsageEventSink sink) {
    const std::lock_guard<std::mutex> lock(SinkMutex());
    Sink() = std::move(sink);
}
