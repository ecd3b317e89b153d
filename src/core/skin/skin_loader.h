// The six skin definition loaders. Files lie in skins/INI_EN (English, "_en" names) or
// skins/INI_CN (the second language).
#pragma once

#include "core/skin/skin_layout.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vel {

enum class SkinFile { Main, Lighting, Advanced, Macro, Warning, KeyCapture };

inline constexpr std::size_t kMainEntryCount = 45;
inline constexpr std::size_t kLightingEntryCount = 6;
inline constexpr std::size_t kAdvancedEntryCount = 31;
inline constexpr std::size_t kMacroEntryCount = 13;
inline constexpr std::size_t kWarningEntryCount = 3;
inline constexpr std::size_t kKeyCaptureEntryCount = 4;

std::filesystem::path skinFilePath(const std::filesystem::path& skinFolder, std::int32_t language,
                                   SkinFile file);

// Called once per entry with more than six commas; the window shows its message then.
using SkinMalformedHandler = std::function<void()>;

// Empty when file is a skin file that can be read, else the message that names it and says
// why not (missing, a folder or other non-file, too large, unreadable).
std::u16string skinFileProblem(const std::filesystem::path& file, std::int32_t language);

// Each loader returns nothing when its file does not exist: for the main window's files the
// caller runs the exit sequence, for the key capture file it shows its message.
std::optional<SkinLayout> loadMainLayout(const std::filesystem::path& skinFolder,
                                         std::int32_t language,
                                         const SkinMalformedHandler& onMalformed);
// The main file's display names of the function codes (index 0 unused) without its control
// places: for a program that names functions but draws no page.
using FunctionNameTexts = decltype(SkinLayout::functionNames);
std::optional<FunctionNameTexts> loadMainFunctionNames(const std::filesystem::path& skinFolder,
                                                       std::int32_t language,
                                                       const SkinMalformedHandler& onMalformed);
std::optional<SkinLayout> loadLightingLayout(const std::filesystem::path& skinFolder,
                                             std::int32_t language,
                                             const SkinMalformedHandler& onMalformed);
std::optional<SkinLayout> loadAdvancedLayout(const std::filesystem::path& skinFolder,
                                             std::int32_t language,
                                             const SkinMalformedHandler& onMalformed);
std::optional<SkinLayout> loadMacroLayout(const std::filesystem::path& skinFolder,
                                          std::int32_t language,
                                          const SkinMalformedHandler& onMalformed);
std::optional<SkinLayout> loadWarningLayout(const std::filesystem::path& skinFolder,
                                            std::int32_t language,
                                            const SkinMalformedHandler& onMalformed);
std::optional<SkinLayout> loadKeyCaptureLayout(const std::filesystem::path& skinFolder,
                                               std::int32_t language,
                                               const SkinMalformedHandler& onMalformed);

} // namespace vel
