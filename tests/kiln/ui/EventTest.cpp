#include <gtest/gtest.h>

#include "UITestScene.h"
#include "kiln/input/InputSystem.h"
#include "kiln/ui/CanvasGroup.h"
#include "kiln/ui/InputField.h"
#include "kiln/ui/Text.h"

using namespace uitest;

namespace {

// Fires on press instead of on click, the way a game's "hold to start" button might.
class PressButton : public Button {
  public:
    void OnPointerDown(PointerEventData& e) override {
        Button::OnPointerDown(e);
        Press();
    }
    void OnPointerClick(PointerEventData&) override {}
};

}  // namespace

class EventTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        canvas = MakeCanvas("canvas", 0);
        // Two overlapping buttons: `top` is the later sibling, so it is drawn over `bottom`.
        bottom = MakeButton("bottom", canvas->transform(), 100, 100, 200, 200);
        top = MakeButton("top", canvas->transform(), 150, 150, 200, 200);
        bottom->onClick.AddListener([this] { ++bottomClicks; });
        top->onClick.AddListener([this] { ++topClicks; });
    }
    World world;
    EventSystem& events = world.GetService<EventSystem>();
    Canvas* canvas = nullptr;
    Button* bottom = nullptr;
    Button* top = nullptr;
    int bottomClicks = 0;
    int topClicks = 0;
};

TEST_F(EventTest, ClickReachesTheTopButtonOnly) {
    events.Click({200, 200});  // inside both
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(bottomClicks, 0);
    events.Click({120, 120});  // only the bottom one
    EXPECT_EQ(bottomClicks, 1);
    events.Click({10, 10});  // nothing
    EXPECT_EQ(topClicks + bottomClicks, 2);
    EXPECT_FALSE(events.IsPointerOverGameObject());
}

TEST_F(EventTest, ClickNeedsDownAndUpOnTheSameElement) {
    events.PointerDown({320, 320});  // top only
    events.PointerUp({120, 120});    // bottom only
    EXPECT_EQ(topClicks + bottomClicks, 0);
    events.PointerUp({320, 320});  // no press pending: ignored
    EXPECT_EQ(topClicks, 0);

    // A child graphic (the label) belongs to the button: the handler is found walking up.
    GameObject* label = CreateUIObject("label", top->transform());
    Place(label, 0, 0, 50, 50);
    label->AddComponent<ui::Image>();
    events.PointerDown({155, 155});
    EXPECT_TRUE(events.IsPointerOverGameObject());
    EXPECT_EQ(top->currentSelectionState(), SelectionState::Pressed);
    events.PointerUp({340, 340});  // released elsewhere on the same button
    EXPECT_EQ(topClicks, 1);
    EXPECT_NE(top->currentSelectionState(), SelectionState::Pressed);
}

// Like mainstream engines, a button that is not interactable still blocks the raycast (its
// graphic is a raycast target) but does nothing with the click, so the button under it does
// not fire either. To let taps through, turn raycastTarget off on its graphic.
TEST_F(EventTest, NonInteractableButtonBlocksButDoesNotFire) {
    top->SetInteractable(false);
    EXPECT_EQ(top->currentSelectionState(), SelectionState::Disabled);
    world.StepFrames(10, 1.0 / 60);  // the tint fades over colors.fadeDuration
    EXPECT_EQ(top->GetComponent<ui::Image>()->tint(), top->colors.disabledColor);
    events.Click({200, 200});
    EXPECT_EQ(topClicks, 0);
    EXPECT_EQ(bottomClicks, 0);
    EXPECT_TRUE(events.ExecuteClick(top->gameObject())) << "the button takes the click...";
    EXPECT_EQ(topClicks, 0) << "...and ignores it";

    top->GetComponent<ui::Image>()->raycastTarget = false;
    events.Click({200, 200});
    EXPECT_EQ(bottomClicks, 1);

    // A canvas group that is not interactable disables every button below it.
    top->GetComponent<ui::Image>()->raycastTarget = true;
    top->SetInteractable(true);
    top->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    events.Click({200, 200});
    EXPECT_EQ(topClicks, 0);
    EXPECT_FALSE(top->IsInteractable());
}

TEST_F(EventTest, ExecuteClickRunsTheChosenElementsListeners) {
    // The bottom button is covered where its centre is: a delivered click ignores that.
    EXPECT_TRUE(events.ExecuteClick(bottom->gameObject()));
    EXPECT_EQ(bottomClicks, 1);
    EXPECT_EQ(topClicks, 0);
    GameObject* icon = CreateUIObject("icon", bottom->transform());
    EXPECT_TRUE(events.ExecuteClick(icon)) << "walks up to the button";
    EXPECT_EQ(bottomClicks, 2);
    EXPECT_FALSE(events.ExecuteClick(canvas->gameObject())) << "nothing handles clicks there";
    EXPECT_FALSE(events.ExecuteClick(nullptr));
    bottom->SetEnabled(false);
    EXPECT_FALSE(events.ExecuteClick(bottom->gameObject())) << "a disabled component gets nothing";
    EXPECT_EQ(bottomClicks, 2);
}

TEST_F(EventTest, ListenersAddRemoveAndRemoveAll) {
    std::vector<std::string> calls;
    Button* b = MakeButton("b", canvas->transform(), 400, 800, 100, 100);
    const int a = b->onClick.AddListener([&] { calls.push_back("a"); });
    const int c = b->onClick.AddListener([&] { calls.push_back("c"); });
    b->onClick.AddListener([&] { calls.push_back("d"); });
    EXPECT_EQ(b->onClick.listenerCount(), 3u);
    events.ExecuteClick(b->gameObject());
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "d"}));

    calls.clear();
    EXPECT_TRUE(b->onClick.RemoveListener(c));
    EXPECT_FALSE(b->onClick.RemoveListener(c)) << "already gone";
    events.ExecuteClick(b->gameObject());
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "d"}));

    // A listener that removes a later one mid-call: the later one does not run.
    calls.clear();
    int e = 0;
    b->onClick.AddListener([&] {
        calls.push_back("remover");
        b->onClick.RemoveListener(e);
    });
    e = b->onClick.AddListener([&] { calls.push_back("e"); });
    events.ExecuteClick(b->gameObject());
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "d", "remover"}));

    // A throwing listener is logged; the rest still run.
    calls.clear();
    b->onClick.RemoveListener(a);
    b->onClick.AddListener([] { throw std::runtime_error("boom"); });
    b->onClick.AddListener([&] { calls.push_back("after"); });
    {
        LogCapture log;
        Log::SetConsoleEnabled(false);
        events.ExecuteClick(b->gameObject());
        Log::SetConsoleEnabled(true);
        EXPECT_TRUE(log.Contains("boom"));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"d", "remover", "after"}));

    b->onClick.RemoveAllListeners();
    EXPECT_EQ(b->onClick.listenerCount(), 0u);
    calls.clear();
    events.ExecuteClick(b->gameObject());
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventTest, SubclassedButtonFiresOnPress) {
    ui::Image* img = MakeImage("press", canvas->transform(), 400, 0, 100, 100);
    auto* press = img->gameObject()->AddComponent<PressButton>();
    int fired = 0;
    press->onClick.AddListener([&] { ++fired; });
    events.PointerDown({450, 50});
    EXPECT_EQ(fired, 1) << "on the way down";
    events.PointerUp({450, 50});
    EXPECT_EQ(fired, 1) << "not again on release";
}

TEST_F(EventTest, SubmitGoesToTheSelectedButton) {
    events.Click({200, 200});
    EXPECT_EQ(events.currentSelectedGameObject(), top->gameObject());
    EXPECT_TRUE(events.Submit());
    EXPECT_EQ(topClicks, 2);
    TextInputFrame enter;
    enter.submit = true;
    events.UpdateSelected(enter);  // a button does not use typing: return submits
    EXPECT_EQ(topClicks, 3);
    events.Click({10, 10});  // tapping nothing clears the selection
    EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(events.Submit());
}

class InputFieldTest : public EventTest {
  protected:
    void SetUp() override {
        EventTest::SetUp();
        ui::Image* box = MakeImage("field", canvas->transform(), 0, 800, 300, 60);
        field = box->gameObject()->AddComponent<InputField>();
        GameObject* textGo = CreateUIObject("Text", box->transform());
        MakeRectTransform(textGo)->StretchToParent();
        label = textGo->AddComponent<Text>();
        label->raycastTarget = false;
        field->textComponent = label;
        field->caretBlinkRate = 0;  // steady caret for predictable labels
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
        field->onSubmit.AddListener([this](const std::string& s) { submitted.push_back(s); });
    }
    void Type(const std::string& text, int backspaces = 0, bool submit = false,
              bool cancel = false) {
        TextInputFrame f;
        f.typed = text;
        f.backspaces = backspaces;
        f.submit = submit;
        f.cancel = cancel;
        events.UpdateSelected(f);
    }
    InputField* field = nullptr;
    Text* label = nullptr;
    std::vector<std::string> changes, ended, submitted;
};

TEST_F(InputFieldTest, FocusTypeBackspaceAndSubmit) {
    Type("ignored");
    EXPECT_EQ(field->text(), "") << "typing goes nowhere until the field is focused";
    events.Click({100, 830});
    ASSERT_TRUE(field->isFocused());
    Type("h\xC3\xA9llo");
    Type("!", 1);  // backspace first, then the new text
    EXPECT_EQ(field->text(), "h\xC3\xA9ll!");
    Type("", 4);
    EXPECT_EQ(field->text(), "h");  // the two-byte letter went as one character
    EXPECT_EQ(label->text(), "h|") << "the caret shows while focused";
    EXPECT_EQ(changes, (std::vector<std::string>{"h\xC3\xA9llo", "h\xC3\xA9ll!", "h"}));
    Type("i\n\t");  // control characters never enter a single-line field
    EXPECT_EQ(field->text(), "hi");
    Type("", 0, true);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(submitted, (std::vector<std::string>{"hi"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"hi"}));
    EXPECT_EQ(label->text(), "hi");
}

TEST_F(InputFieldTest, TappingElsewhereEndsTheEditAndEscapeRestores) {
    field->SetText("abc");
    changes.clear();
    events.Click({100, 830});
    Type("def");
    events.Click({10, 10});  // elsewhere
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"abcdef"}));
    EXPECT_TRUE(submitted.empty());

    events.Click({100, 830});
    Type("xyz");
    Type("", 0, false, true);  // escape
    EXPECT_EQ(field->text(), "abcdef");
    EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, ContentTypeAndCharacterLimit) {
    field->contentType = ContentType::IntegerNumber;
    field->characterLimit = 4;
    events.Click({100, 830});
    Type("-1a2.3456");
    EXPECT_EQ(field->text(), "-123");
    field->contentType = ContentType::DecimalNumber;
    field->characterLimit = 0;
    field->SetText("3.1.4");
    EXPECT_EQ(field->text(), "3.14");
    field->SetInteractable(false);
    EXPECT_FALSE(field->isFocused()) << "a field that stops being interactable loses focus";
}

// The same paths driven the way the game is: through the input module, frame by frame.
TEST_F(InputFieldTest, DrivenByTheInputModule) {
    auto& input = world.GetService<InputSystem>();
    const double dt = 1.0 / 60;
    input.PointerDown({200, 200});
    world.Step(dt);
    EXPECT_TRUE(events.IsPointerOverGameObject());
    input.PointerUp({200, 200});
    world.Step(dt);
    EXPECT_EQ(topClicks, 1);

    input.PointerDown({100, 830});
    world.Step(dt);
    input.PointerUp({100, 830});
    world.Step(dt);
    ASSERT_TRUE(field->isFocused());
    input.Text("caf\xC3\xA9s");
    world.Step(dt);
    input.Key("backspace");
    world.Step(dt);
    world.Step(dt);
    EXPECT_EQ(field->text(), "caf\xC3\xA9");
    input.Key("return");
    world.Step(dt);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(submitted, (std::vector<std::string>{"caf\xC3\xA9"}));
}

namespace {
struct HoverProbe : Component, IPointerEnterHandler, IPointerExitHandler {
    std::vector<std::string>* log = nullptr;
    void OnPointerEnter(PointerEventData&) override { log->push_back("enter " + name()); }
    void OnPointerExit(PointerEventData&) override { log->push_back("exit " + name()); }
};
}  // namespace

TEST_F(EventTest, EnterAndExitFollowThePointerAndPressShowsOnlyInside) {
    std::vector<std::string> log;
    for (Button* b : {bottom, top})
        b->gameObject()->AddComponent<HoverProbe>()->log = &log;
    canvas->gameObject()->AddComponent<HoverProbe>()->log = &log;
    events.PointerMove({120, 120});  // over the bottom button (and the canvas)
    events.PointerMove({200, 200});  // over the top one
    events.PointerMove({10, 10});    // over nothing
    // The canvas is entered once while the pointer is over any of its elements.
    EXPECT_EQ(log, (std::vector<std::string>{"enter canvas", "enter bottom", "exit bottom",
                                             "enter top", "exit top", "exit canvas"}));

    events.PointerDown({320, 320});
    EXPECT_EQ(top->currentSelectionState(), SelectionState::Pressed);
    events.PointerMove({10, 10});  // dragged off while held
    EXPECT_NE(top->currentSelectionState(), SelectionState::Pressed);
    events.PointerMove({320, 320});
    EXPECT_EQ(top->currentSelectionState(), SelectionState::Pressed);
    events.PointerUp({320, 320});
    events.PointerLeave();
    EXPECT_EQ(top->currentSelectionState(), SelectionState::Selected);
    EXPECT_EQ(topClicks, 1);
}

// The hover lists are kept between moves; an enter handler that moves the pointer again (a
// tooltip that jumps it away, a bot) gets the exits of the nested move, and the outer move
// still finishes its own enters.
TEST_F(EventTest, APointerMovedFromAnEnterHandlerLeavesWhatItEntered) {
    struct Jumper : HoverProbe {
        EventSystem* events = nullptr;
        bool jumped = false;
        void OnPointerEnter(PointerEventData& data) override {
            HoverProbe::OnPointerEnter(data);
            if (jumped) return;
            jumped = true;
            events->PointerMove({10, 10});  // over nothing
        }
    };
    std::vector<std::string> log;
    auto* jumper = top->gameObject()->AddComponent<Jumper>();
    jumper->log = &log;
    jumper->events = &events;
    canvas->gameObject()->AddComponent<HoverProbe>()->log = &log;
    events.PointerMove({200, 200});
    events.PointerMove({200, 200});  // back: entered again, and this time it stays
    events.PointerMove({320, 320});  // still over the top button: nothing new
    EXPECT_EQ(log, (std::vector<std::string>{"enter canvas", "enter top", "exit top", "exit canvas",
                                             "enter canvas", "enter top"}));
}

// Panels close themselves from their own buttons all the time: nothing may dangle.
TEST_F(EventTest, ListenersMayDestroyOrHideWhatWasClicked) {
    top->onClick.AddListener([this] { Destroy(top->gameObject()); });
    events.PointerMove({200, 200});
    events.Click({200, 200});
    EXPECT_EQ(topClicks, 1);
    world.Step(1.0 / 60);  // the destruction happens at the end of the frame
    events.PointerMove({120, 120});
    events.Click({200, 200});  // the bottom button is on top now
    EXPECT_EQ(bottomClicks, 1);

    // Hidden on press: the release and click go nowhere, and nothing crashes.
    ui::Image* panel = MakeImage("panel", canvas->transform(), 100, 100, 200, 200);
    auto* hideOnPress = panel->gameObject()->AddComponent<PressButton>();
    hideOnPress->onClick.AddListener([panel] { panel->gameObject()->SetActive(false); });
    events.PointerDown({200, 200});
    events.PointerUp({200, 200});
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(bottomClicks, 1) << "the release over the bottom button is not a click on it";
    EXPECT_EQ(events.RaycastTop({200, 200}).gameObject.get(), bottom->gameObject());

    // The selected object destroyed now: submit finds nothing.
    events.SetSelectedGameObject(canvas->gameObject());
    world.DestroyImmediate(canvas->gameObject());
    EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(events.Submit());
    events.PointerLeave();
}
