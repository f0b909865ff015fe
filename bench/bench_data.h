// Large, realistic manifests for the benchmarks: a Manifest.db of many Files
// rows (with their description blobs) and a binary manifest of a given size.
#pragma once

#include <cstddef>
#include <string>

// Writes <folder>/Manifest.db with `rows` file rows unless it is already
// there; the row for HomeDomain Library/SMS/sms.db is among them.
void EnsureBenchManifestDb(const std::string& folder, int rows);

// An mbdb image of at least `bytes` bytes.
std::string MakeBenchMbdb(size_t bytes);

// Writes <folder>/carve.db of about `megabytes` MB unless it is already
// there: the iOS 10 messages store and the address book's contacts table,
// filled with device-like rows, one in twenty deleted. Returns its path.
std::string EnsureBenchCarveDb(const std::string& folder, int megabytes);

// Writes <folder>/messages-backup, a backup whose messages store (the iOS
// 10.2 layout) holds `messages` messages in `conversations` conversations,
// `deletedPercent` in a hundred of them deleted (5 by default), unless it is
// already there. Returns the backup folder.
std::string EnsureBenchMessagesBackup(const std::string& folder, int messages, int conversations,
                                      int deletedPercent = 5);

// The messages store inside such a backup, written under the system's
// temporary folder ("tarvenix-bench-<name>") when it is not there yet.
std::string EnsureBenchMessagesStore(const std::string& name, int messages, int conversations);

// Writes <folder>/safari-backup, a backup whose browser history (HomeDomain
// Library/Safari/History.db, pages of 10 columns) holds `visits` visits of
// visits / 8 pages, one visit in twenty deleted and one page in forty with
// its visits, unless it is already there. Returns the backup folder.
std::string EnsureBenchSafariBackup(const std::string& folder, int visits);

// Where that backup keeps the history store.
std::string BenchSafariStorePath(const std::string& backup);

// The history store inside such a backup, written under the system's
// temporary folder ("tarvenix-bench-<name>") when it is not there yet.
std::string EnsureBenchSafariStore(const std::string& name, int visits);

// Writes <folder>/notes-backup unless it is there: a notes store of the
// current layout with `notes` notes and `attachments` attachments (each with
// its media row), a manifest of `manifestRows` file rows listing each
// attachment's file under its media folder among filler rows. The stored
// files of the manifest rows are not written: lookups never open them.
// Returns the backup folder.
std::string EnsureBenchNotesBackup(const std::string& folder, int notes, int attachments, int manifestRows);
