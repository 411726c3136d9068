// The GL driver loaded ahead of the window: let go again when no window takes it, and left alone
// when the player has chosen another GL vendor. (Every window test opens its window after one.)
#include "engine/app/GraphicsDriverPreload.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

namespace ks {
namespace {

bool Loaded(const char* library) {
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

const char* const kMesaGlx = "libGLX_mesa.so.0";

TEST(GraphicsDriverPreload, WhatNoWindowTookIsLetGoAndAnotherVendorIsLeftAlone) {
    if (Loaded(kMesaGlx)) GTEST_SKIP() << "a window opened earlier in this process holds the driver";
    { GraphicsDriverPreload preload; }
    EXPECT_FALSE(Loaded(kMesaGlx));

    ::setenv("__GLX_VENDOR_LIBRARY_NAME", "nvidia", 1);
    {
        GraphicsDriverPreload preload;
        // No worker was started, so nothing can be loading meanwhile.
        EXPECT_FALSE(Loaded(kMesaGlx));
    }
    ::unsetenv("__GLX_VENDOR_LIBRARY_NAME");
}

}  // namespace
}  // namespace ks
