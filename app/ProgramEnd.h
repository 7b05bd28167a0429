#pragma once

// The signals that end the program from outside (a log-out, `kill`, a closed
// terminal, Ctrl+C) as the front end meets them; they never cut a save
// (csv/SaveSignals.h holds the save's side).

// Called first in main, before any thread starts, so that every thread
// inherits the mask: a descriptor that is readable while an ending signal
// waits, -1 when none could be made.
int ListenForProgramEnd();
// Called when that descriptor is readable. Without a save under way, ends
// the program; during one, true: a box that waits on the user is to be
// closed, so that the save can end.
bool TakeProgramEndRequests();
