#include <memory>
#include <vector>

#include "app/Form1.h"
#include "base/Encoding.h"
#include "base/FilePaths.h"
#include "base/UserTexts.h"
#include "csv/KeptCopies.h"

namespace {

enum Answer { PutBack = 0, Keep = 1, Delete = 2 };

}  // namespace

void TForm1::OfferKeptCopies(const PathString& path) {
    // Newest first: a later cut save left the bytes the file had last.
    for (const PathString& copy : FindKeptCopies(path)) {
        const AnsiString question = Ansi(texts::KeptCopyQuestion) +
                                    Utf8ToAnsi(ReadableFileName(ExtractFileName(copy))) + Ansi(texts::KeptCopyChoices);
        const std::vector<AnsiString> answers{Ansi(texts::PutBackAnswer), Ansi(texts::KeepAnswer),
                                              Ansi(texts::DeleteAnswer)};
        switch (platform().AskChoice(question, Ansi(texts::KeptCopyCaption), answers, Keep)) {
            case PutBack: {
                PutBackResult result = PutBackResult::Stopped();
                {
                    const std::unique_ptr<Progress> progress = platform().BeginProgress(Ansi(texts::PuttingBack));
                    result = PutBackKeptCopy(copy, path, *progress);
                }
                if (result.FailedFor(PutBackFault::NotWritten)) ShowMessage(Ansi(texts::PutBackFailed));
                if (result.FailedFor(PutBackFault::Damaged)) ShowMessage(Ansi(texts::PutBackDamaged));
                // A shared folder lets only the copy's owner delete it.
                if (result.IsDone() && PathExists(copy)) ShowMessage(Ansi(texts::CopyNotDeleted));
                // Once the file holds the old bytes again, older copies
                // are asked about as well: they hold still older bytes.
                break;
            }
            case Delete:
                if (!DeleteKeptCopy(copy)) ShowMessage(Ansi(texts::CopyNotDeleted));
                break;
            default:
                break;
        }
    }
}
