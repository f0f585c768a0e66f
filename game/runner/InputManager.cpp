/*
 * Awake claims the one instance that Instance() hands out, and Update then polls the pointer each
 * frame while IsReady. The previous position is stored at the end of every ready frame, held or
 * not, and the next frame's movement is measured from it.
 */
#include "game/runner/InputManager.h"

#include "game/core/GameContral.h"
#include "game/runner/RunPlayer.h"
#include "kiln/core/Screen.h"
#include "kiln/input/Input.h"

namespace meltrun {

void InputManager::Awake() {
    if (s_Instance && s_Instance.get() != this) {
        kiln::Destroy(gameObject());  // one steering input per scene
        return;
    }
    s_Instance = this;
}

void InputManager::Update() {
    if (!IsReady) return;
    const kiln::Vector2 p = kiln::Input::pointerPosition();
    m_InputPosition = {p.x, p.y, 0};
    GameContral* level = GameContral::Inst();
    RunPlayer* player = level ? level->player : nullptr;
    if (kiln::Input::pointerHeld()) {
        if (!m_HasInput) m_PreviousInputPosition = m_InputPosition;  // no jump on the first frame
        m_HasInput = true;
        // On a 1000 pixel wide screen a 50 pixel drag gives 2 * 50 / 1000 = 0.1.
        if (player)
            player->SetDeltaPosition(2.0f * (m_InputPosition.x - m_PreviousInputPosition.x) /
                                     static_cast<float>(kiln::Screen::width()));
    } else {
        m_HasInput = false;
        if (player) player->CancelMovement();
    }
    m_PreviousInputPosition = m_InputPosition;
}

}  // namespace meltrun
