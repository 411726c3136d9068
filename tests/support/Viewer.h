// Stands in for the window's renderer in the content tests and the benchmarks (the engine's and the
// kit's own tests, held to their layers, keep a copy): an engine with one is watched, so it
// does the work that only a picture needs (a camera keeping its view clear, far levels of detail,
// a rider's lean, the course cut into cells), as a window's frame does.
#pragma once

#include "engine/core/EngineModule.h"

namespace ks {

struct Viewer : EngineModule {
    bool presents() const override { return true; }
};

}  // namespace ks
