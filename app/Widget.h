#pragma once

#include "logging/Logger.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"
#include "storage/Records.h"

#include <QMap>
#include <QTranslator>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class Widget;
}

class Notifier;

// The main window. It owns every component of the program; its slots are the ones the form
// connects by object name and the operations the rest of the program speaks of. The work lives
// in the components; each group of definitions is in its own Widget*.cpp file.
class Widget : public QWidget
{
    Q_OBJECT

public:
    explicit Widget(QWidget* parent = nullptr);
    ~Widget() override;

    Ui::Widget* form() const { return ui; }
    Notifier* notifier() const { return m_notifier.get(); }

    // The message boxes of every window built after this call come from the factory; tests
    // install one that returns a recorder (before the window exists, since construction may
    // already show boxes). An empty factory restores the real message boxes.
    using NotifierFactory = std::function<std::unique_ptr<Notifier>(QWidget* parent)>;
    static void setNotifierFactory(NotifierFactory factory);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Construction steps, in the fixed order the constructor runs them (Widget.cpp).
    void initialise();

    Ui::Widget* ui = nullptr;
    std::unique_ptr<Notifier> m_notifier;

    // ---- shell: window frame, tray, menus, themes, about, help (WidgetShell.cpp) ----
public slots:
    void settingsAction();
    void aboutAction();
    void helpAction();
    void restoreWindowAction();
    void quitAction();
    void systemTrayActivated(int reason);
    void on_btnTasks_clicked();
    void on_btnRequests_clicked();
    void on_btnData_clicked();
    void on_btnImages_clicked();
    void on_btnLogs_clicked();

public:
    void buildStyleSheets();
    void applyTheme(const QString& name);
    void retranslate();
    void setStartAtLogon(const QString& programFolder, bool on);

private:
    void initAddresses();
    void initAboutDialog();
    void initValidators();
    void setupTray();
    void writeStartupEntry();
public:
    // Tray availability; tests replace it, since a headless session never has a tray.
    bool (*systemTrayAvailable)() = nullptr;
    QStringList styleSheets; // one per theme, in theme order
    QString currentTheme;
    QString documentationAddress;
    QString programFolder;
    int settingsReturnPage = 0; // the page the settings page returns to
    class About* aboutDialog = nullptr;
    class QMenu* optionsMenu = nullptr;
    class QMenu* trayMenu = nullptr;
    class QSystemTrayIcon* trayIcon = nullptr;
    class QAction* settingsAct = nullptr;
    class QAction* aboutAct = nullptr;
    class QAction* helpAct = nullptr;
    class QAction* restoreAct = nullptr;
    class QAction* quitAct = nullptr;

private:
    // shell members

    // ---- settings page (WidgetSettings.cpp) ----
public:
    void loadSettings();
    void restoreDefaults();
    void showSettings();
    int applySettings();

private slots:
    void on_btnSettingGeneral_clicked();
    void on_btnSettingDownloader_clicked();
    void on_btnSettingsDefault_clicked();
    void on_btnSettingsOK_clicked();
    void on_btnSettingsCancel_clicked();
    void on_btnSettingsApply_clicked();

private:
    void initSettingsLists();
    void initSettings();
    void createFolders();
    void applyLanguage(const QString& name);
    void afterSettingSaved(Settings::Key key);

public:
    // The thirteen values and their store; other components read them here.
    Settings settings;

private:
    QTranslator translator;
    // settings members

    // ---- logger and logs page (WidgetLogs.cpp) ----
public slots:
    void logger(QtMsgType type, QString msg);

private slots:
    void on_btnLogsFind_clicked();

private:
    void setupLogger();

public:
    // The day's log file, its buffer and the lock around each write.
    Logger log;

private:
    // logging members

    // ---- database and rows (WidgetStorage.cpp) ----
public:
    bool connectDatabase(const QString& connectionName, const QString& filePath);
    bool initDatabase(const QString& connectionName, const QString& filePath, const QString& prefix);
    bool ensureDatabaseOpen();
    bool saveTask(const AS_TASK& task);
    bool saveRequest(const AS_REQUEST& request);
    bool saveImage(const AS_IMAGE_ITEM& image);
    bool updateImage(quint64 requestId, qint32 status, qint32 size);
    bool updateRequest(const AS_REQUEST& request);
    bool updateRequestStatus(quint64 requestId, qint32 status);
    bool updateTaskStatus(quint64 taskId, qint32 status);

private:
    void openDatabase();
public:
    // The one encrypted connection and the file it opens ("<data folder>/vorlent-1.0.db").
    Database database;
    QString databasePath;

private:
    // storage members

    // ---- crawl engine: start URLs, task creation, queue, downloads, parsing (WidgetEngine.cpp) ----
public:
    QString buildStartUrl(int siteIndex, int entry, const QString& input);
    bool createTask();
    bool createRequest(const QString& url, quint64 taskId, quint32 entry, const QString& inputStr);
    QString requestFilePath(const QString& url, const QString& inputStr) const;
    bool startTask(quint64 taskId);
    void loadUnfinishedWork();

public slots:
    bool on_startRequest();
    bool on_startNextRequest();

private slots:
    void on_listEntries_activated(int index);
    void on_btnDownload_clicked();
    void on_txtInputString_returnPressed();

private:
    void initEngine();
    void resumeUnfinishedWork();
    void connectEngineSignals();

public:
    // Deletes the engine where its type is complete (WidgetEngine.cpp).
    struct EngineDeleter
    {
        void operator()(class Engine* engine) const;
    };
    // The crawl engine: queue, downloads, completion, task restart and stopping.
    std::unique_ptr<class Engine, EngineDeleter> engine;

private:
    // engine members

    // ---- sites, status names and task creation (WidgetTaskCreation.cpp) ----
public:
    // Display names of the status codes, in the language active at start-up.
    QMap<int, QString> statusNames;
    // The twenty storefronts (the engine and the parsers read origins and currencies from it).
    Sites sites;

    // Hands downloaded pages to their parsers and saves the records (WidgetParsing.cpp).
    struct DispatcherDeleter
    {
        void operator()(class ParseDispatcher* dispatcher) const;
    };
    std::unique_ptr<class ParseDispatcher, DispatcherDeleter> dispatcher;

private:
    void initSites();
    void initStatusNames();
    void connectParseDispatcher();
    // task creation members

    // ---- task and request control (WidgetControl.cpp) ----
public:
    bool stopTask(quint64 taskId, qint32 newStatus);
    bool stopRequest(quint64 requestId, qint32 newStatus);

private slots:
    void on_btnTaskStart_clicked();
    void on_btnTaskStop_clicked();
    void on_btnTaskDelete_clicked();
    void on_btnRequestStart_clicked();
    void on_btnRequestStop_clicked();
    void on_btnRequestDelete_clicked();
private:
    // The common frame of the six buttons (pageKind, buttonKind: ControlRules::Page, ::Button).
    void handleControl(int pageKind, int buttonKind);
    // control members

    // ---- listings: tasks, requests, data and images pages (WidgetPages.cpp) ----
public:
    void gotoTaskPage(quint64 page);
    void gotoRequestPage(quint64 page);
    void gotoDataPage(quint64 page);
    void gotoImagePage(quint64 page);
    void showReviewRatingCounts(const QString& asin);

public slots:
    void on_btnTaskAll_clicked();
    void on_btnRequestAll_clicked();
    void on_imagesAll();
    void on_findTask(const QString& keywords, quint64 currentPage, int pageSize);
    void on_findRequest(const QString& keywords, quint64 currentPage, int pageSize);
    void on_findImage(quint64 taskID, const QString& asin, quint64 currentPage, int pageSize);

private slots:
    void on_btnTaskRunning_clicked();
    void on_btnTaskFinished_clicked();
    void on_btnTaskFailed_clicked();
    void on_btnTaskTrash_clicked();
    void on_btnTaskFind_clicked();
    void on_txtTaskKeywords_returnPressed();
    void on_btnTaskFirstPage_clicked();
    void on_btnTaskNextPage_clicked();
    void on_btnTaskPreviousPage_clicked();
    void on_btnTaskEndPage_clicked();
    void on_btnTaskGotoPage_clicked();
    void on_btnRequestRunning_clicked();
    void on_btnRequestFinished_clicked();
    void on_btnRequestFailed_clicked();
    void on_btnRequestTrash_clicked();
    void on_btnRequestFind_clicked();
    void on_txtRequestKeywords_returnPressed();
    void on_btnRequestFirstPage_clicked();
    void on_btnRequestNextPage_clicked();
    void on_btnRequestPreviousPage_clicked();
    void on_btnRequestEndPage_clicked();
    void on_btnRequestGotoPage_clicked();
    void on_listDataCategories_currentIndexChanged(int index);
    void on_listDataCategories_activated(int index);
    void on_btnDataFilter_clicked();
    void on_txtDataTaskID_returnPressed();
    void on_txtDataKeywords_returnPressed();
    void on_btnDataFirstPage_clicked();
    void on_btnDataNextPage_clicked();
    void on_btnDataPreviousPage_clicked();
    void on_btnDataEndPage_clicked();
    void on_btnDataGotoPage_clicked();
    void on_btnImageFilter_clicked();
    void on_txtImageASIN_returnPressed();
    void on_txtImageTaskID_returnPressed();
    void on_btnImageFirstPage_clicked();
    void on_btnImageNextPage_clicked();
    void on_btnImagePreviousPage_clicked();
    void on_btnImageEndPage_clicked();
    void on_btnImageGotoPage_clicked();
    void on_txtImagePage_returnPressed();

private:
    void initEntryNames();
    void initListingFilters();
    void setupListingModels();
public:
    // The page states of the seventeen filters, the listing engine and the four page controllers.
    class ListingPages* pages = nullptr;
    // The entry names the tasks and requests lists show (the texts of listEntries).
    QStringList entryNames;
    // The data page's model and page state in force; the export steps through its pages.
    class QSqlQueryModel* currentDataModel() const;
    struct PageState& dataCategoryState();
    bool dataFilterMode() const;
    void showPageStatus(qint64 totalRows, quint64 currentPage, qint64 totalPages);

private:
    void chooseDataCategory(int index);
    // pages members

    // ---- export of the data page (WidgetExport.cpp) ----
private slots:
    void on_btnDataExport_clicked();
public:
    // Rows read from the database per step of an export (tests make it small to see several).
    int exportBatchRows = 2000;

private:
    // Set while an export runs, so a click while its progress dialog handles events cannot
    // start a second one.
    bool exportRunning = false;
    // export members
};
