#include "engine/render/WorldRenderer.h"

#include "engine/render/Gl.h"

#include "GlTestContext.h"

#include "base/Rounding.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

constexpr float kSin55 = 0.81915206f;

TEST(Camera, PitchedCameraLooksDownTowardsPlusZ) {
    Camera camera;
    camera.SetEuler({55, 0, 0});
    EXPECT_NEAR(camera.Forward().y, -kSin55, 1e-6f);
    EXPECT_NEAR(camera.Forward().z, std::cos(glm::radians(55.0f)), 1e-6f);
    EXPECT_NEAR(camera.Right().x, 1, 1e-6f);
    EXPECT_GT(camera.Up().y, 0);
}

TEST(Camera, ScreenRaysAndWorldToScreenAgreeInsideAViewport) {
    Camera camera;
    camera.SetEuler({55, 0, 0});
    camera.position = {3, 20, -10};
    camera.orthographicSize = 13.5f;
    camera.viewport = {0, 0.25f, 1, 0.5f};  // the middle half of a 540 x 960 frame
    EXPECT_FLOAT_EQ(camera.Aspect(540, 960), 540.0f / 480.0f);
    const Plane ground = Plane::Through({0, 1, 0}, {0, 0, 0});
    for (const glm::vec2 screen : {glm::vec2(270, 480), glm::vec2(10, 250), glm::vec2(530, 700)}) {
        const Ray ray = camera.ScreenPointToRay(screen, 540, 960);
        const auto hit = ground.Raycast(ray);
        ASSERT_TRUE(hit);
        const glm::vec3 point = ray.At(*hit);
        EXPECT_NEAR(point.y, 0, 1e-3f);
        const glm::vec3 back = camera.WorldToScreenPoint(point, 540, 960);
        EXPECT_NEAR(back.x, screen.x, 1e-2f);
        EXPECT_NEAR(back.y, screen.y, 1e-2f);
        EXPECT_GT(back.z, 0);
    }
    // The viewport's centre looks at the point straight ahead of the camera.
    const Ray middle = camera.ViewportPointToRay({0.5f, 0.5f}, 540, 960);
    EXPECT_NEAR(middle.origin.x, 3, 1e-4f);
    EXPECT_NEAR(glm::length(middle.direction - camera.Forward()), 0, 1e-6f);
    // Half the viewport's height is the orthographic size.
    const glm::vec3 top = camera.WorldToViewportPoint(camera.position + camera.Up() * 13.5f, 540, 960);
    EXPECT_NEAR(top.y, 1, 1e-5f);
    // A ray pointing away from the plane misses it.
    EXPECT_FALSE(ground.Raycast({{0, 1, 0}, {0, 1, 0}}));
}

TEST(Camera, AViewportThatCropsTheFrameMovesAndScalesNothing) {
    Camera camera;
    camera.SetEuler({55, 0, 0});
    camera.position = {3, 20, -10};
    camera.orthographicSize = 13.5f;
    camera.cropsFrame = true;
    const glm::vec3 point{-4, 0, 7};
    const glm::vec3 whole = camera.WorldToScreenPoint(point, 540, 960);
    const float unit = camera.UnitsPerPixel(540, 960);
    camera.viewport = {0, 0.25f, 1, 0.5f};
    const glm::vec3 cropped = camera.WorldToScreenPoint(point, 540, 960);
    EXPECT_NEAR(cropped.x, whole.x, 1e-3f);
    EXPECT_NEAR(cropped.y, whole.y, 1e-3f);
    EXPECT_FLOAT_EQ(camera.Aspect(540, 960), 540.0f / 960.0f);
    EXPECT_FLOAT_EQ(camera.UnitsPerPixel(540, 960), unit);
    // Viewport fractions still name points of the viewport: its top edge is three quarters up the frame.
    const glm::vec3 top = camera.WorldToViewportPoint(camera.position + camera.Up() * (13.5f / 2), 540, 960);
    EXPECT_NEAR(top.y, 1, 1e-5f);
    const Ray ray = camera.ViewportPointToRay({0.5f, 1}, 540, 960);
    EXPECT_NEAR(glm::dot(ray.origin - camera.position, camera.Up()), 13.5f / 2, 1e-4f);
    const Ray screen = camera.ScreenPointToRay({whole.x, whole.y}, 540, 960);
    EXPECT_NEAR(glm::length(glm::cross(point - screen.origin, screen.direction)), 0, 1e-3f);
}

TEST(Scene, DestroyedNodesCountAsNoneAndSlotsDoNotRevive) {
    Scene scene;
    const NodeId root = scene.Create("zone");
    const NodeId child = scene.Create("entity", root);
    const NodeId grandchild = scene.Create("art", child);
    EXPECT_EQ(scene.FindChild(root, "entity"), child);
    scene.Destroy(root);
    for (const NodeId id : {root, child, grandchild}) {
        EXPECT_FALSE(scene.Valid(id));
        EXPECT_EQ(scene.Get(id), nullptr);
    }
    EXPECT_EQ(scene.Count(), 0u);
    const NodeId reused = scene.Create("new");
    EXPECT_FALSE(scene.Valid(grandchild));
    EXPECT_EQ(scene.Get(child), nullptr);
    EXPECT_TRUE(scene.Valid(reused));
    scene.Destroy(NodeId{});  // none: nothing happens
    scene.Destroy(child);     // already destroyed: nothing happens
    EXPECT_TRUE(scene.Valid(reused));
    // A child of a destroyed parent goes to the top.
    EXPECT_FALSE(scene.Valid(scene.Parent(scene.Create("orphan", root))));
}

TEST(Scene, ParentsTransformChildrenAndReparentingCanKeepTheWorldPlacement) {
    Scene scene;
    const NodeId parent = scene.Create("parent");
    scene.Get(parent)->position = {10, 0, 0};
    scene.Get(parent)->SetEuler({0, 90, 0});
    scene.Get(parent)->scale = glm::vec3(2);
    const NodeId child = scene.Create("child", parent);
    scene.Get(child)->position = {1, 0, 0};
    const glm::vec3 world = scene.WorldPosition(child);
    EXPECT_NEAR(world.x, 10, 1e-5f);
    EXPECT_NEAR(world.z, -2, 1e-5f);  // +x turned 90 degrees about y points to -z
    scene.SetParent(child, {}, true);
    EXPECT_NEAR(glm::length(scene.WorldPosition(child) - world), 0, 1e-4f);
    EXPECT_NEAR(scene.Get(child)->scale.x, 2, 1e-4f);
    scene.SetParent(child, parent, false);
    EXPECT_NEAR(glm::length(scene.WorldPosition(child) - glm::vec3(6, 0, -20)), 0, 1e-3f);
    scene.SetWorldPosition(child, {0, 1, 2});
    EXPECT_NEAR(glm::length(scene.WorldPosition(child) - glm::vec3(0, 1, 2)), 0, 1e-4f);
    scene.SetParent(parent, child, true);  // a cycle is refused
    EXPECT_FALSE(scene.Valid(scene.Parent(parent)));
    scene.Get(parent)->active = false;
    EXPECT_FALSE(scene.ActiveInHierarchy(child));
}

TEST(Scene, AWalkOfTheActiveNodesCarriesEachWorldMatrixDownExactly) {
    // Three levels, turned, scaled unevenly and mirrored, so that any other order of products would round apart.
    Scene scene;
    const NodeId a = scene.Create("a");
    scene.Get(a)->position = {3.1f, -0.7f, 12.3f};
    scene.Get(a)->SetEuler({17, 33, -5});
    scene.Get(a)->scale = {1.3f, 0.7f, 2.1f};
    const NodeId b = scene.Create("b", a);
    scene.Get(b)->position = {-1.9f, 0.25f, 0.6f};
    scene.Get(b)->SetEuler({-41, 7, 88});
    scene.Get(b)->scale = {-0.9f, 1.1f, 0.3f};
    const NodeId c = scene.Create("c", b);
    scene.Get(c)->position = {0.3f, 5.5f, -2.2f};
    scene.Get(c)->SetEuler({0, -123, 9});
    const NodeId off = scene.Create("off", a);
    scene.Get(off)->active = false;
    const NodeId under = scene.Create("under off", off);
    const NodeId d = scene.Create("d");
    scene.Get(d)->position = {-4, 0, 1};

    std::vector<NodeId> visited;
    scene.ForEachActive([&](NodeId id, const Node& node, const glm::mat4& world) {
        visited.push_back(id);
        EXPECT_EQ(&node, scene.Get(id));
        const glm::mat4 expected = scene.WorldMatrix(id);
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row)
                EXPECT_EQ(world[col][row], expected[col][row]) << node.name << " [" << col << "][" << row << "]";
    });
    // Scene order, without the inactive node and what lies under it.
    EXPECT_EQ(visited, (std::vector<NodeId>{a, b, c, d}));
    EXPECT_FALSE(scene.ActiveInHierarchy(under));

    // A change to a parent reaches its children in the next walk.
    scene.Get(a)->position.x += 1;
    scene.Get(off)->active = true;
    visited.clear();
    scene.ForEachActive([&](NodeId id, const Node&, const glm::mat4& world) {
        visited.push_back(id);
        EXPECT_EQ(world, scene.WorldMatrix(id));
    });
    EXPECT_EQ(visited, (std::vector<NodeId>{a, b, c, off, under, d}));
}
TEST(Mesh, PrimitivesHaveTheirBaseSizes) {
    struct Case {
        PrimitiveKind kind;
        glm::vec3 size;
    };
    const Case cases[] = {{PrimitiveKind::Plane, {10, 0, 10}}, {PrimitiveKind::Cube, {1, 1, 1}},
                          {PrimitiveKind::Sphere, {1, 1, 1}},  {PrimitiveKind::Cylinder, {1, 1, 1}},
                          {PrimitiveKind::Quad, {1, 1, 0}}};
    for (const Case& c : cases) {
        const auto mesh = MakePrimitive(c.kind);
        EXPECT_NEAR(glm::length(mesh->LocalBounds().Size() - c.size), 0, 1e-3f) << mesh->name;
        EXPECT_NEAR(glm::length(mesh->LocalBounds().Center()), 0, 1e-3f) << mesh->name;
        EXPECT_EQ(mesh->Indices().size() % 3, 0u);
    }
}

// Lighting is worked out once a vertex for stretches of flat triangles (three equal normals), at each pixel for the
// rest; the stretches keep the index order.
TEST(Mesh, StretchesPartFlatTrianglesFromCurvedOnesInIndexOrder) {
    struct Case {
        PrimitiveKind kind;
        std::vector<bool> flat;  // of each stretch, in order
    };
    const Case cases[] = {{PrimitiveKind::Plane, {true}},
                          {PrimitiveKind::Cube, {true}},
                          {PrimitiveKind::Sphere, {false}},
                          {PrimitiveKind::Cylinder, {false, true}}};  // the side, then both caps
    for (const Case& c : cases) {
        const auto mesh = MakePrimitive(c.kind);
        std::vector<bool> flat;
        std::uint32_t next = 0;
        for (const Mesh::Stretch& stretch : mesh->Stretches()) {
            flat.push_back(stretch.flat);
            EXPECT_EQ(stretch.first, next) << mesh->name;
            next += stretch.count;
        }
        EXPECT_EQ(flat, c.flat) << mesh->name;
        EXPECT_EQ(next, mesh->Indices().size() / 3) << mesh->name;
    }
    // One bent normal makes its triangles curved, and new geometry is parted again.
    const auto mesh = MakePrimitive(PrimitiveKind::Quad);
    auto vertices = mesh->Vertices();
    const auto indices = mesh->Indices();
    vertices[indices[0]].normal = glm::normalize(glm::vec3(0.1f, 0, -1));
    mesh->Set(vertices, indices);
    ASSERT_EQ(mesh->Stretches().size(), 2u);
    EXPECT_FALSE(mesh->Stretches()[0].flat);
    EXPECT_TRUE(mesh->Stretches()[1].flat);
    mesh->Set({}, {});
    EXPECT_TRUE(mesh->Stretches().empty());
}

// A round primitive carries coarser meshes of its shape for where it covers few pixels; new geometry drops them.
TEST(Mesh, RoundPrimitivesTakeCoarserMeshesOnlyWhereTheyAreSmall) {
    for (const PrimitiveKind kind : {PrimitiveKind::Sphere, PrimitiveKind::Cylinder}) {
        const auto mesh = MakePrimitive(kind);
        const std::size_t full = mesh->Indices().size();
        EXPECT_LE(mesh->ForSpan(1).Indices().size() * 4, full) << mesh->name;
        EXPECT_LT(mesh->ForSpan(6).Indices().size(), full) << mesh->name;
        EXPECT_EQ(&mesh->ForSpan(40), mesh.get()) << mesh->name;
        std::size_t before = 0;
        for (float span = 0.5f; span < 60; span *= 1.25f) {
            const std::size_t drawn = mesh->ForSpan(span).Indices().size();
            EXPECT_GE(drawn, before) << mesh->name << " " << span;  // never coarser as it grows
            before = drawn;
        }
        mesh->Set(mesh->Vertices(), mesh->Indices());
        EXPECT_EQ(&mesh->ForSpan(1.5f), mesh.get()) << mesh->name;
    }
    EXPECT_TRUE(MakePrimitive(PrimitiveKind::Cube)->CoarserLevels().empty());
}

// Renders into a 64 x 64 picture through a camera looking along +z at the x-y plane: one unit is 32 pixels.
class WorldRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testing::EnsureGlContext());
        renderer = std::make_unique<WorldRenderer>();
        target = std::make_unique<RenderTarget>(64, 64);
        camera.position = {0, 0, -10};
        camera.orthographicSize = 1;
        camera.clearColor = Color::Clear();
    }
    Rgba8 At(int x, int y) { return pixels.Get(x, y); }  // y from the bottom
    void Render() {
        renderer->RenderToTarget(scene, camera, *target);
        pixels = target->ReadPixels();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    NodeId AddSprite(std::shared_ptr<Texture> texture, glm::vec3 position, int order, Color color = Color::White()) {
        const NodeId id = scene.Create("sprite");
        scene.Get(id)->position = position;
        SpriteRenderer sprite;
        sprite.sprite = {texture, {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())},
                         {0.5f, 0.5f}, static_cast<float>(texture->Height())};
        sprite.order = order;
        sprite.color = color;
        scene.Get(id)->sprite = sprite;
        return id;
    }
    std::shared_ptr<Texture> Solid(Rgba8 colour, int w = 4, int h = 4) {
        return std::make_shared<Texture>(Image(w, h, colour), TextureOptions{.filter = TextureFilter::Point});
    }

    Scene scene;
    Camera camera;
    std::unique_ptr<WorldRenderer> renderer;
    std::unique_ptr<RenderTarget> target;
    Image pixels;
};

TEST_F(WorldRenderTest, SpritesSortByOrderStablyOnTiesWithTint) {
    AddSprite(Solid({255, 0, 0, 255}), {-0.25f, 0, 0}, 5);
    AddSprite(Solid({0, 0, 255, 255}), {0.25f, 0, 0}, 1);  // lower order: under the red one
    AddSprite(Solid({255, 255, 255, 255}), {0, 0.75f, 0}, 7, {0, 1, 0, 1});
    AddSprite(Solid({255, 255, 0, 255}), {0, 0.75f, 0}, 7);  // same order, later: on top
    Render();
    EXPECT_EQ(At(32, 32), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(At(44, 32), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(At(32, 60), (Rgba8{255, 255, 0, 255}));
    EXPECT_EQ(At(2, 2).a, 0);
}

TEST_F(WorldRenderTest, SpriteRectPivotPixelsPerUnitAndMirroring) {
    Image halves(8, 4, {255, 0, 0, 255});
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) halves.Set(x, y, {0, 0, 255, 255});
    auto texture = std::make_shared<Texture>(halves, TextureOptions{.filter = TextureFilter::Point});
    const NodeId id = scene.Create("figure");
    SpriteRenderer sprite;
    // The right half only (blue), pivot at its bottom-left corner, 4 pixels per unit: one unit square.
    sprite.sprite = {texture, {4, 0, 4, 4}, {0, 0}, 4};
    scene.Get(id)->sprite = sprite;
    Render();
    EXPECT_EQ(At(40, 40), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(At(63, 63), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(At(20, 40).a, 0);
    EXPECT_EQ(At(40, 20).a, 0);
    const Bounds bounds = *scene.SpriteWorldBounds(id);
    EXPECT_NEAR(bounds.max.x, 1, 1e-5f);
    scene.Get(id)->sprite->flipX = true;  // mirrored about the pivot
    Render();
    EXPECT_EQ(At(20, 40), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(At(40, 40).a, 0);
    EXPECT_NEAR(scene.SpriteWorldBounds(id)->min.x, -1, 1e-5f);
}

TEST_F(WorldRenderTest, CameraSkipsLayersInactiveNodesAndDisabledRenderers) {
    const NodeId portrait = AddSprite(Solid({255, 255, 255, 255}), {0, 0, 0}, 0);
    scene.Get(portrait)->layer = 30;
    camera.cullingMask = ~(1u << 30);
    Render();
    EXPECT_EQ(At(32, 32).a, 0);
    camera.cullingMask = 1u << 30;
    Render();
    EXPECT_EQ(At(32, 32).a, 255);
    const NodeId parent = scene.Create("parent");
    scene.SetParent(portrait, parent, true);
    scene.Get(parent)->active = false;
    Render();
    EXPECT_EQ(At(32, 32).a, 0);
}

TEST_F(WorldRenderTest, LitMeshesTakeAmbientSunGlossAndEmissionAndHideSpritesBehind) {
    camera.SetEuler({90, 0, 0});  // straight down; +z is up on the screen
    camera.position = {0, 10, 0};
    camera.orthographicSize = 2;
    scene.sun.rotation = EulerDegrees({90, 0, 0});  // straight down too
    scene.sun.intensity = 0.5f;
    const NodeId ground = scene.Create("ground");
    scene.Get(ground)->mesh = MeshRenderer{MakePrimitive(PrimitiveKind::Plane),
                                           std::make_shared<Material>(Material{.color = {0.5f, 0.5f, 0.5f, 1},
                                                                                .gloss = 0})};
    const NodeId glow = scene.Create("glow");
    scene.Get(glow)->position = {1.5f, 1, 1.5f};
    scene.Get(glow)->scale = glm::vec3(0.5f);
    scene.Get(glow)->mesh = MeshRenderer{MakePrimitive(PrimitiveKind::Cube),
                                         std::make_shared<Material>(Material{.color = {0, 0, 0, 1},
                                                                              .gloss = 0,
                                                                              .emission = true,
                                                                              .emissionColor = {1.8f, 0, 1.8f, 1}})};
    // A sprite under the ground is hidden by depth.
    const NodeId buried = AddSprite(Solid({0, 255, 0, 255}), {-1, -1, -1}, 100);
    scene.Get(buried)->SetEuler({90, 0, 0});
    Render();
    const Color ambient = Color::FromHex("#8da4b9");
    const Rgba8 lit = At(16, 16);
    EXPECT_NEAR(lit.r, 255 * 0.5f * (ambient.r + 0.5f), 2);
    EXPECT_NEAR(lit.b, 255 * 0.5f * (ambient.b + 0.5f), 2);
    EXPECT_EQ(lit.a, 255);
    EXPECT_EQ(At(56, 56), (Rgba8{255, 0, 255, 255}));  // emission above 1 saturates
}

// A flat triangle's light is worked out at its corners: the picture is the one that working it out at each pixel
// gives, shown here by a copy of the same cube whose normals have other lengths (the light normalises them), so
// that none of its triangles counts as flat.
TEST_F(WorldRenderTest, FlatTrianglesAreLitAsTheyAreAtEachPixel) {
    camera.SetEuler({35, 20, 0});
    camera.position = {0, 0, 0};
    camera.position -= camera.Forward() * 10.0f;
    camera.orthographicSize = 1;
    scene.sun.rotation = EulerDegrees({50, -30, 0});
    scene.sun.intensity = 0.8f;
    auto checker = Image(2, 2, {250, 200, 120, 255});
    checker.Set(1, 0, {90, 160, 230, 255});
    const auto texture = std::make_shared<Texture>(checker);
    const auto cube = MakePrimitive(PrimitiveKind::Cube);
    const NodeId id = scene.Create("cube");
    scene.Get(id)->SetEuler({10, 30, 5});
    scene.Get(id)->scale = {1.2f, 0.9f, 1.1f};
    const Material material{.color = {0.9f, 0.8f, 1, 1},
                            .texture = texture,
                            .gloss = 0.2f,
                            .emission = true,
                            .emissionColor = {0.1f, 0, 0.05f, 1}};
    scene.Get(id)->mesh = MeshRenderer{cube, std::make_shared<Material>(material)};
    ASSERT_TRUE(cube->Stretches().size() == 1 && cube->Stretches()[0].flat);
    Render();
    const Image flat = pixels;

    auto vertices = cube->Vertices();
    for (std::size_t i = 0; i < vertices.size(); ++i) vertices[i].normal *= 1.0f + static_cast<float>(i % 4);
    cube->Set(vertices, cube->Indices());
    ASSERT_FALSE(cube->Stretches()[0].flat);
    Render();
    int covered = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const Rgba8 a = flat.Get(x, y), b = pixels.Get(x, y);
            ASSERT_EQ(a.a, b.a) << x << "," << y;
            covered += a.a == 255;
            for (const int d : {a.r - b.r, a.g - b.g, a.b - b.b}) ASSERT_LE(std::abs(d), 1) << x << "," << y;
        }
    EXPECT_GT(covered, 64 * 64 / 4);
}

// Lit meshes are drawn nearest first where one lies wholly in front of another, and in scene order where they can
// meet at one depth: either way the picture is the one that scene order gives.
// A sphere or a cylinder that covers few pixels is drawn with a coarser mesh, and the picture is the full mesh's
// within a few levels of light, but for a pixel here and there on an outline (the rim, or where a cylinder's cap
// meets its side), as the outlines cross within an eighth of a pixel.
TEST_F(WorldRenderTest, SmallRoundShapesLookAsTheirFullMeshes) {
    scene.sun.rotation = EulerDegrees({40, -30, 0});
    scene.sun.intensity = 0.9f;
    const Material material{.color = {0.9f, 0.7f, 0.5f, 1}, .gloss = 0.3f};
    constexpr int kFew = 6;  // levels
    int shapes = 0, apart = 0;
    for (const PrimitiveKind kind : {PrimitiveKind::Sphere, PrimitiveKind::Cylinder})
        for (const float across : {1.5f, 2.5f, 4.0f, 7.0f, 12.0f, 24.0f})  // pixels; 32 a unit
            for (const glm::vec2 at : {glm::vec2(0.1f, 0.3f), glm::vec2(0.37f, 0.05f), glm::vec2(0.61f, 0.77f)}) {
                const auto coarse = MakePrimitive(kind), full = MakePrimitive(kind);
                full->SetCoarser({});
                const NodeId id = scene.Create("shape");
                Node& node = *scene.Get(id);
                node.position = {at.x / 32, at.y / 32, 0};
                node.scale = glm::vec3(across / 32);
                node.SetEuler({25, 40, 0});
                node.mesh = MeshRenderer{full, std::make_shared<Material>(material)};
                Render();
                const Image expected = pixels;
                scene.Get(id)->mesh->mesh = coarse;
                Render();
                scene.Destroy(id);
                ++shapes;
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) {
                        const Rgba8 a = expected.Get(x, y), b = pixels.Get(x, y);
                        const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                        apart += a.a != b.a || d > kFew;
                    }
            }
    EXPECT_LE(apart, shapes / 2);
}

// A sphere leaves out its triangles that face away from the camera, which the rest of it hides: the picture is the
// one that drawing them all gives, whatever its size, turned and mirrored, and beside an open mesh.
TEST_F(WorldRenderTest, ASphereLeavesOutItsFacesTurnedAwayAndLooksTheSame) {
    scene.sun.rotation = EulerDegrees({40, -30, 0});
    const Material material{.color = {0.9f, 0.7f, 0.5f, 1}, .gloss = 0.6f};
    const NodeId wall = scene.Create("wall");  // an open mesh, drawn whole after the sphere, through it
    scene.Get(wall)->position = {0.2f, 0, 0.05f};
    scene.Get(wall)->SetEuler({0, 70, 0});
    scene.Get(wall)->mesh = MeshRenderer{MakePrimitive(PrimitiveKind::Quad), std::make_shared<Material>(material)};
    for (const glm::vec3 scale :
         {glm::vec3(1.2f), glm::vec3(0.3f), glm::vec3(-0.9f, 0.9f, 0.9f), glm::vec3(0.8f, -0.5f, 1)})
        for (const glm::vec3 turn : {glm::vec3(0), glm::vec3(25, 40, 10)}) {
            const auto closed = MakePrimitive(PrimitiveKind::Sphere);
            closed->SetCoarser({});
            ASSERT_TRUE(closed->Closed());
            auto open = std::make_shared<Mesh>();
            open->Set(closed->Vertices(), closed->Indices());
            ASSERT_FALSE(open->Closed());
            const NodeId id = scene.Create("ball");
            scene.Get(id)->scale = scale;
            scene.Get(id)->SetEuler(turn);
            scene.Get(id)->mesh = MeshRenderer{open, std::make_shared<Material>(material)};
            Render();
            const Image whole = pixels;
            scene.Get(id)->mesh->mesh = closed;
            Render();
            scene.Destroy(id);
            EXPECT_EQ(pixels, whole) << "scale " << scale.x << " " << scale.y << ", turned " << turn.x;
        }
}

TEST_F(WorldRenderTest, LayeredLitMeshesShowTheNearestAndCoplanarOnesTheLater) {
    camera.SetEuler({55, 0, 0});
    camera.position = {0, 10, -3};  // the frame's centre looks at (0, 0, 4)
    camera.orthographicSize = 2;
    scene.ambient = Color::White();
    scene.sun.intensity = 0;
    const auto plane = [&](float y, float z, float size, Color color) {
        const NodeId id = scene.Create("ground");
        scene.Get(id)->position = {0, y, z};
        scene.Get(id)->scale = glm::vec3(size);
        scene.Get(id)->mesh = MeshRenderer{MakePrimitive(PrimitiveKind::Plane),
                                           std::make_shared<Material>(Material{.color = color, .gloss = 0})};
        return id;
    };
    plane(-0.5f, 4, 10, {1, 0, 0, 1});   // a wide ground far below, drawn first
    plane(0, 4, 0.3f, {0, 1, 0, 1});      // a lawn over it
    plane(0, 4, 0.1f, {0, 0, 1, 1});      // a patch in the lawn's plane, drawn after it
    plane(-1, 4, 0.2f, {1, 1, 0, 1});     // buried under the lawn, drawn last
    Render();
    EXPECT_EQ(At(32, 32), (Rgba8{0, 0, 255, 255}));  // the later of the two coplanar ones
    EXPECT_EQ(At(32, 42), (Rgba8{0, 255, 0, 255}));  // the lawn, over what lies below it
    EXPECT_EQ(At(32, 2), (Rgba8{255, 0, 0, 255}));   // the ground beyond the lawn
}

TEST_F(WorldRenderTest, TiledRepeatingTextureOnALitMesh) {
    camera.SetEuler({90, 0, 0});
    camera.position = {0, 10, 0};
    camera.orthographicSize = 5;
    scene.ambient = Color::White();
    scene.sun.intensity = 0;
    Image checker(2, 1, {255, 255, 255, 255});
    checker.Set(1, 0, {0, 0, 0, 255});
    auto texture = std::make_shared<Texture>(
        checker, TextureOptions{.wrap = TextureWrap::Repeat, .filter = TextureFilter::Point});
    const NodeId ground = scene.Create("ground");
    scene.Get(ground)->mesh = MeshRenderer{
        MakePrimitive(PrimitiveKind::Plane),
        std::make_shared<Material>(Material{.texture = texture, .tiling = {4, 1}, .gloss = 0})};
    Render();
    // 4 repeats of 2 texels over 64 pixels: stripes 8 pixels wide.
    int changes = 0;
    for (int x = 1; x < 64; ++x) changes += (At(x, 32).r > 128) != (At(x - 1, 32).r > 128);
    EXPECT_EQ(changes, 7);
}

// A large mesh drawn for parts of the frame draws only its cells of triangles that reach one of them, all in one
// call: inside the parts the picture is the whole mesh's, pixel for pixel, and far from them, in the same rows as a
// part, nothing is drawn. The mesh draws whole as before afterwards.
TEST_F(WorldRenderTest, ALargeMeshDrawnForPartsDrawsOnlyTheCellsThatReachThem) {
    Image noise(16, 16, {0, 0, 0, 255});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            noise.Set(x, y, {static_cast<std::uint8_t>(x * 37 % 256), static_cast<std::uint8_t>(y * 53 % 256),
                             static_cast<std::uint8_t>((x * y * 11) % 256), 255});
    // 16 x 16 squares over the 2 x 2 units in view, facing the camera, in rows.
    constexpr int kSide = 16;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    for (int y = 0; y <= kSide; ++y)
        for (int x = 0; x <= kSide; ++x) {
            const glm::vec2 at{static_cast<float>(x) / kSide, static_cast<float>(y) / kSide};
            vertices.push_back({{2 * at.x - 1, 2 * at.y - 1, 0}, {0, 0, -1}, at});
        }
    for (std::uint32_t y = 0; y < kSide; ++y)
        for (std::uint32_t x = 0; x < kSide; ++x) {
            const std::uint32_t m = y * (kSide + 1) + x, n = m + kSide + 1;
            indices.insert(indices.end(), {m, n, m + 1, m + 1, n, n + 1});
        }
    auto mesh = std::make_shared<Mesh>();
    mesh->Set(std::move(vertices), std::move(indices));
    ASSERT_GT(mesh->Blocks().size(), 1u);
    const NodeId id = scene.Create("ground");
    scene.Get(id)->mesh = MeshRenderer{
        mesh, std::make_shared<Material>(Material{.texture = std::make_shared<Texture>(noise), .gloss = 0.3f})};
    Render();
    const Image whole = pixels;

    // Two small parts in opposite corners (frame pixels, y from the top) and the box around both.
    const std::vector<Rect> parts = {{4, 4, 6, 6}, {50, 48, 8, 8}};
    target->Clear({1, 0, 1, 1});
    renderer->Render(scene, camera, 64, 64, Rect{4, 4, 54, 52}, nullptr, &parts);
    const Image drawn = target->ReadPixels();
    for (const Rect& part : parts)
        for (int y = static_cast<int>(part.y); y < static_cast<int>(part.YMax()); ++y)
            for (int x = static_cast<int>(part.x); x < static_cast<int>(part.XMax()); ++x)
                ASSERT_EQ(drawn.Get(x, 63 - y), whole.Get(x, 63 - y)) << x << "," << y;
    // Beside the first part, in its rows, and between the two.
    for (const auto& [x, y] : {std::pair{40, 6}, std::pair{30, 30}, std::pair{8, 52}})
        EXPECT_EQ(drawn.Get(x, 63 - y), (Rgba8{255, 0, 255, 255})) << x << "," << y;

    Render();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(pixels.Get(x, y), whole.Get(x, y)) << x << "," << y;
}

// A bent sprite's box, as the frame's prints give it, holds every pixel the bend takes it to: each kind of bend at
// full speed, at many moments, with its pivot in the middle or at a side, mirrored or not. The box stays close to
// the sprite, so that what is drawn again around it is little more than the sprite.
TEST_F(WorldRenderTest, ABentSpriteStaysWithinTheBoxItsPrintGives) {
    constexpr int kSize = 256;  // large enough that the bend is several pixels
    target = std::make_unique<RenderTarget>(kSize, kSize);
    const auto texture = Solid({255, 255, 255, 255}, 16, 32);
    camera.orthographicSize = 1.6f;
    const NodeId id = scene.Create("walker");
    scene.Get(id)->position = {0.1f, -1.2f, 0};
    for (const glm::vec2 pivot : {glm::vec2(0.5f, 0), glm::vec2(0, 0.3f)})
        for (const int kind : {0, 1, 2})
            for (const bool flip : {false, true})
                for (int moment = 0; moment < 16; ++moment) {
                    SpriteRenderer sprite;
                    sprite.sprite = {texture, {0, 0, 16, 32}, pivot, 16};  // 1 x 2 units
                    sprite.flipX = flip;
                    const float t = 0.9f * static_cast<float>(moment);
                    sprite.deform = SpriteDeform{.kind = kind, .time = t, .speed = 1, .gait = 1.3f * t};
                    scene.Get(id)->sprite = sprite;
                    std::vector<DrawnPrint> prints;
                    renderer->Fingerprint(scene, camera, kSize, kSize, &prints);
                    ASSERT_EQ(prints.size(), 2u);
                    const Rect box = prints[1].pixels;  // y from the top
                    Render();
                    for (int y = 0; y < kSize; ++y)
                        for (int x = 0; x < kSize; ++x) {
                            if (pixels.Get(x, y).a == 0) continue;
                            const float top = static_cast<float>(kSize - 1 - y);
                            ASSERT_TRUE(x >= box.x && x + 1 <= box.XMax() && top >= box.y && top + 1 <= box.YMax())
                                << "kind " << kind << " moment " << moment << " pixel " << x << "," << y;
                        }
                    // The sprite is 80 x 160 pixels here.
                    if (pivot.x == 0.5f) EXPECT_LT(box.width * box.height, 1.6f * 80 * 160) << kind;
                }
}

TEST_F(WorldRenderTest, DeformedSpriteBendsItsTopAndKeepsItsFoot) {
    Image tall(16, 32, {255, 255, 255, 255});
    auto texture = std::make_shared<Texture>(tall, TextureOptions{.filter = TextureFilter::Point});
    camera.orthographicSize = 1.2f;
    const NodeId plant = scene.Create("plant");
    scene.Get(plant)->position = {0, -1, 0};
    SpriteRenderer sprite;
    sprite.sprite = {texture, {0, 0, 16, 32}, {0.5f, 0}, 16};  // 1 x 2 units standing on its foot
    scene.Get(plant)->sprite = sprite;
    Render();
    const Image flat = pixels;
    scene.Get(plant)->sprite->deform = SpriteDeform{.kind = 1, .time = 12.0f};
    Render();
    const Image swayed = pixels;
    auto rowCoverage = [](const Image& image, int y) {
        int first = -1, last = -1;
        for (int x = 0; x < image.Width(); ++x)
            if (image.Get(x, y).a > 0) {
                if (first < 0) first = x;
                last = x;
            }
        return std::pair{first, last};
    };
    const int foot = 64 * (1 - 1 / 1.2f) / 2 + 2;
    EXPECT_EQ(rowCoverage(flat, foot), rowCoverage(swayed, foot));
    const int top = 64 - 64 * (1 - 1 / 1.2f) / 2 - 3;
    // dx = 0.013 x height x sin(1.1 t + 2) at the top: about 0.026 units, over half a pixel at 26.7 px a unit.
    EXPECT_NE(rowCoverage(flat, top), rowCoverage(swayed, top));
}

TEST_F(WorldRenderTest, TrailRibbonFollowsTheNodeAndFades) {
    const NodeId spark = scene.Create("spark");
    scene.Get(spark)->trail = TrailRenderer{.time = 0.16f, .startWidth = 0.3f, .endWidth = 0.3f};
    for (int frame = 0; frame <= 8; ++frame) {
        scene.Get(spark)->position = {-0.9f + 0.2f * static_cast<float>(frame), 0, 0};
        scene.StepTrails(static_cast<float>(frame) / 60.0f);
    }
    Render();
    EXPECT_GT(At(32, 32).a, 0);
    EXPECT_GT(At(32, 32).a, At(8, 32).a);  // older parts are more transparent
    EXPECT_EQ(At(32, 50).a, 0);
    scene.StepTrails(1.0f);  // everything older than 0.16 s falls off
    EXPECT_EQ(scene.Get(spark)->trail->points.size(), 1u);
}

TEST_F(WorldRenderTest, OffScreenRenderingLeavesTheGlStateAsItWas) {
    RenderTarget other(32, 32);
    other.Bind();
    glViewport(3, 4, 20, 21);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_DEPTH_TEST);
    AddSprite(Solid({255, 255, 255, 128}), {0, 0, 0}, 0);
    renderer->RenderToTarget(scene, camera, *target);
    GLint framebuffer = 0, viewport[4] = {}, source = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    EXPECT_EQ(static_cast<unsigned>(framebuffer), other.Framebuffer());
    EXPECT_EQ(viewport[0], 3);
    EXPECT_EQ(viewport[3], 21);
    EXPECT_EQ(source, GL_ONE);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    // Alpha of the picture is the sprite's own over a transparent clear, for the GUI to blend later.
    pixels = target->ReadPixels();
    EXPECT_NEAR(At(32, 32).a, 128, 2);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(WorldPicture, TiltedSceneWithPrimitivesSpritesAndATrail) {
    ASSERT_TRUE(testing::EnsureGlContext());
    Scene scene;
    Camera camera;
    camera.SetEuler({55, 0, 0});
    camera.orthographicSize = 4;
    camera.position = glm::vec3(0, 0, 2) - camera.Forward() * 24.0f;
    camera.clearColor = Color::FromHex("#121e38");
    scene.sun.rotation = EulerDegrees({50, -35, 0});
    scene.sun.intensity = 1.05f;
    auto add = [&](PrimitiveKind kind, glm::vec3 at, glm::vec3 size, Color color) {
        const NodeId id = scene.Create("shape");
        scene.Get(id)->position = at;
        scene.Get(id)->scale = size;
        scene.Get(id)->mesh = MeshRenderer{MakePrimitive(kind), std::make_shared<Material>(Material{.color = color})};
        return id;
    };
    add(PrimitiveKind::Plane, {0, 0, 2}, glm::vec3(1), {0.25f, 0.3f, 0.55f, 1});
    add(PrimitiveKind::Cube, {-2.5f, 0.5f, 2}, glm::vec3(1), {0.9f, 0.6f, 0.3f, 1});
    const NodeId sphere = add(PrimitiveKind::Sphere, {0, 0.75f, 2}, glm::vec3(1.5f), {0.4f, 0.8f, 0.75f, 1});
    add(PrimitiveKind::Cylinder, {2.5f, 0.5f, 2}, {1, 1, 1}, {0.43f, 0.95f, 0.82f, 1});
    Image disc(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (std::hypot(x - 15.5f, y - 15.5f) < 15) disc.Set(x, y, {250, 220, 140, 255});
    auto texture = std::make_shared<Texture>(disc);
    for (int i = 0; i < 3; ++i) {
        const NodeId billboard = scene.Create("billboard");
        scene.Get(billboard)->position = {-2.5f + 2.5f * static_cast<float>(i), 0, 0};
        scene.Get(billboard)->rotation = camera.rotation;
        SpriteRenderer sprite;
        sprite.sprite = {texture, {0, 0, 32, 32}, {0.5f, 0}, 40};
        sprite.order = static_cast<int>(base::RoundEven(-20.0f * 0.0f));
        sprite.deform = SpriteDeform{.kind = i, .time = 3.0f};
        scene.Get(billboard)->sprite = sprite;
    }
    const NodeId spark = scene.Create("spark");
    scene.Get(spark)->trail = TrailRenderer{.time = 0.16f, .startWidth = 0.12f, .endWidth = 0,
                                            .startColor = {1, 0.5f, 1, 1}, .endColor = {1, 0.5f, 1, 0}};
    for (int frame = 0; frame < 10; ++frame) {
        scene.Get(spark)->position = {-3 + 0.5f * static_cast<float>(frame), 2, 1};
        scene.StepTrails(static_cast<float>(frame) / 60.0f);
    }
    FrameTarget frame(360, 240, true);
    WorldRenderer renderer;
    frame.Bind();
    renderer.Render(scene, camera, 360, 240);
    const Image shot = frame.ReadBack();
    testing::SavePicture(shot, "world-scene");
    // The sun (50, -35, 0) shines from the upper right: that side of the sphere is brighter than the lower left.
    const glm::vec3 centre = scene.WorldPosition(sphere);
    const glm::vec3 a = camera.WorldToScreenPoint(centre + glm::vec3(0.4f, 0.4f, -0.3f), 360, 240);
    const glm::vec3 b = camera.WorldToScreenPoint(centre + glm::vec3(-0.45f, -0.2f, -0.3f), 360, 240);
    const Rgba8 bright = shot.Get(static_cast<int>(a.x), static_cast<int>(a.y));
    const Rgba8 dark = shot.Get(static_cast<int>(b.x), static_cast<int>(b.y));
    EXPECT_GT(bright.r, dark.r + 40);
}

}  // namespace
}  // namespace engine
