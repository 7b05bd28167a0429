#pragma once

#include <string>
#include <vector>

#include "base/Texts.h"

// The state the form keeps for its controls. The window shows it and feeds
// the user's clicks back into it; the handlers read and write it directly.

struct TCheckBox {
    bool Checked = false;
};

struct TButton {
    AnsiString Caption;
};

// A multi-line text control; the hidden memos are the program's working
// buffers (Memo2 builds row and column clipboard text, Memo3 is the print
// buffer).
struct TMemo {
    std::vector<AnsiString> Lines;
    int Width = 0;
    int Height = 0;
};

struct TPopupMenu {
    bool AutoPopup = true;
    // Class name of the control the menu was last opened on, "" when none.
    std::string PopupComponent;
};

// The class name the grid gives PopupComponent when the menu opens on it.
inline constexpr const char* GridComponent = "TStringGrid";
