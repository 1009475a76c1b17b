// What a front end adds to the settings dialog beyond the phone's switches: the desktop puts
// progress export and import and its reduced-motion switch there. Each extra is a small button in
// a row above the dialog's own buttons; pressing it runs the action, whose answer becomes the
// button's title (a short, localised result such as "Saved"). The phone build adds none.
#pragma once
#include <functional>
#include <string>
#include <vector>

class PauseLayer;

// The extras' tags among the dialog's buttons, in the order given.
inline constexpr int kSettingsExtraFirstTag = 100;

struct SettingsExtra {
  std::function<std::string()> title;                 // the title as things stand now
  std::function<std::string(PauseLayer&)> action;     // what pressing does; the title it leaves
};

void setSettingsExtras(std::vector<SettingsExtra> extras);
const std::vector<SettingsExtra>& settingsExtras();

// Adds the row of extras to an open settings dialog (PauseLayer calls it once it is built).
void addSettingsExtras(PauseLayer& dialog);
