#pragma once

#include "app/library/ProductRecord.h"
#include "app/look/CenterLook.h"
#include "app/plus/PlusViewport.h"
#include "plus/catalogue/PlusVideoEntry.h"
#include "services/update/UpdateInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

namespace krd
{

class ApiClient;
struct ApiResponse;
class GearButton;
class SettingsPanel;

namespace plus
{
class MediaSource;
class PlayerWindow;
}

// The whole content of the main window: sidebar, top bar, sign-in form, page area, status line.
// Built interactive (inside the window) or headless (for the render mode). Lives on the message
// thread only; background work gets copies and posts its results back through safe pointers.
class MainComponent : public juce::Component,
                      public juce::Timer
{
public:
    // What a background task hands to the message thread; moved, never shared.
    struct Result
    {
        int httpStatus = 0;                   // of the last request the worker made; 0 for none
        juce::var json;                       // its reply object
        juce::String error;                   // its error text; empty on success
        std::vector<ProductRecord> products;  // the new library; empty keeps the current one
        bool libraryFailed = false;           // the library request failed: products hold the catalogue alone
        bool signedIn = false;                // the client holds a token when the worker ends
        bool leaveFreePage = false;
        juce::String message;                 // status text; shown instead of error
        juce::var club;                       // membership state reply
        bool isClubResult = false;            // club is to be adopted
        bool isPlusResult = false;
        std::vector<PlusVideoEntry> plusVideos;
        juce::String plusError;
        juce::String videoTitle;
        std::shared_ptr<plus::MediaSource> mediaSource; // set: a player window opens
    };

    explicit MainComponent (bool interactive);
    ~MainComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void updateSignInControls();
    void applyLanguage();
    void onLanguageChanged();

    void timerCallback() override;

private:
    friend class MainComponentTestAccess;

    // Frame (MainComponentFrame.cpp)
    void selectPage (bool plus, bool club, bool free);
    void layoutCards();
    void layoutSettings();
    void openWebsite();
    void openInBrowser (const juce::URL& url);  // says so in the status line when nothing opens
    void revealDownloadsFolder();
    juce::String pageTitle() const;
    int pageMarkerTop() const;

    // Background tasks (MainComponentTasks.cpp); one at a time, a request while one runs is dropped.
    using TaskWorker = std::function<Result (ApiClient&)>;
    void runBackendTask (juce::String statusText, TaskWorker worker);
    static void runTaskJob (SafePointer<MainComponent> owner, ApiClient& client, const TaskWorker& worker);
    void applyTaskResult (Result result);
    void forgetPlusList();
    void adoptLibrary (Result& result);
    void adoptSessionOutcome (const Result& result);
    void startFollowUps (bool newSignIn, bool clubResult, bool plusResult);

    // Account (MainComponentAccount.cpp)
    void submitSignIn();
    void toggleSignInMode();
    void signOut();
    void refreshCurrentPage();

    // Library pages (MainComponentLibrary.cpp)
    void rebuildPage();
    juce::String shownPage() const;
    std::vector<size_t> libraryPageOrder() const;
    std::unique_ptr<juce::Component> makeLibraryCard (size_t index, bool clubFresh);

    // Downloads (MainComponentDownloads.cpp); the worker posts progress and stage back.
    friend class DownloadProductTask;
    void startDownload (int index, bool downloadOnly, bool viaClub);
    void showDownloadProgress (double value);
    void showInstallStage (const juce::String& text);

    // Timer and rescans (MainComponentTimer.cpp); the tick takes the foreground state and the
    // clock as arguments so that tests can drive it.
    void runTimerTick (bool foreground, juce::int64 nowMillis);
    void dropStaleClubConfirmation();
    void startRescan();
    static void rescanJob (SafePointer<MainComponent> owner, std::vector<ProductRecord> records);
    void applyRescanResult (std::vector<ProductRecord> renewed);

    // Membership (MainComponentClub.cpp)
    void checkClubStatus();
    void buildClubPage();
    void addRow (std::unique_ptr<juce::Component> card, int height);
    void installViaClub (int position);
    void openClubPlus();

    // Club PLUS (MainComponentPlus.cpp); thumbnails are fetched for visible cards only.
    void wirePlusPage();
    void loadPlusLibrary();
    bool hasPlusVideos() const;
    void buildPlusPage();
    std::unique_ptr<juce::Component> makePlusHeader() const;
    juce::String plusListState() const;
    bool isShownInCategory (const PlusVideo& video) const;
    void adoptPlusList (Result& result);
    void refillPlusCategories();
    void scheduleThumbnailPass();
    void loadVisibleThumbnails();
    const PlusVideoEntry* findPlusEntry (const juce::String& videoId) const;
    static void thumbnailJob (SafePointer<MainComponent> owner, const juce::String& videoId,
                              const juce::String& baseUrl, int generation);
    void applyThumbnail (const juce::String& videoId, int generation, const juce::Image& image);
    void showThumbnail (const juce::String& videoId, const juce::Image& image);
    void startProtectedPlayback (const PlusVideo& video);
    void openPlayerWindow (Result& result);
    void closePlayerWindow();

    // Settings and update (MainComponentUpdate.cpp); the check and the self-update run on the
    // backend pool and post their results back.
    void openSettings();
    void closeSettings();
    void refreshSettingsPanel();
    juce::String updateNoticeText() const;
    void checkForAppUpdate (bool interactive);
    void downloadAppUpdate();
    static void updateCheckJob (SafePointer<MainComponent> owner, juce::String currentVersion,
                                juce::String manifestUrl, bool interactive);
    void applyUpdateCheckResult (UpdateCheckResult result, bool interactive);
    static void selfUpdateJob (SafePointer<MainComponent> owner, UpdateInfo info, juce::File target);
    void applySelfUpdateProgress (const UpdateInfo& info, int percent, double fraction);
    void applySelfUpdateResult (juce::Result result, const UpdateInfo& info);

    // Render mode (app/render/): fixtures and page states of a headless run, with their checks.
    friend int runRenderMode (const juce::String& parameter);
    void refreshPage();
    bool renderUpdatesFixture (bool offline, bool clubForm);
    bool checkClubUpdatesFixture (bool offline) const;
    bool renderFxFixture (bool clubForm);
    bool renderSettings (bool english);
    void applyPlusPreview (const juce::var& preview);
    void keepFreeProductsOnly();

    juce::TextButton plusButton { "Club PLUS" };
    juce::ComboBox plusCategoryBox;
    bool showPlus = false;
    bool plusLoaded = false;
    bool plusLoadOwed = false; // signed in on the Club PLUS page: the list loads after the membership
    bool thumbnailPumpScheduled = false;
    bool headless;
    int plusGeneration = 0;
    juce::String plusNotice;
    std::vector<PlusVideoEntry> plusVideos;
    juce::StringArray requestedThumbnails, thumbnailLru;
    std::unique_ptr<plus::PlayerWindow> playerWindow;
    juce::ThreadPool thumbnailPool { 2 };
    CenterLook look;
    juce::Image logo;
    juce::TextButton libraryButton, freeButton, clubButton;
    juce::TextButton refreshButton;
    juce::TextButton openDownloadsButton;
    juce::TextButton signOutButton;
    juce::TextButton websiteButton;
    std::unique_ptr<GearButton> gearButton;
    std::unique_ptr<SettingsPanel> settingsPanel;
    bool settingsOpen = false, updateCheckRunning = false, updateDownloadRunning = false;
    juce::String updateNotice;
    std::optional<UpdateInfo> availableUpdate;
    juce::ComboBox languageBox;
    juce::TextButton submitButton;
    juce::TextButton modeToggleButton;
    juce::TextEditor identifierEditor;
    juce::TextEditor passwordEditor;
    juce::Label titleLabel, hintLabel;
    juce::Label statusLabel;
    double progress = 0.0;
    juce::ProgressBar progressBar { progress };
    PlusViewport viewport;
    juce::Component pageContent;
    std::vector<std::unique_ptr<juce::Component>> cards;
    juce::String builtPage; // the page, with its PLUS category, the cards were last built for
    std::vector<ProductRecord> products;
    std::shared_ptr<ApiClient> apiClient;
    juce::ThreadPool backendPool { 1 };
    juce::String pendingChallengeId, accountEmail;
    bool rescanRunning = false, wasForeground = false;
    juce::int64 lastAutoRefresh = 0;
    juce::var clubState;
    juce::uint64 clubCheckedAt = 0;
    bool showClub = false;
    bool busy = false;
    bool signedIn = false;
    bool showFree = false;
    bool downloadRunning = false;
    bool emailCodeMode = false;
    bool isSpanish = true;
    int languageId = 2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};

// Background tasks: a worker moves each response into its record, so the record describes the
// last request made; that reply succeeded when its status is 2xx and it has no error text.
void copyResponse (MainComponent::Result& result, ApiResponse&& response);
bool replySucceeded (const MainComponent::Result& result);
bool replySucceeded (const ApiResponse& response);

} // namespace krd
