#pragma once

#include "engine/Notifier.h"

#include <QList>
#include <QStringList>

// Keeps every box the code under test would show, and answers questions from a script
// (No when the script is empty), so tests can check texts, titles and the number of questions.
class RecordingNotifier : public Notifier
{
public:
    struct Box
    {
        Icon icon;
        bool question;
        QString titleWord;
        QString text;
    };

    void message(Icon icon, const QString& titleWord, const QString& text) override;
    bool question(const QString& titleWord, const QString& text) override;

    void setNextAnswers(const QList<bool>& answers) { m_answers = answers; }
    void clear() { m_boxes.clear(); }

    const QList<Box>& boxes() const { return m_boxes; }
    QStringList texts() const;
    int questionCount() const;
    bool contains(const QString& text) const { return texts().contains(text); }

private:
    QList<Box> m_boxes;
    QList<bool> m_answers;
};
