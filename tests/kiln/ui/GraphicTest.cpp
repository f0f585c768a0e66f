#include <gtest/gtest.h>

#include "UITestScene.h"
#include "kiln/render/RenderPipeline.h"
#include "kiln/ui/Text.h"
#include "kiln/ui/UIBatcher.h"
#include "kiln/ui/UIRenderer.h"
#include "kiln/ui/UISystem.h"

using namespace uitest;

namespace {

// Sums half the cross product of two edges for each index triple. Taking the absolute value makes
// winding irrelevant, but overlapping triangles count twice, so a mesh that covers a region two
// times fails the area check. The i + 2 form also keeps the loop from running on an empty index
// list, where size() - 2 would wrap around.
float Area(const UIMesh& m) {
    float a = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vector3 p = m.vertices[m.indices[i]].position;
        const Vector3 q = m.vertices[m.indices[i + 1]].position;
        const Vector3 r = m.vertices[m.indices[i + 2]].position;
        a += std::abs(glm::cross(q - p, r - p).z) * 0.5f;
    }
    return a;
}

// Works from the vertices and not the indices, so a vertex that no triangle uses still widens the
// box. With no vertices the start values survive and the width comes out negative, which is why
// the zero-fill case never gets this far.
Rect Bounds(const UIMesh& m) {
    Vector2 lo(1e9f), hi(-1e9f);
    for (const auto& v : m.vertices) {
        lo = glm::min(lo, Vector2(v.position));
        hi = glm::max(hi, Vector2(v.position));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

TEST(ImageFill, AmountCoversTheRightPart) {
    World world;
    Canvas* canvas = MakeCanvas("canvas", 0);
    ui::Image* img = MakeImage("img", canvas->transform(), 0, 0, 200, 100);
    img->SetType(ImageType::Filled);
    const Rect r = img->rectTransform()->rect();  // (-0, -0) pivot at the corner
    struct Case {
        FillMethod method;
        FillOrigin origin;
        bool clockwise;
        float amount;
        float areaFraction;
        Rect bounds;  // as fractions of the rect
    };
    const Case cases[] = {
        {FillMethod::Horizontal, FillOrigin::Left, true, 0.3f, 0.3f, {0, 0, 0.3f, 1}},
        {FillMethod::Horizontal, FillOrigin::Right, true, 0.25f, 0.25f, {0.75f, 0, 0.25f, 1}},
        {FillMethod::Vertical, FillOrigin::Bottom, true, 0.5f, 0.5f, {0, 0, 1, 0.5f}},
        {FillMethod::Vertical, FillOrigin::Top, true, 0.2f, 0.2f, {0, 0.8f, 1, 0.2f}},
        // Clockwise from the bottom the sweep goes left first: the lower-left quarter.
        {FillMethod::Radial360, FillOrigin::Bottom, true, 0.25f, 0.25f, {0, 0, 0.5f, 0.5f}},
        {FillMethod::Radial360, FillOrigin::Bottom, false, 0.25f, 0.25f, {0.5f, 0, 0.5f, 0.5f}},
        {FillMethod::Radial360, FillOrigin::Top, true, 0.125f, 0.125f, {0.5f, 0.5f, 0.5f, 0.5f}},
        {FillMethod::Radial360, FillOrigin::Left, true, 0.5f, 0.5f, {0, 0.5f, 1, 0.5f}},
        {FillMethod::Radial360, FillOrigin::Right, true, 0.75f, 0.75f, {0, 0, 1, 1}},
        {FillMethod::Radial360, FillOrigin::Bottom, true, 1.0f, 1.0f, {0, 0, 1, 1}},
        {FillMethod::Horizontal, FillOrigin::Left, true, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        img->SetFillMethod(c.method);
        img->SetFillOrigin(c.origin);
        img->SetFillClockwise(c.clockwise);
        img->SetFillAmount(c.amount);
        UIMesh mesh;
        img->PopulateMesh(mesh);
        const std::string what = "method " + std::to_string(int(c.method)) + " origin " +
                                 std::to_string(int(c.origin)) + " amount " +
                                 std::to_string(c.amount);
        EXPECT_NEAR(Area(mesh), c.areaFraction * r.width * r.height, 0.5f) << what;
        if (c.areaFraction == 0) {
            EXPECT_TRUE(mesh.indices.empty()) << what;
            continue;
        }
        const Rect b = Bounds(mesh);
        EXPECT_NEAR(b.x, r.x + c.bounds.x * r.width, 0.01f) << what;
        EXPECT_NEAR(b.y, r.y + c.bounds.y * r.height, 0.01f) << what;
        EXPECT_NEAR(b.width, c.bounds.width * r.width, 0.01f) << what;
        EXPECT_NEAR(b.height, c.bounds.height * r.height, 0.01f) << what;
    }
    img->SetFillAmount(2);
    EXPECT_EQ(img->fillAmount(), 1);
    img->SetFillAmount(-1);
    EXPECT_EQ(img->fillAmount(), 0);
    // Raycasts hit the whole rect whatever the fill.
    EXPECT_EQ(world.GetService<EventSystem>().RaycastAll({190, 90}).size(), 1u);
}

TEST(ImageSprite, NativeSizeAndTextureCoordinates) {
    World world;
    Canvas* canvas = MakeCanvas("canvas", 0);
    ui::Image* img = MakeImage("img", canvas->transform(), 0, 0, 10, 10);
    MakeRectTransform(img->gameObject())->StretchToParent();
    auto tex = std::make_shared<Texture>(128, 64, 4);
    img->SetSprite(Sprite::Create(tex, Rect(64, 32, 64, 32)));  // the top-right quarter
    img->SetNativeSize();
    const RectTransform* rt = img->rectTransform();
    EXPECT_EQ(rt->anchorMin(), rt->anchorMax());
    EXPECT_EQ(rt->rect().size(), Vector2(64, 32));
    UIMesh mesh;
    img->PopulateMesh(mesh);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_EQ(mesh.vertices[0].uv, Vector2(0.5f, 0.5f));  // bottom-left
    EXPECT_EQ(mesh.vertices[2].uv, Vector2(1, 1));        // top-right
    EXPECT_EQ(img->mainTexture().image, tex);
    EXPECT_EQ(Sprite::Create(tex, Rect(100, 50, 100, 100))->rect, Rect(100, 50, 28, 14))
        << "regions are clamped to the texture";
}

TEST(UIBatcher, MergesNeighboursThatShareATextureInDrawOrder) {
    World world;
    Screen::SetSize(540, 960);
    Canvas* back = MakeCanvas("back", 0);
    Canvas* front = MakeCanvas("front", 1);
    MakeImage("a", back->transform(), 10, 20, 100, 50)->SetColor(Color::Red());
    ui::Image* b = MakeImage("b", back->transform(), 0, 0, 10, 10);
    GameObject* label = CreateUIObject("label", back->transform());
    Place(label, 0, 0, 200, 50);
    label->AddComponent<Text>()->SetText("Hi");
    MakeImage("c", back->transform(), 0, 0, 10, 10);
    MakeImage("d", front->transform(), 0, 0, 10, 10);

    UIDrawList list;
    BuildDrawList(world.GetService<UISystem>(), list);
    ASSERT_EQ(list.commands.size(), 4u);  // a+b, label, c, then d on the other canvas
    EXPECT_EQ(list.commands[0].indexCount, 12u);
    EXPECT_TRUE(list.commands[1].texture.fontAtlas);
    EXPECT_EQ(list.commands[1].indexCount, 12u) << "two glyph quads";
    EXPECT_EQ(list.commands[3].canvas, front);
    // Overlay vertices are in screen pixels.
    EXPECT_EQ(list.vertices[0].position, Vector3(10, 20, 0));
    EXPECT_EQ(list.vertices[2].position, Vector3(110, 70, 0));
    EXPECT_EQ(list.vertices[0].color, Color::Red());

    // The list keeps its draw groups and mesh between builds: a rebuild after changes must
    // hold exactly what a fresh list gets, nothing left over from the frame before.
    back->sortingOrder = 2;  // now above front
    b->SetEnabled(false);
    BuildDrawList(world.GetService<UISystem>(), list);
    UIDrawList fresh;
    BuildDrawList(world.GetService<UISystem>(), fresh);
    ASSERT_EQ(list.commands.size(), 4u);  // d, then a, label, c
    EXPECT_EQ(list.commands[0].canvas, front);
    EXPECT_EQ(list.commands[1].indexCount, 6u) << "a alone now";
    ASSERT_EQ(list.vertices.size(), fresh.vertices.size());
    for (size_t i = 0; i < list.vertices.size(); ++i)
        EXPECT_EQ(list.vertices[i].position, fresh.vertices[i].position) << i;
    EXPECT_EQ(list.indices, fresh.indices);
}

TEST(TextGraphic, LaysOutInItsRectAndSizesToContent) {
    World world;
    Canvas* canvas = MakeCanvas("canvas", 0);
    GameObject* go = CreateUIObject("t", canvas->transform());
    Place(go, 0, 0, 100, 200);
    auto* text = go->AddComponent<Text>();
    text->SetFontSize(20);
    text->SetText("several words that wrap");
    EXPECT_GT(text->layout().lines.size(), 1u);
    const float oneLine = text->preferredWidth();
    EXPECT_GT(oneLine, 100);
    text->SetNativeSize();
    EXPECT_NEAR(text->rectTransform()->rect().width, oneLine, 0.01f);
    EXPECT_EQ(text->layout().lines.size(), 1u);
    EXPECT_NEAR(text->rectTransform()->rect().height, text->layout().height, 0.01f);
    UIMesh mesh;
    text->PopulateMesh(mesh);
    EXPECT_EQ(mesh.vertices.size(), 4u * text->layout().glyphs.size());
}

TEST(UIRenderer, DrawsEachBatchOnceAFrameThroughThePipeline) {
    World world;
    Screen::SetSize(540, 960);
    Canvas* canvas = MakeCanvas("canvas", 0);
    for (int i = 0; i < 20; ++i)
        MakeImage("img", canvas->transform(), i * 10.0f, 0, 8, 8);
    GameObject* label = CreateUIObject("label", canvas->transform());
    Place(label, 0, 100, 300, 50);
    label->AddComponent<Text>()->SetText("Score 100");
    world.Step(1.0 / 60);
    const auto& ui = world.GetService<UIRenderer>();
    EXPECT_EQ(ui.lastDrawList().commands.size(), 2u) << "twenty images in one batch, then text";
    EXPECT_EQ(ui.lastDrawCalls(), 2);
    EXPECT_EQ(world.GetService<RenderPipeline>().lastFrame().drawCalls, 2);
    canvas->gameObject()->SetActive(false);
    world.Step(1.0 / 60);
    EXPECT_EQ(ui.lastDrawCalls(), 0);
}

// A changing text (a counter, a tip) is laid out again into the last layout's lists: what
// is shown must be exactly the new value, never glyphs left over from a longer one, and
// the same as a text that never showed anything else.
TEST(TextGraphic, EachNewValueShowsExactlyItsOwnGlyphs) {
    World world;
    Canvas* canvas = MakeCanvas("canvas", 0);
    auto makeText = [&](const char* name) {
        GameObject* go = CreateUIObject(name, canvas->transform());
        Place(go, 0, 0, 300, 60);
        auto* text = go->AddComponent<Text>();
        text->SetFontSize(20);
        return text;
    };
    Text* text = makeText("reused");
    for (const bool bestFit : {false, true}) {
        text->SetResizeTextForBestFit(bestFit);
        for (const std::string value :
             {"120", "120", "a much longer value, past any short-string room", "7", "", "+35"}) {
            text->SetText(value);
            const TextLayoutResult& shown = text->layout();
            std::u32string glyphs;
            for (const LaidOutGlyph& g : shown.glyphs)
                glyphs.push_back(g.codepoint);
            std::u32string expected;
            for (const char c : value)
                if (c != ' ') expected.push_back(static_cast<char32_t>(c));
            EXPECT_EQ(glyphs, expected) << "\"" << value << "\", best fit " << bestFit;
            Text* fresh = makeText("fresh");
            fresh->SetResizeTextForBestFit(bestFit);
            fresh->SetText(value);
            const TextLayoutResult& once = fresh->layout();
            EXPECT_EQ(shown.width, once.width) << value;
            EXPECT_EQ(shown.height, once.height) << value;
            EXPECT_EQ(shown.fontSize, once.fontSize) << value;
            EXPECT_EQ(shown.truncated, once.truncated) << value;
            EXPECT_EQ(shown.brokeWord, once.brokeWord) << value;
            EXPECT_EQ(shown.lines.size(), once.lines.size()) << value;
            world.DestroyImmediate(fresh->gameObject());
        }
    }
}

// Rounds of inputs compared in place in one buffer: each round must be told apart from the
// one before it whatever part of it differs, including after a longer or shorter round.
TEST(MeshInputs, TellsARoundFromTheOneBefore) {
    struct Round {
        std::vector<int> values;
        std::string text;
        bool changed;
    };
    const Round rounds[] = {
        {{1, 2, 3}, "ab", true},  // the first round always counts as changed
        {{1, 2, 3}, "ab", false},
        {{1, 2, 4}, "ab", true},  // the last value
        {{9, 2, 4}, "ab", true},  // the first value, the rest written after it
        {{9, 2, 4}, "ab", false},
        {{9, 2, 4}, "abc", true},  // longer
        {{9, 2, 4}, "abc", false},
        {{9, 2, 4}, "a", true},  // shorter: the tail of the last round is no longer there
        {{9, 2, 4}, "a", false},
        {{9, 2}, "a", true},  // one value fewer, the same bytes up to the end
        {{9, 2, 4}, "a", true},
        {{9, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, "a long text to grow", true},
        {{9, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
         "a long text to grow",
         false},
        {{}, "", true},
        {{}, "", false},
        // Texts of 4 to 16 bytes compare as two overlapping words: a change anywhere counts.
        {{}, "abcdefghij", true},
        {{}, "abcdefghij", false},
        {{}, "abcdXfghij", true},  // between the words' overlap
        {{}, "abcdXfghiZ", true},  // the last byte
        {{}, "Zbcdefghij", true},  // the first byte
        {{}, "abcde", true},
        {{}, "abXde", true},
        {{}, "abXde", false},
        {{}, "abXdY", true},
        {{}, "sixteen bytes..", true},
        {{}, "sixteen bytes!.", true},
        {{}, "sixteen bytes!.", false},
    };
    MeshInputs inputs;
    for (size_t i = 0; i < std::size(rounds); ++i) {
        inputs.Begin();
        for (int v : rounds[i].values)
            inputs.Add(v);
        inputs.Add(rounds[i].text);
        EXPECT_EQ(inputs.End(), rounds[i].changed) << "round " << i;
    }
}
