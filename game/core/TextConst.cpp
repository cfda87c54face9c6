/*
 * Turns the device's locale text into a language and copies that language's two texts into static
 * strings. InitLanguage without an argument asks the platform for the locale, LanguageFromLocale
 * reduces it to an enum value, and SetFor picks the texts, with English for a language that has no
 * set. Both strings are empty until an InitLanguage overload has run, and a later call replaces
 * them together.
 */
#include "game/core/TextConst.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/Platform.h"

namespace Game::Const {
namespace {
// One language's pair, copied to TEXT_3 and TEXT_4. The pointers refer to string literals, which
// live as long as the process.
struct TextSet {
    const char* text3;
    const char* text4;
};

const TextSet kEnglish{"Please verify your year of birth to continue",
                       "This information is only used for age verification and is never stored"};
const TextSet kChineseSimplified{"请输入你的出生年份以继续", "该信息仅用于年龄验证并不会被存储"};
const TextSet kChineseTraditional{"請輸入你的出生年份以繼續", "該信息僅用於年齡驗證並不會被存儲"};
const TextSet kDanish{"Bekræft venligst dit fødselsår for at fortsætte",
                      "Denne information bruges kun til aldersverificering og opbevares aldrig"};
const TextSet kDutch{
    "Kies je geboortejaar om verder te gaan",
    "De informatie wordt alleen gebruikt om je leeftijd te controleren en wordt niet opgeslagen"};
const TextSet kFinnish{"Jatka vahvistamalla syntymävuotesi",
                       "Tätä tietoa käytetään ainoastaan iän varmistamiseen, eikä sitä tallenneta"};
const TextSet kFrench{
    "Veuillez vérifier votre année de naissance pour continuer",
    "Cette information est uniquement utilisée pour la vérification de l'âge et elle n'est jamais stockée"};
const TextSet kGerman{"Bitte bestätigen sie ihr Geburtsjahr zum Fortfahren",
                      "Diese Daten werden nur zur Verifikation genutzt und niemals gespeichert"};
const TextSet kIndonesian{"Mohon verifikasikan tahun kelahiran Anda untuk melanjutkan",
                          "Informasi ini hanya digunakan untuk verifikasi usia dan tidak akan disimpan"};
const TextSet kJapanese{"続行するには、生まれたとしを にんしょうする必要があります",
                        "この情報はねんれいにんしょう目的のみで使用され、保存されることはありません"};
const TextSet kKorean{"계속하려면 생년월일을 확인하십시오",
                      "이 정보는 연령 확인에만 사용되며 저장되지 않습니다"};
const TextSet kPortuguese{"Favor verificar o seu ano de nascimento para continuar",
                          "Esta informação é utilizada apenas para verificar a sua idade e nunca é guardada"};
const TextSet kRussian{"Для продолжения укажите свой год рождения",
                       "Данная информация используется для проверки возраста и не сохраняется нами"};
const TextSet kSpanish{"Indica tu año de nacimiento para poder continuar",
                       "Esta información es utilizada únicamente para comprobar la edad"};
const TextSet kSwedish{"Vänligen bekräfta ditt födelseår för att fortsätta",
                       "Denna uppgift används endast för åldersverifiering och lagras aldrig"};
const TextSet kTurkish{"Devam etmek için lütfen doğum tarihini gir",
                       "Bu bilgi sadece yaş onayı için kullanılmaktadır ve asla kaydedilmez"};

// The returned reference is to a constant of this namespace, so it stays valid. English and
// Unknown both arrive at the default. A new language needs a text set, a case here and a code in
// the table of LanguageFromLocale; without the case it shows English.
const TextSet& SetFor(SystemLanguage language) {
    switch (language) {
        // Plain Chinese comes from a "zh" locale whose script and region are absent or not
        // recognised; it gets the simplified texts.
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
            return kChineseSimplified;
        case SystemLanguage::ChineseTraditional:
            return kChineseTraditional;
        case SystemLanguage::Danish:
            return kDanish;
        case SystemLanguage::Dutch:
            return kDutch;
        case SystemLanguage::Finnish:
            return kFinnish;
        case SystemLanguage::French:
            return kFrench;
        case SystemLanguage::German:
            return kGerman;
        case SystemLanguage::Indonesian:
            return kIndonesian;
        case SystemLanguage::Japanese:
            return kJapanese;
        case SystemLanguage::Korean:
            return kKorean;
        case SystemLanguage::Portuguese:
            return kPortuguese;
        case SystemLanguage::Russian:
            return kRussian;
        case SystemLanguage::Spanish:
            return kSpanish;
        case SystemLanguage::Swedish:
            return kSwedish;
        case SystemLanguage::Turkish:
            return kTurkish;
        default:
            return kEnglish;
    }
}
}  // namespace

// Takes both texts from one set, so they are in the same language. It can be called directly to
// choose a language without consulting the locale.
void TextConst::InitLanguage(SystemLanguage language) {
    const TextSet& s = SetFor(language);
    TEXT_3 = s.text3;
    TEXT_4 = s.text4;
}

void TextConst::InitLanguage() {
    Engine::Platform* p = Engine::GetPlatform();
    // With no platform object the locale "en-US" stands in, which resolves to English.
    InitLanguage(LanguageFromLocale(p ? p->PreferredLocale() : std::string("en-US")));
}

// The first part alone decides the language, except for Chinese, where the script or region
// chooses the variant. A part must match as a whole: "pt-BR" gives "pt" and so Portuguese, while
// "fil-PH" gives "fil", which is not "fi", and so Unknown.
SystemLanguage TextConst::LanguageFromLocale(const std::string& locale) {
    // Split "ll[-_]Script[-_]RR" into lower-case parts.
    std::string lower = locale;
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char may hold in non-ASCII text.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    std::string parts[3];
    int n = 0;
    for (char c : lower) {
        // The dot and the at sign also end a part, so an encoding suffix does not stick to the
        // region: "zh_TW.UTF-8" splits into "zh", "tw" and "utf".
        if (c == '-' || c == '_' || c == '.' || c == '@') {
            // Stopping at the third separator keeps n within the three parts.
            if (++n >= 3) break;
            continue;
        }
        parts[n] += c;
    }
    const std::string& lang = parts[0];
    if (lang == "zh") {
        // Both later parts are searched because the region moves: it is parts[1] in "zh-TW" and
        // parts[2] in "zh-Hant-TW".
        for (int i = 1; i < 3; ++i)
            if (parts[i] == "hant" || parts[i] == "tw" || parts[i] == "hk" || parts[i] == "mo")
                return SystemLanguage::ChineseTraditional;
        for (int i = 1; i < 3; ++i)
            if (parts[i] == "hans" || parts[i] == "cn" || parts[i] == "sg")
                return SystemLanguage::ChineseSimplified;
        return SystemLanguage::Chinese;
    }
    struct Pair {
        const char* code;
        SystemLanguage language;
    };
    // Indonesian has two rows because "in" is the older code that some systems still report for
    // "id". The codes are distinct, so the order of the rows does not matter.
    static const Pair table[] = {{"da", SystemLanguage::Danish},     {"nl", SystemLanguage::Dutch},
                                 {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},
                                 {"de", SystemLanguage::German},     {"id", SystemLanguage::Indonesian},
                                 {"in", SystemLanguage::Indonesian}, {"ja", SystemLanguage::Japanese},
                                 {"ko", SystemLanguage::Korean},     {"pt", SystemLanguage::Portuguese},
                                 {"ru", SystemLanguage::Russian},    {"es", SystemLanguage::Spanish},
                                 {"sv", SystemLanguage::Swedish},    {"tr", SystemLanguage::Turkish},
                                 {"en", SystemLanguage::English}};
    for (const Pair& p : table)
        if (lang == p.code) return p.language;
    // An empty locale also ends here, and SetFor then answers with English.
    return SystemLanguage::Unknown;
}

}  // namespace Game::Const
