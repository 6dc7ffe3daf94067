// Pictures of every page of the window holding real rows: a search, a product and its images
// are crawled from the loopback storefront, then each page is drawn into
// <folder>/<page>-<scale>.png (scale in percent, from QT_SCALE_FACTOR), and the tasks page during a
// crawl into <folder>/crawling-<scale>.png.
// Usage: vorlent-pageshots <folder>   (scripts/screenshots.sh runs it under Xvfb)

#include "TestCrawlHarness.h"
#include "app/ScreenFit.h"
#include "records/Records.h"

#include "ui_Widget.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {
// A small picture standing in for a product photo.
QByteArray photo(const QColor& colour)
{
    QImage image(320, 320, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the background must be filled before the ellipse
    // is drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(40, 60, 240, 200);
    // Painting has to end before the image is saved below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Waits at least the given time while still running the event loop, so that crawls, timers and
// repaints go on. A plain sleep would freeze them, and the short sleep in each round keeps the
// loop from spinning.
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}
} // namespace

// Runs in stages that build on each other: serve the pages, crawl them, draw each page of the
// window, then draw a crawl in progress. The first failure ends the run with 1, a missing folder
// argument gives 2, and success gives 0.
int main(int argc, char* argv[])
{
    // Qt reads the high DPI scaling attribute when the application object is made, so it must be
    // set before that.
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: vorlent-pageshots <folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // A factor of 1.5 gives 150 and an unset variable gives 100. Rounding matters because 1.15 *
    // 100 falls just below 115 in floating point.
    const int percent = qRound(qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble() * 100);
    TestCrawlHarness::prepareProcess();

    LoopbackStorefront store;
    TestCrawlHarness crawl;
    // The window is opened only once the storefront has started, since it is given that
    // storefront.
    if (!store.start() || !crawl.open(store, true)) {
        std::fprintf(stderr, "the loopback storefront or the window did not start\n");
        return 1;
    }
    const QString origin = store.httpsOrigin();
    store.setRoute("/s?k=lamp&ref=nb_sb_noss", LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-1.html")));
    store.setRoute("/s?k=lamp&page=2&ref=sr_pg_2",
                   LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-2.html")));
    store.setRoute("/s?k=lamp&page=3&ref=sr_pg_3",
                   LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-3.html")));
    const QString asin = QStringLiteral("B0E2EKETL1");
    store.setRoute("/dp/" + asin, LoopbackStorefront::page(TestCrawlHarness::page("product.html", origin)));
    const QList<QColor> colours{QColor(0xC0, 0x39, 0x2B), QColor(0x27, 0xAE, 0x60), QColor(0x29, 0x80, 0xB9)};
    const QStringList names{"kettle-front.jpg", "kettle-side.jpg", "kettle-lid.jpg"};
    // Names and colours are paired by index, so both lists must keep the same length.
    for (int i = 0; i < names.size(); ++i)
        store.setRoute("/images/I/" + names[i], LoopbackStorefront::image(photo(colours[i])));

    // The tasks run one at a time in this order, and each must end before the next is submitted,
    // so the pages drawn later have finished rows to show.
    const QList<QPair<int, QString>> tasks{
        {Entry::Search, QStringLiteral("lamp")}, {Entry::Product, asin}, {Entry::Images, asin}};
    for (const auto& task : tasks) {
        const quint64 id = crawl.submit(QStringLiteral("US"), task.first, task.second);
        // An id of 0 means there is no task to wait for, so the wait is skipped and the run fails
        // at once.
        if (!id || !crawl.waitTaskEnd(id)) {
            std::fprintf(stderr, "the %s task did not end\n", qPrintable(task.second));
            return 1;
        }
    }

    Widget& window = *crawl.window();
    Ui::Widget* ui = crawl.ui();
    window.resize(1280, 720);
    // Without a primary screen the window simply keeps the 1280 by 720 set above.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        screenfit::fit(window, screen->availableGeometry().size());
    window.show();
    settle(500);

    // Each name becomes the start of a file name. Settings has no button in this list, and its
    // null pointer selects the other branch in the loop.
    const QList<QPair<QString, QPushButton*>> pages{
        {"tasks", ui->btnTasks}, {"requests", ui->btnRequests}, {"data", ui->btnData}, {"images", ui->btnImages},
        {"logs", ui->btnLogs},   {"watches", ui->btnWatches},   {"settings", nullptr}};
    for (const auto& page : pages) {
        if (page.second)
            page.second->click();
        else {
            window.settingsAction();
            ui->btnSettingDownloader->click();
            // The lower fields and the folders' Browse buttons.
            ui->scrollArea->verticalScrollBar()->setValue(ui->scrollArea->verticalScrollBar()->maximum());
        }
        // The page change needs some turns of the event loop to lay out and load before it is
        // drawn.
        settle(400);
        const QString file = out.filePath(QStringLiteral("%1-%2.png").arg(page.first).arg(percent));
        // grab() renders the widget itself rather than copying the screen. Saving does not create
        // the folder, so a missing one ends the run here.
        if (!window.grab().toImage().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
    }

    // A crawl under way: the search again, its second page held by the storefront, so the tasks
    // page shows the running task's page and rows.
    store.setRoute("/s?k=lamp&page=2&ref=sr_pg_2", LoopbackStorefront::hang());
    ui->btnTasks->click();
    const quint64 running = crawl.submit(QStringLiteral("US"), Entry::Search, QStringLiteral("lamp"));
    QElapsedTimer waited;
    waited.start();
    // Finds the running task's row by the id in column 1 and looks for the page text in column 6.
    // It reads the model afresh on each call and gives false while the row is not there yet.
    const auto pageTwoShown = [&] {
        const QAbstractItemModel* model = ui->tableViewTasks->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 1).data(Qt::EditRole).toULongLong() == running)
                return model->index(row, 6).data().toString().contains(QLatin1String("page 2"));
        return false;
    };
    // Waits up to 30 seconds, and settle() is what lets the crawl advance between checks. An id of
    // 0 skips the wait and fails below.
    while (running && !pageTwoShown() && waited.elapsed() < 30000)
        settle(50);
    settle(400);
    const QString file = out.filePath(QStringLiteral("crawling-%1.png").arg(percent));
    // The condition is tested again because the loop may also have ended by timeout, and the extra
    // settling could have changed the row. The picture is taken only when page 2 is still shown.
    if (!running || !pageTwoShown() || !window.grab().toImage().save(file)) {
        std::fprintf(stderr, "the running crawl was not shown in %s\n", qPrintable(file));
        return 1;
    }
    std::printf("%s\n", qPrintable(file));
    // The search is still held on its second page at this point, so the harness is closed without
    // waiting for that task to end.
    crawl.close();
    return 0;
}
