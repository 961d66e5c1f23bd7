#pragma once
// Members of the interface that review tours reach by name: fields they read or write and methods they call. Each
// area binds the members it owns when it provides its screens; a name that nobody bound is an error, which ends the
// tour that asked for it.

#include <glm/vec2.hpp>

#include <functional>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace ui {

using ReviewValue = std::variant<bool, int, float, std::string, glm::vec2, glm::ivec2>;

struct ReviewMemberError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ReviewMembers {
public:
    using Getter = std::function<ReviewValue()>;
    using Setter = std::function<void(const ReviewValue&)>;
    using Method = std::function<void(std::span<const ReviewValue>)>;

    // Binds a field that lives as long as the interface.
    template <class T>
    void Bind(const std::string& name, T& field) {
        fields_[name] = {[&field] { return ReviewValue(field); },
                         [&field, name](const ReviewValue& value) {
                             if (!std::holds_alternative<T>(value))
                                 throw ReviewMemberError("review member " + name + " has another type");
                             field = std::get<T>(value);
                         }};
    }
    void BindMethod(const std::string& name, Method method) { methods_[name] = std::move(method); }

    ReviewValue Get(const std::string& name) const { return Find(fields_, name).get(); }
    void Set(const std::string& name, const ReviewValue& value) const { Find(fields_, name).set(value); }
    void Call(const std::string& name, std::vector<ReviewValue> arguments = {}) const {
        Find(methods_, name)(arguments);
    }
    bool Has(const std::string& name) const { return fields_.contains(name) || methods_.contains(name); }

    // One argument of a call, of the type the method expects.
    template <class T>
    static const T& Argument(std::span<const ReviewValue> arguments, std::size_t index) {
        if (index >= arguments.size() || !std::holds_alternative<T>(arguments[index]))
            throw ReviewMemberError("review method argument " + std::to_string(index) + " is missing or mistyped");
        return std::get<T>(arguments[index]);
    }

private:
    struct Field {
        Getter get;
        Setter set;
    };
    template <class M>
    static const typename M::mapped_type& Find(const M& members, const std::string& name) {
        const auto found = members.find(name);
        if (found == members.end()) throw ReviewMemberError("no review member named " + name);
        return found->second;
    }

    std::map<std::string, Field> fields_;
    std::map<std::string, Method> methods_;
};

}  // namespace ui
