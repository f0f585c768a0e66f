/*
 * Turns each feedback request into a count, a log line and, where the machine allows it, a short
 * rumble. Play does the three in that order, so the count and the log do not depend on a device.
 * The rumble borrows an SDL that is already running and keeps one opened device for the life of
 * the process.
 */
#include "kiln/services/Haptics.h"

#include "kiln/core/Log.h"
#include "kiln/core/SdlLibrary.h"

namespace kiln {
namespace {
int g_played = 0;

// Warning, Failure, HeavyImpact and Vibrate have no case here and get the strongest value, 0.8,
// from the default.
float Strength(HapticFeedback f) {
    switch (f) {
        case HapticFeedback::LightImpact:
        case HapticFeedback::Selection:
            return 0.25f;
        case HapticFeedback::MediumImpact:
        case HapticFeedback::Default:
        case HapticFeedback::Success:
            return 0.5f;
        default:
            return 0.8f;
    }
}

void Rumble(HapticFeedback f) {
    // Only when a device is attached and SDL is already running; never loads or starts SDL.
    const SdlLibrary* sdl = SdlLibrary::IfOpen();
    if (!sdl || sdl->WasInit(SDL_INIT_VIDEO) == 0) return;
    // The haptic subsystem is started on first need; InitSubSystem gives 0 on success, so another
    // value ends the attempt quietly.
    if (sdl->WasInit(SDL_INIT_HAPTIC) == 0 && sdl->InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
    if (sdl->NumHaptics() <= 0) return;
    static SDL_Haptic* device = nullptr;
    if (!device) {
        device = sdl->HapticOpen(0);
        if (!device || sdl->HapticRumbleInit(device) != 0) return;
    }
    sdl->HapticRumblePlay(device, Strength(f), 40);
}
}  // namespace

const char* Haptics::Name(HapticFeedback f) {
    switch (f) {
        case HapticFeedback::Warning:
            return "warning";
        case HapticFeedback::Failure:
            return "failure";
        case HapticFeedback::Success:
            return "success";
        case HapticFeedback::LightImpact:
            return "light";
        case HapticFeedback::MediumImpact:
            return "medium";
        case HapticFeedback::HeavyImpact:
            return "heavy";
        case HapticFeedback::Default:
            return "default";
        case HapticFeedback::Vibrate:
            return "vibrate";
        case HapticFeedback::Selection:
            return "selection";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "?";
}

void Haptics::Play(HapticFeedback feedback) {
    ++g_played;
    Log::Info("Haptics: ", Name(feedback));
    Rumble(feedback);
}

int Haptics::playedCount() {
    return g_played;
}
void Haptics::ResetForTests() {
    g_played = 0;
}

}  // namespace kiln
