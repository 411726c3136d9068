// Materials, meshes, particles and quality levels: the parts of rendering that are plain data.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace ks {
namespace {

// Checks the rendering data that can be tested without drawing: shared materials, component lists,
// bounds, mesh builders, particles, quality levels, textures and the 2D quad list. Tests that
// create game objects use this fixture, which gives each of them a new Engine; the others are
// plain tests on values. Scene loads and destroyed objects are checked only after an engine.Step,
// while particle tests mostly drive Simulate by hand to get exact times. The quality level is
// static state shared by the whole run, so tests that change it set it back to 2 at the end.
class RenderComponents : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        QualitySettings::SetQualityLevel(2);  // High: full particle density
    }
    // Built before SetUp runs and destroyed after TearDown, so the references that AddComponent
    // returns must not outlive the test.
    Engine engine;
};

TEST_F(RenderComponents, ASharedMaterialChangesTextureForEveryRenderer) {
    auto shared = Material::Create({1, 0, 0, 1});
    auto own = Material::Create();
    auto mesh = Mesh::Box({1, 1, 1});
    auto& a = GameObject::Create("A").AddComponent<MeshRenderer>(mesh, shared);
    auto& b = GameObject::Create("B").AddComponent<MeshRenderer>(mesh, shared);
    auto& c = GameObject::Create("C").AddComponent<MeshRenderer>(mesh, own);

    auto stripes = std::make_shared<Texture>(4, 4);
    // Writes through A's pointer into the Material that B also holds, so B sees the stripes
    // without being touched. C has a material of its own and stays without a texture.
    a.material()->mainTexture = stripes;
    EXPECT_EQ(b.material()->mainTexture, stripes);
    EXPECT_EQ(c.material()->mainTexture, nullptr);

    // Replacing one renderer's material leaves the other on the shared one.
    a.SetMaterial(Material::Create());
    EXPECT_EQ(b.material()->mainTexture, stripes);
    EXPECT_EQ(a.material()->mainTexture, nullptr);
}

TEST_F(RenderComponents, OnlyActiveEnabledComponentsAreDrawn) {
    auto& r = GameObject::Create("R").AddComponent<MeshRenderer>(Mesh::Box({1, 1, 1}), Material::Create());
    auto& l = GameObject::Create("L").AddComponent<Light>();
    // Counts matches instead of just finding one, so a component listed twice would fail as well.
    auto count = [](auto& all, auto* x) { return std::count(all.begin(), all.end(), x); };
    EXPECT_EQ(count(MeshRenderer::All(), &r), 1);
    EXPECT_EQ(count(Light::All(), &l), 1);
    // Two ways out of the lists: the renderer goes because its object is inactive, the light
    // because the component itself is disabled. No Step runs before the checks, so the lists must
    // already be right.
    r.gameObject().SetActive(false);
    l.SetEnabled(false);
    EXPECT_EQ(count(MeshRenderer::All(), &r), 0);
    EXPECT_EQ(count(Light::All(), &l), 0);
    r.gameObject().SetActive(true);
    EXPECT_EQ(count(MeshRenderer::All(), &r), 1);
    Object::Destroy(r.gameObject());
    engine.Step(1.0 / 60);
    // Asks whether the list is empty instead of counting &r, because r refers to a destroyed
    // component by now.
    EXPECT_TRUE(MeshRenderer::All().empty());
}

TEST_F(RenderComponents, RenderSettingsFollowTheSceneThatBroughtThem) {
    // Copied by value before any scene is loaded, so later loads cannot alter what the last check
    // compares with.
    const glm::vec3 defaultAmbient = RenderSettings::Active().ambientLight;
    engine.RegisterScene("Snow", [](Scene& s) {
        s.CreateObject("RenderSettings").AddComponent<RenderSettings>().ambientLight = {0.9f, 0.9f, 1.0f};
    });
    engine.RegisterScene("Empty", [](Scene&) {});
    engine.LoadScene("Snow");
    engine.Step(1.0 / 60);
    EXPECT_EQ(RenderSettings::Active().ambientLight, glm::vec3(0.9f, 0.9f, 1.0f));
    // This scene brings no RenderSettings, so the snow ambient must go away with its scene and the
    // starting value return.
    engine.LoadScene("Empty");
    engine.Step(1.0 / 60);
    EXPECT_EQ(RenderSettings::Active().ambientLight, defaultAmbient);
}

TEST_F(RenderComponents, WorldBoundsFollowTheTransform) {
    auto& r = GameObject::Create("R").AddComponent<MeshRenderer>(Mesh::Box({2, 1, 4}), Material::Create());
    r.transform().SetPosition({10, 0, 0});
    r.transform().SetEulerAngles({0, 90, 0});  // the long side now lies along X
    const Bounds b = r.worldBounds();
    // The box is 4 long in Z, so half of it is 2. Turned by 90° that half lies along X: 10 - 2 = 8
    // and 10 + 2 = 12. The X half-width of 1 becomes the Z extent.
    EXPECT_NEAR(b.min.x, 8.0f, 1e-4f);
    EXPECT_NEAR(b.max.x, 12.0f, 1e-4f);
    EXPECT_NEAR(b.max.z, 1.0f, 1e-4f);
}

TEST_F(RenderComponents, AShadowAreaStandsInForTheMeshUnderTheTransform) {
    auto& r = GameObject::Create("R").AddComponent<MeshRenderer>(Mesh::Box({2, 1, 4}), Material::Create());
    r.transform().SetPosition({10, 0, 0});
    EXPECT_NEAR(r.shadowBounds().max.z, 2.0f, 1e-4f);  // none set: the mesh's bounds
    // Given in the object's own space, and longer than the mesh (Z to 3 instead of 2) so the two
    // cannot be confused. After the turn X runs from 10 - 3 = 7 to 10 + 3 = 13, where the mesh
    // alone would give 8 to 12.
    r.shadowArea = Bounds{{-1, 0, -3}, {1, 1, 3}};
    r.transform().SetEulerAngles({0, 90, 0});
    const Bounds b = r.shadowBounds();
    EXPECT_NEAR(b.min.x, 7.0f, 1e-4f);
    EXPECT_NEAR(b.max.x, 13.0f, 1e-4f);
    EXPECT_NEAR(b.max.z, 1.0f, 1e-4f);
}

// Every builder's triangles face the way their normals do, and every index is in range.
TEST(RenderMeshBuilders, AreValidAndWindOutwards) {
    // A mirror has a negative determinant, which turns each triangle's winding round. Merge has to
    // reverse the index order of such a part, or its faces would point against their normals and
    // fail the dot product below.
    const glm::mat4 mirror = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1));
    auto box = Mesh::Box({1, 2, 3});
    auto cyl = Mesh::Cylinder(0.5f, 2.0f, 12);
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        // Worked out by hand. The plane has 3 × 3 cells of two triangles, 18. The sphere has 8
        // segments and 6 rows: one triangle per segment in the two pole rows, two in the four rows
        // between, 16 + 64 = 80.
        std::size_t triangles;
    } cases[] = {
        {"box", box, 12},
        {"plane", Mesh::Plane({4, 4}, 3), 18},
        {"sphere", Mesh::Sphere(1.0f, 8, 6), 8 * 2 + 8 * 4 * 2},
        {"cylinder", cyl, 12 * 2 + 12 * 2},
        {"merged, one part mirrored", Mesh::Merge({{box.get(), glm::mat4(1.0f)}, {cyl.get(), mirror}}),
         12 + 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        // Must stop the test on failure: the loop below uses the indices to read vertices and
        // normals without a range check.
        ASSERT_TRUE(m.IsValid());
        EXPECT_EQ(m.indices.size() / 3, c.triangles);
        EXPECT_EQ(m.normals.size(), m.vertices.size());
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const auto i0 = m.indices[t], i1 = m.indices[t + 1], i2 = m.indices[t + 2];
            // The cross product of two edges points to the side from which the corners run
            // counter-clockwise, so its direction shows the winding.
            const glm::vec3 face =
                glm::cross(m.vertices[i1] - m.vertices[i0], m.vertices[i2] - m.vertices[i0]);
            if (glm::length(face) < 1e-9f) continue;  // a pole's sliver
            // The sum is enough, with no division by three, because only the sign of the dot
            // product matters.
            const glm::vec3 n = m.normals[i0] + m.normals[i1] + m.normals[i2];
            ASSERT_GT(glm::dot(face, n), 0.0f) << "triangle " << t / 3;
        }
    }
}

TEST(RenderMeshBuilders, InvalidIndicesAreCaughtAndBoundsFollowChanges) {
    auto m = Mesh::Box({2, 2, 2});
    EXPECT_EQ(m->bounds().max, glm::vec3(1.0f));
    m->vertices[0] = {5, 0, 0};
    // The vertex array was written directly, so the mesh has to be told before bounds() is read
    // again.
    m->MarkChanged();
    EXPECT_EQ(m->bounds().max.x, 5.0f);
    // The two valid indices after 9999 complete the triangle, which leaves the out-of-range index
    // as the only thing wrong.
    m->indices.push_back(9999);
    m->indices.push_back(0);
    m->indices.push_back(1);
    EXPECT_FALSE(m->IsValid());
    m->colors.pop_back();
    // Takes the bad triangle off again, so the missing colour alone must make the mesh invalid.
    m->indices.resize(m->indices.size() - 3);
    EXPECT_FALSE(m->IsValid());  // one attribute array a vertex short
}

TEST_F(RenderComponents, ParticlesEmitAtTheirRateUpToTheCapAndDieOfAge) {
    auto& ps = GameObject::Create("P").AddComponent<ParticleSystem>();
    ps.emissionRate = 50.0f;
    ps.lifetime = 0.5f;
    ps.gravity = glm::vec3(0.0f);
    ps.maxParticles = 1000;
    engine.Step(1.0 / 60);                            // Awake: playing from now
    for (int i = 0; i < 24; ++i) ps.Simulate(0.01f);  // 0.24 s of emission, nothing old enough to die
    // 50 a second for 0.24 s is 12. The tolerance of one covers the emission of the first Step and
    // the rounding of a part-grown particle.
    EXPECT_NEAR(ps.particleCount(), 12, 1);
    // Stopped first, so the long step can only age particles and not add new ones.
    ps.Stop();
    ps.Simulate(0.6f);  // past every particle's life
    EXPECT_EQ(ps.particleCount(), 0);

    ps.maxParticles = 5;
    // Emit works on a stopped system too, but the cap holds: 5 of the 20 are made, and the full
    // system then takes no more.
    ps.Emit(20);
    EXPECT_EQ(ps.particleCount(), 5);
    ps.Emit(1);
    EXPECT_EQ(ps.particleCount(), 5);
}

TEST_F(RenderComponents, ParticlesMoveWithGravityAndChangeOverTheirLife) {
    auto& ps = GameObject::Create("P").AddComponent<ParticleSystem>();
    // Set before the first Step, so nothing is emitted on waking and the particle from Emit(1) is
    // the only one, which makes front() the right one to read.
    ps.playOnAwake = false;
    ps.startVelocity = {1, 0, 0};
    ps.gravity = {0, -10, 0};
    ps.lifetime = 2.0f;
    ps.startSize = 1.0f;
    ps.endSize = 0.0f;
    ps.startColor = {1, 0, 0, 1};
    ps.endColor = {0, 0, 1, 0};
    ps.transform().SetPosition({0, 5, 0});
    engine.Step(1.0 / 60);
    ps.Emit(1);
    ASSERT_EQ(ps.particleCount(), 1);
    for (int i = 0; i < 100; ++i) ps.Simulate(0.01f);  // one second
    const Particle& p = ps.particles().front();
    EXPECT_NEAR(p.position.x, 1.0f, 1e-3f);
    // Exact motion falls ½ · 10 · 1² = 5. In steps of 0.01 s the sum comes to 5.05 if speed is
    // updated before position and 4.95 if after, so 0.06 allows either order.
    EXPECT_NEAR(p.position.y, 5.0f - 5.0f, 0.06f);  // ½gt², stepped
    // One second is half of the 2 s lifetime, so size (1 to 0) and alpha (1 to 0) both stand at
    // 0.5.
    EXPECT_NEAR(ps.SizeOf(p), 0.5f, 1e-3f);
    EXPECT_NEAR(ps.ColorOf(p).a, 0.5f, 1e-3f);
}

TEST_F(RenderComponents, LocalSpaceParticlesTravelWithTheirObject) {
    auto& world = GameObject::Create("W").AddComponent<ParticleSystem>();
    auto& local = GameObject::Create("L").AddComponent<ParticleSystem>();
    local.simulationSpace = ParticleSystem::Space::Local;
    for (ParticleSystem* ps : {&world, &local}) {
        ps->playOnAwake = false;
        ps->startVelocity = glm::vec3(0.0f);
        ps->gravity = glm::vec3(0.0f);
        ps->Emit(1);
        ps->transform().SetPosition({10, 0, 0});  // moved after emitting
    }
    EXPECT_EQ(world.particles().front().position, glm::vec3(0.0f));  // left behind in the world
    // A local particle's position is relative to its object, so it needs the transform to be
    // compared in the world; the stored position itself has not changed.
    EXPECT_EQ(local.transform().TransformPoint(local.particles().front().position), glm::vec3(10, 0, 0));
}

TEST(RenderQuality, LevelsAreNamedClampedAndOnlyExpensiveChangesRebuildTargets) {
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High", "Ultra"}));
    QualitySettings::SetQualityLevel(1);
    const unsigned before = QualitySettings::targetsVersion();
    // Passing false holds back the costly part: the level number moves at once, clamped from 99 to
    // 3, but targetsVersion waits for ApplyExpensiveChanges.
    QualitySettings::SetQualityLevel(99, false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_EQ(QualitySettings::targetsVersion(), before);
    QualitySettings::ApplyExpensiveChanges();
    EXPECT_NE(QualitySettings::targetsVersion(), before);
    QualitySettings::SetQualityLevel(-4);
    EXPECT_EQ(QualitySettings::current().name, "Low");
    EXPECT_LT(QualitySettings::level(0).particleDensity, QualitySettings::level(3).particleDensity);
    EXPECT_LT(QualitySettings::level(0).msaaSamples, QualitySettings::level(3).msaaSamples);
    QualitySettings::SetQualityLevel(2);
}

TEST(RenderQuality, EachLevelCostsMoreThanTheOneBelowAndOnlyTheLowestDrawsBelowFullResolution) {
    for (int i = 1; i < QualitySettings::count(); ++i) {
        const QualityLevel &lo = QualitySettings::level(i - 1), &hi = QualitySettings::level(i);
        EXPECT_LT(lo.drawDistance, hi.drawDistance) << hi.name;
        EXPECT_LT(lo.shadowDistance, hi.shadowDistance) << hi.name;
        // Neighbouring levels may share a particle density or sample count, so these two only must
        // not fall, while both distances must grow.
        EXPECT_LE(lo.particleDensity, hi.particleDensity) << hi.name;
        EXPECT_LE(lo.msaaSamples, hi.msaaSamples) << hi.name;
        EXPECT_EQ(hi.renderScale, 1.0f) << hi.name;
    }
    EXPECT_LT(QualitySettings::level(0).renderScale, 1.0f);
    // The default for a software renderer draws without multisampling.
    EXPECT_EQ(QualitySettings::level(QualitySettings::kSoftwareDefaultLevel).msaaSamples, 0);
}

// The renderer sorts by these numbers so that draw order, and the picture, do not follow addresses.
TEST(RenderMaterial, EachMaterialAndEachCopyHasItsOwnNumberInTheOrderMade) {
    Material a;
    auto b = Material::Create();
    // A copy takes a new number, not that of its source, so it comes after b although a was made
    // first.
    Material copy = a;
    EXPECT_LT(a.id(), b->id());
    EXPECT_LT(b->id(), copy.id());
    // Assignment must not carry the number across either, or two materials would tie in the sort.
    copy = *b;
    EXPECT_NE(copy.id(), b->id());
}

TEST(RenderQuality, SamplesAreTheDriversNearestCountAtOrBelowTheAsked) {
    struct Case {
        int asked;
        std::vector<int> offered;
        int used;
    } cases[] = {
        {2, {4}, 0},  // llvmpipe makes only 4: asking 2 must not cost 4
        {4, {4}, 4}, {8, {8, 4, 2}, 8}, {6, {8, 4, 2}, 4}, {2, {8, 4, 2}, 2}, {0, {8, 4, 2}, 0}, {4, {}, 0},
    };
    // The rule is the largest offered count not above the asked one, else 0. Asking 6 of {8, 4, 2}
    // passes over 8 and gives 4; asking 0, or having nothing offered, gives 0.
    for (const Case& c : cases) EXPECT_EQ(QualitySettings::SamplesFor(c.asked, c.offered), c.used) << c.asked;
}

TEST(RenderQuality, SoftwareRenderersAreToldApartFromGpus) {
    EXPECT_TRUE(QualitySettings::IsSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(QualitySettings::IsSoftwareRenderer("softpipe"));
    // The telling word is not at the start here, so comparing only the beginning of the string
    // would not do.
    EXPECT_TRUE(QualitySettings::IsSoftwareRenderer("Google SwiftShader"));
    EXPECT_FALSE(QualitySettings::IsSoftwareRenderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
    EXPECT_FALSE(QualitySettings::IsSoftwareRenderer("NVIDIA GeForce RTX 3060/PCIe/SSE2"));
}

// A CPU that draws starts cheaper than a GPU, and cheapest of all where it has few cores for both
// the game and its rasteriser.
TEST(RenderQuality, TheStartingLevelFollowsTheDeviceAndItsCores) {
    struct Case {
        bool software;
        int cores;
        const char* level;
    } cases[] = {{false, 1, "High"}, {false, 16, "High"}, {true, 1, "Low"},    {true, 2, "Low"},
                 {true, 3, "Low"},   {true, 4, "Medium"}, {true, 15, "Medium"}};
    // For software the step lies between 3 cores (Low) and 4 (Medium); for a GPU the core count
    // makes no difference.
    for (const Case& c : cases)
        EXPECT_EQ(QualitySettings::level(QualitySettings::DefaultLevelFor(c.software, c.cores)).name, c.level)
            << c.software << " " << c.cores;
}

TEST(RenderQuality, ALevelChosenOnceIsNotReplacedByTheDevicesDefault) {
    QualitySettings::SetQualityLevel(3);
    EXPECT_TRUE(QualitySettings::chosen());
    EXPECT_FALSE(QualitySettings::SetDefaultLevel(QualitySettings::kSoftwareDefaultLevel));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    QualitySettings::SetQualityLevel(2);
}

// A coverage mask keeps one byte a texel and reads as white; a texture whose pixels were freed
// after upload reads and edits as empty, and can still be repainted whole.
TEST(Textures, AMaskReadsAsWhiteAndAFreedTextureCanBeRepaintedWhole) {
    Texture mask(2, 2, Texture::Format::Alpha8);
    EXPECT_EQ(mask.pixels().size(), 4u);
    // The colour is dropped and only alpha is kept: 0.5 · 255 = 127.5, rounded to 128.
    mask.SetPixel(1, 1, {0.2f, 0.4f, 0.6f, 0.5f});
    EXPECT_EQ(mask.GetPixel(1, 1), glm::vec4(1.0f, 1.0f, 1.0f, 128 / 255.0f));
    EXPECT_EQ(mask.GetPixel(0, 1), glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    // 16 bytes would fit a 2 × 2 texture of four bytes a texel; the mask takes exactly 4.
    EXPECT_THROW(mask.SetPixels(std::vector<std::uint8_t>(16)), std::invalid_argument);

    Texture painted(2, 1);
    const std::uint64_t before = painted.version();
    painted.ReleasePixels();
    EXPECT_FALSE(painted.hasPixels());
    painted.SetPixel(0, 0, glm::vec4(1.0f));  // nothing to write into: ignored, not a crash
    EXPECT_EQ(painted.GetPixel(0, 0), glm::vec4(0.0f));
    // The size still follows from the dimensions, 2 × 1 texels of 4 bytes = 8, even though no
    // pixels are held, so 4 bytes are refused.
    EXPECT_THROW(painted.SetPixels(std::vector<std::uint8_t>(4)), std::invalid_argument);
    painted.SetPixels({255, 0, 0, 255, 0, 0, 255, 255});
    EXPECT_GT(painted.version(), before);
    EXPECT_EQ(painted.GetPixel(1, 0), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
}

// The overlay list writes over last frame's quads: each frame shows only its own quads and
// textures, and a texture no quad uses any more is let go.
TEST(DrawList2DTest, ReusedSlotsShowOnlyThisFramesQuadsAndLetGoOfOldTextures) {
    DrawList2D list;
    auto atlas = std::make_shared<Texture>(1, 1);
    auto icon = std::make_shared<Texture>(1, 1);
    Quad2D glyph;
    glyph.texture = atlas;
    glyph.max = {8, 8};
    // Fills three slots, so that the shorter second frame leaves one slot over that still refers
    // to the atlas.
    for (int i = 0; i < 3; ++i) list.Add(glyph);
    list.ReleaseUnused();

    list.Clear();
    Quad2D plate;  // no texture, over a slot that held the atlas
    plate.colour = {1, 0, 0, 1};
    list.Add(plate);
    Quad2D image;
    image.texture = icon;
    list.Add(image);
    // The plate and the image have overwritten slots 0 and 1; this call has to drop the texture
    // from slot 2, which no quad of this frame reaches.
    list.ReleaseUnused();
    ASSERT_EQ(list.quads().size(), 2u);
    EXPECT_EQ(list.quads()[0].texture, nullptr);
    EXPECT_EQ(list.quads()[0].colour, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(list.quads()[0].max, glm::vec2(0.0f)) << "nothing of the glyph that was there";
    EXPECT_EQ(list.quads()[1].texture, icon);

    // A weak pointer does not keep the atlas alive. Once the two owners in this test are reset, it
    // expires only if the list holds no reference either.
    const std::weak_ptr<Texture> watched = atlas;
    atlas.reset();
    glyph.texture.reset();
    EXPECT_TRUE(watched.expired()) << "the unused third slot still held the atlas";
}

}  // namespace
}  // namespace ks
