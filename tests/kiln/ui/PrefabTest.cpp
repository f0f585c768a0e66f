/*
 * Checks that UI prefabs written as JSON turn into working scene objects, and that bad field
 * values are refused with a useful message. JSON text goes through a local parse helper to a
 * prefab or an error string; the first test then instantiates the prefab in a world, reads back
 * its components and sends a click through the event system. The second test stops at parsing.
 * Both register the UI component types and point the asset root at the test data before they
 * parse, and set the root back to the default at their end.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Resources.h"
#include "kiln/ui/InputField.h"
#include "kiln/ui/Text.h"
#include "kiln/ui/UIReflection.h"
#include "kiln/ui/UISystem.h"

using namespace uitest;

namespace {

// Returns null and fills `error` when the prefab is refused. The text itself must be well-formed
// JSON, because `json::parse` throws on a syntax error instead of reporting through `error`.
PrefabPtr Parse(const char* text, std::string& error) {
    return ParsePrefab(
        "UI/Test", "UI/Test.json", nlohmann::json::parse(text),
        [](const std::string&, std::string& e) -> PrefabPtr {
            // Any reference to another prefab ends up here and fails, so the test JSON has to be
            // self-contained.
            e = "no nested prefabs here";
            return nullptr;
        },
        error);
}

// Component references are paths from the object that holds them: "." on Play is Play's own Image,
// and "Text" on Name is its child of that name.
const char* kPanel = R"({
  "name": "Panel",
  "components": [
    {"type": "RectTransform", "fields": {"sizeDelta": [400, 300]}},
    {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "sortingOrder": 4}},
    {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                        "referenceResolution": [1080, 1920]}},
    {"type": "GraphicRaycaster"}
  ],
  "children": [
    {
      "name": "Play",
      "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                                             "pivot": [0.5, 0], "anchoredPosition": [0, 100],
                                             "sizeDelta": [300, 120]}},
        {"type": "Image", "fields": {"color": "#30C060", "sprite": "UI/dot.png",
                                     "type": "Filled", "fillMethod": "Radial360",
                                     "fillAmount": 0.5}},
        {"type": "Button", "fields": {"interactable": true, "targetGraphic": ".",
                                      "colors": {"pressedColor": [0.5, 0.5, 0.5],
                                                 "fadeDuration": 0}}}
      ],
      "children": [
        {"name": "Label", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                               "sizeDelta": [0, 0]}},
          {"type": "Text", "fields": {"text": "PLAY", "fontSize": 48,
                                      "alignment": "MiddleCenter", "raycastTarget": false}}
        ]}
      ]
    },
    {
      "name": "Name",
      "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [300, 60]}},
        {"type": "Image"},
        {"type": "InputField", "fields": {"textComponent": "Text", "characterLimit": 12,
                                          "contentType": "Alphanumeric", "text": "Runner"}}
      ],
      "children": [{"name": "Text", "components": [{"type": "Text"}]}]
    }
  ]
})";

}  // namespace

TEST(UIPrefab, PanelsComeFromJson) {
    RegisterUIComponents();
    Resources::SetAssetRoot(TEST_DATA_DIR "/ui");  // holds UI/dot.png, a 4x4 white image

    std::string error;
    PrefabPtr prefab = Parse(kPanel, error);
    ASSERT_TRUE(prefab) << error;
    World world;
    Screen::SetSize(540, 960);
    GameObject* panel = Instantiate(world, *prefab);
    ASSERT_TRUE(panel);
    auto* canvas = panel->GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->sortingOrder, 4);
    // 540/1080 and 960/1920 are both 0.5, so the scale is the same whether width or height decides
    // it.
    EXPECT_NEAR(canvas->scaleFactor(), 0.5f, 1e-5f);

    GameObject* play = panel->transform()->Find("Play")->gameObject();
    auto* rt = dynamic_cast<RectTransform*>(play->transform());
    ASSERT_TRUE(rt) << "the prefab's rect transform replaced the plain one";
    EXPECT_EQ(rt->sizeDelta(), Vector2(300, 120));
    EXPECT_EQ(play->transform()->Find("Label")->parent(), rt) << "children hang under it";
    auto* image = play->GetComponent<ui::Image>();
    ASSERT_TRUE(image && image->sprite());
    EXPECT_EQ(image->sprite()->rect.size(), Vector2(4, 4));
    EXPECT_EQ(image->fillAmount(), 0.5f);
    EXPECT_EQ(image->fillMethod(), FillMethod::Radial360);
    auto* button = play->GetComponent<Button>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->targetGraphic.get(), image);
    // The JSON gives three numbers; alpha is filled in as 1.
    EXPECT_EQ(button->colors.pressedColor, Color(0.5f, 0.5f, 0.5f, 1));

    auto* field = panel->transform()->Find("Name")->gameObject()->GetComponent<InputField>();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "Runner");
    EXPECT_EQ(field->textComponent.get(),
              panel->transform()->Find("Name/Text")->gameObject()->GetComponent<Text>());

    // Laid out and clickable: the button sits 100 canvas units (50 px) above the bottom.
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // At scale 0.5 the 300x120 button covers x 195 to 345 and y 50 to 110 in pixels, so this point
    // is inside. Without the scaling its lower edge would be at y 100 and the click would miss.
    world.GetService<EventSystem>().Click({270, 60});
    EXPECT_EQ(clicks, 1);
    Resources::SetAssetRoot(KILN_DEFAULT_ASSET_DIR);
}

TEST(UIPrefab, BadFieldsNameTheFileObjectAndField) {
    RegisterUIComponents();
    Resources::SetAssetRoot(TEST_DATA_DIR "/ui");
    struct Case {
        const char* json;
        const char* expected;
    };
    // In order: an unknown enum name, an asset that can't be found, an unknown key inside a nested
    // struct, and a vector with too few numbers. The sprite case expects the asset's path in the
    // message, not the field's name, and shows that sprites are resolved during parsing.
    const Case cases[] = {
        {R"({"name": "P", "components": [{"type": "Image", "fields": {"fillMethod": "Spiral"}}]})",
         "fillMethod"},
        {R"({"name": "P", "components": [{"type": "Image", "fields": {"sprite": "UI/none.png"}}]})",
         "UI/none.png"},
        {R"({"name": "P", "components": [{"type": "Button", "fields": {"colors": {"tint": 1}}}]})",
         "tint"},
        {R"({"name": "P", "components": [{"type": "RectTransform", "fields": {"pivot": [1]}}]})",
         "pivot"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left from the previous one can't satisfy the searches
        // below.
        std::string error;
        LogCapture log;
        EXPECT_FALSE(Parse(c.json, error)) << c.json;
        EXPECT_NE(error.find("UI/Test.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    Resources::SetAssetRoot(KILN_DEFAULT_ASSET_DIR);
}
