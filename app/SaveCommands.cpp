#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "app/Form1.h"
#include "base/Encoding.h"
#include "base/FileIdentity.h"
#include "base/NewFilesFolder.h"
#include "base/TimeStamp.h"
#include "base/UserTexts.h"
#include "csv/SafeFileWriter.h"
#include "csv/SaveCsv.h"
#include "csv/SaveFailure.h"
#include "csv/SaveSignals.h"

void TForm1::newsave1Click() {
    NameCurrentFile("");
    Save1Click();
}

namespace {

// A file loaded without part of it loses that part when the grid is saved
// over it. The user is asked, with No as the answer a Return gives, until
// they agree once.
bool LossOfTheUnloadedPartIsAccepted(TForm1& form) {
    if (!form.LoadedPartly) return true;
    if (!form.platform().AskYesNo(Ansi(texts::PartLostQuestion), Ansi(texts::OverwriteCaption), DefaultAnswer::No))
        return false;
    form.LoadedPartly = false;
    return true;
}

// Another program may have changed the file since it was loaded or last
// saved, or since the user last agreed to save over it (`accepted`); saving
// over it then loses that change, so the user is asked first, with No as the
// answer a Return gives. `now` is the file as last seen.
bool ChangeIsAccepted(TForm1& form, FileIdentity& accepted, const FileIdentity& now) {
    if (now == accepted) return true;
    // Not gone, only out of reach: there is nothing to ask, and no save can
    // reach it either.
    if (now.error == EACCES) {
        form.platform().ShowMessage(Ansi(texts::FolderClosed));
        return false;
    }
    const char* question = now.exists ? texts::ChangedQuestion : texts::DeletedQuestion;
    if (!form.platform().AskYesNo(Ansi(question), Ansi(texts::OverwriteCaption), DefaultAnswer::No)) return false;
    accepted = now;
    return true;
}

bool ChangedOnDiskIsAccepted(TForm1& form, FileIdentity& accepted) {
    return ChangeIsAccepted(form, accepted, IdentityAt(form.FileName));
}

}  // namespace

void TForm1::Save1Click() {
    const bool newFile = FileName.empty();
    const PathString fileBefore = FileName;
    const std::string captionBefore = Caption;
    // The file as the user agreed to save over it.
    FileIdentity accepted = FileOnDisk;
    if (newFile) {
        if (DataGuardRefuses()) return;
        // The weekday is Japanese; the file system wants it in UTF-8.
        FileName = NewFilesFolder(platform(), ExeDir) + "newcsvfile" +
                   AnsiToUtf8(FormatTimeStamp(platform().LocalTime())) + ".csv";
        Caption = OpenCaption(FileName);
    } else if (!LossOfTheUnloadedPartIsAccepted(*this) || !ChangedOnDiskIsAccepted(*this, accepted) ||
               !platform().AskYesNo(Ansi(texts::OverwriteQuestion), Ansi(texts::OverwriteCaption),
                                    DefaultAnswer::Yes)) {
        return;
    }
    const PathString target = FileName;
    SafeFileWriter file;
    // A new file that was not made leaves no name behind: a later overwrite
    // would follow whatever somebody puts there.
    const auto giveUp = [&](WriteFault fault) {
        if (newFile && fault != WriteFault::NotDurable) {
            FileName = fileBefore;
            Caption = captionBefore;
        }
        std::fprintf(stderr, "%s\n", FailureLogLine(target, file.Failure()).c_str());
        ShowMessage(SaveFailureMessage(fault, file.Failure(), newFile, file.KeptCopy()));
    };

    const WriteResult opened =
        file.Open(target, newFile ? SafeFileWriter::Target::New : SafeFileWriter::Target::Existing);
    if (opened.IsFailed()) {
        giveUp(opened.cause());
        return;
    }
    const FileEncoding encoding = EncodingOfBoxes(CheckBox2.Checked, CheckBox3.Checked);
    if (encoding == FileEncoding::ShiftJis && !CheckBox3.Checked) ShowMessage(Ansi(texts::ShiftJisHasNoMark));
    // Asked to end while a box was up: nothing is written, and the program
    // ends as the save goes.
    if (EndIsAsked()) return;
    // The boxes may have been up for long: the file is looked at again after
    // the last of them, and once more by the writer just before it is
    // replaced or written.
    if (!newFile) {
        if (!ChangedOnDiskIsAccepted(*this, accepted) || EndIsAsked()) return;
        file.ExpectTarget(accepted);
    }

    // A big grid takes a while: the user sees how far the save is and may
    // stop it, which leaves the old file as it was and no new one.
    std::unique_ptr<Progress> progress = platform().BeginProgress(Ansi(texts::Saving));
    WriteResult saved = WriteCsvBytes(file, StringGrid1, DataCols, DataRows, encoding, *progress);
    if (saved.IsDone()) saved = file.Commit(progress.get());
    // Changed while the bytes were written: nothing is replaced unless the
    // user agrees again, and No keeps the other program's file and the grid.
    while (saved.FailedFor(WriteFault::Changed)) {
        progress.reset();
        if (!ChangeIsAccepted(*this, accepted, file.Found()) || EndIsAsked()) return;
        file.ExpectTarget(accepted);
        progress = platform().BeginProgress(Ansi(texts::Saving));
        saved = file.Commit(progress.get());
    }
    // The box goes before the outcome is said, so that the message is the
    // only box up.
    progress.reset();
    if (saved.IsStopped()) {
        if (newFile) {
            FileName = fileBefore;
            Caption = captionBefore;
        }
        return;
    }
    if (saved.IsDone() || saved.FailedFor(WriteFault::NotDurable)) FileOnDisk = file.Written();
    if (saved.IsFailed()) {
        giveUp(saved.cause());
        return;
    }
    ShowMessage(Ansi(texts::Saved));
}
