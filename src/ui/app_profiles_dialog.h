// "Profiles per program…": the rules of the rules file as "PROGRAM=N" rows, a program to add
// (typed, or one of those focused recently) with its profile, and the removal of the rule
// chosen. Every change goes to the file at once, through the core's store, so the engine
// follows it from the next focus change; a refused change is shown in the dialog and writes
// nothing.
#pragma once

#include <QDialog>

#include <filesystem>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace vel {

class AppProfilesDialog : public QDialog {
    Q_OBJECT
public:
    AppProfilesDialog(const std::filesystem::path& dataFolder,
                      const std::vector<std::string>& recentPrograms, int language,
                      QWidget* parent = nullptr);

    // For tests: the widgets a user works with.
    QListWidget* rulesList() const { return m_rules; }
    QComboBox* programBox() const { return m_program; }
    QSpinBox* profileBox() const { return m_profile; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }
    QLabel* problemLabel() const { return m_problem; }

private:
    void reload();
    void addRule();
    void removeRule();

    std::filesystem::path m_dataFolder;
    QListWidget* m_rules;
    QComboBox* m_program;
    QSpinBox* m_profile;
    QPushButton* m_add;
    QPushButton* m_remove;
    QLabel* m_problem;
};

} // namespace vel
