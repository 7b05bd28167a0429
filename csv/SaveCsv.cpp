#include <cstdio>
#include <memory>
#include <string>

#include "app/Encoding.h"
#include "app/FileIdentity.h"
#include "app/Form1.h"
#include "app/NewFilesFolder.h"
#include "csv/CsvWriter.h"
#include "csv/SafeFileWriter.h"
#include "csv/SaveFailure.h"
#include "csv/TimeStamp.h"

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
    const char* const question =
        "読み込めなかった部分があるため、上書きするとファイルの一部が失われます。"
        "上書き保存してよろしいですか？";
    if (!form.platform().AskYesNo(Ansi(question), Ansi("上書き確認"), DefaultAnswer::No)) return false;
    form.LoadedPartly = false;
    return true;
}

// Another program may have changed the file since it was loaded or last
// saved; saving over it then loses that change, so the user is asked first,
// with No as the answer a Return gives.
bool ChangedOnDiskIsAccepted(TForm1& form) {
    const FileIdentity now = IdentityAt(form.FileName);
    if (now == form.FileOnDisk) return true;
    const char* question = now.exists ? "ファイルは読み込んだ後に変更されています。上書き保存してよろしいですか？"
                                      : "ファイルは読み込んだ後に削除されています。保存してよろしいですか？";
    return form.platform().AskYesNo(Ansi(question), Ansi("上書き確認"), DefaultAnswer::No);
}

}  // namespace

void TForm1::Save1Click() {
    const bool newFile = FileName.empty();
    const PathString fileBefore = FileName;
    const std::string captionBefore = Caption;
    if (newFile) {
        if (DataGuardRefuses()) return;
        // The weekday is Japanese; the file system wants it in UTF-8.
        FileName = NewFilesFolder(platform(), ExeDir) + "newcsvfile" +
                   AnsiToUtf8(FormatTimeStamp(platform().LocalTime())) + ".csv";
        Caption = "Open-" + FileName;
    } else if (!LossOfTheUnloadedPartIsAccepted(*this) || !ChangedOnDiskIsAccepted(*this) ||
               !platform().AskYesNo(Ansi("本当に上書き保存してよろしいですか？"), Ansi("上書き確認"),
                                    DefaultAnswer::Yes)) {
        return;
    }
    const PathString target = FileName;
    SafeFileWriter file;
    // A new file that was not made leaves no name behind: a later overwrite
    // would follow whatever somebody puts there.
    const auto giveUp = [&](WriteResult result) {
        if (newFile && result != WriteResult::NotDurable) {
            FileName = fileBefore;
            Caption = captionBefore;
        }
        std::fprintf(stderr, "%s\n", FailureLogLine(target, file.Failure()).c_str());
        ShowMessage(SaveFailureMessage(result, file.Failure(), newFile, file.KeptCopy()));
    };

    const WriteResult opened =
        file.Open(target, newFile ? SafeFileWriter::Target::New : SafeFileWriter::Target::Existing);
    if (opened != WriteResult::Done) {
        giveUp(opened);
        return;
    }
    const bool utf8 = CheckBox2.Checked;
    if (!utf8 && !CheckBox3.Checked) ShowMessage(Ansi("sjisはBOMなし保存となります"));

    // A big grid takes a while: the user sees how far the save is and may
    // stop it, which leaves the old file as it was and no new one.
    const std::unique_ptr<Progress> progress = platform().BeginProgress(Ansi("保存しています"));
    bool stopped = false;
    const WriteResult saved =
        WriteCsvBytes(file, StringGrid1, DataCols, DataRows, utf8, !CheckBox3.Checked, *progress, stopped)
            ? file.Commit()
            : WriteResult::Failed;
    if (stopped) {
        if (newFile) {
            FileName = fileBefore;
            Caption = captionBefore;
        }
        return;
    }
    if (saved == WriteResult::Done || saved == WriteResult::NotDurable) FileOnDisk = file.Written();
    if (saved != WriteResult::Done) {
        giveUp(saved);
        return;
    }
    ShowMessage(Ansi("保存完了"));
}
