#pragma once
// The Android runtime as the package updater reaches it through the phone-services bridge: the current activity,
// objects created and static methods reached by class name, instance methods and fields by name, with boxed
// arguments. A handle is released when its last holder lets go of it. The phone's bridge implements this; a test
// gives a stand-in that answers by the same names.

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace online {

// One object of the runtime; the bridge derives from it to hold its reference.
class JavaObject {
public:
    virtual ~JavaObject() = default;
};

using JavaRef = std::shared_ptr<JavaObject>;

// A boxed argument or result: nothing (void or null), a boolean, an int, a long, a double, a string, an object, a
// long[] or an object array.
using JavaValue =
    std::variant<std::monostate, bool, int, long long, double, std::string, JavaRef, std::vector<long long>,
                 std::vector<JavaRef>>;
using JavaArgs = std::vector<JavaValue>;

class AndroidRuntime {
public:
    virtual ~AndroidRuntime() = default;
    // Every call throws (engine::BridgeError on the bridge) when the class, method or field does not exist or the
    // call itself throws.
    virtual JavaRef Activity() = 0;
    virtual JavaRef New(std::string_view className, const JavaArgs& args) = 0;
    virtual JavaValue CallStatic(std::string_view className, std::string_view method, const JavaArgs& args) = 0;
    virtual JavaValue Call(const JavaRef& object, std::string_view method, const JavaArgs& args) = 0;
    virtual JavaValue Field(const JavaRef& object, std::string_view name) = 0;
};

}  // namespace online
