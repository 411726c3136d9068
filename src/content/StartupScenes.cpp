#include "content/StartupScenes.h"

namespace ks::content {

void RegisterStartupScenes(Engine&) {}

}  // namespace ks::content
