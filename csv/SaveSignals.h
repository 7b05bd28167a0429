#pragma once

// The signals that end the program from outside (SIGTERM from a log-out or
// `kill`, SIGHUP from a closed terminal, SIGINT from Ctrl+C) never cut a
// save. They are held back in every thread and read where the program waits
// for events, so that what they do can depend on whether a save runs (see
// EndRequest). A signal the program was started with ignored stays ignored.

// Called first in main, before any thread starts, so that every thread
// inherits the mask. A descriptor that is readable while an ending signal
// waits; -1 when none could be made, and the signals then act as they would.
int ListenForEndingSignals();
// Reads the ending signals that wait. Without a save under way, ends the
// program with the first of them. During one, true: a box that waits on the
// user is to be closed, so that the save can end.
bool TakeEndingSignals();

// The save's side. From SaveBegins to SaveEnds an ending signal waits for
// the save; SaveEnds ends the program when one came meanwhile.
void SaveBegins();
void SaveEnds();
// An ending signal came during the save: a save that has not yet touched the
// file gives up rather than wait on the user.
bool EndIsAsked();
