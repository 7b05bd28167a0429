/*
 * Checks the two diagnostic handlers of TForm1: one fills the grid with running numbers and
 * reports the extent, the other reports sample cells, the extent and the current position as
 * messages. The fixture creates the form on a fake platform that collects the messages, so the
 * tests compare their texts and order.
 */
#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "app/Form1.h"

namespace {

class DiagnosticsTest : public ::testing::Test {
protected:
    // Declared before the form because members are built in this order and the form's constructor
    // takes the platform.
    FakePlatform platform;
    TForm1 form{platform};
    void SetUp() override { form.FormCreate(); }
};

TEST_F(DiagnosticsTest, FillNumbersEveryCellDownEachColumnAndReportsTheExtent) {
    // Values that differ from a fresh form, so that the checks below can tell a reset from a field
    // left alone.
    form.BomFlag = 1;
    form.CurCol = 4;
    form.CurRow = 7;
    form.FileName = "/tmp/a.csv";
    form.RowClipValid = 1;

    form.Button1Click();

    EXPECT_EQ(form.StringGrid1.Cell(0, 0), "1");  // the fixed header row too
    EXPECT_EQ(form.StringGrid1.Cell(0, 29), "30");
    EXPECT_EQ(form.StringGrid1.Cell(1, 0), "31");
    // Numbers run down each column of 30 rows, so a cell holds column * 30 + row + 1: here 19 * 30
    // + 29 + 1 = 600.
    EXPECT_EQ(form.StringGrid1.Cell(19, 29), "600");
    EXPECT_EQ(form.DataCols, 20);
    EXPECT_EQ(form.DataRows, 30);
    EXPECT_EQ(form.BomFlag, 0);
    EXPECT_EQ(platform.messages, (std::vector<AnsiString>{"20 nowcol", "30 nowrow"}));
    // Nothing else moves.
    EXPECT_EQ(form.CurCol, 4);
    EXPECT_EQ(form.CurRow, 7);
    EXPECT_EQ(form.FileName, "/tmp/a.csv");
    EXPECT_EQ(form.Caption, "kelvoran");
    EXPECT_EQ(form.StringGrid1.ColWidth(0), 72);
    EXPECT_EQ(form.RowClipValid, 1);
}

TEST_F(DiagnosticsTest, ReportAfterFillShowsSevenMessagesInOrder) {
    form.Button1Click();
    // The fill has already left two messages, which would otherwise come before the report's
    // seven.
    platform.messages.clear();

    form.Button2Click();

    // The sample cells follow from the fill: 14 * 30 + 1 + 1 = 422 and 15 * 30 + 1 + 1 = 452.
    EXPECT_EQ(platform.messages, (std::vector<AnsiString>{
                                     "31",
                                     "422 [14][1]",
                                     "452 [15][1]",
                                     "20" + Ansi(" nowcol 列数"),
                                     "30" + Ansi(" nowrow 行数"),
                                     "0 StringGrid1->Col _ 1 StringGrid1->Row Button2test",
                                     "0 imacol _ 1 imarow Button2test",
                                 }));
}

TEST_F(DiagnosticsTest, ReportOnAnEmptyGridStartsCountsAtZeroAndChangesNothing) {
    form.Button2Click();
    // Stops the test here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(platform.messages.size(), 7u);
    // Empty cells add no text, so the first message is empty and the second keeps just its label.
    EXPECT_EQ(platform.messages[0], "");
    EXPECT_EQ(platform.messages[1], " [14][1]");
    EXPECT_EQ(platform.messages[3], "0" + Ansi(" nowcol 列数"));
    EXPECT_EQ(platform.messages[4], "0" + Ansi(" nowrow 行数"));
    EXPECT_EQ(form.DataCols, 0);
}

}  // namespace
