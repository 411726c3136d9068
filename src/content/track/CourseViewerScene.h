// Developer scenes that build a preset course and circle a camera high over its start: the grass
// circuit ("Course Viewer") and the snow and city loops. Not part of the game's flow.
#pragma once

#include "engine/core/Engine.h"

namespace ks::content {

inline constexpr const char* kCourseViewerScene = "Course Viewer";
inline constexpr const char* kCourseViewerSnowScene = "Course Viewer Snow";
inline constexpr const char* kCourseViewerCityScene = "Course Viewer City";

void RegisterCourseViewerScenes(Engine& engine);

}  // namespace ks::content
