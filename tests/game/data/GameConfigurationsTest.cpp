// The configuration schema (field numbers and wire types), the row converters and Clone.
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include "game/data/DataContral.h"
#include "game/data/GameConfigurationsHelper.h"

using google::protobuf::FieldDescriptor;
using google::protobuf::util::MessageDifferencer;
using meltrun::DataRangeError;
using meltrun::DataRow;
using meltrun::GameConfigurationsHelper;
namespace config = meltrun::config;

// The binary file identifies a field by its number and wire type, not by its name. Renumbering or
// retyping one would make existing files decode wrongly, often without an error, so the schema is
// written out here a second time.
TEST(GameConfigurations, SchemaFieldNumbersAndTypes) {
    using T = FieldDescriptor::Type;
    struct Case {
        const google::protobuf::Descriptor* message;
        const char* field;
        int number;
        T type;
    };
    const auto* ai = config::AIData::descriptor();
    const auto* house = config::HouseData::descriptor();
    const auto* level = config::LevelData::descriptor();
    const auto* root = config::GameConfigurations::descriptor();
    std::vector<Case> cases = {
        {ai, "Index", 1, T::TYPE_INT32},
        {ai, "Lv", 2, T::TYPE_INT32},
        {ai, "Name", 3, T::TYPE_STRING},
        {ai, "HP", 4, T::TYPE_FLOAT},
        {ai, "MeatNum", 5, T::TYPE_INT32},
        {ai, "PowerNum", 6, T::TYPE_INT32},
        {ai, "MoveSpeed", 7, T::TYPE_FLOAT},
        {ai, "SlowSpeed", 8, T::TYPE_FLOAT},
        {ai, "AttackType", 9, T::TYPE_INT32},
        {ai, "AttackPower", 10, T::TYPE_FLOAT},
        {ai, "AttackSpeed", 11, T::TYPE_FLOAT},
        {ai, "AttackRange", 12, T::TYPE_FLOAT},
        {house, "Lv", 1, T::TYPE_INT32},
        {house, "NpcCreatTime", 2, T::TYPE_FLOAT},
        {house, "PeopleNum", 3, T::TYPE_INT32},
        {house, "GroupNum", 4, T::TYPE_INT32},
        {level, "Lv", 1, T::TYPE_INT32},
        {level, "Value", 2, T::TYPE_FLOAT},
        {root, "m_AIData", 1, T::TYPE_MESSAGE},
        {root, "m_HouseData", 2, T::TYPE_MESSAGE},
        {root, "m_IncomeData", 3, T::TYPE_MESSAGE},
        {root, "m_LengthData", 4, T::TYPE_MESSAGE},
        {root, "m_LevelData", 5, T::TYPE_MESSAGE},
        {root, "m_PowerData", 6, T::TYPE_MESSAGE},
        {root, "m_SpeedData", 7, T::TYPE_MESSAGE},
    };
    // The four item messages share one layout, which adds 4 * 3 = 12 cases to the 25 above.
    for (const auto* item : {config::IncomeData::descriptor(), config::LengthData::descriptor(),
                             config::PowerData::descriptor(), config::SpeedData::descriptor()}) {
        cases.push_back({item, "Lv", 1, T::TYPE_INT32});
        cases.push_back({item, "Value", 2, T::TYPE_FLOAT});
        cases.push_back({item, "Consume", 3, T::TYPE_FLOAT});
    }
    for (const Case& c : cases) {
        // A renamed or deleted field gives null here, and the ASSERT stops the test before it is
        // used.
        const FieldDescriptor* f = c.message->FindFieldByName(c.field);
        ASSERT_NE(f, nullptr) << c.message->name() << "." << c.field;
        EXPECT_EQ(f->number(), c.number) << c.message->name() << "." << c.field;
        EXPECT_EQ(f->type(), c.type) << c.message->name() << "." << c.field;
        // Each message type has one descriptor, so comparing pointers tells the root apart: its
        // seven tables are repeated, and the fields of a row are single values.
        EXPECT_EQ(f->is_repeated(), c.message == root) << c.message->name() << "." << c.field;
    }
    // Nothing beyond the listed fields.
    EXPECT_EQ(ai->field_count(), 12);
    EXPECT_EQ(house->field_count(), 4);
    EXPECT_EQ(level->field_count(), 2);
    EXPECT_EQ(root->field_count(), 7);
}

TEST(GameConfigurations, DecodesHandWrittenBytes) {
    // m_PowerData (6, length-delimited) { Lv (1, varint) 3, Value (2, fixed32) 1.5,
    // Consume (3, fixed32) 100 }, twice, unpacked; then m_AIData { Name (3) "Ox" }.
    const std::string power = std::string("\x08\x03", 2) + std::string("\x15\x00\x00\xc0\x3f", 5) +
                              std::string("\x1d\x00\x00\xc8\x42", 5);
    // The tag is 6 * 8 + 2 = 0x32, for field 6 with a length. The length is 2 + 5 + 5 = 12, and
    // one byte is enough for it because it is below 128.
    std::string bytes = "\x32" + std::string(1, char(power.size())) + power;
    // The same entry twice: a repeated field collects both, so two rows are expected, not one
    // overwritten.
    bytes += bytes;
    // 0x0a is field 1 with a length, here 4 bytes: 0x1a for field 3, the text length 2, and the
    // two letters. The sizes given to std::string in this test keep bytes of value 0 from ending
    // the text early.
    bytes += std::string("\x0a\x04\x1a\x02Ox", 6);
    config::GameConfigurations data;
    ASSERT_TRUE(data.ParseFromString(bytes));
    ASSERT_EQ(data.m_powerdata_size(), 2);
    EXPECT_EQ(data.m_powerdata(1).lv(), 3);
    EXPECT_FLOAT_EQ(data.m_powerdata(1).value(), 1.5f);
    EXPECT_FLOAT_EQ(data.m_powerdata(1).consume(), 100.0f);
    ASSERT_EQ(data.m_aidata_size(), 1);
    EXPECT_EQ(data.m_aidata(0).name(), "Ox");
    EXPECT_EQ(data.m_aidata(0).lv(), 0);  // absent fields read as 0
}

TEST(GameConfigurations, UnknownFieldNumbersAreSkipped) {
    // Root field 99 (varint 5), then m_SpeedData { field 40 (fixed32), Lv 7, field 41 "zz" }.
    const std::string speed =
        std::string("\xc5\x02\x01\x02\x03\x04", 6) + "\x08\x07" + std::string("\xca\x02\x02zz", 5);
    // 99 * 8 + 0 = 792 takes two varint bytes, 0x98 0x06. The speed entry is 6 + 2 + 5 = 13 bytes
    // and has unknown fields on both sides of Lv, so the decoder must skip each by its wire type
    // to find the 7.
    const std::string bytes =
        std::string("\x98\x06\x05", 3) + "\x3a" + std::string(1, char(speed.size())) + speed;
    config::GameConfigurations data;
    std::string error;
    // Succeeds although PowerData has no rows at all: this step only decodes, and the minimum of
    // 21 rows is not checked here.
    ASSERT_TRUE(meltrun::DataContral::DecodeGameConfigurations(bytes, "x.bin", &data, &error))
        << error;
    ASSERT_EQ(data.m_speeddata_size(), 1);
    EXPECT_EQ(data.m_speeddata(0).lv(), 7);
    EXPECT_EQ(data.m_powerdata_size(), 0);
}

namespace {
// Sets every field of every table, mostly to values other than 0, so a field lost in encoding or
// copying shows up. A new field in the schema should be set here too, or the tests below would not
// notice its loss.
config::GameConfigurations EveryTable() {
    config::GameConfigurations data;
    config::AIData* ai = data.add_m_aidata();
    ai->set_index(1);
    ai->set_lv(2);
    // The last letter is two bytes in UTF-8, so the name also covers text beyond ASCII.
    ai->set_name("Brute \xc3\xa9");
    ai->set_hp(3.5f);
    ai->set_meatnum(4);
    // Negative on purpose: an int32 keeps its sign through the encoding.
    ai->set_powernum(-5);
    ai->set_movespeed(6.25f);
    ai->set_slowspeed(7.0f);
    ai->set_attacktype(8);
    ai->set_attackpower(9.5f);
    ai->set_attackspeed(10.0f);
    ai->set_attackrange(11.75f);
    config::HouseData* house = data.add_m_housedata();
    house->set_lv(1);
    house->set_npccreattime(2.5f);
    house->set_peoplenum(30);
    house->set_groupnum(4);
    for (int lv = 0; lv < 2; ++lv) {
        auto fill = [lv](auto* row) {
            row->set_lv(lv);
            // The floats here have exact binary forms, so the tests can compare them with
            // EXPECT_EQ after a round trip.
            row->set_value(0.5f + lv);
            row->set_consume(100.0f * (lv + 1));
        };
        fill(data.add_m_incomedata());
        fill(data.add_m_lengthdata());
        fill(data.add_m_powerdata());
        fill(data.add_m_speeddata());
        config::LevelData* level = data.add_m_leveldata();
        level->set_lv(lv + 1);
        level->set_value(-1.5f);
    }
    return data;
}
}  // namespace

TEST(GameConfigurations, RoundTripOfEveryTable) {
    const config::GameConfigurations original = EveryTable();
    std::string bytes;
    ASSERT_TRUE(original.SerializeToString(&bytes));
    config::GameConfigurations decoded;
    ASSERT_TRUE(decoded.ParseFromString(bytes));
    // Compares the messages field by field, rows included, so it does not need a list of fields
    // that could fall out of date.
    EXPECT_TRUE(MessageDifferencer::Equals(original, decoded));
    EXPECT_EQ(decoded.m_aidata(0).name(), "Brute \xc3\xa9");
    // Row 1 was given 100 * (1 + 1) = 200.
    EXPECT_EQ(decoded.m_speeddata(1).consume(), 200.0f);
}

TEST(GameConfigurations, CloneCopiesEveryFieldAndSharesNothing) {
    const config::GameConfigurations original = EveryTable();
    config::AIData copy = meltrun::Clone(original.m_aidata(0));
    EXPECT_TRUE(MessageDifferencer::Equals(copy, original.m_aidata(0)));
    // Changes a string and a number in the copy; if the two messages shared storage, the original
    // would change as well.
    copy.set_name("other");
    copy.set_hp(1.0f);
    EXPECT_EQ(original.m_aidata(0).name(), "Brute \xc3\xa9");
    EXPECT_EQ(original.m_aidata(0).hp(), 3.5f);
    // The same check one level down: the rows inside a cloned root must be copies too.
    config::GameConfigurations whole = meltrun::Clone(original);
    whole.mutable_m_powerdata(0)->set_value(99.0f);
    EXPECT_EQ(original.m_powerdata(0).value(), 0.5f);
}

TEST(GameConfigurationsHelper, ColumnOrder) {
    // Every cell from Index to AttackRange has a different value, so two swapped columns would be
    // caught. The columns follow the order of the field numbers, and a 13th cell is added that no
    // field takes.
    DataRow aiRow("1\t2\tOgre\t3.5\t4\t5\t6.5\t7.5\t8\t9.5\t10.5\t11.5\textra");
    const config::AIData ai = GameConfigurationsHelper::GetAIData(aiRow);
    EXPECT_EQ(ai.index(), 1);
    EXPECT_EQ(ai.lv(), 2);
    EXPECT_EQ(ai.name(), "Ogre");
    EXPECT_EQ(ai.hp(), 3.5f);
    EXPECT_EQ(ai.meatnum(), 4);
    EXPECT_EQ(ai.powernum(), 5);
    EXPECT_EQ(ai.movespeed(), 6.5f);
    EXPECT_EQ(ai.slowspeed(), 7.5f);
    EXPECT_EQ(ai.attacktype(), 8);
    EXPECT_EQ(ai.attackpower(), 9.5f);
    EXPECT_EQ(ai.attackspeed(), 10.5f);
    EXPECT_EQ(ai.attackrange(), 11.5f);
    // Twelve fields took twelve cells, so the index stops at the extra one.
    EXPECT_EQ(aiRow.PullIndex(), 12);  // the extra cell is not read

    DataRow houseRow("3\t1.5\t20\t4");
    const config::HouseData house = GameConfigurationsHelper::GetHouseData(houseRow);
    EXPECT_EQ(house.lv(), 3);
    EXPECT_EQ(house.npccreattime(), 1.5f);
    EXPECT_EQ(house.peoplenum(), 20);
    EXPECT_EQ(house.groupnum(), 4);

    DataRow levelRow("7\t2.5");
    const config::LevelData level = GameConfigurationsHelper::GetLevelData(levelRow);
    EXPECT_EQ(level.lv(), 7);
    EXPECT_EQ(level.value(), 2.5f);

    auto checkItem = [](const auto& row, const char* which) {
        EXPECT_EQ(row.lv(), 4) << which;
        EXPECT_EQ(row.value(), 0.25f) << which;
        EXPECT_EQ(row.consume(), 300.0f) << which;
    };
    // A converter pulls its cells and so uses up its row, which is why each of the four gets its
    // own.
    DataRow r1("4\t0.25\t300"), r2("4\t0.25\t300"), r3("4\t0.25\t300"), r4("4\t0.25\t300");
    checkItem(GameConfigurationsHelper::GetIncomeData(r1), "income");
    checkItem(GameConfigurationsHelper::GetLengthData(r2), "length");
    checkItem(GameConfigurationsHelper::GetPowerData(r3), "power");
    checkItem(GameConfigurationsHelper::GetSpeedData(r4), "speed");
}

TEST(GameConfigurationsHelper, ShortOrBadRowsThrow) {
    // Lv and Value are there, but the pull for Consume goes past the end.
    DataRow shortRow("4\t0.25");
    EXPECT_THROW(GameConfigurationsHelper::GetPowerData(shortRow), DataRangeError);
    // The fourth cell should be the number for HP. The row is also too short, but cells are read
    // in order, so the bad number is met first and the error is about the format.
    DataRow badRow("1\t2\tOgre\tlots");
    EXPECT_THROW(GameConfigurationsHelper::GetAIData(badRow), meltrun::DataFormatError);
}
