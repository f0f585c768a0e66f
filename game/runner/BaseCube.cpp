/*
 * Carries a cube from first contact to payout. A trigger contact with a CuttingHand starts the
 * IHurt routine, which drains HP frame by frame and ends by calling Destroy. Destroy detaches the
 * cube from its Group, places the burst and the floating reward text, and hands the same amount to
 * MainPanel. The destroyed_ flag, shared with OnTriggerEnter, keeps a broken cube from paying
 * twice or starting a new hurt routine.
 */
#include "game/runner/BaseCube.h"

#include <algorithm>

#include "game/core/FloatText.h"
#include "game/core/VFX.h"
#include "game/data/DataContral.h"
#include "game/runner/CuttingHand.h"
#include "game/runner/Group.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Log.h"
#include "kiln/core/Time.h"
#include "kiln/physics/Collider.h"
#include "kiln/render/MeshRenderer.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/Text.h"

namespace meltrun {

void BaseCube::Awake() {
    HP = kFullHP;
    iHurt = IEnumeratorItem(this);
}

void BaseCube::OnTriggerEnter(kiln::Collider* other) {
    if (destroyed_) return;
    // The collider may sit on a child of the hand, so the search goes up the hierarchy; other
    // colliders start nothing.
    const CuttingHand* hand = other->gameObject()->GetComponentInParent<CuttingHand>();
    if (hand) iHurt.Start(IHurt(hand->Power()));
}

void BaseCube::OnTriggerExit(kiln::Collider*) {
    iHurt.Stop();
}

// `hurt` is hit points per second, fixed at contact: scaling by the frame time makes 5 wear down
// the 10 HP in about two seconds at any frame rate.
kiln::Routine BaseCube::IHurt(float hurt) {
    while (true) {
        HP -= hurt * static_cast<float>(kiln::Time::deltaTime());
        if (HP < 0) {
            Destroy();
            co_return;
        }
        co_await kiln::NextFrame();
    }
}

float BaseCube::Reward() {
    WorldModel* world = DataContral::CurrentWorld();
    return (world ? world->Income.Value() : 0.0f) + 1;
}

void BaseCube::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // Taken before the object is destroyed, because the reward text further down still needs the
    // position.
    const kiln::Vector3 at = transform()->position();
    if (kiln::Transform* parent = transform()->parent())
        if (Group* group = parent->gameObject()->GetComponent<Group>()) group->RemoveCube(this);

    if (kiln::Transform* burst = VFX::GetResources("CubeDestroy")) {
        burst->SetPosition(at);
        if (auto* renderer = burst->gameObject()->GetComponent<kiln::Renderer>())
            renderer->material()->SetColor("_Color", GetColor());
    }
    world().Destroy(gameObject());

    const float reward = Reward();
    UIRoot* ui = UIRoot::Inst();
    if (ui && ui->Root) {
        if (kiln::Transform* tip = VFX::GetResources("MeatTip", ui->Root.get())) {
            kiln::Transform* label = tip->Find("Tip/Text");
            auto* text = label ? label->gameObject()->GetComponent<kiln::ui::Text>() : nullptr;
            if (text)
                text->SetText("+" + FloatText(reward));
            else
                kiln::Log::Error("MeatTip: no text at \"Tip/Text\"");
            tip->SetLocalScale({1, 1, 1});
            tip->SetPosition(ui->GetUIPos(at));
        }
    }
    // The payout does not depend on the text above, so a missing MeatTip costs no money.
    if (ui)
        if (MainPanel* main = ui->Get<MainPanel>()) main->SetMoney(reward);
}

kiln::Color BaseCube::GetColor() const {
    const auto* renderer = gameObject()->GetComponent<kiln::MeshRenderer>();
    const auto* filter = gameObject()->GetComponent<kiln::MeshFilter>();
    const auto material = renderer ? renderer->sharedMaterial() : nullptr;
    const auto texture = material ? material->mainTexture() : nullptr;
    const auto mesh = filter ? filter->sharedMesh() : nullptr;
    // Without a usable texture or coordinate the material's own colour stands in, and white
    // without a material.
    if (!texture || !mesh || mesh->uv.empty() || texture->width() == 0 || texture->height() == 0)
        return material ? material->color() : kiln::Color::White();
    const kiln::Vector2 uv = mesh->uv.front();
    // Truncated toward zero; u or v of exactly 1 reads the last pixel, not past it.
    const int x = std::clamp(static_cast<int>(uv.x * texture->width()), 0, texture->width() - 1);
    const int y = std::clamp(static_cast<int>(uv.y * texture->height()), 0, texture->height() - 1);
    const int channels = texture->channels();
    // Rows are stored one after another: in a 64-pixel-wide texture with 4 channels, x 32 and y 16
    // give (16 * 64 + 32) * 4 = 4224.
    const size_t i = (static_cast<size_t>(y) * texture->width() + x) * channels;
    const auto& p = texture->pixels();
    if (channels == 1) {
        const float g = p[i] / 255.0f;
        return {g, g, g, 1};
    }
    return {p[i] / 255.0f, p[i + 1] / 255.0f, p[i + 2] / 255.0f, p[i + 3] / 255.0f};
}

}  // namespace meltrun
