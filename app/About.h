#pragma once

#include <QDialog>
#include <QStringList>

namespace Ui {
class About;
}

// The about dialog: name, purpose, version, licence and the libraries it runs on. Built once by the main window and
// only shown and hidden afterwards.
class About : public QDialog
{
    Q_OBJECT

public:
    explicit About(QWidget* parent = nullptr);
    ~About() override;

    Ui::About* form() const { return ui; }
    // Qt and every library the program links, each with the version loaded ("Qt 5.15.8", …).
    static QStringList libraries();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_btnAboutClose_clicked();

private:
    void retranslate();

    Ui::About* ui;
};
