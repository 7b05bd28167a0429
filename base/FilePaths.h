#pragma once

#include "base/Texts.h"

// File-name helpers on '/'-separated paths, in the file system's encoding.

// The folder part with its trailing '/'; "" when the path holds no '/'.
PathString ExtractFilePath(const PathString& path);
// The folder part without its trailing '/', except that the root stays "/".
PathString ExtractFileDir(const PathString& path);
// The name after the last '/'.
PathString ExtractFileName(const PathString& path);
// The name with everything from its last dot on replaced by `ext`.
PathString ChangeFileExt(const PathString& name, const PathString& ext);
// A file name as a person reads it, in UTF-8. A name that is not UTF-8 is
// read as Shift-JIS (code page 932), which archives made on other systems
// leave; a byte that neither reads becomes "%XX", so that different names
// never read the same.
PathString ReadableFileName(const PathString& name);
// A path (or a caption that holds one) read name by name, as
// ReadableFileName reads each: a folder named in UTF-8 stays as it is
// beside a file named in Shift-JIS.
PathString ReadablePath(const PathString& path);

// True when anything (a file, a folder, ...) exists at the path; a link
// whose target is gone counts as nothing.
bool PathExists(const PathString& path);
// The process's current directory, "" when it cannot be told.
PathString GetCurrentDir();
bool SetCurrentDir(const PathString& dir);
// `path` taken from `base` when relative; "." steps are dropped. An empty
// path, or an unknown base, leaves the path as it is.
PathString AbsolutePath(const PathString& path, const PathString& base);
