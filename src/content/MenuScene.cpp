#include "content/MenuScene.h"

namespace ks::content {

void RegisterMenuScene(Engine&) {}

}  // namespace ks::content
