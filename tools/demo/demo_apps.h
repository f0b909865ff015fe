// One writer per app store of the demo device. Each draws from a generator
// of its own seed, so a change to one store leaves the bytes of the others
// as they were.
#pragma once

class BackupBuilder;

void WriteDemoContacts(BackupBuilder& builder);
void WriteDemoMessages(BackupBuilder& builder);
void WriteDemoCalls(BackupBuilder& builder);
void WriteDemoNotes(BackupBuilder& builder);      // the older notes.sqlite
void WriteDemoNoteStore(BackupBuilder& builder);  // NoteStore.sqlite with gzip bodies
void WriteDemoCalendar(BackupBuilder& builder);
// A store of the Reminders app (iOS 13 on), one account's, at this path of its domain.
constexpr const char* kDemoReminderStore = "Container_v1/Stores/Data-3F2B8C1E-6A4D-4E9B-9C7F-1D2E3A4B5C6D.sqlite";
void WriteDemoReminders(BackupBuilder& builder);
void WriteDemoSafari(BackupBuilder& builder);
void WriteDemoWhatsApp(BackupBuilder& builder);
void WriteDemoVoiceMemos(BackupBuilder& builder);
void WriteDemoPhotos(BackupBuilder& builder);
