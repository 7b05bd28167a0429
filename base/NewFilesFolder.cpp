#include "base/NewFilesFolder.h"

namespace {

PathString WithSeparator(PathString folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

PathString NewFilesFolder(Platform& platform, const PathString& programFolder) {
    if (platform.CanCreateFilesIn(programFolder)) return programFolder;
    // A documents folder that is named but missing is not made again: the
    // user removed it, and the desktop itself points a removed folder back
    // at the home folder at the next log-in.
    const PathString documents = platform.DocumentsFolder();
    if (!documents.empty() && platform.CanCreateFilesIn(documents)) return WithSeparator(documents);
    return WithSeparator(platform.HomeFolder());
}
