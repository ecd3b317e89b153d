/*
 * Holds one English and one Turkish text per message id and hands out the one for the language
 * asked. The name messages are built by putting an apostrophe and the entered name in front of the
 * looked-up text.
 */
#include "core/settings/messages.h"

#include "core/settings/data_file.h"

#include <array>

namespace vel {

namespace {

// The import refusal names the size limit in its text.
static_assert(kDataFileSizeLimit == 4U * 1024U * 1024U, "ImportTooLarge says 4 MiB");

// One message's two forms: english answers a non-zero language and turkish answers 0, and a
// message with only one form repeats it in both fields.
struct Texts {
    MessageId id;
    std::u16string_view english;
    std::u16string_view turkish;
};

// There is one row for each of the 27 MessageId values, each id appearing once, so the first-match
// lookup gives the same answer whatever the row order.
constexpr std::array<Texts, 27> kMessages{{
    {MessageId::ConnectMouse, u"Please connect your USB Mouse : ", u"Lütfen fareyi takın : "},
    {MessageId::MoreThanLimit, u"More than limit!", u"Makro gruplarının sayısı aşıyor!"},
    {MessageId::NewGroupNameInUse, u"'Name Already In Used!", u"' Yinelenen ad!"},
    {MessageId::NewMacroNameInUse, u"'Name already in used!", u"' Yinelenen ad!"},
    {MessageId::MacroRenameNameInUse, u"' Name already in used!", u"'Yinelenen ad!"},
    {MessageId::GroupRenameNameInUse, u" Name already in used!!", u" Name already in used!!"},
    {MessageId::ImportedGroupNameInUse, u"Name already in used!", u"Yinelenen ad!"},
    {MessageId::EmptyName, u"The name cannot be empty!", u"İsim boş bırakılamaz!"},
    {MessageId::GroupFileMissing, u"not find File!", u"not find File!"},
    {MessageId::StepOverflow, u"Overflow!!!", u"Overflow!!!"},
    {MessageId::IconError, u"Icon Error", u"Icon Error"},
    {MessageId::GroupListMissing, u"Can't find the file.", u"Can't find the file."},
    {MessageId::GroupFileNotCreated, u"Please create new mac_file Fail!",
     u"Please create new mac_file Fail!"},
    {MessageId::RecordMode, u"You are now under record mode!", u"Kayıt！"},
    {MessageId::SkinFileMalformed, u"Error INI！", u"Error INI！"},
    {MessageId::KeyCaptureSkinMalformed, u"加载ini错误！", u"加载ini错误！"},
    {MessageId::KeyCaptureSkinMissing, u"找不到配置文件", u"找不到配置文件"},
    {MessageId::ImportFailed, u"The settings could not be imported; config.ini is unchanged: ",
     u"Ayarlar içe aktarılamadı; config.ini değişmedi: "},
    {MessageId::ImportTooLarge,
     u"The settings could not be imported: a file larger than 4 MiB is not a settings file; "
     u"config.ini is unchanged: ",
     u"Ayarlar içe aktarılamadı: 4 MiB'den büyük bir dosya ayar dosyası değildir; config.ini "
     u"değişmedi: "},
    {MessageId::ExportFailed, u"The settings could not be exported: ",
     u"Ayarlar dışa aktarılamadı: "},
    {MessageId::WebAddressRefused, u"Only an http or https address is opened: ",
     u"Yalnızca http veya https adresi açılır: "},
    {MessageId::KeyboardNotGrabbed,
     u"On this desktop only the keys typed into this window are taken.",
     u"Bu masaüstünde yalnızca bu pencereye yazılan tuşlar alınır."},
    {MessageId::HostProgramRefused,
     u"Only a program name or an absolute path, without arguments, is started; the built-in "
     u"program is used instead of ",
     u"Yalnızca argümansız bir program adı ya da mutlak yol başlatılır; bunun yerine yerleşik "
     u"program kullanılır: "},
    {MessageId::SkinFileUnreadable, u"Cannot read the skin file: ",
     u"Kaplama dosyası okunamıyor: "},
    {MessageId::ConfirmFactory, u"Reset all five profiles to factory settings?",
     u"Beş profil de fabrika ayarlarına dönsün mü?"},
    {MessageId::ConfirmResetAllGroups, u"Reset all macro groups? Your macros are lost.",
     u"Tüm makro grupları sıfırlansın mı? Makrolar silinir."},
    {MessageId::ConfirmDeleteGroup, u"Delete this macro group and all its macros?",
     u"Bu makro grubu tüm makrolarıyla silinsin mi?"},
}};

} // namespace

// Walks the table linearly; only a value outside the enumerators, such as an integer cast to
// MessageId, finds no row and gives an empty text.
std::u16string messageText(MessageId id, int language) {
    for (const auto& message : kMessages) {
        if (message.id == id) {
            // Any non-zero language, not just 1, takes the English form.
            return std::u16string(language != 0 ? message.english : message.turkish);
        }
    }
    return {};
}

// For NewGroupNameInUse, the name Work and language 1, the result is 'Work'Name Already In Used!,
// since that text starts with its own apostrophe; GroupRenameNameInUse gives 'Work Name already in
// used!! instead.
std::u16string nameMessage(MessageId id, std::u16string_view name, int language) {
    std::u16string text = u"'";
    text += name;
    // An id without a row adds nothing, which leaves just the apostrophe and the name.
    text += messageText(id, language);
    return text;
}

} // namespace vel
