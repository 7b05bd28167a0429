#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/CellText.h"
#include "base/Platform.h"
#include "edit/PastedUtf8.h"

// The texts pasted into the open editor of one cell.

// A text too long for the editor, as UTF-8 bytes, put between the editor's
// text before and after it: the cell's text, converted a megabyte at a
// time, each a step of `progress`. Only a text the code page cannot give
// back exactly keeps its own, the three parts as they came.
WorkResult<CellText> LongEditorText(std::string_view before, std::string_view utf8, std::string_view after,
                                    Progress& progress);

// Another program's text as it comes, a piece at a time: whether it is a
// block is known only once a tab or a line end comes (IsBlockText). Until
// then the bytes are kept for the editor; from then on only the text being
// made for the grid, so that a block of any size is never held twice.
class ForeignEditorText {
public:
    // Every piece, the grid's text included, is converted a step of
    // `progress` at a time when the text has to move.
    explicit ForeignEditorText(Progress& progress) : progress_(progress) {}
    // About how many bytes will come, as the owner says before the first.
    void Expect(std::size_t bytes);
    void Append(std::string_view piece);
    bool IsBlock() const { return isBlock_; }
    // The block's text for the grid, once every piece has come.
    WorkResult<CellText> TakeBlock() { return block_.Finish(); }
    // The bytes for the editor, when the text is no block.
    std::string TakeBytes() { return std::move(bytes_); }

private:
    Progress& progress_;
    PastedUtf8Stream block_;
    std::string bytes_;
    bool isBlock_ = false;
};
