#pragma once
// Component registry: every component type is registered by name with its public fields and
// named operations, so scene files can set the fields and the scheduler and buttons can run
// operations by name.
//
//   // in the component's .cpp file:
//   ENG_REGISTER(WaitingHallScript) {
//       t.field("_Camera", &WaitingHallScript::_Camera);
//       t.op("StartSetUp", &WaitingHallScript::StartSetUp);
//   }
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/targets.h"

namespace eng {

enum class FieldKind {
    Bool, Int, Float, String, Vec2, Vec3, Color,
    Object,         // ObjectRef: an object id of the scene (or of its templates)
    ComponentRef,   // Ref<T>: an object id whose object carries a T
    Sprite,         // art asset path
    Clip,           // sound asset path
    Asset,          // AssetPath: any other asset file
    ObjectList,     // std::vector<ObjectRef>
    SpriteList,     // std::vector<Sprite>
};

// The value a scene file gives a field, after checking and resolving.
using FieldValue = std::variant<bool, int, float, std::string, Vec2, Vec3, Color, ObjectRef, Sprite, AudioClip, AssetPath,
                                std::vector<ObjectRef>, std::vector<Sprite>>;

struct FieldInfo {
    std::string name;
    FieldKind kind;
    std::type_index refType = typeid(void);  // ComponentRef: the component type it needs
    std::function<void(Component&, const FieldValue&)> set;
    // Reads the field back (plain members of a listed kind; empty for enums and references).
    std::function<FieldValue(const Component&)> get;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(Component&)>> ops;
    uint32_t hooks = hook::Start | hook::Update;  // the passes its components take part in
    const Targets* targets = nullptr;  // the tags its contact handlers work on (T::kTargets)
    const FieldInfo* findField(const std::string& n) const {
        for (auto& f : fields) if (f.name == n) return &f;
        return nullptr;
    }
};

class Registry {
public:
    static Registry& instance();
    TypeInfo& add(const std::string& name, std::type_index type);
    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

template <class F> struct FieldTraits;
template <> struct FieldTraits<bool> { static constexpr FieldKind kind = FieldKind::Bool; };
template <> struct FieldTraits<int> { static constexpr FieldKind kind = FieldKind::Int; };
template <> struct FieldTraits<float> { static constexpr FieldKind kind = FieldKind::Float; };
template <> struct FieldTraits<std::string> { static constexpr FieldKind kind = FieldKind::String; };
template <> struct FieldTraits<Vec2> { static constexpr FieldKind kind = FieldKind::Vec2; };
template <> struct FieldTraits<Vec3> { static constexpr FieldKind kind = FieldKind::Vec3; };
template <> struct FieldTraits<Color> { static constexpr FieldKind kind = FieldKind::Color; };
template <> struct FieldTraits<ObjectRef> { static constexpr FieldKind kind = FieldKind::Object; };
template <> struct FieldTraits<Sprite> { static constexpr FieldKind kind = FieldKind::Sprite; };
template <> struct FieldTraits<AudioClip> { static constexpr FieldKind kind = FieldKind::Clip; };
template <> struct FieldTraits<AssetPath> { static constexpr FieldKind kind = FieldKind::Asset; };
template <> struct FieldTraits<std::vector<ObjectRef>> { static constexpr FieldKind kind = FieldKind::ObjectList; };
template <> struct FieldTraits<std::vector<Sprite>> { static constexpr FieldKind kind = FieldKind::SpriteList; };

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A public field set from scene data. Enums are stored as integers.
    template <class F>
    TypeBuilder& field(const char* name, F T::*member) {
        FieldInfo fi;
        fi.name = name;
        if constexpr (std::is_enum_v<F>) {
            fi.kind = FieldKind::Int;
            fi.set = [member](Component& c, const FieldValue& v) {
                static_cast<T&>(c).*member = static_cast<F>(std::get<int>(v));
            };
        } else if constexpr (IsRef<F>::value) {
            fi.kind = FieldKind::ComponentRef;
            fi.refType = typeid(typename IsRef<F>::Target);
            fi.set = [member](Component& c, const FieldValue& v) {
                ObjectRef o = std::get<ObjectRef>(v);
                static_cast<T&>(c).*member = o ? o->template get<typename IsRef<F>::Target>() : F{};
            };
        } else {
            fi.kind = FieldTraits<F>::kind;
            fi.set = [member](Component& c, const FieldValue& v) { static_cast<T&>(c).*member = std::get<F>(v); };
            fi.get = [member](const Component& c) -> FieldValue { return static_cast<const T&>(c).*member; };
        }
        info_.fields.push_back(std::move(fi));
        return *this;
    }

    // A public field that sits inside a member object ("_BannerAd._BannerID"), reached through
    // an accessor: pass a captureless lambda, `+[](T& c) -> F& { return c.member.field; }`.
    template <class F>
    TypeBuilder& field(const char* name, F& (*access)(T&)) {
        static_assert(!IsRef<F>::value, "component references are plain members");
        FieldInfo fi;
        fi.name = name;
        if constexpr (std::is_enum_v<F>) {
            fi.kind = FieldKind::Int;
            fi.set = [access](Component& c, const FieldValue& v) {
                access(static_cast<T&>(c)) = static_cast<F>(std::get<int>(v));
            };
        } else {
            fi.kind = FieldTraits<F>::kind;
            fi.set = [access](Component& c, const FieldValue& v) { access(static_cast<T&>(c)) = std::get<F>(v); };
        }
        info_.fields.push_back(std::move(fi));
        return *this;
    }

    // A named operation, for the scheduler and for buttons.
    TypeBuilder& op(const char* name, void (T::*fn)()) {
        info_.ops[name] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }

private:
    template <class X> struct IsRef : std::false_type {};
    template <class U> struct IsRef<Ref<U>> : std::true_type { using Target = U; };
    TypeInfo& info_;
};

// The passes a component type takes part in: the script hooks it overrides (an override that
// cannot be seen from here counts as one), and the engine roles its class declares in
// kEngineHooks (inherited by classes derived from it).
template <class T>
constexpr uint32_t hookMaskOf() {
    uint32_t m = 0;
    if constexpr (requires { &T::onStart; }) {
        if constexpr (!std::is_same_v<decltype(&T::onStart), void (Component::*)()>) m |= hook::Start;
    } else {
        m |= hook::Start;
    }
    if constexpr (requires { &T::onUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>) m |= hook::Update;
    } else {
        m |= hook::Update;
    }
    if constexpr (requires { T::kEngineHooks; }) m |= T::kEngineHooks;
    return m;
}

template <class T>
struct Registration {
    Registration(const char* name, void (*describe)(TypeBuilder<T>&)) {
        TypeInfo& info = Registry::instance().add(name, typeid(T));
        info.create = [] { return std::unique_ptr<Component>(new T()); };
        info.hooks = hookMaskOf<T>();
        if constexpr (requires { T::kTargets; }) info.targets = &T::kTargets;
        TypeBuilder<T> b(info);
        describe(b);
    }
};

}  // namespace eng

#define ENG_REGISTER_AS(Type, Name)                                                   \
    static void eng_describe_##Type(::eng::TypeBuilder<Type>& t);                     \
    static const ::eng::Registration<Type> eng_registration_##Type(Name, &eng_describe_##Type); \
    static void eng_describe_##Type([[maybe_unused]] ::eng::TypeBuilder<Type>& t)

#define ENG_REGISTER(Type) ENG_REGISTER_AS(Type, #Type)
