/*
 * Turns saved records into JSON and back by passing visitors over the field list each record
 * supplies in VisitFields. ToJson runs a JsonWriter that copies the fields out; Fill resets the
 * record to its defaults and then runs a JsonMerger that overwrites the fields whose loaded values
 * fit. Nested records and record lists recurse through the same two calls, with the path growing
 * on the way down and the "everything fitted" result passed back up. Because defaults are set
 * before merging, a rejected value needs no repair: the field is simply left alone.
 */
#include "game/data/BaseSaveInfo.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "kiln/core/Log.h"

namespace meltrun {

namespace {

using nlohmann::json;

// The double that prints as the float's shortest form, so 0.1f is saved as 0.1 rather than
// 0.10000000149011612 (it reads back as the same float either way).
// An infinity (money grown past the float range) is written as the largest float, which
// JSON can hold; NaN is left for the store to refuse.
double ShortestDouble(float v) {
    if (std::isinf(v))
        return v > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    char text[32];
    // to_chars writes no terminating zero, so the returned end pointer bounds the parse. `d`
    // starts as the plain widened value, which stays if parsing fails.
    const auto printed = std::to_chars(text, text + sizeof text, v);
    double d = v;
    std::from_chars(text, printed.ptr, d);
    return d;
}

// Writes each field as a member of one JSON object held by reference, so that object must outlive
// the writer. Field names must be unique within a record: a second field of the same name would
// overwrite the first.
class JsonWriter final : public SaveFieldVisitor {
  public:
    explicit JsonWriter(json& out) : out_(out) {}
    void Field(const char* name, int& v) override { out_[name] = v; }
    void Field(const char* name, int64_t& v) override { out_[name] = v; }
    void Field(const char* name, float& v) override { out_[name] = ShortestDouble(v); }
    void Field(const char* name, bool& v) override { out_[name] = v; }
    void Field(const char* name, std::string& v) override { out_[name] = v; }
    void Field(const char* name, std::vector<bool>& v) override { out_[name] = v; }
    void Field(const char* name, std::vector<int>& v) override { out_[name] = v; }
    void Field(const char* name, std::map<std::string, int>& v) override { out_[name] = v; }
    void Field(const char* name, BaseSaveInfo& record) override { out_[name] = record.ToJson(); }
    void Field(const char* name, SaveRecordList& records) override {
        // Starts as an explicit array so that an empty list is saved as [] and not as null, which
        // merging treats as an absent member.
        json list = json::array();
        for (size_t k = 0; k < records.Size(); ++k)
            list.push_back(records.At(k).ToJson());
        out_[name] = std::move(list);
    }

  private:
    json& out_;
};

const char* TypeName(const json& v) {
    return v.type_name();
}

// Takes a JSON integer only if the target type can hold it, and leaves `out` untouched otherwise,
// which is how the default survives. For an int, 3000000000 is refused because it exceeds
// 2147483647, and 3.0 is refused because it is stored as a floating-point number.
template <class Int>
bool ReadInteger(const json& v, Int& out) {
    // Must come before the next test, which is also true for unsigned numbers: a value above the
    // int64_t range would wrap negative when read as int64_t and could pass the range check.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<Int>::max())) return false;
        out = static_cast<Int>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        if (i < static_cast<int64_t>(std::numeric_limits<Int>::min()) ||
            i > static_cast<int64_t>(std::numeric_limits<Int>::max()))
            return false;
        out = static_cast<Int>(i);
        return true;
    }
    return false;
}

// Merges one loaded JSON object into a defaulted record, field by field.
class JsonMerger final : public SaveFieldVisitor {
  public:
    // Keeps a reference to the loaded data but its own copy of the path, so only the data has to
    // outlive the merger.
    JsonMerger(const json& data, const std::string& path) : data_(data), path_(path) {}

    void Field(const char* name, int& v) override {
        if (const json* loaded = Loaded(name))
            if (!ReadInteger(*loaded, v)) Mismatch(name, "a whole number", *loaded);
    }
    void Field(const char* name, int64_t& v) override {
        if (const json* loaded = Loaded(name))
            if (!ReadInteger(*loaded, v)) Mismatch(name, "a whole number", *loaded);
    }
    void Field(const char* name, float& v) override {
        if (const json* loaded = Loaded(name)) {
            // A double beyond the float range would become infinity, and then be saved as null.
            const double d = loaded->is_number() ? loaded->get<double>() : 0;
            if (loaded->is_number() && std::isfinite(d) &&
                std::fabs(d) <= std::numeric_limits<float>::max())
                v = static_cast<float>(d);
            else
                Mismatch(name, "a number within the float range", *loaded);
        }
    }
    void Field(const char* name, bool& v) override {
        if (const json* loaded = Loaded(name)) {
            if (loaded->is_boolean())
                v = loaded->get<bool>();
            else
                Mismatch(name, "true or false", *loaded);
        }
    }
    void Field(const char* name, std::string& v) override {
        if (const json* loaded = Loaded(name)) {
            if (loaded->is_string())
                v = loaded->get<std::string>();
            else
                Mismatch(name, "a text", *loaded);
        }
    }
    void Field(const char* name, std::vector<bool>& v) override {
        PlainList(
            name, v, [](const json& e) { return e.is_boolean(); }, "a list of true/false");
    }
    void Field(const char* name, std::vector<int>& v) override {
        PlainList(
            name, v,
            [](const json& e) {
                int ignored;
                return ReadInteger(e, ignored);
            },
            "a list of whole numbers");
    }
    void Field(const char* name, std::map<std::string, int>& v) override {
        const json* loaded = Loaded(name);
        if (!loaded) return;
        if (!loaded->is_object()) return Mismatch(name, "an object of counts", *loaded);
        // Entries are judged one by one: {"a": 1, "b": "x"} yields just a = 1 and marks the record
        // as not fitted. The result is collected aside and replaces the default dictionary whole,
        // so default keys absent from the save disappear, and an empty object clears it.
        std::map<std::string, int> taken;
        for (const auto& [key, count] : loaded->items()) {
            int n = 0;
            if (ReadInteger(count, n))
                taken[key] = n;
            else
                Mismatch((std::string(name) + "." + key).c_str(), "a whole number", count);
        }
        v = std::move(taken);
    }
    void Field(const char* name, BaseSaveInfo& record) override {
        if (const json* loaded = Loaded(name)) {
            if (loaded->is_object()) {
                // A misfit deep inside a nested record has already been logged there; here it only
                // has to reach the outermost Fill.
                if (!record.Fill(*loaded, Child(name))) fitted_ = false;
            } else
                Mismatch(name, "a record", *loaded);
        }
    }
    void Field(const char* name, SaveRecordList& records) override {
        const json* loaded = Loaded(name);
        if (!loaded) return;
        if (!loaded->is_array()) return Mismatch(name, "a list of records", *loaded);
        for (size_t k = 0; k < loaded->size(); ++k) {
            const json& element = (*loaded)[k];
            const std::string elementPath = Child(name) + "[" + std::to_string(k) + "]";
            // Decided before Append, which changes the size. An appended record has only been
            // constructed, so it needs InitDefault when no object fills it; an element already in
            // the default list keeps the values that list gave it.
            const bool appended = k >= records.Size();
            // Valid for this round only, since a later Append may reallocate the vector behind the
            // list.
            BaseSaveInfo& target = appended ? records.Append() : records.At(k);
            if (element.is_object()) {
                // Fill sets the element's own defaults first, so this path needs no separate
                // InitDefault.
                if (!target.Fill(element, elementPath)) fitted_ = false;
                continue;
            }
            // A null or broken element still holds its place, with defaults.
            if (appended) target.InitDefault();
            if (!element.is_null()) {
                fitted_ = false;
                kiln::Log::Warning("Save record ", elementPath, ": expected a record, found ",
                                   TypeName(element), "; keeping the defaults");
            }
        }
    }

    bool fitted() const { return fitted_; }

  private:
    // The loaded member, or null when absent or null (the default stays).
    const json* Loaded(const char* name) const {
        // The returned pointer refers into the loaded data, which is not changed during merging.
        const auto it = data_.find(name);
        if (it == data_.end() || it->is_null()) return nullptr;
        return &*it;
    }
    std::string Child(const char* name) const { return path_ + "." + name; }
    void Mismatch(const char* name, const char* expected, const json& found) {
        fitted_ = false;
        kiln::Log::Warning("Save record ", Child(name), ": expected ", expected, ", found ",
                           TypeName(found), "; keeping the default");
    }
    // Takes a list whole or not at all: [1, 2, "x"] for a list of integers keeps the entire
    // default list, so positions never shift because of a dropped element.
    template <class T, class Check>
    void PlainList(const char* name, std::vector<T>& v, Check check, const char* expected) {
        const json* loaded = Loaded(name);
        if (!loaded) return;
        if (!loaded->is_array()) return Mismatch(name, expected, *loaded);
        if (loaded->empty()) return;  // an empty list keeps the default one
        for (const json& e : *loaded)
            if (!check(e)) return Mismatch(name, expected, *loaded);
        // The elements were checked beforehand because this conversion is lenient: it would cut
        // 2.5 down to 2 without complaint.
        v = loaded->get<std::vector<T>>();
    }

    const json& data_;
    std::string path_;
    bool fitted_ = true;
};

}  // namespace

void BaseSaveInfo::InitDefault() {
    throw std::logic_error("BaseSaveInfo.InitDefault Not impl!");
}

bool BaseSaveInfo::Fill(const nlohmann::json& data, const std::string& path) {
    // Runs before the type check, so the record is in a defined state even when `data` is refused.
    InitDefault();
    if (!data.is_object()) {
        kiln::Log::Warning("Save record ", path, ": expected a record, found ", TypeName(data),
                           "; keeping the defaults");
        return false;
    }
    JsonMerger merger(data, path);
    VisitFields(merger);
    return merger.fitted();
}

// Goes through JSON, so the merging rules apply here too: an empty plain list in `data` leaves
// this record's default list. The JSON copy is complete before this record is reset, so filling a
// record from itself works.
void BaseSaveInfo::Fill(const BaseSaveInfo& data) {
    Fill(data.ToJson());
}

nlohmann::json BaseSaveInfo::ToJson() const {
    // Starts as an object so that a record without fields becomes {} and not null, which Fill
    // would reject.
    json out = json::object();
    JsonWriter writer(out);
    // Visiting only reads the fields here; the visitor interface is shared with merging.
    const_cast<BaseSaveInfo*>(this)->VisitFields(writer);
    return out;
}

}  // namespace meltrun
