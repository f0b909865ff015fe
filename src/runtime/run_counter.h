// The run counter "RunNum" in the program's registry key: one character that
// counts the starts ("1" after the first, then "2", ... up to "~").
#pragma once

#include <string>

struct RunCounterStep {
    unsigned runNumber = 1;  // this run, 1 for the first
    std::string nextValue;   // what the counter holds afterwards
};

// The step from the stored value: absent or empty is the first run (stores
// "1"); otherwise the run number is the character's code minus 47 and the
// character moves on by one, but not past '~'. A value we never write (a
// character below '0' or above '~') counts as absent.
RunCounterStep StepRunCounter(const std::string& stored);

// Reads "RunNum", writes the next value back and returns this run's number.
unsigned CountThisRun();
