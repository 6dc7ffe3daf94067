/*
 * Appends shown boxes to one list in order of arrival, while each question also takes the next
 * scripted answer off the front, so a script of two answers serves two questions and a third gets
 * false.
 */
#include "tests/support/RecordingNotifier.h"

void RecordingNotifier::message(Icon icon, const QString& titleWord, const QString& text)
{
    m_boxes.append({icon, false, titleWord, text});
}

bool RecordingNotifier::question(const QString& titleWord, const QString& text)
{
    m_boxes.append({Icon::Warning, true, titleWord, text});
    return m_answers.isEmpty() ? false : m_answers.takeFirst();
}

QStringList RecordingNotifier::texts() const
{
    QStringList result;
    for (const Box& box : m_boxes)
        result << box.text;
    return result;
}

int RecordingNotifier::questionCount() const
{
    int n = 0;
    for (const Box& box : m_boxes)
        n += box.question ? 1 : 0;
    return n;
}
