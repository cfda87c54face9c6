// The two texts of the parental gate, in the language chosen from the device at start-up.
#pragma once

#include <string>

namespace Game::Const {

/// Device languages the texts distinguish; every other language reads as Unknown.
enum class SystemLanguage {
    Unknown,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Danish,
    Dutch,
    Finnish,
    French,
    German,
    Indonesian,
    Japanese,
    Korean,
    Portuguese,
    Russian,
    Spanish,
    Swedish,
    Turkish,
    English
};

struct TextConst {
    static inline std::string TEXT_3;  ///< the gate's request for the year of birth
    static inline std::string TEXT_4;  ///< the gate's note that the answer is only used for the check

    /// Reads the device language from the platform and fills the texts.
    static void InitLanguage();
    static void InitLanguage(SystemLanguage language);
    /// Language of a locale such as "zh-Hant-TW", "pt-BR" or "in_ID".
    static SystemLanguage LanguageFromLocale(const std::string& locale);
};

}  // namespace Game::Const
