#pragma once

#include <sys/types.h>

#include <functional>

#include "csv/SaveStep.h"

class WriterCalls;

// Writes all of `size` bytes at `offset`, however many calls it takes.
bool WriteAllAt(WriterCalls& calls, int fd, const char* data, size_t size, off_t offset);

// Makes the file open as `to` hold the bytes of the file open as `from`,
// both read and written from the start, a megabyte at a time. After each
// piece `copied` hears how many bytes are across; its false stops the copy
// there (and `step` is then Stopped). On failure `step` names the call
// that failed.
bool CopyContent(WriterCalls& calls, int from, int to, SaveStep& step,
                 const std::function<bool(off_t copied)>& copied = {});

// Puts the file's bytes on disk (with `dataOnly`, its bytes alone, not the
// rest of what the system keeps of it), calling `waiting` every few
// milliseconds until they are: the wait for the disk can be long when other
// programs write too, and nothing can cut it short, so it is waited for on
// a thread of its own, which touches nothing but the file. 0 once flushed,
// or the system's error; a file system with nothing to flush counts as
// flushed.
int FlushWaiting(WriterCalls& calls, int fd, bool dataOnly, const std::function<void()>& waiting);
