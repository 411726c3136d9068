#include "engine/app/GraphicsDriverPreload.h"

#include <cstdlib>
#include <string>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#include <link.h>
#define KS_PRELOAD_MESA 1
#endif

namespace ks {

GraphicsDriverPreload::GraphicsDriverPreload() {
#ifdef KS_PRELOAD_MESA
    // A driver path or a GL vendor chosen on purpose is followed; a guess here could only be wrong.
    if (const char* chosen = std::getenv("LIBGL_DRIVERS_PATH"); chosen && *chosen) return;
    if (const char* vendor = std::getenv("__GLX_VENDOR_LIBRARY_NAME");
        vendor && *vendor && std::string(vendor) != "mesa")
        return;
    worker_ = std::thread([this] {
        // Mesa's GLX, which the GL dispatch library loads for an X screen Mesa drives.
        void* glx = dlopen("libGLX_mesa.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (!glx) return;
        handles_.push_back(glx);
        // Its drivers sit in dri/ beside it. Mesa builds every one of them into one file under
        // many names (a hardware driver is the same file as swrast), so loading one name loads
        // the file whichever driver the screen needs. The flags are the ones Mesa opens it with.
        link_map* map = nullptr;
        if (dlinfo(glx, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return;
        std::string path = map->l_name;
        const auto slash = path.rfind('/');
        if (slash == std::string::npos) return;
        path.replace(slash, std::string::npos, "/dri/swrast_dri.so");
        if (void* driver = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL)) handles_.push_back(driver);
    });
#endif
}

GraphicsDriverPreload::~GraphicsDriverPreload() {
    if (worker_.joinable()) worker_.join();
#ifdef KS_PRELOAD_MESA
    for (auto it = handles_.rbegin(); it != handles_.rend(); ++it) dlclose(*it);
#endif
}

}  // namespace ks
