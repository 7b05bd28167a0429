#include "app/Form1.h"
#include "base/FilePaths.h"
#include "base/OpenDialogFolder.h"
#include "base/UserTexts.h"
#include "csv/Schema.h"
#include "csv/ShiftJisNames.h"

void TForm1::OPENUTF81Click() {
    // The current file and the new files' folder move during the run.
    OpenDialogInitialDir = OpenDialogStartFolder(platform(), FileName, ExeDir);
    const auto chosen = platform().RunOpenDialog(OpenDialogInitialDir, OpenDialogFilter);
    if (!chosen) return;
    PathString path = *chosen;
    if (!PathExists(path)) {
        const auto stored = ShiftJisSpelling(path);
        // A typed name of a file that does not exist only becomes the
        // current file; the next overwrite save creates it. Anything that
        // exists goes on, so that a folder or a closed file is reported by
        // the load.
        if (!stored) {
            NameCurrentFile(path);
            return;
        }
        path = *stored;
    }
    if (CheckBox1.Checked) {
        NameCurrentFile(path);
        Caption = OpenCaption(FileName);
        WriteSchemaFile(FileName);
        return;
    }
    LoadAsCurrentFile(path);
}

void TForm1::Open1Click() {}

void TForm1::WriteSchemaFile(const PathString& path) {
    switch (WriteSchema(path)) {
        case SchemaResult::Written:
            break;
        case SchemaResult::SourceUnreadable:
            ShowMessage(Ansi(texts::CannotRead));
            break;
        case SchemaResult::NotWritten:
            ShowMessage(Ansi(texts::FilesMaxOrDiskFull));
            break;
    }
}
