#include "base/OpenDialogFolder.h"

#include <sys/stat.h>

#include "base/Encoding.h"
#include "base/FilePaths.h"
#include "base/NewFilesFolder.h"

namespace {

bool IsFolder(const PathString& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

PathString WithoutSeparator(PathString folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

PathString OpenDialogStartFolder(Platform& platform, const PathString& fileName, const PathString& programFolder) {
    // The current file's folder may have been removed since the file was
    // named, or renamed with it.
    PathString fileFolder = ExtractFileDir(fileName);
    if (IsUtf8Text(fileFolder) && IsFolder(fileFolder)) return fileFolder;
    return WithoutSeparator(NewFilesFolder(platform, programFolder));
}
