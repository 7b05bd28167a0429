#pragma once

#include <string>
#include <vector>

#include "base/Platform.h"
#include "base/Texts.h"
#include "base/WorkResult.h"

class WriterCalls;

// A save that writes into a file itself first puts a copy of the file's old
// bytes beside it. The copy's name carries the file's name, so that when a
// save is cut off half way (a kill, a power cut), the next open of the file
// finds the copy and can offer the old bytes back.

// The name, inside the file's folder, of the copy of `fileName`'s old bytes
// made by save number `save` of process `pid`, in a folder whose names may
// be `nameMax` bytes long (255, as most file systems allow, when the system
// cannot tell: 0 or less). A name too long to fit whole is cut, and a
// digest of the whole name keeps two cut names apart.
PathString KeptCopyName(const PathString& fileName, long pid, unsigned save, long nameMax);

// Whether `entry`, a name in a folder whose names may be `nameMax` bytes
// long, is a copy of the old bytes of the file named `fileName` there.
bool IsKeptCopyOf(const PathString& entry, const PathString& fileName, long nameMax);

// The copies of the old bytes of the file at `path` (the file a link leads
// to) that cut saves left beside it, as full paths, newest first: those made
// by this user, by the file's owner or by root.
std::vector<PathString> FindKeptCopies(const PathString& path);

// Why a copy's bytes were not put back; the copy stays.
enum class PutBackFault {
    NotWritten,  // the file is as it was
    Damaged,     // the file was written only in part
};
// Done: the file holds the copy's bytes, on disk, and the copy is gone.
// Stopped: stopped before the file was touched, nothing changed.
using PutBackResult = WorkResult<Nothing, PutBackFault>;

// Writes the bytes of `copy` into the file at `path` itself, so that the
// file keeps its owner, permissions, access lists, attributes and every
// name it has, then removes the copy. A megabyte at a time, a step of
// `progress` each; a stop is taken until the file is first written.
PutBackResult PutBackKeptCopy(const PathString& copy, const PathString& path, Progress& progress);

// Deletes the copy; false when the system refuses (a shared folder lets
// only the copy's owner delete it).
bool DeleteKeptCopy(const PathString& copy);

// Gives the copy (open as `copy`) of the file open as `file` the file's
// owner and group where the system allows it, and the file's permissions
// and access list, never more than the file gives anybody: where the copy
// cannot have the file's group or its access list, those who had their
// access through them get none.
void GiveCopyTheFilesAccess(WriterCalls& calls, int file, int copy);
