/*
 * Renders the registry's contents as a markdown table and moves that text in and out of a
 * document, where it sits between two marker strings. components() builds one row per registered
 * name, in the sorted order that Registry::names() gives, while extract() and splice() find the
 * section by the same marker test. They work on strings in memory, so reading and writing the
 * document is up to the caller.
 */
#include "platform/core/reference.h"

#include "platform/core/registry.h"

namespace eng::reference {

namespace {

std::string kindName(const FieldInfo& f) {
    switch (f.kind) {
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "float";
        case FieldKind::String: return "text";
        case FieldKind::Vec2: return "Vec2";
        case FieldKind::Vec3: return "Vec3";
        case FieldKind::Color: return "Color";
        case FieldKind::Object: return "object";
        case FieldKind::ComponentRef: {
            // The target is looked up by C++ type and shown under its registered name, which is
            // the name scene files use. A type that is not registered shows as "ref ?".
            const TypeInfo* target = Registry::instance().find(f.refType);
            return "ref " + (target ? target->name : std::string("?"));
        }
        case FieldKind::Sprite: return "sprite";
        case FieldKind::Clip: return "sound";
        case FieldKind::Asset: return "asset";
        case FieldKind::ObjectList: return "objects";
        case FieldKind::SpriteList: return "sprites";
    }
    return "?";
}

}  // namespace

std::string components() {
    std::string out =
        "Every registered component, its fields (with the kind of value each takes, see *Field "
        "values*) in the order they are registered, and its operations (run by name by the "
        "scheduler and by buttons). A `ref T` field takes the id of an object carrying a `T`.\n\n"
        "| component | fields | operations |\n|---|---|---|\n";
    const Registry& r = Registry::instance();
    for (const std::string& name : r.names()) {
        const TypeInfo* t = r.find(name);
        std::string fields, ops;
        for (const FieldInfo& f : t->fields) fields += (fields.empty() ? "" : ", ") + ("`" + f.name + "` " + kindName(f));
        for (const auto& [op, fn] : t->ops) ops += (ops.empty() ? "" : ", ") + ("`" + op + "`");
        out += "| `" + name + "` | " + (fields.empty() ? "none" : fields) + " | " + (ops.empty() ? "none" : ops) + " |\n";
    }
    return out;
}

std::optional<std::string> extract(const std::string& doc) {
    size_t b = doc.find(kBegin), e = doc.find(kEnd);
    if (b == std::string::npos || e == std::string::npos || e < b) return std::nullopt;
    b += std::string(kBegin).size();
    // splice() puts one line break after the begin marker. Skipping it here makes extract() return
    // exactly the section that was spliced in, so the two can be compared as they are.
    if (b < doc.size() && doc[b] == '\n') ++b;
    return doc.substr(b, e - b);
}

bool splice(std::string& doc, const std::string& section) {
    size_t b = doc.find(kBegin), e = doc.find(kEnd);
    if (b == std::string::npos || e == std::string::npos || e < b) return false;
    b += std::string(kBegin).size();
    // No line break is added before the end marker, so `section` must bring its own. The text from
    // components() does, since each row ends in one.
    doc = doc.substr(0, b) + "\n" + section + doc.substr(e);
    return true;
}

}  // namespace eng::reference
