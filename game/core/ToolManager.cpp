/*
 * Runs delayed work as routines owned by the singleton and supplies stateless helpers for child
 * activation, random choice, list parsing and single-axis changes. Each delayed call starts a
 * small coroutine on this object, which is what lets StopAllActions cancel them together. The
 * weighted choosers share one scheme: draw r from 1 up and walk a running total t until r falls
 * within t + 1 to t + weight. The parsers share Split and ParseNumber, and the axis setters share
 * SetAxis.
 */
#include "game/core/ToolManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "kiln/core/Log.h"
#include "kiln/core/Random.h"

namespace meltrun {

// The action is taken by value so the coroutine keeps its own copy across the wait; a reference
// could dangle by the time it resumes.
kiln::Routine ToolManager::IDoAction(float time, std::function<void()> action) {
    co_await kiln::WaitForSeconds(time);
    if (action) action();
}

kiln::Routine ToolManager::IDoAction(std::function<void()> action) {
    co_await kiln::NextFrame();
    if (action) action();
}

kiln::RoutineHandle ToolManager::DoAction(float time, std::function<void()> action) {
    return kiln::StartRoutine(this, IDoAction(time, std::move(action)));
}

kiln::RoutineHandle ToolManager::DoAction(std::function<void()> action) {
    return kiln::StartRoutine(this, IDoAction(std::move(action)));
}

namespace {
// A handle, not a raw pointer, crosses the wait: if the object is destroyed meanwhile, the handle
// tests false and nothing is done.
kiln::Routine DestroyLater(float time, kiln::Handle<kiln::GameObject> obj) {
    co_await kiln::WaitForSeconds(time);
    if (obj) kiln::Destroy(obj.get());
}
}  // namespace

kiln::RoutineHandle ToolManager::DestroyObj(float time, kiln::GameObject* obj) {
    return kiln::StartRoutine(this, DestroyLater(time, kiln::Handle<kiln::GameObject>(obj)));
}

// Also drops destructions pending from DestroyObj, as those routines have the same owner; their
// objects are then left in place.
void ToolManager::StopAllActions() {
    kiln::StopAllRoutines(this);
}

void ToolManager::SetAllChildActiveState(kiln::Transform* parent, bool isActive,
                                         std::initializer_list<int> values) {
    for (int i = 0; i < parent->childCount(); ++i) {
        const bool listed = std::find(values.begin(), values.end(), i) != values.end();
        parent->GetChild(i)->gameObject()->SetActive(!listed == isActive);
    }
}

void ToolManager::SetSomeChildActiveState(bool isActive, kiln::Transform* parent, int startIndex) {
    for (int i = 0; i < parent->childCount(); ++i)
        parent->GetChild(i)->gameObject()->SetActive(i >= startIndex ? isActive : !isActive);
}

bool ToolManager::Probability(int probability) {
    // The draw is 0 to 99, so 30 succeeds on 0 to 29, 0 never succeeds and 100 always does.
    return kiln::Random::Range(0, 100) < std::clamp(probability, 0, 100);
}

int ToolManager::GetIndexByWeight(const std::vector<int>& weights) {
    int sum = 0;
    for (int w : weights)
        sum += w;
    const int r = kiln::Random::Range(1, sum + 1);
    int t = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // Weights {2, 0, 3} give r from 1 to 5: 1 and 2 pick index 0, 3 to 5 pick index 2. A zero
        // weight covers no value of r, so it cannot be picked.
        if (t < r && t + weights[i] >= r) {
            kiln::Log::Info(r, "--", i);
            return static_cast<int>(i);
        }
        t += weights[i];
    }
    kiln::Log::Info(r, "--", -1);
    return -1;
}

std::vector<int> ToolManager::GetIndexByWeight(int num, std::vector<int>& weights) {
    std::vector<int> out;
    const int n = std::min<int>(num, static_cast<int>(weights.size()));
    for (int k = 0; k < n; ++k) {
        const int i = GetIndexByWeight(weights);
        out.push_back(i);
        // Zeroing the weight keeps the index from being drawn again. With num 2 and weights {5,
        // 0}, the second draw finds only zeros and its -1 is stored too.
        if (i >= 0) weights[static_cast<size_t>(i)] = 0;
    }
    return out;
}

int ToolManager::GetIndexByProbability(const std::vector<float>& probabilities) {
    // The draw is out of 100 whatever the fractions add up to: {0.25, 0.5} picks index 0 for 1 to
    // 25, index 1 for 26 to 75, and gives -1 for the rest.
    const int r = kiln::Random::Range(1, 101);
    int t = 0;
    for (size_t i = 0; i < probabilities.size(); ++i) {
        // The cast drops any part of a percent, so 0.005 counts as 0 and is not picked.
        const int w = static_cast<int>(probabilities[i] * 100);
        if (t < r && t + w >= r) {
            kiln::Log::Info(r, "--", i);
            return static_cast<int>(i);
        }
        t += w;
    }
    kiln::Log::Info(r, "--", -1);
    return -1;
}

std::vector<int> ToolManager::getRandoms(int sum, int min, int max) {
    std::vector<int> out;
    if (max - min < sum) {
        kiln::Log::Error("参数不对！");
        return out;
    }
    // Repeats are redrawn. The check above leaves enough distinct values for the list to fill, but
    // more draws are wasted the closer sum comes to max - min.
    while (static_cast<int>(out.size()) < sum) {
        const int v = kiln::Random::Range(min, max);
        if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    }
    return out;
}

float ToolManager::DistanceXZ(const kiln::Vector3& a, const kiln::Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool ToolManager::InOffsetRange(float x1, float x2, float offset) {
    return std::fabs(x1 - x2) <= offset;
}

namespace {
// Empty pieces are kept, so "1,,2" gives three; the callers decide whether to skip them.
std::vector<std::string> Split(const std::string& s, char c) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = s.find(c, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

template <class T>
T ParseNumber(const std::string& piece) {
    T value{};
    const char* begin = piece.data();
    const char* end = piece.data() + piece.size();
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r'))
        --end;
    // std::from_chars takes neither leading blanks nor a plus sign, so both are stripped first.
    if (begin < end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Parsing must use up the whole piece: 12a is refused, and so is 3.5 when T is int.
    if (ec != std::errc() || ptr != end || begin == end)
        throw std::invalid_argument("not a number: \"" + piece + "\"");
    return value;
}
}  // namespace

std::vector<float> ToolManager::GetListFloatByStr(const std::string& str, char c) {
    std::vector<float> out;
    for (const std::string& p : Split(str, c))
        out.push_back(ParseNumber<float>(p));
    return out;
}

std::vector<int> ToolManager::GetListIntByStr(const std::string& str, char c) {
    std::vector<int> out;
    for (const std::string& p : Split(str, c))
        if (!p.empty()) out.push_back(ParseNumber<int>(p));
    return out;
}

void ToolManager::GetListByStr(std::vector<float>& out, const std::string& str, char c) {
    out = GetListFloatByStr(str, c);
}

// Unlike in GetListIntByStr, an empty piece throws here, and out then holds the numbers parsed
// before it. The float overload leaves out unchanged on a throw.
void ToolManager::GetListByStr(std::vector<int>& out, const std::string& str, char c) {
    out.clear();
    for (const std::string& p : Split(str, c))
        out.push_back(ParseNumber<int>(p));
}

namespace {
// Axis 0, 1, 2 is x, y, z. The whole vector is read and written back so the other two axes keep
// their values; when scale is set, local is ignored.
void SetAxis(kiln::Transform* t, int axis, float v, bool local, bool scale) {
    if (scale) {
        kiln::Vector3 s = t->localScale();
        s[axis] = v;
        t->SetLocalScale(s);
    } else if (local) {
        kiln::Vector3 p = t->localPosition();
        p[axis] = v;
        t->SetLocalPosition(p);
    } else {
        kiln::Vector3 p = t->position();
        p[axis] = v;
        t->SetPosition(p);
    }
}
}  // namespace

void ToolManager::SetLocalScaleX(kiln::Transform* t, float v) {
    SetAxis(t, 0, v, true, true);
}
void ToolManager::SetLocalScaleY(kiln::Transform* t, float v) {
    SetAxis(t, 1, v, true, true);
}
void ToolManager::SetLocalScaleZ(kiln::Transform* t, float v) {
    SetAxis(t, 2, v, true, true);
}
void ToolManager::SetLocalPositionX(kiln::Transform* t, float v) {
    SetAxis(t, 0, v, true, false);
}
void ToolManager::SetLocalPositionY(kiln::Transform* t, float v) {
    SetAxis(t, 1, v, true, false);
}
void ToolManager::SetLocalPositionZ(kiln::Transform* t, float v) {
    SetAxis(t, 2, v, true, false);
}
void ToolManager::SetPositionX(kiln::Transform* t, float v) {
    SetAxis(t, 0, v, false, false);
}
void ToolManager::SetPositionY(kiln::Transform* t, float v) {
    SetAxis(t, 1, v, false, false);
}
void ToolManager::SetPositionZ(kiln::Transform* t, float v) {
    SetAxis(t, 2, v, false, false);
}

float ToolManager::GetMoveTime(const kiln::Vector3& startPoint, float speed,
                               const std::vector<kiln::Vector3>& path) {
    if (path.empty()) return 0;
    // The first leg runs from startPoint to path[0]. Legs of 3 and 4 at speed 2 take 3.5; speed
    // must not be 0.
    float d = glm::distance(startPoint, path[0]);
    for (size_t i = 1; i < path.size(); ++i)
        d += glm::distance(path[i - 1], path[i]);
    return d / speed;
}

float ToolManager::GetMoveTime(const kiln::Vector3& startPoint, const kiln::Vector3& endPoint,
                               float speed) {
    return glm::distance(startPoint, endPoint) / speed;
}

}  // namespace meltrun
