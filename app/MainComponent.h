#pragma once

#include "app/CenterLook.h"
#include "app/PlusViewport.h"
#include "app/ProductRecord.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace krd
{

class ApiClient;

// The whole content of the main window: sidebar, top bar, sign-in form, page area, status line.
// Built interactive (inside the window) or headless (for the render mode). Lives on the message
// thread only; background work gets copies and posts its results back through safe pointers.
class MainComponent : public juce::Component,
                      public juce::Timer
{
public:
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
    void openWebsite();
    void revealDownloadsFolder();
    juce::String pageTitle() const;
    int pageMarkerTop() const;

    // Background tasks (MainComponentTasks.cpp)

    // Account (MainComponentAccount.cpp)
    void submitSignIn();
    void toggleSignInMode();
    void signOut();
    void refreshCurrentPage();

    // Library pages (MainComponentLibrary.cpp)
    void rebuildPage();

    // Downloads (MainComponentDownloads.cpp)
    void startDownload (int index, bool downloadOnly, bool viaClub);

    // Timer and rescans (MainComponentTimer.cpp)
    void applyRescanResult (std::vector<ProductRecord> renewed);

    // Membership
    void checkClubStatus();

    // Club PLUS
    void loadPlusLibrary();
    bool hasPlusVideos() const;

    // Settings and update
    void refreshSettingsPanel();

    juce::TextButton plusButton { "Club PLUS" };
    juce::ComboBox plusCategoryBox;
    bool showPlus = false;
    bool plusLoaded = false;
    bool thumbnailPumpScheduled = false;
    bool headless;
    int plusGeneration = 0;
    juce::String plusNotice;
    juce::StringArray requestedThumbnails, thumbnailLru;
    juce::ThreadPool thumbnailPool { 2 };
    CenterLook look;
    juce::Image logo;
    juce::TextButton libraryButton, freeButton, clubButton;
    juce::TextButton refreshButton;
    juce::TextButton openDownloadsButton;
    juce::TextButton signOutButton;
    juce::TextButton websiteButton;
    bool settingsOpen = false, updateCheckRunning = false, updateDownloadRunning = false;
    juce::String updateNotice;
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

} // namespace krd
