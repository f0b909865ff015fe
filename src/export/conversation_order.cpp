#include "export/conversation_order.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "extract/system/message_records.h"

namespace {

// A carved item may have lost its date. Where it goes:
//  - with its row id: right after the dated item with the nearest lower row
//    id. Row ids grow as rows are written, so that is the item written just
//    before it; with no lower one it goes first.
//  - without a row id either (a row rebuilt from a freed cell): right after
//    the item the carver found before it, which lay beside it in the file;
//    undated rows at the very front of the list go before the first item
//    that has a place.
// Either way it stays beside its neighbours instead of a date-less end.
bool HasDate(const BaseItem& item) { return std::isfinite(item.time) && item.time != 0; }

int64_t RowIdOf(const BaseItem& item) {
    const auto* message = dynamic_cast<const DBITEM_Message*>(&item);
    return message && message->RowId > 0 ? message->RowId : 0;
}

struct Placed {
    BaseItem* item;
    size_t listIndex;
    int64_t rowId;
};

class Arrangement {
public:
    explicit Arrangement(const ItemList& items) {
        placed_.reserve(items.size());
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]) placed_.push_back({items[i], i, RowIdOf(*items[i])});
    }

    std::vector<BaseItem*> InTimeOrder() {
        std::vector<const Placed*> dated;
        for (const Placed& p : placed_)
            if (HasDate(*p.item)) dated.push_back(&p);
        std::sort(dated.begin(), dated.end(), [](const Placed* a, const Placed* b) {
            if (a->item->time != b->item->time) return a->item->time < b->item->time;
            // Same time: by row id (unknown ones first), then as listed.
            if (a->rowId != b->rowId) return a->rowId < b->rowId;
            return a->listIndex < b->listIndex;
        });
        AttachUndated(dated);
        std::vector<BaseItem*> out;
        out.reserve(placed_.size());
        Emit(nullptr, out);
        for (const Placed* p : dated) Emit(p, out);
        return out;
    }

private:
    void AttachUndated(const std::vector<const Placed*>& dated) {
        std::vector<const Placed*> byRowId;
        for (const Placed* p : dated)
            if (p->rowId) byRowId.push_back(p);
        std::sort(byRowId.begin(), byRowId.end(), [](const Placed* a, const Placed* b) { return a->rowId < b->rowId; });
        std::vector<const Placed*> withRowId;
        for (const Placed& p : placed_)
            if (!HasDate(*p.item) && p.rowId) withRowId.push_back(&p);
        std::stable_sort(withRowId.begin(), withRowId.end(),
                         [](const Placed* a, const Placed* b) { return a->rowId < b->rowId; });
        for (const Placed* p : withRowId) {
            const auto above = std::lower_bound(byRowId.begin(), byRowId.end(), p->rowId,
                                                [](const Placed* q, int64_t id) { return q->rowId < id; });
            followers_[above == byRowId.begin() ? nullptr : *(above - 1)].push_back(p);
        }
        // Rows without date or row id follow their neighbour in the list.
        std::vector<const Placed*> leading;
        const Placed* previous = nullptr;
        for (const Placed& p : placed_) {
            const bool placeless = !HasDate(*p.item) && !p.rowId;
            if (placeless && !previous) {
                leading.push_back(&p);
                continue;
            }
            if (placeless) {
                // Directly after its neighbour, ahead of what follows it by row id.
                auto& after = followers_[previous];
                after.insert(after.begin(), &p);
            } else if (!leading.empty()) {
                leaders_[&p] = std::move(leading);
                leading.clear();
            }
            previous = &p;
        }
        // A list of nothing but placeless rows keeps its own order.
        for (const Placed* p : leading) followers_[nullptr].push_back(p);
    }

    // Depth first, without recursion: a run of carved rows can be long.
    void Emit(const Placed* root, std::vector<BaseItem*>& out) const {
        std::vector<std::pair<const Placed*, size_t>> open;
        const auto enter = [&](const Placed* at) {
            if (at) {
                if (const auto lead = leaders_.find(at); lead != leaders_.end())
                    for (const Placed* p : lead->second) out.push_back(p->item);
                out.push_back(at->item);
            }
            open.push_back({at, 0});
        };
        enter(root);
        while (!open.empty()) {
            const auto after = followers_.find(open.back().first);
            const size_t next = open.back().second++;
            if (after == followers_.end() || next >= after->second.size()) {
                open.pop_back();
                continue;
            }
            enter(after->second[next]);
        }
    }

    std::vector<Placed> placed_;
    std::unordered_map<const Placed*, std::vector<const Placed*>> followers_;
    std::unordered_map<const Placed*, std::vector<const Placed*>> leaders_;
};

}  // namespace

std::vector<BaseItem*> ConversationItemsInOrder(const ItemList& items, ConversationOrder order) {
    std::vector<BaseItem*> inTime = Arrangement(items).InTimeOrder();
    if (order == ConversationOrder::kDeletedFirst)
        std::stable_partition(inTime.begin(), inTime.end(), [](const BaseItem* item) { return item->deleted != 0; });
    return inTime;
}
