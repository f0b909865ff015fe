// Progress of an export run as whole percentages. The run works on a worker
// thread; the sink forwards to the progress window, which takes care of
// reaching its own thread.
#pragma once

#include <functional>

using ExportProgressSink = std::function<void(int percent)>;

// Keeps the fractional progress (rows advance it by a fraction of a
// percent) and tells the sink only when the whole percentage changes.
class ExportProgress {
public:
    explicit ExportProgress(ExportProgressSink sink) : sink_(std::move(sink)) {}

    void Set(double percent) {
        value_ = percent;
        Report();
    }
    // Adds `step`, never beyond `ceiling`.
    void Advance(double step, double ceiling) {
        if (value_ >= ceiling) return;
        value_ = value_ + step > ceiling ? ceiling : value_ + step;
        Report();
    }
    int Percent() const { return reported_; }

private:
    void Report() {
        const int whole = static_cast<int>(value_);
        if (whole == reported_) return;
        reported_ = whole;
        if (sink_) sink_(whole);
    }

    ExportProgressSink sink_;
    double value_ = 0;
    int reported_ = -1;
};
