#include "ui/frame/ReviewMembers.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(ReviewMembers, BoundFieldsAndMethodsAreReachedByNameAndUnknownNamesFail) {
    ReviewMembers members;
    glm::vec2 centre{64, 64};
    std::string tab = "Daily";
    int calls = 0;
    members.Bind("realmCenter", centre);
    members.Bind("shopCategory", tab);
    members.BindMethod("RealmTap", [&](std::span<const ReviewValue> arguments) {
        calls += static_cast<int>(ReviewMembers::Argument<glm::vec2>(arguments, 0).x);
    });

    members.Set("realmCenter", glm::vec2{10, 20});
    EXPECT_EQ(centre, (glm::vec2{10, 20}));
    members.Set("shopCategory", std::string("Passes"));
    EXPECT_EQ(std::get<std::string>(members.Get("shopCategory")), "Passes");
    members.Call("RealmTap", {glm::vec2{3, 0}});
    EXPECT_EQ(calls, 3);

    EXPECT_THROW(members.Get("realmZoom"), ReviewMemberError);
    EXPECT_THROW(members.Call("FocusGuildBase"), ReviewMemberError);
    EXPECT_THROW(members.Set("realmCenter", 5), ReviewMemberError);  // wrong type changes nothing
    EXPECT_EQ(centre, (glm::vec2{10, 20}));
    EXPECT_THROW(members.Call("RealmTap", {}), ReviewMemberError);  // missing argument
}

}  // namespace
}  // namespace ui
