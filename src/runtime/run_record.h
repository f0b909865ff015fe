// "RunInfo.txt" in the run folder: one line per start and per fatal exit,
// "<local time> <record number>".
#pragma once

constexpr unsigned kRunRecordStart = 0;
constexpr unsigned kRunRecordFatalExit = 1;

// Appends "YYYY-MM-DD hh:mm:ss N"; the file is created when missing. A file
// that cannot be written loses the record quietly.
void AppendRunRecord(unsigned number);
