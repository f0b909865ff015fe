// The backup's databases are evidence: opening, reading and carving them
// through the extractors changes no byte and leaves no file beside
// them, whether a store is a plain file or still has its write-ahead log.
#include <gtest/gtest.h>

#include "address_book_fixture.h"
#include "calendar_store_fixture.h"
#include "call_store_fixture.h"
#include "extract/system/address_book_db.h"
#include "extract/system/calendar_db.h"
#include "extract/system/call_history_db.h"
#include "extract/system/message_db.h"
#include "extract/system/note_db.h"
#include "extract/system/reminder_store_db.h"
#include "extract/system/safari_db.h"
#include "extract/system/voice_memo_db.h"
#include "folder_fingerprint.h"
#include "message_store_fixture.h"
#include "note_store_fixture.h"
#include "safari_store_fixture.h"
#include "product_language.h"
#include "temp_folder.h"
#include "voice_memo_fixture.h"

namespace {

TEST(ExtractorStores, AreNeverWritten) {
    UseProductLanguage();
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "with a write-ahead log" : "plain files");
        TempFolder folder;
        const std::string contactsPath = folder.Sub("AddressBook.sqlitedb");
        const std::string messagesPath = folder.Sub("sms.db");
        const std::string callsPath = folder.Sub("CallHistory.storedata");
        const std::string recordingsPath = folder.Sub("CloudRecordings.db");
        const std::string notesPath = folder.Sub("NoteStore.sqlite");
        const std::string calendarPath = folder.Sub("Calendar.sqlitedb");
        const std::string remindersPath = folder.Sub("Data-local.sqlite");
        const std::string historyPath = folder.Sub("History.db");
        {
            AddressBookFixture book(contactsPath);
            book.AddFiller(40);
            if (wal) book.db().Exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
            book.AddFiller(5);
            book.DeletePerson(10);

            MessageStoreFixture store(messagesPath, MessageStoreLayouts()[2]);
            store.AddFiller(40);
            if (wal) store.db().Exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
            store.AddFiller(5);
            store.DeleteMessage(10);

            CallStoreFixture calls(callsPath, "CallHistory.sql");
            calls.AddFiller(40);
            calls.DeleteCall(10);

            VoiceMemoStoreFixture recordings(recordingsPath);
            recordings.AddFiller(40);
            if (wal) recordings.db().Exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
            recordings.AddFiller(5);
            recordings.Delete(10);

            const std::string walMode = wal ? "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;" : "";
            NoteStoreFixture notes(notesPath, "NoteStore_current_214col.sql");
            notes.AddFiller(20);
            notes.Exec(walMode);
            FixtureNote gone;
            gone.title = "Gone";
            gone.text = "Gone\nA note deleted after the log began";
            notes.DeleteNote(notes.AddNote(gone));

            CalendarStoreFixture calendar(calendarPath, "Calendar_71col.sql");
            calendar.AddFiller(20);
            calendar.Exec(walMode);
            calendar.DeleteItem(10);

            AppDatabaseOptions reminderOptions;
            reminderOptions.walMode = wal;
            ReminderStoreFixture reminders(remindersPath, reminderOptions);
            reminders.AddFiller(20);
            reminders.DeleteReminder(5);

            SafariHistoryFixture history(historyPath, "Safari_History_10col.sql");
            history.AddFiller(20);
            history.Exec(walMode);
            history.DeleteVisit(10);
        }
        const FolderFingerprint before = FingerprintFolder(folder.path());
        ASSERT_EQ(before.count("sms.db-wal"), wal ? 1u : 0u);

        CAddressBookDB contacts;
        ASSERT_EQ(contacts.Open(contactsPath.c_str(), 0), 1);
        CMessageDB messages(&contacts);
        ASSERT_NE(messages.Open(messagesPath.c_str(), 0), 0);
        CCallHistoryDB calls(&contacts);
        ASSERT_GT(calls.Open(callsPath.c_str(), 0), 0);
        CNoteVoiceDB recordings;
        ASSERT_GT(recordings.Open(recordingsPath.c_str(), 0), 0);
        NoteList noteList;
        CIphoneNoteDB notes(noteList);
        ASSERT_GT(notes.Open(notesPath.c_str(), CIphoneNoteDB::kNoteStore), 1);
        CCalendarDB calendar;
        ASSERT_NE(calendar.Open(calendarPath.c_str(), 0), 0);
        CReminderStoreDB reminders;
        ASSERT_NE(reminders.Open(remindersPath.c_str(), 0), 0) << reminders.problem();
        CSafariDB history;
        ASSERT_GT(history.Open(historyPath.c_str(), CSafariDB::kHistory), 0);
        EXPECT_FALSE(contacts.Results().empty());
        EXPECT_FALSE(messages.Results().empty());
        // Still open: nothing may have been created even while reading.
        EXPECT_EQ(FingerprintFolder(folder.path()), before);
        contacts.Close();
        messages.Close();
        calls.Close();
        recordings.Close();
        notes.Close();
        calendar.Close();
        reminders.Close();
        history.Close();
        EXPECT_EQ(FingerprintFolder(folder.path()), before);
    }
}

}  // namespace
