// The UI keeps geometry, draw lists, uploaded meshes and layout from frame to frame. Each
// case here changes one thing the picture depends on, in the middle of a frame as game code
// would, and checks that the frame draws exactly what a list built from scratch holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "../render/RecordingBackend.h"
#include "UITestScene.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/render/Camera.h"
#include "kiln/render/Mesh.h"
#include "kiln/ui/CanvasGroup.h"
#include "kiln/ui/CanvasScaler.h"
#include "kiln/ui/Font.h"
#include "kiln/ui/Text.h"
#include "kiln/ui/UIBatcher.h"
#include "kiln/ui/UIReflection.h"
#include "kiln/ui/UIRenderer.h"
#include "kiln/ui/UISystem.h"

using namespace uitest;

namespace {

// The draw list as the batcher built it before it kept anything: the groups collected from
// the hierarchy again, every graphic populated and transformed afresh, neighbours with one
// texture merged within a group.
UIDrawList BuildFromScratch(UISystem& ui) {
    // The result is the reference that the tests compare the kept list with, so it takes only the
    // draw groups and the graphics' present state from the UI and nothing from the renderer.
    UIDrawList out;
    // Without this, DrawGroups() could hand back the groups kept by the last frame, and a stale
    // group would then sit in both lists and go unnoticed. It also acts on the live system: the
    // next frame begins with its groups forgotten.
    ui.ForgetDrawGroups();
    for (const DrawGroup& group : ui.DrawGroups()) {
        // Reset for each group, so a group opens its own command even when the one before it ended
        // with the same texture. Camera, canvas and sorting order are stored per command and come
        // from the group, so commands must not span two groups.
        bool groupStarted = false;
        for (const Graphic* g : group.graphics) {
            UIMesh mesh;
            g->PopulateMesh(mesh);
            // Skipping here, before a vertex or command is added, means an empty graphic leaves no
            // trace in the list: two neighbours with one texture still merge across it.
            if (mesh.indices.empty()) continue;
            const Matrix4& m = g->rectTransform()->localToWorldMatrix();
            // Must be read before this graphic's vertices go in. It is the offset for the
            // graphic's indices and, if a command starts here, that command's first vertex. After
            // a first graphic of 4 vertices the second gets base 4, and its indices 0, 1, 2 are
            // stored as 4, 5, 6.
            const auto base = static_cast<uint32_t>(out.vertices.size());
            // Copies each vertex, since its position is overwritten with the world-space one. The
            // w of 1 lets the matrix's translation apply.
            for (UIVertex v : mesh.vertices) {
                v.position = Vector3(m * Vector4(v.position, 1.0f));
                out.vertices.push_back(v);
            }
            const UITexture tex = g->mainTexture();
            // The order of the two tests matters: with no command in the list yet, groupStarted is
            // false and back() is not reached. Only the last command is considered for merging, so
            // textures A, B, A give three commands and the draw order is kept.
            if (!groupStarted || !(out.commands.back().texture == tex)) {
                UIDrawCommand cmd;
                cmd.texture = tex;
                cmd.firstIndex = static_cast<uint32_t>(out.indices.size());
                cmd.firstVertex = base;
                cmd.overlay = group.overlay;
                cmd.camera = group.camera;
                cmd.canvas = group.canvas;
                cmd.sortingOrder = group.sortingOrder;
                out.commands.push_back(cmd);
                groupStarted = true;
            }
            // Indices count from the start of the whole list, not from the command's first vertex.
            // ExpectMeshesShowTheList relies on this when it converts between the two.
            for (uint32_t i : mesh.indices)
                out.indices.push_back(base + i);
            // Added up rather than set, because several graphics may share the command. A
            // command's ranges stay contiguous since each graphic appends at the end of both
            // arrays.
            out.commands.back().indexCount += static_cast<uint32_t>(mesh.indices.size());
            out.commands.back().vertexCount += static_cast<uint32_t>(mesh.vertices.size());
        }
    }
    return out;
}

// Compares exactly, with no tolerance: a kept vertex has to equal the recomputed one, not merely
// lie close to it.
void ExpectSameVertex(const UIVertex& got, const UIVertex& want, const std::string& what) {
    EXPECT_EQ(got.position, want.position) << what;
    EXPECT_EQ(got.uv, want.uv) << what;
    EXPECT_EQ(got.color, want.color) << what;
}

// Checks commands first, then vertices, then indices, so the first failure names the coarsest
// difference. Any change to how BuildFromScratch splits commands shows up here as a different
// count.
void ExpectSameList(const UIDrawList& got, const UIDrawList& want, const std::string& what) {
    // A fatal assertion in a helper leaves only the helper, so the calling test goes on with its
    // next check. Here it keeps the loop below from indexing past the shorter list.
    ASSERT_EQ(got.commands.size(), want.commands.size()) << what;
    for (size_t i = 0; i < got.commands.size(); ++i) {
        const UIDrawCommand& a = got.commands[i];
        const UIDrawCommand& b = want.commands[i];
        const std::string cmd = what + ", command " + std::to_string(i);
        EXPECT_TRUE(a.texture == b.texture) << cmd;
        EXPECT_EQ(a.firstIndex, b.firstIndex) << cmd;
        EXPECT_EQ(a.indexCount, b.indexCount) << cmd;
        EXPECT_EQ(a.firstVertex, b.firstVertex) << cmd;
        EXPECT_EQ(a.vertexCount, b.vertexCount) << cmd;
        EXPECT_EQ(a.overlay, b.overlay) << cmd;
        EXPECT_EQ(a.camera, b.camera) << cmd;
        EXPECT_EQ(a.canvas, b.canvas) << cmd;
        EXPECT_EQ(a.sortingOrder, b.sortingOrder) << cmd;
    }
    // The same guard for the vertices; the loop below reads both arrays by one index.
    ASSERT_EQ(got.vertices.size(), want.vertices.size()) << what;
    for (size_t i = 0; i < got.vertices.size(); ++i)
        ExpectSameVertex(got.vertices[i], want.vertices[i], what + ", vertex " + std::to_string(i));
    EXPECT_EQ(got.indices, want.indices) << what;
}

// Each UI draw call of the frame must show its command's part of the list.
void ExpectMeshesShowTheList(const test::RecordingBackend& backend, const UIDrawList& list,
                             const std::string& what) {
    // The backend clears its draws at BeginFrame, so these are the calls of the latest frame. They
    // hold pointers to meshes, not copies, so the vertices compared below are the meshes' contents
    // at the time of this check.
    std::vector<const Mesh*> meshes;
    for (const auto& call : backend.draws)
        if (call.mesh->name == "UI batch") meshes.push_back(call.mesh);
    // World-space commands draw in the pass after the scene, overlays last.
    std::vector<const UIDrawCommand*> order;
    // A command that is neither an overlay nor has a camera enters neither loop, so the test
    // expects no draw for it. Within each of the two passes the commands keep their order in the
    // list.
    for (const auto& c : list.commands)
        if (!c.overlay && c.camera) order.push_back(&c);
    for (const auto& c : list.commands)
        if (c.overlay) order.push_back(&c);
    // Draws and commands are paired purely by position, so unequal counts would make the pairs
    // below meaningless.
    ASSERT_EQ(meshes.size(), order.size()) << what;
    for (size_t i = 0; i < order.size(); ++i) {
        const UIDrawCommand& c = *order[i];
        const Mesh& m = *meshes[i];
        const std::string draw = what + ", draw " + std::to_string(i);
        // The sizes must match exactly: a mesh that shrank but kept old vertices or triangles at
        // its end would fail here, before its contents are looked at.
        ASSERT_EQ(m.vertices.size(), c.vertexCount) << draw;
        ASSERT_EQ(m.triangles.size(), c.indexCount) << draw;
        for (uint32_t v = 0; v < c.vertexCount; ++v) {
            const UIVertex& want = list.vertices[c.firstVertex + v];
            ExpectSameVertex({m.vertices[v], m.uv[v], m.colors[v]}, want,
                             draw + ", vertex " + std::to_string(v));
        }
        // Each mesh numbers its vertices from 0 while the list numbers them from its own start.
        // With firstVertex 8, triangle entry 2 in the mesh must match list index 10.
        for (uint32_t t = 0; t < c.indexCount; ++t)
            EXPECT_EQ(m.triangles[t] + c.firstVertex, list.indices[c.firstIndex + t]) << draw;
    }
}

// The list is compared with one built from the same draw groups, so check on their own that
// everything drawn belongs to a canvas that is enabled now.
void ExpectOnlyEnabledCanvases(UISystem& ui, const UIDrawList& list, const std::string& what) {
    // Canvases are compared as pointers and never dereferenced, so a command left over from a
    // destroyed canvas is reported without reading the dead object.
    const std::vector<Canvas*> enabled = ui.canvases();
    for (size_t i = 0; i < list.commands.size(); ++i)
        EXPECT_NE(std::find(enabled.begin(), enabled.end(), list.commands[i].canvas), enabled.end())
            << what << ", command " << i;
}

// A HUD with a panel (canvas group, icon, fill bar with a group that ignores the panel's,
// label, a plain transform holding a dot, badge with a group of its own), a nested canvas
// that sorts on its own, a second overlay canvas, a canvas in front of a second camera that
// scales with the screen, a rect outside every canvas, and a world-space sign on a moving
// post.
struct CacheScene {
    // Members are destroyed in reverse order, so the backend scope, declared after the world,
    // clears the pipeline's backend while the world still exists. The backend is set through a
    // static call, so two scenes alive at once would replace each other's recorder.
    World world;
    test::BackendScope backend;
    // These pointers are borrowed from the world, and a case that destroys an object does not null
    // its pointer. The checks after a step go through hud and screen, which no case destroys or
    // disables; a new case should leave those two alive as well.
    Camera* camera = nullptr;
    Canvas* hud = nullptr;
    Canvas* popup = nullptr;
    Canvas* nested = nullptr;
    Canvas* sign = nullptr;
    Canvas* screen = nullptr;  // in front of otherCamera
    CanvasScaler* scaler = nullptr;
    GameObject* panel = nullptr;
    GameObject* post = nullptr;
    CanvasGroup* group = nullptr;
    CanvasGroup* barGroup = nullptr;
    CanvasGroup* badgeGroup = nullptr;
    GameObject* holder = nullptr;  // a plain transform between the panel and the dot
    GameObject* loose = nullptr;   // a rect outside every canvas, with a stretched child
    Camera* otherCamera = nullptr;
    ui::Image* icon = nullptr;
    ui::Image* bar = nullptr;
    ui::Image* badge = nullptr;
    ui::Image* dial = nullptr;  // a radial fill
    Text* label = nullptr;
    Text* note = nullptr;  // wraps onto several lines and runs out of its rect
    Text* fit = nullptr;   // sized to fit its rect
    Text* signText = nullptr;
    // Member initialisers run in declaration order, so the atlas has to stay above the sprites cut
    // from it. Coin and gem are the left and right 32 pixels of this one texture and can share a
    // command; star has a texture of its own, so switching to it changes how commands split.
    std::shared_ptr<Texture> atlas = std::make_shared<Texture>(64, 32, 4);
    std::shared_ptr<Sprite> coin = Sprite::Create(atlas, Rect(0, 0, 32, 32));
    std::shared_ptr<Sprite> gem = Sprite::Create(atlas, Rect(32, 0, 32, 32));
    std::shared_ptr<Sprite> star =
        Sprite::Create(std::make_shared<Texture>(32, 32, 4), Rect(0, 0, 32, 32));

    CacheScene() {
        // The size is global state, and the canvases made below are placed against it, so it is
        // set before any of them. It also undoes a size left behind by an earlier scene.
        Screen::SetSize(540, 960);
        GameObject* camGo = world.CreateGameObject("camera");
        camera = camGo->AddComponent<Camera>();
        camGo->transform()->SetPosition({0, 0, -10});
        // As deep as the first: the same draw order, seen through another camera.
        otherCamera = world.CreateGameObject("other camera")->AddComponent<Camera>();
        otherCamera->transform()->SetPosition({0, 0, -12});

        hud = MakeCanvas("hud", 0);
        panel = MakeImage("panel", hud->transform(), 20, 20, 300, 200)->gameObject();
        group = panel->AddComponent<CanvasGroup>();
        // The three alphas differ so that a wrong combination shows in the vertex colours. The bar
        // ignores the panel's group: multiplying the two by mistake would give 0.8 x 0.6 = 0.48
        // instead of 0.6.
        group->alpha = 0.8f;
        icon = MakeImage("icon", panel->transform(), 10, 10, 40, 40);
        icon->SetSprite(coin);
        bar = MakeImage("bar", panel->transform(), 60, 10, 200, 20);
        bar->SetType(ImageType::Filled);
        bar->SetFillAmount(0.5f);
        barGroup = bar->gameObject()->AddComponent<CanvasGroup>();
        barGroup->alpha = 0.6f;
        barGroup->ignoreParentGroups = true;
        GameObject* labelGo = CreateUIObject("label", panel->transform());
        Place(labelGo, 10, 100, 280, 60);
        label = labelGo->AddComponent<Text>();
        label->SetText("Score 100");
        label->SetFontSize(24);
        // The dot's world matrix runs through this object, so moving it must redraw the dot
        // although no rect has changed.
        holder = world.CreateGameObject("holder", panel->transform());
        holder->transform()->SetLocalPosition({100, 40, 0});
        GameObject* dot = CreateUIObject("dot", holder->transform());
        MakeRectTransform(dot)->SetSizeDelta({8, 8});
        dot->AddComponent<ui::Image>()->SetColor(Color::Green());
        // Last in the HUD's group, just before the popup's.
        badge = MakeImage("badge", panel->transform(), 250, 150, 30, 30);
        badge->SetSprite(gem);
        badgeGroup = badge->gameObject()->AddComponent<CanvasGroup>();
        badgeGroup->alpha = 0.5f;

        dial = MakeImage("dial", hud->transform(), 400, 20, 60, 60);
        dial->SetType(ImageType::Filled);
        dial->SetFillMethod(FillMethod::Radial360);
        dial->SetFillAmount(0.3f);
        GameObject* noteGo = CreateUIObject("note", hud->transform());
        Place(noteGo, 340, 200, 120, 50);
        note = noteGo->AddComponent<Text>();
        note->SetText("several words that wrap and wrap again");
        note->SetFontSize(20);
        GameObject* fitGo = CreateUIObject("fit", hud->transform());
        Place(fitGo, 340, 300, 150, 40);
        fit = fitGo->AddComponent<Text>();
        fit->SetText("fits its box");
        // The two limits are wide on purpose: later cases lower the largest size to 20 or raise
        // the smallest to 30 to change the size that is picked.
        fit->SetResizeTextForBestFit(true);
        fit->SetResizeTextMinSize(8);
        fit->SetResizeTextMaxSize(60);

        GameObject* nestedGo = CreateUIObject("nested", hud->transform());
        Place(nestedGo, 0, 500, 540, 100);
        nested = nestedGo->AddComponent<Canvas>();
        // Order 5 puts this canvas after the popup at 2, although it is a child of the HUD at 0.
        // Cases that change the order, or stop the overriding, therefore move its group within the
        // list.
        nested->overrideSorting = true;
        nested->sortingOrder = 5;
        MakeImage("banner", nestedGo->transform(), 0, 0, 540, 100)->SetColor(Color(0, 0, 1, 0.5f));

        popup = MakeCanvas("popup", 2);
        MakeImage("dim", popup->transform(), 0, 0, 540, 960)->SetColor(Color(0, 0, 0, 0.3f));

        screen = MakeCanvas("screen", 1, RenderMode::ScreenSpaceCamera);
        screen->worldCamera = otherCamera;
        // Closer than the 6 that one case gives the camera's near plane, which puts the canvas on
        // the wrong side of that plane.
        screen->planeDistance = 5;
        scaler = screen->gameObject()->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
        // The two ratios differ at a 540 x 960 screen: 540 / 1080 = 0.5 across and 960 / 1600 =
        // 0.6 down. With equal ratios, the case that changes matchWidthOrHeight would have nothing
        // to show.
        scaler->referenceResolution = {1080, 1600};
        scaler->matchWidthOrHeight = 0.5f;
        MakeImage("frame", screen->transform(), 20, 20, 200, 80)->SetColor(Color(1, 1, 0, 0.5f));

        // Created without a parent, so it belongs to no canvas until a case moves it in. Its child
        // is stretched, so the child's size is right only if the move also lays out what lies
        // below the moved rect.
        loose = CreateUIObject("loose");
        Place(loose, 30, 600, 120, 50);
        GameObject* fill = CreateUIObject("fill", loose->transform());
        MakeRectTransform(fill)->StretchToParent(4);
        fill->AddComponent<ui::Image>()->SetColor(Color(0, 1, 1, 1));

        post = world.CreateGameObject("post");
        post->transform()->SetPosition({1, 0, 0});
        sign = MakeCanvas("sign", 0, RenderMode::WorldSpace);
        sign->worldCamera = camera;
        // Passing false keeps the local values instead of the world place, so the sign hangs
        // relative to the post and follows it.
        sign->transform()->SetParent(post->transform(), false);
        sign->rectTransform()->SetSizeDelta({200, 100});
        // Turns the 200 x 100 rect into a board of 2 x 1 world units.
        sign->rectTransform()->SetLocalScale({0.01f, 0.01f, 0.01f});
        MakeImage("board", sign->transform(), 0, 0, 200, 100);
        GameObject* signTextGo = CreateUIObject("signText", sign->transform());
        // Stretched, so its size comes from whichever rect is its parent; one case moves it under
        // the panel and expects it to take its size from there.
        MakeRectTransform(signTextGo)->StretchToParent(5);
        signText = signTextGo->AddComponent<Text>();
        signText->SetText("x2");
        signText->SetFontSize(40);
    }

    // Steps a frame that runs `change` where game code runs (after updates, before drawing).
    void StepWith(const std::function<void()>& change) {
        // The hook captures `change` by reference. That is valid because the hook runs inside the
        // Step below and is removed before this method returns. A null change is allowed and gives
        // a plain frame.
        const int hook = world.AddHook(FramePhase::Tweens, [&] {
            if (change) change();
        });
        world.Step(1.0 / 60);
        // Left in place, the hook would run again in later frames with a reference to an argument
        // that is gone.
        world.RemoveHook(hook);
    }

    // Lays every root canvas out in full, as a frame did before layouts were skipped.
    void LayOutEverything() {
        for (Canvas* c : world.GetService<UISystem>().canvases())
            if (c->isRootCanvas()) {
                c->rectTransform()->ApplyLayout();
                c->UpdateLayout();
            }
    }
};

// A root screen-space canvas is placed again only when something it follows changed: it must
// sit where a canvas made now with the same settings is put (within the drive's tolerance,
// which a kept pose may use).
void ExpectPlacedLikeANewCanvas(CacheScene& s, Canvas* canvas, const std::string& what) {
    // The comparison canvas copies every setting that the cases alter on a root canvas or its
    // scaler. A case that changes another setting needs it copied here too, or the two canvases
    // will differ for the wrong reason.
    Canvas* fresh = MakeCanvas("fresh", 0, canvas->renderMode);
    fresh->worldCamera = canvas->worldCamera;
    fresh->planeDistance = canvas->planeDistance;
    if (const auto* scaler = canvas->GetComponent<CanvasScaler>()) {
        auto* copy = fresh->gameObject()->AddComponent<CanvasScaler>();
        copy->uiScaleMode = scaler->uiScaleMode;
        copy->scaleFactor = scaler->scaleFactor;
        copy->referenceResolution = scaler->referenceResolution;
        copy->matchWidthOrHeight = scaler->matchWidthOrHeight;
        // The enabled flag is copied as well, because one case turns the scaler off and the fresh
        // canvas must then be placed without it.
        copy->SetEnabled(scaler->enabled());
    }
    // Places the new canvas straight away, without stepping a frame, which would also place the
    // kept canvas again and hide a pose it had failed to update.
    fresh->UpdateLayout();
    const RectTransform* kept = canvas->rectTransform();
    const RectTransform* made = fresh->rectTransform();
    const Vector3 p = made->position();
    // The limit grows with the distance from the origin, as rounding does: at a length of 7 it is
    // 2e-4 x 8 = 0.0016. The added 1 keeps it above zero for a canvas at the origin.
    EXPECT_LT(glm::length(kept->position() - p), 2e-4f * (1 + glm::length(p))) << what;
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between the two, so this limit allows about 0.004
    // radians, or 0.23 degrees.
    EXPECT_GT(std::abs(glm::dot(kept->rotation(), made->rotation())), 1 - 2e-6f) << what;
    const Vector3 scale = made->lossyScale();
    EXPECT_LT(glm::length(kept->lossyScale() - scale), 2e-6f * (1 + glm::length(scale))) << what;
    // The size is compared exactly, unlike the pose: the tolerance covers position, rotation and
    // scale only.
    EXPECT_EQ(kept->sizeDelta(), made->sizeDelta()) << what;
    // Removed at once rather than with Destroy, so that the extra canvas is gone before the full
    // layout and the scratch build that follow in the test.
    s.world.DestroyImmediate(fresh->gameObject());
}

}  // namespace

// Each case runs in a scene of its own, so cases cannot influence one another and may be added in
// any order. The name is put into every failure message, which is the only sign of which change
// went wrong.
TEST(DrawListCache, EachChangeDrawsWhatAFreshBuildDraws) {
    struct Case {
        const char* name;
        std::function<void(CacheScene&)> change;
    };
    const Case cases[] = {
        {"nothing", [](CacheScene&) {}},
        {"text", [](CacheScene& s) { s.label->SetText("Score 12345"); }},
        {"shorter text", [](CacheScene& s) { s.label->SetText("1"); }},
        {"text size", [](CacheScene& s) { s.label->SetFontSize(30); }},
        {"text alignment", [](CacheScene& s) { s.label->SetAlignment(TextAnchor::MiddleCenter); }},
        {"colour", [](CacheScene& s) { s.label->SetColor(Color::Red()); }},
        {"tint", [](CacheScene& s) { s.icon->SetTint(Color(0.5f, 0.5f, 0.5f, 1)); }},
        {"fill amount", [](CacheScene& s) { s.bar->SetFillAmount(0.8f); }},
        {"fill method", [](CacheScene& s) { s.bar->SetFillMethod(FillMethod::Radial360); }},
        {"sprite", [](CacheScene& s) { s.icon->SetSprite(s.gem); }},
        {"no sprite", [](CacheScene& s) { s.icon->SetSprite(nullptr); }},
        {"sprite from another texture", [](CacheScene& s) { s.badge->SetSprite(s.star); }},
        {"fill emptied", [](CacheScene& s) { s.bar->SetFillAmount(0); }},
        {"sprite region in place", [](CacheScene& s) { s.coin->rect = Rect(0, 0, 16, 16); }},
        {"sprite's texture replaced in place",
         [](CacheScene& s) { s.coin->texture = s.star->texture; }},
        {"sprite's texture resized in place",
         [](CacheScene& s) { *s.atlas = Texture(128, 64, 4); }},
        {"image type", [](CacheScene& s) { s.bar->SetType(ImageType::Simple); }},
        {"fill origin", [](CacheScene& s) { s.bar->SetFillOrigin(FillOrigin::Right); }},
        {"radial fill origin", [](CacheScene& s) { s.dial->SetFillOrigin(FillOrigin::Top); }},
        {"radial fill direction", [](CacheScene& s) { s.dial->SetFillClockwise(false); }},
        {"text font",
         [](CacheScene& s) { s.label->SetFont(Font::Load(Font::kDefaultPath, 40)); }},
        {"line spacing", [](CacheScene& s) { s.note->SetLineSpacing(1.5f); }},
        {"text overflows sideways",
         [](CacheScene& s) { s.note->SetHorizontalOverflow(HorizontalWrapMode::Overflow); }},
        {"text overflows downwards",
         [](CacheScene& s) { s.note->SetVerticalOverflow(VerticalWrapMode::Overflow); }},
        {"text starts fitting its rect",
         [](CacheScene& s) { s.note->SetResizeTextForBestFit(true); }},
        {"best-fit largest size", [](CacheScene& s) { s.fit->SetResizeTextMaxSize(20); }},
        {"best-fit smallest size", [](CacheScene& s) { s.fit->SetResizeTextMinSize(30); }},
        {"recoloured while disabled",
         [](CacheScene& s) {
             // The colour is set while the image is off, when it is not being drawn. Switching it
             // on again must not bring back geometry kept from before.
             s.icon->SetEnabled(false);
             s.icon->SetColor(Color::Blue());
             s.icon->SetEnabled(true);
         }},
        {"colour read from a prefab field",
         [](CacheScene& s) {
             // The registry has to be filled before Find is called. Three cases do this in one
             // run, so registering again has to be harmless.
             RegisterUIComponents();
             const FieldInfo* field =
                 ComponentRegistry::Instance().Find("Image")->FindField("color");
             FieldContext ctx;
             // An empty string means the field was read without an error. The value arrives
             // through the field table instead of a setter call here, and must still invalidate
             // the kept geometry.
             EXPECT_EQ(field->read(s.icon, nlohmann::json::array({1, 0, 0, 1}), ctx), "");
         }},
        {"text read from a prefab field",
         [](CacheScene& s) {
             RegisterUIComponents();
             const FieldInfo* field = ComponentRegistry::Instance().Find("Text")->FindField("text");
             FieldContext ctx;
             EXPECT_EQ(field->read(s.label, nlohmann::json("Score 7"), ctx), "");
         }},
        {"fill read from a prefab field",
         [](CacheScene& s) {
             RegisterUIComponents();
             const FieldInfo* field =
                 ComponentRegistry::Instance().Find("Image")->FindField("fillAmount");
             FieldContext ctx;
             EXPECT_EQ(field->read(s.bar, nlohmann::json(0.25), ctx), "");
         }},
        {"preserve aspect",
         [](CacheScene& s) {
             // The coin's region is square, 32 x 32, and so was the icon's rect; preserving the
             // aspect only makes a difference once the rect is 80 x 40.
             s.icon->rectTransform()->SetSizeDelta({80, 40});
             s.icon->SetPreserveAspect(true);
         }},
        {"rect size",
         [](CacheScene& s) {
             s.label->rectTransform()->SetSizeDelta({100, 60});
         }},
        {"anchors",
         [](CacheScene& s) {
             s.badge->rectTransform()->SetAnchors({0.5f, 0.5f}, {1, 1});
         }},
        {"pivot",
         [](CacheScene& s) {
             s.badge->rectTransform()->SetPivot({1, 1});
         }},
        {"parent moved",
         [](CacheScene& s) {
             MakeRectTransform(s.panel)->SetAnchoredPosition({100, 300});
         }},
        {"parent resized",
         [](CacheScene& s) {
             MakeRectTransform(s.panel)->SetSizeDelta({400, 250});
         }},
        {"parent moved directly",
         [](CacheScene& s) {
             // Writes the transform itself rather than the anchored position, so everything below
             // the panel has to follow a move that did not come from the layout.
             s.panel->transform()->SetLocalPosition({50, 60, 0});
         }},
        {"parent scaled",
         [](CacheScene& s) {
             s.panel->transform()->SetLocalScale({2, 2, 1});
         }},
        {"plain transform above a graphic moved",
         [](CacheScene& s) {
             s.holder->transform()->SetLocalPosition({120, 30, 0});
         }},
        {"moved while disabled",
         [](CacheScene& s) {
             // The move happens while the icon is not being drawn, so it has to be noticed when
             // the icon comes back, or the icon would reappear in its old place.
             s.icon->SetEnabled(false);
             s.icon->transform()->SetLocalPosition({30, 30, 0});
             s.icon->SetEnabled(true);
         }},
        {"moved while inactive",
         [](CacheScene& s) {
             s.badge->gameObject()->SetActive(false);
             s.badge->transform()->SetLocalPosition({200, 100, 0});
             s.badge->gameObject()->SetActive(true);
         }},
        {"moved, and its matrix read before drawing",
         [](CacheScene& s) {
             // Reading the matrix brings it up to date before the batcher looks. A batcher that
             // only asked whether the matrix was still out of date would miss this move and keep
             // the old vertices.
             s.icon->transform()->SetLocalPosition({15, 12, 0});
             (void)s.icon->transform()->localToWorldMatrix();
         }},
        {"moved twice, read in between",
         [](CacheScene& s) {
             // The icon's matrix is settled by the read, then made stale again by its parent. The
             // picture must hold both moves, not just the one seen by the read.
             s.icon->transform()->SetLocalPosition({15, 12, 0});
             (void)s.icon->transform()->localToWorldMatrix();
             s.panel->transform()->SetLocalPosition({40, 40, 0});
         }},
        {"world-space post moved",
         [](CacheScene& s) {
             s.post->transform()->SetPosition({-1, 0.5f, 2});
         }},
        {"world-space post moved and the text recoloured",
         [](CacheScene& s) {
             // Changes the place and the content of one graphic in the same frame; handling one
             // must not mark the other as done.
             s.post->transform()->SetPosition({-1, 0.5f, 2});
             s.signText->SetColor(Color::Blue());
         }},
        {"world-space text", [](CacheScene& s) { s.signText->SetText("x10"); }},
        {"world-space canvas seen by another camera",
         [](CacheScene& s) { s.sign->worldCamera = s.otherCamera; }},
        {"camera moved",
         [](CacheScene& s) {
             s.camera->transform()->SetPosition({0, 0, -20});
         }},
        {"canvas-group alpha", [](CacheScene& s) { s.group->alpha = 0.25f; }},
        {"group starts ignoring its parents",
         [](CacheScene& s) { s.badgeGroup->ignoreParentGroups = true; }},
        {"group stops ignoring its parents",
         [](CacheScene& s) { s.barGroup->ignoreParentGroups = false; }},
        {"own group's alpha", [](CacheScene& s) { s.badgeGroup->alpha = 0.9f; }},
        {"group added above graphics without one",
         [](CacheScene& s) { s.popup->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f; }},
        {"moved out of its group",
         [](CacheScene& s) { s.icon->transform()->SetParent(s.hud->transform(), true); }},
        {"canvas group disabled",
         [](CacheScene& s) {
             s.group->alpha = 0.25f;
             s.group->SetEnabled(false);
         }},
        {"group of its own ignoring the panel's",
         [](CacheScene& s) {
             s.group->alpha = 0.25f;
             auto* own = s.bar->gameObject()->AddComponent<CanvasGroup>();
             own->alpha = 0.5f;
             own->ignoreParentGroups = true;
         }},
        {"group between the panel and a graphic",
         [](CacheScene& s) {
             // The badge keeps its world place, so the difference to look for is the alpha of the
             // new group above it.
             GameObject* holder = CreateUIObject("holder", s.panel->transform());
             holder->AddComponent<CanvasGroup>()->alpha = 0.5f;
             s.badge->transform()->SetParent(holder->transform(), true);
         }},
        {"graphic disabled", [](CacheScene& s) { s.bar->SetEnabled(false); }},
        {"object deactivated", [](CacheScene& s) { s.badge->gameObject()->SetActive(false); }},
        {"panel deactivated", [](CacheScene& s) { s.panel->SetActive(false); }},
        {"graphic destroyed", [](CacheScene& s) { s.world.Destroy(s.bar->gameObject()); }},
        {"panel destroyed", [](CacheScene& s) { s.world.Destroy(s.panel); }},
        {"plain transform above a graphic destroyed",
         [](CacheScene& s) { s.world.Destroy(s.holder); }},
        {"plain object without UI destroyed",
         [](CacheScene& s) { s.world.Destroy(s.world.CreateGameObject("crate")); }},
        {"sibling order", [](CacheScene& s) { s.icon->transform()->SetAsLastSibling(); }},
        {"first sibling", [](CacheScene& s) { s.badge->transform()->SetAsFirstSibling(); }},
        {"moved to another canvas",
         [](CacheScene& s) { s.badge->transform()->SetParent(s.popup->transform(), false); }},
        {"moved to the front of the next canvas",
         [](CacheScene& s) {
             // The badge ends up ahead of the popup's own image, so the popup's group starts with
             // a graphic that was part of another group a frame ago.
             s.badge->transform()->SetParent(s.popup->transform(), false);
             s.badge->transform()->SetAsFirstSibling();
         }},
        {"stretched text moved under another rect",
         [](CacheScene& s) { s.signText->transform()->SetParent(s.panel->transform(), false); }},
        {"rect from outside every canvas moved in",
         [](CacheScene& s) { s.loose->transform()->SetParent(s.popup->transform(), false); }},
        {"moved twice",
         [](CacheScene& s) {
             // Two parents in one frame: only the last may count, and the popup must not keep the
             // badge.
             s.badge->transform()->SetParent(s.popup->transform(), false);
             s.badge->transform()->SetParent(s.nested->transform(), false);
         }},
        {"moved in and resized",
         [](CacheScene& s) {
             // The resize follows the move, so the layout of the moved rect and its stretched
             // child has to use the new 60 x 20 size.
             s.loose->transform()->SetParent(s.panel->transform(), false);
             MakeRectTransform(s.loose)->SetSizeDelta({60, 20});
         }},
        {"more moves after it than are kept",
         [](CacheScene& s) {
             // The move that matters comes first, then 40 sibling changes bury it. Even if the
             // record of it is pushed out, the rect must be laid out in its new canvas. The index
             // runs 0, 1, 2, 3 over and over and ends at 39 % 4 = 3.
             s.loose->transform()->SetParent(s.hud->transform(), false);
             for (int i = 0; i < 40; ++i)
                 s.icon->transform()->SetSiblingIndex(i % 4);
         }},
        {"canvas moved in the hierarchy",
         [](CacheScene& s) { s.nested->transform()->SetParent(s.popup->transform(), false); }},
        {"moved keeping its place",
         [](CacheScene& s) { s.label->transform()->SetParent(s.nested->transform(), true); }},
        {"nested canvas sort order", [](CacheScene& s) { s.nested->sortingOrder = -1; }},
        {"nested canvas stops overriding",
         [](CacheScene& s) { s.nested->overrideSorting = false; }},
        {"canvas sort order", [](CacheScene& s) { s.popup->sortingOrder = -3; }},
        {"canvas sort order keeping the draw order",
         [](CacheScene& s) { s.popup->sortingOrder = 3; }},
        {"canvas disabled", [](CacheScene& s) { s.popup->SetEnabled(false); }},
        {"canvas deactivated", [](CacheScene& s) { s.popup->gameObject()->SetActive(false); }},
        {"canvas destroyed", [](CacheScene& s) { s.world.Destroy(s.popup->gameObject()); }},
        {"screen size", [](CacheScene&) { Screen::SetSize(600, 800); }},
        {"screen camera moved",
         [](CacheScene& s) {
             s.otherCamera->transform()->SetPosition({1, 2, -15});
         }},
        {"screen camera turned",
         [](CacheScene& s) {
             s.otherCamera->transform()->SetRotation(math::Euler({0, 20, 0}));
         }},
        {"screen camera field of view", [](CacheScene& s) { s.otherCamera->fieldOfView = 40; }},
        {"screen camera orthographic",
         [](CacheScene& s) {
             s.otherCamera->orthographic = true;
             s.otherCamera->orthographicSize = 3;
         }},
        {"screen camera viewport",
         [](CacheScene& s) { s.otherCamera->rect = Rect(0, 0, 0.5f, 1); }},
        {"screen camera near plane past the canvas",
         [](CacheScene& s) { s.otherCamera->nearClipPlane = 6; }},
        {"canvas plane distance", [](CacheScene& s) { s.screen->planeDistance = 8; }},
        {"scaler reference resolution",
         [](CacheScene& s) {
             // Both ratios are now equal, 540 / 720 = 960 / 1280 = 0.75, so the match value of 0.5
             // plays no part in this case.
             s.scaler->referenceResolution = {720, 1280};
         }},
        {"scaler match", [](CacheScene& s) { s.scaler->matchWidthOrHeight = 1; }},
        {"scaler constant pixel size",
         [](CacheScene& s) {
             s.scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
             s.scaler->scaleFactor = 2;
         }},
        {"scaler disabled", [](CacheScene& s) { s.scaler->SetEnabled(false); }},
        {"scaler added to an overlay",
         [](CacheScene& s) { s.hud->gameObject()->AddComponent<CanvasScaler>()->scaleFactor = 2; }},
        {"driven canvas moved directly",
         [](CacheScene& s) {
             // The pose of this canvas is driven by its camera, so a value written by hand has to
             // be overwritten in the same frame. ExpectPlacedLikeANewCanvas catches it if the
             // canvas stays where it was put.
             s.screen->transform()->SetPosition({0, 0, 0});
         }},
        {"driven canvas resized directly",
         [](CacheScene& s) {
             s.screen->rectTransform()->SetSizeDelta({10, 10});
         }},
        {"driven canvas scaled directly",
         [](CacheScene& s) {
             s.screen->transform()->SetLocalScale({1, 1, 1});
         }},
        {"canvas in front of a camera becomes an overlay",
         [](CacheScene& s) { s.screen->renderMode = RenderMode::ScreenSpaceOverlay; }},
        {"canvas put in front of another camera",
         [](CacheScene& s) { s.screen->worldCamera = s.camera; }},
        {"new graphic",
         [](CacheScene& s) {
             // Created in the middle of the frame, the image must already be drawn in that frame,
             // not in the next one.
             MakeImage("new", s.panel->transform(), 5, 5, 10, 10)->SetColor(Color::Green());
         }},
        {"new text in front",
         [](CacheScene& s) {
             GameObject* go = CreateUIObject("tip", s.panel->transform());
             Place(go, 0, 0, 200, 40);
             go->AddComponent<Text>()->SetText("tip");
             // Going in as the first child shifts the offsets of everything drawn after it, so
             // kept commands cannot simply be reused at their old positions.
             go->transform()->SetAsFirstSibling();
         }},
    };
    for (const Case& c : cases) {
        CacheScene s;
        // Two frames fill every cache; the third makes the change mid-frame.
        s.StepWith(nullptr);
        s.StepWith(nullptr);
        s.StepWith([&] { c.change(s); });
        UISystem& ui = s.world.GetService<UISystem>();
        // A reference to the renderer's own list, not a snapshot: after the next step the same
        // name shows the next frame, which the last checks of the loop rely on.
        const UIDrawList& drawn = s.world.GetService<UIRenderer>().lastDrawList();
        // Comes first, while the meshes and the list are as the frame left them, before the layout
        // and the scratch build below touch the scene.
        ExpectMeshesShowTheList(s.backend.backend, drawn, c.name);
        ExpectOnlyEnabledCanvases(ui, drawn, c.name);
        ExpectPlacedLikeANewCanvas(s, s.hud, c.name);
        ExpectPlacedLikeANewCanvas(s, s.screen, c.name);
        // A full layout must find nothing left to do, and a list built from scratch must
        // match what was drawn.
        UIDrawList got;
        // A copy, so the full layout and the scratch build cannot alter what is being compared.
        // These three arrays are all that ExpectSameList reads.
        got.vertices = drawn.vertices;
        got.indices = drawn.indices;
        got.commands = drawn.commands;
        // Run after the copy and before the scratch build: if the frame skipped a layout it
        // needed, the rects move now, and the fresh list no longer matches the one drawn.
        s.LayOutEverything();
        ExpectSameList(got, BuildFromScratch(ui), c.name);
        // The frame after the change keeps what it built and still draws the same.
        s.StepWith(nullptr);
        // Catches changes that were drawn correctly once but kept wrongly, such as a cache marked
        // up to date before it held the new values.
        ExpectSameList(drawn, BuildFromScratch(ui), std::string(c.name) + ", next frame");
        ExpectMeshesShowTheList(s.backend.backend, drawn, std::string(c.name) + ", next frame");
        ExpectOnlyEnabledCanvases(ui, drawn, std::string(c.name) + ", next frame");
        // Puts the global size back after the case that changes it, so it does not leak into other
        // tests.
        Screen::SetSize(540, 960);
    }
}

// What a GL backend would upload: a mesh it has not seen at its current version.
TEST(DrawListCache, ASteadyFrameUploadsNothingAndAChangeOnlyItsCommand) {
    CacheScene s;
    // The version each mesh had when it was last counted, which stands in for what a graphics
    // backend would hold.
    std::map<const Mesh*, uint64_t> uploaded;
    // Counting also records the new versions, so this has to be called once after each step.
    // Leaving a call out would add that frame's uploads to the next count.
    auto uploads = [&] {
        int n = 0;
        for (const auto& call : s.backend.backend.draws) {
            if (call.mesh->name != "UI batch") continue;
            // An entry that already exists is left alone, so `it` still holds the old version for
            // the comparison below. A mesh not seen before is inserted and counted because `fresh`
            // is true.
            auto [it, fresh] = uploaded.try_emplace(call.mesh, call.mesh->version());
            if (fresh || it->second != call.mesh->version()) ++n;
            it->second = call.mesh->version();
        }
        return n;
    };
    s.StepWith(nullptr);
    const int commands =
        static_cast<int>(s.world.GetService<UIRenderer>().lastDrawList().commands.size());
    // On the first frame each mesh is new, so there is one upload per command. This also shows
    // that no two commands share a mesh.
    EXPECT_EQ(uploads(), commands);
    s.StepWith(nullptr);
    EXPECT_EQ(uploads(), 0) << "nothing changed";
    // The new text is as long as the old one, so the sizes and offsets of the other commands have
    // no reason to change.
    s.StepWith([&] { s.label->SetText("Score 101"); });
    EXPECT_EQ(uploads(), 1) << "only the label's command";
    s.StepWith([&] { s.label->SetText("Score 101"); });
    EXPECT_EQ(uploads(), 0) << "the same text again";
    // Moves only the camera that looks at the world-space sign. The canvas placed in front of a
    // camera follows otherCamera, which stays still; moving that one would change its vertices.
    s.StepWith([&] { s.camera->transform()->SetPosition({0, 1, -12}); });
    EXPECT_EQ(uploads(), 0) << "world-space UI keeps its world vertices when the camera moves";
    // The post carries the sign, so its world vertices do change here, unlike in the step before.
    s.StepWith([&] { s.post->transform()->SetPosition({0, 0, 0}); });
    EXPECT_EQ(uploads(), 2) << "the sign's board and its text";
}

// Kept lists are reused across frames by place: a draw-group slot takes whichever group sorts
// there, and geometry keeps room for more than it holds. Changes pile up frame after frame in
// one scene so that each slot and list has held something else before.
TEST(DrawListCache, ChangesFrameAfterFrameDrawWhatAFreshBuildDraws) {
    // One scene serves all steps, so their order matters: each step starts from what the earlier
    // ones left, and a failure may depend on a step further up.
    CacheScene s;
    struct Step {
        const char* name;
        std::function<void(CacheScene&)> change;
    };
    const Step steps[] = {
        {"nothing", [](CacheScene&) {}},
        {"popup below the hud", [](CacheScene& s) { s.popup->sortingOrder = -3; }},
        // A tie keeps the order the canvases were collected in, not last frame's.
        {"popup ties with the hud from below", [](CacheScene& s) { s.popup->sortingOrder = 0; }},
        {"popup below the hud again", [](CacheScene& s) { s.popup->sortingOrder = -3; }},
        {"nested on top", [](CacheScene& s) { s.nested->sortingOrder = 10; }},
        {"popup on top again", [](CacheScene& s) { s.popup->sortingOrder = 20; }},
        {"popup hidden", [](CacheScene& s) { s.popup->SetEnabled(false); }},
        {"nested no longer apart", [](CacheScene& s) { s.nested->overrideSorting = false; }},
        {"popup shown", [](CacheScene& s) { s.popup->SetEnabled(true); }},
        {"nested apart again", [](CacheScene& s) { s.nested->overrideSorting = true; }},
        {"counter 1", [](CacheScene& s) { s.label->SetText("1"); }},
        {"counter 12", [](CacheScene& s) { s.label->SetText("12"); }},
        {"counter 123", [](CacheScene& s) { s.label->SetText("123"); }},
        {"counter 12345678", [](CacheScene& s) { s.label->SetText("12345678"); }},
        {"counter 9", [](CacheScene& s) { s.label->SetText("9"); }},
        {"sign text grows", [](CacheScene& s) { s.signText->SetText("x1000"); }},
        {"sign text shrinks", [](CacheScene& s) { s.signText->SetText("x"); }},
        {"popup and nested swap",
         [](CacheScene& s) {
             // Before this step the popup is at 20 and nested at 10, so the two groups trade
             // places while the HUD stays below both.
             s.popup->sortingOrder = 5;
             s.nested->sortingOrder = 20;
         }},
        {"badge moved to the popup",
         [](CacheScene& s) { s.badge->transform()->SetParent(s.popup->transform(), false); }},
    };
    UISystem& ui = s.world.GetService<UISystem>();
    // Taken before the first frame and read after each step, so it has to keep referring to the
    // list of the latest frame.
    const UIDrawList& drawn = s.world.GetService<UIRenderer>().lastDrawList();
    for (const Step& step : steps) {
        // No full layout is run between the step and the comparison, unlike in the first test, so
        // the scratch build uses the rects just as the frame laid them out.
        s.StepWith([&] { step.change(s); });
        ExpectMeshesShowTheList(s.backend.backend, drawn, step.name);
        ExpectOnlyEnabledCanvases(ui, drawn, step.name);
        ExpectSameList(drawn, BuildFromScratch(ui), step.name);
    }
}
