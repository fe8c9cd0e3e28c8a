// Scene files: reading and checking (format in docs/scene-format.md).
//
// The whole file is checked before a SceneDesc is handed out, so a faulty scene is never
// half-instantiated. Two passes over the JSON: the first collects every id (objects and
// templates, at any depth) with the component types of its object, so that the second,
// which builds the descriptions, can check references wherever they point, and report every
// fault in file order. Nothing here throws to the caller.
#include "platform/core/scene.h"
#include "platform/core/text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>

#include "platform/core/assets.h"
#include "platform/frontend.h"

namespace eng {

namespace {

using json = nlohmann::ordered_json;

// A root has depth 0, so a chain of 65 nested objects is accepted and the 66th is a fault. Both
// passes recurse once per level, and this bounds that recursion.
constexpr int kMaxDepth = 64;

std::string typeName(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        // Whole and fractional literals are told apart by how they are written. A 3.0 is
        // number_float, so an Int field refuses it with "got a number" although its value is
        // whole.
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a text";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "an unusable value";
    }
}

std::string q(const std::string& s) { return eng::quoted(s); }

// Text values of engine components that only take a few words.
const std::vector<std::string>* allowedWords(const std::string& component, const std::string& field) {
    // The lists are static because callers get a pointer to them. A null result means that the
    // field takes any text.
    static const std::vector<std::string> shapes{"box", "circle"};
    static const std::vector<std::string> fills{"none", "horizontal"};
    if (component == "Collider" && field == "shape") return &shapes;
    if (component == "Image" && field == "fillMethod") return &fills;
    return nullptr;
}

// Numbers of engine components whose absurd values would stall or exhaust the game (a burst
// of a billion particles) rather than just look wrong.
struct Range {
    // Both ends belong to the range.
    double min, max;
};
// Null means no limit. For a Vec2 field such as opaqueMin the range applies to each of its two
// numbers, not to the pair.
const Range* allowedRange(const std::string& component, const std::string& field) {
    static const Range particles{0, 10000};
    static const Range unitBox{0, 1};
    if (component == "ParticleSystem" && (field == "burst" || field == "rate")) return &particles;
    if (component == "SpriteRenderer" && (field == "opaqueMin" || field == "opaqueMax")) return &unitBox;
    return nullptr;
}

// Whole values print without a decimal point, so a limit reads "10000". The bound of 1e15 keeps
// the conversion to long long defined; larger values and fractions go through the stream, which
// keeps six significant digits (1234567.5 gives 1.23457e+06).
std::string text(double d) {
    if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    std::ostringstream s;
    s << d;
    return s.str();
}

// An empty result means the value is allowed. With the range 0 to 10000, a value of 10000 passes
// and 10001 gives "expected a value from 0 to 10000, got 10001".
std::string outOfRange(const Range& r, double value) {
    if (value >= r.min && value <= r.max) return {};
    return "expected a value from " + text(r.min) + " to " + text(r.max) + ", got " + text(value);
}

struct IdInfo {
    // Points into the JSON tree that run() parsed, so it holds as long as that tree lives and is
    // not changed. object() compares this address with its own node to tell the first user of an
    // id from a later duplicate.
    const json* node = nullptr;         // the object that first carries the id
    std::string path;
    std::vector<std::string> components;  // its component types
};

// One Checker serves one text. run() moves the collected faults out, but ids_ stays filled with
// pointers into the JSON of that run, so each text needs a new Checker.
class Checker {
public:
    Checker(std::string file, bool lenientAssets) : file_(std::move(file)), lenientAssets_(lenientAssets) {}

    // Returns with both `scene` and `partial` null when the text is not JSON or its root is not an
    // object. Once the second pass has run, one of the two is set, depending on whether there were
    // faults.
    LoadResult run(const std::string& text) {
        LoadResult out;
        json root;
        try {
            root = json::parse(text);
        } catch (const json::parse_error& e) {
            fault("", syntaxMessage(text, e));
            out.faults = std::move(faults_);
            return out;
        }
        yieldToPage();  // in a browser the page draws between the text's parse and its objects
        auto scene = std::make_shared<SceneDesc>();
        scene->file = file_;
        if (!root.is_object()) {
            fault("", "the file must hold one JSON object, not " + typeName(root));
            out.faults = std::move(faults_);
            return out;
        }

        // Pass 1: ids.
        for (const char* list : {"objects", "templates"}) {
            // This order, not the file's, decides who owns an id. If a template and an object
            // share one, the object counts as its first user and the template is reported, even
            // when "templates" stands first in the file.
            auto it = root.find(list);
            // A list of the wrong type is passed over in silence, because the second pass reports
            // it. Reporting here as well would give the same fault twice.
            if (it == root.end() || !it->is_array()) continue;
            std::string prefix = std::string(list) == "templates" ? "templates" : "";
            for (size_t i = 0; i < it->size(); ++i) collectIds((*it)[i], prefix, i, 0);
        }

        // Pass 2: everything else.
        for (auto& [key, value] : root.items()) {
            if (key == "name") {
                if (value.is_string()) scene->name = value.get<std::string>();
                else fault("", "name: expected a text, got " + typeName(value));
            } else if (key == "notes") {
                // free text for the next editor
            } else if (key == "objects" || key == "templates") {
                if (!value.is_array()) {
                    fault("", key + ": expected a list of objects, got " + typeName(value));
                    continue;
                }
                auto& into = key == "objects" ? scene->objects : scene->templates;
                std::string prefix = key == "templates" ? "templates" : "";
                for (size_t i = 0; i < value.size(); ++i) {
                    yieldToPage();  // and between objects, once a step has taken long
                    // The description is added even when object() found faults in it. Positions
                    // then match the file's list, and the partial scene keeps what could be read.
                    into.push_back(object(value[i], prefix, i, 0));
                }
            } else {
                fault("", "unknown key " + q(key) + " (expected name, notes, objects, templates)");
            }
        }

        out.faults = std::move(faults_);
        out.missingAssets = std::move(missing_);
        // The test looks at out.faults because faults_ has just been moved from. Missing assets
        // noted under leniency do not count as faults, so such a scene is still handed out.
        if (out.faults.empty()) out.scene = std::move(scene);
        else out.partial = std::move(scene);
        return out;
    }

private:
    std::string file_;
    // Lenient: a missing asset is listed in missing_ and its field kept (the game draws or
    // plays nothing there) instead of refusing the scene.
    bool lenientAssets_ = false;
    std::vector<LoadResult::Missing> missing_;
    // A side channel from asset() to component(): asset() fills this pair instead of returning a
    // fault, and component() turns it into one entry of missing_ and clears it. A field thus
    // yields at most one entry, for its first missing asset.
    std::string missingWhy_;    // the missing asset of the field being read, lenient only
    std::string missingAsset_;  // and its path
    std::vector<std::string> faults_;
    // Filled by the first pass and only read by the second. Objects and templates share it, so an
    // id must be unique across both lists.
    std::map<std::string, IdInfo> ids_;

    // An empty path marks a fault of the file as a whole, and the line then goes straight from the
    // file name to the message.
    void fault(const std::string& path, const std::string& what) {
        std::string line = file_ + ": ";
        if (!path.empty()) line += path + ": ";
        line += what;
        // Every text from the file is quoted above; a line break from anywhere else (a library's
        // message) is written out too, so the fault stays one line.
        for (size_t at = line.find_first_of("\r\n"); at != std::string::npos; at = line.find_first_of("\r\n", at))
            line.replace(at, 1, line[at] == '\n' ? "\\n" : "\\r");
        faults_.push_back(std::move(line));
    }

    static std::string syntaxMessage(const std::string& text, const json::parse_error& e) {
        size_t upTo = std::min<size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        int line = 1, column = 1;
        for (size_t i = 0; i < upTo; ++i) {
            if (text[i] == '\n') { ++line; column = 1; }
            else ++column;
        }
        // nlohmann's text reads "[json.exception.parse_error.101] parse error at line L, column C: why".
        std::string why = e.what();
        // The library's own prefix and position are cut off, since the position is given again
        // below. The cut falls after the ": " that follows "column", or after the first ": " when
        // there is no such word; a message without any is kept whole.
        auto cut = why.find(": ");
        if (cut != std::string::npos && why.find("column") != std::string::npos) {
            auto col = why.find("column");
            auto after = why.find(": ", col);
            if (after != std::string::npos) cut = after;
        }
        if (cut != std::string::npos) why = why.substr(cut + 2);
        return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": invalid JSON: " + why;
    }

    // Picks the id, else the name, else the position in the list. Under a root with the id "hall",
    // a child that has just the name "Door" becomes "hall/Door" and a nameless third child
    // "hall/[2]". Both passes call this, so the path stored with an id matches the paths in other
    // faults.
    static std::string segment(const json& o, size_t index) {
        if (o.is_object()) {
            auto id = o.find("id");
            if (id != o.end() && id->is_string() && !id->get<std::string>().empty())
                return plainOrQuoted(id->get<std::string>());
            auto name = o.find("name");
            if (name != o.end() && name->is_string() && !name->get<std::string>().empty())
                return plainOrQuoted(name->get<std::string>());
        }
        return "[" + std::to_string(index) + "]";
    }

    static std::string join(const std::string& prefix, const std::string& seg) {
        return prefix.empty() ? seg : prefix + "/" + seg;
    }

    // The component types an object of the file names, in order.
    static std::vector<std::string> typesOf(const json& o) {
        // Reads the raw JSON without asking the registry, so components with faults are listed
        // too. A reference to an object whose component has a bad field is then not reported as
        // lacking that component. The test with contains() must come first, as indexing a const
        // object by an absent key is undefined.
        std::vector<std::string> out;
        auto comps = o.find("components");
        if (comps != o.end() && comps->is_array())
            for (const json& c : *comps)
                if (c.is_object() && c.contains("type") && c["type"].is_string()) out.push_back(c["type"].get<std::string>());
        return out;
    }

    // A button's named operation must be one that a component of its target (or of its own
    // object) has.
    void checkButtons(const json& o, const ObjectDesc& d, const std::string& path) {
        for (const ComponentDesc& c : d.components) {
            if (c.type != "Button") continue;
            std::string op, targetId;
            for (const ComponentDesc::Field& f : c.fields) {
                // Relies on Button registering `operation` as a text field, since std::get throws
                // for any other alternative. An absent or empty operation means that the button
                // runs nothing by name, and it is skipped below.
                if (f.name == "operation") op = std::get<std::string>(f.value);
                if (f.name == "target" && !f.refIds.empty()) targetId = f.refIds.front();
            }
            if (op.empty()) continue;
            auto found = targetId.empty() ? ids_.end() : ids_.find(targetId);
            if (!targetId.empty() && found == ids_.end()) continue;  // reported as a dangling reference
            // A target's types come from the first pass, so the target may stand later in the file
            // than the button. For the button's own object the JSON is read again rather than `d`,
            // which leaves out components that could not be read.
            std::vector<std::string> types = found != ids_.end() ? found->second.components : typesOf(o);
            bool ok = false;
            // One component with the operation is enough. Type names the registry does not know
            // are passed over, as component() reports them.
            for (const std::string& t : types)
                if (const TypeInfo* info = Registry::instance().find(t); info && info->ops.count(op)) ok = true;
            if (!ok)
                fault(path, "Button.operation: " + (targetId.empty() ? std::string("no component of this object")
                                                                     : "no component of " + q(targetId)) +
                                " has an operation " + q(op));
        }
    }

    void collectIds(const json& o, const std::string& prefix, size_t index, int depth) {
        // Stops at the same depth as object(), which reports the fault. Ids below that level are
        // never collected.
        if (!o.is_object() || depth > kMaxDepth) return;
        std::string path = join(prefix, segment(o, index));
        auto id = o.find("id");
        if (id != o.end() && id->is_string() && !id->get<std::string>().empty()) {
            const std::string& s = id->get_ref<const std::string&>();
            // The first object with an id keeps it. A duplicate is not reported here but in
            // object(), where it falls into place among the other faults of the file.
            if (!ids_.count(s)) {
                ids_.emplace(s, IdInfo{&o, path, typesOf(o)});
            }
        }
        auto kids = o.find("children");
        if (kids != o.end() && kids->is_array())
            for (size_t i = 0; i < kids->size(); ++i) collectIds((*kids)[i], path, i, depth + 1);
    }

    // Reads a list of 2 (or 3, when allowed) numbers. False with a fault when it is not one.
    bool numbers(const json& v, size_t minCount, size_t maxCount, std::vector<float>& out, std::string& why) {
        std::string want = minCount == maxCount ? std::to_string(minCount)
                                                : std::to_string(minCount) + " or " + std::to_string(maxCount);
        // With counts 2 and 3, a list of one gives "expected a list of 2 or 3 numbers, got a list
        // of 1". On a false return `out` may hold the numbers read before the bad one, so callers
        // use it only after true.
        if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
            why = "expected a list of " + want + " numbers, got " +
                  (v.is_array() ? "a list of " + std::to_string(v.size()) : typeName(v));
            return false;
        }
        out.clear();
        for (const json& n : v) {
            float f;
            if (!number(n, f, why)) {
                why = "expected a list of " + want + " numbers: " + why;
                return false;
            }
            out.push_back(f);
        }
        return true;
    }

    static bool number(const json& v, float& out, std::string& why) {
        if (!v.is_number()) {
            why = "expected a number, got " + typeName(v);
            return false;
        }
        // The size is tested as a double, before narrowing, because converting a value beyond the
        // float range, such as 1e39, is undefined. Integers are accepted here as well as
        // fractions.
        double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            why = "number out of range";
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }

    static bool integer(const json& v, int& out, std::string& why) {
        if (v.is_number_integer()) {
            bool fits;
            // Values the parser holds as unsigned are compared as unsigned. Read as int64_t first,
            // 18446744073709551615 would turn into -1 and pass as a valid int.
            if (v.is_number_unsigned()) fits = v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
            else {
                int64_t i = v.get<int64_t>();
                fits = i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
            }
            if (!fits) {
                why = "integer out of range";
                return false;
            }
            out = static_cast<int>(v.get<int64_t>());
            return true;
        }
        why = "expected an integer, got " + typeName(v);
        return false;
    }

    // Records faults and returns a description in every case, so callers need not test for
    // failure. Keys are visited in file order, which ordered_json preserves, and a bad value
    // leaves the default of its member in place.
    ObjectDesc object(const json& o, const std::string& prefix, size_t index, int depth) {
        ObjectDesc d;
        std::string path = join(prefix, segment(o, index));
        if (!o.is_object()) {
            fault(path, "expected an object, got " + typeName(o));
            return d;
        }
        // Returning here leaves the children unvisited, so a subtree that is too deep gives one
        // fault instead of one per object in it.
        if (depth > kMaxDepth) {
            fault(path, "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return d;
        }
        // Tells a missing name from an empty one. An object with "name": "" keeps the empty name,
        // while one without a usable name takes its id below.
        bool hasName = false;
        std::string why;
        for (auto& [key, v] : o.items()) {
            if (key == "id") {
                if (!v.is_string()) { fault(path, "id: expected a text, got " + typeName(v)); continue; }
                d.id = v.get<std::string>();
                // An empty id counts as none, here as in collectIds() and segment(), so many
                // objects may have one without being duplicates.
                if (d.id.empty()) continue;
                auto it = ids_.find(d.id);
                // The id is always found for its first user too, so finding it proves nothing; a
                // different node address is what makes this object a duplicate.
                if (it != ids_.end() && it->second.node != &o)
                    fault(path, "id: duplicate id " + q(d.id) + " (first used by " + it->second.path + ")");
            } else if (key == "name") {
                if (v.is_string()) { d.name = v.get<std::string>(); hasName = true; }
                else fault(path, "name: expected a text, got " + typeName(v));
            } else if (key == "tag") {
                if (v.is_string()) d.tag = v.get<std::string>();
                else fault(path, "tag: expected a text, got " + typeName(v));
            } else if (key == "layer") {
                if (v.is_string() && v.get<std::string>() == "Default") d.layer = kLayerDefault;
                else if (v.is_string() && v.get<std::string>() == "IgnoreTaps") d.layer = kLayerIgnoreTaps;
                else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < 32) d.layer = v.get<int>();
                else fault(path, "layer: expected \"Default\", \"IgnoreTaps\" or a layer number 0..31, got " +
                                     (v.is_string() ? q(v.get<std::string>()) : typeName(v)));
            } else if (key == "active" || key == "kept") {
                // A `kept` of false is accepted anywhere, so it may be written out on children and
                // templates. True needs depth 0 and the "objects" list, which the prefix tells
                // apart from "templates".
                if (!v.is_boolean()) fault(path, key + ": expected true or false, got " + typeName(v));
                else if (key == "active") d.active = v.get<bool>();
                else if (v.get<bool>() && (depth > 0 || prefix == "templates"))
                    fault(path, "kept: only a root object of the scene can be kept across loads");
                else d.kept = v.get<bool>();
            } else if (key == "position") {
                std::vector<float> n;
                if (numbers(v, 2, 3, n, why)) d.position = {n[0], n[1], n.size() > 2 ? n[2] : 0.0f};
                else fault(path, "position: " + why);
            } else if (key == "rotation") {
                if (!number(v, d.rotation, why)) fault(path, "rotation: " + why);
            } else if (key == "scale") {
                std::vector<float> n;
                float s;
                // A single number scales both axes, so 2 means {2, 2}. It is tried before the list
                // so that a number out of range gets its own message instead of "expected a list".
                if (v.is_number()) {
                    if (number(v, s, why)) d.scale = {s, s};
                    else fault(path, "scale: " + why);
                } else if (numbers(v, 2, 2, n, why)) d.scale = {n[0], n[1]};
                else fault(path, "scale: " + why + " (or one number)");
            } else if (key == "components") {
                if (!v.is_array()) { fault(path, "components: expected a list, got " + typeName(v)); continue; }
                for (size_t i = 0; i < v.size(); ++i) {
                    ComponentDesc c;
                    // A component with a faulty field keeps its good ones: the file is not loaded,
                    // but the scene check still checks the assets they name.
                    if (component(v[i], path, i, c) || !c.fields.empty()) d.components.push_back(std::move(c));
                }
            } else if (key == "children") {
                if (!v.is_array()) { fault(path, "children: expected a list of objects, got " + typeName(v)); continue; }
                for (size_t i = 0; i < v.size(); ++i) d.children.push_back(object(v[i], path, i, depth + 1));
            } else if (key == "notes") {
                // free text
            } else {
                fault(path, "unknown key " + q(key));
            }
        }
        // Waits until the loop is done because the id may stand after the name, or after
        // everything else, in the file.
        if (!hasName) d.name = d.id;
        // Also has to wait for the loop, since the button's fields are read from the finished
        // d.components.
        checkButtons(o, d, path);
        return d;
    }

    bool component(const json& c, const std::string& path, size_t index, ComponentDesc& out) {
        // Used in messages as long as the type is not known. After that the type name takes its
        // place, as in "Button.operation".
        std::string where = "components[" + std::to_string(index) + "]";
        if (!c.is_object()) {
            fault(path, where + ": expected an object with a \"type\", got " + typeName(c));
            return false;
        }
        auto t = c.find("type");
        if (t == c.end() || !t->is_string()) {
            fault(path, where + ": " + (t == c.end() ? "missing \"type\"" : "type: expected a text, got " + typeName(*t)));
            return false;
        }
        out.type = t->get<std::string>();
        const TypeInfo* info = Registry::instance().find(out.type);
        if (!info) {
            fault(path, plainOrQuoted(out.type) + ": unknown component type");
            return false;
        }
        // A bad field clears this flag but does not end the loop, so one run reports the faults of
        // all fields of the component.
        bool ok = true;
        for (auto& [key, v] : c.items()) {
            if (key == "type") continue;
            const FieldInfo* fi = info->findField(key);
            if (!fi) {
                fault(path, out.type + "." + plainOrQuoted(key) + ": unknown field");
                ok = false;
                continue;
            }
            ComponentDesc::Field f;
            f.name = key;
            // Points into the registry's own field list, so the scene description depends on that
            // entry staying as it is. Registering the same name again would destroy it.
            f.info = fi;
            missingWhy_.clear();
            std::string why = fieldValue(out.type, *fi, v, f);
            // Tested apart from `why` because a sprite list can produce both: its first path is
            // missing and noted, then its second element is not a text and fails the field.
            if (!missingWhy_.empty()) {
                missing_.push_back({missingAsset_, file_ + ": " + (path.empty() ? "" : path + ": ") + out.type + "." +
                                                       key + ": " + missingWhy_});
                missingWhy_.clear();
            }
            if (!why.empty()) {
                fault(path, out.type + "." + key + ": " + why);
                ok = false;
                continue;
            }
            out.fields.push_back(std::move(f));
        }
        // The checks across fields run only when each field was good. A faulty opaqueMin has been
        // left out of `out`, so corners() would wrongly report it as missing. Sizes are checked
        // only if the corners are right.
        if (ok && out.type == "SpriteRenderer") ok = corners(path, out, "opaqueMin", "opaqueMax", true) && sizesShown(path, out);
        if (ok && out.type == "Camera") ok = corners(path, out, "travelMin", "travelMax", false);
        return ok;
    }

    // A box given by two corner fields (a sprite's opaque inner rectangle, a camera's travel)
    // has both, the upper right one above and right of the lower left one (or, not `strict`,
    // on it: a box of no width or height).
    bool corners(const std::string& path, const ComponentDesc& c, const std::string& min, const std::string& max, bool strict) {
        // Both fields must be registered as Vec2, as std::get throws for another kind. The
        // pointers stay valid because `c` is not changed here.
        const Vec2 *lo = nullptr, *hi = nullptr;
        for (auto& f : c.fields) {
            if (f.name == min) lo = &std::get<Vec2>(f.value);
            if (f.name == max) hi = &std::get<Vec2>(f.value);
        }
        if (!lo && !hi) return true;
        if (!lo || !hi) {
            fault(path, c.type + "." + (lo ? max : min) + ": missing (" + min + " and " + max + " come together)");
            return false;
        }
        // With the lower corner at [0.2, 0.2] and the upper at [0.2, 0.8] the box has no width.
        // That is refused for a sprite's opaque rectangle, which is strict, but accepted for a
        // camera's travel, which then moves along one axis.
        if (strict ? hi->x > lo->x && hi->y > lo->y : hi->x >= lo->x && hi->y >= lo->y) return true;
        fault(path, c.type + "." + max + ": expected right of and above " + (strict ? "" : "or on ") + min + ", got [" +
                        text(hi->x) + ", " + text(hi->y) + "] against " + min + " [" + text(lo->x) + ", " + text(lo->y) + "]");
        return false;
    }

    // A sprite's camera sizes: [smallest, largest], both above 0, or both 0 (any size).
    bool sizesShown(const std::string& path, const ComponentDesc& c) {
        for (auto& f : c.fields) {
            if (f.name != "shownAtSizes") continue;
            const Vec2 v = std::get<Vec2>(f.value);
            // [3, 5] and [4, 4] pass, and so does [0, 0]. [0, 5] fails because a smallest size of
            // 0 is allowed only together with a largest of 0, and [5, 3] fails because the order
            // is wrong.
            if ((v.x == 0 && v.y == 0) || (v.x > 0 && v.y >= v.x)) return true;
            fault(path, c.type + ".shownAtSizes: expected [smallest, largest] camera sizes above 0, got [" + text(v.x) + ", " +
                            text(v.y) + "]");
            return false;
        }
        return true;
    }

    // Where `id` does not name an object of the file, or its object lacks the component.
    std::string reference(const std::string& id, const FieldInfo& fi) {
        // Needs the finished first pass: with it, a reference may point forward in the file, or
        // from an object to a template.
        auto it = ids_.find(id);
        if (it == ids_.end()) return "no object with id " + q(id) + " in this file";
        if (fi.kind == FieldKind::ComponentRef) {
            const TypeInfo* need = Registry::instance().find(fi.refType);
            // When the needed type is not registered there is no name to look for, and just the
            // existence of the object is checked. The comparison is by exact registered name, so a
            // component of a derived class under its own name does not count.
            if (need) {
                const auto& comps = it->second.components;
                if (std::find(comps.begin(), comps.end(), need->name) == comps.end())
                    return "object " + q(id) + " has no " + need->name + " component";
            }
        }
        return {};
    }

    std::string asset(const std::string& p, const char* what, bool sound) {
        // An empty path means that no asset is set, which is allowed in both modes.
        if (p.empty()) return {};
        if (sound ? assets::resolveSound(p) : assets::resolve(p)) return {};
        std::string why = "missing " + std::string(what) + " " + q(p);
        if (!lenientAssets_) return why;
        // Only the first missing asset of a field is noted. Returning an empty text afterwards
        // makes the caller keep the field with its path.
        if (missingWhy_.empty()) {
            missingWhy_ = why;
            missingAsset_ = p;
        }
        return {};
    }

    // Checks one field value and fills `f`; returns what is wrong, empty when it is fine.
    std::string fieldValue(const std::string& type, const FieldInfo& fi, const json& v, ComponentDesc::Field& f) {
        std::string why;
        std::vector<float> n;
        // Each case must store the alternative of FieldValue that the field's setter takes out
        // with std::get. Enum fields are registered as Int and arrive in that case. For references
        // the value is a placeholder, and the ids go into refIds.
        switch (fi.kind) {
            case FieldKind::Bool:
                if (!v.is_boolean()) return "expected true or false, got " + typeName(v);
                f.value = v.get<bool>();
                return {};
            case FieldKind::Int: {
                int i;
                if (!integer(v, i, why)) return why;
                if (auto* r = allowedRange(type, fi.name)) why = outOfRange(*r, i);
                if (!why.empty()) return why;
                f.value = i;
                return {};
            }
            case FieldKind::Float: {
                float x;
                if (!number(v, x, why)) return why;
                if (auto* r = allowedRange(type, fi.name)) why = outOfRange(*r, x);
                if (!why.empty()) return why;
                f.value = x;
                return {};
            }
            case FieldKind::String: {
                if (!v.is_string()) return "expected a text, got " + typeName(v);
                std::string s = v.get<std::string>();
                // Words are matched exactly, so a Collider with the shape "Circle" is refused with
                // a message that lists "box" and "circle".
                if (auto* words = allowedWords(type, fi.name)) {
                    if (std::find(words->begin(), words->end(), s) == words->end()) {
                        std::string list;
                        for (auto& w : *words) list += (list.empty() ? "" : ", ") + q(w);
                        return q(s) + " is not one of " + list;
                    }
                }
                f.value = std::move(s);
                return {};
            }
            case FieldKind::Vec2:
                if (!numbers(v, 2, 2, n, why)) return why;
                // Each number is held against the range on its own. For opaqueMin, [0.1, 1.5]
                // fails on the 1.5, before corners() compares the two points.
                if (auto* r = allowedRange(type, fi.name))
                    for (float x : n)
                        if (why = outOfRange(*r, x); !why.empty()) return why;
                f.value = Vec2{n[0], n[1]};
                return {};
            case FieldKind::Vec3:
                if (!numbers(v, 2, 3, n, why)) return why;
                f.value = Vec3{n[0], n[1], n.size() > 2 ? n[2] : 0.0f};
                return {};
            case FieldKind::Color:
                if (!numbers(v, 3, 4, n, why)) return why;
                // Alpha may be left out and is then 1. The numbers themselves are not limited to a
                // range here.
                f.value = Color{n[0], n[1], n[2], n.size() > 3 ? n[3] : 1.0f};
                return {};
            case FieldKind::Object:
            case FieldKind::ComponentRef: {
                // Set before the null test so that a null reference also holds an ObjectRef.
                // Otherwise the value would stay at the variant's first alternative, a bool.
                f.value = ObjectRef{};
                if (v.is_null()) return {};
                if (!v.is_string()) return "expected an object id or null, got " + typeName(v);
                std::string id = v.get<std::string>();
                // Null is the one way to write "no object". An empty text is refused since objects
                // without an id have an empty one, and it could not name one of them.
                if (id.empty()) return "expected an object id or null, got an empty text";
                if (auto bad = reference(id, fi); !bad.empty()) return bad;
                f.refIds.push_back(std::move(id));
                return {};
            }
            case FieldKind::ObjectList: {
                f.value = std::vector<ObjectRef>{};
                if (!v.is_array()) return "expected a list of object ids, got " + typeName(v);
                for (size_t i = 0; i < v.size(); ++i) {
                    const json& e = v[i];
                    std::string at = "[" + std::to_string(i) + "]: ";
                    if (!e.is_string() || e.get<std::string>().empty())
                        return at + "expected an object id, got " + (e.is_string() ? "an empty text" : typeName(e));
                    // The first bad element ends the field, so later ones are not reported until
                    // it is mended. The kind is ObjectList, so reference() checks that the object
                    // exists but asks for no component.
                    if (auto bad = reference(e.get<std::string>(), fi); !bad.empty()) return at + bad;
                    f.refIds.push_back(e.get<std::string>());
                }
                return {};
            }
            case FieldKind::Sprite:
            case FieldKind::Clip:
            case FieldKind::Asset: {
                // Null leaves the path empty, which asset() accepts, so null and "" both mean no
                // asset.
                std::string p;
                if (v.is_string()) p = v.get<std::string>();
                else if (!v.is_null()) return "expected an asset path or null, got " + typeName(v);
                const char* what = fi.kind == FieldKind::Sprite ? "art" : fi.kind == FieldKind::Clip ? "sound" : "asset";
                if (auto bad = asset(p, what, fi.kind == FieldKind::Clip); !bad.empty()) return bad;
                if (fi.kind == FieldKind::Sprite) f.value = Sprite{p};
                else if (fi.kind == FieldKind::Clip) f.value = AudioClip{p};
                else f.value = AssetPath{p};
                return {};
            }
            case FieldKind::SpriteList: {
                if (!v.is_array()) return "expected a list of art paths, got " + typeName(v);
                std::vector<Sprite> list;
                for (size_t i = 0; i < v.size(); ++i) {
                    const json& e = v[i];
                    std::string at = "[" + std::to_string(i) + "]: ";
                    if (!e.is_string()) return at + "expected an art path, got " + typeName(e);
                    // Remembers whether the note was still empty before this element, so that the
                    // position is put only before a note this element made. If elements 1 and 2
                    // are both missing, the note reads "[1]: missing art" and is left alone when 2
                    // is read.
                    const bool noteBefore = missingWhy_.empty();
                    if (auto bad = asset(e.get<std::string>(), "art", false); !bad.empty()) return at + bad;
                    if (noteBefore && !missingWhy_.empty()) missingWhy_ = at + missingWhy_;
                    // In lenient mode a missing path is kept in the list, so the sprites after it
                    // do not change their position.
                    list.push_back(Sprite{e.get<std::string>()});
                }
                f.value = std::move(list);
                return {};
            }
        }
        // Reached by a kind that has no case above. A new FieldKind must get one, or each scene
        // that uses such a field is refused with this message.
        return "field of a kind the loader does not know";
    }
};

}  // namespace

// "3-panda.json" -> 3 and "panda"; false for names that do not follow the pattern (an index of
// more than six digits included).
bool splitSceneName(const std::string& fileName, int& index, std::string& name) {
    const std::string ext = ".json";
    if (fileName.size() <= ext.size() || fileName.compare(fileName.size() - ext.size(), ext.size(), ext) != 0) return false;
    size_t dash = fileName.find('-');
    // `dash` is also the number of digits before it. The limit of six keeps the index at 999999 or
    // less, so std::stoi cannot overflow. A name that starts with a dash has no index and is
    // refused.
    if (dash == 0 || dash == std::string::npos || dash > 6) return false;
    for (size_t i = 0; i < dash; ++i)
        if (!std::isdigit(static_cast<unsigned char>(fileName[i]))) return false;
    // Leading zeros are dropped, so "03-a.json" and "3-a.json" have the same index. Both outputs
    // are untouched when the function returns false.
    index = std::stoi(fileName.substr(0, dash));
    // For "3-panda.json" the length is 12 - 5 - 1 - 1 = 5. The split is at the first dash, so
    // later ones stay in the name, and "3-.json" is accepted with an empty name.
    name = fileName.substr(dash + 1, fileName.size() - ext.size() - dash - 1);
    return true;
}

LoadResult parseScene(const std::string& jsonText, const std::string& fileName, bool lenientAssets) {
    try {
        // Exceptions other than parse_error end up in the handlers below, for example the
        // library's out_of_range for a number like 1e999.
        Checker checker(fileName, lenientAssets);
        return checker.run(jsonText);
    } catch (const std::exception& e) {
        // The result holds this one fault. Those found before the exception are lost with the
        // Checker, and there is no partial scene.
        LoadResult r;
        r.faults.push_back(fileName + ": cannot be read: " + e.what());
        return r;
    } catch (...) {
        LoadResult r;
        r.faults.push_back(fileName + ": cannot be read");
        return r;
    }
}

LoadResult loadSceneFile(const std::string& path, bool lenientAssets) {
    // Faults are headed by the bare file name, whatever folder the path goes through. The full
    // path appears only when the file cannot be opened.
    std::string fileName = std::filesystem::path(path).filename().string();
    auto text = assets::readFile(path);
    if (!text) {
        LoadResult r;
        r.faults.push_back(fileName + ": cannot open the file (" + path + ")");
        return r;
    }
    LoadResult r = parseScene(*text, fileName, lenientAssets);
    if (r.scene) {
        int index;
        std::string name;
        // A file whose name does not follow the pattern still loads, with buildIndex left at -1. A
        // partial scene never gets here and keeps -1 as well.
        if (splitSceneName(fileName, index, name)) {
            r.scene->buildIndex = index;
            // A "name" in the file goes before the one in the file name, which fills in when it is
            // absent or empty.
            if (r.scene->name.empty()) r.scene->name = name;
        }
    }
    return r;
}

std::map<int, std::string> sceneFiles(const std::string& dir) {
    std::map<int, std::string> out;
    // Names come sorted: for two files of one index the first by name wins, so the choice does
    // not depend on the folder's order.
    for (const std::string& file : assets::listFolder(dir)) {
        int index;
        std::string name;
        if (!splitSceneName(file, index, name)) continue;
        if (!out.count(index)) out[index] = (std::filesystem::path(dir) / file).string();
    }
    return out;
}

LoadResult loadSceneByIndex(const std::string& dir, int buildIndex, bool lenientAssets) {
    // The folder is listed anew on each call, so files added or renamed since the last one are
    // seen.
    auto files = sceneFiles(dir);
    auto f = files.find(buildIndex);
    if (f == files.end()) {
        LoadResult r;
        // There is no file to name, so this fault is headed by the folder.
        r.faults.push_back(dir + ": no scene file for build index " + std::to_string(buildIndex));
        return r;
    }
    return loadSceneFile(f->second, lenientAssets);
}

}  // namespace eng
