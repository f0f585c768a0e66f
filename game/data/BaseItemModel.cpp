/*
 * Works out an upgrade item's effect, price, cap and progress from the saved level and rank, the
 * list of tier caps and the configuration row for the level. Value and price reads go through
 * RowAtLevel, which picks the table by item id and flags a substituted row so that CanUp can
 * refuse it. Init must come first: without a saved record the item reads as level 0, rank 0, and
 * level changes do nothing. Raising the level and moving to the next tier are separate steps, and
 * neither takes money.
 */
#include "game/data/BaseItemModel.h"

#include <algorithm>

#include "game/core/FloatText.h"
#include "game/data/DataContral.h"
#include "game/ui/NumberText.h"
#include "kiln/core/Log.h"

namespace meltrun {

namespace {

// The row of an item table at one level. A level without a row gets the table's last row
// (zeros for an empty table) and `found` false.
struct TableRow {
    const char* table = "";
    int rows = 0;
    float value = 0;
    float consume = 0;
    bool found = false;
};

// Levels index rows from zero: with 21 rows, level 20 is found, while 21 or -1 gets row 20 with
// `found` false.
template <class Rows>
TableRow RowAt(const Rows& rows, const char* name, int lv) {
    TableRow r;
    r.table = name;
    r.rows = rows.size();
    r.found = lv >= 0 && lv < r.rows;
    if (r.rows == 0) return r;
    const auto& row = rows.Get(r.found ? lv : r.rows - 1);
    r.value = row.value();
    r.consume = row.consume();
    return r;
}

// An id outside 1 to 4 would land in the income table, so the value and price getters test
// HasTable before coming here.
TableRow RowOf(int id, const config::GameConfigurations& data, int lv) {
    switch (id) {
        case BaseItemModel::kPowerId:
            return RowAt(data.m_powerdata(), "PowerData", lv);
        case BaseItemModel::kSpeedId:
            return RowAt(data.m_speeddata(), "SpeedData", lv);
        case BaseItemModel::kLengthId:
            return RowAt(data.m_lengthdata(), "LengthData", lv);
        default:
            return RowAt(data.m_incomedata(), "IncomeData", lv);
    }
}

bool HasTable(int id) {
    return id >= BaseItemModel::kPowerId && id <= BaseItemModel::kIncomeId;
}

}  // namespace

void BaseItemModel::Init(int id, BaseItemInfo* info, std::vector<int> maxlist) {
    m_ID = id;
    m_Info = info;
    m_MaxList = std::move(maxlist);
    // Forgets the last reported level, so a re-initialised item can log its missing row again.
    m_ReportedLv = -1;
    if (!m_Info) kiln::Log::Error("BaseItemModel.Init: item ", id, " has no saved record");
    if (m_MaxList.empty()) kiln::Log::Error("BaseItemModel.Init: item ", id, " has no level caps");
}

int BaseItemModel::LV() const {
    return m_Info ? m_Info->Lv : 0;
}

void BaseItemModel::SetLV(int lv) {
    if (m_Info) m_Info->Lv = lv;
}

int BaseItemModel::Rank() const {
    return m_Info ? m_Info->Rank : 0;
}

int BaseItemModel::MaxLv() const {
    if (m_MaxList.empty()) return 0;
    const int rank = Rank();
    // The rank comes from the save and may not match the caps list, so it is checked before it is
    // used as an index.
    if (rank < 0 || rank >= static_cast<int>(m_MaxList.size())) {
        kiln::Log::Error("BaseItemModel: item ", m_ID, " has rank ", rank, " but only ",
                         m_MaxList.size(), " tier(s); using the last tier's cap");
        return m_MaxList.back();
    }
    return m_MaxList[rank];
}

int BaseItemModel::TierStart() const {
    const int rank = Rank();
    if (rank <= 0 || m_MaxList.empty()) return 0;
    // The tier starts at the cap of the tier before it: with caps {10, 20, 30}, rank 1 starts at
    // 10. A rank past the end is clamped to the list size, so rank 5 starts at 30, the same value
    // MaxLv falls back to.
    const int previous = std::min(rank, static_cast<int>(m_MaxList.size())) - 1;
    return m_MaxList[previous];
}

BaseItemModel::Row BaseItemModel::RowAtLevel(int lv) const {
    const config::GameConfigurations* data = DataContral::ExcleData();
    if (!data) {
        if (m_ReportedLv != lv) {
            kiln::Log::Error("BaseItemModel: item ", m_ID,
                             " read before the configuration tables were loaded");
            m_ReportedLv = lv;
        }
        // The empty row has `found` false, so CanUp refuses although its price reads as 0.
        return {};
    }
    const TableRow row = RowOf(m_ID, *data, lv);
    if (!row.found && m_ReportedLv != lv) {
        kiln::Log::Error("BaseItemModel: table ", row.table, " has ", row.rows,
                         " row(s), none for level ", lv, "; using ",
                         row.rows > 0 ? "its last row" : "zero", " and refusing upgrades");
        m_ReportedLv = lv;
    }
    return {row.value, row.consume, row.found};
}

bool BaseItemModel::HasRow() const {
    return !HasTable(m_ID) || CurrentRow().found;
}

float BaseItemModel::Value() const {
    return HasTable(m_ID) ? CurrentRow().value : 1.0f;
}

float BaseItemModel::ValueAtLevel(int lv) const {
    return HasTable(m_ID) ? RowAtLevel(lv).value : 1.0f;
}

float BaseItemModel::Consume() const {
    return HasTable(m_ID) ? CurrentRow().consume : 1.0f;
}

float BaseItemModel::Progress() const {
    const int start = TierStart();
    const int span = MaxLv() - start;
    // Avoids dividing by zero when there are no caps or the rank is past the last tier, where
    // start and cap are equal. Otherwise, with caps {10, 20}, rank 1 and level 15 give 5 / 10 =
    // 0.5.
    if (span <= 0) return IsMax() ? 1.0f : 0.0f;
    return static_cast<float>(LV() - start) / static_cast<float>(span);
}

std::string BaseItemModel::ValueStrOf(float value) const {
    switch (m_ID) {
        case 2:
            return "+" + GetNumStr(value - 10, 0);
        case 3:
            return "+" + std::to_string(LV() - 1) + "%";
        case 4:
            return "ATK <color=#3CE51E>" + FloatText(value) + "</color> ";
        case 5:
            return "Capacity <color=#3CE51E>" + FloatText(value) + "</color> ";
        default:
            return "";
    }
}

std::string BaseItemModel::ValueStr() const {
    return ValueStrOf(Value());
}

void BaseItemModel::AddLV() {
    if (m_Info && m_Info->Lv < MaxLv()) m_Info->Lv += 1;
}

bool BaseItemModel::CanUp() const {
    const WorldModel* world = DataContral::CurrentWorld();
    // A missing row is priced from the last row or at zero, which the money might well cover, so
    // the row is checked before the price.
    if (!world || !HasRow()) return false;
    return Consume() <= world->Money();
}

bool BaseItemModel::IsMax() const {
    return LV() >= MaxLv();
}

bool BaseItemModel::CanAdvanced() const {
    // The size is cast before subtracting, so an empty list gives -1 and the test fails instead of
    // wrapping to a huge unsigned number.
    return LV() == MaxLv() && Rank() < static_cast<int>(m_MaxList.size()) - 1;
}

bool BaseItemModel::NeedAdvanced() const {
    // Compares caps rather than ranks: a single tier {20} never needs advancing, while {10, 20}
    // does at rank 0.
    return !m_MaxList.empty() && MaxLv() != m_MaxList.back();
}

// Does not check the level or the number of tiers; CanAdvanced is the test for both.
void BaseItemModel::Advanced() {
    if (m_Info) m_Info->Rank += 1;
}

int BaseItemModel::Index() const {
    return LV() - TierStart();
}

}  // namespace meltrun
