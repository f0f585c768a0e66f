#pragma once
// The per-world input state and its injection interface.
//
// Every source of input -- the SDL window (SdlInput.h), an input script (InputScript.h),
// a test or a bot -- queues events here with the injection calls below. Nothing changes
// until the next frame's Input phase, when the queue is applied in order and the frame's
// state (touches, pointer, keys, text, gestures) is rebuilt. Game code reads that state
// through the static Input class (Input.h); it never sees half-applied events.
//
// One observable change per finger and per key per frame: an event that would undo a
// change made earlier in the same frame (a finger lifted in the frame it touched down, a
// key released in the frame it was pressed) waits for the next frame, and so do the later
// events of that finger or key, so a quick click still shows a frame of "pressed" and one
// of "released" and each finger's events keep their order. Other fingers, keys and text
// are not held up.
//
//   auto& input = world.GetService<InputSystem>();
//   input.PointerDown({100, 200});   // finger 0 = the mouse / first finger
//   world.Step(1.0 / 60);            // Input::pointerPressed() is true during this frame
//   input.PointerMove({120, 200});
//   input.PointerUp();
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/core/World.h"
#include "kiln/input/GestureDetector.h"
#include "kiln/input/InputTypes.h"

namespace kiln {

class InputSystem final : public WorldService {
  public:
    // Hook order inside FramePhase::Input: feeders (script players, bots) run before the
    // state is rebuilt, so what they inject shows in the same frame.
    static constexpr int kFeedOrder = -100;
    static constexpr int kApplyOrder = 0;

    explicit InputSystem(World& world);
    ~InputSystem() override;

    // ---- Injection (applied at the next Input phase) ----
    // Fingers: the mouse and the first finger are finger 0.
    void PointerDown(Vector2 position, int fingerId = 0);
    void PointerMove(Vector2 position, int fingerId = 0);
    void PointerUp(int fingerId = 0);  // at its last position
    void PointerUp(Vector2 position, int fingerId = 0);
    void PointerCancel(int fingerId = 0);
    // The mouse moved with no button down: moves the pointer position, touches nothing.
    void PointerHover(Vector2 position);
    // Keys by name, case-insensitive: "space", "escape", "a", "left shift" (SdlInput.h).
    void KeyDown(std::string_view name);
    // The platform's auto-repeat of a held key (text fields delete or move on it).
    void KeyRepeat(std::string_view name);
    void KeyUp(std::string_view name);
    // A press: down now, up one frame later.
    void Key(std::string_view name);
    // UTF-8 text typed (for input fields).
    void Text(std::string_view utf8);
    // Cancels every finger and releases every key (focus lost, app paused).
    void CancelAll();
    // Events queued and not yet applied.
    size_t pendingEventCount() const { return queue_.size(); }

    // ---- This frame's state (what Input.h reads) ----
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* FindTouch(int fingerId) const;
    const PointerState& pointer() const { return pointer_; }
    bool GetKey(std::string_view name) const;
    bool GetKeyDown(std::string_view name) const;
    // Pressed this frame, or auto-repeated while held: what a text field acts on.
    bool GetKeyRepeat(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;
    // Keys pressed this frame (lower-case names, sorted).
    const std::set<std::string, std::less<>>& keysPressed() const { return keysPressed_; }
    bool anyKey() const { return !keysHeld_.empty(); }
    bool anyKeyDown() const { return !keysPressed_.empty(); }
    const std::string& inputString() const { return text_; }
    const std::vector<Gesture>& gestures() const { return gestures_; }
    bool HasGesture(GestureType type) const;

    // ---- Gestures ----
    GestureSettings& gestureSettings() { return detector_.settings(); }
    // Calls `fn` for every gesture of `type`, in the Input phase of the frame it happens
    // (before any Update). Returns an id for Unsubscribe. Handlers may subscribe or
    // unsubscribe from inside a call. A component that subscribes must unsubscribe before it
    // goes (OnDisable / OnDestroy), or hold a GestureSubscription, which does it.
    int Subscribe(GestureType type, std::function<void(const Gesture&)> fn);
    void Unsubscribe(int id);

    // Applies the queue now (the Input hook calls this once per frame).
    void ApplyFrame();

  private:
    enum class EventKind {
        Down,
        Move,
        Up,
        Cancel,
        Hover,
        KeyDown,
        KeyRepeat,
        KeyUp,
        Text,
        CancelAll
    };
    struct Event {
        EventKind kind;
        int fingerId = 0;
        Vector2 position{0, 0};
        bool hasPosition = false;
        std::string text;  // key name or typed text
    };
    struct Subscription {
        int id;
        GestureType type;
        std::function<void(const Gesture&)> fn;
    };

    static std::string Subject(const Event& e);
    void BeginFrame();
    // False when the event must wait for the next frame.
    bool Apply(const Event& e);
    void EndTouch(Touch& touch, TouchPhase phase);
    void UpdatePointer();
    void Dispatch();
    Touch* Find(int fingerId);

    World& world_;
    int hook_ = 0;
    std::deque<Event> queue_;
    std::vector<Touch> touches_;
    std::deque<Event> waiting_;  // ApplyFrame's, kept for its blocks
    // Began or ended this frame: a few fingers at most, kept in a list that keeps its room.
    std::vector<int> changedFingers_;
    bool FingerChanged(int fingerId) const;
    void MarkFingerChanged(int fingerId);
    PointerState pointer_;
    std::set<std::string, std::less<>> keysHeld_, keysPressed_, keysRepeated_, keysReleased_;
    std::string text_;
    std::vector<Gesture> gestures_;
    GestureDetector detector_;
    std::vector<Subscription> subscriptions_;
    int nextSubscription_ = 1;
};

// A subscription that ends when it is destroyed or reset: hold one as a component member
// and the handler can never outlive the component.
//
//   GestureSubscription onTap_;
//   void OnEnable() override {
//       onTap_ = {world().GetService<InputSystem>(), GestureType::Tap, [this](auto& g) { ... }};
//   }
//   void OnDisable() override { onTap_.Reset(); }
class GestureSubscription {
  public:
    GestureSubscription() = default;
    GestureSubscription(InputSystem& input, GestureType type,
                        std::function<void(const Gesture&)> fn)
        : input_(&input), id_(input.Subscribe(type, std::move(fn))) {}
    ~GestureSubscription() { Reset(); }
    GestureSubscription(GestureSubscription&& other) noexcept { *this = std::move(other); }
    GestureSubscription& operator=(GestureSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            input_ = other.input_;
            id_ = other.id_;
            other.input_ = nullptr;
            other.id_ = 0;
        }
        return *this;
    }
    GestureSubscription(const GestureSubscription&) = delete;
    GestureSubscription& operator=(const GestureSubscription&) = delete;

    bool active() const { return input_ != nullptr; }
    void Reset() {
        if (input_) input_->Unsubscribe(id_);
        input_ = nullptr;
        id_ = 0;
    }

  private:
    InputSystem* input_ = nullptr;
    int id_ = 0;
};

}  // namespace kiln
