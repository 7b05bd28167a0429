#pragma once

// How a CSV file's bytes stand for its text. A load reads UTF-8 (a mark in
// front is noticed and passed over) or Shift-JIS, the grid's own code page;
// a save writes one of the three.
enum class FileEncoding {
    Utf8WithMark,  // UTF-8 with the byte-order mark EF BB BF in front
    Utf8,
    ShiftJis,  // code page 932, which has no mark
};

constexpr bool IsUtf8(FileEncoding encoding) { return encoding != FileEncoding::ShiftJis; }

// The encoding the window's two boxes choose: "utf8" ticked gives UTF-8,
// with the mark unless "BOMなし" is ticked; unticked gives Shift-JIS.
constexpr FileEncoding EncodingOfBoxes(bool utf8Ticked, bool noMarkTicked) {
    if (!utf8Ticked) return FileEncoding::ShiftJis;
    return noMarkTicked ? FileEncoding::Utf8 : FileEncoding::Utf8WithMark;
}
