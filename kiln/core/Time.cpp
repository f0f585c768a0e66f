/*
 * Forwards static time reads and writes to the current World's TimeState. With no current World,
 * reads give default values and writes are dropped.
 */
#include "kiln/core/Time.h"

#include "kiln/core/World.h"

namespace kiln {
namespace {
const TimeState& State() {
    static const TimeState defaults;
    World* w = World::Current();
    return w ? w->time() : defaults;
}
}  // namespace

double Time::deltaTime() {
    return State().deltaTime;
}
double Time::unscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
double Time::timeScale() {
    return State().timeScale;
}
void Time::SetTimeScale(double scale) {
    // A negative scale is stored as 0: game time can stop but not run backwards.
    if (World* w = World::Current()) w->time().timeScale = scale < 0 ? 0 : scale;
}
double Time::fixedDeltaTime() {
    return State().fixedDeltaTime;
}
double Time::time() {
    return State().time;
}
double Time::unscaledTime() {
    return State().unscaledTime;
}
// Asks the clock at the moment of the call, so it can move on within a frame.
double Time::realtimeSinceStartup() {
    World* w = World::Current();
    return w ? w->realtimeSinceStartup() : 0.0;
}
long long Time::frameCount() {
    return State().frameCount;
}
int Time::targetFrameRate() {
    return State().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    if (World* w = World::Current()) w->time().targetFrameRate = fps;
}

}  // namespace kiln
