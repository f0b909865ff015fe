// The data categories an analysis can be asked for, with their text keys.
#pragma once

enum CategoryId : int {
    kCategoryQqChat = 0,
    kCategoryWxContacts = 1,
    kCategoryWxChat = 2,
    kCategoryCallHistory = 3,
    kCategoryContacts = 4,
    kCategoryMessages = 5,
    kCategoryCalendar = 6,
    kCategorySafari = 7,
    kCategoryNotes = 8,
    kCategoryReminders = 9,
    kCategoryWhatsApp = 10,
    kCategoryVoiceMemos = 11,
    kCategoryPhotos = 12,
    kCategoryVideos = 13,
    kCategoryNotesAttachments = 14,
    kCategoryMessageAttachments = 15,
    kCategoryWxAttachments = 16,
    kCategoryWhatsAppAttachments = 17,
};

constexpr int kCategoryCount = 18;

// Language key of the category's display name and export folder.
const char* CategoryMainKey(int category);
// Short key naming the application in exports.
const char* CategoryAppKey(int category);
// Key of the category's export file names and headings.
const char* CategoryExportKey(int category);
