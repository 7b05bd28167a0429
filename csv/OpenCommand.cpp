#include "app/Form1.h"
#include "csv/FilePaths.h"

void TForm1::OPENUTF81Click() {
    const auto chosen = platform().RunOpenDialog(OpenDialogInitialDir, OpenDialogFilter);
    if (!chosen) return;
    // A typed name of a file that does not exist only becomes the current
    // file; the next overwrite save creates it. Anything that exists goes
    // on, so that a folder or a closed file is reported by the load.
    if (!PathExists(*chosen)) {
        FileName = *chosen;
        return;
    }
    if (CheckBox1.Checked) {
        FileName = *chosen;
        Caption = "Open-" + FileName;
        WriteSchemaFile(FileName);
        return;
    }
    LoadAsCurrentFile(*chosen);
}
