// Conversations of the messages extractor's own record classes, built in
// memory for tests that need exact control over names, texts, times and
// deleted marks. The builder owns the records; `list` lists them as the
// extractor hands them to the data view.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "extract/system/message_records.h"
#include "platform/text_codec.h"

struct MessageSample {
    std::wstring text;
    double time = 0;
    bool deleted = false;
    bool sent = false;
};

class Conversations {
public:
    DBITEM_MsgFriend& Add(const std::wstring& name, const std::vector<MessageSample>& messages) {
        auto conversation = std::make_unique<DBITEM_MsgFriend>();
        conversation->SetName(name);
        conversation->Partner = name;
        for (const MessageSample& sample : messages) {
            auto message = std::make_unique<DBITEM_Message>();
            message->Text = platform::WideToUtf8(sample.text);
            message->time = sample.time;
            message->deleted = sample.deleted ? 1 : 0;
            message->IsSent = sample.sent ? 1 : 0;
            message->conversation = conversation.get();
            message->sender = sample.sent ? static_cast<BaseItem*>(&ThisPhoneFriend()) : conversation.get();
            if (sample.deleted) ++conversation->deletedCount;
            conversation->time = sample.time;
            conversation->AddMessage(std::move(message));
        }
        list.push_back(conversation.get());
        owned_.push_back(std::move(conversation));
        return *owned_.back();
    }

    ItemList list;

private:
    std::vector<std::unique_ptr<DBITEM_MsgFriend>> owned_;
};
