#include "kiln/ui/Graphic.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "kiln/core/GameObject.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/CanvasGroup.h"
#include "kiln/ui/ComponentQuery.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/UISystem.h"

namespace kiln::ui {

void MeshInputs::Write(const void* p, size_t n) {
    changed_ = true;
    if (size_ + n > values_.size()) values_.resize(2 * (size_ + n));
    if (n) std::memcpy(values_.data() + size_, p, n);
    size_ += n;
}

Graphic::Graphic() {
    MarkKind<Graphic>();
    // Room for what most graphics build, taken as the object is made: a graphic that shows
    // for the first time later (a panel opening, a label coming into view) builds without
    // asking the heap.
    builtFrom_.Reserve(160);
    local_.reserve(16);
    geometry_.vertices.reserve(16);
    geometry_.indices.reserve(24);
}

namespace {
// The graphics that watch a sprite (see WatchSprite).
std::vector<const Graphic*>& SpriteWatchers() {
    static std::vector<const Graphic*> watchers;
    return watchers;
}
}  // namespace

Graphic::~Graphic() {
    if (spriteListed_) std::erase(SpriteWatchers(), this);
}

void Graphic::ListSpriteWatcher() const {
    SpriteWatchers().push_back(this);
    spriteListed_ = true;
}

void Graphic::TellSpriteChanges() {
    for (const Graphic* g : SpriteWatchers())
        if (!g->SpriteHolds()) g->TellChanged();
}

RectTransform* Graphic::rectTransform() const {
    if (RectTransform* rt = rect_.get(); rt && rt == gameObject()->transform()) return rt;
    rect_ = MakeRectTransform(gameObject());
    return rect_.get();
}

Canvas* Graphic::canvas() const {
    for (const GameObject* g = gameObject(); g; g = g->parentObject())
        if (Canvas* c = detail::FirstEnabled<Canvas>(g)) return c;
    return nullptr;
}

Color Graphic::drawColor() const {
    Color c(color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a);
    c.a *= CanvasGroup::AlphaAt(gameObject());
    return c;
}

void Graphic::PopulateMesh(UIMesh& mesh) const {
    const Rect r = rectTransform()->rect();
    const Color c = drawColor();
    mesh.AddQuad({{r.xMin(), r.yMin(), 0}, {0, 0}, c}, {{r.xMin(), r.yMax(), 0}, {0, 1}, c},
                 {{r.xMax(), r.yMax(), 0}, {1, 1}, c}, {{r.xMax(), r.yMin(), 0}, {1, 0}, c});
}

namespace {
// Bytewise, as MeshInputs compares: a NaN that stays a NaN is no change.
template <class T>
void Keep(T& kept, const T& value, bool& changed) {
    if (std::memcmp(&kept, &value, sizeof(T)) == 0) return;
    kept = value;
    changed = true;
}
}  // namespace

float Graphic::GroupAlpha() const {
    if (groupCount_ >= 0 && groupCount_ <= kKeptGroups &&
        groupsChanges_ == CanvasGroup::changes()) {
        float a = 1;
        bool hold = true;
        for (int i = 0; i < groupCount_; ++i) {
            const CanvasGroup* g = groups_[i];
            // Only the last one found may ignore its parents, and it did if the walk stopped.
            hold = hold && g->ignoreParentGroups == (groupsStopped_ && i == groupCount_ - 1);
            a *= g->alpha;
        }
        if (hold) return a;
    }
    groupsChanges_ = CanvasGroup::changes();
    groupCount_ = CanvasGroup::GroupsAt(gameObject(), groups_, kKeptGroups, groupsStopped_);
    if (groupCount_ > kKeptGroups) return CanvasGroup::AlphaAt(gameObject());
    // AlphaAt's product, in its order, from the groups just found: the same bits.
    float a = 1;
    for (int i = 0; i < groupCount_; ++i)
        a *= groups_[i]->alpha;
    return a;
}

const Graphic::Geometry& Graphic::CheckInputs() const {
    // Whether the mesh in local space changed, and whether the matrix did.
    bool rebuild = !everBuilt_, moved = false;
    const RectTransform* rt = kept_;
    if (moved_ || !watching_) {
        rt = kept_ = rectTransform();
        // Cleared before the matrix is read: a move from here on tells the watcher again.
        moved_ = false;
        // A move may be a new parent, with other groups above.
        groupCount_ = -1;
        Keep(built_.matrix, rt->localToWorldMatrix(), moved);
    }
    // Layout changes the rect without moving the pivot, so it is compared every time.
    Keep(built_.rect, rt->rect(), rebuild);
    Keep(built_.color, color_, rebuild);
    Keep(built_.tint, tint_, rebuild);
    // Most graphics have no group above them: that needs no call.
    const bool noGroups = groupCount_ == 0 && groupsChanges_ == CanvasGroup::changes();
    Keep(built_.alpha, noGroups ? 1.0f : GroupAlpha(), rebuild);
    // The subclass's inputs go through setters, which mark them changed, or are a sprite
    // watched here: without either, they are as they were (a graphic that only moved).
    if (inputsChanged_ || !SpriteHolds()) {
        // Cleared before the inputs are read, as moved_ is.
        inputsChanged_ = false;
        builtFrom_.Begin();
        AddMeshInputs(builtFrom_);
        if (builtFrom_.End()) rebuild = true;
    }
    if (!rt->laidOut()) {
        // Its rect follows its parents' without a layout telling anyone: checked every time.
        inputsChanged_ = true;
        TellChanged();
    }
    if (!rebuild && !moved) return geometry_;
    return Place(rebuild);
}

const Graphic::Geometry& Graphic::Place(bool rebuild) const {
    static std::atomic<uint64_t> lastVersion{0};
    if (rebuild) {
        everBuilt_ = true;
        // Scratch shared by the thread's graphics, so that building allocates only as it grows.
        thread_local UIMesh mesh;
        mesh.Clear();
        PopulateMesh(mesh);
        // Four quads' room at least: most graphics are one quad, short texts a few.
        ResizeKept(local_, mesh.vertices.size(), 16);
        std::copy(mesh.vertices.begin(), mesh.vertices.end(), local_.begin());
        ResizeKept(geometry_.indices, mesh.indices.size(), 24);
        std::copy(mesh.indices.begin(), mesh.indices.end(), geometry_.indices.begin());
        geometry_.texture = mainTexture();
    }
    // Vector3(m * Vector4(p, 1)) term by term in glm's order, without the unused fourth row:
    // the same bits, for fewer operations.
    const Matrix4& m = built_.matrix;
    const Vector3 c0(m[0]), c1(m[1]), c2(m[2]), c3(m[3]);
    auto place = [&](const Vector3& p) { return (c0 * p.x + c1 * p.y) + (c2 * p.z + c3); };
    const size_t count = local_.size();
    if (rebuild) ResizeKept(geometry_.vertices, count, 16);
    const UIVertex* __restrict from = local_.data();
    UIVertex* __restrict to = geometry_.vertices.data();
    if (rebuild) {
        for (size_t i = 0; i < count; ++i) {
            to[i] = from[i];
            to[i].position = place(from[i].position);
        }
    } else {
        // Only moved (a sign turning to the camera): the same mesh placed again.
        for (size_t i = 0; i < count; ++i)
            to[i].position = place(from[i].position);
    }
    geometry_.version = ++lastVersion;
    return geometry_;
}

void Graphic::Awake() {
    MakeRectTransform(gameObject());
}

void Graphic::OnEnable() {
    // Watchers move with the object when its transform is replaced, so the one it has when
    // disabled is the one to leave.
    transform()->AddWatcher(this);
    watching_ = true;
    moved_ = true;
    inputsChanged_ = true;
    world().GetService<UISystem>().Register(this);
}

void Graphic::OnDisable() {
    transform()->RemoveWatcher(this);
    watching_ = false;
    if (auto* ui = world().FindService<UISystem>()) ui->Unregister(this);
}

}  // namespace kiln::ui
