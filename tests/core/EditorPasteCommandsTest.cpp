#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GridTestSupport.h"
#include "Utf16.h"
#include "app/PastedTexts.h"
#include "base/Encoding.h"
#include "base/PieceReader.h"
#include "base/UserTexts.h"

// The pastes into the open cell editor, as the window hands them to the
// form: a block as UTF-16 units or UTF-8 bytes, a text too long for the
// editor, and another program's text read a piece at a time.

namespace gridtest {
namespace {

// A reader that hands over `pieces` one at a time, a step of its progress
// each, as the X server's owner of a text does; it answers `end` once all
// have come.
PieceReader ReaderOf(std::vector<std::string> pieces, PiecesRead end = PiecesRead::Done(true)) {
    return [pieces = std::move(pieces), end](Progress& progress, const std::function<void(size_t)>& expect,
                                             const std::function<void(std::string_view)>& piece) {
        // No text, or none to be read this way: nothing comes.
        if (end.FailedFor(PiecesFailure::NotThisWay) || (end.IsDone() && !end.value())) return end;
        size_t bytes = 0;
        for (const std::string& p : pieces) bytes += p.size();
        expect(bytes);
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (!progress.Step(static_cast<long long>(i), static_cast<long long>(pieces.size())))
                return PiecesRead::Stopped();
            piece(pieces[i]);
        }
        return end;
    };
}

class EditorPasteTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        ReleaseHeader();
        Extent(2, 2);
        Target(1, 2);
        form.StringGrid1.SetCell(1, 2, "old");
    }
};

// A block pasted into the editor goes into the grid as the menu's paste
// puts it, under the paste's box, whether it comes as the toolkit's UTF-16
// units or as UTF-8 bytes: lone line ends become rows, a character the code
// page lacks keeps its own text.
TEST_F(EditorPasteTest, ABlockGoesIntoTheGridAsTheMenusPastePutsIt) {
    const std::string utf8 = "東京\tabc\n\xF0\x9F\x98\x80\r①\tlast\r\n";
    const std::function<void(TForm1&)> pastes[] = {
        [&](TForm1& f) { f.PasteEditorBlock(std::u16string_view(Utf16Of(utf8))); },
        [&](TForm1& f) { f.PasteEditorBlock(std::string_view(utf8)); },
    };
    for (const auto& paste : pastes) {
        SetUp();
        platform.progressCaptions.clear();
        paste(form);
        EXPECT_EQ(platform.progressCaptions, std::vector<AnsiString>{Ansi(texts::Pasting)});
        EXPECT_EQ(platform.openProgressBoxes, 0);
        EXPECT_EQ(form.StringGrid1.Cell(1, 2), Ansi("東京"));
        EXPECT_EQ(form.StringGrid1.Cell(2, 2), "abc");
        EXPECT_EQ(form.StringGrid1.CellAt(1, 3).own, "\xF0\x9F\x98\x80");
        EXPECT_EQ(form.StringGrid1.Cell(1, 4), Ansi("①"));
        EXPECT_EQ(form.StringGrid1.Cell(2, 4), "last");
        EXPECT_EQ(form.DataCols, 3);
        EXPECT_EQ(form.DataRows, 5);
        const FormState byEditor = State();

        SetUp();
        const WorkResult<CellText> text = PastedTextOf(std::string_view(utf8), *platform.BeginProgress("read"));
        ASSERT_TRUE(text.IsDone());
        platform.clipboard = text.value().ansi;
        platform.clipboardOwn = text.value().own;
        form.Paste1Click();
        FormState byMenu = State();
        byMenu.clipboard = byEditor.clipboard;
        byMenu.clipboardOwn = byEditor.clipboardOwn;
        EXPECT_EQ(byMenu, byEditor);
    }
}

// The rule that tells a block is the same for every form a text comes in.
TEST(PastedBlockTest, ATabOrALineEndMakesABlockInEveryForm) {
    for (const char* text : {"a\tb", "a\rb", "a\nb", "\t", "東京\r\n"}) {
        EXPECT_TRUE(IsPastedBlock(std::string_view(text))) << text;
        EXPECT_TRUE(IsPastedBlock(std::u16string_view(Utf16Of(text)))) << text;
    }
    for (const char* text : {"", "abc", "東京 ①", "\xF0\x9F\x98\x80"}) {
        EXPECT_FALSE(IsPastedBlock(std::string_view(text))) << text;
        EXPECT_FALSE(IsPastedBlock(std::u16string_view(Utf16Of(text)))) << text;
    }
}

// UTF-16 units become the text a toolkit's UTF-8 would make of them: a
// surrogate without its other half is a "?", and a pair the megabyte's cut
// falls between stays one character.
TEST(PastedBlockTest, Utf16UnitsConvertAsTheToolkitsUtf8Would) {
    const std::u16string lone[] = {
        u"a\xD800"
        u"b",
        u"\xDC00", u"\xD83D"};
    for (const std::u16string& units : lone) EXPECT_NE(PastedTextOf(units).ansi.find('?'), AnsiString::npos);
    EXPECT_EQ(PastedTextOf(std::u16string_view(u"a\xD800"
                                               u"b"))
                  .ansi,
              "a?b");
    const std::u16string cut = std::u16string((1 << 20) - 1, u'a') + u"\U0001F600\r\n";
    FakePlatform platform;
    const WorkResult<CellText> pieces = PastedTextOf(std::u16string_view(cut), *platform.BeginProgress("p"));
    ASSERT_TRUE(pieces.IsDone());
    EXPECT_EQ(pieces.value().own, std::string((1 << 20) - 1, 'a') + "\xF0\x9F\x98\x80\r\n");
    EXPECT_EQ(pieces.value(), PastedTextOf(std::u16string_view(cut)));
    EXPECT_EQ(platform.progressSteps.size(), 2u);
}

// A text too long for the editor is converted a megabyte at a time under
// the paste's box, between the editor's text before and after it; only a
// text the code page cannot give back keeps its own, all three parts.
TEST_F(EditorPasteTest, ALongTextIsConvertedUnderTheBoxBetweenTheEditorsText) {
    const std::string middle = std::string((5 << 20) / 2, 'x') + "日本";
    const WorkResult<CellText> exact = form.LongEditorPaste("前", middle, "後");
    ASSERT_TRUE(exact.IsDone());
    EXPECT_EQ(exact.value().ansi, Ansi("前") + Utf8ToAnsi(middle) + Ansi("後"));
    EXPECT_FALSE(exact.value().HasOwnText());
    EXPECT_EQ(platform.progressCaptions, std::vector<AnsiString>{Ansi(texts::Pasting)});
    EXPECT_EQ(platform.progressSteps.size(), 3u);
    EXPECT_EQ(platform.openProgressBoxes, 0);

    for (const auto& [before, after] : {std::pair{"\xF0\x9F\x98\x80", ""}, std::pair{"", "¥"}}) {
        const WorkResult<CellText> own = form.LongEditorPaste(before, middle, after);
        ASSERT_TRUE(own.IsDone());
        EXPECT_EQ(own.value().own, before + middle + after);
    }
    // Stopped, the editor gets nothing.
    platform.stopAtStep = static_cast<long>(platform.progressSteps.size()) + 1;
    EXPECT_TRUE(form.LongEditorPaste("", middle, "").IsStopped());
}

// Another program's text that turns out to be a block part way: the bytes
// kept for the editor until the first tab or line end are let go, and the
// whole text is pasted into the grid once it has all come, a CR LF cut
// between two pieces included.
TEST_F(EditorPasteTest, AForeignTextThatBecomesABlockPartWayIsPastedIntoTheGrid) {
    // Done, with no bytes left for the editor.
    EXPECT_EQ(form.PasteForeignText(ReaderOf({"東", "京\t", "a\r", "\nb"})), ForeignPaste::Done());
    EXPECT_EQ(form.StringGrid1.Cell(1, 2), Ansi("東京"));
    EXPECT_EQ(form.StringGrid1.Cell(2, 2), "a");
    EXPECT_EQ(form.StringGrid1.Cell(1, 3), "b");
    EXPECT_EQ(form.DataRows, 4);
    EXPECT_EQ(platform.progressCaptions, std::vector<AnsiString>{Ansi(texts::Pasting)});
    EXPECT_EQ(platform.openProgressBoxes, 0);
}

// What is no block, or is not read, comes back for the editor and leaves
// the grid alone; a text cut off by its owner is not pasted at all.
TEST_F(EditorPasteTest, AForeignTextThatIsNoBlockComesBackForTheEditor) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        PiecesRead end;
        ForeignPaste pasted;
    };
    const PiecesRead ownerStopped = PiecesRead::Failed(PiecesFailure::OwnerStopped);
    const Case cases[] = {
        {"NoBlock", {"東", "京 ", "x"}, PiecesRead::Done(true), ForeignPaste::Done("東京 x")},
        {"NoText", {}, PiecesRead::Done(false), ForeignPaste::Done("")},
        {"NotReadThisWay",
         {"a\tb"},
         PiecesRead::Failed(PiecesFailure::NotThisWay),
         ForeignPaste::Failed(PiecesFailure::NotThisWay)},
        {"OwnerFailedInABlock", {"a\t", "b"}, ownerStopped, ForeignPaste::Failed(PiecesFailure::OwnerStopped)},
        {"OwnerFailedInNoBlock", {"a", "b"}, ownerStopped, ForeignPaste::Failed(PiecesFailure::OwnerStopped)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const FormState before = State();
        EXPECT_EQ(form.PasteForeignText(ReaderOf(c.pieces, c.end)), c.pasted);
        ExpectSameState(before, State());
        EXPECT_EQ(platform.openProgressBoxes, 0);
    }
}

// 中止 at any step of any of the editor's pastes leaves the grid as it was:
// while the text is converted or read, between that and the copy into
// cells, and during the copy.
TEST_F(EditorPasteTest, AStopAtEachStepLeavesTheGridAsItWas) {
    // Lines of a megabyte, so that each part takes several steps.
    std::string block;
    for (int line = 0; line < 3; ++line) block += "東京" + std::string(1 << 20, 'x') + "\tabc\n";
    std::vector<std::string> pieces;
    for (size_t from = 0; from < block.size(); from += 1 << 19) pieces.push_back(block.substr(from, 1 << 19));
    const std::u16string units = Utf16Of(block);
    const std::pair<const char*, std::function<void(TForm1&)>> pastes[] = {
        {"Utf16Block", [&](TForm1& f) { f.PasteEditorBlock(std::u16string_view(units)); }},
        {"Utf8Block", [&](TForm1& f) { f.PasteEditorBlock(std::string_view(block)); }},
        {"ForeignBlock",
         [&](TForm1& f) {
             const ForeignPaste pasted = f.PasteForeignText(ReaderOf(pieces));
             // Nothing comes back for the editor.
             EXPECT_FALSE(pasted.IsDone() && pasted.value());
         }},
    };
    for (const auto& [name, paste] : pastes) {
        SCOPED_TRACE(name);
        SetUp();
        platform.progressSteps.clear();
        platform.stopAtStep = -1;
        paste(form);
        const size_t steps = platform.progressSteps.size();
        EXPECT_GT(steps, 6u);
        EXPECT_EQ(form.DataRows, 5);
        for (size_t stopAt = 0; stopAt < steps; ++stopAt) {
            SCOPED_TRACE(stopAt);
            SetUp();
            platform.progressSteps.clear();
            platform.stopAtStep = static_cast<long>(stopAt);
            const FormState before = State();
            paste(form);
            ExpectSameState(before, State());
            EXPECT_TRUE(platform.messages.empty());
            EXPECT_EQ(platform.openProgressBoxes, 0);
        }
    }
}

// The menu's paste of another program's text, read a piece at a time as the
// window reads it from the X server: the text is pasted once it has all
// come; one whose owner stopped answering part way, or that the user
// stopped, is not pasted at all.
TEST(ForeignMenuPasteTest, OnlyAWholeTextIsPasted) {
    class ReadingPlatform : public FakePlatform {
    public:
        PieceReader reader;
        ClipboardRead ClipboardText(Progress& progress) override {
            if (std::optional<ClipboardRead> read = ReadPastedText(reader, progress)) return std::move(*read);
            return FakePlatform::ClipboardText(progress);
        }
    };
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        PiecesRead end;
        long stopAtStep;
        std::vector<std::string> rowAfter;  // columns 0 to 2 of row 2
    };
    const PiecesRead ownerStopped = PiecesRead::Failed(PiecesFailure::OwnerStopped);
    const Case cases[] = {
        {"Whole", {"a\t", "b"}, PiecesRead::Done(true), -1, {"", "a", "b"}},
        {"OwnerFailedInABlock", {"a\t", "b"}, ownerStopped, -1, {"", "old", ""}},
        {"OwnerFailedInOneText", {"a", "b"}, ownerStopped, -1, {"", "old", ""}},
        {"StoppedWhileRead", {"a\t", "b"}, PiecesRead::Done(true), 1, {"", "old", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadingPlatform platform;
        TForm1 form{platform};
        form.FormCreate();
        form.StringGrid1.SetCell(1, 2, "old");
        form.DataCols = 2;
        form.DataRows = 3;
        ClickCell(form, 1, 2);
        form.PopupMenu1.PopupComponent = GridComponent;
        platform.reader = ReaderOf(c.pieces, c.end);
        platform.stopAtStep = c.stopAtStep;
        form.Paste1Click();
        EXPECT_EQ(ReadRows(form, 3, 3)[2], c.rowAfter[0] + "|" + c.rowAfter[1] + "|" + c.rowAfter[2]);
        EXPECT_EQ(form.DataCols, c.rowAfter[2].empty() ? 2 : 3);
        EXPECT_EQ(platform.openProgressBoxes, 0);
    }
}

}  // namespace
}  // namespace gridtest
