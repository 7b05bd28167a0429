#pragma once

class WriterCalls;

// Gives `fd`, a file the save made for itself readable by its owner alone,
// the permissions the kernel gives any program's new file (one asked for
// with 0666) in the folder `dirFd`: where the folder has a default access
// list, the list decides and the umask does not count; elsewhere 0666 less
// the umask. False, with errno set, when they cannot be given.
bool GiveNewFilePermissions(WriterCalls& calls, int dirFd, int fd);
