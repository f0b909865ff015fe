// Qt's own folder picker (the same on every desktop, and tests can answer
// it), dressed in the interface language: Qt ships no translations here, so
// every text the picker shows is set from the language table.
#pragma once

#include <string>

class QFileDialog;
class QWidget;

// A modal folder picker over `parent` titled `title`, opening at `start`
// (UTF-8; empty: the current folder), its texts in the interface language.
// `objectName` names the dialog so tests can find it.
QFileDialog* NewFolderPicker(QWidget* parent, const std::wstring& title, const std::string& start,
                             const char* objectName = "FolderPicker");

// Runs the picker; the chosen folder (UTF-8), or empty when cancelled.
std::string PickFolder(QWidget* parent, const std::wstring& title, const std::string& start,
                       const char* objectName = "FolderPicker");
