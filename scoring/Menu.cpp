// The main menu: lifetime points, the entries they unlock, and the vibration switch.
#include "scoring/Menu.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

namespace {

struct Entry {
    std::int32_t from;                   ///< "Point" at least
    platform::ObjectRef Menu::*entry;
};

constexpr std::array<Entry, 4> kEntries = {{
    {2000, &Menu::s2},
    {6000, &Menu::s3},
    {12000, &Menu::s4},
    {20000, &Menu::s5},
}};

}  // namespace

void Menu::onStart() {
    const std::int32_t points = platform::store().get("Point");
    TotalLabel.setText(std::to_string(points) + " Point");
    // Entries are only ever shown; the scene keeps the locked ones hidden.
    for (const Entry& e : kEntries)
        if (points >= e.from) (this->*e.entry).show();
    viveON.setShown(platform::store().get("vive") == 0);
}

void Menu::TappedON() {
    viveON.hide();
    platform::store().set("vive", 1);
    platform::store().save();
}

void Menu::TappedOFF() {
    viveON.show();
    platform::store().set("vive", 0);
    platform::store().save();
}

void Menu::describe(platform::ClassBuilder<Menu>& c) {
    c.field("TotalLabel", &Menu::TotalLabel)
        .field("s2", &Menu::s2)
        .field("s3", &Menu::s3)
        .field("s4", &Menu::s4)
        .field("s5", &Menu::s5)
        .field("viveON", &Menu::viveON)
        .handler("TappedON", &Menu::TappedON)
        .handler("TappedOFF", &Menu::TappedOFF);
}

}  // namespace game
