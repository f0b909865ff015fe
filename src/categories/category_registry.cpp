#include "categories/category_registry.h"

#include <array>

// The extractions, each defined in its category's own file.
const CategoryExtraction& CallHistoryExtraction();
const CategoryExtraction& CalendarExtraction();
const CategoryExtraction& ReminderExtraction();
const CategoryExtraction& ContactsExtraction();
const CategoryExtraction& NotesExtraction();
const CategoryExtraction& SafariExtraction();
const CategoryExtraction& TextMessagesExtraction();
const CategoryExtraction& VoiceMemosExtraction();

namespace {

enum Trait : uint32_t {
    kChatAccounts = 1u << 0,
    kConversations = 1u << 1,
    kSearchArea = 1u << 2,
    kLetterIndex = 1u << 3,
    kLongSortList = 1u << 4,
    kTicksItems = 1u << 5,
    kWxAttachSelector = 1u << 6,
};

CategoryDescriptor Describe(CategoryId id, ViewPanel panel, RowLayout rows, ExportKind exportKind, uint32_t traits,
                            const CategoryExtraction* extraction = nullptr) {
    CategoryDescriptor d;
    d.id = id;
    d.panel = panel;
    d.rows = rows;
    d.exportKind = exportKind;
    d.chatAccounts = traits & kChatAccounts;
    d.conversations = traits & kConversations;
    d.searchArea = traits & kSearchArea;
    d.letterIndex = traits & kLetterIndex;
    d.longSortList = traits & kLongSortList;
    d.ticksItems = traits & kTicksItems;
    d.wxAttachSelector = traits & kWxAttachSelector;
    d.itemPageSize = rows == RowLayout::kPhotos ? 30 : 60;  // pictures are larger
    d.extraction = extraction;
    return d;
}

using Registry = std::array<CategoryDescriptor, kCategoryCount>;

Registry BuildRegistry() {
    using R = RowLayout;
    using E = ExportKind;
    const uint32_t chat = kChatAccounts | kConversations | kSearchArea;
    const uint32_t files = kTicksItems;
    CategoryDescriptor qq = Describe(kCategoryQqChat, kPanelDefault, R::kChat, E::kChatPages, chat | kLongSortList);
    qq.accountChooserKey = L"SelectQQUser";
    qq.accountNumberKey = L"QQNumber";
    qq.groupFilterKey = L"DiscuGroup";
    qq.chatHeaderKey = L"ExportQQHeader";
    Registry registry = {
        qq,
        Describe(kCategoryWxContacts, kPanelDefault, R::kChat, E::kTable, kChatAccounts | kSearchArea | kLetterIndex),
        Describe(kCategoryWxChat, kPanelDefault, R::kChat, E::kChatPages, chat | kLongSortList),
        Describe(kCategoryCallHistory, kPanelCallHistory, R::kCalls, E::kTable, kSearchArea, &CallHistoryExtraction()),
        Describe(kCategoryContacts, kPanelDefault, R::kContacts, E::kTable, kSearchArea | kLetterIndex,
                 &ContactsExtraction()),
        Describe(kCategoryMessages, kPanelDefault, R::kTextMessages, E::kTable, kConversations | kSearchArea,
                 &TextMessagesExtraction()),
        Describe(kCategoryCalendar, kPanelDefault, R::kEntries, E::kTable, kSearchArea, &CalendarExtraction()),
        Describe(kCategorySafari, kPanelSafari, R::kBrowser, E::kTable, kSearchArea, &SafariExtraction()),
        Describe(kCategoryNotes, kPanelDefault, R::kEntries, E::kTable, kSearchArea, &NotesExtraction()),
        Describe(kCategoryReminders, kPanelDefault, R::kEntries, E::kTable, kSearchArea, &ReminderExtraction()),
        Describe(kCategoryWhatsApp, kPanelDefault, R::kChat, E::kTable, kConversations | kSearchArea),
        Describe(kCategoryVoiceMemos, kPanelVoiceMemos, R::kRecordings, E::kTable, kSearchArea,
                 &VoiceMemosExtraction()),
        Describe(kCategoryPhotos, kPanelPhotos, R::kPhotos, E::kFiles, files),
        Describe(kCategoryVideos, kPanelVideos, R::kPhotos, E::kFiles, files),
        Describe(kCategoryNotesAttachments, kPanelAttachments, R::kAttachments, E::kFiles, files),
        Describe(kCategoryMessageAttachments, kPanelAttachments, R::kAttachments, E::kFiles, files),
        Describe(kCategoryWxAttachments, kPanelAttachments, R::kAttachments, E::kFiles, files | kWxAttachSelector),
        Describe(kCategoryWhatsAppAttachments, kPanelAttachments, R::kAttachments, E::kFiles, files),
    };
    return registry;
}

}  // namespace

const CategoryDescriptor& Category(int category) {
    static const Registry registry = BuildRegistry();
    static const CategoryDescriptor unknown;
    return category >= 0 && category < kCategoryCount ? registry[static_cast<size_t>(category)] : unknown;
}
