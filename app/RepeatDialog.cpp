#include "app/RepeatDialog.h"

#include "app/Identity.h"
#include "records/TaskSchedule.h"
#include "views/RepeatTexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
RepeatDialog::Handler& handler()
{
    static RepeatDialog::Handler h;
    return h;
}
} // namespace

RepeatDialog::RepeatDialog(const Choice& initial, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("repeatDialog"));
    setWindowTitle(QStringLiteral("%1 - %2").arg(tr("Repeat"), QString::fromLatin1(identity::kDisplayName)));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    setMinimumWidth(320);

    m_repeat = new QComboBox(this);
    m_repeat->setObjectName(QStringLiteral("listRepeat"));
    m_repeat->addItems(RepeatTexts::repeatNames());
    m_day = new QComboBox(this);
    m_day->setObjectName(QStringLiteral("listRepeatDay"));
    m_day->addItems(RepeatTexts::dayNames());
    m_at = new QTimeEdit(this);
    m_at->setObjectName(QStringLiteral("timeRepeatAt"));
    m_at->setDisplayFormat(QStringLiteral("HH:mm"));

    auto* form = new QFormLayout;
    form->addRow(tr("Repeat:"), m_repeat);
    m_dayLabel = new QLabel(tr("Day:"), this);
    form->addRow(m_dayLabel, m_day);
    form->addRow(tr("At:"), m_at);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Out-of-range input is clamped rather than rejected. Days count from 1 and list rows from 0,
    // so day 7 selects row 6, and day 0 is first raised to 1 and selects row 0.
    m_repeat->setCurrentIndex(qBound(0, initial.repeat, 2));
    m_day->setCurrentIndex(qBound(1, initial.day, 7) - 1);
    m_at->setTime(initial.at.isValid() ? initial.at : QTime(9, 0));
    // Connected after the initial values are set, so the explicit call below is what settles the
    // enabled state, even when the index never changed from 0.
    connect(m_repeat, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &RepeatDialog::updateDay);
    updateDay();
}

void RepeatDialog::updateDay()
{
    // List rows are compared directly with the Repeat constants, so RepeatTexts::repeatNames()
    // must keep their order.
    const bool weekly = m_repeat->currentIndex() == Repeat::Weekly;
    m_day->setEnabled(weekly);
    m_dayLabel->setEnabled(weekly);
    m_at->setEnabled(m_repeat->currentIndex() != Repeat::Never);
}

RepeatDialog::Choice RepeatDialog::choice() const
{
    Choice c;
    c.repeat = m_repeat->currentIndex();
    // Undoes the shift made in the constructor: row 6 becomes day 7. The day is returned even when
    // the repeat is not weekly.
    c.day = m_day->currentIndex() + 1;
    c.at = m_at->time();
    return c;
}

std::optional<RepeatDialog::Choice> RepeatDialog::ask(QWidget* parent, const Choice& initial)
{
    if (handler())
        return handler()(parent, initial);
    RepeatDialog dialog(initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

void RepeatDialog::setHandler(Handler h)
{
    handler() = std::move(h);
}
