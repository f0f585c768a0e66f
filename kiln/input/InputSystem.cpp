/*
 * Queues injected pointer, key and text events and turns them, once per frame, into the state that
 * game code reads. The injection calls append to queue_; the Input hook then runs ApplyFrame,
 * which wipes the previous frame's one-frame state, passes queued events to Apply, settles touch
 * phases, updates the pointer and calls gesture subscribers last. Apply returns false for an event
 * that has to wait, and ApplyFrame carries it over to the next frame. Held keys, live touches and
 * the pointer's finger persist between frames, so these steps depend on running in that order.
 */
#include "kiln/input/InputSystem.h"

#include <algorithm>
#include <cctype>

namespace kiln {

namespace {

// Used both when queuing keys and when querying them, so "Left Shift" and "left shift" meet in the
// sets as the same string. The cast to unsigned char is needed because tolower is undefined for
// negative char values, which UTF-8 bytes can be.
std::string KeyName(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Names the group an event waits with in ApplyFrame. The "key:" prefix keeps a key called "text"
// or "all" apart from the plain subjects of those names. Hover carries finger 0, so it queues up
// behind finger 0's waiting events.
std::string InputSystem::Subject(const Event& e) {
    switch (e.kind) {
        case EventKind::KeyDown:
        case EventKind::KeyUp:
            return "key:" + e.text;
        case EventKind::Text:
            return "text";
        case EventKind::CancelAll:
            return "all";
        default:
            return "finger:" + std::to_string(e.fingerId);
    }
}

const char* ToString(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Cancelled:
            return "Cancelled";
    }
    return "?";
}

const char* ToString(GestureType type) {
    switch (type) {
        case GestureType::TouchStart:
            return "TouchStart";
        case GestureType::Tap:
            return "Tap";
        case GestureType::DoubleTap:
            return "DoubleTap";
    }
    return "?";
}

InputSystem::InputSystem(World& world) : world_(world) {
    // The hook captures this, so the destructor has to remove it before the object goes.
    hook_ = world_.AddHook(
        FramePhase::Input, [this] { ApplyFrame(); }, kApplyOrder);
}

InputSystem::~InputSystem() {
    world_.RemoveHook(hook_);
}

// ---- Injection ----

void InputSystem::PointerDown(Vector2 position, int fingerId) {
    queue_.push_back({EventKind::Down, fingerId, position, true, {}});
}
void InputSystem::PointerMove(Vector2 position, int fingerId) {
    queue_.push_back({EventKind::Move, fingerId, position, true, {}});
}
void InputSystem::PointerUp(int fingerId) {
    // The false is hasPosition: Apply then ignores the {0, 0} and lifts the finger at its last
    // position.
    queue_.push_back({EventKind::Up, fingerId, {0, 0}, false, {}});
}
void InputSystem::PointerUp(Vector2 position, int fingerId) {
    queue_.push_back({EventKind::Up, fingerId, position, true, {}});
}
void InputSystem::PointerCancel(int fingerId) {
    queue_.push_back({EventKind::Cancel, fingerId, {0, 0}, false, {}});
}
void InputSystem::PointerHover(Vector2 position) {
    queue_.push_back({EventKind::Hover, 0, position, true, {}});
}
void InputSystem::KeyDown(std::string_view name) {
    queue_.push_back({EventKind::KeyDown, 0, {0, 0}, false, KeyName(name)});
}
void InputSystem::KeyRepeat(std::string_view name) {
    queue_.push_back({EventKind::KeyRepeat, 0, {0, 0}, false, KeyName(name)});
}
void InputSystem::KeyUp(std::string_view name) {
    queue_.push_back({EventKind::KeyUp, 0, {0, 0}, false, KeyName(name)});
}
void InputSystem::Key(std::string_view name) {
    KeyDown(name);
    KeyUp(name);  // waits a frame by the one-change-per-frame rule
}
void InputSystem::Text(std::string_view utf8) {
    queue_.push_back({EventKind::Text, 0, {0, 0}, false, std::string(utf8)});
}
void InputSystem::CancelAll() {
    queue_.push_back({EventKind::CancelAll, 0, {0, 0}, false, {}});
}

// ---- State ----

const Touch* InputSystem::FindTouch(int fingerId) const {
    // The pointer returned points into touches_, so it must not be kept past the next ApplyFrame,
    // which may erase or append entries.
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

Touch* InputSystem::Find(int fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// Game code asks for keys every frame and almost always none is down: an empty set answers
// before the name is lower-cased.
bool InputSystem::GetKey(std::string_view name) const {
    return !keysHeld_.empty() && keysHeld_.count(KeyName(name)) != 0;
}
bool InputSystem::GetKeyDown(std::string_view name) const {
    return !keysPressed_.empty() && keysPressed_.count(KeyName(name)) != 0;
}
bool InputSystem::GetKeyRepeat(std::string_view name) const {
    // A fresh press counts as well, so a caller acting on repeats needs no separate GetKeyDown
    // test.
    if (keysPressed_.empty() && keysRepeated_.empty()) return false;
    const std::string key = KeyName(name);
    return keysPressed_.count(key) != 0 || keysRepeated_.count(key) != 0;
}
bool InputSystem::GetKeyUp(std::string_view name) const {
    return !keysReleased_.empty() && keysReleased_.count(KeyName(name)) != 0;
}

bool InputSystem::HasGesture(GestureType type) const {
    return std::any_of(gestures_.begin(), gestures_.end(),
                       [type](const Gesture& g) { return g.type == type; });
}

// ---- Subscriptions ----

int InputSystem::Subscribe(GestureType type, std::function<void(const Gesture&)> fn) {
    // Ids count up from 1 and are not reused, so a stale id given to Unsubscribe matches nothing
    // and does no harm to a newer subscription.
    const int id = nextSubscription_++;
    subscriptions_.push_back({id, type, std::move(fn)});
    return id;
}

void InputSystem::Unsubscribe(int id) {
    std::erase_if(subscriptions_, [id](const Subscription& s) { return s.id == id; });
}

// ---- The frame ----

void InputSystem::ApplyFrame() {
    // Has to come first: Apply judges whether an event must wait by the marks of this frame, and
    // last frame's marks would hold events back for nothing.
    BeginFrame();
    // Events that must wait keep their subject (finger, key) waiting behind them, so each
    // subject's events stay in order; other subjects go ahead. CancelAll waits for all.
    if (!queue_.empty()) {  // most frames have no events: build nothing for them
        std::deque<Event>& waiting = waiting_;
        std::set<std::string> blocked;
        bool blockAll = false;
        for (Event& e : queue_) {
            const std::string subject = Subject(e);
            // Apply stands last because it changes state: the short circuit keeps it from running
            // for an event whose subject is already blocked. With Down 0, Up 0, Down 1 queued,
            // Down 0 applies, Up 0 is refused and blocks "finger:0", and Down 1 still applies; Up
            // 0 goes through next frame.
            const bool mustWait = blockAll || blocked.count(subject) ||
                                  (e.kind == EventKind::CancelAll && !blocked.empty()) || !Apply(e);
            if (!mustWait) continue;
            blocked.insert(subject);
            // From here on everything queued later waits too, so a press made after the cancel is
            // not wiped out by it.
            if (e.kind == EventKind::CancelAll) blockAll = true;
            waiting.push_back(std::move(e));
        }
        // Swapped, not moved: both keep their blocks for the next frame with events.
        queue_.swap(waiting);
        waiting.clear();
    }
    // Runs after the whole queue, so the phase reflects the frame's net movement: a finger that
    // moves away and back to the same spot stays Stationary. Ended and Cancelled are left alone.
    for (Touch& t : touches_) {
        if (t.phase == TouchPhase::Began) continue;
        if (t.phase == TouchPhase::Stationary && t.deltaPosition != Vector2(0, 0))
            t.phase = TouchPhase::Moved;
    }
    UpdatePointer();
    // Handlers run once the frame's state is complete. Events they inject land in queue_ and are
    // applied by the next ApplyFrame.
    Dispatch();
}

void InputSystem::BeginFrame() {
    // Finished touches must go before the loop below, which would otherwise turn them back into
    // Stationary ones.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    changedFingers_.clear();
    pointer_.pressed = false;
    pointer_.released = false;
    // The finger id outlives the release by the rest of that frame, then is dropped here so that
    // UpdatePointer can pick a new finger.
    if (!pointer_.held) pointer_.fingerId = -1;
    keysPressed_.clear();
    keysRepeated_.clear();
    keysReleased_.clear();
    text_.clear();
    gestures_.clear();
}

// A refused event is offered again next frame, so every path that returns false must do so before
// changing any state.
bool InputSystem::Apply(const Event& e) {
    const double now = world_.time().unscaledTime;
    switch (e.kind) {
        case EventKind::Down: {
            // A touch that ended this frame is still in touches_, so a new Down for that finger
            // waits until BeginFrame has removed it.
            if (FingerChanged(e.fingerId)) return false;
            if (Find(e.fingerId)) {
                // Already down (a missed up): treat as a move rather than a second finger.
                return Apply({EventKind::Move, e.fingerId, e.position, true, {}});
            }
            Touch t;
            t.fingerId = e.fingerId;
            t.position = t.startPosition = e.position;
            t.phase = TouchPhase::Began;
            t.startTime = now;
            // Called before t is copied into touches_, so a change the call makes to t would be
            // kept in the list.
            detector_.OnBegan(t, now, gestures_);
            touches_.push_back(t);
            MarkFingerChanged(e.fingerId);
            return true;
        }
        case EventKind::Move: {
            Touch* t = Find(e.fingerId);
            if (!t) {
                // Without a touch, a move of finger 0 acts like a hover; moves of other fingers
                // are dropped.
                if (e.fingerId == 0 && !pointer_.held) pointer_.position = e.position;
                return true;
            }
            if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Cancelled) return false;
            // Several moves in one frame add up: from x 100 to 110 and then 120 gives a delta of
            // 10 + 10 = 20. On the Began frame the position follows but the delta stays zero.
            if (t->phase != TouchPhase::Began) t->deltaPosition += e.position - t->position;
            t->position = e.position;
            // Keeps the farthest distance, so a finger that strays 30 pixels and returns still has
            // a maxTravel of 30.
            t->maxTravel = std::max(t->maxTravel, glm::distance(t->position, t->startPosition));
            return true;
        }
        case EventKind::Up:
        case EventKind::Cancel: {
            Touch* t = Find(e.fingerId);
            if (!t) return true;  // nothing is down: ignore
            if (FingerChanged(e.fingerId)) return false;
            if (e.hasPosition) {
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                t->maxTravel = std::max(t->maxTravel, glm::distance(t->position, t->startPosition));
            }
            EndTouch(*t, e.kind == EventKind::Up ? TouchPhase::Ended : TouchPhase::Cancelled);
            return true;
        }
        case EventKind::Hover:
            if (!pointer_.held) pointer_.position = e.position;
            return true;
        case EventKind::KeyDown:
            // Pressing again in the frame of a release waits, so two Key calls in a row take four
            // frames: down, up, down, up.
            if (keysReleased_.count(e.text)) return false;
            // A KeyDown for a key already held inserts nothing and so does not count as a new
            // press.
            if (keysHeld_.insert(e.text).second) keysPressed_.insert(e.text);
            return true;
        case EventKind::KeyRepeat:
            // One repeat per frame shows; a repeat of a key that is not held is a lost press.
            if (keysRepeated_.count(e.text) || keysPressed_.count(e.text)) return false;
            if (!keysHeld_.count(e.text))
                return Apply({EventKind::KeyDown, 0, {0, 0}, false, e.text});
            keysRepeated_.insert(e.text);
            return true;
        case EventKind::KeyUp:
            if (keysPressed_.count(e.text)) return false;
            // An up for a key that is not held is swallowed without showing as a release.
            if (keysHeld_.erase(e.text)) keysReleased_.insert(e.text);
            return true;
        case EventKind::Text:
            text_ += e.text;
            return true;
        case EventKind::CancelAll:
            // Touches already over are skipped, so the detector is not told twice that one ended.
            for (Touch& t : touches_)
                if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled)
                    EndTouch(t, TouchPhase::Cancelled);
            for (const std::string& k : keysHeld_)
                keysReleased_.insert(k);
            keysHeld_.clear();
            detector_.Reset();
            return true;
    }
    return true;
}

bool InputSystem::FingerChanged(int fingerId) const {
    return std::find(changedFingers_.begin(), changedFingers_.end(), fingerId) !=
           changedFingers_.end();
}

void InputSystem::MarkFingerChanged(int fingerId) {
    if (!FingerChanged(fingerId)) changedFingers_.push_back(fingerId);
}

// Leaves the touch in the list so that game code sees its final phase for one frame; the next
// BeginFrame erases it. Marking the finger makes a new Down for it wait.
void InputSystem::EndTouch(Touch& touch, TouchPhase phase) {
    touch.phase = phase;
    MarkFingerChanged(touch.fingerId);
    detector_.OnEnded(touch, world_.time().unscaledTime, phase == TouchPhase::Cancelled, gestures_);
}

void InputSystem::UpdatePointer() {
    if (pointer_.fingerId < 0) {
        for (const Touch& t : touches_) {
            // Only a touch that began this frame can be adopted, so a second finger already
            // resting on the screen does not take over when the first one lifts.
            if (t.phase == TouchPhase::Began) {
                pointer_.fingerId = t.fingerId;
                break;
            }
        }
    }
    const Touch* t = pointer_.fingerId >= 0 ? FindTouch(pointer_.fingerId) : nullptr;
    // With no finger to follow, the position is left as it was.
    if (!t) {
        pointer_.held = false;
        return;
    }
    pointer_.position = t->position;
    pointer_.pressed = t->phase == TouchPhase::Began;
    const bool over = t->phase == TouchPhase::Ended || t->phase == TouchPhase::Cancelled;
    pointer_.released = over;
    pointer_.held = !over;
}

void InputSystem::Dispatch() {
    if (gestures_.empty() || subscriptions_.empty()) return;
    for (const Gesture& g : gestures_) {
        // Ids are collected first because a handler may add or remove subscriptions, which would
        // invalidate iterators into the vector. A handler added during this gesture is first
        // called for the next one. Handlers must not call ApplyFrame, which clears gestures_ while
        // this loop walks it.
        std::vector<int> ids;
        for (const Subscription& s : subscriptions_)
            if (s.type == g.type) ids.push_back(s.id);
        for (int id : ids) {
            auto it = std::find_if(subscriptions_.begin(), subscriptions_.end(),
                                   [id](const Subscription& s) { return s.id == id; });
            if (it == subscriptions_.end()) continue;  // unsubscribed by an earlier handler
            auto fn = it->fn;                          // the handler may unsubscribe itself
            fn(g);
        }
    }
}

}  // namespace kiln
