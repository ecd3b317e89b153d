/*
 * Builds the dialog that edits per-program profile rules: a list of the stored rules, an editable
 * program box seeded with recently focused programs, a profile box and add and remove buttons.
 * Each action opens a fresh AppProfileStore on the data folder, applies one change, then rereads
 * the whole file through reload, so the list shows only what the file holds after the change.
 * Errors go to a word-wrapped label under the controls, and an action's own error replaces
 * whatever reload put there.
 */
#include "ui/app_profiles_dialog.h"

#include "core/appprofile/app_profile_store.h"
#include "ui/vel_menu_style.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vel {

namespace {

// Only language 0 picks the second text; every other value, including out-of-range ones, gives the
// English text.
QString text(int language, const char* english, const char* turkish) {
    return QString::fromUtf8(language == 0 ? turkish : english);
}

} // namespace

AppProfilesDialog::AppProfilesDialog(const std::filesystem::path& dataFolder,
                                     const std::vector<std::string>& recentPrograms, int language,
                                     QWidget* parent)
    : QDialog(parent), m_dataFolder(dataFolder), m_rules(new QListWidget(this)),
      m_program(new QComboBox(this)), m_profile(new QSpinBox(this)),
      m_add(new QPushButton(text(language, "Add", "Ekle"), this)),
      m_remove(new QPushButton(text(language, "Remove", "Kaldır"), this)),
      m_problem(new QLabel(this)) {
    setWindowTitle(text(language, "Profiles per program", "Program profilleri"));
    // No skin picture is drawn for this dialog: it takes the colours of the window's menus.
    setPalette(VelMenuStyle::palette());
    setAutoFillBackground(true);
    m_program->setEditable(true);
    for (const std::string& program : recentPrograms) {
        m_program->addItem(QString::fromStdString(program));
    }
    // Cleared after filling, so no recent program is preselected and Add with nothing typed sends
    // an empty program to the store.
    m_program->setCurrentText(QString());
    // Profiles are numbered 1 to 5; the spin box refuses anything outside that range.
    m_profile->setRange(1, 5);
    m_problem->setWordWrap(true);

    auto* adding = new QHBoxLayout;
    adding->addWidget(new QLabel(text(language, "Program", "Program"), this));
    adding->addWidget(m_program, 1);
    adding->addWidget(new QLabel(text(language, "Profile", "Profil"), this));
    adding->addWidget(m_profile);
    adding->addWidget(m_add);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_rules);
    layout->addWidget(m_remove, 0, Qt::AlignRight);
    layout->addLayout(adding);
    layout->addWidget(m_problem);

    connect(m_add, &QPushButton::clicked, this, &AppProfilesDialog::addRule);
    connect(m_remove, &QPushButton::clicked, this, &AppProfilesDialog::removeRule);
    reload();
}

void AppProfilesDialog::reload() {
    m_rules->clear();
    const AppProfileLoad loaded = AppProfileStore(m_dataFolder).load();
    for (const AppProfileRule& rule : loaded.rules.rules()) {
        auto* row = new QListWidgetItem(QString::fromStdString(rule.program) + QLatin1Char('=') +
                                            QString::number(rule.profile),
                                        m_rules);
        // The bare program is kept apart from the shown "PROGRAM=N" text, so removal never has to
        // split the row, which would go wrong for a program name that itself holds '='.
        row->setData(Qt::UserRole, QString::fromStdString(rule.program));
    }
    // An empty load error clears the label, so a successful reread removes an older message.
    m_problem->setText(QString::fromStdString(loaded.error));
}

void AppProfilesDialog::addRule() {
    const std::string program = m_program->currentText().toStdString();
    const AppProfileChange change = AppProfileStore(m_dataFolder).add(program, m_profile->value());
    reload();
    // Set after reload because reload overwrites the label with the load error; an empty change
    // error therefore also hides a load error.
    m_problem->setText(QString::fromStdString(change.error));
}

void AppProfilesDialog::removeRule() {
    const QListWidgetItem* row = m_rules->currentItem();
    // With no current row Remove does nothing and leaves the label as it was.
    if (row == nullptr) {
        return;
    }
    const std::string program = row->data(Qt::UserRole).toString().toStdString();
    const AppProfileChange change = AppProfileStore(m_dataFolder).remove(program);
    reload();
    m_problem->setText(QString::fromStdString(change.error));
}

} // namespace vel
