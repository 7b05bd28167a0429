#pragma once

#include "base/Platform.h"
#include "base/Texts.h"

// The folder the open dialog starts in, without a trailing '/' (the root
// stays "/"): where the user's files are. That is the folder of the current
// file while it is there, so that the file's neighbours are one click away;
// otherwise the folder new files go to (NewFilesFolder), so that a file the
// program saved is found again. An installed program's own folder (/usr/bin)
// holds no file of the user's and is never offered for its own sake.
//
// The dialog takes the folder as UTF-8 text: a folder named in another
// encoding cannot be shown, and the new files' folder stands in for it.
PathString OpenDialogStartFolder(Platform& platform, const PathString& fileName, const PathString& programFolder);
