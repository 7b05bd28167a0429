/*
 * Checks the form's state right after FormCreate, and two handlers that act on that state: the
 * clipboard reset and the exit. The fixture builds a form on a fake platform and runs FormCreate
 * before each test body. Results are read back from the form's public members and from what the
 * fake recorded, such as messages, questions and close requests.
 */
#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "app/Form1.h"
#include "base/UserTexts.h"

namespace {

class FormCreateTest : public ::testing::Test {
protected:
    // Declared before the form, since members are built in declaration order and the form's
    // constructor takes the platform.
    FakePlatform platform;
    TForm1 form{platform};
    void SetUp() override { form.FormCreate(); }
};

TEST_F(FormCreateTest, GridIsTwentyByThirtyEmptyWithFixedHeader) {
    const TStringGrid& g = form.StringGrid1;
    EXPECT_EQ(g.ColCount(), 20);
    EXPECT_EQ(g.RowCount(), 30);
    EXPECT_EQ(g.FixedRows(), 1);
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 30; ++r) ASSERT_EQ(g.Cell(c, r), "") << c << "," << r;
    EXPECT_EQ(g.ColWidth(0), 72);
    for (int c = 1; c < 20; ++c) EXPECT_EQ(g.ColWidth(c), 64) << c;
}

TEST_F(FormCreateTest, CurrentCellAndTargetCellStartBelowTheHeader) {
    EXPECT_EQ(form.StringGrid1.Col(), 0);
    EXPECT_EQ(form.StringGrid1.Row(), 1);
    EXPECT_EQ(form.CurCol, 0);
    EXPECT_EQ(form.CurRow, 1);
}

// What a user meets at start: the button captions, a drop strip that takes
// files, and the check boxes as the window stores them.
TEST_F(FormCreateTest, CaptionsDropStripAndOptionsAtStart) {
    EXPECT_EQ(form.Caption, "kelvoran");
    EXPECT_EQ(form.Button3.Caption, Ansi(texts::HeaderReleaseButton));
    EXPECT_EQ(form.Button4.Caption, "clear 20x30");
    EXPECT_TRUE(form.ListBoxAcceptsFiles);
    EXPECT_TRUE(form.PopupMenu1.AutoPopup);
    // The stored check box states are not touched.
    EXPECT_FALSE(form.CheckBox1.Checked);
    EXPECT_TRUE(form.CheckBox2.Checked);
    EXPECT_FALSE(form.CheckBox3.Checked);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(FormCreateTest, EmptiesCellsLeftFromBefore) {
    // Texts put into the grid before creation, row 0 included, are gone.
    FakePlatform p;
    // The fixture's form has already been through FormCreate, so a second one is needed whose grid
    // can be filled first.
    TForm1 f{p};
    f.StringGrid1.SetCell(0, 0, "header");
    // Indexes start at 0, so (19, 29) is the last cell of 20 by 30, the corner opposite (0, 0).
    f.StringGrid1.SetCell(19, 29, "last");
    f.FormCreate();
    EXPECT_EQ(f.StringGrid1.Cell(0, 0), "");
    EXPECT_EQ(f.StringGrid1.Cell(19, 29), "");
}

TEST_F(FormCreateTest, ResetClipBuffersEmptiesBothClipboardsButNotTheSpares) {
    for (auto& t : form.RowClip) t = "r";
    for (auto& t : form.ColClip) t = "c";
    form.RowClipValid = 1;
    form.ColClipValid = 1;
    form.Memo2.Lines = {"a\tb"};

    form.ResetClipBuffers();

    for (int c = 0; c < 20; ++c) EXPECT_EQ(form.RowClip[c], "") << c;
    for (int r = 0; r < 30; ++r) EXPECT_EQ(form.ColClip[r], "") << r;
    // Index 20 is one past the last grid column, and 30 below one past the last row: the reset
    // must stop at the grid's size.
    EXPECT_EQ(form.RowClip[20], "r");
    EXPECT_EQ(form.ColClip[30], "c");
    EXPECT_EQ(form.RowClipValid, 0);
    EXPECT_EQ(form.ColClipValid, 0);
    EXPECT_TRUE(form.Memo2.Lines.empty());
}

TEST_F(FormCreateTest, ExitClosesWithoutAQuestion) {
    form.StringGrid1.SetCell(2, 3, "unsaved");
    // The extent just covers cell (2, 3): 2 + 1 columns and 3 + 1 rows.
    form.DataCols = 3;
    form.DataRows = 4;
    form.Exit1Click();
    EXPECT_EQ(platform.closeRequests, 1);
    EXPECT_TRUE(platform.questions.empty());
    EXPECT_TRUE(platform.messages.empty());
}

}  // namespace
