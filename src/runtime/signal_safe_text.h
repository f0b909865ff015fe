// Text built in a fixed buffer with no allocation and no locale: usable inside
// a signal handler, where snprintf and std::string are not.
#pragma once

#include <cstddef>
#include <cstdint>

class SignalSafeText {
public:
    SignalSafeText(char* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) { Terminate(); }

    SignalSafeText& Text(const char* text) {
        while (text && *text) Char(*text++);
        return *this;
    }
    SignalSafeText& Decimal(uint64_t value) {
        char digits[20];
        size_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0) Char(digits[--count]);
        return *this;
    }
    SignalSafeText& Hex(uintptr_t value) {
        Text("0x");
        bool started = false;
        for (int shift = static_cast<int>(sizeof value * 8) - 4; shift >= 0; shift -= 4) {
            const unsigned nibble = static_cast<unsigned>(value >> shift) & 0xF;
            if (nibble == 0 && !started && shift != 0) continue;
            started = true;
            Char("0123456789abcdef"[nibble]);
        }
        return *this;
    }
    SignalSafeText& TwoDigits(unsigned value) {
        Char(static_cast<char>('0' + value / 10 % 10));
        return Char(static_cast<char>('0' + value % 10));
    }
    SignalSafeText& Char(char c) {
        if (length_ + 1 < capacity_) buffer_[length_++] = c;
        else overflowed_ = true;
        Terminate();
        return *this;
    }

    const char* c_str() const { return buffer_; }
    size_t size() const { return length_; }
    // True when something did not fit; the text is then cut short.
    bool overflowed() const { return overflowed_; }

private:
    void Terminate() {
        if (capacity_ > 0) buffer_[length_] = '\0';
    }

    char* buffer_;
    size_t capacity_;
    size_t length_ = 0;
    bool overflowed_ = false;
};
