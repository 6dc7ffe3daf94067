#include "app/Widget.h"

#include "ui_Widget.h"

#include "engine/Notifier.h"

#include <QTextCursor>
#include <QTextDocument>

void Widget::logger(QtMsgType type, QString msg)
{
    m_log.write(type, msg);
}

// The framework's own diagnostics are not routed into the log; only the program's lines are. The
// session opened the day's file; the logs page shows it and each line written from now on.
void Widget::setupLogger()
{
    ui->txtLogs->setPlainText(m_log.buffer());
    // Each new line is appended as it stands, so the cost does not grow with the log and a
    // position in the view's document is the same position in the log buffer.
    connect(&m_log, &Logger::lineWritten, this, [this](const QString& line) {
        QTextCursor cursor(ui->txtLogs->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(line);
    });
}

void Widget::on_btnLogsFind_clicked()
{
    if (ui->txtLogsKeywords->text().isEmpty()) {
        notifier()->warning(tr("Please input search keywords!"));
        ui->txtLogsKeywords->setFocus();
        return;
    }
    const QString keyword = ui->txtLogsKeywords->text().simplified();
    const Logger::Direction direction =
        ui->radioUpwards->isChecked() ? Logger::Direction::Upwards : Logger::Direction::Downwards;
    const Qt::CaseSensitivity sensitivity =
        ui->chkLogsCaseSensitive->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;

    const int position = m_log.find(keyword, direction, sensitivity);
    if (position < 0)
        return;
    QTextCursor cursor(ui->txtLogs->document());
    cursor.setPosition(position);
    cursor.setPosition(position + keyword.size(), QTextCursor::KeepAnchor);
    ui->txtLogs->setTextCursor(cursor);
}
