// Sharing a text from the window backend: the system's share sheet on a phone, the clipboard on
// a desktop (where there is no share sheet to speak of).
#pragma once

#include <string>

#include "engine/platform/Application.h"

namespace ks {

Application::ShareResult ShareWithPlatform(const std::string& subject, const std::string& body);

}  // namespace ks
