#include "kiln/render/MeshInstanceCache.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "kiln/core/GameObject.h"
#include "kiln/core/Transform.h"
#include "kiln/core/World.h"
#include "kiln/render/Camera.h"
#include "kiln/render/Material.h"
#include "kiln/render/Mesh.h"
#include "kiln/render/MeshRenderer.h"
#include "kiln/render/RenderPipeline.h"

namespace kiln {
namespace {

// The least and the most of two, NaN if either is: a NaN margin or reach kept as if it were
// not there could keep an answer that would have been tested again.
template <typename T>
T Least(T a, T b) {
    return a < b || a != a ? a : b;
}
template <typename T>
T Most(T a, T b) {
    return a > b || a != a ? a : b;
}

// When an answer with `left` of its margin left at `motion` stops holding: once the motion
// reaches travelled + turned * reach >= deadline (the two sides of Holds, rearranged; the
// rounding that moves is far below the slack kept margins have).
double Deadline(double left, float reach, const ViewMotion& motion) {
    return left + motion.travelled + motion.turned * reach;
}

}  // namespace

// The renderers of one mesh and material. Slots are parallel arrays, so that a group in view
// is drawn straight from `models`.
struct MeshInstanceCache::Group {
    // Held so that neither can be freed and another take its address while the group exists.
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
    uint64_t meshVersion = 0;  // the version the spheres were computed for

    std::vector<Matrix4> models;
    std::vector<Vector4> spheres;  // world centre (xyz) and radius (w)
    std::vector<uint32_t> layerBits;
    std::vector<MeshRenderer*> owners;
    // Whether each slot's sphere is in view, as the camera that last tested it saw it: the
    // answers of a group straddling the view's edge are kept like a group's own. Reset when
    // the slot is written.
    std::vector<KeptCoverage> slotKept;
    // For a camera that sees only some slots, those it sees come first: slots [0, shown) are
    // drawn straight from `models`. The order stays while no slot changes and no slot's answer
    // does (shownFor says for which view, slots and layers).
    size_t shown = 0;
    struct {
        uint64_t viewId = 0, slotsVersion = 0;
        uint32_t cullingMask = 0;
    } shownFor;
    std::vector<Matrix4> visible;  // the same for a camera that keeps no answers: a copy
    uint64_t slotsVersion = 1;     // changes whenever a slot is written, added or removed

    // A box around every slot's sphere and the union of their layers. Slots that moved or
    // left may leave them larger than needed (`loose`), which never changes what is drawn:
    // a box wholly in or out of view still has all its slots in or out.
    Vector3 lo{std::numeric_limits<float>::max()};
    Vector3 hi{std::numeric_limits<float>::lowest()};
    uint32_t layers = 0;
    bool loose = false;
    // Changes with lo, hi and layers; each camera's last answer for the box is kept against it.
    uint64_t boundsVersion = 1;
    KeptCoverages kept;

    // What the camera of each view slot took from the group at its last visit. It stands,
    // and the next visit takes the same without a test, while the view and culling mask are
    // the same (`key`), the group is (`stamp`), the mesh's version is the one followed, the
    // material is opaque (unless nothing was taken: a transparent group out of view is
    // culled all the same), and the camera has moved too little for the answers it rested
    // on to change: while travelled + turned * reach < deadline.
    // For a group tested slot by slot, the kNear slots nearest to changing their answer (the
    // least margin left) and when any other could change: while travelled + turned *
    // restReach < restDeadline, a visit tests those few again, not every slot.
    static constexpr int kNear = 4;
    struct Near {
        uint32_t slots[kNear];
        int count = 0;
        double restDeadline = -std::numeric_limits<double>::infinity();
        double restReach = 0;  // the farthest reach of every slot at the last full test
    };
    struct Drawn {
        uint64_t key = 0;  // 0: nothing kept
        uint64_t stamp = 0;
        const Matrix4* models = nullptr;
        size_t count = 0;
        int culled = 0;
        bool bySlot = false;  // its slots were tested one by one: writing one changes it
        double reach = 0;     // a float, held as the test multiplies it
        double deadline = 0;
        Near near;  // while bySlot
    };
    Drawn drawn[ViewTracker::kSlots];
    // Changes with anything a Drawn rests on but the camera's motion: the box or its layers,
    // the slots (added, removed, moved in their arrays; written, while slotsMatter), the
    // order of the slots shown and how many, the mesh's version followed.
    uint64_t stamp = 1;
    bool slotsMatter = false;  // some camera's Drawn is bySlot
    // The material's render queue as order_ is sorted by: that order holds for the draws
    // while every material's render queue is still this.
    int sortedQueue = 0;

    void Grow(const Vector4& s, uint32_t layer) {
        const Vector3 l = glm::min(lo, Vector3(s) - s.w), h = glm::max(hi, Vector3(s) + s.w);
        if (lo.x > hi.x || (layers | layer) != layers) {
            // The first sphere, or one on a layer the box had not: nothing kept carries over.
            ++boundsVersion;
            ++stamp;
        } else if (l != lo || h != hi) {
            // A new point is no further from the old box along an axis than the box grew
            // there, so no further from it than all the growths together.
            const Vector3 down = lo - l, up = h - hi;
            const float by = down.x + down.y + down.z + up.x + up.y + up.z;
            for (int i = 0; i < ViewTracker::kSlots; ++i) {
                KeptCoverage& k = kept.slots[i];
                if (!k.viewId) continue;
                k.Grew(by);
                // A box grows as a slot is written, which a Drawn by slot does not outlive.
                Drawn& d = drawn[i];
                if (d.key && !d.bySlot) {
                    d.reach = k.reach;
                    d.deadline = k.Until();
                }
            }
        }
        lo = l;
        hi = h;
        layers |= layer;
    }
    void Tighten() {
        lo = Vector3(std::numeric_limits<float>::max());
        hi = Vector3(std::numeric_limits<float>::lowest());
        layers = 0;
        ++boundsVersion;
        ++stamp;
        for (size_t i = 0; i < spheres.size(); ++i)
            Grow(spheres[i], layerBits[i]);
        loose = false;
    }
    // The models of the slots on `mask`'s layers in the queue's view (`count` of them), and
    // how many of those slots were outside it; for a view that keeps answers, the least of
    // their margins left (KeptCoverage::Left), the farthest of their reaches and the slots
    // nearest to changing. `last` is what this view took at its last visit, when the group
    // has not changed since: while its other slots' answers hold, only its near slots are
    // tested again.
    static constexpr size_t kSummed = 64;
    struct Seen {
        const Matrix4* models;
        size_t count;
        int outside;
        double slack = std::numeric_limits<double>::max();
        float reach = 0;
        Near near;
    };
    Seen See(uint32_t mask, const RenderQueue& queue, const Drawn* last) {
        const uint64_t viewId = queue.keptViewId();
        int outside = 0;
        if (viewId == 0) {
            visible.clear();
            for (size_t i = 0; i < owners.size(); ++i) {
                if (!(layerBits[i] & mask)) continue;
                if (queue.Outside(spheres[i]))
                    ++outside;
                else
                    visible.push_back(models[i]);
            }
            return {
                visible.data(), visible.size(), outside, std::numeric_limits<double>::max(), 0, {}};
        }
        const ViewMotion& motion = queue.motion();
        bool same = shownFor.viewId == viewId && shownFor.slotsVersion == slotsVersion &&
                    shownFor.cullingMask == mask;
        if (same && last && last->bySlot &&
            motion.travelled + motion.turned * last->near.restReach < last->near.restDeadline) {
            Seen seen{models.data(), shown, last->culled, 0, 0, last->near};
            double slack =
                last->near.restDeadline - (motion.travelled + motion.turned * last->near.restReach);
            float reach = static_cast<float>(last->near.restReach);
            bool changed = false;
            for (int n = 0; n < last->near.count && !changed; ++n) {
                const size_t i = last->near.slots[n];
                const bool out = queue.Outside(spheres[i], slotKept[i]);
                changed = out != (i >= shown);
                slack = Least(slack, slotKept[i].Left(motion));
                reach = Most(reach, slotKept[i].reach);
            }
            if (!changed) {
                seen.slack = slack;
                seen.reach = reach;
                return seen;
            }
        }
        Near near;
        double slack = -std::numeric_limits<double>::infinity();
        float reach = 0;
        if (owners.size() > kSummed) {
            for (size_t i = 0; i < owners.size(); ++i) {
                if (!(layerBits[i] & mask)) continue;
                const bool out = queue.Outside(spheres[i], slotKept[i]);
                same = same && out == (i >= shown);
                outside += out;
            }
        } else {
            slack = std::numeric_limits<double>::max();
            double lefts[kNear];
            for (double& l : lefts)
                l = std::numeric_limits<double>::infinity();
            double rest = slack;
            for (size_t i = 0; i < owners.size(); ++i) {
                if (!(layerBits[i] & mask)) continue;
                const bool out = queue.Outside(spheres[i], slotKept[i]);
                same = same && out == (i >= shown);
                outside += out;
                const double left = slotKept[i].Left(motion);
                slack = Least(slack, left);
                reach = Most(reach, slotKept[i].reach);
                // Among the nearest so far, or one of the rest (a NaN one too: the rest's deadline
                // is NaN then, and never holds).
                if (!(left < lefts[kNear - 1])) {
                    rest = Least(rest, left);
                    continue;
                }
                if (near.count == kNear) rest = Least(rest, lefts[kNear - 1]);
                int at = near.count < kNear ? near.count++ : kNear - 1;
                for (; at > 0 && lefts[at - 1] > left; --at) {
                    lefts[at] = lefts[at - 1];
                    near.slots[at] = near.slots[at - 1];
                }
                lefts[at] = left;
                near.slots[at] = static_cast<uint32_t>(i);
            }
            near.restReach = reach;
            near.restDeadline = Deadline(rest, reach, motion);
        }
        if (!same) {
            // Slots in view to the front; moving them changes no slot, but the near ones are
            // not where they were: the next visit tests every slot.
            size_t front = 0;
            for (size_t i = 0; i < owners.size(); ++i) {
                if (!(layerBits[i] & mask) || slotKept[i].cover == Coverage::Outside) continue;
                if (i != front) Swap(i, front);
                ++front;
            }
            shown = front;
            shownFor = {viewId, slotsVersion, mask};
            ++stamp;
            near = {};
        }
        return {models.data(), shown, outside, slack, reach, near};
    }
    void Swap(size_t a, size_t b) {
        std::swap(models[a], models[b]);
        std::swap(spheres[a], spheres[b]);
        std::swap(layerBits[a], layerBits[b]);
        std::swap(owners[a], owners[b]);
        std::swap(slotKept[a], slotKept[b]);
        owners[a]->slot_ = a;
        owners[b]->slot_ = b;
    }
    // Room for a typical group's slots, so that one filling up in play does not grow its
    // arrays one after the other (a spare group keeps whatever room it had).
    static constexpr size_t kStartRoom = 32;
    static constexpr size_t kTightened = 8;
    void Reserve(size_t n) {
        models.reserve(n);
        spheres.reserve(n);
        layerBits.reserve(n);
        owners.reserve(n);
        slotKept.reserve(n);
        visible.reserve(n);
    }
    // Ready for another mesh and material, keeping the arrays' room.
    void Reset() {
        mesh.reset();
        material.reset();
        lo = Vector3(std::numeric_limits<float>::max());
        hi = Vector3(std::numeric_limits<float>::lowest());
        layers = 0;
        loose = false;
        ++boundsVersion;
        ++slotsVersion;
        ++stamp;
        slotsMatter = false;
        for (Drawn& d : drawn)
            d = {};
    }
    // The mesh was edited in place: its bounds, and so every sphere, may differ.
    void FollowMesh() {
        if (mesh->version() == meshVersion) return;
        meshVersion = mesh->version();
        for (size_t i = 0; i < models.size(); ++i) {
            spheres[i] = RenderQueue::BoundingSphere(*mesh, models[i]);
            slotKept[i] = {};
        }
        ++slotsVersion;
        Tighten();
    }
};

MeshInstanceCache::MeshInstanceCache() {
    spare_.reserve(kMaxSpare);
}
MeshInstanceCache::~MeshInstanceCache() = default;

void MeshInstanceCache::Add(MeshRenderer* r) {
    MarkChanged(r);
}

void MeshInstanceCache::Remove(MeshRenderer* r) {
    Detach(r);
    if (r->changedAt_ < 0) return;
    const size_t at = static_cast<size_t>(r->changedAt_);
    changed_[at] = changed_.back();
    changed_[at]->changedAt_ = r->changedAt_;
    changed_.pop_back();
    r->changedAt_ = -1;
}

bool MeshInstanceCache::DrawsBefore(const Group* a, const Group* b) {
    const InstanceBatch x{nullptr,        nullptr,           nullptr,      0,
                          a->sortedQueue, a->material->id(), a->mesh->id()};
    const InstanceBatch y{nullptr,        nullptr,           nullptr,      0,
                          b->sortedQueue, b->material->id(), b->mesh->id()};
    return x < y;
}

MeshInstanceCache::Group& MeshInstanceCache::GroupFor(const std::shared_ptr<Mesh>& mesh,
                                                      const std::shared_ptr<Material>& material) {
    const MeshMaterialKey key{mesh.get(), material.get()};
    auto it = groups_.find(key);
    if (it == groups_.end()) {
        if (spare_.empty()) {
            it = groups_.emplace(key, std::make_unique<Group>()).first;
            it->second->Reserve(Group::kStartRoom);
        } else {
            // A group emptied earlier, with its node and its arrays' room.
            Groups::node_type node = std::move(spare_.back());
            spare_.pop_back();
            node.key() = key;
            it = groups_.insert(std::move(node)).position;
        }
        Group& g = *it->second;
        g.mesh = mesh;
        g.material = material;
        g.meshVersion = mesh->version();
        g.sortedQueue = material->renderQueue;
        order_.insert(std::upper_bound(order_.begin(), order_.end(), &g, DrawsBefore), &g);
    }
    return *it->second;
}

void MeshInstanceCache::Detach(MeshRenderer* r) {
    auto* g = static_cast<Group*>(r->group_);
    if (!g) return;
    r->group_ = nullptr;
    const size_t at = r->slot_, last = g->owners.size() - 1;
    if (at != last) {
        g->models[at] = g->models[last];
        g->spheres[at] = g->spheres[last];
        g->layerBits[at] = g->layerBits[last];
        g->owners[at] = g->owners[last];
        g->slotKept[at] = g->slotKept[last];  // the same sphere: its answers still hold
        g->owners[at]->slot_ = at;
    }
    g->models.pop_back();
    g->spheres.pop_back();
    g->layerBits.pop_back();
    g->owners.pop_back();
    g->slotKept.pop_back();
    ++g->slotsVersion;
    ++g->stamp;
    g->loose = true;
    if (!g->owners.empty()) return;
    // An empty group lets its mesh and material go, but its storage is kept for the next
    // group: renderers changing state (a cube being cut, a pooled object coming back) move
    // between groups all the time.
    order_.erase(std::find(order_.begin(), order_.end(), g));
    Groups::node_type node = groups_.extract(MeshMaterialKey{g->mesh.get(), g->material.get()});
    g->Reset();
    if (spare_.size() < kMaxSpare) spare_.push_back(std::move(node));
}

void MeshInstanceCache::Write(MeshRenderer* r) {
    const MeshFilter* filter = r->filter();
    const std::shared_ptr<Mesh>* mesh = filter ? &filter->sharedMesh() : nullptr;
    const std::shared_ptr<Material>& material = r->sharedMaterial();
    if (!mesh || !*mesh || !material || r->gameObject()->isDestroying()) {
        Detach(r);
        return;
    }
    auto* g = static_cast<Group*>(r->group_);
    if (!g || g->mesh != *mesh || g->material != material) {
        Detach(r);
        g = &GroupFor(*mesh, material);
        g->FollowMesh();  // before the new slot, whose values are not set yet
        r->group_ = g;
        r->slot_ = g->owners.size();
        // A full group makes room for twice as many in every array at once.
        if (g->owners.size() == g->owners.capacity()) g->Reserve(2 * g->owners.size());
        g->models.emplace_back();
        g->spheres.emplace_back();
        g->layerBits.emplace_back();
        g->owners.push_back(r);
        g->slotKept.emplace_back();
        ++g->stamp;
    } else {
        g->FollowMesh();
        // Told of a move that left the matrix as it was (set to where it already was), and
        // on the same layer: nothing to write. Compared as bytes: a matrix that only looks
        // different (-0 for 0) is written again.
        const Matrix4& model = r->transform()->localToWorldMatrix();
        if (std::memcmp(&model, &g->models[r->slot_], sizeof model) == 0 &&
            g->layerBits[r->slot_] == 1u << r->gameObject()->layer())
            return;
        g->loose = true;  // the old place may have been the edge of the box
        if (g->slotsMatter) ++g->stamp;
    }
    const size_t at = r->slot_;
    g->models[at] = r->transform()->localToWorldMatrix();
    g->spheres[at] = RenderQueue::BoundingSphere(**mesh, g->models[at]);
    g->layerBits[at] = 1u << r->gameObject()->layer();
    g->slotKept[at].viewId = 0;  // no view's answer: the rest is set with the next one
    ++g->slotsVersion;
    g->Grow(g->spheres[at], g->layerBits[at]);
    layers_ |= g->layers;
}

void MeshInstanceCache::Refresh(World& world) {
    // Write as they were marked; writing marks nothing new.
    for (MeshRenderer* r : changed_) {
        r->changedAt_ = -1;
        Write(r);
    }
    changed_.clear();
    // An object Destroy was asked for is not drawn in what is left of its last frame.
    for (const Handle<GameObject>& h : world.pendingDestroys()) {
        const GameObject* g = h.get();
        if (!g) continue;
        for (const auto& c : g->components()) {
            auto* r = ComponentCast<MeshRenderer>(c.get());
            if (r && r->cache_ == this) Detach(r);
        }
    }
}

int MeshInstanceCache::Gather(const Camera& camera, RenderQueue& queue,
                              std::vector<InstanceBatch>& out, bool& inOrder) {
    inOrder = true;
    const uint32_t mask = camera.cullingMask;
    // No group is on a layer this camera draws (a camera for the UI only).
    if (!(layers_ & mask)) return 0;
    int culled = 0;
    // Batches of other renderers a group could join: usually none.
    const bool shareBatches = !queue.opaqueBatches().empty();
    const uint64_t viewId = queue.keptViewId();
    const ViewMotion& motion = queue.motion();
    const int slot = viewId ? motion.slot : -1;
    // Read once: what is handed out could, as far as the compiler knows, be the motion.
    const double travelled = motion.travelled, turned = motion.turned;
    uint64_t key = 0;
    if (slot >= 0) {
        ViewKey& v = views_[slot];
        if (v.viewId != viewId || v.cullingMask != mask) v = {viewId, mask, ++nextKey_};
        key = v.key;
    }
    const size_t first = out.size();
    bool requeued = false;  // a material's render queue is not the one order_ is sorted by
    uint32_t layers = 0;    // every group's, for the next camera
    const auto hand = [&](const Group& g, const Matrix4* models, size_t count)
        __attribute__((always_inline)) {
        const Mesh* mesh = g.mesh.get();
        const Material* material = g.material.get();
        requeued |= material->renderQueue != g.sortedQueue;
        // Another kind of renderer drawing the same mesh and material shares its batch.
        if (RenderBatch* b = shareBatches ? queue.FindBatch(mesh, material) : nullptr) {
            b->models.insert(b->models.end(), models, models + count);
            return;
        }
        out.push_back(
            {mesh, material, models, count, material->renderQueue, material->id(), mesh->id()});
    };
    for (Group* group : order_) {
        Group& g = *group;
        layers |= g.layers;
        // A loose box's layers may include some no slot has any more, never fewer.
        const uint32_t seenLayers = g.layers & mask;
        if (!seenLayers) continue;
        const Mesh& mesh = *g.mesh;
        const Material& material = *g.material;
        if (slot >= 0) {
            // Emptied arrays are looked at as Drawable does.
            const Group::Drawn& d = g.drawn[slot];
            if (d.key == key && d.stamp == g.stamp && mesh.version() == g.meshVersion &&
                !mesh.triangles.empty() && (d.count == 0 || !material.isTransparent()) &&
                travelled + turned * d.reach < d.deadline) {
                culled += d.culled;
                if (d.count) hand(g, d.models, d.count);
                continue;
            }
        }
        // Drawable's checks, without the call for the usual mesh (it reports broken ones).
        if ((mesh.triangles.empty() || !mesh.valid()) && !RenderQueue::Drawable(mesh)) {
            if (slot >= 0) g.drawn[slot].key = 0;
            continue;
        }
        g.FollowMesh();
        if (g.loose && g.owners.size() <= Group::kTightened) g.Tighten();
        RenderQueue::Coverage cover = queue.Covers(g.lo, g.hi, g.boundsVersion, g.kept);
        if (cover == RenderQueue::Coverage::Partial && g.loose) {
            g.Tighten();
            cover = queue.Covers(g.lo, g.hi, g.boundsVersion, g.kept);
        }
        const bool everyLayer = seenLayers == g.layers;
        // Transparent instances are sorted with the other transparent items, one by one.
        if (material.isTransparent() && !(everyLayer && cover == RenderQueue::Coverage::Outside)) {
            if (slot >= 0) g.drawn[slot].key = 0;
            for (size_t i = 0; i < g.owners.size(); ++i) {
                if (!(g.layerBits[i] & mask)) continue;
                if (cover != RenderQueue::Coverage::Inside && queue.Outside(g.spheres[i])) {
                    ++culled;
                    continue;
                }
                queue.AddTransparent(&mesh, &material, g.models[i], Vector3(g.spheres[i]),
                                     g.owners[i]->sortingOrder);
            }
            continue;
        }
        Group::Drawn took;
        if (everyLayer && cover != RenderQueue::Coverage::Partial) {
            // Wholly outside or wholly in view.
            const bool in = cover == RenderQueue::Coverage::Inside;
            took.models = g.models.data();
            took.count = in ? g.models.size() : 0;
            took.culled = in ? 0 : static_cast<int>(g.owners.size());
            if (slot >= 0) {
                const KeptCoverage& box = g.kept.slots[slot];
                took.reach = box.reach;
                took.deadline = box.Until();
            }
        } else {
            const Group::Drawn* last = nullptr;
            if (slot >= 0 && g.drawn[slot].key == key && g.drawn[slot].stamp == g.stamp)
                last = &g.drawn[slot];
            const Group::Seen seen = g.See(mask, queue, last);
            took.models = seen.models;
            took.count = seen.count;
            took.culled = seen.outside;
            took.bySlot = true;
            took.near = seen.near;
            if (slot >= 0) {
                const KeptCoverage& box = g.kept.slots[slot];
                took.reach = Most(seen.reach, box.reach);
                took.deadline = Deadline(Least(seen.slack, box.Left(motion)), took.reach, motion);
            }
        }
        culled += took.culled;
        if (took.count) hand(g, took.models, took.count);
        if (slot >= 0) {
            took.key = key;
            took.stamp = g.stamp;
            g.drawn[slot] = took;
            g.slotsMatter = false;
            for (const Group::Drawn& d : g.drawn)
                g.slotsMatter = g.slotsMatter || (d.key && d.bySlot);
        }
    }
    layers_ = layers;
    if (requeued) {
        // A material's render queue changed in place: what was handed out may be out of
        // order, and the groups are put in order again.
        inOrder = std::is_sorted(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
        for (Group* g : order_)
            g->sortedQueue = g->material->renderQueue;
        std::sort(order_.begin(), order_.end(), DrawsBefore);
    }
    return culled;
}

}  // namespace kiln
