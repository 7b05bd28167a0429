#include "app/Form1.h"
#include "base/FilePaths.h"
#include "base/OpenDialogFolder.h"
#include "base/UserTexts.h"

// The first showing of the window and the drop strip: the two ways a file
// becomes current without the open dialog.

void TForm1::FormShow() {
    if (ShownOnce != 0) return;
    ShownOnce = 1;

    const std::vector<std::string> arguments = platform().Arguments();
    // A relative argument means the folder the program was started from,
    // which stops being the current directory a few lines below. It is ""
    // when that folder was removed, even if one of its name is there again.
    const PathString startDir = GetCurrentDir();

    ExePathBuf = arguments.empty() ? PathString() : arguments[0];
    ExePath = ExePathBuf;
    SetCurrentDir(ExtractFileDir(ExePath));
    ExeDir = ExtractFilePath(ExePath);
    OpenDialogInitialDir = OpenDialogStartFolder(platform(), FileName, ExeDir);
    OpenDialogFilter = texts::OpenDialogFilter;

    // A path with spaces given without quotes arrives as several words and
    // is not guessed at.
    if (arguments.size() != 2) return;
    ArgPathBuf = arguments[1];
    ArgPath = ArgPathBuf;
    // Taken from any other folder, the name could show, and an overwrite
    // replace, a file the user never meant.
    if (!ArgPathBuf.empty() && ArgPathBuf.front() != '/' && startDir.empty()) {
        ShowMessage(Ansi(texts::FileNotFound));
        return;
    }
    LoadAsCurrentFile(AbsolutePath(ArgPathBuf, startDir));
}

void TForm1::ListBoxWndProc(TMessage& message) {
    if (message.Msg != WM_DROPFILES) {
        if (OldListWndProc) OldListWndProc(message);
        return;
    }
    message.Result = 0;
    platform().BringToFront();
    // Only the first of several dropped files is taken.
    if (message.DroppedFiles.empty()) return;
    DropPath = message.DroppedFiles.front();
    LoadAsCurrentFile(DropPath);
}
