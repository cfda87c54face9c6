// Consistency checks between the catalogue and the content that refers to it. Each check returns one
// line per fault, naming the source file and the entry, so that a content build shows every fault at
// once instead of the first one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/data/CatalogueSource.h"

namespace CatalogueTool {

/// The source file of every record of a catalogue, index for index.
struct Origins {
    std::vector<std::string> itemFile;     ///< file of catalogue.items[i]
    std::vector<std::string> composeFile;  ///< file of catalogue.compose[i]
};

/// Recipes whose ingredients or result name no item. faulty receives the positions of those recipes
/// in catalogue.compose, in order.
std::vector<std::string> CheckRecipes(const Game::Data::Catalogue& catalogue, const Origins& origins,
                                      std::vector<size_t>& faulty);

/// Platforms that accept a place type no item has (0: any item with a non-zero place type; 1024: a
/// character), and items whose non-zero place type no platform accepts.
std::vector<std::string> CheckPlaceTypes(const Game::Data::Catalogue& catalogue, const Origins& origins);

/// Entries whose model has no template in dir (the set's templates/prefabs/model folder); names are
/// compared as the content build names template bundles (lower-case relative paths).
std::vector<std::string> CheckModels(const Game::Data::Catalogue& catalogue, const Origins& origins,
                                     const std::filesystem::path& dir);

/// The item markers of the place templates (map<N>.json) and of the drawer template (storagebox.json)
/// in dir (the set's templates/prefabs/map folder): every marker must name a catalogue item and be
/// read by the place builder as it was meant.
std::vector<std::string> CheckTemplates(const Game::Data::Catalogue& catalogue,
                                        const std::filesystem::path& dir);

}  // namespace CatalogueTool
