// vel-tamsel-macrogen: writes the macro files that ship with the product (the built-in macros,
// the two language macro files and the factory macro groups of both language folders) with
// the program's own encoder, so every file decodes to what its names say.
//
//   vel-tamsel-macrogen --out DIR        (DIR is the data tree: the program's folder)
#include "core/macros/key_translation.h"
#include "core/macros/macro_file.h"
#include "core/macros/macro_groups.h"
#include "core/macros/macro_record.h"
#include "core/settings/text.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vel::MacroMode;
using vel::MacroRecord;
using vel::MacroStep;
using vel::StepAction;

constexpr int kEnglish = 1;
constexpr int kTurkish = 0;

// HID keyboard usages.
constexpr std::uint8_t kKeyA = 4;
constexpr std::uint8_t kKeyEnter = 40;
constexpr std::uint8_t kKeySpace = 44;
constexpr std::uint8_t kKeyPrintScreen = 70;
constexpr std::uint8_t kKeyHome = 74;
constexpr std::uint8_t kKeyEnd = 77;
constexpr std::uint8_t kKeyLeftControl = 224;
constexpr std::uint8_t kKeyLeftShift = 225;
constexpr std::uint8_t kKeyLeftGui = 227;

constexpr std::uint16_t kKeyDelay = 20;
constexpr std::uint16_t kClickDelay = 30;

// Keyboard usages for a to z are consecutive from kKeyA, so the letter's offset from 'a' is added
// to it. For example, 'c' gives 4 + 2 = 6. Only lower-case letters are expected here.
std::uint8_t letter(char c) {
    return static_cast<std::uint8_t>(kKeyA + (c - 'a'));
}

// Digits 1 to 9 map to 30 to 38, and 0 comes after them at 39. For example, '5' gives 30 + 4 = 34.
std::uint8_t digit(char c) {
    return c == '0' ? std::uint8_t{39} : static_cast<std::uint8_t>(30 + (c - '1'));
}

// Steps of one macro, built by what a person would do with the keys.
class Steps {
public:
    // The language is kept only for move(), which rounds each distance for that language.
    explicit Steps(int language) : m_language(language) {}

    // Each call appends one step and returns the builder, so calls chain into a single macro.
    Steps& press(std::uint8_t key, std::uint16_t delay = kKeyDelay) {
        m_steps.push_back({key, StepAction::Press, delay});
        return *this;
    }
    Steps& release(std::uint8_t key, std::uint16_t delay = kKeyDelay) {
        m_steps.push_back({key, StepAction::Release, delay});
        return *this;
    }
    // A tap is two steps, press then release, both with the same delay.
    Steps& tap(std::uint8_t key, std::uint16_t delay = kKeyDelay) {
        return press(key, delay).release(key, delay);
    }
    // The modifier stays held across the key's tap, giving four steps: modifier down, key down,
    // key up, modifier up. All four use kKeyDelay.
    Steps& chord(std::uint8_t modifier, std::uint8_t key) {
        return press(modifier).tap(key).release(modifier);
    }
    // A click is a tap of the left button with kClickDelay. Double click is therefore four steps.
    Steps& click(std::uint16_t delay = kClickDelay) { return tap(vel::kLeftButtonKey, delay); }
    // Moves are kept to distances the macro files carry unchanged in this language.
    Steps& move(StepAction direction, int distance, std::uint16_t delay = 15) {
        // The distance is stored in the step's first field after nearestCarriableMoveDistance
        // rounds it for this builder's language.
        m_steps.push_back(
            {vel::nearestCarriableMoveDistance(distance, m_language), direction, delay});
        return *this;
    }
    // Lower-case letters, digits, blanks and upper-case letters (typed with shift).
    Steps& type(std::string_view text) {
        // Characters outside a to z, A to Z, 0 to 9 and the blank are skipped without a step. An
        // upper-case 'B' becomes shift down, tap of b, shift up: four steps.
        for (const char c : text) {
            if (c >= 'a' && c <= 'z') {
                tap(letter(c));
            } else if (c >= 'A' && c <= 'Z') {
                press(kKeyLeftShift)
                    .tap(letter(static_cast<char>(c - 'A' + 'a')))
                    .release(kKeyLeftShift);
            } else if (c >= '0' && c <= '9') {
                tap(digit(c));
            } else if (c == ' ') {
                tap(kKeySpace);
            }
        }
        return *this;
    }

    // The method is const, so one builder can make several records from the same steps.
    MacroRecord make(std::u16string_view name, MacroMode mode = MacroMode::Once,
                     std::uint16_t repeat = 1) const {
        return MacroRecord::make(name, mode, repeat, m_steps);
    }

private:
    int m_language;
    std::vector<MacroStep> m_steps;
};

// The name serves both as the group's entry in the group list and as its file name.
struct Group {
    std::u16string name;
    std::vector<MacroRecord> macros;
};

// The built-in macros are always built for English, matching the kEnglish they are written with in
// main.
std::vector<MacroRecord> builtinMacros() {
    const int l = kEnglish;
    return {
        Steps(l).chord(kKeyLeftControl, letter('c')).make(u"Copy"),
        Steps(l).chord(kKeyLeftControl, letter('v')).make(u"Paste"),
        Steps(l).chord(kKeyLeftControl, letter('x')).make(u"Cut"),
        Steps(l).chord(kKeyLeftControl, letter('z')).make(u"Undo"),
        Steps(l).chord(kKeyLeftControl, letter('a')).make(u"Select all"),
        Steps(l).click().click().make(u"Double click"),
        Steps(l).click().click().click().make(u"Triple click"),
        Steps(l).chord(kKeyLeftControl, letter('s')).make(u"Save"),
    };
}

// The same macros in both languages, named in each.
std::vector<Group> groups(int language) {
    // Every language other than kTurkish gets the English names.
    const bool en = language != kTurkish;
    auto n = [en](std::u16string_view english, std::u16string_view turkish) {
        return std::u16string(en ? english : turkish);
    };
    const int l = language;
    Group office{
        n(u"Office", u"Ofis"),
        {
            Steps(l)
                .tap(kKeyHome)
                .press(kKeyLeftShift)
                .tap(kKeyEnd)
                .release(kKeyLeftShift)
                .chord(kKeyLeftControl, letter('c'))
                .make(n(u"Copy line", u"Satırı kopyala")),
            Steps(l).chord(kKeyLeftControl, letter('t')).make(n(u"New tab", u"Yeni sekme")),
            Steps(l).chord(kKeyLeftControl, letter('w')).make(n(u"Close tab", u"Sekmeyi kapat")),
            Steps(l).tap(kKeyPrintScreen).make(n(u"Screenshot", u"Ekran görüntüsü")),
            Steps(l).chord(kKeyLeftGui, letter('l')).make(n(u"Lock screen", u"Ekranı kilitle")),
        }};
    Group gaming{
        n(u"Gaming", u"Oyun"),
        {
            Steps(l)
                .press(vel::kLeftButtonKey, 25)
                .release(vel::kLeftButtonKey, 25)
                .make(n(u"Rapid fire", u"Seri atış"), MacroMode::WhileHeld),
            Steps(l).click(40).make(n(u"Burst of three", u"Üçlü atış"), MacroMode::RepeatCount, 3),
            Steps(l)
                .tap(kKeySpace, 40)
                .make(n(u"Bunny hop", u"Tavşan zıplaması"), MacroMode::WhileHeld),
            Steps(l)
                .move(StepAction::MoveRight, 200)
                .move(StepAction::MoveRight, 200)
                .move(StepAction::MoveRight, 200)
                .move(StepAction::MoveRight, 200)
                .make(n(u"Quick turn", u"Hızlı dönüş")),
            Steps(l)
                .tap(letter('r'), 30)
                .tap(digit('1'), 30)
                .make(n(u"Reload and swap", u"Doldur ve değiştir")),
        }};
    // The Turkish texts are typed without Turkish letters, because type() would drop those
    // characters. Only the macro names keep them.
    Group text{n(u"Text", u"Metin"),
               {
                   en ? Steps(l).type("Best regards").make(u"Best regards")
                      : Steps(l).type("Saygilarimla").make(u"Saygılarımla"),
                   en ? Steps(l).type("Thank you").make(u"Thank you")
                      : Steps(l).type("Tesekkurler").make(u"Teşekkürler"),
                   Steps(l).type("gg").tap(kKeyEnter).make(n(u"Good game", u"İyi oyundu")),
               }};
    // The order matters: main writes the first group, Office, as the language macro file.
    return {office, gaming, text};
}

// The folder is emptied first so that it holds exactly the listed groups.
bool writeGroups(const fs::path& folder, const std::vector<Group>& list, int language) {
    std::error_code ec;
    // The folder is cleared before it is recreated. Only the error left by create_directories
    // decides the starting value of ok.
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    vel::MacroGroups table;
    bool ok = !ec;
    for (const Group& group : list) {
        // Groups enter the table in list order, so the group list follows the order in which
        // groups() returns them.
        table.groupNames[table.groupCount++] = group.name;
        const fs::path file = folder / (group.name + std::u16string(vel::kMacroFileExtension));
        // The write comes before `&& ok`, so every group's file is still attempted after an
        // earlier failure.
        ok = vel::writeMacroFile(file, group.macros, language) && ok;
    }
    // The group list is saved even when a group file failed; the result still reports that
    // failure.
    return table.saveGroupList(folder) && ok;
}

} // namespace

int main(int argc, char** argv) {
    // Exactly two arguments are accepted. A usage error exits with 2, a failed write with 1.
    if (argc != 3 || std::string_view(argv[1]) != "--out") {
        std::fprintf(stderr, "usage: vel-tamsel-macrogen --out DIR\n");
        return 2;
    }
    const fs::path out = argv[2];
    std::error_code ec;
    // An error here is not checked on its own; a folder that could not be made shows up as failed
    // writes below.
    fs::create_directories(out, ec);

    bool ok = vel::writeMacroFile(out / "constMacro.dat", builtinMacros(), kEnglish);
    for (const int language : {kEnglish, kTurkish}) {
        const std::vector<Group> list = groups(language);
        // Only the first group's macros go into the language macro file.
        ok = vel::writeMacroFile(vel::languageMacroPath(out, language), list.front().macros,
                                 language) &&
             ok;
        // kEnglish writes into INI_EN, and every other language into INI_CN.
        const fs::path folder = out / "skins" / (language == kEnglish ? "INI_EN" : "INI_CN");
        // The macro and macroReset folders receive identical groups.
        ok = writeGroups(folder / "macro", list, language) && ok;
        ok = writeGroups(folder / "macroReset", list, language) && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "vel-tamsel-macrogen: could not write every file in %s\n",
                     out.c_str());
        return 1;
    }
    return 0;
}
