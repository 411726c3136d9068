// The names every scene is opened by, and the build list order (index 0 opens at launch;
// the start-up scene opens index 1, the splash).
#pragma once

namespace scenes {

inline constexpr const char* Startup = "Start";  // build index 0: opened by the engine at launch
inline constexpr const char* Splash = "Splash";  // build index 1: opened by MainScene::LoadScene
inline constexpr const char* MainMenu = "Main Menu";
inline constexpr const char* LevelSelection = "LevelSelection";
inline constexpr const char* GamePlay = "Game Play";

}  // namespace scenes
