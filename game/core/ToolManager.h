#pragma once
// The utility singleton: delayed actions that outlive the scene that asked for them
// (they run on the persistent "ToolManager" object), child activation, weighted random
// choice, list parsing and small maths helpers.
#include <functional>
#include <initializer_list>
#include <map>
#include <queue>
#include <stack>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/core/MonoSingleton.h"
#include "kiln/core/Math.h"
#include "kiln/routine/RoutineScheduler.h"

namespace meltrun {

class ToolManager : public MonoSingleton<ToolManager> {
  public:
    static constexpr const char* kSingletonName = "ToolManager";

    // A routine that waits `time` seconds of game time, then calls `action` (if set).
    // The caller starts it, normally on the ToolManager object.
    kiln::Routine IDoAction(float time, std::function<void()> action);
    // Waits one frame instead.
    kiln::Routine IDoAction(std::function<void()> action);
    // Starts the delayed action on the ToolManager object, so it outlives the scene.
    kiln::RoutineHandle DoAction(float time, std::function<void()> action);
    kiln::RoutineHandle DoAction(std::function<void()> action);
    // Destroys `obj` after `time` seconds.
    kiln::RoutineHandle DestroyObj(float time, kiln::GameObject* obj);
    // Cancels every pending delayed action (before a scene change).
    void StopAllActions();

    // Children listed in `values` get the opposite of `isActive`; all others get `isActive`.
    // (A brace list, not a vector: tools are swapped mid-run, and a list costs no heap.)
    static void SetAllChildActiveState(kiln::Transform* parent, bool isActive,
                                       std::initializer_list<int> values);
    // Children from `startIndex` on get `isActive`; those before it get the opposite.
    static void SetSomeChildActiveState(bool isActive, kiln::Transform* parent, int startIndex = 0);

    // True with `probability` percent (clamped to 0..100).
    static bool Probability(int probability);
    // Index drawn with chance proportional to its weight; -1 (logged) when all are 0.
    static int GetIndexByWeight(const std::vector<int>& weights);
    // Up to `num` distinct indices; each chosen weight is set to 0 in `weights`.
    static std::vector<int> GetIndexByWeight(int num, std::vector<int>& weights);
    // Weights given as fractions of 1.
    static int GetIndexByProbability(const std::vector<float>& probabilities);
    // `sum` distinct integers from [min, max). An impossible request is logged and
    // answered with an empty list instead of searching forever.
    static std::vector<int> getRandoms(int sum, int min, int max);

    static float DistanceXZ(const kiln::Vector3& v1, const kiln::Vector3& v2);
    static bool InOffsetRange(float x1, float x2, float offset);

    // Split at `c` and parse each piece ('.' decimal point whatever the locale).
    // Throws std::invalid_argument on a piece that does not parse.
    static std::vector<float> GetListFloatByStr(const std::string& str, char c = ',');
    // Empty pieces are skipped.
    static std::vector<int> GetListIntByStr(const std::string& str, char c = ',');
    static void GetListByStr(std::vector<float>& out, const std::string& str, char c = ',');
    static void GetListByStr(std::vector<int>& out, const std::string& str, char c = ',');

    // The T component of each child of `parent`, in child order (null for a child without
    // one). The array form makes `array` exactly one entry per child; the others add to what
    // the container holds (a stack ends with the last child on top). The dictionary form puts
    // child i under the key i + 1; a key already there is an error (std::invalid_argument),
    // as adding it twice would be.
    template <class T>
    static std::vector<T*> AddChildrenToList(kiln::Transform* parent) {
        std::vector<T*> out;
        for (kiln::Transform* c : parent->children())
            out.push_back(c->gameObject()->GetComponent<T>());
        return out;
    }
    template <class T>
    static void AddChildrenToArray(std::vector<T*>& array, kiln::Transform* parent) {
        array = AddChildrenToList<T>(parent);
    }
    template <class T>
    static void AddChildrenToStack(std::stack<T*>& stack, kiln::Transform* parent) {
        for (T* item : AddChildrenToList<T>(parent))
            stack.push(item);
    }
    template <class T>
    static void AddChildrenToQueue(std::queue<T*>& queue, kiln::Transform* parent) {
        for (T* item : AddChildrenToList<T>(parent))
            queue.push(item);
    }
    template <class T>
    static void AddChildrenToDictionary(std::map<int, T*>& dictionary, kiln::Transform* parent) {
        const std::vector<T*> items = AddChildrenToList<T>(parent);
        for (size_t i = 0; i < items.size(); ++i)
            if (!dictionary.try_emplace(static_cast<int>(i) + 1, items[i]).second)
                throw std::invalid_argument("AddChildrenToDictionary: key " +
                                            std::to_string(i + 1) + " is already present");
    }
    // Appends every element of `from`, cast to T1, to `into`. An element that is not a T1 is
    // an invalid cast (std::bad_cast), and nothing of `from` is appended then; a null stays
    // null.
    template <class T1, class T2>
    static void ChangeListType(std::vector<T1*>& into, const std::vector<T2*>& from) {
        std::vector<T1*> cast;
        cast.reserve(from.size());
        for (T2* item : from) {
            T1* as = dynamic_cast<T1*>(item);
            if (item && !as) throw std::bad_cast();
            cast.push_back(as);
        }
        into.insert(into.end(), cast.begin(), cast.end());
    }

    static void SetLocalScaleX(kiln::Transform* t, float v);
    static void SetLocalScaleY(kiln::Transform* t, float v);
    static void SetLocalScaleZ(kiln::Transform* t, float v);
    static void SetLocalPositionX(kiln::Transform* t, float v);
    static void SetLocalPositionY(kiln::Transform* t, float v);
    static void SetLocalPositionZ(kiln::Transform* t, float v);
    static void SetPositionX(kiln::Transform* t, float v);
    static void SetPositionY(kiln::Transform* t, float v);
    static void SetPositionZ(kiln::Transform* t, float v);

    static float GetMoveTime(const kiln::Vector3& startPoint, float speed,
                             const std::vector<kiln::Vector3>& path);
    static float GetMoveTime(const kiln::Vector3& startPoint, const kiln::Vector3& endPoint,
                             float speed);

    // Index of the first largest (smallest) element; -1 when there are fewer than two
    // elements or all are equal.
    template <class T>
    static int GetMaxValue(const std::vector<T>& values) {
        return Extreme(values, [](const T& a, const T& b) { return a > b; });
    }
    template <class T>
    static int GetMinValue(const std::vector<T>& values) {
        return Extreme(values, [](const T& a, const T& b) { return a < b; });
    }

  private:
    template <class T, class Better>
    static int Extreme(const std::vector<T>& values, Better better) {
        if (values.size() < 2) return -1;
        bool allEqual = true;
        size_t best = 0;
        for (size_t i = 1; i < values.size(); ++i) {
            if (!(values[i] == values[0])) allEqual = false;
            if (better(values[i], values[best])) best = i;
        }
        return allEqual ? -1 : static_cast<int>(best);
    }
};

}  // namespace meltrun
