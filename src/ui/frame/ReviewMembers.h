#pragma once
// Members of the interface that review tours reach by name: fields they read or write and methods they call. Each
// area binds the members it owns when it provides its screens; a name that nobody bound is an error, which ends the
// tour that asked for it.

#include <glm/vec2.hpp>

#include <cctype>
#include <functional>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

// Binds each field under its member name, the part after the last `.` or `->`:
// REVIEW_FIELDS(ui.review, realm.realmCenter, map->mapTargetId) binds "realmCenter" and "mapTargetId".
#define REVIEW_FIELDS(members, ...) (members).BindNamed(#__VA_ARGS__, std::tie(__VA_ARGS__))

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
    // The fields of REVIEW_FIELDS, named by the comma-separated expressions that reach them.
    template <class... T>
    void BindNamed(std::string_view expressions, std::tuple<T&...> fields) {
        const auto names = MemberNames(expressions);
        if (names.size() != sizeof...(T)) throw ReviewMemberError("review fields are not one expression each");
        std::size_t index = 0;
        std::apply([&](T&... field) { (Bind(names[index++], field), ...); }, fields);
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
    static std::vector<std::string> MemberNames(std::string_view expressions) {
        std::vector<std::string> names;
        while (!expressions.empty()) {
            const auto comma = expressions.find(',');
            auto expression = expressions.substr(0, comma);
            const auto member = expression.find_last_of(".>");
            if (member != std::string_view::npos) expression.remove_prefix(member + 1);
            while (!expression.empty() && std::isspace(static_cast<unsigned char>(expression.front())))
                expression.remove_prefix(1);
            while (!expression.empty() && std::isspace(static_cast<unsigned char>(expression.back())))
                expression.remove_suffix(1);
            names.emplace_back(expression);
            expressions = comma == std::string_view::npos ? std::string_view{} : expressions.substr(comma + 1);
        }
        return names;
    }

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
