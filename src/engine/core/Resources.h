// Loadable resources by path ("Environments/env1", "Ad ids"): a registry from path to a factory
// or to data. Content registers them at start-up; an unknown path gives an empty result.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace ks {

class Resources {
  public:
    template <typename T>
    static void Register(const std::string& path, std::function<std::shared_ptr<T>()> factory) {
        Entries()[path] = {typeid(T),
                           [f = std::move(factory)] { return std::static_pointer_cast<void>(f()); }};
    }
    template <typename T>
    static void RegisterData(const std::string& path, T value) {
        auto shared = std::make_shared<T>(std::move(value));
        Register<T>(path, [shared] { return shared; });
    }
    // Null when nothing of that type is registered under the path.
    template <typename T>
    static std::shared_ptr<T> Load(const std::string& path) {
        auto it = Entries().find(path);
        if (it == Entries().end() || it->second.type != typeid(T)) return nullptr;
        return std::static_pointer_cast<T>(it->second.make());
    }
    static bool Has(const std::string& path) { return Entries().count(path) != 0; }
    static void Clear() { Entries().clear(); }

  private:
    struct Entry {
        std::type_index type = typeid(void);
        std::function<std::shared_ptr<void>()> make;
    };
    static std::map<std::string, Entry>& Entries() {
        static std::map<std::string, Entry> entries;
        return entries;
    }
};

}  // namespace ks
