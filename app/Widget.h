#pragma once

#include "app/InputList.h"
#include "app/WidgetOptions.h"
#include "records/Records.h"
#include "session/Session.h"

#include <QMap>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class Widget;
}

class Notifier;

// The main window, a face over a Session: the session owns and opens the components (settings,
// log, database, engine), the window opens it at construction, shows what it holds and says what
// it reports; its slots are the ones the form connects by object name and the operations the
// rest of the program speaks of, and the work lives in the components. It is set up once, at
// construction (WidgetOptions). Each group of definitions is in its own Widget*.cpp file.
class Widget : public QWidget
{
    Q_OBJECT

public:
    // The session outlives the window.
    explicit Widget(Session& session, const WidgetOptions& options = {}, QWidget* parent = nullptr);
    // A window that owns its session (tests make one per window).
    explicit Widget(std::unique_ptr<Session> session, const WidgetOptions& options = {}, QWidget* parent = nullptr);
    ~Widget() override;

    Session& session() { return m_session; }
    // True once the session is open and the window set up over it (at once, unless the window
    // waits for its first frame: WidgetOptions::openAfterFirstFrame).
    bool isOpen() const { return m_open; }

    Ui::Widget* form() const { return ui; }
    Notifier* notifier() const { return m_notifier.get(); }

    // The message boxes of every window built after this call come from the factory; tests
    // install one that returns a recorder (before the window exists, since construction may
    // already show boxes). An empty factory restores the real message boxes.
    using NotifierFactory = WidgetOptions::NotifierFactory;
    static void setNotifierFactory(NotifierFactory factory);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Construction steps, in the fixed order the constructor runs them (Widget.cpp).
    void open();
    void openAfterFirstFrame();
    void initialise();
    void openSession();

    // First, so that an owned session goes last; the components are the session's.
    std::unique_ptr<Session> m_ownedSession;
    Session& m_session;
    Settings& m_settings;
    Logger& m_log;
    Database& m_database;
    Sites& m_sites;
    class Engine* m_engine = nullptr;
    WidgetOptions m_options;
    Ui::Widget* ui = nullptr;
    std::unique_ptr<Notifier> m_notifier;
    // The engine, the listings and the database speak through it; it holds their warnings while
    // start-up has already said the database cannot be used.
    std::unique_ptr<class StartupGate> m_gate;
    bool m_open = false;

    // ---- shell: window frame, tray, menus, themes, about, help (WidgetShell.cpp) ----
public slots:
    void settingsAction();
    void aboutAction();
    void helpAction();
    void restoreWindowAction();
    void quitAction();
    void systemTrayActivated(int reason);

public:
    // False when a crawl runs and the user chose not to quit.
    bool mayQuitNow();

public slots:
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
    void showTrayIcon();
    // The pages' tool bars take two rows where one does not hold them.
    void fitToolBars();
    void writeStartupEntry();

public:
    // Tray availability; tests replace it, since a headless session never has a tray. The tray
    // icon is shown where a tray exists or may still appear.
    void setSystemTrayAvailable(bool (*available)());
    const QStringList& styleSheets() const { return m_styleSheets; }
    const QString& currentTheme() const { return m_currentTheme; }
    const QString& documentationAddress() const { return m_documentationAddress; }
    int settingsReturnPage() const { return m_settingsReturnPage; }
    class About* aboutDialog() const { return m_aboutDialog; }
    class QMenu* optionsMenu() const { return m_optionsMenu; }
    class QMenu* trayMenu() const { return m_trayMenu; }
    class QSystemTrayIcon* trayIcon() const { return m_trayIcon; }
    class QAction* settingsAct() const { return m_settingsAct; }
    class QAction* aboutAct() const { return m_aboutAct; }
    class QAction* helpAct() const { return m_helpAct; }
    class QAction* restoreAct() const { return m_restoreAct; }
    class QAction* quitAct() const { return m_quitAct; }

private:
    bool (*m_systemTrayAvailable)() = nullptr;
    QStringList m_styleSheets; // one per theme, in theme order
    QString m_currentTheme;
    QString m_documentationAddress;
    QString programFolder;
    int m_settingsReturnPage = 0; // the page the settings page returns to
    class About* m_aboutDialog = nullptr;
    class QMenu* m_optionsMenu = nullptr;
    class QMenu* m_trayMenu = nullptr;
    class QSystemTrayIcon* m_trayIcon = nullptr;
    class QAction* m_settingsAct = nullptr;
    class QAction* m_aboutAct = nullptr;
    class QAction* m_helpAct = nullptr;
    class QAction* m_restoreAct = nullptr;
    class QAction* m_quitAct = nullptr;
    // shell members

    // ---- settings page (WidgetSettings.cpp) ----
public:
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
    void showSessionSettings();
    void reportFolder(Session::Folder folder, const QString& path);
    void applyLanguage(const QString& name);
    void afterSettingSaved(Settings::Key key);

public:
    // The values and their store (the session's).
    Settings& settings() { return m_settings; }
    // settings members

    // ---- logger and logs page (WidgetLogs.cpp) ----
public slots:
    void logger(QtMsgType type, QString msg);

private slots:
    void on_btnLogsFind_clicked();

private:
    void setupLogger();

public:
    // The day's log file, its buffer and the lock around each write (the session's).
    Logger& log() { return m_log; }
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
    // One message for a data folder or database file that cannot be used; true when one was shown.
    bool reportUnusableDatabase();

public:
    // The one encrypted connection ("<data folder>/vorlent-1.0.db"), the session's.
    Database& database() { return m_database; }
    // storage members

    // ---- crawl engine: start URLs, task creation, queue, downloads, parsing (WidgetEngine.cpp) ----
public:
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
    void resumeUnfinishedWork();
    void connectEngineSignals();

public:
    // The crawl engine: queue, downloads, completion, task restart and stopping (the session's).
    class Engine* engine() const { return m_engine; }
    // engine members

    // ---- storefront sessions and the proxy (WidgetSession.cpp) ----
public slots:
    void signInAction();
    void signOutAction();
    void forgetSessionsAction();

public:
    class SignInWindow* signInWindow() const { return m_signInWindow; }
    class NetworkSettingsPanel* networkPanel() const { return m_networkPanel; }
    class QAction* signInAct() const { return m_signInAct; }
    class QAction* signOutAct() const { return m_signOutAct; }
    class QAction* forgetSessionsAct() const { return m_forgetSessionsAct; }
    // The last "asked to sign in" notice shown (tray message or status bar).
    const QString& lastSignInNotice() const { return m_lastSignInNotice; }

private:
    void initSessions();
    void showNetworkSettings();
    void showSessions();
    QString selectedOrigin() const;
    class SignInWindow* m_signInWindow = nullptr;
    class NetworkSettingsPanel* m_networkPanel = nullptr;
    class QAction* m_signInAct = nullptr;
    class QAction* m_signOutAct = nullptr;
    class QAction* m_forgetSessionsAct = nullptr;
    QString m_lastSignInNotice;
    // session members

    // ---- sites, status names and task creation (WidgetTaskCreation.cpp) ----
public:
    // Display names of the status codes, in the language active at start-up.
    const QMap<int, QString>& statusNames() const { return m_statusNames; }
    // The twenty storefronts (the engine and the parsers read origins and currencies from it).
    Sites& sites() { return m_sites; }

private:
    QMap<int, QString> m_statusNames;
    // The last "task failed" notice shown (tray message or status bar).
    QString m_lastFailureNotice;

public:
    const QString& lastFailureNotice() const { return m_lastFailureNotice; }

private:
    void initSites();
    void initStatusNames();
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

    // Restore, offered while the Trash is shown (WidgetTrash.cpp).
    void restoreSelectedTasks();
    void restoreSelectedRequests();

private:
    // The Restore buttons beside Delete; while a page shows its Trash, Restore stands in Delete's
    // place (nothing in the Trash can be deleted again).
    void setUpTrashButtons();
    void showTrashButtons();
    class QPushButton* m_taskRestore = nullptr;
    class QPushButton* m_requestRestore = nullptr;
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
    // The selected image's folder (or the images folder) in the desktop's file manager.
    void on_btnImageOpenFolder_clicked();

private:
    void initEntryNames();
    void initListingFilters();
    void setupListingModels();

public:
    // The page states of the seventeen filters, the listing engine and the four page controllers.
    class ListingPages* listingPages() const { return pages; }
    // The entry names the tasks and requests lists show, in the language loaded at start.
    void setEntryNames(const QStringList& names) { m_entryNames = names; }
    const QStringList& entryNames() const { return m_entryNames; }
    // The data page's model and page state in force; the export steps through its pages.
    class QSqlQueryModel* currentDataModel() const;
    struct PageState& dataCategoryState();
    bool dataFilterMode() const;
    // The figures of the page on screen (tasks, requests, data or images), after any listing.
    void showVisiblePageStatus(qint64 totalRows, quint64 currentPage, qint64 totalPages);
    // The tasks or requests page on screen lists its rows again, as it shows them.
    void refreshVisibleStatusPage();
    class PageController* visiblePageController() const;

private:
    class ListingPages* pages = nullptr;
    // The entry names the tasks and requests lists show (the texts of listEntries).
    QStringList m_entryNames;
    void chooseDataCategory(int index);
    // pages members

    // ---- progress: the queue's countdown and estimate, a running task's page and rows, the
    //      figures of the page on screen (WidgetProgress.cpp) ----
public:
    // What a task's status cell says while the crawl works on it ("" for its status alone).
    QString taskLiveStatus(quint64 taskId, int entry, int status, const QString& name) const;
    // The status bar's first three columns for the page on screen (the logs page: its lines).
    void showPageFigures();
    void showQueueProgress();
    class QLabel* queueLabel() const { return m_queueLabel; }

private:
    void initProgress();
    QString downloadedRequestsText(quint64 downloadedThisRun) const;
    class QLabel* m_queueLabel = nullptr;
    class QTimer* m_progressTimer = nullptr;
    quint64 m_storedDownloads = 0; // downloads the file held when the window opened
    // progress members

    // ---- lists of inputs and repeating tasks (WidgetLists.cpp) ----
public:
    // One task per input, of the input bar's site and entry, after one question when there are
    // several; the inputs that fail are listed in one box at the end. The number of tasks created.
    int createTasksFromList(const QList<InputList::Line>& inputs);
    // "Import list…": the inputs of a text or CSV file.
    void importListAction();
    class QAction* importListAct() const { return m_importListAct; }
    // Queues repeating tasks again while the program runs.
    class Scheduler* scheduler() const { return m_scheduler.get(); }
    struct SchedulerDeleter
    {
        void operator()(class Scheduler* scheduler) const;
    };

private slots:
    void on_btnTaskRepeat_clicked();

private:
    void initInputLists();
    void initScheduler();
    void onInputPasted(const QString& text);
    std::unique_ptr<class Scheduler, SchedulerDeleter> m_scheduler;
    class QAction* m_importListAct = nullptr;
    // lists members

    // ---- export of the data page (WidgetExport.cpp) ----
private slots:
    void on_btnDataExport_clicked();

private:
    // Set while an export runs, so a click while its progress dialog handles events cannot
    // start a second one.
    bool exportRunning = false;
    // export members
};
