/*
 * Turns item records into JSON keys and back, and builds fresh records from catalogue data. The
 * writers add keys to an ordered object that the caller owns, leaving out many values that equal
 * what an absent key reads as. Both UnpackData overloads run the one key list in UnpackWith and
 * differ in the reader they pass: one throws at the first bad value, the other puts in a default
 * and notes the key. Which keys are read depends on the script type in the catalogue record, so
 * that record must be at hand before the object is unpacked. A paint board's picture does not
 * travel in the object; it comes from the save store.
 */
#include "game/data/ArchiveCodec.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "game/data/AttributeName.h"
#include "game/data/Compressor.h"
#include "game/data/ItemScriptTypeConst.h"
#include "game/data/NumberText.h"
#include "game/data/SaveManager.h"

namespace Game::Data {

using nlohmann::json;
using nlohmann::ordered_json;
using A = AttributeName;
using S = ItemScriptTypeConst;

namespace {

// Saturates instead of wrapping: 3000000000 becomes 2147483647, where a plain narrowing cast could
// turn it negative.
int32_t ClampToInt(int64_t v) {
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// Drops the fraction towards zero, so 3.9 gives 3 and -3.9 gives -3. The range tests must come
// before the cast, because converting a double outside the int32_t range is undefined behaviour.
// NaN and the infinities give 0.
int32_t TruncToInt(double d) {
    if (!std::isfinite(d)) return 0;
    if (d <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (d >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(d);
}

// The pointer refers into obj and is good only while obj lives unchanged. Null means the key is
// absent, which the callers treat as a default and not as an error.
const json* Member(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Accepts the forms a flag may have in a save: a JSON boolean, a number (anything but 0 is true)
// or one of the listed texts. Absent, null and empty text are false. Other text, such as "yes" or
// "TRUE", falls through to the throw, as do arrays and objects.
bool ReadBool(const json& obj, const char* key) {
    const json* v = Member(obj, key);
    if (!v || v->is_null()) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    if (v->is_string()) {
        const auto& s = v->get_ref<const std::string&>();
        if (s == "true" || s == "True" || s == "1") return true;
        if (s == "false" || s == "False" || s == "0" || s.empty()) return false;
    }
    throw ArchiveFormatError(std::string("key ") + key + " is not a boolean");
}

// The text of a list key; a bare number stands for a list of one.
std::optional<std::string> ReadListText(const json& obj, const char* key) {
    const json* v = Member(obj, key);
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    // A bare 12 becomes the text "12", which UnpackIntList reads as one value. For a node list the
    // same text has no comma, so UnpackNodeData refuses it. A number with a fraction is not taken
    // here and throws.
    if (v->is_number_integer()) return std::to_string(v->get<int64_t>());
    throw ArchiveFormatError(std::string("key ") + key + " is not a list text");
}

// A save holds three channels per colour, so alpha is set to 255 here.
Engine::Color32 ReadColor(const json& obj, const char* r, const char* g, const char* b) {
    return Engine::Color32{static_cast<uint8_t>(ArchiveCodec::ReadInt(obj, r)),
                           static_cast<uint8_t>(ArchiveCodec::ReadInt(obj, g)),
                           static_cast<uint8_t>(ArchiveCodec::ReadInt(obj, b)), 255};
}

bool IsOneOf(int v, std::initializer_list<int> set) {
    for (int x : set)
        if (v == x) return true;
    return false;
}

// The key must be decimal text, since the keys of a colour are found by counting on from the red
// one: "27" with step 2 gives "29".
std::string NextKey(const char* key, int step) {
    int32_t k = 0;
    NumberText::ParseInt(key, k);
    return std::to_string(k + step);
}

// A paint board's picture from the store's single entry; an unreadable entry gives none.
std::optional<std::vector<uint8_t>> ReadPaintBoardPixels() {
    // Empty text means that no picture is stored and is not logged as an error. Only
    // CompressorError is turned into "none"; another kind of exception would leave this function
    // and end the unpacking of the item.
    std::string text = SaveManager::Instance().PaintBoard();
    if (text.empty()) return std::nullopt;
    try {
        return Compressor::UncompressToBytes(text);
    } catch (const CompressorError& e) {
        Engine::Log::Error(std::string("画板数据异常：") + e.what());
        return std::nullopt;
    }
}

}  // namespace

// ---- writing ----

std::string ArchiveCodec::PackNodeData(const std::vector<ChildNodeData>& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        // The bar goes before each pair but the first, so the text never ends in one.
        // UnpackNodeData would take a closing bar as the start of another, empty pair and throw.
        if (i) out += '|';
        out += std::to_string(list[i].index);
        out += ',';
        out += std::to_string(list[i].attachType);
    }
    return out;
}

std::string ArchiveCodec::PackIntList(const std::vector<int32_t>& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(list[i]);
    }
    return out;
}

void ArchiveCodec::PackFixed(ordered_json& obj, const char* key, float value, int decimals) {
    obj[key] = NumberText::Fixed(value, decimals);
}

// Unlike PackFixed, this stores a JSON number instead of text. ToFloat accepts both forms, so the
// reader need not know which writer a key used.
void ArchiveCodec::PackFloat(ordered_json& obj, const char* key, float value) {
    obj[key] = NumberText::ShortestFloatAsDouble(value);
}

void ArchiveCodec::PackColor(ordered_json& obj, const char* keyR, Engine::Color32 color) {
    obj[keyR] = int(color.r);
    obj[NextKey(keyR, 1)] = int(color.g);
    obj[NextKey(keyR, 2)] = int(color.b);
}

// Leaving the key out loses nothing, as UnpackWith turns an absent list of created indexes into an
// empty one.
void ArchiveCodec::PackIntListKey(ordered_json& obj, const char* key, const std::vector<int32_t>& list) {
    if (!list.empty()) obj[key] = PackIntList(list);
}

// Draws on two sources: data holds what the record keeps (index, ids, layer, direction), while st
// holds the item's state at the time of saving, such as its world position and float values. An
// ordered_json keeps its keys in the order of insertion, so moving a statement here changes the
// order of the saved text.
void ArchiveCodec::PackBasicData(ordered_json& obj, const ItemArchiveData& data, const ItemPackState& st) {
    obj[A::INDEX] = data.index;
    obj[A::MAP_ID] = data.mapId;
    // An item without a catalogue record is saved with id 0.
    obj[A::ID] = data.itemData ? data.itemData->id : 0;
    PackFixed(obj, A::X, st.worldX, 5);
    PackFixed(obj, A::Y, st.worldY, 5);
    if (st.placed) {
        obj[A::RESET_PLACE] = 1;
        PackFixed(obj, A::PLACE_X, st.placeX, 5);
        PackFixed(obj, A::PLACE_Y, st.placeY, 5);
    }
    obj[A::LAYER] = data.layer;
    obj[A::DIR_X] = data.dirX;
    // The remainder keeps the stored value between -PI and PI: 4.0 leaves about 0.858, which is
    // then written with two decimals. The test against 0 looks at the value before the remainder
    // is taken.
    if (st.floatValue != 0) PackFixed(obj, A::FLOAT_VALUE, std::fmod(st.floatValue, PI), 2);
    if (st.floatY != 0) PackFixed(obj, A::FLOAT_Y, st.floatY, 2);
    if (st.floatRange != 0) PackFixed(obj, A::FLOAT_RANGE, st.floatRange, 2);
    if (st.waterHeight != 0) PackFixed(obj, A::WATER_HEIGHT, st.waterHeight, 4);
    if (st.waterY != 0) PackFixed(obj, A::WATER_Y, st.waterY, 5);
    if (data.createParentIndex > 0) obj[A::CREATE_PARENT_INDEX] = data.createParentIndex;
    PackIntListKey(obj, A::CREATE_INDEXS, data.createIndexs);
    if (st.forceStand) obj[A::FORCE_STAND] = true;
    // An empty group gets no key, so it reads back as none and not as an empty list. Code that
    // appends to a loaded group has to allow for that.
    if (st.hasDepthSystem) {
        if (!st.frontNodes.empty()) obj[A::FRONT_NODES] = PackNodeData(st.frontNodes);
        if (!st.aheadNodes.empty()) obj[A::AHEAD_NODES] = PackNodeData(st.aheadNodes);
        if (!st.behindNodes.empty()) obj[A::BEHIND_NODES] = PackNodeData(st.behindNodes);
        if (!st.backNodes.empty()) obj[A::BACK_NODES] = PackNodeData(st.backNodes);
    }
    if (st.inElevator) {
        obj[A::IN_ELEVATOR] = 1;
        PackFloat(obj, A::ELEVATOR_X, st.elevatorX);
        PackFloat(obj, A::ELEVATOR_Y, st.elevatorY);
    }
}

// Call it after PackBasicData to keep the key order. The colours take three keys each through
// PackColor, of which only the red one is named here.
void ArchiveCodec::PackCharacterData(ordered_json& obj, const ItemArchiveData& d,
                                     std::optional<Engine::Vec2> positionInOpenPlace) {
    obj[A::HEAD_ID] = d.headId;
    obj[A::HAIR_ID] = d.hairId;
    obj[A::BODY_ID] = d.bodyId;
    obj[A::TOPS_ID] = d.topsId;
    obj[A::TOPS_ICON_ID] = d.topsIconId;
    obj[A::PANTS_ID] = d.pantsId;
    obj[A::SHOES_ID] = d.shoesId;
    obj[A::BROW_ID] = d.browId;
    obj[A::EYE_ID] = d.eyeId;
    obj[A::NOSE_ID] = d.noseId;
    obj[A::MOUTH_ID] = d.mouthId;
    obj[A::FEATURE_ID] = d.featureId;
    PackColor(obj, A::HAIR_COLOR_R, d.hairColor);
    PackColor(obj, A::BODY_COLOR_R, d.bodyColor);
    // The position on the map is saved only for a character with a map. The live position, when
    // given, wins over mapX and mapY in the record, and the record itself is not updated.
    if (d.mapId != 0) {
        float x = positionInOpenPlace ? positionInOpenPlace->x : d.mapX;
        float y = positionInOpenPlace ? positionInOpenPlace->y : d.mapY;
        PackFixed(obj, A::MAP_X, x, 5);
        PackFixed(obj, A::MAP_Y, y, 5);
    }
}

// ---- reading ----

int32_t ArchiveCodec::ToInt(const json& v) {
    if (v.is_null()) return 0;
    // Unsigned values must be tested first, because the library's is_number_integer is also true
    // for them, and a value above the int64_t range would come out negative from the signed
    // branch.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        return u > uint64_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                 : static_cast<int32_t>(u);
    }
    if (v.is_number_integer()) return ClampToInt(v.get<int64_t>());
    if (v.is_number_float()) return TruncToInt(v.get<double>());
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        int64_t i;
        // Text is tried as a whole number first and as a double only when that fails. Going
        // through int64_t lets a number too large for int32_t be clamped instead of refused.
        if (NumberText::ParseInt64(s, i)) return ClampToInt(i);
        double d;
        if (NumberText::ParseDouble(s, d)) return TruncToInt(d);
    }
    // By default dump throws its own exception on text that is not valid UTF-8. With the replace
    // handler the bad bytes are substituted, so the caller still gets an ArchiveFormatError that
    // shows the value.
    throw ArchiveFormatError("value " + v.dump(-1, ' ', false, json::error_handler_t::replace) +
                             " is not an integer");
}

float ArchiveCodec::ToFloat(const json& v) {
    if (v.is_null()) return 0;
    if (v.is_number()) {
        const double d = v.get<double>();
        // The limit is checked while the value is still a double, since casting one beyond the
        // float range is undefined behaviour. A number that fails, such as 1e300, is not a string
        // either and so reaches the throw.
        if (std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<float>::max()))
            return static_cast<float>(d);
    }
    if (v.is_string()) {
        float f;
        if (NumberText::ParseFloat(v.get_ref<const std::string&>(), f) && std::isfinite(f)) return f;
    }
    throw ArchiveFormatError("value " + v.dump(-1, ' ', false, json::error_handler_t::replace) +
                             " is not a number");
}

int32_t ArchiveCodec::ReadInt(const json& obj, const char* key) {
    const json* v = Member(obj, key);
    return v ? ToInt(*v) : 0;
}

float ArchiveCodec::ReadFloat(const json& obj, const char* key) {
    const json* v = Member(obj, key);
    return v ? ToFloat(*v) : 0.0f;
}

std::optional<std::vector<ChildNodeData>> ArchiveCodec::UnpackNodeData(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::vector<ChildNodeData> list;
    size_t start = 0;
    // For "12,1|15,3" the first bar is at 4, so the first pair is "12,1" and start moves to 5; no
    // further bar is found, so "15,3" is the last pair. The <= lets a closing bar yield an empty
    // pair, which throws for want of a comma instead of being passed over.
    while (start <= text.size()) {
        size_t bar = text.find('|', start);
        std::string_view pair =
            text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        size_t comma = pair.find(',');
        ChildNodeData c;
        if (comma == std::string_view::npos || !NumberText::ParseInt(pair.substr(0, comma), c.index) ||
            !NumberText::ParseInt(pair.substr(comma + 1), c.attachType))
            throw ArchiveFormatError("node list \"" + std::string(text) + "\" does not parse");
        list.push_back(c);
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return list;
}

std::vector<int32_t> ArchiveCodec::UnpackIntList(std::string_view text) {
    std::vector<int32_t> list;
    // Without this return the loop would run once and hand an empty part to ParseInt.
    if (text.empty()) return list;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        std::string_view part =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        int32_t v;
        if (!NumberText::ParseInt(part, v))
            throw ArchiveFormatError("integer list \"" + std::string(text) + "\" does not parse");
        list.push_back(v);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return list;
}

namespace {

// The keys of one saved object read through r (which throws, or skips and names a bad key).
template <class Reader>
ItemArchiveData UnpackWith(const json& obj, std::shared_ptr<ItemData> itemData, Reader& r) {
    // This check stands outside the reader, so it throws in the lenient case too.
    if (!obj.is_object()) throw ArchiveFormatError("an item is not a JSON object");
    ItemArchiveData d;
    // The type has to be taken before itemData is moved into the record, since the pointer is
    // empty afterwards. With no catalogue record the type counts as 0.
    const int type = itemData ? itemData->scriptType : 0;
    d.itemData = std::move(itemData);
    // Common keys.
    d.index = r.Int(A::INDEX, -1);
    d.mapId = r.Int(A::MAP_ID);
    // Positions go through Coordinate and other measures through Float, so the lenient reader
    // applies its world limit to positions alone.
    d.x = r.Coordinate(A::X);
    d.y = r.Coordinate(A::Y);
    d.layer = static_cast<uint8_t>(r.Int(A::LAYER));
    d.dirX = r.Int(A::DIR_X, 1);
    d.createParentIndex = r.Int(A::CREATE_PARENT_INDEX);
    d.createIndexs = r.IntList(A::CREATE_INDEXS).value_or(std::vector<int32_t>{});
    d.forceStand = r.Bool(A::FORCE_STAND);
    d.frontNodes = r.Nodes(A::FRONT_NODES);
    d.aheadNodes = r.Nodes(A::AHEAD_NODES);
    d.behindNodes = r.Nodes(A::BEHIND_NODES);
    d.backNodes = r.Nodes(A::BACK_NODES);
    d.state = r.Int(A::STATE);
    d.floatValue = r.Float(A::FLOAT_VALUE);
    d.floatY = r.Float(A::FLOAT_Y);
    d.floatRange = r.Float(A::FLOAT_RANGE);
    d.waterHeight = r.Float(A::WATER_HEIGHT);
    d.waterY = r.Float(A::WATER_Y);
    d.inElevator = static_cast<uint8_t>(r.Int(A::IN_ELEVATOR));
    d.elevatorX = r.Coordinate(A::ELEVATOR_X);
    d.elevatorY = r.Coordinate(A::ELEVATOR_Y);
    // Only the value 1, which PackBasicData writes for a placed item, counts as true; 2 would read
    // as false. The two place coordinates are read either way.
    d.resetPlace = r.Int(A::RESET_PLACE) == 1;
    d.placeX = r.Coordinate(A::PLACE_X);
    d.placeY = r.Coordinate(A::PLACE_Y);

    // Keys of the script type.
    if (type == S::CHARACTER) {
        d.headId = r.Int(A::HEAD_ID);
        d.hairId = r.Int(A::HAIR_ID);
        d.bodyId = r.Int(A::BODY_ID);
        d.topsId = r.Int(A::TOPS_ID);
        d.pantsId = r.Int(A::PANTS_ID);
        d.shoesId = r.Int(A::SHOES_ID);
        d.hairColor = r.Color(A::HAIR_COLOR_R, A::HAIR_COLOR_G, A::HAIR_COLOR_B);
        d.mapX = r.Coordinate(A::MAP_X);
        d.mapY = r.Coordinate(A::MAP_Y);
    }
    // These tests are independent of each other, and one type may pass several. A cup, for
    // instance, gets a body colour and modelY but no modelX. A new type has to be added to each
    // set whose keys it saves.
    if (IsOneOf(type, {S::CHARACTER, S::CLOTHING})) d.topsIconId = r.Int(A::TOPS_ICON_ID);
    if (IsOneOf(type, {S::CHARACTER, S::FACE_LIFT_MACHINE})) {
        d.browId = r.Int(A::BROW_ID);
        d.eyeId = r.Int(A::EYE_ID);
        d.noseId = r.Int(A::NOSE_ID);
        d.mouthId = r.Int(A::MOUTH_ID);
        d.featureId = r.Int(A::FEATURE_ID);
    }
    if (IsOneOf(type, {S::CHARACTER, S::FOOD, S::CUP}))
        d.bodyColor = r.Color(A::BODY_COLOR_R, A::BODY_COLOR_G, A::BODY_COLOR_B);
    if (IsOneOf(type, {S::PAINT_BOARD, S::BRUSH}))
        d.paintColor = r.Color(A::PAINT_COLOR_R, A::PAINT_COLOR_G, A::PAINT_COLOR_B);
    // The picture is read past the reader r, so an unreadable one is logged but not named among
    // the skipped keys.
    if (type == S::PAINT_BOARD) d.pixels = ReadPaintBoardPixels();
    // intParam1 and intParam2 are shared by several types: the two states of a cabinet, the angle
    // of a fan (first one only) or the two tyre ids of a car. They have meaning only together with
    // the script type, and CreateBasicData must fill them in the same way.
    if (type == S::PUSH_PULL_CABINET) {
        d.intParam1 = r.Int(A::LEFT_STATE);
        d.intParam2 = r.Int(A::RIGHT_STATE);
    }
    if (type == S::FAN) d.intParam1 = r.Int(A::ANGLE);
    if (IsOneOf(type, {S::WATER_PIPE, S::SCANNER, S::SCANNER_DISPLAYER, S::CURTAIN_B}))
        d.modelX = r.Float(A::MODEL_X);
    if (IsOneOf(type, {S::WATER_PIPE, S::CUP, S::SCANNER, S::SCANNER_DISPLAYER, S::CURTAIN_B}))
        d.modelY = r.Float(A::MODEL_Y);
    if (type == S::CAR) {
        d.intParam1 = r.Int(A::LEFT_TYRE_ID);
        d.intParam2 = r.Int(A::RIGHT_TYRE_ID);
        d.bodyColor = r.Color(A::COLOR_1_R, A::COLOR_1_G, A::COLOR_1_B);
        d.paintColor = r.Color(A::COLOR_2_R, A::COLOR_2_G, A::COLOR_2_B);
    }
    if (type == S::GASHAPON_MACHINE) d.intList = r.IntList(A::INT_LIST);
    return d;
}

// Reads every key as it is, throwing at the first one of the wrong kind.
struct StrictReader {
    // Holds a reference, so the object must outlive the reader; UnpackData creates the reader for
    // a single call.
    const json& obj;
    int32_t Int(const char* key, int32_t = 0) { return ArchiveCodec::ReadInt(obj, key); }
    float Float(const char* key) { return ArchiveCodec::ReadFloat(obj, key); }
    float Coordinate(const char* key) { return ArchiveCodec::ReadFloat(obj, key); }
    bool Bool(const char* key) { return ReadBool(obj, key); }
    Engine::Color32 Color(const char* r, const char* g, const char* b) { return ReadColor(obj, r, g, b); }
    std::optional<std::vector<int32_t>> IntList(const char* key) {
        auto t = ReadListText(obj, key);
        if (!t) return std::nullopt;
        return ArchiveCodec::UnpackIntList(*t);
    }
    std::optional<std::vector<ChildNodeData>> Nodes(const char* key) {
        auto t = ReadListText(obj, key);
        return t ? ArchiveCodec::UnpackNodeData(*t) : std::nullopt;
    }
};

// Reads what it can: a key of the wrong kind gets its default (badValue for the index) and is named.
struct LenientReader {
    const json& obj;
    std::vector<std::string>& skipped;
    // Runs one read and turns an exception into the fallback plus an entry in skipped, so the
    // reading goes on with the next key. Catching std::exception covers ArchiveFormatError and the
    // JSON library's own errors alike. T is deduced from the fallback, so what read returns must
    // convert to that type.
    template <class F, class T>
    T Guard(const char* key, F&& read, T fallback) {
        try {
            return read();
        } catch (const std::exception& e) {
            skipped.push_back(std::string("key \"") + key + "\": " + e.what());
            return fallback;
        }
    }
    int32_t Int(const char* key, int32_t badValue = 0) {
        return Guard(
            key, [&] { return ArchiveCodec::ReadInt(obj, key); }, badValue);
    }
    float Float(const char* key) {
        return Guard(
            key, [&] { return ArchiveCodec::ReadFloat(obj, key); }, 0.0f);
    }
    float Coordinate(const char* key) {
        return Guard(
            key,
            [&] {
                float v = ArchiveCodec::ReadFloat(obj, key);
                // Throwing inside the guarded lambda sends a position out of range down the same
                // path as an unreadable one: it becomes 0 and is noted. 100000 itself still
                // passes, on either side of zero; 100000.5 does not. The strict reader takes any
                // finite position.
                if (std::fabs(v) > ArchiveCodec::MAX_COORDINATE)
                    throw ArchiveFormatError("position " + std::to_string(v) + " is out of the world");
                return v;
            },
            0.0f);
    }
    bool Bool(const char* key) {
        return Guard(
            key, [&] { return ReadBool(obj, key); }, false);
    }
    Engine::Color32 Color(const char* r, const char* g, const char* b) {
        // Each channel is guarded by itself, so a bad green value costs only green and is noted
        // under its own key.
        return Engine::Color32{static_cast<uint8_t>(Int(r)), static_cast<uint8_t>(Int(g)),
                               static_cast<uint8_t>(Int(b)), 255};
    }
    std::optional<std::vector<int32_t>> IntList(const char* key) {
        // The lambda must state its return type, because one path returns nullopt and the other a
        // vector, which can't be deduced as one type.
        return Guard(
            key,
            [&]() -> std::optional<std::vector<int32_t>> {
                auto t = ReadListText(obj, key);
                if (!t) return std::nullopt;
                return ArchiveCodec::UnpackIntList(*t);
            },
            std::optional<std::vector<int32_t>>{});
    }
    std::optional<std::vector<ChildNodeData>> Nodes(const char* key) {
        return Guard(
            key,
            [&]() -> std::optional<std::vector<ChildNodeData>> {
                auto t = ReadListText(obj, key);
                return t ? ArchiveCodec::UnpackNodeData(*t) : std::nullopt;
            },
            std::optional<std::vector<ChildNodeData>>{});
    }
};

}  // namespace

ItemArchiveData ArchiveCodec::UnpackData(const json& obj, std::shared_ptr<ItemData> itemData) {
    StrictReader r{obj};
    return UnpackWith(obj, std::move(itemData), r);
}

// Notes are appended to skippedKeys, which is not cleared first, so one vector can collect them
// over several items.
ItemArchiveData ArchiveCodec::UnpackData(const json& obj, std::shared_ptr<ItemData> itemData,
                                         std::vector<std::string>& skippedKeys) {
    LenientReader r{obj, skippedKeys};
    return UnpackWith(obj, std::move(itemData), r);
}

// Everything that does not need the catalogue is set before the null check, so a null itemData
// still gives a usable position, layer and direction. The index -1 is also what a bad saved index
// reads as.
std::shared_ptr<ItemArchiveData> ArchiveCodec::CreateBasicData(const std::shared_ptr<ItemData>& itemData,
                                                               int32_t layer, float x, float y,
                                                               bool needNodes) {
    auto d = std::make_shared<ItemArchiveData>();
    d->itemData = itemData;
    d->index = -1;
    d->x = x;
    d->y = y;
    d->layer = layer;
    d->dirX = 1;
    // This makes the four groups present but empty, so children can be appended without testing
    // each group first. Without needNodes they are left as the record's own defaults.
    if (needNodes) {
        d->frontNodes.emplace();
        d->aheadNodes.emplace();
        d->behindNodes.emplace();
        d->backNodes.emplace();
    }
    if (!itemData) return d;
    const ItemData& c = *itemData;
    d->forceStand = c.forceStand;
    d->state = c.state;
    // The water line is put at the creation height and floatY below it by the catalogue's offset:
    // y = 3 with floatWaterHeight 0.5 gives waterHeight 3, waterY 3 and floatY 2.5. The item's own
    // y stays at 3.
    if (c.floatType == 2) {  // afloat from its creation where it stands
        d->waterHeight = y;
        d->waterY = y;
        d->floatY = y - c.floatWaterHeight;
    }
    switch (c.scriptType) {
        case S::CHARACTER:
            d->headId = c.headId;
            d->hairId = c.hairId;
            d->bodyId = c.bodyId;
            d->topsId = c.topsId;
            d->topsIconId = c.topsIconId;
            d->pantsId = c.pantsId;
            d->shoesId = c.shoesId;
            d->browId = c.browId;
            d->eyeId = c.eyeId;
            d->noseId = c.noseId;
            d->mouthId = c.mouthId;
            d->featureId = c.featureId;
            d->hairColor = c.hairColor;
            d->bodyColor = c.bodyColor;
            // The map position starts at the creation point; PackCharacterData falls back on it
            // when no live position is given.
            d->mapX = x;
            d->mapY = y;
            break;
        case S::PAINT_BOARD:
            // A new board starts without a picture, whereas a loaded one takes its picture from
            // the save store.
            d->pixels.reset();
            d->paintColor = c.color;
            break;
        case S::BRUSH:
            d->paintColor = c.color;
            break;
        case S::CLOTHING:
            d->topsIconId = c.topsIconId;
            break;
        case S::PUSH_PULL_CABINET:
            // These are the left and the right state, in the order in which UnpackWith reads them
            // back.
            d->intParam1 = 0;
            d->intParam2 = 1;
            break;
        case S::CAR:
            d->bodyColor = c.bodyColor;
            d->paintColor = c.color;
            // The catalogue has one tyre id, used for both sides; a save keeps left and right
            // apart.
            d->intParam1 = c.tyreId;
            d->intParam2 = c.tyreId;
            break;
        case S::FACE_LIFT_MACHINE:
            d->browId = 4;
            d->eyeId = 2;
            d->noseId = 3;
            d->mouthId = 8;
            d->featureId = 6;
            // This replaces the state copied from the catalogue above, so it must stay after that
            // assignment.
            d->state = 1;
            break;
        default:
            break;
    }
    return d;
}

}  // namespace Game::Data
