// Component registry: type names to factories, fields and named operations.
#include "platform/core/registry.h"

namespace eng {

Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

TypeInfo& Registry::add(const std::string& name, std::type_index type) {
    // A second registration under the same name replaces the first (registrations run at
    // static initialisation, before anything holds on to the old entry).
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    TypeInfo& ref = *info;
    auto old = byName_.find(name);
    if (old != byName_.end()) {
        auto t = byType_.find(old->second->type);
        if (t != byType_.end() && t->second == old->second.get()) byType_.erase(t);
    }
    byName_[name] = std::move(info);
    byType_[type] = &ref;
    return ref;
}

const TypeInfo* Registry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    out.reserve(byName_.size());
    for (auto& [name, info] : byName_) out.push_back(name);
    return out;
}

}  // namespace eng
