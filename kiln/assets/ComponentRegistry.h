#pragma once
// Component types known by name, each with a factory and its serialised fields.
//
// A component declares its fields once, in a static DeclareFields function:
//
//     struct Spinner : kiln::Component {
//         float degreesPerSecond = 90;
//         kiln::Vector3 axis{0, 1, 0};
//         static void DeclareFields(kiln::FieldTable<Spinner>& f) {
//             f.Add("degreesPerSecond", &Spinner::degreesPerSecond).Add("axis", &Spinner::axis);
//         }
//     };
//
// and is registered by name, explicitly, at start-up (static registration objects in a static
// library are dropped by the linker when nothing else refers to their file):
//
//     kiln::ComponentRegistry::Instance().Register<Spinner>("Spinner");
//
// Prefabs then name the type and set fields by name. A subclass can declare its base's fields
// by calling Base::DeclareFields on a FieldTable of its own type (member pointers convert).
//
// A component that looks parts of its object up by child path when it wakes can say so, and
// a prefab without them then fails to load (naming the file, the object and the path)
// instead of building a half-working object:
//
//     f.RequireChild("Model").RequireChild("Progress/Bar");
//     f.AddPrefabCheck([](const PrefabObject& o, const PrefabComponent& c) { ...; return ""; });
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "kiln/assets/FieldCodec.h"
#include "kiln/core/Component.h"

namespace kiln {

struct PrefabObject;
struct PrefabComponent;

// Checks a prefab object that carries the component; returns an error message, or "".
using PrefabCheck =
    std::function<std::string(const PrefabObject& object, const PrefabComponent& component)>;
// The check behind FieldTable::RequireChild.
PrefabCheck RequireChildCheck(const std::string& path);

struct FieldInfo {
    std::string name;
    std::string typeName;
    // Reads `value` into the component's field, or only checks it when `target` is null.
    // Returns an error message, or "" on success.
    std::function<std::string(Component* target, const nlohmann::json& value, FieldContext& ctx)>
        read;
    std::function<nlohmann::json(const Component& source)> write;
};

class ComponentType {
  public:
    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const FieldInfo* FindField(const std::string& fieldName) const;
    const std::vector<PrefabCheck>& prefabChecks() const { return prefabChecks_; }
    std::unique_ptr<Component> Create() const { return create_(); }
    // Every declared field's current value, by name.
    nlohmann::json WriteFields(const Component& component) const;

  private:
    friend class ComponentRegistry;
    template <class C>
    friend class FieldTable;
    ComponentType(std::string name, std::type_index type,
                  std::function<std::unique_ptr<Component>()> create)
        : name_(std::move(name)), type_(type), create_(std::move(create)) {}

    std::string name_;
    std::type_index type_;
    std::function<std::unique_ptr<Component>()> create_;
    std::vector<FieldInfo> fields_;
    std::vector<PrefabCheck> prefabChecks_;
};

template <class C>
class FieldTable {
  public:
    explicit FieldTable(ComponentType& type) : type_(type) {}

    template <class T, class Owner>
    FieldTable& Add(const std::string& name, T Owner::*member) {
        static_assert(std::is_base_of_v<Owner, C>, "the field must belong to the component");
        FieldInfo f;
        f.name = name;
        f.typeName = FieldCodec<T>::Name();
        f.read = [member](Component* target, const nlohmann::json& value,
                          FieldContext& ctx) -> std::string {
            if (!target) {
                T scratch{};
                return FieldCodec<T>::Read(value, scratch, ctx);
            }
            return FieldCodec<T>::Read(value, static_cast<C*>(target)->*member, ctx);
        };
        f.write = [member](const Component& source) {
            const C& c = static_cast<const C&>(source);
            return FieldCodec<T>::Write(c.*member, c.gameObject());
        };
        return Put(std::move(f));
    }

    // A field behind accessors, for components that keep a value private and react when it
    // changes (a collider re-syncing its shape, a renderer swapping its material):
    //     f.AddProperty<Vector3>("size", &BoxCollider::size, &BoxCollider::SetSize);
    // Getter and setter may be member functions or callables taking the component first.
    // The value is read into a copy of the current one, then handed to the setter. Object
    // references (Handle<T>) need a member field: they are resolved after the read.
    template <class T, class Get, class Set>
    FieldTable& AddProperty(const std::string& name, Get get, Set set) {
        static_assert(!IsHandle<T>::value, "references need a member field (Add)");
        FieldInfo f;
        f.name = name;
        f.typeName = FieldCodec<T>::Name();
        f.read = [get, set](Component* target, const nlohmann::json& value,
                            FieldContext& ctx) -> std::string {
            if (!target) {
                T scratch{};
                return FieldCodec<T>::Read(value, scratch, ctx);
            }
            C& c = *static_cast<C*>(target);
            T v = std::invoke(get, static_cast<const C&>(c));
            std::string error = FieldCodec<T>::Read(value, v, ctx);
            if (error.empty()) std::invoke(set, c, v);
            return error;
        };
        f.write = [get](const Component& source) {
            const C& c = static_cast<const C&>(source);
            return FieldCodec<T>::Write(std::invoke(get, c), c.gameObject());
        };
        return Put(std::move(f));
    }

    // The object must have a descendant at this "a/b" path of child names.
    FieldTable& RequireChild(const std::string& path) {
        return AddPrefabCheck(RequireChildCheck(path));
    }
    FieldTable& AddPrefabCheck(PrefabCheck check) {
        type_.prefabChecks_.push_back(std::move(check));
        return *this;
    }

  private:
    template <class T>
    struct IsHandle : std::false_type {};
    template <class T>
    struct IsHandle<Handle<T>> : std::true_type {};
    template <class T>
    struct IsHandle<std::vector<Handle<T>>> : std::true_type {};

    FieldTable& Put(FieldInfo f) {
        for (auto& existing : type_.fields_) {
            if (existing.name == f.name) {
                existing = std::move(f);  // a subclass redeclaring a field wins
                return *this;
            }
        }
        type_.fields_.push_back(std::move(f));
        return *this;
    }

    ComponentType& type_;
};

class ComponentRegistry {
  public:
    static ComponentRegistry& Instance();

    // Registers T under `name` (idempotent). T must be default-constructible; its fields come
    // from T::DeclareFields(FieldTable<T>&) when it has one.
    template <class T>
    const ComponentType& Register(const std::string& name) {
        return Register<T>(name, [](FieldTable<T>& table) {
            if constexpr (requires { T::DeclareFields(table); }) T::DeclareFields(table);
        });
    }
    // The same, with the fields declared by `declare(FieldTable<T>&)` instead: for engine
    // types whose own headers stay free of prefab code (see kiln/render/RenderReflection.h).
    template <class T, class Declare>
    const ComponentType& Register(const std::string& name, Declare declare) {
        static_assert(std::is_base_of_v<Component, T>);
        if (const ComponentType* existing = FindExisting(name, std::type_index(typeid(T))))
            return *existing;
        auto type = std::unique_ptr<ComponentType>(new ComponentType(
            name, std::type_index(typeid(T)), [] { return std::make_unique<T>(); }));
        FieldTable<T> table(*type);
        declare(table);
        return Add(std::move(type));
    }

    const ComponentType* Find(const std::string& name) const;
    const ComponentType* Find(std::type_index type) const;
    std::vector<std::string> Names() const;

  private:
    const ComponentType* FindExisting(const std::string& name, std::type_index type) const;
    const ComponentType& Add(std::unique_ptr<ComponentType> type);

    std::map<std::string, std::unique_ptr<ComponentType>> byName_;
};

}  // namespace kiln
