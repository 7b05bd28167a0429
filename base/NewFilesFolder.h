#pragma once

#include "base/Platform.h"
#include "base/Texts.h"

// The folder a file the program names itself goes into (a new save, the
// suggested PDF), ending in '/'. The program's own folder when files can be
// created there, so that a program unpacked, built or installed in a folder
// of the user's keeps its files beside it. A program installed for every
// user (in /usr/bin) cannot write its folder: then the user's documents
// folder, and the home folder when there is no documents folder to write.
//
// It is asked at every save, not once at start: a folder made, removed or
// given other permissions while the program runs counts from the next save
// on, and asking costs a few system calls.
PathString NewFilesFolder(Platform& platform, const PathString& programFolder);
