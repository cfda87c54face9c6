// The fixed configuration of one place.
#pragma once

#include <cstdint>

namespace Game::Data {

struct MapData {
    int32_t id = 0;          ///< the place, 1 to 6
    float basicLight = 0;    ///< base ambient light
    float sunLight = 0;      ///< light the sun adds
    int32_t startIndex = 0;  ///< first archive index of items created in this place
    int32_t endIndex = 0;    ///< last one

    MapData() = default;
    MapData(int32_t id, float basicLight, float sunLight)
        : id(id),
          basicLight(basicLight),
          sunLight(sunLight),
          startIndex(id * 10000000),
          endIndex(id * 10000000 + 9999999) {}
};

}  // namespace Game::Data
