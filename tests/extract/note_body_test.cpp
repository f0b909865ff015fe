// Note bodies of the newer notes store: gzip, then the record walked field
// by field down to the text, whatever the length's width.
#include <gtest/gtest.h>

#include <string>

#include "extract/system/note_body.h"
#include "protobuf_writer.h"

namespace {

std::string Repeat(std::string_view piece, size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += piece;
    text.resize(bytes);
    return text;
}

TEST(NoteBody, TextsOfEveryLengthWidthComeOutWhole) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"10 bytes", "Groceries!"},
        {"18 bytes, a length byte 0x12", "Call the plumber."},
        {"127 bytes, the last one-byte length", Repeat("abcdefgh ", 127)},
        {"128 bytes, the first two-byte length", Repeat("abcdefgh ", 128)},
        {"300 bytes", Repeat("Meeting notes, line. ", 300)},
        {"emoji and CJK", "Trip 🧳 旅行计划: 第一天 ✈️"},
        {"control bytes inside", std::string("line one\nline\x12two\ttab", 22)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NoteBody body = DecodeNoteBody(GzipBytes(NoteRecord(c.text)));
        EXPECT_TRUE(body.found);
        EXPECT_FALSE(body.cut);
        EXPECT_EQ(body.text, c.text);
    }
}

TEST(NoteBody, WhatIsNoNoteRecordGivesNoText) {
    const std::string text = Repeat("a long enough note body ", 400);
    const std::string whole = GzipBytes(NoteRecord(text));
    struct Case {
        const char* name;
        std::string blob;
    };
    const Case cases[] = {
        {"empty blob", ""},
        {"plain text", "just some text"},
        {"a record without gzip (a locked note's data is neither)", NoteRecord("secret")},
        {"gzip of no record", GzipBytes("\xff\xff\xff\xff not a record")},
        {"gzip of a record without a note", GzipBytes(ProtoBytesField(2, ProtoVarintField(1, 5)))},
        {"gzip of a record with a group", GzipBytes(ProtoVarint(2 << 3 | 3) + "x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NoteBody body = DecodeNoteBody(c.blob);
        EXPECT_FALSE(body.found);
        EXPECT_EQ(body.text, "");
    }
    // A stream cut short (a carved row whose overflow pages are gone) keeps
    // the text up to the cut.
    const NoteBody cut = DecodeNoteBody(std::string_view(whole).substr(0, whole.size() / 2));
    EXPECT_TRUE(cut.found);
    EXPECT_TRUE(cut.cut);
    EXPECT_FALSE(cut.text.empty());
    EXPECT_EQ(text.compare(0, cut.text.size(), cut.text), 0) << cut.text;
}

TEST(NoteBody, AnOversizedStreamStopsAtTheCap) {
    const std::string bomb = GzipBytes(std::string(kMostNoteBodyBytes + 4096, '\0'));
    std::string out;
    EXPECT_FALSE(InflateNoteBody(bomb, out));
    EXPECT_EQ(out.size(), kMostNoteBodyBytes);
    EXPECT_FALSE(InflateNoteBody(GzipBytes(std::string(5000, 'x')), out, 1000));
    EXPECT_EQ(out.size(), 1000u);
    const NoteBody body = DecodeNoteBody(bomb);
    EXPECT_FALSE(body.found);
}

}  // namespace
