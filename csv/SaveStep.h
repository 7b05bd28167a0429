#pragma once

// The steps of a save that can fail. The line a failed save logs names the
// step as the system call it makes.
enum class SaveStep {
    None,  // nothing failed
    LookUp,
    FollowLinks,
    NotAFile,
    Access,
    OpenFolder,
    Create,
    Open,
    Read,
    Write,
    WriteInPlace,
    Truncate,
    Mode,
    FlushFile,
    FlushFolder,
    Close,
    Rename,
    NameTheCopy,
    Stopped,  // the user stopped a copy
};

// The step's name in the log line: "flush file", "rename", ...
const char* SaveStepName(SaveStep step);
