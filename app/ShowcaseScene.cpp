/*
 * Fills a world with a small scene made entirely in code, with no scene asset or prefab.
 * BuildShowcase sets the ambient light, camera and sun, then hands over to one builder for the
 * cubes, one for the effects and, if asked, one for the panel. Once built, the scene changes from
 * here in two ways: Spinner turns the cube field every frame, and a button click runs through a
 * listener to ClickCounter, which rewrites the label and the bar.
 */
#include "app/ShowcaseScene.h"

#include <string>

#include "kiln/core/GameObject.h"
#include "kiln/core/Transform.h"
#include "kiln/render/Beam.h"
#include "kiln/render/Camera.h"
#include "kiln/render/Light.h"
#include "kiln/render/MeshRenderer.h"
#include "kiln/render/ParticleSystem.h"
#include "kiln/render/RenderPipeline.h"
#include "kiln/render/TextMesh.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/CanvasScaler.h"
#include "kiln/ui/GraphicRaycaster.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/Text.h"

namespace meltrun {
namespace {

using namespace kiln;

// Turns its object about the world's up axis.
class Spinner : public Component {
  public:
    float degreesPerSecond = 12;

  protected:
    void Update() override {
        // Scaling by deltaTime keeps the speed independent of the frame rate: at 12 degrees per
        // second, a 1/60 s frame turns the field by 0.2 degrees.
        transform()->Rotate({0, degreesPerSecond * static_cast<float>(world().time().deltaTime), 0},
                            false);
    }
};

// Counts the button's clicks into the label and the fill bar (ten clicks fill it).
class ClickCounter : public Component {
  public:
    // Borrowed pointers that BuildPanel sets right after adding this component; both targets sit
    // on objects beneath the panel that holds the counter. Click skips whichever is null.
    ui::Text* label = nullptr;
    ui::Image* fill = nullptr;
    int clicks = 0;
    void Click() {
        ++clicks;
        if (label) label->SetText("Clicks: " + std::to_string(clicks));
        // A plain remainder would empty the bar on the tenth click, so multiples of ten count as
        // ten: click 9 gives 0.9, click 10 gives 1.0, click 11 starts again at 0.1.
        if (fill)
            fill->SetFillAmount(
                static_cast<float>(clicks % 10 == 0 && clicks > 0 ? 10 : clicks % 10) / 10.0f);
    }
};

std::shared_ptr<Material> CubeMaterial(const Color& c, const char* name) {
    auto m = std::make_shared<Material>("Standard");
    m->name = name;
    m->SetColor(c);
    return m;
}

// Creates n * n * n cubes under one parent, so a single Spinner turns them all. With n at zero or
// below the loops never run, the division by n is never reached, and only the empty parent
// remains.
void BuildCubeField(int n) {
    GameObject* field = GameObject::Create("CubeField");
    field->AddComponent<Spinner>();
    // Three bands of colour: three materials, so three instanced draws whatever the count.
    const std::shared_ptr<Material> bands[3] = {
        CubeMaterial(Color(0.95f, 0.55f, 0.15f), "Cube Amber"),
        CubeMaterial(Color(0.95f, 0.85f, 0.6f), "Cube Cream"),
        CubeMaterial(Color(0.85f, 0.3f, 0.25f), "Cube Coral"),
    };
    const float spacing = 0.5f;
    // Half the distance between the first and last cube centres; subtracting it centres the grid
    // on the parent, so it spins in place. For n = 12 it is 11 * 0.5 * 0.5 = 2.75, and the centres
    // run from -2.75 to 2.75.
    const float half = (static_cast<float>(n) - 1.0f) * spacing * 0.5f;
    // One mesh serves every cube: instancing needs the cubes of a band to share both mesh and
    // material.
    auto mesh = Mesh::Primitive(PrimitiveType::Cube);
    for (int y = 0; y < n; ++y)
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                GameObject* cube = GameObject::Create("Cube", field->transform());
                cube->transform()->SetLocalPosition({static_cast<float>(x) * spacing - half,
                                                     static_cast<float>(y) * spacing - half,
                                                     static_cast<float>(z) * spacing - half});
                cube->transform()->SetLocalScale(Vector3(0.36f));
                cube->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
                // Integer division maps the layer to a band and stays below 3 because y < n. For n
                // = 12, layers 0-3 take amber, 4-7 cream and 8-11 coral; for n = 1 there is only
                // amber.
                cube->AddComponent<MeshRenderer>()->SetSharedMaterial(bands[(y * 3) / n]);
            }
}

void BuildEffects() {
    GameObject* title = GameObject::Create("Title");
    title->transform()->SetPosition({0, 5.2f, 0});
    auto* text = title->AddComponent<TextMesh>();
    text->text = "kiln";
    text->characterSize = 2.2f;
    text->color = Color(1, 1, 1);

    GameObject* sparks = GameObject::Create("Sparks");
    sparks->SetActive(false);  // configure before it wakes and starts playing
    sparks->transform()->SetPosition({0, 3.6f, 0});
    sparks->transform()->SetEulerAngles({-90, 0, 0});  // emit upwards
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->duration = 2.0f;
    ps->rateOverTime = 0;
    // With the steady rate at zero, this burst of 80 at time 0 is the only source of particles.
    // Their 1.6 s life ends within the 2 s duration.
    ps->bursts = {{0.0f, 80}};
    ps->startLifetime = 1.6f;
    ps->startSpeed = 4.0f;
    ps->startSize = 0.35f;
    ps->randomizeDirection = 0.6f;
    ps->gravityModifier = 0.4f;
    ps->shapeScale = {1.5f, 1.5f, 0.2f};
    ps->startColor = Color(1.0f, 0.8f, 0.3f);
    ps->sizeOverLifetimeEnd = 0.2f;
    ps->colorOverLifetimeEnd = Color(1.0f, 0.3f, 0.1f, 0.0f);
    sparks->SetActive(true);

    GameObject* beamObject = GameObject::Create("Beam");
    auto* beam = beamObject->AddComponent<Beam>();
    beam->SetPositions({-6, -3.6f, -3.5f}, {6, 2.5f, -3.5f});
    beam->maxLength = 12;
    beam->width = 0.35f;
    beam->color = Color(0.3f, 0.9f, 1.0f);
    beam->scrollSpeed = 0.5f;
}

void BuildPanel() {
    using namespace kiln::ui;
    GameObject* canvasObject = CreateUIObject("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->sortingOrder = 10;
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    // The sizes and offsets below are in units of this reference screen, not in device pixels.
    scaler->referenceResolution = {540, 960};
    scaler->matchWidthOrHeight = 0;
    canvasObject->AddComponent<GraphicRaycaster>();

    // The panel fills the bottom of the screen.
    GameObject* panel = CreateUIObject("Panel", canvasObject->transform());
    auto* prt = MakeRectTransform(panel);
    prt->SetAnchors({0, 0}, {1, 0});
    prt->SetPivot({0.5f, 0});
    // The anchors stretch across the parent, so the width is relative: 40 less than the canvas, or
    // 500 on a 540-wide one. They coincide vertically, so 220 is the actual height.
    prt->SetSizeDelta({-40, 220});
    prt->SetAnchoredPosition({0, 20});
    panel->AddComponent<Image>()->SetColor(Color(0.12f, 0.14f, 0.22f, 0.92f));

    auto place = [](GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 size,
                    Vector2 at) {
        auto* rt = MakeRectTransform(go);
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(at);
        return rt;
    };

    GameObject* buttonObject = CreateUIObject("ClickButton", panel->transform());
    place(buttonObject, {0.5f, 1}, {0.5f, 1}, {300, 80}, {0, -60});
    buttonObject->AddComponent<Image>()->SetColor(Color(0.2f, 0.75f, 0.45f));
    auto* button = buttonObject->AddComponent<Button>();
    GameObject* labelObject = CreateUIObject("Label", buttonObject->transform());
    place(labelObject, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* label = labelObject->AddComponent<Text>();
    label->SetText("Clicks: 0");
    label->SetFontSize(34);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetColor(Color(1, 1, 1));

    GameObject* track = CreateUIObject("FillTrack", panel->transform());
    place(track, {0, 0}, {1, 0}, {-60, 36}, {0, 50});
    track->AddComponent<Image>()->SetColor(Color(0.05f, 0.05f, 0.08f));
    GameObject* fillObject = CreateUIObject("Fill", track->transform());
    // Stretched both ways, the fill follows the track's size less 8 in each direction, leaving a
    // rim of the track visible.
    place(fillObject, {0, 0}, {1, 1}, {-8, -8}, {0, 0});
    auto* fill = fillObject->AddComponent<Image>();
    fill->SetColor(Color(1.0f, 0.8f, 0.2f));
    fill->SetType(ImageType::Filled);
    fill->SetFillMethod(FillMethod::Horizontal);
    fill->SetFillOrigin(FillOrigin::Left);
    // Starting picture only: the first click replaces it with 0.1.
    fill->SetFillAmount(0.3f);

    auto* counter = panel->AddComponent<ClickCounter>();
    counter->label = label;
    counter->fill = fill;
    // The listener holds a handle instead of the raw pointer so that it can test whether the
    // counter still exists before calling it.
    Handle<ClickCounter> handle(counter);
    button->onClick.AddListener([handle] {
        if (handle) handle->Click();
    });
}

}  // namespace

// The builders create their objects without naming a world, so they land in the current one, while
// the ambient light goes to `world`. The caller must therefore pass the current world.
void BuildShowcase(World& world, const ShowcaseOptions& options) {
    world.GetService<RenderPipeline>().ambientLight = Color(0.32f, 0.34f, 0.42f);

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 6.5f, -15.5f});
    // Must follow SetPosition, since the direction to the target is worked out from where the
    // camera stands.
    cam->transform()->LookAt(Vector3(0, 0.6f, 0));
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 55;
    camera->backgroundColor = Color(0.07f, 0.09f, 0.18f);

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->intensity = 1.0f;

    BuildCubeField(options.cubesPerSide);
    BuildEffects();
    if (options.withUi) BuildPanel();
}

}  // namespace meltrun
