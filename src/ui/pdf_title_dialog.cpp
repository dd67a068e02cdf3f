/*
 * Asks the user for the PDF report's title block, whether to include influence lines and on which
 * chord, and the moving loads q and P, then turns the answers into PdfReportOptions. The answers
 * are read from QSettings before the dialog opens and are written back only when it is accepted.
 * The q and P texts are stored as typed and are parsed only when the options are built, using the
 * current decimal separator. The dialog rechecks them on every edit and keeps OK disabled while
 * either fails.
 */
#include "ui/pdf_title_dialog.h"

#include <algorithm>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "analysis/moving_load.h"
#include "rtl/numtext.h"
#include "ui/input_rules.h"

namespace gorva {

namespace {

// The answers live in the user's settings of the program, in a group of
// their own.
constexpr char kSettingsName[] = "Gorva";
constexpr char kSettingsGroup[] = "PdfReport";

// q and P are remembered as typed, so that they come back in the user's
// writing; a text that is no longer a number (another region) reads as 1.
struct Answers {
    QString author, group, variant;
    int influence = 0;  // 0 none, 1 below, 2 above
    QString live = QStringLiteral("1"), force = QStringLiteral("1");
};

Answers Load() {
    QSettings s(QString::fromLatin1(kSettingsName), QString::fromLatin1(kSettingsName));
    s.beginGroup(QString::fromLatin1(kSettingsGroup));
    Answers a;
    a.author = s.value(QStringLiteral("author")).toString();
    a.group = s.value(QStringLiteral("group")).toString();
    a.variant = s.value(QStringLiteral("variant")).toString();
    // Clamped so that a stored value outside 0..2 still names an item of the three-item combo box.
    a.influence = std::clamp(s.value(QStringLiteral("influence"), 0).toInt(), 0, 2);
    // A missing key keeps the struct's default text "1".
    a.live = s.value(QStringLiteral("live"), a.live).toString();
    a.force = s.value(QStringLiteral("force"), a.force).toString();
    return a;
}

void Save(const Answers& a) {
    QSettings s(QString::fromLatin1(kSettingsName), QString::fromLatin1(kSettingsName));
    s.beginGroup(QString::fromLatin1(kSettingsGroup));
    s.setValue(QStringLiteral("author"), a.author);
    s.setValue(QStringLiteral("group"), a.group);
    s.setValue(QStringLiteral("variant"), a.variant);
    s.setValue(QStringLiteral("influence"), a.influence);
    s.setValue(QStringLiteral("live"), a.live);
    s.setValue(QStringLiteral("force"), a.force);
}

// The reason a text is no q or P, or "" with `value` set.
QString MovingLoad(const QString& text, long double& value) {
    return QString::fromStdString(ReadMovingLoad(text.toStdString(), DecimalSeparator(), value));
}

PdfReportOptions OptionsOf(const Answers& a) {
    PdfReportOptions o;
    o.decimal_separator = DecimalSeparator();
    o.author = a.author.trimmed().toStdString();
    o.group = a.group.trimmed().toStdString();
    o.variant = a.variant.trimmed().toStdString();
    // Index 0 means no lines; index 2 selects the upper chord, and any other index selects the
    // lower one.
    o.influence = a.influence != 0;
    o.chord = a.influence == 2 ? LoadedChord::kUpper : LoadedChord::kLower;
    // A text that does not parse gives 1, not whatever ReadMovingLoad left in the value. With
    // lines off, or with ask false, the text was never checked.
    if (!MovingLoad(a.live, o.live).isEmpty()) o.live = 1;
    if (!MovingLoad(a.force, o.force).isEmpty()) o.force = 1;
    return o;
}

}  // namespace

std::optional<PdfReportOptions> AskPdfReportOptions(QWidget* parent, bool ask) {
    Answers a = Load();
    // With ask false no dialog is shown and nothing is saved; the stored answers are used as they
    // are.
    if (!ask) return OptionsOf(a);

    QDialog dialog(parent);
    dialog.setObjectName(kPdfTitleDialog);
    dialog.setWindowTitle(QStringLiteral("Отчёт PDF"));
    // The widgets are created without a parent. Setting the layout on the dialog reparents them,
    // so they are deleted with the dialog.
    auto* form = new QFormLayout;
    auto line = [&](const char* name, const QString& text) {
        auto* box = new QLineEdit(text);
        box->setObjectName(name);
        return box;
    };
    QLineEdit* author = line(kPdfAuthorBox, a.author);
    QLineEdit* group = line(kPdfGroupBox, a.group);
    QLineEdit* variant = line(kPdfVariantBox, a.variant);
    auto* influence = new QComboBox;
    influence->setObjectName(kPdfInfluenceBox);
    influence->addItems({QStringLiteral("не включать"), QStringLiteral("езда понизу"), QStringLiteral("езда поверху")});
    influence->setCurrentIndex(a.influence);
    QLineEdit* live = line(kPdfLiveBox, a.live);
    QLineEdit* force = line(kPdfForceBox, a.force);
    form->addRow(QStringLiteral("Выполнил:"), author);
    form->addRow(QStringLiteral("Группа:"), group);
    form->addRow(QStringLiteral("Вариант:"), variant);
    form->addRow(QStringLiteral("Линии влияния:"), influence);
    form->addRow(QStringLiteral("Подвижная нагрузка q:"), live);
    form->addRow(QStringLiteral("Подвижная сила P:"), force);

    auto* problem = new QLabel;
    problem->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // q and P matter only with the lines; a text that is no number keeps OK
    // from being pressed and says why.
    auto check = [=] {
        const bool lines = influence->currentIndex() != 0;
        live->setEnabled(lines);
        force->setEnabled(lines);
        // Only a scratch value: here only whether the texts parse matters.
        long double value = 0;
        QString why;
        if (lines) {
            // Only the first failing text is reported, q before P.
            if (const QString p = MovingLoad(live->text(), value); !p.isEmpty()) why = QStringLiteral("q: ") + p;
            else if (const QString f = MovingLoad(force->text(), value); !f.isEmpty()) why = QStringLiteral("P: ") + f;
        }
        problem->setText(why);
        problem->setVisible(!why.isEmpty());
        buttons->button(QDialogButtonBox::Ok)->setEnabled(why.isEmpty());
    };
    // With the dialog as context, these connections end when the dialog is destroyed, so check
    // never runs on deleted widgets.
    QObject::connect(influence, &QComboBox::currentIndexChanged, &dialog, check);
    QObject::connect(live, &QLineEdit::textChanged, &dialog, check);
    QObject::connect(force, &QLineEdit::textChanged, &dialog, check);
    // Run once before showing, so the enabled states, the problem label and OK match the loaded
    // answers.
    check();

    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(problem);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;

    // The braced list follows the field order of Answers (author, group, variant, influence, live,
    // force); reordering the struct would silently swap answers.
    a = {author->text(), group->text(), variant->text(), influence->currentIndex(), live->text(), force->text()};
    // The q and P texts are saved even when lines are off and they went unchecked.
    Save(a);
    return OptionsOf(a);
}

}  // namespace gorva
