#pragma once

#include <string>

namespace engine::web {

// Tells the page (page.js) the language the game shows, whenever it differs from the last one
// told: the page's own words (the motion button, a message over the game) follow it, and the
// page keeps it for the loading screen of the next visit.
void TellPageLanguage(const std::string& language);

}  // namespace engine::web
