#pragma once

#include <QDialog>

namespace Ui {
class About;
}

// The about dialog: name, purpose and version. Built once by the main window and only shown
// and hidden afterwards.
class About : public QDialog
{
    Q_OBJECT

public:
    explicit About(QWidget* parent = nullptr);
    ~About() override;

    Ui::About* form() const { return ui; }

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_btnAboutClose_clicked();

private:
    void retranslate();

    Ui::About* ui;
};
