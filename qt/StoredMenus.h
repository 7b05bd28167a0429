#pragma once

#include "app/Form1.h"
#include "base/UserTexts.h"

// The window's menus as stored: each item's name, its text ("-" for a
// separator line), whether it shows, and the handler it runs. The window
// builds its menus from here, and the end-to-end driver reads this file to
// reach an item with the arrow keys, which skip separators and hidden
// items. The layout test holds the stored order on its own, so that a
// change here that it does not expect fails it.
struct StoredMenuItem {
    const char* name;
    const char* caption;
    bool shown;
    void (TForm1::*handler)();
};

// clang-format off
inline const StoredMenuItem StoredFileMenu[] = {
    {"Open1",     texts::OpenSchemaItem, false, &TForm1::Open1Click},
    {"OPENUTF81", texts::OpenItem,       true,  &TForm1::OPENUTF81Click},
    {"Save1",     texts::SaveOverItem,   true,  &TForm1::Save1Click},
    {"newsave1",  texts::SaveNewItem,    true,  &TForm1::newsave1Click},
    {"Exit1",     texts::ExitItem,       true,  &TForm1::Exit1Click},
};

inline const StoredMenuItem StoredPrintMenu[] = {
    {"PrintSetup1", texts::PageSetupItem, false, &TForm1::PrintSetup1Click},
    {"Print1",      texts::PrintItem,     true,  &TForm1::Print1Click},
};

// The grid's context menu.
inline const StoredMenuItem StoredPopupMenu[] = {
    {"Undo1",         texts::UndoItem,         false, nullptr},
    {"Redo1",         texts::RedoItem,         false, nullptr},
    {"N3",            "-",                     true,  nullptr},
    {"Cut1",          texts::CutItem,          true,  &TForm1::Cut1Click},
    {"Copy1",         texts::CopyItem,         true,  &TForm1::Copy1Click},
    {"Paste1",        texts::PasteItem,        true,  &TForm1::Paste1Click},
    {"N2",            "-",                     true,  nullptr},
    {"Find1",         texts::FindItem,         false, nullptr},
    {"Replace1",      texts::ReplaceItem,      false, nullptr},
    {"GoTo1",         texts::GoToItem,         false, nullptr},
    {"N1",            "-",                     true,  nullptr},
    {"gyousonyu1",    texts::InsertRowItem,    true,  &TForm1::gyousonyu1Click},
    {"retusonyu1",    texts::InsertColumnItem, true,  &TForm1::retusonyu1Click},
    {"N4",            "-",                     true,  nullptr},
    {"gyoukiritori1", texts::CutRowItem,       true,  &TForm1::gyoukiritori1Click},
    {"gyoukopi1",     texts::CopyRowItem,      true,  &TForm1::gyoukopi1Click},
    {"gyouharituke1", texts::PasteRowItem,     true,  &TForm1::gyouharituke1Click},
    {"N5",            "-",                     true,  nullptr},
    {"retukiritori1", texts::CutColumnItem,    true,  &TForm1::retukiritori1Click},
    {"retukopi1",     texts::CopyColumnItem,   true,  &TForm1::retukopi1Click},
    {"retuharituke1", texts::PasteColumnItem,  true,  &TForm1::retuharituke1Click},
    {"N6",            "-",                     true,  nullptr},
    {"returenban1",   texts::NumberColumnItem, true,  &TForm1::returenban1Click},
};
// clang-format on
