#include "csv/SaveStep.h"

const char* SaveStepName(SaveStep step) {
    switch (step) {
        case SaveStep::None:
            return "?";
        case SaveStep::LookUp:
            return "look up";
        case SaveStep::FollowLinks:
            return "follow links";
        case SaveStep::NotAFile:
            return "not a file";
        case SaveStep::Access:
            return "access";
        case SaveStep::OpenFolder:
            return "open folder";
        case SaveStep::Create:
            return "create";
        case SaveStep::Open:
            return "open";
        case SaveStep::Read:
            return "read";
        case SaveStep::Write:
            return "write";
        case SaveStep::WriteInPlace:
            return "write in place";
        case SaveStep::Truncate:
            return "truncate";
        case SaveStep::Mode:
            return "mode";
        case SaveStep::FlushFile:
            return "flush file";
        case SaveStep::FlushFolder:
            return "flush folder";
        case SaveStep::Close:
            return "close";
        case SaveStep::Rename:
            return "rename";
        case SaveStep::NameTheCopy:
            return "name the copy";
        case SaveStep::Stopped:
            return "stopped";
    }
    return "?";
}
