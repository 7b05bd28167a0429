#pragma once

#include <stdexcept>
#include <string_view>

// The stored places of the window's controls, in pixels of the panel (of
// the client area for Memo3): left, top, width, height, and whether the
// control shows. The window places them from here, its layout test checks
// them, and the end-to-end driver reads this file to click them.
struct StoredPlace {
    const char* name;
    int left, top, width, height;
    bool shown;
};

// clang-format off
inline constexpr StoredPlace StoredPlaces[] = {
    {"Label1",    640,  40, 143,  12, true},
    {"CheckBox1", 496,  40,  65,  17, false},
    {"Button1",   448,  32,  41,  25, false},
    {"Button2",   384,  32,  57,  25, false},
    {"CheckBox2",  80,  40,  41,  17, true},
    {"Button3",     8,  32,  65,  25, true},
    {"Button4",   312,  32,  65,  25, true},
    {"ListBox1",    1,   1, 792,  32, true},
    {"CheckBox3", 120,  40,  65,  17, true},
    {"Edit1",     552,   8,  73,  20, false},
    {"Button5",   184,  32,  57,  25, true},
    {"Button6",   248,  32,  57,  25, true},
    {"Memo1",     712,   8,  65,  25, false},
    {"Memo2",     632,   8,  65,  25, false},
    {"Memo3",     128, 152,  90, 193, false},
};
// clang-format on

inline const StoredPlace& StoredPlaceOf(std::string_view name) {
    for (const StoredPlace& place : StoredPlaces)
        if (name == place.name) return place;
    throw std::logic_error("no stored place for a control");
}
