/*
 * Forwards static queries to the InputSystem service of the current world, which is looked up
 * again on every call, so a change of world changes the answers. When there is no world, accessors
 * that return references fall back to the empty constants below, and the others return false, zero
 * or null.
 */
#include "kiln/input/Input.h"

#include "kiln/core/World.h"
#include "kiln/input/InputSystem.h"

namespace kiln {

namespace {

// These have static storage because the accessors hand out references to them, which must outlive
// the call.
const PointerState kNoPointer;
const std::vector<Touch> kNoTouches;
const std::vector<Gesture> kNoGestures;
const std::string kNoText;

}  // namespace

InputSystem* Input::system() {
    World* world = World::Current();
    // Even a plain query can construct the InputSystem, since GetService adds the service when the
    // world has none.
    return world ? &world->GetService<InputSystem>() : nullptr;
}

Vector2 Input::pointerPosition() {
    return pointer().position;
}
bool Input::pointerHeld() {
    return pointer().held;
}
bool Input::pointerPressed() {
    return pointer().pressed;
}
bool Input::pointerReleased() {
    return pointer().released;
}

const PointerState& Input::pointer() {
    InputSystem* s = system();
    return s ? s->pointer() : kNoPointer;
}

const std::vector<Touch>& Input::touches() {
    InputSystem* s = system();
    return s ? s->touches() : kNoTouches;
}

int Input::touchCount() {
    return static_cast<int>(touches().size());
}

const Touch* Input::FindTouch(int fingerId) {
    InputSystem* s = system();
    return s ? s->FindTouch(fingerId) : nullptr;
}

bool Input::GetKey(std::string_view name) {
    InputSystem* s = system();
    return s && s->GetKey(name);
}
bool Input::GetKeyDown(std::string_view name) {
    InputSystem* s = system();
    return s && s->GetKeyDown(name);
}
bool Input::GetKeyRepeat(std::string_view name) {
    InputSystem* s = system();
    return s && s->GetKeyRepeat(name);
}
bool Input::GetKeyUp(std::string_view name) {
    InputSystem* s = system();
    return s && s->GetKeyUp(name);
}
bool Input::anyKey() {
    InputSystem* s = system();
    return s && s->anyKey();
}
bool Input::anyKeyDown() {
    InputSystem* s = system();
    return s && s->anyKeyDown();
}

const std::string& Input::inputString() {
    InputSystem* s = system();
    return s ? s->inputString() : kNoText;
}

const std::vector<Gesture>& Input::gestures() {
    InputSystem* s = system();
    return s ? s->gestures() : kNoGestures;
}

bool Input::HasGesture(GestureType type) {
    InputSystem* s = system();
    return s && s->HasGesture(type);
}

int Input::Subscribe(GestureType type, std::function<void(const Gesture&)> fn) {
    InputSystem* s = system();
    // Without a world nothing is registered and 0 is returned in place of an id.
    return s ? s->Subscribe(type, std::move(fn)) : 0;
}

void Input::Unsubscribe(int id) {
    // Call this while the world that issued the id is current, because the id goes to the current
    // world's InputSystem.
    if (InputSystem* s = system()) s->Unsubscribe(id);
}

}  // namespace kiln
