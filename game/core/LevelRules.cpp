/*
 * Checks the track objects of a built level map against the rules of play and returns a list of
 * problems instead of stopping at the first. LevelRules::Check puts the track's own problems from
 * MapRules first, then those of a one-use ObjectChecker. The checker walks the hierarchy once to
 * gather the objects with their colliders and bounds, and the later checks read those lists, so
 * gathering has to come first. The cut block check also hands its LiquidEnter to the iron cube
 * check, which measures against it.
 */
#include "game/core/LevelRules.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <typeindex>

#include "game/runner/CutBlock.h"
#include "game/runner/Gates.h"
#include "game/runner/Item.h"
#include "game/runner/TriggerItem.h"
#include "game/runner/Walls.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/GameObject.h"
#include "kiln/physics/Collider.h"
#include "kiln/physics/Colliders.h"

namespace meltrun {
namespace {

// Stream output keeps six significant digits and drops trailing zeros, so 2.5 reads "2.5" in a
// message where std::to_string would give "2.500000".
std::string Number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The name a component is registered under ("IronCube"), or "".
std::string TypeName(const kiln::Component& c) {
    // typeid on a reference to a polymorphic object gives its real class, not kiln::Component, so
    // a derived component is looked up under its own entry. An unregistered class gives "", which
    // matches none of the names compared below.
    const kiln::ComponentType* type =
        kiln::ComponentRegistry::Instance().Find(std::type_index(typeid(c)));
    return type ? type->name() : "";
}

// A track object: what touching it does is the code's business, where it is ours.
struct TrackObject {
    const kiln::GameObject* object;
    const kiln::Collider* collider;  // may be null
    // Registered name of the component that made this entry, compared with "SafeCube" and
    // "IronCube" below.
    std::string type;
    std::string path;
    // World bounds of the collider; without one, a box of zero size at the object's position.
    kiln::Bounds bounds;
};

// Good for one run only: Run moves the problem list out, and a second Collect would add every
// object again. The map is held by reference and must outlive the checker.
class ObjectChecker {
  public:
    ObjectChecker(const kiln::Transform& map, const std::string& file) : map_(map), file_(file) {}

    // The order of the calls is also the order of the problems in the result, so a map gives its
    // report in a stable order.
    std::vector<MapProblem> Run() {
        Collect();
        CheckRoot();
        CheckChannel();
        for (const TrackObject& o : objects_)
            CheckPlacement(o);
        CheckGates();
        const kiln::Transform* liquidEnter = CheckCutBlock();
        CheckFinale();
        CheckIronCubes(liquidEnter);
        // A member is not moved on return by itself; without std::move the list would be copied.
        return std::move(problems_);
    }

  private:
    // Climbs from the object to the map and puts each name in front of the path so far: a cube "C"
    // under "Items" gives "C", then "Items/C". The map's own name is left out, so the map itself
    // gives "".
    std::string PathOf(const kiln::Transform* t) const {
        std::string p;
        for (; t && t != &map_; t = t->parent())
            p = p.empty() ? t->gameObject()->name : t->gameObject()->name + "/" + p;
        return p;
    }
    void Problem(const std::string& path, std::string message) {
        problems_.push_back({file_, path, std::move(message)});
    }

    // Inactive objects are gathered too, and a check that wants only active ones has to filter
    // them itself, as CheckFinale does. An object with two matching components gets two entries.
    void Collect() {
        map_.gameObject()->VisitHierarchy(true, [&](const kiln::GameObject* g) {
            for (const auto& c : g->components()) {
                const bool trigger = dynamic_cast<const TriggerItem*>(c.get()) != nullptr;
                const auto* rebound = dynamic_cast<const ReboundDoor*>(c.get());
                if (!trigger && !rebound) continue;
                TrackObject o{g, nullptr, TypeName(*c), PathOf(g->transform()), {}};
                // The collider named by the component wins; the object's own collider is only a
                // fallback for when that field is null.
                o.collider = trigger ? static_cast<const TriggerItem*>(c.get())->m_Collider
                                     : static_cast<const kiln::Collider*>(rebound->Collider);
                if (!o.collider) o.collider = g->GetComponent<kiln::Collider>();
                o.bounds = o.collider ? o.collider->bounds()
                                      : kiln::Bounds(g->transform()->position(), {0, 0, 0});
                objects_.push_back(o);
                // Both lists hold copies, so growth of objects_ cannot leave items_ pointing at
                // moved memory. A ReboundDoor that is no TriggerItem goes into objects_ alone, and
                // the gate, end trigger and iron cube checks do not see it.
                if (trigger) items_.push_back({static_cast<const TriggerItem*>(c.get()), o});
            }
            return true;
        });
    }

    void CheckRoot() {
        const kiln::Vector3 p = map_.localPosition();
        if (std::fabs(p.x) > MapRules::kTolerance || std::fabs(p.y) > MapRules::kTolerance ||
            std::fabs(p.z) > MapRules::kTolerance)
            Problem("", "the root is at (" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) +
                            "); the runner starts at the origin, so must the map");
    }

    void CheckChannel() {
        const kiln::Transform* channel = map_.Find("Track/MetalChannel");
        if (!channel) return;  // the track's rules report it
        const float x = channel->position().x;
        // Measured in world space with a tolerance of 0.001: x = -3.9205 passes, x = -3.95 is
        // reported.
        if (std::fabs(x - LevelRules::kChannelX) > MapRules::kTolerance)
            Problem("Track/MetalChannel",
                    "its x is " + Number(x) +
                        "; the molten metal flows to x = " + Number(LevelRules::kChannelX));
    }

    // The tests are independent, so one object can yield several problems. Only the centre is held
    // to the lane: a box centred at x = 2.4 that is 2 wide passes, although it reaches 3.4.
    void CheckPlacement(const TrackObject& o) {
        const float x = o.bounds.center.x;
        if (std::fabs(x) > MapRules::kLaneHalfWidth + MapRules::kTolerance)
            Problem(o.path, "stands at x = " + Number(x) + ", off the lane (x = -2.5 to 2.5)");
        if (o.object->tag == TriggerItem::kPlayerTag)
            Problem(o.path,
                    "carries the runner's tag \"Player\"; triggers would take it for the runner");
        const int layer = o.object->layer();
        if (layer == 6 || layer == 9)
            Problem(o.path, "lies on layer " + std::to_string(layer) +
                                ", one of the runner's (6 and 9); put it on a track layer");
        if (!o.collider) Problem(o.path, "has no collider: the runner can never touch it");
    }

    // Works in two passes: first it gathers the x range each gate can occupy, then it compares
    // every pair of gates once.
    void CheckGates() {
        struct Gate {
            const TrackObject* o;
            float xMin, xMax;
        };
        std::vector<Gate> gates;
        for (const auto& [item, o] : items_) {
            const auto* lock = dynamic_cast<const LockedGate*>(item);
            // Without a collider there is no real extent to compare, and CheckPlacement has
            // already reported the object.
            if (!lock || !o.collider) continue;
            if (o.object->layer() != LevelRules::kGateLayer)
                Problem(o.path, "a gate on layer " + std::to_string(o.object->layer()) +
                                    "; gates lie on layer 7, where the flames find them");
            float xMin = o.bounds.min().x, xMax = o.bounds.max().x;
            // The slide limits apply to the door's centre, so half its width is added on both
            // sides: a door 1 wide covers x = -2 to 2.
            if (const auto* door = dynamic_cast<const Door*>(item); door && door->IsMove) {
                // It slides between x = -1.5 and 1.5 whatever its place.
                xMin = -1.5f - o.bounds.extents.x;
                xMax = 1.5f + o.bounds.extents.x;
            }
            // The pointer into items_ stays valid because nothing is added to that list after
            // Collect.
            gates.push_back({&o, xMin, xMax});
        }
        // With j starting after i, no gate meets itself and no pair is reported twice. The problem
        // goes to the gate gathered later and names the earlier one.
        for (size_t i = 0; i < gates.size(); ++i)
            for (size_t j = i + 1; j < gates.size(); ++j) {
                const Gate& a = gates[i];
                const Gate& b = gates[j];
                // Strict comparisons let gates touch: one ending at z = 10 and one starting at z =
                // 10 do not overlap. Height is not compared.
                const bool zOverlap = a.o->bounds.min().z < b.o->bounds.max().z &&
                                      b.o->bounds.min().z < a.o->bounds.max().z;
                const bool xOverlap = a.xMin < b.xMax && b.xMin < a.xMax;
                if (zOverlap && xOverlap) Problem(b.o->path, "overlaps the gate " + a.o->path);
            }
    }

    // The one active cut block's LiquidEnter, or null.
    const kiln::Transform* CheckCutBlock() {
        std::vector<const CutBlock*> blocks;
        map_.gameObject()->VisitHierarchy(false, [&](const kiln::GameObject* g) {
            if (const auto* b = g->GetComponent<CutBlock>()) blocks.push_back(b);
            return true;
        });
        // With none or several there is no single block to examine, so the check ends here. The
        // null result makes CheckIronCubes skip its z test.
        if (blocks.size() != 1) {
            Problem("", "has " + std::to_string(blocks.size()) +
                            " active cut blocks; a level has exactly one");
            return nullptr;
        }
        const kiln::Transform* block = blocks[0]->transform();
        const std::string path = PathOf(block);
        for (const char* child : {"StartPoint", "NextPoint", "LiquidEnter", "CutTools"})
            if (!block->Find(child))
                Problem(path, std::string("the cut block has no \"") + child + "\"");
        // More than five models are accepted. A missing CutTools was reported by the loop above,
        // so it is not reported again here.
        if (const kiln::Transform* tools = block->Find("CutTools");
            tools && tools->childCount() < LevelRules::kRanks)
            Problem(path + "/CutTools", "holds " + std::to_string(tools->childCount()) +
                                            " tool models; one for each of the 5 ranks is needed");
        int cubes = 0;
        bool group = false;
        block->gameObject()->VisitHierarchy(true, [&](const kiln::GameObject* g) {
            for (const auto& c : g->components())
                if (TypeName(*c) == "Group") {
                    // Found by registered name, not by C++ type, so renaming the component in the
                    // registry would make this check report a missing group.
                    group = true;
                    // Only direct children count as cubes; anything nested deeper is neither
                    // counted nor tested for its layer.
                    for (int i = 0; i < g->transform()->childCount(); ++i) {
                        const kiln::GameObject* cube = g->transform()->GetChild(i)->gameObject();
                        ++cubes;
                        if (cube->layer() != LevelRules::kCubeLayer)
                            Problem(PathOf(cube->transform()),
                                    "a cube on layer " + std::to_string(cube->layer()) +
                                        "; the cutting tool finds cubes on layer 8 only");
                    }
                }
            return true;
        });
        if (!group)
            Problem(path, "the cut block has no group of cubes");
        else if (cubes == 0)
            Problem(path, "the cut block's group holds no cubes");
        // Null again when the block lacks this child, which callers must allow for.
        return block->Find("LiquidEnter");
    }

    // One pass finds two objects among the active ones: the safe farthest along z, and the object
    // of any kind whose centre is farthest. The rules after it compare these two and look for an
    // end trigger.
    void CheckFinale() {
        const TrackObject* safe = nullptr;  // the last safe along the track closes it
        float lastZ = -1e9f;
        const TrackObject* last = nullptr;
        for (const TrackObject& o : objects_) {
            if (!o.object->activeInHierarchy()) continue;
            // On equal z the safe found first is kept.
            if (o.type == "SafeCube" && (!safe || o.bounds.center.z > safe->bounds.center.z))
                safe = &o;
            if (o.bounds.center.z > lastZ) {
                lastZ = o.bounds.center.z;
                last = &o;
            }
        }
        // Everything below is measured against the safe, so nothing more can be checked without
        // one.
        if (!safe) {
            Problem("", "has no closing safe: the run never ends");
            return;
        }
        // An object may overlap the safe but not start behind it. With a safe from z = 100 to 102,
        // one starting at 101 passes and one starting at 103 is reported. Only the farthest object
        // is named, even if several lie beyond.
        if (last != safe && last && last->bounds.min().z > safe->bounds.max().z)
            Problem(last->path,
                    "lies beyond the closing safe " + safe->path + "; the run ends there");
        bool endBefore = false;
        // The trigger must end at or before the safe's near side: for a safe starting at z = 100,
        // a trigger reaching exactly 100 counts, one reaching 100.5 does not.
        for (const auto& [item, o] : items_)
            if (item->ItemType == TriggerType::End && o.object->activeInHierarchy() &&
                o.bounds.max().z <= safe->bounds.min().z)
                endBefore = true;
        if (!endBefore)
            Problem(safe->path,
                    "no end trigger lies before the closing safe: the run can only be lost");
    }

    void CheckIronCubes(const kiln::Transform* liquidEnter) {
        for (const auto& [item, o] : items_) {
            if (o.type != "IronCube") continue;
            // Standing exactly level with LiquidEnter already counts as too far.
            if (liquidEnter && o.bounds.center.z >= liquidEnter->position().z)
                Problem(o.path, "lies at z = " + Number(o.bounds.center.z) +
                                    ", not before the cut block's LiquidEnter (z = " +
                                    Number(liquidEnter->position().z) +
                                    "): its metal cannot flow there");
            // An "IronCube" that is not an Item has no effect name to read; it is treated as
            // naming none and reported below.
            const auto* cube = dynamic_cast<const Item*>(item);
            const std::string effect = cube ? cube->EffectName : "";
            const std::filesystem::path file = std::filesystem::path(kiln::Resources::assetRoot()) /
                                               "Effects" / (effect + ".json");
            // The name is tested before the disk, since an empty one would look for a file called
            // ".json". An effect "Flow" needs Effects/Flow.json under the asset root.
            if (effect.empty() || !std::filesystem::is_regular_file(file))
                Problem(o.path,
                        "its flow template \"" + effect + "\" is not among the effects (Effects/)");
        }
    }

    const kiln::Transform& map_;
    std::string file_;
    std::vector<TrackObject> objects_;
    std::vector<std::pair<const TriggerItem*, TrackObject>> items_;
    std::vector<MapProblem> problems_;
};

}  // namespace

std::vector<MapProblem> LevelRules::CheckObjects(const kiln::Transform& map,
                                                 const std::string& file) {
    return ObjectChecker(map, file).Run();
}

// The object rules run even when MapRules stops early, for example on a missing Track, so one call
// reports both kinds of problem.
std::vector<MapProblem> LevelRules::Check(const kiln::Transform& map, const std::string& file) {
    std::vector<MapProblem> problems = MapRules::Check(map, file);
    std::vector<MapProblem> objects = CheckObjects(map, file);
    problems.insert(problems.end(), objects.begin(), objects.end());
    return problems;
}

}  // namespace meltrun
