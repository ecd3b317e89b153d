// The rectangles of one skin definition file, as the generator needs them: the pictures are
// drawn so that every control looks right exactly inside the rectangle the program hit-tests.
#pragma once

#include <QRect>

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace vel {

class SkinDefinition {
public:
    // Entries 0 … count − 1 of section "BUTTONPOS"; nothing when the file does not exist.
    static std::optional<SkinDefinition> load(const std::filesystem::path& file, int count);

    // Fields 1–4 of one key of any section (x, y, width, height); empty when missing.
    static QRect readRect(const std::filesystem::path& file, std::u16string_view section, int key);

    // Entry n, or an empty rectangle for an index outside the file's entries.
    QRect entry(int index) const;
    int count() const noexcept { return static_cast<int>(m_entries.size()); }

private:
    std::vector<QRect> m_entries;
};

} // namespace vel
