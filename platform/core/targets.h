#pragma once
// The tags a component's contact handlers work on, declared once as a public static member of
// its class, and recorded with its type when it registers (TypeInfo::targets):
//
//   static constexpr eng::Targets kTargets = eng::Targets{}.group({"dirt"});
//
// The handlers test tags against it, and whatever has to know what a tool works on (a hint that
// shows the next move, the checks of the documentation) reads the registered declaration.
// Groups come in order of preference: the first group with a live object is the one to show.
#include <initializer_list>
#include <string_view>

namespace eng {

class Targets {
public:
    static constexpr int kMaxGroups = 3;
    static constexpr int kMaxTags = 4;

    // A group of tags, after those declared so far.
    constexpr Targets group(std::initializer_list<std::string_view> tags) const {
        Targets t = *this;
        int n = 0;
        for (std::string_view tag : tags) t.tags_[groups_][n++] = tag;
        t.sizes_[groups_] = n;
        ++t.groups_;
        return t;
    }
    // A carrying tool: touching an object with this tag frees it of what it carries.
    constexpr Targets freedBy(std::string_view tag) const {
        Targets t = *this;
        t.freedBy_ = tag;
        return t;
    }
    // The tag is the value of the component's own string field `field` (set by the scene).
    constexpr Targets tagField(std::string_view field) const {
        Targets t = *this;
        t.tagField_ = field;
        return t;
    }

    constexpr int groups() const { return groups_; }
    constexpr int size(int group) const { return sizes_[group]; }
    constexpr std::string_view tag(int group, int i) const { return tags_[group][i]; }
    constexpr bool inGroup(int group, std::string_view tag) const {
        for (int i = 0; i < sizes_[group]; ++i)
            if (tags_[group][i] == tag) return true;
        return false;
    }
    // In any group.
    constexpr bool has(std::string_view tag) const {
        for (int g = 0; g < groups_; ++g)
            if (inGroup(g, tag)) return true;
        return false;
    }
    constexpr std::string_view freedBy() const { return freedBy_; }
    constexpr std::string_view tagField() const { return tagField_; }

private:
    std::string_view tags_[kMaxGroups][kMaxTags]{};
    int sizes_[kMaxGroups]{};
    int groups_ = 0;
    std::string_view freedBy_, tagField_;
};

}  // namespace eng
