#pragma once
// Base of every saved record. A record keeps its data in public fields and lists them once
// in VisitFields; from that list it is written to JSON by field name (ToJson) and merged
// with a loaded record (Fill).
//
// Fill(data) first resets this record to its own defaults (InitDefault), then, field by
// field of this record, takes what `data` holds under the same name:
//   - an absent or null member keeps the default (so members added after a save was made
//     come up with their defaults);
//   - a list of plain values: an empty loaded list keeps the default list, any other
//     replaces it;
//   - a list of records: loaded element k fills default element k, or a new defaulted
//     record appended when the default list is shorter; default elements beyond the loaded
//     count stay;
//   - a nested record is filled from the loaded one;
//   - numbers, flags, texts and the dictionary take the loaded value.
// A member whose JSON type does not fit the field (or a number no float can hold) keeps the
// default and is reported as a warning naming the record path; the rest of the record still
// loads, and Fill returns false so that the caller keeps the stored original aside.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace meltrun {

class BaseSaveInfo;

// A list of records seen without its element type, for the visitors.
class SaveRecordList {
  public:
    virtual ~SaveRecordList() = default;
    virtual size_t Size() const = 0;
    virtual BaseSaveInfo& At(size_t k) = 0;
    // Appends a new record made by its constructor and returns it.
    virtual BaseSaveInfo& Append() = 0;
};

template <class T>
class SaveRecordListOf final : public SaveRecordList {
  public:
    explicit SaveRecordListOf(std::vector<T>& items) : items_(items) {}
    size_t Size() const override { return items_.size(); }
    BaseSaveInfo& At(size_t k) override { return items_[k]; }
    BaseSaveInfo& Append() override { return items_.emplace_back(); }

  private:
    std::vector<T>& items_;
};

// What a record shows of its fields. One overload per field type a record may have.
class SaveFieldVisitor {
  public:
    virtual ~SaveFieldVisitor() = default;
    virtual void Field(const char* name, int& value) = 0;
    virtual void Field(const char* name, int64_t& value) = 0;
    virtual void Field(const char* name, float& value) = 0;
    virtual void Field(const char* name, bool& value) = 0;
    virtual void Field(const char* name, std::string& value) = 0;
    virtual void Field(const char* name, std::vector<bool>& value) = 0;
    virtual void Field(const char* name, std::vector<int>& value) = 0;
    virtual void Field(const char* name, std::map<std::string, int>& value) = 0;
    virtual void Field(const char* name, BaseSaveInfo& record) = 0;
    virtual void Field(const char* name, SaveRecordList& records) = 0;

    template <class T>
    requires std::is_base_of_v<BaseSaveInfo, T>
    void Field(const char* name, std::vector<T>& records) {
        SaveRecordListOf<T> list(records);
        Field(name, static_cast<SaveRecordList&>(list));
    }
};

class BaseSaveInfo {
  public:
    virtual ~BaseSaveInfo() = default;

    // Sets the record's defaults, creating its nested records and lists afresh. Every
    // record type overrides it; the base throws std::logic_error.
    virtual void InitDefault();
    // Shows every saved field, in declaration order.
    virtual void VisitFields(SaveFieldVisitor& visitor) = 0;

    // This record becomes its defaults overlaid with the loaded record `data` (a JSON
    // object by field name; anything else leaves the defaults). `path` names the record
    // in warnings, e.g. "PlayerInfo".
    // True when everything in `data` fitted; false when something was left at its default
    // (`data` not an object, or a member that did not fit), each reported as a warning.
    bool Fill(const nlohmann::json& data, const std::string& path = "record");
    // The same from a record in memory.
    void Fill(const BaseSaveInfo& data);

    nlohmann::json ToJson() const;
};

}  // namespace meltrun
