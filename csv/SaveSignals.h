#pragma once

// The signals that end the program from outside (a log-out, a closed
// terminal, Ctrl+C) never leave half a save behind. A signal the program
// ignores stays ignored.

// From here on such a signal waits until ReleaseEndingSignals: what the save
// does now is finished first.
void HoldEndingSignals();
// From here on, until ReleaseEndingSignals, such a signal removes the save's
// unfinished file `name` in the folder `dirFd` before the program ends; one
// that waited is let in now.
void WatchUnfinishedFile(int dirFd, const char* name);
// Puts the signals' handling back; one that waited takes effect now.
void ReleaseEndingSignals();
