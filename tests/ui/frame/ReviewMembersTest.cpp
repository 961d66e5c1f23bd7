/*
 * Checks the registry that reads, writes and calls bound variables and functions by name. Binding
 * keeps a reference, so a Set shows up in the test's own variable, and a wrong name, type or
 * argument list ends in ReviewMemberError.
 */
#include "ui/frame/ReviewMembers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
        // Adds the argument's x instead of counting calls, so the 3 expected below proves that the
        // value arrived as well as the call.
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

TEST(ReviewMembers, FieldsBoundTogetherAreNamedByTheMemberThatReachesThem) {
    struct Selection {
        int realmTile = 7;
        std::string guildTab = "Members";
    } selection;
    struct Nav {
        Selection realm;
    } nav;
    auto map = std::make_unique<Selection>();
    ReviewMembers members;
    // Each key is the last member of its expression, through a dot or an arrow:
    // nav.realm.realmTile becomes "realmTile". The objects on the way, realm and map, get no
    // entry.
    REVIEW_FIELDS(members, nav.realm.realmTile, map->guildTab);

    EXPECT_EQ(std::get<int>(members.Get("realmTile")), 7);
    members.Set("guildTab", std::string("Gifts"));
    EXPECT_EQ(map->guildTab, "Gifts");
    EXPECT_FALSE(members.Has("realm"));
    EXPECT_FALSE(members.Has("map"));
    // Text is not parsed into a number: even "7" is refused for an int field.
    EXPECT_THROW(members.Set("realmTile", std::string("7")), ReviewMemberError);
}

}  // namespace
}  // namespace ui
