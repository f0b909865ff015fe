// The records of one category as the data view lists them, kept the same way
// for every extractor: the set owns its records; live records stand in
// reading order and deleted ones before them, in the carver's order; a
// carved record that repeats one already listed is dropped (the carver meets
// every live cell, and a freed record often lies in the file twice); records
// that belong to a partner are grouped under it, partners that hold deleted
// records first.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/base_item.h"

// Whether a record with a given key is listed. It keeps each key's hash with
// the record behind it, not the key itself: a million keys of a hundred
// characters would cost more than the records. A hash match is confirmed
// against the listed record's own key. The table is one flat array probed
// in line: a node a key would cost an allocation each.
template <class Record, class Key>
class KeyIndex {
public:
    using KeyOf = Key (*)(const Record&);
    explicit KeyIndex(KeyOf keyOf) : keyOf_(keyOf) {}

    bool Contains(const Key& key) const { return Find(key) != nullptr; }
    bool Contains(const Record& record) const { return Contains(keyOf_(record)); }
    // Notes `record` under its key; one record per key is enough. The record
    // must stay where it is while the index lives.
    void Add(const Record& record) {
        const Key key = keyOf_(record);
        const size_t hash = std::hash<Key>{}(key);
        if (Find(key, hash)) return;
        if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
        Insert({hash, &record});
        ++count_;
    }
    // The listed record with this key, or null.
    const Record* Find(const Key& key) const { return Find(key, std::hash<Key>{}(key)); }
    // Gives the memory back once nothing more is placed.
    void Release() {
        slots_ = {};
        count_ = 0;
    }

private:
    struct Slot {
        size_t hash = 0;
        const Record* record = nullptr;  // null: free
    };

    const Record* Find(const Key& key, size_t hash) const {
        if (slots_.empty()) return nullptr;
        const size_t mask = slots_.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (!slot.record) return nullptr;
            if (slot.hash == hash && keyOf_(*slot.record) == key) return slot.record;
        }
    }
    void Insert(const Slot& entry) {
        const size_t mask = slots_.size() - 1;
        size_t at = entry.hash & mask;
        while (slots_[at].record) at = (at + 1) & mask;
        slots_[at] = entry;
    }
    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.resize(old.empty() ? 64 : old.size() * 2);
        for (const Slot& slot : old)
            if (slot.record) Insert(slot);
    }

    KeyOf keyOf_;
    std::vector<Slot> slots_;  // a power of two, at most three quarters used
    size_t count_ = 0;
};

// A flat list: live records in reading order, deleted ones before them.
template <class Record>
class ListedRecords {
public:
    const ItemList& Items() const { return items_; }

    // After every record listed so far.
    Record& AddLive(std::unique_ptr<Record> record) {
        items_.push_back(record.get());
        return Own(std::move(record));
    }
    // Before every record listed so far.
    Record& AddFirst(std::unique_ptr<Record> record) {
        items_.push_front(record.get());
        return Own(std::move(record));
    }
    // Lists the carved records of `pending` before all others, in the order
    // they were found. `keep` is asked last to first whether a record is
    // listed; it drops the repeats of records already listed (and notes
    // the ones it keeps), so of two copies the one found last is listed.
    // `pending` is emptied.
    template <class Keep>
    void PlaceDeleted(std::vector<std::unique_ptr<Record>>& pending, Keep&& keep) {
        for (auto record = pending.rbegin(); record != pending.rend(); ++record)
            if (keep(**record)) AddFirst(std::move(*record));
        pending.clear();
    }
    void Clear() {
        items_.clear();
        owned_.clear();
    }

private:
    Record& Own(std::unique_ptr<Record> record) {
        owned_.push_back(std::move(record));
        return *owned_.back();
    }

    ItemList items_;
    std::vector<std::unique_ptr<Record>> owned_;
};

// Items grouped under their partners (a conversation, a chat group): each
// partner lists its items deleted-first; partners holding deleted items
// stand before the others, the one that got its first deleted item last
// standing first.
template <class Partner, class Key>
class PartnerGroups {
public:
    const ItemList& Partners() const { return partners_; }
    // The partner listed under `key`, or null.
    Partner* Find(const Key& key) const {
        const auto found = byKey_.find(key);
        return found == byKey_.end() ? nullptr : found->second;
    }
    // Lists a new partner under `key`, with no items yet.
    Partner& Add(const Key& key, std::unique_ptr<Partner> partner) {
        Partner& added = *partner;
        byKey_[key] = &added;
        owned_.push_back(std::move(partner));
        return added;
    }
    // Gives `item` to `partner`, which lists it (a deleted item first).
    void Place(Partner& partner, std::unique_ptr<BaseItem> item) {
        item->conversation = &partner;
        // A partner whose first item is live takes its place at the back; one
        // whose first item is deleted goes to the front below.
        if (partner.items.empty() && !item->deleted) partners_.push_back(&partner);
        if (item->deleted) {
            ++partner.deletedCount;
            if (!partner.deleted) {
                partner.deleted = 1;
                frontMoves_.push_back(&partner);
            }
        }
        partner.AddItem(item.get());
        items_.push_back(std::move(item));
    }
    // Puts the partners that got deleted items in front; call once all items
    // are placed, before the list is read.
    void Finish() {
        if (frontMoves_.empty()) return;
        std::unordered_set<const BaseItem*> moved(frontMoves_.begin(), frontMoves_.end());
        ItemList ordered;
        for (auto move = frontMoves_.rbegin(); move != frontMoves_.rend(); ++move) ordered.push_back(*move);
        for (BaseItem* partner : partners_)
            if (!moved.count(partner)) ordered.push_back(partner);
        partners_.swap(ordered);
        frontMoves_.clear();
    }
    // Gives the key index's memory back once nothing more is placed.
    void ReleaseKeys() { byKey_ = {}; }
    void Clear() {
        partners_.clear();
        byKey_.clear();
        frontMoves_.clear();
        items_.clear();
        owned_.clear();
    }

private:
    ItemList partners_;
    // Lookups only, never walked in order: hashed, since a store of a million
    // items makes a tree lookup a chain of cache misses.
    std::unordered_map<Key, Partner*> byKey_;
    // Each partner once, in the order they got their first deleted item.
    std::vector<Partner*> frontMoves_;
    std::vector<std::unique_ptr<BaseItem>> items_;
    std::vector<std::unique_ptr<Partner>> owned_;
};
